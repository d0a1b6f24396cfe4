#pragma once
// TDateTime: days since 1899-12-30 as a double; the fraction is the time of day.

#include <QDateTime>

using TDateTime = double;

// Raise EConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);

QDateTime DateTimeToQDateTime(TDateTime dt); // local time, no zone conversion
TDateTime QDateTimeToDateTime(const QDateTime& dt);
TDateTime QDateToDateTime(const QDate& d);

// The clock goes through a replaceable provider so tests can fix "now".
TDateTime Now();
TDateTime Date(); // today, no time part
using ClockProvider = QDateTime (*)();
ClockProvider SetClockProvider(
    ClockProvider provider); // nullptr restores the system clock; returns the previous one
