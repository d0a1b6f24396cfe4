// The AWB driver: the waybill's named objects, the reverse side and the dimensions text.
#include "uTisk.h"

#include "core/Exceptions.h"
#include "core/Format.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/MemTable.h"
#include "report/ReportTemplate.h"
#include "uAwb.h"
#include "uTab.h"

#include <climits>

namespace {

// Fills the waybill's report objects by name and runs its print. PrintAwb stores the dimensions
// set, prepares the front page and, where it applies, the reverse, then prints. While a page is
// being prepared, BeforePrint is called per object and takes the text from the master record, the
// goods rows, the dimensions or the form's own table. The data sets are shared with their other
// users, so each walk over one moves its cursor and puts it somewhere definite afterwards. A
// missing data set or a form that is not a TfAwb leaves the objects that depend on it as they
// came.
QString MasterText(DataSet* master, const char* field)
{
    return master->fieldByName(QString::fromLatin1(field))->asString();
}

// One address line of ZIP code and city in the order the settings ask for.
QString ZipCity(DataSet* master, const char* zipField, const char* cityField)
{
    // For ZIP "110 00" and city "Praha" the line is "110 00 Praha" with the ZIP first, otherwise
    // "Praha, 110 00". Without Tab the ZIP goes first. The separator is written even when one of
    // the two is empty.
    const QString zip = MasterText(master, zipField);
    const QString city = MasterText(master, cityField);
    const bool zipFirst = Tab ? Tab->AppNG().ZipCodeFirst : true;
    return zipFirst ? zip + QLatin1Char(' ') + city : city + QStringLiteral(", ") + zip;
}

// Compares the whole name, so "frxHAWB" does not cover "frxHAWB2"; numbered twins need a test of
// their own.
bool Named(const ReportObject& o, const char* name)
{
    return o.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TTiskAwb::FileName(bool withBackground)
{
    return Format(QStringLiteral("awb%s.fr3"), {withBackground ? QStringLiteral("_bcg") : QString()});
}

void TTiskAwb::PrintAwb(TTypTisku TypTisku, TfAwb* Aself, const QString& FileName, bool DotMatrixReport,
    DataSet* mdMaster, DataSet* mdDetail, DataSet* mdDim, int PocetKopii, Currency LeftMargin,
    Currency TopMargin)
{
    // Must be set before Prepare, because BeforePrint already runs there and "frxGoods" reads this
    // set through DimensionsText.
    FmdDim = mdDim;
    const bool reverse = Tab ? Tab->AppNG().Reverse : true;
    Prepare(Aself, FileName, DotMatrixReport, mdMaster, mdDetail, LeftMargin, TopMargin);
    // The reverse is a second Prepare, so it lands behind the front page, and it is given no
    // master or detail set. Design mode opens the front template alone, and a dot matrix print
    // gets no reverse.
    if (reverse && TypTisku != ttDesign && !DotMatrixReport)
        Prepare(Aself, QStringLiteral("awbreverse.fr3"), DotMatrixReport, nullptr, nullptr, LeftMargin,
            TopMargin);
    Print(TypTisku, PocetKopii);
}

StringArray TTiskAwb::GetCopyNames()
{
    return Tab ? Tab->AppNG().CopyNames : StringArray();
}

QList<DataSet*> TTiskAwb::WalkedDataSets()
{
    auto* form = qobject_cast<TfAwb*>(FForm);
    // Entries may be null: no dimensions set, a form of another type, or no master and detail.
    // Code that goes through the list has to test each one.
    return TTisk::WalkedDataSets() << FmdDim << (form ? form->mdOtherCharges : nullptr);
}

QString TTiskAwb::OtherChargesText()
{
    auto* form = qobject_cast<TfAwb*>(FForm);
    DataSet* charges = form ? form->mdOtherCharges : nullptr;
    if (!charges || !charges->active())
        return QString();
    const int count = charges->recordCount();
    // Up to five charges stand on lines of their own; from the sixth on all of them run together,
    // separated by commas.
    const QString separator = count > 5 ? QStringLiteral(", ") : QStringLiteral("\r\n");
    QString text;
    ControlsDisabled quiet(*charges);
    int line = 0;
    for (charges->first(); !charges->eof(); charges->next()) {
        // The price is padded on the left to 11 characters so that amounts line up: "12.50" gets
        // six blanks, after the four that follow the code.
        const QString price
            = FormatCurr(QStringLiteral("0.00"), charges->fieldByName(QStringLiteral("Price"))->asCurrency());
        text += charges->fieldByName(QStringLiteral("Code"))->asString() + QStringLiteral("    ")
            + price.rightJustified(11, QLatin1Char(' '));
        // The separator goes between charges only: with three charges it follows the first and the
        // second.
        if (++line < count)
            text += separator;
    }
    charges->first();
    return text;
}

QString TTiskAwb::DimensionsText()
{
    if (!FmdDim || !FmdDim->active() || FmdDim->isEmpty())
        return QString();
    DataSet& dim = *FmdDim;
    ControlsDisabled quiet(dim);
    // The walk below moves the cursor of a set that others use too, so the current record is
    // remembered and returned to if its bookmark still holds.
    const Bookmark current = dim.bookmark();
    QStringList lines;
    for (dim.first(); !dim.eof(); dim.next()) {
        const Currency volume = dim.fieldByName(QStringLiteral("Volume"))->asCurrency();
        // Two pieces of 120 x 80 x 50 cm with volume 0.96 give "2   0.96 cbm (120x80x50 cm)", the
        // decimal sign aside.
        lines << Format(QStringLiteral("%d   %.2f cbm (%dx%dx%d cm)"),
            {dim.fieldByName(QStringLiteral("Pcs"))->asInteger(), volume.toDouble(),
                dim.fieldByName(QStringLiteral("Length"))->asInteger(),
                dim.fieldByName(QStringLiteral("Breadth"))->asInteger(),
                dim.fieldByName(QStringLiteral("Height"))->asInteger()});
    }
    if (current && dim.bookmarkValid(current))
        dim.gotoBookmark(current);
    QString text = lines.join(QStringLiteral("\r\n"));
    // The summary line takes its totals from the master record; they are not added up from the
    // rows above.
    if (FmdMaster)
        text += QStringLiteral("\r\n\r\n")
            + Format(QStringLiteral("AS VOL: %s KG,  %s cbm"),
                {CurrToStr(FmdMaster->fieldByName(QStringLiteral("CWTotal"))->asCurrency()),
                    CurrToStr(FmdMaster->fieldByName(QStringLiteral("VolTotal"))->asCurrency())});
    return text;
}

void TTiskAwb::BeforePrint(ReportObject& Sender)
{
    TTisk::BeforePrint(Sender);
    if (Sender.kind == ReportObjectKind::Picture) {
        if (Named(Sender, "picLogo"))
            FillLogo(Sender);
        // Ends here for every picture, so the text rules below see memos only.
        return;
    }
    if (Sender.kind != ReportObjectKind::Memo)
        return;

    if (Named(Sender, "frxCelkem")) {
        if (auto* form = qobject_cast<TfAwb*>(FForm))
            Sender.text = FormatCurr(QStringLiteral("0.00"), form->Celkem());
        return;
    }
    if (Named(Sender, "frxOtherCharges")) {
        if (qobject_cast<TfAwb*>(FForm))
            Sender.text = OtherChargesText();
        return;
    }

    // Each of the two boxes walks all goods rows and builds both sums, so a piece count out of
    // range also stops the filling of the weight box.
    if (FmdDetail && (Named(Sender, "frxTotalPCS") || Named(Sender, "frxTotalWeight"))) {
        DataSet& goods = *FmdDetail;
        ControlsDisabled quiet(goods);
        int64_t pcs = 0;
        Currency weight;
        for (goods.first(); !goods.eof(); goods.next()) {
            pcs += goods.fieldByName(QStringLiteral("PCS"))->asInteger();
            // Tested after each row, on a 64-bit sum, so the excess is seen before it could wrap:
            // 2147483647 pieces plus 1 raises instead of printing a negative number.
            if (pcs > INT_MAX || pcs < INT_MIN)
                throw EIntOverflow(QStringLiteral("Integer overflow"));
            weight += goods.fieldByName(QStringLiteral("Weight"))->asCurrency();
        }
        goods.first();
        Sender.text = Named(Sender, "frxTotalPCS") ? QString::number(pcs) : CurrToStr(weight);
        return;
    }

    if (!FmdMaster)
        return;
    DataSet* m = FmdMaster;
    // A waybill without a HAWB number shows its Identification in both boxes.
    if (Named(Sender, "frxHAWB") || Named(Sender, "frxHAWB2")) {
        const QString hawb = MasterText(m, "HAWB");
        Sender.text = hawb.isEmpty() ? MasterText(m, "Identification") : hawb;
    } else if (Named(Sender, "frxZIPStreetShipper")) {
        Sender.text = ZipCity(m, "ZIPShipper", "CityShipper");
    } else if (Named(Sender, "frxZIPCityIssuedBy")) {
        Sender.text = ZipCity(m, "ZIPIssuedBy", "CityIssuedBy");
    } else if (Named(Sender, "frxZIPCityConsignee")) {
        Sender.text = ZipCity(m, "ZIPConsignee", "CityConsignee");
    } else if (Named(Sender, "frxZIPCityIssuing")) {
        Sender.text = ZipCity(m, "ZIPIssuing", "CityIssuing");
    } else if (Named(Sender, "frxGoods")) {
        Sender.text = MasterText(m, "Goods") + QStringLiteral("\r\n\r\n") + DimensionsText();
    }
}
