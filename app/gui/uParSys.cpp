#include "uParSys.h"

TfParSys::TfParSys(QWidget* AOwner) : TFormVx(AOwner)
{
    setWindowTitle(QStringLiteral("Configuration"));
}
