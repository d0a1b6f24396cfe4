/*
 * Renders the grid's buttons into images and keeps each finished image for reuse.
 * PaintCheckBoxButton describes the button it wants, the cache looks for an equal description, and
 * only a miss draws: check boxes through DrawCheckBoxBitmap, the other types through
 * DrawPlainButton. Style and palette are not part of the description, so stored images keep their
 * look until Clear.
 */
#include "ToolCtrlsVx.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// The grid's other buttons: the style's button panel with the button's sign.
void DrawPlainButton(QPainter& p, const TButtonBitmapInfoEh& info, const QRect& r)
{
    QStyle* style = QApplication::style();
    QStyleOption opt;
    opt.rect = r;
    opt.palette = QApplication::palette();
    opt.state = QStyle::State_None;
    if (info.Enabled)
        opt.state |= QStyle::State_Enabled;
    opt.state |= info.Pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (info.Active)
        opt.state |= QStyle::State_MouseOver;
    // A flat button loses only its panel; the sign below is still drawn.
    if (!info.Flat)
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p);
    switch (info.BitmapType) {
    case bcsDropDownEh: style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p); break;
    case bcsUpDownEh:
        style->drawPrimitive(
            info.DownDirect == bddUp ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, &p);
        break;
    case bcsPlusEh:
    case bcsMinusEh: {
        const QPoint c = r.center();
        p.setPen(
            opt.palette.color(info.Enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // Both ends belong to the line, so the stroke is 5 pixels long; plus adds the upright one.
        p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        if (info.BitmapType == bcsPlusEh)
            p.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
        break;
    }
    case bcsEllipsisEh:
        p.setPen(
            opt.palette.color(info.Enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("..."));
        break;
    case bcsCheckboxEh: break;
    }
}

} // namespace

const QImage& TButtonsBitmapCache::GetButtonBitmap(const TButtonBitmapInfoEh& AInfo)
{
    for (const Entry& e : FEntries)
        if (e.Info == AInfo)
            return e.Bitmap;
    // Negative sizes become 0. An image without area is null and cannot be painted on, but it is
    // stored like the others.
    QImage bmp(qMax(AInfo.Size.width(), 0), qMax(AInfo.Size.height(), 0), QImage::Format_RGB32);
    bmp.fill(Qt::white);
    if (!bmp.isNull()) {
        QPainter p(&bmp);
        if (AInfo.BitmapType == bcsCheckboxEh)
            DrawCheckBoxBitmap(p, 0, 0, AInfo.CheckState); // the same glyph in every button state
        else
            DrawPlainButton(p, AInfo, bmp.rect());
    }
    FEntries.push_back({AInfo, std::move(bmp)});
    return FEntries.back().Bitmap;
}

TButtonsBitmapCache& ButtonsBitmapCache()
{
    static TButtonsBitmapCache cache;
    return cache;
}

void PaintCheckBoxButton(
    QPainter& Canvas, const QRect& ARect, TCheckBoxState State, bool Enabled, bool Flat, bool Pressed)
{
    TButtonBitmapInfoEh info;
    info.Size = ARect.size();
    info.BitmapType = bcsCheckboxEh;
    // Active and DownDirect keep their defaults, so they cause no additional cache entries for
    // check boxes.
    info.CheckState = State;
    info.Enabled = Enabled;
    info.Flat = Flat;
    info.Pressed = Pressed;
    Canvas.drawImage(ARect.topLeft(), ButtonsBitmapCache().GetButtonBitmap(info));
}
