#include "uUserDialogForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The letter after the single "&" of a caption (upper case), or none.
QChar MnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
        ++i; // "&&" is a plain "&"
    }
    return QChar();
}

} // namespace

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
    // A button's underlined letter alone presses it, as the system's message boxes do.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QChar letter
        = (event->text().isEmpty() ? QChar(event->key() <= 0xFFFF ? event->key() : 0) : event->text().at(0))
              .toUpper();
    if (mods == Qt::NoModifier && letter.isLetterOrNumber()) {
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b->isVisible() && b->isEnabled() && MnemonicOf(b->text()) == letter) {
                b->click();
                event->accept();
                return;
            }
        }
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
