#include "uTab.h"

#include "core/Seam.h"
#include "FileUtilsVx.h"
#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/IniFile.h"
#include "core/Leftovers.h"
#include "core/ReportFiles.h"

#include <QDir>
#include <QFileInfo>
#include <utility>
#include <variant>

TTab* Tab = nullptr;
namespace {
struct ReportResourceLoaderSlot : Seam<TTab::ReportResourceLoader, ReportResourceLoaderSlot> { };
} // namespace

TTab::ReportResourceLoader TTab::SetReportResourceLoader(ReportResourceLoader loader)
{
    return ReportResourceLoaderSlot::install(std::move(loader));
}

namespace {

const QString SetApp = QStringLiteral("setApp");
const QString CopyNamesSection = QStringLiteral("CopyNames");
const QString CopyNamesBLSection = QStringLiteral("CopyNamesBL");

// A folder path with one trailing separator.
QString WithSeparator(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

// The start of the module fails with an assertion error naming this unit.
[[noreturn]] void FailAssertion(const QString& message, int line)
{
    throw EAssertionFailed(message, QStringLiteral("uTab"), line);
}

// Text read the way every settings number except the margins is read: the platform's number
// syntax with the user's decimal separator; anything else, a value beyond the Currency range
// included, gives the default. Read straight into fixed point, so what WriteIni wrote comes back.
Currency ReadNumber(const IniFile& ini, const QString& key, Currency def)
{
    Currency value;
    if (!TryStrToCurr(ini.readString(SetApp, key), value))
        return def;
    return value;
}

// A margin: "." or "," as the decimal separator, blanks ignored; present but unreadable (or
// beyond the Currency range) is 0.
Currency ReadMargin(const IniFile& ini, const QString& key, Currency def)
{
    if (!ini.valueExists(SetApp, key))
        return def;
    return StrToCurrVx(ini.readString(SetApp, key), false, false);
}

// The documents' code page is a setting of the installation, not of the desktop's language: a
// document then reads and saves the same under every login. Without the setting (or with one that
// is no 8-bit Windows code page) the locale's code page stays. True when the code page changed.
bool ApplyCodePageSetting(const IniFile& ini)
{
    const int codePage = ini.readInteger(SetApp, QStringLiteral("CodePage"), 0);
    if (!IsAnsiCodePage(codePage) || codePage == SystemCodePage())
        return false;
    SetSystemCodePage(codePage);
    return true;
}

// The kinds of field of the settings record, each with its reading rule.
struct TextField {
    QString TAppNG::*member;
};
struct NumberField { // the platform's number syntax; anything else gives the default
    Currency TAppNG::*member;
};
struct MarginField { // see ReadMargin
    Currency TAppNG::*member;
};
struct IntegerField {
    int TAppNG::*member;
};
struct FlagField { // an integer, non-zero is true; written "1" or "0"
    bool TAppNG::*member;
};

// A key of [setApp] and the field it holds; the default is the field's in a new TAppNG.
struct SettingKey {
    const char* key; // read in any letter case
    const char* writtenAs; // nullptr: read only, never written
    std::variant<TextField, NumberField, MarginField, IntegerField, FlagField> field;
};

// In the order the file's keys are read and written.
const SettingKey SettingKeys[] = {
    {"agent_adr1", "agent_adr1", TextField{&TAppNG::Agent_Adr1}},
    {"agent_adr2", "agent_adr2", TextField{&TAppNG::Agent_Adr2}},
    {"agent_adr3", "agent_adr3", TextField{&TAppNG::Agent_Adr3}},
    {"agent_adr4", "agent_adr4", TextField{&TAppNG::Agent_Adr4}},
    {"agent_logo", "agent_logo", TextField{&TAppNG::Agent_Logo}},
    {"DimFactor", "DimFactor", NumberField{&TAppNG::DimFactor}},
    {"TiskKopie", "TiskKopie", IntegerField{&TAppNG::TiskKopie}},
    {"TiskKopieBL", "TiskKopieBL", IntegerField{&TAppNG::TiskKopieBL}},
    {"ZipCodeFirst", "ZIPCodeFirst", FlagField{&TAppNG::ZipCodeFirst}},
    {"DefPrinterName", "DefPrinterName", TextField{&TAppNG::DefPrinterName}},
    {"LeftMarginAwb", "LeftMarginAwb", MarginField{&TAppNG::LeftMarginAwb}},
    {"TopMarginAwb", "TopMarginAwb", MarginField{&TAppNG::TopMarginAwb}},
    {"LeftMarginFIATA", "LeftMarginFIATA", MarginField{&TAppNG::LeftMarginFIATA}},
    {"TopMarginFIATA", "TopMarginFIATA", MarginField{&TAppNG::TopMarginFIATA}},
    {"LeftMarginMorvane", "LeftMarginMorvane", MarginField{&TAppNG::LeftMarginMorvane}},
    {"TopMarginMorvane", "TopMarginMorvane", MarginField{&TAppNG::TopMarginMorvane}},
    {"LeftMarginKTV", "LeftMarginKTV", MarginField{&TAppNG::LeftMarginKTV}},
    {"TopMarginKTV", "TopMarginKTV", MarginField{&TAppNG::TopMarginKTV}},
    {"Reverse", "Reverse", FlagField{&TAppNG::Reverse}},
    {"agent_company", nullptr, TextField{&TAppNG::Agent_Company}},
    {"support_email", nullptr, TextField{&TAppNG::Support_Email}},
};

void Read(const IniFile& ini, const char* key, TextField f, TAppNG& a, const TAppNG& def)
{
    a.*f.member = ini.readString(SetApp, QLatin1String(key), def.*f.member);
}
void Read(const IniFile& ini, const char* key, NumberField f, TAppNG& a, const TAppNG& def)
{
    a.*f.member = ReadNumber(ini, QLatin1String(key), def.*f.member);
}
void Read(const IniFile& ini, const char* key, MarginField f, TAppNG& a, const TAppNG& def)
{
    a.*f.member = ReadMargin(ini, QLatin1String(key), def.*f.member);
}
void Read(const IniFile& ini, const char* key, IntegerField f, TAppNG& a, const TAppNG& def)
{
    a.*f.member = ini.readInteger(SetApp, QLatin1String(key), def.*f.member);
}
void Read(const IniFile& ini, const char* key, FlagField f, TAppNG& a, const TAppNG& def)
{
    a.*f.member = ini.readInteger(SetApp, QLatin1String(key), def.*f.member) != 0;
}

// The text a field is written as. Numbers are written with all of their digits: 15 significant
// digits could round a large value beyond what reads back.
QString Text(TextField f, const TAppNG& a)
{
    return a.*f.member;
}
QString Text(NumberField f, const TAppNG& a)
{
    return CurrToStr(a.*f.member);
}
QString Text(MarginField f, const TAppNG& a)
{
    return CurrToStr(a.*f.member);
}
QString Text(IntegerField f, const TAppNG& a)
{
    return QString::number(a.*f.member);
}
QString Text(FlagField f, const TAppNG& a)
{
    return a.*f.member ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TTab::TTab(QObject* owner, const QString& programFolder)
    : QObject(owner), FAppDir(programFolder.isEmpty() ? GetAppDir() : WithSeparator(programFolder))
{
    Tab = this;
    try {
        MakeFolders();
        const QString iniName = FAppDir + QStringLiteral("KavrelApp.ini");
        FFormStateFile = FAppDir + QStringLiteral("FS.ini");
        // What writes killed at the last run left beside the two files.
        RemoveReplacingLeftovers(iniName);
        RemoveReplacingLeftovers(FFormStateFile);
        TidyLeftovers(FAppDir + QStringLiteral("reports"), QStringLiteral("*.fr3"), LeftoverPolicy::Remove);
        ReadSettingsOrDefaults(iniName);
        ChooseReportResources();
    } catch (...) {
        Tab = nullptr;
        throw;
    }
}

TTab::~TTab()
{
    if (Tab == this)
        Tab = nullptr;
}

void TTab::MakeFolders()
{
    const QString& appDir = FAppDir;
    FAdrData = appDir + QStringLiteral("data") + QDir::separator();
    // One level only: the program folder itself must be there.
    if (!QFileInfo(FAdrData).isDir() && !QDir().mkdir(FAdrData))
        FailAssertion(QStringLiteral("The data folder %1 does not exist and cannot be created.")
                          .arg(QDir::toNativeSeparators(FAdrData)),
            __LINE__);

    FAdrIniFiles = appDir + QStringLiteral("set") + QDir::separator();
    if (!QFileInfo(FAdrIniFiles).isDir())
        QDir().mkdir(FAdrIniFiles); // not used further; a failure does not matter
}

void TTab::ChooseReportResources()
{
    const QString& appDir = FAppDir;
    FReportResourceFolder = QFileInfo::exists(appDir + ReportResourceFileNames().first())
        ? appDir
        : ReportResourcesFallbackFolder(appDir);
    if (!QFileInfo(FReportResourceFolder).isDir())
        FailAssertion(QStringLiteral("The report resource folder %1 does not exist.")
                          .arg(QDir::toNativeSeparators(FReportResourceFolder)),
            __LINE__);
    if (const ReportResourceLoader& loader = ReportResourceLoaderSlot::current())
        loader(FReportResourceFolder);
}

void TTab::ReadSettingsOrDefaults(const QString& iniName)
{
    FIniApp = std::make_unique<IniFile>(iniName);
    try {
        if (ApplyCodePageSetting(*FIniApp))
            FIniApp = std::make_unique<IniFile>(iniName); // its texts are in that code page too
        ReadIni();
    } catch (const EInOutError& e) {
        // A pipe, device, folder, oversized or forbidden file in its place: the program still
        // works, on its defaults, and leaves the file to whoever can mend it.
        FDefaultSettingsNotice = e.message()
            + QStringLiteral(
                "\r\n\r\nThe program runs on its default settings and does not change that file.");
        FAppNG = FAppNGRead = TAppNG{};
        ReportRecipient = FAppNG.Support_Email;
    }
}

void TTab::ReadIni()
{
    if (!FDefaultSettingsNotice.isEmpty())
        return;
    // One version of the file for every key, even while another program replaces it.
    const IniFile::Batch snapshot(*FIniApp);
    const IniFile& ini = *FIniApp;
    const TAppNG def;
    TAppNG a;
    for (const SettingKey& k : SettingKeys)
        std::visit([&](const auto& field) { Read(ini, k.key, field, a, def); }, k.field);
    const QString dataDir = ini.readString(SetApp, QStringLiteral("DataDir"));
    if (!dataDir.isEmpty()) // neither checked nor created
        FAdrData = WithSeparator(QDir::toNativeSeparators(QDir::current().absoluteFilePath(dataDir)));

    ReadIniStrArray(ini, CopyNamesSection, a.CopyNames);
    ReadIniStrArray(ini, CopyNamesBLSection, a.CopyNamesBL);
    FAppNG = a;
    FAppNGRead = a;
    ReportRecipient = FAppNG.Support_Email;
}

void TTab::WriteIni()
{
    IniFile& ini = *FIniApp;
    const TAppNG& a = FAppNG;
    const TAppNG& was = FAppNGRead;
    if (!FDefaultSettingsNotice.isEmpty())
        RaiseErrorVx(
            QStringLiteral("The settings were not saved: the settings file %1 cannot be read, so the "
                           "program runs on its default settings and does not change that file.")
                .arg(QDir::toNativeSeparators(ini.fileName())),
            IkonaInformation);
    try {
        // Starts from the file as it is now and writes what changed since it was read (and what
        // the file lacks), so that another program's settings saved meanwhile stay; one
        // replacement of the file for the whole record.
        IniFile::Batch batch(ini);
        for (const SettingKey& k : SettingKeys) {
            if (!k.writtenAs)
                continue;
            const QString key = QLatin1String(k.writtenAs);
            const auto text = [&](const TAppNG& r) {
                return std::visit([&](const auto& field) { return Text(field, r); }, k.field);
            };
            const QString value = text(a);
            if (value != text(was) || !ini.valueExists(SetApp, key))
                ini.writeString(SetApp, key, value);
        }
        if (a.CopyNames != was.CopyNames || !ini.sectionExists(CopyNamesSection))
            WriteIniStrArray(ini, CopyNamesSection, a.CopyNames);
        if (a.CopyNamesBL != was.CopyNamesBL || !ini.sectionExists(CopyNamesBLSection))
            WriteIniStrArray(ini, CopyNamesBLSection, a.CopyNamesBL);
        batch.commit();
        FAppNGRead = a;
    } catch (const EInOutError&) {
        const QString folder
            = WithSeparator(QDir::toNativeSeparators(QFileInfo(ini.fileName()).absolutePath()));
        RaiseErrorVx(
            Format(QStringLiteral("Unable to save settings. Please make sure that the directory %s \r\n"
                                  "exists and you have write permissions to that directory."),
                {folder}),
            IkonaInformation);
    }
}
