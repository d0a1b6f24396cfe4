#pragma once
// The driver's own side of a connection: what Qt's SQL drivers cannot do. It reaches the
// handle under the Qt connection (libpq's PGconn, SQLite's sqlite3) to
// - tell whether a transaction is open and whether the connection is gone;
// - run a statement with a time-out (PostgreSQL: statement_timeout set and restored around it;
//   SQLite: a progress handler that interrupts it);
// - run a query on the caller's own connection while a watcher is called about every 100 ms
//   and may cancel it (PostgreSQL: libpq's asynchronous calls and cancel; SQLite: the progress
//   handler and interrupt), so that a fetch sees the caller's transaction, temporary tables and
//   in-memory database.
// Other drivers (ODBC) run statements synchronously through Qt, without time-out or cancel.

#include "AdoDbVxBase.h"
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Watches a running statement.
struct TAdoRunWatch {
    int TimeoutSeconds = 0; // 0: no limit
    std::function<bool()> Poll; // about every 100 ms while it runs; true cancels it
};

class TAdoNative {
public:
    TAdoNative(TAdoDriver driver, QSqlDatabase db);
    ~TAdoNative();
    TAdoNative(const TAdoNative&) = delete;
    TAdoNative& operator=(const TAdoNative&) = delete;

    // 1: a transaction is open, 2: one is open but a failed statement spoiled it (PostgreSQL),
    // 0: none, -1: the driver does not tell.
    int TransactionState() const;
    // The driver reports the connection broken.
    bool ConnectionBad() const;

    // Runs a query and reads its rows; nullptr when the watch cancelled it.
    TAdoRecordsetPtr Query(
        TADOConnection& connection, const QString& sql, const ValueList& params, const TAdoRunWatch& watch);
    // Runs a query and hands each row to the sink as it is read; false when the watch cancelled
    // it (the sink may have had some of the rows).
    bool Query(TADOConnection& connection, const QString& sql, const ValueList& params,
        const TAdoRunWatch& watch, TAdoRowSink& sink);
    // Runs a statement; the number of rows it changed.
    int Exec(TADOConnection& connection, const QString& sql, const ValueList& params, int timeoutSeconds);

private:
    bool QueryQt(TADOConnection& connection, const QString& sql, const ValueList& params,
        const TAdoRunWatch& watch, TAdoRowSink& sink);
    bool QueryPgAsync(
        TADOConnection& connection, const QString& sql, const TAdoRunWatch& watch, TAdoRowSink& sink);
    void* PgConn() const;
    void* SqliteDb() const;

    TAdoDriver FDriver;
    QSqlDatabase FDb;
    QString FPgDefaultTimeout; // the session's statement_timeout when we connected
};

// Value conversion between our values and Qt's. A text is taken over from the variant, not
// copied; an integer for a field of 32 bits or less comes as a 32-bit one when it fits.
Value AdoValueFromVariant(QVariant v, FieldType type);
QVariant AdoVariantFromValue(const Value& v);
// The field a result column of this Qt type (and declared type text) gets.
FieldDef AdoColumnDef(const QString& name, int qtMetaType, int length, const QString& declaredType);
