/*
 * Opens a modal calculator beside an input control and writes a confirmed result back as money.
 * The control's value is read into a Currency, DoPopup places the form and runs it modally, and
 * the taken result is checked against whole-number fields before it is stored. CanShowAny and
 * PopupAny pick the right overload by the control's class, while value edits reach the same form
 * through a hook. The status bar under the calculator paints text panels and reports clicks on
 * them, which close the form.
 */
#include "uPopupCalculatorVx.h"

#include "AppUtilsVx.h"
#include "StrUtilsVx.h"
#include "uCalculatorVx.h"
#include "uDBGridVx.h"
#include "uEditValue.h"
#include "gui/GuardedCall.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "gui/DbNumberEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Unscaled width and height of the form; DoPopup passes both through ScaleValue.
constexpr int kCalculatorWidth = 209;
constexpr int kCalculatorHeight = 250;
constexpr int kStatusBarHeight = 19;

const QString InvalidIntegerText = QStringLiteral("'%s' is not a valid integer value");

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The calculator's double as money: round(value x 10000), halves to even.
Currency ResultAsCurrency(double value)
{
    // 0.03125 gives 312.5, which goes to the even 312 and so to 0.0312; 0.09375 gives 937.5 and
    // goes to 938.
    const double raw = std::nearbyint(value * double(Currency::Scale));
    // Casting a NaN, an infinity or a number beyond int64 is undefined, so these throw first. The
    // limit lies just under the int64 maximum of about 9.22e18.
    if (!std::isfinite(raw) || std::fabs(raw) >= 9.2e18)
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return Currency::fromRaw(int64_t(raw));
}

// A text read as money; 0 when it is empty or no number.
Currency TextAsCurrency(const QString& text)
{
    Currency c;
    // The text is normalized before parsing, and a failed parse gives zero instead of an error, so
    // the calculator can still open on it.
    if (text.trimmed().isEmpty() || !TryStrToCurr(NormalizeNumberText(text, false), c))
        return Currency();
    return c;
}

bool HasFraction(const Currency& v)
{
    // With the scale of 10000, 1.25 is raw 12500 and leaves 2500, while 3 is raw 30000 and leaves
    // 0. A negative amount leaves a negative remainder, which still counts as a fraction.
    return v.raw() % Currency::Scale != 0;
}

// Null when no column is selected or the column has no field, so callers test one pointer for both
// cases.
Field* SelectedField(const TCustomDBGridVx* grid)
{
    const TColumnEh* col = grid->Column(grid->SelectedIndex());
    return col ? col->field() : nullptr;
}

} // namespace

// ---- status bar ----

TStatusBarVx::TStatusBarVx(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(kStatusBarHeight);
}

void TStatusBarVx::AddPanel(const QString& text, int width)
{
    // Both lists grow together: PanelRect and the painting use an index into the texts to read the
    // widths.
    m_texts.append(text);
    m_widths.append(width);
    update();
}

QRect TStatusBarVx::PanelRect(int index) const
{
    if (index < 0 || index >= m_texts.size())
        return {};
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += m_widths[i];
    // The last panel takes what is left of the bar but does not shrink below its own width. Panels
    // of 50 and 80 in a bar 200 wide give the second one x = 50 and a width of 150.
    const bool last = index == m_texts.size() - 1;
    const int w = last ? qMax(m_widths[index], width() - x) : m_widths[index];
    return QRect(x, 0, w, height());
}

int TStatusBarVx::PanelAt(const QPoint& pt) const
{
    // Uses the same rectangles as the painting, so a click hits the panel drawn under it.
    for (int i = 0; i < m_texts.size(); ++i)
        if (PanelRect(i).contains(pt))
            return i;
    return -1;
}

QSize TStatusBarVx::sizeHint() const
{
    int w = 0;
    for (int pw : m_widths)
        w += pw;
    return QSize(w, kStatusBarHeight);
}

void TStatusBarVx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < m_texts.size(); ++i) {
        const QRect r = PanelRect(i).adjusted(1, 1, -1, -1);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = r;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, m_texts[i]);
    }
}

// Only a left click on a panel with a handler installed is consumed; other presses take QWidget's
// default handling. The event is accepted before the handler runs, because the handler may close
// the form.
void TStatusBarVx::mousePressEvent(QMouseEvent* e)
{
    const int index = PanelAt(e->position().toPoint());
    if (index >= 0 && e->button() == Qt::LeftButton && OnPanelClick) {
        e->accept();
        Guarded([&] { OnPanelClick(index); }, this);
        return;
    }
    QWidget::mousePressEvent(e);
}

// ---- the form ----

TfPopupCalculatorVx::TfPopupCalculatorVx(QWidget* AOwner) : TfInputPanelPopup(AOwner)
{
    setObjectName(QStringLiteral("fPopupCalculatorVx"));
    setWindowTitle(QStringLiteral("Kalkulačka"));
    SetKeyPreview(true);
    SetPosition(poDesigned);

    PanelHlavni = new QWidget(this);
    PanelHlavni->setObjectName(QStringLiteral("PanelHlavni"));
    auto* lay = new QVBoxLayout(PanelHlavni);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    CalculatorVx = new TCalculatorVx(PanelHlavni);
    CalculatorVx->setObjectName(QStringLiteral("CalculatorVx"));
    lay->addWidget(CalculatorVx, 1);
    AdvOfficeStatusBar1 = new TStatusBarVx(PanelHlavni);
    AdvOfficeStatusBar1->setObjectName(QStringLiteral("AdvOfficeStatusBar1"));
    AdvOfficeStatusBar1->AddPanel(QStringLiteral("Ctrl+Enter - vložit výsledek"), 200);
    lay->addWidget(AdvOfficeStatusBar1);
    // The cast is unchecked, so the base form has to have a QVBoxLayout by now. Index 0 with
    // stretch 1 puts the calculator above the base's own rows and gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, PanelHlavni, 1);

    // The first panel closes without taking the result, a second one (when there is one) takes it.
    AdvOfficeStatusBar1->OnPanelClick
        = [this](int index) { CloseForm(index == 0 ? TCloseReason::Cancel : TCloseReason::Confirm); };
    // Focus given to the form lands in the calculator, so typed digits reach it.
    setFocusProxy(CalculatorVx);
}

TfPopupCalculatorVx::~TfPopupCalculatorVx() = default;

bool TfPopupCalculatorVx::IgnoreKeyDown(QWidget* WC, int Key)
{
    // Enter is the calculator's "=".
    const bool inherited = TfInputPanelPopup::IgnoreKeyDown(WC, Key);
    return inherited || IsEnter(Key);
}

// Value is both the starting number and the result. It is written only after the user confirms; a
// cancelled form leaves it as it was.
bool TfPopupCalculatorVx::DoPopup(Currency& Value, int X, int Y)
{
    AfterConstruction(); // scaled to the user DPI before the size is set
    Init();
    SetPosition(poDesigned);
    HidePanelBtn();
    const int w = ScaleValue(kCalculatorWidth);
    const int h = ScaleValue(kCalculatorHeight);
    setFixedSize(w, h);
    SetBorderStyle(bsNone);
    FInputPanelParam.FadeForm.ZobrazitFadeForm = true;
    FInputPanelParam.FadeForm.AlphaBlend = 1;

    // Kept inside the primary screen's right edge and above its bottom edge (a cell low on the
    // screen would otherwise hide the status bar that takes or drops the result).
    int left = X;
    int top = Y;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a screen 1920 wide, X = 1900 with a form 209 wide would end at 2109, so left becomes
        // 1711.
        if (X + w > screen->geometry().width())
            left = screen->geometry().width() - w;
        // The available area leaves out a task bar. QRect's bottom() is the last row inside, hence
        // the + 1: with the area ending at 1040, a form 250 high asked for at 900 moves up to 790.
        // qMax keeps the top edge visible when the area is lower than the form.
        const QRect area = screen->availableGeometry();
        if (top + h > area.bottom() + 1)
            top = qMax(area.top(), area.bottom() + 1 - h);
    }
    move(left, top);

    CalculatorVx->SetFloatValue(Value.toDouble());
    CalculatorVx->setFocus(Qt::OtherFocusReason);
    // Blocks until the form closes; Res() and the calculator's number are read only after that.
    ShowModal();
    if (!Res())
        return false;
    Value = ResultAsCurrency(CalculatorVx->FloatValue());
    return true;
}

bool TfPopupCalculatorVx::Popup(Currency& Value, int X, int Y)
{
    TfPopupCalculatorVx calc;
    return calc.DoPopup(Value, X, Y);
}

// True means refused, with the message already shown, so callers just return without writing.
bool TfPopupCalculatorVx::RefuseFraction(const Currency& Value)
{
    if (!HasFraction(Value))
        return false;
    ShowMessageBoxFmt(InvalidIntegerText, {CurrToStr(Value)}, MB_ICONERROR);
    return true;
}

// ---- number edit ----

bool TfPopupCalculatorVx::CanShow(const DbNumberEdit* NumberEdit)
{
    return NumberEdit && !NumberEdit->isReadOnly() && NumberEdit->isVisible() && NumberEdit->isEnabled();
}

bool TfPopupCalculatorVx::Popup(DbNumberEdit* NumberEdit)
{
    if (!CanShow(NumberEdit))
        return false;
    // Stays zero for a null value, so an empty edit opens the calculator at 0.
    Currency v;
    try {
        const ::Value current = NumberEdit->value();
        if (!current.isNull())
            v = Currency::fromDouble(current.toDouble());
    } catch (const Exception&) {
        v = Currency(); // an unreadable value counts 0
    }
    const QPoint at = NumberEdit->mapToGlobal(QPoint(0, NumberEdit->height()));
    if (!Popup(v, at.x(), at.y()))
        return false;
    // An edit without a field has no integer type to check and takes fractions as well. The check
    // comes before setValue, so a refusal leaves the edit untouched.
    const Field* f = NumberEdit->field();
    if (f && IsIntegerFieldType(f->dataType()) && RefuseFraction(v))
        return false;
    NumberEdit->setValue(::Value(v.toDouble()));
    return true;
}

// ---- grid ----

bool TfPopupCalculatorVx::CanShow(const TCustomDBGridVx* Grid)
{
    // The result goes through the in-place editor, so a grid that is only being browsed does not
    // qualify.
    if (!Grid || !Grid->InplaceEditorVisible())
        return false;
    const TColumnEh* col = Grid->Column(Grid->SelectedIndex());
    const Field* f = col ? col->field() : nullptr;
    if (!f)
        return false;
    // A numeric column with a key list is turned down; the origin test below is for non-numeric
    // fields.
    if (f->isNumeric())
        return col->KeyList.isEmpty();
    // A text column that shows a number field of the same data set (its origin).
    const Field* origin
        = f->origin().isEmpty() || !f->dataSet() ? nullptr : f->dataSet()->findField(f->origin());
    return origin && origin->isNumeric();
}

bool TfPopupCalculatorVx::Popup(TCustomDBGridVx* Grid)
{
    if (!CanShow(Grid))
        return false;
    QWidget* editor = Grid->InplaceEditor();
    // The editor's text is used rather than the field's value, so input still being typed counts.
    // An editor that is neither a line edit nor a combo box starts the calculator at 0.
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    Currency v = TextAsCurrency(text);
    const QRect cell = Grid->visualRect(Grid->currentIndex());
    const QPoint at = Grid->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
    if (!Popup(v, at.x(), at.y()))
        return false;
    // Field and column are looked up after the modal form has closed, because events ran meanwhile
    // and the selection is read as it stands now.
    Field* f = SelectedField(Grid);
    TColumnEh* col = Grid->Column(Grid->SelectedIndex());
    if (!f || !col)
        return false;
    // Checked before edit(), so a refused fraction does not put the data set into edit state.
    if (IsIntegerFieldType(f->dataType()) && RefuseFraction(v))
        return false;
    const QString result = CurrToStr(v);
    DataSet* ds = f->dataSet();
    if (!ds->isEditing())
        ds->edit();
    f->setAsString(result);
    // Entering edit state may have rebuilt the rows and closed the editor: it shows again,
    // holding the result.
    if (!Grid->InplaceEditorVisible())
        Grid->ShowCellEditor();
    if (auto* line = qobject_cast<QLineEdit*>(Grid->InplaceEditor()))
        line->setText(result);
    else if (auto* combo = qobject_cast<QComboBox*>(Grid->InplaceEditor()))
        combo->setCurrentText(result);
    // The column's handler is told last, when field and editor already hold the result.
    if (col->OnUpdateData) {
        ::Value value(result);
        bool useText = true;
        bool handled = false;
        col->OnUpdateData(*Grid, result, value, useText, handled);
    }
    return true;
}

// ---- value edit ----

bool TfPopupCalculatorVx::CanShow(const TEditValue* EditValue)
{
    return EditValue && EditValue->CanShowCalculator();
}

bool TfPopupCalculatorVx::Popup(TEditValue* EditValue)
{
    if (!CanShow(EditValue))
        return false;
    // The edit reads its value, refuses what its type cannot hold and writes the result.
    if (TEditValue::HasCalculatorPopup())
        return EditValue->PopupCalculator();
    // With no hook installed, one is set for this call alone. The destructor of the local object
    // clears it after PopupCalculator returns or throws.
    InstallEditValueHook();
    struct Restore {
        ~Restore() { TEditValue::SetCalculatorPopup({}); }
    } restore;
    return EditValue->PopupCalculator();
}

void TfPopupCalculatorVx::InstallEditValueHook()
{
    TEditValue::SetCalculatorPopup(
        [](TEditValue&, Currency& AValue, const QPoint& At) { return Popup(AValue, At.x(), At.y()); });
}

// ---- by class ----

TCustomDBGridVx* TfPopupCalculatorVx::GridOf(QWidget* Control)
{
    if (auto* grid = qobject_cast<TCustomDBGridVx*>(Control))
        return grid;
    for (QWidget* w = Control; w; w = w->parentWidget())
        if (auto* grid = qobject_cast<TCustomDBGridVx*>(w)) {
            QWidget* editor = grid->InplaceEditor();
            return editor && (editor == Control || editor->isAncestorOf(Control)) ? grid : nullptr;
        }
    return nullptr;
}

bool TfPopupCalculatorVx::IsFormCalculatorControl(QWidget* Control)
{
    return qobject_cast<DbNumberEdit*>(Control) || GridOf(Control);
}

// A number edit answers true without asking CanShow, so Popup makes the final decision there. In a
// grid, an editor that is no combo box, or one with text in it, keeps the space for itself.
bool TfPopupCalculatorVx::SpaceOpensCalculator(QWidget* Control)
{
    if (qobject_cast<DbNumberEdit*>(Control))
        return true;
    const TCustomDBGridVx* grid = GridOf(Control);
    if (!grid || !CanShow(grid))
        return false; // an empty list of a text column drops its list down instead
    auto* list = qobject_cast<QComboBox*>(grid->InplaceEditor());
    return list && list->currentText().isEmpty();
}

bool TfPopupCalculatorVx::CanShowAny(QWidget* Control)
{
    if (auto* number = qobject_cast<DbNumberEdit*>(Control))
        return CanShow(number);
    if (auto* value = qobject_cast<TEditValue*>(Control))
        return CanShow(value);
    if (TCustomDBGridVx* grid = GridOf(Control))
        return CanShow(grid);
    return false;
}

// The class tests run in the same order as in CanShowAny; keep the two alike, or a control could
// be announced through one overload and opened through another.
bool TfPopupCalculatorVx::PopupAny(QWidget* Control)
{
    if (auto* number = qobject_cast<DbNumberEdit*>(Control))
        return Popup(number);
    if (auto* value = qobject_cast<TEditValue*>(Control))
        return Popup(value);
    if (TCustomDBGridVx* grid = GridOf(Control))
        return Popup(grid);
    return false;
}
