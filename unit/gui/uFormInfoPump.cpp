// The wait window's restricted message pump.
#include "uFormInfo.h"

#include "RestrictedPumpVx.h"
#include "SysUtilsVx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

void TfFormInfo::ProcessMessagesWnd()
{
    // The window's screen rectangle; a window that has none (never created) is a fault of the caller.
    if (!windowHandle())
        throw EAssertionFailed(
            QStringLiteral("The wait window has no window rectangle"), QStringLiteral("uFormInfo"), 168);
    // A left click on the wait window's area passes, wherever Qt delivers it.
    const QRect area = frameGeometry();
    ProcessEventsRestrictedTo(this, [area](const QMouseEvent& me) {
        return me.button() == Qt::LeftButton && area.contains(me.globalPosition().toPoint());
    });
}
