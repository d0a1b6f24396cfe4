#pragma once
// TAdoMD: an in-memory table that fills itself from an SQL query and then works in memory.
// It keeps its records in a sort order (by fields or by a comparison of the caller's) while
// single records are re-read from the database into their sorted place, can hold a tree of
// records linked by "Id" and "IdMaster" (the tree list), writes one record back to its database
// table, deletes records or whole subtrees from memory only, and saves itself as text or as an
// XML tree.
//
// Open it through its own open() (the data set's plain open() knows nothing of the query).
// Memory records are named by their bookmark (0: none).

#include "AdoDbVx.h"
#include "AdoUtilsVx.h"
#include "data/MemTable.h"
#include "uClassVx.h"
#include "uLookupTreeListVx.h"
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TAdoMD;
class TJclSimpleXMLElem;
class TLogVx;

// A memory record being filled or re-read: its values in field order.
struct TMemRec {
    Bookmark Rec = 0; // 0 while the record is not in the table yet
    std::vector<Value> Values;
    const TAdoMD* Table = nullptr;
    Value& operator[](const QString& fieldName);
};

// The tree of records by "id" and "IdMaster" over the table. All nodes are expanded: the
// table's records stand in tree order (each node before its children, siblings in the table's
// sort order or their earlier order).
class TAdoMDTreeList {
public:
    explicit TAdoMDTreeList(TAdoMD& table) : FTable(table) { }
    bool Active() const { return FActive; }
    void SetActive(bool on);
    bool DefaultNodeExpanded = true;
    bool FullBuildCheck = true;
    QString KeyFieldName = QStringLiteral("id");
    QString RefParentFieldName = QStringLiteral("IdMaster");
    // Finds a record as the table's locate does and moves the cursor there.
    bool Locate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options);
    // Record indexes of the top-level nodes and of the children of a node, in tree order.
    QList<int> TopLevel() const;
    QList<int> Children(int recordIndex) const;
    // Puts the records into tree order again.
    void Rebuild();

private:
    QString KeyText(int recordIndex, const QString& field) const;
    TAdoMD& FTable;
    bool FActive = false;
};

class TAdoMD : public DatabaseMemTable, public IAdoCommandDataSet, public ILookupTreeListVx {
public:
    using TReadRecordEhEvent = std::function<void(TAdoMD& MemTableData, TMemRec& MemRec)>;
    // Negative when Rec1 sorts before Rec2.
    using TCompareRecords = std::function<int(
        const std::vector<Value>& Rec1, const std::vector<Value>& Rec2, const QVariant& ParamSort)>;

    explicit TAdoMD(QObject* AOwner = nullptr);
    ~TAdoMD() override;

    // A table for the query (opened at once with OpenDataSet); TimeOut < 1: the connection's.
    static std::unique_ptr<TAdoMD> CreateAdoMD(const QString& ASql, TADOConnection* AAdoConnection,
        bool OpenDataSet, TLogVx* Log = nullptr, int TimeOut = 0);

    // ---- the query ----
    TADOConnection* ADOConnection() const { return FADOConnection; }
    void SetADOConnection(TADOConnection* value);
    QString ADOConnectionString() const { return FAdoConnectionString; }
    void SetADOConnectionString(const QString& value);
    bool LoadFromAdo() const { return FLoadFromAdo; }
    void SetLoadFromAdo(bool on) { FLoadFromAdo = on; }
    const QStringList& CommandText() const { return FCommandText; }
    void SetCommandText(const QString& sql);
    void SetCommandText(const QStringList& lines) { FCommandText = lines; }
    bool AdoDatasetClose() const { return FAdoDatasetClose; }
    void SetAdoDatasetClose(bool on) { FAdoDatasetClose = on; }
    bool AdoDatasetReadOnly() const { return FAdoDatasetReadOnly; }
    void SetAdoDatasetReadOnly(bool on) { FAdoDatasetReadOnly = on; }
    bool AsyncFetch() const { return FAsyncFetch; }
    void SetAsyncFetch(bool on) { FAsyncFetch = on; }
    const QString& AsyncFetchText() const { return FAsyncFetchText; }
    void SetAsyncFetchText(const QString& text) { FAsyncFetchText = text; }
    bool KeyEscapeBreakOpening() const { return FKeyEscapeBreakOpening; }
    void SetKeyEscapeBreakOpening(bool on) { FKeyEscapeBreakOpening = on; }
    bool Cancelling() const { return FCancelling; }
    TADODataSetVx* AdoDataSet() const override { return FAdoDataSet.get(); }

    TReadRecordEhEvent OnReadRecord;
    TReadRecordEhEvent OnReadRecordAfter;

    // ---- opening and reading ----
    // With LoadFromAdo the query runs and its rows become the records.
    void open();
    void setActive(bool on) { on ? open() : close(); }
    // Open: the rows of ASql are added to the present records; closed: ASql becomes the
    // command and the table opens.
    void OpenWithoutClear(const QString& ASql);
    // Reads every row of the source into new records; the number read (0 when it is closed).
    int ReadData(TADODataSet* ZdrojDataSet);
    void ReadRecordAfterAll();
    // Re-reads records from the database ("where " + Where merged into the command) or from a
    // source data set into memory, each into its sorted place; the last record handled.
    Bookmark RefreshRecord(const QString& Where, TADODataSet* ADataSetSrc = nullptr,
        bool PouzeAktualniZaznam = false, Bookmark ARec = 0, bool AfterUpdateLocateRec = false);
    void RefreshRecordAktual();
    // Writes the current record to the database table by its key column (names checked as
    // identifiers, the key bound); a key the database generated comes back into the record.
    void PostRecordDB(const QString& TableName, const QString& IdColumn);

    // ---- memory only ----
    void DeleteRecord(const QString& Fields, const Value& AValue);
    void DeleteRecord(const QString& FieldName, const QList<int>& PoleId);
    void DeleteTree(const QString& FieldNameMaster, const QString& FieldNameDetail);

    // ---- order ----
    // "Field [DESC], Field2 ..." (ASC/DESC after a name; "," or ";" between); sorts at once.
    void SetSortOrder(const QString& order);
    const QString& SortOrder() const { return FSortOrder; }
    bool IsSorted() const;
    void CustomSort(const TCompareRecords& Compare, const QVariant& ParamSort = {});
    void ZatridZaznam(Bookmark Rec);
    bool RecNeedsSort(Bookmark Rec) const;
    void RebuildCache();
    virtual void RebuildCacheHook() { }

    // ---- tree list ----
    TAdoMDTreeList& TreeList() { return FTreeList; }
    void SetTreeListProp(bool AFullBuildCheck);
    // The lookup combo box searches through here: the tree list's locate when it is active,
    // else the table's.
    bool TreeListLocate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options);
    struct TIndexDef {
        QString Name;
        QString Fields;
    };
    const QList<TIndexDef>& IndexDefs() const { return FIndexDefs; }

    // ---- searching and values ----
    // The index in the records list (recordsList) of the first record that matches, also among
    // records the filter or the master hides; -1 when none.
    int FindFilteredRecord(const QString& KeyFields, const Value& KeyValues, LocateOptions Options) const;
    void SetFieldOrigin(const QString& fieldName, const QString& origin);
    Field* FindFieldOrigin(const QString& value) const;
    Value GetValue(const QString& FieldName, Bookmark Rec = 0) const;
    void SetValue(const QString& FieldName, const Value& AValue, Bookmark Rec = 0);

    // ---- text and XML ----
    QString AsString();
    void SaveTreeListToXML(TJclSimpleXMLElem& Node, const StringArray& ForbiddenFields);

    // ---- instant-read mode: the fields read one record without moving the cursor ----
    void InstantReadEnter(int recordIndex);
    void InstantReadLeave();
    bool InstantReadMode() const { return !FInstantRead.empty(); }

    // ---- the data set's operations with this table's additions ----
    void append(); // from browse the table first goes to its last record
    void cancel(); // Cancelling is set meanwhile
    void enableControls(); // reports a table left in edit state

    // IAdoCommandDataSet
    QString AdoCommandText() const override { return FCommandText.join(QLatin1Char('\n')); }
    void OpenFromAdo() override { open(); }

    // ILookupTreeListVx: the lookup combo box searches through the tree list while it is active.
    bool LookupTreeListActive() const override { return FTreeList.Active(); }
    bool LookupTreeListLocate(
        const QString& KeyFields, const Value& KeyValues, LocateOptions Options) override
    {
        return FTreeList.Locate(KeyFields, KeyValues, Options);
    }

protected:
    virtual void ReadRecordAfter(TMemRec& MemRec);

private:
    friend class TAdoMDTreeList;
    class RowReader;
    // Our field for each field of a source, by name: (ours, the source's); Same when every field
    // of ours comes from the same place of the source, so that a row is taken as it is.
    struct SourceFields {
        std::vector<std::pair<int, int>> Map;
        bool Same = false;
    };
    SourceFields MapSource(const DataSet& source) const;
    void TakeSourceRow(TMemRec& rec, std::vector<Value>&& src, const SourceFields& fields) const;
    void RunQuery(const QString& sql);
    void LoadRecords();
    int Compare(int a, int b) const;
    std::vector<int> SortedOrder() const;
    int CompareValues(const std::vector<Value>& a, const std::vector<Value>& b) const;
    bool IsInSortedPlace(int index) const;
    int FindSortedPosition(int index) const;
    void PlaceRecord(Bookmark Rec);
    void LocateId(const Value& id);
    void StoreRecord(TMemRec& rec);
    void CheckOpen() const;
    QString LineOf(int recordIndex);
    void AddXmlNodes(TJclSimpleXMLElem& parent, const QList<int>& records, const StringArray& forbidden);

    TADOConnection* FADOConnection = nullptr;
    QString FAdoConnectionString;
    bool FLoadFromAdo = false;
    QStringList FCommandText;
    bool FCancelling = false;
    bool FAdoDatasetClose = true;
    bool FAdoDatasetReadOnly = true;
    QString FAsyncFetchText;
    bool FAsyncFetch = false;
    bool FKeyEscapeBreakOpening = false;
    TCompareRecords FCustomCompare;
    QVariant FCustomParam;
    QString FSortOrder;
    struct SortKey {
        int field;
        bool descending;
    };
    QList<SortKey> FSortKeys;
    std::unique_ptr<TADODataSetVx> FAdoDataSet;
    TAdoMDTreeList FTreeList;
    QList<TIndexDef> FIndexDefs;
    std::vector<std::unique_ptr<RecordScope>> FInstantRead;
};
