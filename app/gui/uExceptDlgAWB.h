#pragma once
// The application's exception report dialog: a plain-language note on top, and a Send button
// that opens the bug-report dialog.

#include "uExceptDlgVx.h"

class TfExceptDlgAWB : public TfExceptDlgVx {
    Q_OBJECT

public:
    explicit TfExceptDlgAWB(QWidget* AOwner = nullptr);

    QLabel* Label1 = nullptr;

protected:
    void FormPaint(QPainter& Canvas) override;
    // Opens the bug-report dialog; a sent report closes this dialog, anything else brings it back.
    void SendBtnClick() override;
};
