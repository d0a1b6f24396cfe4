#pragma once
// The "Configuration" dialog: edits a working copy of the settings and stores it after asking.
// (Interface fixed for the main window; the dialog itself is being built.)

#include "uFormVx.h"

class TfParSys : public TFormVx
{
    Q_OBJECT

public:
    explicit TfParSys(QWidget* AOwner = nullptr);
};
