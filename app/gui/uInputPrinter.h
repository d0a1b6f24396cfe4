#pragma once
// The printer choice: a drop-down list of the system's printers.

#include "uFormVx.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TfInputPrinter : public TFormVx {
    Q_OBJECT

public:
    explicit TfInputPrinter(QWidget* AOwner = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
};

// The index of the chosen printer among the system's printers (PrinterList() of the library),
// -1 when the user cancelled.
int SelectPrinter(const QString& LabelText, const QString& Caption);
