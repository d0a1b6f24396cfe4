#pragma once
// The one route from a Qt slot or event handler to the clerk. Qt's Gui and Widgets modules are
// built without exception support, so an exception that unwinds through their frames skips
// their clean-up and leaves their state half changed: our code run from Qt stops every
// exception in our own frame, through this header and nothing else.
//
// - Guarded runs an action; an error it raises goes to the display at once (the display may run
//   a modal loop), or, with ShowError::AfterEvent, once the event being handled is over (a
//   paint, a model signal, the middle of a focus change or of a view's own handling, where a
//   modal box would leave Qt's work half done).
// - ReportAfterEvent hands an error caught in a catch block to the display once the event is
//   over; a sender gone by then is not named.
// - GuardedConnect connects a signal to a lambda that runs through Guarded, naming the
//   receiver. Code of the library and the application connects no lambda otherwise
//   (tools/check-guarded-connect.sh).
//
// The display: the library's application object installs the program's (its exception events,
// else a message box) while it exists. Without the application object no display is installed
// and an error is written to the log as one warning line naming the sender's class, never
// shown in a box (a test or a program without the application object that wants the box
// installs the library's ShowExceptionBox). An abort (EAbort) reaches the display, which keeps
// it silent, as the log does. A display that fails itself is logged with the error it was showing.

#include <QObject>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

class Exception;

// When a guarded call shows its error.
enum class ShowError { Now, AfterEvent };

// Runs action; an exception it raises goes to the display. Returns whether action ran to its
// end.
bool Guarded(const std::function<void()>& action, QObject* sender = nullptr, ShowError when = ShowError::Now);

// Hands error to the display once the event being handled is over.
void ReportAfterEvent(const std::exception_ptr& error, QObject* sender = nullptr);

using GuardDisplay = std::function<void(QObject* sender, const std::exception_ptr& error)>;
// Installs a display and returns the previous one; an empty display restores the log.
GuardDisplay SetGuardDisplay(GuardDisplay display);

// The one catch ladder: calls f with the exception p holds, an Exception as it is, a
// std::exception or anything else wrapped into an Exception of its own (className() names the
// C++ type, message() is what() or "Unknown exception").
void WithException(const std::exception_ptr& p, const std::function<void(const Exception&)>& f);

// The slot of a guarded connection: takes the leading arguments of the signal that slot wants.
template <typename Slot> struct GuardedSlot {
    QObject* receiver;
    ShowError when;
    Slot slot;

    template <typename... Args>
    requires std::invocable<Slot&, Args&...>
    void operator()(Args&&... args)
    {
        Guarded([&] { slot(args...); }, receiver, when);
    }
};

// Connects signal of sender to slot, run through Guarded with receiver named; the connection
// ends with receiver, as with QObject::connect.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection GuardedConnect(
    Sender* sender, Signal signal, QObject* receiver, Slot slot, ShowError when = ShowError::Now)
{
    return QObject::connect(sender, signal, receiver, GuardedSlot<Slot>{receiver, when, std::move(slot)});
}
