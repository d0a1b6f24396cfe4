// The grid's colours: its own and its parent's colour, the row colours, the footer colour and
// the line colours of the data cells, the footer, the fixed sections and the fixed area's edge.
#include "uDBGridVx.h"
#include "uDBGridVxParts.h"
#include "GraphicsVx.h"
#include "gui/GuardedCall.h"
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// Gives a grid whose cell lines have a colour of their own that colour; everything else is
// the application's style.
class TGridLineStyleVx : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            if (const auto* grid = qobject_cast<const TCustomDBGridVx*>(widget)) {
                const TColor line = const_cast<TCustomDBGridVx*>(grid)->GridColors().BrightColor;
                if (IsColorSet(line))
                    return int(ColorToQColor(line).rgba());
            }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every grid with coloured lines, freed with the application object.
QStyle* GridLineStyle()
{
    static QPointer<TGridLineStyleVx> style;
    if (!style) {
        style = new TGridLineStyleVx;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

QColor LineColor(TColor c)
{
    return IsColorSet(c) ? ColorToQColor(c) : QColor();
}

} // namespace

void TCustomDBGridVx::SetColor(TColor c)
{
    // Rows without colours of their own follow the grid's colour.
    if (m_colors.EvenRowColor == m_colors.Color)
        m_colors.EvenRowColor = c;
    if (m_colors.OddRowColor == m_colors.Color)
        m_colors.OddRowColor = c;
    m_colors.Color = c;
    m_colors.ParentColor = false;
    GridColorsChanged();
}

void TCustomDBGridVx::SetParentColor(bool v)
{
    m_colors.ParentColor = v;
    GridColorsChanged();
}

void TCustomDBGridVx::SetFooterColor(TColor c)
{
    m_colors.FooterColor = c;
    m_footer->update();
}

void TCustomDBGridVx::followParentColor()
{
    const QWidget* parent = parentWidget();
    if (!m_colors.ParentColor || !parent)
        return;
    const TColor c = QColorToColor(parent->palette().color(parent->backgroundRole()));
    if (c == m_colors.Color)
        return;
    if (m_colors.EvenRowColor == m_colors.Color)
        m_colors.EvenRowColor = c;
    if (m_colors.OddRowColor == m_colors.Color)
        m_colors.OddRowColor = c;
    m_colors.Color = c;
}

void TCustomDBGridVx::GridColorsChanged()
{
    if (m_colors.RowHighlight)
        m_optionsEh |= dghRowHighlight;
    else
        m_optionsEh &= ~dghRowHighlight;
    followParentColor();
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorToQColor(m_colors.Color));
    setPalette(p);
    // The application's style serves a grid with the style's own line colour.
    QStyle* lineStyle = GridLineStyle();
    if (IsColorSet(m_colors.BrightColor) && style() != lineStyle)
        setStyle(lineStyle);
    viewport()->update();
    m_title->viewport()->update();
    m_indicator->viewport()->update();
    m_footer->update();
}

QColor TCustomDBGridVx::RowColor(int row) const
{
    return ColorToQColor(row % 2 == 0 ? m_colors.EvenRowColor : m_colors.OddRowColor);
}

void TCustomDBGridVx::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    // The parent's palette reaches the grid as a change of its own.
    if ((e->type() == QEvent::ParentChange || e->type() == QEvent::PaletteChange) && m_colors.ParentColor) {
        const TColor was = m_colors.Color;
        followParentColor();
        if (m_colors.Color != was)
            GridColorsChanged();
    }
}

void TCustomDBGridVx::paintFailed(std::exception_ptr error)
{
    if (!m_paintFailed && !m_paintFailing)
        ReportAfterEvent(std::move(error), this);
    m_paintFailing = true;
}

void TCustomDBGridVx::paintEvent(QPaintEvent* e)
{
    m_paintFailing = false;
    QTableView::paintEvent(e);
    m_paintFailed = m_paintFailing;
    const QColor edge = LineColor(m_colors.VertAreaFrozenBorderColor);
    if (!edge.isValid() || m_frozenCols <= 0)
        return;
    // The right edge of the last frozen column, on the cell line that ends it.
    const QList<TColumnEh*> visible = VisibleColumns();
    const TColumnEh* last = visible.value(qMin(m_frozenCols, int(visible.size())) - 1);
    if (!last)
        return;
    const int x = columnViewportPosition(last->m_section) + columnWidth(last->m_section) - 1;
    QPainter painter(viewport());
    painter.setPen(edge);
    painter.drawLine(x, 0, x, viewport()->height() - 1);
}

void TCustomDBGridVx::paintFixedLines(QPainter& painter, const QRect& section, bool indicator) const
{
    painter.save();
    // The style may leave a clip of its own behind.
    painter.setClipRect(section);
    if (const QColor fixed = LineColor(m_colors.FixedHorzColor); fixed.isValid()) {
        painter.setPen(fixed);
        painter.drawLine(section.bottomLeft(), section.bottomRight());
        painter.drawLine(section.topRight(), section.bottomRight());
    }
    // Without frozen columns the fixed area ends with the indicator.
    if (const QColor edge = LineColor(m_colors.VertAreaFrozenBorderColor);
        indicator && edge.isValid() && m_frozenCols <= 0) {
        painter.setPen(edge);
        painter.drawLine(section.topRight(), section.bottomRight());
    }
    painter.restore();
}

QColor TCustomDBGridVx::FooterLineColor() const
{
    const QColor line = LineColor(m_colors.HorzAreaContraBorderColor);
    return line.isValid() ? line : m_footer->palette().color(QPalette::Mid);
}
