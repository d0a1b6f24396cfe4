#pragma once
// The bottom of the library's non-visual part: the application description (TApplicationVx),
// the user-facing error class and the raising routines, the non-fatal assertion, the
// main-thread check, small services (command-line switches, string lists in an ini section,
// version texts) and the diagnostic text report GetReport.

#include "uClassVx.h"
#include "core/AppInfo.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class IniFile;
class QObject;
class TAdoConnectionVx;

// Severity of the log writer and of AbAssert; a smaller value is more severe.
enum TLogSeverity { lsNull, lsFatal, lsError, lsWarning, lsInfo, lsDebug };

// The form of a message text (plain text or HTML).
enum TFormatZpravy { fzNull, fzPlainText, fzHtml };

// Message-box icon flags an EErrorVx may carry.
inline constexpr int IkonaError = 16;
inline constexpr int IkonaWarning = 48;
inline constexpr int IkonaInformation = 64;

// A thread identifier as the exception tracking keys its stacks (0 = the calling thread).
using ThreadIdVx = ThreadId;

// ---- The user-facing error ------------------------------------------------------------

class EErrorVx : public Exception {
public:
    EErrorVx(const QString& msg, int aIkona);
    QString className() const override { return QStringLiteral("EErrorVx"); }
    // The message-box icon to show the error with (16 error, 48 warning, 64 information).
    int Ikona() const noexcept { return FIkona; }
    // Whether the error is to be written to a log as a warning.
    virtual bool ZapsatWarning() const { return false; }

private:
    int FIkona;
};

// An error class for RaiseErrorClass: makes a new EErrorVx (or descendant) and throws it.
using EErrorVxClass = std::function<void(const QString& msg, int ikona)>;

// The error class of E (EErrorVx or a descendant with the constructor (QString, int)).
template <class E> EErrorVxClass ErrorClassOf()
{
    return [](const QString& msg, int ikona) { throw E(msg, ikona); };
}

[[noreturn]] void RaiseErrorVx(const QString& msg, int icon);
[[noreturn]] void RaiseErrorClass(const QString& msg, const EErrorVxClass& errorClass, int icon);
// A plain Exception: the vendor-contact sentence, CR LF, msg.
[[noreturn]] void RaiseInternalError(const QString& msg);
// The first line of an internal error's message.
QString InternalErrorText();

// Reports a failed condition to the log with a stack (never raises).
void AbAssert(bool condition, const QString& msg);
bool IsMainThread();
// AbAssert(IsMainThread(), "Thread šahá kam nemá.").
void CheckMainThread();

// True when one of the command-line parameters 1..last equals s, compared upper-cased.
bool HasCommandLineSwitch(const QString& s);

// Erases the section, then writes item i under the key section + i: one replacement of the file.
void WriteIniStrArray(IniFile& ini, const QString& section, const StringArray& items);
// All values of the section in file order, whatever the keys.
void ReadIniStrArray(const IniFile& ini, const QString& section, StringArray& items);

// ---- The diagnostic report ------------------------------------------------------------

enum : uint8_t {
    ReportStack = 1,
    ReportSystem = 2,
    ReportModules = 4,
    ReportControls = 8,
};

// Fills strings with the blocks options selects: stack of the last exception of threadId
// (0 = calling thread), system, loaded modules, hierarchy of activeControl. strings must be
// given (EAssertionFailed otherwise).
void GetReport(
    uint8_t options, ThreadIdVx threadId, QStringList* strings, const QObject* activeControl = nullptr);

// The primary screen's facts for the system block; the GUI part installs a provider
// (QtCore cannot see screens). Without one the values are 0.
struct ScreenInfoVx {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int pixelsPerInch = 0;
    int aplPixelsPerInch = 0; // the user DPI of the screen settings
    double fontSizeKoef = 1.0; // ScreenScaleFactor
};
using ScreenInfoProvider = std::function<ScreenInfoVx()>;
ScreenInfoProvider SetScreenInfoProvider(ScreenInfoProvider provider);

// Whether a control is a form (a window): the hierarchy of active controls stops there.
// Without a test the hierarchy runs to the topmost parent.
using ReportFormTest = std::function<bool(const QObject*)>;
ReportFormTest SetReportFormTest(ReportFormTest test);

// ---- Program name and version ---------------------------------------------------------

extern QString ProgramName; // assigned by an application, never by the library
extern QString DefaultProgramName; // used when ProgramName is empty
extern QString IniAppLocFile; // the library settings file (per user); set only by InitUziv
extern QString XmlAppLocFile; // the per-user XML file beside it; set only by InitUziv

QString GetProgramName();
// The program's file version text ("1.0.0.0").
QString GetProgramFileVersion();

// ---- The application description ------------------------------------------------------

// The virtual class methods of an application description. TApplicationVx's own
// descriptor supplies the library's defaults; an application derives from this class,
// overrides what it describes and installs its descriptor with SetApplicationClass.
class TApplicationVxClass {
public:
    constexpr TApplicationVxClass() = default;
    constexpr virtual ~TApplicationVxClass() = default;
    TApplicationVxClass(const TApplicationVxClass&) = delete;
    TApplicationVxClass& operator=(const TApplicationVxClass&) = delete;

    virtual QString Test() const; // abstract
    virtual QString GetVyrobce() const;
    virtual QString GetCopyright(bool aCopyright) const;
    virtual QString GetVyrobceTelefon() const; // abstract
    virtual QString VytisklProgram(bool demo, bool iNazevDodavatele, bool english) const;
    virtual QByteArray EmailFirmy() const;
    virtual QByteArray EmailChyba() const;
    virtual QByteArray EmailVerify() const;
    virtual QString GetUrlBase() const; // abstract
    virtual QString FormatVerze(bool rokVydani) const; // abstract
    virtual int GetRokVerze() const; // abstract
    virtual TDateTime GetDatumVydaniVerze() const; // abstract
    virtual QString GetTextPodpisProgram(TFormatZpravy formatZpravy) const;
    virtual QString XmlNodeNameDB(const QString& aIniSectionName, bool aRozlisitDatabazi) const;
    virtual QString IniFileApp() const;
    virtual void ReadUserParSys() const;
    virtual void ReadProgParSys() const;
    virtual void BeforeCommit(TAdoConnectionVx* adoConnection) const;
    virtual void AfterRollback(TAdoConnectionVx* adoConnection) const;

    // Non-virtual class methods; they call the virtual ones of this descriptor.
    QString GetTextViceInformaciVyrobce() const;
    QString ZmenyUrl() const;
    QString BannerUrl() const;
};

// The description every library reader uses; TApplicationVx's own descriptor at start.
const TApplicationVxClass* ApplicationClass();
// Makes applicationClass the description (nullptr: the library's own) and returns the previous one.
const TApplicationVxClass* SetApplicationClass(const TApplicationVxClass* applicationClass);

// The class TApplicationVx: class methods only, each dispatched through ApplicationClass().
class TApplicationVx {
public:
    TApplicationVx() = delete;

    // The descriptor of TApplicationVx itself (the library defaults).
    static const TApplicationVxClass& ClassDescriptor();

    static QString Test() { return ApplicationClass()->Test(); }
    static QString GetVyrobce() { return ApplicationClass()->GetVyrobce(); }
    static QString GetCopyright(bool aCopyright) { return ApplicationClass()->GetCopyright(aCopyright); }
    static QString GetVyrobceTelefon() { return ApplicationClass()->GetVyrobceTelefon(); }
    static QString VytisklProgram(bool demo, bool iNazevDodavatele, bool english)
    {
        return ApplicationClass()->VytisklProgram(demo, iNazevDodavatele, english);
    }
    static QByteArray EmailFirmy() { return ApplicationClass()->EmailFirmy(); }
    static QByteArray EmailChyba() { return ApplicationClass()->EmailChyba(); }
    static QByteArray EmailVerify() { return ApplicationClass()->EmailVerify(); }
    static QString GetUrlBase() { return ApplicationClass()->GetUrlBase(); }
    static QString FormatVerze(bool rokVydani) { return ApplicationClass()->FormatVerze(rokVydani); }
    static int GetRokVerze() { return ApplicationClass()->GetRokVerze(); }
    static TDateTime GetDatumVydaniVerze() { return ApplicationClass()->GetDatumVydaniVerze(); }
    static QString GetTextPodpisProgram(TFormatZpravy f)
    {
        return ApplicationClass()->GetTextPodpisProgram(f);
    }
    static QString XmlNodeNameDB(const QString& aIniSectionName, bool aRozlisitDatabazi)
    {
        return ApplicationClass()->XmlNodeNameDB(aIniSectionName, aRozlisitDatabazi);
    }
    static QString IniFileApp() { return ApplicationClass()->IniFileApp(); }
    static void ReadUserParSys() { ApplicationClass()->ReadUserParSys(); }
    static void ReadProgParSys() { ApplicationClass()->ReadProgParSys(); }
    static void BeforeCommit(TAdoConnectionVx* c) { ApplicationClass()->BeforeCommit(c); }
    static void AfterRollback(TAdoConnectionVx* c) { ApplicationClass()->AfterRollback(c); }

    static QString GetTextViceInformaciVyrobce() { return ApplicationClass()->GetTextViceInformaciVyrobce(); }
    static QString ZmenyUrl() { return ApplicationClass()->ZmenyUrl(); }
    static QString BannerUrl() { return ApplicationClass()->BannerUrl(); }

    // The major number of the program's file version (0 without version information).
    static int GetCisloVerze();
    // Names the per-user settings files; with aLoadFromIni the screen settings are read.
    static void InitUziv(const QString& aKodUziv, bool aLoadFromIni);
    // The command line holds the switch "ReleaseSelfTest".
    static bool ReleaseSelfTest();
    // Whether double buffering and fade overlays are switched off (false in this system).
    static bool VypnoutDoubleBuffered();
    static void SetVypnoutDoubleBuffered(bool value);
};

// The screen-settings reader InitUziv runs with aLoadFromIni (installed by the GUI part).
std::function<void()> SetScreenSettingsLoader(std::function<void()> loader);

// ---- This unit's messages --------------------------------------------------------------

enum class ResSysUtilsVx : int {
    InternalError = 64380, // "An exception has occured. Please contact the application vendor."
    StackGenerated = 64381, // "Stack, generated %s"
    ModuleList = 64382,
    HierarchyOfControls = 64383,
    SystemLine = 64384,
    ProcessorLine = 64385,
    MemoryLine = 64386,
    DisplayLine = 64387,
    PixelsPerInchLine = 64388,
    NoVersionInfo = 64389,
    Vyrobce = 64390,
    CopyrightFormat = 64391,
    ViceInformaci = 64392,
    OdeslalFormat = 64393,
    ThreadSahaKamNema = 64394,
};
QString ResStr(ResSysUtilsVx id);
ResTable ResSysUtilsVxTable();
