/*
 * Routes each hint through one function pointer in a slot shared by the grids, falling back to
 * QToolTip while the slot is null.
 */
#include "uDBGridVxBalloon.h"

#include "AppUtilsVx.h"
#include "core/Seam.h"

#include <QString>
#include <QToolTip>
#include <QWidget>
#include <utility>

namespace {
struct BalloonHintSlot : Seam<TGridBalloonHintShow, BalloonHintSlot> { };
} // namespace

TGridBalloonHintShow SetGridBalloonHintClass(TGridBalloonHintShow show)
{
    return BalloonHintSlot::install(show);
}

TGridBalloonHintShow GridBalloonHintClass()
{
    return BalloonHintSlot::current();
}

void ShowGridBalloonHint(QWidget* ACtrl, const QString& AHint, const QString& AHeader)
{
    if (!ACtrl)
        return;
    if (BalloonHintSlot::current()) {
        BalloonHintSlot::current()(ACtrl, AHint, AHeader);
        return;
    }
    // A tool tip has no title, so the header becomes its first line; an empty header adds no blank
    // line.
    const QString text = AHeader.isEmpty() ? AHint : AHeader + QLatin1Char('\n') + AHint;
    // showText takes global coordinates; this point is the control's bottom left corner.
    QToolTip::showText(ACtrl->mapToGlobal(QPoint(0, ACtrl->height())), text, ACtrl);
}

void InstallGridBalloonHint()
{
    SetGridBalloonHintClass(&TBallonHintVx::Show);
}
