#pragma once
// Windows that fit their screen. A window's client area may be as large as the screen's work area
// less the window system's frame, so that the whole window and its title bar stay on the screen; a
// form whose designed size is larger shows its content in a scroll area, so that every control can
// still be reached.

#include <QSize>

class QScrollArea;
class QWidget;

// The window system's frame around a window's client area (left + right, title bar + bottom):
// measured on the window once it has been framed, else on another framed window of the program,
// else taken from the style.
QSize WindowFrameExtra(const QWidget* window);
// The largest client size the window can have in the work area of its screen.
QSize ClientRoom(const QWidget* window);
// size cut down to the window's client room.
QSize FitToRoom(const QWidget* window, QSize size);
// Puts content into a frameless scroll area that fills window (which has no layout yet). The
// focused control is scrolled into view whenever the focus moves within content.
QScrollArea* PutIntoScrollArea(QWidget* window, QWidget* content);
// Scrolls area so that the whole control (inside its widget) is in view, as far as it fits.
void ScrollIntoView(QScrollArea* area, const QWidget* control);
