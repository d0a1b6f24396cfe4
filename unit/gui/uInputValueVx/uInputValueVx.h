#pragma once
// TfInputValueVx: a modal dialog that asks for any number of values at once. The caller
// describes each value as a TInputValue (caption, starting value, value type code, optional
// settings); the dialog builds one labelled row per value in a scroll box, top to bottom,
// sizes itself to the rows, shows the focused control's hint in a line at the bottom, reads
// every value back when the user confirms, and refuses to close while a required value is
// empty.
//
//   TfInputValueVx dlg;
//   dlg.Add("Amount", 12.5, varCurrency)->AllowNull = true;
//   dlg.InitForm(-1);
//   dlg.ShowModal();
//   if (dlg.Res()) ... dlg.List()[0]->Value ...
//
// Value type codes (ValueType): the variant type codes 3, 5, 6, 7, 8, 256, 258 and 11 and the
// special inputs below. Sizes are given at 96 DPI and pass through ScaleValue. Width() and
// Height() are the form's outer size as designed (client area plus the frame of a single-border
// dialog: 8 across, 30 down); the client area is that size minus the frame.

#include "StrUtilsVx.h"
#include "core/Currency.h"
#include "core/Value.h"
#include "uFormVx.h"

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class DataSource;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TfInputValueVx;

// The special value type codes.
enum TInputValueTypeCode : int {
    ivtRadioGroup = -1, // one of several texts: the selected index
    ivtText = -2, // a line of text only
    ivtButton = -3, // a push button across the row
    ivtGap = -4, // an empty gap
    ivtCurrencyProc = -6, // an amount or a percentage: [amount, is percentage]
    ivtLookup = -7, // a record from a list (lookup combo box): its key value
    ivtFolder = -8, // a folder: the text with a trailing separator
    ivtFile = -9, // a file: the file name (an edit given for several files: all, joined by ";")
    ivtComboBox = -10, // a text from a list with keys: the key
    ivtColor = -11, // a colour: the colour as an integer
};

// The size and wrapping of a row's caption or control; -1 means "not given".
struct TPoloha {
    int Height = -1;
    int Width = -1;
    bool WordWrap = false;
};

// Type-specific settings of a value; owned by the caller, not by the value.
class TInputValueParam {
public:
    virtual ~TInputValueParam();
};

// Code -1: the choices.
class TInputValueParamRadioGroup : public TInputValueParam {
public:
    explicit TInputValueParamRadioGroup(StringArray AItems) : Items(std::move(AItems)) { }
    StringArray Items;
};

// Code -7: the lookup combo box's settings.
class TInputValueParamLookup : public TInputValueParam {
public:
    int Style = 0;
    QString KeyFieldEditInfo;
    QString KeyField;
    QString ListField;
    DataSource* ListSource = nullptr;
    Currency DropDownWidthFactor; // drop-down width as a multiple of the box's; <= 0 keeps the default
};

// Code -10: the texts shown and the keys behind them.
class TInputValueParamComboBox : public TInputValueParam {
public:
    StringArray Items;
    StringArray KeyItems;
    Value Reserved; // carried, never read
    Currency DropDownWidthFactor;
};

// The click of a text edit's ellipsis button.
using TEditButtonEvent = std::function<void(QWidget* Sender)>;

class TInputValue {
public:
    QString Name; // key for FindName / NastavSortIndex; the control's object name
    QString DisplayLabel; // the row's caption
    ::Value Value; // the starting value; after a confirmed close the value read back
    int ValueType = 0;
    bool AllowNull = false;
    QString Hint;
    QPointer<QWidget> wc; // the row's control (given by the caller or built)
    QPointer<QLabel> LabelControl; // the caption label that was built
    QString Jednotka; // unit text right of a number edit
    TPoloha PolohaCaption;
    TPoloha PolohaControl;
    bool OddelovatPred = false; // a 3-pixel gap above the row
    QChar PasswordChar;
    bool Enabled = true;
    int Tag = -1;
    int MaxLength = 0;
    TEditButtonEvent EditButtonEvent;
    QFont::Weight FontWeight = QFont::Normal; // caption font style: bold ...
    bool FontItalic = false; // ... italic
    bool FontUnderline = false; // ... underlined
    bool FontStrikeOut = false; // ... struck out
    int OrderIndex = 0;
    TInputValueParam* Param = nullptr;

    // Every field empty, zero, False or none; Value Null.
    void Clear();
    bool HasFontStyles() const
    {
        return FontWeight != QFont::Normal || FontItalic || FontUnderline || FontStrikeOut;
    }
};

// An owning list of values.
class TInputValueList {
public:
    int Count() const { return int(FItems.size()); }
    TInputValue* operator[](int i) const { return FItems.at(size_t(i)).get(); }
    TInputValue* Items(int i) const { return (*this)[i]; }
    // Inserts at AIndex (-1 appends); returns the value.
    TInputValue* Insert(int AIndex, std::unique_ptr<TInputValue> AValue);
    void Clear() { FItems.clear(); }
    // Ascending by OrderIndex (equal keys keep their order).
    void Sort();

private:
    std::vector<std::unique_ptr<TInputValue>> FItems;
};

// The lookup combo box's part of the dialog (code -7). The lookup combo box unit registers
// one; without it, a lookup row is an internal error.
struct TInputValueLookupHook {
    // Builds the box as a child of AParent with the parameter's settings and the value as its
    // key value; with AAllowNull the drop-down's special row "Vše" is shown.
    std::function<QWidget*(
        QWidget* AParent, const TInputValueParamLookup& AParam, const ::Value& AValue, bool AAllowNull)>
        Create;
    // Whether AControl is such a box, its key value, and its text.
    std::function<bool(const QWidget* AControl)> IsLookup;
    std::function<::Value(QWidget* AControl)> KeyValue;
    std::function<QString(QWidget* AControl)> Text;
    explicit operator bool() const { return Create && IsLookup && KeyValue && Text; }
};
// Installs the hook and returns the previous one.
TInputValueLookupHook SetInputValueLookupHook(TInputValueLookupHook AHook);
const TInputValueLookupHook& InputValueLookupHook();

class TfInputValueVx : public TFormVx {
    Q_OBJECT

public:
    explicit TfInputValueVx(QWidget* AOwner = nullptr);
    ~TfInputValueVx() override;

    // A new value with the defaults, inserted at AIndex (-1 appends).
    TInputValue* Add(const QString& ADisplayLabel, const ::Value& AValue, int AValueType,
        QChar APasswordChar = QChar(), QWidget* AWC = nullptr, int AMaxLength = 0, int AIndex = -1,
        TInputValueParam* AParam = nullptr);
    // Builds the rows (index -1: all, after the column computation; else the row at index)
    // and sizes the dialog.
    virtual void InitForm(int index);
    // The first value whose Name / DisplayLabel equals the text exactly, or whose Tag equals;
    // -1 when none.
    int FindName(const QString& nazev) const;
    int FindDisplayLabel(const QString& ADisplayLabel) const;
    int FindTag(int InputValueTag) const;
    // Values named in Names come first in that order, then the others in their order.
    void NastavSortIndex(const StringArray& Names);
    void Sort() { FList.Sort(); }
    // Removes the rows (every value's control except keep), so that the dialog can be filled again.
    void ClearForm(QWidget* keep = nullptr);
    static bool IsValueTypeInputControl(int ValueType);
    // Reads one control (an invalid text: the input error "Chyba zadání.").
    ::Value GetValue(QWidget* wc, int ValueType, bool AllowNull) const;

    TInputValueList& List() { return FList; }
    const TInputValueList& List() const { return FList; }
    int WidthControl() const { return FWidthControl; }
    void SetWidthControl(int v) { FWidthControl = v; }
    bool VytvoritPanelCheckBox() const { return FVytvoritPanelCheckBox; }
    void SetVytvoritPanelCheckBox(bool v) { FVytvoritPanelCheckBox = v; }
    bool ExitOnEnter() const { return FExitOnEnter; }
    void SetExitOnEnter(bool v) { FExitOnEnter = v; }
    const QString& BalloonHint() const { return FBalloonHint; }
    void SetBalloonHint(const QString& v) { FBalloonHint = v; }

    // The designed outer size (see the header comment).
    int Width() const { return FFormWidth; }
    int Height() const { return FFormHeight; }
    int MaxHeight() const { return FMaxHeight; }
    int LeftCaption() const { return FLeftCaption; }
    int LeftControl() const { return FLeftControl; }

    QScrollArea* ScrollBox1() const { return FScrollBox; }
    QWidget* Rows() const { return FRows; } // the scroll box's client
    QLabel* labHint() const { return FLabHint; }
    QPushButton* btnOK() const { return FBtnOK; }
    QPushButton* btnClose() const { return FBtnClose; }

    // Arrows stay inside a radio row; otherwise as the base form.
    bool IgnoreKeyDown(QWidget* WC, int Key) override;

    // Frees the control at AIndex among the dialog's components (children) later.
    void PostFreeComponent(int AIndex);

    static constexpr int FrameWidth = 8;
    static constexpr int FrameHeight = 30;

protected:
    virtual void FormKeyPress(QChar& Key) { Q_UNUSED(Key); }
    virtual int GetMaxHeight();
    virtual void DoActiveControlChange();
    TCloseDecision CloseQuery(TCloseReason Reason) override;
    void FirstShowHook() override;
    bool event(QEvent* e) override;

private:
    void ComputeColumns();
    void BuildRow(int I, int& Y);
    QWidget* CreateControl(TInputValue& V, int I, int& Y);
    void SetFormSize(int AWidth, int AHeight);
    void FitRows();
    void ReadValues();
    void OnFormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void ShowHintOf(QWidget* AControl);

    bool FLockevent = false;
    int FHeight = 0;
    int FAktualTopCaption = 0;
    int FnTabOrder = 0;
    int FLeftCaption = 0;
    int FLeftControl = 0;
    int FWidthControl = 0;
    bool FVytvoritPanelCheckBox = true;
    bool FExitOnEnter = false;
    TInputValueList FList;
    QString FBalloonHint;

    int FFormWidth = 0;
    int FFormHeight = 0;
    int FMaxHeight = 0;
    QWidget* FPanel1 = nullptr;
    QLabel* FLabHint = nullptr;
    QPushButton* FBtnOK = nullptr;
    QPushButton* FBtnClose = nullptr;
    QScrollArea* FScrollBox = nullptr;
    QWidget* FRows = nullptr;
    QList<QWidget*> FTabOrder; // the rows' controls in tab order
    QPointer<QWidget> FFirstFocus; // the first row's control that can take the focus
    QMetaObject::Connection FFocusConnection;
};

// Asks for one of AItems (lines separated by CR LF) with radio buttons under ALabel in a dialog
// titled ACaption; AIndex is the preselected item on entry and the chosen one on True.
// False (AIndex unchanged) when the user cancels.
bool InputRadioChoice(int& AIndex, const QString& AItems, const QString& ALabel, const QString& ACaption);
