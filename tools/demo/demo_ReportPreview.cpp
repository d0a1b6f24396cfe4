// Shows the preview of a sample document, as the forms would open it; for screenshots and to
// look at the templates by eye.
// Run: build/bench/demo_ReportPreview awb|awbplain|fiata|morvane|ktv [--pdf FILE]
//   --pdf writes the document through the PDF export instead of showing the preview.
#include "ReportProgramFolder.h"
#include "ReportSamples.h"

#include "data/MemTable.h"
#include "gui/FileDialogs.h"
#include "uAwbUtils.h"
#include "uAwb.h"
#include "uTisk.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString kind = args.size() > 1 ? args[1].toLower() : QStringLiteral("awb");
    const int pdfAt = int(args.indexOf(QStringLiteral("--pdf")));
    const QString pdf = pdfAt > 0 && pdfAt + 1 < args.size() ? args[pdfAt + 1] : QString();
    ReportProgramFolder folder;
    folder.settings([](TAppNG& s) {
        s.CopyNames = {QStringLiteral("Original 3 (for shipper)"), QStringLiteral("Copy 2 (for consignee)")};
        s.CopyNamesBL = {QStringLiteral("ORIGINAL")};
    });
    const TTypTisku mode = pdf.isEmpty() ? ttPreview : ttExportPDF;
    if (!pdf.isEmpty())
        FileDialogs::setProvider([pdf](const FileDialogRequest&) { return pdf; });
    try {
        if (kind.startsWith(QLatin1String("awb"))) {
            TfAwb form;
            ReportSamples::FillAwb(*form.md1, *form.mdGoods, *form.mdOtherCharges, *form.mdDim);
            const bool background = kind == QLatin1String("awb");
            TTiskAwb driver;
            driver.PrintAwb(mode, &form,
                background ? QStringLiteral("awb_bcg.fr3") : QStringLiteral("awb.fr3"), !background, form.md1,
                form.mdGoods, form.mdDim, 1, Currency::fromInt(1), Currency::fromInt(1));
        } else {
            MemTable md1(FblMasterFieldDefs());
            md1.open();
            ReportSamples::FillFbl(md1);
            const int key = kind == QLatin1String("morvane") ? 2 : kind == QLatin1String("ktv") ? 3 : 1;
            TTiskFbl::PrintFblDocument(nullptr, &md1, key, true, mode);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
