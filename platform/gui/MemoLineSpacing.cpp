/*
 * Gives a plain-text edit a document whose layout spaces its lines by a fixed pitch computed from
 * the font. An event filter sets the pitch when it is created and again on each font change, and
 * the layout corrects the line positions whenever a block's rectangle is asked for. The edit owns
 * the document and the filter.
 */
#include "gui/MemoLineSpacing.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtEndian>
#include <cmath>

namespace {

// The plain-text layout with every line in a slot of the full pitch, the line at the slot's
// bottom (the extra room goes above it, where the accents are).
class FullPitchLayout : public QPlainTextDocumentLayout {
public:
    explicit FullPitchLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) { }

    void setPitch(int pitch)
    {
        if (pitch == m_pitch)
            return;
        m_pitch = pitch;
        // Blocks already laid out have to be measured again at the new pitch, so the whole text is
        // marked as changed.
        requestUpdate();
        document()->markContentsDirty(0, document()->characterCount());
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        const QRectF plain = QPlainTextDocumentLayout::blockBoundingRect(block); // lays it out
        QTextLayout* layout = block.layout();
        if (!block.isVisible() || !layout || layout->lineCount() == 0)
            return plain;
        bool moved = false;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            const qreal y = i * m_pitch + std::max<qreal>(0, m_pitch - line.height());
            if (line.y() != y) {
                line.setPosition(QPointF(line.x(), y));
                moved = true;
            }
        }
        // The rectangle follows from the line positions, so the one taken before the move is out
        // of date.
        return moved ? QPlainTextDocumentLayout::blockBoundingRect(block) : plain;
    }

private:
    int m_pitch = 0;
};

// Follows the edit's font.
class FontFollower : public QObject {
public:
    FontFollower(QPlainTextEdit* edit, FullPitchLayout* layout)
        : QObject(edit), m_edit(edit), m_layout(layout)
    {
        m_layout->setPitch(FullLineSpacing(edit->font()));
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::FontChange)
            m_layout->setPitch(FullLineSpacing(m_edit->font()));
        // The event is only observed; the edit still has to handle it.
        return false;
    }

private:
    QPlainTextEdit* m_edit;
    FullPitchLayout* m_layout;
};

qint16 Int16At(const QByteArray& table, int offset)
{
    return qFromBigEndian<qint16>(table.constData() + offset);
}

} // namespace

int FullLineSpacing(const QFont& font)
{
    const int own = QFontMetrics(font).lineSpacing();
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray hhea = raw.isValid() ? raw.fontTable("hhea") : QByteArray();
    // The last value read below takes bytes 8 and 9, hence the minimum of ten.
    if (hhea.size() < 10 || raw.unitsPerEm() <= 0)
        return own;
    const qreal scale = raw.pixelSize() / raw.unitsPerEm();
    const int ascender = qRound(Int16At(hhea, 4) * scale);
    // Depth below the baseline is stored as a negative number: at a scale of 1/128, -400 becomes 3
    // pixels.
    const int descender = qRound(-Int16At(hhea, 6) * scale);
    const int lineGap = qRound(std::max<qint16>(0, Int16At(hhea, 8)) * scale);
    return std::max(own, ascender + descender + lineGap);
}

void UseFullLineSpacing(QPlainTextEdit* edit)
{
    auto* document = new QTextDocument(edit);
    auto* layout = new FullPitchLayout(document);
    // Must come before setDocument, as QPlainTextEdit accepts only documents with a
    // QPlainTextDocumentLayout.
    document->setDocumentLayout(layout);
    document->setDefaultFont(edit->font());
    edit->setDocument(document);
    edit->installEventFilter(new FontFollower(edit, layout));
}
