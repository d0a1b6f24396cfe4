#pragma once
// A data set: named, typed fields over an ordered list of records held in memory, with a
// cursor, the edit/insert/post cycle, events and notification of data sources.
//
// Records are vectors of Values (data and calculated fields alike, in field order).
// Events are std::function members; a before-event that throws EAbort abandons the operation
// and leaves data and state unchanged (the EAbort passes on to the caller, which treats it
// as a silent cancel).

#include "data/Field.h"
#include <QList>
#include <QObject>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DataSource;

enum DataSetState : int { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// Notifications from a data set to its data sources and their links.
enum class DataEvent : int {
    FieldChange, // info.field changed in the pending edit
    RecordChange, // the current record changed as a whole
    DataSetChange, // records added, removed or reloaded
    DataSetScroll, // the cursor moved (info.distance)
    LayoutChange, // field list or field visibility changed
    UpdateRecord, // controls: write pending edits into the fields now
    UpdateState, // the state changed
    CheckBrowseMode, // the data set is about to leave edit/insert state
    ActiveChange, // opened or closed
    // Row-precise notifications for models. Rows count the pending insert as a row.
    RowsInserted, // info.row, info.count
    RowsRemoved, // info.row, info.count
    RowChanged, // info.row; -1: every row
    Reset // rows changed in a way not described row by row
};

struct DataEventInfo {
    Field* field = nullptr;
    int distance = 0;
    int row = -1;
    int count = 0;
};

enum LocateOption : int { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = int;

using Bookmark = uint64_t; // 0: none

using DataSetNotifyEvent = std::function<void(DataSet&)>;

class DataSet : public QObject {
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Fields. The field list can change only while the data set is closed.
    Field* addField(const FieldDef& def);
    void addFields(const QList<FieldDef>& defs);
    void clearFields();
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int index) const; // ERangeError outside
    Field* findField(const QString& name) const; // any letter case; nullptr when absent
    Field* fieldByName(const QString& name) const; // EDatabaseError "Field 'X' not found"
    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }
    QList<FieldDef> fieldDefs() const;
    bool hasCalcFields() const { return m_calcFieldCount > 0; }

    // Opening and closing. Closing drops the records unless keepDataOnClose.
    void open();
    void close();
    bool active() const { return m_state != dsInactive; }
    void setActive(bool active) { active ? open() : close(); }
    bool keepDataOnClose() const { return m_keepDataOnClose; }
    void setKeepDataOnClose(bool keep) { m_keepDataOnClose = keep; }
    DataSetState state() const { return m_state; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const { return active() && !m_readOnly; }

    // Editing.
    void edit(); // on an empty data set: insert
    void insert(); // a new record before the current one
    void append(); // a new record after the last one
    void post();
    void cancel();
    void deleteRecord(); // the cursor goes to the next record, or the new last one
    void checkBrowseMode(); // posts a modified pending edit, cancels an unmodified one
    void refresh(); // posts or cancels a pending edit and redisplays the records
    void updateRecord(); // asks the controls to write their pending edits
    bool modified() const { return m_modified; }
    bool isEditing() const { return m_state == dsEdit || m_state == dsInsert; }

    // Cursor.
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance); // the distance actually moved
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const; // no records (a pending insert does not count)
    int recordCount() const { return int(m_records.size()); }
    int recNo() const; // 1-based; 0 when there is no current record
    void setRecNo(int recNo);
    int currentIndex() const { return m_cursor; } // 0-based record index, -1 when none
    Bookmark bookmark() const;
    Bookmark bookmarkAt(int recordIndex) const; // 0 outside
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b); // EDatabaseError "Record not found"
    int indexOfBookmark(Bookmark b) const; // -1 when gone
    // Fields "A;B" matched against one value or a list of values.
    bool locate(const QString& fieldNames, const Value& keyValues, LocateOptions options = 0);
    // The first record index from `from` on that matches, without moving; -1 when none.
    int find(
        const QString& fieldNames, const Value& keyValues, LocateOptions options = 0, int from = 0) const;
    // A test of a record's values (in field order) against fields "A;B" and values, compared as
    // locate compares them.
    using RecordTest = std::function<bool(const std::vector<Value>&)>;
    RecordTest recordMatcher(
        const QString& fieldNames, const Value& keyValues, LocateOptions options = 0) const;

    // The records list and the view. The records above (recordCount, record, the cursor) are
    // the view: the records of the list that the view test (viewTest) accepts, in list order.
    // The others stay in the list, set aside, until the test changes (applyViewTest), the
    // data set is refreshed or opened again. A record added or edited meanwhile stays in view.
    // Every record of the list, set-aside ones included, in list order (valid until the
    // records change).
    std::vector<const std::vector<Value>*> recordsList() const;
    // The data source whose current record limits this data set's records (master-detail).
    virtual DataSource* masterSource() const { return nullptr; }
    // Whether this is the data set of `source`, or a master of it, however far up.
    bool isLinkedTo(const DataSource* source) const;

    // Controls (data links) stop following the data set until the matching enable.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    // Every data source lets go of the data set and its controls silently (DataSource::release):
    // for a window that is going away with the data set.
    void releaseSources();

    // Reading any record without moving the cursor or posting.
    Value value(int recordIndex, int fieldIndex) const;
    Value value(int recordIndex, const Field* field) const;
    Value value(int recordIndex, const QString& fieldName) const;
    const std::vector<Value>& record(int recordIndex) const; // ERangeError outside
    // Display text of a field in a given record (through the field's get-text handler).
    QString displayText(int recordIndex, const Field* field) const;
    QString text(int recordIndex, const Field* field) const;

    // Work on the record store without data-set events (no before/after handlers). Inside a
    // bulk update links hear nothing until the outermost one ends, then get one reset;
    // outside one each change reaches them as it happens.
    void beginBulkUpdate();
    void endBulkUpdate();
    bool inBulkUpdate() const { return m_bulkCount > 0; }
    void emptyTable(); // also cancels a pending edit
    // Appends a record (values in field order, missing ones null, converted to the field
    // types) without events; the cursor stays where it is (or goes to the first record).
    void appendRecord(const std::vector<Value>& values);
    void appendRecord(std::vector<Value>&& values); // takes the values over
    void appendRecord(std::initializer_list<Value> values) { appendRecord(std::vector<Value>(values)); }
    // Makes room for this many more records, for a loader that knows how many will come.
    void reserveRecords(int count);
    // Loading a closed data set: appends a record (converted as appendRecord does) that shows
    // once the data set opens, so that a loader can read its rows before anyone hears of the open.
    void loadRecord(std::vector<Value>&& values);
    // Drops the records from recordIndex on while closed (a loader undoing an unfinished load).
    void dropRecordsFrom(int recordIndex);
    // Stable sort by fields "A;B" (a "-" before a name sorts that one descending).
    void sort(const QString& fieldNames);
    // Stable sort with the caller's order of two records (values in field order).
    using RecordLess = std::function<bool(const std::vector<Value>&, const std::vector<Value>&)>;
    void sort(const RecordLess& less);
    // Writes one value of a stored record in place (converted to the field's type, calculated
    // fields recomputed) without data-set events; links see the row change. Not for the
    // record being edited.
    void setRecordValue(int recordIndex, const Field* field, const Value& value);
    // Moves the values of a stored record out, leaving the record without values (reading it
    // then fails with ERangeError): for a loader
    // that hands its rows on and closes the data set right after.
    std::vector<Value> takeRecordValues(int recordIndex);
    // Moves a stored record to another place (the others close up) without data-set events;
    // the cursor stays on its record. Links get one reset.
    void moveRecord(int from, int to);
    // Puts the stored records into a new order: the record at order[i] goes to place i (order
    // is a permutation of the record indexes). The cursor stays on its record; links get one reset.
    void reorderRecords(const std::vector<int>& order);
    // Removes a stored record without data-set events (the record store's own delete); the
    // cursor stays on its record, or goes to the next one when that was removed.
    void removeRecord(int recordIndex);
    // Recomputes the calculated fields of every record (no data-set events).
    void recalcAll();

    // Events (swappable).
    DataSetNotifyEvent beforeOpen, afterOpen, beforeClose, afterClose;
    DataSetNotifyEvent beforeInsert, afterInsert, beforeEdit, afterEdit;
    DataSetNotifyEvent beforePost, afterPost, beforeCancel, afterCancel;
    DataSetNotifyEvent beforeDelete, afterDelete, beforeScroll, afterScroll;
    DataSetNotifyEvent onCalcFields, onNewRecord;

    // For fields: the value of the active record, and storing an already converted value
    // (use Field::setValue, which converts).
    const Value& activeValue(int fieldIndex) const;
    void setFieldValue(Field* field, const Value& converted);
    // The row of the current record as models count rows (pending insert included); -1 when none.
    int currentRow() const;
    // The model row at which the pending insert shows; -1 when none.
    int pendingRow() const { return m_state == dsInsert ? m_insertPos : -1; }
    // Whether field changes run the calculation at once (default true).
    bool autoCalcFields() const { return m_autoCalcFields; }
    void setAutoCalcFields(bool on) { m_autoCalcFields = on; }

protected:
    // The view test (none: every record shows); it runs when the data set opens or refreshes,
    // or when applyViewTest is called.
    virtual RecordTest viewTest() const { return {}; }
    // Sorts the records list into view and set-aside records by the view test again (posting or
    // cancelling a pending edit first); the cursor stays on its record when it still shows.
    void applyViewTest();

    // For data sets that keep their records elsewhere too (a database table): post() calls
    // writeRecord after the before-post event and the checks, while the pending values are
    // still readable through the fields (and writable through setFieldValue); deleteRecord()
    // calls eraseRecord after the before-delete event. Raising abandons the post or delete
    // with the data unchanged.
    virtual void writeRecord(bool inserting) { (void)inserting; }
    virtual void eraseRecord() { }

private:
    friend class DataSource;
    friend class Field;
    friend class RecordScope;
    struct Record {
        Bookmark id = 0;
        std::vector<Value> values;
    };
    // A record the view test refused, kept in the list before the view record `before`
    // (0: at the end of the list).
    struct SetAside {
        Bookmark before = 0;
        Record record;
    };
    // A place in the records list: a view record or a set-aside one, by index.
    struct ListPlace {
        bool setAside;
        int index;
    };
    std::vector<ListPlace> listOrder() const;
    void splitRecords(const RecordTest& accepts);
    void showRecordsOf(const RecordTest& accepts);
    void mergeSetAside();
    void viewRecordGone(Bookmark gone, int nextIndex);
    void viewRecordAppended();

    void checkActive() const;
    void checkInactive() const;
    void checkEditing() const;
    void checkRecordIndex(int recordIndex) const;
    void setState(DataSetState s);
    void dataEvent(DataEvent event, const DataEventInfo& info = {});
    void notifySources(DataEvent event, const DataEventInfo& info);
    void fire(const DataSetNotifyEvent& event);
    void calculateFields(std::vector<Value>& values);
    void lookupValues(std::vector<Value>& values) const;
    Record newRecord(std::vector<Value>&& values);
    void startInsert(bool atEnd);
    void finishEditState();
    std::vector<Value> newRecordValues() const;
    void checkRequiredFields() const;
    void setCursor(int index);
    int moveCursor(int distance);
    bool matches(const std::vector<Value>& values, const QList<const Field*>& fields,
        const QList<Value>& keys, LocateOptions options) const;
    void resetRows();
    void notifyRows(DataEvent event, int row, DataSetState newState);
    void addSource(DataSource* source);
    void removeSource(DataSource* source);

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // case-folded name -> index
    QHash<QString, int> m_exactIndex; // name as defined -> index
    int m_calcFieldCount = 0;
    std::vector<Record> m_records; // the view
    std::vector<SetAside> m_setAside; // the rest of the records list; empty while closed
    std::vector<Value> m_editBuffer;
    int m_cursor = -1;
    int m_insertPos = -1; // record index a pending insert will take
    int m_cursorBeforeInsert = -1;
    Bookmark m_nextId = 1;
    DataSetState m_state = dsInactive;
    DataSetState m_stateBeforeCalc = dsInactive;
    std::vector<Value>* m_calcTarget = nullptr;
    mutable const std::vector<Value>* m_scope = nullptr;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_keepDataOnClose = false;
    bool m_autoCalcFields = true;
    int m_disableCount = 0;
    bool m_pendingChange = false; // something happened while controls were disabled
    bool m_pendingRows = false; // ... and rows came or went
    int m_bulkCount = 0;
    bool m_bulkChanged = false;
    QList<DataSource*> m_sources;
};

// While alive, the fields of the data set read record `recordIndex` (no cursor move, no
// events); for get-text handlers that read other fields of "their" record.
class RecordScope {
public:
    RecordScope(const DataSet& dataSet, int recordIndex);
    ~RecordScope();
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

private:
    const DataSet& m_dataSet;
    const std::vector<Value>* m_saved;
};

// Disables the controls of a data set for its lifetime.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& m_dataSet;
};

// Runs a bulk update for its lifetime.
class BulkUpdate {
public:
    explicit BulkUpdate(DataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.beginBulkUpdate(); }
    ~BulkUpdate() { m_dataSet.endBulkUpdate(); }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

private:
    DataSet& m_dataSet;
};
