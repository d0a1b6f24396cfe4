/*
 * Converts colours between the platform's TColor number, its identifier such as "clRed", a Czech
 * display name and Qt's QColor. Text comes in through TextToColor, which tries the identifier
 * table first and ParseColorNumber second. System colours are resolved in ColorToQColor, which has
 * SystemRole choose a palette role and then reads the application's palette at that moment, so the
 * same TColor can give another result after a palette change. The tables are constant and nothing
 * is cached between calls.
 */
#include "GraphicsVx.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

namespace {

// The ids count up from ResNone, so ResBlack is 64281 and ResWindowText 64301. A name inserted in
// the middle renumbers those after it.
enum ResGraphicsVx : int {
    ResNone = 64280,
    ResBlack,
    ResMaroon,
    ResGreen,
    ResOlive,
    ResNavy,
    ResPurple,
    ResTeal,
    ResGray,
    ResSilver,
    ResRed,
    ResLime,
    ResYellow,
    ResBlue,
    ResFuchsia,
    ResAqua,
    ResWhite,
    ResMoneyGreen,
    ResSkyBlue,
    ResCream,
    ResMedGray,
    ResWindowText,
};

const ResEntry kTexts[] = {
    {ResNone, "Žádná"},
    {ResBlack, "Černá"},
    {ResMaroon, "Hnědá"},
    {ResGreen, "Zelená"},
    {ResOlive, "Olivově zelená"},
    {ResNavy, "Námořní modrá"},
    {ResPurple, "Fialová"},
    {ResTeal, "Teal"},
    {ResGray, "Tmavě šedá"},
    {ResSilver, "Stříbrná"},
    {ResRed, "Červená"},
    {ResLime, "Limonádově zelená"},
    {ResYellow, "Žlutá"},
    {ResBlue, "Modrá"},
    {ResFuchsia, "Růžová"},
    {ResAqua, "Aqua"},
    {ResWhite, "Bílá"},
    {ResMoneyGreen, "Žlutozelená"},
    {ResSkyBlue, "Obloha"},
    {ResCream, "Krémová"},
    {ResMedGray, "Hnědošedá"},
    {ResWindowText, "Písmo Windows"},
};

// The position in this table is the index that NamedColor and NamedColorName take, and it also
// sets the line order of ColorListText. An entry added here needs its identifier in kIdents as
// well, or its line there starts with an empty name.
const TNamedColorVx kNamedColors[NamedColorCount] = {
    {clNone, ResNone},
    {clBlack, ResBlack},
    {clMaroon, ResMaroon},
    {clGreen, ResGreen},
    {clOlive, ResOlive},
    {clNavy, ResNavy},
    {clPurple, ResPurple},
    {clTeal, ResTeal},
    {clGray, ResGray},
    {clSilver, ResSilver},
    {clRed, ResRed},
    {clLime, ResLime},
    {clYellow, ResYellow},
    {clBlue, ResBlue},
    {clFuchsia, ResFuchsia},
    {clAqua, ResAqua},
    {clWhite, ResWhite},
    {clMoneyGreen, ResMoneyGreen},
    {clSkyBlue, ResSkyBlue},
    {clCream, ResCream},
    {clMedGray, ResMedGray},
    {clWindowText, ResWindowText},
};

struct ColorIdent {
    TColor color;
    const char* ident;
};

// The platform's colour identifiers.
const ColorIdent kIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// The platform's integer text: optional sign, then decimal digits, "$" hex or "0x" hex; a
// hexadecimal value takes all 32 bits.
bool ParseColorNumber(const QString& s, TColor& value)
{
    QString t = s;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    // Stays false unless a conversion succeeds, so text in no known form, or with more than eight
    // hex digits, is refused further down.
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        t.remove(0, 1), v = t.size() <= 8 ? qint64(t.toUInt(&ok, 16)) : 0;
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2), v = t.size() <= 8 ? qint64(t.toUInt(&ok, 16)) : 0;
    else if (!t.isEmpty() && t.at(0).isDigit()) {
        v = t.toLongLong(&ok, 10);
        // Decimal text may reach 2147483648, one above the largest positive 32-bit value, because
        // "-2147483648" is parsed without its sign here.
        ok = ok && v <= qint64(0x80000000LL);
    }
    if (!ok)
        return false;
    if (negative)
        v = -v;
    // For example "$FF000005" reads as 4278190085 and becomes -16777211, the signed number with
    // the same 32 bits.
    if (v > 0x7FFFFFFFLL && !negative)
        v -= 0x100000000LL; // a hexadecimal text up to $FFFFFFFF wraps as the platform does
    // Refuses negated hex values below the 32-bit range, such as "-$FFFFFFFF".
    if (v < -0x80000000LL)
        return false;
    value = TColor(v);
    return true;
}

// Maps the index of a system colour to the nearest palette role. Several indexes share a role, and
// an index without a case of its own falls back to the window background.
QPalette::ColorRole SystemRole(int index, QPalette::ColorGroup& group)
{
    group = QPalette::Active;
    switch (index) {
    case 5: return QPalette::Base; // clWindow
    case 7:
    case 8:
    case 9:
    case 19: return QPalette::WindowText;
    case 13:
    case 29: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15:
    case 22: return QPalette::Button; // clBtnFace, cl3DLight
    case 16: return QPalette::Dark;
    // The one case that changes the group: greyed text is the normal text role read from the
    // disabled palette.
    case 17: group = QPalette::Disabled; return QPalette::WindowText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21:
    case 6: return QPalette::Shadow;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;
    default: return QPalette::Window;
    }
}

} // namespace

ResTable ResGraphicsVxTable()
{
    return {kTexts, sizeof(kTexts) / sizeof(kTexts[0])};
}

// The index is not checked; it must lie between 0 and NamedColorCount - 1. The same holds for
// NamedColorName.
const TNamedColorVx& NamedColor(int index)
{
    return kNamedColors[index];
}

QString NamedColorName(int index)
{
    QString text;
    FindResString(ResGraphicsVxTable(), kNamedColors[index].NameId, text);
    return text;
}

// Compares the exact number, so a system colour is not matched by the RGB value it currently
// shows. On failure ident keeps what it held.
bool ColorToIdent(TColor color, QString& ident)
{
    for (const ColorIdent& c : kIdents)
        if (c.color == color) {
            ident = QString::fromLatin1(c.ident);
            return true;
        }
    return false;
}

// Builds one "identifier=name" line per named colour, for example "clBlack=Černá", with no line
// break after the last.
void ColorListText(QString& Text)
{
    QStringList lines;
    for (int i = 0; i < NamedColorCount; ++i) {
        QString ident;
        ColorToIdent(kNamedColors[i].Color, ident);
        lines << QStringLiteral("%1=%2").arg(ident, NamedColorName(i));
    }
    Text = lines.join(QStringLiteral("\r\n"));
}

// Identifiers match in any letter case. Empty and unreadable text both give clNone, so a caller
// can't tell them from the text "clNone".
TColor TextToColor(const QString& S)
{
    if (S.isEmpty())
        return clNone;
    for (const ColorIdent& c : kIdents)
        if (S.compare(QLatin1String(c.ident), Qt::CaseInsensitive) == 0)
            return c.color;
    TColor value = clNone;
    return ParseColorNumber(S, value) ? value : clNone;
}

QColor ColorToQColor(TColor color)
{
    // Neither value stands for a paintable colour, so both become an invalid QColor, which
    // QColorToColor turns into clNone.
    if (color == clNone || color == clDefault)
        return QColor();
    // A top byte of $FF marks a system colour, whose index is the low byte: $FF000005 has index 5
    // and takes the palette's Base colour.
    if ((quint32(color) & 0xFF000000u) == 0xFF000000u) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = SystemRole(int(quint32(color) & 0xFFu), group);
        return QGuiApplication::palette().color(group, role);
    }
    const quint32 c = quint32(color);
    // TColor keeps red in the lowest byte, the reverse of the usual RRGGBB order: $00FF8040 gives
    // red 64, green 128, blue 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The alpha channel is dropped, as the result holds just the three colour bytes.
TColor QColorToColor(const QColor& color)
{
    if (!color.isValid())
        return clNone;
    return TColor(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

// Replaces a system colour with its present RGB value; other values, clNone included, come back
// unchanged.
TColor ColorToRGB(TColor color)
{
    if ((quint32(color) & 0xFF000000u) == 0xFF000000u)
        return QColorToColor(ColorToQColor(color));
    return color;
}
