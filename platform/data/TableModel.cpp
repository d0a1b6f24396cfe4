/*
 * Presents a data set to Qt views by turning its events into model signals. Events come through
 * the link into onEvent, which announces inserted, removed or changed rows one by one, or falls
 * back to a full reset when the details do not fit. m_rowCount is what the views have been told,
 * not what the data set holds, and it may change only between the matching begin and end calls.
 * Edits go the other way: setData moves the cursor, starts editing and writes the field, and
 * lookup fields are written through their key fields.
 */
#include "data/TableModel.h"

// Forwards every data-set notification to the model.
class TableModel::Link : public DataLink {
public:
    explicit Link(TableModel& model) : m_model(model) { }

protected:
    void dataEvent(DataEvent event, const DataEventInfo& info) override
    {
        // The link's own handling runs first, so the model reacts after it.
        DataLink::dataEvent(event, info);
        m_model.onEvent(event, info);
    }

private:
    TableModel& m_model;
};

TableModel::TableModel(QObject* parent) : TableModel(nullptr, parent)
{
}

TableModel::TableModel(DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent),
      m_source(std::make_unique<DataSource>()),
      m_link(std::make_unique<Link>(*this))
{
    // The link is attached before the data set is assigned, so it is already listening; setDataSet
    // then brings the model to its first state.
    m_link->setDataSource(m_source.get());
    setDataSet(dataSet);
}

TableModel::~TableModel()
{
    // The link calls back into the model, so it goes before members such as m_columns are
    // destroyed; by declaration order alone they would go first.
    m_link.reset();
}

DataSet* TableModel::dataSet() const
{
    return m_source->dataSet();
}

void TableModel::setDataSet(DataSet* dataSet)
{
    // Events raised while the data set is being exchanged are dropped by onEvent, and the one
    // reset below replaces them.
    m_settingDataSet = true;
    m_source->setDataSet(dataSet);
    m_settingDataSet = false;
    fullReset();
}

void TableModel::rebuildColumns()
{
    // The columns are plain pointers to fields that the data set owns, so they must be rebuilt
    // when its fields change; a column number counts visible fields only.
    m_columns.clear();
    const DataSet* ds = dataSet();
    if (!ds)
        return;
    for (const auto& f : ds->fields()) {
        if (f->visible())
            m_columns.append(f.get());
    }
}

int TableModel::liveRowCount() const
{
    const DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return 0;
    // A pending insert is not yet a record but takes a row: 5 records and an insert make 6 rows.
    return ds->recordCount() + (ds->pendingRow() >= 0 ? 1 : 0);
}

void TableModel::fullReset()
{
    // Columns and row count change together inside the reset, so views never see new columns with
    // an old count.
    beginResetModel();
    rebuildColumns();
    m_rowCount = liveRowCount();
    endResetModel();
    m_lastCurrentRow = -2; // views lost their current row: always tell them again
    followCursor();
}

void TableModel::followCursor()
{
    const DataSet* ds = dataSet();
    const int row = ds && ds->active() ? ds->currentRow() : -1;
    const DataSetState st = ds ? ds->state() : dsInactive;
    if (st != m_lastState) {
        // The new state is stored before the signal, so a slot that leads back here does not cause
        // the same signal again.
        m_lastState = st;
        Q_EMIT stateChanged();
    }
    if (row != m_lastCurrentRow) {
        m_lastCurrentRow = row;
        Q_EMIT currentRowChanged(row);
    }
}

void TableModel::emitRowChanged(int row)
{
    // Row -1 stands for all rows; a row the views do not know yet is ignored, as an index for it
    // would be invalid.
    if (m_columns.isEmpty() || m_rowCount == 0 || row >= m_rowCount || row < -1)
        return;
    const int last = int(m_columns.size()) - 1;
    if (row == -1)
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, last));
    else
        Q_EMIT dataChanged(index(row, 0), index(row, last));
}

void TableModel::onEvent(DataEvent event, const DataEventInfo& info)
{
    const DataSet* ds = dataSet();
    // While controls are disabled the views keep the old picture; enabling sends a reset.
    if (m_settingDataSet || (ds && ds->controlsDisabled()))
        return;
    switch (event) {
    case DataEvent::ActiveChange:
    case DataEvent::LayoutChange:
    case DataEvent::Reset: fullReset(); return;
    case DataEvent::RowsInserted:
        // A row equal to m_rowCount is an append and is valid; anything beyond cannot be announced
        // to the views, so they start afresh.
        if (info.row < 0 || info.row > m_rowCount || info.count <= 0) {
            fullReset();
            return;
        }
        // Views may read cells while beginInsertRows runs, when the data set already holds the new
        // rows. The shift lets liveRow translate for just that call and is cleared before the new
        // count applies.
        m_shiftStart = info.row;
        m_shiftCount = info.count;
        beginInsertRows({}, info.row, info.row + info.count - 1);
        m_shiftCount = 0;
        m_rowCount += info.count;
        endInsertRows();
        break;
    case DataEvent::RowsRemoved:
        if (info.row < 0 || info.count <= 0 || info.row + info.count > m_rowCount) {
            fullReset();
            return;
        }
        m_shiftStart = info.row;
        // The negative count marks a removal: the data set has already lost these rows while the
        // views still ask for them.
        m_shiftCount = -info.count;
        beginRemoveRows({}, info.row, info.row + info.count - 1);
        m_shiftCount = 0;
        m_rowCount -= info.count;
        endRemoveRows();
        break;
    case DataEvent::RowChanged:
    case DataEvent::FieldChange: emitRowChanged(info.row); break;
    case DataEvent::RecordChange:
        if (ds)
            emitRowChanged(ds->currentRow());
        break;
    default: break;
    }
    // This check comes after the event's own update, so a correctly announced insert or removal
    // matches here and needs no reset.
    if (m_rowCount != liveRowCount()) { // a change that came without row detail
        fullReset();
        return;
    }
    followCursor();
}

Field* TableModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column] : nullptr;
}

int TableModel::columnOf(const Field* field) const
{
    return int(m_columns.indexOf(const_cast<Field*>(field)));
}

int TableModel::currentRow() const
{
    const DataSet* ds = dataSet();
    return ds && ds->active() ? ds->currentRow() : -1;
}

int TableModel::recordIndex(int row) const
{
    const DataSet* ds = dataSet();
    if (!ds || !ds->active() || row < 0)
        return -1;
    const int pending = ds->pendingRow();
    if (pending >= 0) {
        if (row == pending)
            return -1;
        // Rows below the pending insert are one ahead of their records: with the insert in row 2,
        // row 3 shows record 2 and row 1 still shows record 1.
        if (row > pending)
            --row;
    }
    return row < ds->recordCount() ? row : -1;
}

void TableModel::setCurrentRow(int row)
{
    DataSet* ds = dataSet();
    if (!ds || !ds->active() || row == ds->currentRow())
        return;
    // The row of a pending insert has no record to go to, so asking for it, or for a row outside,
    // leaves the cursor where it is.
    const int rec = recordIndex(row);
    if (rec < 0)
        return;
    ds->gotoBookmark(ds->bookmarkAt(rec));
}

// The data set has already changed when a row notification arrives; while the views are told
// that rows are about to come or go they still address rows in the old layout.
int TableModel::liveRow(int row) const
{
    if (m_shiftCount == 0 || row < m_shiftStart)
        return row;
    // With 2 rows inserted at row 3, the old row 4 is now found at row 6.
    if (m_shiftCount > 0)
        return row + m_shiftCount;
    const int removed = -m_shiftCount;
    // With 2 rows removed at row 3, the old rows 3 and 4 are gone and give -1, while the old row 5
    // is now row 3.
    return row < m_shiftStart + removed ? -1 : row - removed;
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Needs a data set, which data() has checked. With display set it returns the formatted text,
// otherwise the text for editing.
QVariant TableModel::cellText(const Field* field, int row, bool display) const
{
    const DataSet* ds = dataSet();
    // The row being edited or inserted shows the pending values.
    if (ds->isEditing() && row == ds->currentRow())
        return display ? field->displayText() : field->text();
    const int rec = recordIndex(row);
    if (rec < 0)
        return {};
    return display ? ds->displayText(rec, field) : ds->text(rec, field);
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    const DataSet* ds = dataSet();
    if (!ds || !ds->active() || !index.isValid() || index.row() >= m_rowCount)
        return {};
    const Field* f = fieldAt(index.column());
    // The bounds check above uses the views' row number; from here on the row is the data set's
    // own.
    const int row = liveRow(index.row());
    if (!f || row < 0)
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole: return cellText(f, row, true);
        case Qt::EditRole: return cellText(f, row, false);
        case Qt::TextAlignmentRole: {
            const Qt::Alignment h = f->alignment() == taRightJustify ? Qt::AlignRight
                : f->alignment() == taCenter                         ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        default: return {};
        }
    } catch (const Exception&) {
        // A failing get-text handler must not take the view down; the cell stays empty.
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const Field* f = fieldAt(section);
    return f ? QVariant(f->displayLabel()) : QVariant();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field* f = fieldAt(index.column());
    // A calculated field cannot be edited itself, but a lookup field can when its keys accept a
    // value.
    if (m_editable && f && ((!f->isCalculated() && f->canModify()) || lookupEditable(f)))
        fl |= Qt::ItemIsEditable;
    return fl;
}

void TableModel::sort(int column, Qt::SortOrder order)
{
    DataSet* ds = dataSet();
    const Field* f = fieldAt(column);
    if (!ds || !ds->active() || !f)
        return;
    // A leading "-" asks for descending order, so the field Name is sorted by "-Name".
    ds->sort((order == Qt::DescendingOrder ? QStringLiteral("-") : QString()) + f->fieldName());
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    DataSet* ds = dataSet();
    Field* f = fieldAt(index.column());
    if (role != Qt::EditRole || !m_editable || !ds || !f || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The move may post another record and can be refused, so the row is compared afterwards;
        // without that the text could be written to the wrong record. No dataChanged is emitted
        // here: it follows from the events that reach onEvent.
        setCurrentRow(index.row());
        if (ds->currentRow() != index.row())
            return false;
        ds->edit();
        if (f->isLookup())
            setLookupText(f, value.toString());
        else
            f->setText(value.toString());
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

// ---- lookup fields ----

namespace {
QStringList FieldNames(const QString& names)
{
    // Empty parts are dropped and blanks trimmed, so "A; B;" gives "A" and "B".
    QStringList r = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& n : r)
        n = n.trimmed();
    return r;
}
} // namespace

bool TableModel::lookupEditable(const Field* field)
{
    if (!field || !field->isLookup() || !field->lookupDataSet() || field->readOnly() || !field->dataSet())
        return false;
    const QStringList keys = FieldNames(field->keyFields());
    if (keys.isEmpty())
        return false;
    // Choosing a lookup record writes all the keys, so one key that is missing, calculated or not
    // modifiable makes the whole field read-only.
    for (const QString& k : keys) {
        const Field* key = field->dataSet()->findField(k);
        if (!key || key->isCalculated() || !key->canModify())
            return false;
    }
    return true;
}

QStringList TableModel::lookupTexts(const Field* field)
{
    QStringList r;
    const DataSet* list = field && field->isLookup() ? field->lookupDataSet() : nullptr;
    const Field* result = list && list->active() ? list->findField(field->lookupResultField()) : nullptr;
    if (!result)
        return r;
    // Equal texts are not merged, so an entry's position is also its record index in the list.
    for (int rec = 0; rec < list->recordCount(); ++rec)
        r << list->displayText(rec, result);
    return r;
}

void TableModel::setLookupText(Field* field, const QString& text)
{
    DataSet* list = field->lookupDataSet();
    const Field* result = list ? list->findField(field->lookupResultField()) : nullptr;
    if (!result)
        return;
    const QStringList keys = FieldNames(field->keyFields());
    const QStringList listKeys = FieldNames(field->lookupKeyFields());
    DataSet* ds = field->dataSet();
    // An empty text means no choice: it clears the keys and does not search the list.
    if (text.isEmpty()) {
        for (const QString& k : keys)
            ds->fieldByName(k)->setValue(Value());
        return;
    }
    // The text must match exactly, letter case included, and the first record that shows it wins
    // when several do.
    for (int rec = 0; rec < list->recordCount(); ++rec) {
        if (list->displayText(rec, result) != text)
            continue;
        // Keys pair up by position: with "A;B" and list keys "X;Y", A takes X and B takes Y.
        // Surplus names on either side are left out.
        for (int i = 0; i < keys.size() && i < listKeys.size(); ++i)
            ds->fieldByName(keys[i])->setValue(list->value(rec, listKeys[i]));
        return;
    }
    // No key has been written at this point, and setData passes the error on to its caller.
    throw EDatabaseError(
        QStringLiteral("'%1' is not in the list of field '%2'").arg(text, field->displayLabel()));
}
