#include "RestrictedPumpVx.h"

#include "uExceptionHandlerVx.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// What other windows may still have: painting, the mouse moving and leaving, timers and Qt's
// own bookkeeping. Input of any other kind, and requests to close, are held back.
bool IsHeldBack(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave: return false;
    case QEvent::Close:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return e->isInputEvent();
    }
}

// Installed on the application for its lifetime.
class RestrictedPumpFilter : public QObject {
public:
    RestrictedPumpFilter(
        QWidget* window, const std::function<bool(const QMouseEvent&)>& mayPass, TOtherWindowKeys keys)
        : m_window(window), m_mayPass(mayPass), m_keys(keys)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RestrictedPumpFilter() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj == QCoreApplication::instance()) {
            if (e->type() == QEvent::Quit)
                if (auto* app = ApplicationObject::instance(); app && !app->terminated()) {
                    app->terminate();
                    return true; // terminate() has sent its own quit request
                }
            return false;
        }
        if (belongsToWindow(obj) || !IsHeldBack(e))
            return false;
        if (m_keys == TOtherWindowKeys::KeyDownPasses && e->type() == QEvent::KeyPress)
            return passKeyDown(obj, *static_cast<QKeyEvent*>(e));
        if (m_mayPass && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease))
            return !m_mayPass(*static_cast<QMouseEvent*>(e));
        return true;
    }

private:
    // The key acts (cursor keys, Delete, function keys) but types nothing: its character would be
    // input of its own, and that stays held back.
    static bool passKeyDown(QObject* obj, const QKeyEvent& e)
    {
        if (e.text().isEmpty())
            return false;
        QKeyEvent bare(QEvent::KeyPress, e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
            e.nativeModifiers(), QString(), e.isAutoRepeat(), e.count(), e.device());
        QCoreApplication::sendEvent(obj, &bare);
        return true;
    }

    bool belongsToWindow(QObject* obj) const
    {
        if (auto* w = qobject_cast<QWidget*>(obj))
            return w == m_window || m_window->isAncestorOf(w);
        if (auto* win = qobject_cast<QWindow*>(obj))
            return m_window->isWindow() && win == m_window->windowHandle();
        return false;
    }

    QWidget* m_window;
    const std::function<bool(const QMouseEvent&)>& m_mayPass;
    TOtherWindowKeys m_keys;
};

} // namespace

void ProcessEventsRestrictedTo(
    QWidget* window, const std::function<bool(const QMouseEvent&)>& mayPass, TOtherWindowKeys keys)
{
    const RestrictedPumpFilter filter(window, mayPass, keys);
    QCoreApplication::processEvents();
}
