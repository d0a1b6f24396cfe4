#include "uScreenFitVx.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QSize FrameOf(const QWidget* w)
{
    return w->frameGeometry().size() - w->size();
}

bool Framed(const QWidget* w)
{
    const QSize extra = FrameOf(w);
    return w->isVisible() && !(w->windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen))
        && extra.width() >= 0 && extra.height() > 0;
}

} // namespace

QSize WindowFrameExtra(const QWidget* window)
{
    if (Framed(window))
        return FrameOf(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->windowType() != Qt::Popup && other->windowType() != Qt::ToolTip
            && Framed(other) && FrameOf(other).height() > FrameOf(other).width())
            return FrameOf(other);
    // Not framed yet: a title bar and thin borders.
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {2 * border, title + 2 * border};
}

QSize ClientRoom(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size() - WindowFrameExtra(window);
}

QSize FitToRoom(const QWidget* window, QSize size)
{
    return size.boundedTo(ClientRoom(window)).expandedTo(window->minimumSize());
}

QScrollArea* PutIntoScrollArea(QWidget* window, QWidget* content)
{
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("ScreenFitScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // not a stop of its own in the tab order
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // Tab already scrolls; clicks, accelerators and the grids' own keys move the focus too.
    GuardedConnect(qApp, &QApplication::focusChanged, area, [area, content](QWidget*, QWidget* now) {
        if (now && content->isAncestorOf(now))
            ScrollIntoView(area, now);
    });
    return area;
}

void ScrollIntoView(QScrollArea* area, const QWidget* control)
{
    // The whole control, not only its text cursor as the scroll area's own call does.
    const QRect r(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
    area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 4, r.height() / 2 + 4);
}
