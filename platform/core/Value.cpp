/*
 * Builds, converts and compares values that carry a type tag (m_type) beside their data (m_data).
 * Int32 and Int64 share the int64_t alternative, and Double and DateTime share the double one, so
 * the tag decides what a stored number means, and tag and alternative must always agree or
 * std::get throws. Conversions switch on the tag: Unassigned gives false, zero or empty text,
 * while Null and arrays have no number and end in cannotConvert(). Text is parsed by trying one
 * reading after another, and the first that succeeds wins.
 */
#include "Value.h"

#include "Exceptions.h"
#include "Format.h"

#include <cmath>
#include <limits>

namespace {

// These names go into the conversion messages, so changing one changes the error text.
QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::Unassigned: return QStringLiteral("Empty");
    case ValueType::Null: return QStringLiteral("Null");
    case ValueType::Bool: return QStringLiteral("Boolean");
    case ValueType::Int32: return QStringLiteral("Integer");
    case ValueType::Int64: return QStringLiteral("Int64");
    case ValueType::Double: return QStringLiteral("Double");
    case ValueType::Currency: return QStringLiteral("Currency");
    case ValueType::DateTime: return QStringLiteral("Date");
    case ValueType::String: return QStringLiteral("UnicodeString");
    case ValueType::Array: return QStringLiteral("Array Variant");
    }
    return QStringLiteral("Unknown");
}

// Being [[noreturn]], it lets the converters end with this call and no return value. Null to Int32
// reads "Could not convert variant of type (Null) into type (Integer)".
[[noreturn]] void cannotConvert(ValueType from, ValueType to)
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(typeName(from), typeName(to)));
}

// Surrounding spaces and letter case are ignored, so " TRUE " counts. When the result is false,
// out is left untouched.
bool boolText(const QString& s, bool& out)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

// A double rounded to an integer, halves to even; false when it does not fit 64 bits.
bool roundToInt64(double d, int64_t& out)
{
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(d);
    // The bounds differ because -2^63 fits in int64_t and 2^63 does not. Infinities and NaN are
    // refused here too, since casting them would be undefined.
    if (!std::isfinite(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        return false;
    out = int64_t(r);
    return true;
}

} // namespace

// Only the tag is set: nothing here reads m_data of a Null value.
Value Value::null()
{
    Value v;
    v.m_type = ValueType::Null;
    return v;
}

// The number stays stored as a double and only the tag changes, which makes toString() write it as
// a date.
Value Value::fromDateTime(TDateTime dt)
{
    Value v(dt);
    v.m_type = ValueType::DateTime;
    return v;
}

int Value::varType() const
{
    switch (m_type) {
    case ValueType::Unassigned: return varEmpty;
    case ValueType::Null: return varNull;
    case ValueType::Bool: return varBoolean;
    case ValueType::Int32: return varInteger;
    case ValueType::Int64: return varInt64;
    case ValueType::Double: return varDouble;
    case ValueType::Currency: return varCurrency;
    case ValueType::DateTime: return varDate;
    case ValueType::String: return varUString;
    case ValueType::Array: return varArray | 12; // array of variants
    }
    return varEmpty;
}

// Bool and DateTime are left out; operator== adds DateTime for itself.
bool Value::isNumeric() const
{
    return m_type == ValueType::Int32 || m_type == ValueType::Int64 || m_type == ValueType::Double
        || m_type == ValueType::Currency;
}

bool Value::toBool() const
{
    switch (m_type) {
    case ValueType::Unassigned: return false;
    case ValueType::Bool: return std::get<bool>(m_data);
    case ValueType::Int32:
    case ValueType::Int64: return std::get<int64_t>(m_data) != 0;
    case ValueType::Double:
    case ValueType::DateTime: return std::get<double>(m_data) != 0;
    case ValueType::Currency: return std::get<Currency>(m_data).raw() != 0;
    case ValueType::String: {
        const QString& s = std::get<QString>(m_data);
        bool b = false;
        // The words are tried before numbers: "false" gives false, "2.5" gives true and "0" gives
        // false.
        if (boolText(s, b))
            return b;
        double d = 0;
        if (TryStrToFloat(s, d))
            return d != 0;
        break;
    }
    default: break;
    }
    cannotConvert(m_type, ValueType::Bool);
}

int64_t Value::toInt64() const
{
    int64_t r = 0;
    switch (m_type) {
    case ValueType::Unassigned: return 0;
    // True counts as -1, not 1, in all the numeric conversions; toBool() accepts any number other
    // than zero as true.
    case ValueType::Bool: return std::get<bool>(m_data) ? -1 : 0;
    case ValueType::Int32:
    case ValueType::Int64: return std::get<int64_t>(m_data);
    case ValueType::Double:
    case ValueType::DateTime:
        if (!roundToInt64(std::get<double>(m_data), r))
            throw EIntOverflow(QStringLiteral("Integer overflow"));
        return r;
    case ValueType::Currency: return std::get<Currency>(m_data).round();
    case ValueType::String: {
        const QString& s = std::get<QString>(m_data);
        // Whole numbers are parsed directly first, because a double holds only 53 bits:
        // "9007199254740993" would come back ending in 992. Other numeric text, such as "2.5", is
        // read as a double and rounded like a stored one.
        if (TryStrToInt64(s, r))
            return r;
        double d = 0;
        if (TryStrToFloat(s, d)) {
            if (!roundToInt64(d, r))
                throw EIntOverflow(QStringLiteral("Integer overflow"));
            return r;
        }
        bool b = false;
        if (boolText(s, b))
            return b ? -1 : 0;
        break;
    }
    default: break;
    }
    cannotConvert(m_type, ValueType::Int64);
}

int Value::toInt() const
{
    int64_t v = 0;
    try {
        v = toInt64();
    } catch (const EVariantError&) {
        // Thrown anew so that the message names Integer, the type asked for, instead of Int64.
        cannotConvert(m_type, ValueType::Int32);
    }
    // The range is checked before the cast: 2147483648 throws instead of wrapping to a negative
    // number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return int(v);
}

double Value::toDouble() const
{
    switch (m_type) {
    case ValueType::Unassigned: return 0;
    case ValueType::Bool: return std::get<bool>(m_data) ? -1 : 0;
    case ValueType::Int32:
    // Integers beyond 2^53 in size may be rounded to the nearest double.
    case ValueType::Int64: return double(std::get<int64_t>(m_data));
    case ValueType::Double:
    case ValueType::DateTime: return std::get<double>(m_data);
    case ValueType::Currency: return std::get<Currency>(m_data).toDouble();
    case ValueType::String: {
        const QString& s = std::get<QString>(m_data);
        double d = 0;
        if (TryStrToFloat(s, d))
            return d;
        bool b = false;
        if (boolText(s, b))
            return b ? -1 : 0;
        break;
    }
    default: break;
    }
    cannotConvert(m_type, ValueType::Double);
}

Currency Value::toCurrency() const
{
    switch (m_type) {
    case ValueType::Unassigned: return Currency();
    case ValueType::Bool: return Currency::fromInt(std::get<bool>(m_data) ? -1 : 0);
    case ValueType::Int32:
    case ValueType::Int64: return Currency::fromInt(std::get<int64_t>(m_data));
    case ValueType::Double:
    case ValueType::DateTime: return Currency::fromDouble(std::get<double>(m_data));
    case ValueType::Currency: return std::get<Currency>(m_data);
    case ValueType::String: {
        const QString& s = std::get<QString>(m_data);
        Currency c;
        // Text is parsed straight to Currency, without passing through a double.
        if (TryStrToCurr(s, c))
            return c;
        bool b = false;
        if (boolText(s, b))
            return Currency::fromInt(b ? -1 : 0);
        break;
    }
    default: break;
    }
    cannotConvert(m_type, ValueType::Currency);
}

TDateTime Value::toDateTime() const
{
    if (m_type == ValueType::String) {
        const QString& s = std::get<QString>(m_data);
        TDateTime dt = 0;
        if (TryStrToDateTime(s, dt))
            return dt;
        double d = 0;
        if (TryStrToFloat(s, d))
            return d;
        cannotConvert(m_type, ValueType::DateTime);
    }
    try {
        // Numbers are taken as the date's own double, and Bool True gives -1. The catch makes the
        // message name Date instead of Double.
        return toDouble();
    } catch (const EVariantError&) {
        cannotConvert(m_type, ValueType::DateTime);
    }
}

QString Value::toString() const
{
    switch (m_type) {
    case ValueType::Unassigned:
    // Null gives empty text here, although the numeric conversions throw for it.
    case ValueType::Null: return QString();
    case ValueType::Bool: return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case ValueType::Int32:
    case ValueType::Int64: return QString::number(std::get<int64_t>(m_data));
    case ValueType::Double: return FloatToStr(std::get<double>(m_data));
    case ValueType::DateTime: return DateTimeToStr(std::get<double>(m_data));
    case ValueType::Currency: return CurrToStr(std::get<Currency>(m_data));
    case ValueType::String: return std::get<QString>(m_data);
    case ValueType::Array: break;
    }
    cannotConvert(m_type, ValueType::String);
}

// The reference points into this value, so it must not be used after the value is destroyed or
// given other contents.
const ValueList& Value::toList() const
{
    if (m_type != ValueType::Array)
        throw EVariantError(QStringLiteral("Invalid variant type conversion"));
    return std::get<ValueList>(m_data);
}

// Numbers and dates compare by amount whatever their types; otherwise the types must match first.
// So Bool True does not equal Int32 -1, and Unassigned does not equal Null.
bool Value::operator==(const Value& o) const
{
    const bool numA = isNumeric() || m_type == ValueType::DateTime;
    const bool numB = o.isNumeric() || o.m_type == ValueType::DateTime;
    if (numA && numB) {
        const bool exactA
            = m_type == ValueType::Int32 || m_type == ValueType::Int64 || m_type == ValueType::Currency;
        const bool exactB
            = o.m_type == ValueType::Int32 || o.m_type == ValueType::Int64 || o.m_type == ValueType::Currency;
        if (exactA && exactB) {
            // Compare as fixed-point with room to spare: no rounding of large integers.
            auto scaled = [](const Value& v) -> __int128 {
                // A Currency's raw number already counts units of 1/Scale, so integers are
                // multiplied by Scale to match. In 64 bits that product could overflow for large
                // integers.
                return v.m_type == ValueType::Currency
                    ? __int128(std::get<Currency>(v.m_data).raw())
                    : __int128(std::get<int64_t>(v.m_data)) * Currency::Scale;
            };
            return scaled(*this) == scaled(o);
        }
        // With a Double or DateTime on either side both become doubles, so Int64 9007199254740993
        // equals Double 9007199254740992, and NaN equals nothing, itself included.
        return toDouble() == o.toDouble();
    }
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case ValueType::Unassigned:
    case ValueType::Null: return true;
    case ValueType::Bool: return std::get<bool>(m_data) == std::get<bool>(o.m_data);
    case ValueType::String: return std::get<QString>(m_data) == std::get<QString>(o.m_data);
    // Lists compare element by element, through this same operator.
    case ValueType::Array: return std::get<ValueList>(m_data) == std::get<ValueList>(o.m_data);
    // Numeric and date types have already been answered above.
    default: return false;
    }
}
