/*
 * Draws and switches the items of a check list whose boxes stand in a column of their own. Check
 * state, enabled flag and header flag live in the list items, so the methods that take an index
 * look the item up first and tolerate a bad index. Painting goes from the delegate to DrawItem,
 * which runs the drawing events through drawHook; clicks and Space end in ToggleItem. SplitRect
 * divides an item for both painting and hit testing, so the two agree.
 */
#include "uCheckListBoxVx.h"

#include "gui/GuardedCall.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <utility>

namespace {
constexpr int HeaderRole = Qt::UserRole + 1;
}

// Hands every item's drawing to the list box.
class TCheckListItemDelegateVx : public QStyledItemDelegate {
public:
    explicit TCheckListItemDelegateVx(TCheckListBoxVx* AList) : QStyledItemDelegate(AList), FList(AList) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        // DrawItem and the event handlers change font, pen and brush; without save and restore
        // these would carry over into the next item.
        painter->save();
        FList->DrawItem(*painter, index.row(), option.rect, state);
        painter->restore();
    }

    // Switching is the list box's own (its box sits outside the style's indicator place).
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        // The inherited version would change the check state itself, past ToggleItem and so
        // without OnClickCheck.
        return false;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // DrawItem centres the box in 16 pixels, so a row of small text, say 14 high, is raised to
        // 16.
        size.setHeight(qMax(size.height(), 16));
        size.setWidth(size.width() + TCheckListBoxVx::CheckWidth());
        return size;
    }

private:
    TCheckListBoxVx* FList;
};

TCheckListBoxVx::TCheckListBoxVx(QWidget* AOwner) : QListWidget(AOwner)
{
    setItemDelegate(new TCheckListItemDelegateVx(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int TCheckListBoxVx::CheckWidth()
{
    return DefaultCheckBoxSize().width() + 2;
}

int TCheckListBoxVx::AddItem(const QString& AText)
{
    auto* item = new QListWidgetItem(AText, this);
    item->setData(Qt::CheckStateRole, Qt::Unchecked);
    return row(item);
}

QString TCheckListBoxVx::ItemText(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it ? it->text() : QString();
}

TCheckBoxState TCheckListBoxVx::State(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it ? CheckBoxStateOf(it->checkState()) : cbUnchecked;
}

void TCheckListBoxVx::SetState(int Index, TCheckBoxState AState)
{
    if (QListWidgetItem* it = item(Index))
        it->setCheckState(AState == cbChecked ? Qt::Checked
                : AState == cbGrayed          ? Qt::PartiallyChecked
                                              : Qt::Unchecked);
}

bool TCheckListBoxVx::ItemEnabled(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TCheckListBoxVx::SetItemEnabled(int Index, bool AEnabled)
{
    if (QListWidgetItem* it = item(Index))
        it->setFlags(AEnabled ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

bool TCheckListBoxVx::Header(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it && it->data(HeaderRole).toBool();
}

// A header keeps its stored check state, but DrawItem paints no box for it and ToggleItem refuses
// it.
void TCheckListBoxVx::SetHeader(int Index, bool AHeader)
{
    if (QListWidgetItem* it = item(Index))
        it->setData(HeaderRole, AHeader);
}

void TCheckListBoxVx::SetHeaderColor(TColor AValue)
{
    FHeaderColor = AValue;
    viewport()->update();
}

void TCheckListBoxVx::SetHeaderBackgroundColor(TColor AValue)
{
    FHeaderBackgroundColor = AValue;
    viewport()->update();
}

void TCheckListBoxVx::SetStyle(TListBoxStyle AStyle)
{
    FStyle = AStyle;
    viewport()->update();
}

// Splits an item into check column and text without gap or overlap. QRect::right() is the last
// pixel inside, hence the + 1: with a CheckWidth of 18 and an item spanning 0 to 99, the column is
// 0 to 17 and the text 18 to 99; right to left, the column is 82 to 99 and the text 0 to 81.
QRect TCheckListBoxVx::SplitRect(const QRect& AFull, bool ACheckPart) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect r = AFull;
    if (ACheckPart) {
        if (rtl)
            r.setLeft(AFull.right() + 1 - CheckWidth());
        else
            r.setWidth(CheckWidth());
    } else if (rtl) {
        r.setRight(AFull.right() - CheckWidth());
    } else {
        r.setLeft(AFull.left() + CheckWidth());
    }
    return r;
}

QRect TCheckListBoxVx::ItemTextRect(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it ? SplitRect(visualItemRect(it), false) : QRect();
}

QRect TCheckListBoxVx::ItemCheckRect(int Index) const
{
    const QListWidgetItem* it = item(Index);
    return it ? SplitRect(visualItemRect(it), true) : QRect();
}

// The order decides who wins: list colours first, then OnItemDrawing, then header and disabled
// colours. A header therefore overrides the pen and brush set by the handler, a disabled item only
// the pen; the handler's font stays.
void TCheckListBoxVx::DrawItem(QPainter& ACanvas, int Index, const QRect& ARect, TOwnerDrawState AState)
{
    // Canvas() is valid only during this call; the guard puts the old value back on the early
    // returns too.
    QScopedValueRollback canvasGuard(FCanvas, &ACanvas);
    const QRect textRect = SplitRect(ARect, false);
    const bool selected = AState & odSelected;
    ACanvas.setFont(font());
    ACanvas.setBrush(palette().color(selected ? QPalette::Highlight : QPalette::Base));
    ACanvas.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The check-box column keeps the list's own background.
    ACanvas.fillRect(SplitRect(ARect, true), palette().color(QPalette::Base));

    if (OnItemDrawing && !drawHook([&] { OnItemDrawing(this, Index, textRect, AState); }))
        return;

    if (Index < count()) {
        const bool enabled = isEnabled() && ItemEnabled(Index);
        if (!Header(Index)) {
            const QRect checkRect = SplitRect(ARect, true);
            // Centres the 16 pixel box in the row: a row 24 high puts it 4 below the top.
            DrawCheckBoxBitmap(
                ACanvas, checkRect.left(), checkRect.top() + (checkRect.height() - 16) / 2, State(Index));
        } else {
            ACanvas.setPen(ColorToQColor(FHeaderColor));
            ACanvas.setBrush(ColorToQColor(FHeaderBackgroundColor));
        }
        if (!enabled)
            ACanvas.setPen(ColorToQColor(clGrayText));
    }

    // The handler gets the prepared font, pen and brush, but the text part is not filled yet. With
    // no handler set, the standard drawing below serves this style too.
    if (FStyle != lbStandard && OnDrawItem) {
        drawHook([&] { OnDrawItem(this, Index, textRect, AState); });
        return;
    }
    ACanvas.fillRect(textRect, ACanvas.brush());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect inner = textRect.adjusted(rtl ? 0 : 2, 0, rtl ? -2 : 0, 0);
    ACanvas.drawText(inner, Qt::TextSingleLine | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
        ItemText(Index));
}

// Switches an item for the user: unchecked, checked, then grayed if allowed, then unchecked. An
// item already grayed goes to unchecked even when AllowGrayed is off. The new state is stored
// before OnClickCheck runs, so the handler reads it through State; SetState alone does not raise
// the event.
void TCheckListBoxVx::ToggleItem(int Index)
{
    if (Index < 0 || Index >= count() || Header(Index) || !ItemEnabled(Index))
        return;
    switch (State(Index)) {
    case cbUnchecked: SetState(Index, cbChecked); break;
    case cbChecked: SetState(Index, FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(Index, cbUnchecked); break;
    }
    if (OnClickCheck)
        OnClickCheck(*this, Index);
}

// Returns false when the hook threw, which keeps the exception out of the paint event. FDrawFailed
// is shared by both drawing events and is not reset, so later errors of either one are swallowed.
bool TCheckListBoxVx::drawHook(const std::function<void()>& hook)
{
    try {
        hook();
        return true;
    } catch (...) {
        // Shown once: every repaint, the one after the message too, would meet it again.
        if (!std::exchange(FDrawFailed, true))
            ReportAfterEvent(std::current_exception(), this);
        return false;
    }
}

void TCheckListBoxVx::mousePressEvent(QMouseEvent* e)
{
    // The inherited handling comes first, so selection and current item are already updated when
    // OnClickCheck runs.
    QListWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid() && ItemCheckRect(index.row()).contains(e->position().toPoint()))
        Guarded([&] { ToggleItem(index.row()); }, this);
}

void TCheckListBoxVx::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A second quick click on the box switches it again, as a click does.
    mousePressEvent(e);
}

void TCheckListBoxVx::keyPressEvent(QKeyEvent* e)
{
    // Space goes no further than this, while Space with a modifier is left to the list. Without a
    // current item currentRow() is -1, which ToggleItem ignores.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        Guarded([this] { ToggleItem(currentRow()); }, this);
        return;
    }
    QListWidget::keyPressEvent(e);
}
