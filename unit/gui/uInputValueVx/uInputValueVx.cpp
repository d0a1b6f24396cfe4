/*
 * Runs a modal dialog made of a list of values: Add queues each one, InitForm lays out the rows
 * and fixes the size, and ReadValues copies the controls back into the list on a confirmed close.
 * The values in FList are the shared state, so NastavSortIndex and Sort belong before InitForm,
 * which walks the list in order. SetFormSize is the single place where the outer size turns into
 * widget geometry. Focus changes anywhere in the application feed the hint line at the bottom.
 * InputRadioChoice shows the whole sequence for a single row.
 */
#include "uInputValueVx.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "core/Exceptions.h"
#include "core/Seam.h"
#include "uExceptionHandlerVx.h"
#include "uXPTheme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// The designed client area of the empty dialog, and its bottom panel.
constexpr int kDesignClientWidth = 350;
constexpr int kDesignClientHeight = 76;
constexpr int kPanelHeight = 34;
// Equals the right edge of the Storno button, 84 + 75, so the button ends flush with its panel.
constexpr int kButtonPanelWidth = 159;

struct InputValueLookupHookSlot : Seam<TInputValueLookupHook, InputValueLookupHookSlot> { };

// The keypad's Enter arrives with KeypadModifier set, so that one modifier is tolerated; Ctrl,
// Shift or Alt with Enter gives false.
bool IsPlainEnter(int Key, Qt::KeyboardModifiers Shift)
{
    return (Key == Qt::Key_Return || Key == Qt::Key_Enter) && !(Shift & ~Qt::KeypadModifier);
}

} // namespace

TInputValueParam::~TInputValueParam() = default;

// To put the former hook back, pass the returned one in again.
TInputValueLookupHook SetInputValueLookupHook(TInputValueLookupHook AHook)
{
    return InputValueLookupHookSlot::install(std::move(AHook));
}

const TInputValueLookupHook& InputValueLookupHook()
{
    return InputValueLookupHookSlot::current();
}

// ---- TInputValue / TInputValueList -----------------------------------------------------------

void TInputValue::Clear()
{
    *this = TInputValue();
    // A cleared value differs from a newly constructed one, so these fields are set after the
    // reset: a new one has Tag -1, Enabled true and sizes of -1.
    Value = ::Value::null();
    ValueType = 0;
    Tag = 0;
    Enabled = false;
    // Zero here is a given size, unlike -1, which stands for "not given".
    PolohaCaption = TPoloha{0, 0, false};
    PolohaControl = TPoloha{0, 0, false};
}

// Any index outside the list appends, not just -1: with three values, 3 and 7 both add at the end,
// while 1 puts the new value second.
TInputValue* TInputValueList::Insert(int AIndex, std::unique_ptr<TInputValue> AValue)
{
    // Taken before the move empties AValue. The list holds pointers, so this address stays valid
    // when the vector grows or is sorted, until Clear.
    TInputValue* result = AValue.get();
    if (AIndex < 0 || AIndex >= Count())
        FItems.push_back(std::move(AValue));
    else
        FItems.insert(FItems.begin() + AIndex, std::move(AValue));
    return result;
}

void TInputValueList::Sort()
{
    // The stable sort matters for values that share an OrderIndex, such as the default 0: they
    // stay in the order they were added.
    std::stable_sort(FItems.begin(), FItems.end(),
        [](const auto& a, const auto& b) { return a->OrderIndex < b->OrderIndex; });
}

// ---- TfInputValueVx --------------------------------------------------------------------------

TfInputValueVx::TfInputValueVx(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fInputValueVx"));
    SetBorderStyle(bsSingle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    if (QWidget* active = QApplication::activeWindow())
        setWindowIcon(active->windowIcon());

    // The scroll box does not resize its client (setWidgetResizable is false), so FitRows must run
    // whenever rows or the dialog size change.
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setWidgetResizable(false);
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("ScrollBox1Client"));
    FScrollBox->setWidget(FRows);

    FPanel1 = new QWidget(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    FPanel1->setFixedHeight(kPanelHeight);
    FLabHint = new QLabel(QStringLiteral("HINT"), FPanel1);
    FLabHint->setObjectName(QStringLiteral("labHint"));
    FLabHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabHint->setWordWrap(true); // a long hint takes a second line beside the buttons
    FLabHint->hide();
    auto* panel2 = new QWidget(FPanel1);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedSize(kButtonPanelWidth, kPanelHeight);
    FBtnOK = new QPushButton(QStringLiteral("OK"), panel2);
    FBtnOK->setObjectName(QStringLiteral("btnOK"));
    FBtnOK->setGeometry(6, 3, 75, 25);
    FBtnClose = new QPushButton(QStringLiteral("Storno"), panel2);
    FBtnClose->setObjectName(QStringLiteral("btnClose"));
    FBtnClose->setGeometry(84, 3, 75, 25);
    GuardedConnect(FBtnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    GuardedConnect(FBtnClose, &QPushButton::clicked, this, [this] { Cancel(); });

    // The handlers capture this and are members of the same form, so they cannot outlive it.
    OnKeyDown = [this](TFormVx&, int& Key, Qt::KeyboardModifiers Shift) { OnFormKeyDown(Key, Shift); };
    OnKeyPress = [this](TFormVx&, QChar& Key) { FormKeyPress(Key); };

    // Creation: the sizes at the user DPI, the running top of the rows.
    FFormWidth = kDesignClientWidth + FrameWidth;
    // With the frame this gives 358 by 106, or 358 by 114 when themes are active.
    FFormHeight = kDesignClientHeight + FrameHeight + (ThemesActive() ? 8 : 0);
    // Kept apart from FFormHeight, which follows the rows, so that ClearForm can return to the
    // empty height.
    FHeight = FFormHeight;
    FAktualTopCaption = ScaleValue(20);
    FnTabOrder = 0;
    FWidthControl = ScaleValue(180);
    FVytvoritPanelCheckBox = true;
    FExitOnEnter = false;
    // Needs the scroll box, both panels and the hint label to exist, since it positions them all.
    SetFormSize(FFormWidth, FFormHeight);

    // The signal comes from the application object and fires for every window, so the handler
    // checks for itself whether the focus landed in this dialog's rows.
    FFocusConnection
        = GuardedConnect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
              // The scroll box brings a row that gets the focus into view.
              if (now && FRows->isAncestorOf(now))
                  FScrollBox->ensureWidgetVisible(now, 0, ScaleValue(4));
              DoActiveControlChange();
          });
}

TfInputValueVx::~TfInputValueVx()
{
    // Disconnected first, because destroying controls can move the focus and would otherwise call
    // back into a half-destroyed dialog.
    disconnect(FFocusConnection);
    FList.Clear();
}

TInputValue* TfInputValueVx::Add(const QString& ADisplayLabel, const ::Value& AValue, int AValueType,
    QChar APasswordChar, QWidget* AWC, int AMaxLength, int AIndex, TInputValueParam* AParam)
{
    auto v = std::make_unique<TInputValue>();
    v->DisplayLabel = ADisplayLabel;
    v->Value = AValue;
    v->ValueType = AValueType;
    v->PasswordChar = APasswordChar;
    v->wc = AWC;
    v->MaxLength = AMaxLength;
    v->Param = AParam;
    // The caption gets a fixed height and no set width; the control gets the current FWidthControl
    // and no set height. SetWidthControl therefore affects only values added after it.
    v->PolohaCaption = TPoloha{ScaleValue(13), -1, false};
    v->PolohaControl = TPoloha{-1, FWidthControl, false};
    return FList.Insert(AIndex, std::move(v));
}

int TfInputValueVx::FindName(const QString& nazev) const
{
    for (int i = 0; i < FList.Count(); ++i)
        if (FList[i]->Name == nazev)
            return i;
    return -1;
}

int TfInputValueVx::FindDisplayLabel(const QString& ADisplayLabel) const
{
    for (int i = 0; i < FList.Count(); ++i)
        if (FList[i]->DisplayLabel == ADisplayLabel)
            return i;
    return -1;
}

// A value whose Tag was not set has -1, so searching for -1 finds the first untagged value. As
// with the other searches, the index goes stale after Sort or an insertion.
int TfInputValueVx::FindTag(int InputValueTag) const
{
    for (int i = 0; i < FList.Count(); ++i)
        if (FList[i]->Tag == InputValueTag)
            return i;
    return -1;
}

// True for the variant type codes only; the special codes from -1 down give false, including those
// that do take input, such as the radio group.
bool TfInputValueVx::IsValueTypeInputControl(int ValueType)
{
    return ValueType >= 0;
}

// Only assigns the numbers; Sort must follow to move the values. With rows A, B, C all at 0 and
// Names B, A: base becomes 1, B gets 1, A gets 2, and C, still at 0, gets 3.
void TfInputValueVx::NastavSortIndex(const StringArray& Names)
{
    int base = 0;
    for (int i = 0; i < FList.Count(); ++i)
        base = std::max(base, FList[i]->OrderIndex);
    // Starting one above the highest index in use keeps the new numbers above 0, the mark for "not
    // yet numbered" in the last pass.
    ++base;
    for (int i = 0; i < FList.Count(); ++i) {
        const int at = IndexOfText(Names, FList[i]->Name, false);
        if (at >= 0)
            FList[i]->OrderIndex = base + at;
    }
    int m = 0;
    for (int i = 0; i < FList.Count(); ++i)
        m = std::max(m, FList[i]->OrderIndex);
    for (int i = 0; i < FList.Count(); ++i)
        if (FList[i]->OrderIndex == 0)
            FList[i]->OrderIndex = ++m;
    // Shift held: the captions show the order, so that a developer can see it.
    if (IsShiftDown())
        for (int i = 0; i < FList.Count(); ++i)
            FList[i]->DisplayLabel
                = QString::number(FList[i]->OrderIndex) + QStringLiteral(". ") + FList[i]->DisplayLabel;
}

// Controls go first, wherever their parent is, then whatever is left directly in FRows. A widget
// that contains keep is spared too, since deleting it would delete keep with it. The values
// themselves are always dropped, so keep survives without a list entry.
void TfInputValueVx::ClearForm(QWidget* keep)
{
    for (int i = 0; i < FList.Count(); ++i) {
        QWidget* w = FList[i]->wc;
        if (w && w != keep && !w->isAncestorOf(keep))
            delete w;
    }
    // Captions, unit labels, side panels, group boxes and buttons the rows made.
    const auto made = FRows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The list was gathered after the first loop, so it holds none of the controls deleted there.
    for (QWidget* w : made)
        if (w != keep && !w->isAncestorOf(keep))
            delete w;
    FList.Clear();
    FTabOrder.clear();
    FFirstFocus = nullptr;
    // Height returns to that of the empty dialog; the width stays as it was until the columns are
    // computed again.
    SetFormSize(FFormWidth, FHeight);
    FAktualTopCaption = ScaleValue(20);
}

void TfInputValueVx::PostFreeComponent(int AIndex)
{
    // The object is picked now and not when the queued call runs, so later changes among the
    // children cannot shift the choice. An index out of range gives null, and an object that dies
    // in the meantime turns the pointer null; deleting null does nothing.
    QPointer<QObject> target = children().value(AIndex);
    QMetaObject::invokeMethod(
        this, [target] { delete target.data(); }, Qt::QueuedConnection);
}

// ---- layout ----------------------------------------------------------------------------------

void TfInputValueVx::ComputeColumns()
{
    // Worked example at 96 DPI with the widest caption 100 and control 180: controls start at 9 +
    // 100 + 10 = 119, and the width is 15 + 34 + 100 + 180 = 329.
    FLeftCaption = ScaleValue(9);
    const QFontMetrics fm(font());
    int maxCaption = 0, maxLine = 0, maxControl = 0;
    for (int i = 0; i < FList.Count(); ++i) {
        const TInputValue& v = *FList[i];
        // Text rows have no control beside them, so they are measured line by line and kept out of
        // the caption column; a long text would otherwise push every control to the right.
        if (v.ValueType != ivtText)
            maxCaption = std::max(maxCaption, fm.horizontalAdvance(v.DisplayLabel));
        else
            for (const QString& line : TextToLines(v.DisplayLabel))
                maxLine = std::max(maxLine, fm.horizontalAdvance(line));
        maxControl = std::max(maxControl, v.PolohaControl.Width);
    }
    FLeftControl = ScaleValue(9) + maxCaption + ScaleValue(10);
    const int x = ScaleValue(25) + FLeftCaption;
    // The wider of the two layouts wins: with captions and controls totalling 280, a text line of
    // 400 makes the width 34 + 400 = 434.
    const int width
        = maxCaption + maxControl > maxLine ? ScaleValue(15) + x + maxCaption + maxControl : x + maxLine;
    SetFormSize(width, FFormHeight);
}

void TfInputValueVx::InitForm(int index)
{
    AfterConstruction();
    if (index == -1)
        ComputeColumns();
    // Passed by reference through BuildRow, so after the loop it holds the running top from which
    // the dialog height is computed.
    int y = FAktualTopCaption;
    if (index == -1)
        for (int i = 0; i < FList.Count(); ++i)
            BuildRow(i, y);
    else
        BuildRow(index, y);

    FMaxHeight = GetMaxHeight();
    // With y at 100 and themes active, at 96 DPI: 30 + 34 + 100 + 15 = 179.
    int height = ScaleValue(30) + kPanelHeight + y + (ThemesActive() ? ScaleValue(15) : 0);
    int width = FFormWidth;
    if (FMaxHeight > 0 && height >= FMaxHeight) {
        // The rows do not fit: the scroll box scrolls, and its scroll bar needs room.
        height = FMaxHeight;
        // Room for the vertical scroll bar, so that it does not cover the right end of the rows.
        width += ScaleValue(14);
    }
    SetFormSize(width, height);

    QWidget* prev = nullptr;
    // setTabOrder links two widgets at a time, so the chain is built pair by pair from the first
    // row to the last and then handed on to OK and Storno.
    for (QWidget* w : FTabOrder) {
        if (prev)
            setTabOrder(prev, w);
        prev = w;
    }
    if (prev)
        setTabOrder(prev, FBtnOK);
    setTabOrder(FBtnOK, FBtnClose);
    InitComponents();
    // Runs again after InitComponents so that the scrolled area matches the rows as they finally
    // stand.
    FitRows();
}

// Takes the outer size. For 358 by 106 the client is 350 by 76: the scroll box gets 42 in height,
// the bottom panel starts there and is 344 wide, the buttons begin at 185 and the hint is 180
// wide.
void TfInputValueVx::SetFormSize(int AWidth, int AHeight)
{
    FFormWidth = AWidth;
    FFormHeight = AHeight;
    const QSize client(std::max(1, AWidth - FrameWidth), std::max(1, AHeight - FrameHeight));
    // A fixed size keeps the user from resizing, and replaces the limits set by the previous call.
    setFixedSize(client);
    const int scrollHeight = client.height() - kPanelHeight;
    FScrollBox->setGeometry(0, 0, client.width(), std::max(0, scrollHeight));
    // The bottom panel: margins 3 left, top and right, none below.
    FPanel1->setGeometry(3, scrollHeight, std::max(0, client.width() - 6), kPanelHeight);
    const int panelWidth = FPanel1->width();
    if (auto* panel2 = FPanel1->findChild<QWidget*>(QStringLiteral("Panel2")))
        panel2->move(panelWidth - kButtonPanelWidth, 0);
    FLabHint->setGeometry(5, 5, std::max(0, panelWidth - kButtonPanelWidth - 5), kPanelHeight - 5);
    // Must come after the scroll box has its new geometry, because the viewport width is read from
    // it.
    FitRows();
}

void TfInputValueVx::FitRows()
{
    if (!FRows)
        return;
    // Hidden children do not count in childrenRect. QRect's right and bottom are the last pixel
    // inside, hence the + 1 below.
    const QRect used = FRows->childrenRect();
    const int width = std::max(FScrollBox->viewport()->width(), used.right() + 1);
    FRows->resize(width, std::max(FAktualTopCaption, used.bottom() + 1));
}

// Zero means no limit, and InitForm then never caps the height. An active form 500 high or less
// sets no limit; at 501 the limit is 501.
int TfInputValueVx::GetMaxHeight()
{
    const int previous = ScreenActiveFormBounds().height();
    return previous > 500 ? previous : 0;
}

// ---- focus, hint line, keys ------------------------------------------------------------------

void TfInputValueVx::ShowHintOf(QWidget* AControl)
{
    FLabHint->setText(AControl ? AControl->toolTip() : QString());
    FLabHint->show();
}

void TfInputValueVx::DoActiveControlChange()
{
    // FLockevent stops recursion: the error box shown below changes the focus itself and would
    // lead back here.
    if (!isVisible() || FLockevent || QApplication::activeWindow() != this)
        return;
    try {
        ShowHintOf(QApplication::focusWidget());
    } catch (const Exception& e) {
        FLockevent = true;
        try {
            ShowMessageBox(e.message(), MB_OK | MB_ICONHAND);
        } catch (...) {
        }
        FLockevent = false;
    }
}

void TfInputValueVx::FirstShowHook()
{
    // The first row that can take the focus has it when the dialog opens.
    if (FFirstFocus)
        FFirstFocus->setFocus(Qt::ActiveWindowFocusReason);
}

bool TfInputValueVx::event(QEvent* e)
{
    const bool result = TFormVx::event(e);
    // The balloon appears at each activation of the window, not just the first, as long as a text
    // is set.
    if (e->type() == QEvent::WindowActivate && !FBalloonHint.isEmpty())
        ShowBalloonHint(this, FScrollBox, FBalloonHint, biInfo, QString(), 5000);
    return result;
}

void TfInputValueVx::OnFormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (!IsPlainEnter(Key, Shift))
        return;
    // A control that keeps Enter for itself (a memo, an open list, a focused button) gets it.
    if (IgnoreKeyDown(QApplication::focusWidget(), Key))
        return;
    // With several rows and FExitOnEnter off, Enter is left untouched here, so it does not confirm
    // a half-filled dialog.
    if (FExitOnEnter || FList.Count() == 1) {
        // Cleared before Confirm so that the same key press is not acted on again afterwards.
        Key = 0;
        Confirm();
    }
}

// ---- closing ---------------------------------------------------------------------------------

void TfInputValueVx::ReadValues()
{
    for (int i = 0; i < FList.Count(); ++i) {
        TInputValue& v = *FList[i];
        // Stored before the check, so when a later row turns out empty the earlier values already
        // hold what was typed, although the dialog stays open.
        v.Value = GetValue(v.wc, v.ValueType, v.AllowNull);
        if (!v.wc || v.AllowNull)
            continue;
        bool missing = false;
        // This type reads back as a pair, so the value as a whole is not null even when the amount
        // is; the first element decides.
        if (v.ValueType == ivtCurrencyProc)
            missing = v.Value.isArray() && !v.Value.toList().isEmpty() && v.Value.toList().front().isNull();
        else if (v.ValueType != ivtComboBox && v.ValueType != ivtColor)
            missing = v.Value.isNull();
        if (!missing)
            continue;
        // "Cena:" is shown as "Cena" in the message.
        QString label = v.DisplayLabel;
        label.remove(QLatin1Char(':'));
        ShowMessageBox(
            QStringLiteral("Hodnota není zadaná.\r\nPole: \"%1\"").arg(label), MB_OK | MB_ICONHAND);
        TrySetFocus(v.wc);
        // The user has already seen the message, so the abort carries no text; it ends the reading
        // at the first empty field.
        throw EAbort(QString());
    }
}

TCloseDecision TfInputValueVx::CloseQuery(TCloseReason Reason)
{
    const TCloseDecision decision = TFormVx::CloseQuery(Reason);
    // Values are read only on a confirmed close; when the user cancels, the list keeps its
    // starting values.
    if (decision != TCloseDecision::CloseConfirmed)
        return decision;
    try {
        ReadValues();
    } catch (const EAbort&) {
        // Caught ahead of the general handler, which would report the abort as a second error.
        throw;
    } catch (...) {
        // The input error (or any other) is shown as the application shows errors; the
        // dialog stays open.
        if (ApplicationObject* app = ApplicationObject::instance()) {
            app->handleException(this, std::current_exception());
        } else {
            // Without an application object the error is shown directly, with the exception's own
            // icon when it is an EErrorVx.
            WithException(std::current_exception(), [](const Exception& e) {
                const auto* err = dynamic_cast<const EErrorVx*>(&e);
                ShowMessageBox(e.message(), MB_OK | (err ? err->Ikona() : MB_ICONHAND));
            });
        }
        return TCloseDecision::Keep;
    }
    return decision;
}

// ---- the ready-made choice -------------------------------------------------------------------

bool InputRadioChoice(int& AIndex, const QString& AItems, const QString& ALabel, const QString& ACaption)
{
    StringArray items;
    // Duplicates are kept so that each button's index matches the line's position in AItems.
    SplitToStrArray(AItems, QStringLiteral("\r\n"), soKeepDuplicates, items);
    // Declared before the dialog and so destroyed after it; the dialog's value holds just a raw
    // pointer to it.
    TInputValueParamRadioGroup param(items);
    TfInputValueVx dlg;
    dlg.setWindowTitle(ACaption);
    dlg.Add(ALabel, ::Value(AIndex), ivtRadioGroup, QChar(), nullptr, 0, -1, &param);
    dlg.InitForm(-1);
    dlg.ShowModal();
    if (!dlg.Res())
        return false;
    // The closing dialog has put the selected index into the value, so for two lines the result is
    // 0 or 1.
    AIndex = dlg.List()[0]->Value.toInt();
    return true;
}
