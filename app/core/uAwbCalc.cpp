/*
 * Works out a waybill's weights and charges from its data sets and writes the results back into
 * their fields. The routines copy field values into plain numbers, compute on those, and touch the
 * fields last. The checked helpers turn an arithmetic overflow into an EErrorVx that names the
 * target field. Dimension lines have to be computed before their totals, which add up the CW and
 * Volume stored in the records. For the charges, SumCharges gathers the line sums and the payment
 * mode into a ChargeSums, from which UpdateTotals fills the prepaid and collect boxes.
 */
#include "uAwbCalc.h"

#include "SysUtilsVx.h"
#include "core/Exceptions.h"
#include "data/DataSet.h"

#include <array>

namespace {

constexpr int kErrorIcon = 0x10;

Currency CurrOf(const Field* f)
{
    return f->isNull() ? Currency() : f->asCurrency();
}

// Reads by record index instead of through the current record, so the summing loops need no cursor
// movement and can take the table as const.
Currency CurrAt(const DataSet& ds, int record, const Field* f)
{
    const Value v = ds.value(record, f);
    return v.isEmptyOrNull() ? Currency() : v.toCurrency();
}

int64_t IntOf(const Field* f)
{
    return f->isNull() ? 0 : f->asLargeInt();
}

// Dividing a raw count with rounding: q = n / d, halves to even or away from zero.
int64_t DivRound(int64_t n, int64_t d, bool halfToEven)
{
    // Division truncates toward zero and the remainder takes the sign of n, so the size of r is
    // compared with half of d; d must be positive. With halves to even, 125000 / 10000 gives q 12
    // and r 5000, a tie on an even q, and stays 12; 135000 gives 13 with the same tie and goes to
    // 14.
    int64_t q = n / d;
    const int64_t r = n % d;
    const int64_t twice = 2 * (r < 0 ? -r : r);
    // The sign comes from n because q may already be 0: -6000 / 10000 truncates to 0 and still has
    // to become -1.
    const int64_t sign = n < 0 ? -1 : 1;
    if (twice > d || (twice == d && (!halfToEven || (q % 2) != 0)))
        q += sign;
    return q;
}

} // namespace

QString MoneyRangeMessage(const QString& fieldName)
{
    return QStringLiteral("The value of field '%1' is too large: the result is beyond the range of "
                          "money values. Nothing was changed.")
        .arg(fieldName);
}

Currency AddChecked(Currency a, Currency b, const QString& fieldName)
{
    try {
        return a + b;
    } catch (const EIntOverflow&) {
        RaiseErrorVx(MoneyRangeMessage(fieldName), kErrorIcon);
    }
}

Currency MulChecked(Currency a, Currency b, const QString& fieldName)
{
    // TryCalcDimLine relies on this conversion, since EErrorVx is the type it catches.
    try {
        return a * b;
    } catch (const EIntOverflow&) {
        RaiseErrorVx(MoneyRangeMessage(fieldName), kErrorIcon);
    }
}

TCHGSCode CHGSCodeOf(const QString& code)
{
    if (code == QLatin1String("PP"))
        return chgsPP;
    if (code == QLatin1String("CC"))
        return chgsCC;
    return chgsNull;
}

// ---- Dimension lines ----

DimLine CalcDimLine(
    int64_t pcs, int64_t length, int64_t breadth, int64_t height, Currency tw, Currency dimFactor)
{
    // Cubic centimetres in 64 bits; the product of four 32-bit inputs can still leave them.
    int64_t n = pcs;
    // The check follows each factor, so a wrapped product is never multiplied further. Order
    // matters: pcs 0 keeps n at 0 throughout, while height 0 does not prevent the error once the
    // product before it has overflowed.
    for (int64_t k : {length, breadth, height})
        if (__builtin_mul_overflow(n, k, &n))
            RaiseErrorVx(MoneyRangeMessage(QStringLiteral("Volume")), kErrorIcon);
    DimLine line;
    // n / 1 000 000 m3 to four decimals is n / 100 ten-thousandths, halves to even.
    line.Volume = Currency::fromRaw(DivRound(n, 100, true));
    // Uses Volume after its rounding: 2 pieces of 120 x 80 x 100 cm give n = 1 920 000, raw 19 200
    // and 1.92 m3, so a factor of 167 makes VW 320.64. An n from 0 to 50 rounds to volume 0, and
    // VW is then 0 too.
    line.VW = MulChecked(line.Volume, dimFactor, QStringLiteral("VW"));
    line.CW = tw >= line.VW ? tw : line.VW;
    return line;
}

std::optional<DimLine> TryCalcDimLine(
    int64_t pcs, int64_t length, int64_t breadth, int64_t height, Currency tw, Currency dimFactor)
{
    try {
        return CalcDimLine(pcs, length, breadth, height, tw, dimFactor);
    } catch (const EErrorVx&) {
        return std::nullopt;
    }
}

namespace {

// Shared by CalcDimFields and CheckDimRecord, so both judge a record by the same numbers.
struct DimInputs {
    int64_t pcs, length, breadth, height;
    Currency tw;
};

DimInputs ReadDimInputs(const DataSet& dim)
{
    return {IntOf(dim.fieldByName(QStringLiteral("Pcs"))), IntOf(dim.fieldByName(QStringLiteral("Length"))),
        IntOf(dim.fieldByName(QStringLiteral("Breadth"))), IntOf(dim.fieldByName(QStringLiteral("Height"))),
        CurrOf(dim.fieldByName(QStringLiteral("TW")))};
}

} // namespace

void CalcDimFields(DataSet& dim, Currency dimFactor)
{
    const DimInputs in = ReadDimInputs(dim);
    const std::optional<DimLine> line
        = TryCalcDimLine(in.pcs, in.length, in.breadth, in.height, in.tw, dimFactor);
    // The three fields are set together or not at all. The failure stays silent here;
    // CheckDimRecord repeats the calculation and lets the error out.
    if (!line)
        return;
    dim.fieldByName(QStringLiteral("Volume"))->setAsCurrency(line->Volume);
    dim.fieldByName(QStringLiteral("VW"))->setAsCurrency(line->VW);
    dim.fieldByName(QStringLiteral("CW"))->setAsCurrency(line->CW);
}

void CheckDimRecord(DataSet& dim, Currency dimFactor)
{
    const DimInputs in = ReadDimInputs(dim);
    // The result is dropped on purpose: the call matters for the exception it may raise.
    CalcDimLine(in.pcs, in.length, in.breadth, in.height, in.tw, dimFactor);
}

Currency RoundToWholeHalfEven(Currency value)
{
    return Currency::fromRaw(DivRound(value.raw(), Currency::Scale, true) * Currency::Scale);
}

Currency RoundTo2HalfAway(Currency value)
{
    // A step of 100 raw units is 0.01: 0.125 is raw 1250, which divides to 12 with a tie, goes up
    // to 13 and comes back as 1300, or 0.13.
    return Currency::fromRaw(DivRound(value.raw(), 100, false) * 100);
}

DimTotals CalcDimTotals(const DataSet& dim)
{
    const Field* cw = dim.fieldByName(QStringLiteral("CW"));
    const Field* volume = dim.fieldByName(QStringLiteral("Volume"));
    Currency cwSum;
    Currency volSum;
    // Lines are added unrounded and the sum is rounded once. Two lines of 0.5 kg make 1 kg,
    // whereas rounding each to even first would make 0. A line with empty CW and Volume adds
    // nothing.
    for (int i = 0; i < dim.recordCount(); ++i) {
        cwSum = AddChecked(cwSum, CurrAt(dim, i, cw), QStringLiteral("CWTotal"));
        volSum = AddChecked(volSum, CurrAt(dim, i, volume), QStringLiteral("VolTotal"));
    }
    return {RoundToWholeHalfEven(cwSum), RoundTo2HalfAway(volSum)};
}

void UpdateDimTotals(const DataSet& dim, DataSet& master)
{
    // Computed before edit(), so an overflow leaves the master's state as well as its fields
    // untouched.
    const DimTotals totals = CalcDimTotals(dim);
    if (!master.isEditing())
        master.edit();
    master.fieldByName(QStringLiteral("CWTotal"))->setAsCurrency(totals.CWTotal);
    master.fieldByName(QStringLiteral("VolTotal"))->setAsCurrency(totals.VolTotal);
}

// ---- Goods lines ----

Currency GoodsLineTotal(Currency chargeableWeight, Currency rateCharge)
{
    return MulChecked(chargeableWeight, rateCharge, QStringLiteral("Total"));
}

void UpdateGoodsLineTotal(DataSet& goods)
{
    // An empty weight or rate counts as 0, so Total becomes 0 rather than empty.
    const Currency total = GoodsLineTotal(CurrOf(goods.fieldByName(QStringLiteral("ChargeableWeight"))),
        CurrOf(goods.fieldByName(QStringLiteral("RateCharge"))));
    goods.fieldByName(QStringLiteral("Total"))->setAsCurrency(total);
}

// ---- Other charges ----

void AgentFromCode(DataSet& otherCharges)
{
    Field* agent = otherCharges.fieldByName(QStringLiteral("Agent"));
    const QString code = otherCharges.fieldByName(QStringLiteral("Code"))->asString();
    // A value already in Agent wins over the code, and the length test keeps at(2) within the
    // string.
    if (!agent->isNull() || code.size() < 3)
        return;
    const QChar c = code.at(2);
    if (c == QLatin1Char('A') || c == QLatin1Char('a'))
        agent->setAsBoolean(true);
    else if (c == QLatin1Char('C') || c == QLatin1Char('c'))
        agent->setAsBoolean(false);
}

// ---- Charge sums and boxes ----

ChargeSums SumCharges(const DataSet& goods, const DataSet& otherCharges, const DataSet& master)
{
    ChargeSums sums;
    const Field* total = goods.fieldByName(QStringLiteral("Total"));
    for (int i = 0; i < goods.recordCount(); ++i)
        sums.Celkem = AddChecked(sums.Celkem, CurrAt(goods, i, total), QStringLiteral("WeightCharge"));
    const Field* price = otherCharges.fieldByName(QStringLiteral("Price"));
    const Field* agent = otherCharges.fieldByName(QStringLiteral("Agent"));
    for (int i = 0; i < otherCharges.recordCount(); ++i) {
        const Value a = otherCharges.value(i, agent);
        const Currency p = CurrAt(otherCharges, i, price);
        // An empty Agent falls to the carrier sum, so AgentFromCode has to run before this for a
        // code's third letter to count.
        if (!a.isEmptyOrNull() && a.toBool())
            sums.CelkemAgent = AddChecked(sums.CelkemAgent, p, QStringLiteral("OtherAgent"));
        else
            sums.CelkemCarrier = AddChecked(sums.CelkemCarrier, p, QStringLiteral("OtherCarrier"));
    }
    sums.CHGSCode = CHGSCodeOf(master.fieldByName(QStringLiteral("DataRD_8"))->asString());
    return sums;
}

void SetIndicators(DataSet& master)
{
    const TCHGSCode code = CHGSCodeOf(master.fieldByName(QStringLiteral("DataRD_8"))->asString());
    // The unused letter is an empty string, so changing from PP to CC also blanks DataRD_9 and
    // DataRD_11. An unrecognised code blanks all four fields.
    const QString p = code == chgsPP ? QStringLiteral("P") : QString();
    const QString c = code == chgsCC ? QStringLiteral("C") : QString();
    if (!master.isEditing())
        master.edit();
    master.fieldByName(QStringLiteral("DataRD_9"))->setAsString(p);
    master.fieldByName(QStringLiteral("DataRD_11"))->setAsString(p);
    master.fieldByName(QStringLiteral("DataRD_10"))->setAsString(c);
    master.fieldByName(QStringLiteral("DataRD_12"))->setAsString(c);
}

namespace {

// The order must match enum Box, whose values index this array and the arrays in Boxes. A name
// joined to "pp" or "cc" is a master field name.
const std::array<const char*, 6> kBoxes
    = {"WeightCharge", "ValuationCharge", "Tax", "OtherAgent", "OtherCarrier", "Total"};
enum Box { WeightCharge, ValuationCharge, Tax, OtherAgent, OtherCarrier, Total };

QString BoxName(const QString& side, Box b)
{
    return side + QLatin1String(kBoxes[size_t(b)]);
}

// The values of the twelve boxes as the calculation sees them; nullopt is an empty box.
struct Boxes {
    std::array<std::optional<Currency>, 6> side[2]; // [0] "pp", [1] "cc"
};

Currency Sum(const std::array<std::optional<Currency>, 6>& s, const QString& totalName)
{
    Currency r;
    // Total is left out of the list, so the previous total is not added into the new one.
    for (Box b : {WeightCharge, ValuationCharge, Tax, OtherAgent, OtherCarrier})
        r = AddChecked(r, s[size_t(b)].value_or(Currency()), totalName);
    return r;
}

} // namespace

void UpdateTotals(DataSet& master, const ChargeSums& sums)
{
    const Field* lock = master.fieldByName(QStringLiteral("Lock"));
    if (!lock->isNull() && lock->asBoolean())
        return;
    const QString names[2] = {QStringLiteral("pp"), QStringLiteral("cc")};
    Boxes boxes;
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < 6; ++b) {
            const Field* f = master.fieldByName(BoxName(names[s], Box(b)));
            if (!f->isNull())
                boxes.side[s][size_t(b)] = f->asCurrency();
        }
    // Everything is computed before anything is written, so a sum beyond the range changes nothing.
    if (sums.CHGSCode == chgsNull) {
        // Without a payment mode the line sums are not used: both sides keep their boxes and get a
        // fresh Total, which is 0 for a side with no amounts.
        for (int s : {1, 0})
            boxes.side[s][Total] = Sum(boxes.side[s], BoxName(names[s], Total));
    } else {
        const int a = sums.CHGSCode == chgsPP ? 0 : 1;
        const int o = 1 - a;
        // These two boxes have no source in the sums, so their amounts move to the active side. If
        // the code is now CC and ppTax holds 5, ccTax becomes 5, replacing what it held, and ppTax
        // is emptied. With ppTax empty, ccTax keeps its own value.
        for (Box b : {ValuationCharge, Tax}) {
            if (boxes.side[o][b]) {
                boxes.side[a][b] = boxes.side[o][b];
                boxes.side[o][b].reset();
            }
        }
        for (Box b : {OtherAgent, OtherCarrier, WeightCharge, Total})
            boxes.side[o][b].reset();
        boxes.side[a][OtherAgent] = sums.CelkemAgent;
        boxes.side[a][OtherCarrier] = sums.CelkemCarrier;
        boxes.side[a][WeightCharge] = sums.Celkem;
        // Has to come last, because it adds the boxes filled just above.
        boxes.side[a][Total] = Sum(boxes.side[a], BoxName(names[a], Total));
    }
    if (!master.isEditing())
        master.edit();
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < 6; ++b) {
            Field* f = master.fieldByName(BoxName(names[s], Box(b)));
            const std::optional<Currency>& v = boxes.side[s][size_t(b)];
            // Empty and 0 count as different, so a box can change from one to the other. Fields
            // that already match are not set again.
            const bool same = v ? (!f->isNull() && f->asCurrency() == *v) : f->isNull();
            if (same)
                continue;
            if (v)
                f->setAsCurrency(*v);
            else
                f->clear();
        }
}
