// Report output speed: the PDF export of an air waybill with its drawn form and reverse side
// (template loading, preparation and writing, as the export button does it), side by side with
// a one-page blank PDF through the same writer, and the preview's first page on screen.
// Targets: AWB export <= 3x the blank PDF; preview's first page <= 2x the AWB export.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_Report
#include "ReportProgramFolder.h"
#include "ReportSamples.h"

#include "gui/FileDialogs.h"
#include "report/ReportExport.h"
#include "report/ReportPreview.h"
#include "data/MemTable.h"
#include "uAwb.h"
#include "uTabReport.h"
#include "uTisk.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Fixture
{
    ReportProgramFolder folder;
    QTemporaryDir out;
    std::unique_ptr<TfAwb> form;

    Fixture()
    {
        form = std::make_unique<TfAwb>();
        ReportSamples::FillAwb(*form->md1, *form->mdGoods, *form->mdOtherCharges, *form->mdDim);
        FileDialogs::setProvider([this](const FileDialogRequest&) { return out.filePath(QStringLiteral("awb.pdf")); });
    }
    void printAwb(TTypTisku mode)
    {
        TTiskAwb driver;
        driver.PrintAwb(mode, form.get(), QStringLiteral("awb_bcg.fr3"), false, form->md1, form->mdGoods,
                        form->mdDim, 1, Currency::fromInt(1), Currency::fromInt(1));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_BlankPagePdf(benchmark::State& state)
{
    ReportPreparedDocument blank;
    blank.pages.append(ReportPreparedPage());
    ReportPdfExport pdf;
    const QString path = fixture().out.filePath(QStringLiteral("blank.pdf"));
    for (auto _ : state)
        pdf.write(blank, path);
}
BENCHMARK(BM_BlankPagePdf)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
