/*
 * Turns the stored value of one column into typed numbers, dates and texts, and turns entered
 * input back into what the column stores. A field holds no value itself: the readers go through
 * value(), which fetches the active record's entry at m_index from the data set. Writes run the
 * other way: parseText reads entered text, the setters meet in setValue, and convert fits the
 * value to the type, range and size before the data set receives it. The type-group functions
 * steer all these paths, so moving a type to another group changes reading, writing and formatting
 * together.
 */
#include "data/Field.h"
#include "data/DataSet.h"
#include "core/Format.h"

#include <cmath>
#include <limits>

bool IsStringFieldType(FieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar;
}

// Memos are kept apart from strings because convert cuts strings to m_size but stores memo text at
// full length.
bool IsMemoFieldType(FieldType t)
{
    return t == ftMemo || t == ftFmtMemo || t == ftWideMemo;
}

bool IsIntegerFieldType(FieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftByte:
    case ftShortint:
    case ftLongWord:
    case ftAutoInc:
    case ftLargeint: return true;
    default: return false;
    }
}

bool IsFloatFieldType(FieldType t)
{
    return t == ftFloat || t == ftSingle || t == ftExtended;
}

// ftBCD and ftFMTBcd belong here too, so their values pass through Currency, not double, when they
// are read as text, parsed or converted.
bool IsCurrencyFieldType(FieldType t)
{
    return t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

bool IsDateTimeFieldType(FieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

bool IsNumericFieldType(FieldType t)
{
    return IsIntegerFieldType(t) || IsFloatFieldType(t) || IsCurrencyFieldType(t);
}

QString FieldTypeName(FieldType t)
{
    // Indexed by the enumerator's ordinal, so the order must match FieldType exactly; a new type
    // needs its name at the same position, or later names shift.
    static const char* const names[] = {"ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord",
        "ftBoolean", "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes",
        "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
        "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray",
        "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch",
        "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar", "ftWideMemo", "ftOraTimeStamp",
        "ftOraInterval", "ftLongWord", "ftShortint", "ftByte", "ftExtended", "ftConnection", "ftParams",
        "ftStream", "ftTimeStampOffset", "ftObject", "ftSingle"};
    const int n = int(sizeof(names) / sizeof(names[0]));
    // The bounds test covers ordinals cast from plain integers: a negative or too large one yields
    // "ftUnknown" instead of reading past the table.
    return t >= 0 && t < n ? QString::fromLatin1(names[t]) : QStringLiteral("ftUnknown");
}

namespace {

struct IntRange {
    int64_t low;
    int64_t high;
};

// Inclusive limits that convert enforces and holdsAsIs tests; both use this function so that a
// bulk load and a single write accept the same numbers.
IntRange integerRange(FieldType t)
{
    switch (t) {
    case ftSmallint: return {-32768, 32767};
    case ftWord: return {0, 65535};
    case ftByte: return {0, 255};
    case ftShortint: return {-128, 127};
    case ftLongWord: return {0, 4294967295LL};
    case ftLargeint: return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    // Reached by ftInteger and ftAutoInc, which are both 32 bits wide. A new integer type without
    // its own case would get this range too.
    default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    }
}

// A number typed with "." or "," as the decimal separator and blanks anywhere, in the
// invariant form "123.45" that the core parsers read with an invariant format.
QString normalizeNumberText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        // Blanks include the no-break space, which some locales use to group digits, so "1 234,5"
        // becomes "1234.5".
        if (c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QLatin1Char('\t'))
            continue;
        // A comma is always taken as the decimal separator, never as a grouping sign: "1,234" is
        // read as 1.234.
        out += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    return out;
}

// Built on first use and then shared. Number parsing uses it so that the result does not depend on
// the user's regional settings.
const FormatSettings& invariantSettings()
{
    static const FormatSettings fs = FormatSettings::invariant();
    return fs;
}

// Reads one to three numbers split at the time separator; parts left out stay 0, so with ":" the
// text "9:30" gives 9, 30, 0.
TDateTime parseTime(const QString& s, const FormatSettings& fs)
{
    const QStringList parts = s.trimmed().split(fs.timeSeparator);
    int values[3] = {0, 0, 0};
    // The upper limit also protects the three-element array below. The loop stops at the first
    // part that is no number, because toInt clears ok.
    bool ok = parts.size() >= 1 && parts.size() <= 3;
    for (int i = 0; ok && i < parts.size(); ++i)
        values[i] = parts[i].trimmed().toInt(&ok);
    TDateTime result = 0;
    // TryEncodeTime runs only when every part was a number, and its refusal ends in the same error
    // as a malformed text.
    if (!ok || !TryEncodeTime(values[0], values[1], values[2], 0, result))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(s));
    return result;
}

} // namespace

Field::Field(DataSet* dataSet, const FieldDef& def, int index)
    : m_dataSet(dataSet),
      m_name(def.name),
      m_type(def.type),
      m_kind(def.kind),
      m_size(def.size),
      m_index(index),
      m_displayLabel(def.displayLabel),
      m_displayFormat(def.displayFormat),
      m_editFormat(def.editFormat),
      m_visible(def.visible),
      m_readOnly(def.readOnly),
      m_required(def.required),
      m_alignment(IsNumericFieldType(def.type) ? taRightJustify : taLeftJustify),
      m_displayWidth(def.displayWidth),
      m_lookupDataSet(def.lookupDataSet),
      m_keyFields(def.keyFields),
      m_lookupKeyFields(def.lookupKeyFields),
      m_lookupResultField(def.lookupResultField)
{
    // A string field always ends up with a positive size, so convert has a length to cut to and
    // displayWidth a width to return.
    if (IsStringFieldType(m_type) && m_size <= 0)
        m_size = 20;
}

QString Field::displayLabel() const
{
    return m_displayLabel.isEmpty() ? m_name : m_displayLabel;
}

void Field::setDisplayLabel(const QString& label)
{
    // The raw label is stored, even when empty; displayLabel() then falls back to the name. The
    // event tells the data set that the layout changed.
    m_displayLabel = label;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

void Field::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

void Field::setVisible(bool visible)
{
    // An unchanged flag returns early and raises no layout event, unlike the label, format and
    // alignment setters, which notify on each call.
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

void Field::setAlignment(Alignment a)
{
    m_alignment = a;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

// An explicit width wins, then the size of a string field. A Boolean gets 5, the length of
// "False", and other types get 10.
int Field::displayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    if (IsStringFieldType(m_type))
        return m_size;
    if (m_type == ftBoolean)
        return 5;
    return 10;
}

// Rebuilds a definition from the current state, so changes made since construction are included
// and an unsized string reports 20. Alignment, origin, Boolean texts and handlers have no place in
// FieldDef and are not carried over.
FieldDef Field::definition() const
{
    FieldDef d;
    d.name = m_name;
    d.type = m_type;
    d.size = m_size;
    d.kind = m_kind;
    d.displayLabel = m_displayLabel;
    d.displayFormat = m_displayFormat;
    d.editFormat = m_editFormat;
    d.visible = m_visible;
    d.readOnly = m_readOnly;
    d.required = m_required;
    d.displayWidth = m_displayWidth;
    d.lookupDataSet = m_lookupDataSet;
    d.keyFields = m_keyFields;
    d.lookupKeyFields = m_lookupKeyFields;
    d.lookupResultField = m_lookupResultField;
    return d;
}

DataSet* Field::lookupDataSet() const
{
    // The QPointer turns null when the data set is destroyed, so callers must check the result.
    return m_lookupDataSet.data();
}

void Field::setLookupDataSet(DataSet* dataSet)
{
    m_lookupDataSet = dataSet;
}

bool Field::canModify() const
{
    return !m_readOnly && m_dataSet && m_dataSet->canModify();
}

// ---- reading ----

bool Field::isNull() const
{
    return !m_dataSet || m_dataSet->activeValue(m_index).isEmptyOrNull();
}

Value Field::value() const
{
    if (!m_dataSet)
        return Value::null();
    const Value& v = m_dataSet->activeValue(m_index);
    // Unassigned is reported as Null, so the typed readers need to test only isNull().
    return v.isUnassigned() ? Value::null() : v;
}

// Gives the plain text of the value, without display or edit formats; defaultText falls back to it
// for the types it does not format itself. Null gives an empty string.
QString Field::asString() const
{
    const Value v = value();
    if (v.isNull())
        return {};
    if (IsStringFieldType(m_type) || IsMemoFieldType(m_type))
        return v.toString();
    if (IsIntegerFieldType(m_type))
        return QString::number(v.toInt64());
    if (IsFloatFieldType(m_type))
        return FloatToStr(v.toDouble());
    if (IsCurrencyFieldType(m_type))
        return CurrToStr(v.toCurrency());
    switch (m_type) {
    case ftBoolean: {
        // QStringList::value returns an empty string for a missing part, so display values without
        // ";" give an empty text for False.
        const QStringList parts = m_displayValues.split(QLatin1Char(';'));
        if (v.toBool())
            return parts.value(0);
        return parts.value(1);
    }
    case ftDate: return FormatDateTime(formatSettings().shortDateFormat, v.toDateTime());
    case ftTime: return FormatDateTime(formatSettings().longTimeFormat, v.toDateTime());
    case ftDateTime:
    case ftTimeStamp: return DateTimeToStr(v.toDateTime());
    default: return v.toString();
    }
}

int Field::asInteger() const
{
    const Value v = value();
    return v.isNull() ? 0 : v.toInt();
}

int64_t Field::asLargeInt() const
{
    const Value v = value();
    return v.isNull() ? 0 : v.toInt64();
}

double Field::asFloat() const
{
    const Value v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

Currency Field::asCurrency() const
{
    const Value v = value();
    return v.isNull() ? Currency() : v.toCurrency();
}

bool Field::asBoolean() const
{
    const Value v = value();
    if (v.isNull())
        return false;
    // This path does not consult the display values: "yes", "True" and "1" read as true, and other
    // first letters or an empty text as false.
    if (v.isString()) {
        // A text field answers by its first letter, as the platform's text fields do.
        const QString s = v.toString();
        if (s.isEmpty())
            return false;
        const QChar c = s[0].toUpper();
        return c == QLatin1Char('Y') || c == QLatin1Char('T') || c == QLatin1Char('1');
    }
    return v.toBool();
}

TDateTime Field::asDateTime() const
{
    const Value v = value();
    return v.isNull() ? 0.0 : v.toDateTime();
}

// ---- writing ----

Value Field::parseText(const QString& s) const
{
    // Text fields keep the input untrimmed, and empty text stays an empty string here rather than
    // becoming Null.
    if (IsStringFieldType(m_type) || IsMemoFieldType(m_type))
        return Value(s);
    const QString t = s.trimmed();
    if (t.isEmpty())
        return Value::null();
    if (IsIntegerFieldType(m_type)) {
        int64_t n = 0;
        // Only the 64-bit parse happens here; the range of the field's own type is checked later
        // in convert.
        if (!TryStrToInt64(t, n))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return Value(n);
    }
    if (IsFloatFieldType(m_type)) {
        double d = 0;
        if (!TryStrToFloat(normalizeNumberText(t), d, invariantSettings()))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return Value(d);
    }
    if (IsCurrencyFieldType(m_type)) {
        Currency c;
        if (!TryStrToCurr(normalizeNumberText(t), c, invariantSettings()))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return Value(c);
    }
    switch (m_type) {
    case ftBoolean: {
        // The False word is tested first, so an entry that begins both words is taken as false.
        // With "True;False", "f" gives false and "tr" gives true.
        const QStringList parts = m_displayValues.split(QLatin1Char(';'));
        // The typed text may be a prefix of either word ("T", "fal").
        if (parts.value(1).startsWith(t, Qt::CaseInsensitive))
            return Value(false);
        if (parts.value(0).startsWith(t, Qt::CaseInsensitive))
            return Value(true);
        throw EFieldValueError(
            QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(s, displayLabel()));
    }
    case ftDate: return Value::fromDateTime(StrToDate(t));
    case ftTime: return Value::fromDateTime(parseTime(t, formatSettings()));
    case ftDateTime:
    case ftTimeStamp: return Value::fromDateTime(StrToDateTime(t));
    default: return Value(s);
    }
}

// Brings a value into the field's storage form, or raises. Running it on its own result changes
// nothing, which is why setAsString can parse first and still go through setValue.
Value Field::convert(const Value& v) const
{
    if (v.isEmptyOrNull())
        return Value::null();
    if (IsStringFieldType(m_type)) {
        QString s = v.toString();
        // Overlong text is cut without an error: with size 3, "abcd" is stored as "abc".
        if (m_size > 0 && s.size() > m_size)
            s.truncate(m_size);
        return Value(s);
    }
    if (IsMemoFieldType(m_type))
        return Value(v.toString());
    if (v.isString()) {
        // A typed integer still gets the field's range check and width.
        const Value parsed = parseText(*v.stringData());
        // The recursion is one level deep, because parseText returns a number for integer fields.
        // "300" for an ftByte field parses to 300 and is then refused against 0 to 255.
        return IsIntegerFieldType(m_type) && !parsed.isEmptyOrNull() ? convert(parsed) : parsed;
    }
    if (IsIntegerFieldType(m_type)) {
        const int64_t n = v.toInt64();
        const IntRange r = integerRange(m_type);
        if (n < r.low || n > r.high)
            throw EFieldValueError(
                QStringLiteral("'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
                    .arg(n)
                    .arg(displayLabel())
                    .arg(r.low)
                    .arg(r.high));
        // ftLongWord stays 64 bits wide because its upper limit, 4294967295, does not fit in an
        // int. The other types passed the range check, so the narrowing below loses nothing.
        if (m_type == ftLargeint || m_type == ftLongWord)
            return Value(n);
        return Value(int(n));
    }
    if (IsFloatFieldType(m_type))
        return Value(v.toDouble());
    if (IsCurrencyFieldType(m_type))
        return Value(v.toCurrency());
    switch (m_type) {
    case ftBoolean: return Value(v.toBool());
    // The whole part of a date-time is the day and the fraction the time of day: 45000.75 becomes
    // 45000 here and 0.75 for ftTime.
    case ftDate: return Value::fromDateTime(std::trunc(v.toDateTime()));
    case ftTime: {
        const double d = v.toDateTime();
        // fabs keeps the time positive for days before the zero date: -1.25 gives 0.25.
        return Value::fromDateTime(std::fabs(d - std::trunc(d)));
    }
    case ftDateTime:
    case ftTimeStamp: return Value::fromDateTime(v.toDateTime());
    default: return v;
    }
}

// Must stay in step with convert: answering true for a value that convert would change lets a bulk
// load store it unconverted. A false answer only costs the conversion.
bool Field::holdsAsIs(const Value& v) const
{
    switch (v.type()) {
    case ValueType::Null: return true;
    case ValueType::String:
        return IsMemoFieldType(m_type)
            || (IsStringFieldType(m_type) && (m_size <= 0 || v.stringData()->size() <= m_size));
    case ValueType::Int32:
        // A 32-bit value fits the 32-bit fields; narrower ones check their range.
        if (m_type == ftInteger || m_type == ftAutoInc)
            return true;
        // ftLargeint and ftLongWord are excluded because convert would widen the value to 64 bits,
        // so it would not stay as it is.
        return IsIntegerFieldType(m_type) && m_type != ftLargeint && m_type != ftLongWord
            && v.toInt64() >= integerRange(m_type).low && v.toInt64() <= integerRange(m_type).high;
    case ValueType::Int64:
        return m_type == ftLargeint
            || (m_type == ftLongWord && v.toInt64() >= 0 && v.toInt64() <= integerRange(m_type).high);
    case ValueType::Double: return IsFloatFieldType(m_type);
    case ValueType::Bool: return m_type == ftBoolean;
    // ftDate and ftTime are left out, since convert drops the time or the day from their values.
    case ValueType::DateTime: return m_type == ftDateTime || m_type == ftTimeStamp;
    default: return false;
    }
}

void Field::setValue(const Value& v)
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(m_name));
    // convert runs before the call, so a refused value raises before the data set is touched.
    m_dataSet->setFieldValue(this, convert(v));
}

void Field::setAsString(const QString& s)
{
    // The text is handled in two steps: parseText gives it a type, then convert inside setValue
    // applies the range or cuts it to the size.
    setValue(parseText(s));
}

void Field::setAsInteger(int v)
{
    setValue(Value(v));
}
void Field::setAsLargeInt(int64_t v)
{
    setValue(Value(v));
}
void Field::setAsFloat(double v)
{
    setValue(Value(v));
}
void Field::setAsCurrency(Currency v)
{
    setValue(Value(v));
}
void Field::setAsBoolean(bool v)
{
    setValue(Value(v));
}
void Field::setAsDateTime(TDateTime v)
{
    setValue(Value::fromDateTime(v));
}
void Field::clear()
{
    setValue(Value::null());
}

// ---- texts ----

QString Field::defaultText(bool display) const
{
    const Value v = value();
    if (v.isNull())
        return {};
    // The edit text uses the edit format, falling back to the display format.
    const QString& format = (display || m_editFormat.isEmpty()) ? m_displayFormat : m_editFormat;
    if (IsIntegerFieldType(m_type)) {
        // Only the display text of an integer is formatted; its edit text is plain digits, which
        // parseText can read back.
        if (display && !m_displayFormat.isEmpty())
            return FormatFloat(m_displayFormat, double(v.toInt64()));
        return QString::number(v.toInt64());
    }
    if (IsFloatFieldType(m_type))
        return format.isEmpty() ? FloatToStr(v.toDouble()) : FormatFloat(format, v.toDouble());
    if (IsCurrencyFieldType(m_type)) {
        if (!format.isEmpty())
            return FormatCurr(format, v.toCurrency());
        if (m_type == ftCurrency) // money without a format: two decimals, grouped when shown
            return FormatCurr(display ? QStringLiteral("#,##0.00") : QStringLiteral("0.00"), v.toCurrency());
        return CurrToStr(v.toCurrency());
    }
    if (IsDateTimeFieldType(m_type)) {
        if (display && !m_displayFormat.isEmpty())
            return FormatDateTime(m_displayFormat, v.toDateTime());
        // Without a display format, and for edit text, dates use the regional formats of asString.
        return asString();
    }
    return asString();
}

QString Field::text() const
{
    if (onGetText) {
        QString t;
        // The text passed in starts empty, so a handler that sets nothing shows an empty text. It
        // should call defaultText rather than text() or displayText(), which would call the
        // handler again.
        onGetText(const_cast<Field&>(*this), t, false);
        return t;
    }
    return defaultText(false);
}

QString Field::displayText() const
{
    if (onGetText) {
        QString t;
        onGetText(const_cast<Field&>(*this), t, true);
        return t;
    }
    return defaultText(true);
}

void Field::setText(const QString& text)
{
    // The handler replaces the default write: unless it stores a value itself, for example through
    // setAsString, the field keeps its old one.
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}
