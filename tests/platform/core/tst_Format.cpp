/*
 * Checks the conversion of numbers, amounts and date-times to text and back under explicit locale
 * settings. FormatSettings are first derived from a QLocale, whose patterns are rewritten into the
 * letters used here; the formatting and parsing functions then take those settings as an argument.
 * Most tables pair a value with its Czech or English text, since the two differ in decimal,
 * thousand and date separators. Many tests also feed written text back into the parser, so a
 * change to one direction has to keep the other in step. Parsers come in a throwing form and in
 * Try or Def forms that must agree with it.
 */
#include "core/Exceptions.h"
#include "core/Format.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {

// What the system's Czech and US English locales give: the conversion from a locale, with its
// month and day names, is under test here, so these are not the shared test settings.
FormatSettings czechLocale()
{
    return FormatSettings::fromLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

FormatSettings englishLocale()
{
    return FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Adding the two parts is right only from day zero on, as for the dates used here. For an earlier
// day the fraction would have to be subtracted: 06:00 on day -1 is -1.25, not -0.75.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

} // namespace

class tst_Format : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void localeSettings()
    {
        const FormatSettings cz = czechLocale();
        QCOMPARE(cz.decimalSeparator, QLatin1Char(','));
        QCOMPARE(cz.dateSeparator, QLatin1Char('.'));
        // Czech writes the year with two digits in Qt's short pattern; the settings widen it, so a
        // century is never lost in written dates.
        QCOMPARE(cz.shortDateFormat, QStringLiteral("dd.mm.yyyy")); // two-digit year widened
        QCOMPARE(cz.shortTimeFormat, QStringLiteral("h:nn")); // minutes as 'n'
        const FormatSettings en = englishLocale();
        QCOMPARE(en.decimalSeparator, QLatin1Char('.'));
        QCOMPARE(en.thousandSeparator, QLatin1Char(','));
        QCOMPARE(en.dateSeparator, QLatin1Char('/'));
        QCOMPARE(en.shortDateFormat, QStringLiteral("m/d/yyyy"));
    }

    // Qt tells months from minutes by case, MM against mm. The patterns here use m for months and
    // n for minutes, so the case must be read before it is dropped.
    void qtPatterns_data()
    {
        QTest::addColumn<QString>("qt");
        QTest::addColumn<bool>("widenYear");
        QTest::addColumn<QString>("platform");
        QTest::newRow("czech short date") << "dd.MM.yy" << true << "dd.mm.yyyy";
        QTest::newRow("two-digit year kept") << "d/M/yy" << false << "d/m/yy";
        QTest::newRow("24-hour time") << "HH:mm:ss" << false << "hh:nn:ss";
        QTest::newRow("12-hour time") << "h:mm AP" << false << "h:nn ampm";
        // Text in quotes is copied as it is; only the letters outside it are translated.
        QTest::newRow("quoted text") << "d 'de' MMMM" << false << "d 'de' mmmm";
        // The blank before the zone goes too, or each written time would end in a space.
        QTest::newRow("zone dropped") << "HH:mm:ss t" << false << "hh:nn:ss";
    }
    void qtPatterns()
    {
        QFETCH(QString, qt);
        QFETCH(bool, widenYear);
        QFETCH(QString, platform);
        QCOMPARE(FormatSettings::fromQtPattern(qt, widenYear), platform);
    }

    // At most 15 significant digits are written, without trailing zeros. Fixed notation covers
    // magnitudes from 0.0001 up to below 1E15, and values outside that range get an exponent.
    void floatToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("czech");
        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
        // The sign of a zero is not shown.
        QTest::newRow("negative zero") << -0.0 << "0"
                                       << "0";
        QTest::newRow("12.5") << 12.5 << "12.5"
                              << "12,5";
        QTest::newRow("negative") << -1.25 << "-1.25"
                                  << "-1,25";
        // The sum is stored as 0.30000000000000004; the 17th digit falls away at 15 digits.
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3"
                                      << "0,3";
        QTest::newRow("15 digits") << 1.0 / 3 << "0.333333333333333"
                                   << "0,333333333333333";
        QTest::newRow("largest fixed") << 999999999999999.0 << "999999999999999"
                                       << "999999999999999";
        QTest::newRow("1E15") << 1e15 << "1E15"
                              << "1E15";
        QTest::newRow("large mantissa") << 1.5e20 << "1.5E20"
                                        << "1,5E20";
        QTest::newRow("0.0001 fixed") << 0.0001 << "0.0001"
                                      << "0,0001";
        QTest::newRow("1E-5") << 0.00001 << "1E-5"
                              << "1E-5";
        QTest::newRow("small mantissa") << -2.5e-7 << "-2.5E-7"
                                        << "-2,5E-7";
        QTest::newRow("no thousands") << 1234567.5 << "1234567.5"
                                      << "1234567,5";
        // INF can be written but not read: StrToFloat refuses the word, so the read-back step
        // skips this row.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF"
                                  << "INF";
    }
    void floatToStr()
    {
        QFETCH(double, value);
        QFETCH(QString, english);
        QFETCH(QString, czech);
        QCOMPARE(FloatToStr(value, englishLocale()), english);
        QCOMPARE(FloatToStr(value, czechLocale()), czech);
        // The text reads back to the same 15 digits under the same settings.
        if (std::isfinite(value))
            QCOMPARE(FloatToStr(StrToFloat(czech, czechLocale()), czechLocale()), czech);
    }

    void currToStr_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("12,5") << qint64(125000) << "12,5";
        // One raw unit below zero has a whole part of 0, so the sign has to come from the raw
        // value and not from the whole part.
        QTest::newRow("smallest") << qint64(-1) << "-0,0001";
        QTest::newRow("whole") << qint64(10000) << "1";
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << "922337203685477,5807";
        // This magnitude is one unit larger than the maximum, so code that negates the raw value
        // first would overflow. The same text must also parse back.
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "-922337203685477,5808";
    }
    void currToStr()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        QCOMPARE(CurrToStr(Currency::fromRaw(raw), czechLocale()), text);
        QCOMPARE(StrToCurr(text, czechLocale()).raw(), raw);
    }

    // In a pattern, 0 is a digit that is always shown and # one that is shown only when needed.
    void formatFloat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("czech");
        QTest::newRow("0.00") << "0.00" << 12.5 << "12,50";
        // Ties go away from zero here, unlike Currency arithmetic, where they go to even; ties to
        // even would give 0,12.
        QTest::newRow("0.00 half away from zero") << "0.00" << 0.125 << "0,13";
        // 1.005 is stored slightly below its typed value, so rounding the binary number would give
        // 1,00. The decimal digits as typed are what count.
        QTest::newRow("0.00 typed half") << "0.00" << 1.005 << "1,01";
        QTest::newRow("0.00 negative") << "0.00" << -3.256 << "-3,26";
        // The sign is decided after rounding: -0.001 becomes 0,00 and must not carry a minus.
        QTest::newRow("0.00 no negative zero") << "0.00" << -0.001 << "0,00";
        QTest::newRow("0.#### trims") << "0.####" << 1.5 << "1,5";
        QTest::newRow("0.#### whole") << "0.####" << 2.0 << "2";
        QTest::newRow("0.#### rounds") << "0.####" << 0.123456 << "0,1235";
        QTest::newRow("0.### small") << "0.###" << 0.0004 << "0";
        // The blanks are literals placed between digit positions, so they stay plain spaces
        // whatever the locale's thousand separator is.
        QTest::newRow("grouping by blanks") << "# ### ##0.00" << 1234567.891 << "1 234 567,89";
        // Blanks left of the first digit shown are dropped, so a short value has no leading
        // spaces.
        QTest::newRow("grouping short value") << "# ### ##0.00" << 12.5 << "12,50";
        QTest::newRow("grouping zero") << "# ### ##0.00" << 0.0 << "0,00";
        QTest::newRow("grouping negative") << "# ### ##0.00" << -4321.0 << "-4 321,00";
        // A comma in the pattern switches on grouping with the separator from the settings, which
        // for Czech is the no-break space U+00A0.
        QTest::newRow("thousands marker") << "#,##0.00" << 1234567.891 << "1\u00A0234\u00A0567,89";
        // Placeholders set a minimum for the whole part; extra digits are never cut.
        QTest::newRow("more digits than placeholders") << "0" << 123456.0 << "123456";
        QTest::newRow("leading zeros") << "000" << 7.0 << "007";
        QTest::newRow("no whole digit") << "#.##" << 0.5 << ",5";
        // The second section is for negative values and brings its own marking, so no minus is
        // added: 2.25 rounds away from zero to 2,3 inside the brackets.
        QTest::newRow("sections negative") << "0.0;(0.0)" << -2.25 << "(2,3)";
        // The section is chosen again after rounding: 0.01 shows as zero with one decimal, so the
        // third section is used.
        QTest::newRow("sections zero") << "0.0;(0.0);nula" << 0.01 << "nula";
        QTest::newRow("quoted literal") << "0.0 \"kg\"" << 3.0 << "3,0 kg";
        // The zeros after E set the least number of exponent digits, and E+ asks for a sign on
        // positive exponents too. With E- in the next row only a negative exponent is signed.
        QTest::newRow("exponent") << "0.00E+00" << 12345.0 << "1,23E+04";
        QTest::newRow("exponent negative") << "0.0E-0" << 0.00012 << "1,2E-4";
    }
    void formatFloat()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, czech);
        QCOMPARE(FormatFloat(pattern, value, czechLocale()), czech);
        // English settings only change the separators.
        QString en = czech;
        // The order matters: decimal commas become points first, and only then do no-break spaces
        // become commas. The other way round, the new thousand commas would turn into points as
        // well.
        en.replace(QLatin1Char(','), QLatin1Char('.')).replace(QChar(0xA0), QLatin1Char(','));
        QCOMPARE(FormatFloat(pattern, value, englishLocale()), en);
    }

    // All rows format 1234.5678. In the first, the exponent 3 is written right after E+ and the
    // rest of the pattern, "1 0", follows as text, which gives 1E+31 0.
    void oddPatternsStayInBounds_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("english");
        // Placeholders behind the exponent's digits are plain text.
        QTest::newRow("digits after exponent") << "0E+1 0"
                                               << "1E+31 0";
        // Without any placeholder the number does not appear at all.
        QTest::newRow("literal only") << "abc"
                                      << "abc";
        QTest::newRow("empty pattern") << ""
                                       << "1234.5678";
        // A quote that is never closed runs to the end of the pattern.
        QTest::newRow("unclosed quote") << "0 \"kg"
                                        << "1235 kg";
        // With no decimals asked for, the value rounds to a whole number and the point itself is
        // left out.
        QTest::newRow("point only") << "."
                                    << "1235";
    }
    void oddPatternsStayInBounds()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, english);
        QCOMPARE(FormatFloat(pattern, 1234.5678, englishLocale()), english);
    }

    void formatCurr()
    {
        // 123.4565 is rounded to the pattern's two decimals for display.
        QCOMPARE(FormatCurr(QStringLiteral("0.00"), Currency::fromRaw(1234565), czechLocale()),
            QStringLiteral("123,46"));
        QCOMPARE(
            FormatCurr(QStringLiteral("# ### ##0.00"), Currency::fromRaw(-123456780000), englishLocale()),
            QStringLiteral("-12 345 678.00"));
    }

    // Arguments are taken in order unless a specifier names one by index, and each must have a
    // type that fits its letter.
    void format_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<ValueList>("args");
        QTest::addColumn<QString>("english");
        QTest::newRow("version") << "%d.%d.%d" << ValueList{1, 2, 3} << "1.2.3";
        QTest::newRow("%.2f") << "%.2f" << ValueList{1.0 / 3} << "0.33";
        // 2.675 is stored a little below its typed value; as in FormatFloat, the typed digits are
        // rounded, giving 2.68 and not 2.67.
        QTest::newRow("%.2f half") << "%.2f" << ValueList{2.675} << "2.68";
        QTest::newRow("%f default") << "%f" << ValueList{2.0} << "2.00";
        // A Currency is accepted by %f: raw 12345 is 1.2345, shown as 1.23.
        QTest::newRow("%.2f currency") << "%.2f" << ValueList{Currency::fromRaw(12345)} << "1.23";
        QTest::newRow("%.8x") << "[%.8x]" << ValueList{255} << "[000000FF]";
        // The argument is a 32-bit int, so its bit pattern has eight hex digits and not sixteen.
        QTest::newRow("%x negative 32 bits") << "%x" << ValueList{-1} << "FFFFFFFF";
        // A star takes the precision from the argument list, before the value itself.
        QTest::newRow("%.*d") << "%.*d" << ValueList{5, 42} << "00042";
        // Precision counts digits only; the minus comes on top of the four.
        QTest::newRow("%.*d negative") << "%.*d" << ValueList{4, -7} << "-0007";
        QTest::newRow("width") << "[%5d|%-5d]" << ValueList{42, 42} << "[   42|42   ]";
        QTest::newRow("star width") << "[%*s]" << ValueList{4, "ab"} << "[  ab]";
        // An index also moves the position for what follows: after %0:s the plain %s continues
        // with argument 1, which is b.
        QTest::newRow("index") << "%1:s-%0:s-%s" << ValueList{"a", "b"} << "b-a-b";
        QTest::newRow("percent") << "100%%" << ValueList{} << "100%";
        QTest::newRow("%s precision") << "%.3s" << ValueList{"abcdef"} << "abc";
        QTest::newRow("%n") << "%n" << ValueList{1234567.891} << "1,234,567.89";
        // The default is 15 significant digits, one before the point and 14 after, with an
        // exponent of at least three digits.
        QTest::newRow("%e") << "%e" << ValueList{1234.5} << "1.23450000000000E+003";
        QTest::newRow("%g") << "%g" << ValueList{0.1} << "0.1";
        QTest::newRow("int64") << "%d" << ValueList{int64_t(1) << 40} << "1099511627776";
        QTest::newRow("report line") << "%d   %.2f cbm (%dx%dx%d cm)"
                                     << ValueList{2, Currency::fromRaw(12345), 10, 20, 30}
                                     << "2   1.23 cbm (10x20x30 cm)";
    }
    void format()
    {
        QFETCH(QString, fmt);
        QFETCH(ValueList, args);
        QFETCH(QString, english);
        QCOMPARE(Format(fmt, args, englishLocale()), english);
    }

    void formatUsesDecimalComma()
    {
        QCOMPARE(Format(QStringLiteral("%.2f"), {2.5}, czechLocale()), QStringLiteral("2,50"));
    }

    // Nothing is converted to suit a specifier: a float is not cut for %d and a numeric string is
    // not parsed. Running out of arguments and ending on a percent sign raise the same exception.
    void formatMismatch_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<ValueList>("args");
        QTest::newRow("float for %d") << "%d" << ValueList{1.5};
        QTest::newRow("string for %d") << "%d" << ValueList{"1"};
        QTest::newRow("string for %f") << "%f" << ValueList{"1"};
        QTest::newRow("missing argument") << "%d %d" << ValueList{1};
        QTest::newRow("unknown type") << "%q" << ValueList{1};
        QTest::newRow("lone percent") << "50%" << ValueList{};
    }
    void formatMismatch()
    {
        QFETCH(QString, fmt);
        QFETCH(ValueList, args);
        QVERIFY_THROWS_EXCEPTION(EConvertError, Format(fmt, args, englishLocale()));
    }

    void strToFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("czechOk");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << "12,5" << true << 12.5;
        // Only the separator from the settings is accepted; a point is not taken as a substitute
        // for the Czech comma.
        QTest::newRow("decimal point") << "12.5" << false << 0.0;
        QTest::newRow("blanks around") << "  -3,25 " << true << -3.25;
        QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
        QTest::newRow("negative exponent") << "25e-1" << true << 2.5;
        QTest::newRow("leading separator") << ",5" << true << 0.5;
        QTest::newRow("plus") << "+7" << true << 7.0;
        // Thousand separators are not skipped, so text from FormatFloat with grouping does not
        // read back.
        QTest::newRow("thousands blank") << "1 000" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("trailing letters") << "12kg" << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << 0.0;
        // Too large a value is an error, while one too small to represent, as in the last row, is
        // accepted as 0.
        QTest::newRow("overflow") << "1e400" << false << 0.0;
        QTest::newRow("infinity word") << "INF" << false << 0.0;
        QTest::newRow("underflow") << "1e-400" << true << 0.0;
    }
    void strToFloat()
    {
        QFETCH(QString, text);
        QFETCH(bool, czechOk);
        QFETCH(double, value);
        // No row expects -1, so a call that reports success without storing a result is noticed.
        double v = -1;
        QCOMPARE(TryStrToFloat(text, v, czechLocale()), czechOk);
        if (czechOk) {
            QCOMPARE(v, value);
            QCOMPARE(StrToFloat(text, czechLocale()), value);
        } else {
            try {
                StrToFloat(text, czechLocale());
                QFAIL("no error raised");
            } catch (const EConvertError& e) {
                // The message must quote the text exactly as it was given.
                QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
            }
        }
    }

    // Amounts are parsed from their decimal digits. Going through a double, with its 15 to 17
    // reliable digits, would spoil the 19-digit maximum in the last row.
    void strToCurrIsExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("four decimals") << "1.2345" << qint64(12345);
        QTest::newRow("half to even down") << "0.00005" << qint64(0);
        QTest::newRow("half to even up") << "0.00015" << qint64(2);
        // In raw units this is 0.50001, just over a tie, so it goes up to 1; looking only at the
        // fifth decimal would make it a tie and give 0.
        QTest::newRow("above half") << "0.000050001" << qint64(1);
        QTest::newRow("exponent") << "1.5e-2" << qint64(150);
        QTest::newRow("max") << "922337203685477.5807" << std::numeric_limits<qint64>::max();
    }
    void strToCurrIsExact()
    {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        QCOMPARE(StrToCurr(text, englishLocale()).raw(), raw);
    }

    void strToCurrOverflow()
    {
        Currency c;
        // One raw unit above the maximum. The same digits with a minus, two checks below, are
        // exactly the minimum and must pass.
        QVERIFY(!TryStrToCurr(QStringLiteral("922337203685477.5808"), c, englishLocale()));
        QVERIFY(!TryStrToCurr(QStringLiteral("1e30"), c, englishLocale()));
        QVERIFY(TryStrToCurr(QStringLiteral("-922337203685477.5808"), c, englishLocale()));
    }

    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("leading zeros") << "07" << true << 7;
        QTest::newRow("leading blanks") << "  -12" << true << -12;
        // Blanks are allowed in front only, which differs from StrToFloat, where both sides may
        // have them.
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("dollar hex") << "$FF" << true << 255;
        QTest::newRow("0x hex") << "0x1a" << true << 26;
        // Eight hex digits fill all 32 bits and are taken as a bit pattern, so the top bit makes
        // the result negative. A ninth significant digit no longer fits.
        QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
        QTest::newRow("hex too long") << "$100000000" << false << 0;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
        QTest::newRow("above max") << "2147483648" << false << 0;
        QTest::newRow("float") << "1.5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("dollar only") << "$" << false << 0;
    }
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int v = -99;
        QCOMPARE(TryStrToInt(text, v), ok);
        // The default is returned for exactly the texts that TryStrToInt refuses.
        QCOMPARE(StrToIntDef(text, -99), ok ? value : -99);
        if (ok) {
            QCOMPARE(v, value);
            // Hex rows are left out because width changes their meaning: $FFFFFFFF is -1 in 32
            // bits but 4294967295 in 64.
            if (!text.contains(QLatin1Char('$')) && !text.contains(QLatin1Char('x')))
                QCOMPARE(StrToInt64(text), int64_t(value));
        } else {
            try {
                StrToInt(text);
                QFAIL("no error raised");
            } catch (const EConvertError& e) {
                QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }

    void strToInt64()
    {
        QCOMPARE(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<int64_t>::max());
        QCOMPARE(StrToInt64(QStringLiteral("$FFFFFFFF")), int64_t(0xFFFFFFFF));
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToInt64(QStringLiteral("9223372036854775808")));
    }

    // Every row formats 7 March 2026 14:05:59. Its one-digit day, month and minute show whether a
    // pattern pads, and the afternoon hour shows whether it uses a 12-hour clock.
    void formatDateTime_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("czech");
        QTest::addColumn<QString>("english");
        // The slash stands for the date separator of the settings, so Czech output has points.
        QTest::newRow("numeric") << "dd/mm/yyyy hh:nn:ss"
                                 << "07.03.2026 14:05:59"
                                 << "07/03/2026 14:05:59";
        // m normally means the month; directly after an hour it means minutes, here 5 and not 3.
        QTest::newRow("m after h is minutes") << "h:m"
                                              << "14:5"
                                              << "14:5";
        QTest::newRow("short date") << "ddddd"
                                    << "07.03.2026"
                                    << "3/7/2026";
        // Gives the short date followed by the time with seconds, both in the form of the
        // settings.
        QTest::newRow("c") << "c"
                           << "07.03.2026 14:05:59"
                           << "3/7/2026 2:05:59 PM";
        QTest::newRow("names") << "dddd mmmm"
                               << "sobota března"
                               << "Saturday March";
        // The marker switches hh to the 12-hour clock, turning 14 into 02, and its lower case
        // carries over to the output.
        QTest::newRow("am/pm") << "hh:nn am/pm"
                               << "02:05 pm"
                               << "02:05 pm";
        QTest::newRow("quoted") << "yyyy 'y' \"d\""
                                << "2026 y d"
                                << "2026 y d";
        QTest::newRow("two-digit year") << "yy"
                                        << "26"
                                        << "26";
    }
    void formatDateTime()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, czech);
        QFETCH(QString, english);
        const TDateTime dt = at(2026, 3, 7, 14, 5, 59);
        QCOMPARE(FormatDateTime(pattern, dt, czechLocale()), czech);
        QCOMPARE(FormatDateTime(pattern, dt, englishLocale()), english);
    }

    void dateWithoutTime()
    {
        // At exactly midnight the time is left out, so the text is a date alone.
        QCOMPARE(DateTimeToStr(at(2026, 3, 7), czechLocale()), QStringLiteral("07.03.2026"));
    }

    void strToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<TDateTime>("value");
        QTest::newRow("full") << "17.12.2026" << true << at(2026, 12, 17);
        // Czech dates are often typed with a blank after each point, so these are accepted
        // although the short pattern has none.
        QTest::newRow("blanks after separators") << "17. 12. 2026" << true << at(2026, 12, 17);
        QTest::newRow("single digits") << "7.3.2026" << true << at(2026, 3, 7);
        // Two digits are completed to a full year, 26 becoming 2026 and not year 26.
        QTest::newRow("two-digit year") << "7.3.26" << true << at(2026, 3, 7);
        QTest::newRow("invalid day") << "31.2.2026" << false << 0.0;
        QTest::newRow("month 13") << "1.13.2026" << false << 0.0;
        // StrToDate refuses trailing time text and does not drop it silently; StrToDateTime is the
        // one to use for it.
        QTest::newRow("time not allowed") << "7.3.2026 10:00" << false << 0.0;
        QTest::newRow("wrong separator") << "7/3/2026" << false << 0.0;
        QTest::newRow("letters") << "dnes" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void strToDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(TDateTime, value);
        if (ok) {
            QCOMPARE(StrToDate(text, czechLocale()), value);
        } else {
            try {
                StrToDate(text, czechLocale());
                QFAIL("no error raised");
            } catch (const EConvertError& e) {
                QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid date").arg(text));
            }
        }
    }

    void strToDateTime()
    {
        // QCOMPARE allows doubles a relative difference of about 1e-12, some 4 ms for dates of
        // this era, so a lost second still fails.
        QCOMPARE(
            StrToDateTime(QStringLiteral("7.3.2026 14:05:59"), czechLocale()), at(2026, 3, 7, 14, 5, 59));
        QCOMPARE(StrToDateTime(QStringLiteral("3/7/2026 2:05 PM"), englishLocale()), at(2026, 3, 7, 14, 5));
        // A time without a date is a bare fraction, which lies on day zero.
        QCOMPARE(StrToDateTime(QStringLiteral("12:30"), englishLocale()), EncodeTime(12, 30, 0, 0));
        QVERIFY_THROWS_EXCEPTION(
            EConvertError, StrToDateTime(QStringLiteral("7.3.2026 25:00"), czechLocale()));
        // A date-time written in the user's form reads back.
        const TDateTime dt = at(1999, 12, 31, 23, 59, 58);
        QCOMPARE(StrToDateTime(DateTimeToStr(dt, czechLocale()), czechLocale()), dt);
        QCOMPARE(StrToDateTime(DateTimeToStr(dt, englishLocale()), englishLocale()), dt);
    }

    void localeRoundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        // These locales differ in field order as well as separators: en_US starts with the month,
        // hu_HU with the year.
        for (const char* name : {"C", "en_US", "en_GB", "cs_CZ", "sk_SK", "de_DE", "pl_PL", "hu_HU", "ru_RU"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void localeRoundTrip()
    {
        // What a locale writes, it reads back: dates, date-times and numbers.
        QFETCH(QString, locale);
        const FormatSettings fs = FormatSettings::fromLocale(QLocale(locale));
        // Day 17 cannot be a month, so swapping day and month while reading would fail. The
        // one-digit hour, minute and second exercise padding.
        const TDateTime dt = at(2026, 12, 17, 9, 5, 7);
        QCOMPARE(StrToDate(DateToStr(dt, fs), fs), at(2026, 12, 17));
        QCOMPARE(StrToDateTime(DateTimeToStr(dt, fs), fs), dt);
        // Text for numbers passes through the locale's own decimal separator in both directions.
        QCOMPARE(StrToFloat(FloatToStr(-1234.5678, fs), fs), -1234.5678);
        QCOMPARE(StrToCurr(FormatFloat(QStringLiteral("0.00"), 0.5, fs), fs), Currency::fromRaw(5000));
    }

    // The overload without settings reads the global ones. Each scope sits in its own block so
    // that the Czech one ends before the English one begins.
    void globalSettingsScope()
    {
        {
            FormatSettingsScope scope(czechLocale());
            QCOMPARE(FloatToStr(1.5), QStringLiteral("1,5"));
        }
        {
            FormatSettingsScope scope(englishLocale());
            QCOMPARE(FloatToStr(1.5), QStringLiteral("1.5"));
        }
    }
};

QTEST_GUILESS_MAIN(tst_Format)
#include "tst_Format.moc"
