// The input-panel host in its real modal loop: the buttons it shows, the result of each way of
// closing, the close event, the hosted panel going back to its place, and the pop-up variant's
// placement below its sender.
#include "uInputPanelVx.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// Drives the first visible input panel dialog inside its modal loop.
class WhenPanelShows {
public:
    // Open runs a nested event loop and returns when the dialog has closed, so the caller cannot
    // touch the dialog itself. A timer set up before Open fires inside that loop every 5 ms until
    // a visible panel dialog is found, and the drive runs from there.
    explicit WhenPanelShows(std::function<void(TfInputPanelVx&)> drive) : m_drive(std::move(drive))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<TfInputPanelVx*>(w); dlg && dlg->isVisible()) {
                    // The timer stops before the drive runs. A drive that processes events would
                    // otherwise let the next tick find the same dialog and drive it twice.
                    m_timer.stop();
                    ++Shown;
                    // The geometry is copied while the dialog is on screen, since tests compare it
                    // after Open has returned.
                    Geometry = dlg->geometry();
                    m_drive(*dlg);
                    // A drive that returned early or did not close the dialog would leave Open
                    // waiting in its loop, so the dialog is cancelled here.
                    if (dlg->isVisible())
                        dlg->Cancel();
                    return;
                }
        });
        m_timer.start(5);
    }
    int Shown = 0;
    QRect Geometry;

private:
    std::function<void(TfInputPanelVx&)> m_drive;
    QTimer m_timer;
};

// A window with a panel (an edit inside) in its layout, between two other widgets.
struct Owner {
    // A failed QVERIFY returns from this constructor alone, so the calling test goes on with index
    // still -1.
    Owner()
    {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(new QLineEdit(&window));
        panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("Panel"));
        panel->resize(180, 60);
        edit = new QLineEdit(panel);
        // The panel has no layout of its own, so the edit keeps this fixed place whatever size the
        // panel gets.
        edit->setGeometry(5, 5, 150, 22);
        lay->addWidget(panel);
        lay->addWidget(new QLineEdit(&window));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window lets the layout stretch the panel. The size is set again so that the
        // tests start from a known 180 x 60.
        panel->resize(180, 60);
        // The panel sits between two edits, so this is 1. A panel merely appended on its return
        // would be found at 2.
        index = lay->indexOf(panel);
    }
    QWidget window;
    QWidget* panel;
    QLineEdit* edit;
    int index = -1;
};

} // namespace

class tst_uInputPanelVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names the buttons asked for, the way of closing and the expected result. Without
    // btnVyber there is one confirming button, with it the pair.
    void closingGivesTheResult_data()
    {
        QTest::addColumn<bool>("btnVyber");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::newRow("one OK button") << false << "ok" << true;
        QTest::newRow("OK of the pair") << true << "ok" << true;
        QTest::newRow("Zrušit") << true << "zrusit" << false;
        QTest::newRow("Esc") << false << "esc" << false;
        QTest::newRow("Ctrl+Enter in the panel") << false << "ctrlenter" << true;
    }
    void closingGivesTheResult()
    {
        QFETCH(bool, btnVyber);
        QFETCH(QString, how);
        QFETCH(bool, result);
        Owner o;
        const QSize size = o.panel->size();
        int closeCalls = 0;
        // Starting from the opposite of the expected result means the later comparison holds only
        // if the close event delivered the right value.
        bool closeRes = !result;
        TInputPanelParam p;
        p.Caption = QStringLiteral("Zadání");
        p.BtnVyber = btnVyber;
        p.ActiveControl = o.edit;
        p.CloseEvent = [&](QObject*, TCloseAction&, bool res) {
            ++closeCalls;
            closeRes = res;
        };
        // The drive only records what it sees, and the comparisons follow after Open. A failed
        // check inside the lambda would leave the lambda alone, not the test.
        bool okShown = false, zrusitShown = false, potvrditShown = false, editFocused = false;
        QString title;
        WhenPanelShows drive([&](TfInputPanelVx& dlg) {
            title = dlg.windowTitle();
            okShown = dlg.BtnOK->isVisible();
            zrusitShown = dlg.BtnZrusit->isVisible();
            potvrditShown = dlg.btnPotvrdit->isVisible();
            editFocused = dlg.focusWidget() == o.edit;
            // The confirming button depends on the mode: BtnOK belongs to the pair, btnPotvrdit
            // stands alone.
            if (how == QLatin1String("ok"))
                QTest::mouseClick(btnVyber ? dlg.BtnOK : dlg.btnPotvrdit, Qt::LeftButton);
            else if (how == QLatin1String("zrusit"))
                QTest::mouseClick(dlg.BtnZrusit, Qt::LeftButton);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(o.edit, Qt::Key_Escape);
            else
                QTest::keyClick(o.edit, Qt::Key_Return, Qt::ControlModifier);
        });
        // The panel is lent to the dialog for the length of this call, so all checks on its
        // parent, place and size have to follow it.
        QCOMPARE(TfInputPanelVx::Open(o.panel, p), result);
        QCOMPARE(drive.Shown, 1);
        QCOMPARE(title, QStringLiteral("Zadání"));
        QCOMPARE(okShown, btnVyber);
        QCOMPARE(zrusitShown, btnVyber);
        QCOMPARE(potvrditShown, !btnVyber);
        QVERIFY(editFocused);
        QCOMPARE(closeCalls, 1);
        QCOMPARE(closeRes, result);
        // The panel is back in its place, with its size and visibility.
        QCOMPARE(o.panel->parentWidget(), &o.window);
        QCOMPARE(o.window.layout()->indexOf(o.panel), o.index);
        QVERIFY(o.panel->isVisible());
        QCOMPARE(o.panel->size(), size);
    }

    void hiddenButtonStripAndHiddenPanel()
    {
        Owner o;
        o.panel->hide();
        TInputPanelParam p;
        p.SchovatPanelBtn = true;
        bool stripHidden = false;
        QSize client;
        WhenPanelShows drive([&](TfInputPanelVx& dlg) {
            stripHidden = dlg.PanelBtn->isHidden() && dlg.PanelBtnHeight() == 0;
            // The border counts on both sides. With a border of 2, a dialog of 184 x 64 leaves 180
            // x 60, which is the panel's own size with no strip added.
            client = dlg.size() - QSize(2 * dlg.BorderWidth(), 2 * dlg.BorderWidth());
            dlg.Cancel();
        });
        QVERIFY(!TfInputPanelVx::Open(o.panel, p));
        QVERIFY(stripHidden);
        QCOMPARE(client, QSize(180, 60));
        QVERIFY(o.panel->isHidden()); // shown in the dialog, hidden again afterwards
        QCOMPARE(o.panel->parentWidget(), &o.window);
    }

    void popupOpensBelowItsSender()
    {
        Owner o;
        auto* sender = o.window.findChildren<QLineEdit*>().first();
        // The expected corner is the sender's left edge at the height of its contents, in screen
        // coordinates, because a pop-up is a top-level window.
        const QPoint below = sender->mapToGlobal(QPoint(0, sender->contentsRect().height()));
        WhenPanelShows drive([](TfInputPanelVx& dlg) {
            // A press beside the pop-up (it holds the mouse) closes it unconfirmed.
            QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(-10, 5));
        });
        QVERIFY(!TfInputPanelPopup::Open(sender, o.panel, false));
        QCOMPARE(drive.Shown, 1);
        QCOMPARE(drive.Geometry.topLeft(), below);
        QCOMPARE(o.panel->parentWidget(), &o.window);
    }

    void popupNearTheBottomOpensAbove()
    {
        Owner o;
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // The window is 200 high but starts 60 above the end of the usable screen, so too little
        // room is left below its first edit for the pop-up.
        o.window.move(20, avail.bottom() - 60);
        // The window system reports the new place through the event loop.
        const QPoint low(20, avail.bottom() - 60);
        QTRY_COMPARE_WITH_TIMEOUT(o.window.frameGeometry().topLeft(), low, 30000);
        auto* sender = o.window.findChildren<QLineEdit*>().first();
        const QPoint below = sender->mapToGlobal(QPoint(0, sender->contentsRect().height()));
        WhenPanelShows drive([](TfInputPanelVx& dlg) { QTest::mouseClick(dlg.btnPotvrdit, Qt::LeftButton); });
        QVERIFY(TfInputPanelPopup::Open(sender, o.panel, false));
        // The pop-up ends where it would otherwise have begun: with that point at y 1000 and a
        // height of 90, its top is at 910.
        QCOMPARE(drive.Geometry.top(), below.y() - drive.Geometry.height());
    }
};

QTEST_MAIN(tst_uInputPanelVx)
#include "tst_uInputPanelVx.moc"
