#pragma once
// Colours as the system stores them (TColor: blue-green-red bytes, system colours by index,
// clNone), the 22 named colours with Czech names offered in colour pickers, and the
// conversion of a colour text back to a colour.

#include "uResVx.h"
#include <QColor>
#include <QString>
#include <QtGlobal>

using TColor = qint32;

// Colours with the platform's values ($00BBGGRR; system colours $FF0000nn).
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = clSilver;
inline constexpr TColor clDkGray = clGray;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

inline constexpr TColor clSystemColor = TColor(0xFF000000);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

// A colour slot holding clNone counts as not set.
inline bool IsColorSet(TColor c)
{
    return c != clNone;
}

// One named colour of the colour pickers.
struct TNamedColorVx {
    TColor Color;
    int NameId; // key of its Czech name in this unit's message table
};
inline constexpr int NamedColorCount = 22;
const TNamedColorVx& NamedColor(int index);
QString NamedColorName(int index);

// The named colours as lines "clBlack=Černá", separated by CR LF.
void ColorListText(QString& Text);
// clNone for an empty text or one that names no colour; else the identifier ("clRed", any
// letter case) or the number (decimal, $hex or 0x hex).
TColor TextToColor(const QString& S);
// The identifier of a colour that has one ("clRed"), else false.
bool ColorToIdent(TColor color, QString& ident);

// The colour as red, green and blue; system colours resolve through the application
// palette; clNone and clDefault give an invalid QColor.
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);
// A system colour resolved to its RGB value (others unchanged).
TColor ColorToRGB(TColor color);

// This unit's message table (the Czech colour names).
ResTable ResGraphicsVxTable();
