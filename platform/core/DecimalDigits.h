#pragma once
// Decimal digits of a double as the formatters use them: at most 15 significant digits
// (what a double holds reliably), rounded half away from zero when cut to fewer decimals.

#include "FormatSettings.h"

#include <QString>
#include <cstdint>

struct DecimalDigits {
    QString digits; // significant digits without leading/trailing zeros; empty for zero
    int exponent = 0; // value = 0.<digits> * 10^exponent
    bool negative = false;

    static DecimalDigits fromDouble(double value, int precision = 15);
    static DecimalDigits fromRaw(int64_t raw, int scale); // exact fixed-point value
    // Any digit string with value 0.<digits> * 10^exponent (zeros are trimmed).
    static DecimalDigits fromDigits(QString digits, int exponent, bool negative);

    // The value times 10^scale rounded to an integer, halves to even (exact decimal
    // arithmetic); false when it does not fit 64 bits.
    bool toScaledHalfEven(int scale, int64_t& raw) const;

    bool isZero() const { return digits.isEmpty(); }
    // Rounds to `decimals` places after the decimal point (half away from zero).
    void roundToDecimals(int decimals);
    // Rounds to `count` significant digits (half away from zero).
    void roundToDigits(int count);
    // Digits of the whole part ("0" when none) and the first `decimals` digits of the fraction.
    QString integerPart() const;
    QString fractionPart(int decimals) const;
};

// The general float form: fixed notation unless the decimal exponent is beyond `precision`
// digits or the value is below 1E-4, then "d.dddE±x" with the shortest exponent.
QString GeneralFloatText(const DecimalDigits& d, int precision, const FormatSettings& fs);
