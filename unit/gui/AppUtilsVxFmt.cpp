// ShowMessageBoxFmt: kept apart so that only its callers need the formatter.
#include "AppUtilsVx.h"

#include "core/Format.h"

int ShowMessageBoxFmt(const QString& Fmt, const ValueList& Args, int Flags, const QString& Title)
{
    return ShowMessageBox(Format(Fmt, Args), Flags, Title);
}
