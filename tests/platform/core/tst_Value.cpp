/*
 * Checks how a Value reports its type, converts, compares and holds lists, mostly through data
 * tables whose rows pair an input with its expected result. A Czech format scope is held from
 * init() to cleanup(), so texts carry a decimal comma unless a test puts another scope on top.
 * Conversions go through outcome(), which turns a result or a raised exception into one string, so
 * success and failure share the same columns.
 */
#include "core/Exceptions.h"
#include "TestLocales.h"
#include "core/Format.h"
#include "core/Value.h"

#include <QTest>
#include <functional>

namespace {

// What a conversion gave: its text, or the class name of the exception it raised.
template <typename F> QString outcome(F f)
{
    try {
        // The result is wrapped in a second Value and rendered with toString(), so the expected
        // texts follow the format settings in force: 2.5 reads "2,5" and a bool reads "True".
        return Value(f()).toString();
    } catch (const Exception& e) {
        // Only exceptions derived from Exception become text. Anything else leaves the function
        // and fails the test.
        return e.className();
    }
}

} // namespace

class tst_Value : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt runs init() and cleanup() around each data row. The scope sits behind a pointer because
    // it has to outlive init() and end in cleanup().
    void init() { m_scope = std::make_unique<FormatSettingsScope>(CzechFormatSettings()); }
    void cleanup() { m_scope.reset(); }

    void types_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<int>("varType");
        QTest::newRow("unassigned") << Value() << int(varEmpty);
        QTest::newRow("null") << Value::null() << int(varNull);
        QTest::newRow("bool") << Value(true) << int(varBoolean);
        QTest::newRow("int") << Value(1) << int(varInteger);
        QTest::newRow("int64") << Value(int64_t(1)) << int(varInt64);
        // On 64-bit Linux int64_t is long while qint64 is long long, so this row and the one
        // before it reach the constructor with different C++ types and must get the same tag.
        QTest::newRow("qint64") << Value(qint64(1)) << int(varInt64);
        // 4000000000 is above the 32-bit signed maximum of 2147483647, so an unsigned int has to
        // widen to 64 bits to keep its value.
        QTest::newRow("unsigned") << Value(4000000000u) << int(varInt64);
        QTest::newRow("double") << Value(1.5) << int(varDouble);
        QTest::newRow("currency") << Value(Currency::fromInt(1)) << int(varCurrency);
        // A date needs the named function: a bare 1.0 would be tagged varDouble.
        QTest::newRow("date") << Value::fromDateTime(1.0) << int(varDate);
        // A string literal decays to a pointer, which C++ converts to bool more readily than to a
        // class type. The row makes sure it still becomes text.
        QTest::newRow("string") << Value("x") << int(varUString);
    }
    void types()
    {
        QFETCH(Value, value);
        QFETCH(int, varType);
        QCOMPARE(value.varType(), varType);
    }

    // Each value converted to each type (under the Czech decimal comma).
    void conversions_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("asInt");
        QTest::addColumn<QString>("asDouble");
        QTest::addColumn<QString>("asCurrency");
        QTest::addColumn<QString>("asBool");
        QTest::addColumn<QString>("asString");
        // Null refuses every typed conversion, and only toString() returns normally. The
        // unassigned value in the next row differs: it converts as zero or False.
        QTest::newRow("null") << Value::null() << "EVariantError"
                              << "EVariantError"
                              << "EVariantError"
                              << "EVariantError"
                              << "";
        QTest::newRow("unassigned") << Value() << "0"
                                    << "0"
                                    << "0"
                                    << "False"
                                    << "";
        // True converts to -1, not 1, in all three numeric types.
        QTest::newRow("true") << Value(true) << "-1"
                              << "-1"
                              << "-1"
                              << "True"
                              << "True";
        QTest::newRow("int") << Value(42) << "42"
                             << "42"
                             << "42"
                             << "True"
                             << "42";
        // Rounding to int goes half to even. 2.5 gives 2 and the next row's 3.5 gives 4; rounding
        // half up would give 3 and 4, cutting off would give 2 and 3.
        QTest::newRow("double half to even") << Value(2.5) << "2"
                                             << "2,5"
                                             << "2,5"
                                             << "True"
                                             << "2,5";
        QTest::newRow("double 3.5") << Value(3.5) << "4"
                                    << "3,5"
                                    << "3,5"
                                    << "True"
                                    << "3,5";
        // The raw value counts ten-thousandths, so 125000 is 12.5. Halves go to the even neighbour
        // here too, which gives 12.
        QTest::newRow("currency") << Value(Currency::fromRaw(125000)) << "12"
                                  << "12,5"
                                  << "12,5"
                                  << "True"
                                  << "12,5";
        QTest::newRow("decimal comma text") << Value("12,5") << "12"
                                            << "12,5"
                                            << "12,5"
                                            << "True"
                                            << "12,5";
        // Under the Czech comma this text is not a number, so each typed conversion raises, while
        // toString() hands the text back as it is.
        QTest::newRow("decimal point text") << Value("12.5") << "EVariantError"
                                            << "EVariantError"
                                            << "EVariantError"
                                            << "EVariantError"
                                            << "12.5";
        QTest::newRow("integer text") << Value("-7") << "-7"
                                      << "-7"
                                      << "-7"
                                      << "True"
                                      << "-7";
        QTest::newRow("bool text") << Value("true") << "-1"
                                   << "-1"
                                   << "-1"
                                   << "True"
                                   << "true";
        QTest::newRow("empty text") << Value("") << "EVariantError"
                                    << "EVariantError"
                                    << "EVariantError"
                                    << "EVariantError"
                                    << "";
        QTest::newRow("letters") << Value("abc") << "EVariantError"
                                 << "EVariantError"
                                 << "EVariantError"
                                 << "EVariantError"
                                 << "abc";
        // 2^40 is a valid number that does not fit an int, hence EIntOverflow and not
        // EVariantError. Double and Currency both hold it exactly.
        QTest::newRow("int overflow") << Value(int64_t(1) << 40) << "EIntOverflow"
                                      << "1099511627776"
                                      << "1099511627776"
                                      << "True"
                                      << "1099511627776";
    }
    void conversions()
    {
        QFETCH(Value, value);
        QFETCH(QString, asInt);
        QFETCH(QString, asDouble);
        QFETCH(QString, asCurrency);
        QFETCH(QString, asBool);
        QFETCH(QString, asString);
        // The conversion is passed as a lambda so that it runs inside outcome()'s try block.
        // Called directly as an argument, it would raise before outcome() is entered.
        QCOMPARE(outcome([&] { return value.toInt(); }), asInt);
        QCOMPARE(outcome([&] { return value.toDouble(); }), asDouble);
        QCOMPARE(outcome([&] { return value.toCurrency(); }), asCurrency);
        QCOMPARE(outcome([&] { return value.toBool(); }), asBool);
        QCOMPARE(value.toString(), asString);
    }

    void nullMessageNamesTypes()
    {
        try {
            Value::null().toDouble();
            QFAIL("no error raised");
        } catch (const EVariantError& e) {
            QCOMPARE(
                e.message(), QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
        }
    }

    void dateTimeValues()
    {
        // A date is a count of days and a time is a fraction of a day, so the two can be added.
        const TDateTime dt = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 0, 0);
        QCOMPARE(Value::fromDateTime(dt).toString(), QStringLiteral("7.3.2026 14:05:00"));
        // The text has no seconds; they count as zero, which makes it equal to 14:05:00.
        QCOMPARE(Value(QStringLiteral("7.3.2026 14:05")).toDateTime(), dt);
        QCOMPARE(Value(45000).toDateTime(), 45000.0);
        QVERIFY_THROWS_EXCEPTION(EVariantError, Value::null().toDateTime());
    }

    void stringParsingFollowsGlobalSettings()
    {
        // This scope lies on top of the one from init() and ends when the function returns, before
        // cleanup() drops the outer one.
        FormatSettingsScope english(FormatSettings::invariant());
        QCOMPARE(Value("12.5").toDouble(), 12.5);
        QVERIFY_THROWS_EXCEPTION(EVariantError, Value("12,5").toDouble());
    }

    void equality_data()
    {
        QTest::addColumn<Value>("a");
        QTest::addColumn<Value>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("int and double") << Value(2) << Value(2.0) << true;
        QTest::newRow("int and currency") << Value(2) << Value(Currency::fromInt(2)) << true;
        // 9007199254740993 is 2^53 + 1, which a double rounds to 2^53. Comparing through double
        // would call the two equal, so integers must be compared as integers.
        QTest::newRow("int64 beyond double")
            << Value(int64_t(9007199254740993)) << Value(int64_t(9007199254740992)) << false;
        // Raw 1 is 0.0001, which rounding to an integer would lose.
        QTest::newRow("currency fraction") << Value(Currency::fromRaw(1)) << Value(0) << false;
        QTest::newRow("strings case") << Value("a") << Value("A") << false;
        QTest::newRow("string and number") << Value("1") << Value(1) << false;
        QTest::newRow("null and null") << Value::null() << Value::null() << true;
        QTest::newRow("null and unassigned") << Value::null() << Value() << false;
        // Lists compare element by element under the same rules as single values, so 1 equals 1.0
        // inside them.
        QTest::newRow("arrays") << Value(ValueList{1, "x"}) << Value(ValueList{1.0, "x"}) << true;
    }
    void equality()
    {
        QFETCH(Value, a);
        QFETCH(Value, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Equality must be symmetric: with mixed types, the operand that stands on the left must
        // not decide the result.
        QCOMPARE(b == a, equal);
    }

    void arrays()
    {
        const Value v(ValueList{1, "two"});
        QVERIFY(v.isArray());
        QCOMPARE(v.toList().size(), 2);
        QCOMPARE(v.toList().at(1).toString(), QStringLiteral("two"));
        // A single value is not wrapped into a list of one, and a list has no text form. Both
        // raise.
        QVERIFY_THROWS_EXCEPTION(EVariantError, Value(1).toList());
        QVERIFY_THROWS_EXCEPTION(EVariantError, v.toString());
    }

private:
    std::unique_ptr<FormatSettingsScope> m_scope;
};

QTEST_GUILESS_MAIN(tst_Value)
#include "tst_Value.moc"
