// The record-store operations for loaders and sorted tables: moving, reordering and handing over
// records, values kept as they are when they fit, and the write hooks of post and delete.
#include "data/MemTable.h"

#include <QtTest>

namespace {

class RecordingTable : public MemTable
{
public:
    using MemTable::MemTable;
    QList<bool> writes;
    int erases = 0;
    bool refuse = false;

protected:
    void writeRecord(bool inserting) override
    {
        if (refuse)
            throw EDatabaseError(QStringLiteral("refused"));
        writes << inserting;
        setFieldValue(fieldByName(QStringLiteral("id")), Value(42));
    }
    void eraseRecord() override { ++erases; }
};

QStringList Names(const DataSet& ds)
{
    QStringList n;
    for (int r = 0; r < ds.recordCount(); ++r)
        n << ds.value(r, 1).toString();
    return n;
}

} // namespace

class TestDataSetStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moveAndReorderKeepTheCursor()
    {
        MemTable t({FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 10)});
        t.loadRows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
        t.setRecNo(2);
        t.moveRecord(1, 3);
        QCOMPARE(Names(t), (QStringList{"a", "c", "d", "b"}));
        QCOMPARE(t.fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("b"));
        t.reorderRecords({3, 2, 1, 0});
        QCOMPARE(Names(t), (QStringList{"b", "d", "c", "a"}));
        QCOMPARE(t.recNo(), 1);
        QVERIFY_THROWS_EXCEPTION(ERangeError, t.reorderRecords({0, 0, 1, 2}));
        QVERIFY_THROWS_EXCEPTION(ERangeError, t.reorderRecords({0, 1}));
        QCOMPARE(Names(t), (QStringList{"b", "d", "c", "a"}));
    }

    void bulkValuesConvertedOnlyWhenNeeded()
    {
        MemTable t({FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 3),
                    FieldDef(QStringLiteral("when"), ftDate)});
        t.open();
        t.appendRecord(std::vector<Value>{Value(QStringLiteral("7")), Value(QStringLiteral("abcdef")), Value(45000.75)});
        QCOMPARE(t.value(0, 0).toInt(), 7);
        QCOMPARE(t.value(0, 1).toString(), QStringLiteral("abc"));   // cut to the size
        QCOMPARE(t.value(0, 2).toDouble(), 45000.0);
        std::vector<Value> taken = t.takeRecordValues(0);
        QCOMPARE(taken[1].toString(), QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(ERangeError, t.value(0, 1));
    }

    void writeHooksRunInPostAndDelete()
    {
        RecordingTable t({FieldDef(QStringLiteral("id"), ftInteger), FieldDef(QStringLiteral("name"), ftString, 10)});
        t.open();
        t.append();
        t.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("x"));
        t.post();
        QCOMPARE(t.writes, QList<bool>{true});
        QCOMPARE(t.value(0, 0).toInt(), 42);   // what the hook wrote is stored
        t.refuse = true;
        t.edit();
        t.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("y"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.post());
        QCOMPARE(t.state(), dsEdit);   // nothing stored, still editing
        QCOMPARE(t.value(0, 1).toString(), QStringLiteral("x"));
        t.cancel();
        t.deleteRecord();
        QCOMPARE(t.erases, 1);
    }
};

QTEST_GUILESS_MAIN(TestDataSetStore)
#include "tst_DataSetStore.moc"
