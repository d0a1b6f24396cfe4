#include "uTab.h"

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

TTab* Tab = nullptr;
namespace {
TTab::ReportResourceLoader& reportResourceLoader()
{
    static TTab::ReportResourceLoader loader;
    return loader;
}
} // namespace

TTab::ReportResourceLoader TTab::SetReportResourceLoader(ReportResourceLoader loader)
{
    return std::exchange(reportResourceLoader(), std::move(loader));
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

} // namespace

TTab::TTab(QObject* owner, const QString& programFolder)
    : QObject(owner), FAppDir(programFolder.isEmpty() ? GetAppDir() : WithSeparator(programFolder))
{
    Tab = this;
    try {
        MakeFolders();
        const QString iniName = FAppDir + QStringLiteral("KavrelApp.ini");
        FIniApp = std::make_unique<IniFile>(iniName);
        if (ApplyCodePageSetting(*FIniApp))
            FIniApp = std::make_unique<IniFile>(iniName); // its texts are in that code page too
        FFormStateFile = FAppDir + QStringLiteral("FS.ini");
        // What writes killed at the last run left beside the two files.
        RemoveReplacingLeftovers(FIniApp->fileName());
        RemoveReplacingLeftovers(FFormStateFile);
        TidyLeftovers(FAppDir + QStringLiteral("reports"), QStringLiteral("*.fr3"), LeftoverPolicy::Remove);
        ReadIni();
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
    if (const ReportResourceLoader& loader = reportResourceLoader())
        loader(FReportResourceFolder);
}

void TTab::ReadIni()
{
    // One version of the file for every key, even while another program replaces it.
    const IniFile::Batch snapshot(*FIniApp);
    const IniFile& ini = *FIniApp;
    const TAppNG def;
    TAppNG a;
    a.Agent_Adr1 = ini.readString(SetApp, QStringLiteral("agent_adr1"));
    a.Agent_Adr2 = ini.readString(SetApp, QStringLiteral("agent_adr2"));
    a.Agent_Adr3 = ini.readString(SetApp, QStringLiteral("agent_adr3"));
    a.Agent_Adr4 = ini.readString(SetApp, QStringLiteral("agent_adr4"));
    a.Agent_Logo = ini.readString(SetApp, QStringLiteral("agent_logo"));
    a.DimFactor = ReadNumber(ini, QStringLiteral("DimFactor"), def.DimFactor);
    a.TiskKopie = ini.readInteger(SetApp, QStringLiteral("TiskKopie"), def.TiskKopie);
    a.TiskKopieBL = ini.readInteger(SetApp, QStringLiteral("TiskKopieBL"), def.TiskKopieBL);
    a.ZipCodeFirst = ini.readInteger(SetApp, QStringLiteral("ZipCodeFirst"), def.ZipCodeFirst) != 0;
    a.DefPrinterName = ini.readString(SetApp, QStringLiteral("DefPrinterName"));
    a.LeftMarginAwb = ReadMargin(ini, QStringLiteral("LeftMarginAwb"), def.LeftMarginAwb);
    a.TopMarginAwb = ReadMargin(ini, QStringLiteral("TopMarginAwb"), def.TopMarginAwb);
    a.LeftMarginFIATA = ReadMargin(ini, QStringLiteral("LeftMarginFIATA"), def.LeftMarginFIATA);
    a.TopMarginFIATA = ReadMargin(ini, QStringLiteral("TopMarginFIATA"), def.TopMarginFIATA);
    a.LeftMarginMorvane = ReadMargin(ini, QStringLiteral("LeftMarginMorvane"), def.LeftMarginMorvane);
    a.TopMarginMorvane = ReadMargin(ini, QStringLiteral("TopMarginMorvane"), def.TopMarginMorvane);
    a.LeftMarginKTV = ReadMargin(ini, QStringLiteral("LeftMarginKTV"), def.LeftMarginKTV);
    a.TopMarginKTV = ReadMargin(ini, QStringLiteral("TopMarginKTV"), def.TopMarginKTV);
    a.Reverse = ini.readInteger(SetApp, QStringLiteral("Reverse"), def.Reverse) != 0;

    const QString dataDir = ini.readString(SetApp, QStringLiteral("DataDir"));
    if (!dataDir.isEmpty()) // neither checked nor created
        FAdrData = WithSeparator(QDir::toNativeSeparators(QDir::current().absoluteFilePath(dataDir)));

    a.Agent_Company = ini.readString(SetApp, QStringLiteral("agent_company"));
    a.Support_Email = ini.readString(SetApp, QStringLiteral("support_email"));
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
    try {
        // Starts from the file as it is now and writes what changed since it was read (and what
        // the file lacks), so that another program's settings saved meanwhile stay; one
        // replacement of the file for the whole record.
        IniFile::Batch batch(ini);
        const auto put = [&](const QString& key, const QString& value, const QString& before) {
            if (value != before || !ini.valueExists(SetApp, key))
                ini.writeString(SetApp, key, value);
        };
        const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
        put(QStringLiteral("agent_adr1"), a.Agent_Adr1, was.Agent_Adr1);
        put(QStringLiteral("agent_adr2"), a.Agent_Adr2, was.Agent_Adr2);
        put(QStringLiteral("agent_adr3"), a.Agent_Adr3, was.Agent_Adr3);
        put(QStringLiteral("agent_adr4"), a.Agent_Adr4, was.Agent_Adr4);
        put(QStringLiteral("agent_logo"), a.Agent_Logo, was.Agent_Logo);
        // The float text of the value, with all of its digits: 15 significant digits could round a
        // large value beyond what reads back.
        put(QStringLiteral("DimFactor"), CurrToStr(a.DimFactor), CurrToStr(was.DimFactor));
        put(QStringLiteral("TiskKopie"), QString::number(a.TiskKopie), QString::number(was.TiskKopie));
        put(QStringLiteral("TiskKopieBL"), QString::number(a.TiskKopieBL), QString::number(was.TiskKopieBL));
        put(QStringLiteral("ZIPCodeFirst"), flag(a.ZipCodeFirst), flag(was.ZipCodeFirst));
        put(QStringLiteral("DefPrinterName"), a.DefPrinterName, was.DefPrinterName);
        const auto margin = [&](const QString& key, Currency TAppNG::*field) {
            put(key, CurrToStr(a.*field), CurrToStr(was.*field));
        };
        margin(QStringLiteral("LeftMarginAwb"), &TAppNG::LeftMarginAwb);
        margin(QStringLiteral("TopMarginAwb"), &TAppNG::TopMarginAwb);
        margin(QStringLiteral("LeftMarginFIATA"), &TAppNG::LeftMarginFIATA);
        margin(QStringLiteral("TopMarginFIATA"), &TAppNG::TopMarginFIATA);
        margin(QStringLiteral("LeftMarginMorvane"), &TAppNG::LeftMarginMorvane);
        margin(QStringLiteral("TopMarginMorvane"), &TAppNG::TopMarginMorvane);
        margin(QStringLiteral("LeftMarginKTV"), &TAppNG::LeftMarginKTV);
        margin(QStringLiteral("TopMarginKTV"), &TAppNG::TopMarginKTV);
        put(QStringLiteral("Reverse"), flag(a.Reverse), flag(was.Reverse));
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
