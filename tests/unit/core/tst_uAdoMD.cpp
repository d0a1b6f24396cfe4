// The in-memory table filled from a query, against real SQLite and PostgreSQL.
#include "AdoTestDatabases.h"
#include "JclSimpleXMLVx.h"
#include "SeamScope.h"
#include "uExceptDlgVxState.h"
#include "uAdoMD.h"

#include <QtTest>

namespace {

// A connection with a table of firms: id, name, parent (IdMaster), big (64-bit), amount.
std::unique_ptr<TAdoConnectionVx> Connect(const QString& cs)
{
    auto c = std::make_unique<TAdoConnectionVx>();
    c->SetConnectionString(cs);
    c->Open();
    // Both tables are dropped before they are created, because a server database keeps them
    // between runs. Otherwise CREATE TABLE would fail, or rows from an earlier test would upset
    // the exact record counts checked below.
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS firmy"));
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS cisla"));
    // Only the key and float types differ by driver. In PostgreSQL serial draws the key from a
    // sequence; in SQLite a column declared exactly INTEGER PRIMARY KEY is the rowid and gets a
    // number when an insert omits it. The write-back test depends on that for cisla.
    if (c->Driver() == TAdoDriver::PostgreSQL) {
        c->Execute(
            QStringLiteral("CREATE TABLE firmy (id serial PRIMARY KEY, name varchar(100), IdMaster int, "
                           "big bigint, amount float)"));
        c->Execute(QStringLiteral("CREATE TABLE cisla (cislo serial PRIMARY KEY, text varchar(100))"));
    } else {
        c->Execute(
            QStringLiteral("CREATE TABLE firmy (id INTEGER PRIMARY KEY, name VARCHAR(100), IdMaster INT, "
                           "big BIGINT, amount REAL)"));
        c->Execute(QStringLiteral("CREATE TABLE cisla (cislo INTEGER PRIMARY KEY, text VARCHAR(100))"));
    }
    // The parents form two trees: 1 has children 2 and 3, 2 has child 4, and 5 stands alone. The
    // lower-case "alfa" makes a sort that respects case differ from one that does not.
    const QList<std::tuple<int, QString, Value>> rows{{1, "Delta", Value::null()}, {2, "alfa", 1},
        {3, "Charlie", 1}, {4, "Bravo", 2}, {5, "Echo", Value::null()}};
    // The ids are given explicitly, which does not advance PostgreSQL's serial sequence, so a
    // later insert into firmy should name its id as well. Even the smallest big value, 10000000000
    // for id 1, is beyond 32 bits, and the amounts run from 1.5 to 7.5.
    for (const auto& [id, name, parent] : rows)
        c->Execute(
            QStringLiteral("INSERT INTO firmy (id, name, IdMaster, big, amount) VALUES (?, ?, ?, ?, ?)"),
            {id, name, parent, Value(static_cast<long long>(id) * 10000000000LL), 1.5 * id});
    return c;
}

// Reads by row number and leaves the cursor where it is, so a test can check the order and still
// rely on the current record. It follows what the table presents at the moment: sort order, tree
// order and filter all show in the result.
QStringList Names(TAdoMD& md)
{
    QStringList names;
    for (int r = 0; r < md.recordCount(); ++r)
        names << md.value(r, QStringLiteral("name")).toString();
    return names;
}

} // namespace

// The tests may run in any order or alone: those that need firmy or cisla rebuild them through
// Connect. QtTest calls a slot ending in _data first and then runs the slot of the same name once
// for each data row, here once per database.
class TestuAdoMD : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillsFromQuery_data() { AdoTestDatabases::addRows(); }
    void fillsFromQuery()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT id, name, IdMaster, big FROM firmy\nORDER BY id"), c.get(), true);
        QVERIFY(md->active());
        QCOMPARE(md->recordCount(), 5);
        // The line break inside the statement splits the command text into two lines.
        QCOMPARE(md->CommandText().size(), 2);
        QVERIFY(!md->AdoDataSet()->active()); // closed after reading
        // The value 50000000000 (5 * 10000000000) would be cut if the column were read as a 32-bit
        // integer, so both the field type and the value are checked.
        QCOMPARE(md->fieldByName(QStringLiteral("big"))->dataType(), ftLargeint);
        QCOMPARE(md->value(4, QStringLiteral("big")).toInt64(), 50000000000LL);
        // Field writes need edit state.
        try {
            md->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("x"));
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Dataset not in edit or insert mode"));
        }
        // No rows: open and empty.
        auto empty
            = TAdoMD::CreateAdoMD(QStringLiteral("SELECT id, name FROM firmy WHERE id < 0"), c.get(), true);
        QVERIFY(empty->active());
        QCOMPARE(empty->recordCount(), 0);
        // The source query was closed after the first read, so it has to be opened again before
        // ReadData is called directly. The result is the number of records read, 0 here.
        empty->AdoDataSet()->open();
        QCOMPARE(empty->ReadData(empty->AdoDataSet()), 0);
    }

    void readEventsFillRecords()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        TAdoMD md;
        md.SetADOConnection(c.get());
        md.SetLoadFromAdo(true);
        md.SetCommandText(QStringLiteral("SELECT id, name FROM firmy ORDER BY id"));
        // This handler runs when the record has already been filled from the query and gets it by
        // reference, so what it assigns is what the table keeps: "Delta" is stored as "DELTA".
        md.OnReadRecordAfter = [](TAdoMD&, TMemRec& rec) {
            rec[QStringLiteral("name")] = rec[QStringLiteral("name")].toString().toUpper();
        };
        md.open();
        QCOMPARE(Names(md).first(), QStringLiteral("DELTA"));
        // The new rows are added to those already held: 5 + 1 = 6, with id 5 now present twice,
        // since records are not matched by key. The statement passed here serves this one read and
        // does not replace the table's own command text, as the last check shows.
        md.OpenWithoutClear(QStringLiteral("SELECT id, name FROM firmy WHERE id = 5"));
        QCOMPARE(md.recordCount(), 6);
        QCOMPARE(md.CommandText().first(), QStringLiteral("SELECT id, name FROM firmy ORDER BY id"));
    }

    // Fields the table defines itself take their columns by name (a column without a field is
    // left out), are cut to their size and calculated.
    void ownFieldsTakeTheirColumns_data() { AdoTestDatabases::addRows(); }
    void ownFieldsTakeTheirColumns()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        TAdoMD md;
        // The fields are deliberately in another order than the query's columns (name, id against
        // id, name, IdMaster). Matching by position would put the id into name.
        md.addFields(
            {FieldDef(QStringLiteral("name"), ftString, 3), FieldDef(QStringLiteral("id"), ftInteger),
                FieldDef(QStringLiteral("label"), ftString, 20, fkCalculated)});
        // The label is built from the stored fields, so it sees the name after the cut to three
        // characters: "Echo" with id 5 gives "Ech#5".
        md.onCalcFields = [](DataSet& ds) {
            ds.fieldByName(QStringLiteral("label"))
                ->setAsString(ds.fieldByName(QStringLiteral("name"))->asString() + QLatin1Char('#')
                    + ds.fieldByName(QStringLiteral("id"))->asString());
        };
        md.SetADOConnection(c.get());
        md.SetLoadFromAdo(true);
        md.SetCommandText(QStringLiteral("SELECT id, name, IdMaster FROM firmy ORDER BY id"));
        md.open();
        QCOMPARE(md.fieldCount(), 3);
        QCOMPARE(Names(md), (QStringList{"Del", "alf", "Cha", "Bra", "Ech"}));
        QCOMPARE(md.value(1, QStringLiteral("id")).toInt(), 2);
        QCOMPARE(md.value(4, QStringLiteral("label")).toString(), QStringLiteral("Ech#5"));
        QCOMPARE(
            md.fieldByName(QStringLiteral("label"))->asString(), QStringLiteral("Del#1")); // on the first
    }

    // A read handler that raises leaves the table closed with nothing of the read; the query
    // itself did not fail, so no failed statement is logged.
    void failingReadHandlerKeepsNothing_data() { AdoTestDatabases::addRows(); }
    void failingReadHandlerKeepsNothing()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        TAdoMD md;
        md.SetADOConnection(c.get());
        md.SetLoadFromAdo(true);
        md.SetCommandText(QStringLiteral("SELECT id, name FROM firmy ORDER BY id"));
        // With the rows ordered by id, Charlie comes third, so two records have already been
        // accepted when the handler raises. The count of 0 below shows that those are discarded
        // too.
        md.OnReadRecordAfter = [](TAdoMD&, TMemRec& rec) {
            if (rec[QStringLiteral("name")].toString() == QStringLiteral("Charlie"))
                throw EDatabaseError(QStringLiteral("Charlie refused"));
        };
        // The list is shared by the whole program, so entries left by other tests must go before
        // it can prove that this read logged nothing.
        DebugInfoList.clear();
        try {
            md.open();
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Charlie refused"));
        }
        QVERIFY(!md.active());
        QCOMPARE(md.recordCount(), 0);
        QCOMPARE(md.fieldCount(), 2); // made from the query's columns
        QVERIFY(!md.AdoDataSet()->active());
        QVERIFY(DebugInfoList.isEmpty());
        // The same object is opened again without the handler, which shows that the failed read
        // left no state that blocks or doubles the next one.
        md.OnReadRecordAfter = nullptr;
        md.open();
        QCOMPARE(md.recordCount(), 5);
    }

    // A handler that fills the records itself reads each row through the query's fields.
    void readHandlerReadsEachRow()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        TAdoMD md;
        md.SetADOConnection(c.get());
        md.SetLoadFromAdo(true);
        md.SetCommandText(QStringLiteral("SELECT id, name FROM firmy ORDER BY id"));
        // With OnReadRecord set, the handler has to fill every field it wants, while the query
        // stands on the row being read. The added "!" proves that the names come from the handler
        // and not from the ordinary copying of columns.
        md.OnReadRecord = [](TAdoMD& table, TMemRec& rec) {
            const TADODataSetVx& source = *table.AdoDataSet();
            rec[QStringLiteral("id")] = source.fieldByName(QStringLiteral("id"))->asInteger();
            rec[QStringLiteral("name")]
                = source.fieldByName(QStringLiteral("name"))->asString() + QLatin1Char('!');
        };
        md.open();
        QCOMPARE(Names(md), (QStringList{"Delta!", "alfa!", "Charlie!", "Bravo!", "Echo!"}));
        QCOMPARE(md.value(4, QStringLiteral("id")).toInt(), 5);
    }

    // After a time-out the retried query fills the table afresh: the rows the first run had read
    // before it timed out are not kept twice.
    void retryAfterTimeoutStartsOver()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        // Connect does not drop this table, so the test needs a database that does not have it
        // yet. The limit is kept in a table so that the handler below can shorten the work while
        // the statement that is retried stays the same.
        c->Execute(QStringLiteral("CREATE TABLE limity (mez INTEGER)"));
        c->Execute(QStringLiteral("INSERT INTO limity VALUES (200000000)"));
        // Rows 1 to 3 come at once, the last one only at the end of a long count.
        const QString sql
            = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
                             "(SELECT mez FROM limity)) "
                             "SELECT x AS id FROM n WHERE x <= 3 OR x = (SELECT mez FROM limity)");
        int questions = 0;
        // The handler stands in for the question put to the user after a time-out. It lowers the
        // limit first and then answers 0, so the second run ends quickly; without the update the
        // retry would time out and ask again.
        auto question
            = InstallForScope(SetAdoQuestion, [&](const QString&, const QString&, const QStringList&) {
                  ++questions;
                  c->Execute(QStringLiteral("UPDATE limity SET mez = 5")); // the retry is quick
                  return 0; // "Opakovat akci"
              });
        // The last argument is the command time-out, which the count to 200000000 has to exceed
        // for the question to be asked at all.
        auto md = TAdoMD::CreateAdoMD(sql, c.get(), true, nullptr, 1);
        QCOMPARE(questions, 1);
        QVERIFY(md->active());
        QStringList ids;
        for (int r = 0; r < md->recordCount(); ++r)
            ids << md->value(r, QStringLiteral("id")).toString();
        // With the limit at 5 the count gives 1 to 5, and the WHERE lets 1, 2, 3 and 5 through.
        // Had the first run's rows been kept, 1, 2, 3 would stand in front of these a second time.
        QCOMPARE(ids, (QStringList{"1", "2", "3", "5"}));
        // Given up after the time-out: nothing of the read stays, not even the fields.
        c->Execute(QStringLiteral("UPDATE limity SET mez = 200000000"));
        // Answer 1 gives up, so open() passes the error on instead of running the statement again.
        // The limit was raised once more beforehand, since the first handler had left it at 5.
        SetAdoQuestion([](const QString&, const QString&, const QStringList&) { return 1; }); // "Zrušit "
        TAdoMD given;
        given.SetADOConnection(c.get());
        given.SetLoadFromAdo(true);
        given.SetCommandText(sql);
        given.AdoDataSet()->SetCommandTimeout(1);
        QVERIFY_THROWS_EXCEPTION(EAdoError, given.open());
        QVERIFY(!given.active());
        // This differs from a read handler that raises, where the fields made from the query's
        // columns remain.
        QCOMPARE(given.fieldCount(), 0);
        QCOMPARE(given.recordCount(), 0);
    }

    void missingConnectionAsserts()
    {
        TAdoMD md;
        // The object name has to be set because the assertion text uses it to tell which component
        // lacks its connection. The connection string set next is not enough: open() wants a
        // connection object.
        md.setObjectName(QStringLiteral("mdFirmy"));
        md.SetADOConnectionString(AdoTestDatabases::sqlite());
        md.SetLoadFromAdo(true);
        md.SetCommandText(QStringLiteral("SELECT 1"));
        try {
            md.open();
            QFAIL("no error");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.message().contains(QStringLiteral("Na komponentě mdFirmy není connection")));
            QVERIFY(e.message().contains(QStringLiteral("uAdoMD")));
        }
    }

    void refreshRecordLandsInSortedPlace_data() { AdoTestDatabases::addRows(); }
    void refreshRecordLandsInSortedPlace()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT id, name, IdMaster FROM firmy WHERE id < 5"), c.get(), true);
        md->SetSortOrder(QStringLiteral("name"));
        QCOMPARE(Names(*md), (QStringList{"alfa", "Bravo", "Charlie", "Delta"})); // without regard to case
        // A record not in memory is added, before the records that compare equal.
        c->Execute(QStringLiteral("INSERT INTO firmy (id, name) VALUES (6, 'BRAVO')"));
        // "BRAVO" and "Bravo" are equal to a sort that ignores case, so the place among equals has
        // to be checked separately. The bookmark returned is non-zero when a record was found and
        // is used again at the end of the test.
        const Bookmark rec = md->RefreshRecord(QStringLiteral("id = 6"));
        QVERIFY(rec != 0);
        QCOMPARE(Names(*md), (QStringList{"alfa", "BRAVO", "Bravo", "Charlie", "Delta"}));
        QVERIFY(!md->RecNeedsSort(rec));
        // A changed record moves to its new place.
        c->Execute(QStringLiteral("UPDATE firmy SET name = 'Zulu' WHERE id = 2"));
        // Record 2 leaves the first place as "alfa" and goes to the last as "Zulu"; a refresh that
        // only changed the values would leave the list out of order.
        md->RefreshRecord(QStringLiteral("id = 2"), nullptr, false, 0, true);
        QCOMPARE(Names(*md), (QStringList{"BRAVO", "Bravo", "Charlie", "Delta", "Zulu"}));
        QCOMPARE(md->fieldByName(QStringLiteral("id"))->asInteger(), 2); // located after the update
        // Record 6 has moved up from row 1 to row 0 meanwhile, yet the bookmark still leads to it:
        // it identifies the record, not its row number.
        QCOMPARE(md->GetValue(QStringLiteral("name"), rec).toString(), QStringLiteral("BRAVO"));
    }

    void postRecordDbWritesBackAndTakesGeneratedKey_data() { AdoTestDatabases::addRows(); }
    void postRecordDbWritesBackAndTakesGeneratedKey()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        // The key column is named by the table, not "Id".
        auto md = TAdoMD::CreateAdoMD(QStringLiteral("SELECT cislo, text FROM cisla"), c.get(), true);
        // The key is left unset so that the database generates it. post() stores the row in memory
        // only; PostRecordDB then writes the current record to the named table.
        md->append();
        // The quote would end a string literal if the text were pasted into the statement. Reading
        // it back unchanged shows that it travels as a value.
        md->fieldByName(QStringLiteral("text"))->setAsString(QStringLiteral("O'Neil; DROP TABLE cisla; --"));
        md->post();
        md->PostRecordDB(QStringLiteral("cisla"), QStringLiteral("cislo"));
        const int key = md->fieldByName(QStringLiteral("cislo"))->asInteger();
        QVERIFY(key > 0); // the generated key came back into the row
        // A separate query reads the table again, so the check sees what the database holds and
        // not the copy in memory.
        auto check = CreateAdoQuery(QStringLiteral("SELECT cislo, text FROM cisla"), true, true, c.get());
        QCOMPARE(check->recordCount(), 1);
        QCOMPARE(check->value(0, QStringLiteral("cislo")).toInt(), key);
        QCOMPARE(check->value(0, QStringLiteral("text")).toString(),
            QStringLiteral("O'Neil; DROP TABLE cisla; --"));
        // An edit updates that row.
        md->edit();
        md->fieldByName(QStringLiteral("text"))->setAsString(QStringLiteral("/* changed */"));
        md->post();
        // The row now carries its generated key, and the count of 1 below shows that this call
        // changed the existing row instead of inserting another.
        md->PostRecordDB(QStringLiteral("cisla"), QStringLiteral("cislo"));
        check = CreateAdoQuery(QStringLiteral("SELECT cislo, text FROM cisla"), true, true, c.get());
        QCOMPARE(check->recordCount(), 1);
        QCOMPARE(check->value(0, QStringLiteral("text")).toString(), QStringLiteral("/* changed */"));
        // Names from the caller are identifiers, never statement text.
        QVERIFY_THROWS_EXCEPTION(
            EAdoError, md->PostRecordDB(QStringLiteral("cisla; DELETE FROM cisla"), QStringLiteral("cislo")));
        QVERIFY_THROWS_EXCEPTION(
            EAdoError, md->PostRecordDB(QStringLiteral("cisla"), QStringLiteral("cislo --")));
        QCOMPARE(
            CreateAdoQuery(QStringLiteral("SELECT cislo FROM cisla"), true, true, c.get())->recordCount(), 1);
    }

    void deleteFromMemoryOnly()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT id, name, IdMaster FROM firmy ORDER BY id"), c.get(), true);
        md->setObjectName(QStringLiteral("mdFirmy"));
        md->DeleteRecord(QStringLiteral("name"), Value(QStringLiteral("Echo")));
        QCOMPARE(md->recordCount(), 4);
        // Node 1 has children 2 (with child 4) and 3: the whole subtree goes, other nodes stay.
        md->locate(QStringLiteral("id"), 1);
        md->DeleteTree(QStringLiteral("id"), QStringLiteral("IdMaster"));
        QCOMPARE(md->recordCount(), 0);
        // Closing and opening reads all five rows from the database again, which works only
        // because the deletions so far touched memory alone.
        md->close();
        md->open();
        // Id 99 matches no record and is passed over without an error; 2 and 5 go, leaving 1, 3
        // and 4.
        md->DeleteRecord(QStringLiteral("id"), QList<int>{2, 5, 99});
        QCOMPARE(Names(*md), (QStringList{"Delta", "Charlie", "Bravo"}));
        md->locate(QStringLiteral("id"), 3);
        // Charlie has no children, so just one record goes. Bravo stays although its parent 2 is
        // no longer in memory.
        md->DeleteTree(QStringLiteral("id"), QStringLiteral("IdMaster"));
        QCOMPARE(Names(*md), (QStringList{"Delta", "Bravo"}));
        QCOMPARE(
            CreateAdoQuery(QStringLiteral("SELECT id FROM firmy"), true, true, c.get())->recordCount(), 5);
        md->close();
        try {
            md->DeleteRecord(QStringLiteral("id"), 1);
            QFAIL("no error");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.message().contains(QStringLiteral("AdoMD mdFirmy není aktivní!")));
        }
    }

    void deleteTreeEndsOnSelfParentsAndCycles()
    {
        // The query matches no row and serves only to create the fields; the records are appended
        // in memory, with values in the order id, name, IdMaster.
        auto c = Connect(AdoTestDatabases::sqlite());
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT id, name, IdMaster FROM firmy WHERE id < 0"), c.get(), true);
        // 10 is its own master with a child 13; 11 and 12 are each other's master.
        md->appendRecord({10, QStringLiteral("self"), 10});
        md->appendRecord({11, QStringLiteral("ring a"), 12});
        md->appendRecord({12, QStringLiteral("ring b"), 11});
        md->appendRecord({13, QStringLiteral("child"), 10});
        md->appendRecord({14, QStringLiteral("other"), 99});
        md->locate(QStringLiteral("id"), 10);
        // Record 10 turns up among its own children, so a walk that did not remember or remove
        // visited records would never end. 10 and 13 go; 14 stays, its parent 99 being absent.
        md->DeleteTree(QStringLiteral("id"), QStringLiteral("IdMaster"));
        QCOMPARE(Names(*md), (QStringList{"ring a", "ring b", "other"}));
        md->locate(QStringLiteral("id"), 12);
        // From 12 the walk reaches 11, whose child is 12 again. Both go and the walk stops there.
        md->DeleteTree(QStringLiteral("id"), QStringLiteral("IdMaster"));
        QCOMPARE(Names(*md), QStringList{"other"});
    }

    void asStringWritesEveryValue()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT id, name, big FROM firmy WHERE id IN (1, 2) ORDER BY id"), c.get(), true);
        // Splitting gives one piece more than there are lines, because the last line is ended as
        // well and leaves an empty piece behind it.
        const QStringList lines = md->AsString().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4); // three lines, each ended by CR LF
        QCOMPARE(lines[0], QStringLiteral("ver1"));
        // Each field is written as name=value followed by a tab, the last one included, so a line
        // ends in a tab before its CR LF.
        QCOMPARE(lines[1], QStringLiteral("id=1\tname=Delta\tbig=10000000000\t"));
        QCOMPARE(lines[2], QStringLiteral("id=2\tname=alfa\tbig=20000000000\t"));
        QVERIFY(lines[3].isEmpty());
    }

    void treeListOrderXmlAndLocate()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT id, name, IdMaster FROM firmy ORDER BY id DESC"), c.get(), true);
        md->SetTreeListProp(true);
        QVERIFY(md->TreeList().Active());
        QCOMPARE(md->IndexDefs().size(), 2);
        // Each parent comes before its children, and siblings keep the query's order, here
        // descending id: 5, then 1 with 3 and 2, and 4 under 2.
        QCOMPARE(Names(*md), (QStringList{"Echo", "Delta", "Charlie", "alfa", "Bravo"}));
        md->SetSortOrder(QStringLiteral("name"));
        // The sort applies among siblings only. Delta stays ahead of "alfa" because it is its
        // parent; a flat sort by name would begin with "alfa".
        QCOMPARE(Names(*md), (QStringList{"Delta", "alfa", "Bravo", "Charlie", "Echo"}));
        // Both options are needed: "bra" is only the beginning of "Bravo" and differs from it in
        // case. A hit also moves the cursor, as the id read next shows.
        QVERIFY(md->TreeListLocate(
            QStringLiteral("name"), QStringLiteral("bra"), loCaseInsensitive | loPartialKey));
        QCOMPARE(md->fieldByName(QStringLiteral("id"))->asInteger(), 4);
        TJclSimpleXMLElem root(QStringLiteral("firmy"));
        md->SaveTreeListToXML(root, {QStringLiteral("IdMaster")});
        QCOMPARE(root.ItemCount(), 2);
        const TJclSimpleXMLElem& delta = root.Item(0);
        QCOMPARE(delta.PropValue(QStringLiteral("name")), QStringLiteral("Delta"));
        // The second argument of PropValue is returned when the property is absent, so "none"
        // shows that IdMaster was not written.
        QCOMPARE(delta.PropValue(QStringLiteral("IdMaster"), QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(delta.ItemCount(), 2);
        // The elements nest like the records: Delta holds "alfa" first in name order, and that
        // holds Bravo. Echo, the second root, has no children.
        QCOMPARE(delta.Item(0).Item(0).PropValue(QStringLiteral("name")), QStringLiteral("Bravo"));
        QCOMPARE(root.Item(1).ItemCount(), 0);
        // The records list is not sorted by a comparison while the tree shows.
        QVERIFY_THROWS_EXCEPTION(Exception, md->CustomSort([](auto&, auto&, auto&) { return 0; }));
    }

    void customSortAndInstantRead()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        auto md = TAdoMD::CreateAdoMD(QStringLiteral("SELECT id, name, amount FROM firmy"), c.get(), true);
        // While instant reading is on, the records must not be reordered, so CustomSort refuses.
        // The mode has to be left again before the real sort below.
        md->InstantReadEnter(0);
        try {
            md->CustomSort([](auto&, auto&, auto&) { return 0; });
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Sort data in InstantReadMode is not allowed."));
        }
        md->InstantReadLeave();
        // By the amount, descending, through the caller's comparison.
        md->CustomSort(
            [](const std::vector<Value>& a, const std::vector<Value>& b, const QVariant& p) {
                const double x = a[size_t(p.toInt())].toDouble(), y = b[size_t(p.toInt())].toDouble();
                return x > y ? -1 : (x < y ? 1 : 0);
            },
            2);
        QCOMPARE(Names(*md), (QStringList{"Echo", "Bravo", "Charlie", "alfa", "Delta"}));
        QVERIFY(md->IsSorted());
        // Field names are separated by semicolons and all of them must match. The result is a
        // position counted from 0, so Charlie, third in the sorted list, gives 2; -1 means that
        // nothing was found.
        QCOMPARE(md->FindFilteredRecord(
                     QStringLiteral("name;id"), ValueList{QStringLiteral("CHARLIE"), 3}, loCaseInsensitive),
            2);
        QCOMPARE(md->FindFilteredRecord(QStringLiteral("name"), QStringLiteral("zz"), 0), -1);
        // Records the filter hides are found too, at their place in the records list.
        md->setFilter(QStringLiteral("name = 'Bravo'"));
        md->setFiltered(true);
        QCOMPARE(Names(*md), QStringList{QStringLiteral("Bravo")});
        QVERIFY(!md->locate(QStringLiteral("name"), QStringLiteral("Charlie")));
        // The answer is still 2 although the filter leaves one visible row, so this position must
        // not be used as a row number for value() while a filter is on.
        QCOMPARE(md->FindFilteredRecord(
                     QStringLiteral("name;id"), ValueList{QStringLiteral("CHARLIE"), 3}, loCaseInsensitive),
            2);
        QCOMPARE(md->FindFilteredRecord(QStringLiteral("name"), QStringLiteral("Echo"), 0), 0);
        md->setFiltered(false);
        // The origin is looked up by its exact text: "firmy.name" finds the field, "firmy.Name"
        // does not.
        md->SetFieldOrigin(QStringLiteral("name"), QStringLiteral("firmy.name"));
        QCOMPARE(md->FindFieldOrigin(QStringLiteral("firmy.name")), md->fieldByName(QStringLiteral("name")));
        QCOMPARE(md->FindFieldOrigin(QStringLiteral("firmy.Name")), nullptr);
        // An origin the field got elsewhere counts the same.
        md->fieldByName(QStringLiteral("id"))->setOrigin(QStringLiteral("firmy.id"));
        QCOMPARE(md->FindFieldOrigin(QStringLiteral("firmy.id")), md->fieldByName(QStringLiteral("id")));
        QCOMPARE(md->FindFieldOrigin(QString()), nullptr);
    }
};

// The tests need no window system, so the main function made here starts only a core application.
// The moc file has to be included because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestuAdoMD)
#include "tst_uAdoMD.moc"
