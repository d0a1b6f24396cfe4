#pragma once
// TEditValue: a one-line edit for a typed value (free text, a whole number, a number, an
// amount of money, or an amount that may be a percentage such as "12,50%").
//
// - Writing Text checks the text against the type; an invalid text is kept but reported in a
//   message box (unless written through SetValue, which empties the edit silently instead).
// - Leaving the edit checks the text again; while it is invalid the edit takes the focus back
//   and OnExit does not fire.
// - Right-aligned and centred text is drawn by the edit itself while it has no focus (the text
//   ends one pixel left of the client area's right edge); with the focus Qt draws it.
// - The amount-or-percentage type filters typed characters: digits, "-", "%" ("P" gives "%"),
//   one decimal separator ("." and "," both give the user's one); everything else is dropped.
// - Under a TFormVx with key preview, "K" and Space open the pop-up calculator through the
//   process-wide hook SetCalculatorPopup (the calculator unit installs it); without a hook the
//   key is typed as usual.

#include "uFormVx.h"
#include "core/Currency.h"
#include "core/Value.h"
#include "data/Field.h" // Alignment: taLeftJustify, taRightJustify, taCenter
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <functional>

// A fixed underlying type: a stray code reaches the internal error instead of undefined behaviour.
enum TEditValueType : int { evtString, evtInteger, evtFloat, evtCurrency, evtCurrencyProc };

class TEditValue : public QLineEdit, public IFormControlVx {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TEditValue& Sender)>;
    // Runs for every typed character before the type's own filter; a null Key drops it.
    using TKeyPressEvent = std::function<void(TEditValue& Sender, QChar& Key)>;
    // Shows the pop-up calculator at the screen point At, starting from AValue; true when the
    // user took the result, which is then in AValue.
    using TCalculatorPopup = std::function<bool(TEditValue& Sender, Currency& AValue, const QPoint& At)>;

    explicit TEditValue(QWidget* AOwner = nullptr);

    // ---- properties ----
    QString Text() const { return text(); }
    // Checks AText against the type (message box for an invalid one), then stores it anyway.
    void SetText(const QString& AText);
    TEditValueType EditValueType() const { return FEditValueType; }
    void SetEditValueType(TEditValueType AType) { FEditValueType = AType; }
    ::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(::Alignment AAlignment);
    // A null character shows the text plainly; any other hides it (Qt draws its own mask
    // character, and the self-drawn text uses the same one).
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar AChar);
    // The text ends with "%". Setting appends or removes that last character.
    bool Proc() const;
    void SetProc(bool AProc);
    // The trimmed text as a string value (its "%" and the blanks before it dropped); Null for
    // an empty text and for a lone "-", "+" or "%". Setting stores the value's text and empties
    // the edit, without a message, when the text does not fit the type.
    ::Value Value() const;
    void SetValue(const ::Value& AValue);
    // The last check of the text passed.
    bool TestResult() const { return FTestResult; }
    // A number edit's accepted range: leaving it with a number outside is refused with a
    // message. Equal bounds (0 and 0 by default) set no range.
    void SetRange(double AMin, double AMax);

    // The value as money, reading "." and "," alike; false (and 0) for an empty or invalid text.
    bool TryGetCurrency(Currency& AValue) const;

    // ---- events (swappable) ----
    TNotifyEvent OnExit;
    TKeyPressEvent OnKeyPress;

    // ---- pop-up calculator ----
    // Installs the process-wide calculator hook; returns the previous one (empty: none).
    static TCalculatorPopup SetCalculatorPopup(TCalculatorPopup APopup);
    static bool HasCalculatorPopup();
    // Not read-only, visible, enabled and a number type.
    bool CanShowCalculator() const;
    // Opens the calculator below the edit, starting from the value as money (0 when there is
    // none); a taken result is written through SetValue. True when the result was taken.
    bool PopupCalculator();

    // ---- IFormControlVx ----
    // Ctrl+Enter: a changed text is checked as on leaving (the focus stays).
    void FormCommitEdit() override;
    // "K" or Space: opens the calculator when it can be shown and a hook is installed.
    bool FormOpenPopup(QChar key) override;

    // The client area the self-drawn text is laid out in (inside the frame and text margins).
    QRect ClientRect() const;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Runs the check of leaving: true when the text passed (OnExit has fired).
    bool ExitCheck();
    void PaintText();
    QString ShownText() const;

    ::Alignment FAlignment = taLeftJustify;
    TEditValueType FEditValueType = evtString;
    bool FTestResult = true;
    bool FNehlasitChybu = false;
    QChar FPasswordChar;
    double FMinValue = 0;
    double FMaxValue = 0;
};
