#pragma once
// Operations on data sets shared by the library and the application: posting a pending edit,
// summing and joining a column, the field value encoding of one field and the text of a
// record, value matching for searches, caption and SQL texts, and the record copier
// TTableDump.

#include "uClassVx.h"
#include "core/Currency.h"
#include "core/Value.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include <QString>
#include <functional>
#include <memory>

class MemTable;

// ---- Field value encoding ----

// The text of the field's current value; a null field gives "#Null" (nullAsToken) or "".
QString FieldToText(const Field* field, bool nullAsToken);
// Decodes s for a field of the given type. v becomes Unassigned for types outside the
// encoding. EConvertError for a malformed date or time stamp.
void TextToValue(FieldType type, const QString& s, Value& v);
// TextToValue for the field's type, assigned to the field; with keepWhenNull a decoded null
// leaves a non-null field as it is.
void TextToField(Field* field, const QString& s, bool keepWhenNull);

// ---- Posting ----

// Posts when the data set is in edit or insert state.
void PostIfEditing(DataSet* dataSet);

// A record of an in-memory table's record store that is edited apart from the table's
// cursor (implemented by the tables that keep such records).
class TMemRecordVx {
public:
    virtual ~TMemRecordVx() = default;
    virtual bool isEditing() const = 0; // being edited or inserted
    virtual void post() = 0;
};
// Posts the memory record while keeping the data set's record number and edit state.
void PostMemRecordIfEditing(TMemRecordVx* memRecord, DataSet* dataSet);

// ---- Columns and records ----

// Sum of a column as Currency. The database-backed table (DatabaseMemTable) adds its stored
// values exactly and rounds once; any other data set, the forms' MemTables included, rounds
// each value to four decimals (half to even) and keeps its cursor.
Currency ColumnSum(DataSet* dataSet, const QString& fieldName);
// Appends the column's texts to r (see the routine for the options); the cursor ends at the end.
void ColumnJoin(DataSet* dataSet, const QString& fieldName, const QString& sep, QString& r, bool unique,
    bool skipEmpty, bool useDisplayText, const QString& quote = QString(), const Value& filterValue = Value(),
    const QString& filterField = QString());
// For each field not excluded: [name "="] FieldToText sep, appended to r.
void FieldsToText(const DataSet* dataSet, const StringArray& excluded, bool withNames, QString& r,
    bool nullAsToken, const QString& sep);

// Option bits of VariantsMatch (as the locate options).
enum VariantsMatchOption : int { vmCaseInsensitive = 1, vmPrefix = 2 };
bool VariantsMatch(const Value& a, const Value& b, int options);

// ---- Caption and SQL texts ----

// "|A|B" -> "A" sep "B"; noLineBreaks removes CR LF.
QString CaptionLevelsToText(const QString& caption, const QString& sep, bool noLineBreaks);
// Puts a CR LF before keyword (an upper-case SQL word) when it occurs exactly once as a word
// outside quotes and is not already at a line start.
void EnsureLineBreakBefore(QString& sql, const QString& keyword);
// Replaces the statement's WHERE line by whereText (or inserts it before ORDER, or appends it).
QString ReplaceWhereClause(const QString& sql, const QString& whereText);

// ---- The record copier ----

// The progress controller as the copier uses it.
class IDumpProgress {
public:
    virtual ~IDumpProgress() = default;
    // One step; false once the user cancelled.
    virtual bool DoStep() = 0;
};
// Makes the copier's own progress controller (the progress window installs it):
// maximum, header, caption, whether a Cancel button shows.
using DumpProgressFactory = std::function<std::unique_ptr<IDumpProgress>(
    int max, const QString& label, const QString& caption, bool showStorno)>;
DumpProgressFactory SetDumpProgressFactory(DumpProgressFactory factory);

enum TShowProgressBar : int { spbNone, spbNoButton, spbButton, spbExternal };
enum TDumpMode : int { dmAllRecords, dmOneRecord };
enum TNoLocate : int { nlLocate, nlAppend, nlEdit };

class TTableDump {
public:
    using BeforePostEvent = std::function<void(DataSet& source, DataSet& target)>;
    using FilterEvent = std::function<bool(DataSet& source)>;

    TTableDump() = default;
    TTableDump(const TTableDump&) = delete;
    TTableDump& operator=(const TTableDump&) = delete;
    ~TTableDump();

    NVVArray DefFields; // fixed values by target field name
    StringArray ZakazanaPole; // forbidden field names
    DataSetNotifyEvent BeforeDelete; // the target's before-delete handler while copying
    BeforePostEvent BeforePost; // before each target record is posted
    QString NazevPoleId = QStringLiteral("Id");
    QString NazevPoleDel = QStringLiteral("_del");
    QString NazevPoleZmena = QStringLiteral("_zmena");
    TShowProgressBar ShowProgressBar = spbNone;
    IDumpProgress* ExternalProgressBar = nullptr; // not owned
    TDumpMode DumpMode = dmAllRecords;
    FilterEvent FiltrDataSet;
    FilterEvent FiltrDataSet2;
    StringArray PoleNazvu; // value positions of the array forms
    StringArray PolePrekladu; // "source=target" name pairs
    bool NekopirujId = false;
    bool NoInsert = false;
    bool UseConvert = false;
    bool DeleteSourceOnly = false;
    bool ZakazatDumpEh = false;
    TNoLocate NoLocate = nlLocate;
    QString UserTableName;
    bool ZahazovatChyby = false;

    // Copies the source's records (or its current one) into the target.
    void Dump(DataSet* source, DataSet* target);
    // The current source record into an array.
    void Dump(DataSet* source, VariantArray& target);
    // An array into the target's current record.
    void Dump(const VariantArray& source, DataSet* target, bool nedelatPost);
    // The copy into an in-memory table without running the table's events.
    void DumpEh(DataSet* source, MemTable* target);
    static void TableDump(DataSet* source, DataSet* target, TDumpMode aDumpMode);

private:
    void copyRecords(DataSet& source, DataSet& target);
    bool copyRecord(DataSet& source, DataSet& target, int count);
    void copyFields(DataSet& source, DataSet& target);
    void deleteRecord(DataSet& source, DataSet& target);
    void prepareProgress(int max);
    void stepProgress();
    QString sourceNameOf(const QString& targetName) const;
    QString targetNameOf(const QString& sourceName) const;
    bool isForbidden(const QString& name) const;
    int defFieldIndex(const QString& name) const;

    std::unique_ptr<IDumpProgress> m_progress;
};
