#include "KeyState.h"

#include <QGuiApplication>
#include <utility>

namespace {
KeyState::Provider& providerSlot()
{
    static KeyState::Provider slot;
    return slot;
}
} // namespace

Qt::KeyboardModifiers KeyState::modifiers()
{
    if (const auto& p = providerSlot())
        return p();
    return QGuiApplication::queryKeyboardModifiers();
}

KeyState::Provider KeyState::setProvider(Provider provider)
{
    return std::exchange(providerSlot(), std::move(provider));
}
