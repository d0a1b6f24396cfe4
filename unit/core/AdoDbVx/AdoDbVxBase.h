#pragma once
// Our database layer in place of the platform's ADO components, over Qt SQL: a connection
// chosen by an ADO-style connection string (SQLite by default, PostgreSQL, SQL Server through
// ODBC and FreeTDS; Jet is recognised and refused), and a query data set that reads its rows
// into memory.
//
// Qt's drivers cannot cancel a running statement or say whether a transaction is open, so
// the connection reaches the driver's own handle for those (AdoDbVxNative.h): libpq's
// transaction status and cancel, SQLite's auto-commit flag, progress handler and interrupt.
// Failures carry their SQLSTATE or native code and are classified from them (time-out, our
// own cancel, lost connection), never from the message text alone.

#include "core/Exceptions.h"
#include "core/Value.h"
#include "data/DataSet.h"
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class TAdoNative;

// The database engine a connection string selects.
enum class TAdoDriver { SQLite, PostgreSQL, SqlServer, Jet };

// What a failure was, as the driver's codes tell it.
enum class TAdoFailure {
    Other,
    Timeout, // the command time-out ran out (ours: SQLite interrupt, PostgreSQL 57014 not cancelled by us)
    Cancelled, // we cancelled the statement (Esc in the wait window)
    ConnectionLost, // the server ended the connection, or it could not be made
};

// One entry of a connection's error collection (the errors of its last failure).
struct TAdoErrorInfo {
    QString SqlState; // PostgreSQL and ODBC: the five-character SQLSTATE
    int NativeError = 0; // SQLite: the result code; ODBC: the server's error number
    QString Description;
};

// A failed database operation.
class EAdoError : public Exception {
public:
    explicit EAdoError(const QString& message, TAdoFailure failure = TAdoFailure::Other,
        QString sqlState = {}, int nativeError = 0);
    QString className() const override { return QStringLiteral("EAdoError"); }
    TAdoFailure Failure() const noexcept { return FFailure; }
    const QString& SqlState() const noexcept { return FSqlState; }
    int NativeError() const noexcept { return FNativeError; }

private:
    TAdoFailure FFailure;
    QString FSqlState;
    int FNativeError;
};

// Where a connection string leads.
struct TAdoTarget {
    TAdoDriver Driver = TAdoDriver::SQLite;
    QString QtDriver; // "QSQLITE", "QPSQL", "QODBC"; empty for Jet
    QString DatabaseName; // SQLite: the file or ":memory:"; PostgreSQL: the database; ODBC: the driver string
    QString HostName;
    int Port = -1;
    QString UserName;
    QString Password;
    int ConnectTimeout = 15; // seconds
};

// Reads an ADO-style connection string ("Provider=...;Data Source=...;..."):
// - no provider, or "SQLite": SQLite; "Data Source" is the file or ":memory:" (default).
// - "PostgreSQL": "Data Source" host, "Port", "Initial Catalog" database, "User ID", "Password".
// - "SQLOLEDB", "SQLNCLI..." or "MSOLEDBSQL": SQL Server through ODBC with the FreeTDS driver
//   ("Data Source" server[,port], "Initial Catalog", "User ID", "Password").
// - "Microsoft.Jet..." or "Microsoft.ACE...": Jet (opening it fails).
// An unknown provider raises EAdoError.
TAdoTarget ParseAdoConnectionString(const QString& connectionString);
// The ODBC driver string for a SQL Server target (values in braces where they need them).
QString OdbcConnectString(
    const QString& server, int port, const QString& database, const QString& user, const QString& password);

// The columns and rows of a result, read into memory (the recordset an asynchronous fetch
// hands over).
struct TAdoRecordset {
    QList<FieldDef> Fields;
    std::vector<std::vector<Value>> Rows;
};
using TAdoRecordsetPtr = std::shared_ptr<TAdoRecordset>;

// Where the rows of a query go while the driver reads them: first the columns, then each row
// (values in column order, in the form of the column's field), so that a reader can keep them
// without copying.
class TAdoRowSink {
public:
    virtual ~TAdoRowSink() = default;
    // rowCount: the number of rows that will come when the driver knows it, else -1.
    virtual void Columns(const QList<FieldDef>& fields, int rowCount) = 0;
    virtual void Row(std::vector<Value>&& values) = 0;
};

// Checks a table or column name that a caller passes into a statement the library builds:
// letters, digits and "_" (not first a digit), optionally "schema.name". Raises EAdoError
// naming it otherwise. Names are not quoted, so the server's case folding applies.
void CheckSqlIdentifier(const QString& name);
bool IsSqlIdentifier(const QString& name);

class TADOConnection : public QObject {
public:
    explicit TADOConnection(QObject* owner = nullptr);
    ~TADOConnection() override;

    QString ConnectionString() const { return FConnectionString; }
    void SetConnectionString(const QString& value); // closes an open connection
    // Seconds a statement may run (0: no limit); data sets take it as their default.
    int CommandTimeout() const { return FCommandTimeout; }
    void SetCommandTimeout(int seconds) { FCommandTimeout = seconds; }

    void Open();
    void Close();
    bool Connected() const;
    void SetConnected(bool on) { on ? Open() : Close(); }
    TAdoDriver Driver() const { return FTarget.Driver; }

    // Whether a transaction is open: the driver's own state where it tells (PostgreSQL,
    // SQLite), else what we started and have not ended.
    bool InTransaction() const;
    // Starts a transaction; the result is the nesting level the provider reports (1).
    int BeginTrans();
    // Commit and rollback; with no open transaction both raise EAdoError.
    void CommitTrans();
    void RollbackTrans();

    // The errors of the last failure (empty after a success).
    const QList<TAdoErrorInfo>& Errors() const { return FErrors; }

    // Runs a statement with bound positional parameters ("?"); the number of rows it changed.
    // timeoutSeconds < 0: the connection's CommandTimeout.
    int Execute(const QString& sql, const ValueList& params = {}, int timeoutSeconds = -1);

    // The Qt connection and the driver's own handle (valid while connected).
    QSqlDatabase Database() const;
    TAdoNative& Native() const;

    // Raises the failure of a statement run on this connection, classified (see TAdoFailure)
    // and recorded in Errors(). timedOut/cancelled: what the run's own watch saw.
    [[noreturn]] void RaiseQueryError(const QSqlQuery& query, bool timedOut, bool cancelled);
    [[noreturn]] void RaiseError(
        const QString& message, TAdoFailure failure, const QString& sqlState, int nativeError);
    void ClearErrors() { FErrors.clear(); }

private:
    void CheckConnected() const;

    QString FConnectionString;
    TAdoTarget FTarget;
    QString FQtName;
    int FCommandTimeout = 30;
    bool FTracking = false; // our own record of an open transaction
    QList<TAdoErrorInfo> FErrors;
    std::unique_ptr<TAdoNative> FNative;
};

enum TLockType { ltReadOnly, ltOptimistic };
enum TCursorType { ctOpenForwardOnly, ctStatic };

// A data set over one statement. Opening runs the command on the connection and reads every
// row into the data set's records; the parameters bind to "?" places in order. With an update
// target (table and key column) posting a record writes it back: an UPDATE by key for an edited
// record, an INSERT for a new one, whose key the database may generate (it is read back into
// the key field).
class TADODataSet : public DataSet {
public:
    explicit TADODataSet(QObject* owner = nullptr);
    ~TADODataSet() override;

    TADOConnection* Connection() const { return FConnection; }
    void SetConnection(TADOConnection* connection);
    const QString& CommandText() const { return FCommandText; }
    void SetCommandText(const QString& sql); // closes an open data set
    // Seconds; 30 at creation, the connection's when one is set.
    int CommandTimeout() const { return FCommandTimeout; }
    void SetCommandTimeout(int seconds) { FCommandTimeout = seconds; }
    // Parameter parsing of the command text: caller SQL always runs as written, so this
    // only records the setting (":name" and "::cast" are never placeholders).
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool on) { FParamCheck = on; }
    TLockType LockType() const { return FLockType; }
    void SetLockType(TLockType t) { FLockType = t; }
    TCursorType CursorType() const { return FCursorType; }
    void SetCursorType(TCursorType t) { FCursorType = t; }
    // Bound values for "?" places (statements the library builds).
    ValueList Parameters;

    // Opens: runs the command (a data set with a recordset assigned takes its rows instead).
    void open();
    void setActive(bool on) { on ? open() : close(); }
    // Takes a fetched recordset as its rows and opens (nullptr: stays closed).
    void SetRecordset(TAdoRecordsetPtr recordset);
    // The rows of the last open as a recordset (columns and values).
    TAdoRecordsetPtr Recordset() const;

    // Posting writes to this table by this key column (both checked as identifiers).
    void SetUpdateTarget(const QString& table, const QString& keyColumn);

    // While set, an open hands the rows to this sink as they are read, in the data set's field
    // order, instead of keeping them: the data set opens with its fields and no records (for a
    // reader that keeps the rows itself, so that they are not stored twice).
    void SetRowSink(TAdoRowSink* sink) { FRowSink = sink; }
    TAdoRowSink* RowSink() const { return FRowSink; }

    // Called when the cursor opens, before the rows are read (does nothing here).
    virtual void OpenCursorHook() { }

protected:
    // The field a result column gets.
    virtual FieldDef ColumnFieldDef(const FieldDef& column) const { return column; }
    // After the rows of an open were read.
    virtual void RowsLoaded() { }
    void writeRecord(bool inserting) override;
    void eraseRecord() override;

private:
    class RowLoader;

    TADOConnection* FConnection = nullptr;
    QString FCommandText;
    int FCommandTimeout = 30;
    bool FParamCheck = true;
    TLockType FLockType = ltOptimistic;
    TCursorType FCursorType = ctStatic;
    TAdoRecordsetPtr FPending;
    TAdoRowSink* FRowSink = nullptr;
    QString FUpdateTable;
    QString FUpdateKey;
};
