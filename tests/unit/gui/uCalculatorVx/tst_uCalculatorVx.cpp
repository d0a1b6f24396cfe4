// The calculator control: key sequences against value and tape, the error state of division
// by zero and overflow, precision, keys and mouse on the real widget, geometry, and the
// painted picture (scheme colours, held button, tape text, focus frame).

#include "SeamScope.h"
#include "StylesVx.h"
#include "TestLocales.h"
#include "core/FormatSettings.h"
#include "uCalculatorVx.h"

#include <QApplication>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// One character per button: digits, + - * /, s (+/-), ".", C, =, %.
int ButtonForChar(QChar c)
{
    // The digit buttons are numbered by their own value, so no table is needed for them.
    if (c.isDigit())
        return c.digitValue();
    switch (c.toLatin1()) {
    case '+': return cbAdd;
    case '-': return cbSub;
    case '*': return cbMul;
    case '/': return cbDiv;
    case 's': return cbSign;
    case '.': return cbDecimal;
    case 'C': return cbClear;
    case '=': return cbEquals;
    case '%': return cbPercent;
    default: return -1;
    }
}

// Presses the buttons directly, without key mapping or events. A bad character fails the test, but
// QVERIFY2 returns only from this function: the remaining keys are dropped and the calling test
// runs on.
void Type(TCalculatorVx& calc, const QString& keys)
{
    for (QChar c : keys) {
        const int b = ButtonForChar(c);
        QVERIFY2(b >= 0, qPrintable(QStringLiteral("bad key %1").arg(c)));
        calc.PressButton(b);
    }
}

// Joins the tape from oldest to newest line with "|", so one string comparison covers the number
// of lines, their order and their text.
QString Tape(const TCalculatorVx& calc)
{
    QStringList lines;
    for (const TDisplayRec& l : calc.DisplayLines())
        lines << calc.DisplayLineText(l);
    return lines.join(QLatin1Char('|'));
}

// Columns [x0, x1] holding pixels of `ink` inside r; (-1, -1) when none.
QPair<int, int> InkColumns(const QImage& img, const QRect& r, const QColor& ink)
{
    int x0 = -1;
    int x1 = -1;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (img.pixelColor(x, y) == ink) {
                // x0 is set once, at the first column with ink, while x1 moves on with each later
                // one. The match is exact, so blended pixels at the edge of a glyph do not count.
                if (x0 < 0)
                    x0 = x;
                x1 = x;
                // One hit settles the column, so the remaining rows are skipped.
                break;
            }
    return {x0, x1};
}

// A point on a button's face clear of bevel and caption.
QPoint FacePoint(const QRect& r)
{
    return QPoint(r.left() + 3, r.bottom() - 2);
}

// Installs a colour scheme for the length of a test. The order of the members matters: installed
// is given the address of scheme, and since members are destroyed in reverse order, scheme
// outlives it. Tests fill in the colours before they construct the calculator.
struct SchemeScope {
    TColorSchemeVx scheme;
    SeamScope installed = ReplaceForScope(ColorScheme, &scheme);
};

} // namespace

class TestCalculatorVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and fixes the separators, so that expected texts such as
    // "12,345,678.00" do not depend on the machine's locale.
    void initTestCase() { formatSettings() = FormatSettings::invariant(); }

    // Each tape line is the number with two decimals followed by three characters: a blank, the
    // operator or "=", and a "%" or blank. An entry without an operator therefore ends in three
    // blanks. At most three lines are kept, so longer sequences lose their oldest ones.
    void keySequences_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("tape");

        QTest::newRow("start") << "" << 0.0 << "0.00   ";
        QTest::newRow("2+3=") << "2+3=" << 5.0 << "2.00   |3.00 + |5.00 = ";
        // A division by zero gives a plain 0 with the usual "=" line, not an infinity or an error
        // text.
        QTest::newRow("division by zero") << "1/0=" << 0.0 << "1.00   |0.00 / |0.00 = ";
        // The percentage is taken of the first operand and then combined by the pending operator:
        // 10 % of 200 is 20, and 200 + 20 is 220.
        QTest::newRow("percent of a sum") << "200+10%" << 220.0 << "200.00   |10.00 +%|220.00 = ";
        // The same rule holds for a product: 10 % of 50 is 5, and 50 * 5 is 250.
        QTest::newRow("percent of a product") << "50*10%" << 250.0 << "50.00   |10.00 *%|250.00 = ";
        QTest::newRow("percent of a difference") << "80-25%" << 60.0 << "80.00   |25.00 -%|60.00 = ";
        // With no pending operator there is nothing to take a percentage of, so the 5 stays and no
        // "=" line is added.
        QTest::newRow("percent without operation") << "5%" << 5.0 << "0.00   |5.00   ";
        // An operator without a second operand uses the current value for it, so the second "+"
        // computes 2 + 2. The tape still shows 0.00 for the operand that was not typed.
        QTest::newRow("operator twice") << "2++" << 4.0 << "2.00   |0.00 + |0.00 + ";
        QTest::newRow("digit after = starts anew") << "2+3=4" << 4.0 << "3.00 + |5.00 = |4.00   ";
        QTest::newRow("new computation") << "2+3=4*2=" << 8.0 << "4.00   |2.00 * |8.00 = ";
        // Each operator first completes the one before it: 2 + 3 is 5, and 5 * 4 is 20, where
        // precedence would give 14.
        QTest::newRow("no precedence") << "2+3*4=" << 20.0 << "3.00 + |4.00 * |20.00 = ";
        QTest::newRow("left to right") << "8/2-1=" << 3.0 << "2.00 / |1.00 - |3.00 = ";
        QTest::newRow("negative result") << "9-12=" << -3.0 << "9.00   |12.00 - |-3.00 = ";
        // A leading point goes on in the initial 0.00 line, whereas a leading digit opens a new
        // line below it, as in the next row.
        QTest::newRow("point first") << ".5" << 0.5 << "0.50   ";
        QTest::newRow("decimals") << "1.25" << 1.25 << "0.00   |1.25   ";
        // After "=" the point opens a new line, so the result stays on the tape above the new
        // number.
        QTest::newRow("point after a result") << "2+3=.5" << 0.5 << "3.00 + |5.00 = |0.50   ";
        QTest::newRow("point after a result, computed on") << "2+3=.5+1=" << 1.5 << "0.50   |1.00 + |1.50 = ";
        QTest::newRow("point after operator") << "5+.5=" << 5.5 << "5.00   |0.50 + |5.50 = ";
        // The second point sends the next digit back to the tenths without clearing the first
        // fraction: 1.5 + 0.5 is 2.0.
        QTest::newRow("second point restarts the tenths") << "1.5.5" << 2.0 << "0.00   |2.00   ";
        // A digit typed onto a negative entry moves it away from zero: -5 becomes -53, not -47.
        QTest::newRow("digit after sign keeps sign") << "5s3" << -53.0 << "0.00   |-53.00   ";
        QTest::newRow("decimal after sign") << "5s.5" << -5.5 << "0.00   |-5.50   ";
        // Changing the sign of 0 has no effect and is not remembered, so a 5 typed afterwards is
        // positive.
        QTest::newRow("sign on empty entry") << "s" << 0.0 << "0.00   ";
        QTest::newRow("digit after sign on empty entry") << "s5" << 5.0 << "0.00   |5.00   ";
        QTest::newRow("point after sign on empty entry") << "s.5" << 0.5 << "0.50   ";
        QTest::newRow("sign after a new number's point") << ".s5" << 0.5 << "0.50   ";
        // The sign is changed in the result line itself, which keeps its "=" and adds no further
        // line.
        QTest::newRow("sign of a result") << "2+3=s" << -5.0 << "2.00   |3.00 + |-5.00 = ";
        // The 3 is gone after C: the result is 7, where a kept first operand would give 10.
        QTest::newRow("clear keeps the operator") << "3+5C7=" << 7.0 << "0.00   |7.00   |7.00 = ";
        QTest::newRow("clear") << "5C" << 0.0 << "0.00   |5.00   |0.00   ";
        QTest::newRow("thousands") << "12345678*1000=" << 12345678000.0
                                   << "12,345,678.00   |1,000.00 * |12,345,678,000.00 = ";
        // The tape rounds to 0.33 while the value keeps the full quotient.
        QTest::newRow("third of one") << "1/3=" << 1.0 / 3 << "1.00   |3.00 / |0.33 = ";
    }

    void keySequences()
    {
        QFETCH(QString, keys);
        QFETCH(double, value);
        QFETCH(QString, tape);
        TCalculatorVx calc;
        Type(calc, keys);
        // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing at zero, so an
        // expected 0 is met only by 0.
        QCOMPARE(calc.FloatValue(), value);
        QCOMPARE(Tape(calc), tape);
        QVERIFY(calc.DisplayLines().size() <= 3);
    }

    // Typed decimals are the doubles nearest to what was typed, not sums of rounded parts.
    void typedDecimalsAreExact_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::newRow("0.123") << ".123" << 0.123;
        QTest::newRow("0.3") << "0.3" << 0.3;
        QTest::newRow("1234.5678") << "1234.5678" << 1234.5678;
        // The sign comes last here, so the finished fraction is negated.
        QTest::newRow("-0.07") << ".07s" << -0.07;
        QTest::newRow("0.1 then 9 digits") << ".1999999999" << 0.1999999999;
        // Fifteen digits stay below 2^53, so a double holds this integer exactly.
        QTest::newRow("long integer") << "123456789012345" << 123456789012345.0;
    }

    void typedDecimalsAreExact()
    {
        QFETCH(QString, keys);
        QFETCH(double, value);
        TCalculatorVx calc;
        Type(calc, keys);
        QCOMPARE(calc.FloatValue(), value);
    }

    void oneThirdKeepsTheFullDouble()
    {
        TCalculatorVx calc;
        Type(calc, QStringLiteral("1/3="));
        QCOMPARE(calc.FloatValue(), 1.0 / 3);
        // Guards against storing the number as it is shown with the default two decimals.
        QVERIFY(calc.FloatValue() != 0.33);
    }

    // Beyond the double range the result is 0, as for a division by zero, and the next
    // computation starts cleanly.
    void overflowGivesZero()
    {
        TCalculatorVx calc;
        calc.SetFloatValue(1e308);
        // With no second operand "=" multiplies the value by itself, and 1e308 * 1e308 is beyond
        // the largest double, about 1.8e308.
        Type(calc, QStringLiteral("*="));
        QCOMPARE(calc.FloatValue(), 0.0);
        QVERIFY(!Tape(calc).contains(QStringLiteral("INF"), Qt::CaseInsensitive));
        Type(calc, QStringLiteral("2+3="));
        QCOMPARE(calc.FloatValue(), 5.0);

        // The percent key is a second way to overflow: the percentage of the first operand is
        // already about 1e598 before it is multiplied.
        calc.SetFloatValue(1e300);
        Type(calc, QStringLiteral("*"));
        calc.SetFloatValue(1e300);
        Type(calc, QStringLiteral("%"));
        QCOMPARE(calc.FloatValue(), 0.0);

        // Typing digits without end stays finite.
        TCalculatorVx typing;
        // 400 nines are far more than a double can hold, as about 309 digits are enough to pass
        // its range. Entry therefore has to stop growing instead of reaching infinity.
        Type(typing, QString(400, QLatin1Char('9')));
        QVERIFY(std::isfinite(typing.FloatValue()));

        // The setter turns infinity and NaN into 0 as well, so neither can enter the calculator
        // from outside.
        typing.SetFloatValue(std::numeric_limits<double>::infinity());
        QCOMPARE(typing.FloatValue(), 0.0);
        typing.SetFloatValue(std::nan(""));
        QCOMPARE(typing.FloatValue(), 0.0);
    }

    void floatValueSetterStartsNewNumber()
    {
        TCalculatorVx calc;
        calc.SetFloatValue(12.5);
        // The setter overwrites the value of the current line, so the tape still has one line and
        // no 0.00 above it.
        QCOMPARE(Tape(calc), QStringLiteral("12.50   "));
        Type(calc, QStringLiteral("+1="));
        QCOMPARE(calc.FloatValue(), 13.5);
        calc.SetFloatValue(7);
        Type(calc, QStringLiteral("3"));
        // A set value counts as a finished number: the digit replaces the 7 instead of extending
        // it to 73.
        QCOMPARE(calc.FloatValue(), 3.0);
    }

    void precision()
    {
        TCalculatorVx calc;
        QCOMPARE(calc.Precision(), 2);
        calc.SetPrecision(4);
        Type(calc, QStringLiteral("1/3="));
        QCOMPARE(calc.DisplayLineText(calc.DisplayLines().last()), QStringLiteral("0.3333 = "));
        calc.SetPrecision(0);
        // The line is the same one as before, yet its text changes, because the text is formed
        // from the stored value and the precision in force when it is asked for.
        QCOMPARE(calc.DisplayLineText(calc.DisplayLines().last()), QStringLiteral("0 = "));

        calc.SetAutoPrecision(true);
        calc.SetFloatValue(12.3456);
        // With automatic precision the number of decimals follows the value: four for 12.3456, and
        // none for 2 below.
        QCOMPARE(calc.Precision(), 4);
        // Setting a value leaves the mark of the last line alone, so "=" from the earlier
        // computation is still there.
        QCOMPARE(calc.DisplayLineText(calc.DisplayLines().last()), QStringLiteral("12.3456 = "));
        calc.SetFloatValue(2);
        QCOMPARE(calc.Precision(), 0);
        calc.SetAutoPrecision(false);
        QCOMPARE(calc.Precision(), 0);
    }

    void czechSeparators()
    {
        // Switches to Czech settings for this test only; the other tests rely on the invariant
        // ones.
        FormatSettingsScope cz(CzechFormatSettings());
        TCalculatorVx calc;
        QTest::keyClick(&calc, Qt::Key_1, Qt::KeypadModifier);
        // The comma key acts as the decimal point, so 1, comma, 5 gives 1.5.
        QTest::keyClick(&calc, Qt::Key_Comma, Qt::KeypadModifier);
        QTest::keyClick(&calc, Qt::Key_5, Qt::KeypadModifier);
        QCOMPARE(calc.FloatValue(), 1.5);
        QCOMPARE(calc.DisplayLineText(calc.DisplayLines().last()),
            QStringLiteral("1") + formatSettings().decimalSeparator + QStringLiteral("50   "));
        calc.SetAutoPrecision(true);
        calc.SetFloatValue(0.25);
        // Counting the decimals must also work when the separator is not a point.
        QCOMPARE(calc.Precision(), 2);
    }

    // Digits and operators count only from the keypad, while the decimal, clear, equals and
    // percent keys also work without it. -1 means that the calculator has no button for the key.
    // The int casts are needed because a value streamed into a row must have exactly the type of
    // its column.
    void keyMapping_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("button");
        const int kp = Qt::KeypadModifier;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << kp << 0;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << kp << 9;
        QTest::newRow("top-row 5") << int(Qt::Key_5) << 0 << -1;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << kp << int(cbAdd);
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << kp << int(cbSub);
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << kp << int(cbMul);
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << kp << int(cbDiv);
        QTest::newRow("plain +") << int(Qt::Key_Plus) << 0 << -1;
        QTest::newRow("plain -") << int(Qt::Key_Minus) << 0 << -1;
        QTest::newRow("keypad decimal") << int(Qt::Key_Period) << kp << int(cbDecimal);
        QTest::newRow("period") << int(Qt::Key_Period) << 0 << int(cbDecimal);
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << int(cbDecimal);
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << int(cbClear);
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << int(cbEquals);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << kp << int(cbEquals);
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << int(cbEquals);
        // Ctrl takes the key away from the calculator, although the same key alone means "=".
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << -1;
        QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << -1;
        QTest::newRow("P") << int(Qt::Key_P) << 0 << int(cbPercent);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << -1;
    }

    void keyMapping()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, button);
        QCOMPARE(TCalculatorVx::ButtonForKey(key, Qt::KeyboardModifiers(mods)), button);
    }

    void keyboardOnTheWidget()
    {
        TCalculatorVx calc;
        int changes = 0;
        // Starts at a value that none of these keys produces, so a callback that never ran would
        // be noticed.
        double reported = -1;
        calc.OnValueChanged = [&](QObject* sender, double v) {
            QCOMPARE(sender, &calc);
            ++changes;
            reported = v;
        };
        QTest::keyClick(&calc, Qt::Key_2, Qt::KeypadModifier);
        QTest::keyClick(&calc, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(&calc, Qt::Key_3, Qt::KeypadModifier);
        QTest::keyClick(&calc, Qt::Key_5); // top row: nothing
        QTest::keyClick(&calc, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(calc.FloatValue(), 3.0);
        // The callback runs for each accepted press, the "+" included; the top-row 5 and
        // Ctrl+Return add nothing.
        QCOMPARE(changes, 3);
        QTest::keyClick(&calc, Qt::Key_Return);
        QCOMPARE(calc.FloatValue(), 5.0);
        QCOMPARE(reported, 5.0);
        QCOMPARE(changes, 4);
        QTest::keyClick(&calc, Qt::Key_P); // no pending operation
        // The press is reported even though the value stays 5, so a handler must not take a call
        // as proof of a change.
        QCOMPARE(changes, 5);
        QCOMPARE(reported, 5.0);

        // The key's button is held while the key is down.
        QTest::keyPress(&calc, Qt::Key_Delete);
        // The key acts when it goes down: the value is already 0 before the release, which only
        // lets go of the button. The mouse works the other way round.
        QCOMPARE(calc.ButtonDown(), quint8(cbClear));
        QCOMPARE(calc.FloatValue(), 0.0);
        QTest::keyRelease(&calc, Qt::Key_Delete);
        QCOMPARE(calc.ButtonDown(), NoCalculatorButton);

        // Auto-repeat presses again.
        QTest::keyClick(&calc, Qt::Key_4, Qt::KeypadModifier);
        // keyClick cannot mark an event as auto-repeat, so the event is built by hand with the
        // last argument set to true. It types a second 4, giving 44.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier, QStringLiteral("4"), true);
        QApplication::sendEvent(&calc, &repeat);
        QCOMPARE(calc.FloatValue(), 44.0);

        // The answer is true for plain Return, which is the "=" key, and false for Ctrl+Return,
        // which ButtonForKey turns down as well.
        QVERIFY(calc.FormKeepsKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(!calc.FormKeepsKey(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(!calc.FormKeepsKey(Qt::Key_Escape, Qt::NoModifier));
    }

    // The layout is computed from the size less 4 pixels and in whole numbers, so the divisions
    // round down. Each cell is followed by a gap of 2, which makes the column step 39 and the row
    // step 32.
    void geometry()
    {
        TCalculatorVx calc;
        QCOMPARE(calc.size(), QSize(200, 200));
        QCOMPARE(calc.minimumSize(), QSize(50, 50));
        QVERIFY(calc.focusPolicy() != Qt::NoFocus);
        // BW = 196 div 5 - 2 = 37, BH = 196 div 6 - 2 = 30, DH = 196 div 3 - 2 = 63.
        QCOMPARE(calc.ButtonHitRect(7), QRect(2, 66, 37, 30));
        // The painted button is 3 pixels narrower and lower than the area that takes clicks.
        QCOMPARE(calc.ButtonRect(7), QRect(2, 66, 34, 27));
        QCOMPARE(calc.ButtonHitRect(cbEquals), QRect(4 * 39 + 2, 5 * 32 + 2, 37, 30));
        QCOMPARE(calc.DisplayRect(), QRect(2, 2, 196, 63));
        // The display height of 63 is split into three strips of 21, so the third begins at 2 + 2
        // * 21 = 44.
        QCOMPARE(calc.DisplayLineRect(2), QRect(2, 44, 196, 21));
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("pt");
        QTest::addColumn<int>("button");
        QTest::newRow("7 corner") << QPoint(2, 66) << 7;
        // The last pixel inside: 2 + 37 - 1 = 38 and 66 + 30 - 1 = 95.
        QTest::newRow("7 far corner") << QPoint(38, 95) << 7;
        // Columns 39 and 40 are the gap, since the next button begins at 41.
        QTest::newRow("gap right of 7") << QPoint(40, 70) << int(NoCalculatorButton);
        QTest::newRow("8") << QPoint(41, 66) << 8;
        // The fifth column has no button in the row of the 7, so a point well inside that cell
        // still hits nothing.
        QTest::newRow("empty cell") << QPoint(4 * 39 + 10, 70) << int(NoCalculatorButton);
        QTest::newRow("%") << QPoint(4 * 39 + 10, 100) << int(cbPercent);
        QTest::newRow("display") << QPoint(100, 30) << int(NoCalculatorButton);
        QTest::newRow("0") << QPoint(10, 170) << 0;
        QTest::newRow("+/-") << QPoint(50, 170) << int(cbSign);
    }

    void hitTest()
    {
        QFETCH(QPoint, pt);
        QFETCH(int, button);
        TCalculatorVx calc;
        QCOMPARE(int(calc.ButtonAt(pt)), button);
    }

    void mouseOnTheWidget()
    {
        TCalculatorVx calc;
        QTest::mouseClick(&calc, Qt::LeftButton, {}, calc.ButtonHitRect(7).center());
        QCOMPARE(calc.FloatValue(), 7.0);
        // A click also gives the control its focused look.
        QVERIFY(calc.IsFocusedLook());

        // The held button is pressed on release wherever the pointer is then.
        QTest::mousePress(&calc, Qt::LeftButton, {}, calc.ButtonHitRect(1).center());
        QCOMPARE(calc.ButtonDown(), quint8(1));
        QCOMPARE(calc.FloatValue(), 7.0);
        QTest::mouseRelease(&calc, Qt::LeftButton, {}, calc.ButtonHitRect(9).center());
        // The 1 is appended to the 7, and the 9 under the pointer at release is ignored.
        QCOMPARE(calc.FloatValue(), 71.0);
        QCOMPARE(calc.ButtonDown(), NoCalculatorButton);

        // Outside every button nothing is held or pressed.
        int changes = 0;
        // The callback is attached only now, so that the earlier presses are not counted.
        calc.OnValueChanged = [&](QObject*, double) { ++changes; };
        QTest::mouseClick(&calc, Qt::LeftButton, {}, calc.DisplayRect().center());
        QCOMPARE(changes, 0);
        QCOMPARE(calc.FloatValue(), 71.0);
    }

    void resizeSizesFonts()
    {
        TCalculatorVx calc;
        calc.resize(400, 300);
        (void)calc.grab();
        // The fonts are read after a grab, which delivers the resize event that a hidden widget
        // still has waiting.
        QCOMPARE(calc.CalculatorLook().Font().pointSize(), 15);
        const QFont fitted = calc.CalculatorLook().DisplayAppearance().Font;
        // The height of a font sized in points depends on the resolution of the device, so it is
        // measured against an image rather than the screen.
        QImage device(1, 1, QImage::Format_ARGB32);
        // (300 - 4) / 3 - 2 is 96 for the display, and a third of that is 32 for one line.
        const int lineHeight = ((300 - 4) / 3 - 2) / 3;
        QVERIFY(QFontMetrics(fitted, &device).height() <= lineHeight);
        // One point more must no longer fit, which proves that the chosen size is the largest and
        // not merely small enough.
        QFont bigger = fitted;
        bigger.setPointSize(fitted.pointSize() + 1);
        QVERIFY(QFontMetrics(bigger, &device).height() > lineHeight);
    }

    void schemeColoursArePainted()
    {
        SchemeScope scope;
        scope.scheme.CalcDigitButtons = clGreen;
        scope.scheme.CalcOtherButtons = clBlue;
        scope.scheme.CalcBackground = clMaroon;
        scope.scheme.CalcDisplay = clYellow;
        TCalculatorVx calc;
        QCOMPARE(calc.CalculatorLook().ButtonColor(), clGreen);
        QCOMPARE(calc.CalculatorLook().ButtonColorSpecial(), clBlue);
        const QImage img = calc.grab().toImage();
        QCOMPARE(img.pixelColor(FacePoint(calc.ButtonRect(7))), QColor(0, 128, 0));
        QCOMPARE(img.pixelColor(FacePoint(calc.ButtonRect(cbClear))), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(calc.ButtonHitRect(cbClear).topLeft() - QPoint(0, 33)),
            QColor(128, 0, 0)); // the empty cell above "%" is background
        QCOMPARE(img.pixelColor(calc.DisplayRect().topLeft() + QPoint(2, 2)), QColor(255, 255, 0));
    }

    // Sets one slot only: its colour is taken over, and the rest of the look must equal that of a
    // default-constructed one.
    void schemeSlotsNotSetKeepTheLook()
    {
        SchemeScope scope;
        scope.scheme.CalcOtherButtons = clRed;
        TCalculatorVx calc;
        const TCalculatorLook defaults;
        QCOMPARE(calc.CalculatorLook().ButtonColor(), defaults.ButtonColor());
        QCOMPARE(calc.CalculatorLook().ButtonColorSpecial(), clRed);
        QVERIFY(calc.CalculatorLook().Fill() == defaults.Fill());
        QVERIFY(calc.CalculatorLook().DisplayAppearance() == defaults.DisplayAppearance());
    }

    void heldButtonIsDrawnPressed()
    {
        TCalculatorVx calc;
        const QPoint face = FacePoint(calc.ButtonRect(5));
        const QColor up = calc.grab().toImage().pixelColor(face);
        QCOMPARE(up, QColor(128, 128, 128));
        QTest::mousePress(&calc, Qt::LeftButton, {}, calc.ButtonHitRect(5).center());
        const QColor down = calc.grab().toImage().pixelColor(face);
        // Only darker is required, so the exact shade of a pressed button may change without
        // breaking the test.
        QVERIFY(down.lightness() < up.lightness());
        QTest::mouseRelease(&calc, Qt::LeftButton, {}, calc.ButtonHitRect(5).center());
        QCOMPARE(calc.grab().toImage().pixelColor(face), up);
    }

    // Black text on a white display lets the ink be found by exact colour, and the search stays
    // inside single display strips, so button captions cannot disturb it.
    void tapeIsPaintedRightAligned()
    {
        SchemeScope scope;
        scope.scheme.CalcDisplay = clWhite;
        TCalculatorVx calc;
        TDisplayAppearance d = calc.CalculatorLook().DisplayAppearance();
        d.FontColor = clBlack;
        // The appearance was changed in a local copy, so it has to be handed back to take effect.
        calc.CalculatorLook().SetDisplayAppearance(d);
        const QColor ink(0, 0, 0);

        QImage img = calc.grab().toImage();
        // One line: only the oldest strip is written.
        QVERIFY(InkColumns(img, calc.DisplayLineRect(0), ink).first >= 0);
        QCOMPARE(InkColumns(img, calc.DisplayLineRect(2), ink).first, -1);

        Type(calc, QStringLiteral("2+3="));
        img = calc.grab().toImage();
        const auto shortText = InkColumns(img, calc.DisplayLineRect(2), ink);
        // The short result "5.00 = " fits into the right half of the display.
        QVERIFY(shortText.first > calc.DisplayRect().center().x());

        Type(calc, QStringLiteral("12345678*1000="));
        img = calc.grab().toImage();
        const auto longText = InkColumns(img, calc.DisplayLineRect(2), ink);
        // The longer number has to grow to the left, so its first inked column lies before that of
        // the short one.
        QVERIFY(longText.first >= 0 && longText.first < shortText.first);
        QCOMPARE(longText.second, shortText.second); // same right edge ("=" then a blank)
    }

    void focusFrame()
    {
        TCalculatorVx calc;
        // Counts black pixels in the topmost row, which has none until the focus frame is drawn.
        // Each call grabs the widget again and so sees its present state.
        const auto blackOnTopRow = [&calc] {
            const QImage img = calc.grab().toImage();
            int n = 0;
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, 0) == QColor(Qt::black);
            return n;
        };
        QCOMPARE(blackOnTopRow(), 0);
        // A click on the display gives focus without pressing a button.
        QTest::mouseClick(&calc, Qt::LeftButton, {}, calc.DisplayRect().center());
        QVERIFY(blackOnTopRow() > 0);
        // A new policy does not take away focus the widget already has, so it is the policy that
        // must make the frame disappear.
        calc.setFocusPolicy(Qt::NoFocus); // no tab stop: no frame
        calc.update();
        calc.SetPrecision(3); // a change rebuilds the picture
        QCOMPARE(blackOnTopRow(), 0);
    }

    void assignCopiesTheLook()
    {
        TCalculatorLook look;
        look.SetButtonColor(clRed);
        look.SetButtonColorSpecial(clNavy);
        look.SetButtonBevel(false);
        look.SetFill({clTeal, clTeal, 255, clNone});
        TCalculatorVx calc;
        (void)calc.grab();
        // The grab above has already painted the old look, so the new one must replace a finished
        // picture.
        calc.SetCalculatorLook(look);
        QCOMPARE(calc.CalculatorLook().ButtonColor(), clRed);
        QVERIFY(!calc.CalculatorLook().ButtonBevel());
        const QImage img = calc.grab().toImage();
        QCOMPARE(img.pixelColor(calc.ButtonRect(3).topLeft()), QColor(255, 0, 0)); // no bevel
        QCOMPARE(img.pixelColor(FacePoint(calc.ButtonRect(cbDiv))), QColor(0, 0, 128));
        // Buttons and display begin at pixel 2, so this point shows the background fill.
        QCOMPARE(img.pixelColor(QPoint(1, 1)), QColor(0, 128, 128));
    }

    void componentStyles()
    {
        TCalculatorVx calc;
        // This has to be a copy, because the styles applied below change the calculator's own
        // look.
        const TCalculatorLook before = calc.CalculatorLook();
        // Numbers just outside the range, -1 and the style count, are ignored and leave the
        // colours as they were.
        calc.SetComponentStyle(-1);
        calc.SetComponentStyle(CalculatorStyleCount);
        QCOMPARE(calc.CalculatorLook().ButtonColor(), before.ButtonColor());
        // The styles are applied one after another to the same control, so each must hold after
        // any earlier one as well.
        for (int style = 0; style < CalculatorStyleCount; ++style) {
            calc.SetComponentStyle(style);
            const TCalculatorFillVx& display = calc.CalculatorLook().DisplayAppearance().Fill;
            QCOMPARE(display.Color, clWhite);
            QVERIFY(display.Opacity >= 70 && display.Opacity <= 120);
            // A style colours the digit buttons only; the other buttons keep their colour.
            QCOMPARE(calc.CalculatorLook().ButtonColorSpecial(), before.ButtonColorSpecial());
            // Captions would vanish if a style gave them the colour of the digit buttons.
            QVERIFY(calc.CalculatorLook().FontColor() != calc.CalculatorLook().ButtonColor());
        }
    }

    // The tones use different colours, so a part painted from the wrong one shows up. Digit
    // buttons take Selected, the other buttons Hover, the display Foreground and the surroundings
    // Background.
    void colorTones()
    {
        TColorTonesVx tones;
        tones.Background = {clMaroon, clMaroon, clLime, clNone};
        tones.Foreground = {clYellow, clYellow, clNone, clNone};
        tones.Selected = {clGreen, clGreen, clNone, clFuchsia};
        tones.Hover = {clNavy, clNavy, clNone, clNone};
        TCalculatorVx calc;
        calc.SetColorTones(tones);
        QVERIFY(!calc.CalculatorLook().ButtonBevel());
        // The caption colour comes from the last entry of Selected, not from Foreground.
        QCOMPARE(calc.CalculatorLook().FontColor(), clFuchsia);
        const QImage img = calc.grab().toImage();
        QCOMPARE(img.pixelColor(calc.ButtonRect(4).topLeft()), QColor(0, 128, 0));
        QCOMPARE(img.pixelColor(FacePoint(calc.ButtonRect(cbMul))), QColor(0, 0, 128));
        QCOMPARE(img.pixelColor(calc.DisplayRect().topLeft() + QPoint(2, 2)), QColor(255, 255, 0));
        QCOMPARE(img.pixelColor(QPoint(0, 0)), QColor(0, 255, 0)); // the border
        // One pixel in from the left edge lies inside the border but before the first button,
        // where the background colour shows.
        QCOMPARE(img.pixelColor(QPoint(1, 100)), QColor(128, 0, 0));
    }

    void disabledTextColour()
    {
        TCalculatorVx calc;
        calc.CalculatorLook().SetDisabledFontColor(clRed);
        calc.CalculatorLook().SetFontColor(clBlue);
        // Counts exact matches within the 8 button only, on a fresh grab each time, so the effect
        // of setEnabled is seen.
        const auto countInk = [&calc](const QColor& ink) {
            const QImage img = calc.grab().toImage();
            const QRect r = calc.ButtonRect(8);
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += img.pixelColor(x, y) == ink;
            return n;
        };
        QVERIFY(countInk(QColor(0, 0, 255)) > 0);
        QCOMPARE(countInk(QColor(255, 0, 0)), 0);
        calc.setEnabled(false);
        // The normal colour must be gone completely, which rules out the disabled caption being
        // drawn on top of the normal one.
        QCOMPARE(countInk(QColor(0, 0, 255)), 0);
        QVERIFY(countInk(QColor(255, 0, 0)) > 0);
    }
};

// Supplies main() with the application object that widgets need, so this file builds into a test
// program of its own.
QTEST_MAIN(TestCalculatorVx)
#include "tst_uCalculatorVx.moc"
