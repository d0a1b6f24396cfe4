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
//   it is typed. Text that comes in one piece (pasted, cut, an input method's commit) searches too.
// - DropDownBox.SpecRow: a first row of the list standing for a value that is not in the list
//   (for example "all"); it is chosen like any row, or by its shortcut.
// - Bound to a lookup field of its data set (DataField), the control takes its list, key and
//   result field from that field's definition.
// - Unbound, the control keeps its value itself: the key, or in free-text style the typed text
//   when it is in no record (Value(), DataIndependentValueAsText()).

#include "uFormVx.h"
#include "core/Value.h"
#include "data/DataSource.h"
#include "uLookupTreeListVx.h"

#include "uScaleVx.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QPainter;
class QToolButton;
class TCustomDBEls;

enum TDBLookupComboboxEhStyle { csDropDownListEh = 0, csDropDownEh = 1 };
enum TDropDownAlignVx { daLeft, daRight, daCenter };
// The control's edit button: the drop-down arrow, or up and down halves that step through the list.
enum TEditButtonStyleVx { ebsDropDownVx, ebsUpDownVx };

// The special row of the drop-down (a row standing for a value that is not in the list).
struct TSpecRowVx {
    bool Visible = false;
    QString CellsText; // the texts of the row's cells, separated by ";"
    Value RowValue; // the key it stands for
    QKeySequence ShortCut;
    bool ShowIfNotInKeyList = false;
    QString CellText(int index) const;
    bool HoldsKey(const Value& key) const;
};

// The drop-down's settings.
struct TLookupComboboxDropDownBoxVx {
    TDropDownAlignVx Align = daLeft;
    bool AutoDrop = false;
    bool AutoFitColWidths = true;
    // A list of its own while the control has the focus. When it goes away meanwhile, the
    // control takes its value from its data again, with the whole text selected.
    QPointer<DataSource> ListSource;
    int Rows = 7;
    bool ShowTitles = false;
    bool Sizable = false;
    TSpecRowVx SpecRow;
    int Width = 0; // -1: fits the columns; below 1: the control's width
};

// How one cell of the drop-down list looks; a cell-parameter handler may change it.
struct TDropDownCellParamsVx {
    Field* Column = nullptr;
    int RecordIndex = -1; // the list data set's record; -1 for the special row
    bool Selected = false;
    QFont Font;
    QColor Background;
    QColor FontColor;
};

// The info edit right of the text.
class TEditEls : public QLineEdit {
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
class TPopupDataGridVx : public QTableView {
    Q_OBJECT
public:
    explicit TPopupDataGridVx(TCustomDBEls* owner);
    ~TPopupDataGridVx() override;

    void SetList(DataSet* dataSet, const QList<Field*>& fields);
    // The special row shown above the records (nullptr: none).
    void SetSpecRow(const TSpecRowVx* specRow);
    bool SpecRowShown() const;
    void SetRowCount(int rows); // the height for this many rows of records
    int RowCountShown() const { return m_rows; }
    int RowHeightVx() const;
    // The grid row of a record and the record of a grid row (-1: the special row or none).
    int RowOfRecord(int record) const { return record < 0 ? -1 : record + (SpecRowShown() ? 1 : 0); }
    int RecordAt(int row) const { return row - (SpecRowShown() ? 1 : 0); }
    // The record under the grid's cursor; -1 when none or on the special row.
    int CurrentRecord() const;
    void SetCurrentRecord(int record, bool toTop = false);
    bool SpecRowSelected() const;
    void SelectSpecRow();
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
    class Delegate;
    void TitleClicked(int section);
    TCustomDBEls* m_owner;
    Model* m_model;
    int m_rows = 0;
    bool m_settingSize = false;
    bool m_userResized = false;
};

class TCustomDBEls : public QLineEdit, public IFormControlVx, public IScalableVx {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TCustomDBEls& Sender)>;
    using TCloseUpEvent = std::function<void(TCustomDBEls& Sender, bool Accept)>;
    using TNotInListEvent
        = std::function<void(TCustomDBEls& Sender, const QString& NewText, bool& RecheckInList)>;
    // Writing the value back: a handler that sets Handled does the writing itself.
    using TUpdateDataEvent = std::function<void(TCustomDBEls& Sender, bool& Handled)>;
    using TGetCellParamsEvent = std::function<void(TCustomDBEls& Sender, TDropDownCellParamsVx& Params)>;
    // Draws over a cell of the drop-down list after its own drawing.
    using TDrawColumnCellEvent = std::function<void(TCustomDBEls& Sender, QPainter& Painter,
        const QRect& Rect, Field* Column, int RecordIndex, bool Selected)>;
    // Whether a column title of the drop-down list acts as a button (off unless set).
    using TCheckButtonEvent
        = std::function<void(TCustomDBEls& Sender, int ACol, Field* Column, bool& Enabled)>;
    using TTitleBtnClickEvent = std::function<void(TCustomDBEls& Sender, int ACol, Field* Column)>;
    // The edit button pressed or clicked: a handler that sets Handled keeps the list closed.
    using TButtonEvent = std::function<void(TCustomDBEls& Sender, bool& Handled)>;

    explicit TCustomDBEls(QWidget* AOwner = nullptr);
    ~TCustomDBEls() override;

    // ---- binding ----
    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* source);
    const QString& DataField() const { return FDataFieldName; }
    void SetDataField(const QString& name);
    // Nullptr while the control is bound to a lookup field (the field names the list then).
    DataSource* ListSource() const;
    void SetListSource(DataSource* source);
    // Bound to a lookup field: its key fields hold the key and its list is the drop-down's.
    bool LookupMode() const { return FLookupMode; }
    // Empty while the control is bound to a lookup field (the field names the key then).
    QString KeyField() const { return FLookupMode ? QString() : FKeyFieldName; }
    void SetKeyField(const QString& names);
    const QString& ListField() const { return FListFieldName; }
    void SetListField(const QString& names);
    int ListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int index);
    const QString& KeyFieldEditInfo() const { return FKeyFieldEditInfo; }
    void SetKeyFieldEditInfo(const QString& name);
    Field* GetField() const; // the first data field or nullptr
    void ClearDataProps();

    // ---- value ----
    Value KeyValue() const { return FKeyValue; }
    // The control's own read-only switch (the text box is read-only in list style anyway).
    bool DbReadOnly() const { return FReadOnly; }
    void SetDbReadOnly(bool v);
    void SetKeyValue(const Value& value);
    // Sets the text: the list is searched for it (a free-text control keeps it as typed).
    void SetText(const QString& text);
    // Replaces the selection with AText as one piece of input and searches for the result.
    void ReplaceSelection(const QString& AText);
    // The value the control holds for its data: the bound fields' values, or the value an unbound
    // control keeps itself (its key, or typed text that is in no record).
    Value GetValue() const;
    bool DataIndependent() const;
    bool DataIndependentValueAsText() const { return FDataIndependentValueAsText; }
    TDBLookupComboboxEhStyle Style() const { return FStyle; }
    void SetStyle(TDBLookupComboboxEhStyle style);
    bool KeyTextIndependent() const { return FKeyTextIndependent; }
    bool ListActive() const { return FListActive; }
    Field* ListFieldObject() const { return FListField; }
    DataSet* ListDataSet() const;
    // The control's value as the bound data set gets it.
    Value ControlValue() const;

    // ---- drop-down and layout ----
    // Change the special row through SetSpecRow, so that the text and the list follow it.
    TLookupComboboxDropDownBoxVx& DropDownBox() { return FDropDownBox; }
    const TLookupComboboxDropDownBoxVx& DropDownBox() const { return FDropDownBox; }
    void SetSpecRow(const TSpecRowVx& specRow);
    TEditButtonStyleVx EditButtonStyle() const { return FEditButtonStyle; }
    void SetEditButtonStyle(TEditButtonStyleVx style);
    int WidthComboBox() const { return FWidthComboBox; }
    void SetWidthComboBox(int width);
    TEditEls* EditInfo() const { return FEditInfo; }
    TPopupDataGridVx* PopupGrid() const { return FDataList; }
    QToolButton* EditButton() const { return FButton; }
    QToolButton* UpButton() const { return FUpButton; }
    QToolButton* DownButton() const { return FDownButton; }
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
    TUpdateDataEvent OnUpdateData;
    // The edit button's events; the button is enabled while the list is active or one is set.
    const TButtonEvent& OnButtonClick() const { return FOnButtonClick; }
    void SetOnButtonClick(TButtonEvent Value);
    const TButtonEvent& OnButtonDown() const { return FOnButtonDown; }
    void SetOnButtonDown(TButtonEvent Value);
    // The drop-down list's events.
    TGetCellParamsEvent OnDropDownBoxGetCellParams;
    TDrawColumnCellEvent OnDropDownBoxDrawColumnCell;
    TCheckButtonEvent OnDropDownBoxCheckButton;
    TTitleBtnClickEvent OnDropDownBoxTitleBtnClick;
    TNotifyEvent OnDropDownBoxSortMarkingChanged;

    // The input dialog builds its lookup rows through this unit (SetInputValueLookupHook).
    static void InstallInputValueLookupHook();

    // ---- IScalableVx ----
    void ScaleOwnSizes(int M, int D) override;

    // ---- IFormControlVx ----
    bool FormKeepsKey(int key, Qt::KeyboardModifiers mods) const override;
    bool FormOpenPopup(QChar key) override;
    void FormCommitEdit() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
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
    void SwitchLookupMode(bool on);
    DataSource* CurrentListSource() const;
    bool ListSourceIsDropDownSource() const;
    bool LocateKeyInSource(DataSource* source);
    void RepointListLink();
    void CheckNotLookupMode() const;
    bool SpecRowTakesKey(); // the special row stands for the key (holds it, or the key is in no record)
    void SpecRowChanged();
    void SearchWholeText(const QString& text, int caret);
    void DropDownListSourceGone();
    void TakeMovedColumns(); // the column order the user left in the open list
    void LayoutButtons();
    void UpdateKeyTextMode();
    void ApplyEditReadOnly();
    void LoadFromData();
    bool EditData(); // the bound data set into edit (true when it is or goes there)
    void AssignKeyValue(const Value& V);
    void KeyValueChanged();
    void RefreshEditInfo();
    void SetInternalText(const QString& text);
    void SelectCompletion(const QString& typed);
    Value ListKeyValue() const; // the key of the list data set's current record
    void UpdateInfoLayout();
    bool AnyMasterRequired() const;
    void TypedCharacter(QChar c, QKeyEvent* e);

    std::unique_ptr<DataLinkEls> FDataLink;
    std::unique_ptr<ListLinkEls> FListLink;
    TEditEls* FEditInfo = nullptr;
    TPopupDataGridVx* FDataList = nullptr;
    QToolButton* FButton = nullptr;
    TButtonEvent FOnButtonClick;
    TButtonEvent FOnButtonDown;
    void UpdateEditButton();
    bool FButtonHandled = false; // the press was handled: the click does nothing of its own
    QToolButton* FUpButton = nullptr;
    QToolButton* FDownButton = nullptr;
    TEditButtonStyleVx FEditButtonStyle = ebsDropDownVx;
    QPointer<DataSource> FListSource;
    std::unique_ptr<DataSource> FLookupSource;
    bool FLookupMode = false;
    Value FDataIndependentValue = Value::null();
    bool FInUpdateDataHandler = false;
    bool FEnteringEdit = false;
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
    bool FListColumnMothed = false; // the user moved columns of the open list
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
    bool FDoubleClicked = false;
    bool FDataIndependentValueAsText = false;
    bool FModified = false;
    bool FReadOnly = false;
    bool FSearching = false; // OnChange is held back while a search sets the text
};

// The published lookup combo box of the forms.
class TDBEls : public TCustomDBEls {
    Q_OBJECT
public:
    explicit TDBEls(QWidget* AOwner = nullptr) : TCustomDBEls(AOwner) { }
};
