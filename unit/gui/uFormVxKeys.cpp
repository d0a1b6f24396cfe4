// The base form's keyboard conventions: Enter and the arrows move between fields, Esc
// cancels, Ctrl+Enter confirms, F11 maximises, Ctrl+Backspace minimises, Space and "K" open
// drop-downs and the calculator.

#include "uFormVx.h"

#include "AppUtilsVx.h"
#include "uColumnsEditVx.h"
#include "gui/GuardedCall.h"
#include "uPopupCalculatorVx.h"
#include "core/Exceptions.h"
#include "gui/DbCheckBox.h"
#include "gui/DbDateEdit.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>

namespace {

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The column tree keeps its keys except Down past its last reachable node and Up before its
// first one, which move on to the neighbouring controls.
bool ColumnTreeLetsKeyGo(const TColumnsEditVx& tree, int key)
{
    if (key == Qt::Key_Down)
        return tree.SelectedPosledniNode();
    if (key == Qt::Key_Up)
        return tree.currentItem() && tree.currentItem() == tree.topLevelItem(0);
    return false;
}

// The ellipsis button of a data-aware text edit that has one as its first button (it opens a
// chooser for the value); nullptr for other controls, the folder and file-name edits included.
QAction* EllipsisButton(QWidget* w)
{
    if (qstrcmp(w->metaObject()->className(), "TButtonEditVx") != 0)
        return nullptr;
    return w->actions().value(0);
}

// Ctrl+Tab and Ctrl+Shift+Tab in a page of a page control turn its page; they neither move
// between fields nor type a character there. Elsewhere they move like Tab and Shift+Tab.
bool IsPageTurnKey(const QWidget* control, int key, Qt::KeyboardModifiers mods)
{
    if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || !(mods & Qt::ControlModifier) || !control)
        return false;
    for (const QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QTabWidget*>(p))
            return true;
    return false;
}

bool IsNavigationKey(int key, Qt::KeyboardModifiers mods)
{
    switch (key) {
    case Qt::Key_Down: return !(mods & Qt::AltModifier);
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return !(mods & Qt::ControlModifier);
    default: return false;
    }
}

bool IsForwardKey(int key, Qt::KeyboardModifiers mods)
{
    return key == Qt::Key_Down || key == Qt::Key_Right || IsEnterKey(key)
        || (key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
}

// A multi-line text keeps Enter and the vertical arrows; a "WantReturns" property decides
// where a control sets one.
bool WantsReturns(const QWidget* w)
{
    const QVariant v = w->property("WantReturns");
    if (v.isValid())
        return v.toBool();
    if (auto* te = qobject_cast<const QTextEdit*>(w))
        return !te->isReadOnly();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w))
        return !pe->isReadOnly();
    return false;
}

// The edit part of a combo or spin box counts as the box itself.
QWidget* OuterControl(QWidget* w)
{
    while (w && w->parentWidget()
        && (qobject_cast<QComboBox*>(w->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        w = w->parentWidget();
    return w;
}

bool CanTakeFocus(QWidget* w, QWidget* form)
{
    return w->window() == form->window() && form->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(form)
        && w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
}

} // namespace

QWidget* TFormVx::FocusedControl() const
{
    QWidget* w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        w = focusWidget();
    if (!w || w == this || !isAncestorOf(w))
        return nullptr;
    return OuterControl(w);
}

bool TFormVx::MoveFocus(QWidget* from, bool forward)
{
    QWidget* start = QApplication::focusWidget();
    if (!start || !from->isAncestorOf(start))
        start = from;
    QWidget* w = start;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return false;
        if (w == from || from->isAncestorOf(w))
            continue;
        if (CanTakeFocus(w, this)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void TFormVx::SetKeyPreview(bool v)
{
    if (v == FKeyPreview)
        return;
    FKeyPreview = v;
    if (v)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TFormVx::HandleKeyGuarded(const QKeyEvent* e)
{
    bool handled = false;
    const bool ran = Guarded(
        [&] {
            if (IsPageTurnKey(FocusedControl(), e->key(), e->modifiers()))
                return; // the page control's
            handled = HandleKeyDown(e->key(), e->modifiers())
                || (!e->text().isEmpty() && HandleKeyPress(e->text().at(0)));
        },
        this);
    return handled || !ran;
}

bool TFormVx::eventFilter(QObject* watched, QEvent* e)
{
    // Key preview: the form sees the keys typed into its controls before they do.
    // A previewed key that its control leaves goes on to the control's parents, through
    // this filter again: it is handled once.
    // A key's delivery ends before its release: the next press is another key, even when it
    // reuses the address of the last one.
    if (e->type() == QEvent::KeyRelease && FPreviewedKey == e) {
        FPreviewedKey = nullptr;
        FPreviewedReceiver = nullptr;
    }
    if (FKeyPreview && e->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (IsPreviewedKeyPassingUp(e, w))
            return QDialog::eventFilter(watched, e);
        if (isAncestorOf(w) && w->window() == window()) {
            // A form shown inside this one previews its own keys.
            for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
                if (auto* inner = qobject_cast<TFormVx*>(p); inner && inner->KeyPreview())
                    return QDialog::eventFilter(watched, e);
            auto* ke = static_cast<QKeyEvent*>(e);
            FPreviewedKey = ke;
            FPreviewedReceiver = w;
            if (HandleKeyGuarded(ke))
                return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool TFormVx::IsPreviewedKeyPassingUp(const QEvent* e, const QWidget* receiver) const
{
    // The same event object reaching a parent of the control it was previewed for (a key goes
    // to the focused control first, so a key sent to it is always a new one).
    return e == FPreviewedKey && FPreviewedReceiver && receiver != FPreviewedReceiver
        && receiver != QApplication::focusWidget() && receiver->isAncestorOf(FPreviewedReceiver);
}

void TFormVx::keyPressEvent(QKeyEvent* e)
{
    if (FLockKeyEvent || IsEmbedded()) {
        e->ignore();
        return;
    }
    // A key the form has seen in preview is not handled twice; a key sent to the form itself
    // (none of its controls has the focus) gets the form's handling.
    QWidget* focus = QApplication::focusWidget();
    if (!IsPreviewedKeyPassingUp(e, this) && (!focus || focus == this || !isAncestorOf(focus))) {
        if (HandleKeyGuarded(e))
            return;
    }
    // Keys that the focused control leaves (previewed or not) are the platform's dialog keys:
    // Enter presses the default button, Esc the cancel button. The form's own conventions (Enter moves, Esc
    // closes, Ctrl+Enter confirms) need key preview, as on the original platform; so Esc in
    // a list of a main window without key preview never closes the program.
    const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
    if (plain && (IsEnterKey(e->key()) || e->key() == Qt::Key_Escape)) {
        const bool enter = IsEnterKey(e->key());
        // A focused button takes Enter itself (the form's buttons are not auto-default).
        if (auto* button = qobject_cast<QPushButton*>(focus);
            enter && button && button->window() == window() && button->isEnabled()) {
            button->click();
            return;
        }
        for (QPushButton* b : findChildren<QPushButton*>()) {
            const bool wanted = enter ? b->isDefault() : b->property("Cancel").toBool();
            if (wanted && b->window() == window() && b->isVisibleTo(this) && b->isEnabled()) {
                b->click();
                return;
            }
        }
    }
    e->ignore();
}

bool TFormVx::IgnoreKeyDown(QWidget* WC, int Key)
{
    bool result = false;
    if (WC) {
        if (WC->inherits("QTextBrowser"))
            result = true;
        else if (WantsReturns(WC) && (IsEnterKey(Key) || Key == Qt::Key_Up || Key == Qt::Key_Down))
            result = true;
        else if (qobject_cast<QPushButton*>(WC) && IsEnterKey(Key))
            result = true;
        else if (auto* combo = qobject_cast<QComboBox*>(WC);
                 combo && combo->view() && combo->view()->isVisible())
            result = true;
        else if (auto* date = qobject_cast<DbDateEdit*>(WC); date && date->isCalendarVisible())
            result = true;
        else if (auto* tree = qobject_cast<TColumnsEditVx*>(WC))
            result = !ColumnTreeLetsKeyGo(*tree, Key);
        else if (auto* ctl = dynamic_cast<IFormControlVx*>(WC))
            result = ctl->FormKeepsKey(Key, QApplication::keyboardModifiers());
    }
    if (OnIgnoreKeyDown)
        OnIgnoreKeyDown(WC, Key, result);
    return result;
}

bool TFormVx::HandleKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (FLockKeyEvent || IsEmbedded())
        return false;
    if ((mods & Qt::ShiftModifier) && (key == Qt::Key_Left || key == Qt::Key_Right))
        return false;
    if (OnKeyDown) {
        int k = key;
        OnKeyDown(*this, k, mods);
        if (k == 0)
            return true;
        key = k;
    }
    QWidget* wc = FocusedControl();
    if (!wc)
        return false;
    auto* ctl = dynamic_cast<IFormControlVx*>(wc);

    // Space or Enter on an empty edit with an ellipsis button, or Space on a read-only one,
    // presses the button: there is nothing to type, the value is chosen.
    if (QAction* ellipsis = EllipsisButton(wc); ellipsis && (key == Qt::Key_Space || IsEnterKey(key))
        && !(mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
        const auto* edit = qobject_cast<QLineEdit*>(wc);
        if (edit && (edit->text().trimmed().isEmpty() || (edit->isReadOnly() && key == Qt::Key_Space))) {
            FlushKeyboardMessages();
            const QPointer<QWidget> control(wc);
            ellipsis->trigger();
            if (IsEnterKey(key) && control)
                MoveFocus(control, true);
            return true;
        }
    }

    if (IsNavigationKey(key, mods)) {
        if (IgnoreKeyDown(wc, key))
            return false;
        const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
        // Left and Right move only from a plain push button; a tree keeps its arrows.
        const auto* mru = qobject_cast<DbLineEdit*>(wc);
        const bool tree = qobject_cast<QTreeView*>(wc) && !qobject_cast<TColumnsEditVx*>(wc);
        const bool mayMove = (!sideways || qstrcmp(wc->metaObject()->className(), "QPushButton") == 0)
            && !tree && !(mru && mru->isMruDroppedDown());
        if (mayMove) {
            MoveFocus(wc, IsForwardKey(key, mods));
            return true;
        }
    }

    if (key == Qt::Key_Escape) {
        if (ctl && ctl->FormHandleEscape())
            return true;
        // A data-aware edit holding a typed change keeps Esc to drop the change first.
        const auto* db = dynamic_cast<DbControl*>(wc);
        const bool editModified
            = db && (qobject_cast<QLineEdit*>(wc) || qobject_cast<DbMemo*>(wc)) && db->isValueModified();
        if (FEscClose && !IgnoreKeyDown(wc, key) && !editModified && !(ctl && ctl->FormBlocksEscClose())) {
            Cancel();
            return true;
        }
    }

    if (IsEnterKey(key) && (mods & Qt::ControlModifier) && FCtrlEnterClose) {
        // The result is the confirmed one whether or not the form is modal; only a modal form
        // closes on it.
        if (FInModal || isModal()) {
            Confirm();
        } else if (CommitPendingEdit()) {
            FRes = true;
            setResult(Accepted);
        }
        return true;
    }

    if (key == Qt::Key_Escape && qobject_cast<DbCheckBox*>(wc))
        return true;

    if (key == Qt::Key_F11 && !(mods & (Qt::AltModifier | Qt::ControlModifier)) && HasMaximizeButton()) {
        ToggleMaximized();
        return true;
    }

    if (key == Qt::Key_Backspace && (mods & Qt::ControlModifier) && HasMinimizeButton()) {
        auto* top = qobject_cast<TFormVx*>(window());
        (top ? top : this)->MinimizeForm();
        return true;
    }
    return false;
}

bool TFormVx::HandleKeyPress(QChar ch)
{
    if (FLockKeyEvent || IsEmbedded())
        return false;
    if (OnKeyPress) {
        OnKeyPress(*this, ch);
        if (ch.isNull())
            return true;
    }
    QWidget* wc = FocusedControl();
    if (!wc)
        return false;
    if (!isVisible())
        return true;
    if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
        const int key = ch == QLatin1Char('\t') ? int(Qt::Key_Tab) : int(Qt::Key_Return);
        return !IgnoreKeyDown(wc, key);
    }
    auto* ctl = dynamic_cast<IFormControlVx*>(wc);
    if (ch.toUpper() == QLatin1Char('K')) {
        // Number edits and number cells of a grid: the pop-up calculator.
        if (TfPopupCalculatorVx::IsFormCalculatorControl(wc)) {
            if (!TfPopupCalculatorVx::CanShowAny(wc) || !CanShowCalculator(wc))
                return false;
            TfPopupCalculatorVx::PopupAny(wc);
            return true;
        }
        return ctl && CanShowCalculator(wc) && ctl->FormOpenPopup(ch);
    }
    if (ch == QLatin1Char(' ')) {
        if (TfPopupCalculatorVx::SpaceOpensCalculator(wc)) {
            TfPopupCalculatorVx::PopupAny(wc);
            return true;
        }
        if (ctl)
            return ctl->FormOpenPopup(ch);
        if (auto* combo = qobject_cast<QComboBox*>(wc); combo && !combo->isEditable()) {
            combo->showPopup();
            return true;
        }
        if (auto* dbDate = qobject_cast<DbDateEdit*>(wc)) {
            // A date being typed keeps its blanks ("1. 2. 2025"); an empty edit has nothing to
            // type into yet, so Space chooses the date.
            if (!dbDate->text().trimmed().isEmpty() || dbDate->isReadOnly())
                return false;
            dbDate->showCalendar();
            return true;
        }
        if (auto* date = qobject_cast<QDateTimeEdit*>(wc); date && date->calendarPopup()) {
            QKeyEvent open(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QApplication::sendEvent(date, &open);
            return true;
        }
    }
    return false;
}

bool TFormVx::CommitPendingEdit()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != window())
        return true;
    QWidget* wc = FocusedControl();
    if (!wc)
        return true;
    if (auto* ctl = dynamic_cast<IFormControlVx*>(wc)) {
        ctl->FormCommitEdit();
        return true;
    }
    if (auto* db = dynamic_cast<DbControl*>(wc)) {
        if (db->isValueModified()) {
            try {
                db->commit();
            } catch (const Exception& e) {
                if (!IsInputError(std::current_exception()))
                    throw;
                ShowInputError(wc, e.message());
                return false;
            }
        }
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(wc); edit && !edit->isModified())
        return true;
    // The control loses the focus and gets it back, so that its own exit handling stores
    // the value.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = wc;
    focus->clearFocus();
    focus->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormVx::ToggleMaximized()
{
    TFormVx* top = this;
    if (!isWindow())
        if (auto* f = qobject_cast<TFormVx*>(window()))
            top = f;
    if (top->isMaximized()) {
        top->showNormal();
    } else {
        top->SaveFormPosition();
        top->showMaximized();
    }
    top->FFormWindowStateChange = true;
}
