// The FBL driver: the insurance marks, the logo and the FBL print of the three layouts, the
// one print routine of the FBL form.
#include "uTisk.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "SysUtilsVx.h"
#include "report/ReportTemplate.h"
#include "uTab.h"

// Prints the FBL and fills its named objects. PrintFblDocument picks template and margins through
// Layout, then prepares and prints with a driver that lives only for that call. During the
// preparation BeforePrint sets the logo and the two insurance marks; the base class sees each
// object first.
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
    // Insurance 1 marks "frxInsurance", 2 marks "frxInsurance2", and any other value leaves both
    // empty. The box without the mark is cleared too, so text from the template does not stay in
    // it.
    Sender.text = insurance == (first ? 1 : 2) ? QStringLiteral("X") : QString();
}

TFblLayout TTiskFbl::Layout(int layoutKey, bool withBackground, const TAppNG& settings)
{
    TFblLayout layout;
    QString format;
    switch (layoutKey) {
    case 1:
        format = QStringLiteral("FIATA%1");
        layout.LeftMargin = settings.LeftMarginFIATA;
        layout.TopMargin = settings.TopMarginFIATA;
        break;
    case 2:
        format = QStringLiteral("Morvane%1");
        layout.LeftMargin = settings.LeftMarginMorvane;
        layout.TopMargin = settings.TopMarginMorvane;
        break;
    case 3:
        format = QStringLiteral("KTV%1");
        layout.LeftMargin = settings.LeftMarginKTV;
        layout.TopMargin = settings.TopMarginKTV;
        break;
    default: RaiseInternalError(QStringLiteral("Unknown FBL layout %1").arg(layoutKey));
    }
    // Key 3 with background gives "KTV_bcg.fr3", key 1 without it "FIATA.fr3". The margins depend
    // on the key alone.
    layout.FileName
        = format.arg(withBackground ? QStringLiteral("_bcg") : QString()) + QStringLiteral(".fr3");
    return layout;
}

void TTiskFbl::PrintFblDocument(
    QWidget* form, DataSet* md1, int layoutKey, bool withBackground, TTypTisku mode)
{
    // Without Tab, the margins and the number of copies come from a default TAppNG.
    const TAppNG settings = Tab ? Tab->AppNG() : TAppNG();
    const TFblLayout layout = Layout(layoutKey, withBackground, settings);
    TTiskFbl driver; // freed also when printing fails
    // A print without the background counts as a dot matrix report, hence the negated flag.
    driver.Prepare(form, layout.FileName, !withBackground, md1, nullptr, layout.LeftMargin, layout.TopMargin);
    driver.Print(mode, settings.TiskKopieBL);
}
