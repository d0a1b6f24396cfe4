/*
 * Converts between calendar values and a double that counts days from 1899-12-30, with the time of
 * day as its fraction. Decoding and the conversion to QDateTime go through split, so the date and
 * the time of one value agree on rounding. Encoding checks its ranges in the Try forms, which the
 * throwing forms wrap. Now and Date read the clock through one atomic provider pointer shared by
 * the whole process.
 */
#include "DateTime.h"

#include "Exceptions.h"

#include <atomic>
#include <cmath>

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kJulianDayOfZero = 2415019; // 1899-12-30

// Null means the system clock; Now tests for it on each call.
std::atomic<ClockProvider> g_clock{nullptr};

// Splits a date-time into whole days since 1899-12-30 and milliseconds of the day. The
// fraction is the time whatever the sign of the date; a time that rounds up to 24:00
// becomes the start of the next day.
void split(TDateTime dt, qint64& days, qint64& ms)
{
    const double whole = std::trunc(dt);
    days = qint64(whole);
    // For -1.25 the whole part is -1 and the rest 0.25, so ms is 21600000: 06:00 on 1899-12-29.
    // Rounding, not cutting, keeps an encoded time from decoding one millisecond short.
    ms = qint64(std::llround(std::fabs(dt - whole) * double(kMsPerDay)));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += (dt < 0) ? -1 : 1;
    }
}

} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    // QDate also accepts years outside 1 to 9999, hence the separate test. On failure out keeps
    // its value.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    out = TDateTime(QDate(year, month, day).toJulianDay() - kJulianDayOfZero);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0
        || msec > 999)
        return false;
    // 1000.0 moves the sum to floating point: 06:00 gives 21600 * 1000 / 86400000 = 0.25. The
    // result stays below 1 because hour 24 is refused.
    out = (((hour * 60 + minute) * 60 + second) * 1000.0 + msec) / double(kMsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(hour, minute, second, msec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day)
{
    qint64 days = 0, ms = 0;
    split(dt, days, ms);
    QDate::fromJulianDay(days + kJulianDayOfZero).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec)
{
    qint64 days = 0, ms = 0;
    split(dt, days, ms);
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

QDateTime DateTimeToQDateTime(TDateTime dt)
{
    qint64 days = 0, ms = 0;
    split(dt, days, ms);
    return QDateTime(QDate::fromJulianDay(days + kJulianDayOfZero), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime QDateToDateTime(const QDate& d)
{
    return TDateTime(d.toJulianDay() - kJulianDayOfZero);
}

TDateTime QDateTimeToDateTime(const QDateTime& dt)
{
    const TDateTime date = QDateToDateTime(dt.date());
    const double time = dt.time().msecsSinceStartOfDay() / double(kMsPerDay);
    // Before 1899-12-30 the fraction still counts forward from midnight.
    return date < 0 ? date - time : date + time;
}

TDateTime Now()
{
    const ClockProvider p = g_clock.load();
    return QDateTimeToDateTime(p ? p() : QDateTime::currentDateTime());
}

TDateTime Date()
{
    // Cutting towards zero keeps the day for negative values too: -1.25 becomes -1.
    return std::trunc(Now());
}

ClockProvider SetClockProvider(ClockProvider provider)
{
    return g_clock.exchange(provider);
}
