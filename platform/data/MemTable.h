#pragma once
// The in-memory table that holds every list and document form: a data set whose fields are
// defined from a list, with structure copy and whole-table load and save.

#include "data/DataSet.h"
#include <QList>
#include <memory>

using ValueRow = std::vector<Value>;

class MemTable : public DataSet {
public:
    explicit MemTable(QObject* parent = nullptr);
    // A table with these fields (closed; call open()).
    explicit MemTable(const QList<FieldDef>& defs, QObject* parent = nullptr);
    ~MemTable() override;

    // The filter: conditions "Field = value" joined by "and" (any letter case), a value being a
    // number, a text in single quotes (a quote in it doubled) or null; texts compare in their
    // letter case. While Filtered is set only the records that meet every condition show; the
    // others stay in the records list (recordsList). A filter the table cannot read raises
    // EDatabaseError and is not taken.
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& filter);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);

    // Master-detail: while the master source has an open data set, only the records whose
    // detail fields hold the values of the master fields in the master's current record show,
    // following the master as it moves. Detail fields empty: the master fields' names.
    DataSource* masterSource() const override;
    void setMasterSource(DataSource* source);
    const QString& masterFields() const { return m_masterFields; }
    void setMasterFields(const QString& names);
    const QString& detailFields() const { return m_detailFields; }
    void setDetailFields(const QString& names);

    // Replaces the field list (closes the table first).
    void setFieldDefs(const QList<FieldDef>& defs);
    // Takes the field list of another data set (closes this one first).
    void copyStructure(const DataSet& source);
    // Replaces the records with these rows (values in field order) in one bulk step;
    // opens the table when closed; the cursor goes to the first record.
    void loadRows(const QList<ValueRow>& rows);
    // Appends the records of another data set, matching fields by name (any letter case).
    void loadFromDataSet(const DataSet& source);
    // All records of the records list, values in field order.
    QList<ValueRow> saveRows() const;

protected:
    RecordTest viewTest() const override;

private:
    class MasterLink;
    RecordTest filterTest() const;
    RecordTest masterTest() const;
    // Takes a changed setting: the view follows at once, or the old setting comes back when
    // the new one cannot be applied.
    template <typename T> void changeSetting(T& setting, T value);

    QString m_filter;
    bool m_filtered = false;
    QString m_masterFields;
    QString m_detailFields;
    std::unique_ptr<MasterLink> m_masterLink;
};

// The in-memory table that a database query fills (the base of the library's database-backed
// table): it works like any MemTable, and column sums over it add the stored values exactly.
class DatabaseMemTable : public MemTable {
public:
    using MemTable::MemTable;
};
