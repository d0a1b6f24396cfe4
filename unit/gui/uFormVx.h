#pragma once
// The base form of every window of the system: one look (font, DPI scaling, scheme colour,
// button glyphs), one keyboard behaviour (Enter and arrows move between fields, Esc cancels,
// Ctrl+Enter confirms, F11 maximises, Space / K open drop-downs and the calculator), the
// result flag Res, one close path through the close decision, position memory, centring
// over the previously active form and the fade overlay requests.
//
// Closing: every way a form closes (Ctrl+Enter, Esc, the close box, accept(), reject(),
// done(), close()) goes through CloseForm(), which asks the close decision (CloseQuery or
// OnCloseQuery). The decision answers Keep, Close or CloseConfirmed, and Res follows that
// answer in every branch; a kept form has Res False. An EAbort out of the decision keeps
// the form open silently.
//
// Keys: with KeyPreview on, the form sees every key typed into its controls first and applies
// its conventions (Enter and arrows move, Esc cancels, Ctrl+Enter confirms, F11, Space, K).
// Without it, keys that the focused control leaves are dialog keys only: Enter clicks the
// default button (QPushButton::setDefault), Esc a button whose property "Cancel" is true.
//
// Freeing: the base form's destructor runs after the descendant's members are gone. It first
// ends the descendant's connections to the form's objects and unbinds every data source of the
// form silently, then frees the controls; so a form keeps its data sets as its children (not
// as members), and no handler of a control runs on a half-destroyed form.
//
// Tests: SetModalRunner (or the TModalRunnerScope guard) makes ShowModal hand the shown
// form to a function instead of running a modal loop. The function drives the widgets
// (QTest) and closes the form through its normal close path (keys, buttons, Confirm(),
// Cancel(), close()); ShowModal then returns as after a real modal loop. A runner that
// leaves the form open makes ShowModal raise EAssertionFailed. A modal form opened while the
// runner drives another one comes to the same runner (tell them apart by their class).
// Message boxes and TUserDlg dialogs are answered through DialogSeam instead.

#include "gui/FormFont.h"
#include "uResVx.h"
#include "uScaleVx.h"
#include <QDialog>
#include <QFlags>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class TFormVx;
class TMenuItemPainterVx;

// Registers the form font and makes it the application's font (8 points at 96 DPI), so that
// windows, menus and hints outside the forms have it too. Called once at start.
void UseFormFont();

// The window flags of a dialog border: a title, and the system menu with the close box when
// ACloseBox; never a minimise or maximise box. A title with no box at all is a window the user
// can only move and resize (Qt tells X11 window managers exactly that for this combination).
Qt::WindowFlags DialogWindowFlags(bool ACloseBox);

// This unit's message table.
ResTable ResFormVxTable();

// What happens to a form that closes (a forced CloseAction replaces the usual caHide).
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Why a form is asked to close.
enum class TCloseReason {
    Confirm, // Ctrl+Enter, Confirm(), accept()
    Cancel, // Esc, Cancel(), reject()
    SystemClose, // the window's close box / system menu
    Program, // close() or done() from code: Res keeps what the form set (SetRes)
};

// The close decision's answer; Res follows it.
enum class TCloseDecision {
    Keep, // the form stays open; Res := False
    Close, // the form closes; Res := False
    CloseConfirmed, // the form closes; Res := True
};

// The designed placement of a form.
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// What the position memory stores of a form.
enum TPersistFlag { pfPosition = 1, pfSize = 2 };
Q_DECLARE_FLAGS(TPersistFlags, TPersistFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPersistFlags)

// The size a form opens with when none is remembered.
struct TFormDefaultSize {
    int Width = 0; // 0: keep the designed width
    int Height = 0; // 0: keep the designed height
    int HeightRule = 0; // 1: never taller than the previously active form
    bool ScaleByDPI = true; // scale Width and Height to the user DPI
};

// Custom title-bar settings (no form of this system enables it).
struct TTitleBarVx {
    bool FEnabled = false;
};

// Requests a modal form sends to the application's main form about the fade overlay.
inline constexpr int WM_APP = 0x8000;
inline constexpr int WM_FADEFORM_SHOW = WM_APP + 0x101; // show the overlay
inline constexpr int WM_FADEFORM_HIDE = WM_APP + 0x102; // remove it
inline constexpr int WM_FADEFORM_ONSCREEN = WM_APP + 0x103; // the modal form is now on screen
inline constexpr int WM_AFTERFIRSTSHOW = WM_APP + 0x107; // posted to a form after its first show

// A control that takes part in the form's keyboard conventions beyond what its Qt class
// tells (data grids, data-aware edits, drop-down edits). The form asks it through this
// interface; every answer defaults to "nothing special".
class IFormControlVx {
public:
    virtual ~IFormControlVx() = default;
    // True: the control keeps this navigation key (no focus move, no Esc close).
    virtual bool FormKeepsKey(int key, Qt::KeyboardModifiers mods) const;
    // Esc: the control used it itself (stopped an incremental search); the key is consumed.
    virtual bool FormHandleEscape();
    // Esc must not close the form now (an editor is shown, a modified text is held).
    virtual bool FormBlocksEscClose() const;
    // Stores a pending edit (Ctrl+Enter, PostOnClose).
    virtual void FormCommitEdit();
    // Space or "K" typed: the control opened its drop-down or calculator (key dropped).
    virtual bool FormOpenPopup(QChar key);
};

class TFormVx : public QDialog {
    Q_OBJECT

public:
    using TIgnoreKeyDownEvent = std::function<void(QWidget* WC, int Key, bool& Result)>;
    using TCloseQueryEvent = std::function<TCloseDecision(TFormVx& Sender, TCloseReason Reason)>;
    using TCloseEvent = std::function<void(TFormVx& Sender, TCloseAction& Action)>;
    using TKeyEvent = std::function<void(TFormVx& Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPressEvent = std::function<void(TFormVx& Sender, QChar& Key)>;
    using TModalRunner = std::function<void(TFormVx& Form)>;

    explicit TFormVx(QWidget* AOwner = nullptr);
    ~TFormVx() override;

    // ---- result and closing ----
    bool Res() const { return GetRes(); }
    // The one close path: asks the close decision and closes (or not). True when closed.
    bool CloseForm(TCloseReason reason);
    // Ctrl+Enter's action: commits the focused control's pending edit and closes confirmed.
    bool Confirm();
    // Esc's action: closes unconfirmed.
    bool Cancel();
    // Modal loop; the result is QDialog::Accepted (1, the platform's mrOK) when Res is True.
    int ShowModal();
    void accept() override;
    void reject() override;
    void done(int r) override;

    // ---- test seam ----
    // Installs a runner that ShowModal hands each shown modal form to instead of a modal
    // loop; returns the previous one (empty: none).
    static TModalRunner SetModalRunner(TModalRunner runner);
    static bool HasModalRunner();

    // ---- the application's main form ----
    static QWidget* MainForm();
    static void SetMainForm(QWidget* form);

    // ---- the shared menu painter ----
    // The painter that the forms' pop-up menus without one and the tool bars' menus take; nullptr
    // (the start value) leaves them as they are. The application that creates one owns it; a
    // painter that goes away is no longer handed out. Returns the previous one.
    static TMenuItemPainterVx* MenuPainter();
    static TMenuItemPainterVx* SetMenuPainter(TMenuItemPainterVx* APainter);

    // ---- public operations ----
    // Finishes the creation once the descendant's constructor has built its controls:
    // scaling, component defaults and styling, scheme colour, the centring preparation.
    // Runs by itself before the first show; idempotent.
    void AfterConstruction();
    void ShowNoActive();
    void Scale(int ADPI);
    // Closes a form through its close path (a forced close action cleared first) and frees it.
    static void SaveFormDestroy(QWidget* AForm);
    int LoadBitmapFromRes(const QString& Name);
    bool FormularVycnivaMimoHlavni() const;
    // A form larger than all screens together scrolls over its own size: the scroll ranges
    // become the form's height and width where its client area is taller or wider than the
    // virtual screen, else 0. A form that shows its content in a scroll area (PutIntoScrollArea)
    // lets the content be at least that large.
    void AdjustResize();
    int VertScrollRange() const { return FVertScrollRange; }
    int HorzScrollRange() const { return FHorzScrollRange; }
    bool RemoveCMRelease() const { return FReleasePending; }
    bool IsGoingAway() const { return FFormDestroying || RemoveCMRelease(); }
    void SetHelpContext() { }
    void CheckMenuOnClick() { }
    virtual void Init();
    // Centres the form over the bounds AL, AT, AW, AH, kept inside its monitor's work area.
    void CentrovatFormular(int AL, int AT, int AW, int AH);
    // Moves a visible form back onto its monitor's work area (normal window state only).
    void KeepOnMonitor();

    // ---- properties ----
    bool EscClose() const { return FEscClose; }
    void SetEscClose(bool v) { FEscClose = v; }
    bool CtrlEnterClose() const { return FCtrlEnterClose; }
    void SetCtrlEnterClose(bool v) { FCtrlEnterClose = v; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v);
    bool LockKeyEvent() const { return FLockKeyEvent; }
    void SetLockKeyEvent(bool v) { FLockKeyEvent = v; }
    TCloseAction CloseAction() const { return FCloseAction; }
    void SetCloseAction(TCloseAction v) { FCloseAction = v; }
    bool DataChanged() const { return GetDataChanged(); }
    const QString& IniSectionName() const { return FIniSectionName; }
    void SetIniSectionName(const QString& v) { FIniSectionName = v; }
    QWidget* BylAktivniForm() const { return FBylAktivniForm; }
    void SetBylAktivniForm(QWidget* v) { FBylAktivniForm = v; }
    TScaleVx* ScaleVx() const { return FScaleVx.get(); }
    const QList<QPixmap>& ImageList16() const { return FImageList16; }
    bool FormDestroying() const { return FFormDestroying; }
    bool Inicializovano() const { return FInicializovano; }
    bool ClickedSysBtnClose() const { return FClickedSysBtnClose; }
    bool FadeFormZobrazen() const { return FFadeFormZobrazen; }
    bool CentrovatPoziciFormulare() const { return FCentrovatPoziciFormulare; }
    QRect ScreenActiveFormBounds() const
    {
        return QRect(
            FScreenActiveFormLeft, FScreenActiveFormTop, FScreenActiveFormWidth, FScreenActiveFormHeight);
    }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition v) { FPosition = v; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    // A dialog border (bsDialog) also sets the dialog's window flags (DialogWindowFlags).
    void SetBorderStyle(TFormBorderStyle v);
    bool HasMaximizeButton() const;
    bool HasMinimizeButton() const;
    // The user moved or resized the form / changed its window state (as the position memory sees it).
    bool FormPositionSizeChange() const { return FFormPositionSizeChange; }
    bool FormWindowStateChange() const { return FFormWindowStateChange; }
    void SetFormPositionSizeChange(bool v) { FFormPositionSizeChange = v; }
    void SetFormWindowStateChange(bool v) { FFormWindowStateChange = v; }
    int WndFrameSize() const { return FWndFrameSize; }

    // ---- events (swappable) ----
    TIgnoreKeyDownEvent OnIgnoreKeyDown;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // ---- virtual operations (descendants override) ----
    // The order in which the form calls them:
    // - Once, when the form is first polished, shown or run modal (AfterConstruction):
    //   ProvestScale, then when it says so BeforeChangeScale per control and AfterScale (which
    //   calls UpdateLayout(true) and sets every menu item's caption again, so that the menus
    //   size their items anew); InitComponent per child, ApplySchemeColor; InitStyleGridDokl;
    //   GetTitleBar.
    // - Each time it becomes visible: IsStayOnTop; NotifyActiveFormOnShow, and when true the
    //   active form's OtherFormShowing; the first time, unless IsEmbedded, LoadFormPosition
    //   (which asks GetPersistFlags, GetDefaultSize and the previous form's ExcludeFromCentring;
    //   VisibleFadeBackground decides on the fade behind a modal form).
    // - After the first show: FirstShow (frames stop being Tab stops of their own; then
    //   UpdateLayout(false)), FirstShowHook, and from the event loop AfterFirstShow.
    // - Init (DoInit) only when the owner calls it, once.
    // - On closing (CloseForm): PostOnClose (commit the pending edit first), CloseQuery,
    //   DoClose, SaveFormPosition (also before F11 maximises).
    // - Keys: IgnoreKeyDown for Enter, the arrows and Esc; MinimizeForm on Ctrl+Backspace;
    //   CanShowCalculator before a calculator opens on a control.
    virtual bool GetRes() const { return FRes; }
    // Whether the focused control WC keeps a navigation key for itself.
    virtual bool IgnoreKeyDown(QWidget* WC, int Key);
    virtual void FirstShow();
    virtual void FirstShowHook() { }
    virtual void OtherFormShowing() { }
    virtual bool NotifyActiveFormOnShow() { return true; }
    virtual bool VisibleFadeBackground() { return MainForm() != nullptr; }
    virtual QString SaveGlyphName() { return QStringLiteral("ulozit_16"); }
    virtual void ApplySchemeColor();
    virtual void LoadFormPosition();
    virtual void GetDefaultSize(TFormDefaultSize& ADefaultSize);
    virtual bool ExcludeFromCentring() { return false; }
    virtual void InitComponent(QObject* Component);
    virtual QString GetIniSectionName(const QString& Prefix = {}, bool Flag = false);
    virtual void SaveFormPosition();
    virtual void DoInit() { }
    virtual TPersistFlags GetPersistFlags();
    virtual void BeforeChangeScale(QWidget* AControl, int M, int D, TScalingFlags& Flags);
    virtual void UpdateLayout(bool AfterScale) { Q_UNUSED(AfterScale); }
    virtual void AfterScale();
    virtual bool GetDataChanged() const { return FDataChanged; }
    virtual void SetDataChanged(bool v) { FDataChanged = v; }
    virtual bool IsStayOnTop() { return false; }
    virtual TTitleBarVx GetTitleBar() { return TTitleBarVx{}; }
    virtual void AfterFirstShow() { }
    virtual bool PostOnClose() { return false; }
    virtual void MinimizeForm() { }
    virtual bool ProvestScale() { return true; }
    virtual bool IsEmbedded() { return false; }
    virtual void InitStyleGridDokl() { }
    // The close decision (default: Confirm closes confirmed, Program keeps Res as set, the
    // rest close unconfirmed; OnCloseQuery, when assigned, answers instead).
    virtual TCloseDecision CloseQuery(TCloseReason Reason);
    // The close handling after a positive decision; Action starts as caHide.
    virtual void DoClose(TCloseAction& Action);
    // The dynamic query of the "K" key.
    virtual bool CanShowCalculator(QWidget* AControl)
    {
        Q_UNUSED(AControl);
        return true;
    }
    // A request about the fade overlay sent to this form as the main form (WM_FADEFORM_*);
    // the base form ignores them.
    virtual void FadeFormMessage(int Msg, TFormVx* Sender)
    {
        Q_UNUSED(Msg);
        Q_UNUSED(Sender);
    }

    // Commits the focused control's pending edit (Ctrl+Enter, PostOnClose). A value its field
    // refuses is shown as a warning, the control keeps it and the focus, and the answer is false.
    bool CommitPendingEdit();
    // Shows a typed value that its field refuses (a typing mistake, not a program fault) as a
    // warning box; the control keeps its text and gets the focus back.
    static void ShowInputError(QWidget* AControl, const QString& AMessage);
    // The form's key-down handling; returns true when the key was consumed.
    bool HandleKeyDown(int key, Qt::KeyboardModifiers mods);
    // The form's key-press handling of one typed character; true when the key was dropped.
    bool HandleKeyPress(QChar ch);
    // Both of them for one key, an exception shown as an unhandled one (the key counts as consumed).
    bool HandleKeyGuarded(const QKeyEvent* e);

protected:
    void SetRes(bool v) { FRes = v; }
    // Runs InitComponent over every component (frames descended into), then styling and the
    // scheme colour. Called by the constructor; descendants that build their controls later
    // call it again after building them.
    void InitComponents();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

public:
    void setVisible(bool visible) override;

private:
    // Frees the controls before anything they show or call goes (see the destructor).
    void ReleaseControls();
    void KeepButtonsFromEnter();
    void PrepareCentring();
    void HandleVisible();
    void ReleaseFadeForm();
    void RequestFadeForm();
    bool ReadFormPosition(bool& posLoaded, bool& sizeLoaded, bool& maxLoaded);
    void NoteNormalBounds();
    void ToggleMaximized();
    QWidget* FocusedControl() const;
    bool MoveFocus(QWidget* from, bool forward);
    void FinishClose(TCloseDecision decision, int resultCode);
    bool IsPreviewedKeyPassingUp(const QEvent* e, const QWidget* receiver) const;

    bool FEscClose = true;
    bool FCtrlEnterClose = true;
    QList<QPixmap> FImageList16;
    bool FFormPositionSizeChange = false;
    bool FFormWindowStateChange = false;
    bool FFadeFormZobrazen = false;
    int FScreenActiveFormLeft = 0;
    int FScreenActiveFormTop = 0;
    int FScreenActiveFormWidth = 0;
    int FScreenActiveFormHeight = 0;
    QString FIniSectionName;
    bool FCentrovatPoziciFormulare = false;
    QPointer<QWidget> FBylAktivniForm;
    std::unique_ptr<TScaleVx> FScaleVx;
    bool FInicializovano = false;
    bool FDataChanged = false;
    bool FLockKeyEvent = false;
    TCloseAction FCloseAction = caNone;
    bool FFormStateLaxModalMode = true;
    bool FFormDestroying = false;
    bool FBylInit = false;
    int FWndFrameSize = 0;
    TTitleBarVx FTitleBarVx;
    bool FRes = false;
    bool FClickedSysBtnClose = false;

    bool FKeyPreview = false;
    bool FClosing = false; // inside CloseForm: done()/closeEvent belong to it
    bool FReleasePending = false; // caFree: deleteLater() is pending
    bool FInModal = false;
    bool FCreated = false; // AfterConstruction has run
    bool FMaximizeOnShow = false; // the remembered state is maximised
    const QEvent* FPreviewedKey = nullptr; // the key event last seen in preview ...
    QPointer<QWidget> FPreviewedReceiver; // ... and the control it was sent to
    int FResultCode = -1; // the code given to done() from outside
    int FVertScrollRange = 0;
    int FHorzScrollRange = 0;
    // While the position is saved for a maximise of the window system: the state before it.
    std::optional<Qt::WindowStates> FStateBeforeMaximize;
    QRect FNormalBounds; // the last bounds in the normal window state (position with the frame)
    bool FNormalBoundsPending = false;
    TPosition FPosition = poDefaultPosOnly;
    TFormBorderStyle FBorderStyle = bsSizeable;
};

// Installs a modal runner for its lifetime and restores the previous one.
class TModalRunnerScope {
public:
    explicit TModalRunnerScope(TFormVx::TModalRunner runner)
        : m_previous(TFormVx::SetModalRunner(std::move(runner)))
    {
    }
    ~TModalRunnerScope() { TFormVx::SetModalRunner(std::move(m_previous)); }
    TModalRunnerScope(const TModalRunnerScope&) = delete;
    TModalRunnerScope& operator=(const TModalRunnerScope&) = delete;

private:
    TFormVx::TModalRunner m_previous;
};
