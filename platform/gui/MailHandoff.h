#pragma once
// Hands an e-mail to the desktop's mail client (xdg-email). The client shows it to the user,
// who sends it. Tests replace the hand-off and check what was handed over.

#include <QString>
#include <QStringList>
#include <functional>

struct MailMessage {
    QString recipient;
    QString subject;
    QString body;
    QStringList attachments; // existing files only
};

class MailHandoff {
public:
    using Provider = std::function<bool(const MailMessage&)>;

    // True when the mail client accepted the message (xdg-email exit status 0).
    static bool send(const MailMessage& message);
    // Installs a provider and returns the previous one; an empty provider restores xdg-email.
    static Provider setProvider(Provider provider);

    // The program and argument list given to xdg-email (no shell is involved, so every
    // character of the texts arrives as it is).
    static QString program();
    static QStringList arguments(const MailMessage& message);
};
