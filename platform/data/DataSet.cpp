/*
 * Runs the life cycle of an in-memory table: fields are defined while closed, then records are
 * browsed, edited, inserted, posted and deleted through one cursor. An edit works on m_editBuffer
 * and reaches m_records only in post(); cancel() throws the buffer away. m_state steers both
 * reading and writing, since activeValue() picks the values a field sees and setFieldValue() picks
 * where they go. Calculated and lookup fields are recomputed by calculateFields() on field changes
 * and again before storing. Changes reach the data sources through dataEvent(), which holds them
 * back while controls are disabled.
 */
#include "data/DataSet.h"
#include "data/DataSource.h"

#include <algorithm>
#include <utility>

namespace {

// One shared Null with static lifetime, so that activeValue() can return a reference even when
// there is no value to refer to.
const Value& nullValue()
{
    static const Value v = Value::null();
    return v;
}

QString foldName(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent)
{
}

DataSet::~DataSet()
{
    // The loop runs over a copy, so a source that takes itself off m_sources meanwhile does not
    // disturb it.
    const QList<DataSource*> sources = m_sources;
    for (DataSource* s : sources)
        s->detachDataSet();
}

// ---- fields ----

Field* DataSet::addField(const FieldDef& def)
{
    checkInactive();
    if (def.name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Field name missing"));
    // The check uses the folded name, so "Id" and "ID" clash although m_exactIndex could hold
    // both.
    if (m_fieldIndex.contains(foldName(def.name)))
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    // Records kept from an earlier opening were laid out for the old field list, so they are
    // dropped, set-aside ones included.
    m_records.clear();
    m_setAside.clear();
    m_fields.push_back(std::make_unique<Field>(this, def, int(m_fields.size())));
    if (def.kind != fkData)
        ++m_calcFieldCount;
    // The field is already in the list, so its index is size minus one: the third field gets 2,
    // the same number its constructor received.
    m_fieldIndex.insert(foldName(def.name), int(m_fields.size()) - 1);
    m_exactIndex.insert(def.name, int(m_fields.size()) - 1);
    return m_fields.back().get();
}

void DataSet::addFields(const QList<FieldDef>& defs)
{
    // Fields are added one by one, so when a definition is refused the ones before it stay.
    for (const FieldDef& d : defs)
        addField(d);
}

void DataSet::clearFields()
{
    checkInactive();
    m_records.clear();
    m_setAside.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_exactIndex.clear();
    m_calcFieldCount = 0;
}

Field* DataSet::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw ERangeError(QStringLiteral("Field index out of range"));
    return m_fields[size_t(index)].get();
}

Field* DataSet::findField(const QString& name) const
{
    // Callers mostly spell names as defined: try that before folding the case.
    const auto exact = m_exactIndex.constFind(name);
    if (exact != m_exactIndex.cend())
        return m_fields[size_t(*exact)].get();
    // With a field defined as "Name", a request for "NAME" misses the exact index and is found
    // here.
    const auto it = m_fieldIndex.constFind(foldName(name));
    return it == m_fieldIndex.cend() ? nullptr : m_fields[size_t(*it)].get();
}

Field* DataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f) {
        // A named data set puts its name first, as in "Orders: Field 'X' not found"; an unnamed
        // one gives the bare message.
        const QString prefix = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
        throw EDatabaseError(prefix + QStringLiteral("Field '%1' not found").arg(name));
    }
    return f;
}

QList<FieldDef> DataSet::fieldDefs() const
{
    QList<FieldDef> defs;
    for (const auto& f : m_fields)
        defs.append(f->definition());
    return defs;
}

// ---- checks and notification ----

void DataSet::checkActive() const
{
    if (m_state == dsInactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkInactive() const
{
    if (m_state != dsInactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void DataSet::checkEditing() const
{
    checkActive();
    if (!isEditing())
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

void DataSet::setState(DataSetState s)
{
    // Setting the state it already has sends nothing. Code that assigns m_state directly must
    // therefore send UpdateState itself.
    if (m_state == s)
        return;
    m_state = s;
    dataEvent(DataEvent::UpdateState);
}

void DataSet::dataEvent(DataEvent event, const DataEventInfo& info)
{
    // Controls must always be able to write their pending edits before a post.
    if (m_disableCount > 0 && event != DataEvent::UpdateRecord) {
        // Held-back events are not queued. Two flags remember that something happened and whether
        // rows may have come or gone, which is all enableControls() needs to choose its
        // notification.
        m_pendingChange = true;
        if (event == DataEvent::RowsInserted || event == DataEvent::RowsRemoved || event == DataEvent::Reset
            || event == DataEvent::ActiveChange || event == DataEvent::LayoutChange)
            m_pendingRows = true;
        return;
    }
    notifySources(event, info);
}

void DataSet::notifySources(DataEvent event, const DataEventInfo& info)
{
    const QList<DataSource*> sources = m_sources; // a handler may detach a source
    for (DataSource* s : sources) {
        // A source detached by an earlier handler in this round is still in the copy, so
        // membership is checked again before each call.
        if (m_sources.contains(s))
            s->dataEvent(event, info);
    }
}

void DataSet::fire(const DataSetNotifyEvent& event)
{
    if (event)
        event(*this);
}

void DataSet::addSource(DataSource* source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void DataSet::removeSource(DataSource* source)
{
    m_sources.removeAll(source);
}

void DataSet::releaseSources()
{
    const QList<DataSource*> sources = m_sources;
    for (DataSource* s : sources)
        s->release();
}

// Enters the new state, then tells models which row changed (in the layout of the new state)
// before the state change and the general change reach the other controls.
void DataSet::notifyRows(DataEvent event, int row, DataSetState newState)
{
    const DataSetState old = m_state;
    m_state = newState;
    DataEventInfo info;
    info.row = row;
    info.count = 1;
    dataEvent(event, info);
    // setState() would not do here: m_state already holds the new value, so it would return
    // without notifying.
    if (old != newState)
        dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
}

void DataSet::resetRows()
{
    if (m_bulkCount > 0) {
        // Inside a bulk update the reset is only noted, so many changes do not each cause one.
        m_bulkChanged = true;
        return;
    }
    dataEvent(DataEvent::Reset);
    dataEvent(DataEvent::DataSetChange);
}

// ---- values ----

const Value& DataSet::activeValue(int fieldIndex) const
{
    // The order of the tests is the rule of precedence: a scoped record, then the record being
    // calculated, then the pending edit, then the stored record at the cursor. With none of these,
    // or an index outside the buffer, the field reads as Null.
    const std::vector<Value>* buffer = nullptr;
    if (m_scope)
        buffer = m_scope;
    else if (m_calcTarget)
        buffer = m_calcTarget;
    else if (m_state == dsEdit || m_state == dsInsert)
        buffer = &m_editBuffer;
    else if (m_cursor >= 0 && m_cursor < recordCount())
        buffer = &m_records[size_t(m_cursor)].values;
    if (!buffer || fieldIndex < 0 || size_t(fieldIndex) >= buffer->size())
        return nullValue();
    return (*buffer)[size_t(fieldIndex)];
}

void DataSet::setFieldValue(Field* field, const Value& converted)
{
    checkActive();
    const size_t idx = size_t(field->index());
    // calculateFields() sets m_calcTarget together with this state, so the pointer is valid here.
    // Results go to its working copy, without validation, change handlers or notification.
    if (m_state == dsCalcFields) {
        if (!field->isCalculated())
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->displayLabel()));
        (*m_calcTarget)[idx] = converted;
        return;
    }
    checkEditing();
    if (field->readOnly() && !field->isCalculated())
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->displayLabel()));
    // The old value is kept so that a refusal in onValidate can put it back. A raise from the
    // later steps does not undo the assignment.
    Value previous = std::exchange(m_editBuffer[idx], converted);
    if (field->onValidate) {
        // The handler sees the new value and may refuse it by raising.
        try {
            field->onValidate(*field);
        } catch (...) {
            m_editBuffer[idx] = std::move(previous);
            throw;
        }
    }
    // Writing a calculated field neither marks the record modified nor starts another calculation.
    if (!field->isCalculated()) {
        m_modified = true;
        if (m_autoCalcFields)
            calculateFields(m_editBuffer);
    }
    if (field->onChange)
        field->onChange(*field);
    DataEventInfo info;
    info.field = field;
    info.row = currentRow();
    dataEvent(DataEvent::FieldChange, info);
}

void DataSet::lookupValues(std::vector<Value>& values) const
{
    for (const auto& f : m_fields) {
        DataSet* list = f->isLookup() ? f->lookupDataSet() : nullptr;
        if (!list || !list->active() || f->keyFields().isEmpty())
            continue;
        // Key fields "A;B" give a list of two values, while a single key is passed to find() as a
        // plain value. If a key is Null, or no record matches, the lookup field keeps the Null
        // that calculateFields() gave it.
        QList<Value> keys;
        bool complete = true;
        for (const QString& name : f->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const Value& v = values[size_t(fieldByName(name.trimmed())->index())];
            complete = complete && !v.isNull();
            keys.append(v);
        }
        if (!complete || keys.isEmpty())
            continue;
        const int found = list->find(f->lookupKeyFields(), keys.size() == 1 ? keys[0] : Value(keys));
        if (found >= 0)
            values[size_t(f->index())] = f->convert(list->value(found, f->lookupResultField()));
    }
}

void DataSet::calculateFields(std::vector<Value>& values)
{
    // The state test stops a calculation from starting another one on the same data set.
    if (m_calcFieldCount == 0 || m_state == dsCalcFields)
        return;
    const bool anyLookup = std::any_of(
        m_fields.begin(), m_fields.end(), [](const auto& f) { return f->isLookup() && f->lookupDataSet(); });
    if (!onCalcFields && !anyLookup)
        return;
    // Computed on a copy so that a failing calculation leaves the previous results.
    std::vector<Value> work = values;
    // Calculated fields start from Null, so a result the handler does not set this time is not
    // carried over from the last run.
    for (const auto& f : m_fields) {
        if (f->isCalculated())
            work[size_t(f->index())] = Value::null();
    }
    // Lookups are filled in before the handler runs, so onCalcFields can use their results.
    if (anyLookup)
        lookupValues(work);
    if (!onCalcFields) {
        values = std::move(work);
        return;
    }
    const DataSetState saved = m_state;
    const std::vector<Value>* savedScope = m_scope;
    // activeValue() prefers m_scope to m_calcTarget. Left in place, a scope would make the handler
    // read another record than the one being calculated.
    m_scope = nullptr;
    m_calcTarget = &work;
    // Assigned directly rather than through setState(), so that controls do not hear of this
    // passing state.
    m_state = dsCalcFields;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_calcTarget = nullptr;
        m_scope = savedScope;
        throw;
    }
    // State, target and scope are restored on both ways out, since later reads and writes are
    // routed by them.
    m_state = saved;
    m_calcTarget = nullptr;
    m_scope = savedScope;
    for (const auto& f : m_fields) {
        if (f->isCalculated())
            values[size_t(f->index())] = std::move(work[size_t(f->index())]);
    }
}

void DataSet::recalcAll()
{
    checkActive();
    for (Record& r : m_records)
        calculateFields(r.values);
    resetRows();
}

std::vector<Value> DataSet::newRecordValues() const
{
    return std::vector<Value>(m_fields.size(), Value::null());
}

void DataSet::checkRequiredFields() const
{
    for (const auto& f : m_fields) {
        // Only Null and Unassigned count as missing; an empty string passes. Calculated fields are
        // exempt.
        if (f->required() && !f->isCalculated() && m_editBuffer[size_t(f->index())].isEmptyOrNull())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
    }
}

// ---- open / close ----

void DataSet::open()
{
    if (active())
        return;
    if (m_fields.empty())
        throw EDatabaseError(QStringLiteral("Cannot open a dataset without fields"));
    fire(beforeOpen);
    // Brings records to the width of the field list, filling added places with Null, so that field
    // indexes fit each record.
    for (Record& r : m_records)
        r.values.resize(m_fields.size(), Value::null());
    splitRecords(viewTest());
    m_cursor = m_records.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_records.empty();
    m_modified = false;
    // Set directly so that ActiveChange goes out before UpdateState; setState() would send
    // UpdateState first.
    m_state = dsBrowse;
    dataEvent(DataEvent::ActiveChange);
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
    fire(afterOpen);
    if (!m_records.empty())
        fire(afterScroll);
}

void DataSet::close()
{
    if (!active())
        return;
    fire(beforeClose);
    // A pending edit is dropped here, not posted. To keep it, call post() or checkBrowseMode()
    // before closing.
    m_editBuffer.clear();
    m_modified = false;
    m_insertPos = -1;
    if (m_keepDataOnClose) {
        mergeSetAside();
    } else {
        m_records.clear();
        m_setAside.clear();
    }
    m_cursor = -1;
    m_bof = m_eof = true;
    m_state = dsInactive;
    dataEvent(DataEvent::ActiveChange);
    dataEvent(DataEvent::UpdateState);
    fire(afterClose);
}

// ---- editing ----

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    // An empty data set has no record to copy, so editing turns into an insert, which makes its
    // own read-only check.
    if (m_records.empty()) {
        insert();
        return;
    }
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    fire(beforeEdit);
    // The edit works on a copy; the stored record stays as it was until post(), which is why
    // cancelling need not restore it.
    m_editBuffer = m_records[size_t(m_cursor)].values;
    m_modified = false;
    setState(dsEdit);
    dataEvent(DataEvent::RecordChange);
    fire(afterEdit);
}

void DataSet::insert()
{
    startInsert(false);
}

void DataSet::append()
{
    startInsert(true);
}

void DataSet::startInsert(bool atEnd)
{
    checkActive();
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // Ends a pending edit first, as the new record needs m_editBuffer. The positions below are
    // taken afterwards because posting can change the record count and the cursor.
    checkBrowseMode();
    fire(beforeInsert);
    fire(beforeScroll);
    const int count = recordCount();
    // With three records and the cursor at 1, insert takes place 1 and append place 3. In an empty
    // data set the cursor is -1 and max() makes the place 0.
    m_insertPos = atEnd ? count : std::max(m_cursor, 0);
    // Cancelling an append lands on the last record, an insert on the record it stood before.
    m_cursorBeforeInsert = atEnd ? count - 1 : m_cursor;
    m_editBuffer = newRecordValues();
    m_modified = false;
    m_bof = m_eof = false;
    notifyRows(DataEvent::RowsInserted, m_insertPos, dsInsert);
    try {
        fire(onNewRecord);
        calculateFields(m_editBuffer);
    } catch (...) {
        // If onNewRecord or the calculation raises, the pending row, already announced to the
        // models, is withdrawn again.
        finishEditState();
        throw;
    }
    // Defaults set by onNewRecord do not count as changes, so checkBrowseMode() cancels an insert
    // the user never touched instead of posting it.
    m_modified = false;
    fire(afterInsert);
    fire(afterScroll);
}

// Leaves edit or insert state without storing (the pending insert disappears).
void DataSet::finishEditState()
{
    // State and pending row are saved first, because the steps below reset what they are read
    // from.
    const bool wasInsert = m_state == dsInsert;
    const int pendingRow = m_insertPos;
    m_editBuffer.clear();
    m_modified = false;
    if (wasInsert) {
        // The clamp keeps the cursor on an existing record, or at -1 when there are none: append
        // on an empty data set remembers -1, and both bounds are -1 too.
        m_cursor = std::clamp(m_cursorBeforeInsert, m_records.empty() ? -1 : 0, recordCount() - 1);
        m_insertPos = -1;
    }
    m_bof = m_eof = m_records.empty();
    if (wasInsert)
        notifyRows(DataEvent::RowsRemoved, pendingRow, dsBrowse);
    else
        notifyRows(DataEvent::RowChanged, m_cursor, dsBrowse);
}

void DataSet::post()
{
    checkEditing();
    // Controls write their pending text first, so that beforePost and the checks see the final
    // values.
    updateRecord();
    dataEvent(DataEvent::CheckBrowseMode);
    fire(beforePost);
    // Runs after beforePost, so that handler can still fill in required fields.
    checkRequiredFields();
    calculateFields(m_editBuffer);
    // Nothing has been stored yet. If this raises, the state and m_editBuffer stay, and the user
    // can correct the record and post again.
    writeRecord(m_state == dsInsert);
    if (m_state == dsInsert) {
        Record r;
        r.id = m_nextId++;
        r.values = std::move(m_editBuffer);
        // Decided before the insertion, which raises recordCount(): with three records, place 3 is
        // the end, place 1 is not.
        const bool atEnd = m_insertPos >= recordCount();
        m_records.insert(m_records.begin() + m_insertPos, std::move(r));
        if (atEnd)
            viewRecordAppended();
        m_cursor = m_insertPos;
        m_insertPos = -1;
    } else {
        m_records[size_t(m_cursor)].values = std::move(m_editBuffer);
    }
    m_editBuffer.clear();
    m_modified = false;
    m_bof = m_eof = false;
    notifyRows(DataEvent::RowChanged, m_cursor, dsBrowse);
    fire(afterPost);
}

void DataSet::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    fire(beforeCancel);
    // finishEditState() sets the state to dsBrowse, so whether this was an insert must be noted
    // beforehand.
    const bool wasInsert = m_state == dsInsert;
    finishEditState();
    fire(afterCancel);
    if (wasInsert)
        fire(afterScroll);
}

void DataSet::deleteRecord()
{
    checkActive();
    // A pending insert is not stored yet, so deleting it means cancelling it; the delete events do
    // not fire.
    if (m_state == dsInsert) {
        cancel();
        return;
    }
    if (m_records.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    dataEvent(DataEvent::CheckBrowseMode);
    fire(beforeDelete);
    // Comes before the record leaves m_records, so a raise here leaves the list and the cursor as
    // they were.
    eraseRecord();
    fire(beforeScroll);
    const int row = m_cursor;
    // The id is taken before the erase; afterwards the same index means the next record.
    const Bookmark gone = m_records[size_t(row)].id;
    m_records.erase(m_records.begin() + row);
    viewRecordGone(gone, row);
    m_editBuffer.clear();
    m_modified = false;
    // Deleting index 2 of three records leaves two, and min(2, 1) puts the cursor on the new last
    // one; deleting index 0 keeps 0, now the former second record.
    m_cursor = m_records.empty() ? -1 : std::min(row, recordCount() - 1);
    m_bof = m_eof = m_records.empty();
    notifyRows(DataEvent::RowsRemoved, row, dsBrowse);
    fire(afterDelete);
    fire(afterScroll);
}

void DataSet::checkBrowseMode()
{
    checkActive();
    dataEvent(DataEvent::CheckBrowseMode);
    // Tested after the event, since a handler may already have ended the edit.
    if (!isEditing())
        return;
    // Must come before m_modified is read: text still waiting in a control sets that flag only
    // once it is written to its field.
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::refresh()
{
    checkBrowseMode();
    const RecordTest accepts = viewTest();
    // Records set aside under an earlier test must be sorted in again even if there is no test
    // now. With neither, the view is unchanged and a reset is enough.
    if (accepts || !m_setAside.empty())
        showRecordsOf(accepts);
    else
        resetRows();
}

void DataSet::updateRecord()
{
    checkEditing();
    dataEvent(DataEvent::UpdateRecord);
}

// ---- controls ----

void DataSet::disableControls()
{
    // Calls nest: after two disables, one enable leaves the count at 1 and controls stay silent.
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // An enable without a matching disable is ignored, so the count does not go below zero.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_pendingChange) {
        // Rows that came or went need a reset; otherwise every row is merely redrawn.
        DataEventInfo all;
        all.row = -1;
        notifySources(m_pendingRows ? DataEvent::Reset : DataEvent::RowChanged, all);
        m_pendingChange = m_pendingRows = false;
        notifySources(DataEvent::DataSetChange, {});
    }
}
