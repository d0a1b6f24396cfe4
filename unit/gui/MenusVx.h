#pragma once
// The library's owner-drawn pop-up menus: a painter that measures and paints menu items in one
// look (grey strip for the image or tick, light text area, Tahoma caption with its shortcut
// on the right, etched separators, grey italic separator titles, the scheme's selection
// colours) and a pop-up menu that hands its items to such a painter.
//
// A menu item is a QAction: its text is the caption ("-" or a separator action is a
// separator), its status tip is the hint, its icon the image and its checked state the tick.
// Each item carries its own drawing events (MenuItemEvents); a TPopupMenuVx paints and sizes
// an item through them when they are set. Sub-menus drawn this way must be TPopupMenuVx too.

#include "GraphicsVx.h"

#include <QFlags>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <functional>

class QPainter;
class QProxyStyle;

// The platform's owner-draw state of an item.
enum TOwnerDrawStateFlag {
    odSelected = 0x1,
    odGrayed = 0x2,
    odDisabled = 0x4,
    odChecked = 0x8,
    odFocused = 0x10,
    odDefault = 0x20,
};
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

using TAdvancedDrawItemEvent
    = std::function<void(QObject* Sender, QPainter* ACanvas, const QRect& ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent
    = std::function<void(QObject* Sender, QPainter* ACanvas, int& Width, int& Height)>;

struct TMenuItemEventsVx {
    TAdvancedDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;
};

// The drawing events of a menu item (created empty on first use; they go with the action).
TMenuItemEventsVx& MenuItemEvents(QAction* AItem);
// The item's events when any were ever set, else nullptr.
const TMenuItemEventsVx* FindMenuItemEvents(const QAction* AItem);

// Caption and shortcut text of an item: the parts around the first "|" of the caption, else
// the whole caption and the item's shortcut as text.
void SplitMenuCaption(const QAction* AItem, QString& AText, QString& AShortCutText);

class TMenuItemPainterVx : public QObject {
    Q_OBJECT
public:
    explicit TMenuItemPainterVx(QObject* AOwner = nullptr);

    void AdvancedDrawItem(QObject* Sender, QPainter* ACanvas, const QRect& ARect, TOwnerDrawState State);
    void MeasureItem(QObject* Sender, QPainter* ACanvas, int& Width, int& Height);
    // The next measure or paint takes the font height for the user DPI of that moment.
    void Reset() { FFontSizeCalculated = false; }

    TColor InactiveFontColor() const { return FInactiveFontColor; }
    int FontHeight() const { return FFontHeight; }
    bool FontSizeCalculated() const { return FFontSizeCalculated; }

private:
    void CalcFontHeight();

    TColor FInactiveFontColor;
    int FFontHeight = 0;
    bool FFontSizeCalculated = false;
};

class TPopupMenuVx : public QMenu {
    Q_OBJECT
public:
    explicit TPopupMenuVx(QWidget* AOwner = nullptr);
    ~TPopupMenuVx() override;

    // The painter is not owned and must outlive the menu.
    TMenuItemPainterVx* Painter() const { return FPainter; }
    void SetPainter(TMenuItemPainterVx* Value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    // After the items were filled in from elsewhere: hands them to the painter again.
    void Loaded() { SetPainter(FPainter); }
    // A sub-menu of the same kind (owned by this menu), added as an item with that caption.
    TPopupMenuVx* AddSubMenu(const QString& ACaption);

    // The item whose style option is being prepared (the style asks for it while sizing and
    // painting).
    QAction* StyledAction() const { return FStyledAction; }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void actionEvent(QActionEvent* e) override;

private:
    void HookItem(QAction* AItem);

    TMenuItemPainterVx* FPainter = nullptr;
    bool FOwnerDraw = false;
    QProxyStyle* FStyle = nullptr;
    mutable QAction* FStyledAction = nullptr;
};
