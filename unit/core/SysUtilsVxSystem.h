#pragma once
// Facts about the machine and the process for the diagnostic report.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace SysUtilsSystem {

struct OsInfo {
    QString name; // e.g. "Debian GNU/Linux 12 (bookworm)"
    QString productType; // the machine type, e.g. "x86_64"
    int major = 0; // kernel version
    int minor = 0;
    int build = 0;
    QString servicePack; // the kernel build text
};
OsInfo osInfo();

struct CpuInfo {
    QString vendor;
    QString name;
    int mhz = 0;
    QString features; // " MMX SSE ..." in the report's order
};
CpuInfo cpuInfo();

struct MemoryInfo {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
};
MemoryInfo memoryInfo();

struct ModuleInfo {
    uintptr_t loadAddress = 0;
    uintptr_t imageBase = 0; // the preferred address from the module's header
    QString fileName;
    bool hasVersion = false;
    unsigned version[4] = {0, 0, 0, 0};
    QString fileVersionText;
    QString fileDescription;
};
// The loaded modules in ascending order of load address.
std::vector<ModuleInfo> loadedModules();

} // namespace SysUtilsSystem
