#pragma once
// TDBEls: the lookup combo box. It holds a key that lives in one or more fields of a bound data
// set (DataSource / DataField), shows for that key the text of a field of a list data set
// (ListSource / KeyField / ListField), offers the list as a drop-down grid and shows one more
// field of the key's list record in a read-only info edit right of the text ("--" when none).
//
// - Works on any DataSet of the data layer. A list data set that keeps a tree of its records
//   can implement ILookupTreeListVx: while its tree list is active the key is searched there.
// - Typing searches the list by the display text of the list field from the start of the text,
//   any letter case; the completed tail is selected. Backspace shrinks the searched prefix,
//   Delete clears the key, Up and Down (list closed) step to the previous / next record, a
//   whole-number key refuses "+" and "-".
// - The drop-down shows at most DropDownBox.Rows rows (fewer when the list has fewer records),
//   as wide as the control or as DropDownBox.Width says; a size the user gives it is kept in
//   DropDownBox for the next time. Enter takes the list's row, Esc closes without taking it.
// - Style csDropDownListEh: the text can only be chosen; csDropDownEh: free text, searched as
//   it is typed.

#include "uFormVx.h"
#include "core/Value.h"
#include "data/DataSource.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QToolButton;
class TCustomDBEls;

// A list data set that keeps a tree of its records and can search it (the in-memory table over
// a database implements it).
class ILookupTreeListVx
{
public:
    virtual ~ILookupTreeListVx() = default;
    virtual bool LookupTreeListActive() const = 0;
    // Locates like DataSet::locate, through the tree list.
    virtual bool LookupTreeListLocate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options) = 0;
};

enum TDBLookupComboboxEhStyle { csDropDownListEh = 0, csDropDownEh = 1 };
enum TDropDownAlignVx { daLeft, daRight, daCenter };

// The special row of the drop-down (a row standing for a value that is not in the list).
struct TSpecRowVx
{
    bool Visible = false;
    QString CellsText;               // the texts of the row's cells, separated by ";"
    Value RowValue;                  // the key it stands for
    QKeySequence ShortCut;
    bool ShowIfNotInKeyList = false;
    QString CellText(int index) const;
    bool HoldsKey(const Value& key) const;
};

// The drop-down's settings.
struct TLookupComboboxDropDownBoxVx
{
    TDropDownAlignVx Align = daLeft;
    bool AutoDrop = false;
    bool AutoFitColWidths = true;
    DataSource* ListSource = nullptr;   // a list of its own while the control has the focus
    int Rows = 7;
    bool ShowTitles = false;
    bool Sizable = false;
    TSpecRowVx SpecRow;
    int Width = 0;                      // -1: fits the columns; below 1: the control's width
};

// The info edit right of the text.
class TEditEls : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEditEls(TCustomDBEls* owner);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TCustomDBEls* m_owner;
};

// The drop-down grid: the list fields of the list data set, one row per record.
class TPopupDataGridVx : public QTableView
{
    Q_OBJECT
public:
    explicit TPopupDataGridVx(TCustomDBEls* owner);
    ~TPopupDataGridVx() override;

    void SetList(DataSet* dataSet, const QList<Field*>& fields);
    void SetRowCount(int rows);      // the height for this many rows
    int RowCountShown() const { return m_rows; }
    int RowHeightVx() const;
    int RecordAt(int row) const { return row; }
    // The record under the grid's cursor; -1 when none.
    int CurrentRecord() const;
    void SetCurrentRecord(int record, bool toTop = false);
    bool UserResized() const { return m_userResized; }
    void ClearUserResized() { m_userResized = false; }
    // The grid as wide as its columns need.
    int FitWidth() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    class Model;
    TCustomDBEls* m_owner;
    Model* m_model;
    int m_rows = 0;
    bool m_settingSize = false;
    bool m_userResized = false;
};

class TCustomDBEls : public QLineEdit, public IFormControlVx
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TCustomDBEls& Sender)>;
    using TCloseUpEvent = std::function<void(TCustomDBEls& Sender, bool Accept)>;
    using TNotInListEvent = std::function<void(TCustomDBEls& Sender, const QString& NewText, bool& RecheckInList)>;

    explicit TCustomDBEls(QWidget* AOwner = nullptr);
    ~TCustomDBEls() override;

    // ---- binding ----
    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* source);
    const QString& DataField() const { return FDataFieldName; }
    void SetDataField(const QString& name);
    DataSource* ListSource() const;
    void SetListSource(DataSource* source);
    const QString& KeyField() const { return FKeyFieldName; }
    void SetKeyField(const QString& names);
    const QString& ListField() const { return FListFieldName; }
    void SetListField(const QString& names);
    int ListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int index);
    const QString& KeyFieldEditInfo() const { return FKeyFieldEditInfo; }
    void SetKeyFieldEditInfo(const QString& name);
    Field* GetField() const;   // the first data field or nullptr
    void ClearDataProps();

    // ---- value ----
    Value KeyValue() const { return FKeyValue; }
    // The control's own read-only switch (the text box is read-only in list style anyway).
    bool DbReadOnly() const { return FReadOnly; }
    void SetDbReadOnly(bool v);
    void SetKeyValue(const Value& value);
    TDBLookupComboboxEhStyle Style() const { return FStyle; }
    void SetStyle(TDBLookupComboboxEhStyle style);
    bool KeyTextIndependent() const { return FKeyTextIndependent; }
    bool ListActive() const { return FListActive; }
    Field* ListFieldObject() const { return FListField; }
    DataSet* ListDataSet() const;
    // The control's value as the bound data set gets it.
    Value ControlValue() const;

    // ---- drop-down and layout ----
    TLookupComboboxDropDownBoxVx& DropDownBox() { return FDropDownBox; }
    const TLookupComboboxDropDownBoxVx& DropDownBox() const { return FDropDownBox; }
    int WidthComboBox() const { return FWidthComboBox; }
    void SetWidthComboBox(int width);
    TEditEls* EditInfo() const { return FEditInfo; }
    TPopupDataGridVx* PopupGrid() const { return FDataList; }
    QToolButton* EditButton() const { return FButton; }
    bool ListVisible() const { return FListVisible; }
    void DropDown();
    void CloseUp(bool Accept);

    // ---- operations ----
    bool LocateKey();
    bool LocateListText(const QString& Str, bool PartialKey);
    void ProcessTypedText(const QString& Str);
    void SelectNextValue(bool IsPrior);
    void UpdateData();
    void RefreshTextEditInfo();
    bool CanModifyValue(bool Edit);
    static bool KeyValueFitsKeyFields(int FieldCount, const Value& V);
    int MeasureListWidth() const;
    QString EmptyInfoText() const;

    // ---- events ----
    TNotifyEvent OnKeyValueChanged;
    TNotifyEvent OnDropDown;
    TCloseUpEvent OnCloseUp;
    TNotInListEvent OnNotInList;
    TNotifyEvent OnChange;

    // ---- IFormControlVx ----
    bool FormKeepsKey(int key, Qt::KeyboardModifiers mods) const override;
    bool FormOpenPopup(QChar key) override;
    void FormCommitEdit() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;

private:
    class DataLinkEls;
    class ListLinkEls;
    friend class DataLinkEls;
    friend class ListLinkEls;
    friend class TPopupDataGridVx;

    void RefreshDataFields();
    void RefreshListFields();
    void UpdateKeyTextMode();
    void ApplyEditReadOnly();
    void LoadFromData();
    void AssignKeyValue(const Value& V);
    void KeyValueChanged();
    void RefreshEditInfo();
    void SetInternalText(const QString& text);
    void SelectCompletion(const QString& typed);
    bool LocateKeyIn(DataSet* ds, const QString& fields, const Value& key);
    Value ListKeyValue() const;   // the key of the list data set's current record
    void UpdateInfoLayout();
    bool AnyMasterRequired() const;
    void TypedCharacter(QChar c, QKeyEvent* e);

    std::unique_ptr<DataLinkEls> FDataLink;
    std::unique_ptr<ListLinkEls> FListLink;
    TEditEls* FEditInfo = nullptr;
    TPopupDataGridVx* FDataList = nullptr;
    QToolButton* FButton = nullptr;
    int FWidthComboBox = 80;
    QString FKeyFieldEditInfo;
    QList<Field*> FDataFields;
    QString FDataFieldName;
    bool FDataFieldsUpdating = false;
    TLookupComboboxDropDownBoxVx FDropDownBox;
    bool FInternalTextSetting = false;
    QList<Field*> FKeyFields;
    QString FKeyFieldName;
    bool FKeyTextIndependent = true;
    Value FKeyValue = Value::null();
    bool FListActive = false;
    Field* FListField = nullptr;
    int FListFieldIndex = 0;
    QString FListFieldName;
    QList<Field*> FListFields;
    bool FListVisible = false;
    bool FLockUpdateKeyTextIndependent = false;
    QList<Field*> FMasterFields;
    QString FMasterFieldNames;
    TDBLookupComboboxEhStyle FStyle = csDropDownListEh;
    bool FTextBeenChanged = false;
    bool FClickDropped = false;
    bool FDataIndependentValueAsText = false;
    bool FModified = false;
    bool FReadOnly = false;
    bool FSearching = false;   // OnChange is held back while a search sets the text
};

// The published lookup combo box of the forms.
class TDBEls : public TCustomDBEls
{
    Q_OBJECT
public:
    explicit TDBEls(QWidget* AOwner = nullptr) : TCustomDBEls(AOwner) {}
};
