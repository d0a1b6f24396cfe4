#pragma once
// Prints into a PDF file instead of a printer while it lives, so that a test reads what was
// printed; keeps the jobs the report engine asked for.

#include "SeamScope.h"
#include "report/ReportPrinting.h"

#include <QList>
#include <QPdfWriter>
#include <QString>
#include <memory>

class PrintToPdf {
public:
    explicit PrintToPdf(QString path) : file(std::move(path)) { }
    PrintToPdf(const PrintToPdf&) = delete;
    PrintToPdf& operator=(const PrintToPdf&) = delete;

    const QString file;
    QList<ReportPrintJob> jobs;

private:
    SeamScope m_installed
        = InstallForScope(ReportPrinting::setOutputProvider, [this](const ReportPrintJob& job) {
              jobs.append(job);
              auto writer = std::make_unique<QPdfWriter>(file);
              writer->setPageSize(job.firstPageSize);
              return std::unique_ptr<QPagedPaintDevice>(std::move(writer));
          });
};
