#include "uExceptionHandlerVx.h"

#include "AppUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "core/StackTrace.h"
#include "gui/GuardedCall.h"

#include <QMetaObject>
#include <QPointer>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// A C++ exception that is no Exception, carried under its own type name.
class EForeignException : public Exception {
public:
    EForeignException(const QString& message, QString typeName)
        : Exception(message), m_typeName(std::move(typeName))
    {
    }
    QString className() const override { return m_typeName; }

private:
    QString m_typeName;
};

QString DemangledName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// The display of an exception failed itself: nothing is left that could show it, and it must
// not reach Qt's event loop. Call inside a catch block.
void LogDisplayFailure()
{
    WithException(std::current_exception(), [](const Exception& e) {
        qCritical("Exception while an exception was shown: %s: %s", qPrintable(e.className()),
            qPrintable(e.message()));
    });
}

} // namespace

ThreadIdVx CurrentThreadIdVx()
{
    return CurrentThreadId();
}

void StartExceptionTracking()
{
    SetExceptionTracking(true);
}

void StopExceptionTracking()
{
    SetExceptionTracking(false);
    if (ApplicationObject* app = ApplicationObject::instance())
        app->setExceptionEvents(nullptr, {}, {});
}

void WithException(const std::exception_ptr& p, const std::function<void(const Exception&)>& f)
{
    try {
        std::rethrow_exception(p);
    } catch (const Exception& e) {
        f(e);
    } catch (const std::exception& e) {
        f(EForeignException(QString::fromUtf8(e.what()), DemangledName(typeid(e))));
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        f(EForeignException(
            QStringLiteral("Unknown exception"), type ? DemangledName(*type) : QStringLiteral("unknown")));
    }
}

namespace {

// How the library shows an error its guard caught: through the application object's exception
// events when there is one, else in the plain exception box; an abort stays silent.
void ShowGuardedError(QObject* sender, const std::exception_ptr& error)
{
    if (ApplicationObject* app = ApplicationObject::instance()) {
        app->handleException(sender, error);
        return;
    }
    try {
        WithException(error, [](const Exception& e) {
            if (!dynamic_cast<const EAbort*>(&e))
                ApplicationObject::showException(e);
        });
    } catch (...) {
        LogDisplayFailure();
    }
}

} // namespace

bool Guarded(const std::function<void()>& action, QObject* sender)
{
    return GuardedCall::runShowing(action, sender, ShowGuardedError);
}

void ShowExceptionLater(const std::exception_ptr& error, QObject* sender)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [error, from = QPointer<QObject>(sender)] {
            Guarded([&error] { std::rethrow_exception(error); }, from);
        },
        Qt::QueuedConnection);
}

// ---- ApplicationObject --------------------------------------------------------------------

ApplicationObject::ApplicationObject(int& argc, char** argv) : QApplication(argc, argv)
{
    // The platform layer's controls show the errors of their handlers as Guarded does.
    GuardedCall::setDisplay(ShowGuardedError);
}

ApplicationObject::~ApplicationObject()
{
    GuardedCall::setDisplay(nullptr);
}

ApplicationObject* ApplicationObject::instance()
{
    return qobject_cast<ApplicationObject*>(QCoreApplication::instance());
}

bool ApplicationObject::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(receiver, std::current_exception());
        return false;
    }
}

void ApplicationObject::setExceptionEvents(
    const void* owner, ExceptionEvent onException, ThreadExceptionEvent onThreadException)
{
    m_eventOwner = owner;
    m_onException = std::move(onException);
    m_onThreadException = std::move(onThreadException);
}

void ApplicationObject::clearExceptionEvents(const void* owner)
{
    if (m_eventOwner != owner)
        return;
    m_eventOwner = nullptr;
    m_onException = nullptr;
    m_onThreadException = nullptr;
}

void ApplicationObject::handleException(QObject* sender, const std::exception_ptr& p)
{
    // Copies: the event may replace or remove itself while it runs.
    const ExceptionEvent onException = m_onException;
    try {
        WithException(p, [&](const Exception& e) {
            if (dynamic_cast<const EAbort*>(&e))
                return;
            if (onException)
                onException(sender, e);
            else
                showException(e);
        });
    } catch (...) {
        LogDisplayFailure();
    }
}

void ApplicationObject::handleThreadException(const TDebugThreadVx& thread)
{
    if (!m_onThreadException) {
        handleException(nullptr, thread.PendingException);
        return;
    }
    const ThreadExceptionEvent onThreadException = m_onThreadException;
    try {
        onThreadException(thread);
    } catch (...) {
        LogDisplayFailure();
    }
}

void ApplicationObject::showException(const Exception& e)
{
    QString msg = e.message();
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        msg += QLatin1Char('.');
    ShowMessageBox(msg, MB_OK | MB_ICONHAND, title());
}

void ApplicationObject::terminate()
{
    m_terminated = true;
    quit();
}

QString ApplicationObject::title()
{
    return QGuiApplication::applicationDisplayName();
}

void HandOverThreadException(const QString& threadName)
{
    TDebugThreadVx thread;
    thread.ThreadID = CurrentThreadIdVx();
    thread.Name = threadName;
    thread.PendingException = std::current_exception();
    ApplicationObject* app = ApplicationObject::instance();
    if (!thread.PendingException)
        return;
    if (!app) {
        // No user-interface thread to show it on: at least leave a trace.
        WithException(thread.PendingException, [&thread](const Exception& e) {
            qCritical("Unhandled exception in thread %s: %s: %s", qPrintable(thread.Name),
                qPrintable(e.className()), qPrintable(e.message()));
        });
        return;
    }
    QMetaObject::invokeMethod(
        app, [app, thread] { app->handleThreadException(thread); }, Qt::QueuedConnection);
}

std::unique_ptr<QThread> CreateDebugThreadVx(const QString& threadName, std::function<void()> body)
{
    return std::unique_ptr<QThread>(QThread::create([threadName, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            HandOverThreadException(threadName);
        }
    }));
}

// ---- TExceptionHandlerVx ------------------------------------------------------------------

TExceptionHandlerVx::TExceptionHandlerVx(bool ATerminateOnError) : FTerminateOnError(ATerminateOnError)
{
    if (ApplicationObject* app = ApplicationObject::instance())
        app->setExceptionEvents(
            this, [this](QObject* sender, const Exception& e) { OnException(sender, e); },
            [this](const TDebugThreadVx& thread) { OnThreadException(thread); });
    ReportOptions = DefaultReportOptions;
    ReportRecipient = QString::fromUtf8(TApplicationVx::EmailChyba());
}

TExceptionHandlerVx::~TExceptionHandlerVx()
{
    if (ApplicationObject* app = ApplicationObject::instance())
        app->clearExceptionEvents(this);
}

void TExceptionHandlerVx::HandleException(const Exception& E)
{
    Q_UNUSED(E);
    if (!FTerminateOnError)
        return;
    if (FCleanUpProc)
        FCleanUpProc();
    if (ApplicationObject* app = ApplicationObject::instance())
        app->terminate();
    else
        QCoreApplication::quit();
}

void TExceptionHandlerVx::OnException(QObject* Sender, const Exception& E)
{
    Q_UNUSED(Sender);
    ApplicationObject::showException(E);
    HandleException(E);
}

void TExceptionHandlerVx::OnThreadException(const TDebugThreadVx& Thread)
{
    WithException(Thread.PendingException, [this](const Exception& e) {
        if (dynamic_cast<const EAbort*>(&e))
            return;
        ApplicationObject::showException(e);
        HandleException(e);
    });
}
