// Reading records in place and the bulk work on the record store.
#include "data/DataSet.h"

#include <algorithm>
#include <utility>

// ---- reading records in place ----

void DataSet::checkRecordIndex(int recordIndex) const
{
    if (recordIndex < 0 || recordIndex >= recordCount())
        throw ERangeError(QStringLiteral("Record index %1 out of range").arg(recordIndex));
}

const std::vector<Value>& DataSet::record(int recordIndex) const
{
    checkRecordIndex(recordIndex);
    return m_records[size_t(recordIndex)].values;
}

// Throws when either index is out of range. An unassigned value is returned as null, so callers
// meet a single form of "no value".
Value DataSet::value(int recordIndex, int fieldIndex) const
{
    const std::vector<Value>& r = record(recordIndex);
    if (fieldIndex < 0 || size_t(fieldIndex) >= r.size())
        throw ERangeError(QStringLiteral("Field index out of range"));
    const Value& v = r[size_t(fieldIndex)];
    return v.isUnassigned() ? Value::null() : v;
}

Value DataSet::value(int recordIndex, const Field* field) const
{
    return value(recordIndex, field->index());
}

Value DataSet::value(int recordIndex, const QString& fieldName) const
{
    return value(recordIndex, fieldByName(fieldName)->index());
}

// The scope points the data set at the given record for the length of this call, so the cursor
// stays put and no scroll handler runs.
QString DataSet::displayText(int recordIndex, const Field* field) const
{
    RecordScope scope(*this, recordIndex);
    return field->displayText();
}

QString DataSet::text(int recordIndex, const Field* field) const
{
    RecordScope scope(*this, recordIndex);
    return field->text();
}

// Remembers the scope in force before it, so scopes can nest and each gives back the outer one. It
// keeps a pointer into the record store: records must not be added, removed or reordered while it
// lives.
RecordScope::RecordScope(const DataSet& dataSet, int recordIndex)
    : m_dataSet(dataSet), m_saved(dataSet.m_scope)
{
    // A bad index throws before the assignment, so the earlier scope stays in force.
    m_dataSet.m_scope = &dataSet.record(recordIndex);
}

RecordScope::~RecordScope()
{
    m_dataSet.m_scope = m_saved;
}

// ---- bulk work ----

void DataSet::beginBulkUpdate()
{
    // Calls nest, and each needs its own endBulkUpdate.
    ++m_bulkCount;
}

void DataSet::endBulkUpdate()
{
    // Only the outermost end reports, and only if something changed. Two begins, three appends and
    // two ends give one resetRows, at the second end. The test for 0 keeps a surplus end from
    // taking the count below zero.
    if (m_bulkCount == 0 || --m_bulkCount > 0 || !m_bulkChanged)
        return;
    m_bulkChanged = false;
    resetRows();
}

// Throws away a pending edit or insert along with the records, including those the view test had
// set aside. All fields are settled before resetRows, so listeners see a consistent empty set.
void DataSet::emptyTable()
{
    checkActive();
    m_editBuffer.clear();
    m_modified = false;
    m_insertPos = -1;
    m_records.clear();
    m_setAside.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    // Noted before the state is overwritten; UpdateState goes out only when an edit or insert was
    // cut short.
    const bool wasEditing = m_state != dsBrowse;
    m_state = dsBrowse;
    resetRows();
    if (wasEditing)
        dataEvent(DataEvent::UpdateState);
}

void DataSet::appendRecord(const std::vector<Value>& values)
{
    // The temporary copy selects the overload that takes an rvalue, so this does not call itself.
    appendRecord(std::vector<Value>(values));
}

// A record of these values in field order: missing ones null, all in the field types,
// calculated fields computed.
DataSet::Record DataSet::newRecord(std::vector<Value>&& values)
{
    Record r;
    r.values = std::move(values);
    // Also cuts off values beyond the last field.
    r.values.resize(m_fields.size(), Value::null());
    // Values that already have the field's form are kept as they are (the common case of
    // rows read from a database); the rest are converted.
    for (size_t i = 0; i < r.values.size(); ++i)
        if (!m_fields[i]->holdsAsIs(r.values[i]))
            r.values[i] = m_fields[i]->convert(r.values[i]);
    // Runs after the conversions, so the calculation works on values in their field types.
    calculateFields(r.values);
    // Taken last, so a conversion that throws uses up no id. The id travels with the record, which
    // is what lets bookmarks survive sorting and moving.
    r.id = m_nextId++;
    return r;
}

// Fills a data set that is still closed: no event is sent, and cursor and flags are left alone.
void DataSet::loadRecord(std::vector<Value>&& values)
{
    checkInactive();
    m_records.push_back(newRecord(std::move(values)));
}

// Keeps the records before the index: with five records, 3 leaves rows 0 to 2. An index outside
// the store does nothing.
void DataSet::dropRecordsFrom(int recordIndex)
{
    checkInactive();
    if (recordIndex >= 0 && size_t(recordIndex) < m_records.size())
        m_records.erase(m_records.begin() + recordIndex, m_records.end());
}

void DataSet::appendRecord(std::vector<Value>&& values)
{
    checkActive();
    if (isEditing())
        throw EDatabaseError(QStringLiteral("Dataset in edit or insert mode"));
    m_records.push_back(newRecord(std::move(values)));
    // Must follow the push_back, because it reads the id of the last row.
    viewRecordAppended();
    // The first record of an empty view becomes the current one.
    if (m_cursor < 0) {
        m_cursor = 0;
        m_bof = true;
    }
    m_eof = false;
    if (m_bulkCount > 0) {
        m_bulkChanged = true;
        return;
    }
    notifyRows(DataEvent::RowsInserted, recordCount() - 1, m_state);
}

void DataSet::reserveRecords(int count)
{
    if (count <= 0)
        return;
    // Growth stays geometric when loads follow one another.
    const size_t needed = m_records.size() + size_t(count);
    // Reserving just what is needed would reallocate on each small load. With 100 rows in a
    // capacity of 100, a request for 10 reserves 200, not 110.
    if (needed > m_records.capacity())
        m_records.reserve(std::max(needed, 2 * m_records.capacity()));
}

namespace {

int compareValues(const Value& a, const Value& b, FieldType type)
{
    // A null against a value gives 0 - 1 = -1, so the null sorts first; two nulls give 0.
    if (a.isEmptyOrNull() || b.isEmptyOrNull()) // nulls first
        return int(b.isEmptyOrNull()) - int(a.isEmptyOrNull());
    if (IsCurrencyFieldType(type)) {
        const Currency x = a.toCurrency(), y = b.toCurrency();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Compared as 64-bit integers because a double cannot hold every integer beyond 2^53 exactly.
    if (IsIntegerFieldType(type)) {
        const int64_t x = a.toInt64(), y = b.toInt64();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (IsNumericFieldType(type) || IsDateTimeFieldType(type)) {
        const double x = IsDateTimeFieldType(type) ? a.toDateTime() : a.toDouble();
        const double y = IsDateTimeFieldType(type) ? b.toDateTime() : b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (type == ftBoolean)
        return int(a.toBool()) - int(b.toBool());
    // The remaining types compare as text in the order of the user's locale, so the result can
    // differ between systems.
    return a.toString().localeAwareCompare(b.toString());
}

} // namespace

// Takes names separated by semicolons, the first deciding before the next; a leading minus sorts
// that field downwards. This turns the null rule round too, so nulls then come last.
void DataSet::sort(const QString& fieldNames)
{
    struct Key {
        const Field* field;
        bool descending;
    };
    QList<Key> keys;
    for (QString name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        name = name.trimmed();
        const bool desc = name.startsWith(QLatin1Char('-'));
        keys.append({fieldByName(desc ? name.mid(1) : name), desc});
    }
    sort([&keys](const std::vector<Value>& x, const std::vector<Value>& y) {
        for (const Key& k : keys) {
            const size_t i = size_t(k.field->index());
            const int c = compareValues(x[i], y[i], k.field->dataType());
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        // Records equal in all keys must give false both ways, as the sort requires; being stable,
        // it keeps their present order.
        return false;
    });
}

void DataSet::sort(const RecordLess& less)
{
    checkActive();
    checkBrowseMode();
    // The cursor follows the current record to its new row. Without a current record the bookmark
    // is 0 and the cursor stays.
    const Bookmark current = bookmark();
    std::stable_sort(m_records.begin(), m_records.end(),
        [&less](const Record& x, const Record& y) { return less(x.values, y.values); });
    m_cursor = current ? indexOfBookmark(current) : m_cursor;
    resetRows();
}

void DataSet::setRecordValue(int recordIndex, const Field* field, const Value& value)
{
    checkActive();
    if (m_state == dsEdit && recordIndex == m_cursor)
        throw EDatabaseError(QStringLiteral("Record is being edited"));
    // Converted before anything is written, so a value the field refuses leaves the record as it
    // was.
    const Value converted = field->convert(value);
    checkRecordIndex(recordIndex);
    std::vector<Value>& values = m_records[size_t(recordIndex)].values;
    values[size_t(field->index())] = converted;
    // Skipped for a calculated field, whose value just stored would otherwise be computed anew.
    if (!field->isCalculated())
        calculateFields(values);
    if (m_bulkCount > 0) {
        m_bulkChanged = true;
        return;
    }
    DataEventInfo info;
    // During an insert the new row takes up m_insertPos, so records from there on show one row
    // lower. With the insert at 2, record 2 is reported as row 3 and record 1 as row 1.
    info.row = (m_state == dsInsert && recordIndex >= m_insertPos) ? recordIndex + 1 : recordIndex;
    dataEvent(DataEvent::RowChanged, info);
    if (recordIndex == m_cursor && m_state == dsBrowse)
        dataEvent(DataEvent::RecordChange);
}

void DataSet::removeRecord(int recordIndex)
{
    checkActive();
    if (isEditing())
        throw EDatabaseError(QStringLiteral("Dataset in edit or insert mode"));
    checkRecordIndex(recordIndex);
    // Read before the erase, since the set-aside records that name this id must be pointed at its
    // successor afterwards.
    const Bookmark gone = m_records[size_t(recordIndex)].id;
    m_records.erase(m_records.begin() + recordIndex);
    viewRecordGone(gone, recordIndex);
    // Must be decided before the cursor is adjusted below.
    const bool currentGone = recordIndex == m_cursor;
    // Keeps the same record current: with the cursor on 4, removing row 2 makes it 3.
    if (recordIndex < m_cursor)
        --m_cursor;
    // If the current last record went, the cursor steps back: removing row 4 of five gives min(4,
    // 3) = 3.
    m_cursor = m_records.empty() ? -1 : std::min(m_cursor, recordCount() - 1);
    if (m_records.empty())
        m_bof = m_eof = true;
    if (m_bulkCount > 0) {
        m_bulkChanged = true;
        return;
    }
    notifyRows(DataEvent::RowsRemoved, recordIndex, m_state);
    if (currentGone)
        dataEvent(DataEvent::RecordChange);
}

// The target is the index the record has afterwards: in A B C D, moving 0 to 2 gives B C A D.
void DataSet::moveRecord(int from, int to)
{
    checkActive();
    if (isEditing())
        throw EDatabaseError(QStringLiteral("Dataset in edit or insert mode"));
    checkRecordIndex(from);
    checkRecordIndex(to);
    if (from == to)
        return;
    const Bookmark current = bookmark();
    Record r = std::move(m_records[size_t(from)]);
    m_records.erase(m_records.begin() + from);
    m_records.insert(m_records.begin() + to, std::move(r));
    if (current)
        m_cursor = indexOfBookmark(current);
    resetRows();
}

// Entry i names the old index of the record that goes to place i: {2, 0, 1} turns A B C into C A
// B.
void DataSet::reorderRecords(const std::vector<int>& order)
{
    checkActive();
    if (isEditing())
        throw EDatabaseError(QStringLiteral("Dataset in edit or insert mode"));
    if (order.size() != m_records.size())
        throw ERangeError(QStringLiteral("The new record order does not cover every record"));
    // Equal length, indexes in range and no repeats together prove that each record is named once.
    // This is checked before anything moves, so a bad order leaves the records intact.
    std::vector<bool> seen(order.size(), false);
    for (int i : order) {
        checkRecordIndex(i);
        if (seen[size_t(i)])
            throw ERangeError(QStringLiteral("The new record order names a record twice"));
        seen[size_t(i)] = true;
    }
    const Bookmark current = bookmark();
    std::vector<Record> records;
    records.reserve(m_records.size());
    for (int i : order)
        records.push_back(std::move(m_records[size_t(i)]));
    m_records = std::move(records);
    if (current)
        m_cursor = indexOfBookmark(current);
    resetRows();
}

// Moves the values out and leaves the record in place with its id but no values; reading a field
// of it through value() then throws.
std::vector<Value> DataSet::takeRecordValues(int recordIndex)
{
    checkRecordIndex(recordIndex);
    return std::exchange(m_records[size_t(recordIndex)].values, std::vector<Value>());
}
