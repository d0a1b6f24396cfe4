#pragma once
// The databases the database tests run against: SQLite (in memory, always there) and the
// private PostgreSQL server that tools/test.sh starts, named by KV_TEST_PG (a connection string).
// Each test process works in a database of its own on that server, so test programs running side
// by side do not meet (the server and its databases are thrown away after the run).
//
//   void test_data() { AdoTestDatabases::addRows(); }
//   void test() { QFETCH(QString, connectionString); ADO_SKIP_WITHOUT(connectionString); ... }

#include "AdoDbVxBase.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTest>

#define ADO_SKIP_WITHOUT(cs)                                                                                 \
    do {                                                                                                     \
        if ((cs).isEmpty())                                                                                  \
            QSKIP("KV_TEST_PG is not set: no PostgreSQL server in this run (tools/test.sh starts one)");     \
    } while (false)

namespace AdoTestDatabases {

inline QString sqlite()
{
    return QStringLiteral("Provider=SQLite;Data Source=:memory:");
}

// The server's connection string as tools/test.sh gives it; empty when none.
inline QString serverString()
{
    return qEnvironmentVariable("KV_TEST_PG");
}

namespace detail {
// Runs one statement on the server's maintenance database.
inline bool adminExec(const QString& sql)
{
    TAdoTarget t = ParseAdoConnectionString(serverString());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("kv_test_admin"));
        db.setHostName(t.HostName);
        db.setPort(t.Port);
        db.setUserName(t.UserName);
        db.setDatabaseName(t.DatabaseName.isEmpty() ? QStringLiteral("postgres") : t.DatabaseName);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kv_test_admin"));
    return ok;
}

inline QString databaseName()
{
    return QStringLiteral("kvtest_%1").arg(QCoreApplication::applicationPid());
}
} // namespace detail

// The connection string of this process's own database on the server; empty without a server.
inline QString postgres()
{
    static QString cs;
    if (!cs.isEmpty() || serverString().isEmpty())
        return cs;
    const QString name = detail::databaseName();
    detail::adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    if (!detail::adminExec(QStringLiteral("CREATE DATABASE %1").arg(name)))
        qFatal("cannot create the test database %s", qPrintable(name));
    QString base = serverString();
    base.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*;?")), QString());
    if (!base.endsWith(QLatin1Char(';')))
        base += QLatin1Char(';');
    cs = base + QStringLiteral("Initial Catalog=") + name;
    return cs;
}

// The rows of a table-driven test: one per database.
inline void addRows()
{
    QTest::addColumn<QString>("connectionString");
    QTest::newRow("SQLite") << sqlite();
    QTest::newRow("PostgreSQL") << postgres();
}

} // namespace AdoTestDatabases
