// The records list and the view of the in-memory table: the filter and the master source hide
// records without losing them or their order.

#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QtTest>

namespace {

QList<FieldDef> detailFields()
{
    return {{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Firm"), ftInteger},
        {QStringLiteral("Name"), ftString, 20}};
}

// Firm 1: A, C, E; firm 2: B, D; F has no firm.
void Seed(MemTable& t)
{
    t.loadRows({{1, 1, "A"}, {2, 2, "B"}, {3, 1, "C"}, {4, 2, "D"}, {5, 1, "E"}, {6, Value::null(), "F"}});
}

QString Names(const DataSet& ds)
{
    QStringList names;
    for (int r = 0; r < ds.recordCount(); ++r)
        names << ds.value(r, QStringLiteral("Name")).toString();
    return names.join(QLatin1Char(','));
}

QString ListNames(const DataSet& ds)
{
    QStringList names;
    const int name = ds.fieldByName(QStringLiteral("Name"))->index();
    for (const std::vector<Value>* r : ds.recordsList())
        names << (*r)[size_t(name)].toString();
    return names.join(QLatin1Char(','));
}

} // namespace

class tst_DataSetView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterShowsMatchingRecords_data();
    void filterShowsMatchingRecords();
    void unreadableFilterIsNotTaken_data();
    void unreadableFilterIsNotTaken();
    void hiddenRecordsKeepTheirPlace();
    void cursorStaysOnAShownRecord();
    void detailFollowsTheMaster();
    void masterChainMayNotCloseACircle();
};

void tst_DataSetView::filterShowsMatchingRecords_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number") << "Firm = 1"
                            << "A,C,E";
    QTest::newRow("text") << "Name = 'D'"
                          << "D";
    QTest::newRow("texts keep their case") << "Name = 'd'"
                                           << "";
    QTest::newRow("two conditions, any case of and") << "firm=2 AND name = 'B'"
                                                     << "B";
    QTest::newRow("null") << "Firm = null"
                          << "F,O'Brien and Co";
    QTest::newRow("quote and the word and inside a text") << "Name = 'O''Brien and Co'"
                                                          << "O'Brien and Co";
    QTest::newRow("bracketed name") << "[Firm] = 2"
                                    << "B,D";
    QTest::newRow("empty filter") << "   "
                                  << "A,B,C,D,E,F,O'Brien and Co";
}

void tst_DataSetView::filterShowsMatchingRecords()
{
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    MemTable t(detailFields());
    Seed(t);
    t.append();
    t.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("O'Brien and Co"));
    t.post();
    t.setFilter(filter);
    QCOMPARE(t.recordCount(), 7); // not filtered yet
    t.setFiltered(true);
    QCOMPARE(Names(t), shown);
    QCOMPARE(t.recordsList().size(), size_t(7));
    t.setFiltered(false);
    QCOMPARE(Names(t), QStringLiteral("A,B,C,D,E,F,O'Brien and Co"));
}

void tst_DataSetView::unreadableFilterIsNotTaken_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("no equals sign") << "Firm 1";
    QTest::newRow("no value") << "Firm =";
    QTest::newRow("open quote") << "Name = 'A";
    QTest::newRow("no field name") << "= 1";
    QTest::newRow("or is not known") << "Firm = 1 or Firm = 2";
    QTest::newRow("unknown field") << "Nobody = 1";
}

void tst_DataSetView::unreadableFilterIsNotTaken()
{
    QFETCH(QString, filter);
    MemTable t(detailFields());
    Seed(t);
    t.setFilter(QStringLiteral("Firm = 2"));
    t.setFiltered(true);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.setFilter(filter));
    QCOMPARE(t.filter(), QStringLiteral("Firm = 2"));
    QCOMPARE(Names(t), QStringLiteral("B,D"));
}

void tst_DataSetView::hiddenRecordsKeepTheirPlace()
{
    MemTable t(detailFields());
    Seed(t);
    t.setFilter(QStringLiteral("Firm = 1"));
    t.setFiltered(true);
    QCOMPARE(Names(t), QStringLiteral("A,C,E"));
    // Deleting the shown record that hidden ones stood before, and appending at the end.
    QVERIFY(t.locate(QStringLiteral("Name"), QStringLiteral("C")));
    t.deleteRecord();
    t.appendRecord({7, 1, "G"});
    t.append();
    t.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("H"));
    t.post(); // stays in view although it does not meet the filter
    t.removeRecord(0); // A
    QCOMPARE(Names(t), QStringLiteral("E,G,H"));
    QCOMPARE(ListNames(t), QStringLiteral("B,D,E,F,G,H"));
    // Saving takes the whole list; the filter applies again on refresh.
    QCOMPARE(t.saveRows().size(), 6);
    t.refresh();
    QCOMPARE(Names(t), QStringLiteral("E,G"));
    t.setFiltered(false);
    QCOMPARE(Names(t), QStringLiteral("B,D,E,F,G,H"));
    // A table that keeps its data over a close keeps the hidden records too.
    t.setFiltered(true);
    t.setKeepDataOnClose(true);
    t.close();
    QCOMPARE(t.recordCount(), 6);
    t.open();
    QCOMPARE(Names(t), QStringLiteral("E,G"));
    QCOMPARE(ListNames(t), QStringLiteral("B,D,E,F,G,H"));
    t.emptyTable();
    QVERIFY(t.recordsList().empty());
}

void tst_DataSetView::cursorStaysOnAShownRecord()
{
    MemTable t(detailFields());
    Seed(t);
    QStringList scrolls;
    t.afterScroll = [&](DataSet& ds) { scrolls << ds.fieldByName(QStringLiteral("Name"))->asString(); };
    QVERIFY(t.locate(QStringLiteral("Name"), QStringLiteral("D")));
    scrolls.clear();
    t.setFilter(QStringLiteral("Firm = 2"));
    t.setFiltered(true);
    QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("D"));
    QCOMPARE(t.recNo(), 2);
    QVERIFY(scrolls.isEmpty());
    // A pending edit is posted before the filter changes; a hidden current record moves the
    // cursor to the first shown one.
    t.edit();
    t.fieldByName(QStringLiteral("Firm"))->setAsInteger(1);
    t.setFilter(QStringLiteral("Firm = 2"));
    QCOMPARE(t.state(), dsEdit); // the same filter: nothing happens
    t.setFilter(QStringLiteral("Firm = 1"));
    QCOMPARE(t.state(), dsBrowse);
    QCOMPARE(Names(t), QStringLiteral("A,C,D,E"));
    QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("D"));
    t.setFilter(QStringLiteral("Firm = null"));
    QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("F"));
    QCOMPARE(scrolls, QStringList{QStringLiteral("F")});
    // The filter applies to rows loaded into a closed table when it opens.
    MemTable closed(detailFields());
    closed.setFilter(QStringLiteral("Firm = 2"));
    closed.setFiltered(true);
    closed.loadRecord({1, 1, "A"});
    closed.loadRecord({2, 2, "B"});
    closed.open();
    QCOMPARE(Names(closed), QStringLiteral("B"));
}

void tst_DataSetView::detailFollowsTheMaster()
{
    MemTable firms({{QStringLiteral("Code"), ftInteger}, {QStringLiteral("Title"), ftString, 20}});
    firms.loadRows({{1, "One"}, {2, "Two"}, {3, "Three"}});
    DataSource firmsSource(&firms);
    MemTable detail(detailFields());
    Seed(detail);
    detail.setMasterFields(QStringLiteral("Code"));
    detail.setDetailFields(QStringLiteral("Firm"));
    detail.setMasterSource(&firmsSource);
    QCOMPARE(detail.masterSource(), &firmsSource);
    QCOMPARE(Names(detail), QStringLiteral("A,C,E"));
    firms.next();
    QCOMPARE(Names(detail), QStringLiteral("B,D"));
    firms.next();
    QCOMPARE(Names(detail), QString());
    QCOMPARE(detail.recordCount(), 0);
    // A detail filter narrows the master's records further.
    firms.first();
    detail.setFilter(QStringLiteral("Name = 'C'"));
    detail.setFiltered(true);
    QCOMPARE(Names(detail), QStringLiteral("C"));
    detail.setFiltered(false);
    // A master edited to another key takes its records along once posted.
    firms.edit();
    firms.fieldByName(QStringLiteral("Code"))->setAsInteger(2);
    firms.post();
    QCOMPARE(Names(detail), QStringLiteral("B,D"));
    // A closed master, or none, limits nothing; an empty one shows the records without a key.
    firms.close();
    QCOMPARE(detail.recordCount(), 6);
    firms.open();
    QCOMPARE(Names(detail), QStringLiteral("F"));
    detail.setMasterSource(nullptr);
    QCOMPARE(detail.recordCount(), 6);
    // Master fields of the same name on both sides, and a master that goes away.
    MemTable byFirm({{QStringLiteral("Firm"), ftInteger}});
    byFirm.loadRows({{2}});
    detail.setDetailFields(QString());
    detail.setMasterFields(QStringLiteral("Firm"));
    {
        DataSource byFirmSource(&byFirm);
        detail.setMasterSource(&byFirmSource);
        QCOMPARE(Names(detail), QStringLiteral("B,D"));
    }
    QCOMPARE(detail.masterSource(), nullptr);
    detail.refresh();
    QCOMPARE(detail.recordCount(), 6);
}

void tst_DataSetView::masterChainMayNotCloseACircle()
{
    MemTable a(detailFields()), b(detailFields()), c(detailFields());
    DataSource sa(&a), sb(&b), sc(&c);
    b.setMasterSource(&sa);
    c.setMasterSource(&sb);
    QVERIFY(a.isLinkedTo(&sc)); // c's master is b, b's master is a
    QVERIFY(b.isLinkedTo(&sc));
    QVERIFY(!c.isLinkedTo(&sa));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, a.setMasterSource(&sc));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, a.setMasterSource(&sa));
    QCOMPARE(a.masterSource(), nullptr);
}

QTEST_GUILESS_MAIN(tst_DataSetView)
#include "tst_DataSetView.moc"
