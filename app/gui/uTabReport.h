#pragma once
// The data module's report components: the one report of the program, its two data-set
// bridges and its PDF and HTML export filters. They live for the whole run; a report driver
// (uTisk) uses them for one print at a time, the settings dialog's designer with no driver.

#include "report/Report.h"
#include "report/ReportExport.h"

struct TTabReport {
    TTabReport();
    TTabReport(const TTabReport&) = delete;
    TTabReport& operator=(const TTabReport&) = delete;

    Report frxReport1;
    ReportDataBridge frxDBDataset1{QStringLiteral("DataSet")}; // master data set of a print
    ReportDataBridge frxDBDataset2{QStringLiteral("DataSetDetail1")}; // detail data set of a print
    ReportPdfExport frxPDFExport1;
    ReportHtmlExport frxHTMLExport1;
    // The driver whose before-print handler the report calls (nullptr: none).
    const void* BeforePrintOwner = nullptr;
};

// The report components of the run (made on first use).
TTabReport& TabReport();
