#include "uAwbSpol.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "core/AppInfo.h"
#include "uExceptDlgAWB.h"

void ShowApplicationException(
    const Exception& E, bool TerminateOnError, const TDebugThreadVx* Thread, bool DisplayExceptions)
{
    Q_UNUSED(TerminateOnError);
    if (dynamic_cast<const EAbort*>(&E) || !DisplayExceptions)
        return;
    try {
        if (const auto* error = dynamic_cast<const EErrorVx*>(&E))
            ShowMessageBox(E.message(), error->Ikona());
        else
            TfExceptDlgVx::ShowException<TfExceptDlgAWB>(E, Thread);
    } catch (...) {
        // The display itself failed: show that failure, then say where it happened. Nothing
        // of it may escape, this is the last display there is.
        try {
            WithException(std::current_exception(),
                [](const Exception& failure) { TfExceptDlgVx::ShowException<TfExceptDlgAWB>(failure); });
            ShowMessageBox(QStringLiteral("An error in AppOnException has occured!"), MB_OK | MB_ICONHAND);
        } catch (...) {
            qCritical("An error in AppOnException has occured!");
        }
    }
}

QString ProgramVersionText()
{
    return ProgramFileVersion().toString3();
}

void InitAwbSpol()
{
    SetProgressBarClass(&ProgressBarClassOf<TProgressBarAWB>());
}
