// The connection and query data set against real SQLite and PostgreSQL: nested transactions,
// statements run as written, bound parameters, failures and their classification, catalogue.
#include "AdoDbVx.h"
#include "AdoDbVxNative.h"
#include "AdoTestDatabases.h"
#include "AdoUtilsVx.h"
#include "SeamScope.h"
#include "SysUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "uLogVx.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts the application's transaction hooks.
class CountingApplication : public TApplicationVxClass {
public:
    // The answers up to the release date play no part in these tests, so each is empty or zero.
    // Just the two transaction hooks below them record something.
    QString Test() const override { return {}; }
    QString GetVyrobceTelefon() const override { return {}; }
    QString GetUrlBase() const override { return {}; }
    QString FormatVerze(bool) const override { return {}; }
    int GetRokVerze() const override { return 0; }
    TDateTime GetDatumVydaniVerze() const override { return 0; }
    // The hooks are const in the base class, so the counters they raise have to be mutable.
    void BeforeCommit(TAdoConnectionVx*) const override { ++commits; }
    void AfterRollback(TAdoConnectionVx*) const override { ++rollbacks; }
    mutable int commits = 0;
    mutable int rollbacks = 0;
};

// The counting description, installed while the scope lives.
struct ApplicationScope {
    // Declared before the scope that installs it: members are destroyed in reverse order, so the
    // previous application description is back in place before this one is gone. Swapping the two
    // lines would leave a dangling pointer installed for a moment.
    CountingApplication app;
    SeamScope installed = InstallForScope(SetApplicationClass, &app);
};

// A connection with a fresh table t(id, name).
std::unique_ptr<TAdoConnectionVx> Connect(const QString& cs)
{
    auto c = std::make_unique<TAdoConnectionVx>();
    c->SetConnectionString(cs);
    c->Open();
    // The view goes first, because PostgreSQL refuses to drop a table that a view still depends
    // on. The test of table names creates v and leaves it behind for the next call to clear.
    c->Execute(QStringLiteral("DROP VIEW IF EXISTS v"));
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS t"));
    // Both forms let the database generate id, counting from 1 in a fresh table. Several tests
    // rely on that and expect the second row to have id 2.
    if (c->Driver() == TAdoDriver::PostgreSQL)
        c->Execute(QStringLiteral("CREATE TABLE t (id serial PRIMARY KEY, name varchar(200), amount float)"));
    else
        c->Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(200), amount REAL)"));
    return c;
}

// Counts through the native connection, past the data set classes, so the result does not depend
// on the code under test there. The condition is pasted into the SQL as it stands: pass literals
// written in the test, no outside values.
int Count(TADOConnection& c, const QString& where = QStringLiteral("1=1"))
{
    TAdoRunWatch watch;
    const auto rs = c.Native().Query(c, QStringLiteral("SELECT count(*) FROM t WHERE ") + where, {}, watch);
    return rs->Rows.front().front().toInt();
}

// The name is bound to the mark, so quotes and semicolons in it need no escaping. The amount stays
// null and the id is generated.
void Insert(TADOConnection& c, const QString& name)
{
    c.Execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {name});
}

// The slow statement of each database: about five seconds.
QString SlowSql(const TADOConnection& c)
{
    // The server itself waits here, while SQLite has no sleep function and is kept busy counting a
    // long recursion. Either must run well past the one-second limit that the time-out test sets.
    if (c.Driver() == TAdoDriver::PostgreSQL)
        return QStringLiteral("SELECT pg_sleep(5) AS s");
    return QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000000) "
        "SELECT count(*) AS s FROM c");
}

} // namespace

// A slot ending in _data supplies rows for the slot of the same name, which Qt Test runs once per
// row, here mostly one row per database. Tests that use table t get it fresh from Connect, so they
// do not depend on each other's rows or order.
class TestAdoDbVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row. The list is global, and tests look at
    // its last entry, so a statement left by an earlier test could otherwise pass for the expected
    // one.
    void init() { DebugInfoList.clear(); }

    void nestedCommit_data() { AdoTestDatabases::addRows(); }
    // Follows the depth 0, 1, 2, 1, 0: two begins, then two commits. Just the step from 1 to 0
    // commits in the database, runs the hook and reports the commit as done.
    void nestedCommit()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        ApplicationScope app;
        auto c = Connect(connectionString);
        // The answer is 1 when a real transaction was started and 0 when the call merely deepened
        // the nesting, as the inner begin shows.
        QCOMPARE(c->BeginTrans(QStringLiteral("outer")), 1);
        QVERIFY(c->InTransaction());
        QCOMPARE(c->BeginTrans(QStringLiteral("inner")), 0);
        // The inner begin does not replace the name: it belongs to the real transaction, which the
        // outer level started.
        QCOMPARE(c->NazevTrans(), QStringLiteral("outer"));
        Insert(*c, QStringLiteral("a"));
        c->CommitTransVx();
        QVERIFY(c->InTransaction()); // the inner commit reaches nothing
        QCOMPARE(app.app.commits, 0);
        QVERIFY(!c->CommitTransVxProbehl());
        c->CommitTransVx();
        QVERIFY(!c->InTransaction());
        QCOMPARE(app.app.commits, 1);
        QVERIFY(c->CommitTransVxProbehl());
        QCOMPARE(c->PocetTrans(), 0);
        QCOMPARE(Count(*c), 1);
        QCOMPARE(c->NazevTrans(), QStringLiteral("outer")); // kept after the commit
    }

    void innerRollbackOuterCommit_data() { AdoTestDatabases::addRows(); }
    // An inner rollback undoes nothing in the database. It lowers the depth from 2 to 1 and leaves
    // the decision to the outermost level, so callers must not count on it to remove the inner
    // row.
    void innerRollbackOuterCommit()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        ApplicationScope app;
        auto c = Connect(connectionString);
        c->BeginTrans(QStringLiteral("a"));
        Insert(*c, QStringLiteral("outer row"));
        c->BeginTrans(QStringLiteral("b"));
        Insert(*c, QStringLiteral("inner row"));
        c->RollbackTransVx();
        QCOMPARE(c->PocetTrans(), 1);
        QVERIFY(c->InTransaction());
        // Unlike the commit hook, which waits for the outermost level, the rollback hook has
        // already run for the inner one.
        QCOMPARE(app.app.rollbacks, 1);
        c->CommitTransVx();
        QVERIFY(!c->InTransaction());
        QCOMPARE(Count(*c), 2); // the outer level decided: everything is committed
    }

    void outermostRollbackResetsDepth_data() { AdoTestDatabases::addRows(); }
    // If the depth stayed above 0 after the rollback, the second begin would count as nested,
    // start nothing and leave the later insert beyond undoing. The second half of the test would
    // then find one row instead of none.
    void outermostRollbackResetsDepth()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        ApplicationScope app;
        auto c = Connect(connectionString);
        c->BeginTrans(QStringLiteral("first"));
        Insert(*c, QStringLiteral("undone"));
        c->RollbackTransVx();
        QCOMPARE(c->PocetTrans(), 0);
        QVERIFY(!c->InTransaction());
        QCOMPARE(Count(*c), 0);
        // The next begin starts a real transaction again, so its work can be rolled back.
        QCOMPARE(c->BeginTrans(QStringLiteral("second")), 1);
        QVERIFY(c->InTransaction());
        QCOMPARE(c->NazevTrans(), QStringLiteral("second"));
        Insert(*c, QStringLiteral("undone too"));
        c->RollbackTransVx();
        QCOMPARE(Count(*c), 0);
        // One call of the hook for each of the two outermost rollbacks.
        QCOMPARE(app.app.rollbacks, 2);
    }

    void rollbackAfterProviderEndedTransaction_data() { AdoTestDatabases::addRows(); }
    // The SQL text ends the transaction while the counter still stands at 2. The two rollbacks
    // must bring it down to 1 and 0 without raising, although the database has nothing left to
    // roll back.
    void rollbackAfterProviderEndedTransaction()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        c->BeginTrans(QStringLiteral("x"));
        c->BeginTrans(QStringLiteral("y"));
        Insert(*c, QStringLiteral("kept"));
        c->Execute(QStringLiteral("COMMIT")); // ended behind the counter's back
        // The state comes from the database connection and not from the counter, which has not
        // moved yet.
        QVERIFY(!c->InTransaction());
        c->RollbackTransVx();
        QCOMPARE(c->PocetTrans(), 1);
        c->RollbackTransVx();
        QCOMPARE(c->PocetTrans(), 0);
        // The row was committed by the statement, so the later rollbacks cannot take it back.
        QCOMPARE(Count(*c), 1);
    }

    void commitWithoutTransactionRaises_data() { AdoTestDatabases::addRows(); }
    // With no transaction open, the counting commit and both plain calls raise. The counting
    // rollback is the tolerant one, as the test before this shows.
    void commitWithoutTransactionRaises()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        ApplicationScope app;
        auto c = Connect(connectionString);
        QVERIFY_THROWS_EXCEPTION(EAdoError, c->CommitTransVx());
        QVERIFY_THROWS_EXCEPTION(EAdoError, c->CommitTrans());
        QVERIFY_THROWS_EXCEPTION(EAdoError, c->RollbackTrans());
        // The refused commit must not push the counter to -1, or the next begin would start from a
        // wrong depth.
        QCOMPARE(c->PocetTrans(), 0);
    }

    // PostgreSQL turns COMMIT of a spoiled transaction into a rollback without an error.
    void commitOfFailedTransactionRaises()
    {
        // Runs on PostgreSQL alone, since the silent rollback is that server's behaviour.
        const QString cs = AdoTestDatabases::postgres();
        ADO_SKIP_WITHOUT(cs);
        auto c = Connect(cs);
        c->BeginTrans(QStringLiteral("x"));
        Insert(*c, QStringLiteral("lost"));
        // Any error inside a transaction makes PostgreSQL refuse further work in it until it ends.
        // The insert before this line succeeded and is still lost with it.
        QVERIFY_THROWS_EXCEPTION(EAdoError, c->Execute(QStringLiteral("SELECT * FROM no_such_table")));
        try {
            c->CommitTransVx();
            QFAIL("the commit of a failed transaction reported success");
        } catch (const EAdoError& e) {
            QVERIFY(e.message().contains(QStringLiteral("rolled back")));
        }
        // Although the commit raised, the transaction is over, so the caller has nothing left to
        // roll back.
        QVERIFY(!c->InTransaction());
        QCOMPARE(Count(*c), 0);
    }

    // The statements hold the characters ?, : and @ inside literals, and a :: cast, all of which a
    // parameter parser could take for placeholders. Joined by the database, '?' and ':name' and
    // '@p' give ?:name@p, and the number 5 as text followed by '?:x' gives 5?:x.
    void callerSqlRunsAsWritten_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SQLite marks") << AdoTestDatabases::sqlite() << "SELECT '?' || ':name' || '@p' AS r"
                                      << "?:name@p";
        QTest::newRow("PostgreSQL cast")
            << AdoTestDatabases::postgres() << "SELECT (5::int)::text || '?:x' AS r"
            << "5?:x";
    }
    void callerSqlRunsAsWritten()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        auto q = CreateAdoQuery(sql, true, true, c.get());
        QCOMPARE(q->fieldByName(QStringLiteral("r"))->asString(), expected);
        // Parameter parsing is switched off for such queries, which is why the marks reach the
        // database untouched.
        QVERIFY(!q->ParamCheck());
    }

    void hostileValuesStayValues_data() { AdoTestDatabases::addRows(); }
    // Sends awkward texts through append, edit and delete of a data set and reads them back. A
    // value pasted into the SQL instead of bound would break the statement, change the text or
    // damage the table.
    void hostileValuesStayValues()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        // Between them the texts hold a lone quote, a statement end, both comment forms, a
        // backslash before a quote, and the placeholder styles of both databases.
        const QStringList hostile{QStringLiteral("O'Brien"), QStringLiteral("x'); DROP TABLE t; --"),
            QStringLiteral("a /* b */ ; c"), QStringLiteral("\\' OR '1'='1"), QStringLiteral("--"),
            QStringLiteral("$1 ? :p")};
        TADODataSetVx ds;
        ds.SetConnection(c.get());
        ds.SetCommandText(QStringLiteral("SELECT id, name, amount FROM t"));
        ds.open();
        // Names the table and the key column that posts and deletes are written to.
        ds.SetUpdateTarget(QStringLiteral("t"), QStringLiteral("id"));
        for (const QString& h : hostile) {
            ds.append();
            ds.fieldByName(QStringLiteral("name"))->setAsString(h);
            ds.post();
            QVERIFY(!ds.fieldByName(QStringLiteral("id"))->isNull()); // the generated key came back
        }
        // Reopening reads what the database stored. Without it the comparison would see the values
        // the data set still held in memory.
        ds.close();
        ds.open();
        QCOMPARE(ds.recordCount(), int(hostile.size()));
        for (int i = 0; i < hostile.size(); ++i)
            QCOMPARE(ds.value(i, QStringLiteral("name")).toString(), hostile[i]);
        // An edit writes back by key, the value bound.
        ds.first();
        ds.edit();
        ds.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("'; DELETE FROM t; --"));
        ds.post();
        // Still six rows: the text of the edit was stored and its DELETE did not run.
        QCOMPARE(Count(*c), int(hostile.size()));
        // In an SQL literal two quotes stand for one, so the condition looks for the text ';
        // DELETE FROM t; -- exactly as it was set.
        QCOMPARE(Count(*c, QStringLiteral("name = '''; DELETE FROM t; --'")), 1);
        // Removes the current record, the one just edited, which leaves five of the six.
        ds.deleteRecord();
        QCOMPARE(Count(*c), int(hostile.size()) - 1);
    }

    // A row sink takes the rows as they are read, in the data set's field order: the data set
    // opens with its fields and keeps no records.
    void rowSinkTakesTheRows_data() { AdoTestDatabases::addRows(); }
    void rowSinkTakesTheRows()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        for (const char* name : {"a", "b", "c"})
            Insert(*c, QString::fromLatin1(name));
        // Keeps what the data set hands over: first the field names, then each row, moved and not
        // copied. The data sets below get a pointer to it, so it is declared before them and
        // outlives them.
        struct Collector : TAdoRowSink {
            QStringList names;
            std::vector<std::vector<Value>> rows;
            void Columns(const QList<FieldDef>& fields, int) override
            {
                for (const FieldDef& f : fields)
                    names << f.name;
            }
            void Row(std::vector<Value>&& values) override { rows.push_back(std::move(values)); }
        };
        Collector sink;
        TADODataSetVx ds;
        ds.SetConnection(c.get());
        ds.SetCommandText(QStringLiteral("SELECT name, id FROM t ORDER BY id"));
        // Set before the data set is opened, because the rows are passed on during the opening.
        ds.SetRowSink(&sink);
        ds.open();
        QVERIFY(ds.active());
        QCOMPARE(ds.fieldCount(), 2);
        QCOMPARE(ds.recordCount(), 0);
        QCOMPARE(sink.names, (QStringList{QStringLiteral("name"), QStringLiteral("id")}));
        QCOMPARE(sink.rows.size(), size_t(3));
        // Second row, first field: the query lists name before id, and the rows keep that order.
        QCOMPARE(sink.rows[1][0].toString(), QStringLiteral("b"));
        QCOMPARE(sink.rows[2][1].type(), ValueType::Int32); // an integer column in 32 bits on both
        // Fields of its own: the rows come in their order, a column without a field left out.
        Collector mapped;
        // The query yields name and id, the data set has fields id and extra. The third row, name
        // c with id 3, therefore arrives as 3 and null: name has no field to go to, and extra has
        // no column to come from.
        TADODataSet own;
        own.addField(FieldDef(QStringLiteral("id"), ftInteger));
        own.addField(FieldDef(QStringLiteral("extra"), ftString, 5));
        own.SetConnection(c.get());
        own.SetCommandText(QStringLiteral("SELECT name, id FROM t ORDER BY id"));
        own.SetRowSink(&mapped);
        own.open();
        QCOMPARE(mapped.names, (QStringList{QStringLiteral("id"), QStringLiteral("extra")}));
        QCOMPARE(mapped.rows.size(), size_t(3));
        QCOMPARE(mapped.rows[2][0].toInt(), 3);
        QVERIFY(mapped.rows[2][1].isNull());
        // Without the sink the data set keeps the rows again.
        ds.close();
        ds.SetRowSink(nullptr);
        ds.open();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.value(2, QStringLiteral("id")).type(), ValueType::Int32);
    }

    // Each name breaks one rule for an identifier: a foreign character, no text at all, or a digit
    // in front.
    void badIdentifiersRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << "t'";
        QTest::newRow("statement") << "t; DROP TABLE t";
        QTest::newRow("comment") << "t--";
        QTest::newRow("space") << "t x";
        QTest::newRow("empty") << "";
        QTest::newRow("digit first") << "1t";
    }
    // Table and column names cannot be bound as parameters, so they have to be checked before they
    // become part of a statement. Each bad name is tried in both places, as the table and as the
    // key.
    void badIdentifiersRefused()
    {
        QFETCH(QString, name);
        // No connection is set: the refusal comes from naming the target and not from the
        // database.
        TADODataSet ds;
        QVERIFY_THROWS_EXCEPTION(EAdoError, ds.SetUpdateTarget(name, QStringLiteral("id")));
        QVERIFY_THROWS_EXCEPTION(EAdoError, ds.SetUpdateTarget(QStringLiteral("t"), name));
        // The counterpart to the refusals: a schema prefix, an underscore and a digit after the
        // first character are allowed.
        QVERIFY(IsSqlIdentifier(QStringLiteral("public.t_1")));
    }

    void missingTableNamesIt_data() { AdoTestDatabases::addRows(); }
    // The error must carry the database's own wording, so that the reader learns which table or
    // field is missing.
    void missingTableNamesIt()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        try {
            CreateAdoQuery(QStringLiteral("SELECT * FROM no_such_table"), true, true, c.get());
            QFAIL("no error");
        } catch (const EAdoError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_table")), qPrintable(e.message()));
            QCOMPARE(e.Failure(), TAdoFailure::Other);
            QVERIFY(!IsConnectionError(c.get(), tdNull, e)); // no code is no lost connection
        }
        // The statement is noted for the bug report even though it failed.
        QCOMPARE(DebugInfoList.last(), QStringLiteral("SELECT * FROM no_such_table"));
        try {
            // The field name stands without quotes on purpose. SQLite may read an unknown name in
            // double quotes as a text and then raise no error.
            CreateAdoQuery(QStringLiteral("SELECT no_such_field FROM t"), true, true, c.get());
            QFAIL("no error");
        } catch (const EAdoError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_field")), qPrintable(e.message()));
        }
    }

    void locateChecksFieldNames_data() { AdoTestDatabases::addRows(); }
    // A misspelled field must raise an error, since a plain "not found" would hide the mistake.
    // The second half checks that an index changes neither the results nor the handling of case.
    void locateChecksFieldNames()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        Insert(*c, QStringLiteral("Praha"));
        Insert(*c, QStringLiteral("Brno"));
        auto q = CreateAdoQuery(QStringLiteral("SELECT id, name FROM t ORDER BY id"), true, true, c.get());
        try {
            // Field names are separated by semicolons, with one value for each. The first name is
            // right, so the message must point to the second.
            q->Locate(QStringLiteral("id;nmae"), ValueList{1, QStringLiteral("x")}, 0);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.message().contains(QStringLiteral("'nmae' not found")));
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Lookup(QStringLiteral("nmae"), 1, QStringLiteral("id")));
        QVERIFY(q->Locate(QStringLiteral("name"), QStringLiteral("brno"), loCaseInsensitive));
        QCOMPARE(q->Lookup(QStringLiteral("name"), QStringLiteral("Praha"), QStringLiteral("id")).toInt(), 1);
        QCOMPARE(q->fieldByName(QStringLiteral("id"))->dataType(), ftInteger);
        // From here the same searches run with an index on the field. Praha must still be record 1
        // and Brno record 2, and the index itself is found whatever the case of its name.
        q->CreateIndex(QStringLiteral("name"));
        QVERIFY(q->HasIndex(QStringLiteral("NAME")));
        QVERIFY(q->Locate(QStringLiteral("name"), QStringLiteral("Praha"), 0));
        QCOMPARE(q->recNo(), 1);
        QVERIFY(q->Locate(QStringLiteral("name"), QStringLiteral("Brno"), 0));
        QCOMPARE(q->recNo(), 2);
        // Without the option the comparison minds the case, with an index too.
        QVERIFY(!q->Locate(QStringLiteral("name"), QStringLiteral("brno"), 0));
    }

    void timeoutIsRecognised_data() { AdoTestDatabases::addRows(); }
    // Besides the classification this checks the state left behind: the session's own limit, no
    // open transaction, and a connection that still answers.
    void timeoutIsRecognised()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        // The limit is a setting of the PostgreSQL session, so it is read here and compared after
        // the failure. If the query's limit stayed on, later statements on this connection would
        // be cut short as well.
        QString before;
        if (c->Driver() == TAdoDriver::PostgreSQL)
            before = c->Native()
                         .Query(*c, QStringLiteral("SHOW statement_timeout"), {}, {})
                         ->Rows[0][0]
                         .toString();
        QElapsedTimer timer;
        timer.start();
        try {
            // The last argument is the limit in seconds, against a statement of about five.
            CreateAdoQuery(SlowSql(*c), true, true, c.get(), nullptr, 1);
            QFAIL("no time-out");
        } catch (const EAdoError& e) {
            QCOMPARE(e.Failure(), TAdoFailure::Timeout);
            QVERIFY(IsTimeoutError(e));
            // A time-out must not pass for a lost connection, because the connection is still
            // usable.
            QVERIFY(!IsConnectionError(c.get(), tdNull, e));
        }
        // Three seconds lie between the limit of one and the full run of about five, so passing
        // shows that the statement was really interrupted and not just judged late.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        if (c->Driver() == TAdoDriver::PostgreSQL) {
            QCOMPARE(c->Native()
                         .Query(*c, QStringLiteral("SHOW statement_timeout"), {}, {})
                         ->Rows[0][0]
                         .toString(),
                before);
            QVERIFY(!c->InTransaction());
        }
        QCOMPARE(Count(*c), 0); // the connection goes on working
    }

    // Two failures go to the same log: a lost connection, which must leave no trace there, and an
    // ordinary error, which must be written.
    void lostConnectionKeptOutOfLog()
    {
        const QString cs = AdoTestDatabases::postgres();
        ADO_SKIP_WITHOUT(cs);
        QTemporaryDir dir;
        TLogVx log;
        log.setLogDir(dir.path());
        log.setLogFile(QStringLiteral("sql.log"));
        auto c = Connect(cs);
        // This call drops and creates t again, which works because the first connection has no
        // transaction open that would lock the table.
        auto other = Connect(cs);
        const int pid
            = c->Native().Query(*c, QStringLiteral("SELECT pg_backend_pid()"), {}, {})->Rows[0][0].toInt();
        // Ends the server process of the first connection from the second. PostgreSQL allows this
        // between sessions of the same user, and both were opened with the same connection string.
        other->Execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        // A valid statement on an existing table, so the lost connection is the one thing that can
        // make it fail.
        const QString sql = QStringLiteral("SELECT name FROM t");
        try {
            CreateAdoQuery(sql, true, true, c.get(), &log);
            QFAIL("no error");
        } catch (const EAdoError& e) {
            QCOMPARE(e.Failure(), TAdoFailure::ConnectionLost);
            QVERIFY(IsConnectionError(c.get(), GetDatabaseKind(c->ConnectionString()), e));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sql.log")))); // kept out of the log
        QCOMPARE(DebugInfoList.last(), sql); // but in the bug report
        // An ordinary failure is logged.
        try {
            // Uses the second connection, since the first is dead. The exception itself does not
            // matter here, just what it leaves in the log.
            CreateAdoQuery(QStringLiteral("SELECT * FROM no_such_table"), true, true, other.get(), &log);
        } catch (const EAdoError&) {
        }
        QFile f(dir.filePath(QStringLiteral("sql.log")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // This also gives the earlier check its meaning: the log does write to this folder, so the
        // missing file was not the result of a wrong setup.
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("no_such_table")));
    }

    void tableNames_data() { AdoTestDatabases::addRows(); }
    // Asks for one kind of table at a time and checks that each object appears under its own kind
    // alone.
    void tableNames()
    {
        QFETCH(QString, connectionString);
        ADO_SKIP_WITHOUT(connectionString);
        auto c = Connect(connectionString);
        c->Execute(QStringLiteral("CREATE VIEW v AS SELECT name FROM t"));
        c->Execute(QStringLiteral("CREATE TEMPORARY TABLE tmp_mine (x int)"));
        std::unique_ptr<TAdoConnectionVx> other;
        if (c->Driver() == TAdoDriver::PostgreSQL) {
            // Opened by hand and not with Connect, which would drop the view v and make a new t in
            // the middle of the test.
            other = std::make_unique<TAdoConnectionVx>();
            other->SetConnectionString(connectionString);
            other->Open();
            other->Execute(QStringLiteral("CREATE TEMPORARY TABLE tmp_other (x int)"));
        }
        // The entry put in beforehand shows that the call replaces the list and does not add to
        // it.
        QStringList list{QStringLiteral("stale")};
        c->GetTableNames(list, tdNull, {ttTable});
        QVERIFY(list.contains(QStringLiteral("t")));
        QVERIFY(!list.contains(QStringLiteral("v")));
        QVERIFY(!list.contains(QStringLiteral("tmp_mine")));
        QVERIFY(!list.contains(QStringLiteral("stale")));
        c->GetTableNames(list, tdNull, {ttView});
        QCOMPARE(list, QStringList{QStringLiteral("v")});
        c->GetTableNames(list, tdNull, {ttLocalTempTable});
        QCOMPARE(list, QStringList{QStringLiteral("tmp_mine")}); // not the other session's
        c->GetTableNames(list, tdNull, {ttSystemTable});
        QVERIFY(!list.contains(QStringLiteral("t")));
    }

    void prefixUnicodeLiterals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // A literal that already has its N gets no second one, and the doubled quote inside it''s
        // neither ends the literal nor starts another.
        QTest::newRow("three literals") << "SELECT 'a', N'b', 'it''s' FROM x"
                                        << "SELECT N'a', N'b', N'it''s' FROM x";
        // A literal at the very start of the text keeps its plain form; the one after it is
        // prefixed.
        QTest::newRow("literal first") << "'a' + 'b'"
                                       << "'a' + N'b'";
        // The apostrophe in the comment opens no literal. The comment ends at the line break, so
        // the literal after it is found again.
        QTest::newRow("line comment") << "SELECT 1 -- don't\nFROM x WHERE y = 'z'"
                                      << "SELECT 1 -- don't\nFROM x WHERE y = N'z'";
        QTest::newRow("block comment") << "SELECT /* it's */ 'v'"
                                       << "SELECT /* it's */ N'v'";
        QTest::newRow("bracketed name") << "SELECT [O'Brien's] FROM x WHERE a = 'b'"
                                        << "SELECT [O'Brien's] FROM x WHERE a = N'b'";
        QTest::newRow("quoted name") << "SELECT \"it's\" FROM x WHERE a = 'b'"
                                     << "SELECT \"it's\" FROM x WHERE a = N'b'";
        // The prefix goes in where the literal opens, and no closing quote is added.
        QTest::newRow("unclosed") << "SELECT 'abc"
                                  << "SELECT N'abc";
    }
    void prefixUnicodeLiterals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // The function changes the text in place. The fetched variable is a copy for this row, so
        // the table of rows stays as it was.
        PrefixUnicodeLiterals(sql);
        QCOMPARE(sql, expected);
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("cs");
        // The kind travels as a plain int, which Qt Test can store and print without having the
        // enumeration registered.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("msSql");
        QTest::addColumn<QString>("qtDriver");
        QTest::newRow("SQLNCLI with version") << "Provider=SQLNCLI11;Data Source=srv,1433;Initial Catalog=db"
                                              << int(tdMSSQL) << true << "QODBC";
        QTest::newRow("SQLOLEDB") << "Provider=SQLOLEDB.1;Data Source=srv" << int(tdMSSQL) << true << "QODBC";
        // Jet is recognised as a kind of database but has no Qt driver, hence the empty name.
        QTest::newRow("Jet with version")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb" << int(tdMSJet) << false << "";
        // The functions treat case differently: the kind and the SQL Server check want the
        // provider's usual spelling, while the parser ignores case and still picks the ODBC
        // driver.
        QTest::newRow("lower-case provider")
            << "provider=sqloledb;Data Source=srv" << int(tdNull) << false << "QODBC";
        // With no provider named, the data source is taken as an SQLite database.
        QTest::newRow("SQLite default") << "Data Source=:memory:" << int(tdNull) << false << "QSQLITE";
        QTest::newRow("PostgreSQL") << "Provider=PostgreSQL;Data Source=h;Port=5433" << int(tdNull) << false
                                    << "QPSQL";
    }
    void connectionStrings()
    {
        QFETCH(QString, cs);
        QFETCH(int, kind);
        QFETCH(bool, msSql);
        QFETCH(QString, qtDriver);
        QCOMPARE(int(GetDatabaseKind(cs)), kind);
        QCOMPARE(IsMsSqlConnectionString(cs), msSql);
        QCOMPARE(ParseAdoConnectionString(cs).QtDriver, qtDriver);
    }

    void connectionStringText()
    {
        QString v;
        // The key is found whatever its case, and its value ends at the next semicolon.
        GetConnectionStringValue(QStringLiteral("Provider=SQLOLEDB;data source=srv;Password=a=b"),
            QStringLiteral("DATA SOURCE"), v);
        QCOMPARE(v, QStringLiteral("srv"));
        // Just the first equals sign separates key and value; a later one belongs to the value, so
        // the password is a=b.
        GetConnectionStringValue(
            QStringLiteral("Provider=SQLOLEDB;Password=a=b"), QStringLiteral("Password"), v);
        QCOMPARE(v, QStringLiteral("a=b"));
        // The variable still holds a=b from the call before, so this shows that a missing key
        // clears it.
        GetConnectionStringValue(QStringLiteral("Provider=SQLOLEDB"), QStringLiteral("User ID"), v);
        QVERIFY(v.isEmpty());
        // The server text srv,1444 is split at the comma into SERVER and PORT. ODBC takes a value
        // in braces literally if a closing brace inside it is doubled, so the password x}y becomes
        // {x}}y}.
        const TAdoTarget t = ParseAdoConnectionString(QStringLiteral(
            "Provider=SQLNCLI11;Data Source=srv,1444;Initial Catalog=Kavrel;User ID=sa;Password=x}y"));
        QCOMPARE(t.DatabaseName,
            QStringLiteral("DRIVER={FreeTDS};SERVER=srv;PORT=1444;DATABASE=Kavrel;UID=sa;"
                           "PWD={x}}y};TDS_Version=7.4;ClientCharset=UTF-8"));
        QVERIFY_THROWS_EXCEPTION(EAdoError, ParseAdoConnectionString(QStringLiteral("Provider=Oracle")));
        // Jet is recognised and refused with a clear error.
        TADOConnection jet;
        // Setting the string raises nothing; the refusal comes when the connection is opened, and
        // the connection then stays closed.
        jet.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"));
        try {
            jet.Open();
            QFAIL("opened");
        } catch (const EAdoError& e) {
            QVERIFY(e.message().contains(QStringLiteral("Jet")));
        }
        QVERIFY(!jet.Connected());
    }

    // Works on rows made up here, so it needs no database, least of all a Jet one.
    void jetLeavesOutChyby()
    {
        const QList<TAdoTableRow> rows{{QStringLiteral("Zakaznici"), QStringLiteral("TABLE")},
            {QStringLiteral("CHYBY"), QStringLiteral("TABLE")},
            {QStringLiteral("chyby"), QStringLiteral("VIEW")},
            {QStringLiteral("MSysObjects"), QStringLiteral("SYSTEM TABLE")}};
        QStringList list;
        // For Jet the table CHYBY is dropped by its name. The view and the system table are
        // missing because their types were not asked for.
        AddAdoTableNames(rows, tdMSJet, {ttTable}, list);
        QCOMPARE(list, QStringList{QStringLiteral("Zakaznici")});
        list.clear();
        // For another kind of database the name has no special meaning: both spellings stay, in
        // the order of the rows, and just the system table is left out by its type.
        AddAdoTableNames(rows, tdNull, {ttTable, ttView}, list);
        QCOMPARE(list,
            (QStringList{QStringLiteral("Zakaznici"), QStringLiteral("CHYBY"), QStringLiteral("chyby")}));
    }
};

// Runs with a core application and no windows, so the tests need no display.
QTEST_GUILESS_MAIN(TestAdoDbVx)
#include "tst_AdoDbVx.moc"
