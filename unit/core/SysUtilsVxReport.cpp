// GetReport: the diagnostic text report (stack, system, loaded modules, active controls).

#include "SysUtilsVx.h"

#include "core/Seam.h"
#include "SysUtilsVxPlatform.h"
#include "SysUtilsVxSystem.h"
#include "core/Format.h"
#include <QMetaObject>
#include <QObject>
#include <utility>

namespace {

// Holds the callback that supplies screen figures, so this unit itself needs no GUI code.
struct ScreenProviderSlot : Seam<ScreenInfoProvider, ScreenProviderSlot> { };

// Holds the callback that tells where the walk up the control hierarchy ends.
struct FormTestSlot : Seam<ReportFormTest, FormTestSlot> { };

void closeBlock(QStringList& out)
{
    out.append(QString(78, QLatin1Char('-')));
}

// Eight digits is a minimum, not a limit: 0x400000 gives "00400000", while a longer 64-bit address
// is printed with all its digits.
QString hex8(uintptr_t v)
{
    return QStringLiteral("%1").arg(qulonglong(v), 8, 16, QLatin1Char('0'));
}

// Without a recorded stack it adds nothing, not even the dashed line, so the report has no empty
// block.
void addStack(ThreadIdVx threadId, QStringList& out)
{
    SysUtilsPlatform::RecordedStack stack;
    if (!SysUtilsPlatform::lastExceptionStack(threadId, stack))
        return;
    out.append(
        Format(ResStr(ResSysUtilsVx::StackGenerated), {DateTimeToStr(QDateTimeToDateTime(stack.when))}));
    out.append(stack.frames);
    closeBlock(out);
}

void addSystem(QStringList& out)
{
    const SysUtilsSystem::OsInfo os = SysUtilsSystem::osInfo();
    out.append(Format(ResStr(ResSysUtilsVx::SystemLine),
        {os.name, os.productType, os.major, os.minor, os.build, os.servicePack}));
    const SysUtilsSystem::CpuInfo cpu = SysUtilsSystem::cpuInfo();
    out.append(Format(ResStr(ResSysUtilsVx::ProcessorLine), {cpu.vendor, cpu.name, cpu.mhz}) + cpu.features);
    const SysUtilsSystem::MemoryInfo mem = SysUtilsSystem::memoryInfo();
    out.append(Format(ResStr(ResSysUtilsVx::MemoryLine),
        {int64_t(mem.totalBytes / 1024 / 1024), int64_t(mem.availableBytes / 1024 / 1024)}));
    // The provider is asked anew for each report; with none installed the default ScreenInfoVx
    // values are printed, and the lines still appear.
    const ScreenInfoVx screen
        = ScreenProviderSlot::current() ? ScreenProviderSlot::current()() : ScreenInfoVx{};
    out.append(
        Format(ResStr(ResSysUtilsVx::DisplayLine), {screen.width, screen.height, screen.bitsPerPixel}));
    out.append(Format(ResStr(ResSysUtilsVx::PixelsPerInchLine),
        {screen.pixelsPerInch, screen.aplPixelsPerInch, screen.fontSizeKoef}));
    closeBlock(out);
}

void addModules(QStringList& out)
{
    const std::vector<SysUtilsSystem::ModuleInfo> modules = SysUtilsSystem::loadedModules();
    if (modules.empty())
        return;
    out.append(ResStr(ResSysUtilsVx::ModuleList));
    for (const SysUtilsSystem::ModuleInfo& m : modules) {
        // Both texts go into one arg() call, so a "%1" inside a file name is not taken for a
        // placeholder.
        out.append(QStringLiteral("[%1] %2").arg(hex8(m.loadAddress), m.fileName));
        // The preferred base is shown only when the module was loaded elsewhere. "<", eight digits
        // and "> " make 11 characters, the same as the blank filler and the "[00400000] " above,
        // so the second line is aligned under the file name.
        const QString prefix = m.imageBase != m.loadAddress ? QStringLiteral("<%1> ").arg(hex8(m.imageBase))
                                                            : QString(11, QLatin1Char(' '));
        if (m.hasVersion) {
            out.append(prefix
                + QStringLiteral("%1.%2.%3.%4 - ")
                      .arg(m.version[0])
                      .arg(m.version[1])
                      .arg(m.version[2])
                      .arg(m.version[3])
                + m.fileVersionText);
            if (!m.fileDescription.isEmpty())
                out.append(QString(11, QLatin1Char(' ')) + m.fileDescription);
        } else {
            out.append(prefix + ResStr(ResSysUtilsVx::NoVersionInfo));
        }
    }
    closeBlock(out);
}

void addControls(const QObject* control, QStringList& out)
{
    out.append(ResStr(ResSysUtilsVx::HierarchyOfControls));
    for (const QObject* o = control; o; o = o->parent()) {
        out.append(
            QStringLiteral("%1 \"%2\"").arg(QLatin1String(o->metaObject()->className()), o->objectName()));
        // The test comes after the append, so the form itself is still listed and its parents are
        // not. Without a test the walk goes on to the topmost parent.
        if (FormTestSlot::current() && FormTestSlot::current()(o))
            break;
    }
    closeBlock(out);
}

} // namespace

ScreenInfoProvider SetScreenInfoProvider(ScreenInfoProvider provider)
{
    return ScreenProviderSlot::install(std::move(provider));
}

ReportFormTest SetReportFormTest(ReportFormTest test)
{
    return FormTestSlot::install(std::move(test));
}

// Builds the report in a fixed order, whatever the order of the option bits. Each part appends its
// own block to the same list, and the old contents go first, even when no option is set.
void GetReport(uint8_t options, ThreadIdVx threadId, QStringList* strings, const QObject* activeControl)
{
    if (!strings)
        throw EAssertionFailed(
            QStringLiteral("Assertion failed: Strings"), QStringLiteral("SysUtilsVx"), 974);
    strings->clear();
    if (options & ReportStack)
        addStack(threadId, *strings);
    if (options & ReportSystem)
        addSystem(*strings);
    if (options & ReportModules)
        addModules(*strings);
    // Without an active control the whole block, heading included, is left out.
    if ((options & ReportControls) && activeControl)
        addControls(activeControl, *strings);
}
