/*
 * Turns typed text into a number and a field's number into text. Key presses are filtered first.
 * On writing, setFieldText sends the text through parse, which normalizes it and checks the range,
 * and then stores it by the field's type. In the other direction fieldText gives a plain form for
 * editing or a formatted one for display. value and checkText use the same parse, so the three
 * agree on what counts as a number.
 */
#include "gui/DbNumberEdit.h"

#include "core/Format.h"

#include <QKeyEvent>
#include <cmath>

DbNumberEdit::DbNumberEdit(QWidget* parent) : DbLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

DbNumberEdit::~DbNumberEdit() = default;

void DbNumberEdit::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    showFieldValue();
}

void DbNumberEdit::setRange(double minValue, double maxValue)
{
    m_min = minValue;
    m_max = maxValue;
}

QString DbNumberEdit::normalizedText(const QString& text)
{
    const QChar decimal = formatSettings().decimalSeparator;
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // Both characters become the separator, whichever was typed: with "." as the separator, "1
        // 234,5" gives "1234.5".
        s.append(c == QLatin1Char('.') || c == QLatin1Char(',') ? decimal : c);
    }
    return s;
}

Value DbNumberEdit::parse(const QString& text) const
{
    const QString s = normalizedText(text);
    // A blank text leaves here, before the range check, so a range never forbids null.
    if (s.isEmpty())
        return Value::null();
    const double v = StrToFloat(s);
    // Both ends are allowed. With 0 to 100 set, 100 passes and -1 is refused.
    if ((m_min != 0 || m_max != 0) && (v < m_min || v > m_max))
        throw ERangeError(
            QStringLiteral("Value must be between %1 and %2").arg(FloatToStr(m_min), FloatToStr(m_max)));
    return Value(v);
}

Value DbNumberEdit::value() const
{
    return parse(text());
}

void DbNumberEdit::setValue(const Value& value)
{
    setText(value.isEmptyOrNull() ? QString() : FloatToStr(value.toDouble()));
}

QString DbNumberEdit::fieldText(const Field& field, bool editText) const
{
    if (!field.isNumeric())
        return DbLineEdit::fieldText(field, editText);
    if (field.isNull())
        return {};
    const FieldType type = field.dataType();
    // The edit form ignores the display format, so the text holds only the number that parse has
    // to read back.
    if (editText) {
        if (IsCurrencyFieldType(type))
            return CurrToStr(field.asCurrency());
        if (IsIntegerFieldType(type))
            return QString::number(field.asLargeInt());
        return FloatToStr(field.asFloat());
    }
    if (m_displayFormat.isEmpty())
        return field.displayText();
    return IsCurrencyFieldType(type) ? FormatCurr(m_displayFormat, field.asCurrency())
                                     : FormatFloat(m_displayFormat, field.asFloat());
}

void DbNumberEdit::setFieldText(Field& field, const QString& text)
{
    // Parsing comes before any change to the field, so a refused text throws and leaves the field
    // as it was.
    const Value v = parse(text);
    if (v.isNull()) {
        field.clear();
        return;
    }
    const FieldType type = field.dataType();
    const QString s = normalizedText(text);
    if (IsCurrencyFieldType(type)) {
        // The amount is converted from the text itself, not from the double in v, which cannot
        // hold most decimal fractions exactly.
        field.setAsCurrency(StrToCurr(s));
    } else if (IsIntegerFieldType(type)) {
        const double d = v.toDouble();
        // 3.0 equals its whole part and passes; 3.5 is compared with 3 and refused instead of
        // being cut.
        if (d != std::trunc(d))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        field.setAsLargeInt(int64_t(d));
    } else if (field.isNumeric()) {
        field.setAsFloat(v.toDouble());
    } else {
        field.setText(s);
    }
}

void DbNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
    if (plain && t.size() == 1 && t[0].isPrint()) {
        const QChar c = t[0];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // The base class gets a copy of the event with the text replaced. Its accepted state
            // is carried back, because Qt looks at the original event to decide whether the parent
            // gets the key.
            QKeyEvent sep(
                event->type(), event->key(), event->modifiers(), QString(formatSettings().decimalSeparator));
            DbLineEdit::keyPressEvent(&sep);
            event->setAccepted(sep.isAccepted());
            return;
        }
        const bool allowed = c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+')
            || c == QLatin1Char('e') || c == QLatin1Char('E') || c.isSpace();
        if (!allowed) {
            event->accept(); // not part of a number
            return;
        }
    }
    DbLineEdit::keyPressEvent(event);
}
