// The query data set: running its command, reading the rows and writing posted records back.
#include "AdoDbVxBase.h"
#include "AdoDbVxNative.h"

#include <QStringList>
#include <utility>

// Opens a data set from rows that come either from a recordset handed in or from running the
// command text on the connection, and writes posted and deleted records back to one table. Both
// sources feed the same RowLoader, which makes or matches the fields, opens the base data set and
// stores or forwards each row. Changing the command or the recordset closes the data set first.
// Write-back stays off until an update target is set; then SQL is built from the fields, with
// names checked and values bound.
TADODataSet::TADODataSet(QObject* owner) : DataSet(owner)
{
}

TADODataSet::~TADODataSet() = default;

// Copies the connection's command time-out once, so a later change on the connection is not
// followed. A null connection leaves the last time-out in place.
void TADODataSet::SetConnection(TADOConnection* connection)
{
    FConnection = connection;
    if (connection)
        FCommandTimeout = connection->CommandTimeout();
}

void TADODataSet::SetCommandText(const QString& sql)
{
    // Setting the same text again leaves an open data set open, with its rows and position.
    if (sql == FCommandText)
        return;
    close();
    FCommandText = sql;
}

void TADODataSet::SetRecordset(TAdoRecordsetPtr recordset)
{
    close();
    if (!recordset)
        return;
    // open() takes this recordset instead of running the command, and empties FPending as it does
    // so; the next open runs the command again.
    FPending = std::move(recordset);
    open();
}

// Reads the rows of an open straight into the records as the driver hands them over (or on to
// the data set's row sink): the data set opens when the columns are known (fields made when it
// has none), each row moves into a record, and anyone listening hears of the open once the rows
// are in. Abandon() closes the data set again after a failure or a cancel.
class TADODataSet::RowLoader : public TAdoRowSink {
public:
    explicit RowLoader(TADODataSet& dataSet) : m_ds(dataSet) { }
    RowLoader(const RowLoader&) = delete;
    RowLoader& operator=(const RowLoader&) = delete;

    void Columns(const QList<FieldDef>& fields, int rowCount) override
    {
        if (m_ds.fieldCount() == 0) {
            for (const FieldDef& column : fields)
                m_ds.addField(m_ds.ColumnFieldDef(column));
        }
        // Our field for each column (-1: the data set has no such field).
        m_target.clear();
        // Columns are matched by name, so their order may differ from the fields'. A column that
        // matches only a calculated field also gets -1 and its values are dropped.
        for (const FieldDef& column : fields) {
            const Field* f = m_ds.findField(column.name);
            m_target.push_back(f && !f->isCalculated() ? f->index() : -1);
        }
        // True when column i is field i for all fields, so that rows can move in unchanged. With
        // fields ID, NAME and columns NAME, ID the targets are 1, 0 and each row has to be
        // rearranged.
        m_identity = int(m_target.size()) == m_ds.fieldCount();
        for (size_t c = 0; c < m_target.size(); ++c)
            m_identity = m_identity && m_target[c] == int(c);
        // Held back while the base class opens, so that the handler does not run on a data set
        // still without its rows.
        m_afterOpen = std::exchange(m_ds.afterOpen, nullptr);
        m_opened = true;
        m_ds.setReadOnly(false);
        // Names the base class explicitly: a plain open() would enter TADODataSet::open() again.
        m_ds.DataSet::open();
        m_ds.beginBulkUpdate();
        m_bulk = true;
        if (m_ds.FRowSink)
            m_ds.FRowSink->Columns(m_ds.fieldDefs(), rowCount);
        else
            m_ds.reserveRecords(rowCount);
    }

    void Row(std::vector<Value>&& values) override
    {
        if (!m_identity) {
            // Starts with a null for each field, so fields without a column stay null. With
            // targets 1, -1 and two fields, the row (a, b) becomes (null, a).
            std::vector<Value> mapped(size_t(m_ds.fieldCount()), Value::null());
            for (size_t c = 0; c < m_target.size() && c < values.size(); ++c)
                if (m_target[c] >= 0)
                    mapped[size_t(m_target[c])] = std::move(values[c]);
            values = std::move(mapped);
        }
        if (m_ds.FRowSink)
            m_ds.FRowSink->Row(std::move(values));
        else
            m_ds.appendRecord(std::move(values));
    }

    // The rows are in: the lock applies again and the open is announced.
    void Finish()
    {
        EndBulk();
        m_ds.setReadOnly(m_ds.FLockType == ltReadOnly);
        m_ds.afterOpen = std::move(m_afterOpen);
        // Cleared before the listeners run: if one of them throws, Abandon() finds nothing to undo
        // and the loaded data set stays open.
        m_opened = false;
        m_ds.RowsLoaded();
        if (m_ds.afterOpen)
            m_ds.afterOpen(m_ds);
    }

    void Abandon()
    {
        EndBulk();
        // A failure before Columns() has opened nothing, so there is nothing to close and the
        // handler was never taken away.
        if (!m_opened)
            return;
        m_ds.afterOpen = std::move(m_afterOpen);
        m_opened = false;
        m_ds.close();
    }

private:
    void EndBulk()
    {
        // The exchange makes each beginBulkUpdate() get one endBulkUpdate(), even when Finish()
        // and Abandon() both run.
        if (std::exchange(m_bulk, false))
            m_ds.endBulkUpdate();
    }

    TADODataSet& m_ds;
    std::vector<int> m_target;
    bool m_identity = false;
    bool m_opened = false;
    bool m_bulk = false;
    DataSetNotifyEvent m_afterOpen;
};

void TADODataSet::open()
{
    if (active())
        return;
    RowLoader loader(*this);
    try {
        if (TAdoRecordsetPtr rs = std::exchange(FPending, nullptr)) {
            loader.Columns(rs->Fields, int(rs->Rows.size()));
            for (std::vector<Value>& row : rs->Rows)
                loader.Row(std::move(row));
            // The rows have been moved from, so they are dropped; anyone else who holds this
            // recordset keeps its fields but sees no rows.
            rs->Rows.clear();
        } else {
            if (!FConnection)
                throw EAdoError(
                    QStringLiteral("%1: Missing Connection or ConnectionString").arg(objectName()));
            if (!FConnection->Connected())
                FConnection->Open();
            OpenCursorHook();
            FConnection->ClearErrors();
            // No Poll is set, so this run is limited by the time-out only.
            TAdoRunWatch watch;
            watch.TimeoutSeconds = FCommandTimeout;
            if (!FConnection->Native().Query(*FConnection, FCommandText, Parameters, watch, loader)) {
                loader.Abandon();
                return;
            }
        }
        loader.Finish();
    } catch (...) {
        loader.Abandon();
        throw;
    }
}

// Builds a new recordset from copies of the records, so the receiver may move its rows out without
// touching this data set.
TAdoRecordsetPtr TADODataSet::Recordset() const
{
    auto rs = std::make_shared<TAdoRecordset>();
    rs->Fields = fieldDefs();
    for (int r = 0; r < recordCount(); ++r)
        rs->Rows.push_back(record(r));
    return rs;
}

void TADODataSet::SetUpdateTarget(const QString& table, const QString& keyColumn)
{
    // Names cannot be bound as parameters and go into the SQL as text. Both are checked before
    // either is stored.
    CheckSqlIdentifier(table);
    CheckSqlIdentifier(keyColumn);
    FUpdateTable = table;
    FUpdateKey = keyColumn;
}

// Writes the record being posted to the update target, every value a bound parameter.
void TADODataSet::writeRecord(bool inserting)
{
    if (FUpdateTable.isEmpty())
        return;
    if (!FConnection)
        throw EAdoError(QStringLiteral("%1: Missing Connection or ConnectionString").arg(objectName()));
    Field* key = fieldByName(FUpdateKey);
    QStringList columns;
    ValueList values;
    for (const auto& f : fields()) {
        // The key is left out here because the insert and the update each place it in their own
        // way.
        if (f->isCalculated() || f.get() == key)
            continue;
        CheckSqlIdentifier(f->fieldName());
        columns << f->fieldName();
        values << f->value();
    }
    if (inserting) {
        // A null key is not mentioned in the statement, which leaves it to the database to supply
        // one.
        if (!key->isNull()) {
            columns << key->fieldName();
            values << key->value();
        }
        QStringList places;
        for (qsizetype i = 0; i < columns.size(); ++i)
            places << QStringLiteral("?");
        QString sql;
        // The new key comes back in the statement's own result. With key ID null and a field NAME
        // this gives "INSERT INTO T (NAME) OUTPUT INSERTED.ID VALUES (?)" here and "INSERT INTO T
        // (NAME) VALUES (?) RETURNING ID" for the other drivers.
        if (FConnection->Driver() == TAdoDriver::SqlServer)
            sql = QStringLiteral("INSERT INTO %1 (%2) OUTPUT INSERTED.%3 VALUES (%4)")
                      .arg(FUpdateTable, columns.join(QStringLiteral(", ")), FUpdateKey,
                          places.join(QStringLiteral(", ")));
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                      .arg(FUpdateTable, columns.join(QStringLiteral(", ")),
                          places.join(QStringLiteral(", ")), FUpdateKey);
        TAdoRunWatch watch;
        watch.TimeoutSeconds = FCommandTimeout;
        // Runs as a query, not through Exec(), because the insert returns a row.
        const TAdoRecordsetPtr rs = FConnection->Native().Query(*FConnection, sql, values, watch);
        // The key the database gave the new row goes into the record.
        if (rs && !rs->Rows.empty() && !rs->Rows.front().empty())
            setFieldValue(key, key->convert(rs->Rows.front().front()));
        return;
    }
    // Parameters are bound by position: the SET values in column order, then the key for the
    // WHERE, as in "UPDATE T SET NAME = ?, PRICE = ? WHERE ID = ?". The key value must therefore
    // be appended last.
    QStringList sets;
    for (const QString& c : std::as_const(columns))
        sets << c + QStringLiteral(" = ?");
    values << value(currentIndex(), key); // the key as stored, before this edit
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(FUpdateTable, sets.join(QStringLiteral(", ")), FUpdateKey);
    if (FConnection->Native().Exec(*FConnection, sql, values, FCommandTimeout) == 0)
        throw EAdoError(
            QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                           "since it was last read."));
}

void TADODataSet::eraseRecord()
{
    if (FUpdateTable.isEmpty())
        return;
    if (!FConnection)
        throw EAdoError(QStringLiteral("%1: Missing Connection or ConnectionString").arg(objectName()));
    const Field* key = fieldByName(FUpdateKey);
    // The row count is not looked at, so deleting a row that is already gone raises no error,
    // unlike an update.
    FConnection->Native().Exec(*FConnection,
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(FUpdateTable, FUpdateKey), {key->value()},
        FCommandTimeout);
}
