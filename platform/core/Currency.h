#pragma once
// Money, weights, volumes and margins: a fixed-point number with four decimals.
// Sums are exact; products and conversions round half to even. Overflow raises: integer
// arithmetic EIntOverflow, conversion from a double EOverflow, division by zero EZeroDivide.

#include <QString>
#include <cstdint>
#include <compare>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static Currency fromInt(int64_t whole); // EIntOverflow when out of range
    // The double read as its 15-significant-digit decimal (what FloatToStr shows), rounded to
    // four decimals half to even; EOverflow when out of range or not finite.
    static Currency fromDouble(double value);
    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const;
    // Rounded to a whole number, half to even (the platform's Round of a Currency).
    int64_t round() const;
    // Cut towards zero (Trunc).
    int64_t trunc() const;

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator*(Currency o) const; // 128-bit intermediate, rounded half to even
    Currency operator*(int64_t o) const;
    Currency operator/(Currency o) const; // rounded half to even; EZeroDivide on zero
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    Currency& operator*=(Currency o) { return *this = *this * o; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool operator==(const Currency&) const = default;

private:
    int64_t m_raw = 0;
};

// Rounds a double to 4 decimals, half to even, as the conversion to Currency does.
Currency ToCurrency(double value);
