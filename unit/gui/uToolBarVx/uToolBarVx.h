#pragma once
// The library's tool bar: a bar of buttons laid out in one or more rows, with push, check,
// drop-down, separator and divider buttons, plain or gradient painting with custom-draw events,
// user customisation saved in an ini file in the user's configuration folder, drop-down menus,
// menu buttons standing in for a main menu and a keyboard/mouse menu mode.

#include "GraphicsVx.h"
#include "MenusVx.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;
class TToolBarVx;
class TToolButtonVx;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
enum TTBDrawingStyle { dsNormal, dsGradient };
enum TGradientDirection { gdHorizontal, gdVertical };
enum TTBGradientDrawingOption { gdoHotTrack = 0x01, gdoGradient = 0x02 };
using TTBGradientDrawingOptions = int;
enum TCustomDrawStateFlag {
    cdsSelected = 0x01,
    cdsGrayed = 0x02,
    cdsDisabled = 0x04,
    cdsChecked = 0x08,
    cdsFocused = 0x10,
    cdsDefault = 0x20,
    cdsHot = 0x40,
    cdsMarked = 0x80,
    cdsIndeterminate = 0x100
};
using TCustomDrawState = int;
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum TTBCustomDrawFlag {
    tbNoEdges = 0x01,
    tbHiliteHotTrack = 0x02,
    tbNoOffset = 0x04,
    tbNoMark = 0x08,
    tbNoEtchedEffect = 0x10
};
using TTBCustomDrawFlags = int;
enum TEdgeBorder { ebLeft = 0x01, ebTop = 0x02, ebRight = 0x04, ebBottom = 0x08 };
using TEdgeBorders = int;

using TNotifyEventVx = std::function<void(TToolBarVx* Sender)>;
using TTBCustomDrawEvent = std::function<void(TToolBarVx* Sender, const QRect& ARect, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawEvent
    = std::function<void(TToolBarVx* Sender, const QRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBCustomizeQueryEvent = std::function<void(TToolBarVx* Sender, int Index, bool& Allow)>;
using TTBButtonEvent = std::function<void(TToolBarVx* Sender, TToolButtonVx* Button)>;
using TTBCustomDrawBtnEventVx = std::function<void(
    TToolBarVx* Sender, TToolButtonVx* Button, TCustomDrawState State, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEventVx = std::function<void(TToolBarVx* Sender, TToolButtonVx* Button,
    TCustomDrawState State, TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;
using TTBNewButtonEventVx = std::function<void(TToolBarVx* Sender, int Index, TToolButtonVx*& Button)>;
using TNotifyEventActualHeight = std::function<void(int value)>;

// Ties a button to an action: caption, hint, enabled and visible state always; the check state
// only for a checkable action whose state equals the button's Down; the image index (the action's
// "ImageIndex" property) only while it equals the button's.
class TToolButtonActionLink : public QObject {
public:
    TToolButtonActionLink(TToolButtonVx* client, QAction* action);
    QAction* Action() const { return FAction; }
    bool IsCheckedLinked() const;
    bool IsImageIndexLinked() const;
    void SetChecked(bool value);
    void SetImageIndex(int value);
    void Update(); // copies the action's state to the client

private:
    TToolButtonVx* FClient;
    QPointer<QAction> FAction;
};

class TToolButtonVx : public QWidget {
    Q_OBJECT
    friend class TToolBarVx;

public:
    explicit TToolButtonVx(TToolBarVx* bar = nullptr);
    ~TToolButtonVx() override;

    TToolBarVx* ToolBar() const { return FToolBar; }
    int Index() const; // position in the bar's list, -1 without a bar

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool Indeterminate() const { return FIndeterminate; }
    void SetIndeterminate(bool value);
    bool Marked() const { return FMarked; }
    void SetMarked(bool value);
    // A row end: set on the button, or made by the bar's wrapping to its width.
    bool Wrap() const;
    void SetWrap(bool value);
    bool ButtonVisible() const { return FVisible; }
    void SetButtonVisible(bool value);
    void SetButtonEnabled(bool value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& value) { setToolTip(value); }
    TPopupMenuVx* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenuVx* value) { FDropdownMenu = value; }
    QAction* MenuItem() const { return FMenuItem; }
    void SetMenuItem(QAction* value);
    QAction* Action() const;
    void SetAction(QAction* value);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }

    virtual void Click();
    virtual bool CheckMenuDropdown();
    bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
    // The cell the bar gives the button (a separator's width is its own).
    QSize CellSize() const { return FCell; }
    void SetCellWidth(int value);
    bool IsHot() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void Changed(); // sends the changed state to the bar
    void CopyMenuItem();
    bool InArrow(const QPoint& p) const;

    bool FAllowAllUp = false;
    bool FAutoSize = false;
    bool FDown = false;
    bool FGrouped = false;
    int FImageIndex = -1;
    bool FIndeterminate = false;
    bool FMarked = false;
    QPointer<QAction> FMenuItem;
    QPointer<TPopupMenuVx> FDropdownMenu;
    bool FWrap = false;
    TToolButtonStyle FStyle = tbsButton;
    int FUpdateCount = 0;
    TToolBarVx* FToolBar = nullptr;
    QString FCaption;
    QSize FCell{23, 22};
    bool FVisible = true;
    bool FPressed = false;
    bool FMouseIn = false;
    TToolButtonActionLink* FActionLink = nullptr;
};

class TToolBarVx : public QWidget {
    Q_OBJECT
    friend class TToolButtonVx;

public:
    explicit TToolBarVx(QWidget* parent = nullptr);
    ~TToolBarVx() override;

    // ---- entries ----
    int ButtonCount() const { return int(FButtons.size()); }
    QWidget* Buttons(int index) const { return FButtons.value(index); }
    TToolButtonVx* Button(int index) const; // the entry as a button, or nullptr
    int IndexOf(const QWidget* control) const { return int(FButtons.indexOf(const_cast<QWidget*>(control))); }
    void MoveButton(int from, int to);
    TToolButtonVx* FindButtonFromCaption(const QString& ACaption) const;
    void AdjustDPI();
    int RowCount() const { return FRowCount; }
    int ActualHeight() const { return FActualHeight; }

    // ---- appearance ----
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    // The cell a button takes: ButtonWidth x ButtonHeight, grown with captions shown so that
    // the image keeps its 16 pixels and the widest caption fits (as the native bar measures).
    QSize CellSize() const;
    // The width of the arrow part at the right of every drop-down button.
    static int DropdownArrowWidth();
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool value);
    bool List() const { return FList; }
    void SetList(bool value);
    bool AllowTextButtons() const { return FAllowTextButtons; }
    void SetAllowTextButtons(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool Wrapable() const { return FWrapable; }
    void SetWrapable(bool value);
    int Indent() const { return FIndent; }
    void SetIndent(int value);
    bool HideClippedButtons() const { return FHideClippedButtons; }
    void SetHideClippedButtons(bool value);
    bool AutoSizeBar() const { return FAutoSizeBar; }
    void SetAutoSizeBar(bool value);
    TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TTBDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TTBDrawingStyle value);
    TColor GradientStartColor() const { return FGradientStartColor; }
    void SetGradientStartColor(TColor value);
    TColor GradientEndColor() const { return FGradientEndColor; }
    void SetGradientEndColor(TColor value);
    TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(TGradientDirection value);
    TTBGradientDrawingOptions GradientDrawingOptions() const { return FGradientDrawingOptions; }
    void SetGradientDrawingOptions(TTBGradientDrawingOptions value);
    TColor HotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(TColor value);
    bool XPMenu() const { return FXPMenu; }
    void SetXPMenu(bool value) { FXPMenu = value; }
    const QList<QIcon>& Images() const { return FImages; }
    void SetImages(const QList<QIcon>& value);
    const QList<QIcon>& DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(const QList<QIcon>& value);
    const QList<QIcon>& HotImages() const { return FHotImages; }
    void SetHotImages(const QList<QIcon>& value);
    static TColor DefaultGradientEndColor(); // clBtnFace darkened by 25

    // ---- custom drawing ----
    virtual bool DrawGradientBar(QPainter& p, const QRect& ARect);
    virtual bool DrawGradientButton(
        QPainter& p, TToolButtonVx* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags);
    virtual bool DoCustomDraw(const QRect& ARect, TCustomDrawStage Stage);
    virtual bool DoCustomDrawButton(
        TToolButtonVx* Button, TCustomDrawState State, TCustomDrawStage Stage, TTBCustomDrawFlags& Flags);
    virtual bool HasCustomDrawing(const QObject* Target, TCustomDrawStage Stage) const;

    // ---- customisation (layout saved in the user's ini file) ----
    bool Customizable() const { return FCustomizable; }
    void SetCustomizable(bool value) { FCustomizable = value; }
    bool Customizing() const { return FCustomizing; }
    // With Customizable on, the customise dialog (also opened by a double click on the bar).
    void Customize();
    QString CustomizeKeyName() const { return FCustomizeKeyName; }
    void SetCustomizeKeyName(const QString& value) { FCustomizeKeyName = value; }
    QString CustomizeValueName() const { return FCustomizeValueName; }
    void SetCustomizeValueName(const QString& value) { FCustomizeValueName = value; }
    // The ini file that holds every bar's saved layout; its folder is the user's configuration
    // folder unless SetCustomizeFolder names another.
    static QString CustomizeFileName();
    static void SetCustomizeFolder(const QString& folder);
    virtual bool CanInsertAt(int Index);
    virtual bool CanDeleteAt(int Index);
    void BeginCustomize(); // saves the layout (unless restoring), fires OnCustomizing
    void EndCustomize(); // fires OnCustomized
    void ResetCustomize(); // restores the layout saved at the start, fires OnCustomizeReset
    bool CustomizeDelete(int Index); // asks CanDeleteAt, fires OnCustomizeDelete
    TToolButtonVx* CustomizeInsert(int Index); // asks CanInsertAt, OnCustomizeNewButton, OnCustomizeAdded
    bool CustomizeMove(int From, int To);
    void SaveLayout(); // writes the layout under CustomizeKeyName / CustomizeValueName
    bool RestoreLayout(); // False when nothing was saved

    // ---- menus ----
    QMenu* Menu() const { return FMenu; }
    void SetMenu(QMenu* value);
    void RefreshMenu();
    virtual bool CheckMenuDropdown(TToolButtonVx* Button);
    virtual bool TrackMenu(TToolButtonVx* Button);
    virtual void CancelMenu();
    TPopupMenuVx* TempMenu() const { return FTempMenu; }
    bool InMenuLoop() const { return FInMenuLoop; }
    bool MenuDropped() const { return FMenuDropped; }
    TToolButtonVx* MenuButton() const { return FMenuButton; }
    int HotItem() const { return FHotIndex; }
    void SetHotItem(int index);

    // ---- events ----
    TTBCustomDrawEvent OnCustomDraw;
    TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
    TTBCustomDrawBtnEventVx OnCustomDrawButton;
    TTBAdvancedCustomDrawBtnEventVx OnAdvancedCustomDrawButton;
    TTBButtonEvent OnCustomizeAdded;
    TTBButtonEvent OnCustomizeDelete;
    TTBCustomizeQueryEvent OnCustomizeCanInsert;
    TTBCustomizeQueryEvent OnCustomizeCanDelete;
    TNotifyEventVx OnCustomized;
    TNotifyEventVx OnCustomizing;
    TNotifyEventVx OnCustomizeReset;
    TTBNewButtonEventVx OnCustomizeNewButton;
    TNotifyEventVx OnPopupMenu;
    TNotifyEventActualHeight OnActualHeightChange;

    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    static constexpr int DropdownClosedEvent = QEvent::User + 0x1400; // the drop-down-closed notice
    struct Layout;
    void InsertEntry(QWidget* control);
    void RemoveEntry(QWidget* control);
    // The list position that a control placed at `at` takes among the other entries.
    int ListPositionAt(const QWidget* control, const QRect& at) const;
    void EntryMoved(QWidget* control);
    int EntryWidth(QWidget* w) const;
    bool EntryVisible(QWidget* w) const;
    Layout ComputeLayout(int width) const;
    void RepositionButtons(int fromIndex);
    void ButtonChanged(TToolButtonVx* button, bool remeasure);
    void Rebuild();
    void GroupedClicked(TToolButtonVx* button);
    // menus
    void FreeMenuButtons();
    void GiveBackTempMenu();
    void DropdownClosed();
    void PostDropdownClosed();
    void ClickButton(TToolButtonVx* button);
    bool MenuFilter(QObject* watched, QEvent* event);
    bool LoopFilter(QObject* watched, QEvent* event);
    bool SysKeyFilter(QObject* watched, QEvent* event);
    bool CanEnterMenuMode() const;
    TToolButtonVx* ButtonForAccel(QChar c) const;
    TToolButtonVx* NextMenuButton(int from, int step) const;
    void MoveToButton(TToolButtonVx* target);
    // customisation
    QString EntryId(QWidget* w) const;

    QList<QWidget*> FButtons;
    bool FAllowTextButtons = false;
    TTBGradientDrawingOptions FGradientDrawingOptions = gdoHotTrack | gdoGradient;
    TGradientDirection FGradientDirection = gdVertical;
    TTBDrawingStyle FDrawingStyle = dsNormal;
    TColor FGradientEndColor;
    TColor FGradientStartColor = clWindow;
    TColor FHotTrackColor = TColor(0xEFD3C6);
    TColor FColor = clBtnFace;
    int FLastQueryDeleteIndex = -1;
    int FButtonWidth;
    int FButtonHeight;
    bool FCustomizable = false;
    bool FCustomizing = false;
    bool FShowCaptions = false;
    bool FList = false;
    bool FFlat = true;
    bool FTransparent = false;
    bool FWrapable = true;
    bool FAutoSizeBar = false;
    TEdgeBorders FEdgeBorders = ebTop;
    QList<QIcon> FImages, FDisabledImages, FHotImages;
    int FIndent = 0;
    bool FRestoring = false;
    int FUpdateCount = 0;
    int FSeparators = 0;
    bool FCaptureChangeCancels = false;
    bool FInMenuLoop = false;
    QPointer<TPopupMenuVx> FTempMenu;
    QPointer<QAction> FButtonMenu;
    QPointer<TToolButtonVx> FMenuButton;
    bool FMenuResult = false;
    bool FMenuDropped = false;
    QPointer<QMenu> FMenu;
    QList<QPointer<TToolButtonVx>> FMenuButtons;
    QString FCustomizeKeyName;
    QString FCustomizeValueName;
    bool FHideClippedButtons = false;
    bool FXPMenu = false;
    bool FLockCheckMenuDropdown = false;
    int FActualHeight;
    int FRowCount = 0;
    int FHotIndex = -1;
    bool FAnchorHighlight = false;
    QEventLoop* FLoop = nullptr;
    QList<QWidget*> FAutoWraps;
    bool FAltAlone = false;
    bool FPlacing = false; // the bar itself is moving its entries
};

// The tool bar that an application names as its main-menu bar, and the Name (object name) of
// the last command chosen from its menus.
extern TToolBarVx* MainMenuToolBar;
extern QString LastMenuItemName;
