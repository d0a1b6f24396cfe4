// Styles and colour tones for the calculator's look.

#include "uCalculatorVx.h"

#include <array>

namespace {

// One row of the style table. Back and BackTo become the two ends of the control's vertical
// gradient; where they are equal, as in style 3, the background is flat.
struct TCalculatorStyleRec {
    TColor Button;
    TColor Back;
    TColor BackTo;
    int DisplayOpacity; // of the white display fill
    TColor Font;
};

// Our own set of looks: blues, greys, greens, warm tones and dark ones.
constexpr std::array<TCalculatorStyleRec, CalculatorStyleCount> Styles = {{
    {0xC08040, 0xF5E6D6, 0xE0C0A0, 100, clWhite},
    {0xA09890, 0xF0F0F0, 0xD8D4D0, 110, clWhite},
    {0x508060, 0xE0F0E8, 0xB8D8C0, 100, clWhite},
    {0xC0C0C0, 0xE8E8E8, 0xE8E8E8, 120, clBlack},
    {0xD09858, 0xFAEEE2, 0xE8CCA8, 90, clBlack},
    {0x404040, 0x707070, 0x303030, 70, clWhite},
    {0xB86428, 0xF8E8D8, 0xD8B090, 100, clWhite},
    {0xB0A8A0, 0xF4F2F0, 0xDCD8D4, 110, clBlack},
    {0x808080, 0xF0F0F0, 0xC8C8C8, 100, clWhite},
    {0xC8C4C0, 0xF8F8F8, 0xE0DCD8, 120, clBlack},
    {0xA06830, 0xFAF0E6, 0xE0C8B0, 90, clWhite},
    {0xC88848, 0xFCF4EC, 0xE8D4C0, 90, clWhite},
    {0x206020, 0x102010, 0x000000, 70, clLime},
    {0xD0A070, 0xFCF2E8, 0xECD8C4, 100, clBlack},
    {0xB4B0AC, 0xF8F6F4, 0xE4E0DC, 110, clBlack},
    {0x505050, 0x404040, 0x202020, 80, clWhite},
}};

} // namespace

void TCalculatorVx::SetComponentStyle(int AStyle)
{
    if (AStyle < 0 || AStyle >= CalculatorStyleCount)
        return;
    const TCalculatorStyleRec& s = Styles[static_cast<size_t>(AStyle)];
    // The changes are made on a copy, so what a style has no value for, such as the bevel and
    // ButtonColorSpecial, goes back through Assign unchanged.
    TCalculatorLook look = FCalculatorLook;
    look.SetButtonColor(s.Button);
    look.SetFill({s.Back, s.BackTo, 255, clNone});
    // Starting from the current display appearance keeps its font and font colour; only the fill
    // is replaced. Style 0, for example, gives white at opacity 100 of 255.
    TDisplayAppearance display = look.DisplayAppearance();
    display.Fill = {clWhite, clWhite, s.DisplayOpacity, clNone};
    look.SetDisplayAppearance(display);
    FCalculatorLook.Assign(look);
    // Assign does not copy the font colour, so it is set on the control's own look.
    FCalculatorLook.SetFontColor(s.Font);
}

void TCalculatorVx::SetColorTones(const TColorTonesVx& ATones)
{
    TCalculatorLook look = FCalculatorLook;
    // Both fills are opaque here. Only the background takes a border, and the text colours of
    // Background, Foreground and Hover are not read.
    look.SetFill({ATones.Background.Color, ATones.Background.ColorTo, 255, ATones.Background.BorderColor});
    TDisplayAppearance display = look.DisplayAppearance();
    display.Fill = {ATones.Foreground.Color, ATones.Foreground.ColorTo, 255, clNone};
    look.SetDisplayAppearance(display);
    look.SetButtonColor(ATones.Selected.Color);
    look.SetButtonColorSpecial(ATones.Hover.Color);
    look.SetButtonBevel(false);
    FCalculatorLook.Assign(look);
    FCalculatorLook.SetFontColor(ATones.Selected.TextColor);
}
