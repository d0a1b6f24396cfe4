/*
 * Checks a fixed-point amount held as a 64-bit count of ten-thousandths, so raw 120000 is 12.0. Qt
 * Test runs each slot that has a partner ending in _data once per row of that partner's table. The
 * tables work in raw units, which pins the last digit of each rounding. Ties go to the even
 * neighbour throughout, and a result outside 64 bits must raise an exception, not wrap.
 */
#include "core/Currency.h"
#include "core/Exceptions.h"

#include <QTest>
#include <limits>

// The product and quotient tables use Currency as a column type, and QTest stores and fetches
// cells by meta-type.
Q_DECLARE_METATYPE(Currency)

namespace {
// Takes ten-thousandths, not whole units: cur(1) is 0.0001, while Currency::fromInt(1) equals
// cur(10000).
Currency cur(int64_t raw)
{
    return Currency::fromRaw(raw);
}
} // namespace

class tst_Currency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("whole") << 12.0 << qint64(120000);
        QTest::newRow("four decimals") << 12.3456 << qint64(123456);
        // Scaled by 10000 this is 0.5, a tie that goes to the even 0; the next two rows scale to
        // 1.5 and -2.5 and give 2 and -2.
        QTest::newRow("half to even down") << 0.00005 << qint64(0);
        QTest::newRow("half to even up") << 0.00015 << qint64(2);
        QTest::newRow("negative half") << -0.00025 << qint64(-2);
        QTest::newRow("0.1 + 0.2 binary noise") << 0.1 + 0.2 << qint64(3000);
        // Close to the top of the range. Doubles of this size are 1024 apart, so the expected raw
        // value is not itself a double and a plain multiplication by 10000 in double would miss
        // it.
        QTest::newRow("large") << 922337203685477.0 << qint64(9223372036854770000);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, raw);
        QCOMPARE(Currency::fromDouble(value).raw(), raw);
        QCOMPARE(ToCurrency(value).raw(), raw);
    }

    void fromDoubleOverflow_data()
    {
        QTest::addColumn<double>("value");
        // 1e15 scales to 1e19, above the 64-bit limit of about 9.22e18.
        QTest::newRow("too large") << 1e15;
        QTest::newRow("too small") << -1e15;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    }
    void fromDoubleOverflow()
    {
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(EOverflow, Currency::fromDouble(value));
    }

    void sumsAreExact()
    {
        // Ten thousand additions of 0.0001 give exactly 1 (a double would drift).
        Currency sum;
        for (int i = 0; i < 10000; ++i)
            sum += cur(1);
        QCOMPARE(sum, Currency::fromInt(1));
        QCOMPARE(cur(5) - cur(7), cur(-2));
    }

    // The raw product carries the scale twice and must be divided by 10000 once: 25000 * 40000 /
    // 10000 = 100000. The last row multiplies 1e12 by 9e8, giving 9e20 before that division.
    void products_data()
    {
        QTest::addColumn<Currency>("a");
        QTest::addColumn<Currency>("b");
        QTest::addColumn<Currency>("product");
        QTest::newRow("plain") << cur(25000) << cur(40000) << cur(100000); // 2.5 * 4
        // 5 * 5000 / 10000 = 2.5, which ties to 2; the next row gives 7.5, which ties to 8.
        QTest::newRow("half to even down") << cur(5) << cur(5000) << cur(2); // 0.0005*0.5 = 0.00025
        QTest::newRow("half to even up") << cur(15) << cur(5000) << cur(8); // 0.0015*0.5 = 0.00075
        QTest::newRow("negative half") << cur(-5) << cur(5000) << cur(-2);
        QTest::newRow("above half") << cur(3333) << cur(3333) << cur(1111); // 0.11108889
        // The intermediate raw product exceeds 64 bits while the result fits.
        QTest::newRow("wide intermediate")
            << Currency::fromInt(100000000) << Currency::fromInt(90000) << Currency::fromInt(9000000000000);
    }
    void products()
    {
        QFETCH(Currency, a);
        QFETCH(Currency, b);
        QFETCH(Currency, product);
        QCOMPARE(a * b, product);
        QCOMPARE(b * a, product);
    }

    // The dividend is scaled up before dividing, so a third is 10000 * 10000 / 30000 = 3333.33,
    // rounded to 3333.
    void division_data()
    {
        QTest::addColumn<Currency>("a");
        QTest::addColumn<Currency>("b");
        QTest::addColumn<Currency>("quotient");
        QTest::newRow("third") << Currency::fromInt(1) << Currency::fromInt(3) << cur(3333);
        QTest::newRow("two thirds") << Currency::fromInt(2) << Currency::fromInt(3) << cur(6667);
        QTest::newRow("half to even") << cur(1) << Currency::fromInt(2) << cur(0); // 0.00005
        QTest::newRow("half to even up") << cur(3) << Currency::fromInt(2) << cur(2); // 0.00015
        QTest::newRow("negative") << Currency::fromInt(-1) << Currency::fromInt(8) << cur(-1250);
    }
    void division()
    {
        QFETCH(Currency, a);
        QFETCH(Currency, b);
        QFETCH(Currency, quotient);
        QCOMPARE(a / b, quotient);
    }

    void overflowRaises()
    {
        const Currency max = cur(std::numeric_limits<int64_t>::max());
        const Currency min = cur(std::numeric_limits<int64_t>::min());
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, max + cur(1));
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, min - cur(1));
        // The lowest 64-bit value has no positive counterpart, so even negation can overflow.
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, -min);
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, max * Currency::fromInt(2));
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, max * int64_t(2));
        QVERIFY_THROWS_EXCEPTION(EIntOverflow, Currency::fromInt(std::numeric_limits<int64_t>::max() / 1000));
        // A default-constructed Currency is zero.
        QVERIFY_THROWS_EXCEPTION(EZeroDivide, Currency::fromInt(1) / Currency());
    }

    // Both results are whole units: round() sends ties to even, trunc() cuts toward zero, so
    // -2.5001 gives -3 and -2.
    void roundAndTrunc_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<qint64>("rounded");
        QTest::addColumn<qint64>("truncated");
        QTest::newRow("2.5") << qint64(25000) << qint64(2) << qint64(2);
        QTest::newRow("3.5") << qint64(35000) << qint64(4) << qint64(3);
        QTest::newRow("-2.5") << qint64(-25000) << qint64(-2) << qint64(-2);
        QTest::newRow("-2.5001") << qint64(-25001) << qint64(-3) << qint64(-2);
        QTest::newRow("2.4999") << qint64(24999) << qint64(2) << qint64(2);
    }
    void roundAndTrunc()
    {
        QFETCH(qint64, raw);
        QFETCH(qint64, rounded);
        QFETCH(qint64, truncated);
        QCOMPARE(cur(raw).round(), rounded);
        QCOMPARE(cur(raw).trunc(), truncated);
    }

    void toDouble()
    {
        QCOMPARE(cur(125000).toDouble(), 12.5);
        QCOMPARE(cur(-1).toDouble(), -0.0001);
    }
};

QTEST_GUILESS_MAIN(tst_Currency)
#include "tst_Currency.moc"
