// The connection: connection strings, opening, transactions and the classification of failures.
#include "AdoDbVxBase.h"
#include "AdoDbVxNative.h"
#include "AdoUtilsVx.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

EAdoError::EAdoError(const QString& message, TAdoFailure failure, QString sqlState, int nativeError)
    : Exception(message), FFailure(failure), FSqlState(std::move(sqlState)), FNativeError(nativeError)
{
}

// ---- connection strings ----

namespace {

// Reads one entry, trimmed. The parser takes an empty provider or source as not given and applies
// its default.
QString Entry(const QString& cs, const char* key)
{
    QString v;
    GetConnectionStringValue(cs, QString::fromLatin1(key), v);
    return v.trimmed();
}

// An ODBC attribute value, in braces when it holds a character that would end it.
QString OdbcValue(const QString& v)
{
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) && !v.contains(QLatin1Char('}'))
        && v.trimmed() == v)
        return v;
    // A closing brace is doubled so that it does not end the quoted value: a;b}c becomes {a;b}}c}.
    QString escaped = v;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

// Leaves out what is not set: a port of 0 or less, an empty database, and the password together
// with an empty user. Server db1, port -1, database AWB and no user give
// DRIVER={FreeTDS};SERVER=db1;DATABASE=AWB;TDS_Version=7.4;ClientCharset=UTF-8.
QString OdbcConnectString(
    const QString& server, int port, const QString& database, const QString& user, const QString& password)
{
    QStringList parts{QStringLiteral("DRIVER={FreeTDS}"), QStringLiteral("SERVER=") + OdbcValue(server)};
    if (port > 0)
        parts << QStringLiteral("PORT=%1").arg(port);
    if (!database.isEmpty())
        parts << QStringLiteral("DATABASE=") + OdbcValue(database);
    if (!user.isEmpty())
        parts << QStringLiteral("UID=") + OdbcValue(user) << QStringLiteral("PWD=") + OdbcValue(password);
    parts << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';'));
}

TAdoTarget ParseAdoConnectionString(const QString& cs)
{
    TAdoTarget t;
    const QString provider = Entry(cs, "Provider");
    const QString source = Entry(cs, "Data Source");
    bool ok = false;
    const int timeout = Entry(cs, "Connect Timeout").toInt(&ok);
    // A missing, non-numeric, zero or negative time-out keeps the default of 15 seconds.
    if (ok && timeout > 0)
        t.ConnectTimeout = timeout;
    t.UserName = Entry(cs, "User ID");
    t.Password = Entry(cs, "Password");
    if (provider.isEmpty() || provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        t.Driver = TAdoDriver::SQLite;
        t.QtDriver = QStringLiteral("QSQLITE");
        t.DatabaseName = source.isEmpty() ? QStringLiteral(":memory:") : source;
    } else if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        t.Driver = TAdoDriver::PostgreSQL;
        t.QtDriver = QStringLiteral("QPSQL");
        t.HostName = source.isEmpty() ? QStringLiteral("127.0.0.1") : source;
        const int port = Entry(cs, "Port").toInt(&ok);
        // Only a port that is missing or not a number falls back to 5432.
        t.Port = ok ? port : 5432;
        t.DatabaseName = Entry(cs, "Initial Catalog");
    } else if (provider.contains(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)
        || provider.contains(QLatin1String("SQLNCLI"), Qt::CaseInsensitive)
        || provider.contains(QLatin1String("MSOLEDBSQL"), Qt::CaseInsensitive)) {
        t.Driver = TAdoDriver::SqlServer;
        t.QtDriver = QStringLiteral("QODBC");
        // "server,port" as SQL Server writes it.
        QString server = source;
        int port = -1;
        // Splits at the last comma, and only when a number follows: "srv, 1433" gives srv and
        // 1433, while "srv,abc" stays whole as the server name with port -1.
        if (const qsizetype comma = source.lastIndexOf(QLatin1Char(',')); comma > 0) {
            const int p = source.mid(comma + 1).trimmed().toInt(&ok);
            if (ok) {
                server = source.left(comma).trimmed();
                port = p;
            }
        }
        t.HostName = server;
        t.Port = port;
        // ODBC takes everything in this one string, so Open sets no host, port or user for SQL
        // Server.
        t.DatabaseName
            = OdbcConnectString(server, port, Entry(cs, "Initial Catalog"), t.UserName, t.Password);
    } else if (provider.contains(QLatin1String("Microsoft.Jet"), Qt::CaseInsensitive)
        || provider.contains(QLatin1String("Microsoft.ACE"), Qt::CaseInsensitive)) {
        // Jet is returned as a normal target without a Qt driver; Open refuses it before it asks
        // Qt for a connection.
        t.Driver = TAdoDriver::Jet;
        t.DatabaseName = source;
    } else {
        throw EAdoError(QStringLiteral("Unknown database provider \"%1\"").arg(provider));
    }
    return t;
}

bool IsSqlIdentifier(const QString& name)
{
    // Static, so the pattern is compiled once. One dot group is allowed: dbo.goods passes, a.b.c
    // and 1abc do not.
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

void CheckSqlIdentifier(const QString& name)
{
    if (!IsSqlIdentifier(name))
        throw EAdoError(QStringLiteral("Invalid table or column name \"%1\"").arg(name));
}

// ---- the connection ----

TADOConnection::TADOConnection(QObject* owner) : QObject(owner)
{
    // Qt registers connections by name for the whole process, and adding a name again replaces the
    // earlier connection, so each object needs its own name. The counter is atomic because objects
    // may be created in different threads.
    static QAtomicInt counter;
    FQtName = QStringLiteral("kv_ado_%1").arg(counter.fetchAndAddRelaxed(1));
}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetConnectionString(const QString& value)
{
    // Setting the same string again leaves an open connection, and a transaction on it, untouched.
    if (value == FConnectionString)
        return;
    // The old connection goes before the string changes. FTarget keeps the old target until the
    // next Open parses the new string, so Driver() follows only then.
    Close();
    FConnectionString = value;
}

QSqlDatabase TADOConnection::Database() const
{
    // The false argument stops Qt from opening the connection as a side effect of looking it up,
    // which would make Connected() change the state it reports.
    return QSqlDatabase::database(FQtName, false);
}

TAdoNative& TADOConnection::Native() const
{
    CheckConnected();
    return *FNative;
}

bool TADOConnection::Connected() const
{
    return FNative && Database().isOpen();
}

void TADOConnection::CheckConnected() const
{
    // FNative marks the connection as open: Open creates it last and Close drops it first. It does
    // not show whether the server is still there.
    if (!FNative)
        throw EAdoError(QStringLiteral("Operation not allowed when the connection is closed"));
}

void TADOConnection::Open()
{
    // Opening an open connection does nothing; in particular it does not clear Errors().
    if (FNative)
        return;
    FErrors.clear();
    FTarget = ParseAdoConnectionString(FConnectionString);
    if (FTarget.Driver == TAdoDriver::Jet)
        RaiseError(
            QStringLiteral("The Microsoft Jet (Access) database provider is not available on this system: "
                           "use SQLite or PostgreSQL"),
            TAdoFailure::Other, {}, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(FTarget.QtDriver, FQtName);
        db.setDatabaseName(FTarget.DatabaseName);
        if (!FTarget.HostName.isEmpty() && FTarget.Driver == TAdoDriver::PostgreSQL)
            db.setHostName(FTarget.HostName);
        if (FTarget.Port > 0 && FTarget.Driver == TAdoDriver::PostgreSQL)
            db.setPort(FTarget.Port);
        if (FTarget.Driver == TAdoDriver::PostgreSQL) {
            db.setUserName(FTarget.UserName);
            db.setPassword(FTarget.Password);
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(FTarget.ConnectTimeout));
        } else if (FTarget.Driver == TAdoDriver::SQLite) {
            // SQLite waits up to 5000 ms for a lock held by another connection before the
            // statement fails as busy.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        if (!db.open()) {
            // The error is copied out first because the next line lets go of the handle. Qt
            // expects no handle to a connection to remain when removeDatabase is called.
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(FQtName);
            const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            RaiseError(text.trimmed().isEmpty() ? QStringLiteral("The database connection could not be made")
                                                : text.trimmed(),
                TAdoFailure::ConnectionLost, e.nativeErrorCode(), 0);
        }
        // Created only after a successful open, so a failed one leaves FNative null and Open can
        // be tried again.
        FNative = std::make_unique<TAdoNative>(FTarget.Driver, db);
    }
    FTracking = false;
}

void TADOConnection::Close()
{
    if (!FNative)
        return;
    // The native wrapper was built on the open Qt connection, so it goes before that connection is
    // closed.
    FNative.reset();
    {
        // The inner block ends the life of this handle before removeDatabase, which warns about a
        // connection still in use if a copy remains.
        QSqlDatabase db = Database();
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(FQtName);
    FTracking = false;
}

bool TADOConnection::InTransaction() const
{
    if (!FNative)
        return false;
    const int state = FNative->TransactionState();
    // A negative state means that the driver cannot tell, and our own record answers. Otherwise 0
    // is no transaction, while 1 and 2 both count as open: 2 is one that a failed statement has
    // spoiled.
    return state >= 0 ? state >= 1 : FTracking;
}

int TADOConnection::BeginTrans()
{
    CheckConnected();
    FErrors.clear();
    // Where the driver reports its state, this also catches a transaction that was started by a
    // plain SQL statement through Execute, which FTracking does not know about.
    if (InTransaction())
        RaiseError(
            QStringLiteral("A transaction is already open on this connection"), TAdoFailure::Other, {}, 0);
    QSqlDatabase db = Database();
    if (!db.transaction()) {
        const QSqlError e = db.lastError();
        RaiseError(e.text(), FNative->ConnectionBad() ? TAdoFailure::ConnectionLost : TAdoFailure::Other,
            e.nativeErrorCode(), 0);
    }
    // Set only after the driver has accepted the start, so a failed begin is not recorded as open.
    FTracking = true;
    return 1;
}

void TADOConnection::CommitTrans()
{
    CheckConnected();
    FErrors.clear();
    if (!InTransaction())
        RaiseError(QStringLiteral("No transaction is open on this connection"), TAdoFailure::Other, {}, 0);
    // PostgreSQL answers COMMIT of a transaction that a failed statement spoiled with a
    // rollback and no error: say so instead of reporting success.
    if (FNative->TransactionState() == 2) {
        Database().rollback();
        // Cleared before RaiseError, which does not return.
        FTracking = false;
        RaiseError(QStringLiteral("The transaction was rolled back: a statement in it had failed"),
            TAdoFailure::Other, QStringLiteral("25P02"), 0);
    }
    QSqlDatabase db = Database();
    const bool ok = db.commit();
    // Our record ends here whether or not the commit worked. On a driver that reports its state,
    // InTransaction still tells if the transaction stayed open after a failure.
    FTracking = false;
    if (!ok) {
        const QSqlError e = db.lastError();
        RaiseError(e.text(), FNative->ConnectionBad() ? TAdoFailure::ConnectionLost : TAdoFailure::Other,
            e.nativeErrorCode(), 0);
    }
}

void TADOConnection::RollbackTrans()
{
    CheckConnected();
    FErrors.clear();
    // A spoiled PostgreSQL transaction counts as open here, so it can be rolled back, although
    // CommitTrans refuses it.
    if (!InTransaction())
        RaiseError(QStringLiteral("No transaction is open on this connection"), TAdoFailure::Other, {}, 0);
    QSqlDatabase db = Database();
    const bool ok = db.rollback();
    FTracking = false;
    if (!ok) {
        const QSqlError e = db.lastError();
        RaiseError(e.text(), FNative->ConnectionBad() ? TAdoFailure::ConnectionLost : TAdoFailure::Other,
            e.nativeErrorCode(), 0);
    }
}

int TADOConnection::Execute(const QString& sql, const ValueList& params, int timeoutSeconds)
{
    CheckConnected();
    FErrors.clear();
    // Only a negative value takes the connection's setting: with that at 30, -1 runs with 30
    // seconds, while 0 is passed on as no limit.
    return FNative->Exec(*this, sql, params, timeoutSeconds < 0 ? FCommandTimeout : timeoutSeconds);
}

void TADOConnection::RaiseError(
    const QString& message, TAdoFailure failure, const QString& sqlState, int nativeError)
{
    TAdoErrorInfo info;
    info.SqlState = sqlState;
    info.NativeError = nativeError;
    info.Description = message;
    // Replaces the whole list before throwing, so a handler that catches the exception finds
    // exactly this failure in Errors().
    FErrors = {info};
    throw EAdoError(message, failure, sqlState, nativeError);
}

void TADOConnection::RaiseQueryError(const QSqlQuery& query, bool timedOut, bool cancelled)
{
    const QSqlError e = query.lastError();
    QString text = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
    // PostgreSQL and ODBC report a SQLSTATE, SQLite its numeric result code.
    QString sqlState;
    int native = 0;
    bool numeric = false;
    const int code = e.nativeErrorCode().toInt(&numeric);
    // The driver is checked too because a PostgreSQL SQLSTATE can consist of digits alone: 23505
    // would pass as a number but has to stay a state. For ODBC, 08S01 is not numeric and becomes
    // the state.
    if (numeric && FTarget.Driver != TAdoDriver::PostgreSQL)
        native = code;
    else
        sqlState = e.nativeErrorCode();

    TAdoFailure failure = TAdoFailure::Other;
    // Looks at the connection itself as well as the code, so a loss is recognised even when the
    // statement's error carries no state for it.
    const bool closed = !Database().isOpen() || (FNative && FNative->ConnectionBad());
    // Our own cancel is tested first, since PostgreSQL reports 57014 for it as well and the next
    // test would call it a time-out. A time-out in turn wins over a lost connection.
    if (cancelled)
        failure = TAdoFailure::Cancelled;
    else if (timedOut || (FTarget.Driver == TAdoDriver::PostgreSQL && sqlState == QLatin1String("57014")))
        failure = TAdoFailure::Timeout;
    else if (closed || sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
        || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03")
        || (FTarget.Driver == TAdoDriver::SqlServer && native == 11))
        failure = TAdoFailure::ConnectionLost;
    // Comes after the classification because the substitute text depends on it.
    if (text.isEmpty())
        text = failure == TAdoFailure::ConnectionLost
            ? QStringLiteral("The connection to the database was lost")
            : QStringLiteral("The statement failed");
    RaiseError(text, failure, sqlState, native);
}
