#pragma once
// Routines around the database layer: making and opening query data sets with the time-out
// retry, fetching behind the wait window on the caller's own connection, recognising time-outs
// and lost connections, putting failed SQL into the bug report, connection-string reading and
// the catalogue of tables, views and temporary tables.
//
// The visual side (the wait window and the retry question) is reached through hooks that the
// GUI part installs (InstallAdoUtilsVxGuiHooks); without them a fetch waits without a window
// and a time-out is not retried.

#include "AdoDbVx.h"
#include "uClassVx.h"
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class TLogVx;

// ---- hooks of the visual side ----

// The wait window of an asynchronous fetch.
class IAdoWaitWindow {
public:
    virtual ~IAdoWaitWindow() = default;
    // One round of the window's restricted message pump, and one step of its indicator.
    virtual void Pump() = 0;
    // Esc was pressed in the window.
    virtual bool Abort() const = 0;
};
using TAdoWaitWindowFactory = std::function<std::unique_ptr<IAdoWaitWindow>(const QString& text)>;
// A question with freely captioned buttons; the index of the pressed button (-1: none).
using TAdoQuestion
    = std::function<int(const QString& title, const QString& text, const QStringList& buttons)>;
// Each setter returns the previous one.
TAdoWaitWindowFactory SetAdoWaitWindowFactory(TAdoWaitWindowFactory factory);
TAdoQuestion SetAdoQuestion(TAdoQuestion question);

// The retry question's texts.
QString AdoTimeoutTitle(); // "Časový limit vypršel."
QString AdoTimeoutText();
QStringList AdoTimeoutButtons(); // "Opakovat akci", "Zrušit "

// A data set that reads its command itself (the in-memory table over a query): OpenAdoDataSet
// opens it through this.
class IAdoCommandDataSet {
public:
    virtual ~IAdoCommandDataSet() = default;
    virtual QString AdoCommandText() const = 0; // every line of its command
    virtual TADODataSet* AdoDataSet() const = 0; // the internal query data set (its time-out doubles)
    virtual void OpenFromAdo() = 0; // opens in the ordinary way
};

// ---- the routines ----

// A query data set for SQL on the connection (read-only lock when asked), opened when asked
// through OpenAdoDataSet. CommandTimeout < 1: the connection's. On SQL Server string literals
// get their N prefix. When opening fails the data set is freed and the error passes on.
std::unique_ptr<TADODataSetVx> CreateAdoQuery(const QString& SQL, bool Open, bool ReadOnly,
    TADOConnection* Connection, TLogVx* Log = nullptr, int CommandTimeout = 0, bool Async = false,
    const QString& AText = {});

// Opens a TADODataSet, or reads the command of an IAdoCommandDataSet; asynchronously behind the
// wait window when Async is set on the main thread. A time-out on the main thread outside a
// transaction asks whether to retry with twice the time-out; other failures have their SQL
// logged (not for a lost connection) and put into the bug report, and pass on unchanged.
// Esc with KeyEscapeBreak leaves the data set closed without an error.
void OpenAdoDataSet(DataSet* ADataSet, TADOConnection* Connection, bool Async, const QString& AText,
    bool KeyEscapeBreak, TLogVx* Log);

class TAsyncFetchObject {
public:
    // Runs SQL on the caller's own connection behind the wait window (its transaction, its
    // temporary tables and in-memory database are seen) and hands back the rows; Recordset is
    // nullptr when the user broke off with Esc (KeyEscapeBreak). CommandTimeout: seconds, 0 none.
    static void GetRecordSet(const QString& SQL, TADOConnection* Connection, const QString& AText,
        bool KeyEscapeBreak, int CommandTimeout, TAdoRecordsetPtr& Recordset);
};

// A time-out text of the providers occurs in Msg (case-sensitive).
bool IsTimeoutError(const QString& Msg);
// The failure is a time-out: by its driver code (a command time-out, not our own cancel), or
// by its text.
bool IsTimeoutError(const std::exception& E);
// The failure is a lost or refused connection: by the driver's codes (SQLSTATE class 08,
// 57P01-57P03, SQL Server's native 11, Jet's $FC02FC02, a connection the driver reports
// broken) or by the providers' texts.
bool IsConnectionError(TADOConnection* Connection, TTypDB Kind, const std::exception& E);
// Logs "Timeout na příkaze: " + SQL as a warning.
void ReportCommandTimeout(const QString& SQL, TLogVx* Log);
// Logs SQL (unless Silent) and adds it to the next bug report.
void LogSqlError(bool Silent, const QString& SQL, TLogVx* Log);

// The kind from the "Provider" entry (case-sensitive: "SQLOLEDB", "SQLNCLI", "Microsoft.Jet").
TTypDB GetDatabaseKind(const QString& ConnectionString);
bool IsMsSqlConnectionString(const QString& ConnectionString);
// The value of one "key=value" entry (key in any letter case); empty when absent.
void GetConnectionStringValue(const QString& ConnectionString, const QString& Key, QString& Value);
// Puts N before every string literal (SQL Server's Unicode literals); comments, bracketed and
// quoted identifiers are left alone.
void PrefixUnicodeLiterals(QString& SQL);

// One row of a catalogue: a name and its ADO table type ("TABLE", "VIEW", "SYSTEM TABLE",
// "LOCAL TEMPORARY").
struct TAdoTableRow {
    QString Name;
    QString Type;
};
// The rows of the connection's catalogue.
QList<TAdoTableRow> ReadAdoTableCatalogue(TADOConnection* Connection);
// Adds the names of the rows that Types asks for (Jet's "Chyby" never; local temporary tables
// here unless TypDb is SQL Server, whose come from GetTempTableNames).
void AddAdoTableNames(const QList<TAdoTableRow>& Rows, TTypDB TypDb, TTableTypesVx Types, QStringList& List);
// Fills List with the table and view names of the connection.
void GetAdoTableNames(TADOConnection* Connection, TTypDB TypDb, QStringList& List, TTableTypesVx Types);
// Appends the current session's local temporary tables.
void GetTempTableNames(TADOConnection* Connection, QStringList& List);
// The SQL Server statement that lists them.
QString MsSqlTempTablesSql();
