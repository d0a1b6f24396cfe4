// The pop-up calculator in its real modal loop, opened by the base form's keys on a number
// edit, a value edit and a grid cell: start value, placement, Enter inside the calculator,
// Ctrl+Enter writing back rounded to four decimals, Esc and clicks that leave the control
// unchanged, and refusals (controls that may not open it, fractions for whole numbers).
#include "uPopupCalculatorVx.h"

#include "AppUtilsVx.h"
#include "DialogAnswerer.h"
#include "SeamScope.h"
#include "TestLocales.h"
#include "uCalculatorVx.h"
#include "uDBGridVx.h"
#include "uEditValue.h"
#include "core/FormatSettings.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include "gui/DbNumberEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// Generous: a passing run never waits this long, even on a fully loaded machine.
constexpr int kFocusTimeout = 30000;

// Waits until the window system has made w's window the active one and w (or a part of it)
// holds the focus: a closed pop-up hands the activation back through the event loop, and a
// key pressed before that activation arrives opens a calculator that the late activation
// closes again.
[[nodiscard]] bool WaitForFocusIn(const QWidget* w)
{
    return QTest::qWaitFor(
        [w] {
            const QWindow* window = w->window()->windowHandle();
            QWidget* f = QApplication::focusWidget();
            return window && window->isActive() && f && (f == w || w->isAncestorOf(f));
        },
        kFocusTimeout);
}

// Drives the calculator once it is on screen inside its own modal loop and its calculator holds
// the focus; a calculator that the driver leaves open is cancelled so that a failing check
// cannot hang the test.
class WhenCalculatorShows {
public:
    explicit WhenCalculatorShows(std::function<void(TfPopupCalculatorVx&)> drive) : m_drive(std::move(drive))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    int Shown = 0;
    QRect Geometry;
    double StartValue = 0;
    bool FocusOnCalculator = false;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* calc = qobject_cast<TfPopupCalculatorVx*>(w);
            if (!calc || !calc->isVisible())
                continue;
            m_timer.stop();
            ++Shown;
            Geometry = calc->geometry();
            StartValue = calc->CalculatorVx->FloatValue();
            QPointer<TfPopupCalculatorVx> alive(calc);
            // Driven once its own activation has arrived: one arriving after it closed would
            // leave the activation with a hidden window.
            FocusOnCalculator = QTest::qWaitFor(
                [&] {
                    return alive && alive->windowHandle()->isActive()
                        && QApplication::focusWidget() == alive->CalculatorVx;
                },
                kFocusTimeout);
            if (!alive)
                return;
            if (m_drive)
                m_drive(*calc);
            if (calc->isVisible())
                calc->Cancel();
            return;
        }
    }
    std::function<void(TfPopupCalculatorVx&)> m_drive;
    QTimer m_timer;
};

void KeypadKeys(QWidget* w, const QString& keys)
{
    for (QChar c : keys) {
        int key = 0;
        if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        else if (c == QLatin1Char('/'))
            key = Qt::Key_Slash;
        else if (c == QLatin1Char('*'))
            key = Qt::Key_Asterisk;
        else if (c == QLatin1Char('+'))
            key = Qt::Key_Plus;
        else if (c == QLatin1Char('-'))
            key = Qt::Key_Minus;
        QTest::keyClick(w, Qt::Key(key), Qt::KeypadModifier);
    }
}

// Types a computation into the calculator, presses "=" with Enter and takes it with Ctrl+Enter.
std::function<void(TfPopupCalculatorVx&)> Compute(const QString& keys)
{
    return [keys](TfPopupCalculatorVx& calc) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_Delete);
        KeypadKeys(focus, keys);
        QTest::keyClick(focus, Qt::Key_Return);
        if (!calc.isVisible())
            return; // Enter must stay inside: checked by the caller through Res
        QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
    };
}

class TNumberForm : public TFormVx {
    Q_OBJECT
public:
    TNumberForm()
    {
        auto* lay = new QVBoxLayout(this);
        Edit = new DbNumberEdit(this);
        Edit->setObjectName(QStringLiteral("Edit"));
        Next = new QLineEdit(this);
        lay->addWidget(Edit);
        lay->addWidget(Next);
        resize(220, 80);
        SetKeyPreview(true);
    }
    void ShowActive(QPoint at = QPoint(50, 50))
    {
        move(at);
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
        Edit->setFocus();
        QVERIFY(Edit->hasFocus());
    }
    DbNumberEdit* Edit;
    QLineEdit* Next;
};

// A grid over a table with a money, a whole-number and a text column, in a form with key preview.
class TGridForm : public TFormVx {
    Q_OBJECT
public:
    TGridForm()
        : Table({FieldDef("Name", ftString, 20), FieldDef("Amount", ftCurrency),
            FieldDef("Pieces", ftInteger), FieldDef("Rate", ftFloat)}),
          Source(&Table)
    {
        Table.open();
        Table.appendRecord(
            {Value(QStringLiteral("Alpha")), Value(Currency::fromRaw(123456)), Value(3), Value(12.3456)});
        Table.appendRecord(
            {Value(QStringLiteral("Beta")), Value(Currency::fromInt(7)), Value(5), Value(2.0)});
        Table.first();
        auto* lay = new QVBoxLayout(this);
        Grid = new TDBGridVx(this);
        Grid->SetDataSource(&Source);
        lay->addWidget(Grid);
        resize(480, 220);
        SetKeyPreview(true);
    }
    void ShowWithEditor(const QString& field)
    {
        move(40, 40);
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
        Grid->setFocus();
        Grid->SetSelectedIndex(Grid->FindColumn(field));
        Grid->ShowCellEditor();
        QVERIFY(Grid->InplaceEditorVisible());
        Grid->InplaceEditor()->setFocus();
        QVERIFY(EditorFocus());
    }
    // The cell editor's focused part, once the editor holds the focus (nullptr when it never came).
    QWidget* EditorFocus() const
    {
        QWidget* editor = Grid->InplaceEditor();
        return editor && WaitForFocusIn(editor) ? QApplication::focusWidget() : nullptr;
    }
    // Presses a key on the cell editor once it holds the focus; false when the focus never came.
    template <typename Key> [[nodiscard]] bool KeyInEditor(Key key) const
    {
        QWidget* focus = EditorFocus();
        if (focus)
            QTest::keyClick(focus, key);
        return focus;
    }
    MemTable Table;
    DataSource Source;
    TDBGridVx* Grid;
};

// The calculator pop-up the program installs at start, then the one before.
class ValueEditHookScope {
public:
    ValueEditHookScope() { TfPopupCalculatorVx::InstallEditValueHook(); }

private:
    SeamScope m_restore = InstallForScope(TEditValue::SetCalculatorPopup, TEditValue::TCalculatorPopup());
};

class UserDpiScope {
public:
    explicit UserDpiScope(int dpi) : m_old(TScreenVx::UserDPI()) { TScreenVx::SetUserDPI(dpi); }
    ~UserDpiScope() { TScreenVx::SetUserDPI(m_old); }

private:
    int m_old;
};

} // namespace

class tst_uPopupCalculatorVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_locale = std::make_unique<FormatSettingsScope>(CzechFormatSettings()); }
    void cleanup() { m_locale.reset(); }

    void numberEditKeyOpensAndCtrlEnterWritesBack_data();
    void numberEditKeyOpensAndCtrlEnterWritesBack();
    void enterStaysInsideTheCalculator();
    void leavingWithoutCtrlEnterChangesNothing_data();
    void leavingWithoutCtrlEnterChangesNothing();
    void numberEditThatCannotTakeAValueNeverOpens_data();
    void numberEditThatCannotTakeAValueNeverOpens();
    void formMayRefuseTheKeyK();
    void keptInsideTheScreensRightEdge();
    void keptAboveTheScreensBottomEdge();
    void windowSizeFollowsTheUserDpi_data();
    void windowSizeFollowsTheUserDpi();
    void boundWholeNumberRefusesAFraction();
    void gridCellTakesTheResultAsCurrencyText();
    void gridColumnsThatDoNotOpen_data();
    void gridColumnsThatDoNotOpen();
    void gridWholeNumberRefusesAFraction();
    void gridSpaceOpensOnlyAnEmptyListCell();
    void valueEditOpensThroughItsHook();

private:
    std::unique_ptr<FormatSettingsScope> m_locale;
};

void tst_uPopupCalculatorVx::numberEditKeyOpensAndCtrlEnterWritesBack_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<double>("startValue");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    QTest::newRow("K, third rounded to four decimals") << "12,3456" << QChar('K') << 12.3456 << "1/3"
                                                       << "0,3333";
    QTest::newRow("k lower case") << "5" << QChar('k') << 5.0 << "2*4"
                                  << "8";
    QTest::newRow("Space, empty edit starts at 0") << "" << QChar(' ') << 0.0 << "7-9"
                                                   << "-2";
    QTest::newRow("unreadable text starts at 0") << "1e" << QChar('K') << 0.0 << "1+1"
                                                 << "2";
    QTest::newRow("two thirds rounds up") << "" << QChar('K') << 0.0 << "2/3"
                                          << "0,6667";
}

void tst_uPopupCalculatorVx::numberEditKeyOpensAndCtrlEnterWritesBack()
{
    QFETCH(QString, start);
    QFETCH(QChar, key);
    QFETCH(double, startValue);
    QFETCH(QString, keys);
    QFETCH(QString, result);

    TNumberForm form;
    form.Edit->setText(start);
    form.ShowActive();
    WhenCalculatorShows calc(Compute(keys));
    QTest::keyClick(form.Edit, key.toLatin1());
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(calc.StartValue, startValue);
    QVERIFY(calc.FocusOnCalculator);
    // Opened at the edit's lower left corner, 209 x 250 at 96 DPI.
    QCOMPARE(calc.Geometry.topLeft(), form.Edit->mapToGlobal(QPoint(0, form.Edit->height())));
    QCOMPARE(calc.Geometry.size(), QSize(209, 250));
    QCOMPARE(form.Edit->text(), result);
    QVERIFY(WaitForFocusIn(form.Edit)); // the activation comes back through the window system
}

void tst_uPopupCalculatorVx::enterStaysInsideTheCalculator()
{
    TNumberForm form;
    form.ShowActive();
    bool visibleAfterEnter = false;
    double afterEnter = 0;
    QString title, status;
    WhenCalculatorShows calc([&](TfPopupCalculatorVx& c) {
        title = c.windowTitle();
        status = c.AdvOfficeStatusBar1->PanelText(0);
        QWidget* focus = QApplication::focusWidget();
        KeypadKeys(focus, QStringLiteral("6*7"));
        QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        visibleAfterEnter = c.isVisible();
        afterEnter = c.CalculatorVx->FloatValue();
        QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
    });
    QTest::keyClick(form.Edit, 'K');
    QVERIFY(visibleAfterEnter);
    QCOMPARE(afterEnter, 42.0);
    QCOMPARE(title, QStringLiteral("Kalkulačka"));
    QCOMPARE(status, QStringLiteral("Ctrl+Enter - vložit výsledek"));
    QCOMPARE(form.Edit->text(), QStringLiteral("42"));
    QVERIFY(form.isVisible()); // Ctrl+Enter closed the calculator, not the form
}

void tst_uPopupCalculatorVx::leavingWithoutCtrlEnterChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("click beside the calculator") << "beside";
    QTest::newRow("click on the status bar's panel") << "status";
}

void tst_uPopupCalculatorVx::leavingWithoutCtrlEnterChangesNothing()
{
    QFETCH(QString, how);
    TNumberForm form;
    form.Edit->setText(QStringLiteral("4,5"));
    form.ShowActive();
    bool closed = false;
    WhenCalculatorShows calc([&](TfPopupCalculatorVx& c) {
        QWidget* focus = QApplication::focusWidget();
        KeypadKeys(focus, QStringLiteral("9"));
        if (how == QLatin1String("esc"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (how == QLatin1String("status"))
            QTest::mouseClick(
                c.AdvOfficeStatusBar1, Qt::LeftButton, {}, c.AdvOfficeStatusBar1->PanelRect(0).center());
        else // the pop-up holds the mouse: a press beside it reaches it outside its rectangle
            QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(-20, c.height() / 2));
        closed = !c.isVisible();
    });
    QTest::keyClick(form.Edit, 'K');
    QVERIFY(closed);
    QCOMPARE(form.Edit->text(), QStringLiteral("4,5"));
}

void tst_uPopupCalculatorVx::numberEditThatCannotTakeAValueNeverOpens_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("read-only") << "readonly";
    QTest::newRow("disabled") << "disabled";
    QTest::newRow("hidden") << "hidden";
}

void tst_uPopupCalculatorVx::numberEditThatCannotTakeAValueNeverOpens()
{
    QFETCH(QString, state);
    TNumberForm form;
    form.ShowActive();
    if (state == QLatin1String("readonly"))
        form.Edit->setReadOnly(true);
    else if (state == QLatin1String("disabled"))
        form.Edit->setEnabled(false);
    else
        form.Edit->hide();
    QVERIFY(!TfPopupCalculatorVx::CanShow(form.Edit));
    QVERIFY(!TfPopupCalculatorVx::CanShowAny(form.Edit));
    QVERIFY(!TfPopupCalculatorVx::Popup(form.Edit));
    if (state == QLatin1String("readonly")) {
        WhenCalculatorShows calc({});
        QTest::keyClick(form.Edit, 'K');
        QTest::keyClick(form.Edit, Qt::Key_Space);
        QCOMPARE(calc.Shown, 0);
    }
}

namespace {
class TNoCalculatorForm : public TNumberForm {
public:
    bool CanShowCalculator(QWidget*) override { return false; }
};
} // namespace

void tst_uPopupCalculatorVx::formMayRefuseTheKeyK()
{
    // The form's own query stops "K"; Space does not ask it.
    TNoCalculatorForm form;
    form.ShowActive();
    {
        WhenCalculatorShows refused({});
        QTest::keyClick(form.Edit, 'K');
        QCOMPARE(refused.Shown, 0);
    }
    WhenCalculatorShows space(Compute(QStringLiteral("3")));
    QTest::keyClick(form.Edit, Qt::Key_Space);
    QCOMPARE(space.Shown, 1);
    QCOMPARE(form.Edit->text(), QStringLiteral("3"));
}

void tst_uPopupCalculatorVx::keptInsideTheScreensRightEdge()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TNumberForm form;
    form.ShowActive(QPoint(screen.width() - 150, 100));
    WhenCalculatorShows calc({});
    QTest::keyClick(form.Edit, 'K');
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(calc.Geometry.left(), screen.width() - 209);
    QCOMPARE(calc.Geometry.top(), form.Edit->mapToGlobal(QPoint(0, form.Edit->height())).y());
}

void tst_uPopupCalculatorVx::keptAboveTheScreensBottomEdge()
{
    // An edit low on the screen: the calculator's status bar stays in sight.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TNumberForm form;
    form.ShowActive(QPoint(100, area.bottom() - 120));
    QVERIFY(form.Edit->mapToGlobal(QPoint(0, form.Edit->height())).y() + 250 > area.bottom() + 1);
    WhenCalculatorShows calc({});
    QTest::keyClick(form.Edit, 'K');
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(calc.Geometry.bottom(), area.bottom());
    QCOMPARE(calc.Geometry.left(), form.Edit->mapToGlobal(QPoint(0, 0)).x());
}

void tst_uPopupCalculatorVx::windowSizeFollowsTheUserDpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    QTest::newRow("96") << 96 << QSize(209, 250);
    QTest::newRow("120: halves to even") << 120 << QSize(261, 312);
}

void tst_uPopupCalculatorVx::windowSizeFollowsTheUserDpi()
{
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    UserDpiScope scope(dpi);
    WhenCalculatorShows calc({});
    Currency v = Currency::fromInt(1);
    QVERIFY(!TfPopupCalculatorVx::Popup(v, 10, 10));
    QCOMPARE(calc.Geometry.size(), size);
    QCOMPARE(v, Currency::fromInt(1));
}

void tst_uPopupCalculatorVx::boundWholeNumberRefusesAFraction()
{
    MemTable table({FieldDef("Pieces", ftInteger)});
    table.open();
    table.appendRecord({Value(4)});
    table.first();
    DataSource source(&table);
    TNumberForm form;
    form.Edit->setDataSource(&source);
    form.Edit->setDataField(QStringLiteral("Pieces"));
    form.ShowActive();
    {
        DialogAnswerer dlg{{"'2,5' is not a valid integer value", "OK"}};
        WhenCalculatorShows calc(Compute(QStringLiteral("5/2")));
        QTest::keyClick(form.Edit, 'K');
        QVERIFY(dlg.done());
        QCOMPARE(form.Edit->text(), QStringLiteral("4")); // the user's number is not lost
        QCOMPARE(table.state(), dsBrowse);
    }
    // The message box has gone; the clerk is back in the edit.
    QVERIFY(WaitForFocusIn(form.Edit));
    WhenCalculatorShows calc(Compute(QStringLiteral("6/2")));
    QTest::keyClick(form.Edit, 'K');
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(form.Edit->text(), QStringLiteral("3"));
    QVERIFY(WaitForFocusIn(form.Edit));
    QTest::keyClick(form.Edit, Qt::Key_Return, Qt::ControlModifier); // the form stores and closes
    QCOMPARE(table.fieldByName(QStringLiteral("Pieces"))->asInteger(), 3);
}

void tst_uPopupCalculatorVx::gridCellTakesTheResultAsCurrencyText()
{
    TGridForm form;
    QString updText;
    Value updValue;
    bool updUseText = false, updHandled = true;
    int updCalls = 0;
    form.Grid->Column(form.Grid->FindColumn(QStringLiteral("Rate")))->OnUpdateData
        = [&](TCustomDBGridVx& grid, const QString& text, Value& value, bool& useText, bool& handled) {
              QCOMPARE(&grid, static_cast<TCustomDBGridVx*>(form.Grid));
              ++updCalls;
              updText = text;
              updValue = value;
              updUseText = useText;
              updHandled = handled;
          };
    form.ShowWithEditor(QStringLiteral("Rate"));
    const QRect cell = form.Grid->visualRect(form.Grid->currentIndex());
    WhenCalculatorShows calc(Compute(QStringLiteral("1/3")));
    QVERIFY(form.KeyInEditor('K'));
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(calc.StartValue, 12.3456);
    // At the top left corner of the cell below the current one.
    QCOMPARE(
        calc.Geometry.topLeft(), form.Grid->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)));
    auto* editor = qobject_cast<QLineEdit*>(form.Grid->InplaceEditor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("0,3333"));
    QCOMPARE(form.Table.state(), dsEdit);
    QCOMPARE(form.Table.fieldByName(QStringLiteral("Rate"))->asFloat(), 0.3333);
    QCOMPARE(updCalls, 1);
    QCOMPARE(updText, QStringLiteral("0,3333"));
    QCOMPARE(updValue.toString(), QStringLiteral("0,3333"));
    QVERIFY(updUseText);
    QVERIFY(!updHandled);

    // Esc in the calculator leaves the cell as it was.
    WhenCalculatorShows cancelled([](TfPopupCalculatorVx&) {
        QWidget* focus = QApplication::focusWidget();
        KeypadKeys(focus, QStringLiteral("99"));
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    QVERIFY(form.KeyInEditor('k'));
    QCOMPARE(cancelled.Shown, 1);
    QCOMPARE(editor->text(), QStringLiteral("0,3333"));
    QCOMPARE(updCalls, 1);
    QVERIFY(form.isVisible());
}

void tst_uPopupCalculatorVx::gridColumnsThatDoNotOpen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("keyList");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("opens");
    QTest::newRow("text column") << "Name" << false << "" << false;
    QTest::newRow("number column with a key list") << "Rate" << true << "" << false;
    QTest::newRow("text column showing a number field") << "Name" << false << "Rate" << true;
    QTest::newRow("text column showing a text field") << "Name" << false << "Name" << false;
}

void tst_uPopupCalculatorVx::gridColumnsThatDoNotOpen()
{
    QFETCH(QString, field);
    QFETCH(bool, keyList);
    QFETCH(QString, origin);
    QFETCH(bool, opens);
    TGridForm form;
    if (keyList)
        form.Grid->Column(form.Grid->FindColumn(field))->KeyList = QStringList{QStringLiteral("1")};
    form.Table.fieldByName(field)->setOrigin(origin);
    form.ShowWithEditor(field);
    QCOMPARE(TfPopupCalculatorVx::CanShow(form.Grid), opens);
    WhenCalculatorShows calc({});
    QVERIFY(form.KeyInEditor('K'));
    QCOMPARE(calc.Shown, opens ? 1 : 0);
    if (!opens) {
        // The letter is typed into the cell as usual.
        auto* editor = qobject_cast<QLineEdit*>(form.Grid->InplaceEditor());
        QVERIFY(editor);
        QVERIFY(editor->text().endsWith(QLatin1Char('K')));
    }
    // Without a shown editor the grid never opens it.
    form.Grid->HideCellEditor();
    QVERIFY(!TfPopupCalculatorVx::CanShow(form.Grid));
}

void tst_uPopupCalculatorVx::gridWholeNumberRefusesAFraction()
{
    TGridForm form;
    form.ShowWithEditor(QStringLiteral("Pieces"));
    DialogAnswerer dlg{{"'2,5' is not a valid integer value", "OK"}};
    WhenCalculatorShows calc(Compute(QStringLiteral("5/2")));
    QVERIFY(form.KeyInEditor('K'));
    QVERIFY(dlg.done());
    QCOMPARE(form.Table.fieldByName(QStringLiteral("Pieces"))->asInteger(), 3);
    if (auto* editor = qobject_cast<QLineEdit*>(form.Grid->InplaceEditor()))
        QCOMPARE(editor->text(), QStringLiteral("3"));
    QCOMPARE(form.Table.state(), dsBrowse);
}

void tst_uPopupCalculatorVx::gridSpaceOpensOnlyAnEmptyListCell()
{
    TGridForm form;
    TColumnEh* rate = form.Grid->Column(form.Grid->FindColumn(QStringLiteral("Rate")));
    rate->PickList = QStringList{QStringLiteral("12,3456"), QStringLiteral("2")};
    form.ShowWithEditor(QStringLiteral("Rate"));
    auto* combo = qobject_cast<QComboBox*>(form.Grid->InplaceEditor());
    QVERIFY(combo);
    QVERIFY(!combo->currentText().isEmpty());
    {
        WhenCalculatorShows calc({});
        QVERIFY(form.KeyInEditor(Qt::Key_Space));
        QCOMPARE(calc.Shown, 0); // a cell holding text keeps Space (its list opens)
    }
    combo->hidePopup();
    combo->setCurrentIndex(-1);
    WhenCalculatorShows calc(Compute(QStringLiteral("4")));
    QVERIFY(form.KeyInEditor(Qt::Key_Space));
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(form.Table.fieldByName(QStringLiteral("Rate"))->asFloat(), 4.0);
}

void tst_uPopupCalculatorVx::valueEditOpensThroughItsHook()
{
    ValueEditHookScope hook;
    TFormVx form;
    form.SetKeyPreview(true);
    auto* lay = new QVBoxLayout(&form);
    auto* edit = new TEditValue(&form);
    edit->SetEditValueType(evtInteger);
    edit->SetText(QStringLiteral("8"));
    lay->addWidget(edit);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    {
        DialogAnswerer dlg{{"'0,5' is not a valid integer value", "OK"}};
        WhenCalculatorShows calc(Compute(QStringLiteral("1/2")));
        QTest::keyClick(edit, 'K');
        QCOMPARE(calc.StartValue, 8.0);
        QVERIFY(dlg.done());
        QCOMPARE(edit->Text(), QStringLiteral("8"));
    }
    // The message box has gone; the clerk is back in the edit.
    QVERIFY(WaitForFocusIn(edit));
    WhenCalculatorShows calc(Compute(QStringLiteral("8*8")));
    QTest::keyClick(edit, Qt::Key_Space);
    QCOMPARE(calc.Shown, 1);
    QCOMPARE(edit->Text(), QStringLiteral("64"));
}

QTEST_MAIN(tst_uPopupCalculatorVx)
#include "tst_uPopupCalculatorVx.moc"
