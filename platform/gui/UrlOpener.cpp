#include "UrlOpener.h"

#include <QDesktopServices>
#include <utility>

namespace {
UrlOpener::Provider& providerSlot()
{
    static UrlOpener::Provider slot;
    return slot;
}
} // namespace

bool UrlOpener::tryOpen(const QUrl& url)
{
    if (const auto& p = providerSlot())
        return p(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::open(const QUrl& url)
{
    if (!tryOpen(url))
        throw EShellOpenError(QStringLiteral("System Error. Cannot open \"%1\".").arg(url.toDisplayString()));
}

UrlOpener::Provider UrlOpener::setProvider(Provider provider)
{
    return std::exchange(providerSlot(), std::move(provider));
}
