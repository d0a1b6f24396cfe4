// The tool bar: entries, properties, rows and the actual height.
#include "uToolBarVx.h"

#include "AppUtilsVx.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QScopedValueRollback>

// Keeps the bar's ordered list of entries, works out their rows and places them. Child events and
// moved controls change the list, while property setters change the measures or the look. Changes
// that affect the layout end in RepositionButtons, some by way of Rebuild, which first gives the
// buttons new cells. RepositionButtons takes rectangles from ComputeLayout, which changes nothing
// itself, then applies them and reports a new actual height. While FUpdateCount is above zero no
// placing happens, though list and cells may still change.
int TToolBarVx::DropdownArrowWidth()
{
    return ScaleValue(14);
}

// Result of ComputeLayout, in coordinates relative to the contents rectangle; height leaves out
// the edge margins, so users of it add them.
struct TToolBarVx::Layout {
    QList<QRect> rects; // one per entry; empty for skipped entries
    QList<QWidget*> wraps; // row ends found by wrapping
    int rows = 0;
    int height = 0;
};

TToolBarVx::TToolBarVx(QWidget* parent)
    : QWidget(parent),
      FGradientEndColor(DefaultGradientEndColor()),
      FButtonWidth(ScaleValue(23)),
      FButtonHeight(ScaleValue(22))
{
    resize(150, 29);
    // Must be set before SetEdgeBorders, whose layout run compares the new actual height with this
    // field. With no entries that run yields height() again, so both are 29.
    FActualHeight = height();
    SetEdgeBorders(ebTop);
    setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);
}

TToolBarVx::~TToolBarVx()
{
    qApp->removeEventFilter(this);
    if (FInMenuLoop)
        CancelMenu();
    if (MainMenuToolBar == this)
        MainMenuToolBar = nullptr; // no dangling bar for the menu tracking
    GiveBackTempMenu(); // lent menu items go home even when the closed notice never ran
    // The buttons are child widgets and outlive this body, so their raw back pointers are cleared
    // before the bar is gone.
    for (QWidget* w : std::as_const(FButtons))
        if (auto* b = qobject_cast<TToolButtonVx*>(w))
            b->FToolBar = nullptr;
    FButtons.clear();
    FUpdateCount = 1; // children are freed next: no more layout
}

// An index out of range gives nullptr, just as an entry that is not a tool button does.
TToolButtonVx* TToolBarVx::Button(int index) const
{
    return qobject_cast<TToolButtonVx*>(FButtons.value(index));
}

// The result is a position in the list with control itself taken out, which is what MoveButton
// expects. With A, B and C at left 0, 23 and 46, moving A to 30 passes B and stops at C: index 2,
// less 1 for A, gives 1 and the order B, A, C.
int TToolBarVx::ListPositionAt(const QWidget* control, const QRect& at) const
{
    // Before the first visible entry that is neither in an earlier row nor further left in
    // the same row.
    for (int i = 0; i < FButtons.size(); ++i) {
        const QWidget* w = FButtons[i];
        if (w == control || !EntryVisible(FButtons[i]))
            continue;
        const QRect r = w->geometry();
        const bool earlierRow = r.bottom() < at.top();
        const bool sameRow = r.top() <= at.bottom() && r.bottom() >= at.top();
        // An entry in a later row fails both tests, so a control dropped behind the end of a row
        // goes before the next row's first entry.
        if (!earlierRow && !(sameRow && r.left() < at.left()))
            return i - (IndexOf(control) >= 0 && IndexOf(control) < i ? 1 : 0);
    }
    return int(FButtons.size()) - (IndexOf(control) >= 0 ? 1 : 0);
}

// Turns a new place on the bar into a new list position. The layout that MoveButton runs then puts
// the control exactly into its slot; if the position stays the same, nothing is laid out here.
void TToolBarVx::EntryMoved(QWidget* control)
{
    const int from = IndexOf(control);
    const int to = ListPositionAt(control, control->geometry());
    if (from >= 0 && to != from)
        MoveButton(from, to);
}

void TToolBarVx::InsertEntry(QWidget* control)
{
    // A control placed before it joins takes the list position its place points to; one made
    // in place on the bar (not moved yet) comes last.
    if (!FButtons.contains(control)) {
        if (control->testAttribute(Qt::WA_Moved))
            FButtons.insert(ListPositionAt(control, control->geometry()), control);
        else
            FButtons.append(control);
    }
    // Takes effect only for a finished button. When ChildAdded comes from the QWidget constructor,
    // the object is not yet a TToolButtonVx and the cast gives nullptr.
    if (auto* b = qobject_cast<TToolButtonVx*>(control))
        b->FToolBar = this;
}

// The control may already be in its destructor, so it is only compared by pointer here.
void TToolBarVx::RemoveEntry(QWidget* control)
{
    if (!FButtons.removeOne(control))
        return;
    // Done here because RepositionButtons, which replaces this list, returns early while updates
    // are blocked and would leave a stale pointer.
    FAutoWraps.removeAll(control);
    RepositionButtons(0);
}

bool TToolBarVx::event(QEvent* e)
{
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
        auto* ce = static_cast<QChildEvent*>(e);
        if (ce->child()->isWidgetType()) {
            auto* w = static_cast<QWidget*>(ce->child());
            if (w->isWindow() || w->inherits("QMenu")) {
                // pop-up menus owned by the bar are no entries
            } else if (e->type() == QEvent::ChildAdded) {
                // the control is still being constructed: lay it out once the events run
                InsertEntry(w);
                QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            } else {
                RemoveEntry(w);
            }
        }
    } else if (e->type() == QEvent::LayoutRequest) {
        RepositionButtons(0);
    } else if (e->type() == DropdownClosedEvent) {
        DropdownClosed();
        return true;
    }
    // Child and layout events go on to the base class after their handling; only the drop-down
    // notice ends above.
    return QWidget::event(e);
}

// The target is the index after the entry has been taken out: moving 0 to 2 in A, B, C gives B, C,
// A. Indexes out of range are ignored.
void TToolBarVx::MoveButton(int from, int to)
{
    if (from < 0 || from >= FButtons.size() || to < 0 || to >= FButtons.size())
        return;
    FButtons.move(from, to);
    RepositionButtons(0);
}

// Returns the first match in list order, ignoring case by the rules of the current locale.
// Captions are compared with their '&' marks left in.
TToolButtonVx* TToolBarVx::FindButtonFromCaption(const QString& ACaption) const
{
    for (QWidget* w : FButtons)
        if (auto* b = qobject_cast<TToolButtonVx*>(w))
            if (QString::localeAwareCompare(QLocale().toLower(b->Caption()), QLocale().toLower(ACaption))
                == 0)
                return b;
    return nullptr;
}

// Works on the current sizes, so another call applies ScaleValue once more. Separators are
// included because their width lives only in their own cell.
void TToolBarVx::AdjustDPI()
{
    for (QWidget* w : std::as_const(FButtons)) {
        if (auto* b = qobject_cast<TToolButtonVx*>(w))
            b->FCell = QSize(ScaleValue(b->FCell.width()), ScaleValue(b->FCell.height()));
        else
            w->resize(ScaleValue(w->width()), ScaleValue(w->height()));
    }
    RepositionButtons(0);
}

// ---- properties ----

void TToolBarVx::SetButtonWidth(int value)
{
    if (FButtonWidth == value)
        return;
    FButtonWidth = value;
    Rebuild();
}

void TToolBarVx::SetButtonHeight(int value)
{
    if (FButtonHeight == value)
        return;
    FButtonHeight = value;
    Rebuild();
}

// Example with captions, images, a widest caption of 40 and a font height of 15: without List the
// cell is 40 + 8 = 48 by 16 + 1 + 15 + 7 = 39, with List 16 + 3 + 40 + 8 = 67 by 16 + 6 = 22. The
// button width and height act as minimums.
QSize TToolBarVx::CellSize() const
{
    if (!FShowCaptions)
        return {FButtonWidth, FButtonHeight};
    const QFontMetrics fm(font());
    int widest = 0;
    for (QWidget* w : FButtons)
        if (auto* b = qobject_cast<TToolButtonVx*>(w); b && !b->IsSeparator())
            widest = qMax(widest, fm.horizontalAdvance(QString(b->Caption()).remove(QLatin1Char('&'))));
    const int image = FImages.isEmpty() ? 0 : 16;
    const int text = fm.height();
    // Frame and padding: 3 pixels on each side, 1 between image and caption.
    const int width = FList ? image + (image ? 3 : 0) + widest + 8 : qMax(image, widest) + 8;
    const int height = FList ? qMax(image, text) + 6 : image + (image ? 1 : 0) + text + 7;
    return {qMax(FButtonWidth, width), qMax(FButtonHeight, height)};
}

void TToolBarVx::SetShowCaptions(bool value)
{
    FShowCaptions = value;
    Rebuild();
}

void TToolBarVx::SetList(bool value)
{
    FList = value;
    Rebuild();
}
void TToolBarVx::SetAllowTextButtons(bool value)
{
    FAllowTextButtons = value;
    // Text buttons bring List with them; switching them off leaves List as it is.
    if (value)
        FList = true;
    Rebuild();
}
void TToolBarVx::SetFlat(bool value)
{
    FFlat = value;
    // Not just a repaint: the gap below a separator that ends a row depends on this flag.
    Rebuild();
}
void TToolBarVx::SetTransparent(bool value)
{
    FTransparent = value;
    update();
}
void TToolBarVx::SetWrapable(bool value)
{
    FWrapable = value;
    RepositionButtons(0);
}
void TToolBarVx::SetIndent(int value)
{
    FIndent = value;
    RepositionButtons(0);
}
void TToolBarVx::SetHideClippedButtons(bool value)
{
    FHideClippedButtons = value;
    RepositionButtons(0);
}
void TToolBarVx::SetAutoSizeBar(bool value)
{
    FAutoSizeBar = value;
    RepositionButtons(0);
}

void TToolBarVx::SetEdgeBorders(TEdgeBorders value)
{
    FEdgeBorders = value;
    // Each border takes 2 pixels of margin, and the layout works inside the contents rectangle, so
    // entries never cover an edge.
    setContentsMargins(
        value & ebLeft ? 2 : 0, value & ebTop ? 2 : 0, value & ebRight ? 2 : 0, value & ebBottom ? 2 : 0);
    RepositionButtons(0);
}

void TToolBarVx::SetColor(TColor value)
{
    FColor = value;
    update();
}
void TToolBarVx::SetDrawingStyle(TTBDrawingStyle value)
{
    FDrawingStyle = value;
    update();
}
void TToolBarVx::SetGradientStartColor(TColor value)
{
    FGradientStartColor = value;
    update();
}
void TToolBarVx::SetGradientEndColor(TColor value)
{
    FGradientEndColor = value;
    update();
}
void TToolBarVx::SetGradientDirection(TGradientDirection value)
{
    FGradientDirection = value;
    update();
}
void TToolBarVx::SetGradientDrawingOptions(TTBGradientDrawingOptions value)
{
    FGradientDrawingOptions = value;
    update();
}
void TToolBarVx::SetHotTrackColor(TColor value)
{
    FHotTrackColor = value;
    update();
}
void TToolBarVx::SetImages(const QList<QIcon>& value)
{
    FImages = value;
    // Having images or not changes the cell size. The disabled and hot lists do not enter the
    // measure, so their setters only repaint.
    Rebuild();
}
void TToolBarVx::SetDisabledImages(const QList<QIcon>& value)
{
    FDisabledImages = value;
    update();
}
void TToolBarVx::SetHotImages(const QList<QIcon>& value)
{
    FHotImages = value;
    update();
}

void TToolBarVx::SetHotItem(int index)
{
    FHotIndex = index;
    // All entries are repainted, so the one that was hot before loses its look as well.
    for (QWidget* w : std::as_const(FButtons))
        w->update();
}

// ---- layout ----

void TToolBarVx::Rebuild()
{
    for (QWidget* w : std::as_const(FButtons))
        if (auto* b = qobject_cast<TToolButtonVx*>(w))
            if (!b->IsSeparator())
                b->FCell = CellSize();
    RepositionButtons(0);
    update();
}

void TToolBarVx::ButtonChanged(TToolButtonVx* button, bool remeasure)
{
    // With captions shown every cell follows the widest caption: all are measured again.
    if (remeasure && FShowCaptions) {
        Rebuild();
        return;
    }
    if (remeasure && !button->IsSeparator())
        button->FCell = CellSize();
    RepositionButtons(0);
}

// For a button its own flag counts, not the widget's hidden state: RepositionButtons hides clipped
// buttons, and they must keep their place in the layout to come back.
bool TToolBarVx::EntryVisible(QWidget* w) const
{
    if (auto* b = qobject_cast<TToolButtonVx*>(w))
        return b->ButtonVisible();
    // Only an explicit hide counts. isVisible() would also be false for each control while the bar
    // itself is not shown yet.
    return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

int TToolBarVx::EntryWidth(QWidget* w) const
{
    auto* b = qobject_cast<TToolButtonVx*>(w);
    if (!b)
        return w->width();
    if (b->IsSeparator())
        return b->FCell.width();
    int width = b->FCell.width();
    // An auto-sized button measures its own caption instead of the widest one. Without List, an
    // image and a caption of 40 give 48, before any drop-down arrow is added.
    if (b->AutoSize() && FShowCaptions) {
        const int text
            = QFontMetrics(font()).horizontalAdvance(QString(b->Caption()).remove(QLatin1Char('&')));
        const int image = FImages.isEmpty() ? 0 : 16;
        width = FList ? image + text + 8 : qMax(image, text) + 8;
    }
    if (b->Style() == tbsDropDown)
        width += DropdownArrowWidth();
    return width;
}

// Works in two passes: the first finds the row ends that width forces, the second places the
// entries using those and the buttons' own FWrap.
TToolBarVx::Layout TToolBarVx::ComputeLayout(int width) const
{
    Layout lay;
    const int n = int(FButtons.size());
    auto isSep = [&](int i) {
        auto* b = qobject_cast<TToolButtonVx*>(FButtons[i]);
        return b && b->IsSeparator();
    };
    auto rowEnd = [&](int i) {
        auto* b = qobject_cast<TToolButtonVx*>(FButtons[i]);
        return (b && b->FWrap) || lay.wraps.contains(FButtons[i]);
    };
    // Rows: an entry that overflows ends the row at the nearest separator before it, else at the
    // nearest button before it.
    if (FWrapable) {
        int pos = FIndent;
        int rowStart = 0;
        for (int i = 0; i < n; ++i) {
            QWidget* w = FButtons[i];
            if (!EntryVisible(w))
                continue;
            const int ew = EntryWidth(w);
            // A separator never forces a wrap itself; it may run past the edge and then serves as
            // the row end for the next entry that overflows.
            if (isSep(i) || pos + ew <= width) {
                pos += ew;
            } else {
                int end = -1;
                // The search stops at rowStart so that a finished row is not split again. With
                // width 100 and five buttons of 23, the fifth would reach 115; without separators
                // the fourth ends the row and pos restarts at 23.
                for (int j = i - 1; j >= rowStart && end < 0; --j)
                    if (EntryVisible(FButtons[j]) && isSep(j))
                        end = j;
                if (end < 0)
                    for (int j = i - 1; j >= rowStart && end < 0; --j)
                        if (EntryVisible(FButtons[j]) && !isSep(j)
                            && qobject_cast<TToolButtonVx*>(FButtons[j]))
                            end = j;
                // Without a usable row end, as when the entry is the first in its row, it stays
                // and runs over the edge instead of leaving an empty row.
                if (end >= 0 && !rowEnd(end)) {
                    lay.wraps.append(FButtons[end]);
                    pos = FIndent;
                    // Entries between the chosen end and this one move down with it, so their
                    // widths count in the new row.
                    for (int j = end + 1; j <= i; ++j)
                        if (EntryVisible(FButtons[j]))
                            pos += EntryWidth(FButtons[j]);
                    rowStart = end + 1;
                } else {
                    pos += ew;
                }
            }
            if (rowEnd(i)) {
                pos = FIndent;
                rowStart = i + 1;
            }
        }
    }
    // Placement.
    const int rowHeight = CellSize().height();
    int x = FIndent;
    int y = 0;
    bool rowOpen = false;
    // Skipped entries keep a null rectangle, by which RepositionButtons knows not to place them.
    lay.rects.resize(n);
    for (int i = 0; i < n; ++i) {
        QWidget* w = FButtons[i];
        if (!EntryVisible(w))
            continue;
        rowOpen = true;
        const int ew = EntryWidth(w);
        auto* b = qobject_cast<TToolButtonVx*>(w);
        int h = b ? b->FCell.height() : rowHeight;
        int top = y;
        // A lower control is centred in the row: height 16 in a row of 22 starts 3 pixels down. A
        // taller one is cut to the row height.
        if (!b && w->height() < rowHeight) {
            h = w->height();
            top = y + (rowHeight - h) / 2;
        }
        lay.rects[i] = QRect(x, top, ew, h);
        x += ew;
        // A button's own FWrap ends a row even when Wrapable is off; only the automatic wraps
        // depend on that property.
        if (rowEnd(i)) {
            ++lay.rows;
            y += rowHeight;
            if (isSep(i))
                y += FFlat ? ew : ew * 2 / 3;
            x = FIndent;
            rowOpen = false;
        }
    }
    // Counts the last row only if no row end has closed it, so a wrap on the last entry adds no
    // empty row.
    if (rowOpen) {
        ++lay.rows;
        y += rowHeight;
    }
    lay.height = y;
    return lay;
}

// fromIndex limits only the measuring of the actual height; the entries are placed regardless of
// it.
void TToolBarVx::RepositionButtons(int fromIndex)
{
    if (FUpdateCount > 0)
        return;
    const QRect client = contentsRect();
    const Layout lay = ComputeLayout(client.width());
    FAutoWraps = lay.wraps;
    FRowCount = lay.rows;
    int maxTop = 0;
    int firstHeight = -1;
    for (int i = int(FButtons.size()) - 1; i >= 0; --i) {
        QWidget* w = FButtons[i];
        const QRect r = lay.rects[i];
        const bool visible = EntryVisible(w) && !r.isNull();
        if (!r.isNull()) {
            // Marks the move as the bar's own while setGeometry runs; the rollback restores the
            // former value at the end of the block.
            QScopedValueRollback placing(FPlacing, true);
            w->setGeometry(r.translated(client.topLeft()));
        }
        // In a contents height of 27 with rows of 22, the first row ends at 21 and stays, the
        // second ends at 43 and is hidden.
        if (visible && FHideClippedButtons && r.bottom() > client.height())
            w->hide();
        else if (visible && qobject_cast<TToolButtonVx*>(w))
            w->show();
        if (i < fromIndex)
            continue;
        if (i == fromIndex)
            firstHeight = w->height();
        if (visible && r.top() > maxTop)
            maxTop = r.top();
    }
    // Height of the entry at fromIndex plus the top of the lowest one: two rows of 22 give 22 + 22
    // = 44. Without entries the bar's own height stands in.
    const int actual = (firstHeight < 0 ? height() : firstHeight) + maxTop;
    if (FAutoSizeBar) {
        const int h = lay.height + contentsMargins().top() + contentsMargins().bottom();
        // On a visible bar this re-enters through resizeEvent. The width is unchanged, so the
        // nested run computes the same height and does not resize again.
        if (h != height())
            resize(width(), h);
    }
    updateGeometry();
    if (actual != FActualHeight) {
        // Stored before the handler is called, so a layout run started by the handler sees no
        // change and does not call it again.
        FActualHeight = actual;
        if (OnActualHeightChange)
            OnActualHeightChange(actual);
    }
}

QSize TToolBarVx::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The height is the one needed at the current width; qMax guards against margins wider than
    // the bar.
    return {150, ComputeLayout(qMax(0, width() - m.left() - m.right())).height + m.top() + m.bottom()};
}

void TToolBarVx::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    RepositionButtons(0);
}

// Walks outwards from the button in both directions and leaves the button itself alone. With
// grouped checks at 2 to 4, a click on 3 releases 2 and 4. The button must be an entry of this
// bar, as the walk starts at its index.
void TToolBarVx::GroupedClicked(TToolButtonVx* button)
{
    // Down on a grouped check button releases the others of its group (adjacent grouped checks).
    const int index = IndexOf(button);
    auto release = [&](int step) {
        for (int i = index + step; i >= 0 && i < FButtons.size(); i += step) {
            auto* b = Button(i);
            // A separator, another control or a button that is not a grouped check ends the group.
            if (!b || !b->Grouped() || b->Style() != tbsCheck)
                break;
            b->SetDown(false);
        }
    };
    release(-1);
    release(1);
}
