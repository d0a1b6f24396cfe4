#pragma once
// Compact date and time stamps of the field value encoding and the working date.

#include "core/DateTime.h"
#include <QString>

// The working date set by the application; 0 means none (today is used).
extern TDateTime WorkDateOverride;

// "ddmmyyyynnhh": day, month, year, minute, hour; seconds and milliseconds are dropped.
QString FormatDateStamp(TDateTime dt);
// "nnhhss": minute, hour, second; milliseconds are dropped.
QString FormatTimeStamp(TDateTime dt);

// The reverse of FormatDateStamp; EConvertError when a part is missing, not a number or
// the parts make no valid date or time.
TDateTime ParseDateStamp(const QString& s);
// The reverse of FormatTimeStamp; an empty text gives def. EConvertError as above.
TDateTime ParseTimeStamp(const QString& s, TDateTime def);

// WorkDateOverride when it is set (greater than 0), else today without a time part.
TDateTime WorkDate();
