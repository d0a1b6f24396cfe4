/*
 * Parses numbers, edits texts, splits and joins string arrays, and encodes field values as text.
 * StrToFloatVx and StrToCurrVx pass their text through NormalizeNumberText, which reads the global
 * format settings, so InitLocaleFormats has to run before them for the user's separator to apply.
 * Both split routines turn their separator into CR LF and let TextToLines do the cutting.
 * IndexOfText decides what counts as a duplicate in an array, and ReplaceAllText does the
 * case-insensitive replacing for the tags and the unescaping. VariantToStrPD escapes strings with
 * EscapeLineBreaks, whose tokens UnescapeLineBreaks turns back.
 */
#include "StrUtilsVx.h"

#include "DateUtilsVx.h"
#include "SysUtilsVx.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include <QLocale>
#include <QRandomGenerator>
#include <QStringMatcher>
#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Stands for a CR LF inside the text while SplitToStrArray cuts at its separator.
const QString EnterSubstitute = QStringLiteral("###enter");

// Reverses by UTF-16 unit, so a surrogate pair is out of order in the result until a second call
// restores it. SplitToStrArray makes that second call on each item.
QString reversed(const QString& s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

bool isAsciiLetterOrDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Gives 0 to 15, or -1 for any other character, so callers test for a negative result before they
// use it.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

[[noreturn]] void raiseNotHex(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

} // namespace

// ---- Numbers ----

QString NormalizeNumberText(const QString& s, bool digitsOnly)
{
    // With a comma as the separator, "1 234.50" becomes "1234,50". Grouping marks are not told
    // apart from decimal ones: "1.234,50" becomes "1,234,50".
    const QChar decimal = formatSettings().decimalSeparator;
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char(' ') || c == QChar(0x00A0))
            continue;
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = decimal;
        r.append(c);
    }
    // The filter runs after the blanks are gone and the separators are unified, and it drops
    // currency signs and letters: "12,50 EUR" leaves "12,50". A minus is kept wherever it stands.
    if (digitsOnly) {
        QString kept;
        kept.reserve(r.size());
        for (QChar c : r) {
            if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.')
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                kept.append(c);
        }
        r = kept;
    }
    return r;
}

double StrToFloatVx(const QString& s, bool raiseOnError, bool digitsOnly)
{
    try {
        return StrToFloat(NormalizeNumberText(s, digitsOnly));
    } catch (const Exception&) {
        if (raiseOnError)
            throw;
        return 0;
    }
}

Currency StrToCurrVx(const QString& s, bool raiseOnError, bool digitsOnly)
{
    const QString text = NormalizeNumberText(s, digitsOnly);
    Currency value;
    // The attempt that does not raise comes first, so the result 0 costs no exception. The text is
    // parsed a second time only to raise the error.
    if (TryStrToCurr(text, value))
        return value;
    if (raiseOnError)
        return StrToCurr(text); // raises the conversion error
    return Currency();
}

// Goes through the text form of the value, so a number with a fraction such as 2.5 gives def and
// is not rounded.
int VarToIntDef(const Value& v, int def)
{
    if (v.isEmptyOrNull())
        return def;
    try {
        int r = 0;
        return TryStrToInt(v.toString(), r) ? r : def;
    } catch (const Exception&) {
        return def; // a value without a text form (an array)
    }
}

Currency VarToCurrDef(const Value& v, Currency def)
{
    // The empty string is caught here, before toCurrency, so def does not depend on how the
    // conversion treats it.
    if (v.isEmptyOrNull() || (v.isString() && v.toString().isEmpty()))
        return def;
    try {
        return v.toCurrency();
    } catch (const Exception&) {
        return def;
    }
}

bool IsTextVariant(const Value& v)
{
    return IsTextVarType(v.varType());
}

bool IsTextVarType(int varType)
{
    return varType == varOleStr || varType == varString || varType == varUString;
}

// An ordinary function call, so both values are built before b is looked at. It cannot protect an
// expression that is only valid for one outcome of b.
Value IfThenVar(bool b, const Value& trueValue, const Value& falseValue)
{
    return b ? trueValue : falseValue;
}

// ---- Texts ----

QByteArray RandomText(int len, bool lettersDigitsOnly, bool startWithUpperLowerDigit)
{
    QRandomGenerator* gen = QRandomGenerator::global();
    QByteArray r;
    // The three fixed characters count towards len: with len 8 five more follow in the loop. A len
    // below 3 would leave no room for them, hence the assertion.
    if (startWithUpperLowerDigit) {
        KV_ASSERT(len >= 3, QStringLiteral("RandomText: Len < 3"));
        r.append(char('A' + gen->bounded(26)));
        r.append(char('a' + gen->bounded(26)));
        r.append(char('0' + gen->bounded(10)));
        len -= 3;
    }
    for (int i = 0; i < len; ++i) {
        int c = 0;
        // Draws again until the code is a letter or digit. 62 of the 128 codes pass, so it takes
        // about two draws a character, and each accepted character stays equally likely. Mapping
        // the draw with a remainder instead would favour some of them.
        if (lettersDigitsOnly) {
            do
                c = int(gen->bounded(128));
            while (!isAsciiLetterOrDigit(c));
        } else {
            // The whole byte range, so the result may hold NUL and bytes above 127 and must be
            // handled by its length, not as a C string.
            c = int(gen->bounded(256));
        }
        r.append(char(c));
    }
    return r;
}

QString ReplaceAllText(const QString& s, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return s;
    // Built by appending, in one pass: replacing in place moves the rest of the text for each
    // group of matches, which grows with the square of the length.
    const QStringMatcher matcher(oldText, Qt::CaseInsensitive);
    // The first search is done outside the loop so that a text without a match is returned as it
    // is, with nothing built. The loop then starts from this position.
    qsizetype at = matcher.indexIn(s);
    if (at < 0)
        return s;
    QString r;
    r.reserve(s.size());
    qsizetype from = 0;
    for (; at >= 0; at = matcher.indexIn(s, from)) {
        r.append(QStringView(s).mid(from, at - from)).append(newText);
        // Continues behind the match in the source text, so inserted text is never searched again
        // and replacing "a" by "aa" ends. For "abcAB" with "ab" replaced by "x" the matches are at
        // 0 and 3 and the result is "xcx".
        from = at + oldText.size();
    }
    r.append(QStringView(s).mid(from));
    return r;
}

// In a text of blanks only, first runs past last and the length comes out as 0, which gives an
// empty text; an empty s does the same at once. The no-break space lies above the blank and stays.
QString TrimText(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size() - 1;
    while (first <= last && s.at(first).unicode() <= ' ')
        ++first;
    while (last >= first && s.at(last).unicode() <= ' ')
        --last;
    return s.mid(first, last - first + 1);
}

QString QuotedStr(const QString& s)
{
    QString inner = s;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString IntToStrZero(int64_t value, int digits)
{
    // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating
    // it as signed would overflow.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QString r = QString::number(magnitude);
    // The digits are counted without the sign, which is put in front last: -5 with 3 digits gives
    // "-005". A longer number is not cut.
    if (r.size() < digits)
        r.prepend(QString(digits - r.size(), QLatin1Char('0')));
    return value < 0 ? QLatin1Char('-') + r : r;
}

// A text of len characters or more comes back whole, never cut. "7" padded with "0" to 3 gives
// "007" on the left and "700" on the right.
QString PadText(const QString& s, QChar ch, int len, bool left)
{
    if (s.size() >= len)
        return s;
    const QString pad(len - s.size(), ch);
    return left ? pad + s : s + pad;
}

QString QuoteWith(const QString& s, const QString& q)
{
    return q + s + q;
}

int HexStrToInt(const QString& s)
{
    if (s.isEmpty())
        raiseNotHex(s);
    for (QChar c : s) {
        // The range is tested before the cast to char. Without that test U+0141 would be narrowed
        // to 0x41 and pass as the digit "A".
        if (c.unicode() > 0x7F || hexDigit(char(c.unicode())) < 0)
            raiseNotHex(s);
    }
    // The "$" marks the text as hexadecimal for StrToInt. Since only digits got through the loop,
    // no sign, blank or second prefix can follow it.
    return StrToInt(QLatin1Char('$') + s);
}

QString BytesToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray HexToBytes(const QByteArray& hex)
{
    QByteArray r;
    r.reserve(hex.size() / 2);
    // Takes two characters a time, so "4A6" gives the single byte 0x4A and the "6" is left over.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex.at(i));
        const int lo = hexDigit(hex.at(i + 1));
        // The error names only the pair that failed. The bytes converted so far are lost with the
        // exception.
        if (hi < 0 || lo < 0)
            raiseNotHex(QString::fromLatin1(hex.mid(i, 2)));
        r.append(char(hi * 16 + lo));
    }
    return r;
}

// Maps by position: the character at index k of fromChars becomes the one at index k of toChars.
// Each character is looked up once, so a result is not translated again, and the length stays the
// same. Characters without a partner stay: "abc" with "ab" to "x" gives "xbc".
QString TranslateChars(const QString& s, const QString& fromChars, const QString& toChars)
{
    QString r = s;
    for (QChar& c : r) {
        const qsizetype k = fromChars.indexOf(c);
        if (k >= 0 && k < toChars.size())
            c = toChars.at(k);
    }
    return r;
}

QString RemoveDiacritics(const QString& s)
{
    // The two tables have to match index by index, as TranslateChars pairs them by position only.
    return TranslateChars(s, AccentedChars(), UnaccentedChars());
}

// ---- String arrays ----

int IndexOfText(const StringArray& arr, const QString& s, bool prefix)
{
    const QString key = TrimText(s);
    for (qsizetype i = 0; i < arr.size(); ++i) {
        const QString item = TrimText(arr.at(i));
        // With prefix, a blank item matches every key that is not blank, because the empty text
        // begins any text. The first match in array order wins, so the order of the items matters
        // here.
        const bool match = prefix
            ? item.startsWith(key, Qt::CaseInsensitive) || key.startsWith(item, Qt::CaseInsensitive)
            : item.compare(key, Qt::CaseInsensitive) == 0;
        if (match)
            return int(i);
    }
    return -1;
}

void AddToStrArray(StringArray& arr, const QString& s, bool allowDuplicates, int index)
{
    // Tested before the index, so a duplicate returns quietly even when the index is out of range.
    // The test ignores case and outer blanks, but s itself is stored as given.
    if (!allowDuplicates && IndexOfText(arr, s, false) >= 0)
        return;
    if (index == -1) {
        arr.append(s);
        return;
    }
    if (index < 0 || index > arr.size())
        throw ERangeError(QStringLiteral("AddToStrArray: index %1 out of range").arg(index));
    arr.insert(index, s);
}

// An empty array gives an empty text even with trailingSep. For "a" and "b" with ";" the result is
// "a;b", or "a;b;" with trailingSep.
QString JoinStrArray(const StringArray& arr, const QString& sep, bool trailingSep, bool quote)
{
    QString r;
    for (qsizetype i = 0; i < arr.size(); ++i) {
        r += quote ? QuotedStr(arr.at(i)) : arr.at(i);
        if (i < arr.size() - 1 || trailingSep)
            r += sep;
    }
    return r;
}

QStringList TextToLines(const QString& s)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(s.mid(start, i - start));
            // Steps over the LF of a CR LF so that the pair ends one line, not two. "a", CR LF,
            // LF, "b" gives "a", an empty line and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Adds the last line when no break ends it. After a final break start equals n and nothing is
    // added, so an empty text gives no lines.
    if (start < n)
        lines.append(s.mid(start));
    return lines;
}

// The separator is matched without regard to case, and a lone CR or LF in the text cuts as well,
// because TextToLines does the cutting. The array is cleared before s is read, so s and sep must
// not refer to its elements.
void SplitToStrArray(const QString& s, const QString& sep, int options, StringArray& arr)
{
    arr.clear();
    // Cutting the reversed text from its start yields the last item first. "ab;cd" becomes
    // "dc;ba", which is cut into "dc" and "ba" and turned back at the end into "cd" and "ab".
    const bool reverse = options & soReverse;
    QString text = reverse ? reversed(s) : s;
    const QString separator = reverse ? reversed(sep) : sep;
    if (separator != CrLf) {
        text.replace(CrLf, EnterSubstitute);
        text = ReplaceAllText(text, separator, CrLf);
    }
    for (QString line : TextToLines(text)) {
        // Looks at the line before trimming, so with soTrim a line of blanks still gets in, as an
        // empty item.
        if (line.isEmpty() && (options & soSkipEmpty))
            continue;
        line.replace(EnterSubstitute, CrLf);
        // Without soKeepDuplicates the first spelling stays and later ones that differ only in
        // case or outer blanks are dropped: "a, A,b" cut at "," gives "a" and "b".
        if (!(options & soKeepDuplicates) && IndexOfText(arr, line, false) >= 0)
            continue;
        arr.append((options & soTrim) ? TrimText(line) : line);
    }
    if (reverse) {
        for (QString& item : arr)
            item = reversed(item);
    }
}

// Line breaks already in the text cut it too. In the quoted form an item ends at a quote followed
// by the separator, so a separator inside the quotes stays, and doubled quotes become single ones.
// With "," the text "a,b","c" in quotes gives the items a,b and c.
void SplitToVarArray(const QString& s, const QString& sep, bool quoted, Value& v)
{
    QString text = s;
    QStringList lines;
    if (!quoted) {
        if (!sep.isEmpty())
            text.replace(sep, CrLf);
        lines = TextToLines(text);
    } else {
        // A final separator is taken as an end mark and not as the start of another item. Without
        // it the last item ends in its own closing quote, which the loop removes.
        if (!sep.isEmpty() && text.endsWith(sep))
            text.chop(sep.size());
        text.replace(QLatin1Char('"') + sep, CrLf);
        lines = TextToLines(text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString& item = lines[i];
            if (item.startsWith(QLatin1Char('"')))
                item.remove(0, 1);
            // Only the last line still has its closing quote. The others lost theirs when the
            // quote and separator became CR LF.
            if (i == lines.size() - 1 && item.endsWith(QLatin1Char('"')))
                item.chop(1);
            item.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
    }
    ValueList items;
    items.reserve(lines.size());
    for (const QString& line : lines)
        items.append(Value(line));
    v = Value(items);
}

StringArray AppendStrArray(const StringArray& arr, std::initializer_list<QString> items)
{
    StringArray r = arr;
    for (const QString& item : items)
        r.append(item);
    return r;
}

bool StrArraysEqual(const StringArray& a, const StringArray& b)
{
    return a == b;
}

// ---- Name-value texts ----

TNV StrToNV(const QString& s)
{
    // Cuts at the first "=" only, so "a=b=c" gives "a" and "b=c". A text without "=" becomes a
    // value with an empty name.
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq < 0)
        return TNV{QString(), s};
    return TNV{s.left(eq), s.mid(eq + 1)};
}

QString ValueOfName(const StringArray& arr, const QString& key, bool byValue)
{
    // The "=" belongs to the searched text, so the key "ab" does not find the item "abc=1".
    const QString namePrefix = key + QLatin1Char('=');
    const QString valuePart = QLatin1Char('=') + key;
    for (const QString& item : arr) {
        if (!byValue) {
            // The first match wins, and the value handed back is limited to 255 characters.
            if (item.startsWith(namePrefix, Qt::CaseInsensitive))
                return item.mid(namePrefix.size(), 255);
        } else {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            // The 255 characters include the "=", so at most 254 characters of the value are
            // compared.
            if (eq >= 0 && item.mid(eq, 255).compare(valuePart, Qt::CaseInsensitive) == 0)
                return item.left(eq);
        }
    }
    return key;
}

QString StringsToText(const QStringList& strings, const QString& sep)
{
    QString text;
    for (const QString& line : strings)
        text += line + CrLf;
    // Replaced after joining, so a CR LF inside one of the strings becomes sep as well. "a" and
    // "b" with ";" give "a;b;".
    return text.replace(CrLf, sep);
}

// ---- Formatting tags ----

const QStringList& FormatTags()
{
    // Built at the first call and shared by later ones. The color tag stops at its "=" because the
    // color after it varies, and that much is enough for HasFormatTags to find it.
    static const QStringList tags = {
        QStringLiteral("<Link>"),
        QStringLiteral("</Link>"),
        QStringLiteral("<color="),
        QStringLiteral("</color>"),
        QStringLiteral("<b>"),
        QStringLiteral("</b>"),
        QStringLiteral("<i>"),
        QStringLiteral("</i>"),
        QStringLiteral("<u>"),
        QStringLiteral("</u>"),
        QStringLiteral("<br>"),
        QStringLiteral("</br>"),
        QStringLiteral("<p>"),
        QStringLiteral("</p>"),
    };
    return tags;
}

bool HasFormatTags(const QString& s)
{
    const QString upper = s.toUpper();
    for (const QString& tag : FormatTags()) {
        if (upper.contains(tag.toUpper()))
            return true;
    }
    return false;
}

QString HtmlBreaksToText(const QString& s)
{
    const QString r = ReplaceAllText(s, QStringLiteral("<br>"), CrLf);
    // A paragraph becomes two line breaks, so one empty line stands before its text. The closing
    // tags are left in.
    return ReplaceAllText(r, QStringLiteral("<p>"), CrLf + CrLf);
}

QString StripFormatTags(const QString& s, bool brToLineBreak)
{
    // Has to come before the loop, which removes "<br>" like the other tags and would leave
    // nothing to turn into a line break.
    QString r = brToLineBreak ? ReplaceAllText(s, QStringLiteral("<br>"), CrLf) : s;
    for (const QString& tag : FormatTags())
        r = ReplaceAllText(r, tag, QString());
    return r;
}

// ---- Field value encoding ----

QString EscapeLineBreaks(const QString& s, bool useTokens)
{
    // Most values hold nothing to escape: hand them back without a copy.
    const bool plain = std::none_of(s.cbegin(), s.cend(),
        [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar(0); });
    if (plain)
        return s;
    // One pass that appends (replacing in place grows with the square of the length). The
    // escapes hold no line break or TAB, so one pass gives what the replacements in their
    // order would: CR LF first, then the LFs left, then the TABs.
    const bool finalNul = s.back() == QChar(0);
    // The final NUL is left out of the loop and handled at the end. An empty s has already been
    // returned as plain, so reading its last character above is valid.
    const qsizetype n = finalNul ? s.size() - 1 : s.size();
    const QString enter = useTokens ? QStringLiteral("#Enter") : QStringLiteral(" ");
    const QString lf = useTokens ? QStringLiteral("#Str10") : QStringLiteral(" ");
    const QString tab = useTokens ? QStringLiteral("#Tab") : QStringLiteral(" ");
    QString r;
    r.reserve(n + n / 2 + 8);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        // Has to be tested before the lone LF, or the pair would come out as a CR followed by the
        // LF escape. A CR without an LF goes to the last branch and is kept.
        if (c == QLatin1Char('\r') && i + 1 < n && s.at(i + 1) == QLatin1Char('\n')) {
            r += enter;
            ++i;
        } else if (c == QLatin1Char('\n')) {
            r += lf;
        } else if (c == QLatin1Char('\t')) {
            r += tab;
        } else {
            r += c;
        }
    }
    // The NUL gets its token only here; without tokens it is dropped. A NUL inside the text is
    // copied unchanged.
    if (finalNul && useTokens)
        r += QStringLiteral("#nula");
    return r;
}

// Undoes the token form, so "a#Enterb" gives two lines again. The form with blanks cannot be
// undone. Tokens are recognized in any letter case.
QString UnescapeLineBreaks(const QString& s)
{
    // Every escape starts with "#".
    if (!s.contains(QLatin1Char('#')))
        return s;
    QString r = ReplaceAllText(s, QStringLiteral("#Enter"), CrLf);
    r = ReplaceAllText(r, QStringLiteral("#Str10"), QStringLiteral("\n"));
    r = ReplaceAllText(r, QStringLiteral("#Tab"), QStringLiteral("\t"));
    return ReplaceAllText(r, QStringLiteral("#nula"), QString(QChar(0)));
}

QString VariantToStrPD(const Value& v, bool nullAsToken)
{
    const int type = v.varType();
    switch (type) {
    // Without the token a Null reads the same as an empty string, so a reader that has to tell
    // them apart needs nullAsToken.
    case varNull: return nullAsToken ? QStringLiteral("#Null") : QString();
    case varBoolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return QString::number(v.toInt64());
    case varDouble: return FloatToStr(v.toDouble());
    case varCurrency: return CurrToStr(v.toCurrency());
    case varDate: return FormatDateStamp(v.toDateTime());
    case varOleStr:
    case varString:
    case varUString: return EscapeLineBreaks(v.toString(), true);
    default: RaiseInternalError(QStringLiteral("VariantToStrPD, VarType: ") + QString::number(type));
    }
}

// ---- Locale ----

void LoadLocaleDateFormats()
{
    const FormatSettings locale = FormatSettings::fromLocale(QLocale::system());
    // A reference, so the three assignments change the global settings directly. The other fields,
    // such as the decimal separator used by NormalizeNumberText, keep their values.
    FormatSettings& fs = formatSettings();
    fs.shortDateFormat = locale.shortDateFormat;
    fs.longDateFormat = locale.longDateFormat;
    fs.dateSeparator = locale.dateSeparator;
}

void InitLocaleFormats()
{
    // Replaces the whole object, so settings changed before this call are lost. Adjustments by the
    // program belong after it.
    formatSettings() = FormatSettings::fromLocale(QLocale::system());
    LoadLocaleDateFormats();
}
