#include "GuardedCall.h"

#include "core/Exceptions.h"
#include "core/Seam.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

struct DisplaySlot : Seam<GuardDisplay, DisplaySlot> { };

// A C++ exception that is no Exception, carried under its own type name.
class EForeignException : public Exception {
public:
    EForeignException(const QString& message, QString typeName, bool hasMessage)
        : Exception(message), m_typeName(std::move(typeName)), m_hasMessage(hasMessage)
    {
    }
    QString className() const override { return m_typeName; }
    // Whether the message came from the exception (what()) rather than standing in for one.
    bool hasMessage() const { return m_hasMessage; }

private:
    QString m_typeName;
    bool m_hasMessage;
};

QString DemangledName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// The log line of an error no display showed; an abort stays silent.
void LogError(const std::exception_ptr& error, const QObject* sender, const char* what)
{
    const QByteArray where
        = sender ? QByteArray(sender->metaObject()->className()) : QByteArray("event handler");
    WithException(error, [&](const Exception& e) {
        if (dynamic_cast<const EAbort*>(&e))
            return;
        const auto* foreign = dynamic_cast<const EForeignException*>(&e);
        if (!foreign)
            qWarning("%s in %s: %s: %s", what, where.constData(), qPrintable(e.className()),
                qPrintable(e.message()));
        else if (foreign->hasMessage())
            qWarning("%s in %s: %s", what, where.constData(), qPrintable(e.message()));
        else
            qWarning("%s in %s", what, where.constData());
    });
}

void Show(QObject* sender, const std::exception_ptr& error)
{
    // Copied: a display may replace itself while it shows the error.
    if (const GuardDisplay display = DisplaySlot::current()) {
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

} // namespace

void WithException(const std::exception_ptr& p, const std::function<void(const Exception&)>& f)
{
    try {
        std::rethrow_exception(p);
    } catch (const Exception& e) {
        f(e);
    } catch (const std::exception& e) {
        f(EForeignException(QString::fromUtf8(e.what()), DemangledName(typeid(e)), true));
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        f(EForeignException(QStringLiteral("Unknown exception"),
            type ? DemangledName(*type) : QStringLiteral("unknown"), false));
    }
}

bool Guarded(const std::function<void()>& action, QObject* sender, ShowError when)
{
    std::exception_ptr error;
    try {
        action();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch block: the display may run a modal loop.
    if (when == ShowError::AfterEvent)
        ReportAfterEvent(error, sender);
    else
        Show(sender, error);
    return false;
}

void ReportAfterEvent(const std::exception_ptr& error, QObject* sender)
{
    if (!error)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [error, from = QPointer<QObject>(sender)] { Show(from, error); },
        Qt::QueuedConnection);
}

GuardDisplay SetGuardDisplay(GuardDisplay display)
{
    return DisplaySlot::install(std::move(display));
}
