// The field value encoding of the document files: escapes, stamps, the variant form and the
// field level, under Czech (decimal ",") and English settings.

#include "DateUtilsVx.h"
#include "StrUtilsVx.h"
#include "dbUtilsVx.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "data/MemTable.h"
#include "TestLocales.h"
#include <QtTest>
#include <limits>
#include <memory>

namespace {

// The name is matched exactly: "cs" gives the decimal comma, and another name, such as the "en" of
// the data rows, falls through to the invariant settings with the decimal point.
FormatSettings settingsFor(const QString& name)
{
    return name == QLatin1String("cs") ? CzechFormatSettings() : FormatSettings::invariant();
}

// Adds the time as a fraction to the day number, which holds for days from the platform's day zero
// on. The year 1800 stamp in stamps() is therefore checked by formatting it back, not against this
// sum.
TDateTime dateTime(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// A table with one field of each encoded type, one record in edit state.
std::unique_ptr<MemTable> makeTable()
{
    // S holds 10 characters, and stringCutToSize counts on that size. L has a type that the
    // encoding does not cover, so the tests can show what happens outside it.
    auto t = std::make_unique<MemTable>(QList<FieldDef>{
        {QStringLiteral("S"), ftString, 10},
        {QStringLiteral("M"), ftMemo},
        {QStringLiteral("W"), ftWideString, 50},
        {QStringLiteral("I"), ftInteger},
        {QStringLiteral("SI"), ftSmallint},
        {QStringLiteral("B"), ftBoolean},
        {QStringLiteral("F"), ftFloat},
        {QStringLiteral("C"), ftCurrency},
        {QStringLiteral("D"), ftDate},
        {QStringLiteral("DT"), ftDateTime},
        {QStringLiteral("T"), ftTime},
        {QStringLiteral("L"), ftLargeint},
    });
    // The record must be in edit state before a test sets a field, and its fields start out null,
    // which fieldToTextNulls relies on. The caller owns the table and must keep it alive while it
    // uses Field pointers taken from it.
    t->open();
    t->append();
    return t;
}

} // namespace

// Qt Test calls a function's _data partner first and then the function once per row. The tests
// build their own table, so the state that could leak from one to the next is global:
// WorkDateOverride and the format settings in force.
class TestFieldEncoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapes_data();
    void escapes();
    void longValueFullOfTokensRoundTrips();
    void unescapeAnyCase();
    void stamps();
    void stampErrors_data();
    void stampErrors();
    void workDate();
    void variantToStrPD_data();
    void variantToStrPD();
    void variantToStrPDRejects();
    void textToValue_data();
    void textToValue();
    void fieldRoundTrip_data();
    void fieldRoundTrip();
    void fieldToTextNulls();
    void textToFieldKeepWhenNull();
    void stringCutToSize();
};

// Column "tokens" is the result with the flag true, "blanks" the result with false. With tokens,
// CR LF, LF, TAB and a final NUL become #Enter, #Str10, #Tab and #nula. Without them a break or
// TAB becomes one blank and a final NUL is dropped.
void TestFieldEncoding::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("blanks");
    QTest::addColumn<bool>("roundTrip");

    // The NUL is joined on as a QString because a literal with a NUL in it would be cut there when
    // converted from a C string.
    const QString nul(QChar(0));
    QTest::newRow("two lines and a tab") << "Řádek 1\r\nA\tB"
                                         << "Řádek 1#EnterA#TabB"
                                         << "Řádek 1 A B" << true;
    QTest::newRow("lone LF") << "a\nb"
                             << "a#Str10b"
                             << "a b" << true;
    QTest::newRow("final NUL") << "ab" + nul << "ab#nula"
                               << "ab" << true;
    // A NUL counts just as the last character. Here it stands between two letters, so both forms
    // leave the text as it is.
    QTest::newRow("NUL inside stays") << "a" + nul + "b"
                                      << "a" + nul + "b"
                                      << "a" + nul + "b" << true;
    // The order matters: LF before CR is no pair, so the LF is escaped alone and the CR stays as a
    // plain character.
    QTest::newRow("LF CR") << "a\n\rb"
                           << "a#Str10\rb"
                           << "a \rb" << true;
    QTest::newRow("lone CR not escaped") << "a\rb"
                                         << "a\rb"
                                         << "a\rb" << true;
    QTest::newRow("hash kept") << "#1 a#b"
                               << "#1 a#b"
                               << "#1 a#b" << true;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << true;
    // Of two CRs before an LF, the second belongs to the pair. The first stays raw, giving a CR
    // and then #Enter, or a CR and then one blank.
    QTest::newRow("CR before CR LF") << "a\r\r\nb"
                                     << "a\r#Enterb"
                                     << "a\r b" << true;
    // The pair still counts as one break in front of the final NUL: two tokens in one form, a
    // single blank and nothing for the NUL in the other.
    QTest::newRow("CR LF at the end, then NUL") << "a\r\n" + nul << "a#Enter#nula"
                                                << "a " << true;
    QTest::newRow("CR, then NUL") << "a\r" + nul << "a\r#nula"
                                  << "a\r" << true;
    // Five characters make four tokens and four blanks, as the closing CR LF is taken as one.
    QTest::newRow("only breaks") << "\n\n\t\r\n"
                                 << "#Str10#Str10#Tab#Enter"
                                 << "    " << true;
    // Tokens that touch are each read; a half token next to a whole one stays text.
    QTest::newRow("tokens touch") << "\t\t\n\r\n"
                                  << "#Tab#Tab#Str10#Enter"
                                  << "    " << true;
    // Reading "#Ent#Enter" back must give up on the first "#Ent" at the second "#" and start again
    // there; otherwise the whole token behind it would be lost.
    QTest::newRow("half token") << "#Ent\r\n"
                                << "#Ent#Enter"
                                << "#Ent " << true;
    // A token word in the text is not escaped, so it does not read back as written.
    QTest::newRow("token word") << "#tab"
                                << "#tab"
                                << "#tab" << false;
}

// Takes the text through both forms and then reads the token form back. The blank form is not read
// back, since a blank no longer tells which break or TAB it replaced.
void TestFieldEncoding::escapes()
{
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    QFETCH(QString, blanks);
    QFETCH(bool, roundTrip);
    QCOMPARE(EscapeLineBreaks(text, true), tokens);
    QCOMPARE(EscapeLineBreaks(text, false), blanks);
    // A raw LF or TAB may not be left in the token form, whichever row runs. A lone CR and an
    // inner NUL may, so they are not asked about.
    QVERIFY(!tokens.contains(QLatin1Char('\n')) && !tokens.contains(QLatin1Char('\t')));
    // Equality is compared with the flag, so the row with the literal "#tab" must fail to round
    // trip: it reads back as a TAB. Were it to start matching, this check would fail too.
    QCOMPARE(UnescapeLineBreaks(tokens) == text, roundTrip);
}

// A long value made of little else than line breaks and TABs escapes and reads back whole (the
// time it takes is watched by bench_FieldEncoding).
void TestFieldEncoding::longValueFullOfTokensRoundTrips()
{
    // One piece holds six characters and grows to 18: the letter, #Enter, #Tab, the digit and
    // #Str10. The 20000 pieces thus give 120000 characters of text and 360000 in token form.
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("ř\r\n\t%1\n").arg(i % 10);
    const QString tokens = EscapeLineBreaks(text, true);
    // The LF that closes a piece is followed by a letter and becomes #Str10, so there is exactly
    // one #Enter per piece.
    QCOMPARE(tokens.count(QStringLiteral("#Enter")), 20000);
    QCOMPARE(UnescapeLineBreaks(tokens), text);
    // Upper case turns #Enter into #ENTER and also changes the letter ř, so the expected text is
    // raised as well. Digits, breaks and TABs have no case.
    QCOMPARE(UnescapeLineBreaks(tokens.toUpper()), text.toUpper());
}

void TestFieldEncoding::unescapeAnyCase()
{
    // Reading is looser than writing: tokens count in mixed case, and #NULA gives a NUL even in
    // the middle, where EscapeLineBreaks would not have written one.
    QCOMPARE(UnescapeLineBreaks(QStringLiteral("a#ENTERb#str10c#tAbd#NULAe")),
        QStringLiteral("a\r\nb\nc\td") + QChar(0) + QStringLiteral("e"));
}

// A date stamp is day, month, year, minute, hour, with the minute before the hour: 070320160514 is
// 7 March 2016, 14:05. A time stamp is minute, hour, second: 592358 is 23:59:58.
void TestFieldEncoding::stamps()
{
    const TDateTime dt = dateTime(2016, 3, 7, 14, 5, 59, 999);
    // Seconds are cut off, not rounded. Rounding 14:05:59.999 would give minute 06 in place of 05.
    QCOMPARE(FormatDateStamp(dt), QStringLiteral("070320160514"));
    QCOMPARE(ParseDateStamp(QStringLiteral("070320160514")), dateTime(2016, 3, 7, 14, 5, 0));
    QCOMPARE(FormatTimeStamp(EncodeTime(23, 59, 58, 700)), QStringLiteral("592358"));
    QCOMPARE(ParseTimeStamp(QStringLiteral("592358"), 0), EncodeTime(23, 59, 58, 0));
    // An empty time stamp is no error and gives the second argument back, here a quarter of a day.
    // An empty date stamp raises, as stampErrors shows.
    QCOMPARE(ParseTimeStamp(QString(), 0.25), 0.25);
    // Parts are filled with zeros to full width, the year to four digits, since the reader finds
    // them by position.
    QCOMPARE(FormatDateStamp(EncodeDate(1, 1, 2)), QStringLiteral("020100010000"));
    QCOMPARE(ParseDateStamp(QStringLiteral("311299990000")), EncodeDate(9999, 12, 31));
    // Before the platform's day zero the time still means the time of that day.
    const TDateTime old = ParseDateStamp(QStringLiteral("010118003006"));
    // The stamp stands for 1 January 1800, 06:30, a negative day number. Coming back unchanged
    // shows that both directions treat the fraction of such a day alike.
    QCOMPARE(FormatDateStamp(old), QStringLiteral("010118003006"));
    // Twelve digits are read and the "99" behind them is ignored, so a longer stamp passes while a
    // shorter one raises.
    QCOMPARE(ParseDateStamp(QStringLiteral("07032016051499")), dateTime(2016, 3, 7, 14, 5, 0));
}

// The flag picks the parser for the row. The parts are in stamp order, so a wrong hour stands
// after the minute.
void TestFieldEncoding::stampErrors_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("isDate");
    QTest::newRow("date short") << "0703201605" << true;
    QTest::newRow("date one digit short") << "07032016051" << true;
    QTest::newRow("date year short") << "0703201" << true;
    QTest::newRow("date month 13") << "071320160514" << true;
    // Minute 05 is good; the last two digits, hour 24, are out of range.
    QTest::newRow("date hour 24") << "070320160524" << true;
    QTest::newRow("date letters") << "07AB20160514" << true;
    QTest::newRow("date day 0") << "000320160514" << true;
    QTest::newRow("date empty") << "" << true;
    QTest::newRow("time short") << "5923" << false;
    QTest::newRow("time one digit short") << "59235" << false;
    // Read as minute 00, hour 24, second 00. The next row is minute 60, hour 01.
    QTest::newRow("time hour 24") << "002400" << false;
    QTest::newRow("time minute 60") << "600100" << false;
    QTest::newRow("time letters") << "xx2358" << false;
}

// A bad time stamp must raise and not fall back to the default passed here; that default is for
// empty text, which none of the time rows has.
void TestFieldEncoding::stampErrors()
{
    QFETCH(QString, stamp);
    QFETCH(bool, isDate);
    if (isDate)
        QVERIFY_THROWS_EXCEPTION(EConvertError, ParseDateStamp(stamp));
    else
        QVERIFY_THROWS_EXCEPTION(EConvertError, ParseTimeStamp(stamp, 0));
}

// WorkDateOverride replaces today's date when it is positive. Zero and negative values mean no
// override, so -5 gives today's date again.
void TestFieldEncoding::workDate()
{
    QCOMPARE(WorkDateOverride, 0.0);
    QCOMPARE(WorkDate(), Date());
    WorkDateOverride = EncodeDate(2020, 2, 29);
    QCOMPARE(WorkDate(), EncodeDate(2020, 2, 29));
    WorkDateOverride = -5;
    QCOMPARE(WorkDate(), Date());
    // The override is global and outlives this function, so it goes back to the zero that the
    // first check expects.
    WorkDateOverride = 0;
}

// Numbers follow the format settings in force; dates become stamps and texts are escaped. Null
// gives the token or an empty text, depending on the flag.
void TestFieldEncoding::variantToStrPD_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("nullAsToken");
    QTest::addColumn<QString>("expected");

    QTest::newRow("null token") << "cs" << Value::null() << true << "#Null";
    QTest::newRow("null empty") << "cs" << Value::null() << false << "";
    QTest::newRow("true") << "cs" << Value(true) << true << "1";
    QTest::newRow("false") << "cs" << Value(false) << true << "0";
    QTest::newRow("int") << "cs" << Value(-42) << true << "-42";
    // Two to the 40th does not fit 32 bits, so a writer that narrowed the value would show here.
    QTest::newRow("int64") << "cs" << Value(int64_t(1) << 40) << true << "1099511627776";
    QTest::newRow("double cs") << "cs" << Value(12.5) << true << "12,5";
    QTest::newRow("double en") << "en" << Value(12.5) << true << "12.5";
    // A raw currency value counts ten-thousandths: 125000 is 12.5. Trailing zeros are not written.
    QTest::newRow("currency cs") << "cs" << Value(Currency::fromRaw(125000)) << true << "12,5";
    QTest::newRow("date") << "cs" << Value::fromDateTime(dateTime(2016, 3, 7, 14, 5, 59)) << true
                          << "070320160514";
    QTest::newRow("text") << "cs" << Value(QStringLiteral("a\r\nb\tc")) << true << "a#Enterb#Tabc";
}

void TestFieldEncoding::variantToStrPD()
{
    QFETCH(QString, locale);
    QFETCH(Value, value);
    QFETCH(bool, nullAsToken);
    QFETCH(QString, expected);
    // The call takes no settings argument, so the scope must stay alive until it returns; the
    // decimal sign comes from there.
    FormatSettingsScope scope(settingsFor(locale));
    QCOMPARE(VariantToStrPD(value, nullAsToken), expected);
}

void TestFieldEncoding::variantToStrPDRejects()
{
    // An unset Value is not a null one: null gives "#Null", while the unset value and the list are
    // refused even with the token flag on.
    for (const Value& v : {Value(), Value(ValueList{Value(1)})}) {
        try {
            VariantToStrPD(v, true);
            QFAIL("no error");
        } catch (const Exception& e) {
            // Just the end of the message is fixed, a new line with the function's name and the
            // type number, so its beginning may change without breaking the test.
            QVERIFY(e.message().endsWith(
                QStringLiteral("\r\nVariantToStrPD, VarType: ") + QString::number(v.varType())));
        }
    }
}

// The rows run under both settings with the same expected values, because reading accepts comma
// and point alike. A file written under one setting can thus be read under the other.
void TestFieldEncoding::textToValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Value>("expected");

    for (const char* loc : {"cs", "en"}) {
        const QString l = QString::fromLatin1(loc);
        QTest::addRow("%s null any type", loc) << l << int(ftDate) << "#Null" << Value::null();
        // Only the exact spelling "#Null" is the null token here, unlike the escape tokens. Other
        // spellings are plain content: junk that reads as 0 in an integer, and literal text in a
        // string.
        QTest::addRow("%s NULL in integer", loc) << l << int(ftInteger) << "#NULL" << Value(0);
        QTest::addRow("%s null in integer", loc) << l << int(ftInteger) << "#null" << Value(0);
        QTest::addRow("%s NULL in text", loc)
            << l << int(ftString) << "#NULL" << Value(QStringLiteral("#NULL"));
        // Empty text stays an empty text and does not become null. Integers, dates and times read
        // empty input as null.
        QTest::addRow("%s empty text", loc) << l << int(ftMemo) << "" << Value(QString());
        QTest::addRow("%s integer blanks", loc) << l << int(ftInteger) << " -17 " << Value(-17);
        QTest::addRow("%s integer empty", loc) << l << int(ftSmallint) << "  " << Value::null();
        // The number is above 2147483647, the largest 32-bit integer. The result is 0, not the
        // nearest limit; "12a" in the next row likewise gives 0 and not 12.
        QTest::addRow("%s integer too big", loc) << l << int(ftInteger) << "3000000000" << Value(0);
        QTest::addRow("%s integer junk", loc) << l << int(ftWord) << "12a" << Value(0);
        QTest::addRow("%s bool 1", loc) << l << int(ftBoolean) << "1" << Value(true);
        QTest::addRow("%s bool 0", loc) << l << int(ftBoolean) << "0" << Value(false);
        // Nothing but "1" and "0" is understood; other words give null, not false.
        QTest::addRow("%s bool other", loc) << l << int(ftBoolean) << "True" << Value::null();
        QTest::addRow("%s number comma", loc)
            << l << int(ftCurrency) << "12,5" << Value(Currency::fromRaw(125000));
        QTest::addRow("%s number point", loc) << l << int(ftFloat) << "12.5" << Value(12.5);
        // A blank used as a thousands separator is skipped: 1 234,5 has the raw value 12345000.
        QTest::addRow("%s number blanks", loc)
            << l << int(ftBCD) << "1 234,5" << Value(Currency::fromRaw(12345000));
        // Empty numbers with a fraction give zero, whereas an empty integer gives null.
        QTest::addRow("%s number empty", loc) << l << int(ftFloat) << "" << Value(0.0);
        QTest::addRow("%s number junk", loc) << l << int(ftFloat) << "x" << Value(0.0);
        QTest::addRow("%s money empty", loc) << l << int(ftCurrency) << "" << Value(Currency());
        QTest::addRow("%s money junk", loc) << l << int(ftCurrency) << "12,5 kg" << Value(Currency());
        QTest::addRow("%s money beyond range", loc) << l << int(ftCurrency) << "1e20" << Value(Currency());
        QTest::addRow("%s money below range", loc) << l << int(ftBCD) << "-1E300" << Value(Currency());
        // One ten-thousandth above the largest raw value, so the result is zero instead of a
        // wrapped or clamped amount. The following row is the limit itself and must be exact.
        QTest::addRow("%s money just beyond", loc)
            << l << int(ftCurrency) << "922337203685477,5808" << Value(Currency());
        QTest::addRow("%s money largest", loc)
            << l << int(ftCurrency) << "922337203685477,5807"
            << Value(Currency::fromRaw(std::numeric_limits<int64_t>::max()));
        // Doubles of the size of this raw value lie 1024 apart, so scaling by 10000 in a double
        // would miss the expected 9223372036854775000.
        QTest::addRow("%s money 16 digits", loc)
            << l << int(ftCurrency) << "922337203685477.5" << Value(Currency::fromRaw(9223372036854775000));
        QTest::addRow("%s money exponent", loc)
            << l << int(ftCurrency) << "1,5E3" << Value(Currency::fromInt(1500));
        // Half of the smallest unit lies midway between raw 0 and raw 1 and goes to the even one,
        // 0.
        QTest::addRow("%s money rounds half even", loc)
            << l << int(ftCurrency) << "0.00005" << Value(Currency());
        QTest::addRow("%s float beyond a double", loc) << l << int(ftFloat) << "1e400" << Value(0.0);
        QTest::addRow("%s date empty", loc) << l << int(ftDateTime) << "" << Value::null();
        // Even a plain date field keeps the hour and minute of its stamp.
        QTest::addRow("%s date", loc)
            << l << int(ftDate) << "070320160514" << Value::fromDateTime(dateTime(2016, 3, 7, 14, 5, 0));
        QTest::addRow("%s time empty", loc) << l << int(ftTime) << "" << Value::null();
        QTest::addRow("%s time", loc)
            << l << int(ftTime) << "592358" << Value::fromDateTime(EncodeTime(23, 59, 58, 0));
        // Two cases look alike but differ: ftLargeint resets the value to unset, while ftSingle in
        // the next row leaves the old content standing.
        QTest::addRow("%s outside encoding", loc) << l << int(ftLargeint) << "5" << Value();
        QTest::addRow("%s beyond ftByte", loc) << l << int(ftSingle) << "5" << Value(QStringLiteral("stale"));
    }
}

void TestFieldEncoding::textToValue()
{
    QFETCH(QString, locale);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(Value, expected);
    FormatSettingsScope scope(settingsFor(locale));
    // The old content makes it visible when TextToValue leaves its output untouched.
    Value v(QStringLiteral("stale"));
    TextToValue(FieldType(type), text, v);
    // The type is compared on its own, so a currency zero, a float zero and an integer zero cannot
    // stand in for one another.
    QCOMPARE(v.type(), expected.type());
    QCOMPARE(v, expected);
}

// Rows that write under one setting and read under the other stand for files that move between
// machines. "readBack" differs from "value" where the encoding loses something.
void TestFieldEncoding::fieldRoundTrip_data()
{
    QTest::addColumn<QString>("writeLocale");
    QTest::addColumn<QString>("readLocale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Value>("readBack");

    const Value memo(QStringLiteral("Řádek 1\r\nTab\there") + QChar(0));
    QTest::newRow("memo") << "cs"
                          << "cs"
                          << "M" << memo << "Řádek 1#EnterTab#Tabhere#nula" << memo;
    QTest::newRow("string") << "cs"
                            << "en"
                            << "S" << Value(QStringLiteral("a\nb")) << "a#Str10b"
                            << Value(QStringLiteral("a\nb"));
    QTest::newRow("integer") << "cs"
                             << "cs"
                             << "I" << Value(-123456) << "-123456" << Value(-123456);
    QTest::newRow("smallint") << "en"
                              << "en"
                              << "SI" << Value(7) << "7" << Value(7);
    QTest::newRow("boolean") << "cs"
                             << "cs"
                             << "B" << Value(true) << "1" << Value(true);
    QTest::newRow("currency cs to en")
        << "cs"
        << "en"
        << "C" << Value(Currency::fromRaw(125000)) << "12,5" << Value(Currency::fromRaw(125000));
    QTest::newRow("currency en to cs")
        << "en"
        << "cs"
        << "C" << Value(Currency::fromRaw(125000)) << "12.5" << Value(Currency::fromRaw(125000));
    // Written in its short form, 0.1 must still come back as the very same double.
    QTest::newRow("float") << "cs"
                           << "en"
                           << "F" << Value(0.1) << "0,1" << Value(0.1);
    QTest::newRow("float large") << "en"
                                 << "en"
                                 << "F" << Value(1e20) << "1E20" << Value(1e20);
    QTest::newRow("currency largest")
        << "cs"
        << "en"
        << "C" << Value(Currency::fromRaw(std::numeric_limits<int64_t>::max())) << "922337203685477,5807"
        << Value(Currency::fromRaw(std::numeric_limits<int64_t>::max()));
    // The smallest raw value is one larger in size than the largest, so a reader that built the
    // digits as a positive 64-bit number and then negated it would overflow.
    QTest::newRow("currency smallest")
        << "en"
        << "cs"
        << "C" << Value(Currency::fromRaw(std::numeric_limits<int64_t>::min())) << "-922337203685477.5808"
        << Value(Currency::fromRaw(std::numeric_limits<int64_t>::min()));
    QTest::newRow("currency 16 digits")
        << "cs"
        << "cs"
        << "C" << Value(Currency::fromRaw(9223372036854775000)) << "922337203685477,5"
        << Value(Currency::fromRaw(9223372036854775000));
    // The stamp has no place for seconds, so 14:05:59 returns as 14:05:00. The time row below
    // keeps its seconds.
    QTest::newRow("datetime loses seconds")
        << "cs"
        << "cs"
        << "DT" << Value::fromDateTime(dateTime(2016, 3, 7, 14, 5, 59)) << "070320160514"
        << Value::fromDateTime(dateTime(2016, 3, 7, 14, 5, 0));
    QTest::newRow("date") << "cs"
                          << "cs"
                          << "D" << Value::fromDateTime(EncodeDate(2024, 2, 29)) << "290220240000"
                          << Value::fromDateTime(EncodeDate(2024, 2, 29));
    QTest::newRow("time") << "cs"
                          << "cs"
                          << "T" << Value::fromDateTime(EncodeTime(23, 59, 58, 0)) << "592358"
                          << Value::fromDateTime(EncodeTime(23, 59, 58, 0));
    QTest::newRow("null integer") << "cs"
                                  << "cs"
                                  << "I" << Value::null() << "#Null" << Value::null();
    // A value of this type writes as empty text and brings nothing back, so the field stays null
    // after the clear.
    QTest::newRow("outside encoding") << "cs"
                                      << "cs"
                                      << "L" << Value(int64_t(5)) << "" << Value::null();
}

void TestFieldEncoding::fieldRoundTrip()
{
    QFETCH(QString, writeLocale);
    QFETCH(QString, readLocale);
    QFETCH(QString, field);
    QFETCH(Value, value);
    QFETCH(QString, text);
    QFETCH(Value, readBack);

    auto table = makeTable();
    Field* f = table->fieldByName(field);
    f->setValue(value);
    QString written;
    {
        // The inner block ends the writing settings before the reading ones begin; otherwise the
        // mixed rows would not test the change.
        FormatSettingsScope scope(settingsFor(writeLocale));
        written = FieldToText(f, true);
    }
    // Checking the text before reading it tells a writing error from a reading error.
    QCOMPARE(written, text);
    f->clear(); // the reader must bring the value back
    FormatSettingsScope scope(settingsFor(readLocale));
    TextToField(f, written, false);
    QCOMPARE(f->value(), readBack);
}

void TestFieldEncoding::fieldToTextNulls()
{
    auto table = makeTable();
    // The fields include L, whose value 5 writes as empty text in fieldRoundTrip. A null L still
    // gives "#Null", so the null check comes ahead of the type.
    for (const auto& f : table->fields()) {
        QCOMPARE(FieldToText(f.get(), true), QStringLiteral("#Null"));
        QCOMPARE(FieldToText(f.get(), false), QString());
    }
}

// With the last argument true, a text that reads as null leaves the field's value alone; with
// false it clears the field.
void TestFieldEncoding::textToFieldKeepWhenNull()
{
    auto table = makeTable();
    Field* i = table->fieldByName(QStringLiteral("I"));
    i->setValue(Value(5));
    TextToField(i, QStringLiteral("#Null"), true);
    QCOMPARE(i->value(), Value(5));
    TextToField(i, QString(), true); // an empty integer reads as null
    QCOMPARE(i->value(), Value(5));
    TextToField(i, QStringLiteral("#Null"), false);
    QVERIFY(i->isNull());
    TextToField(i, QStringLiteral("#Null"), true);
    QVERIFY(i->isNull());
    Field* d = table->fieldByName(QStringLiteral("D"));
    // Day 99 raises through TextToField as well. Broken dates are errors, whereas broken numbers
    // quietly read as zero.
    QVERIFY_THROWS_EXCEPTION(EConvertError, TextToField(d, QStringLiteral("991320160514"), false));
}

void TestFieldEncoding::stringCutToSize()
{
    auto table = makeTable();
    Field* s = table->fieldByName(QStringLiteral("S"));
    // Thirteen characters go into a field of ten: the tail is dropped without an error.
    TextToField(s, QStringLiteral("0123456789ABC"), false);
    QCOMPARE(s->asString(), QStringLiteral("0123456789"));
}

// Supplies main() with a QCoreApplication and no GUI. The class is declared in a .cpp file, so its
// moc output has to be included below.
QTEST_GUILESS_MAIN(TestFieldEncoding)
#include "tst_FieldEncoding.moc"
