/*
 * Collects facts about the operating system, processor, memory and loaded modules from /etc and
 * /proc files, system calls, the CPUID instruction and the dynamic linker. Each public function
 * fills a fresh structure and returns it by value, and nothing is cached between calls. A source
 * that cannot be read leaves empty texts or zeros, or makes way for a second source, so callers
 * get no error. The module list is built in two passes: the linker's callback gathers addresses
 * and names, then versions are added and the list is sorted.
 */
#include "SysUtilsVxSystem.h"

#include "SysUtilsVx.h"
#include "SysUtilsVxPlatform.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <link.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace SysUtilsSystem {

namespace {

// The value of "key" in a "key=value" or "key: value" text file, unquoted.
QString fileValue(const QString& path, const QString& key, QChar separator)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // /proc files report a size of 0, so read to the end instead of testing atEnd().
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The first matching line wins, so for /proc/cpuinfo the answer is that of the first processor
    // listed.
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype sep = line.indexOf(separator);
        // A separator at position 0 would mean an empty key, so such lines are passed over.
        // Trimming the left part drops the tabs that /proc/cpuinfo puts before its colon.
        if (sep > 0 && line.left(sep).trimmed() == key) {
            QString v = line.mid(sep + 1).trimmed();
            if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

// Memory in bytes from a /proc/meminfo line ("MemTotal:  16318048 kB").
uint64_t meminfoBytes(const QString& key)
{
    const QString v = fileValue(QStringLiteral("/proc/meminfo"), key, QLatin1Char(':'));
    // Only the number before the blank is converted: "16318048 kB" gives 16318048 * 1024 =
    // 16709681152 bytes. A missing key gives 0, which memoryInfo() takes as a sign to ask
    // sysinfo().
    return v.section(QLatin1Char(' '), 0, 0).toULongLong() * 1024;
}

#if defined(__x86_64__) || defined(__i386__)
struct CpuidRegs {
    unsigned a = 0, b = 0, c = 0, d = 0;
};

// An unsupported leaf gives all zeros, so callers can test feature bits or the highest leaf number
// without a separate error check.
CpuidRegs cpuid(unsigned leaf)
{
    CpuidRegs r;
    if (!__get_cpuid(leaf, &r.a, &r.b, &r.c, &r.d))
        r = {};
    return r;
}

// Strings the registers' bytes together in the order given and cuts the text at the first NUL, as
// the processor pads short names with NULs. qstrnlen keeps the scan within the buffer when there
// is no NUL at all.
QString regsText(std::initializer_list<unsigned> regs)
{
    QByteArray bytes;
    for (unsigned r : regs)
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return QString::fromLatin1(bytes.constData(), qstrnlen(bytes.constData(), bytes.size())).trimmed();
}
#endif

// The classic floating-point division check of early Pentium processors.
bool hasFdivBug()
{
    // volatile keeps the compiler from working out the division in advance; it has to run on the
    // processor being tested. A correct division leaves a remainder of about 0, the faulty one
    // 256, so 1.0 separates them clearly.
    volatile double x = 4195835.0;
    volatile double y = 3145727.0;
    return std::fabs(x - (x / y) * y) > 1.0;
}

} // namespace

OsInfo osInfo()
{
    OsInfo os;
    os.name = fileValue(QStringLiteral("/etc/os-release"), QStringLiteral("PRETTY_NAME"), QLatin1Char('='));
    utsname u{};
    if (uname(&u) == 0) {
        // The kernel's own name is used only when os-release gave no readable name.
        if (os.name.isEmpty())
            os.name = QString::fromLocal8Bit(u.sysname);
        os.productType = QString::fromLocal8Bit(u.machine);
        // A release such as "6.1.0-18-amd64" splits into 6, 1, 0, 18 and amd64, of which the first
        // three are used. value() gives an empty text past the end, so a missing part becomes 0.
        const QStringList parts
            = QString::fromLocal8Bit(u.release).split(QRegularExpression(QStringLiteral("[.-]")));
        os.major = parts.value(0).toInt();
        os.minor = parts.value(1).toInt();
        os.build = parts.value(2).toInt();
        os.servicePack = QString::fromLocal8Bit(u.version);
    }
    return os;
}

CpuInfo cpuInfo()
{
    CpuInfo cpu;
    const double mhz
        = fileValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("cpu MHz"), QLatin1Char(':')).toDouble();
    cpu.mhz = int(std::lround(mhz));
    QStringList features;
    if (hasFdivBug())
        features << QStringLiteral("[FDIV Bug]");
#if defined(__x86_64__) || defined(__i386__)
    const CpuidRegs v = cpuid(0);
    // Leaf 0 spreads the vendor text over EBX, EDX and ECX in that order: "Genu", "ineI", "ntel".
    cpu.vendor = regsText({v.b, v.d, v.c});
    // The highest extended leaf has to be known before any of them is read; it is 0 where extended
    // leaves do not exist.
    const unsigned maxExt = cpuid(0x80000000).a;
    if (maxExt >= 0x80000004) {
        // The three leaves hold 16 bytes each of one 48-byte name, so both their order and the
        // register order matter.
        const CpuidRegs r2 = cpuid(0x80000002), r3 = cpuid(0x80000003), r4 = cpuid(0x80000004);
        cpu.name = regsText({r2.a, r2.b, r2.c, r2.d, r3.a, r3.b, r3.c, r3.d, r4.a, r4.b, r4.c, r4.d});
    }
    // Where /proc/cpuinfo has no clock figure, leaf 0x16 supplies the base frequency in MHz,
    // provided the processor reaches that leaf.
    if (cpu.mhz == 0 && cpuid(0).a >= 0x16)
        cpu.mhz = int(cpuid(0x16).a);
    const CpuidRegs std1 = cpuid(1);
    const CpuidRegs ext1 = maxExt >= 0x80000001 ? cpuid(0x80000001) : CpuidRegs{};
    const bool amd = cpu.vendor == QLatin1String("AuthenticAMD");
    // "MMXex" takes the place of "MMX", so at most one of the two is listed.
    if (amd && (ext1.d & (1u << 22)))
        features << QStringLiteral("MMXex");
    else if (std1.d & (1u << 23))
        features << QStringLiteral("MMX");
    // The order of the rows is the order in the report. The 3DNow! bits are read only for AMD.
    const struct {
        bool present;
        const char* text;
    } flags[] = {
        {(std1.d & (1u << 25)) != 0, "SSE"},
        {(std1.d & (1u << 26)) != 0, "SSE2"},
        {(std1.c & (1u << 0)) != 0, "SSE3"},
        {(std1.c & (1u << 9)) != 0, "SSSE3"},
        {(ext1.c & (1u << 6)) != 0, "SSE4A"},
        {(std1.c & (1u << 28)) != 0, "AVX"},
        {amd && (ext1.d & (1u << 30)) != 0, "3DNow!ex"},
        {amd && (ext1.d & (1u << 31)) != 0, "3DNow!"},
        {(ext1.d & (1u << 29)) != 0, "64 bits"},
        {(ext1.d & (1u << 20)) != 0, "DEP"},
    };
    for (const auto& f : flags) {
        if (f.present)
            features << QLatin1String(f.text);
    }
#else
    cpu.vendor = fileValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("vendor_id"), QLatin1Char(':'));
    cpu.name = fileValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"), QLatin1Char(':'));
#endif
    // Each feature brings its own leading blank, so the report can put the text straight after the
    // processor line.
    for (const QString& f : features)
        cpu.features += QLatin1Char(' ') + f;
    return cpu;
}

MemoryInfo memoryInfo()
{
    MemoryInfo m;
    m.totalBytes = meminfoBytes(QStringLiteral("MemTotal"));
    m.availableBytes = meminfoBytes(QStringLiteral("MemAvailable"));
    struct sysinfo si { };
    // Both figures are replaced together, so they come from the same source. Widening to 64 bits
    // before multiplying by the unit avoids overflow where long has 32 bits.
    if (m.totalBytes == 0 && sysinfo(&si) == 0) {
        m.totalBytes = uint64_t(si.totalram) * si.mem_unit;
        m.availableBytes = uint64_t(si.freeram) * si.mem_unit;
    }
    return m;
}

namespace {

// Called by dl_iterate_phdr for each loaded object; data must point to the vector that
// loadedModules() passes. Returning 0 continues the iteration.
int collectModule(dl_phdr_info* info, size_t, void* data)
{
    auto* list = static_cast<std::vector<ModuleInfo>*>(data);
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
    }
    if (lowest == UINTPTR_MAX)
        return 0;
    ModuleInfo m;
    m.imageBase = lowest;
    // dlpi_addr is the shift from the linked addresses, not the start of the module. A program
    // linked at 0x400000 with shift 0 has both addresses equal; a library linked at 0 gets the
    // shift as its load address.
    m.loadAddress = info->dlpi_addr + lowest;
    m.fileName = QString::fromLocal8Bit(info->dlpi_name);
    list->push_back(m);
    return 0;
}

// A shared library's version from its real file name ("libfoo.so.6.4.2" -> 6.4.2.0).
void versionFromFileName(ModuleInfo& m)
{
    // Libraries are usually loaded through a link such as "libfoo.so.6"; only the resolved name
    // carries the full version. A file that does not exist resolves to an empty path and so gets
    // no version.
    const QString real = QFileInfo(m.fileName).canonicalFilePath();
    // A bare major number ("libc.so.6") is the interface number, not a version.
    static const QRegularExpression re(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+){1,3})$"));
    const QRegularExpressionMatch match = re.match(real);
    if (!match.hasMatch())
        return;
    const QStringList parts = match.captured(1).split(QLatin1Char('.'));
    for (int i = 0; i < parts.size() && i < 4; ++i)
        m.version[i] = parts[i].toUInt();
    m.hasVersion = true;
    m.fileVersionText = match.captured(1);
}

} // namespace

std::vector<ModuleInfo> loadedModules()
{
    std::vector<ModuleInfo> list;
    dl_iterate_phdr(collectModule, &list);
    for (ModuleInfo& m : list) {
        if (m.fileName.isEmpty()) {
            // The program itself: its own version, not a file-name suffix.
            m.fileName = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
            const SysUtilsPlatform::VersionInfo v = SysUtilsPlatform::programVersion();
            m.hasVersion = true;
            m.version[0] = unsigned(v.major);
            m.version[1] = unsigned(v.minor);
            m.version[2] = unsigned(v.release);
            m.version[3] = unsigned(v.build);
            m.fileVersionText = GetProgramFileVersion();
            m.fileDescription = GetProgramName();
        } else {
            versionFromFileName(m);
        }
    }
    // The linker reports modules in its own order, so the ascending order promised to callers is
    // made here.
    std::sort(list.begin(), list.end(),
        [](const ModuleInfo& a, const ModuleInfo& b) { return a.loadAddress < b.loadAddress; });
    return list;
}

} // namespace SysUtilsSystem
