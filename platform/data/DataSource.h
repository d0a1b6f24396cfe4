#pragma once
// DataSource joins a data set to the controls (data links) that show and edit it.

#include "data/DataSet.h"
#include <QObject>
#include <functional>

class DataLink;

class DataSource : public QObject {
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(DataSet* dataSet, QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether a control may put the data set into edit state when the user types.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // The data set's state as the links see it (dsInactive when disabled or without a set).
    DataSetState state() const;
    // Puts the data set into edit state when autoEdit allows it and it is browsing.
    void edit();
    // Lets go of the data set and of every link without telling anyone: for a window that is
    // going away, whose handlers must no longer run. The links are left without a source.
    void release();

    // Events (swappable). onDataChange gets the changed field or nullptr for a whole record,
    // a scroll or a data-set change.
    std::function<void(DataSource& sender, Field* field)> onDataChange;
    std::function<void(DataSource& sender)> onStateChange;
    std::function<void(DataSource& sender)> onUpdateData;

private:
    friend class DataSet;
    friend class DataLink;
    void dataEvent(DataEvent event, const DataEventInfo& info);
    void notifyLinks(DataEvent event, const DataEventInfo& info);
    void detachDataSet();

    DataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_lastState = dsInactive;
    QList<DataLink*> m_links;
};

// A control's connection to a data source. Subclasses override the notifications.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    bool active() const; // a data source with an open data set, enabled
    bool editing() const; // the data set is in edit or insert state
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Puts the data set into edit state when allowed; true when it is editing afterwards.
    bool edit();

protected:
    friend class DataSource;
    // The full event; the default dispatches to the handlers below.
    virtual void dataEvent(DataEvent event, const DataEventInfo& info);
    virtual void activeChanged() { }
    virtual void dataSetChanged() { }
    virtual void dataSetScrolled(int distance)
    {
        (void)distance;
        dataSetChanged();
    }
    virtual void recordChanged(Field* field) { (void)field; }
    virtual void editingChanged() { }
    virtual void updateData() { }
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void checkBrowseMode() { }

private:
    void syncActiveAndEditing();

    DataSource* m_dataSource = nullptr;
    bool m_readOnly = false;
    bool m_active = false;
    bool m_editing = false;
};

// The link of a control bound to one field.
class FieldDataLink : public DataLink {
public:
    FieldDataLink() = default;

    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    Field* field() const; // nullptr when the data set lacks the field or is closed
    bool canModify() const; // not read-only, the field and data set can be modified
    // The control marks a user change; updateData then calls onUpdateData.
    void modify() { m_modified = true; }
    bool modified() const { return m_modified; }
    // Drops a user change and reloads the control from the field.
    void reset();

    std::function<void()> onDataChange; // show the field's value again
    std::function<void()> onEditingChange;
    std::function<void()> onUpdateData; // write the control's text into the field
    std::function<void()> onActiveChange;

protected:
    void activeChanged() override;
    void dataSetChanged() override { recordChanged(nullptr); }
    void recordChanged(Field* field) override;
    void editingChanged() override;
    void updateData() override;
    void layoutChanged() override;

private:
    QString m_fieldName;
    bool m_modified = false;
};
