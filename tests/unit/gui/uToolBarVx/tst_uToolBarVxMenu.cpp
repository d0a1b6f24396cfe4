/*
 * Drives a toolbar's drop-down menus and its menu mode, in which the bar stands in for a window's
 * main menu, with real mouse and key events. An open menu runs an event loop of its own, so the
 * call that opens it may not return until it closes; the steps for the open menu are therefore
 * queued in a timer-driven script that is started beforehand. Most menu tests share one window
 * whose bar borrows the submenus' items while a menu is dropped. Items go back after the menu has
 * closed, in a later pass of the event loop, so the tests retry those checks or process events
 * first.
 */
#include "uToolBarVx.h"

#include "SeamScope.h"
#include "uFormVx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Closes one popup at a time and asks again, because closing the active one can make the menu
// beneath it the active popup.
void CloseAllPopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Steps run from inside the menus' own event loops: each waits for its condition, then acts.
// A script that does not finish in time closes every menu, so a fault fails instead of hanging.
class Script : public QObject {
public:
    explicit Script(TToolBarVx* bar) : m_bar(bar)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &Script::tick);
    }
    // Steps run strictly in the order they are added, and adding returns the script so that calls
    // can be chained. The callables mostly capture the test's locals by reference, so the script
    // must not run on after those are gone.
    Script& when(std::function<bool()> ready, std::function<void()> run)
    {
        m_steps.append({std::move(ready), std::move(run)});
        return *this;
    }
    // Call this before the click, key or TrackMenu() that opens a menu; that call may block, and
    // nothing after it would run to feed the menu. The time limit counts from here for the whole
    // script, not for each step.
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    // Turns true when the last step has been started, not when it has returned. A script that ran
    // out of time stays unfinished for good.
    bool done() const { return m_current == m_steps.size() && !m_timedOut; }

private:
    void tick()
    {
        // Checked before the time limit, so a script that has run all its steps just stops its
        // timer and can no longer time out.
        if (m_current >= m_steps.size()) {
            m_timer.stop();
            return;
        }
        // After five seconds the menus are closed and the menu mode is cancelled, so that a
        // blocked click or TrackMenu() can return. The test then fails at its check of done().
        if (m_clock.elapsed() > 5000) {
            m_timedOut = true;
            m_timer.stop();
            CloseAllPopups();
            m_bar->CancelMenu();
            return;
        }
        // At most one step runs per tick, and a condition that is not yet met is simply asked
        // again 5 ms later.
        if (m_steps[m_current].first()) {
            const auto run = m_steps[m_current].second;
            // Advanced before the step runs, because a step may itself open or switch a menu and
            // spin an event loop; should a tick arrive meanwhile, it must see the next step and
            // not start this one again.
            ++m_current;
            run();
        }
    }
    // Used only when time runs out. A finished script no longer touches the bar, so a test may
    // delete the bar while the script still exists.
    TToolBarVx* m_bar;
    QList<QPair<std::function<bool()>, std::function<void()>>> m_steps;
    qsizetype m_current = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_timedOut = false;
};

// Null when no popup is open or when the active one is not a menu, so conditions test it before
// use.
QMenu* Popup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << a->text();
    return texts;
}

// A window with a bar standing in for the main menu ("&File", "&Edit", "&Help") and an edit.
struct MenuWindow {
    QWidget win;
    QLineEdit* edit;
    TToolBarVx* bar;
    TPopupMenuVx mainMenu;
    QMenu* file;
    QMenu* edits;
    QMenu* help;
    QAction* open;
    QAction* copy;
    QAction* about;

    MenuWindow()
    {
        bar = new TToolBarVx(&win);
        edit = new QLineEdit(&win);
        edit->move(0, 60);
        file = mainMenu.addMenu("&File");
        open = file->addAction("Open");
        open->setObjectName("mOpen");
        file->addAction("Save")->setObjectName("mSave");
        edits = mainMenu.addMenu("&Edit");
        copy = edits->addAction("Copy");
        copy->setObjectName("mCopy");
        help = mainMenu.addMenu("&Help");
        about = help->addAction("About");
        about->setObjectName("mAbout");
        // Set after the three submenus exist, since the bar makes its buttons from the menu's
        // items at this moment; a submenu added later needs RefreshMenu().
        bar->SetMenu(&mainMenu);
        bar->resize(300, 29);
        win.resize(320, 120);
        win.show();
        // The edit holds the focus so that keys sent to it show whether the bar picks up menu keys
        // that were meant for another control in the window.
        edit->setFocus();
    }
    // The global may name this window's bar, so it is cleared before the members, and the bar with
    // them, are destroyed.
    ~MenuWindow() { MainMenuToolBar = nullptr; }
    TToolButtonVx* button(int i) const { return bar->Button(i); }
};

} // namespace

class TestToolBarVxMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, also after a failed check, so that an open menu or a leftover
    // global does not reach the next test.
    void cleanup()
    {
        CloseAllPopups();
        LastMenuItemName.clear();
        MainMenuToolBar = nullptr;
    }

    // The arrow is the button's own right part, also when the button is narrower than the
    // bar's cell (auto-sized to a short caption).
    void dropDownMenuOpensFromItsArrow_data()
    {
        QTest::addColumn<bool>("autoSize");
        QTest::newRow("cell-sized button") << false;
        QTest::newRow("auto-sized button narrower than the cell") << true;
    }
    void dropDownMenuOpensFromItsArrow()
    {
        QFETCH(bool, autoSize);
        QWidget win;
        auto* bar = new TToolBarVx(&win);
        bar->resize(600, 29);
        win.resize(600, 80);
        TPopupMenuVx menu;
        QAction* one = menu.addAction("One");
        QSignalSpy triggered(one, &QAction::triggered);
        auto* b = new TToolButtonVx(bar);
        b->SetStyle(tbsDropDown);
        b->SetDropdownMenu(&menu);
        // The second button's long caption widens the bar's cell, while the auto-sized button with
        // "x" stays narrow. An arrow placed by the cell width would then lie outside the button.
        if (autoSize) {
            (new TToolButtonVx(bar))->SetCaption("A caption that makes the cell wide");
            b->SetAutoSize(true);
            b->SetCaption("x");
            bar->SetShowCaptions(true);
            QTRY_VERIFY(b->width() < bar->CellSize().width());
        }
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QSignalSpy clicked(b, &TToolButtonVx::clicked);

        // The arrow is painted inside the button, in its rightmost part.
        const QImage img = b->grab().toImage();
        const QColor ink = b->palette().color(QPalette::WindowText);
        int inArrow = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = b->width() - TToolBarVx::DropdownArrowWidth(); x < b->width(); ++x)
                if (img.pixelColor(x * img.width() / b->width(), y * img.height() / b->height()) == ink)
                    ++inArrow;
        QVERIFY(inArrow > 0);

        // A drop-down button has two parts: here the left part emits clicked and opens nothing,
        // and further down the strip at the right opens the menu without adding a click.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); // the button part clicks
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!menu.isVisible());

        Script s(bar);
        s.when([&] { return Popup() == &menu; },
            [&] {
                // A button with a menu of its own shows that very menu; no items are lent, unlike
                // the buttons that stand for a main menu.
                QCOMPARE(bar->TempMenu(), &menu);
                QVERIFY(bar->MenuDropped());
                // The menu has to open below the button; one pixel of overlap is allowed.
                QVERIFY(menu.geometry().top() >= b->mapToGlobal(QPoint(0, b->height())).y() - 1);
                menu.setActiveAction(one);
                QTest::keyClick(&menu, Qt::Key_Return);
            });
        s.start();
        // Four pixels from the right edge lies within the arrow. The script's step picks the item
        // while this call is held up in the menu, so its result can be checked straight
        // afterwards.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
        QVERIFY(s.done());
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(clicked.count(), 1);
        // The menu is gone from the screen already, but the bar learns of it by a notice handled
        // later, so this has to wait for the event loop.
        QTRY_VERIFY(!bar->MenuDropped());
        QCOMPARE(bar->TempMenu(), nullptr);
        QCOMPARE(menu.actions().size(), 1); // the button's own menu is left alone
    }

    void buttonWithoutMenuDropsNothing()
    {
        TToolBarVx bar;
        auto* b = new TToolButtonVx(&bar);
        b->SetStyle(tbsDropDown);
        // Asking the button, asking the bar for the button and asking the bar for no button all
        // return false when there is no menu to drop.
        QVERIFY(!b->CheckMenuDropdown());
        QVERIFY(!bar.CheckMenuDropdown(b));
        QVERIFY(!bar.CheckMenuDropdown(nullptr));
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCoreApplication::processEvents(); // the closed notice
        QVERIFY(!bar.MenuDropped());
    }

    // Every top-level item of the menu gets a button; a separator item stands as a separator,
    // which the menu keys pass over.
    void separatorItemsGetASeparatorButton()
    {
        TToolBarVx bar;
        TPopupMenuVx menu;
        menu.addMenu("&File");
        menu.addSeparator();
        menu.addMenu("&Edit");
        bar.SetMenu(&menu);
        QCOMPARE(bar.ButtonCount(), 3);
        QVERIFY(!bar.Button(0)->IsSeparator());
        QVERIFY(bar.Button(1)->IsSeparator());
        QCOMPARE(bar.Button(2)->Caption(), QString("&Edit"));
        QVERIFY(bar.Button(2)->x() > bar.Button(1)->x());
        // The menu was declared after the bar and is destroyed first, so the bar lets go of it
        // while it still exists.
        bar.SetMenu(nullptr);
    }

    // Each button mirrors a top-level item: disabling the item disables the button at once. Items
    // added afterwards get no button until RefreshMenu() rebuilds them, so the count stays 3 and
    // then becomes 4. Setting no menu removes the buttons again.
    void menuButtonsStandForTheMainMenu()
    {
        MenuWindow w;
        QCOMPARE(w.bar->ButtonCount(), 3);
        QVERIFY(w.bar->ShowCaptions());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(w.button(i)->Grouped());
            QVERIFY(w.button(i)->AutoSize());
        }
        QCOMPARE(w.button(1)->Caption(), QString("&Edit"));
        w.mainMenu.actions()[1]->setEnabled(false);
        QVERIFY(!w.button(1)->isEnabled());
        w.mainMenu.actions()[1]->setEnabled(true);
        // rebuilt on request from the menu as it is now
        w.mainMenu.addMenu("&Window");
        QCOMPARE(w.bar->ButtonCount(), 3);
        w.bar->RefreshMenu();
        QCOMPARE(w.bar->ButtonCount(), 4);
        QCOMPARE(w.button(3)->Caption(), QString("&Window"));
        w.bar->SetMenu(nullptr);
        QCOMPARE(w.bar->ButtonCount(), 0);
    }

    // The name of the chosen item is recorded only when the global names the bar whose menu was
    // used. With no bar or another bar named, the text set beforehand has to survive.
    void menuButtonLendsItsItems_data()
    {
        QTest::addColumn<int>("mainBar"); // 0 none, 1 this bar, 2 another bar
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("named bar") << 1 << "mOpen";
        QTest::newRow("no bar named") << 0 << "before";
        QTest::newRow("another bar named") << 2 << "before";
    }
    void menuButtonLendsItsItems()
    {
        QFETCH(int, mainBar);
        QFETCH(QString, expectedName);
        MenuWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.win));
        TToolBarVx other;
        MainMenuToolBar = mainBar == 1 ? w.bar : mainBar == 2 ? &other : nullptr;
        LastMenuItemName = "before";
        // Starts at -1, so that the 0 expected later proves that the event came, and came before
        // any items were moved into the drop-down.
        int itemsAtPopupEvent = -1;
        w.bar->OnPopupMenu = [&](TToolBarVx* sender) {
            QCOMPARE(sender, w.bar);
            itemsAtPopupEvent = int(sender->TempMenu()->actions().size());
        };
        QSignalSpy opened(w.open, &QAction::triggered);
        w.mainMenu.SetOwnerDraw(true);
        // Declared before the scope object that installs it, so the painter is still alive when
        // that object is destroyed.
        TMenuItemPainterVx painter;
        const auto shared = InstallForScope(TFormVx::SetMenuPainter, &painter); // the forms' shared painter
        bool ownerDrawn = false;
        TMenuItemPainterVx* usedPainter = nullptr;
        Script s(w.bar);
        // Waiting for an active action as well as for the menu itself makes sure that the first
        // item has been selected before Return is sent.
        s.when([&] { return Popup() && Popup() == w.bar->TempMenu() && Popup()->activeAction(); },
            [&] {
                QCOMPARE(Texts(Popup()->actions()), QStringList({"Open", "Save"}));
                QVERIFY(w.file->actions().isEmpty()); // lent to the drop-down
                QCOMPARE(Popup()->activeAction(), w.open); // the first item is selected
                // The drop-down is a menu of the bar's own, so owner drawing and the painter must
                // be carried over to it. Both are noted here, while it exists, and compared after
                // it has closed.
                ownerDrawn = w.bar->TempMenu()->OwnerDraw();
                usedPainter = w.bar->TempMenu()->Painter();
                QVERIFY(!w.bar->CheckMenuDropdown(w.button(1))); // no second drop-down at once
                QTest::keyClick(Popup(), Qt::Key_Return);
            });
        s.start();
        QTest::mouseClick(w.button(0), Qt::LeftButton);
        QVERIFY(s.done());
        QCOMPARE(itemsAtPopupEvent, 0);
        QVERIFY(ownerDrawn);
        QCOMPARE(usedPainter, &painter);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(LastMenuItemName, expectedName);
        QTRY_VERIFY(!w.bar->MenuDropped());
        QCOMPARE(Texts(w.file->actions()), QStringList({"Open", "Save"})); // given back in order
        QCOMPARE(w.bar->TempMenu(), nullptr);
    }

    // Checks that the bar's destructor returns lent items. No events are processed between closing
    // the menu and deleting the bar, so the usual return has not happened yet; without the
    // destructor's help the File menu would stay empty.
    void lentItemsGoBackWhenTheBarIsFreed()
    {
        MenuWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.win));
        Script s(w.bar);
        s.when([&] { return Popup() && Popup()->activeAction(); },
            [&] { QTest::keyClick(Popup(), Qt::Key_Escape); });
        s.start();
        QVERIFY(w.bar->CheckMenuDropdown(w.button(0)));
        QVERIFY(s.done());
        QVERIFY(w.file->actions().isEmpty()); // the closed notice has not run yet
        delete w.bar;
        QCOMPARE(Texts(w.file->actions()), QStringList({"Open", "Save"}));
    }

    // Menu mode covers all menu buttons and wraps round at both ends: from Help, number 2, Right
    // goes to File, number 0, and Left goes back. The first Escape closes only the menu and leaves
    // Help hot; the second, with no menu open, ends the mode.
    void menuModeMovesBetweenButtons()
    {
        MenuWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.win));
        QMenu* first = nullptr;
        Script s(w.bar);
        // The open menu is recognised by an item it holds, because the items move into the
        // drop-down and tell which button's menu is shown.
        s.when([&] { return Popup() && Popup()->actions().contains(w.about); },
            [&] {
                first = Popup();
                QVERIFY(w.bar->InMenuLoop());
                QVERIFY(!w.bar->TrackMenu(nullptr)); // already in the loop: nothing changes
                QVERIFY(w.bar->InMenuLoop());
                QTest::keyClick(Popup(), Qt::Key_Right); // from the last button round to the first
            });
        s.when([&] { return Popup() && Popup()->actions().contains(w.open) && Popup()->activeAction(); },
            [&] {
                QTest::keyClick(Popup(), Qt::Key_Left); // and back to the last
            });
        s.when([&] { return Popup() && Popup()->actions().contains(w.about) && Popup()->activeAction(); },
            [&] {
                QTest::keyClick(Popup(), Qt::Key_Escape); // closes the menu, the mode goes on
            });
        s.when([&] { return !Popup() && !w.bar->MenuDropped(); },
            [&] {
                QVERIFY(w.bar->InMenuLoop());
                QCOMPARE(w.bar->HotItem(), 2);
                QTest::keyClick(w.edit, Qt::Key_Escape); // keys go to the bar in the mode
            });
        s.start();
        // The script's steps happen while the menu mode runs. The return value is false here,
        // although a menu was opened and the mode was entered.
        QVERIFY(!w.bar->TrackMenu(w.button(2)));
        QVERIFY(s.done());
        QVERIFY(!w.bar->InMenuLoop());
        QCOMPARE(w.bar->HotItem(), -1);
        QCOMPARE(Texts(w.help->actions()), QStringList({"About"}));
        QCOMPARE(Texts(w.file->actions()), QStringList({"Open", "Save"}));
    }

    void mouseOntoAnotherMenuButtonMovesThere()
    {
        MenuWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.win));
        Script s(w.bar);
        s.when([&] { return Popup() && Popup()->actions().contains(w.open) && Popup()->activeAction(); },
            [&] {
                QMenu* popup = Popup();
                // An open popup receives the mouse events for the whole application, so the move
                // is sent to the menu, at the point, outside it, that lies over the centre of the
                // second button.
                const QPoint over
                    = popup->mapFromGlobal(w.button(1)->mapToGlobal(w.button(1)->rect().center()));
                QTest::mouseMove(popup, over);
            });
        s.when([&] { return Popup() && Popup()->actions().contains(w.copy); },
            [&] {
                QCOMPARE(Texts(w.file->actions()), QStringList({"Open", "Save"})); // its items are back
                // Sent straight to the application object, so the effect can be checked on the
                // next line. The popups are closed only afterwards, which shows that the event and
                // not the closing ended the mode.
                QEvent deactivate(QEvent::ApplicationDeactivate);
                QCoreApplication::sendEvent(qApp, &deactivate);
                QVERIFY(!w.bar->InMenuLoop()); // leaving the application ends the mode
                CloseAllPopups();
            });
        s.start();
        w.bar->TrackMenu(w.button(0));
        QVERIFY(s.done());
        QVERIFY(!w.bar->InMenuLoop());
    }

    // F10 and Alt alone enter the mode with the first button hot and no menu open, so arrow keys
    // are needed to reach Edit. Alt+E opens the Edit menu directly, which is why its row skips
    // that step. All three end by choosing Copy.
    void keyboardEntersMenuMode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F10") << int(Qt::Key_F10) << 0;
        QTest::newRow("Alt alone") << int(Qt::Key_Alt) << 0;
        QTest::newRow("Alt+E") << int(Qt::Key_E) << int(Qt::AltModifier);
    }
    void keyboardEntersMenuMode()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MenuWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.win));
        QSignalSpy copied(w.copy, &QAction::triggered);
        Script s(w.bar);
        if (key != Qt::Key_E) {
            s.when([&] { return w.bar->InMenuLoop(); },
                [&] {
                    QCOMPARE(w.bar->HotItem(), 0);
                    QTest::keyClick(w.edit, Qt::Key_Right);
                    QCOMPARE(w.bar->HotItem(), 1);
                    QTest::keyClick(w.edit, Qt::Key_Down); // drops the hot button's menu
                });
        }
        s.when([&] { return Popup() && Popup()->actions().contains(w.copy) && Popup()->activeAction(); },
            [&] { QTest::keyClick(Popup(), Qt::Key_Return); });
        s.start();
        // Alt counts as a menu key when it is pressed and released with no other key between, so
        // the two events are sent one by one.
        if (key == Qt::Key_Alt) {
            QTest::keyPress(w.edit, Qt::Key_Alt);
            QTest::keyRelease(w.edit, Qt::Key_Alt);
        } else {
            QTest::keyClick(w.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        // The key call may return before the menu steps have run, so this waits for the script
        // instead of checking it once.
        QTRY_VERIFY(s.done());
        QCOMPARE(copied.count(), 1);
        QTRY_VERIFY(!w.bar->InMenuLoop());
        QTRY_VERIFY(!w.bar->MenuDropped());
        QCOMPARE(Texts(w.edits->actions()), QStringList({"Copy"}));
    }

    // Alt closes the menu and ends the mode in one go, whereas Escape in an open menu closes only
    // the menu.
    void altInOpenMenuLeavesMenuMode()
    {
        MenuWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.win));
        Script s(w.bar);
        s.when([&] { return Popup() && Popup()->activeAction(); },
            [&] { QTest::keyClick(Popup(), Qt::Key_Alt); });
        s.start();
        QVERIFY(!w.bar->TrackMenu(w.button(0)));
        QVERIFY(s.done());
        QVERIFY(!w.bar->InMenuLoop());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // A bar with only a plain button has nothing to drop, so F10 must not start the mode. An
    // accelerator still works there, but as a click on the button and not as a menu key.
    void noMenuModeWithoutMenuButtons()
    {
        QWidget win;
        auto* bar = new TToolBarVx(&win);
        auto* edit = new QLineEdit(&win);
        edit->move(0, 40);
        auto* b = new TToolButtonVx(bar);
        b->SetCaption("&Print");
        bar->SetShowCaptions(true);
        QSignalSpy clicked(b, &TToolButtonVx::clicked);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QTest::keyClick(edit, Qt::Key_F10);
        QCoreApplication::processEvents();
        QVERIFY(!bar->InMenuLoop());
        QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier); // the accelerator clicks a plain button
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestToolBarVxMenu)
#include "tst_uToolBarVxMenu.moc"
