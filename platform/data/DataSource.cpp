/*
 * Passes a data set's events to the links of the controls that show it, and keeps the links' view
 * of open and editing in step with the set. An event enters at DataSource::dataEvent, goes to the
 * links through notifyLinks, then to the source's own handlers. By default a link first reports
 * any change of its active or editing state and then calls the handler for the event, which
 * FieldDataLink narrows to one field. Sources and links hold plain pointers to each other, so each
 * destructor clears the other side.
 */
#include "data/DataSource.h"

DataSource::DataSource(QObject* parent) : QObject(parent)
{
}

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->removeSource(this);
    for (DataLink* link : std::as_const(m_links))
        link->m_dataSource = nullptr;
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addSource(this);
    // Both events are needed: when the old and new sets are both open, the links' active state
    // does not change, and only DataSetChange makes them reload.
    dataEvent(DataEvent::ActiveChange, {});
    dataEvent(DataEvent::DataSetChange, {});
}

// Does not call removeSource, so the data set must take this source off its own list itself.
void DataSource::detachDataSet()
{
    m_dataSet = nullptr;
    dataEvent(DataEvent::ActiveChange, {});
}

void DataSource::release()
{
    for (DataLink* link : std::as_const(m_links))
        link->m_dataSource = nullptr;
    m_links.clear();
    if (m_dataSet)
        m_dataSet->removeSource(this);
    m_dataSet = nullptr;
    // Set directly, so that no onStateChange follows from letting go.
    m_lastState = dsInactive;
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Links see the source come and go as if the data set opened or closed.
    const DataSetState st = state();
    if (st != m_lastState) {
        m_lastState = st;
        if (onStateChange)
            onStateChange(*this);
    }
    // Goes straight to the links because dataEvent returns at once while disabled, and they would
    // not hear that the source went away.
    notifyLinks(DataEvent::ActiveChange, {});
    if (m_enabled)
        notifyLinks(DataEvent::DataSetChange, {});
}

DataSetState DataSource::state() const
{
    return m_enabled && m_dataSet ? m_dataSet->state() : dsInactive;
}

void DataSource::edit()
{
    if (m_autoEdit && state() == dsBrowse)
        m_dataSet->edit();
}

void DataSource::dataEvent(DataEvent event, const DataEventInfo& info)
{
    if (!m_enabled)
        return;
    notifyLinks(event, info);
    const DataSetState st = state();
    if (st != m_lastState) {
        // Stored before the handler runs, so an event raised inside it does not report the same
        // change again.
        m_lastState = st;
        if (onStateChange)
            onStateChange(*this);
    }
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
        if (onDataChange)
            onDataChange(*this, event == DataEvent::FieldChange ? info.field : nullptr);
        break;
    case DataEvent::UpdateRecord:
        if (onUpdateData)
            onUpdateData(*this);
        break;
    default: break;
    }
}

void DataSource::notifyLinks(DataEvent event, const DataEventInfo& info)
{
    const QList<DataLink*> links = m_links; // a handler may detach a link
    for (DataLink* link : links) {
        // An earlier handler may have detached or destroyed this link, so the copied pointer is
        // used only while the live list still has it. Links added meanwhile miss this event.
        if (m_links.contains(link))
            link->dataEvent(event, info);
    }
}

// ---- DataLink ----

DataLink::~DataLink()
{
    if (m_dataSource)
        m_dataSource->m_links.removeAll(this);
}

void DataLink::setDataSource(DataSource* source)
{
    if (m_dataSource == source)
        return;
    if (m_dataSource)
        m_dataSource->m_links.removeAll(this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->m_links.append(this);
    syncActiveAndEditing();
    // activeChanged stays silent when the link was active before and after the switch, so the new
    // data is announced here.
    if (m_active)
        dataSetChanged();
}

DataSet* DataLink::dataSet() const
{
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

bool DataLink::active() const
{
    return m_dataSource && m_dataSource->state() != dsInactive;
}

bool DataLink::editing() const
{
    if (!m_dataSource)
        return false;
    const DataSetState st = m_dataSource->state();
    return st == dsEdit || st == dsInsert;
}

// Returns the state, not whether this call changed it: a read-only link also gets true while the
// set is already being edited.
bool DataLink::edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->edit();
    return editing();
}

// Compares the live state with what was last reported. Each flag is stored before its handler, so
// a nested call does not report twice, and opening is reported before editing.
void DataLink::syncActiveAndEditing()
{
    const bool a = active();
    if (a != m_active) {
        m_active = a;
        activeChanged();
    }
    const bool e = editing();
    if (e != m_editing) {
        m_editing = e;
        editingChanged();
    }
}

void DataLink::dataEvent(DataEvent event, const DataEventInfo& info)
{
    // Comes first, so closing is still reported through activeChanged before the test below stops
    // the event.
    syncActiveAndEditing();
    if (!m_active)
        return;
    switch (event) {
    case DataEvent::FieldChange: recordChanged(info.field); break;
    case DataEvent::RecordChange: recordChanged(nullptr); break;
    case DataEvent::DataSetChange: dataSetChanged(); break;
    case DataEvent::DataSetScroll: dataSetScrolled(info.distance); break;
    case DataEvent::LayoutChange: layoutChanged(); break;
    case DataEvent::UpdateRecord: updateData(); break;
    case DataEvent::CheckBrowseMode: checkBrowseMode(); break;
    default: break;
    }
}

// ---- FieldDataLink ----

void FieldDataLink::setFieldName(const QString& name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    recordChanged(nullptr);
}

Field* FieldDataLink::field() const
{
    DataSet* ds = dataSet();
    // An active link implies a data set, so ds is not null when it is used.
    return active() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

bool FieldDataLink::canModify() const
{
    const Field* f = field();
    return !readOnly() && f && f->canModify();
}

void FieldDataLink::reset()
{
    recordChanged(nullptr);
}

void FieldDataLink::activeChanged()
{
    if (onActiveChange)
        onActiveChange();
    recordChanged(nullptr);
}

void FieldDataLink::recordChanged(Field* changed)
{
    // Null stands for the whole record and passes; a change to another field is ignored.
    if (changed && changed != field())
        return;
    // The control is about to show the field's value again, so its unwritten change no longer
    // counts.
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::editingChanged()
{
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::updateData()
{
    if (!m_modified)
        return;
    if (onUpdateData)
        onUpdateData();
    // Cleared only after the handler returns; if it throws, the change still counts as unwritten.
    m_modified = false;
}

void FieldDataLink::layoutChanged()
{
    recordChanged(nullptr);
}
