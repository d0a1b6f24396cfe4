/*
 * Builds fixed sample documents by writing literal texts into data sets that the caller supplies.
 * Each record is made the same way: append a row, set its fields by name, post it. The row helpers
 * do this for one table each, and FillAwb combines them so that the master's totals agree with its
 * goods and charge lines. Nothing is calculated or cleared here, so the tables must already have
 * the named fields, and filling the same tables again adds further rows.
 */
#pragma once
// A realistic air waybill and bill of lading for the report tests, the benchmark and the demo:
// every printed field filled, Czech letters and HTML-special characters included.

#include "core/Currency.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QString>
#include <initializer_list>
#include <utility>

namespace ReportSamples {

// Writes into the current row and neither appends nor posts, so the caller must have opened a row
// first and must post it afterwards. Fields not in the list are left alone.
inline void SetFields(DataSet& ds, std::initializer_list<std::pair<const char*, QString>> values)
{
    // Names are read as Latin-1, which suits the plain ASCII field names; values come as QString
    // because they hold Czech letters.
    for (const auto& [name, value] : values)
        ds.fieldByName(QString::fromLatin1(name))->setAsString(value);
}

// The amounts are literals tied to the rows that FillAwb adds. ppTotal is the sum of the charges
// above it: 1234.5 + 10 + 5 + 12.5 + 50 = 1312. Change one of them and the total has to be changed
// by hand. Only the HAWB number can be chosen by the caller.
inline void FillAwbMaster(DataSet& md1, const QString& hawb = QStringLiteral("HW-4711"))
{
    md1.append();
    SetFields(md1,
        {{"NameShipper", QStringLiteral("Žlutý kůň s.r.o.")},
            {"StreetShipper", QStringLiteral("Křižíkova 12")}, {"ZIPShipper", QStringLiteral("60200")},
            {"CityShipper", QStringLiteral("Brno")}, {"CountryShipper", QStringLiteral("Czech Republic")},
            {"NoteShipper", QStringLiteral("Tel. +420 541 000 111")},
            {"ShippersAccountNo", QStringLiteral("SH-1001")},
            {"NameConsignee", QStringLiteral("Smith & Sons <Import>")},
            {"StreetConsignee", QStringLiteral("12 Harbour Road")}, {"ZIPConsignee", QStringLiteral("10001")},
            {"CityConsignee", QStringLiteral("New York")}, {"CountryConsignee", QStringLiteral("USA")},
            {"ConsigneesAccountNo", QStringLiteral("CN-2002")},
            {"NameIssuing", QStringLiteral("Kavrel Forwarding a.s.")},
            {"StreetIssuing", QStringLiteral("Letiště 1")}, {"ZIPIssuing", QStringLiteral("62700")},
            {"CityIssuing", QStringLiteral("Brno")}, {"CountryIssuing", QStringLiteral("Czech Republic")},
            {"NameIssuedBy", QStringLiteral("Central Air Cargo")},
            {"StreetIssuedBy", QStringLiteral("Airport Street 5")}, {"ZIPIssuedBy", QStringLiteral("16008")},
            {"CityIssuedBy", QStringLiteral("Praha")}, {"CountryIssuedBy", QStringLiteral("Czech Republic")},
            {"Identification", QStringLiteral("ID-2024-015")},
            {"AccountingInfo", QStringLiteral("Freight prepaid\r\nNotify on arrival")},
            {"Departure", QStringLiteral("PRAGUE PRG")}, {"DataRD_1", QStringLiteral("FRA")},
            {"DataRD_2", QStringLiteral("OK")}, {"DataRD_3", QStringLiteral("JFK")},
            {"DataRD_4", QStringLiteral("LH")}, {"DataRD_7", QStringLiteral("CZK")},
            {"DataRD_8", QStringLiteral("PP")}, {"DataRD_9", QStringLiteral("X")},
            {"DataRD_11", QStringLiteral("X")}, {"DataRD_13", QStringLiteral("NCV")},
            {"DataRD_14", QStringLiteral("NVD")}, {"SCI", QStringLiteral("X")},
            {"Destination", QStringLiteral("NEW YORK JFK")}, {"RequestedFlight", QStringLiteral("OK123/15")},
            {"HandlingInfo", QStringLiteral("Keep dry. Do not stack.")},
            {"Goods", QStringLiteral("MACHINE PARTS")}, {"ppWeightCharge", QStringLiteral("1234.5")},
            {"ppValuationCharge", QStringLiteral("10")}, {"ppTax", QStringLiteral("5")},
            {"ppOtherAgent", QStringLiteral("12.5")}, {"ppOtherCarrier", QStringLiteral("50")},
            {"ppTotal", QStringLiteral("1312")},
            {"AgentNameCompany", QStringLiteral("Kavrel Forwarding a.s.")},
            {"AgentName", QStringLiteral("Jana Nováková")}, {"AgentCity", QStringLiteral("Brno")},
            {"HAWB", hawb}, {"AgentsIATACode", QStringLiteral("47-1 0815/0001")},
            {"AmountOfInsurance", QStringLiteral("NIL")}, {"MAWB", QStringLiteral("123-45678901")},
            {"AccountNo", QStringLiteral("ACC-77")}, {"CWTotal", QStringLiteral("167")},
            {"VolTotal", QStringLiteral("1.01")}});
    md1.post();
}

// Total is stored as given, not worked out from chargeable and rate, so the caller must pass
// figures that agree. The texts are read as Latin-1; unit, rate class and item number are the same
// in each row.
inline void AddGoods(
    DataSet& goods, int pcs, const char* weight, const char* chargeable, const char* rate, const char* total)
{
    goods.append();
    SetFields(goods,
        {{"PCS", QString::number(pcs)}, {"Weight", QString::fromLatin1(weight)},
            {"Unit", QStringLiteral("K")}, {"ChargeableWeight", QString::fromLatin1(chargeable)},
            {"RateCharge", QString::fromLatin1(rate)}, {"Total", QString::fromLatin1(total)},
            {"RateClass", QStringLiteral("Q")}, {"ItemNo", QStringLiteral("7")}});
    goods.post();
}

// The agent flag decides which master total the price belongs to: ppOtherAgent when true,
// ppOtherCarrier when false.
inline void AddCharge(DataSet& charges, const char* code, const char* price, bool agent = true)
{
    charges.append();
    SetFields(charges, {{"Code", QString::fromLatin1(code)}, {"Price", QString::fromLatin1(price)}});
    // Set as a boolean value, since SetFields passes text only; it must come before the post to
    // land in the same row.
    charges.fieldByName(QStringLiteral("Agent"))->setValue(agent);
    charges.post();
}

// Whole numbers only, written as decimal text.
inline void AddDim(DataSet& dim, int pcs, int l, int b, int h)
{
    dim.append();
    SetFields(dim,
        {{"Pcs", QString::number(pcs)}, {"Length", QString::number(l)}, {"Breadth", QString::number(b)},
            {"Height", QString::number(h)}});
    dim.post();
}

// The whole sample AWB into the four tables of the form.
inline void FillAwb(DataSet& md1, DataSet& goods, DataSet& charges, DataSet& dim)
{
    FillAwbMaster(md1);
    // 130 × 8.5 = 1105 here and 37 × 3.5 = 129.5 in the next row. Together they give the master's
    // ppWeightCharge of 1234.5, and 130 + 37 gives its CWTotal of 167.
    AddGoods(goods, 3, "120.5", "130", "8.5", "1105");
    AddGoods(goods, 2, "35", "37", "3.5", "129.5");
    // The agent's charge, equal to ppOtherAgent (12.5); the next one is the carrier's, equal to
    // ppOtherCarrier (50).
    AddCharge(charges, "FSC", "12.5");
    AddCharge(charges, "SCC", "50", false);
    AddDim(dim, 3, 120, 80, 70);
    AddDim(dim, 2, 60, 40, 50);
}

// The bill of lading needs just this one master row, without detail tables. Insurance is stored as
// the number's text, so a caller can print another choice by passing a different value.
inline void FillFbl(DataSet& md1, int insurance = 2)
{
    md1.append();
    SetFields(md1,
        {{"Consignor_1", QStringLiteral("Žlutý kůň s.r.o.")}, {"Consignor_2", QStringLiteral("Křižíkova 12")},
            {"Consignor_3", QStringLiteral("602 00 Brno")},
            {"ConsignedOrder_1", QStringLiteral("To order of Smith & Sons <Import>")},
            {"ConsignedOrder_2", QStringLiteral("12 Harbour Road, New York")},
            {"NotifyAdr_1", QStringLiteral("Harbour Agency Ltd.")},
            {"PlaceOfReceipt", QStringLiteral("Brno")}, {"OceanVessel", QStringLiteral("MS Vltava")},
            {"PortOfLoading", QStringLiteral("Hamburg")}, {"PortOfDischarge", QStringLiteral("New York")},
            {"PlaceOfDelivery", QStringLiteral("Newark")},
            {"text1", QStringLiteral("Container MSKU 1234567")},
            {"FreightAmount", QStringLiteral("EUR 1 250.00")}, {"FreightPayable", QStringLiteral("Brno")},
            {"PlaceDateIssue", QStringLiteral("Brno, 15.03.2024")}, {"Insurance", QString::number(insurance)},
            {"NumberOriginal", QStringLiteral("3/three")},
            {"Agent_name", QStringLiteral("Kavrel Forwarding a.s.")},
            {"Agent_adr1", QStringLiteral("Letiště 1")}, {"Agent_adr2", QStringLiteral("627 00 Brno")},
            {"TextDetail",
                QStringLiteral("SMITH NY 1-12      12 pallets      MACHINE PARTS      4 250 kg      18 cbm")},
            {"blno", QStringLiteral("BL-2024-0042")}});
    md1.post();
}

} // namespace ReportSamples
