/*
 * Paints north-facing tabs and the page frame in fixed colours and hands every other element to
 * the wrapped style. Apply puts the one style object on a page control and its tab bar; Qt then
 * calls the drawing and metric overrides as it lays out and paints. The overrides keep no state,
 * so one object can serve several page controls, but it must outlive them, since setStyle takes no
 * ownership.
 */
#include "OfficePagerStyler.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

namespace {

// How much lower a tab that is not selected starts than the selected one.
constexpr int kUnselectedDrop = 2;

// False also for a null option or one of another type, as the cast then gives null; tabs on other
// sides keep the wrapped style's look.
bool IsNorthTab(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && (tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::TriangularNorth);
}

} // namespace

// A style of the application's kind beneath (the proxy owns it, so not the application's own).
TOfficePagerStyler::TOfficePagerStyler() : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

void TOfficePagerStyler::Apply(QTabWidget& pages)
{
    pages.setStyle(this);
    // A style set on a widget does not reach its children, so the tab bar needs its own call.
    pages.tabBar()->setStyle(this);
    // The hot line follows the mouse.
    pages.tabBar()->setAttribute(Qt::WA_Hover, true);
}

void TOfficePagerStyler::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element != CE_TabBarTabShape || !IsNorthTab(option)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool selected = option->state & State_Selected;
    // A selected tab is hot even when disabled; an unselected one must be enabled and under the
    // mouse.
    const bool hot = selected || ((option->state & State_MouseOver) && (option->state & State_Enabled));
    QRect r = option->rect;
    if (!selected)
        r.adjust(0, kUnselectedDrop, 0, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (selected) {
        painter->fillRect(r, QColor(PageColor));
    } else {
        QLinearGradient shade(r.topLeft(), r.bottomLeft());
        shade.setColorAt(0, QColor(TabTopColor));
        shade.setColorAt(1, QColor(TabBottomColor));
        painter->fillRect(r, shade);
    }
    // The frame: both sides and the top, with cut corners; the selected tab stays open at the
    // bottom, where it joins its page.
    painter->setPen(QColor(BorderColor));
    // The unselected drop moved only the top: in a tab 20 high from 0, an unselected tab's sides
    // run from 4 to 19, a selected one's from 2 to 20.
    const int bottom = selected ? r.bottom() + 1 : r.bottom();
    painter->drawLine(r.left(), r.top() + 2, r.left(), bottom);
    painter->drawLine(r.right(), r.top() + 2, r.right(), bottom);
    painter->drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
    painter->drawPoint(r.left() + 1, r.top() + 1);
    painter->drawPoint(r.right() - 1, r.top() + 1);
    // Comes after the frame because it paints over the top edge and both corner points.
    if (hot) {
        painter->setPen(QColor(HotEdgeColor));
        painter->drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
        painter->setPen(QColor(HotLineColor));
        painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        painter->drawLine(r.left() + 1, r.top() + 2, r.right() - 1, r.top() + 2);
    }
    painter->restore();
}

void TOfficePagerStyler::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_FrameTabWidget:
        painter->save();
        painter->fillRect(option->rect, QColor(PageColor));
        painter->setPen(QColor(BorderColor));
        // A one-pixel outline covers one pixel more than its rectangle each way, so 100 by 50 is
        // drawn as 99 by 49 to stay inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_FrameTabBarBase:
        if (const auto* base = qstyleoption_cast<const QStyleOptionTabBarBase*>(option);
            base && (base->shape == QTabBar::RoundedNorth || base->shape == QTabBar::TriangularNorth)) {
            painter->save();
            painter->setPen(QColor(BorderColor));
            painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
            painter->restore();
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int TOfficePagerStyler::pixelMetric(
    PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    // With the bottom fixed, a top lowered by 2 moves the tab's middle by 1, hence the half.
    case PM_TabBarTabShiftVertical: return kUnselectedDrop / 2; // labels of lower tabs sit lower too
    case PM_TabBarBaseOverlap: return 1;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
