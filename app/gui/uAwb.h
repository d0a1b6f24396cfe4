#pragma once
// The AWB editing form: one air waybill in four in-memory tables.
// (Interface fixed for the main window and the report driver; the form itself is being built.)

#include "core/Currency.h"
#include "uFormVx.h"

#include <memory>

class MemTable;

class TfAwb : public TFormVx
{
    Q_OBJECT

public:
    explicit TfAwb(QWidget* AOwner = nullptr);
    ~TfAwb() override;

    // Set by the caller while it loads a document or fills a new one: no change tracking and
    // no recalculation meanwhile.
    bool LockEvent() const { return FLockEvent; }
    void SetLockEvent(bool value) { FLockEvent = value; }
    // Records (True) or clears (False) unsaved changes.
    void DoZmena(bool B) { FZmena = B; }
    bool Zmena() const { return FZmena; }

    // The waybill (one record), its goods lines, other charges and dimension lines; owned by
    // the form, open from creation.
    MemTable* md1 = nullptr;
    MemTable* mdGoods = nullptr;
    MemTable* mdOtherCharges = nullptr;
    MemTable* mdDim = nullptr;

    // Sums the report driver reads: goods totals, other charges due agent and due carrier.
    Currency Celkem() const { return FCelkem; }
    Currency CelkemAgent() const { return FCelkemAgent; }
    Currency CelkemCarrier() const { return FCelkemCarrier; }

protected:
    bool FLockEvent = false;
    bool FZmena = false;
    Currency FCelkem;
    Currency FCelkemAgent;
    Currency FCelkemCarrier;

private:
    std::unique_ptr<MemTable> FTables[4];
};
