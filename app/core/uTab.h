#pragma once
// The application's data module: the settings record and its file "KavrelApp.ini", the data
// folder of the document files, the form-state file "FS.ini" and the report engine's resource
// folder. Non-visual: the visual layers take what they need from it (see SetReportResourceLoader
// and FormStateFile).

#include "uClassVx.h"
#include "core/Currency.h"
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class IniFile;

// The settings record. Copied by value; the default member values are the values a missing key
// gives.
struct TAppNG {
    QString Agent_Adr1;
    QString Agent_Adr2;
    QString Agent_Adr3;
    QString Agent_Adr4;
    QString Agent_Logo;
    Currency DimFactor = Currency::fromRaw(1666667); // kg of volume weight per m3
    int TiskKopie = 1;
    QString DefPrinterName;
    Currency LeftMarginAwb = Currency::fromInt(1); // page margins in mm
    Currency TopMarginAwb = Currency::fromInt(1);
    int TiskKopieBL = 1;
    Currency LeftMarginFIATA = Currency::fromInt(1);
    Currency TopMarginFIATA = Currency::fromInt(1);
    Currency LeftMarginMorvane = Currency::fromInt(1);
    Currency TopMarginMorvane = Currency::fromInt(1);
    Currency LeftMarginKTV = Currency::fromInt(1);
    Currency TopMarginKTV = Currency::fromInt(1);
    bool ZipCodeFirst = true;
    StringArray CopyNames;
    StringArray CopyNamesBL;
    bool Reverse = true;
    QString Agent_Company;
    QString Support_Email;

    bool operator==(const TAppNG&) const = default;
};

class TTab : public QObject {
    Q_OBJECT

public:
    // Makes the data and settings folders, opens "KavrelApp.ini", takes the documents' code page
    // from it ("CodePage" in [setApp], else the locale's), reads the settings, names
    // "FS.ini" and loads the report engine's resource files. Raises EAssertionFailed when the
    // data folder can neither be found nor made, or the resource folder does not exist. A
    // settings file that is there but cannot be read leaves the run on the default settings
    // (see DefaultSettingsNotice).
    // programFolder (with a trailing separator) is the folder of the program's own file
    // unless a caller names another.
    explicit TTab(QObject* owner = QCoreApplication::instance(), const QString& programFolder = {});
    ~TTab() override;

    // The program folder (with a trailing separator): "reports" and the settings file lie there.
    const QString& AppDir() const { return FAppDir; }
    // The data folder of the document files, with a trailing separator.
    const QString& AdrData() const { return FAdrData; }
    // Program folder + "set" (made at creation, not used further).
    const QString& AdrIniFiles() const { return FAdrIniFiles; }
    // The settings file "KavrelApp.ini"; every read and write goes straight to the file.
    IniFile& IniApp() const { return *FIniApp; }
    const TAppNG& AppNG() const { return FAppNG; }
    // Empty when the settings were read at creation. Otherwise the run is on the default
    // settings and never writes the settings file, so that nothing in it is lost; this is the
    // text that tells the clerk so, naming the file.
    const QString& DefaultSettingsNotice() const { return FDefaultSettingsNotice; }
    void SetAppNG(const TAppNG& value) { FAppNG = value; }
    // The form-state file: program folder + "FS.ini".
    const QString& FormStateFile() const { return FFormStateFile; }
    // The folder the report engine's resource files were loaded from (with a trailing separator).
    const QString& ReportResourceFolder() const { return FReportResourceFolder; }

    // Loads AppNG (and "DataDir") from the settings file and sets the bug-report recipient.
    // A run on the default settings keeps them.
    void ReadIni();
    // Stores AppNG into the settings file as one replacement of the file: the values that
    // differ from the ones last read (and keys the file lacks); the file's other values, saved
    // by another program meanwhile, are kept. A write the file refuses becomes an EErrorVx and
    // leaves the file as it was; so does every save of a run on the default settings.
    void WriteIni();

    // Loads the report engine's resource files of a folder into its table. The program's
    // visual start-up installs the report layer's loader before the module is made; without
    // one (non-visual use) the folder is only checked. Returns the previous loader.
    using ReportResourceLoader = std::function<void(const QString& folder)>;
    static ReportResourceLoader SetReportResourceLoader(ReportResourceLoader loader);

private:
    void MakeFolders();
    void ChooseReportResources();
    void ReadSettingsOrDefaults(const QString& iniName);

    QString FAppDir;
    QString FAdrData;
    QString FAdrIniFiles;
    std::unique_ptr<IniFile> FIniApp;
    TAppNG FAppNG;
    TAppNG FAppNGRead; // the record as last read from the file or written to it
    QString FDefaultSettingsNotice;
    QString FFormStateFile;
    QString FReportResourceFolder;
};

// The data module of the run (set while it exists).
extern TTab* Tab;
