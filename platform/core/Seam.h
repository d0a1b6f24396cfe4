#pragma once
// The one shape of a replaceable service (a seam): a slot that holds the installed value of one
// service, made on first use, so that it is there whatever order the program's parts start in.
// Installing returns the value installed before, so that the installer (a test's
// InstallForScope) puts it back. Each service names its slot by a type of its own:
//
//   struct PrintHookSlot : Seam<PrintHook, PrintHookSlot> { };
//   PrintHook SetPrintHook(PrintHook hook) { return PrintHookSlot::install(std::move(hook)); }
//   if (const PrintHook& hook = PrintHookSlot::current()) hook(request);
//
// A slot that starts with a value other than T's default gives it as a static initial():
//
//   struct LimitSlot : Seam<qint64, LimitSlot> { static qint64 initial() { return kDefault; } };

#include <utility>

template <typename T, typename Slot> class Seam {
public:
    // The installed value (T's default, or Slot::initial(), until one is installed).
    static T& current()
    {
        static T value = [] {
            if constexpr (requires { Slot::initial(); })
                return T(Slot::initial());
            else
                return T();
        }();
        return value;
    }
    // Installs value and returns the one installed before.
    static T install(T value) { return std::exchange(current(), std::move(value)); }
};
