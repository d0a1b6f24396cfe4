#pragma once
// Memo text laid out once and drawn as glyph runs.
//
// Laying out text (shaping, line breaking) is most of the cost of drawing a report page, and
// the same texts come again and again: every waybill has the same captions, and the preview
// repaints the same page. The layouts are kept by font, device resolution, box size, flags and
// text, so a text is shaped once per session for each place and size it is drawn at. Reports
// are drawn on the GUI thread only, which owns the cache.
//
// The layout follows QPainter::drawText(rect, flags, text) for the flags a memo uses
// (horizontal and vertical alignment, word wrap): lines placed on whole device units, lines
// past the box's bottom not laid out, each line aligned by its own advance.
//
//   const ReportTextBlock& block = ReportTextLayouts::instance().layout(key, painter);
//   if (!block.fitsBox) ... clip to the box ...
//   else if (!frame.contains(block.ink.translated(box.topLeft()))) ... clip to the frame ...
//   for (const QGlyphRun& run : block.runs)
//       painter.drawGlyphRun(box.topLeft(), run);

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// What a layout depends on: the text, the font as asked for (before it is bound to a
// device), the device's resolution, the box, the flags and the painter's direction.
struct ReportTextKey {
    QString text; // line breaks as "\n"
    QString family;
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int deviceDpi = 96;
    QSizeF box; // the text's box in device units
    int flags = 0; // Qt::AlignmentFlag and Qt::TextWordWrap
    Qt::LayoutDirection direction = Qt::LeftToRight; // the painter's

    QFont font() const;
    bool operator==(const ReportTextKey& other) const = default;
};

size_t qHash(const ReportTextKey& key, size_t seed = 0) noexcept;

struct ReportTextBlock {
    // Positioned from the box's top left corner.
    QList<QGlyphRun> runs;
    // The lines stay inside the box; otherwise the text is clipped to the box.
    bool fitsBox = true;
    // Where the glyphs' ink reaches (accents above capitals may rise above the line), from
    // the box's top left; the text is clipped to its frame when the ink leaves the frame.
    QRectF ink;
};

// How a text fits its box: its lines as laid out there (wrapped when the box wraps), and how
// many of them the box does not show whole (below or above it, or wider than it).
struct ReportTextFit {
    int lines = 0;
    int cut = 0;
};

class ReportTextLayouts {
public:
    static ReportTextLayouts& instance();

    // The layout of key's text for painter's device; made on first use. The reference stays
    // valid until the next call.
    const ReportTextBlock& layout(const ReportTextKey& key, QPainter& painter);

    // How key's text fits its box on painter's device, every line laid out; kept as the
    // layouts are (a document is measured before each print or export of it).
    ReportTextFit fit(const ReportTextKey& key, QPainter& painter);

    // Texts QPainter treats in ways of its own (length variants) are drawn by drawText.
    static bool canLayout(const QString& text);

private:
    QHash<ReportTextKey, ReportTextBlock> m_blocks;
    QHash<ReportTextKey, ReportTextFit> m_fits;
};
