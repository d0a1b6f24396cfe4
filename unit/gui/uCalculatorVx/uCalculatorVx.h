#pragma once
// The four-function calculator control: a tape of up to three lines above 19 buttons, painted
// entirely by the control. Evaluation runs strictly left to right on doubles; "%" works on the
// pending operation. TCalculatorStateVx holds the arithmetic and the tape without a widget;
// TCalculatorVx adds keys, mouse, look and painting.

#include "GraphicsVx.h"
#include "uFormVx.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

enum TOperator { opNull, opEq, opAdd, opSub, opMul, opDiv };

// " ", "=", "+", "-", "*", "/".
QChar OperatorChar(TOperator op);

// One tape line.
struct TDisplayRec {
    TOperator Op = opNull;
    double Value = 0;
    bool Percent = false;
};

struct TCalculatorButtonDetail {
    QString Caption;
    int Col;
    int Row;
};

inline constexpr int CalculatorButtonCount = 19;
inline constexpr quint8 NoCalculatorButton = 255;
// Button indexes beyond the digits 0..9.
enum TCalculatorButtonVx : int {
    cbAdd = 10,
    cbSub = 11,
    cbMul = 12,
    cbDiv = 13,
    cbSign = 14,
    cbDecimal = 15,
    cbClear = 16,
    cbEquals = 17,
    cbPercent = 18
};
// The button table: caption ("7 ") and its cell in a grid of 5 columns and 4 button rows.
const TCalculatorButtonDetail& CalculatorButton(int index);

// The arithmetic and the tape. Every result is a finite double: a division by zero and a
// result beyond the double range both give 0.
class TCalculatorStateVx {
public:
    TCalculatorStateVx();

    // Presses button 0..18 (others are ignored).
    void Press(int button);

    double FloatValue() const { return FFloat; }
    // Sets the value shown on the last tape line; the next digit starts a new number.
    void SetFloatValue(double value);

    const QList<TDisplayRec>& DisplayLines() const { return FDisplayLines; }
    TOperator PendingOperator() const { return prevop; }
    bool NewValue() const { return newval; }

    static constexpr int MaxDisplayLines = 3;

private:
    void PressDigit(int digit);
    void PressOperator(TOperator op);
    void PressEquals();
    void PressPercent();
    void ApplyPending();
    void AddDisplayLine();
    // A new number begins: a tape line of its own unless the last line waits for an operand.
    void StartTapeEntry();
    void SetLastValue(double value) { FDisplayLines.last().Value = value; }

    double FFloat = 0;
    long double prevval = 0;
    TOperator prevop = opNull;
    bool newval = false;
    double FDecim = 0;
    QList<TDisplayRec> FDisplayLines;
};

// A background fill: a vertical gradient from Color to ColorTo (ColorTo clNone: plain Color),
// framed in BorderColor when that is set.
struct TCalculatorFillVx {
    TColor Color = clNone;
    TColor ColorTo = clNone;
    int Opacity = 255;
    TColor BorderColor = clNone;

    bool operator==(const TCalculatorFillVx&) const = default;
};

// The display's fill and font.
struct TDisplayAppearance {
    TCalculatorFillVx Fill;
    QFont Font;
    TColor FontColor = clBlack;

    TDisplayAppearance();
    bool operator==(const TDisplayAppearance& o) const
    {
        return Fill == o.Fill && Font == o.Font && FontColor == o.FontColor;
    }
    // The largest whole point size (at least 1) whose height of "8" on `device` stays within
    // DisplayLineHeight pixels.
    void ResizeDisplayFont(QPaintDevice* device, int DisplayLineHeight);
};

// Colours, fills and fonts of the calculator. Every setter reports a change through OnChange.
class TCalculatorLook {
public:
    TCalculatorLook();

    bool ButtonBevel() const { return FButtonBevel; }
    TColor ButtonColor() const { return FButtonColor; }
    TColor ButtonBevelColor() const { return FButtonBevelColor; }
    TColor ButtonColorSpecial() const { return FButtonColorSpecial; }
    const TDisplayAppearance& DisplayAppearance() const { return FDisplayAppearance; }
    const TCalculatorFillVx& Fill() const { return FFill; }
    const QFont& Font() const { return FFont; }
    TColor FontColor() const { return FFontColor; }
    TColor DisabledFontColor() const { return FDisabledFontColor; }

    void SetButtonBevel(bool v) { Change(FButtonBevel, v); }
    void SetButtonColor(TColor v) { Change(FButtonColor, v); }
    void SetButtonBevelColor(TColor v) { Change(FButtonBevelColor, v); }
    void SetButtonColorSpecial(TColor v) { Change(FButtonColorSpecial, v); }
    void SetDisplayAppearance(const TDisplayAppearance& v) { Change(FDisplayAppearance, v); }
    void SetFill(const TCalculatorFillVx& v) { Change(FFill, v); }
    void SetFont(const QFont& v) { Change(FFont, v); }
    void SetFontColor(TColor v) { Change(FFontColor, v); }
    void SetDisabledFontColor(TColor v) { Change(FDisabledFontColor, v); }

    // Copies the four button properties, the display appearance and the fill.
    void Assign(const TCalculatorLook& source);

    std::function<void()> OnChange;

private:
    template <class T> void Change(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        if (OnChange)
            OnChange();
    }

    bool FButtonBevel = true;
    TColor FButtonColor = 0x808080;
    TColor FButtonBevelColor = 0xFFFFFF;
    TColor FButtonColorSpecial = 0x808080;
    TDisplayAppearance FDisplayAppearance;
    TCalculatorFillVx FFill;
    QFont FFont;
    TColor FFontColor = clWhite;
    TColor FDisabledFontColor = clSilver;
};

// The look styles a calculator can take (SetComponentStyle); nothing in this program applies one.
inline constexpr int CalculatorStyleCount = 16;

// Colour tones of a themed program (SetColorTones).
struct TColorToneVx {
    TColor Color = clNone;
    TColor ColorTo = clNone;
    TColor BorderColor = clNone;
    TColor TextColor = clNone;
};
struct TColorTonesVx {
    TColorToneVx Background; // the control's fill and border
    TColorToneVx Foreground; // the display
    TColorToneVx Selected; // digit buttons and the button text
    TColorToneVx Hover; // the other buttons
};

using TValueChangedEvent = std::function<void(QObject* Sender, double Value)>;

class TCalculatorVx : public QWidget, public IFormControlVx {
    Q_OBJECT

public:
    explicit TCalculatorVx(QWidget* parent = nullptr);
    ~TCalculatorVx() override;

    double FloatValue() const { return FState.FloatValue(); }
    void SetFloatValue(double value);

    // The stored digits after the decimal point, or with AutoPrecision those of FloatValue.
    int Precision() const;
    void SetPrecision(qint16 value);
    bool AutoPrecision() const { return FAutoPrecision; }
    void SetAutoPrecision(bool value);

    const TCalculatorLook& CalculatorLook() const { return FCalculatorLook; }
    TCalculatorLook& CalculatorLook() { return FCalculatorLook; }
    void SetCalculatorLook(const TCalculatorLook& look) { FCalculatorLook.Assign(look); }

    // Called with FloatValue at the end of every button press.
    TValueChangedEvent OnValueChanged;

    // Style 0..CalculatorStyleCount-1: button colour, background, a translucent white display
    // and the button text colour from the style table (others are ignored).
    void SetComponentStyle(int AStyle);
    // The fills, both button colours and the text colour from the tones; no bevel.
    void SetColorTones(const TColorTonesVx& ATones);

    // Presses a button as a key or a click does.
    void PressButton(int index);

    const QList<TDisplayRec>& DisplayLines() const { return FState.DisplayLines(); }
    // The painted text of a tape line: number, a blank, operator, "%" or a blank.
    QString DisplayLineText(const TDisplayRec& line) const;
    // The button held down by key or mouse, NoCalculatorButton when none.
    quint8 ButtonDown() const { return FButtonDown; }
    bool IsFocusedLook() const { return FFocused; }

    // Geometry at the current size.
    QRect ButtonRect(int index) const; // drawn rectangle
    QRect ButtonHitRect(int index) const; // hit-test rectangle
    QRect DisplayRect() const;
    QRect DisplayLineRect(int line) const;
    // The first button whose hit rectangle holds the point, NoCalculatorButton when none.
    quint8 ButtonAt(const QPoint& pt) const;
    // The button for a key, -1 when the key presses none.
    static int ButtonForKey(int key, Qt::KeyboardModifiers mods);

    // The form leaves Enter to the calculator (Ctrl+Enter stays the form's).
    bool FormKeepsKey(int key, Qt::KeyboardModifiers mods) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Changed(); // invalidates the picture and repaints
    void ApplySize(); // fonts follow the control's size
    void RebuildCache();
    void PaintButtons(QPainter& p) const;
    void PaintDisplay(QPainter& p);
    int ButtonWidth() const;
    int ButtonHeight() const;
    int DisplayHeight() const;

    TCalculatorStateVx FState;
    quint8 FButtonDown = NoCalculatorButton;
    qint16 FPrecision = 2;
    bool FAutoPrecision = false;
    TCalculatorLook FCalculatorLook;
    bool FFocused = false;
    QImage FCache;
    bool FValidCache = false;
    bool FontResizeNeeded = true;
    QSize FFittedSize;
};
