// The table's filter text: conditions "Field = value" joined by "and".
#include "data/MemTable.h"

namespace {

// One parsed pair; the value already has its type here, so "5" in quotes stays a text while a bare
// 5 is a number.
struct Condition {
    QString field;
    Value value;
};

[[noreturn]] void BadFilter(const QString& text)
{
    throw EDatabaseError(QStringLiteral("Filter expression incorrect: %1").arg(text));
}

// Reads the text from left to right with m_pos as the one shared position: each helper starts
// there and leaves it behind what it took. It keeps a reference, so the text must outlive the
// reader.
class FilterReader {
public:
    explicit FilterReader(const QString& text) : m_text(text) { }

    QList<Condition> read()
    {
        QList<Condition> conditions;
        // At least one condition is required, and after an "and" another must follow, because
        // condition() fails when it finds no further "=".
        for (;;) {
            conditions.append(condition());
            skipBlanks();
            if (atEnd())
                return conditions;
            if (!word(QStringLiteral("and")))
                BadFilter(m_text);
        }
    }

private:
    Condition condition()
    {
        // The name is all that stands before the next "=", so it may hold blanks: "Unit Price = 3"
        // gives "Unit Price".
        const qsizetype eq = m_text.indexOf(QLatin1Char('='), m_pos);
        if (eq < 0)
            BadFilter(m_text);
        Condition c;
        c.field = m_text.mid(m_pos, eq - m_pos).trimmed();
        if (c.field.startsWith(QLatin1Char('[')) && c.field.endsWith(QLatin1Char(']')))
            c.field = c.field.mid(1, c.field.size() - 2);
        if (c.field.isEmpty())
            BadFilter(m_text);
        m_pos = eq + 1;
        skipBlanks();
        c.value = value();
        return c;
    }

    Value value()
    {
        if (atEnd())
            BadFilter(m_text);
        if (m_text[m_pos] == QLatin1Char('\''))
            return quoted();
        const qsizetype start = m_pos;
        // A bare value runs to the next blank, so "1and" is one token and fails as a number.
        while (!atEnd() && !m_text[m_pos].isSpace())
            ++m_pos;
        const QString token = m_text.mid(start, m_pos - start);
        if (token.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
            return Value::null();
        bool ok = false;
        // Whole numbers are tried first, so "12" becomes an int64_t and "12.5" a double; a whole
        // number too large for 64 bits also ends up as a double.
        const qlonglong whole = token.toLongLong(&ok);
        if (ok)
            return Value(int64_t(whole));
        const double number = token.toDouble(&ok); // the C locale: "." before decimals
        if (!ok)
            BadFilter(m_text);
        return Value(number);
    }

    // Starts on the opening quote and stops behind the closing one: 'it''s' gives it's, and ''
    // gives an empty text.
    Value quoted()
    {
        QString text;
        for (++m_pos; !atEnd(); ++m_pos) {
            if (m_text[m_pos] != QLatin1Char('\'')) {
                text += m_text[m_pos];
            } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                text += QLatin1Char('\'');
                ++m_pos;
            } else {
                ++m_pos;
                return Value(text);
            }
        }
        BadFilter(m_text); // no closing quote
    }

    bool word(const QString& w)
    {
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The word must be followed by a blank, so "and" is not found at the start of "android" or
        // as the last word of the text.
        const qsizetype after = m_pos + w.size();
        if (after >= m_text.size() || !m_text[after].isSpace())
            return false;
        m_pos = after;
        return true;
    }

    void skipBlanks()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

DataSet::RecordTest MemTable::filterTest() const
{
    if (!m_filtered || m_filter.trimmed().isEmpty())
        return {};
    const QList<Condition> conditions = FilterReader(m_filter).read();
    QStringList names;
    ValueList values;
    for (const Condition& c : conditions) {
        names.append(c.field);
        values.append(c.value);
    }
    // "A = 1 and B = 'x'" becomes the names "A;B" with a list of two values in the same order; a
    // single condition passes its value bare.
    return recordMatcher(names.join(QLatin1Char(';')), values.size() == 1 ? values.first() : Value(values));
}
