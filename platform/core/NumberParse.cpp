// StrToFloat, StrToCurr and StrToInt with the platform's syntax and error texts.
#include "DecimalDigits.h"
#include "Exceptions.h"
#include "Format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Space and tab only; a line break or a no-break space makes the number invalid.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A float text split into its parts: sign, mantissa digits with the point position, exponent.
struct FloatText {
    bool negative = false;
    std::string digits; // mantissa digits, without the point
    // "12.5" gives digits "125" and 2 here; ".5" gives "5" and 0.
    int pointPos = 0; // digits before the point
    // As written, not adjusted for the point, and capped at 100000 either way.
    long exponent = 0;
};

// [blanks][sign]digits[sep digits][(E|e)[sign]digits][blanks]; at least one mantissa digit.
bool scanFloat(const QString& s, QChar decimalSeparator, FloatText& out)
{
    // Appends to out without resetting it, so callers must pass a fresh FloatText.
    int i = 0;
    const int n = int(s.size());
    while (i < n && isBlank(s[i]))
        ++i;
    int end = n;
    while (end > i && isBlank(s[end - 1]))
        --end;
    if (i < end && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        out.negative = s[i] == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    for (; i < end; ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.digits += char(c.unicode());
            if (!point)
                ++out.pointPos;
        } else if (c == decimalSeparator && !point) {
            point = true;
        } else {
            // A second separator or any foreign character ends the mantissa; unless it starts an
            // exponent, the final check refuses the text. Thousands separators are therefore not
            // accepted.
            break;
        }
    }
    // Refuses an empty text, "-" and a lone separator, while "5." and ".5" pass.
    if (out.digits.empty())
        return false;
    if (i < end && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        ++i;
        bool expNeg = false;
        if (i < end && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
            expNeg = s[i] == QLatin1Char('-');
            ++i;
        }
        // "1E" and "1E+" have no exponent digits and are refused.
        if (i >= end)
            return false;
        long e = 0;
        for (; i < end; ++i) {
            const QChar c = s[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            // The cap keeps a long run of exponent digits from overflowing, yet lies far beyond
            // the range of a double. The loop still goes on, so that a bad character later in the
            // text is found.
            e = std::min(e * 10 + (c.unicode() - '0'), 100000L);
        }
        out.exponent = expNeg ? -e : e;
    }
    return i == end;
}

[[noreturn]] void invalidFloat(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
}

[[noreturn]] void invalidInteger(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

// The platform's integer syntax: leading blanks, a sign, then decimal digits or a
// hexadecimal number behind "$", "0x" or "x". Nothing may follow. Hexadecimal numbers
// may use all the bits (so "$FFFFFFFF" is -1 as a 32-bit integer).
bool scanInteger(const QString& s, int bits, int64_t& out)
{
    // Only leading blanks are skipped: "12 " is refused here, although scanFloat accepts "1.5 ".
    int i = 0;
    const int n = int(s.size());
    while (i < n && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // Without a prefix the number is decimal, leading zeros included: "012" is 12.
    int base = 10;
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0')
        && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text and a sign or prefix with no digits after it, such as "-" or "$".
    if (i >= n)
        return false;
    // The limit applies to the magnitude, so a negative decimal number may be one larger:
    // "-2147483648" fits 32 bits, "2147483648" does not.
    const unsigned __int128 limit = base == 16
        ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
        : (unsigned __int128)(bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negative ? 1 : 0);
    unsigned __int128 v = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // v is at most 64 bits wide before this step, so the product cannot overflow 128 bits.
        // Testing after each digit keeps that true for a text of any length.
        v = v * base + d;
        if (v > limit)
            return false;
    }
    // Negating as unsigned is defined for every value, the smallest integer included, where a
    // signed negation would overflow.
    uint64_t u = uint64_t(v);
    if (negative)
        u = uint64_t(0) - u;
    // The low 32 bits are taken as a signed number, so "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives
    // 1.
    out = bits == 32 ? int64_t(int32_t(uint32_t(u))) : int64_t(u);
    return true;
}

} // namespace

bool TryStrToFloat(const QString& s, double& out, const FormatSettings& fs)
{
    FloatText t;
    if (!scanFloat(s, fs.decimalSeparator, t))
        return false;
    // Rebuilt with a plain point because from_chars knows no other separator: "1,5E3" read with a
    // comma separator becomes "1.5e3".
    std::string text = t.digits;
    text.insert(size_t(t.pointPos), 1, '.');
    text += 'e';
    text += std::to_string(t.exponent);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars gives the same error for too large and too small, so the decimal position
    // decides: "1E400" gives 401 and is refused, "1E-400" gives -399 and becomes 0.
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is no valid value.
        if (t.exponent + t.pointPos > 0)
            return false;
        v = 0;
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return false;
    }
    // The sign is applied last, so "-0" gives negative zero.
    out = t.negative ? -v : v;
    return true;
}

double StrToFloat(const QString& s, const FormatSettings& fs)
{
    double v = 0;
    if (!TryStrToFloat(s, v, fs))
        invalidFloat(s);
    return v;
}

bool TryStrToCurr(const QString& s, Currency& out, const FormatSettings& fs)
{
    FloatText t;
    if (!scanFloat(s, fs.decimalSeparator, t))
        return false;
    // Works on the decimal digits and never passes through a double, so no binary rounding creeps
    // in. Point position and exponent add up: "1.5E2" is the digits 15 with the point after 3
    // places. The clamp comes before the narrowing to int.
    const DecimalDigits d = DecimalDigits::fromDigits(QString::fromLatin1(t.digits),
        int(std::clamp(t.pointPos + t.exponent, -100000L, 100000L)), t.negative);
    int64_t raw = 0;
    if (!d.toScaledHalfEven(4, raw))
        return false;
    out = Currency::fromRaw(raw);
    return true;
}

Currency StrToCurr(const QString& s, const FormatSettings& fs)
{
    Currency c;
    if (!TryStrToCurr(s, c, fs))
        invalidFloat(s);
    return c;
}

bool TryStrToInt(const QString& s, int& out)
{
    int64_t v = 0;
    if (!scanInteger(s, 32, v))
        return false;
    // scanInteger already kept v within 32 bits, so the cast loses nothing. On failure out stays
    // as it was.
    out = int(v);
    return true;
}

int StrToInt(const QString& s)
{
    int v = 0;
    if (!TryStrToInt(s, v))
        invalidInteger(s);
    return v;
}

bool TryStrToInt64(const QString& s, int64_t& out)
{
    return scanInteger(s, 64, out);
}

int64_t StrToInt64(const QString& s)
{
    int64_t v = 0;
    if (!TryStrToInt64(s, v))
        invalidInteger(s);
    return v;
}

int StrToIntDef(const QString& s, int def)
{
    int v = 0;
    // A number out of range gives def too: "3000000000" is not cut to the largest int.
    return TryStrToInt(s, v) ? v : def;
}
