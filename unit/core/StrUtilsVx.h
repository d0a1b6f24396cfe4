#pragma once
// Text and number routines shared by the whole system: locale-tolerant number parsing,
// value conversions, string arrays, name-value texts, padding and quoting, random texts,
// accent removal, the formatting tags of the message dialogs, the line-break escapes of the
// field value encoding and the locale set-up at start.

#include "uClassVx.h"
#include "core/Currency.h"
#include "core/Value.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

// ---- Numbers ----

// Drops blanks and no-break spaces and turns "." and "," into the user's decimal separator;
// with digitsOnly only ",", "-", "." and digits are kept afterwards.
QString NormalizeNumberText(const QString& s, bool digitsOnly);
// Parses NormalizeNumberText(s, digitsOnly); on error raises (raiseOnError) or gives 0.
double StrToFloatVx(const QString& s, bool raiseOnError, bool digitsOnly);
// The same text read straight into fixed point (four decimals, half to even), never through a
// double; on error, a value beyond the Currency range included, raises (raiseOnError) or gives 0.
Currency StrToCurrVx(const QString& s, bool raiseOnError, bool digitsOnly);
// Null/Unassigned or a text that is no decimal integer give def.
int VarToIntDef(const Value& v, int def);
// Null/Unassigned/"" or a value that does not convert give def.
Currency VarToCurrDef(const Value& v, Currency def);

bool IsTextVariant(const Value& v);
// varOleStr, varString and varUString.
bool IsTextVarType(int varType);
Value IfThenVar(bool b, const Value& trueValue, const Value& falseValue);

// ---- Texts ----

// len random 8-bit characters; startWithUpperLowerDigit puts an upper-case letter, a
// lower-case letter and a digit first (len must then be at least 3).
QByteArray RandomText(int len, bool lettersDigitsOnly, bool startWithUpperLowerDigit);
// Every oldText replaced by newText, ignoring letter case; an empty oldText changes nothing.
QString ReplaceAllText(const QString& s, const QString& oldText, const QString& newText);
// Trims characters up to and including the blank at both ends (control characters too).
QString TrimText(const QString& s);
// A single-quoted text with inner single quotes doubled.
QString QuotedStr(const QString& s);
QString IntToStrZero(int64_t value, int digits);
QString PadText(const QString& s, QChar ch, int len, bool left);
QString QuoteWith(const QString& s, const QString& q);
// Raises EConvertError for anything but hexadecimal digits.
int HexStrToInt(const QString& s);
// Two upper-case hexadecimal digits per byte, and back (an odd last digit is ignored;
// EConvertError on other characters).
QString BytesToHex(const QByteArray& bytes);
QByteArray HexToBytes(const QByteArray& hex);
QString TranslateChars(const QString& s, const QString& fromChars, const QString& toChars);
QString RemoveDiacritics(const QString& s);

// ---- String arrays ----

// Trimmed, case-insensitive search; with prefix either text may be a prefix of the other.
int IndexOfText(const StringArray& arr, const QString& s, bool prefix);
// index -1 appends; ERangeError for an index outside 0..size.
void AddToStrArray(StringArray& arr, const QString& s, bool allowDuplicates, int index = -1);
QString JoinStrArray(const StringArray& arr, const QString& sep, bool trailingSep, bool quote);

// Option bits of SplitToStrArray.
enum SplitOption : int {
    soReverse = 1, // items come out last first
    soKeepDuplicates = 2,
    soTrim = 4,
    soSkipEmpty = 8,
};
void SplitToStrArray(const QString& s, const QString& sep, int options, StringArray& arr);
// v becomes an array of strings (see the routine for the quoted form).
void SplitToVarArray(const QString& s, const QString& sep, bool quoted, Value& v);
StringArray AppendStrArray(const StringArray& arr, std::initializer_list<QString> items);
bool StrArraysEqual(const StringArray& a, const StringArray& b);
// Cuts a text into lines as a string list does: CR LF, a lone CR and a lone LF end a line,
// and a line break at the very end adds no empty line.
QStringList TextToLines(const QString& s);

// ---- Name-value texts ----

TNV StrToNV(const QString& s);
// The value of the name key (or, byValue, the name of the value key); key itself when absent.
QString ValueOfName(const StringArray& arr, const QString& key, bool byValue);
// Each line followed by sep.
QString StringsToText(const QStringList& strings, const QString& sep);

// ---- Formatting tags of the message dialogs ----

const QStringList& FormatTags();
bool HasFormatTags(const QString& s);
QString HtmlBreaksToText(const QString& s);
QString StripFormatTags(const QString& s, bool brToLineBreak);

// ---- Field value encoding: line-break escapes and the variant text form ----

// "#Enter" for CR LF, "#Str10" for a lone LF, "#Tab" for TAB and "#nula" for a final NUL
// (useTokens), or blanks for a one-line log text.
QString EscapeLineBreaks(const QString& s, bool useTokens);
QString UnescapeLineBreaks(const QString& s);
// The encoding keyed by the value's own type; an internal error for other types.
QString VariantToStrPD(const Value& v, bool nullAsToken);

// ---- Locale ----

// The short and long date formats and the date separator of the user's locale.
void LoadLocaleDateFormats();
// The start-up set-up: the global format settings read again from the user's locale,
// then LoadLocaleDateFormats. The program calls it once at start.
void InitLocaleFormats();
