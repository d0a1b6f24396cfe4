#pragma once
// The state of the modifier keys, replaceable for tests.

#include <Qt>
#include <functional>

class KeyState {
public:
    using Provider = std::function<Qt::KeyboardModifiers()>;

    // The modifiers held now (QGuiApplication::queryKeyboardModifiers unless replaced).
    static Qt::KeyboardModifiers modifiers();
    // Installs a provider and returns the previous one; an empty provider restores the system's.
    static Provider setProvider(Provider provider);
};
