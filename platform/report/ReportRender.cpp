#include "ReportRender.h"

#include "uFormVx.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Inner gap between a memo's box and its text, in mm.
constexpr double kMemoPadX = 0.6;
constexpr double kMemoPadY = 0.3;

QFont deviceFont(const ReportFont& f, const ReportRenderTarget& t, const QPaintDevice* device)
{
    // The library registers Tahoma (or names its stand-in) for the forms; the reports share it.
    static const QString tahoma = FormFontFamily();
    QFont font(f.family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 ? tahoma : f.family);
    // Point size at the device's resolution so that the text's height in mm is the same on
    // every device: size pt = size/72 inch = size*25.4/72 mm = that many mm * pixelsPerMm units.
    const int dpi = device ? device->logicalDpiY() : 96;
    font.setPointSizeF(std::max(0.1, f.size * t.pixelsPerMm * 25.4 / dpi));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

QRectF toDevice(const QRectF& mm, const ReportRenderTarget& t, const QPointF& pageOrigin)
{
    return QRectF(t.origin.x() + (pageOrigin.x() + mm.left()) * t.pixelsPerMm,
                  t.origin.y() + (pageOrigin.y() + mm.top()) * t.pixelsPerMm, mm.width() * t.pixelsPerMm,
                  mm.height() * t.pixelsPerMm);
}

QPen linePen(double widthMm, const ReportRenderTarget& t, const QColor& color = Qt::black)
{
    QPen pen(color);
    pen.setWidthF(std::max(1.0, widthMm * t.pixelsPerMm));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawMemo(QPainter& p, const ReportPreparedObject& po, const QRectF& r, const ReportRenderTarget& t,
              const QString& copyName)
{
    const ReportObject& o = po.object;
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    const QString text = po.textForCopy(copyName);
    if (!text.isEmpty()) {
        int flags = 0;
        switch (o.hAlign) {
        case ReportHAlign::Left: flags |= Qt::AlignLeft; break;
        case ReportHAlign::Center: flags |= Qt::AlignHCenter; break;
        case ReportHAlign::Right: flags |= Qt::AlignRight; break;
        }
        switch (o.vAlign) {
        case ReportVAlign::Top: flags |= Qt::AlignTop; break;
        case ReportVAlign::Center: flags |= Qt::AlignVCenter; break;
        case ReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
        }
        if (o.wordWrap)
            flags |= Qt::TextWordWrap;
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.setFont(deviceFont(o.font, t, p.device()));
        p.setPen(o.font.color);
        const QRectF inner = r.adjusted(kMemoPadX * t.pixelsPerMm, kMemoPadY * t.pixelsPerMm,
                                        -kMemoPadX * t.pixelsPerMm, -kMemoPadY * t.pixelsPerMm);
        p.drawText(inner, flags, shown);
        p.restore();
    }
    if (o.frameSides) {
        p.setPen(linePen(o.lineWidth, t));
        if (o.frameSides & FrameLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frameSides & FrameTop)
            p.drawLine(r.topLeft(), r.topRight());
        if (o.frameSides & FrameRight)
            p.drawLine(r.topRight(), r.bottomRight());
        if (o.frameSides & FrameBottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void drawPicture(QPainter& p, const ReportPreparedObject& po, const QRectF& r)
{
    if (po.image.isNull() || r.isEmpty())
        return;
    QRectF target = r;
    if (po.object.keepAspect) {
        const QSizeF size = QSizeF(po.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                        size.width(), size.height());
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, po.image);
    p.restore();
}

} // namespace

QSizeF ReportPaperSize(const ReportPage& page)
{
    const double shortSide = std::min(page.width, page.height);
    const double longSide = std::max(page.width, page.height);
    return page.orientation == ReportOrientation::Landscape ? QSizeF(longSide, shortSide)
                                                            : QSizeF(shortSide, longSide);
}

void RenderReportPage(QPainter& p, const ReportPreparedPage& page, const ReportRenderTarget& t,
                      const QString& copyName)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF pageOrigin(page.page.leftMargin, page.page.topMargin);
    for (const ReportPreparedObject& po : page.objects) {
        const ReportObject& o = po.object;
        const QRectF r = toDevice(o.rect, t, pageOrigin);
        switch (o.kind) {
        case ReportObjectKind::Memo:
            drawMemo(p, po, r, t, copyName);
            break;
        case ReportObjectKind::Picture:
            drawPicture(p, po, r);
            break;
        case ReportObjectKind::Line:
            p.setPen(linePen(o.lineWidth, t));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportObjectKind::Frame:
            if (o.fill.isValid())
                p.fillRect(r, o.fill);
            p.setPen(linePen(o.lineWidth, t));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
    }
    p.restore();
}
