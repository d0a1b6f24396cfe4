/*
 * Brings exceptions that escape event handlers, guarded calls and worker threads to the
 * application object, which shows them. notify and the guard display call handleException; a
 * worker calls HandOverThreadException, whose queued call ends in handleThreadException. Both use
 * the installed events, or a message box when there are none. TExceptionHandlerVx installs its
 * events in its constructor, so the application object has to exist before it.
 */
#include "uExceptionHandlerVx.h"

#include "AppUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "core/StackTrace.h"

#include <QMetaObject>

namespace {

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
    // Removes the events whoever installed them; the former owner's clearExceptionEvents then does
    // nothing.
    if (ApplicationObject* app = ApplicationObject::instance())
        app->setExceptionEvents(nullptr, {}, {});
}

// ---- ApplicationObject --------------------------------------------------------------------

ApplicationObject::ApplicationObject(int& argc, char** argv) : QApplication(argc, argv)
{
    // Guarded calls show their errors as errors escaping an event handler.
    SetGuardDisplay(
        [this](QObject* sender, const std::exception_ptr& error) { handleException(sender, error); });
}

ApplicationObject::~ApplicationObject()
{
    // The display holds a pointer to this object and must not outlive it.
    SetGuardDisplay(nullptr);
}

ApplicationObject* ApplicationObject::instance()
{
    return qobject_cast<ApplicationObject*>(QCoreApplication::instance());
}

bool ApplicationObject::notify(QObject* receiver, QEvent* event)
{
    // Qt delivers events through this method, and an exception must not unwind through Qt's own
    // loop. The failed event is reported as not handled.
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
    // If handler B was created after handler A, B owns the events, and destroying A must leave
    // them in place.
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
    if (!onException) {
        ShowExceptionBox(sender, p);
        return;
    }
    try {
        WithException(p, [&](const Exception& e) {
            if (!dynamic_cast<const EAbort*>(&e))
                onException(sender, e);
        });
    } catch (...) {
        // Only logged, since showing it would use the display that has just failed.
        LogDisplayFailure();
    }
}

void ShowExceptionBox(QObject* sender, const std::exception_ptr& error)
{
    Q_UNUSED(sender);
    try {
        WithException(error, [](const Exception& e) {
            if (!dynamic_cast<const EAbort*>(&e))
                ApplicationObject::showException(e);
        });
    } catch (...) {
        LogDisplayFailure();
    }
}

// An installed thread event gets aborts too and has to drop them itself; without one,
// handleException does it.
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
    // The full stop is added only after a character that sorts behind it: "Disk full" becomes
    // "Disk full.", while a final "." or "!" stays as it is. An empty message stays empty.
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        msg += QLatin1Char('.');
    ShowMessageBox(msg, MB_OK | MB_ICONHAND, title());
}

void ApplicationObject::terminate()
{
    // ShowExceptionWith reads this flag too and then no longer opens its dialog.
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
    // Read here on the worker, because the queued lambda runs on another thread and would get that
    // thread's identifier.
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
    // The lambda copies thread, whose exception_ptr keeps the exception alive after the worker's
    // catch block ends. The worker does not wait for the display.
    QMetaObject::invokeMethod(
        app, [app, thread] { app->handleThreadException(thread); }, Qt::QueuedConnection);
}

std::unique_ptr<QThread> CreateDebugThreadVx(const QString& threadName, std::function<void()> body)
{
    return std::unique_ptr<QThread>(QThread::create([threadName, body = std::move(body)] {
        // An exception must not leave the thread function; after the hand-over the thread ends
        // normally.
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
    // The events capture this, hence the deleted copying and the removal in the destructor. They
    // call virtual methods, so a descendant's overrides take effect.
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
    // The clean-up comes before the message loop is asked to end; an empty procedure is skipped.
    if (FCleanUpProc)
        FCleanUpProc();
    if (ApplicationObject* app = ApplicationObject::instance())
        app->terminate();
    else
        QCoreApplication::quit();
}

// handleException has already dropped aborts. HandleException comes last so that the message is
// shown before the program is told to end.
void TExceptionHandlerVx::OnException(QObject* Sender, const Exception& E)
{
    Q_UNUSED(Sender);
    ApplicationObject::showException(E);
    HandleException(E);
}

void TExceptionHandlerVx::OnThreadException(const TDebugThreadVx& Thread)
{
    WithException(Thread.PendingException, [this](const Exception& e) {
        // Returning here also keeps an abort in a worker thread from ending the program.
        if (dynamic_cast<const EAbort*>(&e))
            return;
        ApplicationObject::showException(e);
        HandleException(e);
    });
}
