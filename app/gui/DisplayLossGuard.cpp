#include "DisplayLossGuard.h"

#include "OpenDocuments.h"

#include <QGuiApplication>
#include <QThread>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

QtMessageHandler Previous = nullptr;
bool Kept = false;

// True on the application's own thread when its X11 connection has failed: every message Qt
// gives from then on (the last one says the connection broke) comes just before the end.
bool DisplayConnectionBroken()
{
#if QT_CONFIG(xcb)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
#else
    return false;
#endif
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!Kept && type != QtDebugMsg && type != QtInfoMsg && DisplayConnectionBroken()) {
        Kept = true; // once: keeping may give messages of its own
        KeepOpenDocuments();
    }
    if (Previous)
        Previous(type, context, message);
}

} // namespace

TDisplayLossGuard::TDisplayLossGuard()
{
    Kept = false;
    Previous = qInstallMessageHandler(OnMessage);
}

TDisplayLossGuard::~TDisplayLossGuard()
{
    qInstallMessageHandler(Previous);
    Previous = nullptr;
}
