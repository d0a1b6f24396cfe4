#include "uDBGridVxBalloon.h"

#include "AppUtilsVx.h"

#include <QString>
#include <QToolTip>
#include <QWidget>
#include <utility>

namespace {
TGridBalloonHintShow BalloonHintClass = nullptr;
} // namespace

TGridBalloonHintShow SetGridBalloonHintClass(TGridBalloonHintShow show)
{
    return std::exchange(BalloonHintClass, show);
}

TGridBalloonHintShow GridBalloonHintClass()
{
    return BalloonHintClass;
}

void ShowGridBalloonHint(QWidget* ACtrl, const QString& AHint, const QString& AHeader)
{
    if (!ACtrl)
        return;
    if (BalloonHintClass) {
        BalloonHintClass(ACtrl, AHint, AHeader);
        return;
    }
    const QString text = AHeader.isEmpty() ? AHint : AHeader + QLatin1Char('\n') + AHint;
    QToolTip::showText(ACtrl->mapToGlobal(QPoint(0, ACtrl->height())), text, ACtrl);
}

void InstallGridBalloonHint()
{
    SetGridBalloonHintClass(&TBallonHintVx::Show);
}
