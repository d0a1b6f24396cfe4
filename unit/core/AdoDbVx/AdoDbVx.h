#pragma once
// The library's connection and query data set: TAdoConnectionVx lets nested code open and
// close transactions freely while only the outermost pair reaches the database, and
// TADODataSetVx checks field names before it searches, reads auto-increment columns as plain
// integers and builds an in-memory index on request.

#include "AdoDbVxBase.h"
#include "uClassVx.h"
#include <QHash>
#include <QStringList>

enum TTableTypeVx { ttTable, ttSystemTable, ttView, ttLocalTempTable };
using TTableTypesVx = EnumSet<TTableTypeVx>;

class TAdoConnectionVx : public TADOConnection {
public:
    explicit TAdoConnectionVx(QObject* owner = nullptr);

    // At depth 0 a real transaction starts (the result is the provider's level, 1) and the
    // name is kept; deeper, nothing reaches the database and the result is 0.
    int BeginTrans(const QString& ANazevTrans);
    int BeginTransVx(const QString& ANazevTrans) { return BeginTrans(ANazevTrans); }
    // The commit that brings the depth to 0 commits (after BeforeCommit of the application).
    void CommitTransVx();
    // At the outermost level the database transaction is rolled back and the depth returns
    // to 0; an inner rollback only lowers the depth (the outer level decides). AfterRollback
    // of the application runs in every case.
    void RollbackTransVx();
    void ClearPocetTrans() { FPocetTrans = 0; }
    void ClearNazevTrans() { FNazevTrans.clear(); }

    const QString& NazevTrans() const { return FNazevTrans; }
    int PocetTrans() const { return FPocetTrans; }
    bool CommitTransVxProbehl() const { return FCommitTransVxProbehl; }

    void GetTableNames(QStringList& List, TTypDB TypDb, TTableTypesVx Types);

private:
    QString FNazevTrans;
    int FPocetTrans = 0;
    bool FCommitTransVxProbehl = false;
};

class TADODataSetVx : public TADODataSet {
public:
    explicit TADODataSetVx(QObject* owner = nullptr);

    // The key field names ("A;B") must be fields of the data set: a misspelt one raises the
    // missing-field error before any search.
    bool Locate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options);
    // The value (several result fields: an array) of the first matching record, Null when none;
    // the cursor does not move.
    Value Lookup(const QString& KeyFields, const Value& KeyValues, const QString& ResultFields);
    // An index on the column that Locate uses for exact single-field searches while the data
    // set cannot be modified (read-only lock). Rebuilt when the data set opens again.
    void CreateIndex(const QString& AFieldName);
    bool HasIndex(const QString& AFieldName) const;

    void OpenCursorHook() override { }

protected:
    FieldDef ColumnFieldDef(const FieldDef& column) const override;
    void RowsLoaded() override;

private:
    void BuildIndex();
    void CheckKeyFields(const QString& KeyFields) const;

    QString FIndexField;
    QHash<QString, QList<int>> FIndex;
};
