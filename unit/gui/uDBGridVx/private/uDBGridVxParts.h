#pragma once
// Inner parts of TCustomDBGridVx shared by its source files: the data link that notices a
// replaced data set, the item delegate with the in-place editors, the two-level title and the
// footer bar.

#include "uDBGridVx.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

// The page control's keys, which a grid leaves to the page control around it: Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+Page Up and Ctrl+Page Down.
inline bool IsPageKey(int key, Qt::KeyboardModifiers mods)
{
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier))
        return false;
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

class TCustomDBGridVx::Link : public DataLink {
public:
    explicit Link(TCustomDBGridVx* grid) : m_grid(grid) { }

protected:
    void dataEvent(DataEvent event, const DataEventInfo& info) override;
    // A post from outside (the navigator) first takes the text typed into the open editor.
    void updateData() override;
    // The record left edit state from outside (posted or cancelled): the editor closes.
    void editingChanged() override;

private:
    TCustomDBGridVx* m_grid;
};

// Line edit of a cell: keeps the form's navigation keys and Esc while it is shown.
class TDBGridInplaceEditVx : public QLineEdit, public IFormControlVx {
public:
    explicit TDBGridInplaceEditVx(QWidget* parent) : QLineEdit(parent) { }
    bool FormKeepsKey(int, Qt::KeyboardModifiers) const override { return true; }
    bool FormBlocksEscClose() const override { return true; }
    // The cell's field takes at most max characters: more typed or pasted is left out with a word
    // to the clerk.
    void LimitTo(int max);

private:
    int m_limit = 0;
    QString m_shown; // the text before the change being handled
};

// Pick-list editor of a cell.
class TDBGridPickListVx : public QComboBox, public IFormControlVx {
public:
    explicit TDBGridPickListVx(QWidget* parent) : QComboBox(parent) { }
    bool FormKeepsKey(int, Qt::KeyboardModifiers) const override { return true; }
    bool FormBlocksEscClose() const override { return true; }
};

class TCustomDBGridVx::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TCustomDBGridVx* grid) : QStyledItemDelegate(grid), m_grid(grid) { }
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The text an editor holds.
    static QString EditorValue(const QWidget* editor);
    // While set, an editor losing the focus neither commits nor closes (a typing mistake is
    // being shown). Kept here: the filter also runs while the grid is being destroyed.
    bool HoldEditor = false;
    // The editor text last refused (the clerk has been warned about it); kept here for the same
    // reason.
    QString RefusedText;
    QString RefusedMessage; // why it was refused
    bool IsRefused(const QWidget* editor) const;
    // The grid is going: its editor's last events (the focus leaving as the window closes) are
    // only the item delegate's own.
    void Detach() { m_grid = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCustomDBGridVx* m_grid;
};

class TCustomDBGridVx::Title : public QHeaderView {
public:
    explicit Title(TCustomDBGridVx* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) { }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TCustomDBGridVx* m_grid;
};

// The indicator column: an arrow beside the current row, a pencil while it is edited, a star
// while it is inserted; no row numbers.
class TCustomDBGridVx::Indicator : public QHeaderView {
public:
    explicit Indicator(TCustomDBGridVx* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) { }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TCustomDBGridVx* m_grid;
};

class TCustomDBGridVx::Footer : public QWidget {
public:
    explicit Footer(TCustomDBGridVx* grid) : QWidget(grid), m_grid(grid) { }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TCustomDBGridVx* m_grid;
};
