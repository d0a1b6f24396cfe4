// The grid itself: data binding, columns, cursor following, keys and mouse.
#include "uDBGridVx.h"
#include "uDBGridVxParts.h"
#include "uDBGridVxBalloon.h"
#include "GraphicsVx.h"
#include "core/Exceptions.h"
#include "gui/GuardedCall.h"
#include "data/TableModel.h"
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabWidget>

// ---- TColumnEh ----

TColumnEh::TColumnEh(TCustomDBGridVx* grid, QString fieldName)
    : m_grid(grid), m_fieldName(std::move(fieldName))
{
}

// Looks the field up by name in the data set on each call and keeps no pointer, so a column
// survives a replaced or reopened data set. The result is null without a data set or when the set
// has no such field, and callers have to check for that.
Field* TColumnEh::field() const
{
    DataSet* ds = m_grid->dataSet();
    return ds ? ds->findField(m_fieldName) : nullptr;
}

// Searches the grid's list for this very object, so the answer follows every reordering. It is -1
// for a column that is not in the list, as happens to columns set aside during rebuildColumns.
int TColumnEh::Index() const
{
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        if (m_grid->Column(i) == this)
            return i;
    return -1;
}

QString TColumnEh::TitleCaption() const
{
    if (!m_title.isEmpty())
        return m_title;
    const Field* f = field();
    return f ? f->displayLabel() : m_fieldName;
}

// A negative width becomes 0.
void TColumnEh::SetWidth(int width)
{
    m_width = qMax(0, width);
    m_grid->LayoutChanged();
}

void TColumnEh::SetVisible(bool visible)
{
    m_visible = visible;
    m_grid->LayoutChanged();
}

// A column without a field counts as read only, so nothing can be typed where there is nowhere to
// store it. A calculated field is read only too, unless TableModel says its lookup can be edited.
bool TColumnEh::ReadOnly() const
{
    if (m_readOnly)
        return true;
    const Field* f = field();
    return !f || f->readOnly() || (f->isCalculated() && !TableModel::lookupEditable(f));
}

// A boolean field loses its check box as soon as the column has a pick list or a key list: the
// list's texts then stand for the values.
bool TColumnEh::Checkboxes() const
{
    const Field* f = field();
    return f && f->dataType() == ftBoolean && PickList.isEmpty() && KeyList.isEmpty();
}

bool TColumnEh::HasList() const
{
    const Field* f = field();
    return !PickList.isEmpty() || (f && f->isLookup());
}

QStringList TColumnEh::ListItems() const
{
    // The column's own list wins over the texts of a lookup field.
    if (!PickList.isEmpty())
        return PickList;
    return TableModel::lookupTexts(field());
}

// ---- data link ----

void TCustomDBGridVx::Link::dataEvent(DataEvent event, const DataEventInfo& info)
{
    DataLink::dataEvent(event, info);
    // A DataSetChange counts only when the link now points at another set than the bound one.
    // Ordinary changes of the same set must not rebuild the columns.
    if (event == DataEvent::ActiveChange || event == DataEvent::LayoutChange
        || (event == DataEvent::DataSetChange && m_grid->dataSet() != m_grid->m_boundSet))
        m_grid->dataSetReplaced();
}

void TCustomDBGridVx::Link::updateData()
{
    QWidget* editor = m_grid->InplaceEditor();
    // While an input error is being shown, the editor still holds the wrong text; writing it now
    // would raise the same error again.
    if (!editor || m_grid->m_showingInputError)
        return;
    const QModelIndex index = m_grid->currentIndex();
    const QString text = m_grid->m_delegate->EditorValue(editor);
    // An unchanged text is not written back, so opening an editor and posting does not touch the
    // field.
    if (!index.isValid() || text == index.data(Qt::EditRole).toString())
        return;
    // A text the clerk has already been warned about stops the post without a second box; a
    // balloon at the cell says why.
    if (m_grid->m_delegate->IsRefused(editor)) {
        ShowGridBalloonHint(editor, m_grid->m_delegate->RefusedMessage);
        throw EAbort(QStringLiteral("Operation aborted"));
    }
    m_grid->m_model->setData(index, text, Qt::EditRole); // a refused text stops the post
}

void TCustomDBGridVx::Link::editingChanged()
{
    const DataSet* ds = dataSet();
    // A grid that always shows its editor keeps it after a post or cancel, and so does one that is
    // showing an input error, since the clerk still has to correct that text.
    if ((!ds || !ds->isEditing()) && m_grid->InplaceEditorVisible() && !m_grid->m_showingInputError
        && !(m_grid->m_options & dgAlwaysShowEditor))
        m_grid->HideCellEditor();
}

// ---- grid ----

TCustomDBGridVx::TCustomDBGridVx(QWidget* AOwner)
    : QTableView(AOwner),
      m_link(std::make_unique<Link>(this)),
      m_model(new TableModel(this)),
      m_delegate(new Delegate(this)),
      m_title(new Title(this)),
      m_footer(new Footer(this)),
      m_indicator(new Indicator(this))
{
    setHorizontalHeader(m_title);
    setVerticalHeader(m_indicator);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    setModel(m_model);
    setItemDelegate(m_delegate);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    verticalHeader()->setMinimumSectionSize(8);
    // SetTopRow and SafeMoveTopVx put a row number straight into the scroll bar. That works only
    // while the bar counts rows; scrolling per pixel would turn row 20 into 20 pixels.
    setVerticalScrollMode(ScrollPerItem);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    m_footer->hide();
    GuardedConnect(m_model, &TableModel::currentRowChanged, this, [this](int row) {
        Guarded([&] { followDataSet(row); }, this, ShowError::AfterEvent);
        m_indicator->viewport()->update();
    });
    GuardedConnect(m_model, &TableModel::stateChanged, this, [this] {
        // The mark belongs to one edit of one record, so it goes as soon as the data set is no
        // longer editing.
        if (DataSet* ds = dataSet(); !ds || !ds->isEditing())
            m_editStartedInEditor = false;
        m_indicator->viewport()->update();
    });
    // While rows come or go, the view moves its own current row (to a neighbour of a removed
    // row); that must not move the data set, whose cursor is being set by the change itself.
    // Afterwards the view shows the data set's cursor again (a line inserted where the cursor
    // was leaves the view on the line that moved down).
    const auto rowsChanging = [this] { m_rowsChanging = true; };
    const auto rowsChanged = [this] {
        m_rowsChanging = false;
        Guarded([this] { followDataSet(m_model->currentRow()); }, this, ShowError::AfterEvent);
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    // A reset can change the model's columns, and m_section holds model column numbers, so they
    // have to be worked out again.
    GuardedConnect(
        m_model, &QAbstractItemModel::modelReset, this, [this] { rebuildColumns(); }, ShowError::AfterEvent);
    GuardedConnect(m_model, &QAbstractItemModel::dataChanged, m_footer, [this] { m_footer->update(); });
    GuardedConnect(m_model, &QAbstractItemModel::rowsInserted, m_footer, [this] { m_footer->update(); });
    GuardedConnect(m_model, &QAbstractItemModel::rowsRemoved, m_footer, [this] { m_footer->update(); });
    GuardedConnect(
        m_title, &QHeaderView::sectionMoved, this,
        [this] {
            syncColumnsFromHeader();
            refitColumns(-1);
        },
        ShowError::AfterEvent);
    GuardedConnect(m_title, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Sizes set while m_applyingLayout is on are not the clerk's choice: they are neither
        // stored as column widths nor answered with another refit.
        if (m_applyingLayout)
            return;
        for (auto& c : m_columns)
            if (c->m_section == section)
                c->m_width = size;
        Guarded([&] { refitColumns(section); }, this, ShowError::AfterEvent);
        m_footer->update();
    });
    GuardedConnect(
        horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    // These setters push the members' starting values into the header, the model and the view, so
    // they run last, when all those parts exist and are attached.
    SetColMoving(true);
    SetOptions(m_options);
    SetOptionsEh(m_optionsEh);
}

TCustomDBGridVx::~TCustomDBGridVx()
{
    // The delegate is a child object and is deleted only by the base destructors, after this
    // class's own members are gone. Its event filter can still run in between, so it has to forget
    // the grid first.
    m_delegate->Detach();
    m_link->setDataSource(nullptr);
}

void TCustomDBGridVx::Assign(const QObject* Source)
{
    // A null or foreign source throws before anything is changed. Columns, options and the
    // read-only switch are not copied; automatic columns follow the copied data source by
    // themselves.
    const auto* src = qobject_cast<const TCustomDBGridVx*>(Source);
    if (!src)
        throw EConvertError(
            QStringLiteral("Cannot assign a %1 to a %2")
                .arg(Source ? QString::fromLatin1(Source->metaObject()->className()) : QStringLiteral("nil"),
                    QString::fromLatin1(metaObject()->className())));
    m_align = src->m_align;
    m_allowedOperations = src->m_allowedOperations;
    SetColor(src->Color());
    SetDataSource(src->GetDataSource());
    m_drawMemoText = src->m_drawMemoText;
    m_flat = src->m_flat;
    SetFooterColor(src->FooterColor());
    SetRowHeight(src->m_rowHeight);
    SetUseMultiTitle(src->m_useMultiTitle);
}

void TCustomDBGridVx::SetDataSource(DataSource* source)
{
    m_link->setDataSource(source);
    // Called directly so that the grid is up to date on return. A repeated call for the same set
    // leaves the model's binding alone and only rebuilds the columns.
    dataSetReplaced();
}

DataSource* TCustomDBGridVx::GetDataSource() const
{
    return m_link->dataSource();
}

DataSet* TCustomDBGridVx::dataSet() const
{
    return m_link->dataSet();
}

void TCustomDBGridVx::dataSetReplaced()
{
    DataSet* ds = dataSet();
    // A replaced, reopened or re-laid-out data set may lack the former "_Vyber" field.
    FFieldVyber = nullptr;
    FCachePoleVyberProbehl = false;
    if (ds != m_boundSet) {
        // Noted before the model is bound: a DataSetChange arriving during the binding then finds
        // the sets equal and does not start another replacement.
        m_boundSet = ds;
        m_model->setDataSet(ds);
    }
    rebuildColumns();
}

void TCustomDBGridVx::rebuildColumns()
{
    // Columns added by the program are neither dropped nor added to here. One whose field is
    // missing stays in the list with section -1 and gets its section back when the field returns.
    if (!m_ownColumns) {
        // Automatic columns follow the visible fields; a column that stays keeps its place and
        // settings, new fields come last.
        std::vector<std::unique_ptr<TColumnEh>> old = std::move(m_columns);
        m_columns.clear();
        // The kept columns must be back in the list before the loop over the model's fields,
        // because FindColumn searches that list to tell which fields are new.
        for (auto& col : old) {
            const Field* f = col->field();
            if (f && m_model->columnOf(f) >= 0)
                m_columns.push_back(std::move(col));
        }
        for (int c = 0; c < m_model->columnCount(); ++c) {
            Field* f = m_model->fieldAt(c);
            if (!f || FindColumn(f))
                continue;
            auto col = std::make_unique<TColumnEh>(this, f->fieldName());
            // The width is the field's display width in average characters plus 8 pixels, but at
            // least 40. With 7-pixel characters, a field 10 wide gets 78, and one 3 wide gets 40
            // instead of 29.
            col->m_width = qMax(40, f->displayWidth() * fontMetrics().averageCharWidth() + 8);
            m_columns.push_back(std::move(col));
        }
    }
    // Sections are renewed for every column before followDataSet runs, since that may pick the
    // first visible column's section as the place for the cursor.
    for (auto& c : m_columns) {
        Field* f = c->field();
        c->m_section = f ? m_model->columnOf(f) : -1;
    }
    LayoutChanged();
    followDataSet(m_model->currentRow());
}

TColumnEh* TCustomDBGridVx::Column(int index) const
{
    // Any index outside the list gives null, so callers may pass the -1 of SelectedIndex()
    // straight in.
    return index >= 0 && index < ColumnCount() ? m_columns[size_t(index)].get() : nullptr;
}

TColumnEh* TCustomDBGridVx::AddColumn(const QString& fieldName)
{
    // The first column added by the program throws away all automatic ones, so pointers to those
    // become invalid. From then on the program alone decides which columns exist. The grid owns
    // the returned column.
    if (!m_ownColumns) {
        m_columns.clear();
        m_ownColumns = true;
    }
    m_columns.push_back(std::make_unique<TColumnEh>(this, fieldName));
    TColumnEh* c = m_columns.back().get();
    if (Field* f = c->field()) {
        c->m_section = m_model->columnOf(f);
        c->m_width = qMax(40, f->displayWidth() * fontMetrics().averageCharWidth() + 8);
    }
    LayoutChanged();
    return c;
}

void TCustomDBGridVx::ClearColumns()
{
    // Returns to automatic columns; the grid does not stay empty. Columns whose field the model
    // still shows are kept with their place and settings, the others go, and fields without a
    // column are added at the end.
    m_ownColumns = false;
    rebuildColumns();
}

TColumnEh* TCustomDBGridVx::GetFieldColumn(const QString& FieldName) const
{
    // Folds case for all letters, so "č" finds "Č". FindColumn by name folds only a to z and would
    // treat these two as different names.
    for (auto& c : m_columns)
        if (QString::localeAwareCompare(c->FieldName().toUpper(), FieldName.toUpper()) == 0)
            return c.get();
    return nullptr;
}

namespace {
QString AsciiUpper(const QString& s)
{
    QString r = s;
    for (QChar& ch : r)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return r;
}
} // namespace

int TCustomDBGridVx::FindColumn(const QString& FieldName) const
{
    const QString key = AsciiUpper(FieldName);
    for (int i = 0; i < ColumnCount(); ++i)
        if (AsciiUpper(m_columns[size_t(i)]->FieldName()) == key)
            return i;
    return -1;
}

TColumnEh* TCustomDBGridVx::FindColumn(const Field* F) const
{
    // The test of F matters: without it, a null F would match the first column whose own field is
    // missing.
    for (auto& c : m_columns)
        if (F && c->field() == F)
            return c.get();
    return nullptr;
}

TColumnEh* TCustomDBGridVx::ColumnOfSection(int section) const
{
    // Runs to the end of the list, so when two columns show the same field, and therefore share a
    // section, the last one is returned. The test for a negative section keeps columns without a
    // field from matching -1.
    TColumnEh* r = nullptr;
    for (auto& c : m_columns)
        if (section >= 0 && c->m_section == section)
            r = c.get();
    return r;
}

int TCustomDBGridVx::SelectedIndex() const
{
    // The view's current column is a model section, not a position in the column list, so it has
    // to be translated back. A section that no column has gives -1.
    const int section = currentIndex().isValid() ? currentIndex().column() : -1;
    for (int i = 0; i < ColumnCount(); ++i)
        if (m_columns[size_t(i)]->m_section == section && section >= 0)
            return i;
    return -1;
}

void TCustomDBGridVx::SetSelectedIndex(int index)
{
    TColumnEh* c = Column(index);
    if (!c || c->m_section < 0)
        return;
    // Changes the column only: the row stays the view's current one or, when the view has none,
    // the data set's. Without any row there is no cell to select and the call does nothing.
    int row = currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
    if (row < 0)
        return;
    setCurrentIndex(m_model->index(row, c->m_section));
}

QList<TColumnEh*> TCustomDBGridVx::VisibleColumns() const
{
    QList<TColumnEh*> r;
    for (auto& c : m_columns)
        if (c->Visible() && c->m_section >= 0)
            r.append(c.get());
    return r;
}

void TCustomDBGridVx::SetColMoving(bool v)
{
    FColMoving = v;
    m_title->setSectionsMovable(ColumnDragAllowed());
}

void TCustomDBGridVx::SetOptions(TDBGridOptions options)
{
    // Stored first, because StepsWithTab, applyEditability and the editor update below all read
    // m_options and not the argument.
    m_options = options;
    setSelectionBehavior((options & dgRowSelect) ? SelectRows : SelectItems);
    setSelectionMode((options & dgMultiSelect) ? ExtendedSelection : SingleSelection);
    m_title->setVisible(options & dgTitles);
    verticalHeader()->setVisible(options & dgIndicator);
    // The view has a single switch for its grid lines, so either option turns on both directions.
    setShowGrid(options & (dgColLines | dgRowLines));
    setTabKeyNavigation(StepsWithTab());
    m_title->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Comes before the editor update, so that the model already has the new editing state when
    // that decides about the always shown editor.
    applyEditability();
    updateAlwaysShownEditor();
}

void TCustomDBGridVx::SetOptionsEh(TDBGridEhOptions options)
{
    m_optionsEh = options;
    m_colors.RowHighlight = options & dghRowHighlight;
    viewport()->update();
}

void TCustomDBGridVx::SetReadOnly(bool v)
{
    m_readOnly = v;
    applyEditability();
}

void TCustomDBGridVx::applyEditability()
{
    // Two switches decide together, so every change of either has to come through here; otherwise
    // the model would go on using the old combination.
    m_model->setEditable((m_options & dgEditing) && !m_readOnly);
}

void TCustomDBGridVx::SetAutoFitColWidths(bool v)
{
    m_autoFit = v;
    // Fitted columns share the available width, so a horizontal bar is not wanted.
    setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    LayoutChanged();
}

void TCustomDBGridVx::SetUseMultiTitle(bool v)
{
    m_useMultiTitle = v;
    m_title->updateGeometry();
    // The title's height depends on the mode, so the header is resized first and updateGeometries
    // then places the data area below it.
    m_title->resize(m_title->width(), m_title->sizeHint().height());
    updateGeometries();
    m_title->viewport()->update();
}

void TCustomDBGridVx::SetRowHeight(int v)
{
    m_rowHeight = v;
    // Zero or less means the default height. The member keeps the value as given, so Assign passes
    // "default" on to another grid.
    verticalHeader()->setDefaultSectionSize(v > 0 ? v : m_defaultRowHeight);
}

int TCustomDBGridVx::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
}

TIndicatorMarkVx TCustomDBGridVx::IndicatorMark(int row) const
{
    const DataSet* ds = dataSet();
    // Compares with the data set's cursor and not with the view's current cell, so the mark stays
    // on the record really being edited even while the view is briefly on another row.
    if (!ds || !ds->active() || row < 0 || row != m_model->currentRow())
        return imNoneVx;
    switch (ds->state()) {
    case dsEdit: return imEditVx;
    case dsInsert: return imInsertVx;
    default: return imCurrentVx;
    }
}

int TCustomDBGridVx::TopRow() const
{
    // The row at the upper edge of the data area, or -1 when no row lies there, as in an empty
    // grid.
    return rowAt(0);
}

void TCustomDBGridVx::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int TCustomDBGridVx::VisibleRowCount() const
{
    const int h = verticalHeader()->defaultSectionSize();
    // Whole rows only: an area 205 high with rows of 20 gives 10, and the cut row at the bottom
    // does not count.
    return h > 0 ? viewport()->height() / h : 0;
}

void TCustomDBGridVx::BeginUpdateVx()
{
    ++m_updateLock;
}

void TCustomDBGridVx::EndUpdateVx()
{
    // An EndUpdateVx too many is ignored, so the counter cannot fall below zero and spoil the next
    // pair.
    if (m_updateLock > 0)
        --m_updateLock;
}

void TCustomDBGridVx::BeginLayout()
{
    ++m_layoutLock;
}

void TCustomDBGridVx::EndLayout()
{
    // Pairs may nest and only the outermost one lays out: with two open, the first call goes from
    // 2 to 1 and does nothing, the second reaches 0 and calls LayoutChanged once. A call without a
    // matching BeginLayout has no effect.
    if (m_layoutLock > 0 && --m_layoutLock == 0)
        LayoutChanged();
}

void TCustomDBGridVx::SafeMoveTopVx(int ATop)
{
    // The former state is put back instead of simply turning painting on, so a caller that had
    // already switched it off keeps it off.
    const bool was = updatesEnabled();
    setUpdatesEnabled(false);
    verticalScrollBar()->setValue(qMax(0, ATop));
    setUpdatesEnabled(was);
}

void TCustomDBGridVx::CheckOutsideVisibleArea()
{
    // The footer lies outside the data area here, so it takes no visible rows away.
    const int R = Row(), T = TopRow(), V = VisibleRowCount();
    if (R < 0)
        return;
    // With top row 5 and 10 visible rows, rows 5 to 14 are whole. Row 15, just after them, is
    // still tolerated; row 16 or row 4 makes the grid scroll until that row is on top.
    if (R > T + V || R < T)
        SafeMoveTopVx(R);
}

int TCustomDBGridVx::RowHeightVx()
{
    // The style may still change the font of a widget that was never shown, so it is applied
    // before measuring. With a font 16 high, a flat grid with row lines gives 16 + 1 + 1 = 18, one
    // that is not flat gives 20. The height is only computed, not set.
    ensurePolished();
    QFontMetrics fm(font());
    int h = fm.height() + (m_flat ? 1 : 3);
    if (m_options & dgRowLines)
        h += 1;
    return h;
}

// ---- cursor following ----

void TCustomDBGridVx::followDataSet(int row)
{
    // The view and the data set each follow the other. m_following marks that one of them is
    // already being moved, so that the resulting signal does not send the move back again.
    if (m_following)
        return;
    QScopedValueRollback guard(m_following, true);
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    int section = currentIndex().isValid() ? currentIndex().column() : -1;
    // The cursor keeps its column while that is shown; otherwise it goes to the first visible
    // column, or to section 0 when there is none.
    if (section < 0 || m_title->isSectionHidden(section)) {
        const QList<TColumnEh*> vis = VisibleColumns();
        section = vis.isEmpty() ? 0 : vis.first()->m_section;
    }
    if (section >= m_model->columnCount())
        return;
    const QModelIndex idx = m_model->index(row, section);
    // Moving the cursor replaces the whole selection. NoUpdate adds no flag here, so without row
    // selection just the one cell is selected.
    if (currentIndex() != idx)
        selectionModel()->setCurrentIndex(idx,
            QItemSelectionModel::ClearAndSelect
                | ((m_options & dgRowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    // A hidden grid is laid out when it is shown: scrolling now would lay out every time its
    // data set is reloaded (a window fills its lists before it opens).
    if (isVisible())
        scrollTo(idx);
    else
        m_scrollOnShow = true;
}

void TCustomDBGridVx::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    // Makes up for the scrolling that followDataSet put off while the grid was hidden, once, after
    // the base class has handled the showing.
    if (m_scrollOnShow) {
        m_scrollOnShow = false;
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    }
}

void TCustomDBGridVx::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Has to be set before the base class runs, because that is where the view moves its current
    // row off the rows being removed. A slot connected to the signal after setModel would come too
    // late. The rowsRemoved handler clears it.
    m_rowsChanging = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void TCustomDBGridVx::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Guarded([&] { followCurrentCell(current, previous); }, this, ShowError::AfterEvent);
}

void TCustomDBGridVx::followCurrentCell(const QModelIndex& current, const QModelIndex& previous)
{
    // Only a move by the clerk or the program ends the incremental search; following the data
    // set's cursor leaves the typed text alone.
    if (!m_following)
        m_incSearch.clear();
    if (!m_following && !m_rowsChanging && current.isValid() && current.row() != m_model->currentRow()) {
        // Moving the data set makes the model announce its new row, which would lead back into
        // followDataSet. The guard stops it there.
        QScopedValueRollback guard(m_following, true);
        try {
            m_model->setCurrentRow(current.row());
        } catch (...) {
            // A failed move is reported but not passed on, so the code below still runs and finds
            // the two rows apart.
            ReportAfterEvent(std::current_exception(), this);
        }
    }
    const int dsRow = m_model->currentRow();
    if (current.isValid() && dsRow >= 0 && dsRow != current.row()) {
        // The data set refused to move (its post failed): show where the cursor is.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Guarded([this] { followDataSet(m_model->currentRow()); }, this, ShowError::AfterEvent);
            },
            Qt::QueuedConnection);
        return;
    }
    if (current.isValid() && previous.isValid() && current.column() != previous.column()
        && (m_options & dgAlwaysShowEditor) && !FDocasneVypnout_AlwaysShowEditor && !InplaceEditorVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Tested a second time because the call runs later: Esc may have put the editor
                // away or another call may have opened it in the meantime.
                if ((m_options & dgAlwaysShowEditor) && !FDocasneVypnout_AlwaysShowEditor
                    && !InplaceEditorVisible())
                    Guarded([this] { ShowCellEditor(); }, this, ShowError::AfterEvent);
            },
            Qt::QueuedConnection);
    m_footer->update();
}

void TCustomDBGridVx::moveToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int section = currentIndex().isValid() ? currentIndex().column() : 0;
    // Goes through the view's current cell, so the data set is moved by followCurrentCell,
    // including the post of an edited row and the way back if that fails.
    setCurrentIndex(m_model->index(row, section));
}

// ---- keys ----

namespace {
// Turns the page of the page control that holds w, skipping disabled pages.
void TurnPage(QWidget* w, int step)
{
    QTabWidget* pages = nullptr;
    // Stops at the innermost page control when several are nested.
    for (QWidget* p = w->parentWidget(); p && !pages; p = p->parentWidget())
        pages = qobject_cast<QTabWidget*>(p);
    if (!pages || pages->count() < 2)
        return;
    int page = pages->currentIndex();
    for (int pass = 1; pass < pages->count(); ++pass) {
        // Adding the count keeps the result from going negative: with 4 pages, a step of -1 from
        // page 0 gives (0 - 1 + 4) % 4 = 3. The loop makes at most count - 1 steps, so it ends
        // without a change when all other pages are disabled.
        page = (page + step + pages->count()) % pages->count();
        if (pages->isTabEnabled(page)) {
            pages->setCurrentIndex(page);
            return;
        }
    }
}
} // namespace

bool TCustomDBGridVx::FormKeepsKey(int key, Qt::KeyboardModifiers mods) const
{
    Q_UNUSED(mods);
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return StepsWithTab();
    case Qt::Key_Escape: {
        // A row being edited keeps Esc: the grid cancels the edit, the form stays open.
        const DataSet* ds = dataSet();
        return !m_incSearch.isEmpty() || FPrubezneVyhledavani || (ds && ds->active() && ds->isEditing());
    }
    default: return false;
    }
}

bool TCustomDBGridVx::FormHandleEscape()
{
    if (m_incSearch.isEmpty())
        return false;
    m_incSearch.clear();
    return true;
}

bool TCustomDBGridVx::FormBlocksEscClose() const
{
    const DataSet* ds = dataSet();
    // An open editor counts here although FormKeepsKey does not ask about it, so the form cannot
    // close over a text still being typed.
    return FPrubezneVyhledavani || InplaceEditorVisible() || (ds && ds->active() && ds->isEditing());
}

void TCustomDBGridVx::FormCommitEdit()
{
    // The editor's text must reach the record before the post, or the row would be stored without
    // it. A failed post is only reported and the row stays in edit, so a caller that depends on
    // the result has to look at the data set's state.
    if (QWidget* ed = InplaceEditor())
        commitData(ed);
    try {
        if (DataSet* ds = dataSet(); ds && ds->isEditing())
            ds->post();
    } catch (...) {
        ReportAfterEvent(std::current_exception(), this);
    }
}

bool TCustomDBGridVx::escapeKey()
{
    // Each press takes back one layer: first the search text, then the always shown editor, then
    // the edited row. In a grid with such an editor the first Esc puts it away and the second
    // cancels the row. False means nothing was left to take back.
    if (!m_incSearch.isEmpty()) {
        m_incSearch.clear();
        return true;
    }
    DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return false;
    if ((m_options & dgAlwaysShowEditor) && !FDocasneVypnout_AlwaysShowEditor) {
        FDocasneVypnout_AlwaysShowEditor = true;
        HideCellEditor();
        return true;
    }
    if (ds->isEditing()) {
        try {
            ds->cancel();
        } catch (...) {
            ReportAfterEvent(std::current_exception(), this);
        }
        return true;
    }
    return false;
}

void TCustomDBGridVx::keyPressEvent(QKeyEvent* e)
{
    Guarded([&] { gridKeyPress(e); }, this, ShowError::AfterEvent);
}

void TCustomDBGridVx::gridKeyPress(QKeyEvent* e)
{
    int key = e->key();
    const auto mods = e->modifiers();
    if (OnKeyDown) {
        // A handler uses a key up by setting it to 0. If it changes the key to another one, the
        // tests below see the new key, while incSearchKey and the base class still get the
        // original event.
        OnKeyDown(*this, key, mods);
        if (key == 0)
            return;
    }
    // Handled before the data set is looked at, so pages can be turned from a grid whose data set
    // is closed too.
    if (IsPageKey(key, mods)) {
        // The page control's keys; it knows Ctrl+Tab itself but not Ctrl+Page Up/Down.
        e->ignore();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            TurnPage(this, key == Qt::Key_PageDown ? 1 : -1);
        return;
    }
    DataSet* ds = dataSet();
    if (!ds || !ds->active()) {
        QTableView::keyPressEvent(e);
        return;
    }
    if ((m_optionsEh & dghDialogFind) && key == Qt::Key_F && mods == Qt::ControlModifier) {
        ShowFindDialog();
        return;
    }
    if ((m_optionsEh & dghDialogFind) && key == Qt::Key_F3 && !(mods & Qt::ControlModifier)) {
        FindNext();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (escapeKey())
            return;
        // An ignored event goes on to the parent, where the form can act on Esc.
        e->ignore();
        return;
    }
    // The numeric keypad adds a modifier of its own; without removing it, Ctrl and the keypad's
    // plus would not be recognised.
    const Qt::KeyboardModifiers plain = mods & ~Qt::KeypadModifier;
    const bool ctrlK = (key == Qt::Key_K || key == Qt::Key_Plus) && plain == Qt::ControlModifier;
    const bool altArrow = (key == Qt::Key_Up || key == Qt::Key_Down) && plain == Qt::AltModifier;
    if (ctrlK || altArrow) {
        try {
            // Alt with an arrow ends here even when nothing dropped down, so it never moves the
            // row. Ctrl+K goes on to the tests below in that case.
            if (DropDown() || altArrow)
                return;
        } catch (...) {
            ReportAfterEvent(std::current_exception(), this); // a cell text that is no number: no calculator
            return;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (InplaceEditorVisible())
            return; // the editor's own Enter, passed up: it must not reach a default button
        if ((m_optionsEh & dghEnterAsTab) && !(mods & Qt::ShiftModifier)) {
            NextColumn();
            return;
        }
        // Enter brings back the always shown editor that Esc put away.
        if (FDocasneVypnout_AlwaysShowEditor && (m_options & dgAlwaysShowEditor) && !InplaceEditorVisible()) {
            ShowCellEditor();
            return;
        }
        if (!InplaceEditorVisible() && (m_options & dgEditing) && !m_readOnly && Column(SelectedIndex())
            && !Column(SelectedIndex())->ReadOnly()) {
            ShowCellEditor();
            // An empty cell with a list drops the list down.
            if (TColumnEh* col = Column(SelectedIndex());
                col && col->HasList() && InplaceEditorVisible() && editorValueIsEmpty(*col, key))
                DropDown();
            return;
        }
        // A cell that cannot be edited has no use for Enter, so it goes on to the parent.
        e->ignore();
        return;
    }
    const bool mayEdit = MayEditRows();
    if (key == Qt::Key_Down && mods == Qt::NoModifier && mayEdit && downFromLastLine())
        return;
    if (key == Qt::Key_Delete && plain == Qt::ControlModifier) {
        deleteCurrentLine();
        return;
    }
    if (lastColumnTab(key, mods)) {
        NextColumn();
        return;
    }
    // Where inserting is not allowed the key is not used up here and goes on to the search and the
    // base class.
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && mayEdit && (m_allowedOperations & alopInsertEh)) {
        try {
            ds->insert();
            updateAlwaysShownEditor();
        } catch (...) {
            ReportAfterEvent(std::current_exception(), this);
        }
        return;
    }
    // Comes after all commands, so the search gets only keys that have no other meaning in the
    // grid.
    if (incSearchKey(e))
        return;
    QTableView::keyPressEvent(e);
}

bool TCustomDBGridVx::downFromLastLine()
{
    DataSet* ds = dataSet();
    // False lets Down move the cursor as usual; true means the key is used up. Without rows,
    // rowCount() - 1 is -1 and equals Row() when there is no current row, so Down can start the
    // first line.
    if (!(m_allowedOperations & alopAppendEh) || Row() != m_model->rowCount() - 1)
        return false;
    try {
        if (ds->state() == dsInsert) {
            // A new line the clerk has typed into is stored and the next one follows; an
            // untouched new line stays where it is.
            if (!ds->modified())
                return true;
            // If the post fails, the exception skips dataAppend: the error is reported and the
            // clerk stays on the line to correct it.
            ds->post();
        }
        dataAppend();
    } catch (...) {
        ReportAfterEvent(std::current_exception(), this);
    }
    return true;
}

bool TCustomDBGridVx::StepsWithTab() const
{
    // With whole rows selected there are no cells to step through, so Tab is left to the form.
    return (m_options & dgTabs) && !(m_options & dgRowSelect);
}

bool TCustomDBGridVx::MayEditRows() const
{
    const DataSet* ds = dataSet();
    return (m_options & dgEditing) && !m_readOnly && ds && ds->canModify();
}

bool TCustomDBGridVx::lastColumnTab(int key, Qt::KeyboardModifiers mods)
{
    // True when no editable column follows the selected one. Tab then goes to NextColumn instead
    // of the view's own cell step.
    return key == Qt::Key_Tab && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        && StepsWithTab() && SelectedIndex() >= 0 && FindEditableColumn(SelectedIndex() + 1) == -1
        && dataSet() && dataSet()->active();
}

void TCustomDBGridVx::deleteCurrentLine()
{
    DataSet* ds = dataSet();
    // MayEditRows stands first because it also proves that ds is not null. An empty set still
    // passes while a new line is being inserted, since that line can be deleted.
    if (!MayEditRows() || !(m_allowedOperations & alopDeleteEh) || (ds->isEmpty() && ds->state() != dsInsert))
        return;
    // The editor is closed before the deletion so that it does not stay open over a line that is
    // going away.
    HideCellEditor();
    try {
        ds->deleteRecord(); // the form's question comes from the data set; No aborts silently
    } catch (...) {
        ReportAfterEvent(std::current_exception(), this);
    }
}

void TCustomDBGridVx::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    Guarded([&] { focusLeft(e->reason()); }, this, ShowError::AfterEvent);
}

void TCustomDBGridVx::focusLeft(Qt::FocusReason reason)
{
    // Another window or a pop-up taking the focus is no leaving: the clerk comes back to the line.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    const QWidget* now = QApplication::focusWidget();
    // The focus moving to a child, such as a cell's editor, is not leaving the grid.
    if (now && (now == this || isAncestorOf(now)))
        return;
    DataSet* ds = dataSet();
    // Only a new line that nobody has typed into is dropped. One with input, an open editor or an
    // error being shown stays, so no typing is lost.
    if (!(m_options & dgCancelOnExit) || !ds || ds->state() != dsInsert || ds->modified()
        || InplaceEditorVisible() || m_showingInputError)
        return;
    ds->cancel();
}

void TCustomDBGridVx::mousePressEvent(QMouseEvent* e)
{
    // Taken before the base class handles the press, since that may already move the current row
    // to the one clicked.
    FOldRowMouseDown = Row();
    // Cleared again however the handling ends (the hooks it reaches report their own errors).
    const QScopedValueRollback<bool> inMouseDown(FInMouseDown, true);
    QTableView::mousePressEvent(e);
}

void TCustomDBGridVx::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (OnDblClick)
        Guarded([this] { OnDblClick(*this); }, this, ShowError::AfterEvent);
}

// ---- selection field ----

bool TCustomDBGridVx::JeVyber()
{
    DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return false;
    // A separate flag remembers that the search was made, because null is a valid result: sets
    // without the field would otherwise be searched on every call. dataSetReplaced clears both, as
    // the pointer belongs to the old set.
    if (!FCachePoleVyberProbehl) {
        FFieldVyber = ds->findField(QStringLiteral("_Vyber"));
        FCachePoleVyberProbehl = true;
    }
    return FFieldVyber && FFieldVyber->asBoolean();
}

Qt::CheckState TCustomDBGridVx::CellCheckState(int row, const TColumnEh& column) const
{
    const DataSet* ds = dataSet();
    const Field* f = column.field();
    if (!ds || !f)
        return Qt::PartiallyChecked;
    const int rec = m_model->recordIndex(row);
    const Value v = rec >= 0 ? ds->value(rec, f) : f->value(); // the pending insert
    if (v.isNull())
        return Qt::PartiallyChecked;
    return v.toBool() ? Qt::Checked : Qt::Unchecked;
}

bool TCustomDBGridVx::HasMultiSelection() const
{
    if (!(m_options & dgMultiSelect) || !selectionModel())
        return false;
    // Several cells of the current row are no multiple selection; only a selected cell in another
    // row counts. Without a current cell the row is -1, so any selected cell is enough.
    const int current = currentIndex().row();
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (i.row() != current)
            return true;
    return false;
}

bool TCustomDBGridVx::RowHighlightOff(int row)
{
    // JeVyber reads the data set's current record, so its answer holds for that row only and the
    // row has to be compared first.
    return row == m_model->currentRow() && JeVyber();
}
