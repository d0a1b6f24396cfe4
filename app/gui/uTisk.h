#pragma once
// The report driver: every print, preview, design and export of a document goes through one.
// A driver serves one print: created, one or two Prepare calls, one Print, freed.

#include "core/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>

class DataSet;
class QWidget;

enum TTypTisku { ttNull, ttPreview, ttPrint, ttDesign, ttExportHTML, ttExportPDF };

class TTisk
{
public:
    TTisk();
    virtual ~TTisk();
    TTisk(const TTisk&) = delete;
    TTisk& operator=(const TTisk&) = delete;

    // Loads program folder + "reports/" + FileName and prepares it behind the pages prepared
    // before; margins in millimetres replace those of the template's first page.
    void Prepare(QWidget* ASelf, const QString& FileName, bool DotMatrixReport, DataSet* mdMaster,
                 DataSet* mdDetail, Currency LeftMargin, Currency TopMargin);
    // Previews, prints, designs or exports what was prepared, then clears the report.
    void Print(TTypTisku TypTisku, int PocetKopii);

    // What has been prepared so far (template file names in order), for callers and tests.
    const QStringList& PreparedFiles() const { return FPreparedFiles; }

    // Seam: when set, Print hands the request here instead of to the report engine
    // (the driver still clears itself afterwards).
    static std::function<void(TTisk& driver, TTypTisku mode, int copies)> PrintHook;

protected:
    QWidget* FForm = nullptr;
    DataSet* FmdMaster = nullptr;
    DataSet* FmdDetail = nullptr;
    QStringList FPreparedFiles;
};

class TfAwb;

class TTiskAwb : public TTisk
{
public:
    // The AWB print with its optional reverse side (setting Reverse, printed with background).
    void PrintAwb(TTypTisku TypTisku, TfAwb* Aself, const QString& FileName, bool DotMatrixReport,
                  DataSet* mdMaster, DataSet* mdDetail, DataSet* mdDim, int PocetKopii,
                  Currency LeftMargin, Currency TopMargin);

protected:
    DataSet* FmdDim = nullptr;
};

class TTiskFbl : public TTisk
{
};
