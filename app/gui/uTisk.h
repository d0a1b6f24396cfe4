#pragma once
// The report driver: every print, preview, design and export of a document goes through one.
// A driver serves one print: created, one or two Prepare calls, one Print, freed (also when
// the print fails). While it lives, the data module's report calls its BeforePrint for every
// object it prepares; the driver fills the objects it knows by name (any letter case).

#include "core/Currency.h"
#include "uClassVx.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DataSet;
class QWidget;
struct TAppNG;
class ReportExportFilter;
struct ReportObject;

enum TTypTisku { ttNull, ttPreview, ttPrint, ttDesign, ttExportHTML, ttExportPDF };

class TTisk {
public:
    TTisk();
    virtual ~TTisk();
    TTisk(const TTisk&) = delete;
    TTisk& operator=(const TTisk&) = delete;

    // Loads program folder + "reports/" + FileName and prepares it behind the pages prepared
    // before; margins in millimetres replace those of the template's first page. A missing
    // template prepares nothing; Print then refuses every mode but design.
    void Prepare(QWidget* ASelf, const QString& FileName, bool DotMatrixReport, DataSet* mdMaster,
        DataSet* mdDetail, Currency LeftMargin, Currency TopMargin);
    // Previews, prints, designs or exports what was prepared, then clears the report. Before
    // a print, preview or export: a missing or damaged template raises EErrorVx naming it, and
    // texts that do not fit their boxes and template content the report cannot draw are named
    // in a question whose "No" cancels the print.
    void Print(TTypTisku TypTisku, int PocetKopii);

    // What has been prepared so far (template file names in order), for callers and tests.
    const QStringList& PreparedFiles() const { return FPreparedFiles; }

    // Seam: when set, Print hands the request here instead of to the report engine
    // (the driver still clears itself afterwards). Returns the previous hook.
    using PrintHook = std::function<void(TTisk& driver, TTypTisku mode, int copies)>;
    static PrintHook SetPrintHook(PrintHook hook);

    // Exports what was prepared through one filter, proposing name (relative: the current
    // folder). An existing file of that name that cannot be deleted stops the export with
    // "Can not delete the file: " + name; the file is replaced only by a finished export to
    // the name the user confirmed.
    void ExportReport(ReportExportFilter& filter, const QString& name);
    // "CopyName0" := "Copy name", "CopyName1".. the copy names; numbered names above them,
    // left by an earlier print, are removed.
    void SetCopyNameVariables();
    // The display texts of a detail column over all detail records, joined by CR LF.
    void FillDetailColumnMemo(const QString& fieldName, ReportObject& memo);

    // The folder the templates are read from: program folder + "reports/".
    static QString ReportsFolder();

protected:
    virtual void BeforePrint(ReportObject& Sender);
    virtual StringArray GetCopyNames() { return {}; }
    // The clerk's name of a printed box, for the message about texts that do not fit.
    virtual QString BoxCaption(const QString& objectName) const;
    // The data sets BeforePrint reads while the report is prepared.
    virtual QList<DataSet*> WalkedDataSets() { return {FmdMaster, FmdDetail}; }
    // The logo rule of the object "picLogo" (setting Agent_Logo).
    void FillLogo(ReportObject& picture);

    QWidget* FForm = nullptr;
    DataSet* FmdMaster = nullptr;
    DataSet* FmdDetail = nullptr;
    QStringList FPreparedFiles;

private:
    // Before a print, preview or export: raises EErrorVx naming the templates that are
    // missing; true when the clerk, told which texts do not fit their boxes, cancelled.
    bool Refused(TTypTisku TypTisku, int PocetKopii);

    // Templates asked for but not found, by the names the callers gave.
    QStringList FMissingFiles;
    // Templates that could not be read: the name the caller gave and why.
    QList<std::pair<QString, QString>> FDamagedFiles;
    // Templates holding what the report cannot draw: the name the caller gave and what.
    QList<std::pair<QString, QStringList>> FUnknownContent;
    // The report holds what this driver loaded or prepared and Print has not cleared yet.
    bool FReportInUse = false;
};

class TfAwb;

class TTiskAwb : public TTisk {
public:
    // The AWB template: "awb_bcg.fr3" printed with the form's background, else "awb.fr3".
    static QString FileName(bool withBackground);
    // The AWB print with its optional reverse side (setting Reverse, printed with background).
    void PrintAwb(TTypTisku TypTisku, TfAwb* Aself, const QString& FileName, bool DotMatrixReport,
        DataSet* mdMaster, DataSet* mdDetail, DataSet* mdDim, int PocetKopii, Currency LeftMargin,
        Currency TopMargin);
    // The dimensions block of the goods text (empty without dimension records).
    QString DimensionsText();

protected:
    void BeforePrint(ReportObject& Sender) override;
    StringArray GetCopyNames() override;
    QString BoxCaption(const QString& objectName) const override;
    QList<DataSet*> WalkedDataSets() override;
    // The text of "frxOtherCharges" from the form's other-charges table.
    QString OtherChargesText();

    DataSet* FmdDim = nullptr;
};

// The template and page margins of an FBL layout.
struct TFblLayout {
    QString FileName;
    Currency LeftMargin;
    Currency TopMargin;
};

class TTiskFbl : public TTisk {
public:
    // The layout of a key (1 FIATA, 2 Morvane, 3 KTV) without or with the form's background;
    // another key is an internal error.
    static TFblLayout Layout(int layoutKey, bool withBackground, const TAppNG& settings);
    // The FBL print, the one the FBL form's buttons use: the layout's template with its
    // margins, the FBL table md1, no detail, the setting TiskKopieBL copies. The FBL has no
    // design mode.
    static void PrintFblDocument(
        QWidget* form, DataSet* md1, int layoutKey, bool withBackground, TTypTisku mode);

protected:
    void BeforePrint(ReportObject& Sender) override;
    StringArray GetCopyNames() override;
    QString BoxCaption(const QString& objectName) const override;
};
