#pragma once
// The one look of every check box that the system draws itself: three 13 x 13 bitmaps of the
// program's resources (unchecked, checked, grayed) and a 16 x 16 check mark for menus, loaded
// anew for every drawing. Also the pieces of the controls that draw through them: the placing
// of an office-style check box's glyph, the grid's default check-box size and the grid's
// cache of button bitmaps.

#include <QCheckBox>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <deque>

class QPainter;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The bitmap resource of each check-box state.
inline constexpr std::array<const char*, 3> CheckBoxBitmapNames
    = {"CHECKBOX_NEZASKRTNUTY_13", "CHECKBOX_ZASKRTNUTY_13", "CHECKBOX_SEDIVY_13"};

TCheckBoxState CheckBoxStateOf(Qt::CheckState state);

// Draws the bitmap resource ResName with its top-left corner at (X, Y) in its own size; with
// Transparent the colour of its bottom-left pixel is left out. A resource that the program
// does not hold raises EResNotFound.
void DrawResBitmap(QPainter& Canvas, int X, int Y, bool Transparent, const QString& ResName);
void DrawCheckBoxBitmap(QPainter& Canvas, int X, int Y, TCheckBoxState State);
// The check mark of a checked menu item, drawn transparent.
void DrawCheckMark16(QPainter& Canvas, int X, int Y);

// Makes the data-aware check boxes draw their indicator with these bitmaps (13 x 13, centred
// in the style's indicator rectangle); the program's start-up calls it once.
void InstallCheckBoxPainter();

// ---- the office-style check box ----

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Where the glyph of an office check box goes: y by the vertical alignment (textHeightGh is
// the height of "gh" in the control's font), x at the left, or at the right edge when the
// control is right-aligned or reads right to left.
QPoint OfficeCheckBoxGlyphPos(
    const QSize& client, TTextLayout ButtonVertAlign, int textHeightGh, bool rightAligned);

// An office-style check box painted by us: the library's glyph and the caption beside it.
// Disabled, it keeps the glyph and greys the caption.
class TAdvOfficeCheckBoxVx : public QCheckBox {
    Q_OBJECT
public:
    explicit TAdvOfficeCheckBoxVx(const QString& text = {}, QWidget* parent = nullptr);

    TTextLayout ButtonVertAlign() const { return FButtonVertAlign; }
    void SetButtonVertAlign(TTextLayout v);
    // Qt::AlignRight puts the glyph at the right edge (the platform's taRightJustify).
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment v);
    // The glyph's top-left corner in the current size.
    QPoint GlyphPos() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool GlyphRight() const;

    TTextLayout FButtonVertAlign = tlCenter;
    Qt::Alignment FAlignment = Qt::AlignLeft;
};

// ---- the grid pack ----

// The default check-box size of the grid: the size of "CHECKBOX_SEDIVY_13" when the program
// holds it, else the style's check indicator. Taken once.
QSize DefaultCheckBoxSize();
// The check-box rectangle inside a cell: at most the default size, aligned as asked.
QRect CheckBoxRectInCell(const QRect& cell, Qt::Alignment align);

enum TDrawButtonControlStyleEh {
    bcsDropDownEh,
    bcsEllipsisEh,
    bcsUpDownEh,
    bcsCheckboxEh,
    bcsPlusEh,
    bcsMinusEh,
};

enum TEhButtonDownDirect { bddNone, bddUp, bddDown };

struct TButtonBitmapInfoEh {
    QSize Size;
    TDrawButtonControlStyleEh BitmapType = bcsDropDownEh;
    bool Flat = false;
    bool Pressed = false;
    bool Active = false;
    bool Enabled = true;
    TEhButtonDownDirect DownDirect = bddNone;
    TCheckBoxState CheckState = cbUnchecked;
    bool operator==(const TButtonBitmapInfoEh&) const = default;
};

// The finished button bitmaps, one per distinct request. A check-box button holds the
// check-box glyph at its top-left corner whatever its flat / pressed / enabled state.
class TButtonsBitmapCache {
public:
    const QImage& GetButtonBitmap(const TButtonBitmapInfoEh& AInfo);
    int Count() const { return static_cast<int>(FEntries.size()); }
    void Clear() { FEntries.clear(); }

private:
    struct Entry {
        TButtonBitmapInfoEh Info;
        QImage Bitmap;
    };
    std::deque<Entry> FEntries; // references stay valid as it grows
};

// The process-wide cache of the grid's buttons.
TButtonsBitmapCache& ButtonsBitmapCache();

// Paints a check-box button into ARect: the cached bitmap of that size, copied in.
void PaintCheckBoxButton(
    QPainter& Canvas, const QRect& ARect, TCheckBoxState State, bool Enabled, bool Flat, bool Pressed);
