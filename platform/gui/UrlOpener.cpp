/*
 * Opens a URL through an installed provider, else through the desktop's services; open builds on
 * tryOpen and turns its false into an exception naming the URL.
 */
#include "UrlOpener.h"

#include "core/Seam.h"

#include <QDesktopServices>
#include <utility>

namespace {
struct ProviderSlot : Seam<UrlOpener::Provider, ProviderSlot> { };
} // namespace

bool UrlOpener::tryOpen(const QUrl& url)
{
    if (const auto& p = ProviderSlot::current())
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
    return ProviderSlot::install(std::move(provider));
}
