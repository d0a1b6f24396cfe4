#pragma once
// The in-memory table that holds every list and document form: a data set whose fields are
// defined from a list, with structure copy and whole-table load and save.

#include "data/DataSet.h"
#include <QList>

using ValueRow = std::vector<Value>;

class MemTable : public DataSet {
public:
    explicit MemTable(QObject* parent = nullptr);
    // A table with these fields (closed; call open()).
    explicit MemTable(const QList<FieldDef>& defs, QObject* parent = nullptr);

    // Replaces the field list (closes the table first).
    void setFieldDefs(const QList<FieldDef>& defs);
    // Takes the field list of another data set (closes this one first).
    void copyStructure(const DataSet& source);
    // Replaces the records with these rows (values in field order) in one bulk step;
    // opens the table when closed; the cursor goes to the first record.
    void loadRows(const QList<ValueRow>& rows);
    // Appends the records of another data set, matching fields by name (any letter case).
    void loadFromDataSet(const DataSet& source);
    // All records, values in field order.
    QList<ValueRow> saveRows() const;
};

// The in-memory table that a database query fills (the base of the library's database-backed
// table): it works like any MemTable, and column sums over it add the stored values exactly.
class DatabaseMemTable : public MemTable {
public:
    using MemTable::MemTable;
};
