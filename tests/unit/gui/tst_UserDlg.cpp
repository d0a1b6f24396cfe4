// The dialog component: captions, hidden buttons, Escape and the close box, parameters,
// widths and the row layout, the hint line.
#include "DialogAnswerer.h"
#include "ModalKeys.h"
#include "UserDlg.h"
#include "AppUtilsVx.h"
#include "uFormVx.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <stdexcept>

// Shows real dialogs and answers them from code. Most tests queue an answer in a DialogAnswerer
// before the blocking Show() and measure the window in its onShow handler, since the window no
// longer exists once Show() returns. The key tests use WhenModal and the last modal test a
// TModalRunnerScope, so that the dialog's own modal loop runs.
class TestUserDlg : public QObject {
    Q_OBJECT

private:
    // Finds the buttons by object name, btn0 to btn15, so the list is in index order whatever the
    // order of the children. A button without a widget is skipped, and from there on list
    // positions no longer equal button indexes.
    static QList<QPushButton*> buttonsOf(QWidget* w)
    {
        QList<QPushButton*> list;
        for (int i = 0; i < 16; ++i)
            if (auto* b = w->findChild<QPushButton*>(QStringLiteral("btn%1").arg(i)))
                list.append(b);
        return list;
    }

private Q_SLOTS:
    void defaults()
    {
        TUserDlg d;
        QCOMPARE(d.Buttons(), (QStringList{"&OK", "&Cancel"}));
        QCOMPARE(d.ButtonsEnabled(), quint16(0xFFFF));
        // -1 stands for no button, here and for Cancel.
        QCOMPARE(d.Default(), -1);
        QCOMPARE(d.Cancel(), -1);
        QCOMPARE(d.ButtonsMinWidth(), 75);
        QCOMPARE(d.Icon(), icNone);
        QCOMPARE(d.FontHeight(), -13);
        QCOMPARE(d.Font().family(), QStringLiteral("Tahoma"));
    }

    void minWidthSetter_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("read");
        // Widths under 20 are raised to 20; the rows 20 and 21 stand on both sides of that limit.
        QTest::newRow("5") << 5 << 20;
        QTest::newRow("20") << 20 << 20;
        QTest::newRow("21") << 21 << 21;
        QTest::newRow("100") << 100 << 100;
    }

    void minWidthSetter()
    {
        QFETCH(int, set);
        QFETCH(int, read);
        TUserDlg d;
        d.SetButtonsMinWidth(set);
        QCOMPARE(d.ButtonsMinWidth(), read);
    }

    void buttonsSetterPicksOkAsDefault()
    {
        TUserDlg d;
        d.SetButtons({"&Save", "O&k", "&Cancel"});
        // "O&k" counts as OK: neither the ampersand nor the case matters when the caption is
        // looked for.
        QCOMPARE(d.Default(), 1);
        TUserDlg e;
        e.SetDefault(2);
        e.SetButtons({"OK", "No", "Maybe"});
        // A default set beforehand wins: the OK at index 0 does not replace 2.
        QCOMPARE(e.Default(), 2);
    }

    void customIconSetsKind()
    {
        TUserDlg d;
        QPixmap pm(8, 8);
        pm.fill(Qt::red);
        d.SetCustomIcon(pm);
        // Setting the pixmap is enough; the kind of icon changes with it and needs no call of its
        // own.
        QCOMPARE(d.Icon(), icCustom);
    }

    void emptyCaptionsGiveOneOk()
    {
        TUserDlg d;
        d.SetMessage({"Nothing to choose"});
        // With no caption left to show, the dialog puts up a single OK, so that it can still be
        // closed, and returns 0 for it.
        d.SetButtons({"", ""});
        DialogAnswerer dlg;
        dlg.answer("Nothing to choose", "OK");
        QCOMPARE(d.Show(), 0);
        QCOMPARE(dlg.last().buttons, QStringList{"OK"});
    }

    void withoutEscapeButtonOnlyButtonsClose()
    {
        TUserDlg d;
        d.SetMessage({"Choose one"});
        d.SetButtons({"A", "B"});
        DialogAnswerer dlg;
        dlg.answer("Choose one", DialogAnswerer::Escape);
        // The answerer raises std::logic_error when its answer does not close the dialog. The same
        // dialog object is then shown again, so a Show() left by an exception must not spoil the
        // next one.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, d.Show()); // Escape left it open
        QVERIFY(!dlg.last().hasCloseBox);
        dlg.answer("Choose one", DialogAnswerer::CloseBox);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, d.Show());
        dlg.answer("Choose one", "B");
        // The same dialog still closes normally by a button, which shows that the two failures
        // came from the way of answering.
        QCOMPARE(d.Show(), 1);
    }

    void escapeAndCloseBoxReturnCancel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << int(DialogAnswerer::Escape);
        QTest::newRow("close box") << int(DialogAnswerer::CloseBox);
    }

    void escapeAndCloseBoxReturnCancel()
    {
        QFETCH(int, how);
        TUserDlg d;
        d.SetMessage({"The document exists."});
        d.SetButtons({"&Append", "&Replace", "&Cancel"});
        d.SetCancel(2);
        DialogAnswerer dlg;
        // The table holds the way of closing as an int, because the type given to QFETCH must be
        // the type of the column; it is cast back here.
        dlg.answer("The document exists.", DialogAnswerer::Special(how));
        QCOMPARE(d.Show(), 2);
        QVERIFY(dlg.last().hasCloseBox);
    }

    void hiddenButtonKeepsItsIndex()
    {
        TUserDlg d;
        d.SetMessage({"Hidden middle"});
        d.SetButtons({"A", "B", "C"});
        // Bit i shows button i. In 0b101 bit 1 is clear, so B is not built, while C keeps index 2
        // and is returned as 2.
        d.SetButtonsVisible(0b101);
        bool middleMissing = false;
        DialogAnswerer dlg;
        dlg.answer("Hidden middle", "C");
        // Only a flag is stored here and checked after Show(): a failing QVERIFY inside the lambda
        // would leave just the lambda and not the test.
        dlg.onShow([&](const DialogInfo&) { middleMissing = d.FindButton(1) == nullptr && d.FindButton(2); });
        QCOMPARE(d.Show(), 2);
        QVERIFY(middleMissing);
        // The hidden button leaves an empty caption in its place, so positions in this list stay
        // equal to button indexes.
        QCOMPARE(dlg.last().buttons, (QStringList{"A", "", "C"}));
        QVERIFY(d.FindButton(0) == nullptr); // the window is gone
    }

    void disabledButtonCannotBePressed()
    {
        TUserDlg d;
        d.SetMessage({"Disabled"});
        d.SetButtons({"A", "B"});
        // Bit 0 enables A; the clear bit 1 leaves B visible but disabled, and answering with it
        // raises.
        d.SetButtonsEnabled(0b01);
        DialogAnswerer dlg;
        dlg.answer("Disabled", "B");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, d.Show());
        QCOMPARE(dlg.last().enabled, (QList<bool>{true, false}));
    }

    void parametersAreSubstituted()
    {
        TUserDlg d;
        // Names are found in any case and directly after one another, but only in full: ":nam" is
        // shorter than the name and stays as text.
        d.SetMessage({"Dear :name,", "(:NAME / :Name:name)", ":nam stays"});
        d.SetParam("Name", "Doe");
        d.SetParam("name", "Smith"); // replaces the line of that name
        d.SetParam("Addr", "Street 1\r\nTown");
        // The second SetParam keeps the place of the first and takes over the new spelling, so the
        // line reads "name=Smith" and still comes before Addr.
        QCOMPARE(d.Params(), (QStringList{"name=Smith", "Addr=Street 1\r\nTown"}));
        QCOMPARE(d.ExpandedMessage(), (QStringList{"Dear Smith,", "(Smith / SmithSmith)", ":nam stays"}));
        d.SetMessage({"At :addr."});
        // The line break inside the value splits the message line, and the text after the
        // parameter, here the full stop, goes to the end of the last piece.
        QCOMPARE(d.ExpandedMessage(), (QStringList{"At Street 1", "Town."}));
    }

    // A letter that grows when upper-cased, before the parameter or in its name.
    void parametersAfterGrowingLetters()
    {
        TUserDlg d;
        // Upper-casing turns "ß" into "SS", so positions in an upper-cased copy do not fit the
        // original. In the first line the colon is at index 7 but would be at 8 in the copy, and
        // replacing there would cut the wrong letters.
        d.SetMessage({"Straße :Name konec", "ßß :NAME ß", ":Straße / :STRAßE"});
        d.SetParam("Name", "Doe");
        // Here the name itself grows, from 6 letters to 7, so the length to replace must be that
        // of the original text as well.
        d.SetParam("straße", "Main");
        QCOMPARE(d.ExpandedMessage(), (QStringList{"Straße Doe konec", "ßß Doe ß", "Main / Main"}));
    }

    void valueHoldingTheKeyIsNotExpandedAgain()
    {
        TUserDlg d;
        d.SetMessage({":a"});
        d.SetParam("a", ":a:a");
        // The search has to go on behind the inserted value. Starting again at its beginning would
        // find ":a" once more and never come to an end.
        QCOMPARE(d.ExpandedMessage(), QStringList{":a:a"});
    }

    void longLineWrapsAtSixtyPercent()
    {
        TUserDlg d;
        d.SetMessage({QString("word ").repeated(200)});
        d.SetButtons({"OK"});
        DialogAnswerer dlg;
        int width = 0, labelHeight = 0, lineHeight = 0;
        // The sizes are taken while the window is open. The line height comes from the label's own
        // font, so the check below holds for whatever font is in use.
        dlg.onShow([&](const DialogInfo& info) {
            width = info.window->width();
            auto* label = info.window->findChild<QLabel*>("lblMessage");
            labelHeight = label->height();
            lineHeight = label->fontMetrics().height();
        });
        // Text from the start of the message is enough to name the dialog; the whole 1000
        // characters need not be repeated.
        dlg.answer("word", "OK");
        d.Show();
        // On a screen 1920 wide this is 1152. The window must reach exactly this width, neither
        // growing with the unbroken line nor staying narrower.
        const int limit = qRound(0.6 * QGuiApplication::primaryScreen()->geometry().width());
        QCOMPARE(width, limit);
        QVERIFY(labelHeight > 2 * lineHeight); // wrapped onto several lines
    }

    void sameWidthButtons()
    {
        TUserDlg d;
        d.SetMessage({"Widths"});
        d.SetButtons({"A", "A much longer caption", "B"});
        QList<int> widths;
        DialogAnswerer dlg;
        dlg.onShow([&](const DialogInfo& info) {
            for (QPushButton* b : buttonsOf(info.window))
                widths.append(b->width());
        });
        dlg.answer("Widths", "B");
        d.Show();
        QCOMPARE(widths.size(), 3);
        QCOMPARE(widths[0], widths[1]);
        QCOMPARE(widths[1], widths[2]);
        // The long caption needs more than the minimum of 75 and the short buttons take over its
        // width.
        QVERIFY(widths[0] > 75);

        d.SetButtonsSameWidth(false);
        // The onShow handler stays in place for the second Show() and appends again. Without
        // clearing, widths[0] would still be the value of the first run.
        widths.clear();
        dlg.answer("Widths", "B");
        d.Show();
        QCOMPARE(widths[0], 75); // never narrower than the minimum
        QVERIFY(widths[1] > 75);
    }

    void rowIsCentredOrWidensTheWindow()
    {
        TUserDlg wide;
        wide.SetMessage({QString("A wide message line that is longer than the buttons")});
        wide.SetButtons({"Yes", "No"});
        int leftGap = 0, rightGap = 0;
        DialogAnswerer dlg;
        dlg.onShow([&](const DialogInfo& info) {
            const auto bs = buttonsOf(info.window);
            leftGap = bs.first()->x();
            rightGap = info.window->width() - (bs.last()->x() + bs.last()->width());
        });
        dlg.answer("A wide message", "Yes");
        wide.Show();
        // The 5 kept after the last button make the right gap larger by 5, and halving an odd
        // remainder can add 1 more, which gives the tolerance of 6.
        QVERIFY(qAbs(leftGap - rightGap) <= 6); // centred (the row keeps 5 after the last button)
        // A gap over 8 proves that the row was moved to the middle and does not just start at the
        // margin.
        QVERIFY(leftGap > 8);

        TUserDlg narrow;
        narrow.SetMessage({"Hi"});
        narrow.SetButtons({"One", "Two", "Three", "Four", "Five"});
        int rowRight = 0, width = 0;
        dlg.onShow([&](const DialogInfo& info) {
            const auto bs = buttonsOf(info.window);
            rowRight = bs.last()->x() + bs.last()->width();
            width = info.window->width();
        });
        dlg.answer("Hi", "Five");
        QCOMPARE(narrow.Show(), 4);
        // The buttons need more room than "Hi", so the row decides the width: the right edge of
        // the last button, the 5 after it and a margin of 8. A row ending at 400 would give 413.
        QCOMPARE(width, rowRight + 5 + 8);
    }

    void stackedButtons()
    {
        TUserDlg d;
        d.SetMessage({"Stacked"});
        d.SetButtons({"First", "Second"});
        d.SetVedleSebe(false);
        QList<QRect> rects;
        DialogAnswerer dlg;
        dlg.onShow([&](const DialogInfo& info) {
            for (QPushButton* b : buttonsOf(info.window))
                rects.append(b->geometry());
        });
        dlg.answer("Stacked", "Second");
        QCOMPARE(d.Show(), 1);
        QCOMPARE(rects.size(), 2);
        QCOMPARE(rects[0].x(), rects[1].x());
        // The second button starts 4 below the first: one at y 40 with a height of 25 puts the
        // next at 69.
        QCOMPARE(rects[1].y(), rects[0].y() + rects[0].height() + 4);
    }

    void defaultButtonHasFocus()
    {
        TUserDlg d;
        d.SetMessage({"Focus"});
        d.SetButtons({"A", "B", "C"});
        d.SetDefault(2);
        DialogAnswerer dlg;
        // A is pressed, not the default button, so the focused index checked below cannot be
        // mistaken for that of the answer.
        dlg.answer("Focus", "A");
        d.Show();
        QCOMPARE(dlg.last().focusedButton, 2);
    }

    // Keys pressed on the focused widget inside the dialog's own modal loop, as the AWB form's
    // "&Append", "&Replace", "&Cancel" question is answered.
    void keysInARealModalLoop_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("cancel");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("expected"); // -2: the keys leave the dialog open

        // Without a default button the focus starts on button 0, so Enter gives 0.
        QTest::newRow("Enter presses the focused first button") << -1 << 2 << QStringList{"Return"} << 0;
        QTest::newRow("Enter presses the default button") << 1 << 2 << QStringList{"Return"} << 1;
        QTest::newRow("Right moves, Enter presses") << -1 << 2 << QStringList{"Right", "Return"} << 1;
        // The arrows move the focus by one button each: from 0, Down twice reaches 2, which Enter
        // then presses.
        QTest::newRow("Down moves too") << 0 << 2 << QStringList{"Down", "Down", "Return"} << 2;
        QTest::newRow("Shift+Tab back") << 2 << 2 << QStringList{"Shift+Tab", "Return"} << 1;
        QTest::newRow("Esc gives the Escape button") << 0 << 2 << QStringList{"Escape"} << 2;
        // With cancel at -1 Escape has no button to stand for, so the dialog must stay open.
        QTest::newRow("Esc without an Escape button does nothing") << 0 << -1 << QStringList{"Escape"} << -2;
        QTest::newRow("Ctrl+Enter presses the focused button") << 1 << -1 << QStringList{"Ctrl+Return"} << 1;
        QTest::newRow("Space presses the focused button") << 2 << 2 << QStringList{"Space"} << 2;
        QTest::newRow("A button's letter alone presses it") << 0 << 2 << QStringList{"R"} << 1;
        QTest::newRow("With Shift as well") << 0 << -1 << QStringList{"Shift+C"} << 2;
        QTest::newRow("A letter of no button does nothing") << 0 << 2 << QStringList{"X"} << -2;
    }

    void keysInARealModalLoop()
    {
        QFETCH(int, defaultButton);
        QFETCH(int, cancel);
        QFETCH(QStringList, keys);
        QFETCH(int, expected);

        TUserDlg d;
        d.SetMessage({"The document exists."});
        d.SetButtons({"&Append", "&Replace", "&Cancel"});
        d.SetDefault(defaultButton);
        d.SetCancel(cancel);
        bool stillOpen = false;
        // Registered before Show(), because Show() blocks until the dialog closes; the lambda runs
        // while the window is up.
        WhenModal([&](QWidget* w) {
            PressKeys(keys);
            stillOpen = w->isVisible();
            // Keys that leave the dialog open would keep Show() from returning, so button 0 is
            // clicked to end it.
            if (stillOpen)
                d.FindButton(0)->click();
        });
        const int result = d.Show();
        QVERIFY(!ClosedByForce());
        // A dialog closed by the click above also returns 0, the same as a real answer with the
        // first button; stillOpen tells the two apart and turns the first into -2.
        QCOMPARE(stillOpen ? -2 : result, expected);
    }

    // The default button is the dialog's default: Enter reaches it while the focus is on
    // another control of the window (the message's link label).
    void enterWithTheFocusOutsideTheButtons()
    {
        TUserDlg d;
        d.SetMessage({"Reply"});
        d.SetButtons({"A", "B"});
        d.SetDefault(1);
        WhenModal([&](QWidget* w) {
            // The edit is a child of the dialog window and is deleted with it.
            auto* extra = new QLineEdit(w);
            extra->show();
            extra->setFocus();
            // The line edit does not use up Return, so the key goes on to the window, which must
            // press button 1 although no button has the focus.
            QTest::keyClick(extra, Qt::Key_Return);
        });
        QCOMPARE(d.Show(), 1);
        QVERIFY(!ClosedByForce());
    }

    // A dialog border: never a minimise or maximise box; the close box only with an Escape button.
    void dialogBorderHasNoMinMaxBox_data()
    {
        QTest::addColumn<int>("cancel");
        QTest::newRow("with an Escape button") << 1;
        QTest::newRow("without one") << -1;
    }

    void dialogBorderHasNoMinMaxBox()
    {
        QFETCH(int, cancel);
        TUserDlg d;
        d.SetMessage({"Border"});
        d.SetButtons({"A", "B"});
        d.SetCancel(cancel);
        Qt::WindowFlags flags;
        DialogAnswerer dlg;
        // The flags are copied out here because the window is gone by the time they are checked.
        dlg.onShow([&](const DialogInfo& info) { flags = info.window->windowFlags(); });
        dlg.answer("Border", "A");
        d.Show();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Without an Escape button the window has no close box and no system menu at all.
        QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), cancel != -1);
        QCOMPARE(bool(flags & Qt::WindowSystemMenuHint), cancel != -1);
        QVERIFY(flags & Qt::WindowTitleHint);
        QCOMPARE(dlg.last().hasCloseBox, cancel != -1);
    }

    void hintLineFollowsFocus()
    {
        TUserDlg d;
        d.SetMessage({"Hints"});
        d.SetButtons({"A", "B"});
        d.SetHints({"Hint of A", "Hint of B"});
        QString shownHint;
        bool panelBelowButtons = false;
        DialogAnswerer dlg;
        dlg.onShow([&](const DialogInfo& info) {
            d.FindButton(1)->setFocus();
            // setFocus() brings a focus event only when the window is active, which a test run
            // cannot count on. Sending the event by hand makes the hint change either way.
            QFocusEvent focusIn(QEvent::FocusIn);
            QApplication::sendEvent(d.FindButton(1), &focusIn);
            shownHint = d.FLabelHint->text();
            const QWidget* panel = d.FLabelHint->parentWidget();
            // bottom() is the last row inside a rectangle, y + height - 1. The panel must
            // therefore start below the button and end within the height of the window.
            panelBelowButtons = panel->y() > d.FindButton(1)->geometry().bottom()
                && panel->geometry().bottom() < info.window->height();
        });
        dlg.answer("Hints", "A");
        d.Show();
        QCOMPARE(shownHint, QStringLiteral("Hint of B"));
        QVERIFY(panelBelowButtons);
    }

    void showTwice()
    {
        TUserDlg d;
        d.SetMessage({"Again"});
        d.SetButtons({"X", "Y"});
        // There is one hint for two buttons; the dialog must still show, and Y, which has none,
        // can be pressed.
        d.SetHints({"x"});
        DialogAnswerer dlg;
        // The answers are used in the order they were queued: Y for the first Show(), X for the
        // second.
        dlg.answer("Again", "Y").answer("Again", "X");
        QCOMPARE(d.Show(), 1);
        QCOMPARE(d.Show(), 0);
        // The pointer to the window is cleared after each run, so nothing is left pointing to the
        // closed window.
        QVERIFY(d.Frm == nullptr);
    }

    void modalPathWithoutAnswerer()
    {
        // Without an answerer the window runs the base form's modal loop; here the base form's
        // own test runner stands in for the user.
        TUserDlg d;
        d.SetMessage({"Modal"});
        d.SetButtons({"A", "B", "C"});
        d.SetCancel(2);
        {
            // Each runner lives in its own block, so the first is gone before the second is put in
            // place. This one clicks button 1 and the next presses Escape, which must give the
            // Cancel index 2.
            TModalRunnerScope runner([&](TFormVx&) { d.FindButton(1)->click(); });
            QCOMPARE(d.Show(), 1);
        }
        {
            TModalRunnerScope runner([](TFormVx& f) { QTest::keyClick(&f, Qt::Key_Escape); });
            QCOMPARE(d.Show(), 2);
        }
    }

    void positionedWindow()
    {
        TUserDlg d;
        d.SetMessage({"Placed"});
        d.SetButtons({"OK"});
        QPoint at;
        DialogAnswerer dlg;
        dlg.onShow([&](const DialogInfo& info) { at = info.window->pos(); });
        dlg.answer("Placed", "OK");
        d.Show(50, 70);
        // Show() takes the top first and the left second, while QPoint has x first, so Show(50,
        // 70) places the window at x 70, y 50.
        QCOMPARE(at, QPoint(70, 50));
    }
};

QTEST_MAIN(TestUserDlg)
#include "tst_UserDlg.moc"
