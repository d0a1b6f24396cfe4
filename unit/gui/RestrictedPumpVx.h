#pragma once
// The restricted message pump of the library's busy windows (progress, wait): one round of
// the event loop in which other windows keep painting and Qt's own bookkeeping goes on, but
// the user's input reaches only the busy window.

#include <functional>

class QMouseEvent;
class QWidget;

// What becomes of a key going down in another window while the pump runs.
enum class TOtherWindowKeys {
    HeldBack, // dropped, like every other input
    KeyDownPasses // the key-down reaches its window without its character: keys act, nothing is typed
};

// Processes the pending events once. A mouse press or release outside `window` passes only
// when `mayPass` says so (a click on the busy window's own Cancel area, say); a quit request
// terminates the application instead of ending the loop.
void ProcessEventsRestrictedTo(QWidget* window, const std::function<bool(const QMouseEvent&)>& mayPass = {},
    TOtherWindowKeys keys = TOtherWindowKeys::HeldBack);
