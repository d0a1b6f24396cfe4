// FloatToStr, CurrToStr, FormatFloat and FormatCurr.
#include "DecimalDigits.h"
#include "Format.h"

#include <cmath>

namespace {

// An infinity or NaN has no digits to lay out, so FloatToStr and FormatFloat return this text and
// ignore the pattern.
QString nonFinite(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// One section of a FormatFloat pattern, analysed.
struct Section {
    QString text;
    int intPlaces = 0; // '0'/'#' before the decimal point
    int minInt = 0; // digits always shown before the point (from the first '0')
    int decPlaces = 0; // '0'/'#' after the point
    int minDec = 0; // decimals always shown (up to the last '0')
    bool thousands = false;
    bool hasPoint = false;
    int expDigits = -1; // scientific: digits of the exponent, -1 = fixed notation
    bool expPlus = false;
};

// Cuts at semicolons outside quotes. The quote characters stay in the sections because analyse and
// applySection track them again, and empty sections are kept, so that the position in the list
// tells a section's role.
QStringList splitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Counts the placeholders up front, since applySection must know how many whole digits are due
// before it writes the first. Both must read quotes, points and exponents alike.
Section analyse(const QString& text)
{
    Section s;
    s.text = text;
    QChar quote;
    int firstZero = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (s.hasPoint) {
                ++s.decPlaces;
                if (c == QLatin1Char('0'))
                    s.minDec = s.decPlaces;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (c == QLatin1Char('.') && !s.hasPoint) {
            s.hasPoint = true;
        } else if (c == QLatin1Char(',') && !s.hasPoint) {
            s.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < text.size()
            && (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            s.expPlus = text[i + 1] == QLatin1Char('+');
            int j = i + 2;
            while (j < text.size() && text[j] == QLatin1Char('0'))
                ++j;
            s.expDigits = j - (i + 2);
            break; // what follows the exponent is literal text
        }
    }
    // "#,##0" has four places and its first '0' at index 3, so minInt is 1; "0#" gives 2, because
    // a '#' after a '0' is filled too.
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    return s;
}

// Rounds its own copy of the value, settles the digit strings, then walks the section and puts
// digits where placeholders stand. withSign is false when the section brings its own sign or
// stands for zero.
QString applySection(const Section& s, DecimalDigits d, bool withSign, const FormatSettings& fs)
{
    QString intDigits;
    QString fracDigits;
    int exp10 = 0;
    if (s.expDigits >= 0) {
        const int lead = std::max(1, s.intPlaces);
        d.roundToDigits(lead + s.decPlaces);
        // The exponent is taken after rounding so that a carry counts: 9.996 under "0.00E+00"
        // becomes 10 and shows as 1.00E+01.
        if (!d.isZero())
            exp10 = d.exponent - lead;
        // With the exponent set to lead, the same digits read as the mantissa: 1234.5 under
        // "0.00E+00" gives "1" and "23".
        DecimalDigits m = d;
        m.exponent = d.isZero() ? 0 : lead;
        intDigits = m.integerPart();
        fracDigits = m.fractionPart(s.decPlaces);
    } else {
        d.roundToDecimals(s.decPlaces);
        intDigits = d.integerPart();
        fracDigits = d.fractionPart(s.decPlaces);
    }
    if (d.isZero())
        withSign = false; // no "-0.00"
    while (fracDigits.size() > s.minDec && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    // Without a '0' before the point a zero whole part vanishes: "#.##" shows 0.5 as .5.
    if (intDigits == QLatin1String("0") && s.minInt == 0)
        intDigits.clear();
    if (intDigits.size() < s.minInt)
        intDigits.prepend(QString(s.minInt - intDigits.size(), QLatin1Char('0')));

    QString out = withSign ? QStringLiteral("-") : QString();
    const int total = int(intDigits.size());
    int intSeen = 0; // integer placeholders passed
    int fracSeen = 0;
    bool digitOut = false; // a digit of the whole part has been written
    bool afterPoint = false;
    auto putIntDigit = [&](int fromRight) {
        // fromRight: position of the digit counted from the decimal point (0 = units).
        out += intDigits[total - 1 - fromRight];
        digitOut = true;
        // The separator follows a digit that has a multiple of three digits after it: in 1234567
        // the 1 (position 6) and the 4 (position 3).
        if (s.thousands && fromRight > 0 && fromRight % 3 == 0)
            out += fs.thousandSeparator;
    };
    QChar quote;
    const QString& t = s.text;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                const int fromRight = s.intPlaces - 1 - intSeen;
                // The first placeholder also takes the surplus: 1234 under "0" has total 4 and
                // fromRight 0, so 1, 2 and 3 go out before the 4.
                if (intSeen == 0)
                    for (int k = total - 1; k > fromRight; --k)
                        putIntDigit(k); // more digits than placeholders
                // A placeholder to the left of the number writes nothing; zeros due there are
                // already in intDigits.
                if (fromRight >= 0 && fromRight < total)
                    putIntDigit(fromRight);
                ++intSeen;
            } else {
                if (fracSeen < fracDigits.size())
                    out += fracDigits[fracSeen];
                ++fracSeen;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            if (intSeen == 0) // ".00": the whole part stands before the point
                for (int k = total - 1; k >= 0; --k)
                    putIntDigit(k);
            // The decimals may all have been chopped: "0.##" shows 12 without a separator.
            if (!fracDigits.isEmpty())
                out += fs.decimalSeparator;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // thousands marker: handled with the digits
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && s.expDigits >= 0 && i + 1 < t.size()
            && (t[i + 1] == QLatin1Char('+') || t[i + 1] == QLatin1Char('-'))) {
            out += c;
            if (exp10 < 0)
                out += QLatin1Char('-');
            else if (s.expPlus)
                out += QLatin1Char('+');
            QString e = QString::number(std::abs(exp10));
            if (e.size() < s.expDigits)
                e.prepend(QString(s.expDigits - e.size(), QLatin1Char('0')));
            out += e;
            // What follows the exponent's digits is literal text, as the analysis read it.
            out += t.mid(i + 2 + s.expDigits);
            break;
        } else {
            // Literal text. Inside the whole part it only stands after the first digit, so
            // "# ### ##0.00" gives "12.50" and not "    12.50".
            const bool insideWhole = !afterPoint && intSeen > 0 && intSeen < s.intPlaces;
            if (!insideWhole || digitOut)
                out += c;
        }
    }
    return out;
}

QString formatDigits(const QString& pattern, const DecimalDigits& value, const FormatSettings& fs)
{
    if (pattern.isEmpty())
        return GeneralFloatText(value, 15, fs); // an empty pattern gives the general form
    const QStringList texts = splitSections(pattern);
    const Section first = analyse(texts[0]);
    // The zero section applies to a value that shows as zero in the first section.
    DecimalDigits probe = value;
    // Rounded as the first section would do it: under "0.00;-0.00;-" the value 0.004 counts as
    // zero and shows as "-". A scientific section keeps significant digits, so its rounding can't
    // produce a zero.
    if (first.expDigits < 0)
        probe.roundToDecimals(first.decPlaces);
    if (probe.isZero() && texts.size() >= 3 && !texts[2].isEmpty())
        return applySection(analyse(texts[2]), value, false, fs);
    // The second section writes its own sign, so "0.00;(0.00)" turns -1.5 into (1.50); when it is
    // empty, the first section serves and adds the minus.
    if (value.negative && texts.size() >= 2 && !texts[1].isEmpty())
        return applySection(analyse(texts[1]), value, false, fs);
    return applySection(first, value, value.negative, fs);
}

} // namespace

QString FloatToStr(double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // Fifteen digits hide the binary tail: 0.1 + 0.2 shows as 0.3.
    return GeneralFloatText(DecimalDigits::fromDouble(value), 15, fs);
}

QString CurrToStr(Currency value, const FormatSettings& fs)
{
    // A 64-bit raw value has at most 19 digits and its smallest step is 0.0001, so the scientific
    // form is never reached.
    return GeneralFloatText(DecimalDigits::fromRaw(value.raw(), 4), 19, fs);
}

QString FormatFloat(const QString& pattern, double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (std::fabs(value) >= 1e18 && !pattern.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return FloatToStr(value, fs); // beyond what fixed notation can show
    // Rounding happens twice, to 15 digits and then to the pattern: 1.005, stored slightly lower,
    // first becomes exactly 1.005 and then 1.01 under "0.00".
    return formatDigits(pattern, DecimalDigits::fromDouble(value), fs);
}

QString FormatCurr(const QString& pattern, Currency value, const FormatSettings& fs)
{
    // Built from the raw integer and not through a double, so the four decimals are exact before
    // the pattern rounds them: 0.125 gives 0.13 under "0.00".
    return formatDigits(pattern, DecimalDigits::fromRaw(value.raw(), 4), fs);
}
