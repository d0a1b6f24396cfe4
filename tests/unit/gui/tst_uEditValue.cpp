// The value edit on real widgets: the check of written and left texts with its messages, the
// value read-back and write, the amount-or-percentage key filter under Czech and English number
// conventions, the self-drawn text of right-aligned and centred edits, and the calculator hook.
#include "uEditValue.h"

#include "AppUtilsVx.h"
#include "DialogAnswerer.h"
#include "SeamScope.h"
#include "SysUtilsVx.h"
#include "TestLocales.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace {

// The number conventions a data row runs under; settingsFor() turns them into the settings that
// the test puts in force.
enum class Loc { English, Czech };

FormatSettings settingsFor(Loc loc)
{
    // English rows run under the invariant settings, while tests that set no scope of their own
    // run under those from initTestCase().
    return loc == Loc::Czech ? CzechFormatSettings() : FormatSettings::invariant();
}

// A form that sees its keys first, as the library's dialogs do: a value edit, a plain edit
// behind it and a button.
class TValueForm : public TFormVx {
    Q_OBJECT
public:
    // The type is set before the form is shown, and the default evtString suits the drawing tests,
    // whose texts are not numbers.
    explicit TValueForm(TEditValueType type = evtString)
    {
        auto* lay = new QVBoxLayout(this);
        Edit = new TEditValue(this);
        Edit->SetEditValueType(type);
        // Counts the completed exits: a leaving that the check holds back must not raise it.
        Edit->OnExit = [this](TEditValue&) { ++Exits; };
        Next = new QLineEdit(this);
        lay->addWidget(Edit);
        lay->addWidget(Next);
        resize(200, 100);
        SetKeyPreview(true);
    }
    TEditValue* Edit;
    QLineEdit* Next;
    int Exits = 0;

    void ShowActive()
    {
        // The order matters: hasFocus() is true only in the active window, so the form is shown
        // and activated before the edit takes the focus.
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
        Edit->setFocus();
        QVERIFY(Edit->hasFocus());
    }
};

// Installs a calculator hook for its lifetime; it records the start value and answers with
// Result (nothing taken when Result is empty).
class CalculatorStub {
public:
    CalculatorStub() = default;
    // The installed hook captures this, so a copy would leave the hook pointing at the first
    // object.
    CalculatorStub(const CalculatorStub&) = delete;
    CalculatorStub& operator=(const CalculatorStub&) = delete;

    int Calls = 0;
    Currency Start;
    QPoint At;
    TEditValue* Sender = nullptr;
    std::optional<Currency> Result;

private:
    // Declared last on purpose: the hook is installed when the fields above already exist, and it
    // is released before they are destroyed.
    SeamScope m_installed = InstallForScope(
        TEditValue::SetCalculatorPopup, [this](TEditValue& sender, Currency& value, const QPoint& at) {
            ++Calls;
            // Start is saved before value is overwritten below, as the same reference carries the
            // start value in and the result out.
            Start = value;
            At = at;
            Sender = &sender;
            // The call is still counted and its arguments kept, but value stays untouched and
            // false tells the edit that nothing was taken.
            if (!Result)
                return false;
            value = *Result;
            return true;
        });
};

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// The columns of the image that hold a pixel of the pen colour.
QList<int> inkColumns(const QImage& img, const QRect& area, QRgb ink)
{
    // Columns are scanned from left to right and added at most once, so the list ascends and its
    // first and last entries are the edges of the ink. The comparison is exact, so the text must
    // be drawn without smoothing.
    QList<int> cols;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (img.pixel(x, y) == ink) {
                cols.append(x);
                // One inked pixel is enough for a column; this leaves only the inner loop over y.
                break;
            }
    return cols;
}

} // namespace

// QFETCH and addColumn carry these types through QVariant, which needs them declared as metatypes.
Q_DECLARE_METATYPE(Loc)
Q_DECLARE_METATYPE(TEditValueType)
Q_DECLARE_METATYPE(Value)

class TestEditValue : public QObject {
    Q_OBJECT

    // Answers nothing: a message box that a test does not expect fails it instead of waiting.
    std::unique_ptr<DialogAnswerer> m_noDialogs;

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts are written with English settings (decimal point): the machine's
        // own locale must not change them.
        formatSettings() = EnglishFormatSettings();
        // A steady caret, so that two drawings of a focused edit can be compared.
        QApplication::setCursorFlashTime(0);
    }
    // Runs before every data row, not just every test function, so each row starts with a fresh
    // guard.
    void init() { m_noDialogs = std::make_unique<DialogAnswerer>(); }
    void cleanup()
    {
        // The result is taken first and the guard released before QVERIFY, because a failing
        // QVERIFY returns at once and would leave the guard in place.
        const bool clean = m_noDialogs->done();
        m_noDialogs.reset();
        QVERIFY(clean);
    }

    // ---- the check of a written text ----

    void writeText_data()
    {
        QTest::addColumn<TEditValueType>("type");
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("text");
        // The same texts run under both conventions with the same outcome: the check does not
        // depend on which decimal separator the settings name.
        QTest::addColumn<QString>("message"); // empty: valid, no message

        const QString intMsg = QStringLiteral("'%1' is not a valid integer value");
        const QString floatMsg = QStringLiteral("'%1' is not a valid floating point value");
        for (Loc loc : {Loc::English, Loc::Czech}) {
            const char* l = loc == Loc::Czech ? "cs " : "en ";
            // Prefixes the row name with the locale, since the loop adds the same names twice, and
            // returns the row so that the values can be streamed into it.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString::fromLatin1(l) + QLatin1String(name)));
            };
            row("int plain") << evtInteger << loc << "12" << QString();
            row("int negative") << evtInteger << loc << "-5" << QString();
            // Blanks are accepted in front of a whole number but not behind it; compare the
            // trailing blank row below.
            row("int leading blanks") << evtInteger << loc << "  7" << QString();
            row("int empty") << evtInteger << loc << "" << QString();
            row("int letter") << evtInteger << loc << "12a" << intMsg.arg("12a");
            row("int decimal") << evtInteger << loc << "1.5" << intMsg.arg("1.5");
            row("int trailing blank") << evtInteger << loc << "7 " << intMsg.arg("7 ");
            // One more than the largest signed 32-bit number, 2147483647; the row below is the
            // smallest one and still fits.
            row("int above 32 bits") << evtInteger << loc << "2147483648" << intMsg.arg("2147483648");
            row("int lowest") << evtInteger << loc << "-2147483648" << QString();
            row("float point") << evtFloat << loc << "12.5" << QString();
            row("float comma") << evtFloat << loc << "12,5" << QString();
            // The blank is accepted as a thousands separator and the comma as the decimal one; two
            // different separators, as in the next row, are refused.
            row("float grouped by blanks") << evtFloat << loc << "1 234,5" << QString();
            row("float two separators") << evtFloat << loc << "1.2,3" << floatMsg.arg("1.2,3");
            row("float letters") << evtFloat << loc << "abc" << floatMsg.arg("abc");
            row("float empty") << evtFloat << loc << "" << QString();
            row("currency comma") << evtCurrency << loc << "0,05" << QString();
            row("currency sign only") << evtCurrency << loc << "-" << floatMsg.arg("-");
            row("currency percent") << evtCurrency << loc << "5%" << floatMsg.arg("5%");
            row("string anything") << evtString << loc << "12a %" << QString();
            // The amount-or-percentage type is not checked when written; its filter acts on typed
            // keys instead.
            row("proc anything") << evtCurrencyProc << loc << "abc" << QString();
        }
    }
    void writeText()
    {
        QFETCH(TEditValueType, type);
        QFETCH(Loc, loc);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Created before the edit, so the settings outlive it and are put back when the row ends.
        FormatSettingsScope scope(settingsFor(loc));

        TEditValue edit;
        edit.SetEditValueType(type);
        DialogAnswerer dlg;
        // The answer has to be queued before SetText(), because the message box opens and waits
        // inside that call.
        if (!message.isEmpty())
            dlg.answer(message, QStringLiteral("OK"));
        edit.SetText(text);
        QVERIFY(dlg.done());
        if (!message.isEmpty()) {
            QCOMPARE(dlg.last().text, message);
            QCOMPARE(dlg.last().title, QStringLiteral("Problem")); // the error icon's own title
        }
        // TestResult() keeps the outcome of the last check, so callers can ask for it after the
        // message is gone.
        QCOMPARE(edit.TestResult(), message.isEmpty());
        QCOMPARE(edit.Text(), text); // kept also when invalid
    }

    void unknownTypeIsInternalError()
    {
        TEditValue edit;
        // A number outside the enumeration is accepted here; the error is raised only when a text
        // has to be checked against the type.
        edit.SetEditValueType(static_cast<TEditValueType>(99));
        try {
            edit.SetText(QStringLiteral("1"));
            QFAIL("no error");
        } catch (const Exception& e) {
            QVERIFY(e.message().startsWith(InternalErrorText()));
        }
    }

    // ---- Value and Proc ----

    void readValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("proc");
        QTest::addColumn<QString>("value"); // "<null>" for Null

        const QString null = QStringLiteral("<null>");
        QTest::newRow("empty") << "" << false << null;
        QTest::newRow("blanks") << "   " << false << null;
        // A lone sign between blanks counts as no value, just like an empty text.
        QTest::newRow("minus in blanks") << "  -  " << false << null;
        QTest::newRow("plus") << "+" << false << null;
        QTest::newRow("percent alone") << "%" << true << null;
        QTest::newRow("number in blanks") << " 12,5 " << false << "12,5";
        QTest::newRow("percentage") << "12,5%" << true << "12,5";
        QTest::newRow("blank before percent") << "5 %" << true << "5";
        // Only a "%" in the very last place makes a percentage. With a blank behind it Proc() is
        // false, and Value() trims the blank but keeps the sign: "5% " gives "5%".
        QTest::newRow("blank after percent") << "5% " << false << "5%";
        // The sign test looks at the text before the "%" is cut off: "-" alone is null, yet "-%"
        // gives the text "-".
        QTest::newRow("minus percent") << "-%" << true << "-";
        QTest::newRow("text") << "abc" << false << "abc";
    }
    void readValue()
    {
        QFETCH(QString, text);
        QFETCH(bool, proc);
        QFETCH(QString, value);
        TEditValue edit;
        edit.SetText(text);
        QCOMPARE(edit.Proc(), proc);
        const Value v = edit.Value();
        if (value == QLatin1String("<null>")) {
            QVERIFY(v.isNull());
        } else {
            // A value read from the edit is a string, also when the text is a number; converting
            // it is left to the caller or to TryGetCurrency().
            QVERIFY(v.isString());
            QCOMPARE(v.toString(), value);
        }
    }

    void setProc()
    {
        TEditValue edit;
        edit.SetEditValueType(evtCurrencyProc);
        edit.SetText(QStringLiteral("5"));
        // Each state is set twice: a second true must not add another "%", and a second false must
        // not cut off a digit.
        edit.SetProc(true);
        QCOMPARE(edit.Text(), QStringLiteral("5%"));
        edit.SetProc(true);
        QCOMPARE(edit.Text(), QStringLiteral("5%"));
        edit.SetProc(false);
        QCOMPARE(edit.Text(), QStringLiteral("5"));
        edit.SetProc(false);
        QCOMPARE(edit.Text(), QStringLiteral("5"));
        edit.SetText(QString());
        // An empty text still takes the "%", and the lone sign reads back as null, so the mark can
        // be set before an amount is entered.
        edit.SetProc(true);
        QCOMPARE(edit.Text(), QStringLiteral("%"));
        QVERIFY(edit.Value().isNull());
    }

    void writeValue_data()
    {
        QTest::addColumn<TEditValueType>("type");
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("null") << evtInteger << Loc::English << Value::null() << "";
        QTest::newRow("int") << evtInteger << Loc::English << Value(42) << "42";
        // A value that does not suit the type leaves the edit empty without a message, unlike a
        // text written with SetText().
        QTest::newRow("text into int") << evtInteger << Loc::English << Value("4x") << "";
        // 2.5 is not rounded to fit a whole-number edit; the text stays empty.
        QTest::newRow("fraction into int") << evtInteger << Loc::Czech << Value(2.5) << "";
        QTest::newRow("float en") << evtFloat << Loc::English << Value(12.5) << "12.5";
        // Numbers are written with the decimal separator in force: 12.5 becomes "12,5" under Czech
        // settings.
        QTest::newRow("float cs") << evtFloat << Loc::Czech << Value(12.5) << "12,5";
        QTest::newRow("currency cs") << evtCurrency << Loc::Czech << Value(money(0.25)) << "0,25";
        QTest::newRow("text into float") << evtFloat << Loc::Czech << Value("dvanáct") << "";
        QTest::newRow("text into string") << evtString << Loc::Czech << Value("dvanáct") << "dvanáct";
        // The percentage type takes text as it is, "%" included.
        QTest::newRow("text into proc") << evtCurrencyProc << Loc::Czech << Value("5%") << "5%";
    }
    void writeValue()
    {
        QFETCH(TEditValueType, type);
        QFETCH(Loc, loc);
        QFETCH(Value, value);
        QFETCH(QString, text);
        FormatSettingsScope scope(settingsFor(loc));

        TEditValue edit;
        edit.SetEditValueType(type);
        edit.SetText(QString());
        {
            DialogAnswerer silent; // any message box fails the test
            edit.SetValue(value);
            QVERIFY(silent.done());
        }
        QCOMPARE(edit.Text(), text);
        // Holds for the refused values too: the edit ends up with an empty text, which is valid
        // for these types.
        QVERIFY(edit.TestResult());
    }

    void writeValueLeavesMessagesOn()
    {
        TEditValue edit;
        edit.SetEditValueType(evtInteger);
        // The refused value passes silently. The text written next must be reported again, which
        // shows that the silence lasts only for the one SetValue() call.
        edit.SetValue(Value("x"));
        DialogAnswerer dlg{{"'y' is not a valid integer value", "OK"}};
        edit.SetText(QStringLiteral("y"));
        QVERIFY(dlg.done());
    }

    void currencyOfText_data()
    {
        QTest::addColumn<TEditValueType>("type");
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("amount");

        for (Loc loc : {Loc::English, Loc::Czech}) {
            const QString l = loc == Loc::Czech ? QStringLiteral("cs ") : QStringLiteral("en ");
            // Both separators are understood under both conventions, so the point row and the
            // comma row give 12.5 in either locale.
            QTest::newRow(qPrintable(l + "point")) << evtFloat << loc << "12.5" << true << 12.5;
            QTest::newRow(qPrintable(l + "comma")) << evtCurrency << loc << "12,5" << true << 12.5;
            // The "%" is ignored and the number is not divided: "7,25%" gives 7.25, not 0.0725.
            QTest::newRow(qPrintable(l + "percentage")) << evtCurrencyProc << loc << "7,25%" << true << 7.25;
            // "$" marks a hexadecimal whole number: 1F is 1 * 16 + 15 = 31.
            QTest::newRow(qPrintable(l + "hex int")) << evtInteger << loc << "$1F" << true << 31.0;
            QTest::newRow(qPrintable(l + "empty")) << evtFloat << loc << "" << false << 0.0;
            QTest::newRow(qPrintable(l + "letters")) << evtCurrencyProc << loc << "ab" << false << 0.0;
        }
    }
    void currencyOfText()
    {
        QFETCH(TEditValueType, type);
        QFETCH(Loc, loc);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, amount);
        FormatSettingsScope scope(settingsFor(loc));
        TEditValue edit;
        edit.SetEditValueType(type);
        edit.SetValue(Value(text));
        // Starts at an amount that no row expects, so the failing rows prove that the variable is
        // set to 0 and not left as it was.
        Currency c = money(99);
        QCOMPARE(edit.TryGetCurrency(c), ok);
        QCOMPARE(c, money(amount));
    }

    // ---- typing ----

    void typing_data()
    {
        QTest::addColumn<TEditValueType>("type");
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");

        for (Loc loc : {Loc::English, Loc::Czech}) {
            const QString l = loc == Loc::Czech ? QStringLiteral("cs ") : QStringLiteral("en ");
            // Either separator key ends up as the one in force, so the expected texts are built
            // from sep.
            const QString sep = loc == Loc::Czech ? QStringLiteral(",") : QStringLiteral(".");
            QTest::newRow(qPrintable(l + "point")) << evtCurrencyProc << loc << ""
                                                   << "12.5"
                                                   << "12" + sep + "5";
            QTest::newRow(qPrintable(l + "comma")) << evtCurrencyProc << loc << ""
                                                   << "12,5"
                                                   << "12" + sep + "5";
            // The first comma becomes the separator; the later point and comma are dropped while
            // the digits pass, so "1,2.3,4" leaves 1, sep, 2, 3 and 4.
            QTest::newRow(qPrintable(l + "second separator dropped")) << evtCurrencyProc << loc << ""
                                                                      << "1,2.3,4"
                                                                      << "1" + sep + "234";
            // The filter looks at the text already in the edit, not only at the keys typed since.
            QTest::newRow(qPrintable(l + "separator already there"))
                << evtCurrencyProc << loc << "3" + sep << ","
                << "3" + sep;
            QTest::newRow(qPrintable(l + "p is percent")) << evtCurrencyProc << loc << ""
                                                          << "5p"
                                                          << "5%";
            QTest::newRow(qPrintable(l + "P is percent")) << evtCurrencyProc << loc << ""
                                                          << "5P"
                                                          << "5%";
            QTest::newRow(qPrintable(l + "plus dropped")) << evtCurrencyProc << loc << ""
                                                          << "+5"
                                                          << "5";
            // The minus and the "%" pass the filter, the letters a and b do not.
            QTest::newRow(qPrintable(l + "letters dropped")) << evtCurrencyProc << loc << ""
                                                             << "-a1b%"
                                                             << "-1%";
            QTest::newRow(qPrintable(l + "blank passes")) << evtCurrencyProc << loc << ""
                                                          << "1 2"
                                                          << "1 2";
            // Other number types are not filtered while typing; a wrong text is caught when the
            // edit is left.
            QTest::newRow(qPrintable(l + "float unfiltered")) << evtFloat << loc << ""
                                                              << "1.5+x"
                                                              << "1.5+x";
        }
        // The other locale's separator is turned too, not only "." and ",".
        QTest::newRow("cs separator present as point") << evtCurrencyProc << Loc::Czech << "1.5"
                                                       << ","
                                                       << "1.5,";
    }
    void typing()
    {
        QFETCH(TEditValueType, type);
        QFETCH(Loc, loc);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        FormatSettingsScope scope(settingsFor(loc));

        TEditValue edit;
        edit.SetEditValueType(type);
        edit.SetText(start);
        // Puts the caret behind the start text with nothing selected, so the keys add to it and do
        // not replace it.
        edit.end(false);
        QTest::keyClicks(&edit, keys);
        QCOMPARE(edit.Text(), text);
    }

    void backspaceAndArrowsPass()
    {
        TEditValue edit;
        edit.SetEditValueType(evtCurrencyProc);
        edit.SetText(QStringLiteral("123"));
        edit.end(false);
        // "123" becomes "12", the caret moves between 1 and 2, and Delete removes the 2: editing
        // keys must get past the character filter.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.Text(), QStringLiteral("1"));
    }

    void keyPressEventRunsFirst()
    {
        FormatSettingsScope scope(CzechFormatSettings());
        TEditValue edit;
        edit.SetEditValueType(evtCurrencyProc);
        QString seen;
        // The handler receives the key by reference before the filter does, and the filter works
        // on what the handler leaves there.
        edit.OnKeyPress = [&](TEditValue&, QChar& key) {
            seen.append(key);
            // The four keys give "1,%": 1 passes, 9 is cleared, the point turns into the Czech
            // comma, and x becomes p and then "%".
            if (key == QLatin1Char('x'))
                key = QLatin1Char('p'); // then filtered to "%"
            else if (key == QLatin1Char('9'))
                key = QChar(); // dropped
        };
        QTest::keyClicks(&edit, QStringLiteral("19.x"));
        // The handler saw the point as typed, so the change to a comma comes after it.
        QCOMPARE(seen, QStringLiteral("19.x"));
        QCOMPARE(edit.Text(), QStringLiteral("1,%"));
    }

    // ---- leaving the edit ----

    void leavingInvalidKeepsFocus()
    {
        TValueForm form(evtInteger);
        form.ShowActive();

        QTest::keyClicks(form.Edit, QStringLiteral("12a"));
        {
            // Lives in its own block so that it is finished before the next key, which needs an
            // answerer of its own.
            DialogAnswerer dlg{{"'12a' is not a valid integer value", "OK"}};
            QTest::keyClick(form.Edit, Qt::Key_Tab);
            QVERIFY(dlg.done());
        }
        QCOMPARE(form.focusWidget(), form.Edit);
        // The exit handler runs only after a successful check, so code hooked to it does not meet
        // the refused text.
        QCOMPARE(form.Exits, 0);
        QVERIFY(!form.Edit->TestResult());
        QCOMPARE(form.Edit->Text(), QStringLiteral("12a"));

        // Enter moves on through the form as well, and is held back the same way.
        {
            DialogAnswerer dlg{{"'12a' is not a valid integer value", "OK"}};
            QTest::keyClick(form.Edit, Qt::Key_Return);
            QVERIFY(dlg.done());
        }
        QCOMPARE(form.focusWidget(), form.Edit);

        // Selecting everything makes the new keys replace "12a"; a valid text must then clear the
        // failed result and let the focus go.
        form.Edit->selectAll();
        QTest::keyClicks(form.Edit, QStringLiteral("12"));
        {
            DialogAnswerer silent;
            QTest::keyClick(form.Edit, Qt::Key_Tab);
            QVERIFY(silent.done());
        }
        QCOMPARE(form.focusWidget(), form.Next);
        QCOMPARE(form.Exits, 1);
        QVERIFY(form.Edit->TestResult());
    }

    void leavingFloatUnderCzechAcceptsPoint()
    {
        FormatSettingsScope scope(CzechFormatSettings());
        TValueForm form(evtFloat);
        form.ShowActive();
        QTest::keyClicks(form.Edit, QStringLiteral("12.5"));
        DialogAnswerer silent;
        QTest::keyClick(form.Edit, Qt::Key_Tab);
        QVERIFY(silent.done());
        QCOMPARE(form.focusWidget(), form.Next);
        // Leaving does not rewrite the text: the typed point stays in Value(), while
        // TryGetCurrency() still reads it as 12.5.
        QCOMPARE(form.Edit->Value().toString(), QStringLiteral("12.5"));
        Currency c;
        QVERIFY(form.Edit->TryGetCurrency(c));
        QCOMPARE(c, money(12.5));
    }

    void otherWindowIsNoLeaving()
    {
        TValueForm form(evtInteger);
        form.ShowActive();
        QTest::keyClicks(form.Edit, QStringLiteral("x"));
        DialogAnswerer silent;
        // The events are sent by hand because only their reason matters: losing the focus to
        // another window or to a popup must not check the text, though "x" is invalid here.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(form.Edit, &out);
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(form.Edit, &popup);
        QVERIFY(silent.done());
    }

    void escapeClosesWithoutCheck()
    {
        TValueForm form(evtInteger);
        form.ShowActive();
        QTest::keyClicks(form.Edit, QStringLiteral("x"));
        // Cancelling must stay possible with an invalid text, so Escape closes the form without a
        // check and leaves the text as it was.
        QTest::keyClick(form.Edit, Qt::Key_Escape); // the guard fails the test on a message
        QVERIFY(!form.isVisible());
        QCOMPARE(form.Edit->Text(), QStringLiteral("x"));
    }

    void ctrlEnterChecksChangedText()
    {
        TValueForm form(evtInteger);
        form.ShowActive();
        QTest::keyClicks(form.Edit, QStringLiteral("3z"));
        DialogAnswerer dlg{{"'3z' is not a valid integer value", "OK"}};
        // Checks the edit as leaving it would, but without moving the focus; the refused text does
        // not reach OnExit.
        form.CommitPendingEdit();
        QVERIFY(dlg.done());
        QCOMPARE(form.Exits, 0);
        // An unchanged text is left alone.
        form.CommitPendingEdit();
        form.Edit->selectAll();
        QTest::keyClicks(form.Edit, QStringLiteral("3"));
        // The text has changed since the last check and is valid now, so OnExit runs once while
        // the focus stays in the edit.
        form.CommitPendingEdit();
        QCOMPARE(form.Exits, 1);
        QCOMPARE(form.focusWidget(), form.Edit);
    }

    // ---- the pop-up calculator ----

    void calculatorKeys_data()
    {
        QTest::addColumn<TEditValueType>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("opens");

        // Upper and lower case K and the space bar open the calculator in number edits; string and
        // read-only edits never call the hook.
        QTest::newRow("K float") << evtFloat << "12.5" << QChar('K') << false << true;
        QTest::newRow("k currency") << evtCurrency << "12,5" << QChar('k') << false << true;
        QTest::newRow("space proc") << evtCurrencyProc << "12,5%" << QChar(' ') << false << true;
        QTest::newRow("K int") << evtInteger << "" << QChar('K') << false << true;
        QTest::newRow("K string") << evtString << "" << QChar('K') << false << false;
        QTest::newRow("K read-only") << evtFloat << "" << QChar('K') << true << false;
    }
    void calculatorKeys()
    {
        QFETCH(TEditValueType, type);
        QFETCH(QString, start);
        QFETCH(QChar, key);
        QFETCH(bool, readOnly);
        QFETCH(bool, opens);
        FormatSettingsScope scope(CzechFormatSettings());

        CalculatorStub calc;
        // A fraction on purpose: the float and currency types take it, while the whole-number type
        // has to refuse it.
        calc.Result = money(7.5);
        TValueForm form(type);
        // Set before the form is shown, so the start text is in place when the key arrives.
        form.Edit->SetValue(Value(start));
        form.Edit->setReadOnly(readOnly);
        form.ShowActive();
        DialogAnswerer dlg;
        // The whole-number edit opens the calculator too, but the result 7.5 is written as "7,5"
        // under Czech settings and fails its check, so one message is due.
        if (opens && type == evtInteger)
            dlg.answer(QStringLiteral("'7,5' is not a valid integer value"), QStringLiteral("OK"));
        QTest::keyClick(form.Edit, key.toLatin1());
        QVERIFY(dlg.done());
        QCOMPARE(calc.Calls, opens ? 1 : 0);
        if (!opens)
            return;
        QCOMPARE(calc.Sender, form.Edit);
        // "12.5", "12,5" and "12,5%" all start the calculator at 12.5; an empty edit starts it at
        // zero.
        QCOMPARE(calc.Start, start.isEmpty() ? Currency() : money(12.5));
        // The calculator is placed at the lower left corner of the edit, in screen coordinates.
        QCOMPARE(calc.At, form.Edit->mapToGlobal(QPoint(0, form.Edit->height())));
        // A whole-number edit keeps its text when the result is no whole number.
        QCOMPARE(
            form.Edit->Text(), type == evtInteger ? start : QStringLiteral("7,5")); // no "%" written back
    }

    void calculatorResultNotTaken()
    {
        CalculatorStub calc;
        // Result is left empty, so the hook runs but reports that nothing was taken, and the text
        // must not change.
        TValueForm form(evtFloat);
        form.Edit->SetText(QStringLiteral("4"));
        form.ShowActive();
        QTest::keyClick(form.Edit, 'K');
        QCOMPARE(calc.Calls, 1);
        QCOMPARE(form.Edit->Text(), QStringLiteral("4"));
    }

    void calculatorFractionIntoWholeNumber()
    {
        CalculatorStub calc;
        calc.Result = money(2.5);
        TValueForm form(evtInteger);
        form.Edit->SetText(QStringLiteral("4"));
        form.ShowActive();
        // The message has a decimal point because this test sets no scope and runs under the
        // English settings from initTestCase().
        DialogAnswerer dlg{{"'2.5' is not a valid integer value", "OK"}};
        // False covers a refused result as well as a cancelled calculator; in both cases the old
        // text stays.
        QVERIFY(!form.Edit->PopupCalculator());
        QVERIFY(dlg.done());
        QCOMPARE(form.Edit->Text(), QStringLiteral("4")); // the user's number is not lost

        calc.Result = money(6);
        QVERIFY(form.Edit->PopupCalculator());
        QCOMPARE(form.Edit->Text(), QStringLiteral("6"));
    }

    void withoutCalculatorKeysAreTyped()
    {
        // Needs the hook free again after the earlier tests, which is why CalculatorStub installs
        // it only for its own lifetime.
        QVERIFY(!TEditValue::HasCalculatorPopup());
        TValueForm form(evtFloat);
        form.ShowActive();
        // With no hook the blank and the K are ordinary characters, and a float edit does not
        // filter typed keys.
        QTest::keyClicks(form.Edit, QStringLiteral("1 K"));
        QCOMPARE(form.Edit->Text(), QStringLiteral("1 K"));
        QVERIFY(!form.Edit->PopupCalculator());
    }

    // ---- drawing ----

    void selfDrawnText_data()
    {
        QTest::addColumn<int>("alignment");
        // Carried as a plain int, which needs no metatype, and cast back where it is set.
        QTest::newRow("right") << int(taRightJustify);
        QTest::newRow("centre") << int(taCenter);
    }
    void selfDrawnText()
    {
        QFETCH(int, alignment);
        TValueForm form;
        TEditValue* edit = form.Edit;
        form.ShowActive(); // the form's styling first, then the look under test
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(10); // advances of whole pixels (6.02)
        // Without smoothing each drawn pixel is pure black, which the exact comparison in
        // inkColumns() relies on.
        f.setStyleStrategy(QFont::NoAntialias);
        edit->setFont(f);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        edit->setPalette(pal);
        edit->SetAlignment(::Alignment(alignment));
        edit->SetText(QString(3, QChar(0x2588))); // full blocks: ink fills each advance exactly
        // The edit draws its own text only while it lacks the focus, so the focus has to leave
        // before the picture is taken.
        form.Next->setFocus();
        QVERIFY(!edit->hasFocus());

        const QRect client = edit->ClientRect();
        const QImage img = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QList<int> cols = inkColumns(img, client, qRgb(0, 0, 0));
        QVERIFY(!cols.isEmpty());
        const int width = QFontMetrics(f).horizontalAdvance(edit->Text());
        // Both end columns belong to the ink, hence the + 1: columns 10 to 27 are 18 pixels wide.
        QCOMPARE(cols.last() - cols.first() + 1, width);
        if (alignment == taRightJustify) {
            // right() is itself the last column inside the area: for columns 0 to 99 it is 99, and
            // the ink must end at 98.
            QCOMPARE(cols.last(), client.right() - 1); // one pixel left of the right edge
        } else {
            // Half of the free space goes to the left: an area of columns 0 to 99 and a text 18
            // wide give (0 + 99 + 1 - 18) / 2 = 41.
            QCOMPARE(cols.first(), (client.left() + client.right() + 1 - width) / 2);
        }

        // With the focus Qt draws the text, as it does for a plain edit of the same look.
        QLineEdit plain(&form);
        // Size, font, palette, alignment and text are copied, as a difference in one of them would
        // show up in the comparison of pixels.
        plain.setGeometry(edit->geometry());
        plain.setFont(f);
        plain.setPalette(pal);
        plain.setAlignment(edit->alignment());
        plain.setText(edit->Text());
        plain.show();
        // The plain edit is pictured while it holds the focus; only then does the focus go to the
        // value edit, since one widget has it at a time.
        plain.setFocus();
        const QImage plainFocused = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        const QImage focused = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(focused, plainFocused);
        // Makes sure that the two ways of drawing really differ, so the comparison above did not
        // just see the unfocused look again.
        QVERIFY(focused != img);
    }

    void selfDrawnPasswordHidesText()
    {
        TValueForm form;
        // Right alignment brings in the edit's own drawing, which has to mask the characters
        // itself.
        form.Edit->SetAlignment(taRightJustify);
        form.Edit->SetPasswordChar(QLatin1Char('*'));
        form.ShowActive();
        // The focus moves away before the texts are set, so all three pictures come from the
        // edit's own drawing.
        form.Next->setFocus();
        form.Edit->SetText(QStringLiteral("123"));
        const QImage a = form.Edit->grab().toImage();
        form.Edit->SetText(QStringLiteral("999"));
        const QImage b = form.Edit->grab().toImage();
        form.Edit->SetText(QStringLiteral("9999"));
        const QImage c = form.Edit->grab().toImage();
        // "123" and "999" both show three masks and must match to the pixel; the fourth mask of
        // "9999" must change the picture, or the match would prove nothing.
        QCOMPARE(a, b); // only the length shows
        QVERIFY(a != c);
    }
};

// Creates the application object the widgets need and runs the private slots; the moc file is
// included below because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestEditValue)
#include "tst_uEditValue.moc"
