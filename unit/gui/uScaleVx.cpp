/*
 * Scales a widget tree from its present DPI to a new one. Scale hands both values to ScaleRoot,
 * which holds the root's layout still and lets ScaleTree walk down; ScaleOne then changes each
 * control reached, children before their parent. Sizes go through ScaledValue, so rounding and the
 * range check are the same throughout. FOldDPI remembers the DPI the tree is at, and the next call
 * starts from it.
 */
#include "uScaleVx.h"

#include "AppUtilsVx.h"
#include "core/Exceptions.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTabBar>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Holds a layout still while the controls under it are resized, so that it is recomputed
// once per parent and not once per child.
class LayoutSuspend {
public:
    explicit LayoutSuspend(QWidget* w) : m_layout(w ? w->layout() : nullptr)
    {
        if (m_layout) {
            // A layout that was already disabled stays disabled, so with nested holds on one
            // widget only the outermost wakes it.
            m_wasEnabled = m_layout->isEnabled();
            m_layout->setEnabled(false);
        }
    }
    ~LayoutSuspend()
    {
        if (m_layout && m_wasEnabled) {
            m_layout->setEnabled(true);
            m_layout->activate();
        }
    }
    LayoutSuspend(const LayoutSuspend&) = delete;
    LayoutSuspend& operator=(const LayoutSuspend&) = delete;

private:
    QLayout* m_layout;
    bool m_wasEnabled = false;
};

// Qt's own parts of compound widgets ("qt_..." names) are laid out by their widget; only
// the containers that hold the user's controls are looked into.
bool IsQtPart(const QWidget* w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}
bool IsUserContainerPart(const QWidget* w)
{
    const QString n = w->objectName();
    return n == QLatin1String("qt_scrollarea_viewport") || n == QLatin1String("qt_tabwidget_stackedwidget");
}
// Widgets whose children are their own business (edit parts, view ports, scroll bars).
bool IsCompound(const QWidget* w)
{
    // Must come first: QScrollArea is itself a QAbstractScrollArea, yet its children are the
    // user's controls.
    if (qobject_cast<const QScrollArea*>(w))
        return false;
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w);
}
// The control decides its own height from its font (a combo box).
bool HasFixedHeight(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

bool IsImageControl(const QWidget* w)
{
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->pixmap().isNull();
}

int ScaleConstraint(int v, int M, int D)
{
    // 0 and QWIDGETSIZE_MAX mean "no limit". Scaled from 192 down to 96, the second would turn
    // into a real maximum of about half its value.
    return (v == 0 || v >= QWIDGETSIZE_MAX) ? v : TScaleVx::ScaledValue(v, M, D);
}

QMargins ScaleMargins(const QMargins& m, int M, int D)
{
    auto s = [M, D](int v) { return v == 0 ? 0 : TScaleVx::ScaledValue(v, M, D); };
    return QMargins(s(m.left()), s(m.top()), s(m.right()), s(m.bottom()));
}

// The layout's margins and spacing, and those of the layouts nested in it.
void ScaleLayout(QLayout* layout, int M, int D)
{
    if (!layout)
        return;
    layout->setContentsMargins(ScaleMargins(layout->contentsMargins(), M, D));
    // Zero and negative spacings stay as they are; a grid layout reports -1 when its horizontal
    // and vertical spacings differ.
    if (layout->spacing() > 0)
        layout->setSpacing(TScaleVx::ScaledValue(layout->spacing(), M, D));
    // Only nested layouts are followed here; widgets in the layout are reached by ScaleTree as
    // children of their parent.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayoutItem* item = layout->itemAt(i); item && item->layout())
            ScaleLayout(item->layout(), M, D);
}

void ScaleFont(QWidget* c, int M, int D)
{
    QFont f = c->font();
    // pixelSize is -1 for a font set in points. Points keep their fraction: 9 pt from 96 to 144
    // becomes 13.5.
    if (f.pixelSize() > 0)
        f.setPixelSize(TScaleVx::ScaledValue(f.pixelSize(), M, D));
    else
        f.setPointSizeF(f.pointSizeF() * M / D);
    c->setFont(f);
}

} // namespace

TScaleVx::TScaleVx(QWidget* AControl) : FControl(AControl)
{
}

TScaleVx::~TScaleVx() = default;

int TScaleVx::ScaledValue(int value, int M, int D)
{
    // The range is tested before the call because the Windows MulDiv reports overflow as -1, which
    // would pass for a coordinate. A zero D skips the test, which would divide by it.
    if (D != 0) {
        const long double exact = static_cast<long double>(value) * M / D;
        if (std::fabs(exact) > static_cast<long double>(std::numeric_limits<int>::max()))
            throw ERangeError(QStringLiteral("Range check error"));
    }
    return MulDiv(value, M, D);
}

int TScaleVx::RoundDPI(int ADpi)
{
    // lrint rounds halves to the even neighbour in the default rounding mode.
    const long r = std::lrint(ADpi / 10.0) * 10;
    return r == 100 ? 96 : int(r);
}

void TScaleVx::IncDPI(int& ADpi, bool Zvednout)
{
    // Examples: 96 goes up to 106 and is rounded to 110; 110 goes down to 100, which becomes 96.
    ADpi = RoundDPI(Zvednout ? ADpi + 10 : ADpi - 10);
}

void TScaleVx::Scale(int ADPI)
{
    FDPI = ADPI;
    FScaling = true;
    try {
        ScaleRoot(FOldDPI, ADPI);
    } catch (...) {
        FScaling = false;
        throw;
    }
    FScaling = false;
    // Reached only when nothing was thrown, so after a failure FOldDPI still holds the previous
    // DPI.
    FOldDPI = ADPI;
}

void TScaleVx::ScaleControl(QWidget* AControl, int ADPI, const ClassArray& AExceptClass)
{
    // A new scaler assumes 96, so the control must still have its 96 DPI sizes: a second call with
    // 144 would turn a width of 100 into 150 and then 225.
    TScaleVx scaler(AControl);
    scaler.SetExceptClass(AExceptClass);
    scaler.Scale(ADPI);
}

void TScaleVx::ScaleRoot(int oldDpi, int newDpi)
{
    if (oldDpi == newDpi || !FControl)
        return;
    const bool wasVisible = FControl->isVisible();
    {
        // The inner block ends the hold before the event, so the handler finds the layout already
        // recomputed.
        LayoutSuspend hold(FControl);
        ScaleTree(FControl, newDpi, oldDpi);
    }
    if (FAfterScaleEvent && wasVisible)
        FAfterScaleEvent();
}

bool TScaleVx::IsExcepted(const QWidget* w) const
{
    for (const QMetaObject* mo : FExceptClass)
        if (mo && w->metaObject()->inherits(mo))
            return true;
    return false;
}

void TScaleVx::ScaleTree(QWidget* x, int M, int D)
{
    // Ends the whole branch: the children of an excepted control are not scaled either.
    // Descendants of an excepted class count too.
    if (IsExcepted(x))
        return;
    // A form inside another control scales itself; windows of their own are not ours.
    if (x != FControl && (x->isWindow() || x->inherits("TFormVx")))
        return;
    if (!IsCompound(x)) {
        const auto children = x->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            if (IsQtPart(child)) {
                // The container keeps the geometry its compound widget gives it; only the controls
                // inside are scaled.
                if (IsUserContainerPart(child)) {
                    LayoutSuspend hold(child);
                    for (QWidget* inner : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                        ScaleTree(inner, M, D);
                }
                continue;
            }
            // Lasts until the child itself has been scaled, so its layout is activated with the
            // final size.
            LayoutSuspend hold(child);
            ScaleTree(child, M, D);
        }
    }
    // Comes after the children because of fonts: a child that sets only bold takes its size from
    // the parent, and with the parent scaled first that size would be scaled twice.
    ScaleOne(x, M, D);
}

void TScaleVx::ScaleOne(QWidget* c, int M, int D)
{
    TScalingFlags flags = AllScalingFlags;
    if (auto* own = dynamic_cast<IScalableVx*>(c))
        own->ScaleOwnSizes(M, D);
    // The handler may clear flags to keep parts of this control unchanged; the control's own sizes
    // above are scaled whatever it answers.
    if (FBeforeChangeScaleEvent)
        FBeforeChangeScaleEvent(c, M, D, flags);

    if (IsImageControl(c)) {
        // The picture keeps its pixel size and stays centred in its scaled box.
        const QRect g = c->geometry();
        // Example from 96 to 144: left 10 and width 32 give 15 + (48 - 32) / 2 = 23.
        const int left = ScaledValue(g.left(), M, D) + (ScaledValue(g.width(), M, D) - g.width()) / 2;
        const int top = ScaledValue(g.top(), M, D) + (ScaledValue(g.height(), M, D) - g.height()) / 2;
        c->move(left, top);
        return;
    }

    const QSize minS = c->minimumSize(), maxS = c->maximumSize();
    // The limits change before the geometry, since Qt would cut an enlarged size down to the old
    // maximum.
    c->setMinimumSize(ScaleConstraint(minS.width(), M, D), ScaleConstraint(minS.height(), M, D));
    c->setMaximumSize(ScaleConstraint(maxS.width(), M, D), ScaleConstraint(maxS.height(), M, D));

    if (c == FControl && c->isWindow()) {
        if (flags & sfHeight)
            c->resize(ScaledValue(c->width(), M, D), ScaledValue(c->height(), M, D));
        // Done even when the window has no font of its own, because controls without one follow
        // it.
        ScaleFont(c, M, D);
        ScaleLayout(c->layout(), M, D);
        return;
    }

    const QRect g = c->geometry();
    const int left = (flags & sfLeft) ? ScaledValue(g.left(), M, D) : g.left();
    const int top = (flags & sfTop) ? ScaledValue(g.top(), M, D) : g.top();
    // The width is the scaled right edge minus the scaled left, so touching controls still touch.
    // Example from 96 to 144: left 5 and width 5 give edges 8 and 15, so width 7; scaling the
    // width alone gives 8 and overlaps a neighbour that starts at 15.
    int width = g.width();
    if (flags & sfWidth)
        width = (flags & sfLeft) ? ScaledValue(g.left() + g.width(), M, D) - left
                                 : ScaledValue(g.width(), M, D);
    int height = g.height();
    if ((flags & sfHeight) && !HasFixedHeight(c))
        height
            = (flags & sfTop) ? ScaledValue(g.top() + g.height(), M, D) - top : ScaledValue(g.height(), M, D);

    c->setContentsMargins(ScaleMargins(c->contentsMargins(), M, D));
    ScaleLayout(c->layout(), M, D);
    c->setGeometry(left, top, width, height);

    // A control without a font of its own follows its parent's.
    if (c->testAttribute(Qt::WA_SetFont) && (flags & sfFont)) {
        ScaleFont(c, M, D);
        // Needs the new font in place, as the size hint is computed from it.
        if (HasFixedHeight(c) && (flags & sfHeight))
            c->resize(c->width(), c->sizeHint().height());
    }
}
