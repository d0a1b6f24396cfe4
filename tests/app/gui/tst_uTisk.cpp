// The report driver with the shipped templates: the named objects and their edge cases, the
// reverse side, copy names, the export's file handling, real PDF and HTML output, and printing
// through a real print queue when the machine has one.
#include "uTisk.h"

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "FileDialogAnswers.h"
#include "PdfText.h"
#include "PrintCapture.h"
#include "SysUtilsVx.h"
#include "ReportProgramFolder.h"
#include "ReportSamples.h"
#include "TestLocales.h"
#include "TestPrintQueue.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"
#include "gui/FileDialogs.h"
#include "report/ReportPrinting.h"
#include "uAwb.h"
#include "uAwbUtils.h"
#include "uTabReport.h"

#include <QDir>
#include <QImage>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#include <sys/stat.h>

namespace {

// Moves the process into another folder while it lives. `old` has a default member initializer, so
// it is read before the constructor body calls setCurrent. Tests declare it after their
// QTemporaryDir: locals die in reverse order, so the process has left the folder before the folder
// is removed.
struct CurrentFolder {
    QString old = QDir::currentPath();
    explicit CurrentFolder(const QString& path) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(old); }
};

using Words = PdfWordsOf;

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller that
// must tell the two apart has to check for itself.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shipped template of the test's program folder changed while it lives, then put back.
struct TemplateChanged {
    // The order of these three members matters: they are initialised as declared, so `shipped`
    // reads the file through a finished `path`, and `bytes` is computed from a finished `shipped`.
    // Moving `path` down would read from an unset name.
    const QString path;
    const QByteArray shipped = FileBytes(path);
    const QByteArray bytes;
    // The change function receives a copy of the shipped bytes and returns the new content. That
    // content stays in `bytes`, so a test can later compare the file on disk with what was put
    // there.
    TemplateChanged(QString file, const std::function<QByteArray(QByteArray)>& change)
        : path(std::move(file)), bytes(change(shipped))
    {
        write(bytes);
    }
    // Putting the file back in the destructor covers the early returns of QVERIFY and QCOMPARE and
    // also exceptions. The tests share one program folder, so a template left changed would spoil
    // the rows that run after this one.
    ~TemplateChanged() { write(shipped); }
    // A copy would write the shipped bytes back when it died, while the first object still counts
    // on the changed file.
    TemplateChanged(const TemplateChanged&) = delete;
    TemplateChanged& operator=(const TemplateChanged&) = delete;
    void write(const QByteArray& content) const
    {
        // Truncate matters when the new content is shorter: 7,000 bytes written over a longer
        // template would otherwise leave the old tail behind. A failure ends the program through
        // qFatal, because QVERIFY could only return from this helper and the test would go on with
        // the wrong file.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};

// A template object's box on the PDF page in points, moved by the page margins in mm.
QRectF BoxInPoints(const ReportObject& o, double left, double top)
{
    // An inch is 72 points or 25.4 mm, so one millimetre is about 2.835 points. The margins are
    // added while everything is still in millimetres: a box at 10 mm with a left margin of 1
    // starts at 11 mm, which is about 31.2 points.
    const double pt = 72 / 25.4;
    const QRectF box = o.rect.translated(left, top);
    return QRectF(box.left() * pt, box.top() * pt, box.width() * pt, box.height() * pt);
}

// The shipped template of that name.
ReportTemplate ShippedTemplate(const QString& folder, const QString& name)
{
    // The function returns a value, so QVERIFY, which returns without one, cannot be used here. A
    // missing file stops the run instead of handing an empty template to the checks.
    ReportTemplate t;
    if (!t.loadFromFile(FindTemplateFile(folder, name)))
        qFatal("missing template %s", qPrintable(name));
    return t;
}

// The first caption (an unnamed text of the form) holding text.
const ReportObject* Caption(const ReportTemplate& t, const QString& text)
{
    // Only the first page is searched, and the whole text has to match, not a part of it. The
    // pointer leads into `t`, so the template must outlive it. Without a match the result is null,
    // which callers check before use.
    for (const ReportObject& o : t.pages[0].objects)
        if (o.kind == ReportObjectKind::Memo && o.text == text)
            return &o;
    return nullptr;
}

} // namespace

// Most slots fill sample tables, run a print driver and then look at the result in one of two
// ways: PrintCapture holds the prepared document and the mode that reached the output, or
// FileDialogAnswers names a temporary file for a real export that is read back. The two slots at
// the end send jobs to a print queue. A slot ending in _data supplies the rows for the slot of the
// same name.
class tst_uTisk : public QObject {
    Q_OBJECT

    std::optional<ReportProgramFolder> m_folder;
    // The process-wide number format found at the start, given back in cleanupTestCase().
    FormatSettings m_oldFormat;

    // A waybill form with sample data. Expected texts in many tests are worked out from the rows
    // added here, so changing a number means changing those too: pieces 3 + 2 = 5, weight 120.5 +
    // 35 = 155.5, chargeable weights 130 and 37.
    struct Awb {
        TfAwb form;
        // `charges` counts the rows of the other charges table. The first is FSC with 12.5, the
        // next are C2, C3 and so on with 1 each: 5 gives FSC, C2, C3, C4, C5. With 0 the table
        // stays empty, so a test can add rows of its own.
        explicit Awb(const QString& hawb = QStringLiteral("HW-4711"), int charges = 2)
        {
            ReportSamples::FillAwbMaster(*form.md1, hawb);
            ReportSamples::AddGoods(*form.mdGoods, 3, "120.5", "130", "8.5", "1105");
            ReportSamples::AddGoods(*form.mdGoods, 2, "35", "37", "3.5", "129.5");
            if (charges > 0)
                ReportSamples::AddCharge(*form.mdOtherCharges, "FSC", "12.5");
            for (int i = 2; i <= charges; ++i)
                ReportSamples::AddCharge(*form.mdOtherCharges, qPrintable(QStringLiteral("C%1").arg(i)), "1");
            ReportSamples::AddDim(*form.mdDim, 3, 120, 80, 70);
            ReportSamples::AddDim(*form.mdDim, 2, 60, 40, 50);
        }
        // `background` decides two arguments together: the template with the drawn form or the
        // plain one, and the flag after it, which is its opposite. The margins are in millimetres
        // and default to 1, which is why tests that use the default pass 1, 1 to BoxInPoints().
        void print(TTypTisku mode, bool background = true, int copies = 1,
            Currency left = Currency::fromInt(1), Currency top = Currency::fromInt(1))
        {
            // The driver lives for this one print only, so its before-print hook is gone from the
            // shared report when print() returns or throws.
            TTiskAwb driver;
            driver.PrintAwb(mode, &form,
                background ? QStringLiteral("awb_bcg.fr3") : QStringLiteral("awb.fr3"), !background, form.md1,
                form.mdGoods, form.mdDim, copies, left, top);
        }
    };

    // A waybill with many goods lines, a goods text of textLines lines and dimension lines.
    static void LongWaybill(Awb& awb, int goods, int textLines, int dimensions)
    {
        // The constructor of Awb has already added two goods lines. They are dropped first, so
        // that `goods` is the exact number of lines and a message can be checked for "of 30
        // lines".
        awb.form.mdGoods->emptyTable();
        for (int i = 1; i <= goods; ++i)
            ReportSamples::AddGoods(
                *awb.form.mdGoods, i, qPrintable(QString::number(9 + i)), "40", "1.5", "60");
        // With 31 lines the text takes 9 × 11 characters for Line1 to Line9, 22 × 12 for Line10 to
        // Line31 and 30 line breaks of two characters, 423 in total.
        QStringList text;
        for (int i = 1; i <= textLines; ++i)
            text << QStringLiteral("Line%1 goods").arg(i); // 31 lines within the field's 500 characters
        awb.form.md1->edit();
        awb.form.md1->fieldByName(QStringLiteral("Goods"))->setAsString(text.join(QStringLiteral("\r\n")));
        awb.form.md1->post();
        awb.form.mdDim->emptyTable();
        // Each row has its own length, from 100 cm upwards, so 60 rows run from 100 to 159 and no
        // two dimension lines read the same.
        for (int i = 0; i < dimensions; ++i)
            ReportSamples::AddDim(*awb.form.mdDim, 1, 100 + i, 50, 40);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts hold Czech numbers such as "12,50" and "155,5". The setting is global
        // to the process, so it is fixed here instead of depending on the machine, and the old
        // value is kept for cleanupTestCase().
        m_oldFormat = formatSettings();
        formatSettings() = CzechFormatSettings();
        // The folder is created here and not together with the test object, hence the optional.
        // init() and the tests dereference it without asking, so this has to stay in the slot that
        // Qt Test runs first.
        m_folder.emplace();
    }
    void cleanupTestCase()
    {
        m_folder.reset();
        formatSettings() = m_oldFormat;
    }
    void init()
    {
        // Qt Test calls this before each test and each data row. Without it a ZipCodeFirst, a logo
        // path or copy names set by one row would still hold in the next, and the results would
        // depend on the order of the tests.
        m_folder->settings([](TAppNG& s) { s = TAppNG(); });
        ReportGlobalVariables().clear();
    }

    // ---- the named objects ----

    void namedObjects_data()
    {
        // One row is one print and one looked-up object. The `hawb` and `charges` columns matter
        // only to "awb" rows, and `insurance` only to "fbl" rows; the others carry filler there.
        QTest::addColumn<QString>("document"); // "awb" or "fbl"
        QTest::addColumn<int>("charges");
        QTest::addColumn<bool>("zipFirst");
        QTest::addColumn<QString>("hawb");
        QTest::addColumn<int>("insurance");
        QTest::addColumn<int>("topMargin");
        QTest::addColumn<QString>("object"); // an object name, or "@margins" for the first page
        QTest::addColumn<QString>("expected");

        // The code is followed by four spaces, then by the amount set to the right in eleven
        // characters: six spaces and "12,50" make 11, and so do seven spaces and "1,00".
        const QString fsc
            = QStringLiteral("FSC") + QString(4, u' ') + QString(6, u' ') + QStringLiteral("12,50");
        const QString c = QString(4, u' ') + QString(7, u' ') + QStringLiteral("1,00");
        // This row and the next pin the two layouts of the same box: five charges get a line each,
        // separated by CR LF, while seven are joined into one line with a comma and a space.
        QTest::newRow("seven charges: one line")
            << "awb" << 7 << true << "H" << 0 << 1 << "frxOtherCharges"
            << fsc + ", C2" + c + ", C3" + c + ", C4" + c + ", C5" + c + ", C6" + c + ", C7" + c;
        QTest::newRow("five charges: five lines")
            << "awb" << 5 << true << "H" << 0 << 1 << "frxOtherCharges"
            << fsc + "\r\nC2" + c + "\r\nC3" + c + "\r\nC4" + c + "\r\nC5" + c;
        QTest::newRow("FSC 12.5") << "awb" << 1 << true << "H" << 0 << 1 << "frxOtherCharges" << fsc;
        QTest::newRow("ZipCodeFirst off") << "awb" << 1 << false << "H" << 0 << 1 << "frxZIPStreetShipper"
                                          << "Brno, 60200";
        QTest::newRow("ZipCodeFirst on") << "awb" << 1 << true << "H" << 0 << 1 << "frxZIPStreetShipper"
                                         << "60200 Brno";
        QTest::newRow("ZipCodeFirst off, consignee")
            << "awb" << 1 << false << "H" << 0 << 1 << "frxZIPCityConsignee"
            << "New York, 10001";
        QTest::newRow("ZipCodeFirst on, issued by")
            << "awb" << 1 << true << "H" << 0 << 1 << "frxZIPCityIssuedBy"
            << "16008 Praha";
        // With no HAWB number both boxes show ID-2024-015 instead of staying blank. The third row
        // of this group shows that a given number wins.
        QTest::newRow("HAWB empty") << "awb" << 1 << true << "" << 0 << 1 << "frxHAWB"
                                    << "ID-2024-015";
        QTest::newRow("HAWB empty, second") << "awb" << 1 << true << "" << 0 << 1 << "frxHAWB2"
                                            << "ID-2024-015";
        QTest::newRow("HAWB given") << "awb" << 1 << true << "HW-1" << 0 << 1 << "frxHAWB"
                                    << "HW-1";
        QTest::newRow("detail column") << "awb" << 1 << true << "H" << 0 << 1 << "frxChargeableWeight"
                                       << "130\r\n37";
        QTest::newRow("total pieces") << "awb" << 1 << true << "H" << 0 << 1 << "frxTotalPCS"
                                      << "5";
        QTest::newRow("total weight") << "awb" << 1 << true << "H" << 0 << 1 << "frxTotalWeight"
                                      << "155,5";
        // The figures follow from the sample dimensions: 3 × 120 × 80 × 70 cm is 2.016 cbm,
        // printed as 2,02, and 2 × 60 × 40 × 50 cm is 0.24. Together they are 2.256 cbm, printed
        // as 2,26, and 2,256,000 cubic centimetres divided by 6,000 give the 376 kg.
        QTest::newRow("goods with dimensions")
            << "awb" << 1 << true << "H" << 0 << 1 << "frxGoods"
            << "MACHINE PARTS\r\n\r\n3   2,02 cbm (120x80x70 cm)\r\n2   0,24 cbm (60x40x50 cm)\r\n\r\n"
               "AS VOL: 376 KG,  2,26 cbm";
        QTest::newRow("data field") << "awb" << 1 << true << "H" << 0 << 1 << "memNameConsignee"
                                    << "Smith & Sons <Import>";
        // The two insurance boxes exclude each other: choice 2 leaves the first empty and puts the
        // X into the second, choice 1 marks the first.
        QTest::newRow("Insurance 2: first empty") << "fbl" << 0 << true << "" << 2 << 1 << "frxInsurance"
                                                  << "";
        QTest::newRow("Insurance 2: second X") << "fbl" << 0 << true << "" << 2 << 1 << "frxInsurance2"
                                               << "X";
        QTest::newRow("Insurance 1") << "fbl" << 0 << true << "" << 1 << 1 << "frxInsurance"
                                     << "X";
        // The bottom margin is the top margin with its sign turned, so the height between them
        // stays the same and the content is shifted, not squeezed: a top of 5 and a bottom of -5
        // add up to 0.
        QTest::newRow("top margin 5, bottom -5") << "awb" << 1 << true << "H" << 0 << 5 << "@margins"
                                                 << "left 1 top 5 bottom -5";
        QTest::newRow("FBL margins") << "fbl" << 0 << true << "" << 1 << 5 << "@margins"
                                     << "left 1 top 5 bottom -5";
    }
    void namedObjects()
    {
        QFETCH(QString, document);
        QFETCH(int, charges);
        QFETCH(bool, zipFirst);
        QFETCH(QString, hawb);
        QFETCH(int, insurance);
        QFETCH(int, topMargin);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        // The margin column reaches the two documents by different ways: the FBL takes its top
        // margin from this setting, the waybill gets it as an argument of print() below.
        m_folder->settings([&](TAppNG& s) {
            s.ZipCodeFirst = zipFirst;
            s.TopMarginFIATA = Currency::fromInt(topMargin);
        });
        // The hook has to exist before the print starts. It keeps what reached the output, so the
        // test can look at the prepared document without a printer or a preview window. Its last()
        // has the mode ttNull as long as nothing was sent out.
        PrintCapture hook;
        if (document == QLatin1String("awb")) {
            Awb awb(hawb, charges);
            awb.print(ttPreview, true, 1, Currency::fromInt(1), Currency::fromInt(topMargin));
            // The walks leave the tables on their first records.
            QCOMPARE(awb.form.mdGoods->recNo(), 1);
            // An empty table has no current record and reports 0.
            QCOMPARE(awb.form.mdOtherCharges->recNo(), charges > 0 ? 1 : 0);
        } else {
            // The table must be open before FillFbl() can add the record. The third argument of
            // PrintFblDocument selects the layout: 1 is FIATA, 2 is Morvane and 3 is KTV.
            MemTable md1(FblMasterFieldDefs());
            md1.open();
            ReportSamples::FillFbl(md1, insurance);
            TTiskFbl::PrintFblDocument(nullptr, &md1, 1, true, ttPreview);
        }
        QVERIFY(!hook.last().doc.isEmpty());
        if (object == QLatin1String("@margins")) {
            // The margins are compared as one text, so a failure shows the three values together.
            // Whole numbers print without decimals here, 5.0 as "5".
            const ReportPage& p = hook.last().doc.pages.first().page;
            QCOMPARE(QStringLiteral("left %1 top %2 bottom %3")
                         .arg(p.leftMargin)
                         .arg(p.topMargin)
                         .arg(p.bottomMargin),
                expected);
        } else {
            QCOMPARE(hook.last().doc.text(object), expected);
        }
    }

    void marginsMoveTheFirstPageOnly()
    {
        PrintCapture hook;
        Awb awb;
        // A left margin below zero is valid: it moves the print towards the paper's left edge.
        awb.print(ttPreview, true, 1, Currency::fromInt(-2), Currency::fromInt(5));
        // The second page is the reverse side. It is there because the default settings, restored
        // by init(), have Reverse on and the print uses the background.
        QCOMPARE(hook.last().doc.pages.size(), 2);
        // Each prepared template's first page takes the margins; the template stays as loaded.
        QCOMPARE(hook.last().doc.pages[1].page.topMargin, 5.0);
        // The reverse side comes from a template of its own, and this is that template's first
        // page, so it is shifted in the same way as the front.
        QCOMPARE(hook.last().doc.pages[1].page.leftMargin, -2.0);
        ReportTemplate shipped;
        QVERIFY(
            shipped.loadFromFile(QDir(m_folder->reportsFolder()).filePath(QStringLiteral("awb_bcg.fr3"))));
        // The file is read again from disk: the margins went into the loaded copy, and the shipped
        // file still has a top margin of 0.
        QCOMPARE(shipped.pages[0].topMargin, 0.0);
    }

    // ---- reverse side and modes ----

    void reverseSide_data()
    {
        // The reverse side is added only when three things hold together: the print has the
        // background, the Reverse setting is on and the mode is not design. The last three rows
        // turn off one of these at a time.
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("background, reverse on: reverse follows")
            << true << true << int(ttPreview) << QStringList{"awb_bcg.fr3", "awbreverse.fr3"}
            << QStringList{"AWB", "Reverse"};
        QTest::newRow("export too") << true << true << int(ttExportPDF)
                                    << QStringList{"awb_bcg.fr3", "awbreverse.fr3"}
                                    << QStringList{"AWB", "Reverse"};
        QTest::newRow("without background: front only")
            << false << true << int(ttPreview) << QStringList{"awb.fr3"} << QStringList{"AWB"};
        QTest::newRow("reverse off") << true << false << int(ttPrint) << QStringList{"awb_bcg.fr3"}
                                     << QStringList{"AWB"};
        QTest::newRow("design: front template alone")
            << true << true << int(ttDesign) << QStringList{"awb_bcg.fr3"} << QStringList{"AWB"};
    }
    void reverseSide()
    {
        QFETCH(bool, background);
        QFETCH(bool, reverse);
        QFETCH(int, mode);
        QFETCH(QStringList, files);
        QFETCH(QStringList, pages);
        m_folder->settings([&](TAppNG& s) { s.Reverse = reverse; });
        // Four copies are asked for below, but the prepared document still holds each page once.
        // The number of copies travels beside it, so the page names are compared without
        // repetition.
        PrintCapture hook;
        Awb awb;
        awb.print(TTypTisku(mode), background, 4);
        QCOMPARE(hook.last().files, files);
        QStringList names;
        for (const ReportPreparedPage& p : hook.last().doc.pages)
            names << p.page.name;
        QCOMPARE(names, pages);
        QCOMPARE(hook.last().copies, 4);
        // The plain templates, for pre-printed paper, are dot-matrix pages, and the ones with the
        // drawn form are not.
        QCOMPARE(hook.last().doc.pages.first().page.dotMatrix, !background);
        // After the print the report holds nothing.
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
        QVERIFY(TabReport().frxReport1.reportTemplate().isEmpty());
    }

    void templateNamesMatchInAnyCase()
    {
        PrintCapture hook;
        Awb awb;
        TTiskAwb driver;
        // The file on disk has a lower-case name, so on a case-sensitive file system this works
        // only if the folder is searched without regard to case. The object lookup below is
        // checked for the same with "frxhawb".
        driver.PrintAwb(ttPreview, &awb.form, QStringLiteral("AWB_BCG.FR3"), false, awb.form.md1,
            awb.form.mdGoods, awb.form.mdDim, 1, Currency(), Currency());
        QCOMPARE(hook.last().doc.pages.first().page.name, QStringLiteral("AWB"));
        QCOMPARE(hook.last().doc.text(QStringLiteral("frxhawb")), QStringLiteral("HW-4711"));
    }

    void missingTemplateLoadsWithoutError()
    {
        PrintCapture hook;
        TTisk driver;
        // Prepare() is called directly, without a form or tables, and must neither raise nor leave
        // prepared pages. The refusal of a missing template belongs to the print that follows, and
        // design mode is exempt from it.
        driver.Prepare(
            nullptr, QStringLiteral("nothing.fr3"), false, nullptr, nullptr, Currency(), Currency());
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
        // The designer may open it (it creates the template on saving).
        driver.Print(ttDesign, 1);
        QCOMPARE(hook.last().mode, ttDesign);
    }

    // Nothing goes out without its form: no empty job, no reverse sides alone.
    void missingTemplateIsRefusedByName_data()
    {
        // The FBL rows name the KTV files because the test prints layout 3, and `background` has
        // to agree with the _bcg in the name. A row that removes a file the print does not load
        // would fail with "printed without its template".
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("mode");
        QTest::newRow("awb print") << "awb"
                                   << "awb.fr3" << false << int(ttPrint);
        QTest::newRow("awb with background: no reverse sides alone") << "awb"
                                                                     << "awb_bcg.fr3" << true << int(ttPrint);
        QTest::newRow("awb reverse side missing") << "awb"
                                                  << "awbreverse.fr3" << true << int(ttPreview);
        QTest::newRow("awb export") << "awb"
                                    << "awb.fr3" << false << int(ttExportPDF);
        QTest::newRow("fbl preview") << "fbl"
                                     << "KTV_bcg.fr3" << true << int(ttPreview);
        QTest::newRow("fbl export") << "fbl"
                                    << "KTV.fr3" << false << int(ttExportHTML);
    }
    void missingTemplateIsRefusedByName()
    {
        QFETCH(QString, document);
        QFETCH(QString, removed);
        QFETCH(bool, background);
        QFETCH(int, mode);
        // Reverse is set on so that the row without awbreverse.fr3 really needs that file.
        m_folder->settings([](TAppNG& s) { s.Reverse = true; });
        const QString path = QDir(m_folder->reportsFolder()).filePath(removed);
        const QString kept = path + QStringLiteral(".kept");
        // The file is renamed and not deleted, so it can come back unchanged. The guard below does
        // that on any way out of the function, including a failed check, because the later tests
        // use the same folder.
        QVERIFY(QFile::rename(path, kept));
        const auto restore = qScopeGuard([&] { QFile::rename(kept, path); });
        PrintCapture hook;
        // An empty answer stands for a cancelled dialog. It keeps a real dialog from opening, and
        // the count checked at the end shows that the refusal comes before the user is asked for a
        // file name.
        FileDialogAnswers dialog([](const FileDialogRequest&) { return QString(); });
        try {
            if (document == QLatin1String("awb")) {
                Awb awb;
                awb.print(TTypTisku(mode), background);
            } else {
                MemTable md1(FblMasterFieldDefs());
                md1.open();
                ReportSamples::FillFbl(md1);
                TTiskFbl::PrintFblDocument(nullptr, &md1, 3, background, TTypTisku(mode));
            }
            QFAIL("printed without its template");
        } catch (const EErrorVx& e) {
            // The message has to name the file in quotes and, below, the folder in the platform's
            // own notation, so the user can find what is missing.
            QVERIFY2(
                e.message().contains(QLatin1Char('"') + removed + QLatin1Char('"')), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(m_folder->reportsFolder())),
                qPrintable(e.message()));
        }
        // ttNull shows that nothing reached the output. For the row without the reverse side this
        // means that the intact front was held back too.
        QCOMPARE(hook.last().mode, ttNull);
        QCOMPARE(dialog.asked.size(), 0);
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
        QVERIFY(TabReport().frxReport1.reportTemplate().isEmpty());
    }

    // A template file that cannot be read is the clerk's to restore: a plain message naming
    // the file and what to do, never the program-fault report; nothing is printed and the
    // file is left as it is. The designer still opens on it (Shift + print button).
    void damagedTemplateIsAPlainMessage_data()
    {
        // Four kinds of damage are covered: XML that ends in the middle, text that is no XML,
        // well-formed XML without the expected root, and the cut file again in design mode, which
        // must still open.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("damage"); // "cut": the first 7,000 bytes
        QTest::addColumn<int>("mode");
        QTest::newRow("awb print, cut short") << "awb"
                                              << "awb_bcg.fr3" << QByteArray("cut") << int(ttPrint);
        QTest::newRow("awb reverse side, not XML")
            << "awb"
            << "awbreverse.fr3" << QByteArray("Reverse side") << int(ttPreview);
        QTest::newRow("fbl export, no <report>")
            << "fbl"
            << "FIATA.fr3" << QByteArray("<?xml version='1.0'?>\n<resources/>") << int(ttExportPDF);
        QTest::newRow("awb designer, cut short") << "awb"
                                                 << "awb_bcg.fr3" << QByteArray("cut") << int(ttDesign);
    }
    void damagedTemplateIsAPlainMessage()
    {
        QFETCH(QString, document);
        QFETCH(QString, file);
        QFETCH(QByteArray, damage);
        QFETCH(int, mode);
        m_folder->settings([](TAppNG& s) { s.Reverse = true; });
        const QString path = QDir(m_folder->reportsFolder()).filePath(file);
        // The word "cut" is replaced by the first 7,000 bytes of the real file; another value is
        // written as it stands. The object restores the template when the test ends.
        TemplateChanged changed(
            path, [&](const QByteArray& whole) { return damage == "cut" ? whole.left(7000) : damage; });
        const QByteArray damaged = changed.bytes;
        PrintCapture hook;
        FileDialogAnswers dialog([](const FileDialogRequest&) { return QString(); });
        // The tables and the form are created inside the lambda, so when the print throws they are
        // gone before the checks in the handler run.
        const auto print = [&] {
            if (document == QLatin1String("awb")) {
                Awb awb;
                awb.print(TTypTisku(mode), true);
            } else {
                MemTable md1(FblMasterFieldDefs());
                md1.open();
                ReportSamples::FillFbl(md1);
                // Layout 1 without background loads FIATA.fr3, the file that the FBL row damages.
                // The two have to be changed together.
                TTiskFbl::PrintFblDocument(nullptr, &md1, 1, false, TTypTisku(mode));
            }
        };
        if (mode == ttDesign) {
            print();
            QCOMPARE(hook.last().mode, ttDesign);
            // Design mode opens the front template alone, even with Reverse on, and the damaged
            // file is still handed over by name.
            QCOMPARE(hook.last().files, QStringList{file});
        } else {
            try {
                print();
                QFAIL("printed without its template");
            } catch (const EErrorVx& e) {
                // The position follows the quoted name directly, as in "awb_bcg.fr3" (line and
                // then the number, so the message leads to the damaged place.
                QVERIFY2(e.message().contains(QLatin1Char('"') + file + QStringLiteral("\" (line ")),
                    qPrintable(e.message()));
                QVERIFY2(e.message().contains(QDir::toNativeSeparators(m_folder->reportsFolder())),
                    qPrintable(e.message()));
                QVERIFY2(e.message().contains(QStringLiteral("Restore it from the installation")),
                    qPrintable(e.message()));
            }
            QCOMPARE(hook.last().mode, ttNull);
        }
        QCOMPARE(dialog.asked.size(), 0);
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
        // Neither the failed load nor the designer may have written to the file. The comparison
        // has to run before `changed` leaves scope and puts the shipped bytes back.
        QCOMPARE(FileBytes(path), damaged);
    }

    // A pipe in the template's place is not waited on, and is the same plain message.
    void templateThatIsNoFileIsAPlainMessage()
    {
        const QString path = QDir(m_folder->reportsFolder()).filePath(QStringLiteral("awb.fr3"));
        // The content is kept in memory, because the pipe is about to take over the file's name.
        const QByteArray shipped = FileBytes(path);
        QVERIFY(QFile::remove(path));
        // Opening a pipe for reading blocks until someone opens it for writing. A loader that
        // simply opened the path would hang the test here, so the kind of file has to be checked
        // first.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        PrintCapture hook;
        try {
            Awb awb;
            awb.print(ttPreview, false);
            QFAIL("printed without its template");
        } catch (const EErrorVx& e) {
            QVERIFY2(e.message().contains(QStringLiteral("\"awb.fr3\"")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("not a regular file")), qPrintable(e.message()));
        }
        // The pipe goes away before the template is written again, since opening it for writing
        // would wait for a reader.
        QVERIFY(QFile::remove(path));
        QFile restored(path);
        QVERIFY(restored.open(QIODevice::WriteOnly));
        QCOMPARE(restored.write(shipped), shipped.size());
    }

    // The installation's copies of the templates, that the designer starts from when a file
    // beside the program is damaged, travel inside the program: one for each shipped template,
    // read the same.
    void theInstallationsCopiesTravelInTheProgram()
    {
        const QStringList shipped
            = QDir(m_folder->reportsFolder()).entryList({QStringLiteral("*.fr3")}, QDir::Files);
        // Nine are the awb, its background version, the reverse side and two files for each of the
        // three FBL layouts. Without this lower bound an empty folder would let the loop pass with
        // nothing compared.
        QVERIFY(shipped.size() >= 9);
        for (const QString& name : shipped) {
            ReportTemplate copy;
            // The ":/" prefix is Qt's resource system, so this reads the copy built into the
            // program and not a file on disk.
            QVERIFY2(copy.loadFromFile(QStringLiteral(":/reports/") + name), qPrintable(name));
            // The loaded templates are compared, not the bytes, so a difference that does not
            // change what is read would not fail here.
            QVERIFY2(copy == ShippedTemplate(m_folder->reportsFolder(), name), qPrintable(name));
        }
    }

    // What a template holds that the report cannot draw is named once before printing, with
    // the template's name; "No" prints nothing.
    void contentThatCannotBePrintedIsNamedOnce_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes prints") << QStringLiteral("Yes");
        QTest::newRow("No prints nothing") << QStringLiteral("No");
    }
    void contentThatCannotBePrintedIsNamedOnce()
    {
        QFETCH(QString, answer);
        const TemplateChanged changed(
            QDir(m_folder->reportsFolder()).filePath(QStringLiteral("Morvane.fr3")), [](QByteArray bytes) {
                // QByteArray::replace changes each match, so every memo written this way gets a
                // rotation, while the barcode is added once before the page's end. The test then
                // expects the file's name only once in the question, however many objects are
                // affected.
                return bytes.replace("<memo ", "<memo rotation=\"90\" ")
                    .replace("</page>",
                        "<barcode name=\"bcAwb\" left=\"5\" top=\"5\">[DataSet.\"MAWB\"]</barcode></page>");
            });
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        PrintCapture hook;
        DialogAnswerer dlg;
        // The answer is tied to a part of the dialog's text. done() below reports whether the
        // planned answer was used, and shown() lists the dialogs that came up.
        dlg.answer(QStringLiteral("cannot print"), answer);
        // Layout 2 without background is Morvane.fr3, the file changed above.
        TTiskFbl::PrintFblDocument(nullptr, &md1, 2, false, ttPrint);
        QVERIFY(dlg.done());
        QCOMPARE(dlg.shown().size(), 1);
        const QString text = dlg.last().text;
        QVERIFY2(text.contains(QStringLiteral("\"Morvane.fr3\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<barcode name=\"bcAwb\">")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("rotation=\"90\"")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Morvane.fr3")), 1);
        // "Yes" lets the job through in its own mode; after "No" nothing has reached the output.
        QCOMPARE(hook.last().mode, answer == QLatin1String("Yes") ? ttPrint : ttNull);
    }

    // A preparation that raises leaves nothing behind for the next print.
    void failedPreparationLeavesTheReportEmpty()
    {
        PrintCapture hook;
        {
            Awb awb;
            // The two rows make 4,000,000,000 pieces together, more than the 2,147,483,647 a
            // 32-bit integer can hold. The total of the pieces therefore raises EIntOverflow in
            // the middle of the preparation.
            ReportSamples::AddGoods(*awb.form.mdGoods, 2000000000, "1", "1", "1", "1");
            ReportSamples::AddGoods(*awb.form.mdGoods, 2000000000, "1", "1", "1", "1");
            QVERIFY_THROWS_EXCEPTION(EIntOverflow, awb.print(ttPreview));
        }
        QCOMPARE(hook.last().mode, ttNull);
        QVERIFY(TabReport().frxReport1.reportTemplate().isEmpty());
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
        // The driver was destroyed while the exception passed through print(), and it has to take
        // its hook with it. A hook left behind would point to an object that no longer exists.
        QVERIFY(!TabReport().frxReport1.onBeforePrint);
    }

    void beforePrintHookLivesWithTheDriver()
    {
        {
            TTiskAwb driver;
            // Constructing the driver is enough to install the hook in the shared report; nothing
            // has been printed yet. The owner is recorded as the driver's address, hence the
            // comparison with a plain pointer.
            QVERIFY(TabReport().frxReport1.onBeforePrint);
            QCOMPARE(TabReport().BeforePrintOwner, static_cast<const void*>(&driver));
        }
        QVERIFY(!TabReport().frxReport1.onBeforePrint);
    }

    void everyTemplateHoldsTheNamesItsDriverFills_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        // The drivers look these objects up by name, so the list is a contract between code and
        // templates: an object renamed or deleted in the designer is caught here.
        const QStringList awb{"frxHAWB", "frxHAWB2", "frxTotalPCS", "frxTotalWeight", "frxCelkem",
            "frxOtherCharges", "frxZIPStreetShipper", "frxZIPCityIssuedBy", "frxZIPCityConsignee",
            "frxZIPCityIssuing", "picLogo", "frxGoods", "frxPCS", "frxWeight", "frxUnit",
            "frxChargeableWeight", "frxRateCharge", "frxTotal", "frxRateClass", "frxItemNo"};
        const QStringList fbl{"frxInsurance", "frxInsurance2", "picLogo"};
        // The logo is printed with the form's background only: pre-printed paper has its own.
        const auto plain = [](QStringList names) {
            // The list is taken by value, so removing the logo leaves the full list intact for the
            // background template.
            names.removeAll(QStringLiteral("picLogo"));
            return names;
        };
        QTest::newRow("awb") << "awb.fr3" << plain(awb);
        QTest::newRow("awb_bcg") << "awb_bcg.fr3" << awb;
        // Each layout gives two rows, for example FIATA.fr3 without the logo and FIATA_bcg.fr3
        // with it.
        for (const char* layout : {"FIATA", "Morvane", "KTV"}) {
            QTest::newRow(layout) << QStringLiteral("%1.fr3").arg(QLatin1String(layout)) << plain(fbl);
            QTest::newRow(qPrintable(QStringLiteral("%1_bcg").arg(QLatin1String(layout))))
                << QStringLiteral("%1_bcg.fr3").arg(QLatin1String(layout)) << fbl;
        }
        QTest::newRow("reverse") << "awbreverse.fr3" << QStringList();
    }
    void everyTemplateHoldsTheNamesItsDriverFills()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        ReportTemplate t;
        QVERIFY(t.loadFromFile(FindTemplateFile(m_folder->reportsFolder(), file)));
        QCOMPARE(t.pages.size(), 1);
        // The files with _bcg and the reverse side are graphic pages; the others are dot-matrix
        // ones. reverseSide() relies on the same split.
        QCOMPARE(t.pages[0].dotMatrix,
            !file.contains(QStringLiteral("_bcg")) && file != QLatin1String("awbreverse.fr3"));
        for (const QString& name : names)
            QVERIFY2(t.findObject(name), qPrintable(name));
        // The opposite is checked as well: where the logo is not expected, the template must not
        // hold it. The reverse side, with its empty list, falls under this too.
        if (!names.contains(QStringLiteral("picLogo")))
            QVERIFY(!t.findObject(QStringLiteral("picLogo")));
        // Every object lies on the paper.
        const QRectF paper(0, 0, t.pages[0].width, t.pages[0].height);
        // QRectF::contains gives false for a rectangle without width or height, so such objects, a
        // straight line for instance, are let through by isEmpty().
        for (const ReportObject& o : t.pages[0].objects)
            QVERIFY2(paper.contains(o.rect.normalized()) || o.rect.isEmpty(), qPrintable(o.name));
    }

    // ---- copy names ----

    void copyNamesOfAnEarlierPrintAreCleared()
    {
        // The second list is shorter on purpose. The waybill fills five names, the FBL only three,
        // so names 4 and 5 would still be A4 and A5 if the first print were not cleared away.
        m_folder->settings([](TAppNG& s) {
            s.CopyNames = {"A1", "A2", "A3", "A4", "A5"};
            s.CopyNamesBL = {"B1", "B2", "B3"};
        });
        PrintCapture hook;
        {
            Awb awb;
            awb.print(ttPrint);
        }
        ReportVariables& vars = ReportGlobalVariables();
        // Number 0 holds the fixed words "Copy name"; the configured names start at 1, so the
        // fifth entry of the list is CopyName5.
        QCOMPARE(vars.value(QStringLiteral("CopyName0")), QStringLiteral("Copy name"));
        QCOMPARE(vars.value(QStringLiteral("CopyName5")), QStringLiteral("A5"));
        QCOMPARE(hook.last().doc.copyNames.size(), 5);
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        TTiskFbl::PrintFblDocument(nullptr, &md1, 2, false, ttPrint);
        QCOMPARE(hook.last().files, QStringList{QStringLiteral("Morvane.fr3")});
        QCOMPARE(vars.value(QStringLiteral("CopyName3")), QStringLiteral("B3"));
        // The variables must be gone and not just empty, which is why contains() is asked and not
        // value().
        QVERIFY(!vars.contains(QStringLiteral("CopyName4")));
        QVERIFY(!vars.contains(QStringLiteral("CopyName5")));
        QCOMPARE(hook.last().doc.copyNames, (QStringList{"B1", "B2", "B3"}));
        // The second argument is the copy, counted from 1. Copy 2 shows the second name, and copy
        // 4 lies beyond the three names and shows nothing.
        QCOMPARE(hook.last().doc.text(QStringLiteral("memCopyName"), 2), QStringLiteral("B2"));
        QCOMPARE(hook.last().doc.text(QStringLiteral("memCopyName"), 4), QString());
    }

    // ---- export file handling ----

    void exportReplacesTheOldFileOnlyWhenConfirmed_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("readOnly");
        // A cancelled export must leave the old bytes in place, so the old file may not be deleted
        // before the user has confirmed.
        QTest::newRow("pdf cancelled") << int(ttExportPDF) << "Export.pdf" << false << false;
        QTest::newRow("pdf confirmed") << int(ttExportPDF) << "Export.pdf" << true << false;
        // On Unix deleting a file needs write permission on its folder, not on the file itself, so
        // a read-only export can still be replaced.
        QTest::newRow("pdf read-only confirmed") << int(ttExportPDF) << "Export.pdf" << true << true;
        QTest::newRow("html cancelled") << int(ttExportHTML) << "Export.html" << false << false;
        QTest::newRow("html confirmed") << int(ttExportHTML) << "Export.html" << true << false;
    }
    void exportReplacesTheOldFileOnlyWhenConfirmed()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(bool, confirm);
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        // The file is created, proposed and checked by its bare name, so the working folder
        // decides where it lies. It has to be the temporary folder until the last check.
        CurrentFolder here(dir.path());
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        if (readOnly)
            QFile::setPermissions(name, QFileDevice::ReadOwner);
        // The request's `directory` holds the proposed path including the file name, so returning
        // it accepts the proposal. An empty string is a cancel.
        FileDialogAnswers dialog(
            [&](const FileDialogRequest& r) { return confirm ? r.directory : QString(); });
        Awb awb;
        awb.print(TTypTisku(mode));
        QCOMPARE(dialog.asked.size(), 1);
        // The same QFile object is opened again by name, so it reads whatever stands there now:
        // the old file or its replacement.
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray now = old.readAll();
        old.close();
        if (!confirm)
            QCOMPARE(now, QByteArray("old"));
        else
            QVERIFY(now.startsWith(mode == ttExportPDF ? "%PDF" : "<!DOCTYPE html>"));
    }

    void exportStopsWhenTheOldFileCannotGo()
    {
        QTemporaryDir dir;
        CurrentFolder here(dir.path());
        // A folder of that name (with content) can be neither deleted nor replaced.
        QVERIFY(QDir().mkpath(QStringLiteral("Export.pdf/inside")));
        // This answer would let the export go on if the dialog were reached. The count of 0 below
        // shows that the export stops before it asks.
        FileDialogAnswers dialog([](const FileDialogRequest& r) { return r.directory; });
        Awb awb;
        try {
            awb.print(ttExportPDF);
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Can not delete the file: Export.pdf"));
        }
        QCOMPARE(dialog.asked.size(), 0);
        QVERIFY(QFileInfo(QStringLiteral("Export.pdf/inside")).isDir());
        // The report is cleared after the failed print.
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
    }

    // ---- real output ----

    void pdfOfARealisticAwbShowsEachValueInItsBox()
    {
        // A full export is checked in three steps: the text on each page, the position of chosen
        // words against the template's boxes, and the drawn form on a rendered picture.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("awb.pdf"));
        m_folder->settings([](TAppNG& s) {
            // With the postcode last, the city is printed first and followed by a comma. That is
            // why the table below looks for "Brno," and "York,".
            s.ZipCodeFirst = false;
            s.CopyNames = {QStringLiteral("Original 3 (for shipper)")};
        });
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        Awb awb;
        // These are the same margins as in the next call, in the form needed for the calculations.
        // If one pair changes, the other has to follow, or the boxes are looked for in the wrong
        // place.
        const double left = 3, top = 5;
        awb.print(ttExportPDF, true, 1, Currency::fromInt(3), Currency::fromInt(5));

        const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        // A4 is 210 × 297 mm, which is 595 × 842 points when rounded.
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
        // The text tool ends each page with a form feed, so splitting gives one part per page and
        // an empty one after the last; the size is therefore checked as at least 2.
        const QStringList pages = PdfText(pdf, {QStringLiteral("-layout")}).split(u'\f');
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains(QStringLiteral("Žlutý kůň s.r.o.")));
        QVERIFY(pages[0].contains(QStringLiteral("Smith & Sons <Import>")));
        QVERIFY(pages[0].contains(QStringLiteral("Original 3 (for shipper)")));
        QVERIFY(!pages[0].contains(QStringLiteral("CONDITIONS OF CONTRACT")));
        QVERIFY(pages[1].contains(QStringLiteral("CONDITIONS OF CONTRACT")));

        // Each value lies inside the box its template object gives (moved by the margins).
        ReportTemplate t;
        QVERIFY(t.loadFromFile(QDir(m_folder->reportsFolder()).filePath(QStringLiteral("awb_bcg.fr3"))));
        const Words words(pdf);
        // One word is enough for each object, but it has to be a whole word as the PDF separates
        // them, with its comma. "Brno," is the first word of "Brno, 60200" and "York," the second
        // of "New York, 10001".
        const std::pair<const char*, const char*> values[] = {{"memMAWBTop", "123-45678901"},
            {"frxHAWB", "HW-4711"}, {"memNameShipper", "Žlutý"}, {"frxZIPStreetShipper", "Brno,"},
            {"memNameConsignee", "Smith"}, {"frxZIPCityConsignee", "York,"}, {"memNameIssuedBy", "Central"},
            {"memDestination", "NEW"}, {"memDataRD_7", "CZK"}, {"memRequestedFlight", "OK123/15"},
            {"frxPCS", "3"}, {"frxWeight", "120,5"}, {"frxTotalPCS", "5"}, {"frxTotalWeight", "155,5"},
            {"frxGoods", "MACHINE"}, {"frxOtherCharges", "FSC"}, {"memppWeightCharge", "1234,50"},
            {"memppTotal", "1263,00"}, {"memAgentName", "Nováková"}, {"memCopyName", "Original"},
            {"frxHAWB2", "HW-4711"}};
        const double pt = 72 / 25.4;
        for (const auto& [name, word] : values) {
            const ReportObject* o = t.findObject(QLatin1String(name));
            QVERIFY2(o, name);
            const QRectF box = o->rect.translated(left, top);
            const QRectF boxPt(box.left() * pt, box.top() * pt, box.width() * pt, box.height() * pt);
            bool found = false;
            // A short word such as "3" or "5" may occur more than once on the page, so a match
            // counts only on page 1 and inside the object's own box. Half a point on each side,
            // about 0.18 mm, absorbs rounding.
            for (const Words::Word& w : words.words)
                if (w.page == 1 && w.text == QString::fromUtf8(word)
                    && boxPt.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box))
                    found = true;
            QVERIFY2(found,
                qPrintable(
                    QStringLiteral("%1 not inside %2").arg(QString::fromUtf8(word), QLatin1String(name))));
        }

        // The drawn form shows on the rendered page: the shipper box's top line is dark.
        QVERIFY(RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                dir.filePath(QStringLiteral("page"))})
                    .isEmpty());
        // pdftoppm adds the page number to the given prefix. With a document of two pages it is a
        // single digit, hence page-1.png.
        const QImage png(dir.filePath(QStringLiteral("page-1.png")));
        QVERIFY(!png.isNull());
        // The page was rendered at 100 dots per inch, so a millimetre is about 3.94 pixels.
        const double px = 100 / 25.4;
        const ReportObject* shipperBox = t.findObject(QStringLiteral("Frame1"));
        QVERIFY(shipperBox);
        const int y = qRound((shipperBox->rect.top() + top) * px);
        // The point lies 30 mm to the right of the box's left edge, on the top line and clear of
        // the vertical line at the corner.
        const int x = qRound((shipperBox->rect.left() + left + 30) * px);
        int darkest = 255;
        // A thin line can land one pixel above or below the calculated row after rounding, so the
        // darkest of three neighbouring pixels counts. Grey runs from 0 for black to 255 for
        // white.
        for (int dy = -1; dy <= 1; ++dy)
            darkest = std::min(darkest, qGray(png.pixel(x, y + dy)));
        QVERIFY2(darkest < 128, qPrintable(QString::number(darkest)));
    }

    // The X of the insurance choice stands on the row of that choice's printed wording.
    void insuranceMarkStandsBesideTheChosenWording_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("insurance");
        QTest::addColumn<QString>("wording"); // a word only that row's wording holds
        // Three layouts and two choices make six rows. Choice 1 belongs to the wording with "not"
        // and choice 2 to the one with "attached".
        for (const auto& [key, name] :
            {std::pair{1, "FIATA"}, std::pair{2, "Morvane"}, std::pair{3, "KTV"}}) {
            QTest::addRow("%s, not covered", name) << key << 1 << "not";
            QTest::addRow("%s, covered according to attached policy", name) << key << 2 << "attached";
        }
    }
    void insuranceMarkStandsBesideTheChosenWording()
    {
        QFETCH(int, layout);
        QFETCH(int, insurance);
        QFETCH(QString, wording);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fbl.pdf"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1, insurance);
        TTiskFbl::PrintFblDocument(nullptr, &md1, layout, true, ttExportPDF);
        const Words words(pdf);
        // Both pointers lead into the list held by `words`, which therefore must not change or go
        // away while they are used.
        const Words::Word* mark = nullptr;
        const Words::Word* row = nullptr;
        for (const Words::Word& w : words.words) {
            // The X is matched as a whole word. A second one fails at once, because it would mean
            // that both choices are marked or that the sample data hold an X of their own.
            if (w.text == QLatin1String("X")) {
                QVERIFY2(!mark, "a second X");
                mark = &w;
            }
            if (w.text == wording)
                row = &w;
        }
        QVERIFY2(mark, "no X printed");
        QVERIFY2(row, qPrintable(wording));
        // On the row: the X's middle between the wording's top and bottom, just left of it.
        QVERIFY2(mark->box.center().y() > row->box.top() && mark->box.center().y() < row->box.bottom(),
            qPrintable(QStringLiteral("X at %1, wording from %2 to %3")
                           .arg(mark->box.center().y())
                           .arg(row->box.top())
                           .arg(row->box.bottom())));
        // 150 points are about 53 mm. The limit keeps an X in some distant column on the same
        // height from passing as the mark of this wording.
        QVERIFY(mark->box.right() < row->box.left() && row->box.left() - mark->box.right() < 150);
    }

    // The goods block typed in the form's columns prints under the template's column heads.
    void fblGoodsColumnsStayUnderTheirHeads_data()
    {
        // The layout number selects what is printed and the file name supplies the column heads to
        // compare with, so each row has to name the background template of its own layout.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("file");
        QTest::newRow("FIATA") << 1 << "FIATA_bcg.fr3";
        QTest::newRow("Morvane") << 2 << "Morvane_bcg.fr3";
        QTest::newRow("KTV") << 3 << "KTV_bcg.fr3";
    }
    void fblGoodsColumnsStayUnderTheirHeads()
    {
        QFETCH(int, layout);
        QFETCH(QString, file);
        // The form's columns are 22, 24, 34, 16 and 16 characters wide.
        const QString line = QStringLiteral("MARKS-A").leftJustified(22)
            + QStringLiteral("PACKAGES-B").leftJustified(24)
            + QStringLiteral("DESCRIPTION-C").leftJustified(34) + QStringLiteral("WEIGHT-D").leftJustified(16)
            + QStringLiteral("MEASURE-E");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fbl.pdf"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        md1.edit();
        // The same line is entered twice, so each word has to be found twice below. This shows
        // that the second line keeps the columns as well as the first.
        md1.fieldByName(QStringLiteral("TextDetail"))->setAsString(line + QStringLiteral("\r\n") + line);
        md1.post();
        TTiskFbl::PrintFblDocument(nullptr, &md1, layout, true, ttExportPDF);
        const ReportTemplate t = ShippedTemplate(m_folder->reportsFolder(), file);
        const Words words(pdf);
        const std::pair<const char*, const char*> columns[] = {{"MARKS-A", "Marks and numbers"},
            {"PACKAGES-B", "Number and kind of packages"}, {"DESCRIPTION-C", "Description of goods"},
            {"WEIGHT-D", "Gross weight"}, {"MEASURE-E", "Measurement"}};
        for (const auto& [word, head] : columns) {
            const ReportObject* caption = Caption(t, QLatin1String(head));
            QVERIFY2(caption, head);
            // The margins of 1 mm are the ones the FBL takes from the default settings.
            const QRectF headBox = BoxInPoints(*caption, 1, 1);
            int found = 0;
            for (const Words::Word& w : words.words)
                if (w.text == QLatin1String(word)) {
                    ++found;
                    // Only left and right are compared: the text stands below its head, so the
                    // vertical positions differ by design.
                    QVERIFY2(w.box.left() >= headBox.left() && w.box.right() <= headBox.right(),
                        qPrintable(QStringLiteral("%1 from %2 to %3, head from %4 to %5")
                                       .arg(QLatin1String(word))
                                       .arg(w.box.left())
                                       .arg(w.box.right())
                                       .arg(headBox.left())
                                       .arg(headBox.right())));
                }
            QCOMPARE(found, 2);
        }
    }

    // Codes and amounts of the other charges stand in columns.
    void otherChargeAmountsLineUp()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("awb.pdf"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        // No sample charges are wanted here. The three added next have amounts of different
        // lengths, 1234,50, 7,00 and 50,25, because equal lengths would line up even without
        // alignment to the right.
        Awb awb(QStringLiteral("HW-1"), 0);
        ReportSamples::AddCharge(*awb.form.mdOtherCharges, "MYC", "1234.5");
        ReportSamples::AddCharge(*awb.form.mdOtherCharges, "AWA", "7");
        ReportSamples::AddCharge(*awb.form.mdOtherCharges, "SCC", "50.25", false);
        awb.print(ttExportPDF);
        const Words words(pdf);
        const ReportTemplate t = ShippedTemplate(m_folder->reportsFolder(), QStringLiteral("awb_bcg.fr3"));
        const QRectF box = BoxInPoints(*t.findObject(QStringLiteral("frxOtherCharges")), 1, 1);
        QList<QRectF> codes, amounts;
        for (const Words::Word& w : words.words) {
            // The same amount may be printed elsewhere on the waybill, so words outside the
            // charges box or on the reverse side are left out before the counts of three are
            // checked.
            if (w.page != 1 || !box.contains(w.box))
                continue;
            if (w.text == QLatin1String("MYC") || w.text == QLatin1String("AWA")
                || w.text == QLatin1String("SCC"))
                codes << w.box;
            if (w.text == QLatin1String("1234,50") || w.text == QLatin1String("7,00")
                || w.text == QLatin1String("50,25"))
                amounts << w.box;
        }
        // The counts come first: they show that each code and each amount was found once, and the
        // comparisons with first() below need lists that are not empty.
        QCOMPARE(codes.size(), 3);
        QCOMPARE(amounts.size(), 3);
        // Codes start in one column, amounts end in one.
        for (const QRectF& code : codes)
            QVERIFY2(qAbs(code.left() - codes.first().left()) < 0.3,
                qPrintable(QStringLiteral("%1 against %2").arg(code.left()).arg(codes.first().left())));
        for (const QRectF& amount : amounts)
            QVERIFY2(qAbs(amount.right() - amounts.first().right()) < 0.3,
                qPrintable(QStringLiteral("%1 against %2").arg(amount.right()).arg(amounts.first().right())));
    }

    void htmlOfARealisticAwbHoldsTheValuesEscaped()
    {
        QTemporaryDir dir;
        const QString html = dir.filePath(QStringLiteral("awb.html"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return html; });
        Awb awb;
        awb.print(ttExportHTML);
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The brackets around the text show that it is the whole content of an element and that
        // the special characters arrive as entities. Unescaped, a browser would take <Import> for
        // a tag and hide it, which the last check rules out.
        QVERIFY(text.contains(QStringLiteral(">Smith &amp; Sons &lt;Import&gt;<")));
        QVERIFY(text.contains(QStringLiteral("Žlutý kůň s.r.o.")));
        QVERIFY(text.contains(QStringLiteral("CONDITIONS OF CONTRACT")));
        QVERIFY(!text.contains(QStringLiteral("<Import>")));
    }

    // ---- logo ----

    void logoRule()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("logo.png"));
        // A plain red picture makes the result easy to recognise by a single pixel.
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(good));
        const QString bad = dir.filePath(QStringLiteral("bad.png"));
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("not a picture");
        b.close();
        ReportObject logoObject;
        // Each call sets the logo path, prints a preview and returns the picture of the logo
        // object on the first page, or a null image. It also overwrites `logoObject`, so checks on
        // that have to follow the call they belong to.
        auto logoImage = [&](const QString& logo) {
            m_folder->settings([&](TAppNG& s) { s.Agent_Logo = logo; });
            PrintCapture hook;
            Awb awb;
            awb.print(ttPreview);
            for (const ReportPreparedObject& o : hook.last().doc.pages[0].objects)
                if (o.object.name == QLatin1String("picLogo")) {
                    logoObject = o.object;
                    return o.image;
                }
            return QImage();
        };
        // An empty path means that no logo is wanted: no picture, and no dialog is prepared for
        // here because none is expected.
        QVERIFY(logoImage(QString()).isNull());
        QCOMPARE(logoImage(good).pixelColor(1, 1), QColor(Qt::red));
        // The report shows the bytes the check read: the file is not opened by its name again,
        // so nothing put in its place meanwhile reaches the print.
        QVERIFY(logoObject.fileLink.isEmpty());
        QFile goodFile(good);
        QVERIFY(goodFile.open(QIODevice::ReadOnly));
        // The object carries the file's content unchanged and not a picture encoded anew, so it
        // can be compared byte by byte.
        QCOMPARE(logoObject.imageData, goodFile.readAll());
        {
            // Each failing case has its own answerer in its own block, so done() speaks about that
            // one dialog only.
            DialogAnswerer dlg;
            dlg.answer(QStringLiteral("Logo not found."), QStringLiteral("OK"));
            QVERIFY(logoImage(dir.filePath(QStringLiteral("none.png"))).isNull());
            QVERIFY(dlg.done());
            QCOMPARE(dlg.last().text,
                QStringLiteral("Logo not found.\nFileName: %1\n\nEnter a correct path in the "
                               "Configuration dialog.")
                    .arg(dir.filePath(QStringLiteral("none.png"))));
        }
        {
            DialogAnswerer dlg;
            dlg.answer(QStringLiteral("Unsupported bitmap format."), QStringLiteral("OK"));
            QVERIFY(logoImage(bad).isNull());
            QVERIFY(dlg.done());
        }
        {
            // A pipe in the logo's place is no logo, and the print does not wait on it.
            const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
            // Reading a pipe that nobody writes to would block for good. It has to be reported as
            // a missing logo and not opened.
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            DialogAnswerer dlg;
            dlg.answer(QStringLiteral("Logo not found."), QStringLiteral("OK"));
            QVERIFY(logoImage(pipe).isNull());
            QVERIFY(dlg.done());
        }
    }

    // ---- texts that do not fit their boxes ----

    // A document whose texts fit goes out without a question.
    void fittingDocumentAsksNothing()
    {
        PrintCapture hook;
        DialogAnswerer dlg;
        // Both templates are tried, because each has its own boxes and a text could fit one and be
        // cut in the other.
        for (const bool background : {false, true}) {
            Awb awb;
            awb.print(ttPrint, background, 3);
            QCOMPARE(hook.last().mode, ttPrint);
        }
        QVERIFY(dlg.shown().isEmpty());
    }

    // The clerk is told which boxes cut their text, in every mode but design, and decides.
    void textsThatDoNotFitAreNamed_data()
    {
        // An empty answer in a row means that no dialog may appear, which is how design mode is
        // described.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question");
        QTest::newRow("print, cancelled") << int(ttPrint) << "No"
                                          << "Print anyway?";
        QTest::newRow("print, go on") << int(ttPrint) << "Yes"
                                      << "Print anyway?";
        QTest::newRow("preview, go on") << int(ttPreview) << "Yes"
                                        << "Show the preview anyway?";
        QTest::newRow("preview, Escape cancels") << int(ttPreview) << "Escape"
                                                 << "Show the preview anyway?";
        QTest::newRow("export, cancelled") << int(ttExportPDF) << "No"
                                           << "Export anyway?";
        QTest::newRow("design does not ask") << int(ttDesign) << ""
                                             << "";
    }
    void textsThatDoNotFitAreNamed()
    {
        QFETCH(int, mode);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        PrintCapture hook;
        DialogAnswerer dlg;
        // Escape is a key and not a button, so it has its own constant. It has to count as "No".
        if (answer == QLatin1String("Escape"))
            dlg.answer(QStringLiteral("do not fit"), DialogAnswerer::Escape);
        else if (!answer.isEmpty())
            dlg.answer(QStringLiteral("do not fit"), answer);
        {
            Awb awb;
            // 30 goods lines overflow the goods columns and 31 text lines the goods description,
            // so two separate boxes have to be named in the question.
            LongWaybill(awb, 30, 31, 0);
            awb.print(TTypTisku(mode));
        }
        QVERIFY(dlg.done());
        // An empty answer is the design row, which goes on without asking. "No" and Escape both
        // end with nothing sent out.
        const bool goesOn = answer.isEmpty() || answer == QLatin1String("Yes");
        QCOMPARE(hook.last().mode, goesOn ? TTypTisku(mode) : ttNull);
        if (question.isEmpty())
            return;
        const QString text = dlg.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("These texts do not fit their boxes and would be cut:\n\n")),
            qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n\n") + question), qPrintable(text));
        // The goods columns are one box to the clerk, named once.
        QCOMPARE(text.count(QStringLiteral("Goods lines:")), 1);
        QVERIFY2(
            text.contains(QRegularExpression(QStringLiteral("\nGoods lines: \\d+ of 30 lines do not fit"))),
            qPrintable(text));
        // The total is matched as 3 and one more digit, since the box's text can hold a little
        // more than the 31 lines that were typed, such as the blank line after the goods.
        QVERIFY2(text.contains(QRegularExpression(
                     QStringLiteral("\nNature and Quantity of Goods: \\d+ of 3\\d lines do not fit"))),
            qPrintable(text));
        // After a cancel the report holds nothing.
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
    }

    // What the question counts is what the paper loses: the lines the PDF shows in the box are
    // the lines said to fit, and the dimensions' "AS VOL" line is named when it is cut.
    void theCountIsWhatThePdfLeavesOut_data()
    {
        // The rows overflow different things: the first both the goods columns and the
        // description, the other two only the description, through its dimension lines.
        QTest::addColumn<int>("goods");
        QTest::addColumn<int>("textLines");
        QTest::addColumn<int>("dimensions");
        QTest::newRow("30 goods lines, 31 text lines") << 30 << 31 << 0;
        QTest::newRow("a short text and 16 dimension lines") << 2 << 1 << 16;
        QTest::newRow("60 dimension lines") << 2 << 3 << 60;
    }
    void theCountIsWhatThePdfLeavesOut()
    {
        QFETCH(int, goods);
        QFETCH(int, textLines);
        QFETCH(int, dimensions);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("awb.pdf"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("do not fit"), QStringLiteral("Yes"));
        {
            Awb awb;
            LongWaybill(awb, goods, textLines, dimensions);
            // Without background the driver uses awb.fr3, the template whose boxes are measured
            // below.
            awb.print(ttExportPDF, false);
        }
        QVERIFY(dlg.done());
        const QString text = dlg.last().text;
        const ReportTemplate t = ShippedTemplate(m_folder->reportsFolder(), QStringLiteral("awb.fr3"));
        const Words words(pdf);
        // Lines shown in a box: the distinct baselines of the words wholly inside it.
        const auto shownLines = [&](const char* name) {
            const QRectF box
                = BoxInPoints(*t.findObject(QLatin1String(name)), 1, 1).adjusted(-0.5, -0.5, 0.5, 0.5);
            // Words of one line can differ slightly in their bottom edge, so edges closer than one
            // point count as the same line: 700.0 and 700.4 are one, 712 is another.
            QList<double> rows;
            for (const Words::Word& w : words.words)
                if (w.page == 1 && box.contains(w.box)
                    && std::none_of(
                        rows.cbegin(), rows.cend(), [&](double y) { return qAbs(y - w.box.bottom()) < 1; }))
                    rows << w.box.bottom();
            return int(rows.size());
        };
        // The question gives the lines that are lost and the total, and this returns the lines
        // that fit: "12 of 30 lines" gives 18. A box that is not named gives -1.
        const auto said = [&](const QString& caption) {
            const auto m
                = QRegularExpression(caption + QStringLiteral(": (\\d+) of (\\d+) lines")).match(text);
            return m.hasMatch() ? m.captured(2).toInt() - m.captured(1).toInt() : -1;
        };
        if (goods > 20) {
            // The pieces column has one number on each goods line, so the lines seen there are the
            // goods lines printed.
            QCOMPARE(said(QStringLiteral("Goods lines")), shownLines("frxPCS"));
            QVERIFY(shownLines("frxPCS") < goods);
        } else {
            QVERIFY(!text.contains(QStringLiteral("Goods lines")));
            QCOMPARE(shownLines("frxPCS"), goods);
        }
        // The goods text's box shows its lines from the top; the blank lines between the
        // goods and the dimensions hold no words.
        const int fit = said(QStringLiteral("Nature and Quantity of Goods"));
        // This rules out both the -1 of a box that was not named and a box that would show
        // nothing.
        QVERIFY2(fit > 0, qPrintable(text));
        const int blank = dimensions > 0 ? 1 + 1 : 1; // goods|blank|dims|blank|AS VOL, or goods|blank
        // Blank lines count as fitting in the question but cannot be seen among the words. If 12
        // lines fit and there are dimensions, between 10 and 12 visible lines are therefore right.
        QVERIFY(shownLines("frxGoods") <= fit && shownLines("frxGoods") >= fit - blank);
        // The "AS VOL" line is never shown whole.
        const QRectF goodsBox = BoxInPoints(*t.findObject(QStringLiteral("frxGoods")), 1, 1);
        // The volume line is the last of the text and so the first to be lost. In the row without
        // dimensions there is no such line to find.
        bool asVol = false;
        for (const Words::Word& w : words.words)
            asVol = asVol || (w.text == QLatin1String("VOL:") && goodsBox.contains(w.box));
        QVERIFY(!asVol);
    }

    // The FBL's boxes are named by the form's captions, in every layout.
    void fblBoxesThatDoNotFitAreNamed_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("background");
        QTest::newRow("FIATA") << 1 << false;
        QTest::newRow("Morvane with background") << 2 << true;
        QTest::newRow("KTV") << 3 << false;
    }
    void fblBoxesThatDoNotFitAreNamed()
    {
        QFETCH(int, layout);
        QFETCH(bool, background);
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        QStringList goods;
        for (int i = 1; i <= 60; ++i)
            goods << QStringLiteral("LINE %1").arg(i);
        md1.edit();
        md1.fieldByName(QStringLiteral("TextDetail"))->setAsString(goods.join(QStringLiteral("\r\n")));
        // The phrase has 22 characters with its trailing space, so four of them make 88. That
        // wraps into two lines in a box that holds one, hence the "1 of 2" below.
        md1.fieldByName(QStringLiteral("Consignor_1"))
            ->setAsString(QStringLiteral("Consignor with a name ").repeated(4));
        md1.post();
        PrintCapture hook;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("do not fit"), QStringLiteral("No"));
        TTiskFbl::PrintFblDocument(nullptr, &md1, layout, background, ttPrint);
        QVERIFY(dlg.done());
        QCOMPARE(hook.last().mode, ttNull);
        const QString text = dlg.last().text;
        // The line breaks on both sides show that each box has a line of its own in the question.
        // The next check covers the singular, "1 of 2 lines does not fit".
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\nGoods: \\d+ of 60 lines do not fit\n"))),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nConsignor: 1 of 2 lines does not fit\n")), qPrintable(text));
    }

    // A consignor line too long for its box, printed anyway: the PDF holds its first line in
    // the box and nothing of the line the box cannot hold, which would run over the next line.
    void aCutTextLeavesOffTheLineItCannotHold()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fbl.pdf"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        DialogAnswerer dlg;
        // The answer is tied to the full sentence for this box, so the test also fails if the
        // count or the caption is different.
        dlg.answer(QStringLiteral("Consignor: 1 of 2 lines does not fit"), QStringLiteral("Yes"));
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        md1.edit();
        // The words all differ, so each of them can tell by its presence which line of the wrapped
        // text reached the paper.
        md1.fieldByName(QStringLiteral("Consignor_1"))
            ->setAsString(QStringLiteral("Alpha Bravo Charlie Delta Echo Foxtrot Golf Hotel India Juliett "
                                         "Kilo Lima Mike November Oscar Papa Quebec"));
        md1.post();
        TTiskFbl::PrintFblDocument(nullptr, &md1, 1, false, ttExportPDF);
        QVERIFY(dlg.done());
        const ReportTemplate t = ShippedTemplate(m_folder->reportsFolder(), QStringLiteral("FIATA.fr3"));
        // A fresh settings object has the default margins, the same as init() put into the program
        // folder, so the box is moved by what the print used.
        const TAppNG settings;
        const QRectF box = BoxInPoints(*t.findObject(QStringLiteral("memConsignor_1")),
            settings.LeftMarginFIATA.toDouble(), settings.TopMarginFIATA.toDouble());
        const Words words(pdf);
        QVERIFY(words.find(QStringLiteral("Alpha")));
        // The words of the second line.
        for (const QString& word : QStringLiteral("November Oscar Papa Quebec").split(u' '))
            QVERIFY2(!words.find(word), qPrintable(word));
        // One point of play is given above and below only; sideways the word has to lie within the
        // box itself.
        QVERIFY(box.adjusted(0, -1, 0, 1).contains(words.find(QStringLiteral("Alpha"))->box));
    }

    // Every layout prints the forwarder's four address lines, Morvane in its header too.
    void everyLayoutPrintsTheAgentsFourLines_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("background");
        QTest::newRow("FIATA") << 1 << false;
        QTest::newRow("Morvane") << 2 << false;
        QTest::newRow("Morvane with background") << 2 << true;
        QTest::newRow("KTV with background") << 3 << true;
    }
    void everyLayoutPrintsTheAgentsFourLines()
    {
        QFETCH(int, layout);
        QFETCH(bool, background);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fbl.pdf"));
        FileDialogAnswers dialog([&](const FileDialogRequest&) { return pdf; });
        // No answer is planned, so done() holds from the start. The list of shown dialogs is what
        // proves that no box was reported as cut.
        DialogAnswerer dlg;
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        md1.edit();
        // Each address line is a single word with Czech letters. It can be found as a whole in the
        // PDF, and only if the letters come through the fonts intact.
        const QStringList lines{QStringLiteral("Nádražní"), QStringLiteral("Zábrdovice"),
            QStringLiteral("Komárov"), QStringLiteral("Česko")};
        for (int i = 0; i < lines.size(); ++i)
            md1.fieldByName(QStringLiteral("Agent_adr%1").arg(i + 1))->setAsString(lines[i]);
        md1.post();
        TTiskFbl::PrintFblDocument(nullptr, &md1, layout, background, ttExportPDF);
        QVERIFY(dlg.done());
        QVERIFY(dlg.shown().isEmpty()); // nothing cut
        const Words words(pdf);
        for (const QString& word : lines)
            QVERIFY2(words.find(word), qPrintable(word));
    }

    // Pre-printed paper carries its own logo: printing without background does not look for it.
    void plainPrintsDoNotAskForTheLogo()
    {
        // The path does not exist, so a print that looked for the logo would bring up "Logo not
        // found." and the list of shown dialogs would not be empty.
        m_folder->settings([](TAppNG& s) { s.Agent_Logo = QStringLiteral("/nowhere/logo.png"); });
        PrintCapture hook;
        DialogAnswerer dlg;
        {
            Awb awb;
            awb.print(ttPrint, false);
        }
        QCOMPARE(hook.last().mode, ttPrint);
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        for (int layout = 1; layout <= 3; ++layout) {
            // Without clearing, last() could still return the preview of the layout before, and a
            // print that never came would pass.
            hook.calls.clear();
            TTiskFbl::PrintFblDocument(nullptr, &md1, layout, false, ttPreview);
            QCOMPARE(hook.last().mode, ttPreview);
        }
        QVERIFY(dlg.done());
        QVERIFY(dlg.shown().isEmpty());
    }

    // ---- a real print queue ----

    // The waybill printed to the saved queue while it refuses jobs: a plain warning naming
    // the queue, not a print that never came.
    void aQueueThatRefusesJobsIsAPlainWarningNamingIt()
    {
        // The queue is added for this test only, and without the right to do so the test is
        // skipped and not failed. No PrintCapture is used here: the job has to take the real way
        // to the print service.
        TestPrintQueue queue(QStringLiteral("ZzRefusingAwb"));
        if (!queue.added())
            QSKIP("No print service with the queue \"PDF\" that lets this user add a queue (tools/cups.sh)");
        QVERIFY(queue.reject());
        // The refusing queue is made the saved printer, the one the driver prints to without
        // asking.
        m_folder->settings([&](TAppNG& s) { s.DefPrinterName = queue.name(); });
        try {
            Awb awb;
            awb.print(ttPrint, false);
            QFAIL("a refused print counted as printed");
        } catch (const EErrorVx& e) {
            QVERIFY2(e.message().contains(
                         QStringLiteral("The printer ZzRefusingAwb did not accept the print job")),
                qPrintable(e.message()));
            QCOMPARE(e.Ikona(), 48); // the warning icon
        }
        QVERIFY(TabReport().frxReport1.prepared().isEmpty());
    }

    void printsThroughTheQueueWithCopiesAndNames()
    {
        const QString queue = QStringLiteral("PDF");
        if (!QPrinterInfo::availablePrinterNames().contains(queue))
            QSKIP("No print queue \"PDF\" (cups-pdf): tools/test.sh starts cupsd and adds it");
        const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
        // The folder may hold files of earlier runs. The names found before the print are
        // remembered, so that only a new one is taken for the result.
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        m_folder->settings([&](TAppNG& s) {
            s.DefPrinterName = queue;
            s.CopyNames = {QStringLiteral("ORIGINAL 3"), QStringLiteral("COPY 2"), QStringLiteral("COPY 4")};
        });
        {
            Awb awb;
            awb.print(ttPrint, true, 3);
        }
        // cups-pdf writes the job's file when it has rendered it; the file is complete once
        // pdfinfo reads all of its pages (the queue may still be writing it before that).
        QString file, info;
        // Three copies of two pages make six. The word boundary keeps a count such as 60 from
        // matching.
        const QRegularExpression sixPages(QStringLiteral("Pages:\\s+6\\b"));
        const bool complete = QTest::qWaitFor(
            [&] {
                // The list is sorted with the newest first, and the first name not seen before is
                // examined. `file` and `info` are set even while the file is incomplete, so a
                // timeout can still tell a missing file from an unfinished one.
                const QStringList pdfs = out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
                for (const QString& name : pdfs)
                    if (!before.contains(name)) {
                        file = out.filePath(name);
                        info = RunTool(QStringLiteral("pdfinfo"), {file});
                        return info.contains(sixPages);
                    }
                return false;
            },
            90000);
        QVERIFY2(!file.isEmpty(), "the print queue wrote no file");
        QVERIFY2(complete, qPrintable(info));
        // Three copies of front and reverse.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6"))), qPrintable(info));
        // The size is A4 again, but the print system may cut off or round the fractions, so 594 or
        // 595 by 841 or 842 is accepted.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[45](\\.\\d+)? x 84[12]"))),
            qPrintable(info));
        // Copy k carries its own name: the copy-name corner differs between the copies' fronts.
        QTemporaryDir dir;
        RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), file,
                dir.filePath(QStringLiteral("p"))});
        // The copies are collated, front and reverse each time: pages 1, 3 and 5 are the fronts of
        // copies 1 to 3, and page 2 is the first reverse side.
        const QImage first(dir.filePath(QStringLiteral("p-1.pgm"))),
            third(dir.filePath(QStringLiteral("p-3.pgm"))), fifth(dir.filePath(QStringLiteral("p-5.pgm"))),
            reverse(dir.filePath(QStringLiteral("p-2.pgm")));
        QVERIFY(!first.isNull() && !third.isNull() && !fifth.isNull());
        // The corner is given in millimetres and turned into pixels at the 50 dots per inch used
        // above: 120 and 272 mm become 236 and 535, and the size of 85 × 10 mm becomes 167 × 19.
        const QRect corner(
            int(120 / 25.4 * 50), int(272 / 25.4 * 50), int(85 / 25.4 * 50), int(10 / 25.4 * 50));
        QVERIFY(first.copy(corner) != third.copy(corner));
        QVERIFY(third.copy(corner) != fifth.copy(corner));
        // Above the corner the first two copies have to be identical pixel by pixel, so the
        // difference found comes from the copy name and not from another change on the page.
        QVERIFY(
            first.copy(0, 0, first.width(), corner.top()) == third.copy(0, 0, third.width(), corner.top()));
        QVERIFY(reverse.copy(corner) != first.copy(corner));
    }
};

// The test class is declared in a source file, so moc's output for it has to be included after the
// class; without it the program would not link.
KV_APPLICATION_OBJECT_TEST_MAIN(tst_uTisk)
#include "tst_uTisk.moc"
