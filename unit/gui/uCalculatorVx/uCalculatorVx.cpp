// The calculator control: look, input by key and mouse, and painting into a cached picture.

#include "uCalculatorVx.h"

#include "AppUtilsVx.h"
#include "StylesVx.h"
#include "gui/GuardedCall.h"
#include "core/Exceptions.h"
#include "core/Format.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// An unset colour stays invalid, which PaintFill takes as a sign to skip it. Opacity is clamped
// because setAlpha takes 0 to 255 only.
QColor FillColor(TColor c, int opacity)
{
    QColor q = ColorToQColor(c);
    if (q.isValid())
        q.setAlpha(std::clamp(opacity, 0, 255));
    return q;
}

// Without a valid start colour nothing is painted, not even the border. A missing or equal end
// colour gives a flat fill, otherwise the colours run from top to bottom.
void PaintFill(QPainter& p, const QRect& r, const TCalculatorFillVx& fill)
{
    const QColor from = FillColor(fill.Color, fill.Opacity);
    if (!from.isValid())
        return;
    const QColor to = FillColor(fill.ColorTo, fill.Opacity);
    if (!to.isValid() || to == from) {
        p.fillRect(r, from);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(r, g);
    }
    const QColor border = ColorToQColor(fill.BorderColor);
    if (border.isValid()) {
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height, so it is shrunk by one to keep the border inside r.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// The digits after the decimal point are bounded as the platform's number format bounds them.
constexpr int MaxPrecision = 18;

} // namespace

// ---- Look ----

TDisplayAppearance::TDisplayAppearance()
{
    Fill.Color = clWhite;
    Fill.ColorTo = 0xF0F0F0;
    Font.setFamily(QStringLiteral("Courier New"));
    Font.setStyleHint(QFont::Monospace);
    Font.setPointSize(8);
}

void TDisplayAppearance::ResizeDisplayFont(QPaintDevice* device, int DisplayLineHeight)
{
    // Grow from 3 points until "8" is taller than a line; the size before that fits.
    QFont f = Font;
    int size = 3;
    for (; size < 1000; ++size) {
        f.setPointSize(size);
        // The measured height of a text is its line height, as the platform measures strings.
        if (QFontMetrics(f, device).height() > DisplayLineHeight)
            break;
    }
    // If 15 is the first size that is too tall, 14 is kept. If even 3 is too tall the result is 2,
    // which was not measured.
    Font.setPointSize(std::max(1, size - 1));
}

TCalculatorLook::TCalculatorLook()
{
    FFill.Color = 0xF0F0F0;
    FFill.ColorTo = 0xC8C8C8;
    FFont.setFamily(QStringLiteral("Tahoma"));
    FFont.setPointSize(8);
}

void TCalculatorLook::Assign(const TCalculatorLook& source)
{
    if (&source == this)
        return;
    // One change report for the whole copy.
    auto onChange = std::move(OnChange);
    // Compared before the copy, since afterwards both sides would be equal and no change could be
    // found.
    const bool changed = FButtonBevel != source.FButtonBevel || FButtonColor != source.FButtonColor
        || FButtonBevelColor != source.FButtonBevelColor || FButtonColorSpecial != source.FButtonColorSpecial
        || !(FDisplayAppearance == source.FDisplayAppearance) || !(FFill == source.FFill);
    FButtonBevel = source.FButtonBevel;
    FButtonColor = source.FButtonColor;
    FButtonBevelColor = source.FButtonBevelColor;
    FButtonColorSpecial = source.FButtonColorSpecial;
    FDisplayAppearance = source.FDisplayAppearance;
    FFill = source.FFill;
    OnChange = std::move(onChange);
    if (changed && OnChange)
        OnChange();
}

// ---- Control ----

TCalculatorVx::TCalculatorVx(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The cached picture covers the whole widget, so Qt need not clear the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);

    if (ColorScheme) {
        FCalculatorLook.SetButtonColor(
            SchemeColor(&TColorSchemeVx::CalcDigitButtons, FCalculatorLook.ButtonColor()));
        FCalculatorLook.SetButtonColorSpecial(
            SchemeColor(&TColorSchemeVx::CalcOtherButtons, FCalculatorLook.ButtonColorSpecial()));
        if (IsColorSet(ColorScheme->CalcBackground)) {
            TCalculatorFillVx fill = FCalculatorLook.Fill();
            // Equal start and end colours make PaintFill paint a flat area instead of the default
            // gradient.
            fill.Color = fill.ColorTo = ColorScheme->CalcBackground;
            FCalculatorLook.SetFill(fill);
        }
        if (IsColorSet(ColorScheme->CalcDisplay)) {
            TDisplayAppearance d = FCalculatorLook.DisplayAppearance();
            d.Fill.Color = d.Fill.ColorTo = ColorScheme->CalcDisplay;
            FCalculatorLook.SetDisplayAppearance(d);
        }
    }
    // Set after the scheme colours, so applying those calls no handler. From here on a reported
    // change of the look has the display font fitted again and the picture rebuilt.
    FCalculatorLook.OnChange = [this] {
        FontResizeNeeded = true;
        Changed();
    };
    const int side = ScaleValue(200);
    resize(side, side);
}

TCalculatorVx::~TCalculatorVx() = default;

// Repaints but does not call OnValueChanged; only PressButton does that.
void TCalculatorVx::SetFloatValue(double value)
{
    FState.SetFloatValue(value);
    Changed();
}

// With automatic precision the digits are counted in the "%g" text: 2.75 has 4 characters with the
// separator at index 1, so 4 - 1 - 1 = 2. A text without a separator gives 0.
int TCalculatorVx::Precision() const
{
    if (!FAutoPrecision)
        return FPrecision;
    const QString text = Format(QStringLiteral("%g"), {FloatValue()});
    const int sep = text.indexOf(formatSettings().decimalSeparator);
    return sep < 0 ? 0 : int(text.size()) - sep - 1;
}

void TCalculatorVx::SetPrecision(qint16 value)
{
    if (value == FPrecision)
        return;
    FPrecision = value;
    Changed();
}

void TCalculatorVx::SetAutoPrecision(bool value)
{
    if (value == FAutoPrecision)
        return;
    FAutoPrecision = value;
    Changed();
}

// The state is updated first, so the handler gets the new value. It is called after each press,
// even one that leaves the value as it was.
void TCalculatorVx::PressButton(int index)
{
    FState.Press(index);
    Changed();
    if (OnValueChanged)
        OnValueChanged(this, FloatValue());
}

QString TCalculatorVx::DisplayLineText(const TDisplayRec& line) const
{
    // The digit count fills the "*" of the format. A line without a percent sign ends in a blank
    // instead, so that right-aligned figures stay in line in a monospaced font.
    const int digits = std::clamp(Precision(), 0, MaxPrecision);
    return Format(QStringLiteral("%.*n"), {digits, line.Value}) + QLatin1Char(' ') + OperatorChar(line.Op)
        + (line.Percent ? QLatin1Char('%') : QLatin1Char(' '));
}

// The width is split into five columns, after 4 pixels for the edges, with a gap of 2 pixels taken
// from each. A width of 200 gives 196 / 5 = 39, less 2 = 37.
int TCalculatorVx::ButtonWidth() const
{
    return (width() - 4) / 5 - 2;
}
int TCalculatorVx::ButtonHeight() const
{
    return (height() - 4) / 6 - 2;
}
// A third of the height equals two of the six rows that ButtonHeight reckons with. A height of 200
// gives 63, so the display covers y 2 to 64.
int TCalculatorVx::DisplayHeight() const
{
    return (height() - 4) / 3 - 2;
}

QRect TCalculatorVx::ButtonHitRect(int index) const
{
    const TCalculatorButtonDetail& b = CalculatorButton(index);
    const int bw = ButtonWidth();
    const int bh = ButtonHeight();
    // The two rows added are those under the display. At 200 by 200 the buttons lie 39 pixels
    // apart across and 32 down, and row 0 starts at y = 2 * 32 + 2 = 66, just below the display.
    return QRect(b.Col * (bw + 2) + 2, (b.Row + 2) * (bh + 2) + 2, bw, bh);
}

// The painted face is 3 pixels smaller than the hit area at the right and bottom; a click on that
// strip still counts for the button.
QRect TCalculatorVx::ButtonRect(int index) const
{
    const QRect r = ButtonHitRect(index);
    return QRect(r.topLeft(), QSize(r.width() - 3, r.height() - 3));
}

QRect TCalculatorVx::DisplayRect() const
{
    return QRect(2, 2, width() - 4, DisplayHeight());
}

QRect TCalculatorVx::DisplayLineRect(int line) const
{
    const int lh = DisplayHeight() / 3;
    return QRect(2, 2 + line * lh, width() - 4, lh);
}

// Points on the display or in the gaps between hit areas give NoCalculatorButton.
quint8 TCalculatorVx::ButtonAt(const QPoint& pt) const
{
    for (int i = 0; i < CalculatorButtonCount; ++i)
        if (ButtonHitRect(i).contains(pt))
            return quint8(i);
    return NoCalculatorButton;
}

// Digits and the four operators count only with the keypad modifier; the digit keys above the
// letters give -1. Buttons 0 to 9 are the digits themselves, so the key's offset from Key_0 is the
// index. With Ctrl, Return, Enter and Space are left to others.
int TCalculatorVx::ButtonForKey(int key, Qt::KeyboardModifiers mods)
{
    const bool keypad = mods.testFlag(Qt::KeypadModifier);
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (keypad) {
        switch (key) {
        case Qt::Key_Plus: return cbAdd;
        case Qt::Key_Minus: return cbSub;
        case Qt::Key_Asterisk: return cbMul;
        case Qt::Key_Slash: return cbDiv;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma: return cbDecimal; // also the keypad decimal key, which sends either
    case Qt::Key_Delete: return cbClear;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return mods.testFlag(Qt::ControlModifier) ? -1 : cbEquals;
    case Qt::Key_P: return cbPercent;
    default: return -1;
    }
}

// True for just the Return and Enter presses that ButtonForKey turns into cbEquals. Space is
// turned into it too, but gives false here.
bool TCalculatorVx::FormKeepsKey(int key, Qt::KeyboardModifiers mods) const
{
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !mods.testFlag(Qt::ControlModifier);
}

void TCalculatorVx::keyPressEvent(QKeyEvent* e)
{
    const int button = ButtonForKey(e->key(), e->modifiers());
    if (button < 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Set before PressButton, whose repaint then shows the button held down. Keys without a button
    // went to QWidget above, so they can still reach the parent.
    FButtonDown = quint8(button);
    Guarded([&] { PressButton(button); }, this);
    e->accept();
}

void TCalculatorVx::keyReleaseEvent(QKeyEvent* e)
{
    // Auto-repeat can send releases while the key is still held; skipping them keeps the button
    // drawn as pressed.
    if (!e->isAutoRepeat() && FButtonDown != NoCalculatorButton
        && ButtonForKey(e->key(), e->modifiers()) >= 0) {
        FButtonDown = NoCalculatorButton;
        Changed();
        e->accept();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TCalculatorVx::mousePressEvent(QMouseEvent* e)
{
    FFocused = true;
    // Only marks the button as down; it takes effect in mouseReleaseEvent.
    FButtonDown = ButtonAt(e->position().toPoint());
    Changed();
    QWidget::mousePressEvent(e);
}

void TCalculatorVx::mouseReleaseEvent(QMouseEvent* e)
{
    // The index is kept and the field cleared first, so the repaint asked for by PressButton shows
    // the button up again. The button pressed is the one under the pointer at mouse down, wherever
    // the pointer is now.
    const quint8 held = FButtonDown;
    FButtonDown = NoCalculatorButton;
    if (held != NoCalculatorButton)
        Guarded([&] { PressButton(held); }, this);
    QWidget::mouseReleaseEvent(e);
}

void TCalculatorVx::focusInEvent(QFocusEvent* e)
{
    FFocused = true;
    Changed();
    QWidget::focusInEvent(e);
}

void TCalculatorVx::focusOutEvent(QFocusEvent* e)
{
    FFocused = false;
    Changed();
    QWidget::focusOutEvent(e);
}

void TCalculatorVx::changeEvent(QEvent* e)
{
    // The caption colour depends on the enabled state, so the cached picture is out of date.
    if (e->type() == QEvent::EnabledChange)
        Changed();
    QWidget::changeEvent(e);
}

void TCalculatorVx::resizeEvent(QResizeEvent* e)
{
    ApplySize();
    QWidget::resizeEvent(e);
}

void TCalculatorVx::ApplySize()
{
    FFittedSize = size();
    QFont f = FCalculatorLook.Font();
    // The caption size is a twentieth of the shorter side: 200 by 300 gives 10 points. The lower
    // bound of 1 is there because Qt rejects a point size of 0.
    f.setPointSize(std::max(1, std::min(width(), height()) / 20));
    FCalculatorLook.SetFont(f);
    FontResizeNeeded = true;
    Changed();
}

// Only marks the picture as stale and asks for a paint. Qt merges pending updates, so several
// changes in a row usually cost one rebuild, done in paintEvent.
void TCalculatorVx::Changed()
{
    FValidCache = false;
    update();
}

void TCalculatorVx::paintEvent(QPaintEvent*)
{
    // A widget resized while hidden gets its resize event only when shown.
    if (FFittedSize != size())
        ApplySize();
    if (!FValidCache || FCache.size() != size())
        RebuildCache();
    QPainter p(this);
    p.drawImage(0, 0, FCache);
}

void TCalculatorVx::RebuildCache()
{
    // Painted from back to front: window colour, background fill, buttons, display, and the focus
    // frame last so that nothing covers it.
    FCache = QImage(size(), QImage::Format_ARGB32);
    FCache.fill(palette().color(QPalette::Window));
    QPainter p(&FCache);
    PaintFill(p, QRect(0, 0, width() - 1, height() - 1), FCalculatorLook.Fill());
    PaintButtons(p);
    PaintDisplay(p);
    if (focusPolicy() != Qt::NoFocus && FFocused) {
        // PaintDisplay left antialiasing on, which would blur the one-pixel dotted frame.
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
    // Set only when everything is painted, so a rebuild that is broken off by an exception leaves
    // the picture marked as stale.
    FValidCache = true;
}

void TCalculatorVx::PaintButtons(QPainter& p) const
{
    const TCalculatorLook& look = FCalculatorLook;
    p.setFont(look.Font());
    const QColor text = ColorToQColor(isEnabled() ? look.FontColor() : look.DisabledFontColor());
    const QColor bevel = ColorToQColor(look.ButtonBevelColor());
    for (int i = 0; i < CalculatorButtonCount; ++i) {
        const QRect r = ButtonRect(i);
        // At the minimum of 50 by 50 a face still measures 4 by 2 pixels; a smaller widget can
        // leave nothing to paint.
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        const bool down = i == FButtonDown;
        // Indexes 0 to 9 are the digit buttons, the rest take the special colour.
        QColor face = ColorToQColor(i <= 9 ? look.ButtonColor() : look.ButtonColorSpecial());
        if (down)
            face = face.darker(130);
        p.fillRect(r, face);
        if (look.ButtonBevel() && bevel.isValid()) {
            // Light edge top-left when up, bottom-right when held down.
            p.setPen(bevel);
            if (down) {
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            } else {
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
            }
        }
        p.setPen(text);
        // The caption moves one pixel right and down with a held button, so it looks pushed in.
        const QRect textRect = down ? r.translated(1, 1) : r;
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, CalculatorButton(i).Caption.trimmed());
    }
}

void TCalculatorVx::PaintDisplay(QPainter& p)
{
    const QList<TDisplayRec>& lines = DisplayLines();
    // DisplayLineRect divides the display by three, so a fourth line would be drawn below it, over
    // the buttons.
    KV_ASSERT(lines.size() <= TCalculatorStateVx::MaxDisplayLines,
        QStringLiteral("uCalculatorVx: more than 3 tape lines"));
    const QRect display = DisplayRect();
    TDisplayAppearance appearance = FCalculatorLook.DisplayAppearance();
    PaintFill(p, display, appearance.Fill);
    if (FontResizeNeeded) {
        // Measured on the picture the text is drawn into, so both use the same resolution. The
        // flag keeps this size-by-size search to repaints that follow a change of size or look.
        appearance.ResizeDisplayFont(&FCache, DisplayHeight() / 3);
        // Quietly: the fitted font is no change of the look that needs another repaint.
        auto onChange = std::move(FCalculatorLook.OnChange);
        FCalculatorLook.SetDisplayAppearance(appearance);
        FCalculatorLook.OnChange = std::move(onChange);
        FontResizeNeeded = false;
    }
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The local copy holds the right font either way: fitted just now, or stored by an earlier
    // paint.
    p.setFont(appearance.Font);
    p.setPen(ColorToQColor(appearance.FontColor));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(DisplayLineRect(i), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            DisplayLineText(lines[i]));
}
