#pragma once
// Printing of prepared documents and the printer-output seam.
//
// print() renders copy after copy (each copy all pages, so that copy k shows the k-th copy
// name) onto a paged paint device that the output provider opens. The default provider opens
// a QPrinter on the named printer (QPrinterInfo), else the system's default printer, without
// a print dialog; a dot-matrix document goes to it in greyscale. Tests install a provider
// that returns, for example, a QPdfWriter.

#include "Report.h"

#include "core/Exceptions.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>
#include <memory>

struct ReportPrintJob {
    QString printerName; // as asked (may be empty or unknown)
    int copies = 1;
    QString documentName;
    bool dotMatrix = false;
    QPageSize firstPageSize; // paper of the first page
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// No printer to print on (none installed, or the one named is not available): the clerk's to
// mend, not a fault of the program, so the windows above show it as a plain message.
KV_DECLARE_EXCEPTION(EPrinterUnavailable, Exception)

class ReportPrinting {
public:
    using OutputProvider = std::function<std::unique_ptr<QPagedPaintDevice>(const ReportPrintJob& job)>;

    // Prints every page of doc settings.copies times (at least once). Raises EPrinterUnavailable
    // "No printer is installed." when there is no printer or the printer is not available, and
    // naming the printer when its queue refuses jobs or refused this one (PrintQueue.h);
    // Exception when the output fails.
    static void print(const ReportPreparedDocument& doc, const ReportPrintSettings& settings,
        const QString& documentName = QStringLiteral("Report"));

    // Installs a provider and returns the previous one; an empty provider restores QPrinter.
    static OutputProvider setOutputProvider(OutputProvider provider);

    // The printer a name chooses: that printer when the system has it, else the default one;
    // empty when the system has no printer.
    static QString resolvePrinterName(const QString& name);
};

// The page size of a prepared page for a paint device (exact standard sizes such as A4 are
// recognised).
QPageSize ReportPageSize(const ReportPage& page);
QPageLayout::Orientation ReportPageOrientation(const ReportPage& page);

// Writes prepared pages one after the other onto a paged device (the printer, the PDF writer)
// through one painter: each page with its own paper size and no device margins.
class ReportPageWriter {
public:
    explicit ReportPageWriter(QPagedPaintDevice& device) : m_device(device) { }
    void writePage(const ReportPreparedPage& page, const QString& copyName);
    // Ends the painting; raises when the device reports a failure.
    void finish();

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    bool m_begun = false;
};
