#include "DateUtilsVx.h"

#include "core/Exceptions.h"
#include "core/Format.h"

TDateTime WorkDateOverride = 0;

namespace {

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// One numeric part of a stamp, converted as strictly as StrToInt does. A part the text is too
// short to hold whole is missing: it raises EConvertError like a part that is no number, so
// that "07032016051" is no stamp of 05:01.
int stampPart(const QString& s, int pos, int len)
{
    const QString part = s.mid(pos, len);
    if (part.size() < len)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return StrToInt(part);
}

// Date plus time of day; before 1899-12-30 the time counts away from zero, so that the
// fraction still means the time of that day.
TDateTime composeDateTime(TDateTime date, TDateTime time)
{
    return date < 0 ? date - time : date + time;
}

} // namespace

QString FormatDateStamp(TDateTime dt)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, minute, second, msec);
    return twoDigits(day) + twoDigits(month) + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))
        + twoDigits(minute) + twoDigits(hour);
}

QString FormatTimeStamp(TDateTime dt)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(dt, hour, minute, second, msec);
    return twoDigits(minute) + twoDigits(hour) + twoDigits(second);
}

TDateTime ParseDateStamp(const QString& s)
{
    const int day = stampPart(s, 0, 2);
    const int month = stampPart(s, 2, 2);
    const int year = stampPart(s, 4, 4);
    const int minute = stampPart(s, 8, 2);
    const int hour = stampPart(s, 10, 2);
    return composeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, 0, 0));
}

TDateTime ParseTimeStamp(const QString& s, TDateTime def)
{
    if (s.isEmpty())
        return def;
    const int minute = stampPart(s, 0, 2);
    const int hour = stampPart(s, 2, 2);
    const int second = stampPart(s, 4, 2);
    return EncodeTime(hour, minute, second, 0);
}

TDateTime WorkDate()
{
    return WorkDateOverride > 0 ? WorkDateOverride : Date();
}
