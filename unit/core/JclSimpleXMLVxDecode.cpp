/*
 * Replaces character references and five named entities with the characters they stand for, and
 * strips the markup around a CDATA text. Both decoders share one left-to-right scan and differ in
 * how they match letter case and in whether whitespace can be collapsed. Decoded characters are
 * not scanned again, so "&amp;lt;" becomes "&lt;" and stays so.
 */
#include "JclSimpleXMLVx.h"

namespace {

int DigitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A character reference "&#N;" or "&#xH;" starting at s[i]. A code that is no Unicode
// scalar value (0, a surrogate, above U+10FFFF) does not count as one.
bool ReadCharRef(const QString& s, qsizetype i, qsizetype& next, char32_t& code)
{
    const qsizetype n = s.size();
    qsizetype j = i + 2;
    bool hex = false;
    if (j < n && (s[j] == u'x' || s[j] == u'X')) {
        hex = true;
        ++j;
    }
    // Remembers where the digits begin, so that "&#;" and "&#x;" are refused for having none.
    const qsizetype start = j;
    quint32 v = 0;
    bool tooBig = false;
    for (int d; j < n && (d = DigitValue(s[j], hex)) >= 0; ++j) {
        v = v * (hex ? 16 : 10) + static_cast<quint32>(d);
        if (v > 0x10FFFF) {
            tooBig = true;
            v = 0x110000; // keeps the arithmetic from wrapping
        }
    }
    if (j == start || j >= n || s[j] != u';' || tooBig || v == 0 || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    // For "&#65;" at i = 0 the digits give 6, then 6 * 10 + 5 = 65; the semicolon is at 4, so next
    // is 5.
    next = j + 1;
    code = v;
    return true;
}

struct NamedEntity {
    QLatin1StringView text;
    char16_t ch;
};

// The texts include the semicolon and none is the start of another, so their order does not
// matter.
constexpr NamedEntity kNamedEntities[] = {
    {QLatin1StringView("&amp;"), u'&'},
    {QLatin1StringView("&lt;"), u'<'},
    {QLatin1StringView("&gt;"), u'>'},
    {QLatin1StringView("&apos;"), u'\''},
    {QLatin1StringView("&quot;"), u'"'},
};

void DecodeEntities(QString& Value, Qt::CaseSensitivity namesCase, bool whitespace)
{
    if (!Value.contains(u'&') && !whitespace)
        return;
    QString out;
    out.reserve(Value.size());
    const qsizetype n = Value.size();
    bool lastWasSpace = false;
    for (qsizetype i = 0; i < n;) {
        if (Value[i] == u'&') {
            lastWasSpace = false;
            qsizetype next = 0;
            char32_t code = 0;
            if (i + 1 < n && Value[i + 1] == u'#' && ReadCharRef(Value, i, next, code)) {
                out += QString::fromUcs4(&code, 1);
                i = next;
                continue;
            }
            const QStringView rest = QStringView(Value).mid(i);
            bool named = false;
            for (const NamedEntity& e : kNamedEntities)
                if (rest.startsWith(e.text, namesCase)) {
                    out += QChar(e.ch);
                    i += e.text.size();
                    named = true;
                    break;
                }
            if (!named) {
                // An "&" that starts nothing known is copied alone and the scan goes on behind it,
                // so "&#0;" comes out unchanged.
                out += u'&';
                ++i;
            }
            continue;
        }
        QChar c = Value[i++];
        if (whitespace) {
            if (c == u'\r')
                c = u'\n';
            if (c.isSpace()) {
                // Only a repeat of the same character is dropped: a space followed by LF keeps
                // both, while CR LF is read as LF LF and leaves one LF.
                if (lastWasSpace && out.back() == c)
                    continue;
                lastWasSpace = true;
            } else {
                lastWasSpace = false;
            }
        }
        out += c;
    }
    Value = std::move(out);
}

} // namespace

void XMLDecodeValueVx(QString& Value, bool AWhitespace)
{
    DecodeEntities(Value, Qt::CaseInsensitive, AWhitespace);
}

void SimpleXMLDecode(QString& Value)
{
    DecodeEntities(Value, Qt::CaseSensitive, false);
}

QString TJclSimpleXMLVx::CDataToString(const QString& ACData, const QString& ANodeName)
{
    QString s = ACData;
    // Only bare tags match, not ones with attributes. With the name "note", "<Note><![CDATA[ a
    // ]]></Note>" loses its tags, then the CDATA marks, and the final trim leaves "a".
    s.remove(QLatin1Char('<') + ANodeName + QLatin1Char('>'), Qt::CaseInsensitive);
    s.remove(QLatin1String("</") + ANodeName + QLatin1Char('>'), Qt::CaseInsensitive);
    s.remove(u'\t');
    s.remove(QLatin1String("\r\n"));
    s.remove(QLatin1String("<![CDATA["));
    s.remove(QLatin1String("]]>"));
    return s.trimmed();
}
