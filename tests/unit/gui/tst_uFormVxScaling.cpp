// The base form after a DPI change and on its first show: tab heights, the menus' sizes and
// their shared painter, frames in the Tab order, the scroll ranges of a form larger than the
// screens, and the ellipsis button of an empty edit.

#include "uFormVx.h"

#include "AppUtilsVx.h"
#include "MenusVx.h"
#include "SeamScope.h"
#include <QLabel> // before the controls header, which keeps a pointer to one
#include "uInputValueVxControls.h"
#include "uScreenFitVx.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Shows a form and waits until the control really has the focus, because activation and focus
// arrive asynchronously from the window system. The comparison is polled for up to 30 seconds, so
// a slow machine delays the test without failing it. As in any helper, a failed check returns from
// here only.
void ShowAndFocus(QWidget& form, QWidget* control)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A Tab reason would make a line edit select its whole text; this reason leaves the selection
    // alone.
    control->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control, 30000);
}

} // namespace

class TestFormVxScaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageControlTabHeightFollowsTheDpi()
    {
        TFormVx form;
        auto* pages = new QTabWidget(&form);
        pages->addTab(new QWidget, QStringLiteral("Shipper"));
        // A fixed height sets the minimum and the maximum alike, which is how the form can tell
        // this bar from one sized by its font.
        pages->tabBar()->setFixedHeight(24);
        auto* plain = new QTabWidget(&form); // no tab height of its own: the font decides
        plain->addTab(new QWidget, QStringLiteral("Goods"));
        form.Scale(120);
        // 24 pixels at 96 DPI become 24 * 120 / 96 = 30 at 120 DPI.
        QCOMPARE(pages->tabBar()->minimumHeight(), 30);
        QCOMPARE(pages->tabBar()->maximumHeight(), 30);
        // 0 and QWIDGETSIZE_MAX are Qt's defaults: scaling must not pin a bar that had no height
        // of its own.
        QCOMPARE(plain->tabBar()->minimumHeight(), 0);
        QCOMPARE(plain->tabBar()->maximumHeight(), QWIDGETSIZE_MAX);
        form.Scale(96);
        // Scaling back gives 30 * 96 / 120 = 24, so nothing is lost on the round trip.
        QCOMPARE(pages->tabBar()->maximumHeight(), 24);
    }

    // The forms' shared painter goes to their pop-up menus that have none, is reset by a DPI
    // change, and the menus measure their items again after it.
    void menusTakeTheSharedPainterAndAreMeasuredAgainAfterScaling()
    {
        // Declared before the scope and the form, the painter is destroyed after both, so neither
        // is left pointing at a dead object.
        TMenuItemPainterVx painter;
        const auto shared = InstallForScope(TFormVx::SetMenuPainter, &painter);
        TMenuItemPainterVx own;
        TFormVx form;
        new QLineEdit(&form);
        auto* menu = new TPopupMenuVx(&form);
        menu->addAction(QStringLiteral("Open"));
        menu->addAction(QStringLiteral("Save"));
        auto* ownMenu = new TPopupMenuVx(&form);
        ownMenu->SetPainter(&own);
        ownMenu->addAction(QStringLiteral("Print"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The form has handed out the shared painter by the time it is first shown.
        QCOMPARE(menu->Painter(), &painter);
        QCOMPARE(ownMenu->Painter(), &own); // a menu's own painter stays
        QCOMPARE(menu->actionGeometry(menu->actions().at(0)).height(), 22);
        QVERIFY(painter.FontSizeCalculated());
        QCOMPARE(painter.FontHeight(), -11);

        // The user DPI is raised before the form is scaled, so both stand at 144 when the menus
        // are measured again.
        const auto dpi = InstallForScope(TScreenVx::SetUserDPI, 144);
        form.Scale(144);
        // This has to be checked before the next geometry query, which measures the items and
        // makes the painter work out its font again.
        QVERIFY(!painter.FontSizeCalculated());
        // 22 * 144 / 96 = 33.
        QCOMPARE(menu->actionGeometry(menu->actions().at(0)).height(), 33);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Save"));
        // 11 * 1.5 is 16.5, rounded away from zero to 17; the sign is kept.
        QCOMPARE(painter.FontHeight(), -17);
        // A menu with its own painter is measured again too, although that painter is not the
        // shared one.
        QCOMPARE(ownMenu->actionGeometry(ownMenu->actions().at(0)).height(), 33);
        form.close();
    }

    void withoutSharedPainterMenusStayAsTheyAre()
    {
        // Relies on the earlier test's scope having put the empty setting back.
        QCOMPARE(TFormVx::MenuPainter(), nullptr);
        TFormVx form;
        auto* menu = new TPopupMenuVx(&form);
        menu->addAction(QStringLiteral("Open"));
        form.AfterConstruction();
        QCOMPARE(menu->Painter(), nullptr);
        QVERIFY(!menu->OwnerDraw());
        {
            auto gone = std::make_unique<TMenuItemPainterVx>();
            const auto shared = InstallForScope(TFormVx::SetMenuPainter, gone.get());
            // The painter is freed while it is still installed, so the form class has to notice
            // its end by itself.
            gone.reset();
            QCOMPARE(TFormVx::MenuPainter(), nullptr); // a freed painter is handed out no more
        }
    }

    // Tab goes into a frame's controls, not to the frame first; a scroll area is a control.
    void framesAreNoTabStopsAfterTheFirstShow()
    {
        TFormVx form;
        auto* lay = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* frame = new QFrame(&form);
        // StrongFocus joins the Tab and click policies; the first show must take away the Tab part
        // and leave the other.
        frame->setFocusPolicy(Qt::StrongFocus);
        auto* inner = new QLineEdit(frame);
        inner->setGeometry(2, 2, 100, 20);
        auto* view = new QScrollArea(&form);
        view->setWidget(new QLabel(QStringLiteral("page")));
        lay->addWidget(first);
        lay->addWidget(frame);
        lay->addWidget(view);
        // The focus rule is applied on the first show, so the policies are checked only after
        // this.
        ShowAndFocus(form, first);
        QVERIFY(!(frame->focusPolicy() & Qt::TabFocus));
        QVERIFY(frame->focusPolicy() & Qt::ClickFocus); // a click may still focus it
        QVERIFY(view->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), inner, 30000);
        QTest::keyClick(inner, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), view, 30000);
        form.close();
    }

    void formLargerThanTheScreensScrollsOverItsSize_data()
    {
        // Both numbers are added to the size of all screens together; a negative one makes the
        // form smaller than the screens in that direction.
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("extraHeight");
        QTest::newRow("taller") << -200 << 100;
        QTest::newRow("wider") << 100 << -200;
        QTest::newRow("both") << 50 << 50;
        QTest::newRow("fits") << -200 << -200;
        // The limit itself: a form exactly as large as the screens still counts as fitting.
        QTest::newRow("as large exactly") << 0 << 0;
    }
    void formLargerThanTheScreensScrollsOverItsSize()
    {
        QFETCH(int, extraWidth);
        QFETCH(int, extraHeight);
        const QSize screens = QGuiApplication::primaryScreen()->virtualGeometry().size();
        TFormVx form;
        auto* content = new QWidget;
        new QLineEdit(content);
        QScrollArea* area = PutIntoScrollArea(&form, content);
        form.resize(screens.width() + extraWidth, screens.height() + extraHeight);
        // Called directly, so the test need not show the form or wait for a resize event.
        form.AdjustResize();
        const QRect frame = form.frameGeometry();
        // The range is the whole frame height, not just the part that sticks out, and each
        // direction is judged alone. For "taller" (-200, 100) the vertical range is the frame's
        // height and the horizontal one is 0.
        const int vert = extraHeight > 0 ? frame.height() : 0;
        const int horz = extraWidth > 0 ? frame.width() : 0;
        QCOMPARE(form.VertScrollRange(), vert);
        QCOMPARE(form.HorzScrollRange(), horz);
        // The ranges reach the scroll area as the minimum size of its content.
        QCOMPARE(area->widget()->minimumSize(), QSize(horz, vert));
    }

    // Space or Enter on an empty edit with an ellipsis button, or Space on a read-only one,
    // presses the button instead of typing or moving on.
    void ellipsisButtonOfAnEmptyEdit_data()
    {
        // pressed and movedOn are separate because Enter on an empty edit does both: it presses
        // the button and then goes to the next control.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("fileEdit");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("movedOn");
        QTest::addColumn<QString>("textAfter");
        const int space = Qt::Key_Space, enter = Qt::Key_Return, none = Qt::NoModifier;
        QTest::newRow("empty, Space") << "" << false << space << none << false << true << false << "";
        // Blanks alone count as empty, yet they are kept in the edit.
        QTest::newRow("blanks only, Enter")
            << "  " << false << enter << none << false << true << true << "  ";
        // The keypad's Enter has its own key code and carries a modifier, so a rule for Return
        // without modifiers would miss it.
        QTest::newRow("keypad Enter")
            << "" << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true << true << "";
        QTest::newRow("text, Space types")
            << "abc" << false << space << none << false << false << false << "abc ";
        QTest::newRow("text, Enter moves on")
            << "abc" << false << enter << none << false << false << true << "abc";
        QTest::newRow("read-only, Space")
            << "abc" << true << space << none << false << true << false << "abc";
        QTest::newRow("read-only, Enter moves on")
            << "abc" << true << enter << none << false << false << true << "abc";
        // With Shift held, Space is ordinary typing even in an empty edit.
        QTest::newRow("empty, Shift+Space types")
            << "" << false << space << int(Qt::ShiftModifier) << false << false << false << " ";
        QTest::newRow("file-name edit, empty, Space types")
            << "" << false << space << none << true << false << false << " ";
    }
    void ellipsisButtonOfAnEmptyEdit()
    {
        QFETCH(QString, text);
        QFETCH(bool, readOnly);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, fileEdit);
        QFETCH(bool, pressed);
        QFETCH(bool, movedOn);
        QFETCH(QString, textAfter);
        TFormVx form;
        // The form must get the key before the edit, or Space would be typed before the button
        // rule could act.
        form.SetKeyPreview(true);
        auto* lay = new QVBoxLayout(&form);
        TButtonEditVx* edit = fileEdit ? new TFilenameEditVx(&form) : new TButtonEditVx(&form);
        int chosen = 0;
        edit->OnButtonClick = [&chosen] { ++chosen; };
        edit->setText(text);
        edit->setReadOnly(readOnly);
        auto* next = new QLineEdit(&form);
        lay->addWidget(edit);
        lay->addWidget(next);
        // Counts presses of the button's action apart from the OnButtonClick calls, so a press
        // that chooses nothing can still be seen.
        QSignalSpy presses(edit->Button(), &QAction::triggered);
        ShowAndFocus(form, edit);
        // At the end of the text a typed Space is appended, turning "abc" into "abc ".
        edit->setCursorPosition(int(text.size()));
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(presses.count(), pressed ? 1 : 0);
        // The button's own rule: a read-only edit's value is not chosen.
        QCOMPARE(chosen, pressed && !readOnly ? 1 : 0);
        // The cast gives the expected value the type QWidget*, as focusWidget() returns, because
        // QCOMPARE wants both sides alike.
        QCOMPARE(QApplication::focusWidget(), movedOn ? static_cast<QWidget*>(next) : edit);
        QCOMPARE(edit->text(), textAfter);
        form.close();
    }
};

QTEST_MAIN(TestFormVxScaling)
#include "tst_uFormVxScaling.moc"
