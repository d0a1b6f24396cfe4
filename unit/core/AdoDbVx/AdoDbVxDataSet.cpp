// The query data set: running its command, reading the rows and writing posted records back.
#include "AdoDbVxBase.h"
#include "AdoDbVxNative.h"

#include <QStringList>
#include <utility>

TADODataSet::TADODataSet(QObject* owner) : DataSet(owner) {}

TADODataSet::~TADODataSet() = default;

void TADODataSet::SetConnection(TADOConnection* connection)
{
    FConnection = connection;
    if (connection)
        FCommandTimeout = connection->CommandTimeout();
}

void TADODataSet::SetCommandText(const QString& sql)
{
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
    FPending = std::move(recordset);
    open();
}

void TADODataSet::open()
{
    if (active())
        return;
    TAdoRecordsetPtr rs = std::exchange(FPending, nullptr);
    if (!rs) {
        if (!FConnection)
            throw EAdoError(QStringLiteral("%1: Missing Connection or ConnectionString").arg(objectName()));
        if (!FConnection->Connected())
            FConnection->Open();
        OpenCursorHook();
        FConnection->ClearErrors();
        TAdoRunWatch watch;
        watch.TimeoutSeconds = FCommandTimeout;
        rs = FConnection->Native().Query(*FConnection, FCommandText, Parameters, watch);
        if (!rs)
            return;
    }
    LoadRecordset(*rs);
}

void TADODataSet::LoadRecordset(TAdoRecordset& rs)
{
    if (fieldCount() == 0) {
        for (const FieldDef& column : rs.Fields)
            addField(ColumnFieldDef(column));
    }
    // Our field for each column (-1: the data set has no such field).
    std::vector<int> target;
    for (const FieldDef& column : rs.Fields) {
        const Field* f = findField(column.name);
        target.push_back(f && !f->isCalculated() ? f->index() : -1);
    }
    // The rows are in place before anyone hears of the open.
    const DataSetNotifyEvent afterOpenHandler = std::exchange(afterOpen, nullptr);
    try {
        setReadOnly(false);
        DataSet::open();
        {
            BulkUpdate bulk(*this);
            bool identity = int(target.size()) == fieldCount();
            for (size_t c = 0; c < target.size(); ++c)
                identity = identity && target[c] == int(c);
            for (std::vector<Value>& row : rs.Rows) {
                if (identity) {
                    appendRecord(std::move(row));
                    continue;
                }
                std::vector<Value> values(size_t(fieldCount()), Value::null());
                for (size_t c = 0; c < target.size() && c < row.size(); ++c)
                    if (target[c] >= 0)
                        values[size_t(target[c])] = std::move(row[c]);
                appendRecord(std::move(values));
            }
            rs.Rows.clear();
        }
        setReadOnly(FLockType == ltReadOnly);
    } catch (...) {
        afterOpen = afterOpenHandler;
        close();
        throw;
    }
    afterOpen = afterOpenHandler;
    RowsLoaded();
    if (afterOpen)
        afterOpen(*this);
}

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
        if (f->isCalculated() || f.get() == key)
            continue;
        CheckSqlIdentifier(f->fieldName());
        columns << f->fieldName();
        values << f->value();
    }
    if (inserting) {
        if (!key->isNull()) {
            columns << key->fieldName();
            values << key->value();
        }
        QStringList places;
        for (qsizetype i = 0; i < columns.size(); ++i)
            places << QStringLiteral("?");
        QString sql;
        if (FConnection->Driver() == TAdoDriver::SqlServer)
            sql = QStringLiteral("INSERT INTO %1 (%2) OUTPUT INSERTED.%3 VALUES (%4)")
                      .arg(FUpdateTable, columns.join(QStringLiteral(", ")), FUpdateKey, places.join(QStringLiteral(", ")));
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                      .arg(FUpdateTable, columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")), FUpdateKey);
        TAdoRunWatch watch;
        watch.TimeoutSeconds = FCommandTimeout;
        const TAdoRecordsetPtr rs = FConnection->Native().Query(*FConnection, sql, values, watch);
        // The key the database gave the new row goes into the record.
        if (rs && !rs->Rows.empty() && !rs->Rows.front().empty())
            setFieldValue(key, key->convert(rs->Rows.front().front()));
        return;
    }
    QStringList sets;
    for (const QString& c : std::as_const(columns))
        sets << c + QStringLiteral(" = ?");
    values << value(currentIndex(), key);   // the key as stored, before this edit
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(FUpdateTable, sets.join(QStringLiteral(", ")), FUpdateKey);
    if (FConnection->Native().Exec(*FConnection, sql, values, FCommandTimeout) == 0)
        throw EAdoError(QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                       "since it was last read."));
}

void TADODataSet::eraseRecord()
{
    if (FUpdateTable.isEmpty())
        return;
    if (!FConnection)
        throw EAdoError(QStringLiteral("%1: Missing Connection or ConnectionString").arg(objectName()));
    const Field* key = fieldByName(FUpdateKey);
    FConnection->Native().Exec(*FConnection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(FUpdateTable, FUpdateKey),
                               {key->value()}, FCommandTimeout);
}
