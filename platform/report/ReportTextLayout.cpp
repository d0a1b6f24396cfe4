#include "ReportTextLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

namespace {

// Enough for every place of several layouts at a few zoom levels; beyond it the cache starts
// again rather than grow without end.
constexpr qsizetype kMaxBlocks = 4096;

// QPainter's own character rules for drawText: CR is a space, LF a line break, a tab a space.
QString painterText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    return out;
}

// The font as the painter's drawText would use it: completed from the device's default font
// and bound to the device's resolution.
QFont painterFont(const QFont& wanted, QPainter& painter)
{
    const QFont previous = painter.font();
    painter.setFont(wanted);
    const QFont font = painter.font();
    painter.setFont(previous);
    return font;
}

// A text laid out line by line as drawText places its lines: on whole device units in the
// painter's font; with stopAtBottom, no line after the first one that reaches the box's bottom.
struct PlacedLines {
    QTextLayout layout;
    qreal height = 0;
    qreal width = 0;
    qreal yOffset = 0; // of the vertical alignment

    PlacedLines(const ReportTextKey& key, QPainter& painter, bool stopAtBottom)
    {
        const QString text = painterText(key.text);
        if (text.isEmpty())
            return;
        const QFont font = painterFont(key.font(), painter);
        layout.setText(text);
        layout.setFont(font);
        QTextOption option;
        option.setTextDirection(key.direction);
        option.setAlignment(Qt::AlignLeft); // aligned by the caller, line by line
        layout.setTextOption(option);
        layout.setCacheEnabled(true);

        const bool wrap = key.flags & Qt::TextWordWrap;
        const qreal lineWidth = wrap ? qMax<qreal>(0, key.box.width()) : qreal(0x01000000);
        const qreal leading = QFontMetricsF(font).leading();
        height = -leading;
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            height += leading;
            height = qCeil(height);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            width = qMax(width, line.naturalTextWidth());
            if (stopAtBottom && height >= key.box.height())
                break;
        }
        layout.endLayout();
        if (key.flags & Qt::AlignBottom)
            yOffset = key.box.height() - height;
        else if (key.flags & Qt::AlignVCenter)
            yOffset = (key.box.height() - height) / 2;
    }
    bool isEmpty() const { return layout.lineCount() == 0; }
};

// Whether a placed line lies within the box's height; a device unit of slack, so that a
// line ending on the box's edge counts as whole.
bool IsWhole(const PlacedLines& placed, const QTextLine& line, const QSizeF& box)
{
    const qreal top = line.y() + placed.yOffset;
    return top >= -1 && top + line.height() <= box.height() + 1;
}

// The lines to draw: those the box holds whole, or all of them when it holds none.
QList<int> WholeLines(const PlacedLines& placed, const QSizeF& box)
{
    QList<int> whole;
    QList<int> all;
    for (int i = 0; i < placed.layout.lineCount(); ++i) {
        all << i;
        if (IsWhole(placed, placed.layout.lineAt(i), box))
            whole << i;
    }
    return whole.isEmpty() ? all : whole;
}

ReportTextBlock layOut(const ReportTextKey& key, QPainter& painter)
{
    ReportTextBlock block;
    const PlacedLines placed(key, painter, true);
    if (placed.isEmpty())
        return block;
    const QTextLayout& layout = placed.layout;
    const qreal width = placed.width;
    const qreal height = placed.height;
    const qreal yOffset = placed.yOffset;
    qreal xOffset = 0;
    if (key.flags & Qt::AlignRight)
        xOffset = key.box.width() - width;
    else if (key.flags & Qt::AlignHCenter)
        xOffset = (key.box.width() - width) / 2;
    block.fitsBox = QRectF(QPointF(), key.box).contains(QRectF(xOffset, yOffset, width, height));
    // A line the box does not hold whole is left off rather than cut through its letters;
    // a box too low for any whole line shows what it can of them.
    const QList<int> shown = WholeLines(placed, key.box);

    for (const int i : shown) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (key.flags & Qt::AlignRight)
            x = key.box.width() - advance;
        else if (key.flags & Qt::AlignHCenter)
            x = (key.box.width() - advance) / 2;
        const QPointF offset(x, yOffset);
        for (QGlyphRun run : line.glyphRuns()) {
            const QRawFont runFont = run.rawFont();
            // Blank glyphs (spaces) draw nothing; left out, they need not be written at all.
            const QList<quint32> blanks = runFont.glyphIndexesForString(QStringLiteral(" \u00a0"));
            const QList<quint32> allGlyphs = run.glyphIndexes();
            const QList<QPointF> allPositions = run.positions();
            QList<quint32> glyphs;
            QList<QPointF> positions;
            for (qsizetype g = 0; g < allGlyphs.size() && g < allPositions.size(); ++g) {
                const QRectF glyphInk = runFont.boundingRect(allGlyphs[g]);
                if (blanks.contains(allGlyphs[g]) && glyphInk.isEmpty())
                    continue;
                glyphs.append(allGlyphs[g]);
                positions.append(allPositions[g] + offset);
                block.ink |= glyphInk.translated(positions.last());
            }
            if (glyphs.isEmpty())
                continue;
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            block.runs.append(run);
        }
    }
    return block;
}

} // namespace

QFont ReportTextKey::font() const
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

size_t qHash(const ReportTextKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, key.family, key.pointSize, key.bold, key.italic, key.underline,
        key.deviceDpi, key.box.width(), key.box.height(), key.flags, int(key.direction));
}

ReportTextLayouts& ReportTextLayouts::instance()
{
    static ReportTextLayouts layouts;
    return layouts;
}

ReportTextFit ReportTextLayouts::fit(const ReportTextKey& key, QPainter& painter)
{
    if (const auto it = m_fits.constFind(key); it != m_fits.cend())
        return *it;
    if (m_fits.size() >= kMaxBlocks)
        m_fits.clear();
    ReportTextFit fit;
    const PlacedLines placed(key, painter, false);
    const QTextLayout& layout = placed.layout;
    fit.lines = layout.lineCount();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A device unit of slack: a line that ends on the box's edge is shown whole.
        if (!IsWhole(placed, line, key.box) || line.naturalTextWidth() > key.box.width() + 2)
            ++fit.cut;
    }
    m_fits.insert(key, fit);
    return fit;
}

bool ReportTextLayouts::canLayout(const QString& text)
{
    return !text.contains(QChar(0x9c));
}

const ReportTextBlock& ReportTextLayouts::layout(const ReportTextKey& key, QPainter& painter)
{
    if (const auto it = m_blocks.constFind(key); it != m_blocks.cend())
        return *it;
    if (m_blocks.size() >= kMaxBlocks)
        m_blocks.clear();
    return *m_blocks.insert(key, layOut(key, painter));
}
