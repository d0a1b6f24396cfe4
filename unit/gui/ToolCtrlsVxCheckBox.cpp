/*
 * Brings the shared check-box bitmaps to two kinds of control: data-aware check boxes through an
 * installed painter callback, and TAdvOfficeCheckBoxVx, which paints itself. The office control
 * works out its glyph position from size, font and alignment at each paint, so its setters just
 * store a value and request a repaint.
 */
#include "ToolCtrlsVx.h"

#include "gui/DbCheckBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kGlyphSize = 13;
constexpr int kGlyphTextGap = 4;
} // namespace

void InstallCheckBoxPainter()
{
    DbCheckBox::setIndicatorPainter([](QPainter& painter, const QRect& indicator, Qt::CheckState state) {
        // An indicator 17 wide puts the glyph 2 pixels in; one narrower than 13 gives a zero or
        // negative offset.
        const QPoint at(indicator.left() + (indicator.width() - kGlyphSize) / 2,
            indicator.top() + (indicator.height() - kGlyphSize) / 2);
        DrawCheckBoxBitmap(painter, at.x(), at.y(), CheckBoxStateOf(state));
    });
}

TAdvOfficeCheckBoxVx::TAdvOfficeCheckBoxVx(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
}

void TAdvOfficeCheckBoxVx::SetButtonVertAlign(TTextLayout v)
{
    FButtonVertAlign = v;
    update();
}

void TAdvOfficeCheckBoxVx::SetAlignment(Qt::Alignment v)
{
    FAlignment = v;
    update();
}

bool TAdvOfficeCheckBoxVx::GlyphRight() const
{
    return FAlignment.testFlag(Qt::AlignRight) || layoutDirection() == Qt::RightToLeft;
}

QPoint TAdvOfficeCheckBoxVx::GlyphPos() const
{
    return OfficeCheckBoxGlyphPos(size(), FButtonVertAlign, fontMetrics().height(), GlyphRight());
}

QSize TAdvOfficeCheckBoxVx::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int textWidth = text().isEmpty() ? 0 : kGlyphTextGap + fm.horizontalAdvance(text());
    // The extra pixel matches the one left free beside a right-hand glyph. A caption 40 wide in a
    // 16-pixel font gives 58 x 20.
    return QSize(kGlyphSize + 1 + textWidth, qMax(kGlyphSize + 4, fm.height() + 4));
}

void TAdvOfficeCheckBoxVx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPoint g = GlyphPos();
    DrawCheckBoxBitmap(p, g.x(), g.y(), CheckBoxStateOf(checkState()));
    if (text().isEmpty())
        return;
    QRect textRect = rect();
    if (GlyphRight())
        textRect.setRight(g.x() - kGlyphTextGap);
    else
        textRect.setLeft(g.x() + kGlyphSize + kGlyphTextGap);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignVCenter | (GlyphRight() ? Qt::AlignRight : Qt::AlignLeft), text());
}

bool TAdvOfficeCheckBoxVx::hitButton(const QPoint& pos) const
{
    // The whole control reacts to a click, including the empty space beyond the caption.
    return rect().contains(pos);
}
