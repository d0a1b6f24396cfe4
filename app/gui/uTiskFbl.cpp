// The FBL driver: the insurance marks, the logo and the FBL print of the three layouts.
#include "uTisk.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "report/ReportTemplate.h"
#include "uTab.h"

#include <memory>

StringArray TTiskFbl::GetCopyNames()
{
    return Tab ? Tab->AppNG().CopyNamesBL : StringArray();
}

void TTiskFbl::BeforePrint(ReportObject& Sender)
{
    TTisk::BeforePrint(Sender);
    if (Sender.kind == ReportObjectKind::Picture) {
        if (Sender.name.compare(QLatin1String("picLogo"), Qt::CaseInsensitive) == 0)
            FillLogo(Sender);
        return;
    }
    if (Sender.kind != ReportObjectKind::Memo || !FmdMaster)
        return;
    const bool first = Sender.name.compare(QLatin1String("frxInsurance"), Qt::CaseInsensitive) == 0;
    const bool second = Sender.name.compare(QLatin1String("frxInsurance2"), Qt::CaseInsensitive) == 0;
    if (!first && !second)
        return;
    const int insurance = FmdMaster->fieldByName(QStringLiteral("Insurance"))->asInteger();
    Sender.text = insurance == (first ? 1 : 2) ? QStringLiteral("X") : QString();
}

QString TTiskFbl::FblFileName(int layoutKey, bool withBackground)
{
    const char* base = layoutKey == 1 ? "FIATA"
        : layoutKey == 2              ? "Morvane"
        : layoutKey == 3              ? "KTV"
                                      : nullptr;
    if (!base)
        return QString();
    return QLatin1String(base) + (withBackground ? QStringLiteral("_bcg") : QString())
        + QStringLiteral(".fr3");
}

void TTiskFbl::PrintFblDocument(
    QWidget* form, DataSet* md1, int layoutKey, bool withBackground, TTypTisku mode)
{
    const QString fileName = FblFileName(layoutKey, withBackground);
    if (fileName.isEmpty())
        return;
    const TAppNG settings = Tab ? Tab->AppNG() : TAppNG();
    const Currency left = layoutKey == 1 ? settings.LeftMarginFIATA
        : layoutKey == 2                 ? settings.LeftMarginMorvane
                                         : settings.LeftMarginKTV;
    const Currency top = layoutKey == 1 ? settings.TopMarginFIATA
        : layoutKey == 2                ? settings.TopMarginMorvane
                                        : settings.TopMarginKTV;
    auto driver = std::make_unique<TTiskFbl>();
    driver->Prepare(form, fileName, !withBackground, md1, nullptr, left, top);
    driver->Print(mode, settings.TiskKopieBL);
}
