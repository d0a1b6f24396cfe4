// Moving the cursor: first/last/moveBy, record numbers, bookmarks and locate.
#include "data/DataSet.h"

#include <algorithm>

// ---- cursor ----

bool DataSet::isEmpty() const
{
    return m_records.empty();
}

// Counts from 1. During an insert it reports the place the new record will take, and with no
// current record the cursor of -1 gives 0.
int DataSet::recNo() const
{
    if (m_state == dsInsert)
        return m_insertPos + 1;
    return m_cursor + 1;
}

int DataSet::currentRow() const
{
    if (m_state == dsInsert)
        return m_insertPos;
    return m_cursor;
}

// Stores the index without a range check, so callers pass a valid row or -1. A scroll event goes
// out only when the index changes, after the store, so listeners read the new row; going from row
// 2 to row 5 sends a distance of 3.
void DataSet::setCursor(int index)
{
    const int old = m_cursor;
    m_cursor = index;
    if (old != index) {
        DataEventInfo info;
        info.distance = index - old;
        dataEvent(DataEvent::DataSetScroll, info);
    }
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    // The flags are set before the links hear of the move: they read BOF/EOF then.
    m_bof = true;
    m_eof = m_records.empty();
    // When the cursor is already on row 0, setCursor sends no event, but both scroll handlers
    // still run.
    setCursor(m_records.empty() ? -1 : 0);
    fire(afterScroll);
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    m_eof = true;
    // With a single record this leaves BOF clear although the cursor is on the first row; only an
    // empty set has both flags.
    m_bof = m_records.empty();
    // An empty set gives -1, the same "no record" value that first() uses.
    setCursor(recordCount() - 1);
    fire(afterScroll);
}

// Returns the rows really moved, which is less than asked when an end is in the way, and negative
// when moving back.
int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance == 0)
        return 0;
    fire(beforeScroll);
    // Counted after beforeScroll, so rows that a handler adds or removes are taken into account.
    const int count = recordCount();
    if (count == 0) {
        m_bof = m_eof = true;
        fire(afterScroll);
        return 0;
    }
    // The sum is made in 64 bits, so a very large distance cannot overflow before it is clamped to
    // the rows there are.
    const int target = int(std::clamp<int64_t>(int64_t(m_cursor) + distance, 0, count - 1));
    const int moved = target - m_cursor;
    if (distance > 0) {
        m_bof = false;
        // EOF means the move tried to pass the last row, not that it landed there. With 10 records
        // and the cursor on 8, moveBy(1) reaches row 9 with EOF clear, while moveBy(5) also moves
        // 1 and sets it, since 1 < 5.
        m_eof = moved < distance;
    } else {
        m_eof = false;
        // The mirror case: from row 2, moveBy(-5) moves -2, and -2 > -5 sets BOF.
        m_bof = moved > distance;
    }
    setCursor(target);
    fire(afterScroll);
    return moved;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    // A number out of range, or that of the current record, is ignored: no handler runs and the
    // flags stay.
    if (recNo < 1 || recNo > recordCount() || recNo == m_cursor + 1)
        return;
    fire(beforeScroll);
    m_bof = m_eof = false;
    setCursor(recNo - 1);
    fire(afterScroll);
}

Bookmark DataSet::bookmark() const
{
    if (m_state == dsInsert)
        return 0;
    return bookmarkAt(m_cursor);
}

// Gives 0, the "no record" bookmark, for an index outside the view instead of throwing.
// viewRecordGone relies on this when the last row goes.
Bookmark DataSet::bookmarkAt(int recordIndex) const
{
    if (recordIndex < 0 || recordIndex >= recordCount())
        return 0;
    return m_records[size_t(recordIndex)].id;
}

// A linear scan over the view records. A record set aside by the view test is not found, so its
// bookmark gives -1 until it shows again.
int DataSet::indexOfBookmark(Bookmark b) const
{
    if (b == 0)
        return -1;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].id == b)
            return int(i);
    }
    return -1;
}

bool DataSet::bookmarkValid(Bookmark b) const
{
    return indexOfBookmark(b) >= 0;
}

void DataSet::gotoBookmark(Bookmark b)
{
    checkActive();
    checkBrowseMode();
    // Looked up before beforeScroll fires, so a missing record throws with flags and cursor
    // untouched.
    const int idx = indexOfBookmark(b);
    if (idx < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    fire(beforeScroll);
    m_bof = m_eof = false;
    setCursor(idx);
    fire(afterScroll);
}

// True when every field equals its key; fields and keys run in parallel and must have the same
// length.
bool DataSet::matches(const std::vector<Value>& values, const QList<const Field*>& fields,
    const QList<Value>& keys, LocateOptions options) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Field* f = fields[i];
        const Value& v = values[size_t(f->index())];
        const Value& k = keys[i];
        // An empty key matches only an empty value, so text such as "" or null is settled here and
        // does not reach the prefix test, where an empty key would match everything.
        if (k.isEmptyOrNull() || v.isEmptyOrNull()) {
            if (k.isEmptyOrNull() != v.isEmptyOrNull())
                return false;
            continue;
        }
        if (IsStringFieldType(f->dataType()) || IsMemoFieldType(f->dataType())) {
            const Qt::CaseSensitivity cs
                = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = v.toString();
            const QString key = k.toString();
            // A partial key is a prefix: "Sm" finds "Smith". The options affect text and memo
            // fields only; other types must be equal.
            const bool ok = (options & loPartialKey) ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
            if (!ok)
                return false;
        } else if (v != k) {
            return false;
        }
    }
    return true;
}

DataSet::RecordTest DataSet::recordMatcher(
    const QString& fieldNames, const Value& keyValues, LocateOptions options) const
{
    QList<const Field*> fields;
    for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append(fieldByName(name));
    if (fields.isEmpty())
        return [](const std::vector<Value>&) { return false; };
    QList<Value> keys;
    // One field takes a plain value or an array of one. Several fields need an array with one
    // entry each: two fields with a plain value leave the key list empty and throw below.
    if (fields.size() == 1)
        keys.append(
            keyValues.isArray() && keyValues.toList().size() == 1 ? keyValues.toList().first() : keyValues);
    else if (keyValues.isArray())
        keys = keyValues.toList();
    if (keys.size() != fields.size())
        throw EDatabaseError(QStringLiteral("Wrong number of key values"));
    // Keys take the field's type so that numbers, dates and texts compare alike.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Text keys stay as they are because matches() turns both sides into strings, and empty
        // keys because it settles those before comparing.
        if (IsStringFieldType(fields[i]->dataType()) || IsMemoFieldType(fields[i]->dataType())
            || keys[i].isEmptyOrNull())
            continue;
        try {
            keys[i] = fields[i]->convert(keys[i]);
        } catch (const Exception&) {
            // A key that cannot be such a value matches no record.
            return [](const std::vector<Value>&) { return false; };
        }
    }
    // The test holds copies of the keys but plain pointers to this set and its fields, so it must
    // not outlive them.
    return [this, fields, keys, options](
               const std::vector<Value>& values) { return matches(values, fields, keys, options); };
}

int DataSet::find(const QString& fieldNames, const Value& keyValues, LocateOptions options, int from) const
{
    const RecordTest test = recordMatcher(fieldNames, keyValues, options);
    for (int i = std::max(from, 0); i < recordCount(); ++i) {
        if (test(m_records[size_t(i)].values))
            return i;
    }
    return -1;
}

bool DataSet::locate(const QString& fieldNames, const Value& keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    // A miss leaves the cursor and flags as they were, and afterScroll does not fire.
    const int idx = find(fieldNames, keyValues, options);
    if (idx < 0)
        return false;
    m_bof = m_eof = false;
    setCursor(idx);
    fire(afterScroll);
    return true;
}
