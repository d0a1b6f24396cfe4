// Format: the platform's printf-like formatter over Value arguments.
#include "DecimalDigits.h"
#include "Exceptions.h"
#include "Format.h"

#include <cmath>

namespace {

[[noreturn]] void invalidFormat(const QString& fmt)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

// takeArg relies on this not returning: the throw keeps it from indexing past the last argument.
[[noreturn]] void missingArgument(const QString& fmt)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(fmt));
}

bool isInteger(const Value& v)
{
    return v.type() == ValueType::Int32 || v.type() == ValueType::Int64;
}

// Wider than its name: date-times pass along with numeric values, and digitsOf reads them as
// doubles.
bool isFloat(const Value& v)
{
    return v.isNumeric() || v.type() == ValueType::DateTime;
}

// Currency and integers go in as whole numbers with a count of decimals (12.5 as 125000 and 4), so
// large values lose no digits by passing through a double.
DecimalDigits digitsOf(const Value& v)
{
    if (v.type() == ValueType::Currency)
        return DecimalDigits::fromRaw(v.toCurrency().raw(), 4);
    if (isInteger(v))
        return DecimalDigits::fromRaw(v.toInt64(), 0);
    return DecimalDigits::fromDouble(v.toDouble());
}

// Expects digits without a sign. fromRight is the number of digits still to come, so "1234567"
// gets a separator after the 1 and the 4, and none at the end.
QString group(const QString& digits, QChar sep)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        const int fromRight = n - 1 - i;
        if (fromRight > 0 && fromRight % 3 == 0)
            out += sep;
    }
    return out;
}

// The sign is decided after rounding, so -0.001 with two decimals gives "0.00" and not "-0.00".
QString fixedText(DecimalDigits d, int decimals, bool thousands, const FormatSettings& fs)
{
    d.roundToDecimals(decimals);
    QString s = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
    s += thousands ? group(d.integerPart(), fs.thousandSeparator) : d.integerPart();
    if (decimals > 0)
        s += fs.decimalSeparator + d.fractionPart(decimals);
    return s;
}

// digits counts all significant digits. 1234.5 with 3 of them has exponent 4, hence a power of 3;
// setting the exponent to 1 leaves one digit before the separator, giving "1.23E+003".
QString exponentText(DecimalDigits d, int digits, const FormatSettings& fs)
{
    digits = std::clamp(digits, 1, 18);
    d.roundToDigits(digits);
    QString s = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
    const int exp = d.isZero() ? 0 : d.exponent - 1;
    DecimalDigits m = d;
    m.exponent = 1;
    s += m.integerPart();
    if (digits > 1)
        s += fs.decimalSeparator + m.fractionPart(digits - 1);
    QString e = QString::number(std::abs(exp));
    if (e.size() < 3)
        e.prepend(QString(3 - e.size(), QLatin1Char('0')));
    return s + QLatin1Char('E') + (exp < 0 ? QLatin1Char('-') : QLatin1Char('+')) + e;
}

// The precision is the least number of digits, sign not counted: -5 with precision 3 gives "-005".
QString intText(const Value& v, QChar type, int precision, const QString& fmt)
{
    if (!isInteger(v))
        invalidFormat(fmt);
    const int64_t n = v.toInt64();
    const bool is32 = v.type() == ValueType::Int32;
    QString digits;
    bool negative = false;
    if (type == QLatin1Char('d')) {
        negative = n < 0;
        // Negated as unsigned, because the magnitude of the smallest 64-bit integer does not fit
        // the signed type.
        digits = QString::number(negative ? uint64_t(0) - uint64_t(n) : uint64_t(n));
    } else {
        // A 32-bit value is narrowed first, so -1 in hexadecimal is FFFFFFFF and not sixteen F's.
        const uint64_t u = is32 ? uint64_t(uint32_t(n)) : uint64_t(n);
        digits = type == QLatin1Char('u') ? QString::number(u) : QString::number(u, 16).toUpper();
    }
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Each specifier is read in the order index, "-", width, precision, type. next is the shared
// argument cursor: an index moves it and later specifiers go on from there, so "%1:s %s" takes
// arguments 1 and 2, counted from 0.
QString formatImpl(const QString& fmt, const Value* args, int argc, const FormatSettings& fs)
{
    QString out;
    int next = 0;
    const int n = int(fmt.size());
    auto takeArg = [&]() -> const Value& {
        if (next >= argc)
            missingArgument(fmt);
        return args[next++];
    };
    // Moves i past the number and tells whether there was one; without one the value is 0. A "*"
    // uses up an argument, and a negative one counts as 0.
    auto readNumber = [&](int& i, int& value) -> bool {
        if (i < n && fmt[i] == QLatin1Char('*')) {
            const Value& a = takeArg();
            if (!isInteger(a))
                invalidFormat(fmt);
            value = int(std::clamp<int64_t>(a.toInt64(), 0, 1 << 20)); // no runaway padding
            ++i;
            return true;
        }
        bool any = false;
        value = 0;
        while (i < n && fmt[i].isDigit()) {
            // Capped at each digit, so a long run of digits cannot overflow the int.
            value = std::min(value * 10 + fmt[i].digitValue(), 1 << 20);
            ++i;
            any = true;
        }
        return any;
    };
    for (int i = 0; i < n; ++i) {
        if (fmt[i] != QLatin1Char('%')) {
            out += fmt[i];
            continue;
        }
        ++i;
        if (i >= n)
            invalidFormat(fmt);
        if (fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        int num = 0;
        const int start = i;
        // A leading number may be an index or the width, and only the colon tells them apart:
        // "%5:d" picks argument 5, "%5d" pads to five characters.
        if (readNumber(i, num) && i < n && fmt[i] == QLatin1Char(':')) {
            if (num < 0 || num >= argc)
                missingArgument(fmt);
            next = num;
            ++i;
        } else {
            i = start; // it was the width; read it again below
            if (fmt[i] == QLatin1Char('*'))
                --next; // the argument taken for it is read again as the width
        }
        bool left = false;
        if (i < n && fmt[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(i, width);
        // -1 means no precision was given, which differs from a bare ".": "%f" shows two decimals,
        // "%.f" none.
        int precision = -1;
        if (i < n && fmt[i] == QLatin1Char('.')) {
            ++i;
            if (!readNumber(i, precision))
                precision = 0;
        }
        if (i >= n)
            invalidFormat(fmt);
        const QChar type = fmt[i].toLower();
        // Taken after any "*", so the arguments run width, precision, value: "%*.*f" with 8, 2 and
        // x.
        const Value& arg = takeArg();
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': text = intText(arg, type, precision, fmt); break;
        // Always sixteen hexadecimal digits, whatever precision was written.
        case 'p': text = intText(arg, QLatin1Char('x'), 16, fmt); break;
        case 'f':
        case 'n':
        case 'm':
            if (!isFloat(arg))
                invalidFormat(fmt);
            text = fixedText(
                digitsOf(arg), precision < 0 ? 2 : std::min(precision, 18), type != QLatin1Char('f'), fs);
            // A "$" goes in front with the minus before it, as in "-$5.00"; any other currency
            // text follows the number after a blank.
            if (type == QLatin1Char('m'))
                text = fs.currencyString == QLatin1String("$")
                    ? (text.startsWith(QLatin1Char('-')) ? QStringLiteral("-$") + text.mid(1)
                                                         : QStringLiteral("$") + text)
                    : text + QLatin1Char(' ') + fs.currencyString;
            break;
        case 'e':
            if (!isFloat(arg))
                invalidFormat(fmt);
            text = exponentText(digitsOf(arg), precision < 0 ? 15 : precision, fs);
            break;
        case 'g': {
            if (!isFloat(arg))
                invalidFormat(fmt);
            // A precision of 0 counts as not given here, unlike for "f".
            const int digits = precision <= 0 ? 15 : std::min(precision, 15);
            DecimalDigits d = digitsOf(arg);
            d.roundToDigits(digits);
            text = GeneralFloatText(d, digits, fs);
            break;
        }
        case 's':
            if (arg.isArray())
                invalidFormat(fmt);
            text = arg.toString();
            // For text the precision is the greatest length: "%.3s" of "abcdef" gives "abc".
            if (precision >= 0 && precision < text.size())
                text.truncate(precision);
            break;
        default: invalidFormat(fmt);
        }
        // The width only pads; longer text is kept whole.
        if (text.size() < width) {
            const QString pad(width - text.size(), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

} // namespace

// The list outlives the call, and the result keeps no pointer into it.
QString Format(const QString& fmt, std::initializer_list<Value> args, const FormatSettings& fs)
{
    return formatImpl(fmt, args.begin(), int(args.size()), fs);
}

QString Format(const QString& fmt, const ValueList& args, const FormatSettings& fs)
{
    return formatImpl(fmt, args.constData(), int(args.size()), fs);
}
