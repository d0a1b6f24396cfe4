// Where each shipped template prints the words of a fixed document: the PDF's word boxes against
// the golden files in tests/data/printedPositions, to a point. A template change that moves a box
// writes its golden file again, on purpose, with KV_UPDATE_PRINTED_POSITIONS=1 (see the README).
#include "uTisk.h"

#include "ApplicationObjectTestMain.h"
#include "FileDialogAnswers.h"
#include "FixedClock.h"
#include "PdfText.h"
#include "ReportProgramFolder.h"
#include "ReportSamples.h"
#include "TestLocales.h"
#include "data/MemTable.h"
#include "uAwb.h"
#include "uAwbUtils.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cmath>
#include <optional>

namespace {

// How far a word may lie from its golden place, in points.
constexpr double kTolerance = 1.0;

// The slash at the end is needed: file names are appended to this string directly.
const QString GoldenFolder = QStringLiteral(KV_TEST_DATA "/printedPositions/");

// An unset or non-numeric variable reads as 0, so an ordinary run compares and only a non-zero
// number rewrites the golden files.
bool Updating()
{
    return qEnvironmentVariableIntValue("KV_UPDATE_PRINTED_POSITIONS") != 0;
}

// Prints the box with two decimals, as the golden file holds it, so a line of the failure message
// can be looked up there.
QString Describe(const PdfWord& w)
{
    return QStringLiteral("\"%1\" at %2 %3 %4 %5")
        .arg(w.text)
        .arg(w.box.left(), 0, 'f', 2)
        .arg(w.box.top(), 0, 'f', 2)
        .arg(w.box.right(), 0, 'f', 2)
        .arg(w.box.bottom(), 0, 'f', 2);
}

// The golden file's words: "xMin yMin xMax yMax word" a line, "#" starts a comment.
QList<PdfWord> ReadGolden(const QString& path)
{
    QList<PdfWord> words;
    QFile f(path);
    // An unreadable file gives an empty list, the same as a file without words; the test checks
    // that the file exists before it reads.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char(' '));
        if (cells.size() < 5)
            continue;
        // The text is all that follows the fourth number, joined again with its spaces: "10.00
        // 20.00 60.00 28.00 AIR WAYBILL" gives the text "AIR WAYBILL". The page is a filler, since
        // the comparison looks only at text and box.
        words.append({QRectF(QPointF(cells[0].toDouble(), cells[1].toDouble()),
                          QPointF(cells[2].toDouble(), cells[3].toDouble())),
            cells.mid(4).join(QLatin1Char(' ')), 1});
    }
    return words;
}

bool WriteGolden(const QString& path, const QString& templateName, const QList<PdfWord>& words)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&f);
    // The leading "#" makes ReadGolden skip this line.
    out << "# The words of the fixed sample document printed with \"" << templateName
        << "\": xMin yMin xMax yMax (points from the page's top left) word.\n";
    // Order and separators must stay as ReadGolden splits them. Rounding to two decimals moves an
    // edge by 0.005 at most, far below the tolerance.
    for (const PdfWord& w : words)
        out << QString::number(w.box.left(), 'f', 2) << ' ' << QString::number(w.box.top(), 'f', 2) << ' '
            << QString::number(w.box.right(), 'f', 2) << ' ' << QString::number(w.box.bottom(), 'f', 2) << ' '
            << w.text << '\n';
    return true;
}

// Each edge is held to the tolerance on its own, the limit included: left edges at 100 and 101
// agree, 100 and 101.5 do not, even if the other three edges are equal.
bool Near(const QRectF& a, const QRectF& b)
{
    return std::abs(a.left() - b.left()) <= kTolerance && std::abs(a.top() - b.top()) <= kTolerance
        && std::abs(a.right() - b.right()) <= kTolerance && std::abs(a.bottom() - b.bottom()) <= kTolerance;
}

// The golden words not printed within the tolerance and the printed words the golden file lacks.
QStringList Differences(const QList<PdfWord>& golden, QList<PdfWord> printed)
{
    QStringList lines;
    for (const PdfWord& g : golden) {
        // A matched word is taken out of the by-value copy, so one printed word answers for one
        // golden word only. With "KG" twice in the golden file at one place and printed once, the
        // second is reported missing.
        const auto match = std::find_if(printed.begin(), printed.end(),
            [&](const PdfWord& p) { return p.text == g.text && Near(p.box, g.box); });
        if (match == printed.end())
            lines << QStringLiteral("missing: ") + Describe(g);
        else
            printed.erase(match);
    }
    // What no golden word has claimed is left over here. A word that moved too far thus shows up
    // twice, as missing at its old place and as extra at its new one.
    for (const PdfWord& p : printed)
        lines << QStringLiteral("extra:   ") + Describe(p);
    return lines;
}

// The words of one page of the PDF.
QList<PdfWord> PageWords(const QString& pdf, int page)
{
    QList<PdfWord> words;
    for (const PdfWord& w : PdfWords(pdf))
        if (w.page == page)
            words.append(w);
    // Empty when the PDF has no words on that page, which the test reports as nothing printed.
    return words;
}

} // namespace

class tst_PrintedPositions : public QObject {
    Q_OBJECT

    std::optional<ReportProgramFolder> m_folder;
    // The process-wide format settings as they were before the test, put back in cleanupTestCase.
    FormatSettings m_oldFormat;

    // The sample waybill exported as PDF through the driver, as the form's export does it.
    static void ExportAwb(const QString& pdf, bool background)
    {
        // The print call is not given the path; it comes from this object, which therefore has to
        // exist before the export starts.
        FileDialogAnswers dialog(pdf);
        TfAwb form;
        ReportSamples::FillAwb(*form.md1, *form.mdGoods, *form.mdOtherCharges, *form.mdDim);
        const TAppNG settings = Tab->AppNG();
        TTiskAwb driver;
        // The flag goes in twice with opposite sense: as it is to choose the template's file name,
        // negated as the driver's own argument.
        driver.PrintAwb(ttExportPDF, &form, TTiskAwb::FileName(background), !background, form.md1,
            form.mdGoods, form.mdDim, settings.TiskKopie, settings.LeftMarginAwb, settings.TopMarginAwb);
    }

    // The sample bill of lading exported as PDF in a layout (1 FIATA, 2 Morvane, 3 KTV).
    static void ExportFbl(const QString& pdf, int layout, bool background)
    {
        FileDialogAnswers dialog(pdf);
        MemTable md1(FblMasterFieldDefs());
        md1.open();
        ReportSamples::FillFbl(md1);
        TTiskFbl::PrintFblDocument(nullptr, &md1, layout, background, ttExportPDF);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The positions hold for the fonts the forms print in; another stand-in lays out otherwise.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")),
            "the wine fonts are installed by tools/setup.sh");
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")),
            "DejaVu Sans Mono is installed by tools/setup.sh");
        // Words are compared as text, so the format settings are pinned; the old ones must be
        // saved before they are overwritten.
        m_oldFormat = formatSettings();
        formatSettings() = CzechFormatSettings();
        m_folder.emplace();
        // Starts from default settings, so that margins and copy count come from there, and names
        // a single copy for each kind of document.
        m_folder->settings([](TAppNG& s) {
            s = TAppNG();
            s.CopyNames = {QStringLiteral("Original 3 (for shipper)")};
            s.CopyNamesBL = {QStringLiteral("Original")};
        });
    }
    void cleanupTestCase()
    {
        m_folder.reset();
        formatSettings() = m_oldFormat;
    }

    void wordsStandWhereTheGoldenFileHasThem_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("layout"); // 0 the waybill, else the FBL layout
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("page");
        QTest::newRow("awb") << "awb.fr3" << 0 << false << 1;
        QTest::newRow("awb_bcg") << "awb_bcg.fr3" << 0 << true << 1;
        // The same export as the row above, but its second page is compared. The template name
        // does not reach the export; it only picks the golden file and appears in messages.
        QTest::newRow("awbreverse") << "awbreverse.fr3" << 0 << true << 2;
        for (const auto& [key, name] :
            {std::pair{1, "FIATA"}, std::pair{2, "Morvane"}, std::pair{3, "KTV"}}) {
            QTest::newRow(name) << QStringLiteral("%1.fr3").arg(QLatin1String(name)) << key << false << 1;
            const QString bcg = QStringLiteral("%1_bcg").arg(QLatin1String(name));
            QTest::newRow(qPrintable(bcg)) << bcg + QStringLiteral(".fr3") << key << true << 1;
        }
    }
    void wordsStandWhereTheGoldenFileHasThem()
    {
        QFETCH(QString, templateName);
        QFETCH(int, layout);
        QFETCH(bool, background);
        QFETCH(int, page);
        // Must be set before the export and last through it, so that a printed date is the same on
        // every run.
        const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        if (layout == 0)
            ExportAwb(pdf, background);
        else
            ExportFbl(pdf, layout, background);
        const QList<PdfWord> printed = PageWords(pdf, page);
        // Also guards the update below, which would otherwise write a golden file without words.
        QVERIFY2(!printed.isEmpty(), "nothing printed");

        // Works on a copy, because replace changes the string in place and the full name is still
        // needed: "awb_bcg.fr3" becomes "awb_bcg.txt".
        const QString golden
            = GoldenFolder + QString(templateName).replace(QStringLiteral(".fr3"), QStringLiteral(".txt"));
        // An updating run returns before the comparison, so its success says nothing about the
        // positions.
        if (Updating()) {
            QVERIFY(QDir().mkpath(GoldenFolder));
            QVERIFY2(WriteGolden(golden, templateName, printed), qPrintable(golden));
            qInfo("written: %s", qPrintable(golden));
            return;
        }
        QVERIFY2(QFile::exists(golden), qPrintable(golden + QStringLiteral(" is missing")));
        const QStringList differences = Differences(ReadGolden(golden), printed);
        // The differences are appended after the placeholders are filled, so a percent sign in a
        // printed word stays as it is.
        QVERIFY2(differences.isEmpty(),
            qPrintable(QStringLiteral("%1 does not print as %2 says:\n").arg(templateName, golden)
                + differences.join(QLatin1Char('\n'))));
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_PrintedPositions)
#include "tst_PrintedPositions.moc"
