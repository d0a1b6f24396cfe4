// Menus of the tool bar: drop-down menus of buttons, menu buttons standing in for a main menu,
// and the menu mode in which the user moves between menu buttons with the keyboard and mouse.
// The bar watches the application's events (installed in its constructor) in place of the thread
// hooks: the menu part only while one of its drop-downs is open, the loop part only in the menu mode.
#include "uToolBarVx.h"

#include "AppUtilsVx.h"
#include "uFormVx.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

// The bar whose chosen commands are recorded in LastMenuItemName.
TToolBarVx* MainMenuToolBar = nullptr;
QString LastMenuItemName;

namespace {

// One menu is tracked at a time in the process.
struct MenuTracking {
    QPointer<TToolBarVx> trackedBar; // the bar whose drop-down is open
    QPointer<TToolBarVx> loopBar; // the bar in the menu mode
    // Index of the button whose menu is open: the start for finding its neighbours, and the button
    // that mouse moves must not open again.
    int buttonIndex = -1;
    // Lets MenuFilter() ignore move events that arrive although the mouse has not moved.
    QPoint lastMousePos;
    // Says that the closing of the drop-down does not end the menu mode, as after Escape or a
    // change to another button.
    bool stillModal = false;
    // Set once the open drop-down has been sent the key that selects its first item.
    bool firstMessage = false;
    bool menuHook = false;
    bool loopHook = false;
    // The button whose menu opens next, once the present one has closed.
    QPointer<TToolButtonVx> moveTarget;
};

MenuTracking& Tracking()
{
    static MenuTracking state;
    return state;
}

void CloseAllPopups()
{
    // Open sub-menus are popups of their own, so closing goes on until none is active.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

QChar Accelerator(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        // A doubled ampersand is a literal one and is skipped as a pair. "A&&B&c" passes over the
        // pair at 1 and 2, finds the mark at 4 and gives C. A caption without a mark, or with just
        // a trailing one, gives a null character.
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

// The menu that holds the item (not the item's own sub-menu); the bar's main menu by default.
QMenu* ParentMenu(QAction* item, QMenu* mainMenu)
{
    for (QObject* o : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && menu != item->menu())
            return menu;
    return mainMenu;
}

} // namespace

// ---- main menu ----

void TToolBarVx::FreeMenuButtons()
{
    // The list is emptied before the buttons are deleted, since each destructor calls back into
    // the bar.
    const auto buttons = FMenuButtons;
    FMenuButtons.clear();
    for (const auto& b : buttons)
        delete b.data();
}

void TToolBarVx::SetMenu(QMenu* value)
{
    if (FMenu == value)
        return;
    FShowCaptions = true;
    if (FMenu)
        disconnect(FMenu, nullptr, this, nullptr);
    FreeMenuButtons();
    FMenu = value;
    ++FUpdateCount;
    if (value) {
        // When the menu goes away by itself, its buttons go too.
        connect(value, &QObject::destroyed, this, &TToolBarVx::FreeMenuButtons);
        QList<QAction*> items;
        for (QAction* a : value->actions()) {
            auto* b = new TToolButtonVx(this);
            b->SetAutoSize(true);
            b->SetGrouped(true);
            FMenuButtons << b;
            items << a;
        }
        // Items are assigned after the buttons have been created. SetMenuItem() copies caption and
        // state at once and turns the button of a separator item into a separator.
        for (int i = 0; i < items.size(); ++i)
            FMenuButtons[i]->SetMenuItem(items[i]);
    }
    // Setting the same item again makes a button copy it afresh, including buttons that were not
    // made for this menu.
    for (QWidget* w : std::as_const(FButtons))
        if (auto* b = qobject_cast<TToolButtonVx*>(w); b && b->MenuItem())
            b->SetMenuItem(b->MenuItem());
    --FUpdateCount;
    Rebuild();
}

void TToolBarVx::RefreshMenu()
{
    ++FUpdateCount;
    // Kept locally because SetMenu(nullptr) clears FMenu. The detour through null is needed:
    // SetMenu() returns at once for the menu it already has.
    QMenu* menu = FMenu;
    SetMenu(nullptr);
    SetMenu(menu);
    --FUpdateCount;
    RepositionButtons(0);
}

// ---- drop-down ----

void TToolBarVx::GiveBackTempMenu()
{
    // FButtonMenu marks a temporary menu filled with borrowed items. A button's own drop-down menu
    // leaves it null and so is not emptied or deleted here.
    if (!FButtonMenu || !FTempMenu)
        return;
    if (QMenu* sub = FButtonMenu->menu()) {
        const QList<QAction*> items = FTempMenu->actions();
        // Going backwards and inserting before the first action keeps the order: from A B C, C
        // goes in first, then B before C, then A before B. Into an empty menu value(0) is null,
        // which appends.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            FTempMenu->removeAction(*it);
            sub->insertAction(sub->actions().value(0), *it);
        }
    }
    delete FTempMenu.data();
    FButtonMenu = nullptr;
}

void TToolBarVx::PostDropdownClosed()
{
    // Queued, so the handling waits until the current call, which may still be using the menu, has
    // returned to the event loop.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(DropdownClosedEvent)));
}

void TToolBarVx::DropdownClosed()
{
    if (FButtonMenu) {
        GiveBackTempMenu();
        FMenuButton = nullptr;
    }
    // A drop-down menu that belongs to the button is merely let go.
    FTempMenu = nullptr;
    FMenuDropped = false;
    FCaptureChangeCancels = true;
    // The buttons are repainted because FMenuDropped has changed.
    for (QWidget* w : std::as_const(FButtons))
        w->update();
}

void TToolBarVx::ClickButton(TToolButtonVx* button)
{
    // The call is queued, and by the time it runs the button may have been deleted or moved to
    // another bar; both are checked then. TrackMenu() relies on the delay to have the menu open
    // inside its own loop.
    QPointer<TToolButtonVx> target = button;
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            if (target && target->ToolBar() == this)
                CheckMenuDropdown(target);
        },
        Qt::QueuedConnection);
}

bool TToolBarVx::CheckMenuDropdown(TToolButtonVx* Button)
{
    // exec() below runs a nested event loop, so another request can arrive while a menu is open.
    // The lock turns it away.
    if (FLockCheckMenuDropdown || !Button)
        return false;
    FLockCheckMenuDropdown = true;
    FCaptureChangeCancels = false;
    if (!Button->DropdownMenu() && !Button->MenuItem()) {
        FLockCheckMenuDropdown = false;
        PostDropdownClosed();
        return false;
    }
    if (Button->DropdownMenu()) {
        FTempMenu = Button->DropdownMenu();
    } else {
        QAction* item = Button->MenuItem();
        // Triggered before the sub-menu is read, so items that a handler adds to it are still
        // shown.
        item->trigger();
        // Items still on loan from an earlier drop-down go back to their menu before FTempMenu is
        // replaced.
        GiveBackTempMenu();
        FTempMenu = new TPopupMenuVx(this);
        if (OnPopupMenu)
            OnPopupMenu(this);
        if (QMenu* parentMenu = ParentMenu(item, FMenu)) {
            FTempMenu->setLayoutDirection(parentMenu->layoutDirection());
            if (auto* owner = qobject_cast<TPopupMenuVx*>(parentMenu))
                FTempMenu->SetOwnerDraw(owner->OwnerDraw());
        }
        FButtonMenu = item;
        if (QMenu* sub = item->menu()) {
            const QList<QAction*> items = sub->actions();
            // The actions are moved, not copied, into the temporary menu, backwards to keep their
            // order. GiveBackTempMenu() returns them the same way.
            for (auto it = items.crbegin(); it != items.crend(); ++it) {
                sub->removeAction(*it);
                FTempMenu->insertAction(FTempMenu->actions().value(0), *it);
            }
        }
        // The forms' shared painter; without one the lent items keep the drawing their own menu
        // gave them.
        if (TMenuItemPainterVx* painter = TFormVx::MenuPainter())
            FTempMenu->SetPainter(painter);
    }
    MenuTracking& t = Tracking();
    // Ungrouped buttons with a plain drop-down menu are not tracked, so keys and mouse moves do
    // not lead from them to a neighbour.
    const bool hook = Button->Grouped() || Button->MenuItem();
    if (hook) {
        t.trackedBar = this;
        t.buttonIndex = Button->Index();
        t.stillModal = false;
        t.firstMessage = false;
        t.moveTarget = nullptr;
        // Starting from the real position keeps a move event caused by the opening menu from
        // switching buttons under a resting mouse.
        t.lastMousePos = QCursor::pos();
        t.menuHook = true;
    }
    SetHotItem(-1);
    QPoint pt = Button->mapToGlobal(QPoint(0, Button->height()));
    // A right-to-left menu is anchored at the button's right edge.
    if (FTempMenu->layoutDirection() == Qt::RightToLeft)
        pt.rx() += Button->width();
    FMenuDropped = true;
    Button->update();
    const QScreen* screen
        = QGuiApplication::screenAt(pt) ? QGuiApplication::screenAt(pt) : QGuiApplication::primaryScreen();
    // The height is estimated at 20 scaled pixels per item. At scale 1, ten items from y = 900
    // reach 1100; on a screen 1080 high the anchor then moves from the button's bottom edge to its
    // top edge.
    if (screen && pt.y() + ScaleValue(20) * int(FTempMenu->actions().size()) > screen->geometry().height())
        pt.ry() -= Button->height();

    // While the menu is open, its nested loop can run code that deletes the bar or the button,
    // hence the guarded pointers.
    QPointer<TToolBarVx> self = this;
    QPointer<TToolButtonVx> button = Button;
    QAction* chosen = nullptr;
    if (!FTempMenu->actions().isEmpty())
        chosen = FTempMenu->exec(pt);
    // The bar is gone, so no member may be touched from here on.
    if (!self)
        return true;
    if (hook) {
        t.menuHook = false;
        t.firstMessage = false;
        // No request to stay was made, so the menu mode ends together with the drop-down.
        if (!t.stillModal) {
            // only a command really chosen is remembered, not one merely highlighted
            if (chosen && !chosen->menu() && MainMenuToolBar && MainMenuToolBar == t.trackedBar)
                LastMenuItemName = chosen->objectName();
            if (t.trackedBar)
                t.trackedBar->CancelMenu();
        }
    }
    FMenuButton = button;
    // The mode goes on: the button becomes the hot one, from which the arrow keys continue.
    if (t.stillModal && button)
        SetHotItem(button->Index());
    PostDropdownClosed();
    FLockCheckMenuDropdown = false;
    if (hook && t.moveTarget) {
        // Opened through the queue. The closing event was posted to the bar first and is delivered
        // first, so the old menu is dealt with before the new one opens.
        ClickButton(t.moveTarget);
        t.moveTarget = nullptr;
    }
    return true;
}

// Searches the other buttons in a circle and returns null when none qualifies; the starting button
// itself is not tried.
TToolButtonVx* TToolBarVx::NextMenuButton(int from, int step) const
{
    const int n = int(FButtons.size());
    for (int k = 1; k < n; ++k) {
        // The added n corrects the negative remainder of C++: from 0 with step -1 and n = 4, -1
        // becomes 3.
        auto* b = Button(((from + step * k) % n + n) % n);
        if (b && b->Grouped() && !b->IsSeparator() && b->isEnabled() && b->ButtonVisible())
            return b;
    }
    return nullptr;
}

void TToolBarVx::MoveToButton(TToolButtonVx* target)
{
    MenuTracking& t = Tracking();
    // The notes must be made before the popups close. Closing makes exec() return in
    // CheckMenuDropdown(), which reads them to keep the mode alive and open the target.
    t.stillModal = true;
    FCaptureChangeCancels = false;
    t.moveTarget = target;
    CloseAllPopups();
}

bool TToolBarVx::MenuFilter(QObject* watched, QEvent* event)
{
    MenuTracking& t = Tracking();
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    // Restricted to the drop-down itself, so its sub-menus do not get the key as they open.
    if (event->type() == QEvent::Show && menu == FTempMenu && !t.firstMessage) {
        // select the first item, as a keyboard-opened menu does
        t.firstMessage = true;
        QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (global == t.lastMousePos)
            return false;
        t.lastMousePos = global;
        // The open menu receives the mouse events even over the bar, so the button under the
        // pointer is found from the global position.
        QWidget* child = childAt(mapFromGlobal(global));
        auto* b = qobject_cast<TToolButtonVx*>(child);
        if (b && b->Grouped() && b->Index() != t.buttonIndex && b->isEnabled()) {
            MoveToButton(b);
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    int key = static_cast<QKeyEvent*>(event)->key();
    // Mirroring the arrows lets the cases below treat Right as "next" in both directions of
    // layout.
    if (menu->layoutDirection() == Qt::RightToLeft && (key == Qt::Key_Left || key == Qt::Key_Right))
        key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    switch (key) {
    case Qt::Key_Alt:
        t.stillModal = false;
        CloseAllPopups();
        if (t.trackedBar)
            t.trackedBar->CancelMenu();
        return true;
    case Qt::Key_Return:
    // Recorded as the result that TrackMenu() returns; the key itself still goes to the menu.
    case Qt::Key_Enter: FMenuResult = true; return false;
    // The menu closes itself on this key, and the menu mode stays with its button hot.
    case Qt::Key_Escape: t.stillModal = true; return false;
    case Qt::Key_Right: {
        QAction* a = menu->activeAction();
        // On an item with a sub-menu the key is left to the menu, which opens it.
        if (a && a->menu())
            return false;
        if (auto* next = NextMenuButton(t.buttonIndex, 1)) {
            MoveToButton(next);
            return true;
        }
        return false;
    }
    case Qt::Key_Left:
        // In a sub-menu the key is left alone, as it leads back to the parent menu.
        if (menu != FTempMenu)
            return false;
        if (auto* prev = NextMenuButton(t.buttonIndex, -1)) {
            MoveToButton(prev);
            return true;
        }
        return false;
    default: return false;
    }
}

// ---- menu mode ----

bool TToolBarVx::TrackMenu(TToolButtonVx* Button)
{
    // The mode is not nested: a second call merely opens the given button's menu in the running
    // loop.
    if (FInMenuLoop) {
        if (!Button)
            return false;
        ClickButton(Button);
        return true;
    }
    MenuTracking& t = Tracking();
    FAnchorHighlight = true;
    t.loopBar = this;
    t.loopHook = true;
    if (Button) {
        SetHotItem(Button->Index());
        // Queued, so the drop-down opens once the loop below runs.
        ClickButton(Button);
    } else {
        int first = -1;
        // Without a button the first usable one becomes hot and no menu opens; with none usable
        // the hot index is -1.
        for (int i = 0; i < FButtons.size() && first < 0; ++i)
            if (auto* b = this->Button(i); b && !b->IsSeparator() && b->ButtonVisible() && b->isEnabled())
                first = i;
        SetHotItem(first);
        FCaptureChangeCancels = true;
    }
    FInMenuLoop = true;
    QPointer<TToolBarVx> self = this;
    QEventLoop loop;
    // CancelMenu() ends the mode by quitting this loop through FLoop.
    FLoop = &loop;
    const auto quit = connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(quit);
    // The bar may have been deleted while the loop ran.
    if (!self)
        return false;
    // The loop is a local object, so the pointer must be cleared before the function returns.
    FLoop = nullptr;
    CancelMenu();
    return FMenuResult;
}

void TToolBarVx::CancelMenu()
{
    MenuTracking& t = Tracking();
    if (FInMenuLoop) {
        // The shared loop state is released only by the bar that holds it.
        if (t.loopBar == this) {
            t.loopHook = false;
            t.loopBar = nullptr;
        }
        FAnchorHighlight = false;
    }
    FInMenuLoop = false;
    FCaptureChangeCancels = false;
    SetHotItem(-1);
    if (FLoop)
        FLoop->quit();
}

bool TToolBarVx::LoopFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationDeactivate: CancelMenu(); return false;
    case QEvent::MouseButtonPress: {
        // a press outside the bar ends the mode, as losing the mouse capture does
        auto* w = qobject_cast<QWidget*>(watched);
        // While a drop-down is open, presses are left to that menu.
        if (!FMenuDropped && FCaptureChangeCancels && w && w != this && !isAncestorOf(w))
            CancelMenu();
        return false;
    }
    case QEvent::KeyPress:
        if (FMenuDropped)
            return false;
        // Keys reach the bar whichever widget has the focus, and are swallowed so that this widget
        // does not act on them too.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
    // Releases and shortcut checks are held back as well, or the focused widget would see half of
    // a keystroke or a shortcut would fire.
    case QEvent::ShortcutOverride: return !FMenuDropped;
    default: return false;
    }
}

void TToolBarVx::keyPressEvent(QKeyEvent* e)
{
    if (!FInMenuLoop) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int n = int(FButtons.size());
    auto moveHot = [&](int step) {
        for (int k = 1; k <= n; ++k) {
            // Wraps at both ends: from 3 of 4 buttons, step 1 gives 4 % 4 = 0. Unusable buttons
            // are passed over, and the last try returns to the starting one.
            const int i = ((FHotIndex + step * k) % n + n) % n;
            if (auto* b = Button(i); b && !b->IsSeparator() && b->ButtonVisible() && b->isEnabled()) {
                SetHotItem(i);
                return;
            }
        }
    };
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Alt:
    case Qt::Key_F10: CancelMenu(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (auto* b = Button(FHotIndex)) {
            if (b->DropdownMenu() || b->MenuItem())
                ClickButton(b);
            else {
                // The mode is left before the click, so its handlers find the bar out of the menu
                // mode.
                CancelMenu();
                b->Click();
            }
        }
        break;
    case Qt::Key_Left:
        if (n > 0)
            moveHot(-1);
        break;
    case Qt::Key_Right:
        if (n > 0)
            moveHot(1);
        break;
    default:
        // The null test matters because captions without an accelerator yield a null character,
        // which a null key would match.
        if (const QChar c = e->text().isEmpty() ? QChar() : e->text()[0].toUpper(); !c.isNull())
            if (auto* b = ButtonForAccel(c)) {
                SetHotItem(b->Index());
                ClickButton(b);
            }
        break;
    }
}

// ---- keyboard entry ----

bool TToolBarVx::CanEnterMenuMode() const
{
    // Captions must be showing and no widget may hold the mouse. The bar also needs a button that
    // stands for a menu item.
    if (FInMenuLoop || !isEnabled() || !isVisible() || !FShowCaptions || QWidget::mouseGrabber())
        return false;
    for (QWidget* w : FButtons)
        if (auto* b = qobject_cast<TToolButtonVx*>(w); b && b->MenuItem())
            return true;
    return false;
}

// Expects an upper-case character that is not null. With duplicates the first visible button in
// bar order wins.
TToolButtonVx* TToolBarVx::ButtonForAccel(QChar c) const
{
    for (QWidget* w : FButtons)
        if (auto* b = qobject_cast<TToolButtonVx*>(w);
            b && b->ButtonVisible() && Accelerator(b->Caption()) == c)
            return b;
    return nullptr;
}

bool TToolBarVx::SysKeyFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Limits the filter to keys sent to widgets of the bar's own window, and leaves them alone
    // during the menu mode or while a popup is open.
    if (!w || w->window() != window() || !isVisible() || FInMenuLoop || QApplication::activePopupWidget())
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->isAutoRepeat())
        return false;
    auto enter = [this](TToolButtonVx* b) {
        QPointer<TToolButtonVx> target = b;
        // Queued because TrackMenu() runs its own loop and would otherwise block inside the event
        // filter. If the button has been deleted by then, the mode starts without a drop-down.
        QMetaObject::invokeMethod(
            this, [this, target, b] { TrackMenu(b ? target.data() : nullptr); }, Qt::QueuedConnection);
    };
    if (event->type() == QEvent::KeyRelease) {
        // Alt works on release, and only when no other key came in between: after Alt+F the flag
        // is already false.
        if (ke->key() == Qt::Key_Alt && FAltAlone) {
            FAltAlone = false;
            if (CanEnterMenuMode()) {
                enter(nullptr);
                return true;
            }
        }
        return false;
    }
    if (ke->key() == Qt::Key_Alt) {
        FAltAlone = true;
        return false;
    }
    FAltAlone = false;
    if (ke->key() == Qt::Key_F10 && ke->modifiers() == Qt::NoModifier && CanEnterMenuMode()) {
        enter(nullptr);
        return true;
    }
    // Alt+Space and Alt+Minus are left to the system's window menus.
    if (!(ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_Space || ke->key() == Qt::Key_Minus)
        return false;
    // In this range the key codes equal the characters, letters in upper case, which is the form
    // Accelerator() returns.
    const QChar c = ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_Z ? QChar(ke->key()) : QChar();
    TToolButtonVx* b = c.isNull() ? nullptr : ButtonForAccel(c);
    if (!b)
        return false;
    if (b->MenuItem() && CanEnterMenuMode()) {
        enter(b);
        return true;
    }
    if (!isEnabled() || !FShowCaptions)
        return false;
    // Matches the mouse: a button with a menu opens it, but one in the drop-down style is clicked,
    // since its menu belongs to the arrow.
    if ((b->DropdownMenu() || b->MenuItem()) && b->Style() != tbsDropDown)
        enter(b);
    else
        b->Click();
    return true;
}

bool TToolBarVx::eventFilter(QObject* watched, QEvent* event)
{
    // An entry moved by anyone but the bar moves in the list the same way.
    if (event->type() == QEvent::Move && !FPlacing && watched->parent() == this && watched->isWidgetType())
        EntryMoved(static_cast<QWidget*>(watched));
    // The open drop-down is asked before the menu mode, and the entry keys come last. A filter
    // that returns true ends the handling of the event.
    const MenuTracking& t = Tracking();
    if (t.menuHook && t.trackedBar == this && MenuFilter(watched, event))
        return true;
    if (t.loopHook && t.loopBar == this && LoopFilter(watched, event))
        return true;
    return SysKeyFilter(watched, event);
}
