#include "uUserDialogForm.h"

#include <QCloseEvent>
#include <QKeyEvent>

TUserDlgForm::TUserDlgForm(QWidget* AOwner) : TFormVx(AOwner)
{
    // Designed client size; Show sizes the window to its contents.
    resize(688, 453);
}

TUserDlgForm::~TUserDlgForm() = default;

bool TUserDlgForm::VisibleFadeBackground()
{
    return TFormVx::VisibleFadeBackground() && FZobrazitFadeBackground;
}

void TUserDlgForm::CloseByButton()
{
    done(QDialog::Accepted);
}

TCloseDecision TUserDlgForm::CloseQuery(TCloseReason Reason)
{
    // The window reports its answer through the component's BtnNo, never through Res.
    switch (Reason) {
    case TCloseReason::Program: return TCloseDecision::Close;
    case TCloseReason::Cancel:
    case TCloseReason::SystemClose: return AllowCloseBox ? TCloseDecision::Close : TCloseDecision::Keep;
    case TCloseReason::Confirm: break;
    }
    return TCloseDecision::Keep;
}

void TUserDlgForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Without an Escape button only a button closes the window.
        if (OnEscape && OnEscape())
            CloseByButton();
        event->accept();
        return;
    }
    TFormVx::keyPressEvent(event);
}

void TUserDlgForm::closeEvent(QCloseEvent* event)
{
    // The close box: the component already holds the Escape button's index in BtnNo.
    event->ignore();
    if (AllowCloseBox && isVisible())
        done(QDialog::Rejected);
}

void TUserDlgForm::showEvent(QShowEvent* event)
{
    TFormVx::showEvent(event);
    if (OnShowHandler)
        OnShowHandler();
}
