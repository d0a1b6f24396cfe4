// The waybill's weight and charge calculations on the form's tables, without widgets.
#include "uAwbCalc.h"

#include "SysUtilsVx.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "data/MemTable.h"
#include "uAwbUtils.h"
#include <QTest>
#include <functional>

namespace {

// The constructor takes the value in ten-thousandths, the four decimals a Currency keeps, so
// 1666667 stands for 166.6667. Many expected weights below depend on this exact figure.
const Currency kFactor = Currency::fromRaw(1666667); // 166.6667

// Parses with a decimal point whatever the machine's locale, so test values can be written as
// plain text such as "166.6667" and stay exact to four decimals.
Currency C(const char* text)
{
    return StrToCurr(QLatin1String(text), FormatSettings::invariant());
}

// Counterpart of C. The invariant settings keep the expected strings the same on every machine.
QString T(Currency c)
{
    return CurrToStr(c, FormatSettings::invariant());
}

// The four tables of a waybill with the form's calculation events.
struct Waybill {
    MemTable master{AwbMasterFieldDefs()};
    MemTable goods{AwbGoodsFieldDefs()};
    MemTable other{AwbOtherChargesFieldDefs()};
    MemTable dim{AwbDimFieldDefs()};

    // Wires the events before opening the tables. The two goods handlers capture this, so a
    // Waybill has to stay where it was built: a copy's handlers would still update the goods table
    // of the original.
    Waybill()
    {
        // Volume, VW and CW are calculated fields. They come from this event and the tests never
        // set them directly.
        dim.onCalcFields = [](DataSet& ds) { CalcDimFields(ds, kFactor); };
        // Both factors of the line total need the handler, since either may be typed last. In
        // addGoods it first runs while RateCharge is still unset, and the second run gives the
        // final Total.
        goods.fieldByName(QStringLiteral("ChargeableWeight"))->onChange
            = [this](Field&) { UpdateGoodsLineTotal(goods); };
        goods.fieldByName(QStringLiteral("RateCharge"))->onChange
            = [this](Field&) { UpdateGoodsLineTotal(goods); };
        // Runs as the record is posted, so Agent is decided from the complete Code and addCharge
        // has no need to set it.
        other.beforePost = [](DataSet& ds) { AgentFromCode(ds); };
        // The casts give the braced list one element type. Without them the compiler cannot deduce
        // DataSet* from four MemTable pointers.
        for (DataSet* ds : {static_cast<DataSet*>(&master), static_cast<DataSet*>(&goods),
                 static_cast<DataSet*>(&other), static_cast<DataSet*>(&dim)})
            ds->open();
        // The calculations write into the current master record, so one empty record is created
        // and posted here. The master therefore starts in browse state.
        master.append();
        master.post();
    }
    // Takes whole pieces and centimetres, with TW as text. The line is posted, so dimAt can read
    // the calculated fields of the stored record afterwards.
    void addDim(int pcs, int l, int b, int h, const char* tw)
    {
        dim.append();
        dim.fieldByName(QStringLiteral("Pcs"))->setAsInteger(pcs);
        dim.fieldByName(QStringLiteral("Length"))->setAsInteger(l);
        dim.fieldByName(QStringLiteral("Breadth"))->setAsInteger(b);
        dim.fieldByName(QStringLiteral("Height"))->setAsInteger(h);
        dim.fieldByName(QStringLiteral("TW"))->setAsCurrency(C(tw));
        dim.post();
    }
    void addGoods(const char* cw, const char* rate)
    {
        goods.append();
        goods.fieldByName(QStringLiteral("ChargeableWeight"))->setAsCurrency(C(cw));
        goods.fieldByName(QStringLiteral("RateCharge"))->setAsCurrency(C(rate));
        goods.post();
    }
    // Leaves Agent unset on purpose: the beforePost event derives it from the code, as it would
    // for a charge typed without it.
    void addCharge(const char* code, const char* price)
    {
        other.append();
        other.fieldByName(QStringLiteral("Code"))->setAsString(QLatin1String(code));
        other.fieldByName(QStringLiteral("Price"))->setAsCurrency(C(price));
        other.post();
    }
    // Opens the record for editing if needed and leaves it open, so several calls build up one
    // edit. A test that needs a posted record has to call master.post() itself.
    void setMaster(const char* field, const Value& v)
    {
        if (!master.isEditing())
            master.edit();
        master.fieldByName(QLatin1String(field))->setValue(v);
    }
    // Null gives the word "empty", which keeps it apart from a field that holds an empty string.
    // The PP rows rely on this: DataRD_10 is expected as "" and not as "empty".
    QString m(const char* field) const
    {
        const Field* f = master.fieldByName(QLatin1String(field));
        return f->isNull() ? QStringLiteral("empty") : f->asString();
    }
    // The money version of m. It tells an empty box from one holding zero, and the tests expect
    // both: in collect mode ccOtherAgent is "0" while the prepaid boxes are "empty".
    QString mc(const char* field) const
    {
        const Field* f = master.fieldByName(QLatin1String(field));
        return f->isNull() ? QStringLiteral("empty") : T(f->asCurrency());
    }
    // Reads by zero-based record number, so the result does not depend on where the cursor stands.
    QString dimAt(int record, const char* field) const
    {
        return T(dim.value(record, QLatin1String(field)).toCurrency());
    }
    // SumCharges is an argument, so it finishes before UpdateTotals starts. If a sum goes beyond
    // the money range, the exception leaves before any box is written.
    void totals() { UpdateTotals(master, SumCharges(goods, other, master)); }
};

using Example = std::function<QString()>;

} // namespace

// Qt Test stores column values by their metatype, so both function types must be declared, at
// global scope, before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Example)
Q_DECLARE_METATYPE(std::function<void(Waybill&)>)

class tst_uAwbCalc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs slots by name: it calls the slot ending in _data first and then runs the plain
    // slot once for each row. Renaming one of a pair means renaming the other.
    void workedExamples_data();
    void workedExamples();
    void roundings_data();
    void roundings();
    void chgsCode_data();
    void chgsCode();
    void plausibleDimensionLineComputesIn64Bits();
    void beyondMoneyRangeNamesTheFieldAndChangesNothing_data();
    void beyondMoneyRangeNamesTheFieldAndChangesNothing();
    void dimensionLineBeyondRangeKeepsCalculatedFieldsEmpty();
    void emptyChgsRecomputesBothTotalsAsColumnSums();
    void collectModeMovesValuationAndTaxToCollect();
    void lockedWaybillKeepsItsBoxes();
    void agentFromCodeRules_data();
    void agentFromCodeRules();
    void sumsKeepTheCursors();
};

void tst_uAwbCalc::workedExamples_data()
{
    QTest::addColumn<Example>("example");
    QTest::addColumn<QString>("expected");

    // The calculation for one line: 2 x 120 x 80 x 100 is 1 920 000 cm3, or 1.92 m3. Times
    // 166.6667 that is 320.000064, kept as 320.0001 in four decimals. This is above the TW of 300,
    // so CW takes it.
    auto dimLine = [](const char* field) {
        return Example([field] {
            Waybill w;
            w.addDim(2, 120, 80, 100, "300");
            return w.dimAt(0, field);
        });
    };
    QTest::newRow("2 x 120x80x100 cm: volume") << dimLine("Volume") << "1.92";
    QTest::newRow("... volume weight 1.92 x 166.6667") << dimLine("VW") << "320.0001";
    QTest::newRow("... chargeable weight, VW above TW 300") << dimLine("CW") << "320.0001";
    // Same line, but through the totals written to the master. CWTotal is rounded to whole units,
    // so 320.0001 becomes 320, while VolTotal keeps its decimals.
    auto dimTotal = [](const char* field) {
        return Example([field] {
            Waybill w;
            w.addDim(2, 120, 80, 100, "300");
            UpdateDimTotals(w.dim, w.master);
            return w.mc(field);
        });
    };
    QTest::newRow("... CWTotal") << dimTotal("CWTotal") << "320";
    QTest::newRow("... VolTotal") << dimTotal("VolTotal") << "1.92";
    // Lines without dimensions have CW = TW.
    auto cwTotal = [](const char* a, const char* b) {
        return Example([a, b] {
            Waybill w;
            w.addDim(0, 0, 0, 0, a);
            w.addDim(0, 0, 0, 0, b);
            return T(CalcDimTotals(w.dim).CWTotal);
        });
    };
    // The sum is rounded, not the lines. Here 12.5 goes to the even 12. In the next row 13.5 goes
    // to 14, whereas rounding 13.25 and 0.25 separately would give 13.
    QTest::newRow("CWTotal 12.25 + 0.25 (half to even, down)") << cwTotal("12.25", "0.25") << "12";
    QTest::newRow("CWTotal 13.25 + 0.25 (half to even, up)") << cwTotal("13.25", "0.25") << "14";
    // One cubic metre weighs exactly the factor, 166.6667, so both weights are equal. The row pins
    // the boundary of the comparison.
    QTest::newRow("TW equal to VW takes TW") << Example([] {
        Waybill w;
        w.addDim(1, 100, 100, 100, "166.6667");
        return w.dimAt(0, "CW") + QLatin1Char('/') + w.dimAt(0, "VW");
    }) << "166.6667/166.6667";
    auto goods = [](const char* cw, const char* rate) {
        return Example([cw, rate] {
            Waybill w;
            w.addGoods(cw, rate);
            return T(w.goods.fieldByName(QStringLiteral("Total"))->asCurrency());
        });
    };
    QTest::newRow("goods 320 x 1.2345") << goods("320", "1.2345") << "395.04";
    // The exact product 0.00005 lies halfway between 0 and 0.0001 and goes to the even last digit,
    // 0. In the next row 0.00015 lies between 0.0001 and 0.0002 and goes to 0.0002.
    QTest::newRow("goods 0.5 x 0.0001 (half to even)") << goods("0.5", "0.0001") << "0";
    QTest::newRow("goods 1.5 x 0.0001 (half to even)") << goods("1.5", "0.0001") << "0.0002";
    // XX has no third letter, so its Agent stays empty and the charge counts for the carrier: 20
    // for the agent, 30 + 5 for the carrier.
    QTest::newRow("other charges MYA 20, AWC 30, XX 5") << Example([] {
        Waybill w;
        w.addCharge("MYA", "20");
        w.addCharge("AWC", "30");
        w.addCharge("XX", "5");
        const ChargeSums s = SumCharges(w.goods, w.other, w.master);
        return T(s.CelkemAgent) + QLatin1Char('/') + T(s.CelkemCarrier);
    }) << "20/35";
    // PP: goods 100, agent 20, carrier 30, collect valuation 5 typed earlier, no tax.
    auto pp = [](const char* field) {
        // The lambda keeps only the pointer to the field name. That is enough because the names
        // are string literals, which outlive the data function.
        return Example([field] {
            Waybill w;
            w.addGoods("100", "1");
            w.addCharge("MYA", "20");
            w.addCharge("AWC", "30");
            // Typed into the collect column although the mode is prepaid, so the rows can show the
            // amount moving to ppValuationCharge and its old box being emptied.
            w.setMaster("ccValuationCharge", Currency::fromInt(5));
            w.setMaster("DataRD_8", "PP");
            SetIndicators(w.master);
            w.totals();
            return QLatin1String(field).startsWith(QLatin1String("DataRD")) ? w.m(field) : w.mc(field);
        });
    };
    // The total is 100 + 5 + 20 + 30 = 155. Nobody typed a tax, so ppTax stays empty and does not
    // become 0.
    const std::pair<const char*, const char*> ppRows[] = {{"ppWeightCharge", "100"},
        {"ppValuationCharge", "5"}, {"ppOtherAgent", "20"}, {"ppOtherCarrier", "30"}, {"ppTax", "empty"},
        {"ppTotal", "155"}, {"ccWeightCharge", "empty"}, {"ccValuationCharge", "empty"},
        {"ccOtherAgent", "empty"}, {"ccOtherCarrier", "empty"}, {"ccTotal", "empty"}, {"DataRD_9", "P"},
        {"DataRD_10", ""}, {"DataRD_11", "P"}, {"DataRD_12", ""}};
    for (const auto& [field, value] : ppRows)
        QTest::newRow(qPrintable(QStringLiteral("PP: ") + QLatin1String(field))) << pp(field) << value;
    // The code must match exactly. Text in lower case leaves the waybill without a payment mode,
    // so its charges are not distributed to either column.
    QTest::newRow("lower-case pp read from a file is no payment mode") << Example([] {
        Waybill w;
        w.setMaster("DataRD_8", "pp");
        return QString::number(SumCharges(w.goods, w.other, w.master).CHGSCode);
    }) << QString::number(chgsNull);
}

void tst_uAwbCalc::workedExamples()
{
    QFETCH(Example, example);
    QFETCH(QString, expected);
    QCOMPARE(example(), expected);
}

void tst_uAwbCalc::roundings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("twoDecimals");
    QTest::newRow("12.5") << "12.5"
                          << "12"
                          << "12.5";
    QTest::newRow("13.5") << "13.5"
                          << "14"
                          << "13.5";
    QTest::newRow("0.125") << "0.125"
                           << "0"
                           << "0.13";
    QTest::newRow("0.135") << "0.135"
                           << "0"
                           << "0.14";
    QTest::newRow("0.1249") << "0.1249"
                            << "0"
                            << "0.12";
    // A negative half moves away from zero as well, to -0.13. Rounded to a whole number the result
    // is a plain 0 without a minus sign.
    QTest::newRow("-0.125") << "-0.125"
                            << "0"
                            << "-0.13";
    QTest::newRow("-2.5") << "-2.5"
                          << "-2"
                          << "-2.5";
    // Just over a half is no tie, so it goes up to 3 even though 2 is the even neighbour.
    QTest::newRow("2.5001") << "2.5001"
                            << "3"
                            << "2.5";
}

void tst_uAwbCalc::roundings()
{
    QFETCH(QString, value);
    QFETCH(QString, whole);
    QFETCH(QString, twoDecimals);
    const Currency v = C(value.toLatin1().constData());
    QCOMPARE(T(RoundToWholeHalfEven(v)), whole);
    QCOMPARE(T(RoundTo2HalfAway(v)), twoDecimals);
}

void tst_uAwbCalc::chgsCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("mode");
    // The texts of DataRD_9 to DataRD_12 joined by commas: "P,,P," has P in the first and third,
    // ",C,,C" has C in the second and fourth.
    QTest::addColumn<QString>("indicators");
    QTest::newRow("PP") << "PP" << int(chgsPP) << "P,,P,";
    QTest::newRow("CC") << "CC" << int(chgsCC) << ",C,,C";
    QTest::newRow("empty") << "" << int(chgsNull) << ",,,";
    QTest::newRow("pp lower case") << "pp" << int(chgsNull) << ",,,";
    QTest::newRow("Cc") << "Cc" << int(chgsNull) << ",,,";
    // A trailing blank is not trimmed before the comparison.
    QTest::newRow("PP with blank") << "PP " << int(chgsNull) << ",,,";
}

void tst_uAwbCalc::chgsCode()
{
    QFETCH(QString, code);
    QFETCH(int, mode);
    QFETCH(QString, indicators);
    Waybill w;
    // Old marks are put in first, to show that SetIndicators overwrites them. With no payment mode
    // the expected ",,," proves that they are cleared too.
    w.setMaster("DataRD_9", "x");
    w.setMaster("DataRD_10", "x");
    w.setMaster("DataRD_8", code);
    QCOMPARE(int(CHGSCodeOf(code)), mode);
    SetIndicators(w.master);
    QStringList got;
    for (const char* f : {"DataRD_9", "DataRD_10", "DataRD_11", "DataRD_12"})
        got << w.master.fieldByName(QLatin1String(f))->asString();
    QCOMPARE(got.join(QLatin1Char(',')), indicators);
}

void tst_uAwbCalc::plausibleDimensionLineComputesIn64Bits()
{
    // 3000 x 120 x 80 x 100 = 2 880 000 000 cm3: beyond 32 bits.
    Waybill w;
    // A signed 32-bit product ends at 2 147 483 647. The volume is 2880 m3, and 2880 x 166.6667 =
    // 480000.096 is exact in four decimals, so no rounding hides an error.
    w.addDim(3000, 120, 80, 100, "0");
    QCOMPARE(w.dimAt(0, "Volume"), QStringLiteral("2880"));
    QCOMPARE(w.dimAt(0, "VW"), QStringLiteral("480000.096"));
    QCOMPARE(w.dimAt(0, "CW"), QStringLiteral("480000.096"));
    UpdateDimTotals(w.dim, w.master);
    QCOMPARE(w.mc("CWTotal"), QStringLiteral("480000"));
    QCOMPARE(w.mc("VolTotal"), QStringLiteral("2880"));
}

void tst_uAwbCalc::beyondMoneyRangeNamesTheFieldAndChangesNothing_data()
{
    using Action = std::function<void(Waybill&)>;
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("field");
    // Still fits an int, so each factor is a legal field value and only the products go out of
    // range.
    const int big = 2000000000;
    QTest::newRow("dimension product beyond 64 bits")
        << Action([big](Waybill&) { CalcDimLine(big, big, big, big, Currency(), kFactor); }) << "Volume";
    // The product is 8 x 10^18, just inside 64 bits, so the volume passes. The volume weight would
    // be about 1.3 x 10^15, above the money limit of about 9.22 x 10^14.
    QTest::newRow("volume weight beyond the money range")
        << Action([big](Waybill&) { CalcDimLine(big, big, 2, 1, Currency(), kFactor); }) << "VW";
    QTest::newRow("goods total") << Action([](Waybill&) {
        GoodsLineTotal(Currency::fromInt(900000000000LL), Currency::fromInt(10000));
    }) << "Total";
    // Each line fits on its own; only their sum of 10^15 does not. The name carries no pp or cc,
    // since the sum is formed before it belongs to a column.
    QTest::newRow("sum of goods totals") << Action([](Waybill& w) {
        w.addGoods("500000000000000", "1");
        w.addGoods("500000000000000", "1");
        w.totals();
    }) << "WeightCharge";
    QTest::newRow("sum of agent charges") << Action([](Waybill& w) {
        w.addCharge("MYA", "500000000000000");
        w.addCharge("MYA", "500000000000000");
        w.totals();
    }) << "OtherAgent";
    // No payment mode is set, so the total is the sum of the boxes as typed. The two boxes changed
    // here are not among those compared afterwards.
    QTest::newRow("box total") << Action([](Waybill& w) {
        w.setMaster("ppTax", Currency::fromInt(500000000000000LL));
        w.setMaster("ppValuationCharge", Currency::fromInt(500000000000000LL));
        w.totals();
    }) << "ppTotal";
    QTest::newRow("dimension totals") << Action([](Waybill& w) {
        w.addDim(0, 0, 0, 0, "500000000000000");
        w.addDim(0, 0, 0, 0, "500000000000000");
        UpdateDimTotals(w.dim, w.master);
    }) << "CWTotal";
}

void tst_uAwbCalc::beyondMoneyRangeNamesTheFieldAndChangesNothing()
{
    using Action = std::function<void(Waybill&)>;
    QFETCH(Action, action);
    QFETCH(QString, field);
    Waybill w;
    // Known values are posted first, so before reads "7empty3". A calculation that wrote one box
    // and then failed on a later one would change this text.
    w.setMaster("ppWeightCharge", Currency::fromInt(7));
    w.setMaster("CWTotal", Currency::fromInt(3));
    w.master.post();
    const QString before = w.mc("ppWeightCharge") + w.mc("ppTotal") + w.mc("CWTotal");
    try {
        action(w);
        // Reached only if the action raised nothing. QFAIL records the failure and leaves the test
        // function.
        QFAIL("no error");
    } catch (const EErrorVx& e) {
        // The quotes are part of the search, so 'Total' is not satisfied by a message about
        // 'ppTotal' or 'CWTotal'.
        QVERIFY2(
            e.message().contains(QLatin1Char('\'') + field + QLatin1Char('\'')), qPrintable(e.message()));
        QCOMPARE(e.Ikona(), 16);
    }
    QCOMPARE(w.mc("ppWeightCharge") + w.mc("ppTotal") + w.mc("CWTotal"), before);
}

void tst_uAwbCalc::dimensionLineBeyondRangeKeepsCalculatedFieldsEmpty()
{
    Waybill w;
    // Posting must not raise an error here: the calculation event leaves Volume and CW null when
    // the line is out of range. An exception would fail the test at this call.
    w.addDim(2000000000, 2000000000, 2000000000, 2000000000, "5");
    QVERIFY(w.dim.value(0, QStringLiteral("Volume")).isNull());
    QVERIFY(w.dim.value(0, QStringLiteral("CW")).isNull());
    w.dim.first();
    w.dim.edit();
    // The explicit check on the record being edited does report the problem that the calculated
    // fields pass over in silence.
    QVERIFY_THROWS_EXCEPTION(EErrorVx, CheckDimRecord(w.dim, kFactor));
}

void tst_uAwbCalc::emptyChgsRecomputesBothTotalsAsColumnSums()
{
    Waybill w;
    w.addGoods("100", "1");
    // The first element spells out std::pair so that the type of the list can be deduced. Both
    // totals start at a wrong 99, to show that they are recomputed and not kept.
    for (const auto& [f, v] :
        {std::pair{"ppWeightCharge", 1}, {"ppValuationCharge", 2}, {"ppTax", 3}, {"ppOtherAgent", 4},
            {"ppOtherCarrier", 5}, {"ppTotal", 99}, {"ccWeightCharge", 10}, {"ccTax", 20}, {"ccTotal", 99}})
        w.setMaster(f, Currency::fromInt(v));
    w.totals();
    // 1 + 2 + 3 + 4 + 5 = 15, and in the collect column 10 + 20 = 30 with its empty boxes adding
    // nothing. The goods total of 100 is not brought in without a payment mode.
    QCOMPARE(w.mc("ppTotal"), QStringLiteral("15"));
    QCOMPARE(w.mc("ccTotal"), QStringLiteral("30"));
    // The boxes themselves are the clerk's: nothing else moves.
    QCOMPARE(w.mc("ppWeightCharge"), QStringLiteral("1"));
    QCOMPARE(w.mc("ccOtherAgent"), QStringLiteral("empty"));
}

void tst_uAwbCalc::collectModeMovesValuationAndTaxToCollect()
{
    Waybill w;
    w.addGoods("10", "2");
    w.addCharge("ABC", "3");
    w.setMaster("ppValuationCharge", Currency::fromInt(4));
    w.setMaster("ppTax", Currency::fromInt(6));
    // Both columns hold a tax. The expected ccTax of 6 shows that the amount moved from the
    // prepaid side replaces the 1 already there; they are not added.
    w.setMaster("ccTax", Currency::fromInt(1));
    w.setMaster("ppTotal", Currency::fromInt(50));
    w.setMaster("DataRD_8", "CC");
    w.totals();
    QCOMPARE(w.mc("ccWeightCharge"), QStringLiteral("20"));
    QCOMPARE(w.mc("ccValuationCharge"), QStringLiteral("4"));
    QCOMPARE(w.mc("ccTax"), QStringLiteral("6"));
    QCOMPARE(w.mc("ccOtherCarrier"), QStringLiteral("3"));
    QCOMPARE(w.mc("ccOtherAgent"), QStringLiteral("0"));
    // 20 for the goods, 4 valuation, 6 tax, 3 carrier and 0 agent. The old ppTotal of 50 plays no
    // part and is emptied with its column.
    QCOMPARE(w.mc("ccTotal"), QStringLiteral("33"));
    for (const char* f :
        {"ppWeightCharge", "ppValuationCharge", "ppTax", "ppOtherAgent", "ppOtherCarrier", "ppTotal"})
        QCOMPARE(w.mc(f), QStringLiteral("empty"));
}

void tst_uAwbCalc::lockedWaybillKeepsItsBoxes()
{
    Waybill w;
    w.setMaster("Lock", true);
    w.setMaster("DataRD_8", "PP");
    // Posted so that the state check below means something: totals must not even open a locked
    // record for editing.
    w.master.post();
    w.addGoods("10", "2");
    // The lock guards the master's boxes only. The line total on the goods table is still
    // calculated.
    QCOMPARE(w.goods.fieldByName(QStringLiteral("Total"))->asString(), QStringLiteral("20"));
    w.totals();
    QCOMPARE(w.mc("ppWeightCharge"), QStringLiteral("empty"));
    QCOMPARE(w.master.state(), dsBrowse);
    // An empty Lock is not locked.
    w.setMaster("Lock", Value::null());
    w.totals();
    QCOMPARE(w.mc("ppWeightCharge"), QStringLiteral("20"));
}

void tst_uAwbCalc::agentFromCodeRules_data()
{
    QTest::addColumn<QString>("code");
    // An invalid QVariant means that Agent is left unset before posting.
    QTest::addColumn<QVariant>("agentBefore");
    QTest::addColumn<QString>("agentAfter");
    QTest::newRow("third A") << "MYA" << QVariant() << "True";
    QTest::newRow("third a") << "mya" << QVariant() << "True";
    QTest::newRow("third C") << "AWC" << QVariant() << "False";
    QTest::newRow("third c") << "awc" << QVariant() << "False";
    QTest::newRow("other letter") << "AWX" << QVariant() << "empty";
    // The code ends in A but has only two characters. The rule looks at the third one, so Agent
    // stays empty.
    QTest::newRow("short code") << "XA" << QVariant() << "empty";
    // The third letter C would give False. The True set beforehand wins.
    QTest::newRow("set stays") << "MYC" << QVariant(true) << "True";
}

void tst_uAwbCalc::agentFromCodeRules()
{
    QFETCH(QString, code);
    QFETCH(QVariant, agentBefore);
    QFETCH(QString, agentAfter);
    Waybill w;
    // Does not use addCharge, because Agent may have to be set between append and post.
    w.other.append();
    w.other.fieldByName(QStringLiteral("Code"))->setAsString(code);
    if (agentBefore.isValid())
        w.other.fieldByName(QStringLiteral("Agent"))->setAsBoolean(agentBefore.toBool());
    w.other.post();
    const Value v = w.other.value(0, QStringLiteral("Agent"));
    QCOMPARE(v.isNull() ? QStringLiteral("empty")
                        : (v.toBool() ? QStringLiteral("True") : QStringLiteral("False")),
        agentAfter);
}

void tst_uAwbCalc::sumsKeepTheCursors()
{
    Waybill w;
    w.addGoods("1", "1");
    w.addGoods("2", "1");
    w.addCharge("MYA", "1");
    w.addCharge("MYC", "2");
    // Adding records leaves the cursors further on, so both are put on the first one. Summing
    // walks the tables, and a user's current row must not jump because of it; recNo counts from 1.
    w.goods.first();
    w.other.first();
    const ChargeSums s = SumCharges(w.goods, w.other, w.master);
    QCOMPARE(T(s.Celkem), QStringLiteral("3"));
    QCOMPARE(w.goods.recNo(), 1);
    QCOMPARE(w.other.recNo(), 1);
}

// Runs without a GUI application. The moc file is included after it because the test class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_uAwbCalc)
#include "tst_uAwbCalc.moc"
