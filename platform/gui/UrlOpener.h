#pragma once
// Opens a URL (a web page, a file, "mailto:") with the desktop's handler. Replaceable for tests.

#include "core/Exceptions.h"
#include <QUrl>
#include <functional>

// The system refused to open a URL.
class EShellOpenError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EOSError"); }
};

class UrlOpener {
public:
    using Provider = std::function<bool(const QUrl&)>;

    // Opens the URL; raises EShellOpenError when the system cannot open it.
    static void open(const QUrl& url);
    // True when opened; raises nothing.
    static bool tryOpen(const QUrl& url);
    // Installs a provider and returns the previous one; an empty provider restores
    // QDesktopServices::openUrl.
    static Provider setProvider(Provider provider);
};
