#include "MailHandoff.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace {
MailHandoff::Provider& providerSlot()
{
    static MailHandoff::Provider slot;
    return slot;
}

// Some clients run in the foreground until the user closes the message; after this long the
// hand-off counts as accepted and the client is left running.
constexpr int kWaitMs = 30000;

bool runXdgEmail(const MailMessage& message)
{
    const QString exe = QStandardPaths::findExecutable(MailHandoff::program());
    if (exe.isEmpty())
        return false;
    auto* proc = new QProcess(QCoreApplication::instance());
    proc->setProgram(exe);
    proc->setArguments(MailHandoff::arguments(message));
    proc->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(proc, &QProcess::finished, proc, &QObject::deleteLater);
    proc->start();
    if (!proc->waitForStarted()) {
        proc->deleteLater();
        return false;
    }
    if (!proc->waitForFinished(kWaitMs))
        return true;
    return proc->exitStatus() == QProcess::NormalExit && proc->exitCode() == 0;
}
} // namespace

QString MailHandoff::program()
{
    return QStringLiteral("xdg-email");
}

QStringList MailHandoff::arguments(const MailMessage& message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) {
        // xdg-email turns each LF into CR LF itself; a CR LF body would arrive as CR CR LF.
        QString body = message.body;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        args << QStringLiteral("--body") << body;
    }
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    // A recipient that looks like an option would be taken as one: leave it out.
    if (!message.recipient.isEmpty() && !message.recipient.startsWith(QLatin1Char('-')))
        args << message.recipient;
    return args;
}

bool MailHandoff::send(const MailMessage& message)
{
    if (const auto& p = providerSlot())
        return p(message);
    return runXdgEmail(message);
}

MailHandoff::Provider MailHandoff::setProvider(Provider provider)
{
    return std::exchange(providerSlot(), std::move(provider));
}
