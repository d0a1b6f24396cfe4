#pragma once
// Formatters and parsers with the platform's rules.

#include "Currency.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "Value.h"
#include <QString>
#include <initializer_list>

// Format("%s: %d", {a, b}): %s %d %u %x %X %f %e %g %n %m with [index:][-][width][.precision],
// "*" for width/precision from the arguments and "%%". %d %u %x take integers only, %f %e %g
// %n %m numbers (integer, float, currency, date); %s takes any value's text. %x is upper case.
// A mismatch raises EConvertError ("Format '%s' invalid or incompatible with argument").
// Fixed decimals round half away from zero on the value's 15 significant digits.
QString Format(
    const QString& fmt, std::initializer_list<Value> args, const FormatSettings& fs = formatSettings());
QString Format(const QString& fmt, const ValueList& args, const FormatSettings& fs = formatSettings());

// General float text: up to 15 significant digits, the locale decimal separator,
// no thousands separator, exponent form for very large or small values ("1E20", "1E-5").
QString FloatToStr(double value, const FormatSettings& fs = formatSettings());
// Shortest text of a Currency value (FloatToStr of its value, at most 4 decimals).
QString CurrToStr(Currency value, const FormatSettings& fs = formatSettings());

// FormatFloat patterns: "0", "#", ".", ",", "E+"/"E-", literal text in quotes, ';' sections
// (positive;negative;zero). A blank in the pattern is literal ("# ### ##0.00" groups by hand);
// literal characters between unused leading "#" are left out, so 12.5 gives "12.50".
// Rounding is half away from zero on the value's 15 significant digits (1.005 -> "1.01").
QString FormatFloat(const QString& pattern, double value, const FormatSettings& fs = formatSettings());
QString FormatCurr(const QString& pattern, Currency value, const FormatSettings& fs = formatSettings());

// Parsing. StrToX raises EConvertError with the platform's messages
// ("'%s' is not a valid floating point value", "'%s' is not a valid integer value").
double StrToFloat(const QString& s, const FormatSettings& fs = formatSettings());
bool TryStrToFloat(const QString& s, double& out, const FormatSettings& fs = formatSettings());
Currency StrToCurr(const QString& s, const FormatSettings& fs = formatSettings());
bool TryStrToCurr(const QString& s, Currency& out, const FormatSettings& fs = formatSettings());
// Integers: leading blanks, a sign, decimal digits or hexadecimal behind "$", "0x" or "x";
// nothing may follow (the platform's strict conversion). Hexadecimal may use the sign bit.
int StrToInt(const QString& s);
bool TryStrToInt(const QString& s, int& out);
int64_t StrToInt64(const QString& s);
bool TryStrToInt64(const QString& s, int64_t& out);
int StrToIntDef(const QString& s, int def);

// FormatDateTime with the platform's pattern letters (d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz am/pm "/" ":" 'quoted' "quoted", c = short date + long time).
QString FormatDateTime(const QString& pattern, TDateTime dt, const FormatSettings& fs = formatSettings());
QString DateToStr(TDateTime dt, const FormatSettings& fs = formatSettings());
QString DateTimeToStr(TDateTime dt, const FormatSettings& fs = formatSettings());
// Parses a date (and time) written in the short date format; EConvertError when it is no date.
TDateTime StrToDate(const QString& s, const FormatSettings& fs = formatSettings());
TDateTime StrToDateTime(const QString& s, const FormatSettings& fs = formatSettings());
bool TryStrToDate(const QString& s, TDateTime& out, const FormatSettings& fs = formatSettings());
bool TryStrToDateTime(const QString& s, TDateTime& out, const FormatSettings& fs = formatSettings());
