/*
 * Turns a prepared document into one print job. The job description is gathered from the settings
 * and the pages, then a device is opened from it, either by an installed provider or as a system
 * printer. A page writer draws every page of every copy on that device through a single painter,
 * which starts with the first page and must be ended by finish before the outcome of the job can
 * be known. Paper size and orientation are derived again for each page, so one job can mix
 * formats.
 */
#include "ReportPrinting.h"

#include "PrintQueue.h"
#include "ReportRender.h"
#include "ReportResources.h"
#include "core/Exceptions.h"
#include "core/Seam.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

struct OutputProviderSlot : Seam<ReportPrinting::OutputProvider, OutputProviderSlot> { };

std::unique_ptr<QPrinter> systemPrinter(const ReportPrintJob& job)
{
    // A machine without a printer is the clerk's to mend, not a fault of the program: a plain
    // message rather than the bug report.
    const QString name = ReportPrinting::resolvePrinterName(job.printerName);
    // An unknown name has already fallen back to another printer, so an empty result means that
    // none is installed.
    if (name.isEmpty())
        throw EPrinterUnavailable(ReportResources::instance().get(
            QStringLiteral("print.noPrinter"), QStringLiteral("No printer is installed.")));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(name);
    printer->setDocName(job.documentName);
    printer->setFullPage(true);
    // Copies are rendered one by one (each with its own copy name).
    printer->setCopyCount(1);
    printer->setColorMode(job.dotMatrix ? QPrinter::GrayScale : QPrinter::Color);
    printer->setPageSize(job.firstPageSize);
    printer->setPageOrientation(job.orientation);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!printer->isValid())
        throw EPrinterUnavailable(QStringLiteral("The printer %1 is not available.").arg(name));
    // Asked before anything is drawn, so a refusing queue stops the job before its first page.
    PrintQueue::checkAccepting(name);
    return printer;
}

} // namespace

QPageSize ReportPageSize(const ReportPage& page)
{
    const QSizeF paper = ReportPaperSize(page);
    // The size as portrait: QPageSize names standard sizes that way.
    const QSizeF portrait(std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height()));
    // Landscape A4 arrives as 297 x 210 mm, is turned to 210 x 297 and matches A4; the fuzzy match
    // forgives small rounding differences.
    return QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

QPageLayout::Orientation ReportPageOrientation(const ReportPage& page)
{
    const QSizeF paper = ReportPaperSize(page);
    // Square paper counts as portrait.
    return paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void ReportPageWriter::writePage(const ReportPreparedPage& page, const QString& copyName)
{
    // The layout must be set before the painter begins or newPage is called, because a paged
    // device applies it to the page started next.
    m_device.setPageSize(ReportPageSize(page.page));
    m_device.setPageOrientation(ReportPageOrientation(page.page));
    m_device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!m_begun) {
        if (!m_painter.begin(&m_device))
            throw Exception(QStringLiteral("The output cannot be opened for drawing."));
        m_begun = true;
    } else if (!m_device.newPage()) {
        throw Exception(QStringLiteral("The output cannot start a new page."));
    }
    const int dpi = m_device.logicalDpiX();
    ReportRenderTarget target;
    target.pixelsPerMm = dpi / 25.4;
    // The painter starts at the printable area; our pages are drawn from the paper's corner.
    const QRect full = m_device.pageLayout().fullRectPixels(dpi);
    const QRect paint = m_device.pageLayout().paintRectPixels(dpi);
    // Zero when the device accepts the empty margins. If it keeps a margin of 50 pixels on the
    // left, the origin becomes -50, which moves the drawing back to the paper's corner.
    target.origin = QPointF(full.left() - paint.left(), full.top() - paint.top());
    RenderReportPage(m_painter, page, target, copyName);
}

void ReportPageWriter::finish()
{
    // Without a written page the painter never began, so there is nothing to end.
    if (m_begun && !m_painter.end())
        throw Exception(QStringLiteral("The output could not be finished."));
    m_begun = false;
}

void ReportPrinting::print(
    const ReportPreparedDocument& doc, const ReportPrintSettings& settings, const QString& documentName)
{
    if (doc.isEmpty())
        return;
    ReportPrintJob job;
    job.printerName = settings.printerName;
    job.copies = std::max(1, settings.copies);
    job.documentName = documentName;
    // One dot-matrix page marks the whole job, since the colour mode is set once per printer.
    for (const ReportPreparedPage& p : doc.pages)
        job.dotMatrix = job.dotMatrix || p.page.dotMatrix;
    job.firstPageSize = ReportPageSize(doc.pages.first().page);
    job.orientation = ReportPageOrientation(doc.pages.first().page);
    const auto provided = OutputProviderSlot::current();
    std::unique_ptr<QPrinter> printer = provided ? nullptr : systemPrinter(job);
    // Read before the printer is moved into device below. It stays empty for a provider's device,
    // which skips the queue check at the end.
    const QString queue = printer ? printer->printerName() : QString();
    std::unique_ptr<QPagedPaintDevice> device
        = printer ? std::unique_ptr<QPagedPaintDevice>(std::move(printer)) : provided(job);
    if (!device)
        throw Exception(QStringLiteral("The printer output cannot be opened."));
    // One painter over all copies: one print job.
    ReportPageWriter writer(*device);
    for (int copy = 1; copy <= job.copies; ++copy)
        for (const ReportPreparedPage& page : doc.pages)
            writer.writePage(page, doc.copyName(copy));
    writer.finish();
    // Finishing handed the job to the print service; a queue that refuses it says so only there.
    if (!queue.isEmpty())
        PrintQueue::checkJobAccepted(queue);
}

ReportPrinting::OutputProvider ReportPrinting::setOutputProvider(OutputProvider p)
{
    return OutputProviderSlot::install(std::move(p));
}

QString ReportPrinting::resolvePrinterName(const QString& name)
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return QString();
    if (!name.isEmpty() && names.contains(name))
        return name;
    // The system may have printers but no default; the first one listed then serves.
    const QString def = QPrinterInfo::defaultPrinterName();
    return def.isEmpty() ? names.first() : def;
}
