#include "Currency.h"

#include "DecimalDigits.h"
#include "Exceptions.h"

#include <cmath>
#include <limits>

namespace {

using i128 = __int128;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

[[noreturn]] void intOverflow()
{
    throw EIntOverflow(QStringLiteral("Integer overflow"));
}

int64_t checked(i128 v)
{
    if (v > i128(kMax) || v < i128(kMin))
        intOverflow();
    return int64_t(v);
}

// num / den rounded to the nearest integer, halves to the even neighbour.
i128 divRoundEven(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    i128 r = num % den; // same sign as num
    const i128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += (num < 0) ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromInt(int64_t whole)
{
    return fromRaw(checked(i128(whole) * Scale));
}

Currency Currency::fromDouble(double value)
{
    // The double is read as the decimal it stands for (15 significant digits, as it is
    // shown), so a typed half such as 0.00015, stored a hair below, still goes to the even
    // neighbour like the decimal the user wrote.
    int64_t raw = 0;
    if (!std::isfinite(value) || !DecimalDigits::fromDouble(value).toScaledHalfEven(4, raw))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return fromRaw(raw);
}

double Currency::toDouble() const
{
    return static_cast<double>(static_cast<long double>(m_raw) / Scale);
}

int64_t Currency::round() const
{
    return int64_t(divRoundEven(m_raw, Scale));
}

int64_t Currency::trunc() const
{
    return m_raw / Scale;
}

Currency Currency::operator-() const
{
    return fromRaw(checked(-i128(m_raw)));
}

Currency Currency::operator+(Currency o) const
{
    return fromRaw(checked(i128(m_raw) + o.m_raw));
}

Currency Currency::operator-(Currency o) const
{
    return fromRaw(checked(i128(m_raw) - o.m_raw));
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(checked(divRoundEven(i128(m_raw) * o.m_raw, Scale)));
}

Currency Currency::operator*(int64_t o) const
{
    return fromRaw(checked(i128(m_raw) * o));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    return fromRaw(checked(divRoundEven(i128(m_raw) * Scale, o.m_raw)));
}

Currency ToCurrency(double value)
{
    return Currency::fromDouble(value);
}
