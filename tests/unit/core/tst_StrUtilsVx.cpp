// String and number helpers under Czech (decimal ",") and English settings.

#include "StrUtilsVx.h"
#include "TestLocales.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include <QtTest>
#include <limits>

namespace {

// Only "cs" selects the Czech settings. Any other name falls through to the invariant ones, so a
// mistyped locale in a row would run unnoticed with a decimal point.
FormatSettings settingsFor(const QString& name)
{
    return name == QLatin1String("cs") ? CzechFormatSettings() : FormatSettings::invariant();
}

// Items joined by "|" so that a table row can hold an expected array.
QString joined(const QStringList& items)
{
    // No items and one empty item both join to an empty text, so a test that must tell them apart
    // has to compare the count as well.
    return items.join(QLatin1Char('|'));
}

// Overload for an array held in a Value: each element is turned into its text first, so that both
// split tests can share the same notation for expected arrays.
QString joined(const Value& v)
{
    QStringList items;
    for (const Value& item : v.toList())
        items << item.toString();
    return joined(items);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills a
// table, and the slot of the same name without the ending then runs once per row, reading it with
// QFETCH; column names and types must therefore agree in both. Helpers that read or write numbers
// depend on the current format settings, so those tests install a FormatSettingsScope first.
class TestStrUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strToFloatVx_data();
    void strToFloatVx();
    void strToFloatVxRaises();
    void strToCurrVx_data();
    void strToCurrVx();
    void splitToStrArray_data();
    void splitToStrArray();
    void splitToVarArray_data();
    void splitToVarArray();
    void indexOfText_data();
    void indexOfText();
    void addToStrArray();
    void joinStrArray();
    void valueOfName_data();
    void valueOfName();
    void nameValueAndLists();
    void removeDiacritics();
    void formatTags_data();
    void formatTags();
    void hexConversions();
    void hexRejectsOtherCharacters_data();
    void hexRejectsOtherCharacters();
    void padAndZeros();
    void randomText();
    void variantConversions();
    void replaceAllText();
};

void TestStrUtilsVx::strToFloatVx_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<double>("expected");

    // Every row is added once per locale with the same expected number: comma and point are both
    // read as the decimal separator, whichever of them the current settings use. The locale in the
    // row name keeps the names distinct.
    for (const char* loc : {"cs", "en"}) {
        const QString l = QString::fromLatin1(loc);
        QTest::addRow("%s blank thousands, comma", loc) << l << QStringLiteral("1 234,5") << false << 1234.5;
        // The thousands are parted by U+00A0, which must drop out just like a plain blank. The
        // escape takes exactly four hex digits, so the 234 after it stays part of the number.
        QTest::addRow("%s no-break thousands", loc)
            << l << QStringLiteral("1\u00A0234,25") << false << 1234.25;
        QTest::addRow("%s point", loc) << l << QStringLiteral("12.5") << false << 12.5;
        QTest::addRow("%s negative", loc) << l << QStringLiteral("-3,75") << false << -3.75;
        QTest::addRow("%s empty", loc) << l << QString() << false << 0.0;
        QTest::addRow("%s letters", loc) << l << QStringLiteral("abc") << false << 0.0;
        // Digits-only reading drops " kg" and leaves "12,5". In the next row the same text is read
        // whole, is no number and gives 0.
        QTest::addRow("%s unit digits only", loc) << l << QStringLiteral("12,5 kg") << true << 12.5;
        QTest::addRow("%s unit without digits only", loc) << l << QStringLiteral("12,5 kg") << false << 0.0;
        // Thousands point plus decimal comma: two decimal separators, no number.
        QTest::addRow("%s two separators", loc) << l << QStringLiteral("1.234,5") << false << 0.0;
    }
}

void TestStrUtilsVx::strToFloatVx()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, digitsOnly);
    QFETCH(double, expected);
    // The settings must be in place before either conversion runs, and both have to run under the
    // same ones.
    FormatSettingsScope scope(settingsFor(locale));
    // The second argument is false, so an unreadable text yields 0 here; strToFloatVxRaises passes
    // true and gets an EConvertError for the same "abc".
    QCOMPARE(StrToFloatVx(text, false, digitsOnly), expected);
    // Read into fixed point, the same texts give the same numbers.
    QCOMPARE(StrToCurrVx(text, false, digitsOnly), Currency::fromDouble(expected));
}

// Fixed-point reading never passes through a double: all 19 digits count, and a value beyond
// the range is an error like any unreadable text.
void TestStrUtilsVx::strToCurrVx_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The amount as a count of ten-thousandths: 922337203685477,5 is 9223372036854775000.
    QTest::addColumn<qint64>("raw");
    QTest::newRow("largest, grouped")
        << "922 337 203 685 477,5807" << true << qint64(std::numeric_limits<qint64>::max());
    // The negative side reaches one ten-thousandth further than the positive one, as a signed
    // 64-bit integer does: ,5808 fits here but not in the row "just beyond".
    QTest::newRow("smallest") << "-922337203685477.5808" << true
                              << qint64(std::numeric_limits<qint64>::min());
    QTest::newRow("16 digits") << "922337203685477,5" << true << qint64(9223372036854775000);
    QTest::newRow("just beyond") << "922337203685477,5808" << false << qint64(0);
    QTest::newRow("exponent beyond") << "1e20" << false << qint64(0);
    // 1E400 is above the largest double (about 1.8E308). It has to end as the same range error as
    // 1e20, not as an infinity.
    QTest::newRow("beyond a double") << "1E400" << false << qint64(0);
    // 0,00005 is exactly half of one unit, and a tie goes to the even neighbour, 0. In the next
    // row 0.00015 is 1.5 units and goes to 2.
    QTest::newRow("half to even down") << "0,00005" << true << qint64(0);
    QTest::newRow("half to even up") << "0.00015" << true << qint64(2);
    // A value too small to show is rounded to 0 and still counts as valid; only the upper and
    // lower ends of the range raise an error.
    QTest::newRow("tiny exponent") << "1e-300" << true << qint64(0);
}

void TestStrUtilsVx::strToCurrVx()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    // The rows mix commas and points, and each must read the same under both settings.
    for (const FormatSettings& fs : {CzechFormatSettings(), EnglishFormatSettings()}) {
        FormatSettingsScope scope(fs);
        // Without raising, an invalid row returns 0, which is why those rows hold 0 as their raw
        // value.
        QCOMPARE(StrToCurrVx(text, false, false).raw(), raw);
        if (valid)
            QCOMPARE(StrToCurrVx(text, true, false).raw(), raw);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, StrToCurrVx(text, true, false));
    }
}

void TestStrUtilsVx::strToFloatVxRaises()
{
    FormatSettingsScope scope(CzechFormatSettings());
    QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloatVx(QStringLiteral("abc"), true, false));
    // An empty text is an error when raising is asked for, although it quietly reads as 0
    // otherwise.
    QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloatVx(QString(), true, false));
    // The blanks around the number go, and the point becomes the separator of the current
    // settings, here the Czech comma.
    QCOMPARE(NormalizeNumberText(QStringLiteral(" 1.5 "), false), QStringLiteral("1,5"));
    // Digits-only cleaning keeps the sign and the separator along with the digits; only the
    // letters fall out.
    QCOMPARE(NormalizeNumberText(QStringLiteral("x-1,5y"), true), QStringLiteral("-1,5"));
}

void TestStrUtilsVx::splitToStrArray_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    // A sum of flags: 1 reverses the order, 2 keeps duplicates, 4 trims the items and 8 leaves out
    // empty ones. With 0, an item equal to an earlier one is dropped while empty items stay.
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");

    // The items are a, b, an empty one and a second a, which is dropped. The bar at the end of the
    // expected text stands before the empty item.
    QTest::newRow("duplicate dropped") << "a,b,,a"
                                       << "," << 0 << "a|b|";
    QTest::newRow("keep duplicates") << "a,b,,a"
                                     << "," << 2 << "a|b||a";
    QTest::newRow("skip empty") << "a,b,,a"
                                << "," << 8 << "a|b";
    // " A " counts as a repeat of "a", because duplicates are compared without case and outer
    // blanks. The first one found is kept as it was written.
    QTest::newRow("duplicate ignores case and blanks") << "a, A ,b"
                                                       << "," << 0 << "a|b";
    QTest::newRow("trim") << " a , b "
                          << "," << 4 << "a|b";
    QTest::newRow("reverse") << "a,b,c"
                             << "," << 1 << "c|b|a";
    // Only the order of the items turns round, not the characters inside them, and the separator
    // is matched as a whole.
    QTest::newRow("reverse multi-char sep") << "ab;;cd"
                                            << ";;" << 1 << "cd|ab";
    QTest::newRow("sep any case") << "1x2X3"
                                  << "x" << 0 << "1|2|3";
    // A CR LF pair belongs to the item, whereas a lone LF or CR splits the text just as the
    // separator does; the next two rows show that side.
    QTest::newRow("CR LF inside an item") << "a\r\nb,c"
                                          << "," << 0 << "a\r\nb|c";
    QTest::newRow("lone LF splits") << "a\nb,c"
                                    << "," << 0 << "a|b|c";
    QTest::newRow("lone CR splits") << "a\rb"
                                    << "," << 0 << "a|b";
    // A separator at the very end opens no further item, although an empty item in the middle is
    // kept under the same options.
    QTest::newRow("trailing sep adds nothing") << "a,b,"
                                               << "," << 0 << "a|b";
    QTest::newRow("empty text") << ""
                                << "," << 0 << "";
    // When CR LF is itself the separator, the pair does split. Flag 2 keeps the second "a", and
    // without flag 4 the blanks around "b" survive.
    QTest::newRow("CR LF lines keep all") << "a\r\n\r\n b \r\na"
                                          << "\r\n"
                                          << 2 << "a|| b |a";
    // The characters "###enter" in an item come back as CR LF: "x###entery" gives x, a line break
    // and y.
    QTest::newRow("substitute literal") << "x###entery"
                                        << "," << 0 << "x\r\ny";
}

void TestStrUtilsVx::splitToStrArray()
{
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(int, options);
    QFETCH(QString, expected);
    // The old item shows that the result replaces what the array held and is not added to it.
    StringArray arr{QStringLiteral("stale")};
    SplitToStrArray(text, sep, options, arr);
    QCOMPARE(joined(arr), expected);
}

void TestStrUtilsVx::splitToVarArray_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<bool>("quoted");
    // Compared besides the joined text, which could not tell an empty array from one holding a
    // single empty item.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tab, trailing") << "x\ty\t"
                                   << "\t" << false << 2 << "x|y";
    QTest::newRow("empty") << ""
                           << "\t" << false << 0 << "";
    QTest::newRow("empty middle") << "x\t\ty"
                                  << "\t" << false << 3 << "x||y";
    QTest::newRow("line break splits") << "x\ny"
                                       << "\t" << false << 2 << "x|y";
    // The outer quotes fall away and a doubled quote inside becomes one, so "b""c" reads as b"c.
    // The comma at the end adds no third item.
    QTest::newRow("quoted") << "\"a\",\"b\"\"c\","
                            << "," << true << 2 << "a|b\"c";
    // A separator between quotes is part of the item, so "a,b" would stay whole with a comma as
    // separator too; here the split is at the semicolon.
    QTest::newRow("quoted sep inside") << "\"a,b\";\"c\""
                                       << ";" << true << 2 << "a,b|c";
}

void TestStrUtilsVx::splitToVarArray()
{
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(bool, quoted);
    QFETCH(int, count);
    QFETCH(QString, expected);
    Value v;
    SplitToVarArray(text, sep, quoted, v);
    // Even an empty text must give an array, with no items, and not a null or unassigned value.
    QVERIFY(v.isArray());
    QCOMPARE(v.toList().size(), count);
    QCOMPARE(joined(v), expected);
}

void TestStrUtilsVx::indexOfText_data()
{
    QTest::addColumn<QStringList>("arr");
    QTest::addColumn<QString>("s");
    QTest::addColumn<bool>("prefix");
    // Zero-based index of the first matching item, or -1 when none matches.
    QTest::addColumn<int>("expected");

    QTest::newRow("prefix of item") << QStringList{"x", "abcd"} << "Ab" << true << 1;
    // A prefix match works both ways: the item may begin with the text, or the text with the item.
    QTest::newRow("item prefix of text") << QStringList{"ab"} << "abcd" << true << 0;
    // An empty item is a prefix of any text. "x" fails against "zzz", so the empty item at index 1
    // is the first match.
    QTest::newRow("empty item matches") << QStringList{"x", ""} << "zzz" << true << 1;
    QTest::newRow("empty text matches") << QStringList{"x"} << "" << true << 0;
    // Outer blanks are ignored on both sides, the tab after "abc" included.
    QTest::newRow("exact ignores case, blanks") << QStringList{"x", " ABC "} << "abc\t" << false << 1;
    QTest::newRow("no prefix needs equality") << QStringList{"abcd"} << "ab" << false << -1;
    QTest::newRow("Czech letters any case") << QStringList{"ŽLUŤ"} << "žluť" << false << 0;
    // An empty text would match any item, but there is none to match, hence -1.
    QTest::newRow("empty array") << QStringList{} << "" << true << -1;
}

void TestStrUtilsVx::indexOfText()
{
    QFETCH(QStringList, arr);
    QFETCH(QString, s);
    QFETCH(bool, prefix);
    QFETCH(int, expected);
    QCOMPARE(IndexOfText(arr, s, prefix), expected);
}

void TestStrUtilsVx::addToStrArray()
{
    StringArray arr;
    AddToStrArray(arr, QStringLiteral("a"), false);
    AddToStrArray(arr, QStringLiteral(" A "), false); // a duplicate
    AddToStrArray(arr, QStringLiteral("c"), false);
    // Without a position the item goes to the end. Position 1 puts "b" between "a" and "c".
    AddToStrArray(arr, QStringLiteral("b"), false, 1);
    // With duplicates allowed, a second "a" goes in at the front, giving a, a, b, c.
    AddToStrArray(arr, QStringLiteral("a"), true, 0);
    QCOMPARE(joined(arr), QStringLiteral("a|a|b|c"));
    QVERIFY_THROWS_EXCEPTION(ERangeError, AddToStrArray(arr, QStringLiteral("z"), true, 9));
    QVERIFY_THROWS_EXCEPTION(ERangeError, AddToStrArray(arr, QStringLiteral("z"), true, -2));
    // The two refused insertions must leave the array as it was.
    QCOMPARE(arr.size(), 4);
    // The result is a new array of six items; the comparisons below rely on arr still having its
    // four.
    QCOMPARE(AppendStrArray(arr, {QStringLiteral("d"), QStringLiteral("e")}).size(), 6);
    QVERIFY(StrArraysEqual(arr, StringArray{"a", "a", "b", "c"}));
    // Case counts in this comparison, unlike in the duplicate check of AddToStrArray.
    QVERIFY(!StrArraysEqual(arr, StringArray{"A", "a", "b", "c"}));
    QVERIFY(!StrArraysEqual(arr, StringArray{"a", "a", "b"}));
}

void TestStrUtilsVx::joinStrArray()
{
    const StringArray arr{QStringLiteral("a"), QStringLiteral("O'Neil")};
    QCOMPARE(JoinStrArray(arr, QStringLiteral(", "), false, false), QStringLiteral("a, O'Neil"));
    // With both flags on, items are put in apostrophes, an apostrophe inside is doubled, and a
    // separator follows the last item as well.
    QCOMPARE(JoinStrArray(arr, QStringLiteral(","), true, true), QStringLiteral("'a','O''Neil',"));
    // With no items there is no closing separator either.
    QCOMPARE(JoinStrArray(StringArray{}, QStringLiteral(","), true, true), QString());
}

void TestStrUtilsVx::valueOfName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byValue");
    QTest::addColumn<QString>("expected");

    // The rows search A=1, B=2 and C=X=y. A search by name returns the value, a search by value
    // returns the name, and a key that is not found comes back unchanged.
    QTest::newRow("by name any case") << "b" << false << "2";
    QTest::newRow("by value") << "1" << true << "A";
    // The value is all that follows the first "=", so the item C=X=y has the value "X=y", which
    // matches "x=Y" without regard to case.
    QTest::newRow("by value any case") << "x=Y" << true << "C";
    QTest::newRow("absent key") << "zz" << false << "zz";
    QTest::newRow("absent value") << "9" << true << "9";
    // "1" does occur as the value of A, but a search by name looks at names only.
    QTest::newRow("value is not a name") << "1" << false << "1";
}

void TestStrUtilsVx::valueOfName()
{
    QFETCH(QString, key);
    QFETCH(bool, byValue);
    QFETCH(QString, expected);
    const StringArray arr{QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("C=X=y")};
    QCOMPARE(ValueOfName(arr, key, byValue), expected);
}

void TestStrUtilsVx::nameValueAndLists()
{
    // The first "=" parts name and value; later ones stay in the value.
    const TNV nv = StrToNV(QStringLiteral("Jméno=a=b"));
    QCOMPARE(nv.Name, QStringLiteral("Jméno"));
    QCOMPARE(nv.Value, QStringLiteral("a=b"));
    // A text without "=" is taken as a value with no name, not as a name with no value.
    const TNV bare = StrToNV(QStringLiteral("text"));
    QCOMPARE(bare.Name, QString());
    QCOMPARE(bare.Value, QStringLiteral("text"));
    // The separator follows each item, the last one too, so an empty list gives an empty text.
    QCOMPARE(StringsToText(QStringList{"a", "b"}, QStringLiteral(";")), QStringLiteral("a;b;"));
    QCOMPARE(StringsToText(QStringList{}, QStringLiteral(";")), QString());
    QCOMPARE(QuoteWith(QStringLiteral("x"), QStringLiteral("\"")), QStringLiteral("\"x\""));
    // Line breaks, tabs and a zero character are stripped as well as blanks.
    QCOMPARE(TrimText(QStringLiteral("\t\r\n x ") + QChar(0)), QStringLiteral("x"));
}

void TestStrUtilsVx::removeDiacritics()
{
    // "ß" is a letter of its own and not an accented one, so it stays.
    QCOMPARE(RemoveDiacritics(QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy, ŘEŽŮ Ť 12 Straße")),
        QStringLiteral("Prilis zlutoucky kun upel dabelske ody, REZU T 12 Straße"));
    // Characters are replaced by position. The second list has a partner only for "a", so "b" and
    // "c" stay as they are.
    QCOMPARE(TranslateChars(QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("x")),
        QStringLiteral("xbc"));
}

void TestStrUtilsVx::formatTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasTags");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<QString>("strippedBr");

    QTest::newRow("bold word") << "a <b>word</b> z" << true << "a word z"
                               << "a word z";
    QTest::newRow("upper-case tags") << "<B>x</B><BR>y" << true << "xy"
                                     << "x\r\ny";
    // Only the opening "<color=" and the closing tag are taken out, so the value and its ">"
    // remain in the text.
    QTest::newRow("colour value stays") << "<color=red>x</color>" << true << "red>x"
                                        << "red>x";
    // With blanks inside the angle brackets it is no tag, and the text must come through
    // untouched.
    QTest::newRow("plain") << "a < b > c" << false << "a < b > c"
                           << "a < b > c";
    // A paragraph tag leaves nothing behind in either mode; only <br> turns into a line break when
    // the second argument is true.
    QTest::newRow("link and paragraph") << "<Link>u</link><p>q</P>" << true << "uq"
                                        << "uq";
}

void TestStrUtilsVx::formatTags()
{
    QFETCH(QString, text);
    QFETCH(bool, hasTags);
    QFETCH(QString, stripped);
    QFETCH(QString, strippedBr);
    QCOMPARE(HasFormatTags(text), hasTags);
    QCOMPARE(StripFormatTags(text, false), stripped);
    QCOMPARE(StripFormatTags(text, true), strippedBr);
    // This check does not depend on the row. Here, unlike in StripFormatTags, <p> counts too and
    // gives two line breaks.
    QCOMPARE(HtmlBreaksToText(QStringLiteral("a<BR>b<p>c")), QStringLiteral("a\r\nb\r\n\r\nc"));
}

void TestStrUtilsVx::hexConversions()
{
    // The length is needed because the data starts with a zero byte, where a plain C string would
    // end.
    const QByteArray bytes("\x00\x7F\xAB\xFF", 4);
    QCOMPARE(BytesToHex(bytes), QStringLiteral("007FABFF"));
    QCOMPARE(HexToBytes("007fabff"), bytes);
    QCOMPARE(HexToBytes("414"), QByteArray("A")); // odd last digit ignored
    QCOMPARE(HexToBytes(""), QByteArray());
    QCOMPARE(HexStrToInt(QStringLiteral("1F")), 31);
    QCOMPARE(HexStrToInt(QStringLiteral("7fffffff")), 0x7FFFFFFF);
}

void TestStrUtilsVx::hexRejectsOtherCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letter") << "1G";
    QTest::newRow("sign") << "-1";
    QTest::newRow("blank") << " 1";
    QTest::newRow("prefix") << "$1";
}

void TestStrUtilsVx::hexRejectsOtherCharacters()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(EConvertError, HexStrToInt(text));
    // HexToBytes accepts an empty text and ignores an odd last digit, so it has a pair of
    // characters to refuse only from length two on.
    if (text.size() >= 2)
        QVERIFY_THROWS_EXCEPTION(EConvertError, HexToBytes(text.toLatin1()));
}

void TestStrUtilsVx::padAndZeros()
{
    QCOMPARE(IntToStrZero(7, 3), QStringLiteral("007"));
    // The width counts digits only, so the minus sign comes on top of the three.
    QCOMPARE(IntToStrZero(-7, 3), QStringLiteral("-007"));
    // The width is a minimum: longer numbers are never cut.
    QCOMPARE(IntToStrZero(12345, 3), QStringLiteral("12345"));
    // The smallest 64-bit number has no positive counterpart in its type, so its digits cannot be
    // had by simply negating it.
    QCOMPARE(IntToStrZero(INT64_MIN, 1), QStringLiteral("-9223372036854775808"));
    // The last argument chooses the side: true pads on the left, false on the right.
    QCOMPARE(PadText(QStringLiteral("5"), QLatin1Char('0'), 3, true), QStringLiteral("005"));
    QCOMPARE(PadText(QStringLiteral("5"), QLatin1Char('.'), 3, false), QStringLiteral("5.."));
    QCOMPARE(PadText(QStringLiteral("long"), QLatin1Char('.'), 2, false), QStringLiteral("long"));
}

void TestStrUtilsVx::randomText()
{
    // The text is random, so one round proves little; the rules are checked on fifty.
    for (int i = 0; i < 50; ++i) {
        const QByteArray t = RandomText(12, true, true);
        QCOMPARE(t.size(), 12);
        // With both flags on, the first three characters are fixed in kind: a capital, a small
        // letter and a digit.
        QVERIFY(t.at(0) >= 'A' && t.at(0) <= 'Z');
        QVERIFY(t.at(1) >= 'a' && t.at(1) <= 'z');
        QVERIFY(t.at(2) >= '0' && t.at(2) <= '9');
        // The limit of 128 is needed because Latin-1 letters such as "é" would pass as letters
        // too.
        for (char c : t)
            QVERIFY(QChar::fromLatin1(c).isLetterOrNumber() && uchar(c) < 128);
    }
    QCOMPARE(RandomText(3, false, true).size(), 3);
    QCOMPARE(RandomText(40, false, false).size(), 40);
    QCOMPARE(RandomText(0, false, false).size(), 0);
    // Two characters cannot hold the three required kinds, so the call is refused instead of
    // returning a text that breaks the rule.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, RandomText(2, true, true));
}

void TestStrUtilsVx::variantConversions()
{
    FormatSettingsScope scope(CzechFormatSettings());
    QCOMPARE(VarToIntDef(Value::null(), 5), 5);
    QCOMPARE(VarToIntDef(Value(), 5), 5);
    QCOMPARE(VarToIntDef(Value(QStringLiteral("42")), 5), 42);
    // A text must be a number as a whole; "4x" gives the default and not 4.
    QCOMPARE(VarToIntDef(Value(QStringLiteral("4x")), 5), 5);
    QCOMPARE(VarToIntDef(Value(7), 5), 7);
    QCOMPARE(VarToIntDef(Value(ValueList{Value(1)}), 5), 5);
    const Currency def = Currency::fromInt(3);
    QCOMPARE(VarToCurrDef(Value::null(), def), def);
    // An empty text gives the default, not the 0 that StrToCurrVx returns for it.
    QCOMPARE(VarToCurrDef(Value(QString()), def), def);
    QCOMPARE(VarToCurrDef(Value(QStringLiteral("x")), def), def);
    // The comma is read through the Czech settings installed above; 1,5 is 15000 ten-thousandths.
    QCOMPARE(VarToCurrDef(Value(QStringLiteral("1,5")), def), Currency::fromRaw(15000));
    // 1.23456 is 12345.6 ten-thousandths, rounded to 12346.
    QCOMPARE(VarToCurrDef(Value(1.23456), def), Currency::fromRaw(12346));
    QVERIFY(IsTextVariant(Value(QStringLiteral(""))));
    QVERIFY(!IsTextVariant(Value(1)));
    QVERIFY(IsTextVarType(8) && IsTextVarType(256) && IsTextVarType(258) && !IsTextVarType(3));
    QCOMPARE(IfThenVar(false, Value(1), Value(2)), Value(2));
}

void TestStrUtilsVx::replaceAllText()
{
    QCOMPARE(ReplaceAllText(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("--")),
        QStringLiteral("a--b--c"));
    // An empty search text matches nowhere, so the text comes back unchanged.
    QCOMPARE(ReplaceAllText(QStringLiteral("abc"), QString(), QStringLiteral("-")), QStringLiteral("abc"));
    QCOMPARE(ReplaceAllText(QStringLiteral("ŘEKA řeka"), QStringLiteral("řeka"), QStringLiteral("x")),
        QStringLiteral("x x"));
}

// Supplies main() with a core application only, so the tests need no display. The .moc file has to
// be included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStrUtilsVx)
#include "tst_StrUtilsVx.moc"
