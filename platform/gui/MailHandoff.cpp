/*
 * Builds a percent-encoded "mailto:" URL from a message and gives it to xdg-email as an argument.
 * The recipient is checked before the choice between an installed provider and the real process,
 * so a replaced hand-off refuses the same addresses. The result says whether the hand-off was
 * accepted, not whether a mail was sent.
 */
#include "MailHandoff.h"

#include "core/Seam.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace {
struct ProviderSlot : Seam<MailHandoff::Provider, ProviderSlot> { };

// Some clients run in the foreground until the user closes the message; after this long the
// hand-off counts as accepted and the client is left running.
constexpr int kWaitMs = 30000;

bool runXdgEmail(const MailMessage& message)
{
    const QString exe = QStandardPaths::findExecutable(MailHandoff::program());
    if (exe.isEmpty())
        return false;
    // Owned by the application object, not by this function: the client may outlive the call, and
    // destroying a QProcess kills its process.
    auto* proc = new QProcess(QCoreApplication::instance());
    proc->setProgram(exe);
    proc->setArguments(MailHandoff::arguments(message));
    proc->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(proc, &QProcess::finished, proc, &QObject::deleteLater);
    proc->start();
    // A process that fails to start never emits finished, so the connection above would not free
    // the object.
    if (!proc->waitForStarted()) {
        proc->deleteLater();
        return false;
    }
    if (!proc->waitForFinished(kWaitMs))
        return true;
    // The deleteLater triggered by finished waits for the event loop, so proc can still be read
    // here.
    return proc->exitStatus() == QProcess::NormalExit && proc->exitCode() == 0;
}
} // namespace

QString MailHandoff::program()
{
    return QStringLiteral("xdg-email");
}

bool MailHandoff::isSingleAddress(const QString& address)
{
    // Deliberately narrow: letters and digits, and in the local part also ". _ + -", one "@",
    // a domain of dot-separated labels. Anything else could be read as a second recipient or
    // as a field of the URL.
    const QString a = address.trimmed();
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    // Position -1 means no "@" and 0 an empty local part; a first and last position that differ
    // mean a second "@".
    if (at <= 0 || at != a.lastIndexOf(QLatin1Char('@')) || at == a.size() - 1)
        return false;
    const QStringView local = QStringView(a).left(at);
    const QStringView domain = QStringView(a).mid(at + 1);
    const auto dotted = [](QStringView part, const auto& allowed) {
        if (part.startsWith(u'.') || part.endsWith(u'.') || part.contains(u".."))
            return false;
        for (const QChar c : part)
            if (c != u'.' && !c.isLetterOrNumber() && !allowed(c))
                return false;
        return true;
    };
    const bool localOk = !local.startsWith(u'-')
        && dotted(local, [](QChar c) { return c == u'_' || c == u'+' || c == u'-'; });
    bool domainOk = dotted(domain, [](QChar c) { return c == u'-'; });
    // Hyphens are checked label by label: "a.-b.com" passes dotted but fails here for its second
    // label.
    for (const QStringView label : domain.split(u'.'))
        domainOk = domainOk && !label.startsWith(u'-') && !label.endsWith(u'-');
    return localOk && domainOk;
}

QUrl MailHandoff::mailtoUrl(const MailMessage& message)
{
    QByteArray fields;
    const auto add = [&fields](const char* name, const QString& value) {
        fields += (fields.isEmpty() ? "?" : "&") + QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    };
    if (!message.subject.isEmpty())
        add("subject", message.subject);
    if (!message.body.isEmpty()) {
        // Reduced to plain LF first, otherwise an existing CR LF would become CR CR LF.
        QString body = message.body;
        body.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        add("body", body);
    }
    for (const QString& file : message.attachments)
        add("attach", QFileInfo(file).absoluteFilePath());
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(message.recipient.trimmed(), "@") + fields;
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QStringList MailHandoff::arguments(const MailMessage& message)
{
    return {QStringLiteral("--utf8"), QString::fromLatin1(mailtoUrl(message).toEncoded())};
}

bool MailHandoff::send(const MailMessage& message)
{
    // An empty recipient passes and yields a URL without an address; only a non-empty one has to
    // be a single address.
    if (!message.recipient.trimmed().isEmpty() && !isSingleAddress(message.recipient))
        return false;
    if (const auto& p = ProviderSlot::current())
        return p(message);
    return runXdgEmail(message);
}

MailHandoff::Provider MailHandoff::setProvider(Provider provider)
{
    return ProviderSlot::install(std::move(provider));
}
