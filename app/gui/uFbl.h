#pragma once
// The FBL editing form: one FIATA multimodal bill of lading in one in-memory table.
//
// The caller opens a document with OpenDocument (or defaults a new one under LockEvent), shows
// the form modally and writes the document only when Res is True. The
// form has no field check on saving: a changed document asks "Save changes?" on closing.
//
// The 31 address and transport edits remember what was typed into them; the lists live in
// the form-state storage ("FS.ini") under property paths such as
// "GroupBox2.DBEditEh23.<P>.MRUList.Items.Strings", and are loaded when the form is made and
// saved when it is freed, whether or not the document was saved.

#include "uFormVx.h"
#include "uTisk.h"

#include <QList>
#include <QString>
#include <memory>

class DataSource;
class DbComboBox;
class DbLineEdit;
class DbMemo;
class DbRadioGroup;
class FormStateManager;
class FormStateStore;
class MemTable;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TfFbl : public TFormVx {
    Q_OBJECT

public:
    explicit TfFbl(QWidget* AOwner = nullptr);
    ~TfFbl() override;

    bool LockEvent() const { return FLockEvent; }
    void SetLockEvent(bool value) { FLockEvent = value; }
    void DoZmena(bool B) { FZmena = B; }
    bool Zmena() const { return FZmena; }
    // Opens the form on a document text: reads it under LockEvent and sets the change flag to
    // modified (true for a text that was never saved). Raises what the document reader raises
    // on a damaged text.
    void OpenDocument(const QString& text, bool modified = false);

    // The form-state storage that loads and saves the edits' remembered entries ("FS.ini");
    // the data module's storage until another is set. Setting one loads the lists from it.
    void SetPropStorageManager(const FormStateManager* manager);

    // The bill of lading (one record); a child of the form, open from creation.
    MemTable* md1 = nullptr;

    // Prints, previews or exports the document with the layout of AKey (the template choice's
    // key) through the FBL driver's print, with the text being typed put into the document.
    void PrintFblDocument(int AKey, TTypTisku AMode);
    // The key of the chosen template (1 FIATA, 2 morvane, 3 KTV).
    int TemplateKey() const;

    // ---- controls (tests, screenshots) ----
    // The 31 edits with remembered entries, DBEditEh1 to DBEditEh31 in order.
    const QList<DbLineEdit*>& MruEdits() const { return FMruEdits; }
    DbLineEdit* Edit(const QString& AFieldName) const;
    DbLineEdit* blno() const { return FBlno; }
    DbMemo* TextDetail() const { return FTextDetail; }
    DbMemo* text4() const { return FText4; }
    DbRadioGroup* Insurance() const { return FInsurance; }
    QTabWidget* PageControl1() const { return FPageControl1; }
    DbComboBox* DBCBETemplate() const { return FTemplate; }
    QCheckBox* JvCheckBox1() const { return FBackground; }
    QPushButton* btnOk() const { return FBtnOk; }
    QPushButton* PrintBtn() const { return FPrint; }
    QPushButton* PreviewBtn() const { return FPreview; }
    QPushButton* ExportBtn() const { return FExport; }
    FormStateStore& PropStorageEh1() const { return *FStore; }

    // The stored property paths of the remembered-entry lists, in edit order.
    static QStringList StoredPropPaths();

protected:
    TCloseDecision CloseQuery(TCloseReason Reason) override;
    bool PostOnClose() override { return true; }

    bool FLockEvent = false;
    bool FZmena = false;
    const FormStateManager* FStateManager = nullptr;

private:
    void BuildControls();
    QWidget* BuildAddressGroup();
    QWidget* BuildTransportGroup();
    QWidget* BuildGoodsGroup();
    QWidget* BuildLowerGroup();
    QWidget* BuildBottomPanel();
    void ApplyGoodsFont();
    DbLineEdit* NewEdit(QWidget* AParent, const QString& AFieldName, bool ARemembered = true);
    void SetTabOrder();
    void btnOkClick();
    void PrintClick();
    void BitBtn3Click();
    void BitBtn4Click();

    DataSource* FSource = nullptr;
    QList<DbLineEdit*> FMruEdits;
    DbLineEdit* FBlno = nullptr;
    DbMemo* FTextDetail = nullptr;
    DbMemo* FText4 = nullptr;
    DbRadioGroup* FInsurance = nullptr;
    QTabWidget* FPageControl1 = nullptr;
    DbComboBox* FTemplate = nullptr;
    QCheckBox* FBackground = nullptr;
    QPushButton* FBtnOk = nullptr;
    QPushButton* FPrint = nullptr;
    QPushButton* FPreview = nullptr;
    QPushButton* FExport = nullptr;
    QList<QWidget*> FTabChain;
    QList<QLabel*> FGoodsColumns; // the column captions over the goods memo
    // Last member: saves the remembered entries while the edits still exist.
    std::unique_ptr<FormStateStore> FStore;
};
