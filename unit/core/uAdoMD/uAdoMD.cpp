/*
 * Fills an in-memory table from a database query and then keeps the records in memory, where they
 * are edited, sorted, arranged as a tree, searched and written out as text or XML. Opening runs
 * the command text on an internal query data set, whose rows either stream straight into the
 * records through a row sink or are read from it afterwards. Later refreshes fetch single rows
 * again and merge them by id or bookmark. Sorting and the tree share one comparison and work by
 * permuting record indexes, so bookmarks, not indexes, identify a record across changes.
 */
#include "uAdoMD.h"

#include "SysUtilsVx.h"
#include "JclSimpleXMLVx.h"
#include "StrUtilsVx.h"
#include "dbUtilsVx.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <exception>

namespace {

const QString kUnit = QStringLiteral("uAdoMD");

// Marked noreturn, so a caller needs no return statement after a failed check.
[[noreturn]] void Fail(const QString& msg, int line)
{
    throw EAssertionFailed(msg, kUnit, line);
}

// Compares two field values by field type and gives -1, 0 or 1. SortedOrder repeats these rules on
// precomputed columns, so a change here must be made there too: PlaceRecord searches with this
// comparison in an order that SortedOrder made.
int CompareOne(const Value& a, const Value& b, FieldType type)
{
    // One null against a value: a null and b = 5 gives 0 - 1 = -1, so a goes first. Two nulls give
    // 0.
    if (a.isEmptyOrNull() || b.isEmptyOrNull()) // nulls first
        return int(b.isEmptyOrNull()) - int(a.isEmptyOrNull());
    // Whole numbers are compared as int64_t because a double can't tell apart neighbouring values
    // above 2^53. Comparing instead of subtracting also avoids overflow for values far apart.
    if (IsIntegerFieldType(type)) {
        const int64_t x = a.toInt64(), y = b.toInt64();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (IsCurrencyFieldType(type)) {
        const Currency x = a.toCurrency(), y = b.toCurrency();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (IsNumericFieldType(type) || IsDateTimeFieldType(type)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (type == ftBoolean)
        return int(a.toBool()) - int(b.toBool());
    // The table compares text without regard to letter case.
    const int c = a.toString().toCaseFolded().compare(b.toString().toCaseFolded());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// Gives a writable reference to the value of a named field; Table must be set. A record with too
// few values is first filled up with nulls, so with 5 fields and no values yet it gets 5 nulls. A
// later call that has to grow Values makes earlier references invalid.
Value& TMemRec::operator[](const QString& fieldName)
{
    const int idx = Table->fieldByName(fieldName)->index();
    if (Values.size() < size_t(Table->fieldCount()))
        Values.resize(size_t(Table->fieldCount()), Value::null());
    return Values[size_t(idx)];
}

// ---- creation and the query ----

TAdoMD::TAdoMD(QObject* AOwner)
    : DatabaseMemTable(AOwner), FAdoDataSet(std::make_unique<TADODataSetVx>()), FTreeList(*this)
{
    FAdoDataSet->SetCursorType(ctOpenForwardOnly);
    // The internal data set's lock follows the setting at creation only.
    if (FAdoDatasetReadOnly)
        FAdoDataSet->SetLockType(ltReadOnly);
}

TAdoMD::~TAdoMD()
{
    // The read scopes refer to this table, so they must go while it is still whole, before the
    // base class is destroyed.
    FInstantRead.clear();
    FAdoDataSet->close();
}

// Builds a table for one SQL text and hands its ownership to the caller.
std::unique_ptr<TAdoMD> TAdoMD::CreateAdoMD(
    const QString& ASql, TADOConnection* AAdoConnection, bool OpenDataSet, TLogVx* Log, int TimeOut)
{
    auto md = std::make_unique<TAdoMD>();
    md->SetADOConnection(AAdoConnection);
    md->SetLoadFromAdo(true);
    md->SetCommandText(ASql);
    // A limit of 1 or more wins; 0 or less takes the connection's own limit. Without a connection
    // the query data set keeps the limit it has.
    if (TimeOut >= 1)
        md->FAdoDataSet->SetCommandTimeout(TimeOut);
    else if (AAdoConnection)
        md->FAdoDataSet->SetCommandTimeout(AAdoConnection->CommandTimeout());
    if (OpenDataSet) {
        ControlsDisabled disabled(*md);
        OpenAdoDataSet(md.get(), AAdoConnection, false, QString(), false, Log); // a failure frees md
    }
    return md;
}

// Connection object and connection string exclude each other: setting one clears the other.
void TAdoMD::SetADOConnection(TADOConnection* value)
{
    if (value == FADOConnection)
        return;
    // When the query data set is closed after reading, an open table no longer depends on the
    // connection and it may be swapped. Otherwise the table has to be closed first.
    if (!FAdoDatasetClose && active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    FADOConnection = value;
    FAdoDataSet->SetConnection(value);
    FAdoConnectionString.clear();
}

void TAdoMD::SetADOConnectionString(const QString& value)
{
    if (value == FAdoConnectionString)
        return;
    if (!FAdoDatasetClose && active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    FAdoDataSet->SetConnection(nullptr);
    FADOConnection = nullptr;
    FAdoConnectionString = value;
}

void TAdoMD::SetCommandText(const QString& sql)
{
    // CR LF stands first in the pattern so that it counts as one break: "a\r\nb" gives two lines,
    // not three with an empty one between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    FCommandText = sql.split(lineBreak);
}

// Runs sql on the internal data set, leaving the stored command text alone, so OpenWithoutClear
// can run another statement through it.
void TAdoMD::RunQuery(const QString& sql)
{
    FAdoDataSet->close();
    // Without this, a colon inside the SQL text could be taken for the start of a parameter name.
    FAdoDataSet->SetParamCheck(false);
    FAdoDataSet->disableControls();
    FAdoDataSet->SetCommandText(sql);
    if (!FAdoDataSet->Connection())
        Fail(QStringLiteral("Na komponentě %1 není connection").arg(objectName()), __LINE__);
    OpenAdoDataSet(FAdoDataSet.get(), FAdoDataSet->Connection(), FAsyncFetch, FAsyncFetchText,
        FKeyEscapeBreakOpening, nullptr);
    // Fields defined beforehand are kept; a table without fields gets them from the query's
    // columns. An abandoned fetch leaves the data set inactive and so makes none here.
    if (fieldCount() == 0 && FAdoDataSet->active())
        addFields(FAdoDataSet->fieldDefs());
}

// Reads the rows of the table's own query straight into its records while the query runs:
// the table is still closed and opens on them afterwards, so each row is converted once and
// stored once. A retry of the query starts again from the records there were before; a query
// that fails or is abandoned leaves nothing, not even fields made from its columns; a failure
// of our own (a handler that raised) is kept and raised once the query is over, as the query
// itself did not fail.
class TAdoMD::RowReader : public TAdoRowSink {
public:
    // m_start remembers how many records the table already had, so that Undo drops just the rows
    // read here.
    explicit RowReader(TAdoMD& table) : m_table(table), m_start(table.recordCount())
    {
        m_table.FAdoDataSet->SetRowSink(this);
    }
    // The query data set outlives the reader, so it must not keep a pointer to it.
    ~RowReader() override { m_table.FAdoDataSet->SetRowSink(nullptr); }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    void Columns(const QList<FieldDef>& fields, int rowCount) override
    {
        // Each start of the query passes here, so rows and a failure kept from an earlier attempt
        // are dropped first.
        Undo();
        try {
            if (m_table.fieldCount() == 0) {
                m_table.addFields(fields);
                // On a retry the fields exist already and this branch is skipped; the flag stays
                // set from the first attempt, so Abandon still knows they were made here.
                m_madeFields = true;
            }
            // The mapping matches the table's fields by name, so it has to come after they are
            // made.
            m_fields = m_table.MapSource(*m_table.FAdoDataSet);
            m_table.reserveRecords(rowCount);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void Row(std::vector<Value>&& values) override
    {
        // After a failure the remaining rows are ignored; the query runs to its end and
        // RaiseFailure reports the failure then.
        if (m_failure)
            return;
        try {
            TMemRec rec;
            rec.Table = &m_table;
            m_table.TakeSourceRow(rec, std::move(values), m_fields);
            // The handler sees the values before they are stored, so its changes go into the
            // record without a second write.
            m_table.ReadRecordAfter(rec);
            m_table.loadRecord(std::move(rec.Values));
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    // Drops the rows read so far (the query starts again).
    void Undo()
    {
        m_table.dropRecordsFrom(m_start);
        m_failure = nullptr;
    }

    // Keeps nothing of the read (the query failed or was abandoned).
    void Abandon()
    {
        // Undo also forgets a kept failure, so RaiseFailure after an abandoned fetch raises
        // nothing.
        Undo();
        // The exchange resets the flag, so a second call would not clear fields that somebody else
        // made since.
        if (std::exchange(m_madeFields, false))
            m_table.clearFields();
    }

    // Raises a failure of our own, with none of the rows kept (the fields made from the
    // query's columns stay: the query itself went well).
    void RaiseFailure()
    {
        if (!m_failure)
            return;
        // The failure is copied first because Undo sets m_failure to null.
        const std::exception_ptr failure = m_failure;
        Undo();
        std::rethrow_exception(failure);
    }

private:
    TAdoMD& m_table;
    const int m_start;
    SourceFields m_fields;
    bool m_madeFields = false;
    std::exception_ptr m_failure;
};

// Opens in one of three ways: as a plain memory table, by streaming the query's rows into the
// closed table, or by running the query and reading its data set afterwards. Streaming needs a
// query data set that is closed after the read and no OnReadRecord handler, since that handler
// reads the row through the source's fields.
void TAdoMD::open()
{
    if (active())
        return;
    if (!FLoadFromAdo) {
        MemTable::open();
        return;
    }
    if (FAdoDatasetClose && !OnReadRecord) {
        // The internal data set is closed after the read anyway: its rows come straight here.
        RowReader reader(*this);
        try {
            RunQuery(AdoCommandText());
        } catch (...) {
            reader.Abandon();
            throw;
        }
        if (!FAdoDataSet->active())
            reader.Abandon(); // an abandoned fetch keeps nothing
        try {
            reader.RaiseFailure();
        } catch (...) {
            // LoadRecords, which normally closes the query data set, is not reached on this path.
            FAdoDataSet->close();
            throw;
        }
    } else {
        RunQuery(AdoCommandText());
    }
    if (fieldCount() == 0)
        return; // an abandoned fetch of a table that has no fields yet: it stays closed
    MemTable::open();
    LoadRecords();
    // The rows arrive in the query's order, so a remembered sort is applied anew. Parsing
    // FSortOrder again also finds the field indexes afresh, which matters when the fields were
    // just made.
    if (IsSorted() && !FTreeList.Active() && !FCustomCompare)
        SetSortOrder(FSortOrder);
}

void TAdoMD::LoadRecords()
{
    disableControls();
    {
        // The inner block ends the bulk update before the query data set is closed and the cursor
        // goes to the first record.
        BulkUpdate bulk(*this);
        ReadData(FAdoDataSet.get());
    }
    if (FAdoDatasetClose)
        FAdoDataSet->close();
    first();
    enableControls();
}

// Pairs field indexes of this table and the source by name. Calculated fields are skipped, and so
// are fields the source lacks.
TAdoMD::SourceFields TAdoMD::MapSource(const DataSet& source) const
{
    SourceFields m;
    for (const auto& f : fields()) {
        if (f->isCalculated())
            continue;
        if (const Field* s = source.findField(f->fieldName()))
            m.Map.emplace_back(f->index(), s->index());
    }
    // Same means a source row can be taken over whole: equal counts, no field left out and equal
    // positions. For a table (Id, Name) and a source (Name, Id) the pairs are (0,1) and (1,0): the
    // counts agree, yet the positions don't, so Same is false.
    m.Same = source.fieldCount() == fieldCount() && int(m.Map.size()) == fieldCount();
    for (const auto& [mine, theirs] : m.Map)
        m.Same = m.Same && mine == theirs;
    return m;
}

// Moves the values of a source row (in the source's field order) into a memory record.
void TAdoMD::TakeSourceRow(TMemRec& rec, std::vector<Value>&& src, const SourceFields& fields) const
{
    if (fields.Same) {
        rec.Values = std::move(src);
        return;
    }
    rec.Values.assign(size_t(fieldCount()), Value::null());
    // A row shorter than the source's field list leaves the remaining fields null.
    for (const auto& [mine, theirs] : fields.Map)
        if (size_t(theirs) < src.size())
            rec.Values[size_t(mine)] = std::move(src[size_t(theirs)]);
}

// Appends the source's rows to the records already there and returns how many; a missing or closed
// source gives 0. An OnReadRecord handler replaces both the copying by name and the
// ReadRecordAfter step.
int TAdoMD::ReadData(TADODataSet* ZdrojDataSet)
{
    if (!ZdrojDataSet || !ZdrojDataSet->active())
        return 0;
    const SourceFields map = MapSource(*ZdrojDataSet);
    // Our own query data set is closed after the read: its rows are handed over, not copied.
    const bool handOver = ZdrojDataSet == FAdoDataSet.get() && FAdoDatasetClose;
    BulkUpdate bulk(*this);
    reserveRecords(ZdrojDataSet->recordCount());
    int count = 0;
    TMemRec rec;
    rec.Table = this;
    for (int r = 0; r < ZdrojDataSet->recordCount(); ++r) {
        // StoreRecord takes 0 as "not in the table yet"; it is set again for each row because the
        // handlers get the same record object.
        rec.Rec = 0;
        if (OnReadRecord) {
            // The values of the previous row were moved into the table, so the record starts again
            // with one null per field.
            rec.Values.assign(size_t(fieldCount()), Value::null());
            // The handler reads the row through the source's fields.
            const RecordScope row(*ZdrojDataSet, r);
            OnReadRecord(*this, rec);
        } else {
            if (handOver) {
                TakeSourceRow(rec, ZdrojDataSet->takeRecordValues(r), map);
            } else {
                // A data set that stays open, or one that belongs to the caller, must keep its
                // rows, so the values are copied.
                rec.Values.assign(size_t(fieldCount()), Value::null());
                const std::vector<Value>& src = ZdrojDataSet->record(r);
                for (const auto& [mine, theirs] : map.Map)
                    rec.Values[size_t(mine)] = src[size_t(theirs)];
            }
            ReadRecordAfter(rec);
        }
        appendRecord(std::move(rec.Values));
        ++count;
    }
    return count;
}

void TAdoMD::ReadRecordAfter(TMemRec& MemRec)
{
    if (OnReadRecordAfter)
        OnReadRecordAfter(*this, MemRec);
}

void TAdoMD::ReadRecordAfterAll()
{
    ControlsDisabled disabled(*this);
    for (int r = 0; r < recordCount(); ++r) {
        // The handler works on a copy of the stored values; StoreRecord then writes back just the
        // fields that differ.
        TMemRec rec{bookmarkAt(r), record(r), this};
        ReadRecordAfter(rec);
        StoreRecord(rec);
    }
}

// Adds the rows of ASql to an open table. For a closed table ASql becomes its own command text and
// the normal open runs; for an open one the stored command text stays, so a later RefreshRecord
// still uses the original statement.
void TAdoMD::OpenWithoutClear(const QString& ASql)
{
    if (!active()) {
        SetCommandText(ASql);
        FLoadFromAdo = true;
        open();
        return;
    }
    checkBrowseMode();
    RunQuery(ASql);
    {
        ControlsDisabled disabled(*this);
        ReadData(FAdoDataSet.get());
    }
    FAdoDataSet->close();
}

// Writes a memory record's values into the table (a new one is appended).
void TAdoMD::StoreRecord(TMemRec& rec)
{
    // A zero bookmark, or one whose record is gone, leads to an append, and the record then
    // carries its new bookmark, which RefreshRecord needs for sorting and its result.
    const int idx = rec.Rec ? indexOfBookmark(rec.Rec) : -1;
    if (idx < 0) {
        appendRecord(rec.Values);
        rec.Rec = bookmarkAt(recordCount() - 1);
        return;
    }
    const std::vector<Value>& old = record(idx);
    for (const auto& f : fields()) {
        const size_t i = size_t(f->index());
        // Unchanged values are skipped, and two values that are both empty or null count as
        // unchanged even when they are not equal. Calculated fields are not written.
        if (!f->isCalculated() && i < rec.Values.size() && !(old[i] == rec.Values[i])
            && !(old[i].isEmptyOrNull() && rec.Values[i].isEmptyOrNull()))
            setRecordValue(idx, f.get(), rec.Values[i]);
    }
}

// Merges fresh rows into the table, either from ADataSetSrc or from the table's own statement with
// its WHERE replaced. A row goes to the record ARec or else to the one with the same id; when
// neither is found it is appended. Returns the bookmark of the last row handled, 0 when the table
// is closed or no row came.
Bookmark TAdoMD::RefreshRecord(const QString& Where, TADODataSet* ADataSetSrc, bool PouzeAktualniZaznam,
    Bookmark ARec, bool AfterUpdateLocateRec)
{
    if (!active())
        return 0;
    if (!FLoadFromAdo)
        Fail(QStringLiteral("LoadFromAdo"), __LINE__);
    // A bookmark names one record, so it goes only with the single-row mode; otherwise several
    // rows would overwrite the same record in turn.
    if (ARec && !PouzeAktualniZaznam)
        RaiseInternalError(QString());
    checkBrowseMode();
    TADODataSet* source = ADataSetSrc;
    if (!source) {
        // The internal data set is about to be reused, which is possible only when the table
        // doesn't keep it open.
        if (!FAdoDatasetClose)
            Fail(QStringLiteral("AdoDatasetClose"), __LINE__);
        FAdoDataSet->close();
        FAdoDataSet->SetCommandText(ReplaceWhereClause(AdoCommandText(), QStringLiteral("where ") + Where));
        FAdoDataSet->open();
        source = FAdoDataSet.get();
    }
    Bookmark last = 0;
    {
        ControlsDisabled disabled(*this);
        std::vector<std::pair<int, int>> map;
        for (const auto& f : fields())
            if (const Field* s = f->isCalculated() ? nullptr : source->findField(f->fieldName()))
                map.emplace_back(f->index(), s->index());
        // With the source on row 3 of 10 the loop runs from 3 to 4. An empty source gives from = 0
        // and to = min(1, 0) = 0, so no row is read.
        const int from = PouzeAktualniZaznam ? std::max(source->currentIndex(), 0) : 0;
        const int to
            = PouzeAktualniZaznam ? std::min(from + 1, source->recordCount()) : source->recordCount();
        for (int r = from; r < to; ++r) {
            const Value id = source->value(r, QStringLiteral("id"));
            TMemRec rec;
            rec.Table = this;
            int idx = ARec ? indexOfBookmark(ARec) : find(QStringLiteral("id"), Value(id.toInt()));
            rec.Rec = idx >= 0 ? bookmarkAt(idx) : 0;
            // Starting from the stored values keeps those fields that the source doesn't have.
            rec.Values = idx >= 0 ? record(idx) : std::vector<Value>(size_t(fieldCount()), Value::null());
            const std::vector<Value>& src = source->record(r);
            for (const auto& [mine, theirs] : map)
                rec.Values[size_t(mine)] = src[size_t(theirs)];
            ReadRecordAfter(rec);
            StoreRecord(rec);
            // This follows StoreRecord, because a new record has no bookmark before it. A record
            // that still fits between its neighbours is left where it is.
            if (IsSorted() && RecNeedsSort(rec.Rec))
                PlaceRecord(rec.Rec);
            if (AfterUpdateLocateRec)
                LocateId(Value(id.toInt()));
            last = rec.Rec;
        }
    }
    if (!ADataSetSrc)
        FAdoDataSet->close();
    enableControls();
    return last;
}

// Fetches the current record again by its id and returns the cursor to it, since merging may have
// moved it in the sort order.
void TAdoMD::RefreshRecordAktual()
{
    RefreshRecord(
        QStringLiteral("id=%1").arg(fieldByName(QStringLiteral("id"))->asInteger()), nullptr, false, 0, true);
}

void TAdoMD::LocateId(const Value& id)
{
    const Field* f = fieldByName(QStringLiteral("Id"));
    // Already on the record, so no search is made.
    if (f->value() == id)
        return;
    if (FTreeList.Active())
        FTreeList.Locate(QStringLiteral("Id"), id, 0);
    else
        locate(QStringLiteral("Id"), id, 0);
}

// Writes the current record to one database table: selects the row with the same key, copies the
// fields into it by name, and takes over a key that the database assigned.
void TAdoMD::PostRecordDB(const QString& TableName, const QString& IdColumn)
{
    if (!FADOConnection)
        Fail(QStringLiteral("ADOConnection"), __LINE__);
    // Table and column names can't be query parameters and are put into the SQL text, so they are
    // checked first; the key value goes in as a parameter.
    CheckSqlIdentifier(TableName);
    CheckSqlIdentifier(IdColumn);
    // Posting comes before the key is read, so the copy works from the finished record.
    PostIfEditing(this);
    Field* idField = fieldByName(IdColumn);
    const Value id = idField->value();
    TADODataSetVx query;
    query.SetConnection(FADOConnection);
    query.SetCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(TableName, IdColumn));
    query.Parameters = {id};
    OpenAdoDataSet(&query, FADOConnection, false, QString(), false, nullptr);
    query.SetUpdateTarget(TableName, IdColumn);
    TTableDump dump;
    dump.DumpMode = dmOneRecord;
    // The key column is kept out of the copy both as the id and as a forbidden field, which leaves
    // its value to the database.
    dump.NazevPoleId = IdColumn;
    dump.NekopirujId = true;
    dump.ZakazanaPole = {IdColumn};
    dump.Dump(this, &query);
    // A key that the database gave the new row belongs to our record too.
    const Value stored = query.fieldByName(IdColumn)->value();
    if (!stored.isEmptyOrNull() && !(stored == id) && currentIndex() >= 0)
        setRecordValue(currentIndex(), idField, stored);
}

// ---- memory only ----

void TAdoMD::CheckOpen() const
{
    if (!active())
        Fail(QStringLiteral("AdoMD %1 není aktivní!").arg(objectName()), __LINE__);
}

// Removes the first record that matches; no match is not an error.
void TAdoMD::DeleteRecord(const QString& Fields, const Value& AValue)
{
    CheckOpen();
    checkBrowseMode();
    const int idx = find(Fields, AValue);
    if (idx >= 0)
        removeRecord(idx);
}

void TAdoMD::DeleteRecord(const QString& FieldName, const QList<int>& PoleId)
{
    CheckOpen();
    checkBrowseMode();
    BulkUpdate bulk(*this);
    for (int id : PoleId) {
        // The search runs anew for each id because a removal shifts the indexes of the records
        // behind it.
        const int idx = find(FieldName, Value(id));
        if (idx >= 0)
            removeRecord(idx);
    }
}

// Removes the first record with the current master value and everything below it. With Id as
// master and IdMaster as detail, records 1, 2 (under 1) and 3 (under 2) are collected as 1, 2, 3
// and removed as 3, 2, 1. Bookmarks are collected because indexes shift with each removal.
void TAdoMD::DeleteTree(const QString& FieldNameMaster, const QString& FieldNameDetail)
{
    CheckOpen();
    const int start = find(FieldNameMaster, fieldByName(FieldNameMaster)->value());
    if (start < 0)
        Fail(QStringLiteral("DeleteTree"), __LINE__);
    // Walk the subtree by bookmarks, each record once: a record that is its own master, or
    // any cycle of masters, would otherwise be followed for ever.
    QList<Bookmark> subtree{bookmarkAt(start)};
    QSet<Bookmark> seen{subtree.first()};
    for (qsizetype i = 0; i < subtree.size(); ++i) {
        const Value master = value(indexOfBookmark(subtree[i]), FieldNameMaster);
        // The list grows while it is being walked, so the children found here are later searched
        // for their own children.
        for (int idx = find(FieldNameDetail, master); idx >= 0;
             idx = find(FieldNameDetail, master, 0, idx + 1)) {
            const Bookmark b = bookmarkAt(idx);
            if (!seen.contains(b)) {
                seen.insert(b);
                subtree.append(b);
            }
        }
    }
    // Details before their masters, as a recursive delete would go.
    for (qsizetype i = subtree.size() - 1; i >= 0; --i)
        removeRecord(indexOfBookmark(subtree[i]));
}

// ---- order ----

bool TAdoMD::IsSorted() const
{
    return bool(FCustomCompare) || !FSortKeys.isEmpty();
}

// A custom comparison takes precedence over the sort keys. Otherwise the first key that differs
// decides; a descending key turns the result round, which puts its nulls last.
int TAdoMD::CompareValues(const std::vector<Value>& a, const std::vector<Value>& b) const
{
    if (FCustomCompare)
        return FCustomCompare(a, b, FCustomParam);
    for (const SortKey& k : FSortKeys) {
        const int c = CompareOne(a[size_t(k.field)], b[size_t(k.field)], field(k.field)->dataType());
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

// The record order of the sort fields, computed once per record: case-folded texts and numbers,
// so that the comparisons of the sort are plain ones (a stable sort, as the table's own).
std::vector<int> TAdoMD::SortedOrder() const
{
    // One sort key's values for all records. Just one of texts, numbers and integers is filled,
    // and the comparison below relies on that when it picks integers because the vector isn't
    // empty.
    struct Column {
        bool text;
        bool descending;
        std::vector<QString> texts;
        std::vector<double> numbers;
        std::vector<int64_t> integers;
        std::vector<char> nulls;
    };
    const int n = recordCount();
    std::vector<Column> columns;
    for (const SortKey& k : FSortKeys) {
        const FieldType type = field(k.field)->dataType();
        Column col{!IsNumericFieldType(type) && !IsDateTimeFieldType(type) && type != ftBoolean, k.descending,
            {}, {}, {}, {}};
        col.nulls.resize(size_t(n));
        const bool integer = IsIntegerFieldType(type);
        if (col.text)
            col.texts.resize(size_t(n));
        else if (integer)
            col.integers.resize(size_t(n));
        else
            col.numbers.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            const Value& v = record(r)[size_t(k.field)];
            // A null keeps the default entry in its value vector; the flag is checked first, so
            // that entry is not compared.
            col.nulls[size_t(r)] = v.isEmptyOrNull();
            if (v.isEmptyOrNull())
                continue;
            if (col.text)
                col.texts[size_t(r)] = v.toString().toCaseFolded();
            else if (integer)
                col.integers[size_t(r)] = v.toInt64();
            else if (IsCurrencyFieldType(type))
                col.numbers[size_t(r)] = v.toCurrency().toDouble();
            else
                col.numbers[size_t(r)] = type == ftBoolean ? double(v.toBool()) : v.toDouble();
        }
        columns.push_back(std::move(col));
    }
    // Holds record indexes, not values: position i names the present index of the record that
    // belongs there. Keys 3, 1, 2 give the order 1, 2, 0.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&columns](int a, int b) {
        for (const Column& c : columns) {
            int cmp = 0;
            const bool na = c.nulls[size_t(a)], nb = c.nulls[size_t(b)];
            if (na || nb)
                cmp = int(nb) - int(na); // nulls first
            else if (c.text)
                cmp = c.texts[size_t(a)].compare(c.texts[size_t(b)]);
            else if (!c.integers.empty())
                cmp = c.integers[size_t(a)] < c.integers[size_t(b)]
                    ? -1
                    : (c.integers[size_t(b)] < c.integers[size_t(a)] ? 1 : 0);
            else
                cmp = c.numbers[size_t(a)] < c.numbers[size_t(b)]
                    ? -1
                    : (c.numbers[size_t(b)] < c.numbers[size_t(a)] ? 1 : 0);
            // A descending key swaps the test but equal records still go on to the next key.
            // Returning true for equals would break the strict ordering that std::stable_sort
            // requires.
            if (cmp != 0)
                return c.descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    return order;
}

int TAdoMD::Compare(int a, int b) const
{
    return CompareValues(record(a), record(b));
}

// Parses a list such as "Name desc; Id" into Name descending and Id ascending, and sorts an open
// table by it. A closed table just remembers the order until open applies it; an empty text drops
// the sort and leaves the records as they stand.
void TAdoMD::SetSortOrder(const QString& order)
{
    // The keys are gathered apart, so an exception raised while parsing leaves the previous sort
    // in force.
    QList<SortKey> keys;
    static const QRegularExpression sep(QStringLiteral("[,;]"));
    for (const QString& part : order.split(sep, Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words.first().isEmpty())
            continue;
        const bool desc
            = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys.append({fieldByName(words.first())->index(), desc});
    }
    FSortOrder = order;
    FSortKeys = keys;
    // The latest call decides: a custom comparison left in place would override the new keys in
    // CompareValues.
    FCustomCompare = nullptr;
    if (!active() || FSortKeys.isEmpty())
        return;
    checkBrowseMode();
    // A tree can't be sorted flat, as that would part children from their parents; Rebuild sorts
    // siblings among themselves.
    if (FTreeList.Active()) {
        FTreeList.Rebuild();
    } else {
        reorderRecords(SortedOrder());
    }
    if (afterScroll)
        afterScroll(*this);
}

// Sorts by a caller's comparison and keeps it, so records placed later follow it too. On a closed
// or empty table nothing happens and the comparison is not kept.
void TAdoMD::CustomSort(const TCompareRecords& Compare, const QVariant& ParamSort)
{
    if (!active() || recordCount() == 0)
        return;
    checkBrowseMode();
    // The open read scopes were made for record indexes, which a sort would give to other records.
    if (InstantReadMode())
        throw Exception(QStringLiteral("Sort data in InstantReadMode is not allowed."));
    FCustomCompare = Compare;
    FCustomParam = ParamSort;
    if (FTreeList.Active())
        RaiseInternalError(QString());
    sort(
        [this](const std::vector<Value>& x, const std::vector<Value>& y) { return CompareValues(x, y) < 0; });
}

bool TAdoMD::IsInSortedPlace(int index) const
{
    if (index < 0 || index >= recordCount())
        Fail(QStringLiteral("IsInSortedPlace"), __LINE__);
    // Looking at the two neighbours is enough as long as the other records are in order. Equal
    // neighbours are accepted, so a record among equals is not moved needlessly.
    return (index == 0 || Compare(index - 1, index) <= 0)
        && (index == recordCount() - 1 || Compare(index, index + 1) <= 0);
}

bool TAdoMD::RecNeedsSort(Bookmark Rec) const
{
    const int idx = indexOfBookmark(Rec);
    if (idx < 0)
        return true;
    if (!IsSorted())
        return false;
    return !IsInSortedPlace(idx);
}

// The place of the last record among the others: before the records that compare equal to it.
int TAdoMD::FindSortedPosition(int index) const
{
    if (!IsSorted())
        Fail(QStringLiteral("FindSortedPosition"), __LINE__);
    if (index != recordCount() - 1)
        Fail(QStringLiteral("FindSortedPosition"), __LINE__);
    // Binary search over all but the last record. With keys 1, 3, 5 and a last key 3: mid = 1 is
    // not smaller, so hi = 0; mid = 0 is smaller, so lo = 1, and the result is 1. A single record
    // gives hi = -1 and the result 0.
    int lo = 0;
    int hi = recordCount() - 2;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Compare(mid, index) < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return lo;
}

// Moves one changed record to its sorted place. It goes to the end first, so that the others form
// an unbroken sorted run for FindSortedPosition. In a tree the whole order is rebuilt instead.
void TAdoMD::PlaceRecord(Bookmark Rec)
{
    if (FTreeList.Active()) {
        FTreeList.Rebuild();
        return;
    }
    const int idx = indexOfBookmark(Rec);
    if (idx < 0)
        return;
    const int last = recordCount() - 1;
    moveRecord(idx, last);
    moveRecord(last, FindSortedPosition(last));
}

void TAdoMD::ZatridZaznam(Bookmark Rec)
{
    const Field* idField = findField(QStringLiteral("Id"));
    const int before = indexOfBookmark(Rec);
    if (before < 0)
        return;
    // The id is read before the record moves, and afterwards serves to bring the cursor back to
    // it.
    const Value id = idField ? value(before, idField) : Value();
    checkBrowseMode();
    PlaceRecord(Rec);
    if (idField) {
        locate(QStringLiteral("Id"), id, loCaseInsensitive);
    } else {
        // Record numbers start at 1 while indexes start at 0.
        setRecNo(indexOfBookmark(Rec) + 1);
    }
}

void TAdoMD::RebuildCache()
{
    RebuildCacheHook();
    refresh();
}

// ---- tree list ----

void TAdoMD::SetTreeListProp(bool AFullBuildCheck)
{
    if (FTreeList.Active())
        return;
    const auto has = [this](const QString& name) {
        return std::any_of(
            FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) { return d.Name == name; });
    };
    if (!has(QStringLiteral("IndexId")))
        FIndexDefs.append({QStringLiteral("IndexId"), QStringLiteral("Id")});
    if (!has(QStringLiteral("IndexIdMaster")))
        FIndexDefs.append({QStringLiteral("IndexIdMaster"), QStringLiteral("IdMaster")});
    FTreeList.DefaultNodeExpanded = true;
    FTreeList.FullBuildCheck = AFullBuildCheck;
    FTreeList.KeyFieldName = QStringLiteral("id");
    FTreeList.RefParentFieldName = QStringLiteral("IdMaster");
    // Activation comes last because on an open table it rebuilds at once from the key names set
    // above.
    FTreeList.SetActive(true);
}

bool TAdoMD::TreeListLocate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options)
{
    if (FTreeList.Active())
        return FTreeList.Locate(KeyFields, KeyValues, Options);
    return locate(KeyFields, KeyValues, Options);
}

void TAdoMDTreeList::SetActive(bool on)
{
    FActive = on;
    if (on && FTable.active())
        Rebuild();
}

bool TAdoMDTreeList::Locate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options)
{
    return FTable.locate(KeyFields, KeyValues, Options);
}

// A null key or parent becomes an empty text, which the tree methods read as "none".
QString TAdoMDTreeList::KeyText(int recordIndex, const QString& field) const
{
    const Value v = FTable.value(recordIndex, field);
    return v.isEmptyOrNull() ? QString() : v.toString();
}

// A record whose parent is not in the table counts as top level, so its branch isn't lost. With
// ids 1 and 2 and parents none and 9, both are on top.
QList<int> TAdoMDTreeList::TopLevel() const
{
    QSet<QString> keys;
    for (int r = 0; r < FTable.recordCount(); ++r)
        keys.insert(KeyText(r, KeyFieldName));
    QList<int> top;
    for (int r = 0; r < FTable.recordCount(); ++r) {
        const QString parent = KeyText(r, RefParentFieldName);
        if (parent.isEmpty() || !keys.contains(parent))
            top.append(r);
    }
    return top;
}

QList<int> TAdoMDTreeList::Children(int recordIndex) const
{
    const QString key = KeyText(recordIndex, KeyFieldName);
    QList<int> children;
    // The record itself is left out, so one that names itself as parent doesn't become its own
    // child and AddXmlNodes doesn't descend into it again. A record without a key has no children.
    // Each call scans the whole table.
    for (int r = 0; r < FTable.recordCount(); ++r)
        if (r != recordIndex && !key.isEmpty() && KeyText(r, RefParentFieldName) == key)
            children.append(r);
    return children;
}

// Puts the records into tree order, each parent followed by its whole branch before the next
// sibling. Records 1, 4, 2 (under 1) and 3 (under 1) become 1, 2, 3, 4.
void TAdoMDTreeList::Rebuild()
{
    if (!FTable.active() || FTable.recordCount() == 0)
        return;
    FTable.checkBrowseMode();
    // Counted after checkBrowseMode, since ending a pending edit may change the number of records.
    const int n = FTable.recordCount();
    // Children by parent key, in the present order (or the table's sort order).
    QHash<QString, QList<int>> children;
    QSet<QString> keys;
    for (int r = 0; r < n; ++r)
        keys.insert(KeyText(r, KeyFieldName));
    QList<int> top;
    for (int r = 0; r < n; ++r) {
        const QString parent = KeyText(r, RefParentFieldName);
        // A record that is its own parent is treated as top level; as its own child it could not
        // be reached from above.
        if (parent.isEmpty() || !keys.contains(parent) || parent == KeyText(r, KeyFieldName))
            top.append(r);
        else
            children[parent].append(r);
    }
    // Sorting works within one list of siblings, so no record leaves its parent. Without a sort
    // they keep their present order.
    const auto sortSiblings = [this](QList<int>& list) {
        if (FTable.IsSorted())
            std::stable_sort(
                list.begin(), list.end(), [this](int a, int b) { return FTable.Compare(a, b) < 0; });
    };
    sortSiblings(top);
    for (auto& list : children)
        sortSiblings(list);
    std::vector<int> order;
    order.reserve(size_t(n));
    std::vector<bool> placed(size_t(n), false);
    // Filled in reverse, because the stack gives back its last entry first; the children are
    // pushed in reverse for the same reason.
    std::vector<int> stack(top.rbegin(), top.rend());
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        // Two records with the same key push the same children twice; the first visit places them
        // and later ones are skipped. This keeps each index in the order once.
        if (placed[size_t(r)])
            continue;
        placed[size_t(r)] = true;
        order.push_back(r);
        const QList<int>& kids = children.value(KeyText(r, KeyFieldName));
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    // Records in a cycle are never reached from the top: they keep their place at the end.
    for (int r = 0; r < n; ++r)
        if (!placed[size_t(r)])
            order.push_back(r);
    FTable.reorderRecords(order);
}

// ---- searching and values ----

int TAdoMD::FindFilteredRecord(const QString& KeyFields, const Value& KeyValues, LocateOptions Options) const
{
    const QStringList names = KeyFields.split(QLatin1Char(';'));
    QList<const Field*> keyFields;
    for (const QString& name : names)
        keyFields.append(fieldByName(name));
    int vmOptions = 0;
    if (Options & loCaseInsensitive)
        vmOptions |= vmCaseInsensitive;
    if (Options & loPartialKey)
        vmOptions |= vmPrefix;
    // The records list, so that records the filter or the master hides are found too.
    const std::vector<const std::vector<Value>*> list = recordsList();
    for (size_t r = 0; r < list.size(); ++r) {
        bool match = true;
        for (qsizetype i = 0; i < keyFields.size() && match; ++i) {
            // One field takes KeyValues as it is; for several, such as "Id;Name", the list's
            // values are taken by position.
            const Value key = keyFields.size() == 1 ? KeyValues : KeyValues.toList().value(i);
            const Value& v = (*list[r])[size_t(keyFields[i]->index())];
            // An unassigned stored value is compared as null, so a search for null treats both
            // alike.
            match = VariantsMatch(v.isUnassigned() ? Value::null() : v, key, vmOptions);
        }
        if (match)
            return int(r);
    }
    return -1;
}

void TAdoMD::SetFieldOrigin(const QString& fieldName, const QString& origin)
{
    fieldByName(fieldName)->setOrigin(origin);
}

// The comparison is exact, letter case included. Fields with an empty origin are passed over, so
// an empty text finds nothing.
Field* TAdoMD::FindFieldOrigin(const QString& value) const
{
    // The field's own origin, however it was given (a loader or SetFieldOrigin).
    for (const auto& f : fields())
        if (!f->origin().isEmpty() && f->origin() == value)
            return f.get();
    return nullptr;
}

// Without a bookmark the value comes through the field, from the current record; with one it is
// read from that record and the cursor stays.
Value TAdoMD::GetValue(const QString& FieldName, Bookmark Rec) const
{
    const Field* f = fieldByName(FieldName);
    if (!Rec)
        return f->value();
    const int idx = indexOfBookmark(Rec);
    if (idx < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    return value(idx, f);
}

void TAdoMD::SetValue(const QString& FieldName, const Value& AValue, Bookmark Rec)
{
    Field* f = fieldByName(FieldName);
    // Without a bookmark this is an ordinary field assignment on the current record; with one the
    // value goes straight into the stored record.
    if (!Rec) {
        f->setValue(AValue);
        return;
    }
    const int idx = indexOfBookmark(Rec);
    if (idx < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    setRecordValue(idx, f, AValue);
}

// ---- text and XML ----

void TAdoMD::InstantReadEnter(int recordIndex)
{
    FInstantRead.push_back(std::make_unique<RecordScope>(*this, recordIndex));
}

void TAdoMD::InstantReadLeave()
{
    if (!FInstantRead.empty())
        FInstantRead.pop_back();
}

// One record's line: name=value for every field, each followed by a tab. 64-bit integers,
// which the value encoding leaves out, are written in full.
QString TAdoMD::LineOf(int recordIndex)
{
    InstantReadEnter(recordIndex);
    // Leaves the read scope on an exception too; otherwise the fields would go on reading this
    // record.
    struct Leave {
        TAdoMD* t;
        ~Leave() { t->InstantReadLeave(); }
    } leave{this};
    QString line;
    for (const auto& f : fields()) {
        line += f->fieldName() + QLatin1Char('=');
        // A null 64-bit field goes to the other branch and is written as "#Null" like other nulls.
        if (f->dataType() == ftLargeint && !f->isNull())
            line += QString::number(f->asLargeInt());
        else
            line += FieldToText(f.get(), true);
        line += QLatin1Char('\t');
    }
    return line;
}

// Writes a version line and then one line per record; an empty table gives the version line alone.
QString TAdoMD::AsString()
{
    QString text = QStringLiteral("ver1\r\n");
    for (int r = 0; r < recordCount(); ++r)
        text += LineOf(r) + QStringLiteral("\r\n");
    return text;
}

// Adds one node per record with its data fields as properties, then goes down into the record's
// children. Calculated and other non-data fields are left out, and so are the forbidden names in
// whatever letter case.
void TAdoMD::AddXmlNodes(TJclSimpleXMLElem& parent, const QList<int>& records, const StringArray& forbidden)
{
    for (int r : records) {
        TJclSimpleXMLElem& node = parent.AddItem(QStringLiteral("node"));
        for (const auto& f : fields()) {
            if (f->fieldKind() != fkData || forbidden.contains(f->fieldName(), Qt::CaseInsensitive))
                continue;
            node.SetProp(f->fieldName(), VariantToStrPD(value(r, f.get()), false));
        }
        AddXmlNodes(node, FTreeList.Children(r), forbidden);
    }
}

void TAdoMD::SaveTreeListToXML(TJclSimpleXMLElem& Node, const StringArray& ForbiddenFields)
{
    CheckOpen();
    if (!FTreeList.Active())
        Fail(QStringLiteral("TreeList.Active"), __LINE__);
    // Whatever the node held before is replaced, not added to.
    Node.ClearItems();
    AddXmlNodes(Node, FTreeList.TopLevel(), ForbiddenFields);
}

// ---- the data set's operations ----

void TAdoMD::append()
{
    // The cursor moves only in browse state, so that a record still being edited is not left by
    // this step.
    if (state() == dsBrowse)
        last();
    MemTable::append();
}

// FCancelling is set for just the time of the inherited cancel, and the guard clears it even when
// that raises.
void TAdoMD::cancel()
{
    FCancelling = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FCancelling};
    MemTable::cancel();
}

// An edit must be posted or cancelled before the controls are enabled.
void TAdoMD::enableControls()
{
    // The check is left out while an exception unwinds the stack: this may run from a destructor
    // then, and a second exception there would end the program.
    if (std::uncaught_exceptions() == 0 && (state() == dsEdit || state() == dsInsert))
        AbAssert(false, QStringLiteral("Dataset je v edit modu"));
    MemTable::enableControls();
}
