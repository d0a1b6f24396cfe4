#pragma once
// The AWB editing form: one air waybill in four in-memory tables (the waybill, its goods lines,
// other charges and dimension lines), with the weight and charge calculations running as the
// clerk types, change tracking, the close decision and the print entry points.
//
// The caller opens a document with OpenDocument (or fills a new one under LockEvent), shows the
// form and writes the document only when Res is True.
//
// The form is spread over: uAwb.cpp (tables, their events, change tracking, closing),
// uAwbLayout.cpp (pages and controls), uAwbEvents.cpp (buttons, keys, printing).

#include "core/Currency.h"
#include "uAwbCalc.h"
#include "uFormVx.h"
#include "uTisk.h"

#include "core/Value.h"

#include <QMap>
#include <memory>
#include <optional>
#include <utility>

class MemTable;
class DataSource;
class DbCheckBox;
class DbComboBox;
class DbLineEdit;
class DbMemo;
class FormStateStore;
class QCheckBox;
class QPushButton;
class QTabWidget;
class TDBGridVx;
class TDBNavigatorVx;
class TUserDlg;
class Field;
struct TAppNG;

class TfAwb : public TFormVx {
    Q_OBJECT

public:
    explicit TfAwb(QWidget* AOwner = nullptr);
    ~TfAwb() override;

    // Set by the caller while it loads a document or fills a new one: no change tracking and
    // no recalculation meanwhile. The dimension lines are worked out anew with the current
    // dimension factor as they load; when that changes the stored totals ("AS VOL" of the
    // print), the end of the loading records an unsaved change, the goods lines that carry the
    // saved chargeable weight take the new one (their charges follow), and the form tells the
    // clerk once when it shows. What prints before closing is that one set of figures, and
    // the clerk is asked to save it on closing.
    bool LockEvent() const { return FLockEvent; }
    void SetLockEvent(bool value);
    // Records (True) or clears (False) unsaved changes.
    void DoZmena(bool B) { FZmena = B; }
    bool Zmena() const { return FZmena; }
    // Opens the form on a document text: reads it under LockEvent, puts each detail table at
    // its first line, sets the change flag to modified (true for a text that was never saved)
    // and lifts the lock last, so that a stored total that differs from the form's own still
    // counts as a change. Raises what the document reader raises on a damaged text.
    void OpenDocument(const QString& text, bool modified = false);

    // The waybill (one record), its goods lines, other charges and dimension lines; children
    // of the form, open from creation.
    MemTable* md1 = nullptr;
    MemTable* mdGoods = nullptr;
    MemTable* mdOtherCharges = nullptr;
    MemTable* mdDim = nullptr;

    // Sums the report driver reads: goods totals, other charges due agent and due carrier.
    Currency Celkem() const { return FCelkem; }
    Currency CelkemAgent() const { return FCelkemAgent; }
    Currency CelkemCarrier() const { return FCelkemCarrier; }
    // The payment mode as the last sum of the charges derived it (chgsNull until then).
    TCHGSCode CHGSCode() const { return FCHGSCode; }

    // The calculations as the form runs them (see uAwbCalc.h).
    void SumCharges();
    void UpdateTotals();
    void UpdateDimTotals();

    // ---- controls (named as the form names them) ----
    QTabWidget* PageControl1 = nullptr; // "Shipper", "Consignee", ...
    QTabWidget* PageControl2 = nullptr; // "Goods", "Other Charges", "Dimensions"
    QWidget* tsGoods = nullptr;
    QWidget* tsOtherCharges = nullptr;
    QWidget* tsDimensions = nullptr;
    TDBGridVx* DBGridVx1 = nullptr; // goods
    TDBGridVx* DBGridVx2 = nullptr; // other charges
    TDBGridVx* GridDim = nullptr; // dimensions
    TDBNavigatorVx* DBNavigatorV1 = nullptr;
    TDBNavigatorVx* DBNavigatorV2 = nullptr;
    TDBNavigatorVx* DBNavigatorVx1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnTiskPL = nullptr; // "&Print"
    QPushButton* BitBtn3 = nullptr; // "Pre&view"
    QPushButton* BitBtn4 = nullptr; // "&Export"
    QPushButton* BitBtn1 = nullptr; // "Goods" (dimension totals into goods)
    QCheckBox* JvCheckBox1 = nullptr; // "With background"
    DbCheckBox* DBHBEUseAsAgreed = nullptr; // "Use 'AS AGREED'"
    DbCheckBox* chkLock = nullptr; // "Lock"
    DbComboBox* cbCHGS = nullptr; // "CHGS Code" on DataRD_8
    DbMemo* memoAccountingInfo = nullptr;
    DbMemo* memoHandlingInfo = nullptr;
    DbMemo* memoGoods = nullptr;
    DbLineEdit* edCWTotal = nullptr;
    TUserDlg* UDGoods = nullptr;

    // The edit, memo, check box or combo box bound to a field of md1 (nullptr when none).
    QWidget* ControlOf(const QString& fieldName) const;

protected:
    TCloseDecision CloseQuery(TCloseReason Reason) override;
    void AfterFirstShow() override;

    bool FLockEvent = false;
    bool FZmena = false;
    Currency FCelkem;
    Currency FCelkemAgent;
    Currency FCelkemCarrier;
    TCHGSCode FCHGSCode = chgsNull;

private:
    // uAwb.cpp
    void InitTables();
    void InitFieldTexts();
    void InitChangeTracking();
    void InitCalculations();
    void ConfirmDelete();
    void RecordChange();
    bool ValidateAwb();
    void DetailLinesChanged();
    static TAppNG Settings();

    // uAwbLayout.cpp
    void BuildForm();
    QWidget* BuildAddressGroup();
    QWidget* BuildPricesGroup();
    QWidget* BuildFlightGroup();
    QWidget* BuildRoutingGroup();
    QWidget* BuildSignatureGroup();
    QWidget* BuildMemoGroup(const QString& caption, const QString& fieldName, DbMemo*& memo);
    QWidget* BuildDetailPages();
    QWidget* BuildBottomPanel();
    DbLineEdit* AddEdit(QWidget* parent, const QString& fieldName);
    void ShadeCalculatedColumns();

    // uAwbEvents.cpp
    void BitBtn1Click();
    void DBHBEUseAsAgreedClick();
    void RefreshAgreedEdits();
    void FocusLeavesGrid(QWidget* old, QWidget* now);
    void PrintAwbDocument(TTypTisku Mode);
    void ExportClick();

    DataSource* ds1 = nullptr;
    DataSource* dsGoods = nullptr;
    DataSource* dsOtherCharges = nullptr;
    DataSource* dsDim = nullptr;
    QMap<QString, QWidget*> FControls; // md1 field name -> control
    QList<DbLineEdit*> FAgreedEdits; // pp/cc WeightCharge and Total
    bool FInDetailChange = false;
    // The dimension totals of the document as stored, taken while it loads.
    std::optional<std::pair<Value, Value>> FStoredDimTotals;
    std::pair<Value, Value> DimTotals() const;
    void DimTotalsRecomputed(const Value& storedCw, const Value& storedVol);
    QString FDimFactorNotice; // shown once when the form first shows
    QMetaObject::Connection FFocusConnection; // focus leaving a grid posts its line
    std::unique_ptr<FormStateStore> PropStorageEh1;
};
