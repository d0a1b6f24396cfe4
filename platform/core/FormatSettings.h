#pragma once
// The number and date conventions of the user's locale, read once at start.
// Tests set the global settings directly (Czech: decimal ",").

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("m/d/yyyy"); // platform pattern letters (d, m, yyyy)
    QString longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    QString currencyString = QStringLiteral("$");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    // Names for "mmm", "mmmm" (12 each) and "ddd", "dddd" (7 each, Sunday first).
    QStringList shortMonthNames = defaultNames(0);
    QStringList longMonthNames = defaultNames(1);
    QStringList shortDayNames = defaultNames(2);
    QStringList longDayNames = defaultNames(3);

    // The "C" locale gives invariant(); a short date is always numeric (no month names).
    static FormatSettings fromLocale(const QLocale& locale);
    static FormatSettings invariant(); // "." and "," ("en-US" like)

    // Converts a Qt date/time pattern (d M y h H m s AP) into the platform's letters
    // (d m yyyy h n s ampm); a lone two-digit year becomes "yyyy".
    static QString fromQtPattern(const QString& qtPattern, bool widenYear);

private:
    static QStringList defaultNames(int which); // English names
};

// The process-wide settings (the platform's global FormatSettings).
FormatSettings& formatSettings();

// Restores the previous global settings when it goes out of scope (tests).
class FormatSettingsScope {
public:
    explicit FormatSettingsScope(const FormatSettings& temporary);
    ~FormatSettingsScope();
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    FormatSettings m_saved;
};
