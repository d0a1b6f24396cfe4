#pragma once
// The main window. A minimal stand-in until the document lists are built: it shows the
// program version and closes the program.

#include "uFormVx.h"

class QLabel;
class QPushButton;

class TfAwbSezn : public TFormVx
{
    Q_OBJECT

public:
    explicit TfAwbSezn(QWidget* AOwner = nullptr);

    QLabel* LVersion = nullptr;
    QPushButton* btnClose = nullptr;
};
