#pragma once
// The waybill's weight and charge calculations, on the AWB form's tables (fields as the document
// format defines them). Non-visual: the form calls these from its data-set events.
//
// Arithmetic is Currency throughout: exact sums, products rounded to four decimals half to even,
// an empty field read as 0. A result beyond the money range raises EErrorVx naming the field, and
// nothing has been written by then (each routine computes all of its results first).

#include "core/Currency.h"

#include <QString>
#include <cstdint>
#include <optional>

class DataSet;
class Field;

// The payment mode of the charges, from the CHGS code.
enum TCHGSCode { chgsNull, chgsPP, chgsCC };

// "PP" -> chgsPP, "CC" -> chgsCC, anything else (lower case too) -> chgsNull.
TCHGSCode CHGSCodeOf(const QString& code);

// ---- Dimension lines ----

// The calculated values of one dimension line.
struct DimLine {
    Currency Volume; // m3: pieces x length x breadth x height (cm3) / 1 000 000
    Currency VW; // kg of volume weight: Volume x factor
    Currency CW; // chargeable weight: the greater of TW and VW (TW on a tie)
};

// Computes a line from its inputs. The product of the four integers is taken in 64 bits, so a
// plausible line (3000 pieces of 120 x 80 x 100 cm) fits; a line beyond that, or a volume
// weight beyond the money range, raises EErrorVx naming the field ("Volume" or "VW").
DimLine CalcDimLine(
    int64_t pcs, int64_t length, int64_t breadth, int64_t height, Currency tw, Currency dimFactor);
// The same, or nothing when the line does not compute (for places that must not raise).
std::optional<DimLine> TryCalcDimLine(
    int64_t pcs, int64_t length, int64_t breadth, int64_t height, Currency tw, Currency dimFactor);

// The calculated fields of the dimension record being computed (the table's calculation event).
// A line that does not compute keeps its calculated fields empty.
void CalcDimFields(DataSet& dim, Currency dimFactor);
// Raises EErrorVx naming the field when the current dimension record would not compute.
void CheckDimRecord(DataSet& dim, Currency dimFactor);

// The two dimension totals of every dimension line.
struct DimTotals {
    Currency CWTotal; // sum of CW, rounded to whole kilograms, halves to even
    Currency VolTotal; // sum of Volume, rounded to two decimals, halves away from zero
};
DimTotals CalcDimTotals(const DataSet& dim);
// Writes the totals into the waybill (which it leaves in edit state).
void UpdateDimTotals(const DataSet& dim, DataSet& master);

// Whole kilograms, halves to even (12.5 -> 12, 13.5 -> 14).
Currency RoundToWholeHalfEven(Currency value);
// Two decimals, halves away from zero (0.125 -> 0.13, -0.125 -> -0.13).
Currency RoundTo2HalfAway(Currency value);

// ---- Goods lines ----

// Total of a goods line: chargeable weight x rate; EErrorVx naming "Total" beyond the money range.
Currency GoodsLineTotal(Currency chargeableWeight, Currency rateCharge);
// Sets Total of the goods record being edited from its ChargeableWeight and RateCharge.
void UpdateGoodsLineTotal(DataSet& goods);

// ---- Other charges ----

// An empty Agent of the other-charge record being posted is set from the third letter of its
// code: "A"/"a" due agent (True), "C"/"c" due carrier (False); otherwise it stays as it is.
void AgentFromCode(DataSet& otherCharges);

// ---- Charge sums and boxes ----

struct ChargeSums {
    Currency Celkem; // sum of Total over the goods lines
    Currency CelkemAgent; // sum of Price over the other charges due agent
    Currency CelkemCarrier; // ... and over the rest (Agent False or empty)
    TCHGSCode CHGSCode = chgsNull;
};

// The sums of every goods line and other charge and the payment mode of the waybill's DataRD_8.
// The cursors of the tables stay where they are.
ChargeSums SumCharges(const DataSet& goods, const DataSet& otherCharges, const DataSet& master);

// The indicator letters DataRD_9 .. DataRD_12 for the CHGS code (the waybill goes into edit state).
void SetIndicators(DataSet& master);

// The prepaid and collect charge boxes of the waybill from the sums. A locked waybill (Lock True)
// is left alone; otherwise it goes into edit state (not posted).
void UpdateTotals(DataSet& master, const ChargeSums& sums);

// ---- Money-range checks ----

// a + b, or EErrorVx naming the field when the sum leaves the money range.
Currency AddChecked(Currency a, Currency b, const QString& fieldName);
// a x b rounded half to even, or EErrorVx naming the field.
Currency MulChecked(Currency a, Currency b, const QString& fieldName);
// The message of a result beyond the money range.
QString MoneyRangeMessage(const QString& fieldName);
