#pragma once
// Number conventions the tests switch between: Czech writes a decimal comma and groups
// thousands with a no-break space.
#include "core/FormatSettings.h"

inline FormatSettings CzechFormatSettings()
{
    FormatSettings fs = FormatSettings::invariant();
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QChar(0x00A0);
    return fs;
}
