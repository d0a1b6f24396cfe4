#pragma once
// The pop-up calculator: a borderless input panel with the calculator control and a status bar
// saying how the result is taken ("Ctrl+Enter - vložit výsledek"). The base form opens it on
// "K" or Space in a number edit, a value edit or a grid cell of a number; it starts from the
// control's value, Enter stays inside the calculator ("="), Ctrl+Enter writes the result back
// rounded to four decimals, Esc or a click beside it leaves the control as it was.
//
// A result with a fraction for a whole-number field or edit is refused with the conversion
// message and leaves the control unchanged.

#include "uInputPanelVx.h"
#include "core/Currency.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class DbNumberEdit;
class TCalculatorVx;
class TCustomDBGridVx;
class TEditValue;

// A status bar of text panels (centred texts, fixed widths, the last one fills the rest).
// A click on a panel reports its index.
class TStatusBarVx : public QWidget {
    Q_OBJECT

public:
    explicit TStatusBarVx(QWidget* parent = nullptr);

    void AddPanel(const QString& text, int width);
    int PanelCount() const { return int(m_texts.size()); }
    QString PanelText(int index) const { return m_texts.value(index); }
    QRect PanelRect(int index) const;
    int PanelAt(const QPoint& pt) const; // -1 outside the panels

    std::function<void(int index)> OnPanelClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QStringList m_texts;
    QList<int> m_widths;
};

class TfPopupCalculatorVx : public TfInputPanelPopup {
    Q_OBJECT

public:
    explicit TfPopupCalculatorVx(QWidget* AOwner = nullptr);
    ~TfPopupCalculatorVx() override;

    QWidget* PanelHlavni = nullptr;
    TStatusBarVx* AdvOfficeStatusBar1 = nullptr;
    TCalculatorVx* CalculatorVx = nullptr;

    // Whether the calculator can be shown for a control (no side effects).
    static bool CanShow(const DbNumberEdit* NumberEdit);
    static bool CanShow(const TCustomDBGridVx* Grid);
    static bool CanShow(const TEditValue* EditValue);
    static bool CanShowAny(QWidget* Control);

    // Opens the calculator at the screen point (X, Y) starting from Value; true when the user
    // took the result, which is then in Value.
    static bool Popup(Currency& Value, int X, int Y);
    // Open it for a control and write a taken result back; true when written.
    static bool Popup(DbNumberEdit* NumberEdit);
    static bool Popup(TCustomDBGridVx* Grid);
    static bool Popup(TEditValue* EditValue);
    static bool PopupAny(QWidget* Control);

    // The base form's keys: the grid a control belongs to as the grid or its in-place editor.
    static TCustomDBGridVx* GridOf(QWidget* Control);
    // The controls whose "K" the base form turns into the calculator (number edits and grids).
    static bool IsFormCalculatorControl(QWidget* Control);
    // Space opens the calculator: a number edit, or a grid whose in-place editor has a list and
    // holds no text.
    static bool SpaceOpensCalculator(QWidget* Control);

    // Makes the value edits open this calculator (they ask through a hook); the program's
    // start-up calls it once.
    static void InstallEditValueHook();

    // Places, fills, shows and reads back.
    bool DoPopup(Currency& Value, int X, int Y);

    bool IgnoreKeyDown(QWidget* WC, int Key) override;

private:
    // A whole-number target refuses a fraction with the conversion message.
    static bool RefuseFraction(const Currency& Value);
};
