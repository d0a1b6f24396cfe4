// The value-input dialog on real widgets in a real modal run: the ready-made radio choice, Enter
// and Esc, the required-value check, the input error, every row kind and its read-back, the
// layout sizes, sorting and the lookup row's hook.

#include "uInputValueVx.h"
#include "uInputValueVxControls.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "DialogAnswerer.h"
#include "SeamScope.h"
#include "TestLocales.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "gui/DbComboBox.h"
#include "gui/DbDateEdit.h"
#include "gui/FileDialogs.h"
#include "gui/KeyState.h"
#include "uEditValue.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

namespace {

// Qt reports a focus widget only while one of the application's windows is active, which is why
// the runners below wait for activation before they drive a dialog.
QWidget* Focused()
{
    return QApplication::focusWidget();
}

// Sends the key to whatever has the focus, as a user would, so focus moves and key handling are
// tested together. With no focus the check fails and returns from this helper, while the calling
// drive carries on.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = Focused();
    QVERIFY2(w, "no widget has the focus");
    QTest::keyClick(w, Qt::Key(key), mods);
}

// Runs the dialog modally; the runner drives it once it is on screen and active.
void RunModal(TfInputValueVx& dlg, const std::function<void(TfInputValueVx&)>& drive)
{
    // The scope must be alive while ShowModal runs below. The runner receives message boxes as
    // well as the dialog, so the cast decides which of them has arrived.
    TModalRunnerScope scope([&](TFormVx& f) {
        auto* dp = qobject_cast<TfInputValueVx*>(&f);
        if (!dp) { // an unanswered message box
            f.Cancel();
            QFAIL("unexpected modal form");
        }
        auto& d = *dp;
        // Keys go to the focus widget, so the drive may start only once the window is active.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        drive(d);
        if (d.isVisible())
            d.Cancel(); // a failed check leaves the dialog open: close it so the test goes on
    });
    dlg.ShowModal();
}

// A runner for InputRadioChoice, which makes its own dialog.
struct ChoiceRunner {
    // Read when the dialog appears, not when the runner is made, so a test may assign it
    // afterwards but must do so before it calls InputRadioChoice.
    std::function<void(TfInputValueVx&)> drive;
    // The lambda holds this object's address, so a ChoiceRunner has to stay where it was made
    // while its scope is installed.
    TModalRunnerScope scope{[this](TFormVx& f) {
        auto* dp = qobject_cast<TfInputValueVx*>(&f);
        if (!dp) {
            f.Cancel();
            QFAIL("unexpected modal form");
        }
        auto& d = *dp;
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        drive(d);
        if (d.isVisible())
            d.Cancel();
    }};
};

// The buttons come in the order they were created, which is the order of the items, so i is the
// item index. It must be in range, since at() asserts on a bad index.
QRadioButton* Radio(TfInputValueVx& d, int i)
{
    return d.Rows()->findChildren<QRadioButton*>().at(i);
}

} // namespace

class TestInputValueVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Without the animation a combo box list opens at once and no test
    // has to wait for it.
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    // A refused dialog must leave the index as it was: the Esc row starts at 1 and expects 1,
    // while the confirmed Up row goes from 1 to 0.
    void radioChoice_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("expResult");
        QTest::addColumn<int>("expIndex");
        QTest::newRow("OK keeps HTML") << 1 << "ok" << true << 1;
        QTest::newRow("Up to PDF, Enter") << 1 << "up-enter" << true << 0;
        QTest::newRow("Enter on the preselected PDF") << 0 << "enter" << true << 0;
        QTest::newRow("Esc") << 1 << "esc" << false << 1;
        QTest::newRow("Storno") << 0 << "storno" << false << 0;
        QTest::newRow("Enter on the focused Storno button") << 1 << "tab-storno-enter" << false << 1;
    }
    void radioChoice()
    {
        QFETCH(int, start);
        QFETCH(QString, action);
        // The index goes in as the preselected item and comes back as the choice, so it is
        // compared again after the call.
        int index = start;
        ChoiceRunner run;
        run.drive = [&](TfInputValueVx& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Bill of Lading"));
            QVERIFY(Radio(d, start)->isChecked());
            QVERIFY(Radio(d, start)->hasFocus());
            QCOMPARE(d.btnClose()->text(), QStringLiteral("Storno"));
            if (action == QLatin1String("ok"))
                QTest::mouseClick(d.btnOK(), Qt::LeftButton);
            else if (action == QLatin1String("up-enter")) {
                // The arrow moves the choice from HTML to PDF and must not confirm anything, so
                // the dialog has to be open still before Enter is pressed.
                Key(Qt::Key_Up);
                QVERIFY(Radio(d, 0)->isChecked());
                QVERIFY(d.isVisible());
                Key(Qt::Key_Return);
            } else if (action == QLatin1String("enter"))
                Key(Qt::Key_Return);
            else if (action == QLatin1String("esc"))
                Key(Qt::Key_Escape);
            else if (action == QLatin1String("storno"))
                QTest::mouseClick(d.btnClose(), Qt::LeftButton);
            else {
                // The radio buttons form one stop in the tab order, so the first Tab reaches OK
                // and the second Storno. Enter must then press the focused button rather than
                // confirm.
                Key(Qt::Key_Tab);
                Key(Qt::Key_Tab);
                QCOMPARE(Focused(), d.btnClose());
                Key(Qt::Key_Return);
            }
            // Checked inside the drive, before the runner's own Cancel, so it proves that the
            // action itself closed the dialog.
            QVERIFY(!d.isVisible());
        };
        // Each line of the second argument becomes one radio button, so PDF is index 0 and HTML
        // index 1.
        const bool result = InputRadioChoice(
            index, QStringLiteral("PDF\r\nHTML"), QStringLiteral("Export"), QStringLiteral("Bill of Lading"));
        QFETCH(bool, expResult);
        QFETCH(int, expIndex);
        QCOMPARE(result, expResult);
        QCOMPARE(index, expIndex);
    }

    void radioChoiceSize()
    {
        ChoiceRunner run;
        run.drive = [](TfInputValueVx& d) {
            const int caption = QFontMetrics(d.font()).horizontalAdvance(QStringLiteral("Export"));
            // The width follows the font of the machine through the caption: a caption 40 pixels
            // wide gives 269.
            QCOMPARE(d.Width(), 229 + caption);
            QCOMPARE(d.Height(), 169);
            // Width and Height include an allowance for the window frame, while size() is the
            // inside alone, so the two differ by the frame constants.
            QCOMPARE(d.size(),
                QSize(d.Width() - TfInputValueVx::FrameWidth, d.Height() - TfInputValueVx::FrameHeight));
            auto* group = d.Rows()->findChild<QGroupBox*>();
            // Two items give a height of 70. The three items in radioRowHeightAndReadBack give
            // 100, so an item adds 30.
            QCOMPARE(group->height(), 70);
            QCOMPARE(group->title(), QStringLiteral("Export"));
            // Nothing cut off: the group lies inside the visible rows.
            QVERIFY(d.ScrollBox1()->viewport()->rect().contains(group->geometry()));
            d.Cancel();
        };
        int index = 0;
        QVERIFY(!InputRadioChoice(
            index, QStringLiteral("PDF\r\nHTML"), QStringLiteral("Export"), QStringLiteral("X")));
    }

    // The text splits into "A", "", "B" and "A". Dropping the empty line or merging the two equal
    // ones would shift the index the caller gets back.
    void radioChoiceKeepsEmptyAndRepeatedItems()
    {
        ChoiceRunner run;
        run.drive = [](TfInputValueVx& d) {
            const auto buttons = d.Rows()->findChildren<QRadioButton*>();
            QCOMPARE(buttons.size(), 4);
            QCOMPARE(buttons[1]->text(), QString());
            QCOMPARE(buttons[3]->text(), QStringLiteral("A"));
            // The click goes near the left edge because a radio button reacts over its mark and
            // text, and the middle of a wide button with a short text can lie outside that area.
            QTest::mouseClick(buttons[3], Qt::LeftButton, {}, QPoint(6, buttons[3]->height() / 2));
            QTest::mouseClick(d.btnOK(), Qt::LeftButton);
        };
        int index = 0;
        QVERIFY(InputRadioChoice(
            index, QStringLiteral("A\r\n\r\nB\r\nA"), QStringLiteral("Pick"), QStringLiteral("X")));
        // The last "A" gives 3 and not 0, so the result comes from the button's position and not
        // from a search for its text.
        QCOMPARE(index, 3);
    }

    // With one value Enter confirms the dialog. With two it moves to the next row unless
    // ExitOnEnter is set.
    void enterClosesOnlyASingleValueOrWithExitOnEnter_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<bool>("exitOnEnter");
        QTest::addColumn<bool>("closes");
        QTest::newRow("two values") << 2 << false << false;
        QTest::newRow("two values, ExitOnEnter") << 2 << true << true;
        QTest::newRow("one value") << 1 << false << true;
    }
    void enterClosesOnlyASingleValueOrWithExitOnEnter()
    {
        QFETCH(int, values);
        QFETCH(bool, exitOnEnter);
        QFETCH(bool, closes);
        TfInputValueVx dlg;
        dlg.SetExitOnEnter(exitOnEnter);
        for (int i = 0; i < values; ++i)
            dlg.Add(QStringLiteral("Text %1:").arg(i), QStringLiteral("t%1").arg(i), varString);
        // InitForm builds the controls from the rows added so far. Options and rows are set before
        // it, and wc is used after it.
        dlg.InitForm(-1);
        bool closedByEnter = false;
        RunModal(dlg, [&](TfInputValueVx& d) {
            QCOMPARE(Focused(), d.List()[0]->wc.data());
            Key(Qt::Key_Return);
            // Noted right after the key, because the runner cancels a dialog that is still open
            // and it would look closed by the time RunModal returns.
            closedByEnter = !d.isVisible();
            if (!closedByEnter) // Enter moved on to the next row
                QCOMPARE(Focused(), d.List()[1]->wc.data());
        });
        QCOMPARE(closedByEnter, closes);
        // In the case where Enter only moved on, the runner's Cancel ends the dialog, so Res is
        // false there.
        QCOMPARE(dlg.Res(), closes);
        if (closes)
            QCOMPARE(dlg.List()[0]->Value.toString(), QStringLiteral("t0"));
    }

    void memoKeepsEnterInASingleValueDialog()
    {
        TfInputValueVx dlg;
        TInputValue* v = dlg.Add(QStringLiteral("Note"), QStringLiteral("a"), varString);
        // A height of 60 turns the text row into a memo, as tallTextBecomesAMemo shows. Enter then
        // belongs to the text although this is the only value.
        v->PolohaControl.Height = 60;
        dlg.InitForm(-1);
        RunModal(dlg, [&](TfInputValueVx& d) {
            auto* memo = qobject_cast<QPlainTextEdit*>(Focused());
            QVERIFY(memo);
            // The cursor goes behind the "a" first, so Enter and the "b" are appended and the
            // value reads back as two lines.
            QTest::keyClick(memo, Qt::Key_End);
            Key(Qt::Key_Return);
            QVERIFY(d.isVisible());
            QTest::keyClicks(memo, QStringLiteral("b"));
            // Ctrl+Enter is the way to confirm from the keyboard while a memo holds the focus.
            Key(Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!d.isVisible());
        });
        QVERIFY(dlg.Res());
        QCOMPARE(dlg.List()[0]->Value.toString(), QStringLiteral("a\nb"));
    }

    void requiredValueLeftEmpty()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Číslo:"), 7, varInteger);
        dlg.Add(QStringLiteral("Jméno:"), Value::null(), varString);
        dlg.InitForm(-1);
        DialogAnswerer answers;
        // The start of the message is enough to match the answer here. The complete text, with the
        // field's name, is compared after the run.
        answers.answer(QStringLiteral("Hodnota není zadaná."), QStringLiteral("OK"));
        RunModal(dlg, [&](TfInputValueVx& d) {
            Key(Qt::Key_End);
            // End drops any selection, so the digit is added to the 7 instead of replacing it.
            QTest::keyClicks(Focused(), QStringLiteral("1")); // 71
            QTest::mouseClick(d.btnOK(), Qt::LeftButton);
            QVERIFY(d.isVisible());
            // After the message the focus goes to the row that lacks its value, so the user can
            // type at once.
            QCOMPARE(Focused(), d.List()[1]->wc.data());
        });
        QVERIFY(answers.done());
        // The field's name is its caption without the closing colon: "Jméno:" is reported as
        // "Jméno".
        QCOMPARE(answers.last().text, QStringLiteral("Hodnota není zadaná.\nPole: \"Jméno\""));
        QVERIFY(!dlg.Res());
        // The value read before the missing one keeps its new value.
        QCOMPARE(dlg.List()[0]->Value.toInt(), 71);
    }

    void allowNullAcceptsAnEmptyValue()
    {
        TfInputValueVx dlg;
        // Add returns the new row, so its settings can be chained on, as long as this happens
        // before InitForm.
        dlg.Add(QStringLiteral("Jméno:"), Value::null(), varString)->AllowNull = true;
        dlg.InitForm(-1);
        RunModal(dlg, [](TfInputValueVx& d) { QTest::mouseClick(d.btnOK(), Qt::LeftButton); });
        QVERIFY(dlg.Res());
        QVERIFY(dlg.List()[0]->Value.isNull());
    }

    void invalidNumberIsTheInputError()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Počet:"), Value::null(), varInteger);
        dlg.InitForm(-1);
        DialogAnswerer answers;
        // Two boxes come one after the other: first the conversion's own message, then the general
        // input error. Both need an answer, or the runner would receive the unanswered one and
        // fail the test.
        answers.answer(QStringLiteral("'12a' is not a valid integer value"), QStringLiteral("OK"));
        answers.answer(QStringLiteral("Chyba zadání."), QStringLiteral("OK"));
        RunModal(dlg, [](TfInputValueVx& d) {
            QTest::keyClicks(Focused(), QStringLiteral("12a"));
            Key(Qt::Key_Return);
            QVERIFY(d.isVisible());
        });
        QVERIFY(answers.done());
        QCOMPARE(answers.last().text, QStringLiteral("Chyba zadání."));
        QVERIFY(!dlg.Res());
    }

    void amountOrPercentageWithAStrayMinusIsTheInputError()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Sleva:"), Value::null(), ivtCurrencyProc);
        dlg.InitForm(-1);
        // One answer is enough here. The edit accepts "1-2" as typed, and the failure on reading
        // it brings up the general input error without a conversion message before it.
        DialogAnswerer answers{{QStringLiteral("Chyba zadání."), QStringLiteral("OK")}};
        RunModal(dlg, [](TfInputValueVx& d) {
            auto* edit = qobject_cast<QLineEdit*>(Focused());
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("1-2"));
            Key(Qt::Key_Return);
            QVERIFY(d.isVisible());
        });
        QVERIFY(answers.done());
        QVERIFY(!dlg.Res());
    }

    void balloonPointsAtTheRowsWhenTheDialogActivates()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("A:"), 1, varInteger);
        // The text is set before the dialog runs, since the balloon appears when the window
        // becomes active.
        dlg.SetBalloonHint(QStringLiteral("Vyplňte hmotnost"));
        dlg.InitForm(-1);
        RunModal(dlg, [](TfInputValueVx& d) {
            QVERIFY(BalloonHintVisible());
            d.Cancel();
        });
        // The balloon is reached through free functions and not through the dialog, so it is taken
        // down here to keep it out of the next test.
        CancelBalloonHint();
    }

    void postedFreeRemovesTheComponentLater()
    {
        TfInputValueVx dlg;
        auto* extra = new QLabel(&dlg);
        // The component is named by its position among the dialog's children, so the index is
        // looked up immediately before the call, with no child added or removed in between.
        const int index = int(dlg.children().indexOf(extra));
        QPointer<QLabel> watch(extra);
        dlg.PostFreeComponent(index);
        // The label must still exist when the call returns. It is deleted later from the event
        // loop, which QTRY_VERIFY keeps running.
        QVERIFY(watch);
        QTRY_VERIFY(!watch);
    }

    // Two typed values are signals to the test: an empty string leaves the field alone, and "-"
    // clears it without typing anything. A null expected value stands for a null result.
    void currencyRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("kept") << QString() << QVariant(12.5);
        QTest::newRow("comma") << "3,25" << QVariant(3.25);
        QTest::newRow("point") << "3.25" << QVariant(3.25);
        QTest::newRow("empty") << "-" << QVariant();
    }
    void currencyRow()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        // The scope has to be open before InitForm, because the initial text is formatted there:
        // 12.5 becomes "12,50".
        FormatSettingsScope czech(CzechFormatSettings());
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Částka:"), 12.5, varCurrency)->AllowNull = true;
        dlg.InitForm(-1);
        RunModal(dlg, [&](TfInputValueVx&) {
            auto* edit = qobject_cast<TEditValue*>(Focused());
            QVERIFY(edit);
            QCOMPARE(edit->text(), QStringLiteral("12,50"));
            QCOMPARE(edit->Alignment(), taRightJustify);
            if (!typed.isEmpty()) {
                // The old text is removed first, otherwise "3,25" would be typed into the existing
                // "12,50".
                edit->selectAll();
                Key(Qt::Key_Delete);
                if (typed != QLatin1String("-"))
                    QTest::keyClicks(edit, typed);
            }
            Key(Qt::Key_Return);
        });
        QVERIFY(dlg.Res());
        const Value v = dlg.List()[0]->Value;
        if (expected.isNull())
            QVERIFY(v.isNull());
        else
            QCOMPARE(v.toDouble(), expected.toDouble());
    }

    // A row with a unit gives up 40 pixels of its field's width to make room for the unit's label.
    void numberRowsWithUnit()
    {
        TfInputValueVx dlg;
        TInputValue* w = dlg.Add(QStringLiteral("Hmotnost:"), 3, varInteger);
        w->Jednotka = QStringLiteral("kg");
        dlg.Add(QStringLiteral("Faktor:"), Value::null(), varDouble)->AllowNull = true;
        dlg.InitForm(-1);
        auto* edit = qobject_cast<TEditValue*>(dlg.List()[0]->wc.data());
        QVERIFY(edit);
        QCOMPARE(edit->EditValueType(), evtInteger);
        QCOMPARE(edit->width(), dlg.WidthControl() - 40);
        // The label's object name ends in the row's index, so the first row has Jednotka0.
        auto* unit = dlg.Rows()->findChild<QLabel*>(QStringLiteral("Jednotka0"));
        QVERIFY(unit);
        QCOMPARE(unit->text(), QStringLiteral("kg"));
        // QRect::right() is the last pixel inside, hence the + 1. A field at x 100 and 140 wide
        // has right() 239, so the unit starts at 250, a gap of 10.
        QCOMPARE(unit->x(), edit->geometry().right() + 1 + 10);
        QCOMPARE(qobject_cast<TEditValue*>(dlg.List()[1]->wc.data())->EditValueType(), evtFloat);
        RunModal(dlg, [](TfInputValueVx&) {
            Key(Qt::Key_Tab);
            QTest::keyClicks(Focused(), QStringLiteral("1.5"));
            // Plain Enter in a dialog with two values does not confirm it, so Ctrl+Enter is used.
            Key(Qt::Key_Return, Qt::ControlModifier);
        });
        QVERIFY(dlg.Res());
        QCOMPARE(dlg.List()[0]->Value.toInt(), 3);
        QCOMPARE(dlg.List()[1]->Value.toDouble(), 1.5);
    }

    // The caption takes every font style asked for, strike-out included.
    void captionFontStyles()
    {
        TfInputValueVx dlg;
        TInputValue* w = dlg.Add(QStringLiteral("Zrušeno:"), 3, varInteger);
        w->FontWeight = QFont::Bold;
        w->FontItalic = true;
        w->FontUnderline = true;
        w->FontStrikeOut = true;
        dlg.Add(QStringLiteral("Obyčejný:"), 4, varInteger);
        dlg.InitForm(-1);
        const QFont styled = dlg.List()[0]->LabelControl->font();
        QCOMPARE(styled.weight(), QFont::Bold);
        QVERIFY(styled.italic() && styled.underline() && styled.strikeOut());
        // The second row sets no style and must stay plain, which shows that the styles belong to
        // their row and do not reach the dialog's font.
        const QFont plain = dlg.List()[1]->LabelControl->font();
        QVERIFY(!plain.bold() && !plain.italic() && !plain.underline() && !plain.strikeOut());
    }

    void checkBoxRow()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Aktivní:"), Value::null(), varBoolean)->AllowNull = true;
        dlg.Add(QStringLiteral("Tisknout:"), true, varBoolean);
        dlg.InitForm(-1);
        auto* grey = qobject_cast<TInputCheckBoxVx*>(dlg.List()[0]->wc.data());
        QVERIFY(grey);
        // A null Boolean shows as the third, grey state, and an untouched grey box reads back as
        // null at the end of the test.
        QCOMPARE(grey->checkState(), Qt::PartiallyChecked);
        QCOMPARE(grey->size(), QSize(15, 18));
        QLabel* panel = grey->SidePanel();
        QVERIFY(panel);
        // The side panel starts at the box's right edge, 15 pixels from its left, and one pixel
        // above it, so it lies beside the box without covering it.
        QCOMPARE(panel->geometry(), QRect(grey->x() + 15, grey->y() - 1, 80, 19));
        RunModal(dlg, [&](TfInputValueVx& d) {
            // Hovering the grey box shows "<vše>" beside it; leaving hides it again.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            // The enter and leave events are sent by hand and handled before sendEvent returns, so
            // the result depends neither on the real mouse pointer nor on timing.
            QApplication::sendEvent(grey, &enter);
            QVERIFY(panel->isVisible());
            QCOMPARE(panel->text(), QStringLiteral("<vše>"));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(grey, &leave);
            QVERIFY(!panel->isVisible());
            QCOMPARE(panel->text(), QString());
            // Space ticks the second box off.
            Key(Qt::Key_Tab);
            QCOMPARE(Focused(), d.List()[1]->wc.data());
            Key(Qt::Key_Space);
            QTest::mouseClick(d.btnOK(), Qt::LeftButton);
        });
        QVERIFY(dlg.Res());
        QVERIFY(dlg.List()[0]->Value.isNull());
        QCOMPARE(dlg.List()[1]->Value.toBool(), false);
    }

    void amountOrPercentage()
    {
        FormatSettingsScope czech(CzechFormatSettings());
        TfInputValueVx dlg;
        // The value is a pair: the amount, and a flag that is true for a percentage. 5 with true
        // shows as "5,00%".
        dlg.Add(QStringLiteral("Sleva:"), Value(ValueList{Value(Currency::fromInt(5)), Value(true)}),
            ivtCurrencyProc);
        dlg.Add(QStringLiteral("Přirážka:"), Value(ValueList{Value(Currency::fromInt(2)), Value(false)}),
            ivtCurrencyProc);
        dlg.InitForm(-1);
        auto* first = qobject_cast<TEditValue*>(dlg.List()[0]->wc.data());
        QCOMPARE(first->text(), QStringLiteral("5,00%"));
        RunModal(dlg, [](TfInputValueVx&) {
            Key(Qt::Key_Tab);
            QLineEdit* second = qobject_cast<QLineEdit*>(Focused());
            QVERIFY(second);
            second->selectAll();
            // The second field is emptied while the first stays untouched, so one run covers both
            // kinds of read-back.
            Key(Qt::Key_Delete);
            Key(Qt::Key_Return, Qt::ControlModifier);
        });
        QVERIFY(dlg.Res());
        const ValueList a = dlg.List()[0]->Value.toList();
        QCOMPARE(a[0].toCurrency(), Currency::fromInt(5));
        QCOMPARE(a[1].toBool(), true);
        const ValueList b = dlg.List()[1]->Value.toList();
        // An emptied field reads back as the amount zero and not as null, and its flag stays
        // false.
        QCOMPARE(b[0].toCurrency(), Currency());
        QCOMPARE(b[1].toBool(), false);
    }

    void radioRowHeightAndReadBack()
    {
        StringArray items{QStringLiteral("jedna"), QStringLiteral("dvě"), QStringLiteral("tři")};
        // The row gets the address of this parameter object, so it is declared before the dialog
        // and outlives it.
        TInputValueParamRadioGroup param(items);
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Volba"), 0, ivtRadioGroup, QChar(), nullptr, 0, -1, &param);
        dlg.Add(QStringLiteral("Další:"), QStringLiteral("x"), varString);
        dlg.InitForm(-1);
        auto* group = qobject_cast<QGroupBox*>(dlg.List()[0]->wc.data());
        QVERIFY(group);
        QCOMPARE(group->height(), 100);
        // The group takes the dialog's width less 28 pixels: 10, and 9 on each side.
        QCOMPARE(group->width(), dlg.Width() - (10 + 2 * 9));
        // The caption is the title of the group box, so the row has no label of its own.
        QVERIFY(!dlg.List()[0]->LabelControl);
        RunModal(dlg, [](TfInputValueVx&) {
            // Two steps down from the preselected item 0 lead to item 2, and the arrows must stay
            // within the group rather than move to the next row.
            Key(Qt::Key_Down);
            Key(Qt::Key_Down);
            Key(Qt::Key_Return, Qt::ControlModifier);
        });
        QVERIFY(dlg.Res());
        QCOMPARE(dlg.List()[0]->Value.toInt(), 2);
    }

    // The two heights lie on either side of the limit: at 50 the row is still a single line, at 60
    // it is a memo.
    void tallTextBecomesAMemo_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("memo");
        QTest::newRow("60") << 60 << true;
        QTest::newRow("50") << 50 << false;
    }
    void tallTextBecomesAMemo()
    {
        QFETCH(int, height);
        QFETCH(bool, memo);
        TfInputValueVx dlg;
        TInputValue* v = dlg.Add(QStringLiteral("Poznámka:"), QStringLiteral("řádek"), varUString);
        v->PolohaControl.Height = height;
        dlg.InitForm(-1);
        QCOMPARE(qobject_cast<QPlainTextEdit*>(v->wc.data()) != nullptr, memo);
        // A memo sits in a group box whose title shows the caption, so exactly the single-line row
        // has a label.
        QCOMPARE(!v->LabelControl, memo);
        if (memo) {
            auto* group = qobject_cast<QGroupBox*>(v->wc->parentWidget());
            QCOMPARE(group->title(), QStringLiteral("Poznámka:"));
            QCOMPARE(group->height(), 60);
        } else {
            QVERIFY(qobject_cast<QLineEdit*>(v->wc.data()));
        }
    }

    void folderFileComboColourAndDateRows()
    {
        FormatSettingsScope czech(CzechFormatSettings());
        TInputValueParamComboBox combo;
        // Items are what the user sees and KeyItems what the value holds, matched by position: the
        // value "S" selects the second text.
        combo.Items = {QStringLiteral("Letecky"), QStringLiteral("Námořně")};
        combo.KeyItems = {QStringLiteral("A"), QStringLiteral("S")};
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Složka:"), QStringLiteral("/tmp/data"), ivtFolder);
        dlg.Add(QStringLiteral("Prázdná složka:"), QString(), ivtFolder)->AllowNull = true;
        dlg.Add(QStringLiteral("Soubor:"), QStringLiteral("  /tmp/a b.txt "), ivtFile);
        dlg.Add(
            QStringLiteral("Doprava:"), QStringLiteral("S"), ivtComboBox, QChar(), nullptr, 0, -1, &combo);
        dlg.Add(QStringLiteral("Barva:"), 0x0000FF, ivtColor);
        dlg.Add(QStringLiteral("Datum:"), Value::fromDateTime(45000), varDate);
        dlg.InitForm(-1);
        // The key "S" has been turned into the text at the same position.
        QCOMPARE(
            qobject_cast<QComboBox*>(dlg.List()[3]->wc.data())->currentText(), QStringLiteral("Námořně"));
        auto* colour = qobject_cast<TColorComboBoxVx*>(dlg.List()[4]->wc.data());
        // The value's low byte is red, so 0x0000FF is found in the list as Red.
        QCOMPARE(colour->currentText(), QStringLiteral("Red"));
        QCOMPARE(colour->itemText(colour->count() - 1), QStringLiteral("Vlastní..."));
        RunModal(dlg, [](TfInputValueVx& d) {
            // The combo box: typing chooses by the first letter.
            d.List()[3]->wc->setFocus();
            // Typing L selects "Letecky", so the value read back changes from "S" to "A".
            QTest::keyClicks(Focused(), QStringLiteral("L"));
            QTest::mouseClick(d.btnOK(), Qt::LeftButton);
        });
        QVERIFY(dlg.Res());
        // A folder is read back with a closing slash, but an empty one stays empty and does not
        // turn into the root folder.
        QCOMPARE(dlg.List()[0]->Value.toString(), QStringLiteral("/tmp/data/"));
        QCOMPARE(dlg.List()[1]->Value.toString(), QString());
        // The blanks around the name are cut off, the one inside it is kept.
        QCOMPARE(dlg.List()[2]->Value.toString(), QStringLiteral("/tmp/a b.txt"));
        QCOMPARE(dlg.List()[3]->Value.toString(), QStringLiteral("A"));
        QCOMPARE(dlg.List()[4]->Value.toInt(), 0x0000FF);
        QCOMPARE(dlg.List()[5]->Value.toDouble(), 45000.0);
    }

    // The provider below offers two files in both cases. A row for several files joins them with a
    // semicolon, a row for one file takes the first.
    void fileRowReadsEveryChosenFile_data()
    {
        QTest::addColumn<bool>("several");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("several files")
            << true << int(FileDialogRequest::OpenFiles) << QStringLiteral("/tmp/a.txt;/tmp/b c.txt");
        QTest::newRow("one file") << false << int(FileDialogRequest::OpenFile)
                                  << QStringLiteral("/tmp/a.txt");
    }
    void fileRowReadsEveryChosenFile()
    {
        QFETCH(bool, several);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QList<FileDialogRequest> asked;
        // Replaces the file dialog for this scope. The requests are kept, so the test can see
        // which kind of dialog was asked for and where it was to start.
        auto files = InstallForScope(FileDialogs::setProvider, [&](const FileDialogRequest& r) {
            asked.append(r);
            return FileDialogAnswer(
                QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b c.txt")});
        });
        TfInputValueVx dlg;
        auto* edit = new TFilenameEditVx;
        // Without this the name with a blank would be put in quotes, as
        // fileNamesOfAnEditForSeveralFiles shows.
        edit->SetAddQuotes(false);
        edit->SetMultiSelect(several);
        edit->setText(QStringLiteral("/tmp/start.txt"));
        dlg.Add(QStringLiteral("Soubory:"), QStringLiteral("/tmp/start.txt"), ivtFile, QChar(), edit);
        dlg.InitForm(-1);
        RunModal(dlg, [&](TfInputValueVx& d) {
            // The key below goes to the focus widget, so the test waits until the edit has the
            // focus.
            QTRY_COMPARE_WITH_TIMEOUT(Focused(), static_cast<QWidget*>(edit), 10000);
            // F4 opens the file choice from the keyboard, and the provider answers it.
            QTest::keyClick(Focused(), Qt::Key_F4);
            QTest::mouseClick(d.btnOK(), Qt::LeftButton);
        });
        QVERIFY(dlg.Res());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(int(asked[0].kind), kind);
        // The edit's present text is passed on as the starting place, file name included.
        QCOMPARE(asked[0].directory, QStringLiteral("/tmp/start.txt"));
        QCOMPARE(dlg.List()[0]->Value.toString(), value);
    }

    void fileNamesOfAnEditForSeveralFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Blanks around a name and the quotes are removed, a blank inside quotes is kept, and the
        // closing semicolon adds no empty name.
        QTest::newRow("blanks and quotes") << " /a.txt ; \"/b c.txt\";" << QStringList{"/a.txt", "/b c.txt"};
        QTest::newRow("empty") << "  " << QStringList();
        QTest::newRow("one") << "/a.txt" << QStringList{"/a.txt"};
    }
    void fileNamesOfAnEditForSeveralFiles()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        TFilenameEditVx edit;
        edit.SetMultiSelect(true);
        edit.setText(text);
        QCOMPARE(edit.FileNames(), names);
        // A chosen name with blanks is quoted as the edit shows it, and read without quotes.
        auto files = InstallForScope(FileDialogs::setProvider, [](const FileDialogRequest&) {
            return FileDialogAnswer(QStringList{QStringLiteral("/x y.txt"), QStringLiteral("/z.txt")});
        });
        // AddQuotes is left at its default here, unlike in the row test above, so the name with a
        // blank is shown in quotes.
        edit.ClickButton();
        QCOMPARE(edit.text(), QStringLiteral("\"/x y.txt\";/z.txt"));
        QCOMPARE(edit.FileNames(), (QStringList{"/x y.txt", "/z.txt"}));
    }

    void customColourJoinsTheList()
    {
        // Stands in for the colour dialog: it writes the chosen colour through the reference and
        // returns true for a confirmed choice.
        auto chosen = InstallForScope(TColorComboBoxVx::SetChooseColor, [](QWidget*, QColor& c) {
            c = QColor(1, 2, 3);
            return true;
        });
        TColorComboBoxVx box;
        box.SetColorDialogText(QStringLiteral("Vlastní..."));
        box.SetNewColorText(QStringLiteral("Vlastní"));
        box.SetColorValue(0);
        // Acts as if the user had picked the last entry, which is the one that opens the colour
        // choice.
        Q_EMIT box.activated(box.count() - 1);
        // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121.
        QCOMPARE(box.ColorValue(), 1 | (2 << 8) | (3 << 16));
        // The new entry is named with the given text and a running number, starting at 1.
        QCOMPARE(box.currentText(), QStringLiteral("Vlastní1"));
    }

    void textOnlyButtonAndGapRows()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("První řádek\r\nDruhý, mnohem delší řádek textu"), Value::null(), ivtText);
        dlg.Add(QStringLiteral("Spustit"), Value::null(), ivtButton);
        dlg.Add(QString(), Value::null(), ivtGap);
        dlg.Add(QStringLiteral("Název:"), QStringLiteral("x"), varString);
        dlg.InitForm(-1);
        // A text row has no control to edit, so code that walks the rows has to expect a null wc.
        QVERIFY(!dlg.List()[0]->wc);
        QVERIFY(qobject_cast<QPushButton*>(dlg.List()[1]->wc.data()));
        // Button and gap rows have no value to give. They allow null without being told to, so the
        // check for required values passes over them.
        QVERIFY(dlg.List()[1]->AllowNull);
        QVERIFY(dlg.List()[2]->AllowNull);
        // The text-only row decides the width when its longest line is the widest thing.
        const QFontMetrics fm(dlg.font());
        const int line = fm.horizontalAdvance(QStringLiteral("Druhý, mnohem delší řádek textu"));
        const int caption = fm.horizontalAdvance(QStringLiteral("Název:"));
        // Text widths depend on the font, so the exact width is compared only where the long line
        // wins. With a line of 250 and a caption of 50, 250 exceeds 230 and the width is 284.
        if (line > caption + 180)
            QCOMPARE(dlg.Width(), 25 + 9 + line);
        // Rows go down the dialog without overlapping.
        QVERIFY(dlg.List()[1]->wc->geometry().bottom() < dlg.List()[3]->wc->geometry().top());
        RunModal(dlg, [](TfInputValueVx& d) { QTest::mouseClick(d.btnOK(), Qt::LeftButton); });
        QVERIFY(dlg.Res());
        QVERIFY(dlg.List()[0]->Value.isNull());
        QVERIFY(dlg.List()[1]->Value.isNull());
    }

    void unknownTypeCodeIsAnInternalError_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("-5") << -5;
        QTest::newRow("99") << 99;
    }
    void unknownTypeCodeIsAnInternalError()
    {
        QFETCH(int, code);
        TfInputValueVx dlg;
        // Add takes the unknown code without complaint. It is found when InitForm has to choose a
        // control for it.
        dlg.Add(QStringLiteral("X"), 1, code);
        try {
            dlg.InitForm(-1);
            // Reached only if InitForm did not throw.
            QFAIL("no error");
        } catch (const Exception& e) {
            QVERIFY(e.message().startsWith(InternalErrorText()));
        }
        // Reading a value back has its own choice by type code, which must refuse the same codes.
        QVERIFY_THROWS_EXCEPTION(Exception, dlg.GetValue(nullptr, code, false));
    }

    void sortByNames()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("a"), 1, varInteger)->Name = QStringLiteral("A");
        dlg.Add(QStringLiteral("b"), 2, varInteger)->Name = QStringLiteral("B");
        dlg.Add(QStringLiteral("c"), 3, varInteger)->Name = QStringLiteral("C");
        // The names are matched without their outer blanks and without regard to case, so " b "
        // finds B. A is not listed and goes behind the listed ones.
        dlg.NastavSortIndex({QStringLiteral(" b "), QStringLiteral("c")});
        dlg.Sort();
        QCOMPARE(dlg.List()[0]->Name, QStringLiteral("B"));
        QCOMPARE(dlg.List()[1]->Name, QStringLiteral("C"));
        QCOMPARE(dlg.List()[2]->Name, QStringLiteral("A"));
        // Sorting comes before InitForm, because the controls are laid out in the order the list
        // has at that moment.
        dlg.InitForm(-1);
        QVERIFY(dlg.List()[0]->wc->y() < dlg.List()[2]->wc->y());
        QCOMPARE(dlg.List()[0]->wc->objectName(), QStringLiteral("B"));
    }

    void shiftShowsTheOrderInTheCaptions()
    {
        // Makes Shift appear to be held down. The old provider is kept so that it can be put back.
        auto previous = KeyState::setProvider([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("a"), 1, varInteger)->Name = QStringLiteral("A");
        dlg.Add(QStringLiteral("b"), 2, varInteger);
        dlg.NastavSortIndex({QStringLiteral("A")});
        // Restored before the comparisons, since a failed one returns at once and would leave
        // Shift held for the tests that follow.
        KeyState::setProvider(previous);
        QCOMPARE(dlg.List()[0]->DisplayLabel, QStringLiteral("1. a"));
        // The row without a place in the order is numbered too, after the listed one.
        QCOMPARE(dlg.List()[1]->DisplayLabel, QStringLiteral("2. b"));
    }

    void findByNameLabelAndTag()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Jedna"), 1, varInteger)->Tag = 5;
        dlg.Add(QStringLiteral("Dva"), 2, varInteger)->Name = QStringLiteral("Dva");
        QCOMPARE(dlg.FindName(QStringLiteral("Dva")), 1);
        // The search by name respects case, unlike the list given to NastavSortIndex.
        QCOMPARE(dlg.FindName(QStringLiteral("dva")), -1);
        QCOMPARE(dlg.FindDisplayLabel(QStringLiteral("Jedna")), 0);
        // A row starts with the tag -1, so this finds the row that was never given one.
        QCOMPARE(dlg.FindTag(-1), 1);
        QCOMPARE(dlg.FindTag(5), 0);
        // A copy is cleared, so the row in the dialog keeps its values. Clear sets the tag to 0,
        // which differs from the -1 of a row made by Add.
        TInputValue cleared = *dlg.List()[0];
        cleared.Clear();
        QVERIFY(cleared.Value.isNull());
        QCOMPARE(cleared.Tag, 0);
        QCOMPARE(cleared.PolohaControl.Width, 0);
    }

    // The active form's outer height is the limit for the dialog. Forty rows need more, so the
    // dialog stops at that height and its rows scroll.
    void tallerThanTheActiveFormScrolls()
    {
        TFormVx owner;
        owner.resize(400, 600);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        TfInputValueVx dlg(&owner);
        for (int i = 0; i < 40; ++i)
            dlg.Add(QStringLiteral("Řádek %1:").arg(i), i, varInteger);
        dlg.InitForm(-1);
        // The parts of a row's width besides the caption add up to 229, the same figure as in
        // radioChoiceSize.
        const int plainWidth
            = 25 + 9 + 15 + QFontMetrics(dlg.font()).horizontalAdvance(QStringLiteral("Řádek 10:")) + 180;
        QCOMPARE(dlg.MaxHeight(), owner.frameGeometry().height());
        QCOMPARE(dlg.Height(), dlg.MaxHeight());
        // Scrolling adds at least 14 pixels. The comparison is not exact, because in some fonts
        // another row's caption is wider than "Řádek 10:".
        QVERIFY(dlg.Width() >= plainWidth + 14);
        RunModal(dlg, [](TfInputValueVx& d) {
            QVERIFY(d.ScrollBox1()->verticalScrollBar()->maximum() > 0);
            // The last row comes into view when it gets the focus.
            QWidget* last = d.List()[39]->wc;
            // Setting the focus by code is enough to bring the row into view; no Tab key is
            // needed.
            last->setFocus();
            const auto inView = [&] {
                const QRect r(last->mapTo(d.ScrollBox1()->viewport(), QPoint(0, 0)), last->size());
                return d.ScrollBox1()->viewport()->rect().intersects(r);
            };
            // The check is repeated for up to 30 seconds, since the scrolling may take place only
            // after events have been processed.
            QTRY_VERIFY_WITH_TIMEOUT(inView(), 30000);
            d.Cancel();
        });
    }

    // The hint line follows the focus in both directions: Tab shows the second row's hint,
    // Shift+Tab the first one's again.
    void hintLineShowsTheFocusedRowsHint()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("A:"), 1, varInteger)->Hint = QStringLiteral("První nápověda");
        dlg.Add(QStringLiteral("B:"), 2, varInteger)->Hint = QStringLiteral("Druhá nápověda");
        dlg.InitForm(-1);
        RunModal(dlg, [](TfInputValueVx& d) {
            Key(Qt::Key_Tab);
            QVERIFY(d.labHint()->isVisible());
            QCOMPARE(d.labHint()->text(), QStringLiteral("Druhá nápověda"));
            Key(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(d.labHint()->text(), QStringLiteral("První nápověda"));
            d.Cancel();
        });
    }

    void tabOrderRunsDownTheRows()
    {
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("A:"), 1, varInteger);
        dlg.Add(QStringLiteral("B:"), QStringLiteral("b"), varString);
        dlg.Add(QStringLiteral("C:"), true, varBoolean);
        dlg.InitForm(-1);
        RunModal(dlg, [](TfInputValueVx& d) {
            // The list starts with the widget focused on opening, so four Tabs give five entries:
            // three rows, then OK and Storno.
            QList<QWidget*> seen{Focused()};
            for (int i = 0; i < 4; ++i) {
                Key(Qt::Key_Tab);
                seen << Focused();
            }
            const QList<QWidget*> expected{
                d.List()[0]->wc, d.List()[1]->wc, d.List()[2]->wc, d.btnOK(), d.btnClose()};
            QCOMPARE(seen, expected);
            d.Cancel();
        });
    }

    void callerGivenControlAndDisabledRow()
    {
        TfInputValueVx dlg;
        auto* own = new QLineEdit(QStringLiteral("vlastní"));
        // A control supplied by the caller is used instead of a new one, moved into the rows'
        // container and placed in the column of the other controls.
        dlg.Add(QStringLiteral("Vlastní:"), QStringLiteral("vlastní"), varString, QChar(), own);
        dlg.Add(QStringLiteral("Vypnuto:"), QStringLiteral("x"), varString)->Enabled = false;
        // The password character switches the field to hidden input, and the last argument limits
        // it to 10 characters.
        dlg.Add(QStringLiteral("Heslo:"), QStringLiteral("tajné"), varString, QLatin1Char('*'), nullptr, 10);
        dlg.InitForm(-1);
        QCOMPARE(own->parentWidget(), dlg.Rows());
        QCOMPARE(own->x(), dlg.LeftControl());
        QVERIFY(!dlg.List()[1]->wc->isEnabled());
        auto* pass = qobject_cast<QLineEdit*>(dlg.List()[2]->wc.data());
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        QCOMPARE(pass->maxLength(), 10);
        // The control named here survives the clearing and keeps its parent, while the rows and
        // their labels go.
        dlg.ClearForm(own);
        QCOMPARE(dlg.List().Count(), 0);
        QCOMPARE(own->parentWidget(), dlg.Rows());
        QCOMPARE(dlg.Rows()->findChildren<QLabel*>().size(), 0);
        // With no rows left the dialog falls back to its smallest height, 76 plus the frame.
        QCOMPARE(dlg.Height(), 76 + TfInputValueVx::FrameHeight);
    }

    void ellipsisButtonRunsTheEvent()
    {
        TfInputValueVx dlg;
        QWidget* sender = nullptr;
        // A row with this event gets an edit with a button in place of the plain one, so the event
        // must be set before InitForm.
        dlg.Add(QStringLiteral("Cesta:"), QString(), varString)->EditButtonEvent
            = [&](QWidget* w) { sender = w; };
        dlg.InitForm(-1);
        auto* edit = qobject_cast<TButtonEditVx*>(dlg.List()[0]->wc.data());
        QVERIFY(edit);
        // The button is triggered directly, without a modal run, and hands its own edit to the
        // event.
        edit->Button()->trigger();
        QCOMPARE(sender, edit);
    }

    void lookupRowUsesTheRegisteredHook()
    {
        TInputValueParamLookup param;
        TfInputValueVx without;
        without.Add(QStringLiteral("Firma:"), 1, ivtLookup, QChar(), nullptr, 0, -1, &param);
        // This comes before the hook is installed: a lookup row has no control of its own and
        // InitForm throws without one.
        QVERIFY_THROWS_EXCEPTION(Exception, without.InitForm(-1));

        TInputValueLookupHook hook;
        bool shownAll = false;
        // Builds the control for the row. The start value 2 selects the second entry, index 1, and
        // allowNull carries the row's setting through to here.
        hook.Create = [&](QWidget* parent, const TInputValueParamLookup&, const Value& v, bool allowNull) {
            shownAll = allowNull;
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("lookup"));
            box->addItems({QStringLiteral("1"), QStringLiteral("2")});
            box->setCurrentIndex(v.toInt() - 1);
            return static_cast<QWidget*>(box);
        };
        // Tells a lookup control from other widgets by the object name that Create gave it.
        hook.IsLookup = [](const QWidget* w) { return w->objectName() == QLatin1String("lookup"); };
        // Ten times the shown number, so the 20 read back at the end can have come only through
        // this function and not from the old value 2.
        hook.KeyValue
            = [](QWidget* w) { return Value(static_cast<QComboBox*>(w)->currentText().toInt() * 10); };
        hook.Text = [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); };
        // Installed for this scope, so the hook is gone again when the test ends, even after a
        // failed check.
        auto installed = InstallForScope(SetInputValueLookupHook, hook);
        TfInputValueVx dlg;
        dlg.Add(QStringLiteral("Firma:"), 2, ivtLookup, QChar(), nullptr, 0, -1, &param)->AllowNull = true;
        dlg.InitForm(-1);
        RunModal(dlg, [](TfInputValueVx& d) { QTest::mouseClick(d.btnOK(), Qt::LeftButton); });
        QVERIFY(shownAll);
        QVERIFY(dlg.Res());
        QCOMPARE(dlg.List()[0]->Value.toInt(), 20);
    }
};

QTEST_MAIN(TestInputValueVx)
#include "tst_uInputValueVx.moc"
