#include "GuardedCall.h"

#include "core/Seam.h"
#include "core/Exceptions.h"

#include <QObject>
#include <QtGlobal>
#include <utility>

namespace {

struct DisplaySlot : Seam<GuardedCall::Display, DisplaySlot> { };

// The log line of an error no display showed; an abort stays silent.
void LogError(const std::exception_ptr& error, const QObject* sender, const char* what)
{
    const QByteArray where
        = sender ? QByteArray(sender->metaObject()->className()) : QByteArray("event handler");
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        qWarning(
            "%s in %s: %s: %s", what, where.constData(), qPrintable(e.className()), qPrintable(e.message()));
    } catch (const std::exception& e) {
        qWarning("%s in %s: %s", what, where.constData(), e.what());
    } catch (...) {
        qWarning("%s in %s", what, where.constData());
    }
}

} // namespace

bool GuardedCall::run(const std::function<void()>& action, QObject* sender)
{
    return runShowing(action, sender, &GuardedCall::reportFrom);
}

bool GuardedCall::runShowing(const std::function<void()>& action, QObject* sender, const Display& show)
{
    std::exception_ptr error;
    try {
        action();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch block: the display may run a modal loop.
    show(sender, error);
    return false;
}

void GuardedCall::reportFrom(QObject* sender, const std::exception_ptr& error)
{
    report(error, sender);
}

void GuardedCall::report(const std::exception_ptr& error, QObject* sender)
{
    if (!error)
        return;
    // Copied: a display may replace itself while it shows the error.
    if (const Display display = DisplaySlot::current()) {
        try {
            display(sender, error);
            return;
        } catch (...) {
            // Nothing is left that could show either error.
            LogError(std::current_exception(), sender, "Exception while an exception was shown");
        }
    }
    LogError(error, sender, "Unhandled exception");
}

GuardedCall::Display GuardedCall::setDisplay(Display display)
{
    return DisplaySlot::install(std::move(display));
}
