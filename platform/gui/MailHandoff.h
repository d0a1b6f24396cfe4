#pragma once
// Hands an e-mail to the desktop's mail client (xdg-email). The client shows it to the user,
// who sends it. Tests replace the hand-off and check what was handed over.

#include <QString>
#include <QStringList>
#include <QUrl>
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

    // True when the mail client accepted the message (xdg-email exit status 0). A recipient
    // that is not one address (isSingleAddress) is refused: nothing is handed over.
    static bool send(const MailMessage& message);
    // Installs a provider and returns the previous one; an empty provider restores xdg-email.
    static Provider setProvider(Provider provider);

    // True for one plain e-mail address ("name@example.com", surrounding blanks aside); false
    // for an empty text, a list, a "mailto:" URL or anything that carries more than an address.
    static bool isSingleAddress(const QString& address);
    // The "mailto:" URL of a message: every part percent-encoded, so that no character of the
    // address, subject, body or file names can end its field or add one; line breaks of the
    // body as CR LF; empty parts left out; each attachment as an "attach" field.
    static QUrl mailtoUrl(const MailMessage& message);

    // The program and argument list given to xdg-email: the message as one finished "mailto:"
    // URL. No shell of ours is involved, and the URL holds no character that xdg-email's own
    // shell code could change (a backslash arrives as "%5C"), so every character arrives as it is.
    static QString program();
    static QStringList arguments(const MailMessage& message);
};
