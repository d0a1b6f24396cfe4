#pragma once
// The number and date conventions of the user's locale, read once at start.
// Tests set the global settings directly (Czech: decimal ",").

#include <QChar>
#include <QLocale>
#include <QString>

struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("M/d/yyyy");   // platform pattern letters (d, m, yyyy)
    QString longDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    QString currencyString = QStringLiteral("$");

    static FormatSettings fromLocale(const QLocale& locale);
    static FormatSettings invariant();   // "." and "," ("en-US" like)
};

// The process-wide settings (the platform's global FormatSettings).
FormatSettings& formatSettings();

// Restores the previous global settings when it goes out of scope (tests).
class FormatSettingsScope
{
public:
    explicit FormatSettingsScope(const FormatSettings& temporary);
    ~FormatSettingsScope();
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    FormatSettings m_saved;
};
