#include "uTisk.h"

#include "core/Seam.h"
#include "AppUtilsVx.h"
#include "FileUtilsVx.h"
#include "PrintPreparedReport.h"
#include "SysUtilsVxGui.h"
#include "core/Exceptions.h"
#include "core/PosixFile.h"
#include "data/DataSet.h"
#include "dbUtilsVx.h"
#include "SysUtilsVx.h"
#include "report/ReportOverflow.h"
#include "report/ReportPictures.h"
#include "uAwbUtils.h"
#include "uAwbUtilsLogo.h"
#include "uTab.h"
#include "uTabReport.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct PrintHookSlot : Seam<TTisk::PrintHook, PrintHookSlot> { };

const QString kCopyNamePrefix = QStringLiteral("CopyName");

// Clears the report after a print whatever happened, so that a failed print leaves no pages
// behind for the next driver to append to.
struct ClearReportAfterPrint {
    QStringList& files;
    QStringList& missing;
    QList<std::pair<QString, QString>>& damaged;
    QList<std::pair<QString, QStringList>>& unknown;
    bool& inUse;
    ~ClearReportAfterPrint()
    {
        TabReport().frxReport1.clear();
        files.clear();
        missing.clear();
        damaged.clear();
        unknown.clear();
        inUse = false;
    }
};

// "Goods lines: 13 of 30 lines do not fit"
QString OverflowLine(const QString& caption, int lines, int cut)
{
    if (lines == 1)
        return caption + QStringLiteral(": the text does not fit");
    return QStringLiteral("%1: %2 of %3 lines %4")
        .arg(caption)
        .arg(cut)
        .arg(lines)
        .arg(cut == 1 ? QStringLiteral("does not fit") : QStringLiteral("do not fit"));
}

QString GoOnQuestion(TTypTisku mode)
{
    switch (mode) {
    case ttPreview: return QStringLiteral("Show the preview anyway?");
    case ttPrint: return QStringLiteral("Print anyway?");
    default: return QStringLiteral("Export anyway?");
    }
}

// True when name is no file, or a file whose folder lets it be replaced.
bool CanReplaceFile(const QString& name)
{
    const QFileInfo info(name);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile() && !info.isSymLink())
        return false;
    return QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

TTisk::PrintHook TTisk::SetPrintHook(PrintHook hook)
{
    return PrintHookSlot::install(std::move(hook));
}

TTisk::TTisk()
{
    TTabReport& tab = TabReport();
    tab.frxReport1.onBeforePrint = [this](ReportObject& object) { BeforePrint(object); };
    tab.BeforePrintOwner = this;
}

TTisk::~TTisk()
{
    TTabReport& tab = TabReport();
    if (tab.BeforePrintOwner == this) {
        // A preparation that failed left its template and pages: the next print starts clean.
        if (FReportInUse)
            tab.frxReport1.clear();
        tab.frxReport1.onBeforePrint = nullptr;
        tab.BeforePrintOwner = nullptr;
    }
}

QString TTisk::ReportsFolder()
{
    const QString appDir = Tab ? Tab->AppDir() : GetAppDir();
    return QDir(appDir).filePath(QStringLiteral("reports"));
}

void TTisk::Prepare(QWidget* ASelf, const QString& FileName, bool DotMatrixReport, DataSet* mdMaster,
    DataSet* mdDetail, Currency LeftMargin, Currency TopMargin)
{
    TTabReport& tab = TabReport();
    Report& report = tab.frxReport1;
    FReportInUse = true;
    FForm = ASelf;
    report.setDotMatrix(DotMatrixReport);
    // A missing template loads as an empty one: it adds no pages, and only the designer,
    // which creates it, may go on with it.
    try {
        if (!report.loadFromFile(FindTemplateFile(ReportsFolder(), FileName)))
            FMissingFiles.append(FileName);
        else if (const QStringList unknown = report.reportTemplate().unknownContent(); !unknown.isEmpty())
            FUnknownContent.append({FileName, unknown});
    } catch (const EReportTemplateDamaged& damage) {
        // As with a missing one: nothing to prepare, and only the designer may go on.
        FDamagedFiles.append({FileName, damage.reason()});
    } catch (const EInOutError& unreadable) {
        // Something else in the template's place (a pipe, a device, a file far too large): the
        // same plain message, never the program-fault report.
        FDamagedFiles.append({FileName, unreadable.message()});
    }
    FmdMaster = mdMaster;
    FmdDetail = mdDetail;
    tab.frxDBDataset1.setDataSet(mdMaster);
    tab.frxDBDataset2.setDataSet(mdDetail);
    SetCopyNameVariables();

    const int firstNew = int(report.prepared().pages.size());
    {
        // Several objects walk the same records while the report is prepared; the form's
        // controls follow the data sets once afterwards rather than after every walk.
        std::vector<std::unique_ptr<ControlsDisabled>> quiet;
        for (DataSet* dataSet : WalkedDataSets())
            if (dataSet)
                quiet.push_back(std::make_unique<ControlsDisabled>(*dataSet));
        report.prepare(false);
    }
    FPreparedFiles.append(FileName);
    // The margins of the settings replace those of the template's first page in what is
    // printed; the template itself stays as it was loaded (the designer saves it unchanged).
    if (firstNew < report.prepared().pages.size()) {
        ReportPage& page = report.prepared().pages[firstNew].page;
        page.leftMargin = LeftMargin.toDouble();
        page.topMargin = TopMargin.toDouble();
        page.bottomMargin = -TopMargin.toDouble();
    }
}

void TTisk::SetCopyNameVariables()
{
    ReportVariables& vars = ReportGlobalVariables();
    const StringArray names = GetCopyNames();
    vars.set(kCopyNamePrefix + u'0', QStringLiteral("Copy name"));
    for (int i = 0; i < names.size(); ++i)
        vars.set(kCopyNamePrefix + QString::number(i + 1), names[i]);
    // Names of an earlier, longer list would label this document's higher copies.
    for (int i = int(names.size()) + 1; vars.contains(kCopyNamePrefix + QString::number(i)); ++i)
        vars.remove(kCopyNamePrefix + QString::number(i));
}

bool TTisk::Refused(TTypTisku TypTisku, int PocetKopii)
{
    if (TypTisku == ttDesign || TypTisku == ttNull)
        return false;
    if (!FMissingFiles.isEmpty())
        throw EErrorVx(
            (FMissingFiles.size() == 1
                    ? QStringLiteral("The form template %1 is missing in the folder %2.")
                    : QStringLiteral("The form templates %1 are missing in the folder %2."))
                .arg(QLatin1Char('"') + FMissingFiles.join(QStringLiteral("\", \"")) + QLatin1Char('"'),
                    QDir::toNativeSeparators(ReportsFolder())),
            MB_ICONERROR);
    if (!FDamagedFiles.isEmpty()) {
        QStringList named;
        for (const auto& [file, reason] : std::as_const(FDamagedFiles))
            named << QStringLiteral("\"%1\" (%2)").arg(file, reason);
        throw EErrorVx(QStringLiteral("The form template %1 in the folder %2 is damaged.\r\n\r\n"
                                      "Restore it from the installation: \"Design form\" in the "
                                      "Configuration opens it and starts from the installation's copy.")
                           .arg(named.join(QStringLiteral(", ")), QDir::toNativeSeparators(ReportsFolder())),
            MB_ICONERROR);
    }
    // Each box by the clerk's name, once: the goods columns are one box to the clerk.
    QStringList captions;
    QList<std::pair<int, int>> fits; // lines, cut
    const int copies = TypTisku == ttPrint ? PocetKopii : 1;
    for (const ReportTextOverflow& o : FindTextOverflows(TabReport().frxReport1.prepared(), copies)) {
        const QString caption = BoxCaption(o.name);
        const qsizetype i = captions.indexOf(caption);
        if (i < 0) {
            captions << caption;
            fits.append({o.lines, o.cut});
        } else if (o.cut > fits[i].second) {
            fits[i] = {o.lines, o.cut};
        }
    }
    if (captions.isEmpty() && FUnknownContent.isEmpty())
        return false;
    QString text;
    if (!captions.isEmpty()) {
        QStringList lines;
        for (qsizetype i = 0; i < captions.size(); ++i)
            lines << OverflowLine(captions[i], fits[i].first, fits[i].second);
        text += QStringLiteral("These texts do not fit their boxes and would be cut:\r\n\r\n")
            + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    }
    for (const auto& [file, unknown] : std::as_const(FUnknownContent))
        text += QStringLiteral("The form template \"%1\" holds content this program cannot print; it "
                               "is left out:\r\n\r\n%2\r\n\r\n")
                    .arg(file, unknown.join(QStringLiteral("\r\n")));
    text += GoOnQuestion(TypTisku);
    return ShowMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES;
}

QString TTisk::BoxCaption(const QString& objectName) const
{
    for (const QLatin1String prefix : {QLatin1String("mem"), QLatin1String("frx")})
        if (objectName.startsWith(prefix, Qt::CaseInsensitive) && objectName.size() > prefix.size())
            return objectName.mid(prefix.size());
    return objectName;
}

void TTisk::Print(TTypTisku TypTisku, int PocetKopii)
{
    ClearReportAfterPrint clearAfter{
        FPreparedFiles, FMissingFiles, FDamagedFiles, FUnknownContent, FReportInUse};
    if (Refused(TypTisku, PocetKopii))
        return;
    if (const PrintHook& hook = PrintHookSlot::current()) {
        hook(*this, TypTisku, PocetKopii);
        return;
    }
    TTabReport& tab = TabReport();
    Report& report = tab.frxReport1;
    switch (TypTisku) {
    case ttPreview: report.showPreparedReport(FForm); break;
    case ttPrint: {
        report.printSettings.copies = PocetKopii;
        const QString wanted = Tab ? Tab->AppNG().DefPrinterName : QString();
        const int index = PrinterIndexByName(wanted);
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        report.printSettings.printerName = index >= 0 && index < printers.size() ? printers[index] : wanted;
        PrintPreparedReport(report);
        break;
    }
    case ttDesign: report.designReport(FForm); break;
    case ttExportHTML: ExportReport(tab.frxHTMLExport1, QStringLiteral("Export.html")); break;
    case ttExportPDF: ExportReport(tab.frxPDFExport1, QStringLiteral("Export.pdf")); break;
    case ttNull: KV_ASSERT(false, QStringLiteral("TTisk.Print: no print mode")); break;
    }
}

void TTisk::ExportReport(ReportExportFilter& filter, const QString& name)
{
    filter.fileName = name;
    // The old file goes only when the user confirms a name and the export is written; here
    // we only make sure it could go, before asking.
    if (!CanReplaceFile(name))
        throw Exception(QStringLiteral("Can not delete the file: ") + name);
    filter.showDialog = true;
    filter.exportDocument(TabReport().frxReport1.prepared(), FForm);
}

void TTisk::FillDetailColumnMemo(const QString& fieldName, ReportObject& memo)
{
    QString text;
    ColumnJoin(FmdDetail, fieldName, QStringLiteral("\r\n"), text, false, false, true);
    memo.text = text;
}

void TTisk::BeforePrint(ReportObject& Sender)
{
    static const QStringList detailColumns{QStringLiteral("frxPCS"), QStringLiteral("frxWeight"),
        QStringLiteral("frxUnit"), QStringLiteral("frxChargeableWeight"), QStringLiteral("frxRateCharge"),
        QStringLiteral("frxTotal"), QStringLiteral("frxRateClass"), QStringLiteral("frxItemNo")};
    if (!FmdDetail || Sender.kind != ReportObjectKind::Memo)
        return;
    if (detailColumns.contains(Sender.name, Qt::CaseInsensitive))
        FillDetailColumnMemo(Sender.name.mid(3), Sender);
}

void TTisk::FillLogo(ReportObject& picture)
{
    const QString logo = Tab ? Tab->AppNG().Agent_Logo : QString();
    if (logo.isEmpty())
        return;
    // Read once, as the report reads its pictures: only a regular file, opened without
    // waiting, so a pipe or device put in its place never hangs the print. The report gets the
    // bytes that were checked, not the name to read again.
    QByteArray bytes;
    const UniqueFd fd = OpenRegularFileForReading(logo);
    if (!fd.isValid() || !ReadAllFromFd(fd.get(), ReportPictureBudget::limit(), bytes)) {
        ShowMessageBox(QStringLiteral("Logo not found.\r\nFileName: ") + logo
                + QStringLiteral("\r\n\r\nEnter a correct path in the Configuration dialog."),
            64);
        return;
    }
    if (!LogoFileLoads(logo, bytes))
        return;
    picture.fileLink.clear();
    picture.imageData = bytes;
}
