#pragma once
// Seams a test installs are put back when the test's scope ends, also when a failing check
// leaves the test early: a lambda that captured the test's locals must never stay installed.
//
//   auto keys = InstallForScope(KeyState::setProvider, provider);  // a seam's setter returns the old one
//   auto file = ReplaceForScope(IniAppLocFile, path);              // a plain variable
//   SeamScope restore([old] { QDir::setCurrent(old); });           // anything else

#include <functional>
#include <utility>

class [[nodiscard]] SeamScope {
public:
    explicit SeamScope(std::function<void()> restore) : m_restore(std::move(restore)) { }
    ~SeamScope()
    {
        if (m_restore)
            m_restore();
    }
    SeamScope(SeamScope&& other) noexcept : m_restore(std::exchange(other.m_restore, nullptr)) { }
    SeamScope(const SeamScope&) = delete;
    SeamScope& operator=(const SeamScope&) = delete;
    SeamScope& operator=(SeamScope&&) = delete;

private:
    std::function<void()> m_restore;
};

// The variable holds value until the scope ends, then what it held before.
template <class T, class V> SeamScope ReplaceForScope(T& variable, V&& value)
{
    T previous = std::exchange(variable, T(std::forward<V>(value)));
    return SeamScope(
        [&variable, previous = std::move(previous)]() mutable { variable = std::move(previous); });
}

// set(value) now; set(what it returned) when the scope ends.
template <class Setter, class V> SeamScope InstallForScope(Setter set, V&& value)
{
    auto previous = set(std::forward<V>(value));
    return SeamScope([set, previous = std::move(previous)]() mutable { set(std::move(previous)); });
}
