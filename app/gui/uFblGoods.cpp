/*
 * Sets a row of column captions above a plain-text memo inside one area that scrolls sideways, so
 * that both move together. BuildFblGoodsBox takes the caller's memo into that area and attaches an
 * event filter, which sizes the captions in character cells of the memo's font and does so again
 * when the font changes. The columns line up only in a fixed-pitch font such as FblGoodsFont
 * gives.
 */
#include "uFblGoods.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Characters per column, as the printed form has them.
constexpr int kColumnCells[] = {22, 24, 34, 16, 16};

// Sizes the captions to their columns in the memo's font, each time that font changes.
class CaptionPlacer : public QObject {
public:
    // The memo is the parent, so the placer lives as long as it does. The header and captions may
    // go earlier, so they are held by QPointer and tested before use.
    CaptionPlacer(QPlainTextEdit* memo, QHBoxLayout* header, const QList<QLabel*>& captions)
        : QObject(memo), m_memo(memo), m_header(header)
    {
        for (QLabel* l : captions)
            m_captions.append(l);
        memo->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_memo && event->type() == QEvent::FontChange)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QFontMetrics fm = m_memo->fontMetrics();
        int cells = 0, width = 0;
        for (int i = 0; i < m_captions.size() && i < int(std::size(kColumnCells)); ++i) {
            // With cells 8 pixels wide the right edges fall at 176, 368, 640, 768 and 896, so the
            // second caption is 368 - 176 = 192 wide.
            cells += kColumnCells[i];
            // Measured over the whole run so that rounding does not add up along the line.
            const int right = fm.horizontalAdvance(QString(cells, QLatin1Char(' ')));
            if (m_captions[i])
                m_captions[i]->setFixedWidth(right - width);
            // Moves on even when the caption is gone, so the later ones keep their widths.
            width = right;
        }
        // The first caption starts where the memo's text does.
        if (m_header)
            m_header->setContentsMargins(
                m_memo->frameWidth() + int(m_memo->document()->documentMargin()), 0, 0, 0);
        // Two cells to spare after the last column: 896 + 16 = 912 in the same example. In a
        // narrower area this minimum makes it scroll.
        m_memo->setMinimumWidth(width + 2 * fm.horizontalAdvance(QLatin1Char(' ')));
    }

    QPlainTextEdit* m_memo;
    QPointer<QHBoxLayout> m_header;
    QList<QPointer<QLabel>> m_captions;
};

} // namespace

const QStringList& FblGoodsCaptions()
{
    static const QStringList captions{QStringLiteral("Marks and number"),
        QStringLiteral("Number and kind of pck."), QStringLiteral("Description of goods"),
        QStringLiteral("Gross weight"), QStringLiteral("Measurement")};
    return captions;
}

QFont FblGoodsFont(int pointSize)
{
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::TypeWriter);
    // A font sized in pixels reports a point size of -1, which Qt does not accept here; such a
    // caller gets 8 points.
    fixed.setPointSize(pointSize > 0 ? pointSize : 8);
    return fixed;
}

FblGoodsBox BuildFblGoodsBox(QWidget* parent, QPlainTextEdit* memo)
{
    FblGoodsBox box;
    box.area = new QScrollArea(parent);
    box.area->setFrameShape(QFrame::NoFrame);
    box.area->setWidgetResizable(true);
    box.area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.area->setFocusPolicy(Qt::NoFocus); // the memo inside takes the focus
    auto* inner = new QWidget;
    box.column = new QVBoxLayout(inner);
    box.column->setContentsMargins(0, 0, 0, 0);
    box.column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    for (const QString& caption : FblGoodsCaptions()) {
        box.captions.append(new QLabel(caption, inner));
        header->addWidget(box.captions.last());
    }
    header->addStretch();
    box.column->addLayout(header);
    // From here the inner widget owns the memo, which is deleted with the area.
    memo->setParent(inner);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    box.column->addWidget(memo, 1);
    box.area->setWidget(inner);
    new CaptionPlacer(memo, header, box.captions);
    return box;
}
