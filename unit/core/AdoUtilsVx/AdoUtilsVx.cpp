/*
 * Opens ADO-style data sets and decides what happens when opening fails. CreateAdoQuery prepares a
 * data set and passes it to OpenAdoDataSet, whose loop opens it directly or lets TAsyncFetchObject
 * fetch the rows, then sorts a failure into a retry, a logged error or a quiet one. The wait
 * window and the retry question come from two replaceable hooks, and the thread-local
 * HandledFailure lets nested opens treat one error once. The provider named in the connection
 * string steers literal prefixing and the reading of native error codes. The catalogue routines
 * read name and type rows by driver, filter them, and on SQL Server list temporary tables through
 * CreateAdoQuery.
 */
#include "AdoUtilsVx.h"

#include "core/Seam.h"
#include "AdoDbVxNative.h"
#include "SysUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "uLogVx.h"

#include <QRegularExpression>
#include <exception>
#include <limits>
#include <utility>

namespace {

// Either slot may be empty, so its current() is tested before it is called.
struct WaitWindowFactorySlot : Seam<TAdoWaitWindowFactory, WaitWindowFactorySlot> { };

struct QuestionSlot : Seam<TAdoQuestion, QuestionSlot> { };

// Without the visual side a fetch waits without a window.
class TNoWaitWindow : public IAdoWaitWindow {
public:
    void Pump() override { }
    // With no window there is no key to report, so a fetch ends by finishing, failing or timing
    // out.
    bool Abort() const override { return false; }
};

// Matching is by case-sensitive substring, so similar entries are not redundant: "Query timeout
// expired" does not contain "Timeout expired." because of the small t and the missing full stop.
const QStringList& TimeoutTexts()
{
    static const QStringList texts{
        QStringLiteral("Timeout expired."),
        QStringLiteral("Časový limit vypršel"),
        QStringLiteral("Vypršel časový limit dotazu"),
        QStringLiteral("Časový limit uplynul"),
        QStringLiteral("Časový limit dotazu uplynul"),
        QStringLiteral("Query timeout expired"),
    };
    return texts;
}

// Jet's native code of a lost connection ($FC02FC02).
constexpr int kJetConnectionLost = -66913278;

bool AskTimeoutRetry()
{
    if (!QuestionSlot::current())
        return false;
    // Index 0 is the retry button of AdoTimeoutButtons. The cancel button (1) and a question
    // closed without a choice (-1) both mean no retry.
    return QuestionSlot::current()(AdoTimeoutTitle(), AdoTimeoutText(), AdoTimeoutButtons()) == 0;
}

// The failure an inner OpenAdoDataSet has already handled (asked about, logged): the in-memory
// table opens its query data set through a nested call, and the user is asked once.
// Kept as an exception_ptr: it keeps the object alive, so no later failure can share its address.
thread_local std::exception_ptr HandledFailure;

// Call it only inside a catch block: the bare throw needs a current exception and ends the program
// without one. It passes on the same exception rather than a new one, which is what lets an
// enclosing OpenAdoDataSet recognise it.
[[noreturn]] void RethrowHandled()
{
    HandledFailure = std::current_exception();
    throw;
}

int Doubled(int seconds)
{
    // Tested before multiplying, since signed overflow is undefined. The largest accepted value is
    // 1073741823, which gives 2147483646; 1073741824 raises. Zero stays zero.
    if (seconds > std::numeric_limits<int>::max() / 2)
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return seconds * 2;
}

} // namespace

TAdoWaitWindowFactory SetAdoWaitWindowFactory(TAdoWaitWindowFactory factory)
{
    return WaitWindowFactorySlot::install(std::move(factory));
}

TAdoQuestion SetAdoQuestion(TAdoQuestion question)
{
    return QuestionSlot::install(std::move(question));
}

QString AdoTimeoutTitle()
{
    return QStringLiteral("Časový limit vypršel.");
}

QString AdoTimeoutText()
{
    return QStringLiteral("Vypršel časový limit dotazu.<br>Buď je operace příliš složitá nebo je přetížený "
                          "server nebo zpomalená "
                          "síť.<br>Také se může jednat o problém na serveru.<br>Pokud nejde o problém sítě "
                          "nebo serveru, kontaktujte "
                          "prosím technickou podporu.<br><br>Chcete zkusit opakovat operaci s dvojnásobným "
                          "časovým limitem<br>nebo "
                          "chcete operaci zrušit?");
}

QStringList AdoTimeoutButtons()
{
    // The order is part of the contract with AskTimeoutRetry, which takes index 0 as consent.
    return {QStringLiteral("Opakovat akci"), QStringLiteral("Zrušit ")};
}

// ---- query data sets ----

std::unique_ptr<TADODataSetVx> CreateAdoQuery(const QString& SQL, bool Open, bool ReadOnly,
    TADOConnection* Connection, TLogVx* Log, int CommandTimeout, bool Async, const QString& AText)
{
    auto ds = std::make_unique<TADODataSetVx>();
    if (ReadOnly)
        ds->SetLockType(ltReadOnly);
    ds->SetConnection(Connection);
    if (Open && Connection && !Connection->Connected()) {
        Connection->Open();
        AbAssert(false, QStringLiteral("AdoConnection neni pripojeny"));
    }
    // Works on a copy, so the caller's text stays as it was; the prefixed form is what the data
    // set runs and what OpenAdoDataSet later logs.
    QString sql = SQL;
    if (Connection && IsMsSqlConnectionString(Connection->ConnectionString()))
        PrefixUnicodeLiterals(sql);
    // Switched off before the command text is assigned, so that the assignment already happens
    // without parameter checking.
    ds->SetParamCheck(false);
    ds->SetCommandText(sql);
    // Zero does not mean "no limit" here: any value below 1 takes the connection's time-out, and
    // without a connection the data set keeps its own default.
    if (CommandTimeout >= 1)
        ds->SetCommandTimeout(CommandTimeout);
    else if (Connection)
        ds->SetCommandTimeout(Connection->CommandTimeout());
    ds->disableControls();
    // KeyEscapeBreak is passed as false, so Esc cannot break off this open and leave the caller
    // with a closed data set.
    if (Open)
        OpenAdoDataSet(ds.get(), Connection, Async, AText, false, Log); // a failure frees ds on its way out
    return ds;
}

void OpenAdoDataSet(DataSet* ADataSet, TADOConnection* Connection, bool Async, const QString& AText,
    bool KeyEscapeBreak, TLogVx* Log)
{
    // The plain ADO data set takes precedence; the command interface is used only when that cast
    // fails. An object that is neither is refused before anything is opened.
    auto* ado = dynamic_cast<TADODataSet*>(ADataSet);
    auto* command = dynamic_cast<IAdoCommandDataSet*>(ADataSet);
    QString sql;
    if (ado)
        sql = ado->CommandText();
    else if (command)
        sql = command->AdoCommandText();
    else
        RaiseInternalError(QString());

    // Each pass is one attempt to open. It ends by return or by an exception; only an accepted
    // retry comes round again.
    while (true) {
        try {
            // Away from the main thread Async is ignored and the data set opens in the ordinary
            // way, without a wait window.
            if (Async && IsMainThread()) {
                // The in-memory table fetches asynchronously through its own AsyncFetch setting.
                if (!ado)
                    throw EAssertionFailed(
                        QStringLiteral("Pouzij AdoMD.AsyncFetch"), QStringLiteral("AdoUtilsVx"), __LINE__);
                // The time-out is read afresh on each pass, so a retry runs with the doubled
                // value.
                TAdoRecordsetPtr rs;
                TAsyncFetchObject::GetRecordSet(
                    sql, Connection, AText, KeyEscapeBreak, ado->CommandTimeout(), rs);
                if (rs)
                    ado->SetRecordset(rs);
            } else if (ado) {
                ado->open();
            } else {
                // This call may come back into OpenAdoDataSet for the inner query data set, with
                // its own handling of failures.
                command->OpenFromAdo();
            }
            return;
        } catch (const std::exception& e) {
            // Must stay ahead of the classification. When the nested call has already asked or
            // logged, the same exception arrives here again; without this test the user would be
            // asked twice and the SQL recorded twice.
            if (HandledFailure && std::current_exception() == HandledFailure)
                throw;
            // A time-out inside a transaction or on another thread is not offered for retry and
            // falls through to the general logging below. A null Connection counts as having no
            // transaction.
            if (IsTimeoutError(e) && !(Connection && Connection->InTransaction()) && IsMainThread()) {
                if (AskTimeoutRetry()) {
                    ReportCommandTimeout(sql, Log);
                    // For a command data set the limit belongs to its inner query data set, so
                    // that one is changed. The doubling stays on the data set and builds up: 30 s
                    // becomes 60 s, then 120 s after a second accepted retry.
                    TADODataSet* target = ado ? ado : command->AdoDataSet();
                    if (!target)
                        RaiseInternalError(QString());
                    target->SetCommandTimeout(Doubled(target->CommandTimeout()));
                    continue;
                }
                // Reached when the user declines or no question is installed. An accepted retry
                // leaves only a warning in the log, while this path also puts the SQL into the
                // debug information.
                LogSqlError(false, sql, Log);
                RethrowHandled();
            }
            // Without a connection the kind comes from an empty string and is tdNull, so only the
            // failure code and the message texts can mark a lost connection.
            const bool silent = IsConnectionError(
                Connection, GetDatabaseKind(Connection ? Connection->ConnectionString() : QString()), e);
            LogSqlError(silent, sql, Log);
            RethrowHandled();
        }
    }
}

void TAsyncFetchObject::GetRecordSet(const QString& SQL, TADOConnection* Connection, const QString& AText,
    bool KeyEscapeBreak, int CommandTimeout, TAdoRecordsetPtr& Recordset)
{
    // Cleared first, so a caller never finds an earlier result here when the call below raises.
    Recordset = nullptr;
    if (!Connection)
        throw EAdoError(QStringLiteral("Missing Connection or ConnectionString"));
    if (!Connection->Connected())
        Connection->Open();
    // An installed factory must hand back a window, as Poll calls it without a null check. The
    // window is local to this call and goes away on every exit, an exception included.
    std::unique_ptr<IAdoWaitWindow> wait = WaitWindowFactorySlot::current()
        ? WaitWindowFactorySlot::current()(AText)
        : std::make_unique<TNoWaitWindow>();
    // Polled about every 100 ms while the statement runs on the caller's connection: the wait
    // window stays painted, and Esc (when allowed) cancels the statement on the server.
    TAdoRunWatch watch;
    watch.TimeoutSeconds = CommandTimeout;
    // Pump comes before Abort, so an Esc handled in this round counts at once. The lambda refers
    // to the local wait and must not be kept beyond this call.
    watch.Poll = [&wait, KeyEscapeBreak] {
        wait->Pump();
        return KeyEscapeBreak && wait->Abort();
    };
    // IsConnectionError reads the connection's error list after a failure; entries left by an
    // earlier statement could make an unrelated error look like a lost connection.
    Connection->ClearErrors();
    Recordset = Connection->Native().Query(*Connection, SQL, {}, watch);
}

// ---- classification ----

bool IsTimeoutError(const QString& Msg)
{
    for (const QString& t : TimeoutTexts())
        if (Msg.contains(t))
            return true;
    return false;
}

bool IsTimeoutError(const std::exception& E)
{
    // The driver's failure code is tried first because it does not depend on the language of the
    // message. Other exceptions, and ADO errors with another code, are judged by their text.
    if (const auto* ado = dynamic_cast<const EAdoError*>(&E))
        if (ado->Failure() == TAdoFailure::Timeout)
            return true;
    if (const auto* ex = dynamic_cast<const Exception*>(&E))
        return IsTimeoutError(ex->message());
    return IsTimeoutError(QString::fromUtf8(E.what()));
}

bool IsConnectionError(TADOConnection* Connection, TTypDB Kind, const std::exception& E)
{
    const auto* ado = dynamic_cast<const EAdoError*>(&E);
    if (ado && ado->Failure() == TAdoFailure::ConnectionLost)
        return true;
    const auto* ex = dynamic_cast<const Exception*>(&E);
    // The message texts are compared before the null check below, so they work without a
    // connection too.
    const QString msg = ex ? ex->message() : QString::fromUtf8(E.what());
    if (msg.contains(QStringLiteral("Došlo k obecné chybě sítě"))
        || msg.contains(QStringLiteral("Neúspěšné připojení")))
        return true;
    if (!Connection)
        return false;
    // The driver's own codes of a lost connection (a native code 0 tells nothing here).
    for (const TAdoErrorInfo& info : Connection->Errors()) {
        // Class 08 is matched by prefix, so "08001" and "08006" both count. The 57P codes are
        // listed one by one because others of class 57, such as a cancelled query (57014), do not
        // mean a lost connection.
        if (info.SqlState.startsWith(QLatin1String("08")) || info.SqlState == QLatin1String("57P01")
            || info.SqlState == QLatin1String("57P02") || info.SqlState == QLatin1String("57P03"))
            return true;
        // Native numbers have a meaning only within one driver, hence the test of Kind beside
        // each. The Jet constant is $FC02FC02 read as a signed 32-bit number: 4228054018 -
        // 4294967296 = -66913278.
        if ((Kind == tdMSSQL && info.NativeError == 11)
            || (Kind == tdMSJet && info.NativeError == kJetConnectionLost))
            return true;
    }
    // The driver is asked last, and only while the connection still counts as open; one that is
    // closed is not reported as lost by this test.
    return Connection->Connected() && Connection->Native().ConnectionBad();
}

void ReportCommandTimeout(const QString& SQL, TLogVx* Log)
{
    if (Log)
        Log->Write(lsWarning, QStringLiteral("Timeout na příkaze: ") + SQL, false, true);
}

void LogSqlError(bool Silent, const QString& SQL, TLogVx* Log)
{
    if (Log && !Silent)
        Log->Write(lsInfo, SQL, false, true);
    // Runs even when Silent is set or Log is null, so the statement is kept in the debug
    // information in either case.
    AddDebugInfo(SQL);
}

// ---- connection strings ----

void GetConnectionStringValue(const QString& ConnectionString, const QString& Key, QString& Value)
{
    // Clearing at the start makes an absent key give an empty value. For the same reason Value
    // must not be the string passed as ConnectionString.
    Value.clear();
    const QStringList lines = ConnectionString.split(QLatin1Char(';'));
    for (const QString& line : lines) {
        // Splits at the first equals sign, so a value may contain more of them: "Key=a=b" gives
        // "a=b". Keys are compared without trimming spaces, and the first matching entry wins.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).compare(Key, Qt::CaseInsensitive) == 0) {
            Value = line.mid(eq + 1);
            return;
        }
    }
}

TTypDB GetDatabaseKind(const QString& ConnectionString)
{
    QString value;
    GetConnectionStringValue(ConnectionString, QStringLiteral("Provider"), value);
    // A substring test, so names with a version suffix such as "SQLOLEDB.1" or "SQLNCLI11" are
    // recognised.
    if (value.contains(QLatin1String("SQLOLEDB")) || value.contains(QLatin1String("SQLNCLI")))
        return tdMSSQL;
    if (value.contains(QLatin1String("Microsoft.Jet")))
        return tdMSJet;
    return tdNull;
}

bool IsMsSqlConnectionString(const QString& ConnectionString)
{
    // Searches the whole string, with the key's letter case significant, unlike GetDatabaseKind:
    // "provider=SQLOLEDB.1" is tdMSSQL there but false here.
    return ConnectionString.contains(QLatin1String("Provider=SQLOLEDB"))
        || ConnectionString.contains(QLatin1String("Provider=SQLNCLI"));
}

void PrefixUnicodeLiterals(QString& SQL)
{
    // The result grows in a separate buffer, so added prefixes do not shift the positions in SQL.
    // For example a='x''y' becomes a=N'x''y': the doubled quote is consumed as part of the literal
    // and gets no prefix of its own.
    QString out;
    out.reserve(SQL.size() + 16);
    const qsizetype n = SQL.size();
    qsizetype i = 0;
    // Copies up to and including the first `close` from i on (all of the rest when missing);
    // a doubled closing character is an escaped one.
    auto copyUntil = [&](QChar close, bool doubledEscapes) {
        while (i < n) {
            const QChar c = SQL[i];
            out += c;
            ++i;
            if (c == close) {
                // In [a]]b] the pair is copied whole and the scan goes on to the last bracket. The
                // bound check keeps a closing character at the very end from reading past the
                // text.
                if (doubledEscapes && i < n && SQL[i] == close) {
                    out += SQL[i];
                    ++i;
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = SQL[i];
        // A null character stands in after the last one, so a final "-" or "/" is copied as
        // ordinary text.
        const QChar next = i + 1 < n ? SQL[i + 1] : QChar();
        // Comments are copied whole, so an apostrophe inside one, as in "-- don't", does not open
        // a literal and upset the rest of the scan.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            copyUntil(QLatin1Char('\n'), false);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = SQL.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += SQL.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('[')) {
            copyUntil(QLatin1Char(']'), true);
        } else if (c == QLatin1Char('"')) {
            // The opening quote is copied by hand first; copyUntil would otherwise take it for the
            // closing one and stop at once.
            out += c;
            ++i;
            copyUntil(QLatin1Char('"'), true);
        } else if (c == QLatin1Char('\'')) {
            if (i > 0 && SQL[i - 1] != QLatin1Char('N') && SQL[i - 1] != QLatin1Char('n'))
                out += QLatin1Char('N');
            out += c;
            ++i;
            copyUntil(QLatin1Char('\''), true);
        } else {
            out += c;
            ++i;
        }
    }
    SQL = out;
}

// ---- catalogue ----

QString MsSqlTempTablesSql()
{
    // SQL Server pads a local temporary table's name in tempdb with underscores and a suffix, so
    // the name is cut at the first "___". OBJECT_ID then resolves the short name for the current
    // session, and comparing ids drops tables of the same name from other sessions. The [_] form
    // makes LIKE match a real underscore instead of any character.
    return QStringLiteral("SELECT   name = SUBSTRING(t.name, 1, CHARINDEX('___', t.name)-1),   t.[object_id] "
                          "FROM tempdb.sys.tables AS t "
                          "WHERE t.name LIKE '#%[_][_][_]%'   AND t.[object_id] =   OBJECT_ID('tempdb..' + "
                          "SUBSTRING(t.name, 1, "
                          "CHARINDEX('___', t.name)-1))");
}

QList<TAdoTableRow> ReadAdoTableCatalogue(TADOConnection* Connection)
{
    QList<TAdoTableRow> rows;
    QString sql;
    switch (Connection->Driver()) {
    case TAdoDriver::PostgreSQL:
        // The session's own temporary schema only; other sessions' temporary tables are not ours.
        sql = QStringLiteral("SELECT c.relname, CASE WHEN n.oid = pg_my_temp_schema() THEN 'LOCAL TEMPORARY' "
                             "WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN 'SYSTEM TABLE' "
                             "WHEN c.relkind IN ('v', 'm') THEN 'VIEW' ELSE 'TABLE' END "
                             "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.relkind IN ('r', 'p', 'v', 'm') AND (n.oid = pg_my_temp_schema() "
                             "OR n.nspname IN ('pg_catalog', 'information_schema') OR n.nspname = ANY "
                             "(current_schemas(false))) "
                             "ORDER BY 1");
        break;
    case TAdoDriver::SQLite:
        // The backslash escape makes the underscore literal, so a user table such as "sqliteX" is
        // not marked as a system one. Temporary tables come from their own master table; temporary
        // views are not listed.
        sql = QStringLiteral("SELECT name, CASE WHEN name LIKE 'sqlite\\_%' ESCAPE '\\' THEN 'SYSTEM TABLE' "
                             "WHEN type = 'view' THEN 'VIEW' ELSE 'TABLE' END FROM sqlite_master WHERE type "
                             "IN ('table', 'view') "
                             "UNION ALL SELECT name, 'LOCAL TEMPORARY' FROM sqlite_temp_master WHERE type = "
                             "'table' ORDER BY 1");
        break;
    default: {
        // Other drivers go through Qt's own listing, which has no category for temporary tables,
        // so no row here is typed LOCAL TEMPORARY.
        const QSqlDatabase db = Connection->Database();
        for (const QString& t : db.tables(QSql::Tables))
            rows.append({t, QStringLiteral("TABLE")});
        for (const QString& t : db.tables(QSql::Views))
            rows.append({t, QStringLiteral("VIEW")});
        for (const QString& t : db.tables(QSql::SystemTables))
            rows.append({t, QStringLiteral("SYSTEM TABLE")});
        return rows;
    }
    }
    TAdoRunWatch watch;
    const TAdoRecordsetPtr rs = Connection->Native().Query(*Connection, sql, {}, watch);
    // Columns are read by position: both statements above must give the name first and the type
    // second.
    for (const auto& r : rs->Rows)
        rows.append({r[0].toString(), r[1].toString()});
    return rows;
}

// Appends without clearing, and a row whose type matches none of the four texts is dropped.
void AddAdoTableNames(const QList<TAdoTableRow>& Rows, TTypDB TypDb, TTableTypesVx Types, QStringList& List)
{
    for (const TAdoTableRow& r : Rows) {
        if (TypDb == tdMSJet && r.Name.compare(QLatin1String("Chyby"), Qt::CaseInsensitive) == 0)
            continue;
        if ((r.Type == QLatin1String("TABLE") && Types.contains(ttTable))
            || (r.Type == QLatin1String("VIEW") && Types.contains(ttView))
            || (r.Type == QLatin1String("SYSTEM TABLE") && Types.contains(ttSystemTable))
            || (r.Type == QLatin1String("LOCAL TEMPORARY") && Types.contains(ttLocalTempTable)
                && TypDb != tdMSSQL))
            List.append(r.Name);
    }
}

void GetAdoTableNames(TADOConnection* Connection, TTypDB TypDb, QStringList& List, TTableTypesVx Types)
{
    if (!Connection)
        throw EAssertionFailed(QStringLiteral("Connection"), QStringLiteral("AdoUtilsVx"), __LINE__);
    if (!Connection->Connected())
        throw EAssertionFailed(
            QStringLiteral("Connection.Connected"), QStringLiteral("AdoUtilsVx"), __LINE__);
    // Cleared only after both checks, so a failed assertion leaves the caller's list as it was.
    List.clear();
    AddAdoTableNames(ReadAdoTableCatalogue(Connection), TypDb, Types, List);
    // Follows the catalogue names, since GetTempTableNames appends. AddAdoTableNames skips local
    // temporary rows for this kind, which keeps them from being added twice.
    if (Types.contains(ttLocalTempTable) && TypDb == tdMSSQL)
        GetTempTableNames(Connection, List);
}

void GetTempTableNames(TADOConnection* Connection, QStringList& List)
{
    if (!Connection)
        throw EAssertionFailed(QStringLiteral("Connection"), QStringLiteral("AdoUtilsVx"), __LINE__);
    if (!Connection->Connected())
        throw EAssertionFailed(
            QStringLiteral("Connection.Connected"), QStringLiteral("AdoUtilsVx"), __LINE__);
    // Chosen by the connection's actual driver, not by a TTypDB value from the caller. The query
    // data set is owned here and freed on return.
    if (Connection->Driver() == TAdoDriver::SqlServer) {
        const auto q = CreateAdoQuery(MsSqlTempTablesSql(), true, true, Connection);
        for (int r = 0; r < q->recordCount(); ++r)
            List.append(q->value(r, QStringLiteral("name")).toString());
        return;
    }
    // Elsewhere the whole catalogue is read and only the temporary rows are kept.
    for (const TAdoTableRow& r : ReadAdoTableCatalogue(Connection))
        if (r.Type == QLatin1String("LOCAL TEMPORARY"))
            List.append(r.Name);
}
