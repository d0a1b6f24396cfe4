#include "data/MemTable.h"

MemTable::MemTable(QObject* parent) : DataSet(parent)
{
}

MemTable::MemTable(const QList<FieldDef>& defs, QObject* parent) : DataSet(parent)
{
    addFields(defs);
}

void MemTable::setFieldDefs(const QList<FieldDef>& defs)
{
    close();
    clearFields();
    addFields(defs);
}

void MemTable::copyStructure(const DataSet& source)
{
    setFieldDefs(source.fieldDefs());
}

void MemTable::loadRows(const QList<ValueRow>& rows)
{
    open();
    BulkUpdate bulk(*this);
    emptyTable();
    for (const ValueRow& row : rows)
        appendRecord(row);
}

void MemTable::loadFromDataSet(const DataSet& source)
{
    open();
    // Source field index for each of our fields (-1: no such field there).
    std::vector<int> map;
    map.reserve(size_t(fieldCount()));
    for (const auto& f : fields()) {
        const Field* s = source.findField(f->fieldName());
        map.push_back(s ? s->index() : -1);
    }
    BulkUpdate bulk(*this);
    for (int r = 0; r < source.recordCount(); ++r) {
        const std::vector<Value>& src = source.record(r);
        ValueRow row(map.size(), Value::null());
        for (size_t i = 0; i < map.size(); ++i) {
            if (map[i] >= 0)
                row[i] = src[size_t(map[i])];
        }
        appendRecord(row);
    }
}

QList<ValueRow> MemTable::saveRows() const
{
    QList<ValueRow> rows;
    rows.reserve(recordCount());
    for (int r = 0; r < recordCount(); ++r)
        rows.append(record(r));
    return rows;
}
