/*
 * Fills a data set with rows from a list or from another data set, and narrows its view by a
 * filter and by the current record of a master. viewTest joins the two conditions into one record
 * test. A changed setting, or a notification from the master through MasterLink, calls
 * applyViewTest to renew the view.
 */
#include "data/MemTable.h"
#include "data/DataSource.h"

#include <utility>

// Follows the master's current record for the detail table.
class MemTable::MasterLink : public DataLink {
public:
    explicit MasterLink(MemTable& table) : m_table(table) { }

protected:
    void activeChanged() override { follow(); }
    void dataSetChanged() override { follow(); }
    void recordChanged(Field* field) override
    {
        // A change to one named field is ignored; only a null field renews the view.
        if (!field)
            follow();
    }

private:
    void follow()
    {
        // A detail table that is being closed or not yet open sorts its records when it opens.
        if (m_table.active())
            m_table.applyViewTest();
    }
    MemTable& m_table;
};

MemTable::MemTable(QObject* parent) : DataSet(parent), m_masterLink(std::make_unique<MasterLink>(*this))
{
}

MemTable::MemTable(const QList<FieldDef>& defs, QObject* parent) : MemTable(parent)
{
    addFields(defs);
}

// Defined here because MasterLink is a complete type only in this file, which destroying the link
// requires.
MemTable::~MemTable() = default;

void MemTable::setFieldDefs(const QList<FieldDef>& defs)
{
    // The table is closed before its fields go, so no open records face a different column layout.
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
    // Existing rows are replaced here, whereas loadFromDataSet appends to them.
    emptyTable();
    for (const ValueRow& row : rows)
        appendRecord(row);
}

void MemTable::loadFromDataSet(const DataSet& source)
{
    open();
    // Source field index for each of our fields (-1: no such field there).
    std::vector<int> map;
    // Columns are matched by name once, before the rows are copied. If the source has A, B and
    // this table has B, C, the map is 1, -1 and C stays Null.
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
    const std::vector<const std::vector<Value>*> list = recordsList();
    rows.reserve(qsizetype(list.size()));
    for (const std::vector<Value>* r : list)
        rows.append(*r);
    return rows;
}

// ---- filter and master-detail ----

template <typename T> void MemTable::changeSetting(T& setting, T value)
{
    if (setting == value)
        return;
    // The new value must be in place first, because the tests read the members. If applying it
    // raises, the old value returns, so the setting does not keep a refused value.
    T previous = std::exchange(setting, std::move(value));
    try {
        applyViewTest();
    } catch (...) {
        setting = std::move(previous);
        throw;
    }
}

void MemTable::setFilter(const QString& filter)
{
    changeSetting(m_filter, filter);
}

void MemTable::setFiltered(bool on)
{
    changeSetting(m_filtered, on);
}

DataSource* MemTable::masterSource() const
{
    return m_masterLink->dataSource();
}

void MemTable::setMasterSource(DataSource* source)
{
    if (source && isLinkedTo(source))
        throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    m_masterLink->setDataSource(source); // the link applies the view when the master is open
    // With no active master the link does not renew the view, so this drops the previous master's
    // restriction.
    if (!m_masterLink->active() && active())
        applyViewTest();
}

void MemTable::setMasterFields(const QString& names)
{
    changeSetting(m_masterFields, names);
}

void MemTable::setDetailFields(const QString& names)
{
    changeSetting(m_detailFields, names);
}

DataSet::RecordTest MemTable::masterTest() const
{
    // An empty test means no restriction by the master.
    if (!m_masterLink->active() || m_masterFields.isEmpty())
        return {};
    const DataSet* master = m_masterLink->dataSet();
    ValueList keys;
    for (const QString& name : m_masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.append(master->fieldByName(name.trimmed())->value());
    const QString detail = m_detailFields.isEmpty() ? m_masterFields : m_detailFields;
    // The test holds the master's values of this moment, so it must be rebuilt when the master
    // moves. A single key is passed plain, several as a list.
    return recordMatcher(detail, keys.size() == 1 ? keys.first() : Value(keys));
}

DataSet::RecordTest MemTable::viewTest() const
{
    RecordTest byFilter = filterTest();
    RecordTest byMaster = masterTest();
    if (!byFilter || !byMaster)
        return byFilter ? byFilter : byMaster;
    // Both tests are captured by value, so the result outlives this call; the filter runs only on
    // records that match the master.
    return [byFilter, byMaster](const std::vector<Value>& r) { return byMaster(r) && byFilter(r); };
}
