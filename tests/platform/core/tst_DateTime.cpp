/*
 * Checks date-times held as a double: the whole part counts days from 30 December 1899 and the
 * fraction is the time of day. Dates and times are encoded, decoded and converted to and from Qt's
 * types, with the edges of the year range and of the day covered. The last test swaps the clock
 * behind Now() and Date() for a fixed one, then puts the real one back.
 */
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "SeamScope.h"

#include <QTest>

namespace {
QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15, 250));
}
} // namespace

class tst_DateTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodeDecode_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("serial");
        QTest::newRow("day zero") << 1899 << 12 << 30 << 0.0;
        QTest::newRow("day one") << 1899 << 12 << 31 << 1.0;
        QTest::newRow("before zero") << 1899 << 12 << 29 << -1.0;
        QTest::newRow("leap day 2000") << 2000 << 2 << 29 << 36585.0;
        QTest::newRow("2026") << 2026 << 3 << 7 << 46088.0;
        // Years 1 and 9999 are the outermost accepted; invalidParts checks that 0 and 10000 are
        // refused.
        QTest::newRow("first year") << 1 << 1 << 1 << -693593.0;
        QTest::newRow("last year") << 9999 << 12 << 31 << 2958465.0;
    }
    void encodeDecode()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(double, serial);
        QCOMPARE(EncodeDate(year, month, day), serial);
        int y = 0, m = 0, d = 0;
        DecodeDate(serial, y, m, d);
        QCOMPARE(QDate(y, m, d), QDate(year, month, day));
        QCOMPARE(QDateToDateTime(QDate(year, month, day)), serial);
    }

    // Columns a, b and c hold year, month, day when isDate is set, otherwise hour, minute, second.
    void invalidParts_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("month 13") << 2026 << 13 << 1 << true;
        QTest::newRow("31 April") << 2026 << 4 << 31 << true;
        QTest::newRow("29 Feb 2026") << 2026 << 2 << 29 << true;
        QTest::newRow("year 0") << 0 << 1 << 1 << true;
        QTest::newRow("year 10000") << 10000 << 1 << 1 << true;
        QTest::newRow("hour 24") << 24 << 0 << 0 << false;
        QTest::newRow("minute 60") << 10 << 60 << 0 << false;
        QTest::newRow("negative second") << 10 << 0 << -1 << false;
    }
    void invalidParts()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(bool, isDate);
        // A marker value: a failed Try call must leave its output alone, which the last comparison
        // checks.
        TDateTime out = 123;
        if (isDate) {
            QVERIFY(!TryEncodeDate(a, b, c, out));
            QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeDate(a, b, c));
        } else {
            QVERIFY(!TryEncodeTime(a, b, c, 0, out));
            QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeTime(a, b, c, 0));
        }
        QCOMPARE(out, 123.0);
    }

    // The midnight row lies 1e-10 of a day, about 0.009 ms, before the next day, so rounding to
    // milliseconds has to carry into the date. In the negative row, rounding down to day -2 would
    // wrongly give 28 December 18:00.
    void timeOfDay_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDate>("date");
        QTest::newRow("noon") << 46088.5 << "12:00:00.000" << QDate(2026, 3, 7);
        QTest::newRow("last second") << EncodeDate(2026, 3, 7) + EncodeTime(23, 59, 58, 0) << "23:59:58.000"
                                     << QDate(2026, 3, 7);
        // A fraction that rounds to 24:00 is the next midnight, not hour 24.
        QTest::newRow("rounds to midnight") << 46088.0 + 0.9999999999 << "00:00:00.000" << QDate(2026, 3, 8);
        // Before day zero the fraction still counts from midnight: -1.25 is 29 Dec 1899 06:00.
        QTest::newRow("negative") << -1.25 << "06:00:00.000" << QDate(1899, 12, 29);
    }
    void timeOfDay()
    {
        QFETCH(double, value);
        QFETCH(QString, time);
        QFETCH(QDate, date);
        int h = 0, n = 0, s = 0, ms = 0;
        DecodeTime(value, h, n, s, ms);
        // QTime rejects hour 24 and prints nothing for it, so a missed carry at midnight fails
        // here.
        QCOMPARE(QTime(h, n, s, ms).toString(QStringLiteral("HH:mm:ss.zzz")), time);
        const QDateTime qdt = DateTimeToQDateTime(value);
        QCOMPARE(qdt.date(), date);
        QCOMPARE(qdt.time().toString(QStringLiteral("HH:mm:ss.zzz")), time);
        // 1e-8 of a day is 0.864 ms, which leaves room for rounding to whole milliseconds but not
        // for losing one.
        QVERIFY(qAbs(QDateTimeToDateTime(qdt) - value) < 1e-8);
    }

    void clockProvider()
    {
        {
            SetClockProvider(&fixedNow);
            // A failing QCOMPARE leaves the method early, so the reset is tied to the block and
            // not written after the checks; otherwise later tests could run on the fixed clock.
            SeamScope restore([] { SetClockProvider(nullptr); });
            const TDateTime expected = EncodeDate(2026, 12, 17) + EncodeTime(10, 30, 15, 250);
            QCOMPARE(Now(), expected);
            // Date() must follow the same provider and drop the time of day.
            QCOMPARE(Date(), EncodeDate(2026, 12, 17));
        }
        // The two clock reads happen at different moments, so up to an hour of difference is
        // accepted.
        QVERIFY(qAbs(Now() - QDateTimeToDateTime(QDateTime::currentDateTime())) < 1.0 / 24);
    }
};

QTEST_GUILESS_MAIN(tst_DateTime)
#include "tst_DateTime.moc"
