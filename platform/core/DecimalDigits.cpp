/*
 * Holds a number as sign, decimal digits and exponent, so that rounding and layout work on decimal
 * digits and no binary error enters after the conversion. Nonzero values pass through trimZeros
 * when built, which gives each one a single form without outer zeros; the zero and half tests rely
 * on it. A caller rounds first and then reads integerPart and fractionPart, because those two only
 * cut or pad. Rounding leaves the sign flag alone, so a negative value can become zero with the
 * flag still set.
 */
#include "DecimalDigits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Dropping a trailing zero leaves the value as it is, while each leading zero dropped lowers the
// exponent: "0012500" with exponent 3 becomes "125" with exponent 1, still 1.25.
void trimZeros(DecimalDigits& d)
{
    int end = int(d.digits.size());
    while (end > 0 && d.digits[end - 1] == QLatin1Char('0'))
        --end;
    d.digits.truncate(end);
    int start = 0;
    while (start < d.digits.size() && d.digits[start] == QLatin1Char('0'))
        ++start;
    d.digits.remove(0, start);
    d.exponent -= start;
    if (d.digits.isEmpty())
        d.exponent = 0;
}
} // namespace

DecimalDigits DecimalDigits::fromDouble(double value, int precision)
{
    DecimalDigits d;
    d.negative = std::signbit(value) && value != 0;
    if (value == 0 || !std::isfinite(value))
        return d;
    char buf[64];
    // "d.ddddde±x": the C library rounds the exact binary value correctly.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    QString mant;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant += QLatin1Char(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    d.digits = mant;
    // The point moves to the left of the first digit: 1234.5 prints as 1.2345...e+03 and becomes
    // "12345" with exponent 4.
    d.exponent = exp10 + 1;
    trimZeros(d);
    return d;
}

DecimalDigits DecimalDigits::fromRaw(int64_t raw, int scale)
{
    DecimalDigits d;
    d.negative = raw < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude no
    // int64_t can hold.
    const uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    d.digits = QString::number(mag);
    d.exponent = int(d.digits.size()) - scale;
    trimZeros(d);
    return d;
}

DecimalDigits DecimalDigits::fromDigits(QString digits, int exponent, bool negative)
{
    DecimalDigits d;
    d.digits = std::move(digits);
    d.exponent = exponent;
    d.negative = negative;
    trimZeros(d);
    return d;
}

bool DecimalDigits::toScaledHalfEven(int scale, int64_t& out) const
{
    const long whole = long(exponent) + scale; // digits that form the integer
    if (isZero() || whole < 0) {
        out = 0;
        return true;
    }
    if (whole > 19)
        return false;
    __int128 v = 0;
    for (long k = 0; k < whole; ++k)
        v = v * 10 + (k < digits.size() ? digits[k].unicode() - '0' : 0);
    if (whole < digits.size()) {
        // Digits carry no trailing zeros, so a 5 is an exact half only as the last digit.
        const int next = digits[whole].unicode() - '0';
        // At scale 2, 0.125 gives v = 12 and an exact half, so the even 12 stays; 0.135 gives 13
        // and goes up to 14.
        const bool exactHalf = next == 5 && whole + 1 == digits.size();
        if (next > 5 || (next == 5 && (!exactHalf || (v & 1))))
            ++v;
    }
    if (negative)
        v = -v;
    // Tested after the sign is applied, since the negative range reaches one further; on failure
    // out keeps its old value.
    if (v > __int128(INT64_MAX) || v < __int128(INT64_MIN))
        return false;
    out = int64_t(v);
    return true;
}

void DecimalDigits::roundToDigits(int count)
{
    if (count < 0)
        count = 0;
    if (digits.size() <= count)
        return;
    const bool up = digits[count] >= QLatin1Char('5');
    digits.truncate(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        // The kept digits were all nines: 9.99 cut to two digits turns "99" into "100" and the
        // exponent from 1 to 2, which trims to "1", meaning 10.
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++exponent;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
        }
    }
    trimZeros(*this);
}

void DecimalDigits::roundToDecimals(int decimals)
{
    const int keep = exponent + decimals;
    // The value is below a tenth of the last place and can't reach its half: 0.004 to one decimal
    // has keep = -1.
    if (keep < 0) {
        digits.clear();
        exponent = 0;
        return;
    }
    if (keep == 0) {
        // Only the rounding digit is left: 0.5 and up becomes one unit of the last place.
        if (!digits.isEmpty() && digits[0] >= QLatin1Char('5')) {
            digits = QStringLiteral("1");
            exponent = 1 - decimals;
        } else {
            digits.clear();
            exponent = 0;
        }
        return;
    }
    roundToDigits(keep);
}

QString DecimalDigits::integerPart() const
{
    if (exponent <= 0)
        return QStringLiteral("0");
    QString s = digits.left(exponent);
    if (s.size() < exponent)
        s += QString(exponent - s.size(), QLatin1Char('0'));
    return s;
}

QString DecimalDigits::fractionPart(int decimals) const
{
    QString s;
    for (int i = 0; i < decimals; ++i) {
        // A negative index is a zero between the point and the first digit: 0.005 has exponent -2,
        // so three decimals read "005".
        const int idx = exponent + i; // index into digits of the i-th decimal
        s += (idx >= 0 && idx < digits.size()) ? digits[idx] : QLatin1Char('0');
    }
    return s;
}

// The general form: fixed notation unless the decimal exponent is beyond the precision or
// the value is below 1E-4, then "d.dddE±x" with the shortest exponent.
QString GeneralFloatText(const DecimalDigits& d, int precision, const FormatSettings& fs)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString s = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent > precision || d.exponent < -3) {
        s += d.digits[0];
        if (d.digits.size() > 1)
            s += fs.decimalSeparator + d.digits.mid(1);
        s += QLatin1Char('E') + QString::number(d.exponent - 1);
        return s;
    }
    s += d.integerPart();
    const int decimals = int(d.digits.size()) - d.exponent;
    if (decimals > 0)
        s += fs.decimalSeparator + d.fractionPart(decimals);
    return s;
}
