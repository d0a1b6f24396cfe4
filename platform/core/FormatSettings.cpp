/*
 * Turns a QLocale's conventions into the platform's format letters and keeps the one process-wide
 * copy of them. fromLocale starts from the English defaults and overwrites what the locale
 * supplies; it picks the date and time separators out of the converted patterns, so the conversion
 * has to come first. formatSettings() hands out a changeable reference, and FormatSettingsScope
 * replaces the whole value behind it and later puts its copy back.
 */
#include "FormatSettings.h"

#include <QRegularExpression>

#include <QMutex>

QStringList FormatSettings::defaultNames(int which)
{
    switch (which) {
    case 0: return {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    case 1:
        return {"January", "February", "March", "April", "May", "June", "July", "August", "September",
            "October", "November", "December"};
    case 2: return {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    default: return {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    }
}

// Works on runs of one repeated letter. The platform's "m" is the month, so minutes become "n":
// "HH:mm:ss" gives "hh:nn:ss", and "dd.MM.yy" with widenYear gives "dd.mm.yyyy".
QString FormatSettings::fromQtPattern(const QString& qt, bool widenYear)
{
    QString out;
    const int n = int(qt.size());
    for (int i = 0; i < n;) {
        const QChar c = qt[i];
        if (c == QLatin1Char('\'')) {
            // Quoted literal: copied with its quotes, the platform reads them the same way.
            int j = i + 1;
            while (j < n && qt[j] != QLatin1Char('\''))
                ++j;
            // For a quote that is never closed j stops at n; the min keeps the copy inside the
            // string and the loop then ends.
            out += qt.mid(i, std::min(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        int run = 1;
        while (i + run < n && qt[i + run] == c)
            ++run;
        const QString rep(run, c);
        switch (c.unicode()) {
        case 'd': out += rep; break;
        case 'M': out += QString(run, QLatin1Char('m')); break;
        case 'y': out += (run == 2 && !widenYear) ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'h':
        case 'H': out += QString(std::min(run, 2), QLatin1Char('h')); break;
        case 'm': out += QString(std::min(run, 2), QLatin1Char('n')); break;
        case 's': out += QString(std::min(run, 2), QLatin1Char('s')); break;
        case 'z': out += QString(run == 1 ? 1 : 3, QLatin1Char('z')); break;
        case 'a':
        case 'A':
            // "AP" is two different letters, so the pair is stepped over here and not by the run
            // length below.
            if (i + 1 < n && (qt[i + 1] == QLatin1Char('p') || qt[i + 1] == QLatin1Char('P'))) {
                out += QStringLiteral("ampm");
                i += 2;
                continue;
            }
            out += QStringLiteral("ampm");
            break;
        case 't': break; // time zone: the platform patterns have none
        default: out += rep; break;
        }
        i += run;
    }
    // A dropped zone letter leaves the blank before it at the end.
    return out.trimmed();
}

namespace {
// Letters, blanks and quoted text are passed over, so "d. m. yyyy" gives "."; a pattern of letters
// alone gives the fallback.
QChar firstSeparator(const QString& pattern, QChar fallback)
{
    bool inQuote = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}
} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return invariant();
    FormatSettings fs;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // The field holds a single character, so only the first is taken; an empty answer keeps the
    // default.
    if (!dec.isEmpty())
        fs.decimalSeparator = dec[0];
    if (!group.isEmpty())
        fs.thousandSeparator = group[0];
    const QString shortQt = locale.dateFormat(QLocale::ShortFormat);
    // Short dates are typed back in: month names become numbers, day names go.
    fs.shortDateFormat = fromQtPattern(shortQt, true)
                             .replace(QRegularExpression(QStringLiteral("m{3,}")), QStringLiteral("mm"))
                             .remove(QRegularExpression(QStringLiteral("d{3,}[,]?\\s*")))
                             .trimmed();
    fs.longDateFormat = fromQtPattern(locale.dateFormat(QLocale::LongFormat), false);
    fs.dateSeparator = firstSeparator(fs.shortDateFormat, QLatin1Char('/'));
    fs.shortTimeFormat = fromQtPattern(locale.timeFormat(QLocale::ShortFormat), false);
    fs.longTimeFormat = fromQtPattern(locale.timeFormat(QLocale::LongFormat), false);
    // The long time of Qt may carry a zone name; keep what remains readable.
    fs.timeSeparator = firstSeparator(fs.longTimeFormat, QLatin1Char(':'));
    fs.currencyString = locale.currencySymbol();
    if (!locale.amText().isEmpty())
        fs.timeAMString = locale.amText();
    if (!locale.pmText().isEmpty())
        fs.timePMString = locale.pmText();
    // Writing by index relies on the default lists already holding twelve names; Qt counts months
    // from 1.
    for (int m = 1; m <= 12; ++m) {
        fs.shortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        fs.longMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday = 1 ... Sunday = 7
        fs.shortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.longDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return fs;
}

FormatSettings FormatSettings::invariant()
{
    return FormatSettings{};
}

// Read from the system locale at the first call. A change made through the reference reaches every
// later call that leaves its settings argument out.
FormatSettings& formatSettings()
{
    static FormatSettings settings = FormatSettings::fromLocale(QLocale::system());
    return settings;
}

// m_saved takes its copy before the body overwrites the global.
FormatSettingsScope::FormatSettingsScope(const FormatSettings& temporary) : m_saved(formatSettings())
{
    formatSettings() = temporary;
}

// Nested scopes must end in reverse order, as locals do, or an older copy would overwrite a newer
// one.
FormatSettingsScope::~FormatSettingsScope()
{
    formatSettings() = m_saved;
}
