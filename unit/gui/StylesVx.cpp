/*
 * Supplies colours from the current colour scheme and copies them into grids and progress bars.
 * The functions taking no scheme argument read the global ColorScheme; the Apply functions use the
 * scheme passed to them. In both, an unset slot means "no opinion": lookups return a fallback and
 * the Apply functions leave the target's colour, except for the grid background, which can come
 * from the parent.
 */
#include "StylesVx.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

// Null means that no scheme is active, so code reading it directly has to test it first.
const TColorSchemeVx* ColorScheme = nullptr;

// The slot is a pointer to member, so one function serves any TColor field of the scheme.
TColor SchemeColor(TColor TColorSchemeVx::*slot, TColor fallback)
{
    if (ColorScheme && IsColorSet(ColorScheme->*slot))
        return ColorScheme->*slot;
    return fallback;
}

TColor SchemeReadOnlyColor()
{
    return SchemeColor(&TColorSchemeVx::ReadOnlyColor, clBtnFace);
}

TColor SchemeEditColor()
{
    return SchemeColor(&TColorSchemeVx::EditColor, clWindow);
}

TColor SchemeDisabledTextColor()
{
    if (ColorScheme && IsColorSet(ColorScheme->DisabledTextColor))
        return ColorScheme->DisabledTextColor;
    // Lightened by 50 per cent: + 255 x 50 / 100 per channel (exactly 127.5, so that black
    // gives 128); nearbyint rounds halves to even.
    const quint32 rgb = quint32(ColorToRGB(clWindowText));
    quint32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // A channel of 51 gives 178.5 and rounds to 178; 255 gives 382.5, rounds to 382 and is
        // capped at 255 below.
        const double v = std::nearbyint(double((rgb >> shift) & 0xFF) + 255 * 50 / 100.0);
        out |= quint32(std::min(255.0, v)) << shift;
    }
    return TColor(out);
}

int SchemeFadeAlpha()
{
    return ColorScheme ? ColorScheme->FadeAlpha : 0;
}

void ApplyGridColors(
    const TColorSchemeVx* Scheme, TGridColorsVx& Colors, const QWidget* Parent, bool FirstSet)
{
    if (!Scheme)
        return;
    Colors.RowHighlight = true;
    const TGridColorSetVx& set = FirstSet ? Scheme->GridSet1 : Scheme->GridSet2;
    if (IsColorSet(set.LineColor1)) {
        Colors.BrightColor = set.LineColor1;
        Colors.HorzAreaContraBorderColor = set.LineColor1;
    }
    if (IsColorSet(set.LineColor2))
        Colors.FixedHorzColor = set.LineColor2;
    if (IsColorSet(set.LineColor3))
        Colors.VertAreaFrozenBorderColor = set.LineColor3;
    // Without a grid colour of its own the grid takes the parent's background; with no parent
    // either, its present colours stay.
    if (!IsColorSet(set.GridColor)) {
        if (Parent) {
            Colors.ParentColor = true;
            Colors.Color = QColorToColor(Parent->palette().color(Parent->backgroundRole()));
            Colors.EvenRowColor = Colors.Color;
            Colors.OddRowColor = Colors.Color;
        }
    } else {
        Colors.ParentColor = false;
        Colors.Color = set.GridColor;
        Colors.EvenRowColor = set.GridColor;
        Colors.OddRowColor = set.GridColor;
    }
    // Must follow the block above, which sets both row colours to the grid colour and would
    // overwrite these.
    if (IsColorSet(set.EvenRowColor))
        Colors.EvenRowColor = set.EvenRowColor;
    if (IsColorSet(set.OddRowColor))
        Colors.OddRowColor = set.OddRowColor;
    if (IsColorSet(set.FooterColor))
        Colors.FooterColor = set.FooterColor;
}

void ApplyGridColors(const TColorSchemeVx* Scheme, QWidget* Grid, bool FirstSet)
{
    // A null widget, or one that doesn't implement the interface, gives null here and is left
    // alone.
    auto* grid = dynamic_cast<IGridColorsVx*>(Grid);
    if (!Scheme || !grid)
        return;
    ApplyGridColors(Scheme, grid->GridColors(), Grid->parentWidget(), FirstSet);
    grid->GridColorsChanged();
}

void ApplyProgressColors(const TColorSchemeVx* Scheme, TProgressColorsVx& Bar)
{
    if (!Scheme)
        return;
    if (IsColorSet(Scheme->ProgressFill))
        Bar.Color = Bar.ColorTo = Bar.ColorMirror = Bar.ColorMirrorTo = Scheme->ProgressFill;
    if (IsColorSet(Scheme->ProgressBackground))
        Bar.BackColor = Bar.BackColorTo = Bar.BackColorMirror = Bar.BackColorMirrorTo
            = Scheme->ProgressBackground;
}
