// The lookup combo box's drop-down grid, keyboard, mouse and info-edit layout.
#include "uDBEls.h"

#include "gui/SystemSound.h"
#include "uXPTheme.h"
#include "gui/GuardedCall.h"

#include <QAbstractTableModel>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScopedValueRollback>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QToolButton>
#include <utility>

namespace {
// Width in pixels of the edit button. LayoutButtons places the buttons with it and
// UpdateInfoLayout ends the info edit before them, so both must use the same value.
constexpr int kButtonWidth = 17;
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// ---- info edit ----

TEditEls::TEditEls(TCustomDBEls* owner) : QLineEdit(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("EditInfo"));
    setFrame(false);
    setReadOnly(true);
    // Without a focus policy a click here leaves the keyboard with the control, so its
    // focusOutEvent does not commit the value.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, owner->palette().color(QPalette::Window));
    setPalette(p);
}

// A click toggles the list. DropDown itself returns when the list is not active, so only the
// enabled state needs a test here.
void TEditEls::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (!m_owner->isEnabled())
        return;
    if (m_owner->ListVisible())
        m_owner->CloseUp(false);
    else
        m_owner->DropDown();
}

void TEditEls::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_owner->ListVisible()) {
        m_owner->CloseUp(false);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- drop-down grid ----

// The list's rows: the special row first when it is shown, then the records.
class TPopupDataGridVx::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Neither the data set nor the fields are owned. The reset makes the view drop its indexes and
    // sections, and CloseUp passes nullptr so that no field pointers stay here while the list is
    // closed.
    void Set(DataSet* ds, const QList<Field*>& fields)
    {
        beginResetModel();
        m_ds = ds;
        m_fields = fields;
        endResetModel();
    }
    // Keeps the pointer, not a copy: the row must outlive its use here. DropDown passes the
    // control's own DropDownBox.SpecRow and CloseUp takes it back.
    void SetSpecRow(const TSpecRowVx* spec)
    {
        beginResetModel();
        m_spec = spec;
        endResetModel();
    }
    bool SpecRowShown() const { return m_spec != nullptr; }
    DataSet* List() const { return m_ds; }
    Field* Column(int column) const { return m_fields.value(column); }
    // A missing or closed data set counts as no records, so the grid then has at most the special
    // row.
    int Records() const { return m_ds && m_ds->active() ? m_ds->recordCount() : 0; }
    int rowCount(const QModelIndex& = {}) const override { return Records() + (m_spec ? 1 : 0); }
    int columnCount(const QModelIndex& = {}) const override { return int(m_fields.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (m_spec && index.row() == 0)
            return m_spec->CellText(index.column());
        // With the special row shown, grid row 0 is that row and grid row 3 is record 2. Without
        // it, row and record numbers are equal.
        const int record = index.row() - (m_spec ? 1 : 0);
        if (!m_ds || record < 0 || record >= Records())
            return {};
        return m_ds->displayText(record, m_fields.value(index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal && section < m_fields.size())
            return m_fields[section]->displayLabel();
        return {};
    }

private:
    DataSet* m_ds = nullptr;
    QList<Field*> m_fields;
    const TSpecRowVx* m_spec = nullptr;
};

// Draws the cells: the control's cell-parameter handler chooses font and colours, the special
// row stands out on the alternate base colour, and the draw handler may paint over a cell.
class TPopupDataGridVx::Delegate : public QStyledItemDelegate {
public:
    Delegate(TPopupDataGridVx* grid, TCustomDBEls* owner)
        : QStyledItemDelegate(grid), m_grid(grid), m_owner(owner)
    {
    }

    // A handler works on a copy of the style, so its changes last for one cell only. The special
    // row reaches it with RecordIndex -1.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        const Model* model = m_grid->m_model;
        const int record = m_grid->RecordAt(index.row());
        const bool selected = opt.state & QStyle::State_Selected;
        TDropDownCellParamsVx params;
        params.Column = model->Column(index.column());
        params.RecordIndex = record;
        params.Selected = selected;
        params.Font = opt.font;
        params.Background
            = record < 0 ? opt.palette.color(QPalette::AlternateBase) : opt.palette.color(QPalette::Base);
        params.FontColor = opt.palette.color(QPalette::Text);
        // The defaults are kept to tell afterwards whether the handler changed a colour. An
        // unchanged colour leaves the style's own drawing, including the selection, as it is.
        const QColor baseBackground = params.Background;
        const QColor baseText = params.FontColor;
        if (m_owner->OnDropDownBoxGetCellParams)
            m_owner->OnDropDownBoxGetCellParams(*m_owner, params);
        opt.font = params.Font;
        opt.palette.setColor(QPalette::Text, params.FontColor);
        // Selected text is drawn in HighlightedText, so a colour from the handler must go there
        // too or it would vanish on the selected row.
        if (selected && params.FontColor != baseText)
            opt.palette.setColor(QPalette::HighlightedText, params.FontColor);
        // Filled before the base class paints, so the text lands on top. A selected cell is
        // skipped and keeps its highlight.
        if (!selected && (record < 0 || params.Background != baseBackground))
            painter->fillRect(opt.rect, params.Background);
        QStyledItemDelegate::paint(painter, opt, index);
        if (m_owner->OnDropDownBoxDrawColumnCell) {
            // The handler may change pen, font or clipping; restoring the painter keeps that out
            // of the cells drawn next.
            painter->save();
            m_owner->OnDropDownBoxDrawColumnCell(
                *m_owner, *painter, opt.rect, params.Column, record, selected);
            painter->restore();
        }
    }

private:
    TPopupDataGridVx* m_grid;
    TCustomDBEls* m_owner;
};

// The grid has no Qt parent, so no parent widget deletes it. Model and delegate are its children
// and go with it; setItemDelegate alone would not take ownership.
TPopupDataGridVx::TPopupDataGridVx(TCustomDBEls* owner)
    : QTableView(nullptr), m_owner(owner), m_model(new Model(this))
{
    setObjectName(QStringLiteral("PopupDataGrid"));
    // Qt hides a popup window by itself when the user clicks outside it. hideEvent turns that into
    // a proper CloseUp.
    setWindowFlags(Qt::Popup);
    setModel(m_model);
    setItemDelegate(new Delegate(this, owner));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // SetRowCount multiplies one row height by the number of rows, which holds only while the rows
    // cannot be resized singly.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TPopupDataGridVx::TitleClicked);
    // Only moves made while the list is open count as the user's. CloseUp reads the flag and lets
    // TakeMovedColumns keep the new order.
    GuardedConnect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (m_owner->FListVisible)
            m_owner->FListColumnMothed = true;
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    setCornerWidget(new QSizeGrip(this));
}

TPopupDataGridVx::~TPopupDataGridVx() = default;

void TPopupDataGridVx::SetList(DataSet* dataSet, const QList<Field*>& fields)
{
    m_model->Set(dataSet, fields);
}

void TPopupDataGridVx::SetSpecRow(const TSpecRowVx* specRow)
{
    m_model->SetSpecRow(specRow);
}

bool TPopupDataGridVx::SpecRowShown() const
{
    return m_model->SpecRowShown();
}

void TPopupDataGridVx::TitleClicked(int section)
{
    // A title is a button only when the control's handler says so; a click then turns the
    // column's sort mark (ascending, descending) and tells the control.
    bool enabled = false;
    Field* column = m_model->Column(section);
    if (m_owner->OnDropDownBoxCheckButton)
        m_owner->OnDropDownBoxCheckButton(*m_owner, section, column, enabled);
    if (!enabled)
        return;
    if (m_owner->OnDropDownBoxTitleBtnClick)
        m_owner->OnDropDownBoxTitleBtnClick(*m_owner, section, column);
    QHeaderView* header = horizontalHeader();
    // A first click on column 2 marks it ascending, the next descending, the third ascending
    // again; a click on another column starts there with ascending. Only the mark changes here:
    // the records are ordered, if at all, by the handlers, the last of which runs once the mark is
    // set.
    const Qt::SortOrder order = header->isSortIndicatorShown() && header->sortIndicatorSection() == section
            && header->sortIndicatorOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(section, order);
    if (m_owner->OnDropDownBoxSortMarkingChanged)
        m_owner->OnDropDownBoxSortMarkingChanged(*m_owner);
}

int TPopupDataGridVx::RowHeightVx() const
{
    return verticalHeader()->defaultSectionSize();
}

// Seven rows of 20 pixels with the special row, no titles and a frame of 1 give (7 + 1) * 20 + 0 +
// 2 = 162 pixels. The special row comes on top of the requested rows, and a count below 1 is taken
// as 1.
void TPopupDataGridVx::SetRowCount(int rows)
{
    m_rows = qMax(1, rows);
    // isHidden tells whether the titles were switched off. isVisible would also be false for shown
    // titles as long as the popup itself is not yet open.
    const int titles = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    const int spec = SpecRowShown() ? 1 : 0;
    // resizeEvent takes a size change of the visible grid for the user's unless this flag is set.
    // The guard resets it on return.
    const QScopedValueRollback<bool> guard(m_settingSize, true);
    resize(width(), (m_rows + spec) * RowHeightVx() + titles + 2 * frameWidth());
}

// Each column needs the wider of its cells and its title, and room for the vertical scroll bar is
// always added. Columns of 80 and 120 with titles of 90 and 60, a frame of 1 and a bar of 16 give
// 2 + 16 + 90 + 120 = 228.
int TPopupDataGridVx::FitWidth() const
{
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        w += qMax(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
    return w;
}

int TPopupDataGridVx::CurrentRecord() const
{
    if (!currentIndex().isValid())
        return -1;
    const int record = RecordAt(currentIndex().row());
    return record >= 0 ? record : -1;
}

bool TPopupDataGridVx::SpecRowSelected() const
{
    // Row 0 is an ordinary record when the special row is not shown, hence the first test.
    return SpecRowShown() && currentIndex().isValid() && currentIndex().row() == 0;
}

void TPopupDataGridVx::SelectSpecRow()
{
    if (!SpecRowShown())
        return;
    const QModelIndex index = m_model->index(0, 0);
    // CurrentRecord and SpecRowSelected go by the current index, while the highlight follows the
    // selection, so both are moved together.
    setCurrentIndex(index);
    selectRow(0);
    scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TPopupDataGridVx::SetCurrentRecord(int record, bool toTop)
{
    const int row = RowOfRecord(record);
    // A negative record, or one past the end, leaves the grid without a current row. DropDown
    // passes -1 when LocateKey fails, so that no record looks chosen.
    if (record < 0 || row >= m_model->rowCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    setCurrentIndex(index);
    selectRow(row);
    // Opening and searching show the key's row at the top; otherwise it is kept in view.
    scrollTo(
        index, toTop || !isVisible() ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

void TPopupDataGridVx::keyPressEvent(QKeyEvent* e)
{
    // The list holds the keyboard while it is open: Enter takes the row, Esc closes, typed
    // characters go on searching in the control.
    if (IsEnter(e->key())) {
        m_owner->CloseUp(true);
        return;
    }
    if (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_Up && (e->modifiers() & Qt::AltModifier))
        || e->key() == Qt::Key_F4) {
        m_owner->CloseUp(false);
        return;
    }
    // Printable characters and Backspace are delivered straight to the control's keyPressEvent
    // although the grid has the focus. Arrow and page keys carry no text, so they stay here and
    // move the row.
    if (e->key() == Qt::Key_Backspace
        || (!e->text().isEmpty() && e->text().at(0).unicode() >= 32
            && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
        QApplication::sendEvent(m_owner, e);
        return;
    }
    QTableView::keyPressEvent(e);
}

// The row is taken on release, after the base class has handled the event, and CloseUp then reads
// the current index. A release on the empty area below the rows leaves the list open.
void TPopupDataGridVx::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
        m_owner->CloseUp(true);
}

void TPopupDataGridVx::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    // Sizes set before the popup is shown do not count, nor do those from SetRowCount. CloseUp
    // stores a size in DropDownBox only when this flag is set.
    if (!m_settingSize && isVisible())
        m_userResized = true;
}

void TPopupDataGridVx::hideEvent(QHideEvent* e)
{
    QTableView::hideEvent(e);
    // Closed by a click beside it: the list closes without taking a row.
    if (m_owner->ListVisible())
        QMetaObject::invokeMethod(
            m_owner,
            [o = QPointer<TCustomDBEls>(m_owner)] {
                // The call is queued, so that it runs after Qt has finished hiding the popup. By
                // then the control may be gone or the list closed another way, so both are tested
                // again. CloseUp clears the flag before it hides the grid, so its own hiding never
                // gets here.
                if (o && o->ListVisible())
                    o->CloseUp(false);
            },
            Qt::QueuedConnection);
}

// ---- drop-down and close-up ----

void TCustomDBEls::DropDown()
{
    // A second call while the list is open does nothing, so the row the user has reached stays.
    if (FListVisible || !FListActive)
        return;
    // Focus comes first because focusInEvent may switch the control to DropDownBox.ListSource, and
    // the list data set read below must be the one then in force.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    // Called before the settings and the record count are read, so what the handler changes in
    // them applies to this opening.
    if (OnDropDown)
        OnDropDown(*this);
    DataSet* ds = ListDataSet();
    FDataList->setFont(font());
    FDataList->horizontalHeader()->setVisible(FDropDownBox.ShowTitles);
    FDataList->horizontalHeader()->setSortIndicatorShown(false);
    FDataList->SetSpecRow(FDropDownBox.SpecRow.Visible ? &FDropDownBox.SpecRow : nullptr);
    FDataList->SetList(ds, FListFields);
    FDataList->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    const int count = ds->recordCount();
    // With Rows at 7, three records give 3 rows and twenty give 7. An empty list also gets 7, so
    // that it does not shrink to a sliver.
    const int rows = count > 0 && count < FDropDownBox.Rows ? count : FDropDownBox.Rows;

    int w = FDropDownBox.Width;
    // Measuring needs the font, titles and fields set above, so the list must be filled before its
    // width is worked out.
    if (w == -1)
        w = FDataList->FitWidth();
    else if (w < 1)
        w = width();
    // The list is never narrower than the control: a Width of 120 under a control of 200 pixels
    // opens at 200.
    w = qMax(w, width());
    FDataList->resize(w, FDataList->height());
    FDataList->SetRowCount(rows);
    // Columns that fit are stretched to fill the grid. With AutoFitColWidths off and too little
    // room they keep their own widths and can be dragged.
    if (FDropDownBox.AutoFitColWidths || FDataList->FitWidth() <= w)
        FDataList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    else
        FDataList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (auto* grip = FDataList->cornerWidget())
        grip->setVisible(FDropDownBox.Sizable);
    FDataList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Below the control (above it when the screen ends first), aligned as the settings say.
    QPoint at = mapToGlobal(QPoint(0, height()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    TDropDownAlignVx align = FDropDownBox.Align;
    // In a right-to-left layout left and right change places; a centred list stays centred.
    if (rtl && align != daCenter)
        align = align == daLeft ? daRight : daLeft;
    // A list of 300 pixels under a control of 200 moves 100 to the left for daRight, so that the
    // right edges meet, and 50 for daCenter.
    if (align == daRight)
        at.rx() -= FDataList->width() - width();
    else if (align == daCenter)
        at.rx() -= (FDataList->width() - width()) / 2;
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // QRect::bottom is the last row of pixels inside, hence the + 1. With a bottom of 1039, a
        // list of 162 pixels at y 900 would end at 1062, past 1040, so it goes above the control
        // with its lower edge at the control's top.
        if (at.y() + FDataList->height() > avail.bottom() + 1)
            at.setY(mapToGlobal(QPoint(0, 0)).y() - FDataList->height());
        // The inner qMax keeps the upper bound from falling below the lower one, which qBound does
        // not allow. A list wider than the screen therefore starts at the left edge.
        at.setX(qBound(avail.left(), at.x(), qMax(avail.left(), avail.right() + 1 - FDataList->width())));
    }
    FDataList->move(at);
    FListColumnMothed = false;
    FListVisible = true;
    // The special row has precedence: the records are searched for the key only when that row does
    // not stand for it.
    if (SpecRowTakesKey())
        FDataList->SelectSpecRow();
    else
        FDataList->SetCurrentRecord(LocateKey() ? ds->currentIndex() : -1);
    FDataList->show();
    // The height is set again because size hints can change once the widgets are shown. Clearing
    // the flag must come last, since any resize caused by showing would otherwise be stored as the
    // user's size.
    FDataList->SetRowCount(rows);
    FDataList->ClearUserResized();
    // focusOutEvent recognises this reason and neither commits the value nor closes the list that
    // is just opening.
    FDataList->setFocus(Qt::PopupFocusReason);
    update();
}

void TCustomDBEls::CloseUp(bool Accept)
{
    if (!FListVisible)
        return;
    // Row and special row must be read now: emptying the model further down resets the grid's
    // current index.
    const int record = FDataList->CurrentRecord();
    const bool specChosen = FDataList->SpecRowSelected();
    // Cleared before hiding, so that hideEvent does not queue a second close and a nested call
    // returns at once.
    FListVisible = false;
    FDataList->hide();
    if (FDataList->UserResized()) {
        const int titles
            = FDataList->horizontalHeader()->isHidden() ? 0 : FDataList->horizontalHeader()->height();
        const int spec = FDataList->SpecRowShown() ? 1 : 0;
        // The reverse of SetRowCount: a height of 202 with a frame of 1, no titles and rows of 20
        // gives 200 / 20 = 10, less one for the special row = 9. A partly visible row is dropped.
        // The stored width is a fixed size and replaces a 0 or -1 that stood in the settings.
        FDropDownBox.Rows = qMax(1,
            (FDataList->height() - titles - 2 * FDataList->frameWidth()) / qMax(1, FDataList->RowHeightVx())
                - spec);
        FDropDownBox.Width = FDataList->width();
    }
    // Must run before the list is emptied, because the moved order exists only in the header's
    // sections.
    if (FListColumnMothed)
        TakeMovedColumns();
    FDataList->SetList(nullptr, {});
    FDataList->SetSpecRow(nullptr);
    update();
    DataSet* ds = ListDataSet();
    // The record number dates from before the list was closed, so it is compared with the data set
    // as it is now.
    const bool chosen = specChosen || (record >= 0 && ds && record < ds->recordCount());
    // Accepting always takes the list's key: none when no row was selected.
    if (Accept && CanModifyValue(true)) {
        if (specChosen) {
            AssignKeyValue(FDropDownBox.SpecRow.RowValue);
        } else if (chosen) {
            // Record numbers for setRecNo start at 1, grid records at 0: record 4 becomes 5. The
            // move has to come first, as ListKeyValue reads the current record.
            ds->setRecNo(record + 1);
            AssignKeyValue(ListKeyValue());
        } else {
            AssignKeyValue(Value::null());
        }
        FDataIndependentValueAsText = false;
        // The text is looked up from the key just assigned, so it comes after AssignKeyValue. If
        // neither the special row nor a record matches, this step leaves the text alone.
        if (SpecRowTakesKey())
            SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        else if (LocateKey())
            SetInternalText(FListField->displayText());
        selectAll();
    }
    if (FStyle == csDropDownEh)
        selectAll();
    setFocus(Qt::PopupFocusReason);
    // Last of all, so the handler finds the list closed and the new value in place. Accept is what
    // the caller asked for, even when CanModifyValue refused the change.
    if (OnCloseUp)
        OnCloseUp(*this, Accept);
}

// The list fields, the shown field's place among them and the special row's cells follow the
// order the user dragged the columns into; the next list opens in that order.
void TCustomDBEls::TakeMovedColumns()
{
    FListColumnMothed = false;
    const QHeaderView* header = FDataList->horizontalHeader();
    const int count = header->count();
    // Without one section per list field the positions cannot be matched, and the old order stays.
    if (count != FListFields.size())
        return;
    QStringList names;
    const QStringList cells = FDropDownBox.SpecRow.CellsText.split(QLatin1Char(';'));
    QStringList movedCells;
    // With fields A;B;C, cells x;y;z and C dragged to the front, the visual order reads logical
    // columns 2, 0, 1: the names become C;A;B and the cells z;x;y. A shown field A moves from
    // index 0 to 1.
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        names.append(FListFields[logical]->fieldName());
        movedCells.append(cells.value(logical));
    }
    movedCells.append(cells.mid(count)); // cells beyond the columns stay behind them
    // Columns without a cell text were filled with empty strings; those at the end are removed
    // again, but never below the original number of cells. The single cell "all" moved behind one
    // other column of three becomes ";all", not ";all;".
    while (!movedCells.isEmpty() && movedCells.last().isEmpty() && movedCells.size() > cells.size())
        movedCells.removeLast();
    FListFieldIndex = header->visualIndex(int(FListFields.indexOf(FListField)));
    FListFieldName = names.join(QLatin1Char(';'));
    FDropDownBox.SpecRow.CellsText = movedCells.join(QLatin1Char(';'));
    // Comes last, as it rebuilds the fields from the names and index set above, and the loop still
    // needed the old list.
    RefreshListFields();
}

void TCustomDBEls::SetEditButtonStyle(TEditButtonStyleVx style)
{
    FEditButtonStyle = style;
    LayoutButtons();
}

void TCustomDBEls::ScaleOwnSizes(int M, int D)
{
    SetWidthComboBox(TScaleVx::ScaledValue(FWidthComboBox, M, D));
    // 0 and -1 are rules (the control's width, the columns' width), not sizes.
    if (FDropDownBox.Width > 0)
        FDropDownBox.Width = TScaleVx::ScaledValue(FDropDownBox.Width, M, D);
}

// ---- keys ----

bool TCustomDBEls::FormKeepsKey(int, Qt::KeyboardModifiers) const
{
    // While the list is open every key belongs to the control, whichever it is.
    return FListVisible;
}

bool TCustomDBEls::FormOpenPopup(QChar key)
{
    // In free-text style a space is ordinary input. In list style the key counts as used even when
    // DropDown finds no active list to open.
    if (key != QLatin1Char(' ') || FStyle == csDropDownEh)
        return false;
    DropDown();
    return true;
}

void TCustomDBEls::FormCommitEdit()
{
    if (FModified)
        UpdateData();
}

// The order of the tests matters: opening, closing and the special row's shortcut come before
// typing, so a shortcut that is also a printable key is not searched for. What no test takes goes
// to the line edit.
void TCustomDBEls::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // Arrow keys from the keypad carry an extra modifier; without removing it they would fail the
    // comparisons with NoModifier and AltModifier.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
        FListVisible ? CloseUp(false) : DropDown();
        return;
    }
    if (FListVisible && (IsEnter(key) || key == Qt::Key_Escape)) {
        CloseUp(IsEnter(key));
        return;
    }
    if (FListActive && FDropDownBox.SpecRow.Visible && !FDropDownBox.SpecRow.ShortCut.isEmpty()
        && QKeySequence(e->keyCombination()) == FDropDownBox.SpecRow.ShortCut) {
        // Like any other choice, only where the value may change.
        if (!CanModifyValue(true))
            return;
        AssignKeyValue(FDropDownBox.SpecRow.RowValue);
        SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        selectAll();
        return;
    }
    if (FListActive && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier
        && !FListVisible) {
        // When the value may not change, the key falls through to the tests below instead of
        // ending here.
        if (CanModifyValue(true)) {
            SelectNextValue(key == Qt::Key_Up);
            return;
        }
    }
    if (key == Qt::Key_Delete && FStyle == csDropDownListEh) {
        const bool whole = selectedText().size() == text().size();
        if (CanModifyValue(true)) {
            // Deleting the whole selected text clears the key if there are master fields;
            // otherwise AnyMasterRequired must say no. An empty text counts as wholly selected,
            // since both lengths are 0. The key press ends here either way.
            if ((whole && !FMasterFields.isEmpty()) || !AnyMasterRequired()) {
                AssignKeyValue(Value::null());
                SetInternalText(QString());
                FModified = true;
            }
        }
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        // The edit cuts what it may (nothing in list style); the rest is searched as a whole.
        if (!FKeyTextIndependent && !CanModifyValue(true))
            return;
        QLineEdit::keyPressEvent(e);
        if (!FKeyTextIndependent)
            LocateListText(text(), false);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        // A pasted text searches like typed text; free text is pasted, then looked up.
        const QString clip = QGuiApplication::clipboard()->text();
        // In list style the clipboard text goes to the search and not into the edit; an empty
        // clipboard changes nothing.
        if (FStyle == csDropDownListEh) {
            if (!clip.isEmpty())
                ProcessTypedText(clip);
            return;
        }
        if (!CanModifyValue(true))
            return;
        QLineEdit::keyPressEvent(e);
        LocateListText(text(), false);
        return;
    }
    if (key == Qt::Key_Backspace && FStyle == csDropDownListEh) {
        // The backspace character is handed to the search as input, because the read-only edit of
        // this style would not delete anything itself.
        ProcessTypedText(QStringLiteral("\b"));
        return;
    }
    const QString typed = e->text();
    // Only a single character with a code from 32 to 729 and no Ctrl or Alt is treated as typing
    // here; others go on to the tests below.
    if (typed.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && typed[0].unicode() >= 32
        && typed[0].unicode() <= 729) {
        TypedCharacter(typed[0], e);
        return;
    }
    // Free text: deleting either way searches the shortened text again, so no old key stays
    // behind it.
    if (FStyle == csDropDownEh && (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        && !FKeyTextIndependent) {
        // Asked before the edit deletes anything, so a refusal leaves text and key as they were.
        if (!CanModifyValue(true))
            return;
        QLineEdit::keyPressEvent(e);
        SearchWholeText(text(), cursorPosition());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TCustomDBEls::TypedCharacter(QChar c, QKeyEvent* e)
{
    // A whole-number key takes no sign.
    if (DataSet* list = ListDataSet(); list && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
        if (const Field* k = list->findField(FKeyFieldName); k && IsIntegerFieldType(k->dataType())) {
            SystemSound::beep();
            return;
        }
    }
    // Opened before the search, so the list is already there when the key changes. It then has the
    // focus, and its keyPressEvent sends further characters back here.
    if (FDropDownBox.AutoDrop && !FListVisible && FListActive)
        DropDown();
    if (FStyle == csDropDownListEh) {
        ProcessTypedText(QString(c));
        return;
    }
    // Free text: the edit takes the character, then the list is searched.
    if (isReadOnly() && !CanModifyValue(true))
        return;
    // A read-only line edit ignores typed characters, so it is opened up before the key is passed
    // on.
    setReadOnly(false);
    QLineEdit::keyPressEvent(e);
    // A full stop is only inserted; the search waits for the next character.
    if (c == QLatin1Char('.'))
        return;
    // At the end of the text the character is already in the edit, so nothing more is passed to
    // add. With the caret inside the text the whole of it is searched instead.
    if (!hasSelectedText() && cursorPosition() == text().size()) {
        ProcessTypedText(QString());
        return;
    }
    SearchWholeText(text(), cursorPosition());
}

void TCustomDBEls::SearchWholeText(const QString& whole, int caret)
{
    // Found: the caret at the end, the completion selected back to where the caret was.
    if (LocateListText(whole, false))
        setSelection(int(text().size()), caret - int(text().size()));
}

void TCustomDBEls::ReplaceSelection(const QString& AText)
{
    if (FKeyTextIndependent) {
        insert(AText);
        return;
    }
    if (!CanModifyValue(true))
        return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString current = text();
    // Worked out before the edit changes. In "Berlin" with "lin" selected, start and length are 3,
    // so inserting "n" gives "Bern" and the caret passed on is 4.
    const QString result = current.left(start) + AText + current.mid(start + length);
    // Free text goes into the edit first, so it stays even if no record matches. In list style
    // nothing is inserted, and only a search that finds something can change the text.
    if (FStyle == csDropDownEh) {
        const QScopedValueRollback guard(FInternalTextSetting, false);
        setReadOnly(false);
        insert(AText);
        ApplyEditReadOnly();
    }
    SearchWholeText(result, start + int(AText.size()));
}

void TCustomDBEls::inputMethodEvent(QInputMethodEvent* e)
{
    // A committed piece of input replaces the selection as a whole and is searched for.
    if (!e->commitString().isEmpty() && e->preeditString().isEmpty() && e->replacementLength() == 0) {
        ReplaceSelection(e->commitString());
        e->accept();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

// ---- mouse ----

void TCustomDBEls::mousePressEvent(QMouseEvent* e)
{
    if (FStyle == csDropDownListEh) {
        // The text of a list-style control is no place for the caret: a press opens the list,
        // the click that follows a press on the open list closes it.
        if (e->button() == Qt::LeftButton && isEnabled()) {
            setFocus(Qt::MouseFocusReason);
            if (!FListVisible && (FButton->isEnabled() || FUpButton->isEnabled())) {
                // Remembers that this press opened the list, so that its own release does not
                // close it again in mouseReleaseEvent.
                FClickDropped = true;
                DropDown();
            }
        }
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void TCustomDBEls::mouseReleaseEvent(QMouseEvent* e)
{
    if (FStyle != csDropDownListEh) {
        QLineEdit::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // The release of a double click is no click.
    if (std::exchange(FDoubleClicked, false))
        return;
    // A release outside the control is not a click on it, so dragging away leaves the list open.
    if (FListVisible && !FClickDropped && rect().contains(e->position().toPoint()))
        CloseUp(false);
    FClickDropped = false;
}

void TCustomDBEls::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click neither opens nor closes the list of a list-style control.
    if (FStyle == csDropDownListEh) {
        FDoubleClicked = true;
        e->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(e);
}

void TCustomDBEls::mouseMoveEvent(QMouseEvent* e)
{
    // A press on the text dragged into the open list selects there, as a press in the list.
    if (FListVisible && (e->buttons() & Qt::LeftButton)) {
        // The position is translated through the screen into the grid's viewport. Each move over
        // the list sends a new press, so the selected row follows the mouse.
        QWidget* area = FDataList->viewport();
        const QPoint at = area->mapFromGlobal(e->globalPosition().toPoint());
        if (area->rect().contains(at)) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), e->globalPosition(), Qt::LeftButton,
                Qt::LeftButton, e->modifiers());
            QApplication::sendEvent(area, &press);
            e->accept();
            return;
        }
    }
    if (FStyle == csDropDownListEh) {
        e->accept(); // no text selection by dragging in a list-style control
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void TCustomDBEls::contextMenuEvent(QContextMenuEvent* e)
{
    QLineEdit::contextMenuEvent(e);
}

void TCustomDBEls::wheelEvent(QWheelEvent* e)
{
    // With the list open, a modifier held or the control read-only, the wheel never changes the
    // value.
    if (FListVisible || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        || FReadOnly) {
        QLineEdit::wheelEvent(e);
        return;
    }
    if (!CanModifyValue(true)) {
        // An ignored wheel event passes to the parent widget, so a scrolling form still moves.
        e->ignore();
        return;
    }
    // Turning up goes to the previous record, and one event is one step however large its angle.
    SelectNextValue(e->angleDelta().y() > 0);
    e->accept();
}

// ---- focus and layout ----

void TCustomDBEls::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // The drop-down's own list, when it has one, serves while the control has the focus.
    if (FDropDownBox.ListSource && !FListVisible)
        RepointListLink();
    // Selected after the list is switched, as that may set the text anew.
    if (FStyle == csDropDownListEh)
        selectAll();
}

void TCustomDBEls::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Opening the list, a context menu or a change of window does not count as leaving the
    // control, so the value is not written and the list source stays.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason
        || QApplication::focusWidget() == FDataList)
        return;
    if (FListVisible)
        CloseUp(false);
    // Written before the drop-down's own list is given up, so that the value is still matched with
    // the list it was chosen from.
    if (FModified)
        UpdateData();
    if (FDropDownBox.ListSource)
        RepointListLink();
}

bool TCustomDBEls::event(QEvent* e)
{
    // With the list open the control keeps Enter and Esc, so a dialog does not take them.
    if (e->type() == QEvent::ShortcutOverride && FListVisible) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (IsEnter(ke->key()) || ke->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver the key as a normal key press instead of a
            // shortcut.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TCustomDBEls::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        FEditInfo->setEnabled(isEnabled());
}

void TCustomDBEls::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    UpdateInfoLayout();
}

void TCustomDBEls::SetWidthComboBox(int width)
{
    FWidthComboBox = width;
    UpdateInfoLayout();
}

void TCustomDBEls::LayoutButtons()
{
    const int h = height();
    const int x = width() - kButtonWidth - 2;
    const bool upDown = FEditButtonStyle == ebsUpDownVx;
    FButton->setVisible(!upDown);
    FUpButton->setVisible(upDown);
    FDownButton->setVisible(upDown);
    FButton->setGeometry(x, 2, kButtonWidth, qMax(1, h - 4));
    // With a height of 25 the buttons share 21 pixels: the upper gets 10 and the lower 11, so an
    // odd pixel is not lost. Both are at least 1 high in a very flat control.
    const int half = qMax(1, (h - 4) / 2);
    FUpButton->setGeometry(x, 2, kButtonWidth, half);
    FDownButton->setGeometry(x, 2 + half, kButtonWidth, qMax(1, h - 4 - half));
}

void TCustomDBEls::UpdateInfoLayout()
{
    LayoutButtons();
    const int h = height();
    // One pixel more between the info edit and the button under the newer visual styles.
    const int gap = ThemesActive() && IsVistaOrLater() ? 4 : 3;
    const int button = kButtonWidth;
    const int infoLeft = FWidthComboBox;
    // A control without its frame has no 3-D edge for the info edit to keep clear of.
    const bool edge3d = hasFrame();
    // A control 300 wide with FWidthComboBox 80, a gap of 3 and a frame gives 300 - (80 + 17 + 3)
    // = 200, and the right text margin below becomes 217. In a control too narrow for it the info
    // edit gets width 0 rather than a negative one.
    const int infoWidth = qMax(0, width() - (infoLeft + button + gap) + (edge3d ? 0 : 2));
    FEditInfo->setGeometry(infoLeft, 1, infoWidth, qMax(1, h - 1 - (edge3d ? 0 : 1)));
    // Typed text never runs under the info edit.
    setTextMargins(0, 0, infoWidth + button, 0);
}
