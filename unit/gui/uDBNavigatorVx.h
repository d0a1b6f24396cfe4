#pragma once
// The data navigator: a row of ten buttons that moves through and edits the records of one
// data set through a data source (first, prior, next, last, insert, edit, delete, post, cancel,
// refresh). TDBNavigVx is the general bar; TDBNavigatorVx, the one forms place, adds captions
// beside the glyphs (Czech by default), glyph layout settings, a vertical orientation, a wider
// Insert button for long captions and events that replace the editing buttons' actions.

#include "data/DataSource.h"
#include "uFormVx.h"

#include <QIcon>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbEdit,
    nbDelete,
    nbPost,
    nbCancel,
    nbRefresh
};
inline constexpr int NavigateBtnCount = 10;

// A small set of enumeration values (the members of E are 0 .. N-1).
template <class E, int N> class TEnumSetVx {
public:
    constexpr TEnumSetVx() = default;
    constexpr TEnumSetVx(std::initializer_list<E> items)
    {
        for (E e : items)
            FBits |= Bit(e);
    }
    static constexpr TEnumSetVx All()
    {
        TEnumSetVx s;
        s.FBits = (1u << N) - 1u;
        return s;
    }
    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr void Include(E e) { FBits |= Bit(e); }
    constexpr void Exclude(E e) { FBits &= ~Bit(e); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    friend constexpr bool operator==(TEnumSetVx, TEnumSetVx) = default;

private:
    static constexpr unsigned Bit(E e) { return 1u << unsigned(e); }
    unsigned FBits = 0;
};

using TButtonSet = TEnumSetVx<TNavigateBtn, NavigateBtnCount>;

// vxeInActive: the navigation buttons stay usable while the data source is inactive;
// vxeReadOnly: the editing buttons stay usable on a data set that cannot be modified.
enum TVxEnabled { vxeInActive, vxeReadOnly };
using TVxEnabledSet = TEnumSetVx<TVxEnabled, 2>;

enum TNavigOrientation { noHorizontal, noVertical };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// How the bar's parent places it; any alignment lets the bar keep a width (or height) that the
// buttons do not divide evenly.
enum TNavigAlign { nalNone, nalTop, nalBottom, nalLeft, nalRight, nalClient };

// The glyph of a button: the program's bitmap "dbn_<TYPE>_Vx" when it holds one, else our own
// drawing for Insert, Edit, Delete, Post, Cancel and Refresh (none for the moving buttons).
QIcon NavigatorGlyph(TNavigateBtn AButton);

using ENavClick = std::function<void(QObject* Sender, TNavigateBtn Button)>;
using TNavNotifyEvent = std::function<void(QObject* Sender)>;

class TDBNavigVx;

// One button of the bar: a speed button with its glyph (normal and disabled look) beside its
// caption, placed by Layout, Margin (-1: centred) and Spacing (-1: spread evenly).
class TNavButton : public QToolButton {
    Q_OBJECT
public:
    TNavButton(TNavigateBtn AIndex, QWidget* AParent);

    TNavigateBtn Index() const { return FIndex; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout ALayout);
    int Margin() const { return FMargin; }
    void SetMargin(int AMargin);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int ASpacing);
    bool HasGlyph() const { return !icon().isNull(); }
    // The hint; shown as the tool tip while AShow.
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& AHint, bool AShow);
    // The rectangles the glyph and the caption take inside the button (empty when absent).
    void GlyphAndTextRects(QRect& AGlyph, QRect& AText) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TNavigateBtn FIndex;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    QString FHint;
};

class TDBNavigVx : public QWidget, public IFormControlVx {
    Q_OBJECT
public:
    explicit TDBNavigVx(QWidget* AParent = nullptr);
    ~TDBNavigVx() override;

    // The data source; writing it brings the buttons up to date. A data source that goes away
    // is dropped.
    ::DataSource* DataSource() const;
    void SetDataSource(::DataSource* ASource);

    TButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TButtonSet AValue);
    TVxEnabledSet VxEnabled() const { return FVxEnabled; }
    void SetVxEnabled(TVxEnabledSet AValue);
    bool Flat() const { return FFlat; }
    void SetFlat(bool AValue);
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool AValue) { FConfirmDelete = AValue; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue);
    // With TabStop the bar takes the focus; Left, Right and Space then work its buttons.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool AValue);
    TNavigAlign Align() const { return FAlign; }
    void SetAlign(TNavigAlign AValue);

    // The user's hints: entry I, when not empty, replaces the default hint of button I.
    // Writing a list equal to the default hints clears the user's list.
    const QStringList& Hints() const { return FHints; }
    void SetHints(const QStringList& AValue);
    const QStringList& DefHints() const { return FDefHints; }
    static QStringList DefaultHints();

    // Sets the bar's bounds as the layout adjusts them (the minimum size, whole button widths).
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // Runs the action of a button as a click does.
    virtual void BtnClick(TNavigateBtn Index);
    // Every button's caption in upper case.
    void UpperCase();
    // The width that the visible buttons' captions need (text width + 45 each).
    int CalcWidth() const;

    TNavButton* Button(TNavigateBtn Index) const { return FButtons[size_t(Index)]; }
    TNavigateBtn FocusedButton() const { return FFocusedButton; }

    ENavClick BeforeAction;
    ENavClick OnClick;

    // IFormControlVx: the bar keeps Left and Right for moving between its buttons.
    bool FormKeepsKey(int key, Qt::KeyboardModifiers mods) const override;

protected:
    // A button's click: the class's click handling, where an abort is a silent cancel and any
    // other exception goes on to the application's handler.
    void ButtonClicked(TNavigateBtn Index);
    // Runs a button's action so: an abort is silent, a typing mistake is a warning, any other
    // exception goes on.
    void RunButtonAction(const std::function<void()>& action);
    virtual void ClickHandler(TNavigateBtn Index) { BtnClick(Index); }
    // Places the buttons for a proposed size and adjusts the size to them.
    virtual void AdjustLayout(int& W, int& H);
    // The bar was resized: lays the buttons out again and keeps the size the layout needs.
    virtual void SizeChanged();
    int VisibleCount() const;
    bool ButtonsCreated() const { return FButtons[0] != nullptr; }
    bool SourceUsable() const;
    // The data set's default action for a button (Delete through the confirmation).
    void DefaultAction(TNavigateBtn Index);
    // The confirmation, then the delete.
    void ConfirmAndDelete();
    // Parks a hidden button outside the bar.
    void ParkButton(TNavButton* AButton, int W, int H, int ButtonSize) const;
    // The pixel that the even spread gives the next visible button (0 or 1).
    static int NextSpace(int Remain, int Count, int& Error);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TNavigDataLink;
    friend class TNavigDataLink;

    void CreateButtons();
    void AssignHints();
    void FullStateUpdate();
    void ButtonUpdate();
    void SetButtonEnabled(TNavigateBtn Index, bool AEnabled);
    void ApplyMinimumSize(int& W, int& H) const;
    void MoveFocus(TNavigateBtn ANew);
    void ButtonPressed(TNavigateBtn Index);

    TNavigDataLink* FDataLink = nullptr;
    TButtonSet FVisibleButtons = TButtonSet::All();
    QStringList FHints;
    QStringList FDefHints;
    TNavigateBtn FFocusedButton = nbFirst;
    bool FConfirmDelete = true;
    bool FFlat = false;
    bool FShowHint = true;
    bool FTabStop = false;
    TNavigAlign FAlign = nalNone;
    TVxEnabledSet FVxEnabled;
    std::array<TNavButton*, NavigateBtnCount> FButtons{};
    QMetaObject::Connection FSourceGone;
    bool FInSizeChange = false;
};

class TDBNavigatorVx : public TDBNavigVx {
    Q_OBJECT
public:
    explicit TDBNavigatorVx(QWidget* AParent = nullptr);

    // Captions in button order; "|" splits a caption into two lines. Buttons beyond the list
    // keep theirs.
    const QStringList& Captions() const { return FCaptions; }
    void SetCaptions(const QStringList& AValue);
    static QStringList DefaultCaptions();

    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout AValue);
    int ButtonMargin() const { return FButtonMargin; }
    void SetButtonMargin(int AValue);
    int ButtonSpacing() const { return FButtonSpacing; }
    void SetButtonSpacing(int AValue);
    TNavigOrientation NavigOrientation() const { return FNavigOrientation; }
    void SetNavigOrientation(TNavigOrientation AValue);
    // True: the Insert button is never widened for a long caption.
    bool NeprovadetZvetseniBtnInsert() const { return FNeprovadetZvetseniBtnInsert; }
    void SetNeprovadetZvetseniBtnInsert(bool AValue);
    int BtnVisibleCount() const { return VisibleCount(); }

    void BtnClick(TNavigateBtn Index) override;

    // Assigned, each replaces the default action of its button (Delete's confirmation too).
    TNavNotifyEvent OnClickInsert;
    TNavNotifyEvent OnClickDelete;
    TNavNotifyEvent OnClickCancel;
    TNavNotifyEvent OnClickEdit;
    TNavNotifyEvent OnClickPost;
    TNavNotifyEvent OnClickRefresh;

protected:
    void ClickHandler(TNavigateBtn Index) override;
    void AdjustLayout(int& W, int& H) override;

private:
    // The replacing event of an editing button; nullptr for the others and when unassigned.
    const TNavNotifyEvent* ClickEvent(TNavigateBtn Index) const;
    void ApplyCaptions();
    int InsertExtraWidth() const;
    void LayoutHorizontal(int& W, int& H);
    void LayoutVertical(int& W, int& H);

    QStringList FCaptions;
    TButtonLayout FButtonLayout = blGlyphLeft;
    int FButtonMargin = -1;
    int FButtonSpacing = 4;
    TNavigOrientation FNavigOrientation = noHorizontal;
    bool FNeprovadetZvetseniBtnInsert = false;
};
