// Painting of the tool bar and its buttons, plain or with gradients, and the custom-draw events.
#include "uToolBarVx.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>

namespace {

// The platform's shadow-colour function: lightness moved by delta on a 0..240 scale.
QColor ShadowColor(TColor color, int delta)
{
    // Qt keeps lightness on 0..255, so delta is rescaled: -25 becomes -26 and -50 becomes -53, as
    // the integer division drops the fraction. The clamp keeps very dark or very light colours in
    // range.
    QColor c = ColorToQColor(color).toHsl();
    const int l = qBound(0, c.lightness() + delta * 255 / 240, 255);
    // A grey has hue -1 in Qt, which fromHsl takes back as "no hue", so greys stay grey.
    return QColor::fromHsl(c.hslHue(), c.hslSaturation(), l).toRgb();
}

} // namespace

TColor TToolBarVx::DefaultGradientEndColor()
{
    return QColorToColor(ShadowColor(clBtnFace, -25));
}

// Tells the paint code whether a handler is set for this target and stage. The plain handlers take
// no stage and run before painting only, so after painting just the advanced ones count.
bool TToolBarVx::HasCustomDrawing(const QObject* Target, TCustomDrawStage Stage) const
{
    if (Target == this)
        return Stage == cdPrePaint
            ? bool(OnCustomDraw || OnAdvancedCustomDraw || OnCustomDrawButton || OnAdvancedCustomDrawButton)
            : bool(OnAdvancedCustomDraw || OnAdvancedCustomDrawButton);
    if (qobject_cast<const TToolButtonVx*>(Target))
        return Stage == cdPrePaint ? bool(OnCustomDrawButton || OnAdvancedCustomDrawButton)
                                   : bool(OnAdvancedCustomDrawButton);
    // A target that is neither this bar nor a button gets the default drawing.
    return false;
}

// Both handlers work on the same defaultDraw, the advanced one last, so its answer stands over the
// plain one's. With no handler set the result is true.
bool TToolBarVx::DoCustomDraw(const QRect& ARect, TCustomDrawStage Stage)
{
    bool defaultDraw = true;
    if (Stage == cdPrePaint && OnCustomDraw)
        OnCustomDraw(this, ARect, defaultDraw);
    if (OnAdvancedCustomDraw)
        OnAdvancedCustomDraw(this, ARect, Stage, defaultDraw);
    return defaultDraw;
}

bool TToolBarVx::DoCustomDrawButton(
    TToolButtonVx* Button, TCustomDrawState State, TCustomDrawStage Stage, TTBCustomDrawFlags& Flags)
{
    bool defaultDraw = true;
    if (Stage == cdPrePaint && OnCustomDrawButton)
        OnCustomDrawButton(this, Button, State, defaultDraw);
    if (OnAdvancedCustomDrawButton)
        OnAdvancedCustomDrawButton(this, Button, State, Stage, Flags, defaultDraw);
    return defaultDraw;
}

// Without gdoGradient this paints nothing, and whatever the caller has filled stays visible.
bool TToolBarVx::DrawGradientBar(QPainter& p, const QRect& ARect)
{
    if (FGradientDrawingOptions & gdoGradient) {
        QLinearGradient g(
            ARect.topLeft(), FGradientDirection == gdVertical ? ARect.bottomLeft() : ARect.topRight());
        g.setColorAt(0, ColorToQColor(FGradientStartColor));
        g.setColorAt(1, ColorToQColor(FGradientEndColor));
        p.fillRect(ARect, g);
    }
    return true;
}

void TToolBarVx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    bool defaultDraw = true;
    // The bar also counts as custom drawn when only button handlers are set; DoCustomDraw then
    // calls nothing and the default drawing goes on.
    if (HasCustomDrawing(this, cdPrePaint))
        defaultDraw = DoCustomDraw(r, cdPrePaint);
    if (defaultDraw) {
        // Captions draw the bar transparent too, for as long as they show.
        if (!FTransparent && !FShowCaptions)
            p.fillRect(r, ColorToQColor(FColor));
        // Comes after the plain fill and does not look at FTransparent, so a transparent bar still
        // gets its gradient.
        if (FDrawingStyle == dsGradient)
            DrawGradientBar(p, r);
        // A dark row above a light one makes the top edge look engraved.
        if (FEdgeBorders & ebTop) {
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(0, 0, width() - 1, 0);
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(0, 1, width() - 1, 1);
        }
    }
    // Runs even when the handler has turned the default drawing off; the answer no longer matters
    // here.
    if (HasCustomDrawing(this, cdPostPaint))
        DoCustomDraw(r, cdPostPaint);
}

bool TToolBarVx::DrawGradientButton(
    QPainter& p, TToolButtonVx* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags)
{
    const QRect r = Button->rect();
    if (FGradientDrawingOptions & gdoGradient) {
        // the cell shows the part of the bar's gradient behind it
        const QRect bar = Button->geometry();
        // The gradient is given in the button's coordinates, where the bar's corner lies at minus
        // the button's position. For a button at (40, 2) on a bar 300 wide, a horizontal gradient
        // runs from x = -40 to 260, so the button's left edge gets the colour found at 40 of 300.
        QLinearGradient g(-bar.topLeft(),
            FGradientDirection == gdVertical ? QPoint(-bar.left(), height() - bar.top())
                                             : QPoint(width() - bar.left(), -bar.top()));
        g.setColorAt(0, ColorToQColor(FGradientStartColor));
        g.setColorAt(1, ColorToQColor(FGradientEndColor));
        p.fillRect(r, g);
    } else {
        p.fillRect(r, ColorToQColor(FColor));
    }
    // Painted over the background. A handler that sets tbNoEdges in Flags suppresses both the
    // highlight and its border.
    if ((FGradientDrawingOptions & gdoHotTrack) && (State & (cdsHot | cdsSelected | cdsChecked))
        && !(Flags & tbNoEdges)) {
        const QColor hot = ColorToQColor(FHotTrackColor);
        p.fillRect(r, (State & cdsSelected) ? ShadowColor(FHotTrackColor, -25) : hot);
        p.setPen(ShadowColor(FHotTrackColor, -50));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so it is shrunk
        // to keep the right and bottom lines inside the button.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return true;
}

// Separators and dividers leave before the state is built, so the custom-draw handlers are not
// called for them.
void TToolButtonVx::paintEvent(QPaintEvent*)
{
    TToolBarVx* bar = FToolBar;
    if (!bar)
        return;
    QPainter p(this);
    const QRect r = rect();
    if (FStyle == tbsSeparator)
        return;
    if (FStyle == tbsDivider) {
        // The two lines sit side by side in the middle: a width of 8 gives x = 3 and 4.
        const int x = width() / 2 - 1;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(x, 1, x, height() - 2);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(x + 1, 1, x + 1, height() - 2);
        return;
    }
    TCustomDrawState state = 0;
    if (!isEnabled())
        state |= cdsDisabled;
    // A check button that is down reports cdsChecked, also while it is pressed; any other down or
    // pressed button reports cdsSelected.
    if (FDown || FPressed)
        state |= (FStyle == tbsCheck && FDown) ? cdsChecked : cdsSelected;
    if (IsHot())
        state |= cdsHot;
    if (FMarked)
        state |= cdsMarked;
    if (FIndeterminate)
        state |= cdsIndeterminate;
    // One variable for the whole paint: what a handler sets before painting reaches
    // DrawGradientButton and the post-paint call.
    TTBCustomDrawFlags flags = 0;
    // Unlike on the bar, a refusal here also skips the post-paint call.
    if (bar->HasCustomDrawing(this, cdPrePaint) && !bar->DoCustomDrawButton(this, state, cdPrePaint, flags))
        return;
    if (bar->DrawingStyle() == dsGradient) {
        bar->DrawGradientButton(p, this, state, flags);
    } else if (state & (cdsHot | cdsSelected | cdsChecked)) {
        // Dark top and left lines with light bottom and right ones look pressed in; swapped, they
        // look raised, as for a button that is only hot.
        const bool sunken = state & (cdsSelected | cdsChecked);
        p.setPen(palette().color(sunken ? QPalette::Mid : QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(sunken ? QPalette::Light : QPalette::Mid));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    QRect content = r.adjusted(3, 3, -3, -3);
    if (FStyle == tbsDropDown) {
        const int arrowW = TToolBarVx::DropdownArrowWidth();
        // The arrow is centred in a strip at the right edge, which is then taken off the content
        // so that the caption does not run under it.
        const QPoint c(width() - arrowW / 2, height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
        p.drawPolygon(QPolygon({c + QPoint(-3, -1), c + QPoint(3, -1), c + QPoint(0, 2)}));
        content.setRight(content.right() - arrowW);
    }
    // Disabled images win over hot ones, and an empty list falls back to the normal images. The
    // index is checked below against the list chosen here, as the lists may differ in length.
    const QList<QIcon>& images = !isEnabled() && !bar->DisabledImages().isEmpty() ? bar->DisabledImages()
        : (state & cdsHot) && !bar->HotImages().isEmpty()                         ? bar->HotImages()
                                                                                  : bar->Images();
    const bool caption = bar->ShowCaptions() && !FCaption.isEmpty();
    if (FImageIndex >= 0 && FImageIndex < images.size()) {
        // At most 16 pixels, less when a caption below needs the room: a button 30 high has 24 of
        // content, and a font height of 14 leaves an icon of 10.
        const int side = qMin(content.height() - (caption && !bar->List() ? fontMetrics().height() : 0), 16);
        QRect img(0, 0, side, side);
        if (caption && bar->List())
            img.moveTopLeft(QPoint(content.left(), content.center().y() - side / 2));
        else
            img.moveCenter(
                QPoint(content.center().x(), caption ? content.top() + side / 2 : content.center().y()));
        images[FImageIndex].paint(&p, img, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The caption gets what the icon leaves: in list mode a 16-pixel icon at x = 3 ends at 18,
        // so the text area starts at 21.
        if (caption) {
            if (bar->List())
                content.setLeft(img.right() + 3);
            else
                content.setTop(img.bottom() + 1);
        }
    }
    if (caption) {
        p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : ColorToQColor(clGrayText));
        // The mnemonic flag keeps the "&" out of the measured width, matching how drawText shows
        // it.
        const QString text
            = fontMetrics().elidedText(FCaption, Qt::ElideRight, content.width(), Qt::TextShowMnemonic);
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    }
    if (bar->HasCustomDrawing(this, cdPostPaint))
        bar->DoCustomDrawButton(this, state, cdPostPaint, flags);
}
