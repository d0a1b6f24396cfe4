/*
 * Draws and sizes pop-up menu items through per-action events instead of the normal style.
 * SetPainter has HookItem store callbacks for each item in one table keyed by QAction. When QMenu
 * lays out or paints an item it first calls initStyleOption, which records the action, and then
 * the menu's style, which looks up that action's events and calls them. Those lead to MeasureItem
 * and AdvancedDrawItem of the shared painter. Items without events, and menus with owner drawing
 * off, fall through to the ordinary style.
 */
#include "MenusVx.h"

#include "AppUtilsVx.h"
#include "StylesVx.h"
#include "ToolCtrlsVx.h"
#include "uFormVx.h"

#include "core/Exceptions.h"
#include "gui/GuardedCall.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The table is shared by all menus, so an action shown in two menus has a single set of events and
// the last hook wins.
QHash<const QAction*, TMenuItemEventsVx>& EventsTable()
{
    static QHash<const QAction*, TMenuItemEventsVx> table;
    return table;
}

bool IsSeparator(const QAction* AItem)
{
    return AItem->isSeparator() || AItem->text() == QLatin1String("-");
}

QColor Qc(TColor c)
{
    return ColorToQColor(c);
}

// Sizes and paints the items of a TPopupMenuVx through their drawing events.
class TMenuItemStyleVx : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override
    {
        if (type == CT_MenuItem) {
            if (QAction* item = OwnerDrawnItem(widget)) {
                const TMenuItemEventsVx* events = FindMenuItemEvents(item);
                if (events && events->OnMeasureItem) {
                    // No real canvas exists during layout, so a one-pixel image gives the handler
                    // a painter for its font metrics. It is given the menu's font, which it would
                    // not have by itself.
                    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
                    QPainter canvas(&device);
                    canvas.setFont(widget->font());
                    // The handler starts from the size proposed by Qt and may leave either value
                    // alone, as MeasureItem does with the width of a plain separator.
                    int width = size.width();
                    int height = size.height();
                    events->OnMeasureItem(item, &canvas, width, height);
                    return {width, height};
                }
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (QAction* item = OwnerDrawnItem(widget)) {
                const TMenuItemEventsVx* events = FindMenuItemEvents(item);
                if (events && events->OnAdvancedDrawItem) {
                    // Only selection, the enabled state and the tick are translated; odFocused and
                    // odDefault are not set here.
                    TOwnerDrawState state;
                    if (option->state & State_Selected)
                        state |= odSelected;
                    if (!(option->state & State_Enabled))
                        state |= odDisabled | odGrayed;
                    if (item->isChecked())
                        state |= odChecked;
                    // The handler changes font, pen and brush, which must not carry over to the
                    // next item painted with the same painter.
                    painter->save();
                    events->OnAdvancedDrawItem(item, painter, option->rect, state);
                    painter->restore();
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // An owner-drawn menu lays its items edge to edge, as the painter counts from 0.
        if ((metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)
            && IsOwnerDrawn(widget))
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    static bool IsOwnerDrawn(const QWidget* widget)
    {
        const auto* menu = qobject_cast<const TPopupMenuVx*>(widget);
        return menu && menu->OwnerDraw();
    }

    static QAction* OwnerDrawnItem(const QWidget* widget)
    {
        // The cast relies on IsOwnerDrawn having confirmed the type. The action is the one last
        // passed to initStyleOption, so it is right only while QMenu prepares the option before
        // each style call.
        return IsOwnerDrawn(widget) ? static_cast<const TPopupMenuVx*>(widget)->StyledAction() : nullptr;
    }
};

} // namespace

// The reference points into the hash and may become invalid when another item is added, so use it
// at once and don't keep it.
TMenuItemEventsVx& MenuItemEvents(QAction* AItem)
{
    auto& table = EventsTable();
    // Connects once per action. Without the removal, a new action allocated at the same address
    // would inherit the old one's events.
    if (!table.contains(AItem))
        GuardedConnect(AItem, &QObject::destroyed, AItem, [AItem] { EventsTable().remove(AItem); });
    return table[AItem];
}

// Looks up without inserting. A found entry can still hold empty functions, for instance after a
// null painter was set, so callers test the function too.
const TMenuItemEventsVx* FindMenuItemEvents(const QAction* AItem)
{
    const auto& table = EventsTable();
    const auto it = table.constFind(AItem);
    return it == table.constEnd() ? nullptr : &it.value();
}

// Only the first bar splits: "Open|Ctrl+O" gives "Open" and "Ctrl+O", while "A|B|C" gives "A" and
// "B|C".
void SplitMenuCaption(const QAction* AItem, QString& AText, QString& AShortCutText)
{
    const QString caption = AItem->text();
    const qsizetype bar = caption.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        AText = caption.left(bar);
        AShortCutText = caption.mid(bar + 1);
    } else {
        AText = caption;
        AShortCutText = AItem->shortcut().toString(QKeySequence::NativeText);
    }
}

// ---- TMenuItemPainterVx ----

TMenuItemPainterVx::TMenuItemPainterVx(QObject* AOwner)
    : QObject(AOwner), FInactiveFontColor(SchemeDisabledTextColor())
{
}

// Computed once and kept until Reset, so measuring and painting use the same height.
void TMenuItemPainterVx::CalcFontHeight()
{
    if (FFontSizeCalculated)
        return;
    FFontHeight = ScaleToUserDPI(-11);
    FFontSizeCalculated = true;
}

namespace {

// The platform's font height: negative for the character height in pixels.
void SetFontHeight(QFont& AFont, int AHeight)
{
    // QFont accepts only pixel sizes above zero, hence the lower limit of 1; a height of -11 gives
    // 11 pixels.
    AFont.setPixelSize(qMax(1, qAbs(AHeight)));
}

void SetPlainStyle(QFont& AFont)
{
    AFont.setBold(false);
    AFont.setItalic(false);
    AFont.setUnderline(false);
    AFont.setStrikeOut(false);
}

constexpr int kTextFlags
    = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextExpandTabs | Qt::TextDontClip;

} // namespace

// Paints in layers: strip and light area, selection, image and tick, then the texts. The selection
// covers the whole item, strip included, so it has to come before the content. Of State only
// odSelected is read; whether the item is enabled or ticked is asked of the action itself.
void TMenuItemPainterVx::AdvancedDrawItem(
    QObject* Sender, QPainter* ACanvas, const QRect& ARect, TOwnerDrawState State)
{
    if (!Sender)
        throw EAssertionFailed(QStringLiteral("Sender"), QStringLiteral("MenusVx"), 130);
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        throw EAssertionFailed(QStringLiteral("Sender is TMenuItem"), QStringLiteral("MenusVx"), 131);
    if (!ACanvas)
        throw EAssertionFailed(QStringLiteral("ACanvas"), QStringLiteral("MenusVx"), 132);
    QPainter& canvas = *ACanvas;

    QString text, shortCutText;
    SplitMenuCaption(item, text, shortCutText);

    // The strip's right edge counts from 0, whatever the item's left.
    const int stripRight = ScaleValue(6) + 16;
    QFont font = canvas.font();
    font.setFamily(FormFontFamily());
    canvas.setFont(font);
    // QRect includes its second corner, hence the -1. If ScaleValue(6) gives 6, the strip ends at
    // x = 21 and the light area starts at 22.
    canvas.fillRect(
        QRect(QPoint(ARect.left(), ARect.top()), QPoint(stripRight - 1, ARect.bottom())), Qc(clBtnFace));
    canvas.fillRect(QRect(QPoint(stripRight, ARect.top()), ARect.bottomRight()), Qc(clBtnHighlight));

    if (State & odSelected) {
        canvas.fillRect(ARect, Qc(SchemeColor(&TColorSchemeVx::MenuSelectedColor, clBtnFace)));
        if (ColorScheme && IsColorSet(ColorScheme->MenuSelectedFrameColor)) {
            canvas.save();
            canvas.setPen(Qc(ColorScheme->MenuSelectedFrameColor));
            canvas.setBrush(Qt::NoBrush);
            // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it
            // is shrunk by one to keep the frame inside the item.
            canvas.drawRect(ARect.adjusted(0, 0, -1, -1));
            canvas.restore();
        }
    }

    if (!IsSeparator(item)) {
        const int x = ScaleValue(3) + ARect.left();
        // Centres a 16-pixel image: for rows 0 to 21, y is 22 / 2 - 8 = 3, leaving three rows free
        // above and below.
        const int y = (ARect.top() + ARect.bottom() + 1) / 2 - 8;
        if (!item->icon().isNull())
            canvas.drawPixmap(
                x, y, item->icon().pixmap(16, 16, item->isEnabled() ? QIcon::Normal : QIcon::Disabled));
        // The tick goes to the same place as the icon and is painted over it when an item has
        // both.
        if (item->isChecked())
            DrawCheckMark16(canvas, x, y);

        QRect textRect(QPoint(stripRight + ScaleValue(5), ARect.top() + ScaleValue(3)),
            QPoint(ARect.right(), ARect.bottom() - ScaleValue(3)));
        canvas.setBrush(Qt::NoBrush);
        // The inactive colour was fetched when the painter was constructed, unlike the selection
        // colours, which are read from the scheme at each paint.
        canvas.setPen(Qc(item->isEnabled() ? clWindowText : FInactiveFontColor));
        CalcFontHeight();
        SetPlainStyle(font);
        SetFontHeight(font, FFontHeight);
        // The Central European character set needs nothing here: the text is Unicode.
        font.setStyleStrategy(
            TScreenVx::FontQuality() == fqClearType ? QFont::PreferAntialias : QFont::PreferDefault);
        canvas.setFont(font);
        canvas.drawText(textRect, kTextFlags, text);
        if (!shortCutText.isEmpty()) {
            const int right = textRect.right() + 1;
            // Leaves 14 pixels free at the right. With the right edge at 199 and a shortcut 40
            // pixels wide, the text starts at 146 and ends at 185. The rectangle can be altered
            // because the caption is already drawn.
            textRect.setLeft(right - (canvas.fontMetrics().horizontalAdvance(shortCutText) + 14));
            canvas.drawText(textRect, kTextFlags, shortCutText);
        }
    } else if (!item->statusTip().isEmpty()) {
        DrawSeparatorTitle(canvas, ARect, Qc(clBtnHighlight), Qc(clBtnHighlight), item->statusTip());
    } else {
        // The etched line: shadow above, highlight below.
        const int y = ARect.top() + ScaleValue(ARect.height() / 2);
        canvas.fillRect(QRect(stripRight, y, ARect.right() + 1 - stripRight, 1), Qc(clBtnShadow));
        canvas.fillRect(QRect(stripRight, y + 1, ARect.right() + 1 - stripRight, 1), Qc(clBtnHighlight));
    }
}

// The height is set before the sender is checked, so a sender that is no action still gets the
// normal item height and keeps its width.
void TMenuItemPainterVx::MeasureItem(QObject* Sender, QPainter* ACanvas, int& Width, int& Height)
{
    Height = ScaleValue(22);
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    const bool separator = IsSeparator(item);
    // Only a separator without a title is low; a titled one keeps the full item height to make
    // room for its text.
    if (separator && item->statusTip().isEmpty()) {
        Height = 7;
        return;
    }
    CalcFontHeight();
    QString text, shortCutText;
    if (separator)
        text = QStringLiteral("-");
    else
        SplitMenuCaption(item, text, shortCutText);
    // The mnemonic marker is not drawn as a character, so it must not add to the width.
    text.remove(QLatin1Char('&'));
    // Family comes from the canvas, while style and height are set as in AdvancedDrawItem.
    QFont font = ACanvas ? ACanvas->font() : QFont();
    SetPlainStyle(font);
    SetFontHeight(font, FFontHeight);
    const QFontMetrics metrics(font);
    // For example, a caption of 60 pixels and a shortcut of 40 give 142.
    Width = metrics.horizontalAdvance(text) + metrics.horizontalAdvance(shortCutText) + 42;
}

// ---- TPopupMenuVx ----

TPopupMenuVx::TPopupMenuVx(QWidget* AOwner) : QMenu(AOwner), FStyle(new TMenuItemStyleVx)
{
    FStyle->setParent(this);
    // setStyle does not take ownership, which is why the style is made a child of the menu first.
    setStyle(FStyle);
    // Separators keep their place (a titled one may well lead the menu).
    setSeparatorsCollapsible(false);
}

TPopupMenuVx::~TPopupMenuVx()
{
    // Detaches the style before deleting it, so that the base destructor does not work with a
    // deleted style.
    setStyle(nullptr);
    delete FStyle;
}

void TPopupMenuVx::SetOwnerDraw(bool Value)
{
    if (FOwnerDraw == Value)
        return;
    // Turning this off leaves the painter and the items' events in place; the style merely stops
    // using them.
    FOwnerDraw = Value;
    QEvent changed(QEvent::StyleChange); // lays the items out anew
    QCoreApplication::sendEvent(this, &changed);
}

void TPopupMenuVx::HookItem(QAction* AItem)
{
    TMenuItemEventsVx& events = MenuItemEvents(AItem);
    if (FPainter) {
        // The callbacks capture the painter itself, not the menu, so they keep calling it after
        // FPainter changes until the item is hooked again.
        TMenuItemPainterVx* painter = FPainter;
        events.OnAdvancedDrawItem = [painter](QObject* s, QPainter* c, const QRect& r, TOwnerDrawState st) {
            painter->AdvancedDrawItem(s, c, r, st);
        };
        events.OnMeasureItem
            = [painter](QObject* s, QPainter* c, int& w, int& h) { painter->MeasureItem(s, c, w, h); };
    } else {
        events.OnAdvancedDrawItem = nullptr;
        events.OnMeasureItem = nullptr;
    }
    // A sub-menu of the same kind draws its items the same way, those added later included.
    if (auto* sub = qobject_cast<TPopupMenuVx*>(AItem->menu()); sub && sub->FPainter != FPainter)
        sub->SetPainter(FPainter);
}

// FPainter is set first because HookItem reads it. A null painter empties the items' events but
// leaves the owner-draw setting as it is.
void TPopupMenuVx::SetPainter(TMenuItemPainterVx* Value)
{
    FPainter = Value;
    if (Value)
        SetOwnerDraw(true);
    ForEachItemOfMenu(this, [this](QAction* item) { HookItem(item); });
    // SetOwnerDraw sends nothing when owner drawing was already on, so this event makes the menu
    // lay out its items with the new events.
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(this, &changed);
}

TPopupMenuVx* TPopupMenuVx::AddSubMenu(const QString& ACaption)
{
    auto* sub = new TPopupMenuVx(this);
    sub->setTitle(ACaption);
    // Adding the item triggers actionEvent, which passes on this menu's painter if it has one;
    // otherwise a later SetPainter does so.
    addMenu(sub);
    return sub;
}

void TPopupMenuVx::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // Remembers the item for the style calls that follow. The field is mutable because this
    // override is const, and the cast is needed because the drawing events take a non-const
    // object.
    FStyledAction = const_cast<QAction*>(action);
}

void TPopupMenuVx::actionEvent(QActionEvent* e)
{
    QMenu::actionEvent(e);
    // Items added while no painter is set are not hooked here; SetPainter goes through them later.
    if (FPainter && (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved))
        HookItem(e->action());
}
