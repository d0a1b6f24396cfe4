#pragma once
// The grid pack's balloon hints. Every balloon a grid shows goes through the installed balloon
// class; the program's start installs the application-wide balloon (InstallGridBalloonHint), and
// until one is installed a grid shows a plain tool tip at the control.

#include <QString>

class QWidget;

using TGridBalloonHintShow = void (*)(QWidget* ACtrl, const QString& AHint, const QString& AHeader);

// Installs show (nullptr: the plain tool tip) and returns the one installed before.
TGridBalloonHintShow SetGridBalloonHintClass(TGridBalloonHintShow show);
TGridBalloonHintShow GridBalloonHintClass();
// Shows a balloon hint at ACtrl through the installed class.
void ShowGridBalloonHint(QWidget* ACtrl, const QString& AHint, const QString& AHeader = {});
// Installs the application-wide balloon (TBallonHintVx) as the grids' balloon class; the
// program's start calls it.
void InstallGridBalloonHint();
