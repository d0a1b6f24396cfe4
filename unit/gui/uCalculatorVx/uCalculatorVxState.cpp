// The calculator's arithmetic and tape: no widget needed.

#include "uCalculatorVx.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const std::array<TCalculatorButtonDetail, CalculatorButtonCount>& ButtonTable()
{
    static const std::array<TCalculatorButtonDetail, CalculatorButtonCount> table = {{
        {QStringLiteral("0 "), 0, 3},
        {QStringLiteral("1 "), 0, 2},
        {QStringLiteral("2 "), 1, 2},
        {QStringLiteral("3 "), 2, 2},
        {QStringLiteral("4 "), 0, 1},
        {QStringLiteral("5 "), 1, 1},
        {QStringLiteral("6 "), 2, 1},
        {QStringLiteral("7 "), 0, 0},
        {QStringLiteral("8 "), 1, 0},
        {QStringLiteral("9 "), 2, 0},
        {QStringLiteral("+ "), 3, 0},
        {QStringLiteral("- "), 3, 1},
        {QStringLiteral("* "), 3, 2},
        {QStringLiteral("/ "), 3, 3},
        {QStringLiteral("+/- "), 1, 3},
        {QStringLiteral(". "), 2, 3},
        {QStringLiteral("C "), 4, 2},
        {QStringLiteral("= "), 4, 3},
        {QStringLiteral("% "), 4, 1},
    }};
    return table;
}

// Results beyond the double range count as no result, like a division by zero.
double Finite(long double v)
{
    const double d = static_cast<double>(v);
    return std::isfinite(d) ? d : 0.0;
}

// Largest mantissa that a double holds exactly.
constexpr double ExactMantissa = 9007199254740992.0; // 2^53
// Largest power of ten that a double holds exactly.
constexpr double ExactPowerOfTen = 1e22;

} // namespace

QChar OperatorChar(TOperator op)
{
    static const char chars[] = {' ', '=', '+', '-', '*', '/'};
    return QLatin1Char(chars[op]);
}

const TCalculatorButtonDetail& CalculatorButton(int index)
{
    return ButtonTable().at(static_cast<size_t>(index));
}

TCalculatorStateVx::TCalculatorStateVx()
{
    FDisplayLines.append(TDisplayRec{});
}

void TCalculatorStateVx::SetFloatValue(double value)
{
    FFloat = std::isfinite(value) ? value : 0.0;
    SetLastValue(FFloat);
    newval = true;
}

void TCalculatorStateVx::Press(int button)
{
    if (button < 0 || button >= CalculatorButtonCount)
        return;
    if (button >= cbAdd && button != cbSign)
        FDecim = 0;
    if (button <= 9) {
        PressDigit(button);
        return;
    }
    switch (button) {
    case cbAdd: PressOperator(opAdd); break;
    case cbSub: PressOperator(opSub); break;
    case cbMul: PressOperator(opMul); break;
    case cbDiv: PressOperator(opDiv); break;
    case cbSign:
        // Zero has no sign: "+/-" on it shows 0, and the next digit starts a positive number.
        FFloat = FFloat == 0 ? 0.0 : -FFloat;
        SetLastValue(FFloat);
        break;
    case cbDecimal:
        FDecim = 10;
        if (newval) {
            // A number begun with "." after a result gets its own tape line, as one begun
            // with a digit does, instead of overwriting the result shown.
            FFloat = 0;
            StartTapeEntry();
        }
        newval = false;
        break;
    case cbClear:
        FFloat = 0;
        prevval = 0;
        AddDisplayLine();
        SetLastValue(0);
        break;
    case cbEquals: PressEquals(); break;
    case cbPercent: PressPercent(); break;
    default: break;
    }
}

void TCalculatorStateVx::PressDigit(int digit)
{
    const double x = FFloat;
    if ((x != 0 || FDecim != 0) && !newval) {
        // The digit extends the number's magnitude, so a negative number stays negative
        // (-5 then 3 is -53).
        const double sign = std::signbit(x) ? -1.0 : 1.0;
        const double magnitude = std::fabs(x);
        double next;
        if (FDecim == 0) {
            next = magnitude * 10 + digit;
        } else {
            // Rebuild the typed decimal from its digits so that 0.1 2 3 is the double nearest
            // to 0.123, not a sum of rounded tenths and hundredths.
            // A second "." restarts at the tenths on a number that already has decimals; there
            // the digits cannot be rebuilt and the plain sum stands.
            next = magnitude + digit / FDecim;
            const double mantissa = std::round(magnitude * (FDecim / 10)) * 10 + digit;
            if (FDecim <= ExactPowerOfTen && mantissa < ExactMantissa) {
                const double exact = mantissa / FDecim;
                const double big = std::max(std::fabs(exact), std::fabs(next));
                const double ulp = std::nextafter(big, INFINITY) - big;
                if (std::fabs(exact - next) <= 4 * ulp)
                    next = exact;
            }
            FDecim *= 10;
        }
        FFloat = Finite(sign * next);
        SetLastValue(FFloat);
        return;
    }
    FFloat = digit;
    newval = false;
    StartTapeEntry();
}

void TCalculatorStateVx::StartTapeEntry()
{
    const TOperator lastOp = FDisplayLines.last().Op;
    if (lastOp == opNull || lastOp == opEq)
        AddDisplayLine();
    SetLastValue(FFloat);
}

void TCalculatorStateVx::PressOperator(TOperator op)
{
    ApplyPending();
    prevop = op;
    AddDisplayLine();
    FDisplayLines.last().Op = prevop;
}

void TCalculatorStateVx::PressEquals()
{
    ApplyPending();
    prevop = opEq;
    AddDisplayLine();
    FDisplayLines.last().Value = FFloat;
    FDisplayLines.last().Op = opEq;
}

void TCalculatorStateVx::PressPercent()
{
    TDisplayRec& last = FDisplayLines.last();
    if (last.Op < opAdd || last.Op > opDiv)
        return;
    last.Percent = true;
    FFloat = Finite(prevval * static_cast<long double>(FFloat) / 100);
    PressEquals();
}

void TCalculatorStateVx::ApplyPending()
{
    const long double x = FFloat;
    switch (prevop) {
    case opAdd: prevval = prevval + x; break;
    case opSub: prevval = prevval - x; break;
    case opMul: prevval = prevval * x; break;
    case opDiv: prevval = x == 0 ? 0 : prevval / x; break;
    case opNull:
    case opEq: prevval = x; break;
    }
    FFloat = Finite(prevval);
    if (FFloat == 0)
        prevval = 0; // an overflow left nothing to continue from
    newval = true;
}

void TCalculatorStateVx::AddDisplayLine()
{
    FDisplayLines.append(TDisplayRec{});
    while (FDisplayLines.size() > MaxDisplayLines)
        FDisplayLines.removeFirst();
}
