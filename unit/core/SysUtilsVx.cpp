/*
 * Supplies the default application description and the small services around it: raising errors,
 * the logging assertion, command-line switches, string lists in ini sections and version texts.
 * Calls on TApplicationVx go to the descriptor held in a replaceable slot, so one installed by an
 * application takes effect for callers at once. Default methods either return a library text or
 * throw EAbstractError where only the application can answer. Message texts come from one table by
 * numeric id. InitUziv sets the per-user file paths, which are empty until then.
 */
#include "SysUtilsVx.h"

#include "core/Seam.h"
#include "SysUtilsVxPlatform.h"
#include "FileUtilsVx.h"
#include "core/Format.h"
#include "core/IniFile.h"
#include "uLogVx.h"
#include "uResVx.h"
#include <QDir>
#include <utility>

QString ProgramName;
QString DefaultProgramName;
QString IniAppLocFile;
QString XmlAppLocFile;

namespace {

// The ids must match the values of ResSysUtilsVx, and the placeholders of a text must match in
// number, order and type the arguments its Format call passes.
const ResEntry kTable[] = {
    {64380, "An exception has occured. Please contact the application vendor."},
    {64381, "Stack, generated %s"},
    {64382, "Module list:"},
    {64383, "Hierarchy of active controls:"},
    {64384, "System           : %s %s, Version: %d.%d, Build: %x, \"%s\""},
    {64385, "Processor        : %s, %s, %d MHz"},
    {64386, "Memory           : %d; Free %d"},
    {64387, "Display          : %dx%d pixels, %d bpp"},
    {64388, "PixelsPerInch: %d, AplPixelsPerInch: %d, FontSizeKoef: %.2f"},
    {64389, "(no version info available)"},
    {64390, "Kavrel Software"},
    {64391, "© %d Kavrel Software"},
    {64392, "Více informací vám rádi poskytneme na naší info lince %s."},
    {64393, "Odeslal %s … %s"},
    {64394, "Thread šahá kam nemá."},
};

bool gVypnoutDoubleBuffered = false;

// Holds the loader that InitUziv runs; it may be empty, which is why InitUziv tests it before the
// call.
struct ScreenSettingsLoaderSlot : Seam<std::function<void()>, ScreenSettingsLoaderSlot> { };

// Being noreturn, it lets the methods below that have a result type consist of this call alone.
// The message names the method, as in "Abstract error: TApplicationVx.GetUrlBase".
[[noreturn]] void abstractCall(const char* name)
{
    throw EAbstractError(QStringLiteral("Abstract error: TApplicationVx.%1").arg(QLatin1String(name)));
}

// The folder of the settings files beside the program.
QString iniDir()
{
    // No separator is put before "ini", so the result of GetAppDir has to end with one. The
    // separator at the end lets callers append a bare file name.
    return GetAppDir() + QStringLiteral("ini") + QDir::separator();
}

} // namespace

ResTable ResSysUtilsVxTable()
{
    return MakeResTable(kTable);
}

QString ResStr(ResSysUtilsVx id)
{
    return ResTableText(ResSysUtilsVxTable(), static_cast<int>(id));
}

// ---- Errors ------------------------------------------------------------------------------

EErrorVx::EErrorVx(const QString& msg, int aIkona) : Exception(msg), FIkona(aIkona)
{
}

void RaiseErrorVx(const QString& msg, int icon)
{
    RaiseErrorClass(msg, ErrorClassOf<EErrorVx>(), icon);
}

void RaiseErrorClass(const QString& msg, const EErrorVxClass& errorClass, int icon)
{
    // The throw happens inside this call, so the exception keeps the exact class E given to
    // ErrorClassOf. An empty errorClass raises std::bad_function_call instead.
    errorClass(msg, icon);
    // An error class that does not raise is a programming fault; do not return silently.
    throw EErrorVx(msg, icon);
}

QString InternalErrorText()
{
    return ResStr(ResSysUtilsVx::InternalError);
}

void RaiseInternalError(const QString& msg)
{
    throw Exception(InternalErrorText() + QStringLiteral("\r\n") + msg);
}

// Execution continues after a failed condition, so the caller must still cope with the bad state
// itself.
void AbAssert(bool condition, const QString& msg)
{
    if (condition)
        return;
    try {
        DebugLog(true, lsWarning, true, QStringLiteral("AbAssert: ") + msg, 0);
    } catch (...) {
        // The assertion only reports; a failing log must not stop the caller.
    }
}

bool IsMainThread()
{
    return SysUtilsPlatform::isMainThread();
}

void CheckMainThread()
{
    // The message is looked up only when it is needed: progress loops check every step.
    if (!IsMainThread())
        AbAssert(false, ResStr(ResSysUtilsVx::ThreadSahaKamNema));
}

bool HasCommandLineSwitch(const QString& s)
{
    const QStringList args = SysUtilsPlatform::commandLine();
    const QString wanted = s.toUpper();
    // Starts at 1 because entry 0 is the program itself. Whole arguments are compared, so
    // "-ReleaseSelfTest" does not match "ReleaseSelfTest".
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].toUpper() == wanted)
            return true;
    }
    return false;
}

void WriteIniStrArray(IniFile& ini, const QString& section, const StringArray& items)
{
    // One replacement of the file: a write cut short never leaves the list erased.
    IniFile::Batch batch(ini);
    // Erasing first removes leftovers of a longer list: when five items shrink to three, the keys
    // with numbers 3 and 4 would otherwise survive and be read back.
    ini.eraseSection(section);
    for (int i = 0; i < items.size(); ++i)
        ini.writeString(section, section + QString::number(i), items[i]);
    // An exception from one of the writes leaves the method before this point, so a partly written
    // list is not committed.
    batch.commit();
}

void ReadIniStrArray(const IniFile& ini, const QString& section, StringArray& items)
{
    items.clear();
    for (const QString& line : ini.readSectionValues(section)) {
        // Splits at the first equals sign, so "Files0=a=b" gives "a=b". A line without one still
        // adds an empty item, which keeps the later items at their positions.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        items.append(eq < 0 ? QString() : line.mid(eq + 1));
    }
}

// ---- Program name and version -------------------------------------------------------------

QString GetProgramName()
{
    return ProgramName.isEmpty() ? DefaultProgramName : ProgramName;
}

QString GetProgramFileVersion()
{
    const SysUtilsPlatform::VersionInfo v = SysUtilsPlatform::programVersion();
    if (!v.fileVersionText.isEmpty())
        return v.fileVersionText;
    return Format(QStringLiteral("%d.%d.%d.%d"), {v.major, v.minor, v.release, v.build});
}

// ---- The application description ------------------------------------------------------

QString TApplicationVxClass::Test() const
{
    abstractCall("Test");
}

QString TApplicationVxClass::GetVyrobce() const
{
    return ResStr(ResSysUtilsVx::Vyrobce);
}

QString TApplicationVxClass::GetCopyright(bool aCopyright) const
{
    // The year is a constant here and does not follow GetRokVerze.
    const QString line = Format(ResStr(ResSysUtilsVx::CopyrightFormat), {2016});
    return aCopyright ? QStringLiteral("Copyright ") + line : line;
}

QString TApplicationVxClass::GetVyrobceTelefon() const
{
    abstractCall("GetVyrobceTelefon");
}

// The default text ignores all three flags; they matter only to a descriptor that overrides this
// method.
QString TApplicationVxClass::VytisklProgram(bool, bool, bool) const
{
    return ResStr(ResVx::VytisklSystem) + QLatin1Char(' ') + GetProgramName();
}

// The default is an empty address, not an exception, so callers have to expect one.
QByteArray TApplicationVxClass::EmailFirmy() const
{
    return {};
}

QByteArray TApplicationVxClass::EmailChyba() const
{
    return {};
}

QByteArray TApplicationVxClass::EmailVerify() const
{
    return QByteArrayLiteral("info@kavrel.example");
}

QString TApplicationVxClass::GetUrlBase() const
{
    abstractCall("GetUrlBase");
}

QString TApplicationVxClass::FormatVerze(bool) const
{
    abstractCall("FormatVerze");
}

int TApplicationVxClass::GetRokVerze() const
{
    abstractCall("GetRokVerze");
}

TDateTime TApplicationVxClass::GetDatumVydaniVerze() const
{
    abstractCall("GetDatumVydaniVerze");
}

// Only fzHtml selects the HTML form; fzNull gets plain text like fzPlainText. The HTML wording is
// written out here and not taken from OdeslalFormat, so a change of wording has to be made in both
// places.
QString TApplicationVxClass::GetTextPodpisProgram(TFormatZpravy formatZpravy) const
{
    const QString name = GetProgramName();
    const QString copyright = GetCopyright(false);
    if (formatZpravy == fzHtml) {
        // The arg call binds to the last literal only, so %1 and %2 must stay in that one.
        return QStringLiteral("<div style=\"font:7pt Trebuchet MS;color:#f4f4f4\"><br>")
            + QString(75, QLatin1Char('_'))
            + QStringLiteral("</div><div style=\"font:7pt Georgia;color:#cdcdcd;margin:1px\"><i>"
                             "Odeslal %1 &nbsp;<span style=\"color:#efefef\">…</span>&nbsp; %2"
                             "</i></div><br><br>")
                  .arg(name, copyright);
    }
    return QStringLiteral("\r\n\r\n") + Format(ResStr(ResSysUtilsVx::OdeslalFormat), {name, copyright});
}

// "Main" gives "Main_", while an empty section name stays empty and does not become a lone
// underscore. The flag is not used here.
QString TApplicationVxClass::XmlNodeNameDB(const QString& aIniSectionName, bool) const
{
    return aIniSectionName.isEmpty() ? QString() : aIniSectionName + QLatin1Char('_');
}

QString TApplicationVxClass::IniFileApp() const
{
    return iniDir() + QStringLiteral("App.ini");
}

// This hook and the three after it do nothing by default, so a descriptor may leave them out; the
// abstract methods throw when they are left out.
void TApplicationVxClass::ReadUserParSys() const
{
}
void TApplicationVxClass::ReadProgParSys() const
{
}
void TApplicationVxClass::BeforeCommit(TAdoConnectionVx*) const
{
}
void TApplicationVxClass::AfterRollback(TAdoConnectionVx*) const
{
}

// Needs a descriptor that overrides GetVyrobceTelefon; with the library's own one this throws
// EAbstractError.
QString TApplicationVxClass::GetTextViceInformaciVyrobce() const
{
    return Format(ResStr(ResSysUtilsVx::ViceInformaci), {GetVyrobceTelefon()});
}

// Joins the parts without adding a slash, so GetUrlBase must end with one; BannerUrl relies on the
// same. Both throw while GetUrlBase is not overridden.
QString TApplicationVxClass::ZmenyUrl() const
{
    return GetUrlBase() + QStringLiteral("zmeny.html");
}

QString TApplicationVxClass::BannerUrl() const
{
    return GetUrlBase() + QStringLiteral("banner.xml");
}

namespace {
// The base descriptor is constant-initialised and the slot made on first use, so ApplicationClass()
// is valid before any dynamic initialisation runs.
constinit const TApplicationVxClass gBaseDescriptor;
struct ApplicationClassSlot : Seam<const TApplicationVxClass*, ApplicationClassSlot> {
    static const TApplicationVxClass* initial() { return &gBaseDescriptor; }
};
} // namespace

const TApplicationVxClass& TApplicationVx::ClassDescriptor()
{
    return gBaseDescriptor;
}

// The result is not null: the slot starts with the base descriptor and SetApplicationClass
// replaces nullptr by it. The forwarding methods of TApplicationVx depend on this, as they use the
// pointer unchecked.
const TApplicationVxClass* ApplicationClass()
{
    return ApplicationClassSlot::current();
}

// Only the pointer is stored, so the descriptor must live for as long as it is installed.
const TApplicationVxClass* SetApplicationClass(const TApplicationVxClass* applicationClass)
{
    return ApplicationClassSlot::install(applicationClass ? applicationClass : &gBaseDescriptor);
}

int TApplicationVx::GetCisloVerze()
{
    return SysUtilsPlatform::programVersion().major;
}

// The paths are set before the loader runs, so that it can already use them. For the code "u1" the
// files are IniAppLoc_u1.ini and IniAppLoc_u1.xml, both in the ini folder.
void TApplicationVx::InitUziv(const QString& aKodUziv, bool aLoadFromIni)
{
    IniAppLocFile = iniDir() + Format(QStringLiteral("IniAppLoc_%s.ini"), {aKodUziv});
    XmlAppLocFile = iniDir() + Format(QStringLiteral("IniAppLoc_%s.xml"), {aKodUziv});
    if (aLoadFromIni && ScreenSettingsLoaderSlot::current())
        ScreenSettingsLoaderSlot::current()();
}

bool TApplicationVx::ReleaseSelfTest()
{
    return HasCommandLineSwitch(QStringLiteral("ReleaseSelfTest"));
}

bool TApplicationVx::VypnoutDoubleBuffered()
{
    return gVypnoutDoubleBuffered;
}

void TApplicationVx::SetVypnoutDoubleBuffered(bool value)
{
    gVypnoutDoubleBuffered = value;
}

// Install the loader before InitUziv is called with aLoadFromIni; a call made without a loader
// skips the reading, and installing one later does not make up for it.
std::function<void()> SetScreenSettingsLoader(std::function<void()> loader)
{
    return ScreenSettingsLoaderSlot::install(std::move(loader));
}
