#pragma once
// Our code run from Qt's slots and event handlers: an exception stops at our own frame. Qt's Gui
// and Widgets modules are built without exception support, so one that unwinds through their
// frames skips their clean-up and leaves their state half changed. A handler of this layer calls
// through GuardedCall::run, which hands an error to the installed display.
//
// The library's exception handler installs the program's display (message box, exception
// report). Until one is installed the error is logged with qWarning, so that it stays visible;
// an abort (EAbort) is silent either way.

#include <exception>
#include <functional>

class QObject;

class GuardedCall {
public:
    using Display = std::function<void(QObject* sender, const std::exception_ptr& error)>;

    // Runs action; an exception it raises goes to the display. Returns whether action ran to its
    // end.
    static bool run(const std::function<void()>& action, QObject* sender = nullptr);
    // Runs action; an exception it raises goes to show, outside the catch block (show may run a
    // modal loop). The library's own guard shows through this with its display.
    static bool runShowing(const std::function<void()>& action, QObject* sender, const Display& show);
    // Hands an error caught elsewhere to the display. Never lets an exception out.
    static void report(const std::exception_ptr& error, QObject* sender = nullptr);
    // Installs a display and returns the previous one; an empty display restores the log.
    static Display setDisplay(Display display);

private:
    static void reportFrom(QObject* sender, const std::exception_ptr& error);
};
