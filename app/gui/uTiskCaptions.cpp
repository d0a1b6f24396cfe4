// The clerk's names of the printed boxes, for the message about texts that do not fit: the
// captions the printed forms show, one name for boxes the clerk sees as one (the goods columns).
#include "uTisk.h"

#include <QLatin1String>

namespace {

// Turns the name of a printed box into the words the clerk knows it by. Each driver's BoxCaption
// hands its own table to Lookup, which returns the caption of the first entry that fits, or an
// empty string. The AWB driver then tries the endings of the address fields, and both drivers
// leave a name they do not know to TTisk. Since an empty result means "not found", a table entry
// needs a caption that is not empty.
struct BoxName {
    const char* object; // a name, or a beginning of names ending in "*"; any letter case
    const char* caption;
};

// The table is read from the top and the first fit wins, so an exact name that needs its own
// caption must stand before a "*" entry that would also cover it.
QString Lookup(const QString& objectName, std::initializer_list<BoxName> table)
{
    for (const BoxName& box : table) {
        const QLatin1String pattern(box.object);
        // "frxHAWB*" loses its star and fits every name beginning with "frxHAWB", "frxHAWB2"
        // included. Without a star the whole name must agree, so "frxTotal" does not take
        // "frxTotalPCS".
        const bool matches = pattern.endsWith(u'*')
            ? objectName.startsWith(pattern.chopped(1), Qt::CaseInsensitive)
            : objectName.compare(pattern, Qt::CaseInsensitive) == 0;
        if (matches)
            return QString::fromUtf8(box.caption);
    }
    return QString();
}

} // namespace

QString TTiskAwb::BoxCaption(const QString& objectName) const
{
    // Several objects share a caption on purpose of the message: the goods columns are all "Goods
    // lines", the sums "Goods totals". A new goods column needs its own entry here, as these names
    // have no star.
    const QString caption = Lookup(objectName,
        {{"frxGoods", "Nature and Quantity of Goods"}, {"frxPCS", "Goods lines"},
            {"frxWeight", "Goods lines"}, {"frxUnit", "Goods lines"}, {"frxRateClass", "Goods lines"},
            {"frxItemNo", "Goods lines"}, {"frxChargeableWeight", "Goods lines"},
            {"frxRateCharge", "Goods lines"}, {"frxTotal", "Goods lines"}, {"frxTotalPCS", "Goods totals"},
            {"frxTotalWeight", "Goods totals"}, {"frxCelkem", "Goods totals"},
            {"frxOtherCharges", "Other Charges"}, {"memAccountingInfo", "Accounting Information"},
            {"memHandlingInfo", "Handling Information"}, {"frxHAWB*", "HAWB"},
            {"memMAWB*", "Air Waybill number"}, {"memCopyName", "Copy name"},
            {"memShippersAccountNo", "Shipper's Account Number"},
            {"memConsigneesAccountNo", "Consignee's Account Number"},
            {"memNoteShipper", "Shipper's Name and Address"},
            {"memNoteConsignee", "Consignee's Name and Address"}, {"memDataRD_*", "Routing"},
            {"memDeparture", "Airport of Departure"}, {"memDestination", "Airport of Destination"},
            {"memRequestedFlight", "Requested Flight / Date"}, {"memAgent*", "Shipper or his Agent"},
            {"mempp*", "Prepaid charges"}, {"memcc*", "Collect charges"}});
    // The table goes before the endings below, so a single address box can be given a caption of
    // its own. The endings exclude one another, which makes their order free: "frxZIPCityIssuedBy"
    // fits "IssuedBy" but not "Issuing".
    if (!caption.isEmpty())
        return caption;
    // The address blocks: the field names end in their party.
    for (const auto& [party, name] : {std::pair{"Shipper", "Shipper's Name and Address"},
             std::pair{"Consignee", "Consignee's Name and Address"},
             std::pair{"Issuing", "Issuing Carrier's Agent Name and City"},
             std::pair{"IssuedBy", "Issued by"}})
        if (objectName.endsWith(QLatin1String(party), Qt::CaseInsensitive))
            return QString::fromUtf8(name);
    return TTisk::BoxCaption(objectName);
}

QString TTiskFbl::BoxCaption(const QString& objectName) const
{
    // There is no rule for endings here, so an FBL address box is found by its beginning,
    // underscore included: "memNotifyAdr_" followed by anything is "Notify address".
    const QString caption = Lookup(objectName,
        {{"memTextDetail", "Goods"}, {"memConsignor_*", "Consignor"},
            {"memConsignedOrder_*", "Consigned to order of"}, {"memNotifyAdr_*", "Notify address"},
            {"memAgent*", "Agent"},
            {"memtext1", "Declaration of interest of the consignor in timely delivery"},
            {"memtext2", "Declared value for ad valorem rate"},
            {"memtext4", "For delivery of goods please apply to"}, {"memPlaceOfReceipt", "Place of receipt"},
            {"memOceanVessel", "Ocean vessel"}, {"memPortOfLoading", "Port of loading"},
            {"memPortOfDischarge", "Port of discharge"}, {"memPlaceOfDelivery", "Place of delivery"},
            {"memblno", "B/L No."}, {"memFreightAmount", "Freight amount"},
            {"memFreightPayable", "Freight payable at"}, {"memNumberOriginal", "Number of Original FBL's"},
            {"memPlaceDateIssue", "Place and date of issue"}, {"memCopyName", "Copy name"}});
    return caption.isEmpty() ? TTisk::BoxCaption(objectName) : caption;
}
