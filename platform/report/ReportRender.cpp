#include "ReportRender.h"

#include "ReportTextLayout.h"
#include "gui/FormFont.h"

#include <QFont>
#include <QGlyphRun>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <algorithm>

namespace {

// Inner gap between a memo's box and its text, in mm.
constexpr double kMemoPadX = 0.6;
constexpr double kMemoPadY = 0.3;

// The font of a text as drawn on a device: the family (Tahoma as the forms name it) and the
// point size at the device's resolution, so that the text's height in mm is the same on every
// device: size pt = size/72 inch = size*25.4/72 mm = that many mm * pixelsPerMm units.
void setDeviceFont(
    ReportTextKey& key, const ReportFont& f, const ReportRenderTarget& t, const QPaintDevice* device)
{
    // The library registers Tahoma (or names its stand-in) for the forms; the reports share it.
    static const QString tahoma = FormFontFamily();
    key.family = f.family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 ? tahoma : f.family;
    key.deviceDpi = device ? device->logicalDpiY() : 96;
    key.pointSize = std::max(0.1, f.size * t.pixelsPerMm * 25.4 / key.deviceDpi);
    key.bold = f.bold;
    key.italic = f.italic;
    key.underline = f.underline;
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

// Frame and line strokes of a page, gathered and drawn together (one pen setting and one
// drawing call per line width) rather than object by object.
class StrokeBatch {
public:
    void addRect(double widthMm, const QRectF& r) { group(widthMm).rects.append(r); }
    void addLine(double widthMm, const QLineF& l) { group(widthMm).lines.append(l); }

    void flush(QPainter& p, const ReportRenderTarget& t)
    {
        for (Group& g : m_groups) {
            p.setPen(linePen(g.widthMm, t));
            p.setBrush(Qt::NoBrush);
            if (!g.rects.isEmpty())
                p.drawRects(g.rects.constData(), int(g.rects.size()));
            if (!g.lines.isEmpty())
                p.drawLines(g.lines.constData(), int(g.lines.size()));
        }
        m_groups.clear();
    }

private:
    struct Group {
        double widthMm = 0;
        QList<QRectF> rects;
        QList<QLineF> lines;
    };
    Group& group(double widthMm)
    {
        for (Group& g : m_groups)
            if (g.widthMm == widthMm)
                return g;
        m_groups.append(Group{widthMm, {}, {}});
        return m_groups.last();
    }
    QList<Group> m_groups;
};

// Glyphs of consecutive texts in the same font, drawn as one run: one text object in a PDF
// instead of one per line.
class TextBatch {
public:
    bool accepts(const QGlyphRun& run) const
    {
        return m_glyphs.isEmpty()
            || (run.rawFont() == m_font && run.underline() == m_underline && run.overline() == m_overline
                && run.strikeOut() == m_strikeOut);
    }
    void add(const QGlyphRun& run, const QPointF& offset)
    {
        if (m_glyphs.isEmpty()) {
            m_font = run.rawFont();
            m_underline = run.underline();
            m_overline = run.overline();
            m_strikeOut = run.strikeOut();
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const qsizetype n = std::min(glyphs.size(), positions.size());
        for (qsizetype i = 0; i < n; ++i) {
            m_glyphs.append(glyphs[i]);
            m_positions.append(positions[i] + offset);
        }
    }
    void flush(QPainter& p)
    {
        if (m_glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        run.setUnderline(m_underline);
        run.setOverline(m_overline);
        run.setStrikeOut(m_strikeOut);
        p.drawGlyphRun(QPointF(), run);
        m_glyphs.clear();
        m_positions.clear();
    }

private:
    QRawFont m_font;
    bool m_underline = false;
    bool m_overline = false;
    bool m_strikeOut = false;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

int memoFlags(const ReportObject& o)
{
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
    return flags;
}

// The text box of a memo's box: the inner gap left free on each side.
QRectF memoInner(const QRectF& box, const ReportRenderTarget& t)
{
    return box.adjusted(kMemoPadX * t.pixelsPerMm, kMemoPadY * t.pixelsPerMm, -kMemoPadX * t.pixelsPerMm,
        -kMemoPadY * t.pixelsPerMm);
}

// What the layout of a memo's text depends on, on the painter's device: line breaks as "\n".
ReportTextKey memoKey(const ReportObject& o, const QString& text, const QSizeF& inner,
    const ReportRenderTarget& t, const QPainter& p)
{
    ReportTextKey key;
    setDeviceFont(key, o.font, t, p.device());
    key.box = inner;
    key.flags = memoFlags(o);
    key.direction = p.layoutDirection();
    key.text = text;
    key.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return key;
}

// Draws the objects of one page in their order. Strokes and text are gathered and drawn in
// batches: black strokes and text look the same in any order, and whatever covers (a fill, a
// picture, a text of another colour) first has everything gathered before it drawn.
class PageDrawing {
public:
    PageDrawing(QPainter& painter, const ReportRenderTarget& target) : p(painter), t(target) { }

    void memo(const ReportPreparedObject& po, const QRectF& r, const QString& copyName)
    {
        const ReportObject& o = po.object;
        if (o.fill.isValid()) {
            flush();
            p.fillRect(r, o.fill);
        }
        const QString text = po.textForCopy(copyName);
        if (!text.isEmpty())
            memoText(o, text, r, memoInner(r, t));
        if (o.frameSides & FrameLeft)
            m_strokes.addLine(o.lineWidth, QLineF(r.topLeft(), r.bottomLeft()));
        if (o.frameSides & FrameTop)
            m_strokes.addLine(o.lineWidth, QLineF(r.topLeft(), r.topRight()));
        if (o.frameSides & FrameRight)
            m_strokes.addLine(o.lineWidth, QLineF(r.topRight(), r.bottomRight()));
        if (o.frameSides & FrameBottom)
            m_strokes.addLine(o.lineWidth, QLineF(r.bottomLeft(), r.bottomRight()));
    }

    void picture(const ReportPreparedObject& po, const QRectF& r)
    {
        if (po.image.isNull() || r.isEmpty())
            return;
        flush();
        QRectF target = r;
        if (po.object.keepAspect) {
            const QSizeF size = QSizeF(po.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.left() + (r.width() - size.width()) / 2,
                r.top() + (r.height() - size.height()) / 2, size.width(), size.height());
        }
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, po.image);
        p.restore();
    }

    void line(const ReportObject& o, const QRectF& r)
    {
        m_strokes.addLine(o.lineWidth, QLineF(r.topLeft(), r.bottomRight()));
    }

    void frame(const ReportObject& o, const QRectF& r)
    {
        if (o.fill.isValid()) {
            flush();
            p.fillRect(r, o.fill);
        }
        m_strokes.addRect(o.lineWidth, r);
    }

    // Draws everything gathered so far.
    void flush()
    {
        m_text.flush(p);
        m_strokes.flush(p, t);
    }

private:
    // frame is the memo's box, inner the text's box within it.
    void memoText(const ReportObject& o, const QString& text, const QRectF& frame, const QRectF& inner)
    {
        if (p.pen().color() != o.font.color || p.pen().style() != Qt::SolidLine) {
            flush();
            p.setPen(o.font.color);
        }
        const ReportTextKey key = memoKey(o, text, inner.size(), t, p);
        if (!ReportTextLayouts::canLayout(key.text)) {
            flush();
            p.save();
            p.setClipRect(frame, Qt::IntersectClip);
            p.setFont(key.font());
            p.drawText(inner, key.flags, key.text);
            p.restore();
            return;
        }
        const ReportTextBlock& block = ReportTextLayouts::instance().layout(key, p);
        if (block.runs.isEmpty())
            return;
        // The text never shows outside its frame, nor outside its box when its lines overflow.
        // A device unit around the ink covers its anti-aliased edge.
        const QRectF ink = block.ink.translated(inner.topLeft()).adjusted(-1, -1, 1, 1);
        if (block.fitsBox && frame.contains(ink)) {
            for (const QGlyphRun& run : block.runs) {
                if (!m_text.accepts(run))
                    m_text.flush(p);
                m_text.add(run, inner.topLeft());
            }
            return;
        }
        flush();
        p.save();
        p.setClipRect(block.fitsBox ? frame : inner, Qt::IntersectClip);
        for (const QGlyphRun& run : block.runs)
            p.drawGlyphRun(inner.topLeft(), run);
        p.restore();
    }

    QPainter& p;
    const ReportRenderTarget& t;
    StrokeBatch m_strokes;
    TextBatch m_text;
};

} // namespace

ReportTextFit ReportMemoFit(
    QPainter& painter, const ReportObject& memo, const QString& text, const ReportRenderTarget& target)
{
    const QRectF box(QPointF(), memo.rect.size() * target.pixelsPerMm);
    return ReportTextLayouts::instance().fit(
        memoKey(memo, text, memoInner(box, target).size(), target, painter), painter);
}

QSizeF ReportPaperSize(const ReportPage& page)
{
    const double shortSide = std::min(page.width, page.height);
    const double longSide = std::max(page.width, page.height);
    return page.orientation == ReportOrientation::Landscape ? QSizeF(longSide, shortSide)
                                                            : QSizeF(shortSide, longSide);
}

void RenderReportPage(
    QPainter& p, const ReportPreparedPage& page, const ReportRenderTarget& t, const QString& copyName)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF pageOrigin(page.page.leftMargin, page.page.topMargin);
    PageDrawing drawing(p, t);
    for (const ReportPreparedObject& po : page.objects) {
        const ReportObject& o = po.object;
        const QRectF r = toDevice(o.rect, t, pageOrigin);
        switch (o.kind) {
        case ReportObjectKind::Memo: drawing.memo(po, r, copyName); break;
        case ReportObjectKind::Picture: drawing.picture(po, r); break;
        case ReportObjectKind::Line: drawing.line(o, r); break;
        case ReportObjectKind::Frame: drawing.frame(o, r); break;
        }
    }
    drawing.flush();
    p.restore();
}
