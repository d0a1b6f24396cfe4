#pragma once
// The user settings the tests switch between. Czech writes a decimal comma, groups thousands
// with a no-break space and writes dates as 7.3.2016; English writes a decimal point and
// groups thousands with a comma.
#include "core/CodePage.h"
#include "core/FormatSettings.h"

inline FormatSettings CzechFormatSettings()
{
    FormatSettings fs = FormatSettings::invariant();
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QChar(0x00A0);
    fs.dateSeparator = QLatin1Char('.');
    fs.shortDateFormat = QStringLiteral("d.m.yyyy");
    return fs;
}

inline FormatSettings EnglishFormatSettings()
{
    FormatSettings fs = FormatSettings::invariant();
    fs.decimalSeparator = QLatin1Char('.');
    fs.thousandSeparator = QLatin1Char(',');
    return fs;
}

// Czech settings for a decimal comma, English ones for a decimal point.
inline FormatSettings FormatSettingsWithDecimal(QChar decimal)
{
    return decimal == QLatin1Char(',') ? CzechFormatSettings() : EnglishFormatSettings();
}

// Czech numbers and the Windows code page Czech documents are written under, for one scope.
struct CzechDocumentsScope {
    FormatSettings saved = formatSettings();
    int savedCodePage = SystemCodePage();
    CzechDocumentsScope()
    {
        formatSettings() = CzechFormatSettings();
        SetSystemCodePage(1250);
    }
    ~CzechDocumentsScope()
    {
        formatSettings() = saved;
        SetSystemCodePage(savedCodePage);
    }
    CzechDocumentsScope(const CzechDocumentsScope&) = delete;
    CzechDocumentsScope& operator=(const CzechDocumentsScope&) = delete;
};
