#pragma once
// The library's check-list box: a list of items with check boxes drawn in the library's
// check-box glyphs, header items in their own colours, disabled items greyed, and an
// OnItemDrawing event that runs before each item is drawn (it may set the canvas's font,
// pen and brush for that item). A click on an item's box or Space on the current item
// switches it (unchecked, checked, and grayed when AllowGrayed).

#include "MenusVx.h" // TOwnerDrawState
#include "ToolCtrlsVx.h"

#include <QListWidget>
#include <functional>

class QPainter;

using TDrawItemEvent
    = std::function<void(QWidget* Control, int Index, const QRect& Rect, TOwnerDrawState State)>;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

class TCheckListBoxVx : public QListWidget {
    Q_OBJECT
public:
    explicit TCheckListBoxVx(QWidget* AOwner = nullptr);

    int AddItem(const QString& AText);
    QString ItemText(int Index) const;
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState AState);
    bool Checked(int Index) const { return State(Index) == cbChecked; }
    void SetChecked(int Index, bool AChecked) { SetState(Index, AChecked ? cbChecked : cbUnchecked); }
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool AEnabled);
    bool Header(int Index) const;
    void SetHeader(int Index, bool AHeader);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool AValue) { FAllowGrayed = AValue; }
    TColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor AValue);
    TColor HeaderBackgroundColor() const { return FHeaderBackgroundColor; }
    void SetHeaderBackgroundColor(TColor AValue);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle AStyle);

    // The width of the check-box column left of each item's text.
    static int CheckWidth();
    // The text part of an item (the check-box column is left of it, right of it for
    // right-to-left lists).
    QRect ItemTextRect(int Index) const;
    QRect ItemCheckRect(int Index) const;
    // The painter of the item being drawn (nullptr outside drawing).
    QPainter* Canvas() const { return FCanvas; }

    // Before each item is drawn.
    TDrawItemEvent OnItemDrawing;
    // Draws an item's text in owner-draw styles.
    TDrawItemEvent OnDrawItem;
    // After the user switched an item.
    std::function<void(TCheckListBoxVx& Sender, int Index)> OnClickCheck;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Runs a drawing event; an error it raises is shown (once) after the paint.
    bool drawHook(const std::function<void()>& hook);
    bool FDrawFailed = false;
    friend class TCheckListItemDelegateVx;
    void DrawItem(QPainter& ACanvas, int Index, const QRect& ARect, TOwnerDrawState AState);
    void ToggleItem(int Index);
    QRect SplitRect(const QRect& AFull, bool ACheckPart) const;

    bool FAllowGrayed = false;
    TColor FHeaderColor = clInfoText;
    TColor FHeaderBackgroundColor = clInfoBk;
    TListBoxStyle FStyle = lbStandard;
    QPainter* FCanvas = nullptr;
};
