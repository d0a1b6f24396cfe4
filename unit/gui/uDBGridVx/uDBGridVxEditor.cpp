// The grid's in-place editors: permission, showing and hiding, pick lists (Ctrl+K, Enter and
// Esc in an open list), the always-shown editor and its switch-off by Esc, moving on to the
// next editable column.
#include "uDBGridVx.h"
#include "uDBGridVxParts.h"
#include "GraphicsVx.h"
#include "ToolCtrlsVx.h"
#include "AppUtilsVx.h"
#include "StrUtilsVx.h"
#include "core/Exceptions.h"
#include "gui/TextLimit.h"
#include "data/TableModel.h"
#include "uPopupCalculatorVx.h"
#include "gui/GuardedCall.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <utility>

namespace {
const char* const kGridCombo = "kvGridCombo";
const char* const kDropping = "kvDropping"; // the list is being dropped down
const char* const kChosen = "kvChosen"; // the clerk chose an entry of the list

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Drops a list editor's list down; the editor keeps its place while the list takes the focus.
void ShowList(QComboBox* combo)
{
    combo->setProperty(kDropping, true);
    combo->showPopup();
    combo->setProperty(kDropping, false);
}

bool IsAltArrow(int key, Qt::KeyboardModifiers mods)
{
    return (key == Qt::Key_Up || key == Qt::Key_Down) && (mods & ~Qt::KeypadModifier) == Qt::AltModifier;
}

QString EditorText(const QWidget* editor)
{
    if (auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return {};
}
} // namespace

// ---- cell editor ----

void TDBGridInplaceEditVx::LimitTo(int max)
{
    m_limit = max;
    GuardedConnect(this, &QLineEdit::textChanged, this, [this] { KeepWithinLimit(*this, m_shown, m_limit); });
}

// ---- delegate ----

QString TCustomDBGridVx::Delegate::EditorValue(const QWidget* editor)
{
    return EditorText(editor);
}

QWidget* TCustomDBGridVx::Delegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    TColumnEh* col = m_grid->ColumnOfSection(index.column());
    QWidget* editor = nullptr;
    QStringList items;
    Guarded([&] { items = col ? col->ListItems() : QStringList(); }, m_grid,
        ShowError::AfterEvent); // else a line edit
    if (col && !items.isEmpty() && !col->ReadOnly()
        && (col->ButtonStyle == cbsAuto || col->ButtonStyle == cbsDropDown)) {
        auto* combo = new TDBGridPickListVx(parent);
        combo->addItems(items);
        combo->setMaxVisibleItems(qMax(1, col->DropDownRows));
        if (col->DropDownWidth > 0)
            combo->view()->setMinimumWidth(col->DropDownWidth);
        combo->view()->setProperty(kGridCombo, QVariant::fromValue<QObject*>(combo));
        combo->view()->installEventFilter(const_cast<Delegate*>(this));
        GuardedConnect(combo, &QComboBox::activated, m_grid, [grid = m_grid, combo] {
            combo->setProperty(kChosen, true);
            grid->EditorTyped();
        });
        editor = combo;
    } else {
        auto* line = new TDBGridInplaceEditVx(parent);
        line->setFrame(false);
        if (const Field* f = col ? col->field() : nullptr;
            f && IsStringFieldType(f->dataType()) && f->size() > 0)
            line->LimitTo(f->size());
        connect(line, &QLineEdit::textEdited, m_grid, &TCustomDBGridVx::EditorTyped);
        editor = line;
    }
    m_grid->m_editor = editor;
    return editor;
}

void TCustomDBGridVx::Delegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (!combo->property(kChosen).toBool()) // the record entering edit state keeps the choice
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->isModified())
            return; // the record entering edit state must not take back what was typed
        line->setText(text);
        line->setModified(false);
    }
}

void TCustomDBGridVx::Delegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = EditorText(editor);
    if (text == index.data(Qt::EditRole).toString())
        return; // nothing typed: the record does not enter edit state
    try {
        model->setData(index, text, Qt::EditRole);
    } catch (...) {
        if (!m_grid->TakeInputError(std::current_exception()))
            ReportAfterEvent(std::current_exception(), m_grid);
    }
}

void TCustomDBGridVx::Delegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    try {
        paintCell(painter, option, index);
    } catch (...) {
        m_grid->paintFailed(std::current_exception());
    }
}

void TCustomDBGridVx::Delegate::paintCell(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool currentRow = index.row() == m_grid->m_model->currentRow();
    const bool currentCell = index == m_grid->currentIndex();
    if (currentRow && !currentCell) {
        const bool focusOk = (m_grid->hasFocus() && (m_grid->m_optionsEh & dghHighlightFocus))
            || (m_grid->m_options & dgAlwaysShowSelection);
        if ((m_grid->m_optionsEh & dghRowHighlight) && focusOk && !m_grid->HasMultiSelection())
            opt.state |= QStyle::State_Selected;
        // A record marked in the selection field keeps its normal colours.
        if (m_grid->RowHighlightOff(index.row()))
            opt.state &= ~QStyle::State_Selected;
    }
    // The row's colour unless the model gives the cell one of its own.
    const QColor rowColor = m_grid->RowColor(index.row());
    QColor background = opt.backgroundBrush.style() == Qt::NoBrush ? rowColor : opt.backgroundBrush.color();
    m_grid->ApplyCellParams(index.column(), opt.font, background);
    if (background != m_grid->palette().color(QPalette::Base) || opt.backgroundBrush.style() != Qt::NoBrush)
        opt.backgroundBrush = background;
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const TColumnEh* col = m_grid->ColumnOfSection(index.column());
    if (col && col->Checkboxes()) {
        // The library's check-box bitmap in place of the text.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        PaintCheckBoxButton(*painter, CheckBoxRectInCell(opt.rect, Qt::AlignCenter),
            CheckBoxStateOf(m_grid->CellCheckState(index.row(), *col)), opt.state & QStyle::State_Enabled,
            m_grid->Flat(), false);
        return;
    }
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

bool TCustomDBGridVx::Delegate::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_grid)
        return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        QWidget* editor = qobject_cast<QWidget*>(watched);
        if (QObject* c = watched->property(kGridCombo).value<QObject*>())
            editor = qobject_cast<QWidget*>(c);
        bool handled = false;
        if (event->type() == QEvent::KeyPress) {
            Guarded([&] { m_grid->EditorKey(editor, ke->key(), ke->modifiers(), handled); }, m_grid,
                ShowError::AfterEvent);
        } else if (IsEnter(ke->key()) || ke->key() == Qt::Key_Escape
            || IsAltArrow(ke->key(), ke->modifiers())) {
            // Keep Enter and Esc from becoming shortcuts of the form while an editor has them,
            // and Alt+arrow from the list's own closing (which would drop the choice).
            ke->accept();
            return true;
        }
        if (handled)
            return true;
    }
    // The list of a pick-list editor is no editor of its own.
    if (watched->property(kGridCombo).isValid())
        return false;
    // While a typing mistake is shown the editor keeps its text: losing the focus to the
    // message must not commit or close it.
    if (HoldEditor && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        return false;
    // The window losing the activation (a message box, another program) does not store a text
    // the clerk has just been warned about: it would be refused with a second warning.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason
        && IsRefused(qobject_cast<QWidget*>(watched)))
        return false;
    // A list dropping down takes the focus from its own editor, which stays.
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && event->type() == QEvent::FocusOut
        && (combo->property(kDropping).toBool() || (combo->view() && combo->view()->isVisible())))
        return false;
    const bool taken = QStyledItemDelegate::eventFilter(watched, event);
    // The editor stored its text and closed as the focus left: the grid is left too.
    if (event->type() == QEvent::FocusOut && !m_grid->InplaceEditorVisible())
        Guarded([&] { m_grid->focusLeft(static_cast<QFocusEvent*>(event)->reason()); }, m_grid,
            ShowError::AfterEvent);
    return taken;
}

// ---- permission ----

bool TCustomDBGridVx::CellModifyAllowed()
{
    bool enabled = true;
    TColumnEh* col = Column(SelectedIndex());
    if (OnCanEditModify && col)
        OnCanEditModify(*this, *col, enabled);
    if (!enabled)
        return false;
    DataSet* ds = dataSet();
    if (!(m_options & dgEditing) || m_readOnly || !col || col->ReadOnly() || !ds || !ds->canModify())
        return false;
    if (ds->state() == dsInsert || (m_allowedOperations & alopUpdateEh))
        return true;
    return ds->isEmpty() && (m_allowedOperations & (alopInsertEh | alopAppendEh));
}

bool TCustomDBGridVx::EditorShowAllowed()
{
    bool enabled = true;
    const int sel = SelectedIndex();
    if (OnCanEditShow && sel >= 0 && sel < ColumnCount())
        OnCanEditShow(*this, *Column(sel), enabled);
    if (enabled)
        return (m_options & dgEditing) && !m_readOnly;
    HideCellEditor();
    return false;
}

bool TCustomDBGridVx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The form's permission events run here, inside Qt's editing.
    bool started = false;
    Guarded([&] { started = gridEdit(index, trigger, event); }, this, ShowError::AfterEvent);
    return started;
}

bool TCustomDBGridVx::gridEdit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || state() == EditingState)
        return QTableView::edit(index, trigger, event);
    if (index != currentIndex() || !EditorShowAllowed() || !CellModifyAllowed())
        return false;
    if (!QTableView::edit(index, trigger, event))
        return false;
    FDocasneVypnout_AlwaysShowEditor = false;
    if (m_editor && InplaceEditorVisible()) {
        QFont f = font();
        QColor bg = m_editor->palette().color(QPalette::Base);
        const QColor was = bg;
        if (RowColor(index.row()) != palette().color(QPalette::Base))
            bg = RowColor(index.row());
        ApplyCellParams(index.column(), f, bg);
        if (bg != was) {
            QPalette p = m_editor->palette();
            p.setColor(QPalette::Base, bg);
            p.setColor(QPalette::Button, bg);
            m_editor->setPalette(p);
        }
    }
    return true;
}

void TCustomDBGridVx::ApplyCellParams(int section, QFont& font, QColor& background)
{
    if (!OnGetCellParams)
        return;
    for (auto& c : m_columns)
        if (c->m_section == section) {
            OnGetCellParams(*this, *c, font, background);
            return;
        }
}

void TCustomDBGridVx::ShowCellEditor()
{
    FDocasneVypnout_AlwaysShowEditor = false;
    TColumnEh* col = Column(SelectedIndex());
    if (!col || col->ReadOnly()) {
        HideCellEditor();
        return;
    }
    if (!InplaceEditorVisible())
        QTableView::edit(currentIndex());
}

void TCustomDBGridVx::HideCellEditor()
{
    if (m_editor && state() == EditingState)
        QTableView::closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
}

bool TCustomDBGridVx::InplaceEditorVisible() const
{
    return m_editor && state() == EditingState;
}

QWidget* TCustomDBGridVx::InplaceEditor() const
{
    return InplaceEditorVisible() ? m_editor.data() : nullptr;
}

void TCustomDBGridVx::commitData(QWidget* editor)
{
    try {
        QTableView::commitData(editor);
    } catch (...) {
        ReportAfterEvent(std::current_exception(), this);
    }
}

void TCustomDBGridVx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_showingInputError)
        return;
    if (!m_inputError.isEmpty() && editor && editor == m_editor) {
        // The typed text was refused: the editor stays with the text and the focus, and the
        // clerk is told why (after this event, not inside the editor's own key handling).
        editor->setFocus();
        QMetaObject::invokeMethod(
            this, [this, e = QPointer<QWidget>(editor)] { showInputError(e); }, Qt::QueuedConnection);
        return;
    }
    QTableView::closeEditor(editor, hint);
    // A closed editor that loses the focus afterwards must not commit again.
    if (editor)
        editor->removeEventFilter(m_delegate);
    if (editor == m_editor)
        m_editor = nullptr;
}

// ---- typing ----

void TCustomDBGridVx::EditorTyped()
{
    DataSet* ds = dataSet();
    if (!ds || !ds->active() || ds->isEditing() || m_following)
        return;
    try {
        ds->edit();
        m_editStartedInEditor = ds->isEditing();
    } catch (...) {
        ReportAfterEvent(std::current_exception(), this);
    }
}

bool TCustomDBGridVx::Delegate::IsRefused(const QWidget* editor) const
{
    const QString text = EditorText(editor);
    return !text.isEmpty() && text == RefusedText;
}

bool TCustomDBGridVx::TakeInputError(std::exception_ptr error)
{
    if (!IsInputError(error))
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        m_inputError = e.message();
        m_delegate->RefusedText = EditorText(m_editor);
        m_delegate->RefusedMessage = e.message();
    }
    return true;
}

void TCustomDBGridVx::showInputError(QWidget* editor)
{
    const QString message = std::exchange(m_inputError, QString());
    if (message.isEmpty())
        return;
    {
        const QScopedValueRollback<bool> showing(m_showingInputError, true);
        const QScopedValueRollback<bool> hold(m_delegate->HoldEditor, true);
        try {
            ShowMessageBox(message, MB_ICONEXCLAMATION);
        } catch (...) {
            ReportAfterEvent(std::current_exception(), this);
        }
    }
    if (editor && editor == m_editor && state() == EditingState) {
        editor->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->end(false);
    }
}

// ---- drop-downs ----

bool TCustomDBGridVx::DropDown()
{
    TColumnEh* col = Column(SelectedIndex());
    if (!col)
        return false;
    const Field* f = col->field();
    if (col->HasList()) {
        if (!InplaceEditorVisible())
            ShowCellEditor();
        if (auto* combo = qobject_cast<QComboBox*>(InplaceEditor())) {
            ShowList(combo);
            return true;
        }
        return false;
    }
    if (col->ZobrazitKalkulator() && f && f->isNumeric()) {
        const double value = CalculatorValue(); // a text that is no number raises: no calculator
        if (OnShowCalculator) {
            OnShowCalculator(*this, *col, value);
        } else {
            if (!InplaceEditorVisible())
                ShowCellEditor();
            TfPopupCalculatorVx::Popup(this);
        }
        return true;
    }
    return false;
}

double TCustomDBGridVx::CalculatorValue() const
{
    QString text;
    if (QWidget* ed = InplaceEditor())
        text = EditorText(ed);
    else if (TColumnEh* col = Column(SelectedIndex()); col && col->field())
        text = col->field()->text();
    return text.trimmed().isEmpty() ? 0.0 : StrToFloatVx(text, true, false);
}

void TCustomDBGridVx::EditorKey(QWidget* editor, int key, Qt::KeyboardModifiers mods, bool& handled)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        if (pickListKey(combo, key, mods, handled))
            return;
    if (IsPageKey(key, mods) || lastColumnTab(key, mods)) {
        // The cell's text is stored first; a refused text keeps the editor and the focus.
        handled = true;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (InplaceEditorVisible())
            return;
        setFocus();
        if (IsPageKey(key, mods)) {
            // The grid gives the key up: it goes on to the page control around it.
            QKeyEvent again(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(this, &again);
        } else {
            NextColumn();
        }
        return;
    }
    if (key == Qt::Key_Delete && (mods & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        handled = true;
        m_inputError.clear();
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        setFocus();
        deleteCurrentLine();
        return;
    }
    if ((mods & ~Qt::KeypadModifier) == Qt::ControlModifier && (key == Qt::Key_K || key == Qt::Key_Plus)) {
        try {
            handled = DropDown();
        } catch (...) {
            handled = true;
            ReportAfterEvent(std::current_exception(), this); // a cell text that is no number: no calculator
        }
        return;
    }
    if (key == Qt::Key_Escape && !(mods & Qt::AltModifier)) {
        escapeInEditor(editor);
        handled = true;
    }
}

bool TCustomDBGridVx::pickListKey(QComboBox* combo, int key, Qt::KeyboardModifiers mods, bool& handled)
{
    const bool open = combo->view() && combo->view()->isVisible();
    const Qt::KeyboardModifiers plain = mods & ~Qt::KeypadModifier;
    if (IsAltArrow(key, mods)) {
        // Alt+arrow closes an open list taking the highlighted choice, or drops a closed one
        // down; it never steps through the values of a closed list.
        if (open) {
            const QModelIndex chosen = combo->view()->currentIndex();
            if (chosen.isValid() && chosen.row() != combo->currentIndex()) {
                combo->setProperty(kChosen, true);
                combo->setCurrentIndex(chosen.row());
                EditorTyped();
            }
            combo->hidePopup();
        } else {
            ShowList(combo);
        }
        handled = true;
        return true;
    }
    if (!open && plain == Qt::ControlModifier && (key == Qt::Key_K || key == Qt::Key_Plus)) {
        ShowList(combo);
        handled = true;
        return true;
    }
    if (open && !(mods & Qt::AltModifier) && IsEnter(key)) {
        const QModelIndex chosen = combo->view()->currentIndex();
        if (chosen.isValid())
            combo->setCurrentIndex(chosen.row());
        combo->hidePopup();
        commitData(combo);
        closeEditor(combo, QAbstractItemDelegate::NoHint);
        setFocus();
        NextColumn();
        handled = true;
        return true;
    }
    if (open && !(mods & Qt::AltModifier) && key == Qt::Key_Escape) {
        combo->hidePopup();
        handled = true;
        return true;
    }
    return open; // other keys of an open list are the list's own
}

void TCustomDBGridVx::escapeInEditor(QWidget* editor)
{
    DataSet* ds = dataSet();
    const bool typed = EditorText(editor) != currentIndex().data(Qt::EditRole).toString();
    // A record that the editor's typing put into edit state goes back with the typed text.
    const bool startedHere = m_editStartedInEditor;
    m_inputError.clear();
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    setFocus();
    if ((m_options & dgAlwaysShowEditor) && !FDocasneVypnout_AlwaysShowEditor) {
        // The typed text is dropped; the record keeps its edit state.
        FDocasneVypnout_AlwaysShowEditor = true;
        return;
    }
    if ((!typed || startedHere) && ds && ds->isEditing()) {
        try {
            ds->cancel();
        } catch (...) {
            ReportAfterEvent(std::current_exception(), this);
        }
    }
}

// ---- always-shown editor ----

void TCustomDBGridVx::SetAlwaysShowEditor()
{
    SetOptions(m_options | dgAlwaysShowEditor);
}

void TCustomDBGridVx::updateAlwaysShownEditor()
{
    DataSet* ds = dataSet();
    if ((m_options & dgAlwaysShowEditor)
        && (!FDocasneVypnout_AlwaysShowEditor || (ds && ds->state() == dsInsert)))
        ShowCellEditor();
    else
        HideCellEditor();
}

void TCustomDBGridVx::dataAppend()
{
    DataSet* ds = dataSet();
    if (!ds || !MayEditRows())
        return;
    ds->append();
    updateAlwaysShownEditor();
}

// ---- moving on ----

int TCustomDBGridVx::FindEditableColumn(int Start)
{
    for (int i = qMax(0, Start); i < ColumnCount(); ++i) {
        TColumnEh* c = Column(i);
        if (!c->Visible() || c->ReadOnly() || c->m_section < 0)
            continue;
        bool enabled = true;
        if (OnCanEditShow)
            OnCanEditShow(*this, *c, enabled);
        if (enabled)
            return i;
    }
    return -1;
}

void TCustomDBGridVx::NextColumn()
{
    const int c = FindEditableColumn(SelectedIndex() + 1);
    if (c != -1) {
        SetSelectedIndex(c);
        return;
    }
    DataSet* D = dataSet();
    if (!D)
        return;
    try {
        if (D->state() == dsInsert)
            D->post();
        if (D->recNo() == D->recordCount()) {
            // A grid that may not change its rows (a list) never gets a new one.
            if (!(m_allowedOperations & alopAppendEh) || !MayEditRows())
                return;
            dataAppend();
        } else {
            D->next();
        }
        const int first = FindEditableColumn(0);
        if (first != -1)
            SetSelectedIndex(first);
    } catch (...) {
        ReportAfterEvent(std::current_exception(), this);
    }
}

bool TCustomDBGridVx::editorValueIsEmpty(const TColumnEh& column, int key) const
{
    const QString text = EditorText(m_editor);
    const Field* f = column.field();
    if (f && f->isNumeric())
        return StrToFloatVx(text, false, false) == 0;
    return text.isEmpty() || (text == QLatin1String("--") && key == Qt::Key_Space);
}

void TCustomDBGridVx::handleEmptyCellKey(TColumnEh& column, int key, bool& move, bool& handled)
{
    move = true;
    handled = false;
    if (!InplaceEditorVisible() || !editorValueIsEmpty(column, key))
        return;
    bool h = false;
    if (column.EditButtons.size() != 1) {
        if (column.HasList()) {
            DropDown();
            move = false;
            handled = true;
        } else if (column.ButtonStyle == cbsEllipsis) {
            if (column.OnEditButtonClick) {
                column.OnEditButtonClick(column, h);
            } else if (column.OnEditButtonDown) {
                bool autoRepeat = false;
                column.OnEditButtonDown(column, true, autoRepeat, h);
            }
        }
        return;
    }
    handled = true;
    TEditButtonEh& button = column.EditButtons.front();
    if (column.ButtonStyle == cbsEllipsis) {
        if (column.OnEditButtonClick)
            column.OnEditButtonClick(column, h);
    } else if (button.Style == ebsEllipsisEh) {
        if (button.OnButtonClick)
            button.OnButtonClick(column, h);
    } else if (button.DropdownMenu) {
        // At the top left corner of the cell below the current one.
        const QRect cell = visualRect(currentIndex());
        button.DropdownMenu->popup(viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)));
        move = false;
    }
}

void TCustomDBGridVx::KeyNextColumn(int& Key, Qt::KeyboardModifiers Shift)
{
    if (!(m_options & dgAlwaysShowEditor) || FDocasneVypnout_AlwaysShowEditor
        || (Shift & Qt::ControlModifier))
        return;
    if (!IsEnter(Key) && Key != Qt::Key_Space)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(InplaceEditor()); combo && combo->view()->isVisible())
        return;
    TColumnEh* col = Column(SelectedIndex());
    if (!col || !col->field())
        return;
    const bool enter = IsEnter(Key);
    bool move = true, handled = false;
    handleEmptyCellKey(*col, Key, move, handled);
    if (handled) {
        Key = 0;
        // Keys typed ahead belonged to the cell the list or button has taken over.
        QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
        QCoreApplication::removePostedEvents(nullptr, QEvent::KeyRelease);
    }
    if (enter && move)
        NextColumn();
}
