/*
 * Counts transaction depth above the base connection and adds checked, optionally indexed searches
 * to the query data set. FPocetTrans links begin, commit and rollback: a begin without its
 * matching end keeps the depth above 0, and the outer commit then does not reach the database.
 * CreateIndex remembers a column and hashes the text of its values to record indexes; RowsLoaded
 * rebuilds that hash after a load, and Locate takes it only for an exact single-field search on
 * read-only rows, else it uses the base search.
 */
#include "AdoDbVx.h"

#include "AdoUtilsVx.h"
#include "SysUtilsVx.h"

#include <limits>

// ---- TAdoConnectionVx ----

TAdoConnectionVx::TAdoConnectionVx(QObject* owner) : TADOConnection(owner)
{
    ClearNazevTrans();
    ClearPocetTrans();
}

int TAdoConnectionVx::BeginTrans(const QString& ANazevTrans)
{
    if (FPocetTrans == std::numeric_limits<int>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    int result = 0;
    if (FPocetTrans == 0) {
        FNazevTrans = ANazevTrans;
        result = TADOConnection::BeginTrans();
    }
    // Counted only once the base call has succeeded, so a begin that raises leaves the depth
    // unchanged.
    ++FPocetTrans;
    FCommitTransVxProbehl = false;
    return result;
}

void TAdoConnectionVx::CommitTransVx()
{
    // Depth 2 becomes 1 and returns; depth 1 becomes 0 and commits. At depth 0 it stays 0 and goes
    // on to CommitTrans, which raises when no transaction is open.
    FPocetTrans = FPocetTrans > 0 ? FPocetTrans - 1 : 0;
    if (FPocetTrans != 0)
        return;
    TApplicationVx::BeforeCommit(this);
    FCommitTransVxProbehl = true;
    CommitTrans();
}

void TAdoConnectionVx::RollbackTransVx()
{
    // When the database no longer has a transaction open, only the depth is lowered, so
    // RollbackTrans is not called where it would raise.
    if (InTransaction() && FPocetTrans < 2) {
        // The outermost level ends the transaction; the next begin starts a new one.
        FPocetTrans = 0;
        RollbackTrans();
    } else if (FPocetTrans > 0) {
        --FPocetTrans;
    }
    TApplicationVx::AfterRollback(this);
}

void TAdoConnectionVx::GetTableNames(QStringList& List, TTypDB TypDb, TTableTypesVx Types)
{
    GetAdoTableNames(this, TypDb, List, Types);
}

// ---- TADODataSetVx ----

TADODataSetVx::TADODataSetVx(QObject* owner) : TADODataSet(owner)
{
}

FieldDef TADODataSetVx::ColumnFieldDef(const FieldDef& column) const
{
    FieldDef d = column;
    if (d.type == ftAutoInc)
        d.type = ftInteger;
    return d;
}

void TADODataSetVx::CheckKeyFields(const QString& KeyFields) const
{
    for (const QString& name : KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fieldByName(name);
}

bool TADODataSetVx::Locate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options)
{
    CheckKeyFields(KeyFields);
    const bool indexed = Options == 0 && !FIndexField.isEmpty() && readOnly() && active()
        && !KeyValues.isArray() && findField(KeyFields) == findField(FIndexField);
    if (!indexed)
        return locate(KeyFields, KeyValues, Options);
    // The index narrows the search to the records with that key text; locate decides.
    const QList<int> candidates = FIndex.value(KeyValues.toString());
    for (int idx : candidates) {
        if (find(KeyFields, KeyValues, 0, idx) == idx) {
            // The search counts records from 0, record numbers start at 1.
            setRecNo(idx + 1);
            return true;
        }
    }
    return false;
}

Value TADODataSetVx::Lookup(const QString& KeyFields, const Value& KeyValues, const QString& ResultFields)
{
    CheckKeyFields(KeyFields);
    const QStringList results = ResultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : results)
        fieldByName(name);
    const int idx = find(KeyFields, KeyValues, 0);
    if (idx < 0)
        return Value::null();
    if (results.size() == 1)
        return value(idx, results.first());
    ValueList list;
    for (const QString& name : results)
        list << value(idx, name);
    return Value(list);
}

void TADODataSetVx::CreateIndex(const QString& AFieldName)
{
    fieldByName(AFieldName);
    FIndexField = AFieldName;
    BuildIndex();
}

bool TADODataSetVx::HasIndex(const QString& AFieldName) const
{
    return !FIndexField.isEmpty() && findField(AFieldName) == findField(FIndexField);
}

void TADODataSetVx::RowsLoaded()
{
    if (!FIndexField.isEmpty())
        BuildIndex();
}

void TADODataSetVx::BuildIndex()
{
    FIndex.clear();
    const Field* f = findField(FIndexField);
    if (!f || !active())
        return;
    // Rows are added in ascending order, so Locate meets the first matching record first.
    for (int r = 0; r < recordCount(); ++r)
        FIndex[value(r, f).toString()].append(r);
}
