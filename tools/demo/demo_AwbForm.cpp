// Shows the AWB form filled with a realistic waybill, for screenshots.
//   demo_AwbForm [address page 0-3] [detail page 0-2]
#include "SysUtilsVxGui.h"
#include "AppUtilsVx.h"
#include "uDBGridVxBalloon.h"
#include "data/MemTable.h"
#include "uAwb.h"
#include "uAwbUtils.h"
#include "uExceptionHandlerVx.h"

#include <QStringList>
#include <QTabWidget>

namespace {

// Fills the AWB form from a waybill composed in memory and shows it on the pages picked on the
// command line. Line turns a tag and its cells into one tab-separated record ended by CR LF, and
// SampleDocument strings such records together. main hands that text to ReadAwbDocument with the
// form's tables, so the sample takes the document-reading route instead of setting fields
// directly. The form's event lock is held during the load and released before DoZmena runs.
QString Line(const char* tag, const QStringList& cells)
{
    return QLatin1String(tag) + QLatin1Char('\t') + cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

// Cells have the form name=value. Line escapes nothing, so a raw tab or line break inside a value
// would split the record; texts of several lines carry #Enter instead. Decimal commas do no harm,
// because the cells are separated by tabs.
QString SampleDocument()
{
    QString t;
    // The prepaid amounts add up: 1530,63 + 120 + 45,5 + 350 + 820 = 2866,13, the value of
    // ppTotal. Change one of them and the total has to be changed by hand.
    t += Line("Header_1",
        {QStringLiteral("NameShipper=Strojírny Žďár nad Sázavou a.s."),
            QStringLiteral("StreetShipper=Jihlavská 1558/21"), QStringLiteral("ZIPShipper=591 01"),
            QStringLiteral("CityShipper=Žďár nad Sázavou"), QStringLiteral("CountryShipper=Česká republika"),
            QStringLiteral("NoteShipper=Kontakt: Ing. Jiří Dvořák"),
            QStringLiteral("ShippersAccountNo=CZ-448812"),
            QStringLiteral("NameConsignee=Müller & Söhne Maschinenbau GmbH"),
            QStringLiteral("StreetConsignee=Königstraße 12"), QStringLiteral("ZIPConsignee=70173"),
            QStringLiteral("CityConsignee=Stuttgart"), QStringLiteral("CountryConsignee=Deutschland"),
            QStringLiteral("ConsigneesAccountNo=DE-99120"),
            QStringLiteral("NameIssuing=Rychlá přeprava s.r.o."), QStringLiteral("CityIssuing=Praha 6"),
            QStringLiteral("Identification=235-81234565"),
            QStringLiteral("AccountingInfo=Freight prepaid#EnterInvoice č. 2024/118"),
            QStringLiteral("Departure=Praha (PRG)"), QStringLiteral("DataRD_1=FRA"),
            QStringLiteral("DataRD_2=LH"), QStringLiteral("DataRD_3=STR"), QStringLiteral("DataRD_4=LH"),
            QStringLiteral("DataRD_7=CZK"), QStringLiteral("DataRD_8=PP"), QStringLiteral("DataRD_9=P"),
            QStringLiteral("DataRD_11=P"), QStringLiteral("DataRD_13=NCV"), QStringLiteral("DataRD_14=NVD"),
            QStringLiteral("SCI=X"), QStringLiteral("Destination=Stuttgart (STR)"),
            QStringLiteral("RequestedFlight=LH1395/12"),
            QStringLiteral("HandlingInfo=Křehké – neklopit!#EnterKeep dry"),
            QStringLiteral("Goods=Náhradní díly čerpadel#Enter3 bedny, 1 paleta"),
            QStringLiteral("ppWeightCharge=1530,63"), QStringLiteral("ppValuationCharge=120"),
            QStringLiteral("ppTax=45,5"), QStringLiteral("ppOtherAgent=350"),
            QStringLiteral("ppOtherCarrier=820"), QStringLiteral("ppTotal=2866,13"),
            QStringLiteral("AgentNameCompany=Rychlá přeprava s.r.o."),
            QStringLiteral("AgentName=Petra Nováková"), QStringLiteral("AgentDate=120320240000"),
            QStringLiteral("AgentCity=Praha"), QStringLiteral("HAWB=RP-2024-0318"),
            QStringLiteral("AgentsIATACode=47-3 1234/0012"), QStringLiteral("AmountOfInsurance=XXX"),
            QStringLiteral("MAWB=235-8123"), QStringLiteral("AccountNo=880123"), QStringLiteral("Lock=0"),
            QStringLiteral("UseAsAgreed=0")});
    // Total is the chargeable weight times the rate, not the actual weight: 480 × 2,85 = 1368.
    t += Line("Header_2",
        {QStringLiteral("PCS=3"), QStringLiteral("Weight=412,5"), QStringLiteral("Unit=K"),
            QStringLiteral("RateClass=Q"), QStringLiteral("ChargeableWeight=480"),
            QStringLiteral("RateCharge=2,85"), QStringLiteral("Total=1368"), QStringLiteral("ItemNo=")});
    // The same rule with a fractional weight: 110,5 × 1,4 = 154,7.
    t += Line("Header_2",
        {QStringLiteral("PCS=1"), QStringLiteral("Weight=96"), QStringLiteral("Unit=K"),
            QStringLiteral("RateClass=C"), QStringLiteral("ChargeableWeight=110,5"),
            QStringLiteral("RateCharge=1,4"), QStringLiteral("Total=154,7"), QStringLiteral("ItemNo=9998")});
    // The prices 820 and 350 in these records repeat ppOtherCarrier and ppOtherAgent in Header_1,
    // so keep them in step.
    t += Line("Header_3", {QStringLiteral("Code=MYC"), QStringLiteral("Price=820")});
    t += Line("Header_3", {QStringLiteral("Code=AWA"), QStringLiteral("Price=350")});
    t += Line("Header_3", {QStringLiteral("Code=SCC"), QStringLiteral("Price=0")});
    // Pieces and weight match the first goods record (3 and 412,5), as those of the next record
    // match the second (1 and 96).
    t += Line("Header_4",
        {QStringLiteral("Pcs=3"), QStringLiteral("Length=120"), QStringLiteral("Breadth=80"),
            QStringLiteral("Height=100"), QStringLiteral("TW=412,5")});
    t += Line("Header_4",
        {QStringLiteral("Pcs=1"), QStringLiteral("Length=60"), QStringLiteral("Breadth=40"),
            QStringLiteral("Height=45"), QStringLiteral("TW=96")});
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be created before the form, because Qt allows no widget without an application object.
    ApplicationObject app(argc, argv);
    InstallSysUtilsVxGuiHooks();
    InstallGridBalloonHint();
    InstallTextCutBalloon();
    const QStringList args = app.arguments();
    // Lives on the stack and is destroyed before app. It must therefore not be given
    // WA_DeleteOnClose, which would delete it a second time.
    TfAwb form;
    form.SetLockEvent(true);
    // The detail tables are passed as dimensions, other charges, goods, which is the reverse of
    // the order in which their records stand in the document.
    ReadAwbDocument(SampleDocument(), *form.md1, false, form.mdDim, form.mdOtherCharges, form.mdGoods);
    form.SetLockEvent(false);
    // Comes after the load and the unlocking, so it works on the complete waybill.
    form.DoZmena(false);
    // Argument 0 is the program's name. A missing argument falls back to "0", and toInt also gives
    // 0 for text that is not a number, so both lead to the first page.
    form.PageControl1->setCurrentIndex(args.value(1, QStringLiteral("0")).toInt());
    form.PageControl2->setCurrentIndex(args.value(2, QStringLiteral("0")).toInt());
    form.show();
    return app.exec();
}
