// Field lists of the document tables. The file format follows them: cells are written in
// this order, and the lists' tables are built from them.
#include "uAwbUtils.h"

namespace {

// Both strings are copied into the definition, so callers may pass pointers into temporaries.
FieldDef Text(const char* name, int size, const char* label = "")
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = ftString;
    d.size = size;
    d.displayLabel = QString::fromUtf8(label);
    return d;
}

// For types other than strings: size is not set here and keeps the default of FieldDef. Passing
// fkCalculated marks a field that the document reader skips.
FieldDef Typed(const char* name, FieldType type, const char* format = "", const char* label = "",
    FieldKind kind = fkData)
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.kind = kind;
    d.displayFormat = QString::fromLatin1(format);
    d.displayLabel = QString::fromUtf8(label);
    return d;
}

FieldDef Money(const char* name, const char* format = "0.00", const char* label = "")
{
    return Typed(name, ftCurrency, format, label);
}

// Name, street, ZIP, city, country of one address block ("Shipper", "Issuing"...).
void AddressBlock(QList<FieldDef>& defs, const char* who)
{
    // The part comes before the block name, so "Shipper" yields NameShipper, StreetShipper,
    // ZIPShipper, CityShipper and CountryShipper.
    const QString w = QString::fromLatin1(who);
    const std::pair<const char*, int> parts[]
        = {{"Name", 50}, {"Street", 50}, {"ZIP", 10}, {"City", 50}, {"Country", 50}};
    for (const auto& [part, size] : parts)
        defs << Text(QString(QLatin1String(part) + w).toLatin1().constData(), size);
}

QList<FieldDef> MakeAwbMaster()
{
    // Reordering fields changes the files written, but files still read back, since cells are
    // matched by name. Renaming a field is riskier: cells under the old name find no field and are
    // skipped without an error.
    QList<FieldDef> d;
    AddressBlock(d, "Shipper");
    d << Text("NoteShipper", 50);
    AddressBlock(d, "Consignee");
    d << Text("NoteConsignee", 50);
    AddressBlock(d, "Issuing");
    AddressBlock(d, "IssuedBy");
    d << Text("Identification", 20) << Text("AccountingInfo", 500) << Text("Departure", 100);
    for (int i = 1; i <= 6; ++i)
        d << Text(QStringLiteral("DataRD_%1").arg(i).toLatin1().constData(), 20);
    // DataRD_8 holds the CHGS code that CHGSCodeOf interprets, and SetIndicators writes DataRD_9
    // to DataRD_12, so these numbers are tied to the calculations.
    for (int i = 7; i <= 14; ++i)
        d << Text(QStringLiteral("DataRD_%1").arg(i).toLatin1().constData(), 10);
    d << Text("SCI", 20) << Text("Destination", 100) << Text("RequestedFlight", 100)
      << Text("HandlingInfo", 500) << Text("Goods", 500);
    // The names must equal what BoxName builds in uAwbCalc.cpp, a "pp" or "cc" prefix plus the box
    // name. The order is free for the calculations, which look fields up by name; here cc comes
    // before pp for the valuation charge.
    for (const char* name :
        {"ppWeightCharge", "ccWeightCharge", "ccValuationCharge", "ppValuationCharge", "ppTax", "ccTax",
            "ppOtherAgent", "ccOtherAgent", "ppOtherCarrier", "ccOtherCarrier", "ppTotal", "ccTotal"})
        d << Money(name);
    d << Text("AgentNameCompany", 300) << Text("AgentName", 300) << Typed("AgentDate", ftDateTime)
      << Text("AgentCity", 300);
    for (const char* name : {"ConversionRates", "ccCharges", "ChargesDestination", "TotalCollectCharges"})
        d << Money(name);
    // UpdateDimTotals fills CWTotal and VolTotal already rounded, and the empty format replaces
    // Money's default "0.00". UpdateTotals writes no boxes while Lock is True.
    d << Text("HAWB", 20) << Text("AgentsIATACode", 30) << Text("AmountOfInsurance", 20)
      << Typed("Lock", ftBoolean) << Typed("UseAsAgreed", ftBoolean) << Text("ShippersAccountNo", 20)
      << Text("ConsigneesAccountNo", 20) << Text("MAWB", 15) << Text("AccountNo", 15) << Money("CWTotal", "")
      << Money("VolTotal", "");
    return d;
}

QList<FieldDef> MakeAwbGoods()
{
    // UpdateGoodsLineTotal derives Total from ChargeableWeight and RateCharge. Total is still a
    // plain data field, so its value is read back from a document.
    return {Typed("PCS", ftInteger), Money("Weight"), Text("Unit", 5),
        Money("ChargeableWeight", "0.00", "Chargeable Wt."), Money("RateCharge", "0.00", "Rate/Charge"),
        Money("Total"), Text("RateClass", 1, "Rate class"), Typed("ItemNo", ftInteger, "", "Item No.")};
}

QList<FieldDef> MakeAwbOtherCharges()
{
    // Agent has three states: True, False and empty. AgentFromCode fills it when it is empty.
    return {Text("Code", 5), Money("Price", "# ### ##0.00"), Typed("Agent", ftBoolean, "", "Agent/Carrier")};
}

QList<FieldDef> MakeAwbDim()
{
    // Volume, VW and CW are calculated from the other fields by CalcDimFields, so their cells in a
    // document are ignored on reading. TW is an input, although it stands after them.
    return {Typed("Pcs", ftInteger), Typed("Length", ftInteger, "", "Dimensions (in cm)|Length"),
        Typed("Breadth", ftInteger, "", "Dimensions (in cm)|Breadth"),
        Typed("Height", ftInteger, "", "Dimensions (in cm)|Height"),
        Typed("Volume", ftCurrency, "0.####", "", fkCalculated),
        Typed("VW", ftCurrency, "0.###", "", fkCalculated),
        Typed("CW", ftCurrency, "0.###", "", fkCalculated), Money("TW", "0.###")};
}

QList<FieldDef> MakeFblMaster()
{
    QList<FieldDef> d;
    // Yields fifteen fields, from Consignor_1 to NotifyAdr_5.
    for (const char* block : {"Consignor_", "ConsignedOrder_", "NotifyAdr_"})
        for (int i = 1; i <= 5; ++i)
            d << Text((QLatin1String(block) + QString::number(i)).toLatin1().constData(), 100);
    for (const char* name :
        {"PlaceOfReceipt", "OceanVessel", "PortOfLoading", "PortOfDischarge", "PlaceOfDelivery"})
        d << Text(name, 50);
    // ReadFblDocument sets this field as "Agent_Name"; the differing case does no harm, because
    // its lookup ignores letter case.
    d << Text("text1", 100) << Text("text2", 100) << Text("FreightAmount", 100) << Text("FreightPayable", 100)
      << Text("PlaceDateIssue", 100) << Typed("Insurance", ftInteger) << Text("NumberOriginal", 50)
      << Text("text4", 500) << Text("Agent_name", 100);
    for (int i = 1; i <= 4; ++i)
        d << Text(QStringLiteral("Agent_adr%1").arg(i).toLatin1().constData(), 100);
    d << Text("TextDetail", 2048) << Text("blno", 20);
    return d;
}

} // namespace

const QList<FieldDef>& AwbMasterFieldDefs()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The language makes this first initialisation safe between threads. The other four
    // lists work the same way.
    static const QList<FieldDef> defs = MakeAwbMaster();
    return defs;
}

const QList<FieldDef>& AwbGoodsFieldDefs()
{
    static const QList<FieldDef> defs = MakeAwbGoods();
    return defs;
}

const QList<FieldDef>& AwbOtherChargesFieldDefs()
{
    static const QList<FieldDef> defs = MakeAwbOtherCharges();
    return defs;
}

const QList<FieldDef>& AwbDimFieldDefs()
{
    static const QList<FieldDef> defs = MakeAwbDim();
    return defs;
}

const QList<FieldDef>& FblMasterFieldDefs()
{
    static const QList<FieldDef> defs = MakeFblMaster();
    return defs;
}
