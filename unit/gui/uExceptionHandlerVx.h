#pragma once
// Unhandled exceptions: the application object that catches every exception escaping an event
// handler (and takes worker threads' exceptions over to the user-interface thread), and the
// handler base TExceptionHandlerVx that an application creates once to show them and, while
// its terminate-on-error switch is on, to end the program after one.

#include "SysUtilsVx.h"
#include "core/Exceptions.h"
#include "gui/GuardedCall.h"
#include <QApplication>
#include <QString>
#include <exception>
#include <QThread>
#include <functional>
#include <memory>

// A thread whose exception reaches the user-interface thread, with that exception.
struct TDebugThreadVx {
    ThreadIdVx ThreadID = 0;
    QString Name;
    std::exception_ptr PendingException;
};

// The application object. Every exception that escapes an event handler goes to
// handleException instead of through Qt's event loop; aborts are dropped there. While it exists
// it is the display of guarded calls (gui/GuardedCall.h) too.
class ApplicationObject : public QApplication {
    Q_OBJECT

public:
    using ExceptionEvent = std::function<void(QObject* sender, const Exception& e)>;
    using ThreadExceptionEvent = std::function<void(const TDebugThreadVx& thread)>;

    ApplicationObject(int& argc, char** argv);
    ~ApplicationObject() override;

    // The running application object; nullptr when the application is a plain QApplication.
    static ApplicationObject* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // The exception event: owner installs its events (replacing any other owner's);
    // clearExceptionEvents removes them only while they are still the owner's.
    void setExceptionEvents(
        const void* owner, ExceptionEvent onException, ThreadExceptionEvent onThreadException);
    void clearExceptionEvents(const void* owner);
    bool hasExceptionEvents() const { return m_eventOwner != nullptr; }

    // Shows or routes an unhandled exception: an abort is dropped, otherwise the exception event
    // gets it, or showException when none is installed. Never lets an exception out.
    void handleException(QObject* sender, const std::exception_ptr& p);
    // The same for the exception of a worker thread (called on this thread).
    void handleThreadException(const TDebugThreadVx& thread);
    // The default display: a message box with the message (full stop added) and the error icon.
    static void showException(const Exception& e);

    // Asks the message loop to end and marks the application as terminated, so that a start
    // that is still under way creates no main window.
    void terminate();
    bool terminated() const { return m_terminated; }
    // The title of message boxes and the exception dialog.
    static QString title();

private:
    const void* m_eventOwner = nullptr;
    ExceptionEvent m_onException;
    ThreadExceptionEvent m_onThreadException;
    bool m_terminated = false;
};

// The display of the application object without exception events, for a guarded call's display
// (SetGuardDisplay) where there is no application object: the message box of showException; an
// abort silently. Never lets an exception out.
void ShowExceptionBox(QObject* sender, const std::exception_ptr& error);

// Hands the exception being handled on a worker thread to the user-interface thread, where it
// is shown as the application object shows unhandled exceptions. Call it inside a catch block.
void HandOverThreadException(const QString& threadName);

// A worker thread whose exceptions are taken over: one that escapes body goes to the
// user-interface thread as HandOverThreadException sends it, named threadName. Not started.
std::unique_ptr<QThread> CreateDebugThreadVx(const QString& threadName, std::function<void()> body);

// The calling thread's identifier as the exception tracking keys its stacks.
ThreadIdVx CurrentThreadIdVx();

// Switches recording of every throw's stack on and off (the exception report shows it).
void StartExceptionTracking();
void StopExceptionTracking();

using TSimpleProcedure = std::function<void()>;

class TExceptionHandlerVx {
public:
    // Hooks the application object's exception events and sets the report options and the
    // report recipient.
    explicit TExceptionHandlerVx(bool ATerminateOnError);
    virtual ~TExceptionHandlerVx();
    TExceptionHandlerVx(const TExceptionHandlerVx&) = delete;
    TExceptionHandlerVx& operator=(const TExceptionHandlerVx&) = delete;

    // With FTerminateOnError: the clean-up procedure, then the application terminates.
    virtual void HandleException(const Exception& E);
    // The application object's default display, then HandleException.
    virtual void OnException(QObject* Sender, const Exception& E);
    virtual void OnThreadException(const TDebugThreadVx& Thread);

    bool FTerminateOnError = false;
    TSimpleProcedure FCleanUpProc;
    bool FDisplayExceptions = true;
};
