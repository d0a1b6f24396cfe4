// The driver's own side of a connection (see AdoDbVxNative.h).
#include "AdoDbVxNative.h"

#include "core/DateTime.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <chrono>
#include <cmath>
#include <limits>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr int kUnboundedTextWidth = 30;

// The pointer a Qt driver or result hands out as its handle ("PGconn*", "sqlite3*", ...).
void* HandlePointer(const QVariant& h, const char* typeName)
{
    // The type name must match exactly, since the cast below reads the variant's storage as a
    // pointer without a check of its own. Another driver's handle gives nullptr, which callers
    // take as "not this database".
    if (!h.isValid() || qstrcmp(h.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

QString CurrencyText(Currency c)
{
    const int64_t raw = c.raw();
    // Negated as unsigned, because the lowest int64 has no positive counterpart and negating it
    // signed would overflow.
    const uint64_t abs = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    // The sign is written apart because the whole part can be zero. The fraction is padded to four
    // digits, which presupposes a Scale of 10000: raw -5 then gives "-0.0005" and raw 123400 gives
    // "12.3400".
    return QStringLiteral("%1%2.%3")
        .arg(raw < 0 ? QStringLiteral("-") : QString())
        .arg(abs / uint64_t(Currency::Scale))
        .arg(abs % uint64_t(Currency::Scale), 4, 10, QLatin1Char('0'));
}

TDateTime TimeFraction(const QTime& t)
{
    // The part of a day that has passed, from its 86400000 milliseconds: 06:00 is 21600000 ms and
    // gives 0.25.
    return (t.msecsSinceStartOfDay()) / 86400000.0;
}

// A date or time written as text (SQLite keeps them so; PostgreSQL sends them so).
Value DateTimeFromText(const QString& text, FieldType type)
{
    // Only the parsing uses the trimmed copy; a text that cannot be parsed is returned as it came
    // instead of being lost as null.
    QString s = text.trimmed();
    if (type == ftTime) {
        // Twelve characters hold "hh:mm:ss.zzz", so finer digits are cut off: "10:20:30.123456" is
        // read as 10:20:30.123.
        const QTime t = QTime::fromString(s.left(12), Qt::ISODateWithMs);
        return t.isValid() ? Value::fromDateTime(TimeFraction(t)) : Value(text);
    }
    // Ten characters are a plain date such as "2024-01-31". The length decides, not the field
    // type, so a date-time field that holds only a date is read here too.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? Value::fromDateTime(QDateToDateTime(d)) : Value(text);
    }
    // Puts the ISO separator in place of SQL's space: "2024-01-31 08:00:00" becomes
    // "2024-01-31T08:00:00".
    if (s.size() > 10 && s[10] == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        return Value(text);
    // A text with an offset or a "Z" is moved to local time, as TDateTime carries no zone. A text
    // without one was already read as local and keeps its clock time.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    return Value::fromDateTime(QDateTimeToDateTime(dt));
}

FieldDef FromQtType(const QString& name, int metaType, int length)
{
    switch (metaType) {
    case QMetaType::Bool: return FieldDef(name, ftBoolean);
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int: return FieldDef(name, ftInteger);
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldDef(name, ftLargeint);
    case QMetaType::Float:
    case QMetaType::Double: return FieldDef(name, ftFloat);
    case QMetaType::QDate: return FieldDef(name, ftDate);
    case QMetaType::QTime: return FieldDef(name, ftTime);
    case QMetaType::QDateTime: return FieldDef(name, ftDateTime);
    case QMetaType::QByteArray: return FieldDef(name, ftBlob);
    default: break;
    }
    // A length from 1 to 8000 makes a sized string field. Anything else, such as -1 for unknown or
    // 9000, becomes a memo, whose display width is set here since no length can supply one.
    if (length > 0 && length <= 8000)
        return FieldDef(name, ftWideString, length);
    FieldDef d(name, ftWideMemo);
    d.displayWidth = kUnboundedTextWidth;
    return d;
}

// SQLite's declared column types, read with its own affinity rules.
FieldDef FromDeclaredType(const QString& name, const QString& declared, int metaType)
{
    const QString t = declared.toUpper();
    // The order of these tests matters because they look for parts of words: "BIGINT" also
    // contains "INT" and would become a 32-bit field if the plain INT test came first.
    if (t.contains(QLatin1String("BIGINT")) || t.contains(QLatin1String("INT8")))
        return FieldDef(name, ftLargeint);
    if (t.contains(QLatin1String("BOOL")))
        return FieldDef(name, ftBoolean);
    if (t.contains(QLatin1String("INT")))
        return FieldDef(name, ftInteger);
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT"))) {
        // "VARCHAR(40)" has its bracket at index 7, so the text between the brackets is "40" and
        // the field gets size 40. Without a bracket, as in "TEXT", the size is 0 and FromQtType
        // makes a memo.
        const qsizetype open = t.indexOf(QLatin1Char('('));
        const int size = open > 0 ? t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).toInt() : 0;
        return FromQtType(name, QMetaType::QString, size);
    }
    if (t.contains(QLatin1String("BLOB")))
        return FieldDef(name, ftBlob);
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUM"))
        || t.contains(QLatin1String("DEC")))
        return FieldDef(name, ftFloat);
    // DATE and TIME have to match as the whole word; longer names that contain them, such as
    // DATETIME or TIMESTAMP, fall to the combined test below.
    if (t == QLatin1String("DATE"))
        return FieldDef(name, ftDate);
    if (t == QLatin1String("TIME"))
        return FieldDef(name, ftTime);
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return FieldDef(name, ftDateTime);
    // A declared type that no test knows falls back on the type Qt reported, with no length.
    return FromQtType(name, metaType, -1);
}

// ---- PostgreSQL ----

// The field for a column of a libpq result.
FieldDef PgColumnDef(const PGresult* r, int col)
{
    const QString name = QString::fromUtf8(PQfname(r, col));
    // PQftype gives the type's OID. The field type chosen here also decides how PgValue parses the
    // column's text, so the two switches have to be changed together.
    switch (PQftype(r, col)) {
    case 16: return FieldDef(name, ftBoolean);
    case 21: return FieldDef(name, ftSmallint);
    case 23: return FieldDef(name, ftInteger);
    case 20:
    case 26: return FieldDef(name, ftLargeint);
    case 700:
    case 701:
    case 1700: return FieldDef(name, ftFloat);
    case 1082: return FieldDef(name, ftDate);
    case 1083: return FieldDef(name, ftTime);
    case 1114:
    case 1184: return FieldDef(name, ftDateTime);
    case 17: return FieldDef(name, ftBlob);
    case 1042:
    case 1043: {
        // For these types the modifier is the declared length plus 4: a length of 50 arrives as
        // 54. Without a declared length it is -1, and the column becomes a memo.
        const int mod = PQfmod(r, col);
        return FromQtType(name, QMetaType::QString, mod > 4 ? mod - 4 : -1);
    }
    default: return FromQtType(name, QMetaType::QString, -1);
    }
}

Value PgValue(const PGresult* r, int row, int col, FieldType type)
{
    // Has to be asked first: PQgetvalue returns an empty string for a null, which would look like
    // an empty text or a zero.
    if (PQgetisnull(r, row, col))
        return Value::null();
    const char* raw = PQgetvalue(r, row, col);
    switch (type) {
    case ftBoolean: return Value(raw[0] == 't');
    case ftSmallint:
    case ftInteger: return Value(int(std::strtol(raw, nullptr, 10)));
    case ftLargeint: return Value(static_cast<long long>(std::strtoll(raw, nullptr, 10)));
    case ftFloat: return Value(QByteArrayView(raw, PQgetlength(r, row, col)).toDouble());
    case ftDate:
    case ftTime:
    case ftDateTime: return DateTimeFromText(QString::fromLatin1(raw), type);
    // The value arrives in bytea's escaped text form. Each decoded byte becomes one Latin-1
    // character, so all 256 byte values survive, zero bytes included; AdoValueFromVariant gives
    // blobs the same form.
    case ftBlob: {
        size_t len = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &len);
        const QString s = QString::fromLatin1(reinterpret_cast<const char*>(bytes), qsizetype(len));
        PQfreemem(bytes);
        return Value(s);
    }
    default: return Value(QString::fromUtf8(raw, PQgetlength(r, row, col)));
    }
}

// statement_timeout set for one statement and restored afterwards. Inside a transaction that
// the statement spoils the restore fails; the rollback then undoes the SET itself.
class PgTimeoutScope {
public:
    PgTimeoutScope(PGconn* pg, int seconds, const QString& restoreTo) : m_pg(pg), m_restore(restoreTo)
    {
        // Without a limit the session keeps its own setting, and m_set stays false so that nothing
        // is restored.
        if (seconds <= 0 || !pg)
            return;
        // The setting is in milliseconds: 30 seconds become 30000. The product is made in 64 bits
        // so that a large number of seconds does not overflow.
        run(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000));
        m_set = true;
    }
    ~PgTimeoutScope()
    {
        // The old value is quoted because SHOW can give it with a unit, such as "30s", which SET
        // accepts only as a string.
        if (m_set && PQstatus(m_pg) == CONNECTION_OK)
            run(QStringLiteral("SET statement_timeout = '%1'").arg(m_restore));
    }
    PgTimeoutScope(const PgTimeoutScope&) = delete;
    PgTimeoutScope& operator=(const PgTimeoutScope&) = delete;

private:
    // The result is cleared unread, so a failed SET goes unreported and the statement itself still
    // runs.
    void run(const QString& sql) { PQclear(PQexec(m_pg, sql.toUtf8().constData())); }
    PGconn* m_pg;
    QString m_restore;
    bool m_set = false;
};

// ---- SQLite ----

// A progress handler for the statements run while it lives: interrupts at the deadline, and
// calls the watch's poll about every 100 ms (cancelling when it says so).
class SqliteWatchScope {
public:
    // SQLite holds one progress handler per connection, so two of these scopes must not overlap on
    // the same one.
    SqliteWatchScope(sqlite3* db, const TAdoRunWatch& watch) : m_db(db), m_poll(watch.Poll)
    {
        if (!db || (watch.TimeoutSeconds <= 0 && !watch.Poll))
            return;
        m_hasDeadline = watch.TimeoutSeconds > 0;
        m_deadline = Clock::now() + std::chrono::seconds(watch.TimeoutSeconds);
        m_lastPoll = Clock::now();
        // SQLite calls back after roughly every 1000 steps of its virtual machine, on the thread
        // that runs the statement. It keeps the address of this object, which is why the class
        // cannot be copied and the destructor must take the handler out again.
        sqlite3_progress_handler(db, 1000, &SqliteWatchScope::progress, this);
        m_installed = true;
    }
    ~SqliteWatchScope()
    {
        if (m_installed)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    SqliteWatchScope(const SqliteWatchScope&) = delete;
    SqliteWatchScope& operator=(const SqliteWatchScope&) = delete;

    // SQLite reports the same interrupt for both causes; these flags tell the caller whether to
    // raise a time-out or to return quietly.
    bool timedOut = false;
    bool cancelled = false;

private:
    static int progress(void* self)
    {
        auto* s = static_cast<SqliteWatchScope*>(self);
        const auto now = Clock::now();
        // The deadline is checked before the poll, so once it has passed the run counts as timed
        // out even if the watcher would have cancelled as well. A result other than 0 makes SQLite
        // interrupt the statement.
        if (s->m_hasDeadline && now >= s->m_deadline) {
            s->timedOut = true;
            return 1;
        }
        // The handler can be called far more often than every 100 ms, so the time since the last
        // poll limits the calls to the watcher.
        if (s->m_poll && now - s->m_lastPoll >= kPollInterval) {
            s->m_lastPoll = now;
            if (s->m_poll()) {
                s->cancelled = true;
                return 1;
            }
        }
        return 0;
    }

    sqlite3* m_db;
    std::function<bool()> m_poll;
    bool m_hasDeadline = false;
    Clock::time_point m_deadline;
    Clock::time_point m_lastPoll;
    bool m_installed = false;
};

// Keeps the rows of a query as a recordset.
class RecordsetSink : public TAdoRowSink {
public:
    explicit RecordsetSink(TAdoRecordset& rs) : m_rs(rs) { }
    void Columns(const QList<FieldDef>& fields, int rowCount) override
    {
        m_rs.Fields = fields;
        // A driver that cannot tell the number of rows reports a negative one, which must not be
        // turned into a size_t.
        if (rowCount > 0)
            m_rs.Rows.reserve(size_t(rowCount));
    }
    void Row(std::vector<Value>&& values) override { m_rs.Rows.push_back(std::move(values)); }

private:
    TAdoRecordset& m_rs;
};

bool RunQtQuery(QSqlQuery& q, const QString& sql, const ValueList& params)
{
    if (params.isEmpty())
        return q.exec(sql); // caller SQL runs as written: nothing in it is a placeholder
    if (!q.prepare(sql))
        return false;
    // Values are bound by position, so their order must be that of the question marks in the
    // statement.
    for (const Value& p : params)
        q.addBindValue(AdoVariantFromValue(p));
    return q.exec();
}

} // namespace

// ---- conversions ----

Value AdoValueFromVariant(QVariant v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return Value::null();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int: return Value(v.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const long long n = v.toLongLong();
        // SQLite has no boolean storage and hands over 0 or 1, so the field type decides.
        if (type == ftBoolean)
            return Value(n != 0);
        // SQLite hands every integer over as 64 bits: give a narrower field its own form.
        if (IsIntegerFieldType(type) && type != ftLargeint && type != ftLongWord
            && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return Value(int(n));
        // Stays at 64 bits for large integer and LongWord fields and for values that do not fit:
        // 3000000000 in an integer field is kept whole, while 5 becomes a 32-bit 5.
        return Value(n);
    }
    case QMetaType::Float:
    case QMetaType::Double: return Value(v.toDouble());
    case QMetaType::QDate: return Value::fromDateTime(QDateToDateTime(v.toDate()));
    case QMetaType::QTime: return Value::fromDateTime(TimeFraction(v.toTime()));
    // Brought to local time, as DateTimeFromText does, so that both ways of reading agree.
    case QMetaType::QDateTime: return Value::fromDateTime(QDateTimeToDateTime(v.toDateTime().toLocalTime()));
    case QMetaType::QByteArray: return Value(QString::fromLatin1(v.toByteArray()));
    // Text for a date or time field is not taken over but leaves the switch to be parsed below.
    case QMetaType::QString:
        // The variant is ours: its text moves over (data() does not copy a text held in place).
        if (!IsDateTimeFieldType(type))
            return Value(std::move(*static_cast<QString*>(v.data())));
        break;
    default: break;
    }
    if (IsDateTimeFieldType(type))
        return DateTimeFromText(v.toString(), type);
    return Value(v.toString());
}

QVariant AdoVariantFromValue(const Value& v)
{
    switch (v.type()) {
    case ValueType::Unassigned:
    case ValueType::Null: return QVariant();
    case ValueType::Bool: return QVariant(v.toBool());
    case ValueType::Int32: return QVariant(v.toInt());
    case ValueType::Int64: return QVariant(qlonglong(v.toInt64()));
    case ValueType::Double: return QVariant(v.toDouble());
    // Sent as decimal text, so the four decimals arrive exactly instead of going through a binary
    // double.
    case ValueType::Currency: return QVariant(CurrencyText(v.toCurrency()));
    case ValueType::DateTime: return QVariant(DateTimeToQDateTime(v.toDateTime()));
    case ValueType::String: return QVariant(v.toString());
    case ValueType::Array: break;
    }
    throw EAdoError(QStringLiteral("An array cannot be a statement parameter"));
}

FieldDef AdoColumnDef(const QString& name, int qtMetaType, int length, const QString& declaredType)
{
    // A declared type goes before Qt's, because SQLite types its values one by one and a column's
    // storage need not show what it was declared as. Only QueryQt can supply one, and only for
    // SQLite.
    if (!declaredType.isEmpty())
        return FromDeclaredType(name, declaredType, qtMetaType);
    return FromQtType(name, qtMetaType, length);
}

// ---- the native side ----

TAdoNative::TAdoNative(TAdoDriver driver, QSqlDatabase db) : FDriver(driver), FDb(std::move(db))
{
    // Remembers the session's own statement_timeout, which PgTimeoutScope puts back after each
    // limited statement. If it cannot be read, "0" is used, which means no limit in PostgreSQL.
    if (PGconn* pg = static_cast<PGconn*>(PgConn())) {
        const char* current = nullptr;
        PGresult* r = PQexec(pg, "SHOW statement_timeout");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            current = PQgetvalue(r, 0, 0);
        FPgDefaultTimeout = current ? QString::fromUtf8(current) : QStringLiteral("0");
        // PgTimeoutScope sets the value between quotes, so it must not contain any itself.
        FPgDefaultTimeout.remove(QLatin1Char('\''));
        // Only now may the result go, since the text behind current belongs to it.
        PQclear(r);
    }
}

TAdoNative::~TAdoNative() = default;

void* TAdoNative::PgConn() const
{
    return FDriver == TAdoDriver::PostgreSQL ? HandlePointer(FDb.driver()->handle(), "pg_conn*") : nullptr;
}

void* TAdoNative::SqliteDb() const
{
    return FDriver == TAdoDriver::SQLite ? HandlePointer(FDb.driver()->handle(), "sqlite3*") : nullptr;
}

int TAdoNative::TransactionState() const
{
    // Taken from libpq's own record of the connection, without a round trip to the server. A
    // command still in progress counts as an open transaction.
    if (auto* pg = static_cast<PGconn*>(PgConn())) {
        switch (PQtransactionStatus(pg)) {
        case PQTRANS_INTRANS:
        case PQTRANS_ACTIVE: return 1;
        case PQTRANS_INERROR: return 2;
        default: return 0;
        }
    }
    // SQLite leaves autocommit mode while a transaction is open, so autocommit on means none.
    if (auto* db = static_cast<sqlite3*>(SqliteDb()))
        return sqlite3_get_autocommit(db) ? 0 : 1;
    return -1;
}

bool TAdoNative::ConnectionBad() const
{
    if (auto* pg = static_cast<PGconn*>(PgConn()))
        return PQstatus(pg) == CONNECTION_BAD;
    return false;
}

TAdoRecordsetPtr TAdoNative::Query(
    TADOConnection& connection, const QString& sql, const ValueList& params, const TAdoRunWatch& watch)
{
    auto rs = std::make_shared<TAdoRecordset>();
    RecordsetSink sink(*rs);
    // A cancelled run gives nullptr even if some rows had been read, so a caller never takes a
    // partial recordset for a complete one.
    return Query(connection, sql, params, watch, sink) ? rs : nullptr;
}

bool TAdoNative::Query(TADOConnection& connection, const QString& sql, const ValueList& params,
    const TAdoRunWatch& watch, TAdoRowSink& sink)
{
    // A watched fetch on PostgreSQL runs through libpq's asynchronous calls, so that it can
    // be cancelled; parameters are only in statements the library builds, which run through Qt.
    if (watch.Poll && params.isEmpty() && PgConn())
        return QueryPgAsync(connection, sql, watch, sink);
    return QueryQt(connection, sql, params, watch, sink);
}

bool TAdoNative::QueryQt(TADOConnection& connection, const QString& sql, const ValueList& params,
    const TAdoRunWatch& watch, TAdoRowSink& sink)
{
    // Both scopes are made before the statement starts and do nothing when their handle is null,
    // so the same path serves all drivers. They live until the function returns, because SQLite
    // does its work while the rows are fetched and the limit has to cover that too.
    const PgTimeoutScope pgTimeout(static_cast<PGconn*>(PgConn()), watch.TimeoutSeconds, FPgDefaultTimeout);
    SqliteWatchScope sqliteWatch(static_cast<sqlite3*>(SqliteDb()), watch);
    QSqlQuery q(FDb);
    // Has to be set before the statement runs. It lets the driver hand the rows over one by one
    // instead of keeping them all for moving back.
    q.setForwardOnly(true);
    if (!RunQtQuery(q, sql, params)) {
        if (sqliteWatch.cancelled)
            return false;
        connection.RaiseQueryError(q, sqliteWatch.timedOut, false);
    }
    const QSqlRecord rec = q.record();
    // Null for drivers other than SQLite, whose columns are then described by Qt's type alone.
    auto* stmt = static_cast<sqlite3_stmt*>(HandlePointer(q.result()->handle(), "sqlite3_stmt*"));
    QList<FieldDef> fields;
    std::vector<FieldType> types;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        // SQLite knows a declared type only for a result column taken straight from a table
        // column; an expression such as COUNT(*) gives null and falls back on Qt's type.
        const char* declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        fields.append(AdoColumnDef(
            f.name(), f.metaType().id(), f.length(), declared ? QString::fromUtf8(declared) : QString()));
        types.push_back(fields.last().type);
    }
    const int n = int(types.size());
    try {
        // Columns() comes once and before the first row, also when there are no rows; the data
        // set's loader opens the data set in it. The size is -1 when the driver cannot tell it.
        sink.Columns(fields, q.size());
        while (q.next()) {
            std::vector<Value> row;
            row.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(AdoValueFromVariant(q.value(i), types[size_t(i)]));
            sink.Row(std::move(row));
        }
    } catch (...) {
        q.finish(); // a reader that refused a row leaves the connection ready for the next statement
        throw;
    }
    // next() returns false at the end of the rows and on an error alike, so the error has to be
    // asked for. A time-out or cancel during the fetch shows up here, after the sink may have had
    // some rows.
    if (q.lastError().isValid()) {
        if (sqliteWatch.cancelled)
            return false;
        connection.RaiseQueryError(q, sqliteWatch.timedOut, false);
    }
    // Ends the statement on the connection (PostgreSQL: drains the single-row mode), so that
    // the transaction state reads true and the next statement can start.
    q.finish();
    return true;
}

bool TAdoNative::QueryPgAsync(
    TADOConnection& connection, const QString& sql, const TAdoRunWatch& watch, TAdoRowSink& sink)
{
    auto* pg = static_cast<PGconn*>(PgConn());
    const PgTimeoutScope pgTimeout(pg, watch.TimeoutSeconds, FPgDefaultTimeout);
    // Only sends the statement and returns at once; the loop below waits for its result.
    if (!PQsendQuery(pg, sql.toUtf8().constData()))
        connection.RaiseError(QString::fromUtf8(PQerrorMessage(pg)).trimmed(),
            PQstatus(pg) == CONNECTION_BAD ? TAdoFailure::ConnectionLost : TAdoFailure::Other, {}, 0);
    bool cancelled = false;
    bool broken = false;
    auto lastPoll = Clock::now();
    while (true) {
        if (!PQconsumeInput(pg)) {
            broken = true;
            break;
        }
        if (!PQisBusy(pg))
            break;
        pollfd p{PQsocket(pg), POLLIN, 0};
        // Waits for the rest of the poll interval: 30 ms after the last poll this is 70 ms. Data
        // on the socket ends the wait sooner, and a negative rest is raised to 0 so that poll()
        // does not wait without limit.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            kPollInterval - (Clock::now() - lastPoll));
        ::poll(&p, 1, int(std::max<long long>(wait.count(), 0)));
        if (Clock::now() - lastPoll >= kPollInterval) {
            lastPoll = Clock::now();
            // Once cancelled, the watcher is not asked again, but the loop goes on until the
            // server has answered.
            if (!cancelled && watch.Poll && watch.Poll()) {
                // Cancels on the server; the statement's end still arrives and is drained below.
                if (PGcancel* c = PQgetCancel(pg)) {
                    char err[256];
                    PQcancel(c, err, sizeof err);
                    PQfreeCancel(c);
                }
                cancelled = true;
            }
        }
    }
    PGresult* rows = nullptr;
    PGresult* error = nullptr;
    // PQgetResult must be called until it returns null, or the connection will not accept another
    // command. The first error and the last successful result are kept, so a text with several
    // statements yields the rows of the last one that succeeded.
    while (PGresult* r = PQgetResult(pg)) {
        const ExecStatusType st = PQresultStatus(r);
        if ((st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE) && !error)
            error = r;
        else if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            PQclear(rows);
            rows = r;
        } else
            PQclear(r);
    }
    // Holds references to the two pointers, so both results are freed on every way out, also when
    // the sink throws. PQclear accepts null.
    struct Free {
        PGresult*& a;
        PGresult*& b;
        ~Free()
        {
            PQclear(a);
            PQclear(b);
        }
    } free{rows, error};
    // Tested before the errors, because the cancel itself makes the server end the statement with
    // one. A statement that finished just before the cancel reached it is dropped as well.
    if (cancelled)
        return false;
    if (error || broken || !rows) {
        const QString state
            = error ? QString::fromLatin1(PQresultErrorField(error, PG_DIAG_SQLSTATE)) : QString();
        const QString text
            = QString::fromUtf8(error ? PQresultErrorMessage(error) : PQerrorMessage(pg)).trimmed();
        TAdoFailure failure = TAdoFailure::Other;
        // Our own cancel has already returned above, so this state is reported as a time-out.
        if (state == QLatin1String("57014"))
            failure = TAdoFailure::Timeout;
        else if (PQstatus(pg) == CONNECTION_BAD || state.startsWith(QLatin1String("08"))
            || state.startsWith(QLatin1String("57P")))
            failure = TAdoFailure::ConnectionLost;
        connection.RaiseError(
            text.isEmpty() ? QStringLiteral("The connection to the database was lost") : text, failure, state,
            0);
    }
    // A statement that returns no rows has zero columns here, and the sink gets an empty column
    // list and a count of 0.
    const int cols = PQnfields(rows);
    QList<FieldDef> fields;
    std::vector<FieldType> types;
    for (int c = 0; c < cols; ++c) {
        fields.append(PgColumnDef(rows, c));
        types.push_back(fields.last().type);
    }
    const int count = PQntuples(rows);
    // The whole result is already in memory, so the count is exact, unlike in QueryQt, and the
    // watcher is no longer asked while the rows are handed over.
    sink.Columns(fields, count);
    for (int r = 0; r < count; ++r) {
        std::vector<Value> row;
        row.reserve(size_t(cols));
        for (int c = 0; c < cols; ++c)
            row.push_back(PgValue(rows, r, c, types[size_t(c)]));
        sink.Row(std::move(row));
    }
    return true;
}

int TAdoNative::Exec(
    TADOConnection& connection, const QString& sql, const ValueList& params, int timeoutSeconds)
{
    // Without a Poll only the time-out can stop the statement, so there is no cancelled case to
    // handle here.
    TAdoRunWatch watch;
    watch.TimeoutSeconds = timeoutSeconds;
    const PgTimeoutScope pgTimeout(static_cast<PGconn*>(PgConn()), timeoutSeconds, FPgDefaultTimeout);
    SqliteWatchScope sqliteWatch(static_cast<sqlite3*>(SqliteDb()), watch);
    QSqlQuery q(FDb);
    if (!RunQtQuery(q, sql, params))
        connection.RaiseQueryError(q, sqliteWatch.timedOut, false);
    // Read before finish(), which gives up the result the count comes from. Qt gives -1 when the
    // number is not known, so only 0 means that no row was changed.
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}
