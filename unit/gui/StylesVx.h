#pragma once
// The optional colour scheme: one process-wide set of colours that forms, grids, edits,
// menus and progress bars take when it is set, with fixed fallbacks when it is not. A slot
// holding clNone counts as not set.

#include "GraphicsVx.h"

class QWidget;

// One grid colour set, in its stored order.
struct TGridColorSetVx {
    TColor GridColor = clNone;
    TColor EvenRowColor = clNone;
    TColor OddRowColor = clNone;
    TColor LineColor1 = clNone;
    TColor LineColor2 = clNone;
    TColor LineColor3 = clNone;
    TColor FooterColor = clNone;
};

struct TColorSchemeVx {
    TColor ProgressFill = clNone;
    TColor ProgressBackground = clNone;
    TColor CalcDigitButtons = clNone;
    TColor CalcOtherButtons = clNone;
    TColor CalcBackground = clNone;
    TColor CalcDisplay = clNone;
    TColor FormColor = clNone;
    TColor ReadOnlyColor = clNone;
    TColor DisabledTextColor = clNone;
    TColor EditColor = clNone;
    int FadeAlpha = 0; // 0..255
    TGridColorSetVx GridSet1;
    TGridColorSetVx GridSet2;
    TColor PopupColor = clNone;
    TColor PopupFrameColor = clNone;
    int PopupBorderWidth = 0; // pixels at 96 DPI; 0 = the system frame
    TColor MenuSelectedColor = clNone;
    TColor MenuSelectedFrameColor = clNone;
};

// The scheme, nullptr unless an application sets it before its forms are created.
extern const TColorSchemeVx* ColorScheme;

// The slot when a scheme is set and the slot is set, else the fallback.
TColor SchemeColor(TColor TColorSchemeVx::*slot, TColor fallback);
TColor SchemeReadOnlyColor(); // fallback clBtnFace
TColor SchemeEditColor(); // fallback clWindow
// Fallback: clWindowText lightened by half (each channel + 127.5, halves to even, 255 at most).
TColor SchemeDisabledTextColor();
int SchemeFadeAlpha(); // 0 without a scheme

// The colours a data grid shows; the grid implements IGridColorsVx to take a scheme's set.
struct TGridColorsVx {
    bool RowHighlight = false;
    bool ParentColor = false;
    TColor Color = clWindow;
    TColor EvenRowColor = clWindow;
    TColor OddRowColor = clWindow;
    TColor FooterColor = clWindow;
    TColor BrightColor = clNone; // line colours
    TColor HorzAreaContraBorderColor = clNone;
    TColor FixedHorzColor = clNone;
    TColor VertAreaFrozenBorderColor = clNone;
};

class IGridColorsVx {
public:
    virtual ~IGridColorsVx() = default;
    virtual TGridColorsVx& GridColors() = 0;
    // Called after the colours were changed, to show them.
    virtual void GridColorsChanged() { }
};

// Applies the scheme's first or second grid set to a grid (a widget implementing
// IGridColorsVx; other widgets are left alone).
void ApplyGridColors(const TColorSchemeVx* Scheme, QWidget* Grid, bool FirstSet);
void ApplyGridColors(
    const TColorSchemeVx* Scheme, TGridColorsVx& Colors, const QWidget* Parent, bool FirstSet);

// The fill parts of a progress bar.
struct TProgressColorsVx {
    TColor Color = clNone; // the progress fill and its gradient and mirror colours
    TColor ColorTo = clNone;
    TColor ColorMirror = clNone;
    TColor ColorMirrorTo = clNone;
    TColor BackColor = clNone; // the background fill, all four parts
    TColor BackColorTo = clNone;
    TColor BackColorMirror = clNone;
    TColor BackColorMirrorTo = clNone;
};
// Applies the two progress slots that are set.
void ApplyProgressColors(const TColorSchemeVx* Scheme, TProgressColorsVx& Bar);
