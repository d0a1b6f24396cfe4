// The database routines with their visual side, against real SQLite and PostgreSQL: the time-out
// retry question, the asynchronous fetch behind the wait window with Esc, and a large table in
// the grid.
#include "AdoTestDatabases.h"
#include "AdoUtilsVxGui.h"
#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "FileUtilsVx.h"
#include "data/TableModel.h"
#include "uAdoMD.h"
#include "uDBGridVx.h"
#include "uExceptDlgVxState.h"
#include "uFormInfo.h"
#include "uLogVx.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Drops t before creating it, so a database that keeps its tables between runs still gives the
// test an empty one. The caller owns the connection. The data sets in the tests receive only the
// raw pointer, so they are declared after the connection and are destroyed before it.
std::unique_ptr<TAdoConnectionVx> Connect(const QString& cs)
{
    auto c = std::make_unique<TAdoConnectionVx>();
    c->SetConnectionString(cs);
    c->Open();
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS t"));
    c->Execute(QStringLiteral("CREATE TABLE t (id int, name varchar(50))"));
    return c;
}

// A statement that runs for about `seconds` seconds.
QString SlowSql(const TADOConnection& c, double seconds)
{
    // PostgreSQL can sleep on the server, so the length does not depend on the machine.
    if (c.Driver() == TAdoDriver::PostgreSQL)
        return QStringLiteral("SELECT pg_sleep(%1) AS s").arg(seconds);
    // SQLite has no sleep function in SQL, so the statement counts recursive rows instead: 5
    // seconds become 40,000,000 rows, 0.6 seconds 4,800,000. The real time varies with the
    // processor, which is why the tests check wide limits.
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                          "SELECT count(*) AS s FROM c")
        .arg(qint64(seconds * 8000000));
}

// Presses Esc in the wait window as soon as it shows; remembers when.
struct EscPresser {
    // Invalid until Esc is sent, so it also serves as the "already pressed" flag that keeps later
    // timer ticks from sending a second Esc.
    QElapsedTimer sinceEsc;
    bool windowSeen = false;
    int indicatorSteps = 0;
    QTimer timer;
    EscPresser()
    {
        timer.setInterval(50);
        // The timer fires only while events are processed, that is, while the tested call is
        // waiting. The lambda holds this, so the object must not be moved; the timer is a member,
        // so the connection ends with it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            TfFormInfo* form = TfFormInfo::GetForm();
            if (!form || sinceEsc.isValid())
                return;
            windowSeen = form->isVisible();
            QTest::keyClick(form, Qt::Key_Escape);
            sinceEsc.start();
        });
        timer.start();
    }
};

} // namespace

// A test with a _data slot runs once for each connection string that addRows supplies; the others
// use SQLite alone.
class TestAdoUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallAdoUtilsVxGuiHooks(); }
    // Runs after each test and fails the one that leaves a wait window behind.
    void cleanup() { QCOMPARE(TfFormInfo::GetForm(), nullptr); }

    void timeoutRetryQuestion_data() { AdoTestDatabases::addRows(); }
    // A statement of about 5 seconds meets a time-out of 1 second. The first answer repeats it
    // with 2 seconds, the second gives up, and only then does the error reach the caller.
    void timeoutRetryQuestion()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        QTemporaryDir dir;
        TLogVx log;
        log.setLogDir(dir.path());
        log.setLogFile(QStringLiteral("sql.log"));
        TADODataSetVx ds;
        ds.SetConnection(c.get());
        ds.SetCommandText(SlowSql(*c, 5));
        ds.SetCommandTimeout(1);
        DialogAnswerer dlg;
        // The answers are used in this order. The trailing space in the second caption belongs to
        // the button's text and has to match.
        dlg.answer(QStringLiteral("Vypršel časový limit dotazu."), QStringLiteral("Opakovat akci"));
        dlg.answer(QStringLiteral("Vypršel časový limit dotazu."), QStringLiteral("Zrušit "));
        QElapsedTimer timer;
        timer.start();
        try {
            OpenAdoDataSet(&ds, c.get(), false, QString(), false, &log);
            QFAIL("no error");
        } catch (const EAdoError& e) {
            // The driver's own error, as it came.
            QCOMPARE(e.Failure(), TAdoFailure::Timeout);
            if (c->Driver() == TAdoDriver::PostgreSQL)
                QCOMPARE(e.SqlState(), QStringLiteral("57014"));
            else
                QCOMPARE(e.NativeError(), 9); // SQLite's interrupt
        }
        QVERIFY(dlg.done());
        QCOMPARE(dlg.shown().size(), 2);
        QCOMPARE(dlg.shown()[0].title, QStringLiteral("Časový limit vypršel."));
        // Only the first two buttons are compared, so the dialog may offer more.
        QCOMPARE(dlg.shown()[0].buttons.mid(0, 2),
            (QStringList{QStringLiteral("Opakovat akci"), QStringLiteral("Zrušit ")}));
        QCOMPARE(ds.CommandTimeout(), 2); // the retry ran with twice the time-out
        // The two attempts take 1 + 2 = 3 seconds. The lower limit shows that the second one
        // really ran, with a small allowance for timer accuracy.
        QVERIFY2(
            timer.elapsed() >= 2800 && timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!ds.active());
        // Read as the program reads its text files (the system code page, whatever the locale).
        const QString logged = LoadTextFile(dir.filePath(QStringLiteral("sql.log")));
        QVERIFY(logged.contains(QStringLiteral("Timeout na příkaze: ")));
    }

    // The in-memory table opens its query data set through a nested call: one question only.
    void inMemoryTableAsksOnce()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Vypršel časový limit dotazu."), QStringLiteral("Zrušit "));
        // Emptied first, so that the single entry counted below comes from this call.
        DebugInfoList.clear();
        QVERIFY_THROWS_EXCEPTION(EAdoError, TAdoMD::CreateAdoMD(SlowSql(*c, 5), c.get(), true, nullptr, 1));
        QVERIFY(dlg.done());
        QCOMPARE(dlg.shown().size(), 1);
        QCOMPARE(DebugInfoList.size(), 1);
    }

    void timeoutInsideTransactionIsNotRetried_data() { AdoTestDatabases::addRows(); }
    // PostgreSQL refuses further commands in a transaction after a failed statement, so repeating
    // could not succeed. No answer is prepared, and the error must come straight to the caller.
    void timeoutInsideTransactionIsNotRetried()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        DialogAnswerer dlg; // no question expected
        c->BeginTrans(QStringLiteral("t"));
        QVERIFY_THROWS_EXCEPTION(EAdoError, CreateAdoQuery(SlowSql(*c, 5), true, true, c.get(), nullptr, 1));
        c->RollbackTransVx();
        QVERIFY(dlg.done());
        QVERIFY(dlg.shown().isEmpty());
    }

    void escCancelsAsyncFetchInTransaction_data() { AdoTestDatabases::addRows(); }
    void escCancelsAsyncFetchInTransaction()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        c->BeginTrans(QStringLiteral("fetch"));
        c->Execute(QStringLiteral("INSERT INTO t (id, name) VALUES (1, 'jen v transakci'), (2, 'druhý')"));
        // The asynchronous fetch runs on the caller's connection: it sees the open transaction.
        TADODataSetVx rows;
        rows.SetConnection(c.get());
        rows.SetCommandText(QStringLiteral("SELECT id, name FROM t ORDER BY id"));
        OpenAdoDataSet(&rows, c.get(), true, QStringLiteral("Načítám data"), true, nullptr);
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.value(0, QStringLiteral("name")).toString(), QStringLiteral("jen v transakci"));

        TADODataSetVx slow;
        slow.SetConnection(c.get());
        // Long enough that a loaded machine cannot confuse an end of the statement with a cancel.
        slow.SetCommandText(SlowSql(*c, 60));
        // Must exist before the next call, which does not return until the fetch ends; the timer
        // presses Esc from inside that wait.
        EscPresser esc;
        QElapsedTimer total;
        total.start();
        // The fifth argument lets Esc stop the fetch. escWithoutBreakChangesNothing passes false
        // there and gets its rows.
        OpenAdoDataSet(&slow, c.get(), true, QStringLiteral("Načítám data"), true, nullptr);
        QVERIFY(esc.windowSeen);
        QVERIFY(esc.sinceEsc.isValid());
        // Measured after the call returned, so this is the time from Esc to the end of the fetch,
        // far below the 60 seconds of the statement.
        QVERIFY2(esc.sinceEsc.elapsed() < 15000, qPrintable(QString::number(esc.sinceEsc.elapsed())));
        QVERIFY2(total.elapsed() < 20000, qPrintable(QString::number(total.elapsed())));
        QVERIFY(!slow.active()); // left closed, without an error
        if (c->Driver() == TAdoDriver::PostgreSQL) {
            // Cancelled on the server: our backend runs nothing any more.
            auto other = std::make_unique<TADOConnection>();
            other->SetConnectionString(connectionString);
            other->Open();
            // The pattern is anchored at the start, so this query does not count itself. The state
            // is tested too, because an idle session still shows its last statement.
            auto active
                = CreateAdoQuery(QStringLiteral("SELECT count(*) AS n FROM pg_stat_activity WHERE query LIKE "
                                                "'SELECT pg_sleep(%' AND state = 'active'"),
                    true, true, other.get());
            QCOMPARE(active->field(0)->asInteger(), 0);
        }
        c->RollbackTransVx();
    }

    void escWithoutBreakChangesNothing_data() { AdoTestDatabases::addRows(); }
    void escWithoutBreakChangesNothing()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        TADODataSetVx slow;
        slow.SetConnection(c.get());
        // Long enough for the window to appear and the 50 ms timer to press Esc, short enough to
        // run to its end.
        slow.SetCommandText(SlowSql(*c, 0.6));
        EscPresser esc;
        OpenAdoDataSet(&slow, c.get(), true, QStringLiteral("Načítám data"), false, nullptr);
        // Proves that Esc was sent; otherwise the open data set would show nothing.
        QVERIFY(esc.sinceEsc.isValid());
        QVERIFY(slow.active());
        QCOMPARE(slow.recordCount(), 1);
    }

    void inMemoryTableAsksForItsOwnAsyncFetch()
    {
        auto c = Connect(AdoTestDatabases::sqlite());
        TAdoMD md;
        md.SetADOConnection(c.get());
        md.SetLoadFromAdo(true);
        md.SetCommandText(QStringLiteral("SELECT id FROM t"));
        try {
            // With loading from ADO set, the general routine refuses an asynchronous fetch and its
            // message points to the table's own AsyncFetch, which the second half uses.
            OpenAdoDataSet(&md, c.get(), true, QString(), false, nullptr);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.message().contains(QStringLiteral("Pouzij AdoMD.AsyncFetch")));
        }
        md.SetAsyncFetch(true);
        md.SetAsyncFetchText(QStringLiteral("Načítám"));
        md.open();
        QVERIFY(md.active());
    }

    // A table of 100,000 rows fetched into the in-memory table and shown in the grid.
    void hundredThousandRowsInGrid()
    {
        auto c = std::make_unique<TAdoConnectionVx>();
        c->SetConnectionString(AdoTestDatabases::sqlite());
        c->Open();
        c->Execute(
            QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), amount REAL)"));
        // The amount grows with x, so row 100000 has the largest one, 125000, and must come first
        // after the descending sort below.
        c->Execute(
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
                           "INSERT INTO big SELECT x, 'Firma ' || x, x * 1.25 FROM n"));
        auto md = TAdoMD::CreateAdoMD(QStringLiteral("SELECT id, name, amount FROM big"), c.get(), true);
        QCOMPARE(md->recordCount(), 100000);
        // Source and grid are declared after the table they refer to, so they are destroyed before
        // it.
        DataSource source(md.get());
        TDBGridVx grid;
        grid.SetDataSource(&source);
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.Model()->rowCount(), 100000);
        md->last();
        QCOMPARE(grid.Model()->currentRow(), 99999);
        md->SetSortOrder(QStringLiteral("amount DESC"));
        QCOMPARE(grid.Model()->data(grid.Model()->index(0, 1)).toString(), QStringLiteral("Firma 100000"));
        QVERIFY(!grid.grab().isNull());
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(TestAdoUtilsVx)
#include "tst_AdoUtilsVx.moc"
