// The tool button and its action link.
#include "uToolBarVx.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

// ---- action link ----

TToolButtonActionLink::TToolButtonActionLink(TToolButtonVx* client, QAction* action)
    : QObject(client), FClient(client), FAction(action)
{
    // The link is the receiver, so deleting it drops this connection too. The direct Update() then
    // copies the action's present state without waiting for a change.
    connect(action, &QAction::changed, this, &TToolButtonActionLink::Update);
    Update();
}

// Holds while a checkable action and the button agree. Once the two differ, SetChecked() leaves
// the button alone.
bool TToolButtonActionLink::IsCheckedLinked() const
{
    return FAction && FAction->isCheckable() && FAction->isChecked() == FClient->Down();
}

// A missing property reads as 0 here, so an action without one counts as linked to a button whose
// image index is 0.
bool TToolButtonActionLink::IsImageIndexLinked() const
{
    return FAction && FAction->property("ImageIndex").toInt() == FClient->ImageIndex();
}

void TToolButtonActionLink::SetChecked(bool value)
{
    if (IsCheckedLinked())
        FClient->SetDown(value);
}

void TToolButtonActionLink::SetImageIndex(int value)
{
    if (IsImageIndexLinked())
        FClient->SetImageIndex(value);
}

// Copies the action's state to the button on each change. SetDown() passes the state back to a
// checkable action, but the round trip stops there, since both sides ignore a value they already
// hold.
void TToolButtonActionLink::Update()
{
    if (!FAction)
        return;
    FClient->SetCaption(FAction->text());
    FClient->SetHint(FAction->toolTip());
    FClient->SetButtonEnabled(FAction->isEnabled());
    FClient->SetButtonVisible(FAction->isVisible());
    if (FAction->isCheckable())
        FClient->SetDown(FAction->isChecked());
    const QVariant image = FAction->property("ImageIndex");
    // An action that carries no image index leaves the button's own image as it is.
    if (image.isValid())
        FClient->SetImageIndex(image.toInt());
}

// ---- button ----

TToolButtonVx::TToolButtonVx(TToolBarVx* bar) : QWidget(bar)
{
    resize(FCell);
    setAttribute(Qt::WA_Hover);
    if (bar) {
        bar->InsertEntry(this); // the constructor is complete enough now for the bar to see a button
        FCell = bar->CellSize();
        bar->ButtonChanged(this, false);
    }
}

TToolButtonVx::~TToolButtonVx()
{
    if (FToolBar)
        FToolBar->RemoveEntry(this);
}

int TToolButtonVx::Index() const
{
    return FToolBar ? FToolBar->IndexOf(this) : -1;
}

// Common end of the setters: the repaint is requested at once, while the bar is told only when the
// button's own update count is zero.
void TToolButtonVx::Changed()
{
    update();
    if (FToolBar && FUpdateCount == 0)
        FToolBar->ButtonChanged(this, false);
}

void TToolButtonVx::SetCaption(const QString& value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    // The caption affects the layout only while the bar shows captions; otherwise the repaint
    // below is enough.
    if (FToolBar && FToolBar->ShowCaptions())
        FToolBar->ButtonChanged(this, true);
    update();
}

void TToolButtonVx::SetStyle(TToolButtonStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    // A width still equal to the bar's button width is taken as not set by hand and shrinks to 8.
    // A separator given another width beforehand, say 20, keeps it.
    if (IsSeparator() && FToolBar && FCell.width() == FToolBar->ButtonWidth())
        FCell.setWidth(8);
    Changed();
}

void TToolButtonVx::SetDown(bool value)
{
    if (FDown == value)
        return;
    // Stored before the action and the bar are told: setChecked() can come back here through the
    // action link, and the test above then ends the second call.
    FDown = value;
    if (FActionLink && FActionLink->Action() && FActionLink->Action()->isCheckable())
        FActionLink->Action()->setChecked(value);
    if (value && FToolBar && FGrouped && FStyle == tbsCheck)
        FToolBar->GroupedClicked(this);
    Changed();
}

void TToolButtonVx::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    if (FToolBar && FToolBar->ShowCaptions())
        FToolBar->ButtonChanged(this, true);
    else
        Changed();
}

void TToolButtonVx::SetCellWidth(int value)
{
    FCell.setWidth(value);
    Changed();
}

void TToolButtonVx::SetGrouped(bool value)
{
    FGrouped = value;
    Changed();
}
void TToolButtonVx::SetImageIndex(int value)
{
    FImageIndex = value;
    Changed();
}
void TToolButtonVx::SetIndeterminate(bool value)
{
    FIndeterminate = value;
    Changed();
}
void TToolButtonVx::SetMarked(bool value)
{
    FMarked = value;
    Changed();
}
void TToolButtonVx::SetWrap(bool value)
{
    FWrap = value;
    Changed();
}

// FVisible holds the requested state apart from QWidget::isVisible(), which is also false while a
// parent is hidden. A direct setVisible() call does not change it.
void TToolButtonVx::SetButtonVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    setVisible(value);
    Changed();
}

void TToolButtonVx::SetButtonEnabled(bool value)
{
    setEnabled(value);
    Changed();
}

void TToolButtonVx::SetMenuItem(QAction* value)
{
    // Dropping the old connections first lets the same item be set again without connecting twice.
    // SetMenu() does this to make buttons copy their items afresh.
    if (FMenuItem)
        disconnect(FMenuItem, nullptr, this, nullptr);
    FMenuItem = value;
    if (value) {
        connect(value, &QAction::changed, this, &TToolButtonVx::CopyMenuItem);
        CopyMenuItem();
    }
}

void TToolButtonVx::CopyMenuItem()
{
    if (!FMenuItem)
        return;
    // A separator item stands as a separator on the bar.
    if (FMenuItem->isSeparator())
        SetStyle(tbsSeparator);
    SetCaption(FMenuItem->text());
    SetDown(FMenuItem->isChecked());
    SetButtonEnabled(FMenuItem->isEnabled());
    SetHint(FMenuItem->toolTip());
    const QVariant image = FMenuItem->property("ImageIndex");
    if (image.isValid())
        SetImageIndex(image.toInt());
    SetButtonVisible(FMenuItem->isVisible());
}

QAction* TToolButtonVx::Action() const
{
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TToolButtonVx::SetAction(QAction* value)
{
    // Deleting the old link ends its updates, and a new link copies its action at once. With null,
    // the button keeps the caption, hint and states it last received.
    delete FActionLink;
    FActionLink = value ? new TToolButtonActionLink(this, value) : nullptr;
}

bool TToolButtonVx::IsHot() const
{
    return (FToolBar && FToolBar->HotItem() == Index()) || (FMouseIn && isEnabled() && !IsSeparator());
}

void TToolButtonVx::Click()
{
    if (FStyle == tbsCheck) {
        // An up button goes down. One that is down comes up only when it is not grouped or
        // FAllowAllUp is set, so a plain group cannot be emptied by clicking its pressed button.
        if (!FDown)
            SetDown(true);
        else if (!FGrouped || FAllowAllUp)
            SetDown(false);
    }
    if (QAction* a = Action()) {
        // A checkable action has already received a check button's new state through SetDown();
        // trigger() would toggle it a second time.
        if (!a->isCheckable())
            a->trigger();
    }
    Q_EMIT clicked();
}

bool TToolButtonVx::CheckMenuDropdown()
{
    const bool hasMenu = FDropdownMenu || FMenuItem;
    if (!hasMenu || !FToolBar)
        return false;
    return FToolBar->CheckMenuDropdown(this);
}

bool TToolButtonVx::Wrap() const
{
    return FWrap || (FToolBar && FToolBar->FAutoWraps.contains(const_cast<TToolButtonVx*>(this)));
}

bool TToolButtonVx::InArrow(const QPoint& p) const
{
    // With a width of 60 and an arrow width of 12, for example, x from 48 on belongs to the arrow.
    return FStyle == tbsDropDown && FToolBar && p.x() >= width() - TToolBarVx::DropdownArrowWidth();
}

void TToolButtonVx::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled() || IsSeparator())
        return;
    // A drop-down button opens its menu from the arrow alone, while another style with a menu
    // opens it from its whole face. FPressed stays false on this path, so the release makes no
    // click.
    if (FStyle == tbsDropDown ? InArrow(e->position().toPoint()) : (FDropdownMenu || FMenuItem)) {
        CheckMenuDropdown();
        return;
    }
    FPressed = true;
    update();
}

void TToolButtonVx::mouseReleaseEvent(QMouseEvent* e)
{
    if (!FPressed)
        return;
    // Cleared before Click(), whose handlers may run arbitrary code. A release outside the button
    // just ends the press, which lets the user back out by dragging away.
    FPressed = false;
    update();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}

void TToolButtonVx::enterEvent(QEnterEvent*)
{
    FMouseIn = true;
    update();
}
void TToolButtonVx::leaveEvent(QEvent*)
{
    FMouseIn = false;
    update();
}
