// The AWB form: its tables, their display and input rules, the calculation events, change
// tracking and the close decision.
#include "uAwb.h"

#include "AppUtilsVx.h"
#include "gui/GuardedCall.h"
#include "SysUtilsVx.h"
#include "dbUtilsVx.h"
#include "core/Format.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbCheckBox.h"
#include "gui/FormStateStore.h"
#include "uAwbUtils.h"
#include "uTab.h"
#include "uTabForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <utility>

namespace {

const char* const kChargeFields[]
    = {"ppWeightCharge", "ccWeightCharge", "ppValuationCharge", "ccValuationCharge", "ppTax", "ccTax",
        "ppOtherAgent", "ccOtherAgent", "ppOtherCarrier", "ccOtherCarrier", "ppTotal", "ccTotal"};

QString NullAs(const Field& f, const QString& empty, const std::function<QString()>& text)
{
    return f.isNull() ? empty : text();
}

} // namespace

TfAwb::TfAwb(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fAwb"));
    InitTables();
    InitFieldTexts();
    InitChangeTracking();
    InitCalculations();
    BuildForm();
    FFocusConnection = GuardedConnect(qApp, &QApplication::focusChanged, this,
        [this](QWidget* old, QWidget* now) { FocusLeavesGrid(old, now); });
    setWindowTitle(QStringLiteral("Air waybill"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    InitComponents();

    // "With background" is remembered between runs in the form-state file.
    PropStorageEh1 = std::make_unique<FormStateStore>(this, &FormStateStorage());
    PropStorageEh1->addStoredProp(QStringLiteral("Panel1.JvCheckBox1.<P>.Checked"));
    PropStorageEh1->load();

    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentWidget(tsGoods);
    // The clerk types into the first field of the form when it opens.
    ControlOf(QStringLiteral("NameShipper"))->setFocus(Qt::OtherFocusReason);
    SetRes(false);
}

TfAwb::~TfAwb()
{
    disconnect(FFocusConnection);
    // Saved while the check box still exists.
    try {
        PropStorageEh1.reset();
    } catch (...) {
    }
}

void TfAwb::SetLockEvent(bool value)
{
    if (value && !FLockEvent)
        FStoredDimTotals.reset();
    const bool loaded = !value && FLockEvent;
    FLockEvent = value;
    if (loaded && FStoredDimTotals) {
        const auto stored = *FStoredDimTotals;
        FStoredDimTotals.reset();
        DimTotalsRecomputed(stored.first, stored.second);
    }
}

void TfAwb::DimTotalsRecomputed(const Value& storedCw, const Value& storedVol)
{
    // A total that the document did not store is no stored value to differ from.
    const auto [cw, vol] = DimTotals();
    if ((storedCw.isEmptyOrNull() || storedCw == cw) && (storedVol.isEmptyOrNull() || storedVol == vol))
        return;
    DoZmena(true);
    // The goods lines that carry the saved chargeable weight of the dimensions follow the new
    // one, so that what prints (the goods, their charges and "AS VOL") is one set of figures.
    int carried = 0;
    if (!storedCw.isEmptyOrNull() && !(storedCw == cw)) {
        const Currency oldCw = storedCw.toCurrency();
        const Currency newCw = cw.isEmptyOrNull() ? Currency() : cw.toCurrency();
        Field* goodsCw = mdGoods->fieldByName(QStringLiteral("ChargeableWeight"));
        const Bookmark current = mdGoods->bookmark();
        for (mdGoods->first(); !mdGoods->eof(); mdGoods->next()) {
            if (goodsCw->isNull() || !(goodsCw->asCurrency() == oldCw))
                continue;
            mdGoods->edit();
            goodsCw->setAsCurrency(newCw);
            mdGoods->post();
            ++carried;
        }
        if (current && mdGoods->bookmarkValid(current))
            mdGoods->gotoBookmark(current);
        else
            mdGoods->first();
    }
    const auto text
        = [](const Value& v) { return v.isEmptyOrNull() ? QStringLiteral("0") : CurrToStr(v.toCurrency()); };
    FDimFactorNotice
        = Format(QStringLiteral("The dimension lines of this waybill follow the current dimension "
                                "factor %s: %s kg, %s cbm (saved with %s kg, %s cbm)."),
            {CurrToStr(Settings().DimFactor), text(cw), text(vol), text(storedCw), text(storedVol)});
    if (carried > 0)
        FDimFactorNotice
            += Format(QStringLiteral("\r\n\r\nThe chargeable weight of the goods (%s kg) follows them, "
                                     "and so do the charges."),
                {text(cw)});
}

void TfAwb::AfterFirstShow()
{
    // Told once, as the form opens; saving is asked on closing as for any change.
    if (FDimFactorNotice.isEmpty())
        return;
    const QString notice = std::exchange(FDimFactorNotice, QString());
    ShowMessageBox(notice, MB_OK | MB_ICONINFORMATION);
}

std::pair<Value, Value> TfAwb::DimTotals() const
{
    return {md1->fieldByName(QStringLiteral("CWTotal"))->value(),
        md1->fieldByName(QStringLiteral("VolTotal"))->value()};
}

TAppNG TfAwb::Settings()
{
    return Tab ? Tab->AppNG() : TAppNG();
}

QWidget* TfAwb::ControlOf(const QString& fieldName) const
{
    return FControls.value(fieldName);
}

// ---- tables ----

void TfAwb::InitTables()
{
    const QList<FieldDef>* defs[4]
        = {&AwbMasterFieldDefs(), &AwbGoodsFieldDefs(), &AwbOtherChargesFieldDefs(), &AwbDimFieldDefs()};
    // Children of the form, so that they outlive its controls (see TFormVx).
    MemTable* tables[4];
    for (int i = 0; i < 4; ++i) {
        tables[i] = new MemTable(this);
        tables[i]->addFields(*defs[i]);
    }
    md1 = tables[0];
    mdGoods = tables[1];
    mdOtherCharges = tables[2];
    mdDim = tables[3];
    ds1 = new DataSource(md1, this);
    dsGoods = new DataSource(mdGoods, this);
    dsOtherCharges = new DataSource(mdOtherCharges, this);
    dsDim = new DataSource(mdDim, this);
    for (MemTable* t : tables)
        t->open();
}

void TfAwb::InitFieldTexts()
{
    // Goods: numbers in their shortest form, an empty value as 0.
    mdGoods->fieldByName(QStringLiteral("PCS"))->onGetText = [](Field& f, QString& text, bool) {
        text = NullAs(f, QStringLiteral("0"), [&] { return QString::number(f.asLargeInt()); });
    };
    for (const char* name : {"Weight", "ChargeableWeight", "RateCharge"})
        mdGoods->fieldByName(QLatin1String(name))->onGetText = [](Field& f, QString& text, bool) {
            text = NullAs(f, QStringLiteral("0"), [&] { return CurrToStr(f.asCurrency()); });
        };
    mdGoods->fieldByName(QStringLiteral("Total"))->onGetText = [](Field& f, QString& text, bool) {
        text = FormatCurr(QStringLiteral("0.00"), f.isNull() ? Currency() : f.asCurrency());
    };

    // Other charges: due agent or carrier, an empty value shows as carrier.
    Field* agent = mdOtherCharges->fieldByName(QStringLiteral("Agent"));
    agent->onGetText = [](Field& f, QString& text, bool) {
        text = !f.isNull() && f.asBoolean() ? QStringLiteral("Agent") : QStringLiteral("Carrier");
    };
    agent->onSetText = [](Field& f, const QString& text) {
        if (text.trimmed().isEmpty())
            f.clear();
        else
            f.setAsBoolean(text.trimmed().compare(QLatin1String("Agent"), Qt::CaseInsensitive) == 0);
    };

    // The weight charge and total of a side stay empty while the other side pays; with
    // "AS AGREED" checked they show that text instead of the amount.
    for (const char* name : {"ppWeightCharge", "ppTotal", "ccWeightCharge", "ccTotal"}) {
        const TCHGSCode otherSide = name[0] == 'p' ? chgsCC : chgsPP;
        md1->fieldByName(QLatin1String(name))->onGetText
            = [this, otherSide](Field& f, QString& text, bool display) {
                  if (FCHGSCode == otherSide)
                      text.clear();
                  else if (display && DBHBEUseAsAgreed && DBHBEUseAsAgreed->isChecked())
                      text = QStringLiteral("AS AGREED");
                  else
                      text = FormatCurr(QStringLiteral("0.00"), f.isNull() ? Currency() : f.asCurrency());
              };
    }
    // The charge boxes take only a number; an empty text is refused too.
    for (const char* name : kChargeFields)
        md1->fieldByName(QLatin1String(name))->onSetText = [](Field& f, const QString& text) {
            Currency c;
            if (!TryStrToCurr(text, c))
                RaiseErrorVx(Format(QStringLiteral("'%s' is not a valid floating point value for field '%s'"),
                                 {text, f.displayLabel()}),
                    64);
            f.setAsCurrency(c);
        };
    md1->fieldByName(QStringLiteral("AgentDate"))->onGetText = [](Field& f, QString& text, bool) {
        text = !f.isNull() && f.asDateTime() > 0 ? DateToStr(f.asDateTime()) : QString();
    };
}

// ---- change tracking and deleting ----

void TfAwb::OpenDocument(const QString& text, bool modified)
{
    SetLockEvent(true);
    ReadAwbDocument(text, *md1, false, mdDim, mdOtherCharges, mdGoods);
    mdGoods->first();
    mdOtherCharges->first();
    mdDim->first();
    DoZmena(modified);
    SetLockEvent(false);
}

void TfAwb::RecordChange()
{
    if (!FLockEvent)
        DoZmena(true);
}

void TfAwb::ConfirmDelete()
{
    if (ShowMessageBox(QStringLiteral("Delete record?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        throw EAbort(QStringLiteral("Operation aborted"));
    DoZmena(true);
}

void TfAwb::InitChangeTracking()
{
    md1->afterEdit = [this](DataSet&) { RecordChange(); };
    mdGoods->afterEdit = [this](DataSet&) { RecordChange(); };
    mdOtherCharges->afterEdit = [this](DataSet&) { RecordChange(); };
    mdDim->afterEdit = [this](DataSet&) { RecordChange(); };
    // A new dimension line is a change as soon as it is inserted. A new goods or other-charge
    // line is one once it is posted (see InitCalculations): one cancelled before that leaves
    // the document as it was, and a locked waybill's charge boxes, which would otherwise record
    // it, stay alone.
    mdDim->afterInsert = [this](DataSet&) { RecordChange(); };
    mdGoods->beforeDelete = [this](DataSet&) { ConfirmDelete(); };
    mdOtherCharges->beforeDelete = [this](DataSet&) { ConfirmDelete(); };
    mdDim->beforeDelete = [this](DataSet&) { ConfirmDelete(); };
}

// ---- calculations ----

void TfAwb::SumCharges()
{
    const ChargeSums sums = ::SumCharges(*mdGoods, *mdOtherCharges, *md1);
    FCelkem = sums.Celkem;
    FCelkemAgent = sums.CelkemAgent;
    FCelkemCarrier = sums.CelkemCarrier;
    const bool modeChanged = FCHGSCode != sums.CHGSCode;
    FCHGSCode = sums.CHGSCode;
    if (modeChanged)
        RefreshAgreedEdits();
}

void TfAwb::UpdateTotals()
{
    ChargeSums sums;
    sums.Celkem = FCelkem;
    sums.CelkemAgent = FCelkemAgent;
    sums.CelkemCarrier = FCelkemCarrier;
    sums.CHGSCode = FCHGSCode;
    ::UpdateTotals(*md1, sums);
}

void TfAwb::UpdateDimTotals()
{
    // The first totals of a loading document replace what the document stored.
    if (FLockEvent && !FStoredDimTotals)
        FStoredDimTotals = DimTotals();
    ::UpdateDimTotals(*mdDim, *md1);
}

void TfAwb::DetailLinesChanged()
{
    if (FLockEvent)
        return;
    SumCharges();
    UpdateTotals();
}

void TfAwb::InitCalculations()
{
    mdDim->onCalcFields = [](DataSet& ds) { CalcDimFields(ds, Settings().DimFactor); };
    // A dimension line that would not compute is refused as it is typed (while loading it only
    // keeps its calculated fields empty).
    for (const char* name : {"Pcs", "Length", "Breadth", "Height", "TW"})
        mdDim->fieldByName(QLatin1String(name))->onValidate = [this](Field& f) {
            if (!FLockEvent)
                CheckDimRecord(*f.dataSet(), Settings().DimFactor);
        };
    mdDim->afterPost = [this](DataSet&) { UpdateDimTotals(); };
    mdDim->afterDelete = [this](DataSet&) { UpdateDimTotals(); };

    // Goods line total: a rate or weight whose product leaves the money range is refused.
    for (const char* name : {"ChargeableWeight", "RateCharge"}) {
        Field* f = mdGoods->fieldByName(QLatin1String(name));
        f->onValidate = [this](Field& sender) {
            if (!FLockEvent) {
                DataSet& g = *sender.dataSet();
                const Field* cw = g.fieldByName(QStringLiteral("ChargeableWeight"));
                const Field* rate = g.fieldByName(QStringLiteral("RateCharge"));
                GoodsLineTotal(cw->isNull() ? Currency() : cw->asCurrency(),
                    rate->isNull() ? Currency() : rate->asCurrency());
            }
        };
        f->onChange = [this](Field& sender) {
            if (!FLockEvent)
                UpdateGoodsLineTotal(*sender.dataSet());
        };
    }
    mdGoods->afterPost = [this](DataSet&) {
        RecordChange();
        DetailLinesChanged();
    };
    mdOtherCharges->afterPost = mdGoods->afterPost;
    mdOtherCharges->beforePost = [](DataSet& ds) { AgentFromCode(ds); };
    // A deleted line leaves the sums at once, not only at the next post.
    mdGoods->afterDelete = [this](DataSet&) { DetailLinesChanged(); };
    mdOtherCharges->afterDelete = [this](DataSet&) { DetailLinesChanged(); };

    md1->fieldByName(QStringLiteral("DataRD_8"))->onChange = [this](Field&) {
        if (FLockEvent)
            return;
        SetIndicators(*md1);
        SumCharges();
        UpdateTotals();
    };
    // The totals follow an amount typed into a price box once it has reached its field, while
    // no payment mode is set.
    for (const char* name : {"ppWeightCharge", "ccWeightCharge", "ppValuationCharge", "ccValuationCharge",
             "ppTax", "ccTax", "ppOtherAgent", "ccOtherAgent", "ppOtherCarrier", "ccOtherCarrier"})
        md1->fieldByName(QLatin1String(name))->onChange = [this](Field&) {
            if (FCHGSCode == chgsNull && !FLockEvent)
                UpdateTotals();
        };
}

// ---- closing ----

bool TfAwb::ValidateAwb()
{
    if (md1->fieldByName(QStringLiteral("Identification"))->asString().isEmpty()) {
        ShowMessageBox(QStringLiteral("Field \"Identification\" must be filled in."), MB_OK | MB_ICONERROR);
        // The clerk types the missing identification next.
        ControlOf(QStringLiteral("Identification"))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

TCloseDecision TfAwb::CloseQuery(TCloseReason)
{
    // A text still being typed belongs to the document the question is about.
    CommitPendingEdit();
    if (!FZmena)
        return TCloseDecision::Close;
    // Cancel is the box's "&Back", which abandons the closing silently (EAbort).
    const int answer = ShowMessageBox(QStringLiteral("Save changes ?"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES)
        return TCloseDecision::Close;
    if (!ValidateAwb())
        return TCloseDecision::Keep;
    for (DataSet* ds : {static_cast<DataSet*>(md1), static_cast<DataSet*>(mdGoods),
             static_cast<DataSet*>(mdOtherCharges), static_cast<DataSet*>(mdDim)})
        PostIfEditing(ds);
    FZmena = false;
    return TCloseDecision::CloseConfirmed;
}
