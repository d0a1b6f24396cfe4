// Report output speed: the PDF export of an air waybill with its drawn form and reverse side
// (template loading, preparation and writing, as the export button does it), side by side with
// a one-page PDF through the same writer, and the preview's first page on screen.
// Targets: AWB export <= 3x the one-line page; preview's first page <= 2x the AWB export.
//
// The baseline is a page with one line of text in the forms' font, written by the same filter
// (ReportPdfExport::write: the same writer settings and the same temporary file renamed over
// the target). A page with text pays what every document with text pays once: the font subset
// and its Unicode map are embedded. The blank page is measured too, for reference only; it
// embeds no font, so it measures little more than opening and renaming the file.
// The "Time" column includes the file's flush to disk on commit, which depends on the disk and
// on what else runs; "CPU" is the work of the program itself and is the steadier figure.
// Replacing a file thousands of times a second leaves the file system (ext4) many just-freed
// inodes that it steps over each time the next temporary file is made, and that churn carries
// over to the benchmarks that run after it (the blank page runs thousands of times). For the
// ratios run each benchmark in a process of its own, half a minute apart, e.g.
//   build/bench/bench_Report --benchmark_filter=OneLine
//   build/bench/bench_Report --benchmark_filter=AwbExport
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_Report
#include "ReportProgramFolder.h"
#include "ReportSamples.h"

#include "gui/FileDialogs.h"
#include "report/ReportExport.h"
#include "ReportPreview.h"
#include "ReportWindows.h"
#include "data/MemTable.h"
#include "uAwb.h"
#include "uTabReport.h"
#include "uTisk.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Fixture {
    ReportProgramFolder folder;
    QTemporaryDir out;
    std::unique_ptr<TfAwb> form;

    Fixture()
    {
        form = std::make_unique<TfAwb>();
        ReportSamples::FillAwb(*form->md1, *form->mdGoods, *form->mdOtherCharges, *form->mdDim);
        FileDialogs::setProvider(
            [this](const FileDialogRequest&) { return out.filePath(QStringLiteral("awb.pdf")); });
    }
    void printAwb(TTypTisku mode)
    {
        TTiskAwb driver;
        driver.PrintAwb(mode, form.get(), QStringLiteral("awb_bcg.fr3"), false, form->md1, form->mdGoods,
            form->mdDim, 1, Currency::fromInt(1), Currency::fromInt(1));
    }
};

// Made in main after the application object and gone before it: the form and the folders
// must not outlive the application (the process would crash at exit and leave its
// temporary folders behind).
Fixture* g_fixture = nullptr;

Fixture& fixture()
{
    return *g_fixture;
}

void writePdf(benchmark::State& state, const ReportPreparedDocument& doc, const char* fileName)
{
    ReportPdfExport pdf;
    const QString path = fixture().out.filePath(QString::fromLatin1(fileName));
    for (auto _ : state)
        pdf.write(doc, path);
}

void BM_BlankPagePdf(benchmark::State& state)
{
    ReportPreparedDocument blank;
    blank.pages.append(ReportPreparedPage());
    writePdf(state, blank, "blank.pdf");
}
BENCHMARK(BM_BlankPagePdf)->Unit(benchmark::kMillisecond);

// The baseline: an A4 page with one line in the templates' font and size.
void BM_OneLinePagePdf(benchmark::State& state)
{
    ReportPreparedObject line;
    line.object.kind = ReportObjectKind::Memo;
    line.object.rect = QRectF(10, 10, 120, 5);
    line.object.font.family = QStringLiteral("Tahoma");
    line.object.font.size = 8;
    line.textParts = QStringList{QStringLiteral("Air Waybill 123-45678901 PRAGUE - NEW YORK")};
    ReportPreparedPage page;
    page.objects.append(line);
    ReportPreparedDocument doc;
    doc.pages.append(page);
    writePdf(state, doc, "oneline.pdf");
}
BENCHMARK(BM_OneLinePagePdf)->Unit(benchmark::kMillisecond);

void BM_AwbExportPdf(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.printAwb(ttExportPDF);
}
BENCHMARK(BM_AwbExportPdf)->Unit(benchmark::kMillisecond);

void BM_AwbPreviewFirstPage(benchmark::State& state)
{
    Fixture& f = fixture();
    // The preview appears: the window is made and shown and its first page is painted.
    TModalRunnerScope runner([](TFormVx& form) {
        auto& preview = static_cast<TReportPreview&>(form);
        preview.pageView()->repaint();
        QApplication::processEvents();
        preview.Cancel();
    });
    for (auto _ : state)
        f.printAwb(ttPreview);
}
BENCHMARK(BM_AwbPreviewFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The preview is the report windows' library's, installed as the program does at start.
    InstallReportWindows();
    benchmark::Initialize(&argc, argv);
    {
        Fixture f;
        g_fixture = &f;
        benchmark::RunSpecifiedBenchmarks();
        g_fixture = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
