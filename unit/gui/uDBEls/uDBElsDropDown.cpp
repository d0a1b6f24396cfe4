// The lookup combo box's drop-down grid, keyboard, mouse and info-edit layout.
#include "uDBEls.h"

#include "gui/SystemSound.h"

#include <QAbstractTableModel>
#include <QScopedValueRollback>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QToolButton>

namespace {
constexpr int kButtonWidth = 17;
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

// ---- info edit ----

TEditEls::TEditEls(TCustomDBEls* owner) : QLineEdit(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("EditInfo"));
    setFrame(false);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, owner->palette().color(QPalette::Window));
    setPalette(p);
}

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

class TPopupDataGridVx::Model : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Set(DataSet* ds, const QList<Field*>& fields)
    {
        beginResetModel();
        m_ds = ds;
        m_fields = fields;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return m_ds && m_ds->active() ? m_ds->recordCount() : 0; }
    int columnCount(const QModelIndex& = {}) const override { return int(m_fields.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_ds || index.row() >= m_ds->recordCount())
            return {};
        return m_ds->displayText(index.row(), m_fields.value(index.column()));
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
};

TPopupDataGridVx::TPopupDataGridVx(TCustomDBEls* owner)
    : QTableView(nullptr), m_owner(owner), m_model(new Model(this))
{
    setObjectName(QStringLiteral("PopupDataGrid"));
    setWindowFlags(Qt::Popup);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    setCornerWidget(new QSizeGrip(this));
}

TPopupDataGridVx::~TPopupDataGridVx() = default;

void TPopupDataGridVx::SetList(DataSet* dataSet, const QList<Field*>& fields)
{
    m_model->Set(dataSet, fields);
}

int TPopupDataGridVx::RowHeightVx() const
{
    return verticalHeader()->defaultSectionSize();
}

void TPopupDataGridVx::SetRowCount(int rows)
{
    m_rows = qMax(1, rows);
    const int titles = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    const QScopedValueRollback<bool> guard(m_settingSize, true);
    resize(width(), m_rows * RowHeightVx() + titles + 2 * frameWidth());
}

int TPopupDataGridVx::FitWidth() const
{
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        w += qMax(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
    return w;
}

int TPopupDataGridVx::CurrentRecord() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TPopupDataGridVx::SetCurrentRecord(int record, bool toTop)
{
    if (record < 0 || record >= m_model->rowCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(record, 0);
    setCurrentIndex(index);
    selectRow(record);
    // Opening and searching show the key's row at the top; otherwise it is kept in view.
    scrollTo(index, toTop || !isVisible() ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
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
    if (e->key() == Qt::Key_Backspace || (!e->text().isEmpty() && e->text().at(0).unicode() >= 32
                                           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
        QApplication::sendEvent(m_owner, e);
        return;
    }
    QTableView::keyPressEvent(e);
}

void TPopupDataGridVx::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
        m_owner->CloseUp(true);
}

void TPopupDataGridVx::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    if (!m_settingSize && isVisible())
        m_userResized = true;
}

void TPopupDataGridVx::hideEvent(QHideEvent* e)
{
    QTableView::hideEvent(e);
    // Closed by a click beside it: the list closes without taking a row.
    if (m_owner->ListVisible())
        QMetaObject::invokeMethod(m_owner, [o = QPointer<TCustomDBEls>(m_owner)] {
            if (o && o->ListVisible())
                o->CloseUp(false);
        }, Qt::QueuedConnection);
}

// ---- drop-down and close-up ----

void TCustomDBEls::DropDown()
{
    if (FListVisible || !FListActive)
        return;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    if (OnDropDown)
        OnDropDown(*this);
    DataSet* ds = ListDataSet();
    FDataList->setFont(font());
    FDataList->horizontalHeader()->setVisible(FDropDownBox.ShowTitles);
    FDataList->SetList(ds, FListFields);
    FDataList->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    const int count = ds->recordCount();
    const int rows = count > 0 && count < FDropDownBox.Rows ? count : FDropDownBox.Rows;

    int w = FDropDownBox.Width;
    if (w == -1)
        w = FDataList->FitWidth();
    else if (w < 1)
        w = width();
    w = qMax(w, width());
    FDataList->resize(w, FDataList->height());
    FDataList->SetRowCount(rows);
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
    if (rtl && align != daCenter)
        align = align == daLeft ? daRight : daLeft;
    if (align == daRight)
        at.rx() -= FDataList->width() - width();
    else if (align == daCenter)
        at.rx() -= (FDataList->width() - width()) / 2;
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        if (at.y() + FDataList->height() > avail.bottom() + 1)
            at.setY(mapToGlobal(QPoint(0, 0)).y() - FDataList->height());
        at.setX(qBound(avail.left(), at.x(), qMax(avail.left(), avail.right() + 1 - FDataList->width())));
    }
    FDataList->move(at);
    FListVisible = true;
    FDataList->SetCurrentRecord(LocateKey() ? ds->currentIndex() : -1);
    FDataList->show();
    FDataList->SetRowCount(rows);
    FDataList->ClearUserResized();
    FDataList->setFocus(Qt::PopupFocusReason);
    update();
}

void TCustomDBEls::CloseUp(bool Accept)
{
    if (!FListVisible)
        return;
    const int record = FDataList->CurrentRecord();
    FListVisible = false;
    FDataList->hide();
    if (FDataList->UserResized()) {
        const int titles = FDataList->horizontalHeader()->isHidden() ? 0 : FDataList->horizontalHeader()->height();
        FDropDownBox.Rows = qMax(1, (FDataList->height() - titles - 2 * FDataList->frameWidth())
                                        / qMax(1, FDataList->RowHeightVx()));
        FDropDownBox.Width = FDataList->width();
    }
    FDataList->SetList(nullptr, {});
    update();
    DataSet* ds = ListDataSet();
    if (Accept && record >= 0 && ds && record < ds->recordCount() && CanModifyValue(true)) {
        ds->setRecNo(record + 1);
        AssignKeyValue(ListKeyValue());
        SetInternalText(FListField->displayText());
        selectAll();
    }
    if (FStyle == csDropDownEh)
        selectAll();
    setFocus(Qt::PopupFocusReason);
    if (OnCloseUp)
        OnCloseUp(*this, Accept);
}

// ---- keys ----

bool TCustomDBEls::FormKeepsKey(int, Qt::KeyboardModifiers) const
{
    return FListVisible;
}

bool TCustomDBEls::FormOpenPopup(QChar key)
{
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

void TCustomDBEls::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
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
        AssignKeyValue(FDropDownBox.SpecRow.RowValue);
        SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        selectAll();
        return;
    }
    if (FListActive && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier && !FListVisible) {
        if (CanModifyValue(true)) {
            SelectNextValue(key == Qt::Key_Up);
            return;
        }
    }
    if (key == Qt::Key_Delete && FStyle == csDropDownListEh) {
        const bool whole = selectedText().size() == text().size();
        if (CanModifyValue(true)) {
            if ((whole && !FMasterFields.isEmpty()) || !AnyMasterRequired()) {
                AssignKeyValue(Value::null());
                SetInternalText(QString());
                FModified = true;
            }
        }
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        // A pasted text searches like typed text; free text is pasted, then looked up.
        const QString clip = QGuiApplication::clipboard()->text();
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
        ProcessTypedText(QStringLiteral("\b"));
        return;
    }
    const QString typed = e->text();
    if (typed.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && typed[0].unicode() >= 32
        && typed[0].unicode() <= 729) {
        TypedCharacter(typed[0], e);
        return;
    }
    if (FStyle == csDropDownEh && key == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(e);
        const int caret = cursorPosition();
        if (LocateListText(text(), false))
            setSelection(int(text().size()), caret - int(text().size()));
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
    if (FDropDownBox.AutoDrop && !FListVisible && FListActive)
        DropDown();
    if (FStyle == csDropDownListEh) {
        ProcessTypedText(QString(c));
        return;
    }
    // Free text: the edit takes the character, then the list is searched.
    if (isReadOnly() && !CanModifyValue(true))
        return;
    setReadOnly(false);
    QLineEdit::keyPressEvent(e);
    if (c == QLatin1Char('.'))
        return;
    if (!hasSelectedText() && cursorPosition() == text().size()) {
        ProcessTypedText(QString());
        return;
    }
    const int caret = cursorPosition();
    if (LocateListText(text(), false))
        setSelection(int(text().size()), caret - int(text().size()));
}

// ---- mouse ----

void TCustomDBEls::mousePressEvent(QMouseEvent* e)
{
    if (FStyle == csDropDownListEh) {
        // The text of a list-style control is no place for the caret.
        if (e->button() == Qt::LeftButton && isEnabled()) {
            setFocus(Qt::MouseFocusReason);
            if (FListVisible) {
                CloseUp(false);
            } else {
                FClickDropped = true;
                DropDown();
            }
        }
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void TCustomDBEls::contextMenuEvent(QContextMenuEvent* e)
{
    QLineEdit::contextMenuEvent(e);
}

void TCustomDBEls::wheelEvent(QWheelEvent* e)
{
    if (FListVisible || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) || FReadOnly) {
        QLineEdit::wheelEvent(e);
        return;
    }
    if (!CanModifyValue(true)) {
        e->ignore();
        return;
    }
    SelectNextValue(e->angleDelta().y() > 0);
    e->accept();
}

// ---- focus and layout ----

void TCustomDBEls::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (FStyle == csDropDownListEh)
        selectAll();
}

void TCustomDBEls::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason
        || QApplication::focusWidget() == FDataList)
        return;
    if (FListVisible)
        CloseUp(false);
    if (FModified)
        UpdateData();
}

bool TCustomDBEls::event(QEvent* e)
{
    // With the list open the control keeps Enter and Esc, so a dialog does not take them.
    if (e->type() == QEvent::ShortcutOverride && FListVisible) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (IsEnter(ke->key()) || ke->key() == Qt::Key_Escape) {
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

void TCustomDBEls::UpdateInfoLayout()
{
    const int h = height();
    const int gap = 3;
    const int button = kButtonWidth;
    FButton->setGeometry(width() - button - 2, 2, button, qMax(1, h - 4));
    const int infoLeft = FWidthComboBox;
    const int infoWidth = qMax(0, width() - (infoLeft + button + gap));
    FEditInfo->setGeometry(infoLeft, 2, infoWidth, qMax(1, h - 4));
    // Typed text never runs under the info edit.
    setTextMargins(0, 0, infoWidth + button + gap, 0);
}
