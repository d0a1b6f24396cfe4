// FormatDateTime and StrToDate/StrToDateTime with the platform's pattern letters.
#include "Exceptions.h"
#include "Format.h"

#include <cmath>

namespace {

// The width is a minimum: 7 at width 2 gives "07", while 17 at width 1 stays "17".
QString pad(int v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0, dow = 0;
};

Parts partsOf(TDateTime dt)
{
    Parts p;
    DecodeDate(dt, p.year, p.month, p.day);
    DecodeTime(dt, p.hour, p.minute, p.second, p.msec);
    // Qt numbers Monday 1 to Sunday 7, so the remainder moves Sunday to 0. The day name lists are
    // indexed with this value and must start with Sunday.
    p.dow = QDate(p.year, p.month, p.day).dayOfWeek() % 7; // Sunday = 0
    return p;
}

// mid clips at the end of the text, so a tail shorter than the word simply does not match and i
// needs no range check by the caller.
bool startsWithCi(const QString& s, int i, QLatin1String word)
{
    return s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool hasAmPm(const QString& pattern)
{
    return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

// Appends dt to out, one pattern token per pass. Tokens that stand for a whole format (c, ddddd,
// dddddd, t, tt) call this method again with the pattern from fs, one level deeper. Each level
// works out its own 12-hour mode and hour context, so an am/pm inside a nested time format does
// not change an h in the outer pattern.
void formatInto(QString& out, const QString& pattern, TDateTime dt, const FormatSettings& fs, int depth)
{
    if (depth > 2)
        return; // "c" inside a short date format must not recurse forever
    const Parts p = partsOf(dt);
    // Must be known before the first token, since the h usually stands ahead of the am/pm that
    // changes its meaning.
    const bool twelve = hasAmPm(pattern);
    bool lastWasHour = false;
    const int n = int(pattern.size());
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same quote character closes the text, so the other kind can stand inside
            // it. Without a closing quote the rest of the pattern is copied and i ends past n,
            // which stops the loop.
            int j = i + 1;
            while (j < n && pattern[j] != c)
                out += pattern[j++];
            i = j + 1;
            continue; // quoted text leaves the last token as it was
        }
        if (lc == QLatin1Char('a')) {
            const bool pm = p.hour >= 12;
            if (startsWithCi(pattern, i, QLatin1String("am/pm"))) {
                out += pm ? QStringLiteral("pm") : QStringLiteral("am");
                // The case of the first pattern letter decides for both: "AM/PM" gives "PM",
                // "am/pm" gives "pm".
                if (pattern[i].isUpper())
                    out.replace(out.size() - 2, 2, out.right(2).toUpper());
                i += 5;
                continue;
            }
            if (startsWithCi(pattern, i, QLatin1String("a/p"))) {
                out += pattern[i].isUpper() ? (pm ? QLatin1Char('P') : QLatin1Char('A'))
                                            : (pm ? QLatin1Char('p') : QLatin1Char('a'));
                i += 3;
                continue;
            }
            if (startsWithCi(pattern, i, QLatin1String("ampm"))) {
                out += pm ? fs.timePMString : fs.timeAMString;
                i += 4;
                continue;
            }
        }
        // Counts equal letters whatever their case. The branches below cut run to the longest
        // token they know, and the letters left over start a new token: seven d's are read as six
        // and one.
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == lc)
            ++run;
        bool hour = false;
        switch (lc.unicode()) {
        case 'c':
            formatInto(out, fs.shortDateFormat, dt, fs, depth + 1);
            // At midnight the time is left out, so a plain date shows without 00:00:00.
            if (std::fmod(dt, 1.0) != 0) {
                out += QLatin1Char(' ');
                formatInto(out, fs.longTimeFormat, dt, fs, depth + 1);
            }
            run = 1;
            break;
        case 'd':
            run = std::min(run, 6);
            if (run <= 2)
                out += pad(p.day, run);
            else if (run == 3)
                out += fs.shortDayNames.value(p.dow);
            else if (run == 4)
                out += fs.longDayNames.value(p.dow);
            else
                formatInto(out, run == 5 ? fs.shortDateFormat : fs.longDateFormat, dt, fs, depth + 1);
            break;
        case 'm':
            run = std::min(run, 4);
            // One or two m's mean minutes only after an hour token, as in "hh:mm"; elsewhere they
            // are the month, so "mm:ss" starts with the month and "nn:ss" with the minutes.
            if (lastWasHour && run <= 2)
                out += pad(p.minute, run);
            else if (run <= 2)
                out += pad(p.month, run);
            else
                out += (run == 3 ? fs.shortMonthNames : fs.longMonthNames).value(p.month - 1);
            break;
        // The whole run is one token: up to two letters give two digits (2005 as "05"), three or
        // more give four.
        case 'y': out += run <= 2 ? pad(p.year % 100, 2) : pad(p.year, 4); break;
        case 'h': {
            run = std::min(run, 2);
            int h = p.hour;
            if (twelve) {
                // Hour 0 shows as 12 and hour 13 as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, run);
            hour = true;
            break;
        }
        case 'n':
            run = std::min(run, 2);
            out += pad(p.minute, run);
            break;
        case 's':
            run = std::min(run, 2);
            out += pad(p.second, run);
            break;
        case 'z':
            run = run >= 3 ? 3 : 1;
            out += pad(p.msec, run);
            break;
        case 't':
            run = std::min(run, 2);
            formatInto(out, run == 1 ? fs.shortTimeFormat : fs.longTimeFormat, dt, fs, depth + 1);
            break;
        case '/':
            run = 1;
            out += fs.dateSeparator;
            hour = lastWasHour; // separators keep "h:m" meaning minutes
            break;
        case ':':
            run = 1;
            out += fs.timeSeparator;
            hour = lastWasHour;
            break;
        // Characters with no meaning are copied as they are, including an a that begins no am/pm
        // marker.
        default:
            run = 1;
            out += c;
            hour = lastWasHour;
            break;
        }
        // A token that did not set hour ends the hour context here, so a later m is the month
        // again.
        lastWasHour = hour;
        // Each branch leaves run at 1 or more; a zero would loop here forever.
        i += run;
    }
}

// A small scanner over the text being parsed.
struct Scanner {
    // Only a reference: the text must outlive the scanner.
    const QString& s;
    int i = 0;

    void blanks()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    bool atEnd()
    {
        blanks();
        return i >= s.size();
    }
    // Reads ASCII digits after optional blanks. The digit count goes back to the caller because
    // the year needs it: "26" and "0026" have the same value but different meanings.
    bool number(int& value, int& digits)
    {
        blanks();
        value = 0;
        digits = 0;
        // Nine digits at most, since 999999999 still fits an int. Further digits stay unread and
        // make the next separator or end check fail.
        while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9') && digits < 9) {
            value = value * 10 + (s[i].unicode() - '0');
            ++i;
            ++digits;
        }
        return digits > 0;
    }
    // On a mismatch only blanks have been passed, so the caller can go on to try something else at
    // the same place.
    bool ch(QChar c)
    {
        blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // Two-digit years fall in the 100 years that end 50 years after today.
    const int current = QDate::currentDate().year();
    const int windowStart = current - 50;
    // Example: in 2030 the window starts at 1980 and y is first 1900 + year. 80 stays 1980, while
    // 79 gives 1979, lies before the window and becomes 2079.
    int y = windowStart / 100 * 100 + year;
    if (y < windowStart)
        y += 100;
    return y;
}

bool scanDate(Scanner& sc, const FormatSettings& fs, TDateTime& out)
{
    // The order of day, month and year follows the short date format.
    QString order;
    // Only the first occurrence of each letter counts, so "dd.mm.yyyy" gives "dmy".
    for (QChar c : fs.shortDateFormat.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    if (order.size() != 3)
        order = QStringLiteral("mdy");
    int v[3] = {0, 0, 0};
    int len[3] = {0, 0, 0};
    if (!sc.number(v[0], len[0]) || !sc.ch(fs.dateSeparator) || !sc.number(v[1], len[1]))
        return false;
    int count = 2;
    // A separator after the last number ("17.12.") is allowed.
    if (sc.ch(fs.dateSeparator) && sc.number(v[2], len[2])) {
        count = 3;
        sc.ch(fs.dateSeparator); // "2026. 12. 17." ends with one
    }
    // Four digits as the default keep expandYear from touching the current year filled in below.
    int year = 0, month = 0, day = 0, yearDigits = 4;
    if (count == 3) {
        for (int k = 0; k < 3; ++k) {
            if (order[k] == QLatin1Char('d'))
                day = v[k];
            else if (order[k] == QLatin1Char('m'))
                month = v[k];
            else {
                year = v[k];
                yearDigits = len[k];
            }
        }
    } else {
        year = QDate::currentDate().year();
        // Without a year only the relative order of d and m matters: "17.12" is 17 December under
        // "dmy", while "ymd" takes the month first.
        const bool dayFirst = order.indexOf(QLatin1Char('d')) < order.indexOf(QLatin1Char('m'));
        day = dayFirst ? v[0] : v[1];
        month = dayFirst ? v[1] : v[0];
    }
    return TryEncodeDate(expandYear(year, yearDigits), month, day, out);
}

// Hours and minutes are required, seconds and milliseconds optional. Ranges are left to
// TryEncodeTime, apart from the 12-hour check.
bool scanTime(Scanner& sc, const FormatSettings& fs, TDateTime& out)
{
    int h = 0, m = 0, s = 0, ms = 0, len = 0;
    if (!sc.number(h, len) || !sc.ch(fs.timeSeparator) || !sc.number(m, len))
        return false;
    if (sc.ch(fs.timeSeparator)) {
        if (!sc.number(s, len))
            return false;
        if (sc.ch(fs.decimalSeparator) && !sc.number(ms, len))
            return false;
    }
    sc.blanks();
    const QString rest = sc.s.mid(sc.i);
    auto takeWord = [&](const QString& w) {
        // Every text starts with an empty string, so an empty marker in the settings has to be
        // passed over or each time would count as pm.
        if (!w.isEmpty() && rest.startsWith(w, Qt::CaseInsensitive)) {
            sc.i += int(w.size());
            return true;
        }
        return false;
    };
    // The markers from the settings go first, then the English ones. At most one word is taken, so
    // rest need not be refreshed after sc.i moves.
    const bool pm = takeWord(fs.timePMString) || takeWord(QStringLiteral("PM"));
    const bool am = !pm && (takeWord(fs.timeAMString) || takeWord(QStringLiteral("AM")));
    if (am || pm) {
        if (h < 1 || h > 12)
            return false;
        // 12 am becomes 0, 12 pm stays 12 and 1 pm becomes 13.
        h = (h % 12) + (pm ? 12 : 0);
    }
    return TryEncodeTime(h, m, s, ms, out);
}

// Tries a date first and, when withTime is set, falls back to a time alone. The whole text must be
// used up, and out is written only on success.
bool parseDate(const QString& s, bool withTime, const FormatSettings& fs, TDateTime& out)
{
    Scanner sc{s};
    TDateTime date = 0, time = 0;
    const bool hasDate = scanDate(sc, fs, date);
    if (!hasDate) {
        if (!withTime)
            return false;
        // The failed date scan has already moved on, over the "10" of "10:30" for example, so the
        // time scan starts again from the beginning.
        sc.i = 0;
        if (!scanTime(sc, fs, time) || !sc.atEnd())
            return false;
        out = time;
        return true;
    }
    // The time may be missing even when allowed; the value is then midnight of that date.
    if (withTime && !sc.atEnd() && !scanTime(sc, fs, time))
        return false;
    if (!sc.atEnd())
        return false;
    // Same sign rule as QDateTimeToDateTime: date -1 with 06:00 gives -1.25, which split reads
    // back as the same day and time.
    out = date < 0 ? date - time : date + time;
    return true;
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime dt, const FormatSettings& fs)
{
    QString out;
    formatInto(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, dt, fs, 0);
    return out;
}

QString DateToStr(TDateTime dt, const FormatSettings& fs)
{
    // Five d's stand for the short date format, so the time never shows unless that format itself
    // asks for it.
    return FormatDateTime(QStringLiteral("ddddd"), dt, fs);
}

QString DateTimeToStr(TDateTime dt, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("c"), dt, fs);
}

bool TryStrToDate(const QString& s, TDateTime& out, const FormatSettings& fs)
{
    return parseDate(s, false, fs, out);
}

bool TryStrToDateTime(const QString& s, TDateTime& out, const FormatSettings& fs)
{
    return parseDate(s, true, fs, out);
}

// Text with a time after the date is refused here; StrToDateTime accepts it.
TDateTime StrToDate(const QString& s, const FormatSettings& fs)
{
    TDateTime r = 0;
    if (!TryStrToDate(s, r, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return r;
}

TDateTime StrToDateTime(const QString& s, const FormatSettings& fs)
{
    TDateTime r = 0;
    if (!TryStrToDateTime(s, r, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    return r;
}
