// The data set's state machine: sequences of operations with the state, cursor, records and
// events that must follow; data sources and links; reading records in place; bulk work.

#include "data/DataSource.h"
#include "TestLocales.h"
#include "data/MemTable.h"
#include "core/FormatSettings.h"

#include <QtTest>

namespace {

// Tests rely on this order: records are appended as Id, Name, Amount, and some tests address
// columns by index. Name's size of 10 is what the truncation tests measure, and Twice is filled by
// the onCalcFields handler, not by the caller.
QList<FieldDef> testFields()
{
    FieldDef id{QStringLiteral("Id"), ftInteger};
    FieldDef name{QStringLiteral("Name"), ftString, 10};
    FieldDef amount{QStringLiteral("Amount"), ftCurrency};
    amount.displayFormat = QStringLiteral("0.00");
    FieldDef twice{QStringLiteral("Twice"), ftCurrency, 0, fkCalculated};
    return {id, name, amount, twice};
}

// A table whose handlers log every event; "abort <event>" makes that event raise EAbort.
struct Fixture {
    // The handlers installed below capture this, so a Fixture must stay where it was built and
    // must not be copied or moved.
    MemTable table{testFields()};
    QStringList log;
    QString abortOn;

    Fixture()
    {
        const auto hook = [this](DataSetNotifyEvent& ev, const char* name) {
            const QString n = QString::fromLatin1(name);
            // The name is captured by value because the handler outlives this call of hook.
            ev = [this, n](DataSet&) {
                // The event is logged before it may abort, so an aborted step reads for example
                // "beforeDelete,EAbort". abortOn stays set until another abort operation replaces
                // it.
                log << n;
                if (abortOn == n)
                    Abort();
            };
        };
        hook(table.beforeInsert, "beforeInsert");
        hook(table.afterInsert, "afterInsert");
        hook(table.beforeEdit, "beforeEdit");
        hook(table.afterEdit, "afterEdit");
        hook(table.beforePost, "beforePost");
        hook(table.afterPost, "afterPost");
        hook(table.beforeCancel, "beforeCancel");
        hook(table.afterCancel, "afterCancel");
        hook(table.beforeDelete, "beforeDelete");
        hook(table.afterDelete, "afterDelete");
        hook(table.beforeScroll, "beforeScroll");
        hook(table.afterScroll, "afterScroll");
        hook(table.onNewRecord, "newRecord");
        // Runs for new and seeded records as well, whose Amount is null, so reading a null Amount
        // as currency must not raise here. The "calc" entry lets tests see how often and at which
        // point the calculation happens.
        table.onCalcFields = [this](DataSet& ds) {
            log << QStringLiteral("calc");
            ds.fieldByName(QStringLiteral("Twice"))
                ->setAsCurrency(ds.fieldByName(QStringLiteral("Amount"))->asCurrency() * 2);
        };
        table.open();
    }

    // Ids count up from 1 and Amount stays null. Loading leaves the cursor on the first record,
    // which is why sequences start at record 1. Each record also adds "calc" to the log, so tests
    // that check the log clear it or count single entries.
    void seed(const QString& names)
    {
        int id = 1;
        for (const QString& n : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
            table.appendRecord({id++, n, Value::null()});
    }

    // Reads the stored records, not the edit buffer. A typed but unposted name does not show:
    // after "edit; set Name=Z" the result is still "A,B".
    QString names() const
    {
        QStringList out;
        const Field* f = table.fieldByName(QStringLiteral("Name"));
        for (int r = 0; r < table.recordCount(); ++r)
            out << table.value(r, f).toString();
        return out.join(QLatin1Char(','));
    }

    // Runs one operation; exceptions are logged by class name.
    void run(const QString& op)
    {
        // QStringList::value() gives an empty string for a missing index, so operations without an
        // argument need no length check. Splitting on spaces means that a field value in a
        // sequence cannot contain one.
        const QStringList w = op.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString cmd = w.value(0);
        try {
            if (cmd == QLatin1String("append"))
                table.append();
            else if (cmd == QLatin1String("insert"))
                table.insert();
            else if (cmd == QLatin1String("edit"))
                table.edit();
            else if (cmd == QLatin1String("post"))
                table.post();
            else if (cmd == QLatin1String("cancel"))
                table.cancel();
            else if (cmd == QLatin1String("delete"))
                table.deleteRecord();
            else if (cmd == QLatin1String("first"))
                table.first();
            else if (cmd == QLatin1String("last"))
                table.last();
            else if (cmd == QLatin1String("next"))
                table.next();
            else if (cmd == QLatin1String("prior"))
                table.prior();
            else if (cmd == QLatin1String("moveby"))
                table.moveBy(w.value(1).toInt());
            else if (cmd == QLatin1String("recno"))
                table.setRecNo(w.value(1).toInt());
            else if (cmd == QLatin1String("empty"))
                table.emptyTable();
            else if (cmd == QLatin1String("close"))
                table.close();
            else if (cmd == QLatin1String("open"))
                table.open();
            else if (cmd == QLatin1String("abort"))
                abortOn = w.value(1);
            else if (cmd == QLatin1String("set")) {
                // The first call takes the text before the first '=', the second takes everything
                // after it, so a value may itself contain '='.
                const QString name = w.value(1).section(QLatin1Char('='), 0, 0);
                table.fieldByName(name)->setAsString(w.value(1).section(QLatin1Char('='), 1));
            } else if (cmd == QLatin1String("locate")) {
                LocateOptions o = 0;
                if (w.contains(QLatin1String("ci")))
                    o |= loCaseInsensitive;
                if (w.contains(QLatin1String("partial")))
                    o |= loPartialKey;
                // The key is handed over as text whatever the field's type, so "locate Id=3" also
                // exercises the conversion to the field's type.
                const QString key = w.value(1);
                // locate() runs before its outcome is appended, so the scroll events it fires
                // stand in front of "found" or "notFound".
                log << (table.locate(key.section(QLatin1Char('='), 0, 0), key.section(QLatin1Char('='), 1), o)
                        ? QStringLiteral("found")
                        : QStringLiteral("notFound"));
            } else {
                // QFAIL records the failure but returns only from run(); the caller carries on
                // with its next operation.
                QFAIL(qPrintable(QStringLiteral("unknown op ") + op));
            }
        } catch (const Exception& e) {
            // EAbort arrives here like any other Exception, so a sequence goes on after an aborted
            // operation and the table can be examined in the state it was left in.
            log << e.className();
        }
    }
};

QString stateName(DataSetState s)
{
    switch (s) {
    case dsInactive: return QStringLiteral("inactive");
    case dsBrowse: return QStringLiteral("browse");
    case dsEdit: return QStringLiteral("edit");
    case dsInsert: return QStringLiteral("insert");
    case dsCalcFields: return QStringLiteral("calc");
    }
    // Reached only for a value outside the enumeration. Without a default label the compiler can
    // warn when a new state has no case.
    return {};
}

// Counts what a data source passes on.
struct SourceSpy {
    // The source is attached before the constructor body installs the handlers, so the first
    // binding is not counted. The handlers capture this, which ties the spy to its place in
    // memory.
    DataSource source;
    int dataChanges = 0;
    int stateChanges = 0;
    int updates = 0;
    explicit SourceSpy(DataSet* ds) : source(ds)
    {
        source.onDataChange = [this](DataSource&, Field*) { ++dataChanges; };
        source.onStateChange = [this](DataSource&) { ++stateChanges; };
        source.onUpdateData = [this](DataSource&) { ++updates; };
    }
};

} // namespace

// Tests that need a table build their own, so no records or events pass from one to the next. The
// global format settings are the shared state, set once before the first test.
class tst_DataSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts are written with English settings (decimal point): the machine's
        // own locale must not change them.
        formatSettings() = EnglishFormatSettings();
    }
    void sequences_data();
    void sequences();
    void calculatedFieldsFollowEveryChange();
    void failingCalculationKeepsPreviousResults();
    void newRecordDefaultsDoNotCountAsChange();
    void bookmarksFollowTheirRecord();
    void readingRecordsDoesNotMoveTheCursor();
    void recordScopeShowsTheRecordToHandlers();
    void disableControlsNests();
    void updateRecordReachesControlsWhenDisabled();
    void fieldLinkFollowsItsField();
    void bulkAppendFiresNoEvents();
    void eventsCanBeSwapped();
    void requiredAndReadOnly();
    void closedDataSetRefusesWork();
    void sortKeepsCurrentRecord();
    void memTableStructureAndRows();
    void locateWithSeveralFields();
    void destroyingSourceOrLinkIsSafe();
    void recordStoreWritesInPlace();
    void refreshPostsPendingEdit();
    void keepDataOnClose();
    void sourceFollowsDataSetSwitch();
    void linksSeeTheNewEnds();
};

void tst_DataSet::sequences_data()
{
    // recNo counts from 1 and is 0 when there is no record. lastOpEvents covers the last operation
    // only, because sequences() clears the log before each one.
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("lastOpEvents");

    QTest::newRow("append and post") << ""
                                     << "append; set Name=A; post"
                                     << "browse" << 1 << "A"
                                     << "beforePost,calc,afterPost";
    // With no record to edit, edit() becomes an insert: the insert events fire and beforeEdit does
    // not. The pending record has number 1 although nothing is stored yet.
    QTest::newRow("edit on empty inserts")
        << ""
        << "edit"
        << "insert" << 1 << ""
        << "beforeInsert,beforeScroll,newRecord,calc,afterInsert,afterScroll";
    QTest::newRow("edit fires edit events") << "A"
                                            << "edit"
                                            << "edit" << 1 << "A"
                                            << "beforeEdit,afterEdit";
    // The second edit() finds the table already editing and does nothing, so its log is empty.
    QTest::newRow("edit twice is one edit") << "A"
                                            << "edit; edit"
                                            << "edit" << 1 << "A"
                                            << "";
    // insert() takes the current place: from B at 2, X becomes record 2 and B moves to 3. append()
    // in the next row ignores the cursor and puts X after C, as record 4.
    QTest::newRow("insert before current") << "A,B,C"
                                           << "recno 2; insert; set Name=X; post"
                                           << "browse" << 2 << "A,X,B,C"
                                           << "beforePost,calc,afterPost";
    QTest::newRow("append after last") << "A,B,C"
                                       << "first; append; set Name=X; post"
                                       << "browse" << 4 << "A,B,C,X"
                                       << "beforePost,calc,afterPost";
    // The pending record has a number, 2 + 1 = 3, but the record count stays 2 until the post.
    QTest::newRow("pending insert not counted")
        << "A,B"
        << "append"
        << "insert" << 3 << "A,B"
        << "beforeInsert,beforeScroll,newRecord,calc,afterInsert,afterScroll";
    // The cursor returns to B, where the insert began. Only afterScroll fires, with no
    // beforeScroll ahead of it.
    QTest::newRow("cancel insert returns") << "A,B,C"
                                           << "recno 2; insert; cancel"
                                           << "browse" << 2 << "A,B,C"
                                           << "beforeCancel,afterCancel,afterScroll";
    // A cancelled append ends on the last record, not on the first one, where the cursor stood
    // before.
    QTest::newRow("cancel append goes last") << "A,B,C"
                                             << "first; append; cancel"
                                             << "browse" << 3 << "A,B,C"
                                             << "beforeCancel,afterCancel,afterScroll";
    QTest::newRow("cancel edit restores") << "A,B"
                                          << "edit; set Name=Z; cancel"
                                          << "browse" << 1 << "A,B"
                                          << "beforeCancel,afterCancel";
    // The record that followed moves up into the gap, so the number stays 2 and now means C. If
    // nothing follows, as in the next row, the cursor falls back to the new last record.
    QTest::newRow("delete middle goes next") << "A,B,C"
                                             << "recno 2; delete"
                                             << "browse" << 2 << "A,C"
                                             << "beforeDelete,beforeScroll,afterDelete,afterScroll";
    QTest::newRow("delete last goes new last") << "A,B,C"
                                               << "last; delete"
                                               << "browse" << 2 << "A,B"
                                               << "beforeDelete,beforeScroll,afterDelete,afterScroll";
    QTest::newRow("delete only record") << "A"
                                        << "delete"
                                        << "browse" << 0 << ""
                                        << "beforeDelete,beforeScroll,afterDelete,afterScroll";
    QTest::newRow("delete on empty") << ""
                                     << "delete"
                                     << "browse" << 0 << ""
                                     << "EDatabaseError";
    // There is no stored record to delete, so the pending one is cancelled: cancel events fire
    // instead of delete events and A and B both stay.
    QTest::newRow("delete while inserting cancels") << "A,B"
                                                    << "insert; delete"
                                                    << "browse" << 1 << "A,B"
                                                    << "beforeCancel,afterCancel,afterScroll";
    // The pending change is dropped without cancel events, and then the stored record is deleted.
    QTest::newRow("delete while editing") << "A,B"
                                          << "edit; set Name=Z; delete"
                                          << "browse" << 1 << "B"
                                          << "beforeDelete,beforeScroll,afterDelete,afterScroll";
    // An exception from a "before" handler stops the operation before anything changes, so the
    // record, the cursor and the state stay as they were.
    QTest::newRow("abort before delete") << "A,B,C"
                                         << "abort beforeDelete; recno 2; delete"
                                         << "browse" << 2 << "A,B,C"
                                         << "beforeDelete,EAbort";
    // The table remains in edit state and Z is still only in the edit buffer, so the stored names
    // do not change.
    QTest::newRow("abort before post keeps edit") << "A,B"
                                                  << "abort beforePost; edit; set Name=Z; post"
                                                  << "edit" << 1 << "A,B"
                                                  << "beforePost,EAbort";
    QTest::newRow("abort before insert") << "A,B"
                                         << "abort beforeInsert; append"
                                         << "browse" << 1 << "A,B"
                                         << "beforeInsert,EAbort";
    QTest::newRow("abort before edit") << "A"
                                       << "abort beforeEdit; edit"
                                       << "browse" << 1 << "A"
                                       << "beforeEdit,EAbort";
    QTest::newRow("abort before scroll") << "A,B"
                                         << "abort beforeScroll; next"
                                         << "browse" << 1 << "A,B"
                                         << "beforeScroll,EAbort";
    // Leaving a changed record posts it first, and the post events come before the scroll events.
    // An unchanged one is cancelled instead, as the next row shows.
    QTest::newRow("modified edit posts on move") << "A,B,C"
                                                 << "edit; set Name=Q; next"
                                                 << "browse" << 2 << "Q,B,C"
                                                 << "beforePost,calc,afterPost,beforeScroll,afterScroll";
    QTest::newRow("unmodified edit cancels on move") << "A,B,C"
                                                     << "edit; next"
                                                     << "browse" << 2 << "A,B,C"
                                                     << "beforeCancel,afterCancel,beforeScroll,afterScroll";
    // B is posted as record 2 before the second append begins, which makes the new pending record
    // number 3.
    QTest::newRow("modified insert posts on insert")
        << "A"
        << "append; set Name=B; append"
        << "insert" << 3 << "A,B"
        << "beforePost,calc,afterPost,beforeInsert,beforeScroll,newRecord,calc,afterInsert,afterScroll";
    // A move beyond the end stops at the last record: 1 + 5 is cut to 3. The whole move fires one
    // pair of scroll events, not one for each record passed.
    QTest::newRow("next past end") << "A,B,C"
                                   << "first; moveby 5"
                                   << "browse" << 3 << "A,B,C"
                                   << "beforeScroll,afterScroll";
    QTest::newRow("prior before start") << "A,B,C"
                                        << "last; moveby -7"
                                        << "browse" << 1 << "A,B,C"
                                        << "beforeScroll,afterScroll";
    // A number out of range raises nothing and fires nothing. That differs from value(), which
    // raises ERangeError for a bad index.
    QTest::newRow("recno out of range ignored") << "A,B"
                                                << "recno 9"
                                                << "browse" << 1 << "A,B"
                                                << "";
    QTest::newRow("post in browse") << "A"
                                    << "post"
                                    << "browse" << 1 << "A"
                                    << "EDatabaseError";
    // The 16 letters are silently cut to the field size of 10.
    QTest::newRow("string cut to size") << "A"
                                        << "edit; set Name=ABCDEFGHIJKLMNOP; post"
                                        << "browse" << 1 << "ABCDEFGHIJ"
                                        << "beforePost,calc,afterPost";
    QTest::newRow("locate case-insensitive") << "Alpha,Beta,Gamma"
                                             << "locate Name=beta ci"
                                             << "browse" << 2 << "Alpha,Beta,Gamma"
                                             << "beforeScroll,afterScroll,found";
    // beforeScroll fires before the search is made, so it also shows when nothing is found.
    // afterScroll follows only when the cursor really moved to a match.
    QTest::newRow("locate case-sensitive misses") << "Alpha,Beta,Gamma"
                                                  << "locate Name=beta"
                                                  << "browse" << 1 << "Alpha,Beta,Gamma"
                                                  << "beforeScroll,notFound";
    QTest::newRow("locate partial") << "Alpha,Beta,Gamma"
                                    << "locate Name=GA partial ci"
                                    << "browse" << 3 << "Alpha,Beta,Gamma"
                                    << "beforeScroll,afterScroll,found";
    // A partial key must match from the start of the text: "eta" is inside "Beta" but does not
    // begin it.
    QTest::newRow("locate partial needs prefix") << "Alpha,Beta,Gamma"
                                                 << "locate Name=eta partial ci"
                                                 << "browse" << 1 << "Alpha,Beta,Gamma"
                                                 << "beforeScroll,notFound";
    QTest::newRow("locate integer from text") << "A,B,C"
                                              << "locate Id=3"
                                              << "browse" << 3 << "A,B,C"
                                              << "beforeScroll,afterScroll,found";
    // The field is looked up after beforeScroll, so the event stands in the log ahead of the
    // error.
    QTest::newRow("locate unknown field") << "A"
                                          << "locate Nope=1"
                                          << "browse" << 1 << "A"
                                          << "beforeScroll,EDatabaseError";
    // Emptying the table fires no delete or scroll events although the cursor goes from 2 to 0. A
    // pending insert is dropped just as quietly, as the next row shows.
    QTest::newRow("empty table fires nothing") << "A,B,C"
                                               << "recno 2; empty"
                                               << "browse" << 0 << ""
                                               << "";
    QTest::newRow("empty table drops insert") << "A"
                                              << "append; set Name=B; empty"
                                              << "browse" << 0 << ""
                                              << "";
    QTest::newRow("close drops records") << "A,B"
                                         << "close"
                                         << "inactive" << 0 << ""
                                         << "";
    QTest::newRow("closed refuses append") << "A"
                                           << "close; append"
                                           << "inactive" << 0 << ""
                                           << "EDatabaseError";
}

void tst_DataSet::sequences()
{
    QFETCH(QString, seed);
    QFETCH(QString, ops);
    QFETCH(QString, state);
    QFETCH(int, recNo);
    QFETCH(QString, names);
    QFETCH(QString, lastOpEvents);

    Fixture fx;
    fx.seed(seed);
    const QStringList list = ops.split(QLatin1Char(';'));
    for (const QString& op : list) {
        // Clearing before each operation leaves only the last one's events in the log at the end.
        fx.log.clear();
        fx.run(op);
    }
    QCOMPARE(stateName(fx.table.state()), state);
    QCOMPARE(fx.table.recNo(), recNo);
    QCOMPARE(fx.names(), names);
    QCOMPARE(fx.log.join(QLatin1Char(',')), lastOpEvents);
    // Splitting an empty string yields one empty part, so zero records must be handled apart from
    // the count.
    QCOMPARE(fx.table.recordCount(), names.isEmpty() ? 0 : int(names.split(QLatin1Char(',')).size()));
}

void tst_DataSet::calculatedFieldsFollowEveryChange()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    // Field names are found regardless of case.
    Field* amount = fx.table.fieldByName(QStringLiteral("amount"));
    Field* twice = fx.table.fieldByName(QStringLiteral("TWICE"));
    fx.table.edit();
    // The comma is read as the decimal sign although the global settings use a point. Amount is
    // 1.25, so Twice is 2.5, which is 25000 ten-thousandths.
    amount->setAsString(QStringLiteral("1,25"));
    QCOMPARE(twice->asCurrency(), Currency::fromRaw(25000)); // before the post
    fx.table.post();
    QCOMPARE(fx.table.value(0, twice).toCurrency(), Currency::fromRaw(25000));
    // Records loaded in bulk are computed too.
    fx.table.appendRecord({9, QStringLiteral("B"), Currency::fromInt(3)});
    QCOMPARE(fx.table.value(1, twice).toCurrency(), Currency::fromInt(6));
}

void tst_DataSet::failingCalculationKeepsPreviousResults()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    Field* amount = fx.table.fieldByName(QStringLiteral("Amount"));
    Field* twice = fx.table.fieldByName(QStringLiteral("Twice"));
    fx.table.edit();
    amount->setAsInteger(2);
    // The handler is replaced after Twice has been computed as 4, so there is an earlier result to
    // keep.
    fx.table.onCalcFields = [](DataSet&) { throw EIntOverflow(QStringLiteral("Integer overflow")); };
    // The error reaches whoever set the value, yet the 7 itself is kept. Twice stays at 4 instead
    // of 14, and the record is still being edited.
    QVERIFY_THROWS_EXCEPTION(EIntOverflow, amount->setAsInteger(7));
    QCOMPARE(amount->asInteger(), 7);
    QCOMPARE(twice->asCurrency(), Currency::fromInt(4));
    QCOMPARE(fx.table.state(), dsEdit);
}

void tst_DataSet::newRecordDefaultsDoNotCountAsChange()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    fx.table.onNewRecord
        = [](DataSet& ds) { ds.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("new")); };
    fx.table.append();
    QCOMPARE(fx.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("new"));
    // Values set by onNewRecord leave the record unmodified. That is why the move below cancels it
    // instead of posting a record nobody filled in.
    QVERIFY(!fx.table.modified());
    fx.table.first(); // an untouched new record is dropped, as the platform does
    QCOMPARE(fx.table.recordCount(), 1);
}

void tst_DataSet::bookmarksFollowTheirRecord()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B,C"));
    fx.table.setRecNo(2);
    // A bookmark stands for the record, not for its position. X is inserted in front of A, so B
    // moves from 2 to 3 and the bookmark still finds it.
    const Bookmark b = fx.table.bookmark();
    fx.table.first();
    fx.table.insert();
    fx.table.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("X"));
    fx.table.post();
    fx.table.gotoBookmark(b);
    QCOMPARE(fx.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("B"));
    QCOMPARE(fx.table.recNo(), 3);
    fx.table.deleteRecord();
    // Once its record is deleted, the bookmark is invalid and going to it raises. 0 is refused in
    // the same way.
    QVERIFY(!fx.table.bookmarkValid(b));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.gotoBookmark(b));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.gotoBookmark(0));
}

void tst_DataSet::readingRecordsDoesNotMoveTheCursor()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B,C"));
    fx.table.setRecNo(2);
    fx.table.edit();
    fx.table.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("Q"));
    fx.log.clear();
    const Field* name = fx.table.fieldByName(QStringLiteral("Name"));
    // Indexes given to value() and displayText() count from 0 while recNo counts from 1: index 2
    // is C, and index 1 is the record being edited.
    QCOMPARE(fx.table.value(2, name).toString(), QStringLiteral("C"));
    QCOMPARE(
        fx.table.value(1, QStringLiteral("name")).toString(), QStringLiteral("B")); // stored, not pending
    QCOMPARE(fx.table.displayText(0, name), QStringLiteral("A"));
    // The field still shows the pending text, so the reads above did not disturb the edit buffer.
    QCOMPARE(name->asString(), QStringLiteral("Q"));
    QCOMPARE(fx.table.state(), dsEdit);
    QCOMPARE(fx.table.recNo(), 2);
    QVERIFY(fx.log.isEmpty());
    QVERIFY_THROWS_EXCEPTION(ERangeError, fx.table.value(3, name));
}

void tst_DataSet::recordScopeShowsTheRecordToHandlers()
{
    Fixture fx;
    fx.table.appendRecord({1, QStringLiteral("A"), Currency::fromInt(5)});
    fx.table.appendRecord({2, QStringLiteral("B"), Currency::fromInt(7)});
    Field* name = fx.table.fieldByName(QStringLiteral("Name"));
    // The handler reads a second field of the data set. This works only if the whole data set
    // shows the requested record while the handler runs, not just the field passed in. It uses
    // asString() because displayText() on the same field would call the handler again.
    name->onGetText = [](Field& f, QString& text, bool) {
        text = f.asString() + QLatin1Char('=')
            + f.dataSet()->fieldByName(QStringLiteral("Amount"))->displayText();
    };
    QCOMPARE(fx.table.recNo(), 1);
    // The cursor is on A, yet both parts of the text come from B. The next check shows that the
    // current record is back afterwards.
    QCOMPARE(fx.table.displayText(1, name), QStringLiteral("B=7.00"));
    QCOMPARE(name->displayText(), QStringLiteral("A=5.00"));
    {
        RecordScope outer(fx.table, 1);
        {
            // Scopes nest: when the inner one ends, the fields return to the outer scope's record,
            // B, and not to the cursor's record, A.
            RecordScope inner(fx.table, 0);
            QCOMPARE(name->asString(), QStringLiteral("A"));
        }
        QCOMPARE(name->asString(), QStringLiteral("B"));
    }
    QCOMPARE(name->asString(), QStringLiteral("A"));
}

void tst_DataSet::disableControlsNests()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B,C"));
    SourceSpy spy(&fx.table);
    spy.dataChanges = 0;
    fx.table.disableControls();
    fx.table.disableControls();
    QVERIFY(fx.table.controlsDisabled());
    fx.table.next();
    fx.table.append();
    fx.table.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("D"));
    fx.table.post();
    // Two disables need two enables. The first only lowers the nesting level, so the source still
    // hears nothing.
    fx.table.enableControls();
    QVERIFY(fx.table.controlsDisabled());
    QCOMPARE(spy.dataChanges, 0);
    QCOMPARE(fx.log.count(QStringLiteral("afterPost")), 1); // data-set events still run
    fx.table.enableControls();
    QVERIFY(!fx.table.controlsDisabled());
    // The move, the append, the change and the post are reported together as a single data change.
    QCOMPARE(spy.dataChanges, 1);
    fx.table.enableControls(); // unbalanced: harmless
    QVERIFY(!fx.table.controlsDisabled());
    // Nothing happened while disabled: no notification on enable.
    spy.dataChanges = 0;
    {
        ControlsDisabled guard(fx.table);
    }
    QCOMPARE(spy.dataChanges, 0);
}

void tst_DataSet::updateRecordReachesControlsWhenDisabled()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    DataSource source(&fx.table);
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName(QStringLiteral("NAME"));
    QString typed;
    // This is how a control delivers its text: when the record is about to be posted, the link is
    // asked to write what was typed into the field.
    link.onUpdateData = [&] { link.field()->setAsString(typed); };
    // Disabling controls silences news of changes but must not stop the request for typed text, or
    // post() would store the old name. The guard is declared last, so it ends while the link and
    // source still exist.
    ControlsDisabled guard(fx.table);
    QVERIFY(link.edit());
    typed = QStringLiteral("typed");
    // modify() marks the link as holding unsaved text; it comes after edit() has put the table
    // into edit state.
    link.modify();
    fx.table.post();
    QCOMPARE(fx.table.value(0, QStringLiteral("Name")).toString(), QStringLiteral("typed"));
}

void tst_DataSet::fieldLinkFollowsItsField()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B"));
    SourceSpy spy(&fx.table);
    FieldDataLink link;
    int shown = 0, editing = 0, active = 0;
    link.onDataChange = [&] { ++shown; };
    link.onEditingChange = [&] { ++editing; };
    link.onActiveChange = [&] { ++active; };
    // The field name is set before the source, so the link can bind to its field as soon as it
    // becomes active.
    link.setFieldName(QStringLiteral("Name"));
    link.setDataSource(&spy.source);
    QCOMPARE(active, 1);
    QVERIFY(link.field() == fx.table.fieldByName(QStringLiteral("Name")));
    shown = 0;
    fx.table.edit();
    QCOMPARE(editing, 1);
    QCOMPARE(spy.stateChanges, 1);
    shown = 0;
    fx.table.fieldByName(QStringLiteral("Amount"))->setAsInteger(3);
    QCOMPARE(shown, 0); // another field
    // Marks the link as if the user had typed, so that the next change of the field has something
    // to overrule.
    link.modify();
    fx.table.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("Z"));
    QCOMPARE(shown, 1);
    QVERIFY(!link.modified()); // the field's new value replaced the control's text
    fx.table.post();
    // The link hears of both entering and leaving the edit state: once for edit() and once for
    // post().
    QCOMPARE(editing, 2);
    QCOMPARE(spy.updates, 1);
    shown = 0;
    fx.table.next();
    QCOMPARE(shown, 1);
    // autoEdit off: the control cannot start editing.
    spy.source.setAutoEdit(false);
    QVERIFY(!link.edit());
    spy.source.setAutoEdit(true);
    link.setReadOnly(true);
    // Read-only on the link blocks editing even though autoEdit is on again.
    QVERIFY(!link.edit());
    QVERIFY(!link.canModify());
    // A disabled source looks inactive to its links.
    spy.source.setEnabled(false);
    QVERIFY(!link.active());
    QCOMPARE(active, 2);
    spy.source.setEnabled(true);
    QVERIFY(link.active());
    fx.table.close();
    QVERIFY(!link.active());
    QVERIFY(link.field() == nullptr);
    QCOMPARE(active, 4); // bound, disabled, enabled, closed
}

void tst_DataSet::bulkAppendFiresNoEvents()
{
    Fixture fx;
    SourceSpy spy(&fx.table);
    spy.dataChanges = 0;
    fx.log.clear();
    {
        // While this object lives, the source hears nothing. Its end brings one notification for
        // all 1000 records.
        BulkUpdate bulk(fx.table);
        for (int i = 0; i < 1000; ++i)
            fx.table.appendRecord({i, QStringLiteral("N%1").arg(i), Currency::fromInt(i)});
        QCOMPARE(spy.dataChanges, 0);
    }
    QCOMPARE(spy.dataChanges, 1);
    QCOMPARE(fx.log.count(QStringLiteral("calc")), 1000);
    // Each record is calculated once. As the log holds exactly as many entries as there are "calc"
    // entries, no insert, post or scroll event fired.
    QCOMPARE(fx.log.size(), 1000);
    QCOMPARE(fx.table.recordCount(), 1000);
    QCOMPARE(fx.table.recNo(), 1);
    // Index 999 is the thousandth record. Its Amount is 999, so Twice is 1998.
    QCOMPARE(fx.table.value(999, QStringLiteral("Twice")).toCurrency(), Currency::fromInt(1998));
    // Values are converted on the way in: a long name is cut, a text number parsed.
    fx.table.appendRecord({QStringLiteral("12"), QStringLiteral("ABCDEFGHIJKL")});
    QCOMPARE(fx.table.value(1000, QStringLiteral("Id")).toInt(), 12);
    QCOMPARE(fx.table.value(1000, QStringLiteral("Name")).toString(), QStringLiteral("ABCDEFGHIJ"));
    // Values left out at the end of the list become null.
    QVERIFY(fx.table.value(1000, QStringLiteral("Amount")).isNull());
    fx.table.append();
    // A record cannot be loaded while an insert is pending.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.appendRecord({1}));
}

void tst_DataSet::eventsCanBeSwapped()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    int second = 0;
    // Assigning replaces the logging handler and does not add to it, so the log must show no
    // beforePost. The event fires although the record was not changed.
    fx.table.beforePost = [&](DataSet&) { ++second; };
    fx.table.edit();
    fx.table.post();
    QCOMPARE(second, 1);
    QVERIFY(!fx.log.contains(QStringLiteral("beforePost")));
    // An empty handler is allowed: the post below goes through without calling anything.
    fx.table.beforePost = nullptr;
    fx.table.edit();
    fx.table.post();
    QCOMPARE(second, 1);
}

void tst_DataSet::requiredAndReadOnly()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    Field* id = fx.table.fieldByName(QStringLiteral("Id"));
    id->setRequired(true);
    fx.table.append();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.post());
    // A refused post leaves the record in insert state, so the missing value can be supplied and
    // the post repeated, as the next lines do.
    QCOMPARE(fx.table.state(), dsInsert);
    id->setAsInteger(5);
    fx.table.post();
    id->setReadOnly(true);
    fx.table.edit();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, id->setAsInteger(6));
    // Back to browse state first: an edit() during an edit does nothing, so the check below would
    // not test the read-only refusal.
    fx.table.cancel();
    fx.table.setReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.append());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.deleteRecord());
    QCOMPARE(fx.table.recordCount(), 2);
}

void tst_DataSet::closedDataSetRefusesWork()
{
    // A bare table, because Fixture opens its own.
    MemTable t(testFields());
    QVERIFY(!t.active());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.first());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.edit());
    // Reading a field of a closed table gives null, while writing to it raises.
    QVERIFY(t.fieldByName(QStringLiteral("Name"))->isNull());
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError, t.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.addField({QStringLiteral("name"), ftInteger})); // duplicate
    t.open();
    // The set of fields is fixed while the table is open.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.addField({QStringLiteral("Other"), ftInteger}));
    QVERIFY(t.bof() && t.eof());
    // Field changes need edit state.
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError, t.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("x")));
    MemTable empty;
    // A table without fields cannot be opened.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, empty.open());
}

void tst_DataSet::sortKeepsCurrentRecord()
{
    Fixture fx;
    fx.table.appendRecord({3, QStringLiteral("c"), Currency::fromInt(1)});
    fx.table.appendRecord({1, QStringLiteral("a"), Value::null()});
    fx.table.appendRecord({2, QStringLiteral("b"), Currency::fromInt(1)});
    fx.table.setRecNo(2);
    fx.table.sort(QStringLiteral("Id"));
    QCOMPARE(fx.names(), QStringLiteral("a,b,c"));
    // The cursor was on "a" at 2 and follows it to 1.
    QCOMPARE(fx.table.recNo(), 1);
    // A semicolon separates the keys and a minus makes one descending. "c" and "b" both have
    // Amount 1, so Id decides: 3 comes before 2.
    fx.table.sort(QStringLiteral("Amount;-Id"));
    QCOMPARE(fx.names(), QStringLiteral("a,c,b")); // null first, then descending Id
}

void tst_DataSet::memTableStructureAndRows()
{
    Fixture fx;
    fx.table.appendRecord({1, QStringLiteral("A"), Currency::fromInt(2)});
    fx.table.appendRecord({2, QStringLiteral("B"), Value::null()});
    MemTable copy;
    copy.copyStructure(fx.table);
    QCOMPARE(copy.fieldCount(), 4);
    QCOMPARE(copy.field(3)->fieldKind(), fkCalculated);
    QCOMPARE(copy.field(2)->displayFormat(), QStringLiteral("0.00"));
    // The copy is not opened explicitly. recNo 1 below shows that loading the rows leaves it open
    // on the first record, as a closed table reports 0.
    copy.loadRows(fx.table.saveRows());
    QCOMPARE(copy.recordCount(), 2);
    QCOMPARE(copy.recNo(), 1);
    QCOMPARE(copy.fieldByName(QStringLiteral("Amount"))->displayText(), QStringLiteral("2.00"));
    QVERIFY(copy.value(1, 2).isNull());

    MemTable other({{QStringLiteral("NAME"), ftString, 5}, {QStringLiteral("Extra"), ftInteger}});
    // Fields are matched by name regardless of case, so NAME is filled from Name. Extra has no
    // counterpart in the source and stays null.
    other.loadFromDataSet(fx.table);
    QCOMPARE(other.recordCount(), 2);
    QCOMPARE(other.value(1, 0).toString(), QStringLiteral("B"));
    QVERIFY(other.value(1, 1).isNull());
    // Setting new definitions closes the table and replaces the old fields; it does not add to
    // them.
    other.setFieldDefs({{QStringLiteral("X"), ftInteger}});
    QVERIFY(!other.active());
    QCOMPARE(other.fieldCount(), 1);
}

void tst_DataSet::locateWithSeveralFields()
{
    Fixture fx;
    fx.table.appendRecord({1, QStringLiteral("A"), Currency::fromInt(2)});
    fx.table.appendRecord({2, QStringLiteral("A"), Currency::fromInt(3)});
    fx.table.appendRecord({3, QStringLiteral("B"), Value::null()});
    // The values stand in the same order as the field names. Both records named A match "a", and
    // Amount 3 singles out the second.
    QVERIFY(
        fx.table.locate(QStringLiteral("Name;Amount"), ValueList{QStringLiteral("a"), 3}, loCaseInsensitive));
    QCOMPARE(fx.table.recNo(), 2);
    // Null can be searched for and finds the record whose Amount is null.
    QVERIFY(fx.table.locate(QStringLiteral("Amount"), Value::null()));
    QCOMPARE(fx.table.recNo(), 3);
    // A key that cannot be converted to the field's type is a miss, not an error.
    QVERIFY(!fx.table.locate(QStringLiteral("Amount"), QStringLiteral("abc")));
    // The last argument is the index to start from. Both indexes 0 and 1 hold A, so starting at 1
    // gives 1. Unlike recNo, the result counts from 0.
    QCOMPARE(fx.table.find(QStringLiteral("Name"), QStringLiteral("A"), 0, 1), 1);
    // Two field names with a single value raise an error instead of matching on the first field.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.locate(QStringLiteral("Name;Id"), QStringLiteral("A")));
}

void tst_DataSet::destroyingSourceOrLinkIsSafe()
{
    // Table, source and inner link sit behind pointers so that the test can destroy them in any
    // order, including each one before the objects attached to it.
    auto table = std::make_unique<MemTable>(testFields());
    table->open();
    auto source = std::make_unique<DataSource>(table.get());
    FieldDataLink link;
    link.setDataSource(source.get());
    auto inner = std::make_unique<FieldDataLink>();
    inner->setDataSource(source.get());
    int calls = 0;
    // The inner link is destroyed while the source is still going through its links, so the source
    // must cope with its list shrinking during a notification.
    link.onDataChange = [&] {
        ++calls;
        inner.reset(); // a handler that drops another link
    };
    table->appendRecord({1});
    QVERIFY(calls > 0);
    // The source goes before its link. The link must forget it, or the next append would lead to a
    // dead object.
    source.reset();
    QVERIFY(link.dataSource() == nullptr);
    table->appendRecord({2});
    DataSource orphan(table.get());
    // Here the table goes before its source, which must drop its pointer and report itself
    // inactive.
    table.reset();
    QVERIFY(orphan.dataSet() == nullptr);
    QCOMPARE(orphan.state(), dsInactive);
}

void tst_DataSet::recordStoreWritesInPlace()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B,C"));
    SourceSpy spy(&fx.table);
    spy.dataChanges = 0;
    fx.log.clear();
    const Field* amount = fx.table.fieldByName(QStringLiteral("Amount"));
    // Index 2 is C. The text is converted for the currency field and the record is calculated
    // again: 2.5 doubled is 5.
    fx.table.setRecordValue(2, amount, QStringLiteral("2,5"));
    QCOMPARE(fx.table.value(2, QStringLiteral("Twice")).toCurrency(), Currency::fromInt(5));
    QCOMPARE(fx.log, QStringList{QStringLiteral("calc")}); // no data-set events
    QCOMPARE(spy.dataChanges, 0); // not the current record
    fx.table.setRecordValue(0, amount, 1);
    // Index 0 is the current record, so controls have to show the new value and the source is told
    // once.
    QCOMPARE(spy.dataChanges, 1);
    QVERIFY_THROWS_EXCEPTION(ERangeError, fx.table.setRecordValue(3, amount, 1));
    fx.table.edit();
    // Writing straight into the store is refused while a record is being edited, even though the
    // table itself is not read-only.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fx.table.setRecordValue(0, amount, 1));
    fx.table.cancel();
    // A custom order of whole records.
    fx.table.sort([](const std::vector<Value>& x, const std::vector<Value>& y) {
        // Index 1 is Name, and the greater text comes first. The comparison is strict, so equal
        // names count as neither before nor after each other.
        return x[1].toString() > y[1].toString();
    });
    QCOMPARE(fx.names(), QStringLiteral("C,B,A"));
    QCOMPARE(fx.table.recNo(), 3); // still on A
    // C stood in front of the current record, so A's number drops from 3 to 2.
    fx.table.removeRecord(0);
    QCOMPARE(fx.names(), QStringLiteral("B,A"));
    QCOMPARE(fx.table.recNo(), 2); // still on A
    fx.table.removeRecord(1);
    QCOMPARE(fx.table.recNo(), 1); // A gone: the last one left
    QCOMPARE(fx.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("B"));
    fx.table.removeRecord(0);
    QVERIFY(fx.table.isEmpty() && fx.table.bof() && fx.table.eof());
    // removeRecord() bypasses the delete events that deleteRecord() fires.
    QCOMPARE(fx.log.count(QStringLiteral("beforeDelete")), 0);
}

void tst_DataSet::refreshPostsPendingEdit()
{
    Fixture fx;
    fx.seed(QStringLiteral("A"));
    SourceSpy spy(&fx.table);
    fx.table.edit();
    fx.table.fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("R"));
    spy.dataChanges = 0;
    fx.table.refresh();
    QCOMPARE(fx.table.state(), dsBrowse);
    QCOMPARE(fx.names(), QStringLiteral("R"));
    // Only a lower bound is checked: the post and the refresh may each notify the source.
    QVERIFY(spy.dataChanges >= 1);
}

void tst_DataSet::keepDataOnClose()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B"));
    fx.table.setKeepDataOnClose(true);
    fx.table.close();
    // The records are kept, but a closed table has no current one.
    QCOMPARE(fx.table.recNo(), 0);
    fx.table.open();
    QCOMPARE(fx.names(), QStringLiteral("A,B"));
    QCOMPARE(fx.table.recNo(), 1);
    // Opening puts the cursor at the beginning. With two records that is not also the end.
    QVERIFY(fx.table.bof() && !fx.table.eof());
}

void tst_DataSet::sourceFollowsDataSetSwitch()
{
    Fixture a;
    Fixture b;
    b.seed(QStringLiteral("X"));
    SourceSpy spy(nullptr);
    QCOMPARE(spy.source.state(), dsInactive);
    spy.source.setDataSet(&a.table);
    QCOMPARE(spy.stateChanges, 1);
    // The table enters edit state before the source is attached to it, so this change is not
    // counted by the spy.
    b.table.edit();
    spy.source.setDataSet(&b.table);
    QCOMPARE(spy.source.state(), dsEdit);
    // The source's state goes from browse to edit because of the switch itself, and that counts as
    // one state change.
    QCOMPARE(spy.stateChanges, 2);
    // The old data set no longer reaches the source.
    spy.dataChanges = 0;
    a.table.append();
    QCOMPARE(spy.dataChanges, 0);
    spy.source.edit(); // already editing: nothing happens
    QCOMPARE(b.table.state(), dsEdit);
}

// Controls such as the navigator read BOF/EOF while they hear of a move.
void tst_DataSet::linksSeeTheNewEnds()
{
    Fixture fx;
    fx.seed(QStringLiteral("A,B,C"));
    DataSource source(&fx.table);
    QList<std::pair<bool, bool>> seen;
    // BOF and EOF are read inside the notification, so they must already be up to date when the
    // source passes the move on, not only after the call has returned.
    source.onDataChange = [&](DataSource&, Field*) { seen.append({fx.table.bof(), fx.table.eof()}); };
    fx.table.last();
    fx.table.first();
    fx.table.moveBy(1);
    fx.table.moveBy(5);
    // In order: last() is at the end, first() at the beginning, moveBy(1) on record 2 at neither,
    // and moveBy(5) stops at record 3, the end. Each move notifies once.
    const QList<std::pair<bool, bool>> expected
        = {{false, true}, {true, false}, {false, false}, {false, true}};
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(tst_DataSet)
#include "tst_DataSet.moc"
