// The wait window's restricted message pump.
#include "uFormInfo.h"

#include "SysUtilsVx.h"
#include "uExceptionHandlerVx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

// What other windows may still have while the wait window is up: painting, the mouse moving
// and leaving, timers and Qt's own bookkeeping. Input of any other kind is what is held back.
bool IsHeldBack(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
        return false;
    case QEvent::Close:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return e->isInputEvent();
    }
}

class TFormInfoPumpFilter : public QObject
{
public:
    // Installed on the application for the filter's lifetime.
    TFormInfoPumpFilter(TfFormInfo* form, QRect formRect) : m_form(form), m_formRect(formRect)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TFormInfoPumpFilter() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj == QCoreApplication::instance()) {
            if (e->type() == QEvent::Quit)
                if (auto* app = ApplicationObject::instance(); app && !app->terminated()) {
                    app->terminate();
                    return true;   // terminate() has sent its own quit request
                }
            return false;
        }
        if (belongsToForm(obj) || !IsHeldBack(e))
            return false;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            const auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton && m_formRect.contains(me->globalPosition().toPoint()))
                return false;
        }
        return true;
    }

private:
    bool belongsToForm(QObject* obj) const
    {
        if (auto* w = qobject_cast<QWidget*>(obj))
            return w == m_form || m_form->isAncestorOf(w);
        if (auto* win = qobject_cast<QWindow*>(obj))
            return win == m_form->windowHandle();
        return false;
    }

    TfFormInfo* m_form;
    QRect m_formRect;
};

} // namespace

void TfFormInfo::ProcessMessagesWnd()
{
    // The window's screen rectangle; a window that has none (never created) is a fault of the caller.
    if (!windowHandle())
        throw EAssertionFailed(QStringLiteral("The wait window has no window rectangle"), QStringLiteral("uFormInfo"),
                               168);
    const TFormInfoPumpFilter filter(this, frameGeometry());
    QCoreApplication::processEvents();
}
