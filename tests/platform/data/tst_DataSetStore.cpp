// The record-store operations for loaders and sorted tables: moving, reordering and handing over
// records, loading a closed table, values kept as they are when they fit, and the write hooks of
// post and delete.
#include "data/MemTable.h"

#include <QtTest>

// Drives an in-memory table through its public calls and compares stored values, record order,
// cursor and state afterwards. Each test builds its own table, so no data passes from one to
// another. Refused calls are checked twice, once for the exception type and again for what the
// table holds afterwards. The integer test is driven by rows: its data method fills the columns,
// and the test body runs once per row.
Q_DECLARE_METATYPE(Value)

namespace {

// Makes the protected write hooks observable: `writes` keeps the inserting flag of every accepted
// write, `erases` counts deletions, and `refuse` makes the next write fail.
class RecordingTable : public MemTable {
public:
    using MemTable::MemTable;
    QList<bool> writes;
    int erases = 0;
    bool refuse = false;

protected:
    void writeRecord(bool inserting) override
    {
        // Throwing comes before the recording, so a refused write leaves neither an entry in
        // `writes` nor a changed id.
        if (refuse)
            throw EDatabaseError(QStringLiteral("refused"));
        writes << inserting;
        // Sets a field from inside the hook, while post is still running, as a store that assigns
        // its own key would.
        setFieldValue(fieldByName(QStringLiteral("id")), Value(42));
    }
    void eraseRecord() override { ++erases; }
};

// Reads column 1 by position, so the name must be the second field of the table passed in.
QStringList Names(const DataSet& ds)
{
    QStringList n;
    for (int r = 0; r < ds.recordCount(); ++r)
        n << ds.value(r, 1).toString();
    return n;
}

} // namespace

class TestDataSetStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moveAndReorderKeepTheCursor()
    {
        MemTable t(
            {FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 10)});
        t.loadRows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
        t.setRecNo(2);
        // The target is the index the record ends up at: b leaves index 1, c and d move up, and b
        // lands at index 3. The cursor stood on b and must go with it, which the field read below
        // shows.
        t.moveRecord(1, 3);
        QCOMPARE(Names(t), (QStringList{"a", "c", "d", "b"}));
        QCOMPARE(t.fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("b"));
        // Reverses a, c, d, b. The current record b goes from last to first, so recNo, which
        // counts from 1, becomes 1.
        t.reorderRecords({3, 2, 1, 0});
        QCOMPARE(Names(t), (QStringList{"b", "d", "c", "a"}));
        QCOMPARE(t.recNo(), 1);
        // An order must name each index exactly once. This one repeats 0 and leaves out 3, the
        // next is too short; both must be refused before any record moves.
        QVERIFY_THROWS_EXCEPTION(ERangeError, t.reorderRecords({0, 0, 1, 2}));
        QVERIFY_THROWS_EXCEPTION(ERangeError, t.reorderRecords({0, 1}));
        QCOMPARE(Names(t), (QStringList{"b", "d", "c", "a"}));
    }

    void bulkValuesConvertedOnlyWhenNeeded()
    {
        MemTable t({FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 3),
            FieldDef(QStringLiteral("when"), ftDate)});
        t.open();
        // Each value needs converting: text to the integer 7, six characters to three, and a date
        // with a time of day, 45000.75, to the whole day 45000.
        t.appendRecord(
            std::vector<Value>{Value(QStringLiteral("7")), Value(QStringLiteral("abcdef")), Value(45000.75)});
        QCOMPARE(t.value(0, 0).toInt(), 7);
        QCOMPARE(t.value(0, 1).toString(), QStringLiteral("abc")); // cut to the size
        QCOMPARE(t.value(0, 2).toDouble(), 45000.0);
        // Taking the values also removes the record, so reading row 0 afterwards is out of range.
        std::vector<Value> taken = t.takeRecordValues(0);
        QCOMPARE(taken[1].toString(), QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(ERangeError, t.value(0, 1));
    }

    void writeHooksRunInPostAndDelete()
    {
        RecordingTable t(
            {FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 10)});
        t.open();
        t.append();
        t.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("x"));
        t.post();
        // One entry, true: the hook ran once and was told that the record is new.
        QCOMPARE(t.writes, QList<bool>{true});
        QCOMPARE(t.value(0, 0).toInt(), 42); // what the hook wrote is stored
        t.refuse = true;
        t.edit();
        t.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("y"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.post());
        QCOMPARE(t.state(), dsEdit); // nothing stored, still editing
        QCOMPARE(t.value(0, 1).toString(), QStringLiteral("x"));
        // The refused edit is still pending, so it is dropped before the record is deleted.
        t.cancel();
        t.deleteRecord();
        QCOMPARE(t.erases, 1);
    }

    // A loader reads rows into a closed table; they show, converted and calculated, once it opens.
    void loadingAClosedTable()
    {
        MemTable t({FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 3),
            FieldDef(QStringLiteral("label"), ftString, 20, fkCalculated)});
        // Builds the label from the other two fields, so 8 and xy give xy#8. The rows loaded below
        // supply two values and leave this third field to the calculation.
        t.onCalcFields = [](DataSet& ds) {
            ds.fieldByName(QStringLiteral("label"))
                ->setAsString(ds.fieldByName(QStringLiteral("name"))->asString() + QLatin1Char('#')
                    + ds.fieldByName(QStringLiteral("id"))->asString());
        };
        int opens = 0;
        // Starts at -1 so that an event that never ran can't be mistaken for one that saw an empty
        // table.
        int rowsSeenAtOpen = -1;
        t.afterOpen = [&](DataSet& ds) {
            ++opens;
            rowsSeenAtOpen = ds.recordCount();
        };
        t.loadRecord({Value(QStringLiteral("7")), Value(QStringLiteral("abcdef"))});
        t.loadRecord({Value(8), Value(QStringLiteral("xy"))});
        QVERIFY(!t.active());
        QCOMPARE(opens, 0);
        t.open();
        // The loaded rows must already be in place when afterOpen runs, not added after it.
        QCOMPARE(rowsSeenAtOpen, 2);
        QCOMPARE(t.recNo(), 1);
        QCOMPARE(t.value(0, 0).type(), ValueType::Int32);
        QCOMPARE(t.value(0, 1).toString(), QStringLiteral("abc")); // cut to the size
        QCOMPARE(t.value(1, 2).toString(), QStringLiteral("xy#8"));
        // Both loading calls belong to a closed table; once it is open they are refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.loadRecord({Value(9)}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.dropRecordsFrom(0));
        // An unfinished load is undone from where it began; the records kept on close stay.
        t.setKeepDataOnClose(true);
        t.close();
        t.loadRecord({Value(9), Value(QStringLiteral("z"))});
        // The two kept records hold indexes 0 and 1, so the new load began at 2 and dropping from
        // there removes z alone.
        t.dropRecordsFrom(2);
        t.dropRecordsFrom(5); // past the end: nothing to drop
        t.open();
        QCOMPARE(Names(t), (QStringList{"abc", "xy"}));
    }

    // Integers are kept in the width their field stores and refused outside its range.
    void integersKeptInTheirField_data()
    {
        QTest::addColumn<int>("type");
        // A column of this type needs the metatype declaration at the top, since test data is
        // stored by metatype.
        QTest::addColumn<Value>("value");
        QTest::addColumn<int>("storedAs"); // -1: refused
        QTest::addColumn<qint64>("stored");
        QTest::newRow("integer from 64 bits")
            << int(ftInteger) << Value(5LL) << int(ValueType::Int32) << qint64(5);
        // 3000000000 is above 2147483647, the largest signed 32-bit value, so it must be refused
        // rather than wrapped.
        QTest::newRow("integer too big") << int(ftInteger) << Value(3000000000LL) << -1 << qint64(0);
        QTest::newRow("auto-increment") << int(ftAutoInc) << Value(6) << int(ValueType::Int32) << qint64(6);
        QTest::newRow("smallint") << int(ftSmallint) << Value(-32768) << int(ValueType::Int32)
                                  << qint64(-32768);
        QTest::newRow("smallint too big") << int(ftSmallint) << Value(40000) << -1 << qint64(0);
        QTest::newRow("word below zero") << int(ftWord) << Value(-1) << -1 << qint64(0);
        QTest::newRow("byte") << int(ftByte) << Value(255LL) << int(ValueType::Int32) << qint64(255);
        QTest::newRow("largeint from 32 bits")
            << int(ftLargeint) << Value(7) << int(ValueType::Int64) << qint64(7);
        // The largest unsigned 32-bit value doesn't fit a signed 32-bit integer, hence the 64-bit
        // storage.
        QTest::newRow("longword") << int(ftLongWord) << Value(4294967295LL) << int(ValueType::Int64)
                                  << qint64(4294967295LL);
        QTest::newRow("longword below zero") << int(ftLongWord) << Value(-1LL) << -1 << qint64(0);
        // Text is converted first, here past a leading space, and the range check applies to the
        // result, as the next row shows with 99999.
        QTest::newRow("integer from text")
            << int(ftInteger) << Value(QStringLiteral(" 12")) << int(ValueType::Int32) << qint64(12);
        QTest::newRow("smallint from text too big")
            << int(ftSmallint) << Value(QStringLiteral("99999")) << -1 << qint64(0);
    }
    void integersKeptInTheirField()
    {
        QFETCH(int, type);
        QFETCH(Value, value);
        QFETCH(int, storedAs);
        QFETCH(qint64, stored);
        MemTable t({FieldDef(QStringLiteral("n"), FieldType(type))});
        t.open();
        if (storedAs < 0) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.appendRecord({value}));
            // A refused value must not leave a half-filled record behind. The test ends here
            // because there is no row to read.
            QCOMPARE(t.recordCount(), 0);
            return;
        }
        t.appendRecord({value});
        // The type is compared separately because toInt64 gives the same number for either width.
        QCOMPARE(int(t.value(0, 0).type()), storedAs);
        QCOMPARE(t.value(0, 0).toInt64(), stored);
    }
};

QTEST_GUILESS_MAIN(TestDataSetStore)
#include "tst_DataSetStore.moc"
