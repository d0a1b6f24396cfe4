#pragma once
// A QAbstractTableModel over a data set for grids. Columns are the visible fields (headers:
// display labels); rows are the records, each shown through its own record's get-text, with
// a pending insert shown as a row. Follows the data set through a data link; while the data
// set's controls are disabled it stays as it was and catches up with one reset.
// setData lets data-set errors other than EAbort pass to the caller.

#include "data/DataSet.h"
#include "data/DataSource.h"
#include <QAbstractTableModel>
#include <QList>
#include <memory>

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(QObject* parent = nullptr);
    explicit TableModel(DataSet* dataSet, QObject* parent = nullptr);
    ~TableModel() override;

    DataSet* dataSet() const;
    void setDataSet(DataSet* dataSet);
    DataSource* dataSource() const { return m_source.get(); }
    // Editable models write EditRole data through the field's set-text after moving the
    // cursor to the row and putting the data set into edit state.
    bool editable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    Field* fieldAt(int column) const; // nullptr outside
    int columnOf(const Field* field) const; // -1 when not shown
    int currentRow() const; // the data set's current row (pending insert included)
    void setCurrentRow(int row); // moves the cursor (posting as the data set does)
    // The record index shown in a row; -1 for the pending insert or outside.
    int recordIndex(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A lookup field is edited through its key fields: it is editable when they are, and a
    // text written to it chooses the lookup record whose result shows that text.
    static bool lookupEditable(const Field* field);
    // The result texts of a lookup field's list, in the list's record order.
    static QStringList lookupTexts(const Field* field);
    static void setLookupText(Field* field, const QString& text);
    // Sorts the data set's records by the column's field (the cursor stays on its record).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void stateChanged();

private:
    class Link;
    friend class Link;
    void onEvent(DataEvent event, const DataEventInfo& info);
    void rebuildColumns();
    void fullReset();
    void followCursor();
    void emitRowChanged(int row);
    int liveRowCount() const;
    int liveRow(int row) const;
    QVariant cellText(const Field* field, int row, bool display) const;

    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<Link> m_link;
    QList<Field*> m_columns;
    bool m_editable = false;
    bool m_settingDataSet = false;
    int m_rowCount = 0; // the row count the views know
    int m_shiftStart = 0; // rows announced as coming (count > 0) or going (< 0)
    int m_shiftCount = 0;
    int m_lastCurrentRow = -1;
    DataSetState m_lastState = dsInactive;
};
