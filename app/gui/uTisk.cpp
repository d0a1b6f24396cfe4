#include "uTisk.h"

#include "core/Exceptions.h"
#include "uAwb.h"

// Placeholder until the report layer lands: records what is prepared and hands prints to the hook.
std::function<void(TTisk&, TTypTisku, int)> TTisk::PrintHook;

TTisk::TTisk() = default;
TTisk::~TTisk() = default;

void TTisk::Prepare(QWidget* ASelf, const QString& FileName, bool, DataSet* mdMaster, DataSet* mdDetail,
                    Currency, Currency)
{
    FForm = ASelf;
    FmdMaster = mdMaster;
    FmdDetail = mdDetail;
    FPreparedFiles.append(FileName);
}

void TTisk::Print(TTypTisku TypTisku, int PocetKopii)
{
    if (PrintHook)
        PrintHook(*this, TypTisku, PocetKopii);
    else
        throw Exception(QStringLiteral("The report engine is not available."));
    FPreparedFiles.clear();
}

void TTiskAwb::PrintAwb(TTypTisku TypTisku, TfAwb* Aself, const QString& FileName, bool DotMatrixReport,
                        DataSet* mdMaster, DataSet* mdDetail, DataSet* mdDim, int PocetKopii,
                        Currency LeftMargin, Currency TopMargin)
{
    FmdDim = mdDim;
    Prepare(Aself, FileName, DotMatrixReport, mdMaster, mdDetail, LeftMargin,
            TopMargin);
    Print(TypTisku, PocetKopii);
}
