/*
 * Checks, converts and paints the text of a one-line edit whose type decides what may stand in it.
 * Text set by code goes through SetText, which judges it with textFitsType and leaves the verdict
 * in FTestResult; typed text is judged only when ExitCheck runs, from focusOutEvent or
 * FormCommitEdit. Value and TryGetCurrency read the text back as a value, and PopupCalculator
 * starts from that amount and writes its result through SetValue, which mutes the error message
 * with FNehlasitChybu. Typed characters pass OnKeyPress and then, for evtCurrencyProc, a filter
 * before Qt inserts them.
 */
#include "uEditValue.h"

#include "core/Seam.h"
#include "AppUtilsVx.h"
#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "gui/GuardedCall.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <utility>

namespace {

// The platform's conversion messages, shown with the offending text.
const QString InvalidIntegerText = QStringLiteral("'%s' is not a valid integer value");
const QString InvalidFloatText = QStringLiteral("'%s' is not a valid floating point value");

const QString OutOfRangeText = QStringLiteral("'%s' is not within the range %s to %s");

const QChar ProcChar = QLatin1Char('%');

// The slot is reached through static calls, so the hook is shared and not kept in each edit.
struct CalculatorPopupSlot : Seam<TEditValue::TCalculatorPopup, CalculatorPopupSlot> { };

// Whether a text fits the type; an empty text always does. A type outside the enumeration
// is an internal error.
bool textFitsType(const QString& text, TEditValueType type)
{
    switch (type) {
    case evtString:
    // Amount-or-percentage text is never refused here; a bad one shows later, when TryGetCurrency
    // returns false.
    case evtCurrencyProc: return true;
    case evtInteger: {
        int n = 0;
        return text.isEmpty() || TryStrToInt(text, n);
    }
    case evtFloat:
    case evtCurrency:
        if (text.isEmpty())
            return true;
        try {
            StrToFloatVx(text, true, false);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    RaiseInternalError(QString());
}

// The character the amount-or-percentage edit takes for a typed one (null: dropped).
QChar filterCurrencyProcKey(QChar key, const QString& text)
{
    // Codes below 33 are the space and control characters such as Backspace (8), which must reach
    // Qt for editing to work.
    if (key.unicode() < 33 || key.isDigit() || key == QLatin1Char('-') || key == ProcChar)
        return key;
    if (key == QLatin1Char('P') || key == QLatin1Char('p'))
        return ProcChar;
    // Either separator key gives the locale's one, once per text: with a decimal comma, "." typed
    // into "12" becomes ",", while in "1,5" it is dropped.
    if (key == QLatin1Char('.') || key == QLatin1Char(',')) {
        const QChar decimal = formatSettings().decimalSeparator;
        return text.contains(decimal) ? QChar() : decimal;
    }
    return {};
}

// Focus that goes to another window, a pop-up menu or the menu bar is no leaving of the edit.
bool isLeavingReason(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason;
}

} // namespace

TEditValue::TEditValue(QWidget* AOwner) : QLineEdit(AOwner)
{
    SetEditValueType(evtString);
    FNehlasitChybu = false;
}

// ---- properties ----

void TEditValue::SetText(const QString& AText)
{
    // The text is stored below even when it does not fit, so the user can correct it. A caller
    // learns of the refusal from FTestResult alone, as ExitCheck and SetValue do.
    FTestResult = textFitsType(AText, FEditValueType);
    if (!FTestResult && !FNehlasitChybu)
        ShowMessageBoxFmt(
            FEditValueType == evtInteger ? InvalidIntegerText : InvalidFloatText, {AText}, MB_ICONERROR);
    setText(AText);
}

void TEditValue::SetAlignment(::Alignment AAlignment)
{
    FAlignment = AAlignment;
    const Qt::Alignment h = AAlignment == taRightJustify ? Qt::AlignRight
        : AAlignment == taCenter                         ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    // Only the horizontal part is replaced; PaintText reads the vertical part back from
    // alignment().
    setAlignment(h | (alignment() & Qt::AlignVertical_Mask));
    update();
}

void TEditValue::SetPasswordChar(QChar AChar)
{
    FPasswordChar = AChar;
    // The character only switches masking on or off; ShownText draws the style's own mask
    // character.
    setEchoMode(AChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    update();
}

bool TEditValue::Proc() const
{
    const QString t = text();
    return !t.isEmpty() && t.back() == ProcChar;
}

void TEditValue::SetProc(bool AProc)
{
    // Past this test the last character is known to be the percent sign when AProc is false, so
    // chop(1) below removes nothing else.
    if (AProc == Proc())
        return;
    QString t = text();
    if (AProc)
        t.append(ProcChar);
    else
        t.chop(1);
    SetText(t);
}

::Value TEditValue::Value() const
{
    QString t = text().trimmed();
    // A lone sign or percent sign is an entry not yet finished and counts as empty, not as zero.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+") || t == QString(ProcChar))
        return ::Value::null();
    if (Proc()) {
        t.chop(1);
        t = t.trimmed(); // "5 %" is the amount 5
    }
    return ::Value(t);
}

void TEditValue::SetValue(const ::Value& AValue)
{
    // The destructor turns messages on again even when the conversion or SetText throws.
    struct Quiet {
        bool& flag;
        explicit Quiet(bool& f) : flag(f) { flag = true; }
        ~Quiet() { flag = false; }
    } quiet(FNehlasitChybu);
    // A value that does not fit empties the edit without a message: "abc" in a whole-number edit
    // ends as an empty text, and FTestResult is true again because an empty text fits.
    SetText(AValue.toString());
    if (!FTestResult)
        SetText(QString());
}

bool TEditValue::TryGetCurrency(Currency& AValue) const
{
    // Zeroed first, so a failed read leaves 0. PopupCalculator ignores the result and relies on
    // this to open at 0 for an empty or unreadable text.
    AValue = Currency();
    const ::Value v = Value();
    if (v.isNull())
        return false;
    const QString t = v.toString();
    int n = 0;
    if (FEditValueType == evtInteger && TryStrToInt(t, n)) {
        AValue = Currency::fromInt(n);
        return true;
    }
    Currency c;
    if (!TryStrToCurr(NormalizeNumberText(t, false), c))
        return false;
    AValue = c;
    return true;
}

// ---- pop-up calculator ----

TEditValue::TCalculatorPopup TEditValue::SetCalculatorPopup(TCalculatorPopup APopup)
{
    return CalculatorPopupSlot::install(std::move(APopup));
}

bool TEditValue::HasCalculatorPopup()
{
    return bool(CalculatorPopupSlot::current());
}

bool TEditValue::CanShowCalculator() const
{
    return !isReadOnly() && isVisible() && isEnabled() && FEditValueType != evtString;
}

bool TEditValue::PopupCalculator()
{
    // A copy: the hook may replace itself while the calculator is open.
    const TCalculatorPopup popup = CalculatorPopupSlot::current();
    if (!popup || !CanShowCalculator())
        return false;
    Currency v;
    TryGetCurrency(v);
    // A false return from the hook leaves the text untouched. The point passed is the edit's lower
    // left corner on the screen.
    if (!popup(*this, v, mapToGlobal(QPoint(0, height()))))
        return false;
    // A result the type cannot hold (a fraction in a whole-number edit) leaves the text as it
    // was and says why, instead of emptying the edit.
    const QString resultText = ::Value(v).toString();
    if (!textFitsType(resultText, FEditValueType)) {
        ShowMessageBoxFmt(
            FEditValueType == evtInteger ? InvalidIntegerText : InvalidFloatText, {resultText}, MB_ICONERROR);
        return false;
    }
    SetValue(::Value(v));
    return true;
}

// ---- IFormControlVx ----

void TEditValue::FormCommitEdit()
{
    if (isModified())
        ExitCheck();
}

bool TEditValue::FormOpenPopup(QChar key)
{
    Q_UNUSED(key);
    if (!HasCalculatorPopup() || !CanShowCalculator())
        return false;
    // The result is ignored: the key counts as used even when the calculator closes without a
    // value.
    PopupCalculator();
    return true;
}

// ---- leaving, keys ----

void TEditValue::SetRange(double AMin, double AMax)
{
    // Equal limits switch the range check off, so 0 and 0 means no limit. Other limits are
    // inclusive and apply to evtFloat and evtCurrency only: with 0 to 100, 100 passes and 100.5 is
    // refused.
    FMinValue = AMin;
    FMaxValue = AMax;
}

bool TEditValue::ExitCheck()
{
    // Setting the text to itself tests what was typed, since typing does not pass through SetText.
    // It also clears Qt's modified flag, which FormCommitEdit looks at.
    SetText(text());
    if (!FTestResult)
        return false;
    if (FMinValue != FMaxValue && (FEditValueType == evtFloat || FEditValueType == evtCurrency)
        && !text().isEmpty()) {
        const double v = StrToFloatVx(text(), false, false);
        if (v < FMinValue || v > FMaxValue) {
            FTestResult = false;
            ShowMessageBoxFmt(
                OutOfRangeText, {text(), FloatToStr(FMinValue), FloatToStr(FMaxValue)}, MB_ICONERROR);
            return false;
        }
    }
    update();
    // Runs only after the type and range checks have passed, so the event can count on an
    // acceptable text.
    if (OnExit)
        OnExit(*this);
    return true;
}

void TEditValue::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A hidden or disabled edit is going away: nothing to keep the user in.
    if (!isLeavingReason(e->reason()) || !isVisible() || !isEnabled())
        return;
    // A failing exit event keeps the user in the edit as a refused value does.
    bool passed = false;
    // passed stays false when OnExit throws, which leads to the same return of focus as a refused
    // value.
    Guarded([&] { passed = ExitCheck(); }, this);
    if (!passed && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
}

void TEditValue::keyPressEvent(QKeyEvent* e)
{
    const QString typed = e->text();
    // Arrows, function keys and other keys without exactly one character go straight to Qt, past
    // OnKeyPress and the filter.
    if (typed.size() != 1) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar key = typed.front();
    if (OnKeyPress && !Guarded([&] { OnKeyPress(*this, key); }, this)) {
        e->accept(); // the key goes nowhere
        return;
    }
    if (!key.isNull() && FEditValueType == evtCurrencyProc)
        key = filterCurrencyProcKey(key, text());
    if (key.isNull()) {
        e->accept();
        return;
    }
    if (key == typed.front()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // QLineEdit inserts the event's text, so a replaced character needs a new event: "p" goes on
    // as "%" with its key code unchanged. The accepted state is copied back so that an ignored key
    // still reaches the parent.
    QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(key), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&changed);
    e->setAccepted(changed.isAccepted());
}

// ---- painting ----

QRect TEditValue::ClientRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

QString TEditValue::ShownText() const
{
    const QString t = text();
    if (echoMode() == QLineEdit::Normal)
        return t;
    if (echoMode() == QLineEdit::NoEcho)
        return {};
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
    return QString(t.size(), mask);
}

void TEditValue::paintEvent(QPaintEvent* e)
{
    // PaintText draws neither cursor nor selection, so a focused edit must be left to Qt.
    if (FAlignment == taLeftJustify || hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    PaintText();
}

void TEditValue::PaintText()
{
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);

    const QRect client = ClientRect();
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
        : isActiveWindow()                          ? QPalette::Active
                                                    : QPalette::Inactive;
    // Text wider than the client area gets an x left of it when right-aligned or centred; the clip
    // keeps it off the frame.
    p.setClipRect(client);
    p.fillRect(client, palette().brush(group, QPalette::Base));
    p.setFont(font());
    p.setPen(palette().color(group, QPalette::Text));

    const QString shown = ShownText();
    const QFontMetrics fm(font());
    const int width = fm.horizontalAdvance(shown);
    const int clientRight = client.x() + client.width(); // exclusive, as the platform counts
    Qt::Alignment h = FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    // In a right-to-left layout right alignment turns into left, the one way the AlignLeft branch
    // below is reached. With client x 2, width 100 and text width 30, clientRight is 102 and x is
    // 71 for right, 3 for left and 37 for centred.
    h = QStyle::visualAlignment(layoutDirection(), h);
    int x = 0;
    if (h & Qt::AlignRight)
        x = clientRight - width - 1;
    else if (h & Qt::AlignLeft)
        x = client.x() + 1;
    else
        x = (client.x() + clientRight - width) / 2;
    // Vertically where Qt draws the focused text, so the text does not jump on focus changes
    // (a top-aligned edit gets the platform's one pixel below the client top).
    int y = 0;
    // The added 1 in the centred case rounds an odd gap up: a client height of 20 and a font
    // height of 15 give an offset of 3.
    const Qt::Alignment v = alignment() & Qt::AlignVertical_Mask;
    if (v & Qt::AlignTop)
        y = client.y() + 1;
    else if (v & Qt::AlignBottom)
        y = client.y() + client.height() - fm.height() - 1;
    else
        y = client.y() + (client.height() - fm.height() + 1) / 2;
    p.drawText(QRect(x, y, width, fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}
