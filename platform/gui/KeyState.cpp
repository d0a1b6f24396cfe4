/*
 * Tells which modifier keys are held, asking an installed provider first and querying the system
 * only when there is none.
 */
#include "KeyState.h"

#include "core/Seam.h"

#include <QGuiApplication>
#include <utility>

namespace {
struct ProviderSlot : Seam<KeyState::Provider, ProviderSlot> { };
} // namespace

Qt::KeyboardModifiers KeyState::modifiers()
{
    if (const auto& p = ProviderSlot::current())
        return p();
    return QGuiApplication::queryKeyboardModifiers();
}

KeyState::Provider KeyState::setProvider(Provider provider)
{
    return ProviderSlot::install(std::move(provider));
}
