#pragma once
// The FBL editing form: one bill of lading in one in-memory table.
// (Interface fixed for the main window; the form itself is being built.)

#include "uFormVx.h"

#include <memory>

class FormStateManager;
class MemTable;

class TfFbl : public TFormVx
{
    Q_OBJECT

public:
    explicit TfFbl(QWidget* AOwner = nullptr);
    ~TfFbl() override;

    bool LockEvent() const { return FLockEvent; }
    void SetLockEvent(bool value) { FLockEvent = value; }
    void DoZmena(bool B) { FZmena = B; }
    bool Zmena() const { return FZmena; }

    // The form-state storage that loads and saves the edits' remembered entries ("FS.ini").
    void SetPropStorageManager(const FormStateManager* manager) { FStateManager = manager; }

    // The bill of lading (one record); owned by the form, open from creation.
    MemTable* md1 = nullptr;

protected:
    bool FLockEvent = false;
    bool FZmena = false;
    const FormStateManager* FStateManager = nullptr;

private:
    std::unique_ptr<MemTable> FTable;
};
