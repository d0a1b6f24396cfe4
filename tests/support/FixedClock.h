#pragma once
// Fixes "now" while it lives; set() moves it on. The clock seam takes a plain function, so one
// fixed clock at a time.

#include "SeamScope.h"
#include "core/DateTime.h"

#include <QDateTime>

class FixedClock {
public:
    explicit FixedClock(const QDateTime& now) { set(now); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(const QDateTime& now) { current() = now; }

private:
    static QDateTime& current()
    {
        static QDateTime now;
        return now;
    }
    static QDateTime read() { return current(); }

    SeamScope m_installed = InstallForScope(SetClockProvider, &FixedClock::read);
};
