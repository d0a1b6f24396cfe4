#pragma once
// Export filters: a prepared document written to a PDF or an HTML file.
//
//   ReportPdfExport pdf;
//   pdf.fileName = "Export.pdf";       // proposed in the filter's dialog (current folder)
//   pdf.showDialog = true;             // the file dialog (gui/FileDialogs.h) asks for the name
//   if (pdf.exportDocument(doc, parent)) ... // false: the user cancelled
//
// A file is written whole to a temporary file and renamed over the chosen one, so an existing
// file is replaced only by a finished export and never lost to a cancel or a failure. The
// filters ask no overwrite question of their own. Exports show the document as copy 1.

#include "ReportPrepared.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

class ReportExportFilter {
public:
    virtual ~ReportExportFilter() = default;

    QString fileName; // proposed (dialog on) or used (dialog off); relative: current folder
    bool showDialog = true;
    QString documentTitle = QStringLiteral("Report");

    // Asks for the file name when showDialog is on and writes the document. Returns false
    // when the user cancelled; raises when the file cannot be written (the old one stays).
    bool exportDocument(const ReportPreparedDocument& doc, QWidget* parent = nullptr);
    // Writes the document to path without asking.
    virtual void write(const ReportPreparedDocument& doc, const QString& path) const = 0;

    virtual QString caption() const = 0;
    virtual QString filter() const = 0;
    virtual QString extension() const = 0; // with the dot
};

// PDF through Qt's PDF writer: exact paper sizes (A4 is 595 x 842 pt), text as text with its
// fonts embedded, so the file can be searched and copied from.
class ReportPdfExport : public ReportExportFilter {
public:
    ReportPdfExport() { fileName = QStringLiteral("Export.pdf"); }
    void write(const ReportPreparedDocument& doc, const QString& path) const override;
    QString caption() const override;
    QString filter() const override;
    QString extension() const override { return QStringLiteral(".pdf"); }
};

// HTML: one file with every page as a box of the paper's size in mm, each object placed
// absolutely; every text of the document is HTML-escaped; pictures are written as PNG files
// into the folder "<file name>_files" beside the page.
class ReportHtmlExport : public ReportExportFilter {
public:
    ReportHtmlExport() { fileName = QStringLiteral("Export.html"); }
    void write(const ReportPreparedDocument& doc, const QString& path) const override;
    QString caption() const override;
    QString filter() const override;
    QString extension() const override { return QStringLiteral(".html"); }
    // The HTML text of a document; pictures are named pictureFolder/pictureN.png and each
    // picture's PNG bytes are handed to savePicture.
    static QString toHtml(const ReportPreparedDocument& doc, const QString& title,
        const QString& pictureFolder,
        const std::function<void(const QString& name, const QByteArray& png)>& savePicture);
};
