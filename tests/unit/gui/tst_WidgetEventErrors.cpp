// An error raised by a widget's event (a check switched, a key, leaving an edit, a calculator
// key, a drawing event) stops in the widget: it is shown as an error box and the widget goes on.
// The test runs on a plain QApplication, which catches nothing: an error that went on into Qt's
// handling would leave the key press or the click and fail the test.
#include "DialogAnswerer.h"
#include "core/Exceptions.h"
#include "uCalculatorVx.h"
#include "uCheckListBoxVx.h"
#include "uColumnsEditVx.h"
#include "uEditValue.h"
#include "uFadeFormVx.h"
#include "uPopupCalculatorVx.h"
#include "SeamScope.h"
#include "uExceptionHandlerVx.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

// Counts its calls and raises on the first one only.
struct OneFailure {
    int calls = 0;
    void operator()()
    {
        if (++calls == 1)
            throw EConvertError(QStringLiteral("Event failed"));
    }
};

// A window holding the widget and a second edit to leave it for.
struct Window {
    explicit Window(QWidget* widget)
    {
        auto* lay = new QVBoxLayout(&window);
        widget->setParent(&window);
        lay->addWidget(widget);
        other = new QLineEdit(&window);
        lay->addWidget(other);
        window.resize(300, 240);
        window.show();
    }
    QWidget window;
    QLineEdit* other = nullptr;
};

bool WaitForFocus(QWidget* w)
{
    w->activateWindow();
    w->setFocus();
    return QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }, 30000);
}

} // namespace

class tst_WidgetEventErrors : public QObject {
    Q_OBJECT
    // Without the application object a guarded call only logs its error: the library's message
    // box shows it here, as the program's display does.
    SeamScope m_errorBox = InstallForScope(SetGuardDisplay, ShowExceptionBox);
private Q_SLOTS:
    void checkListSwitchedBySpace();
    void checkListDrawingEvent();
    void columnTreeCheckClicked();
    void valueEditKeyEvent();
    void valueEditExitEvent();
    void calculatorKey();
    void clicks_data();
    void clicks();
};

void tst_WidgetEventErrors::checkListSwitchedBySpace()
{
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    auto* list = new TCheckListBoxVx;
    list->AddItem(QStringLiteral("First"));
    list->setCurrentRow(0);
    OneFailure failure;
    list->OnClickCheck = [&](TCheckListBoxVx&, int) { failure(); };
    Window w(list);
    QVERIFY(WaitForFocus(list));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(dlg.done());
    QCOMPARE(list->State(0), cbChecked);
    // The list goes on: Space switches the box back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(list->State(0), cbUnchecked);
    QCOMPARE(failure.calls, 2);
}

void tst_WidgetEventErrors::checkListDrawingEvent()
{
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    auto* list = new TCheckListBoxVx;
    list->AddItem(QStringLiteral("First"));
    list->AddItem(QStringLiteral("Second"));
    int drawn = 0;
    list->OnItemDrawing = [&](QWidget*, int, const QRect&, TOwnerDrawState) {
        ++drawn;
        throw EConvertError(QStringLiteral("Event failed"));
    };
    Window w(list);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(!list->viewport()->grab().isNull());
    QVERIFY(drawn > 0);
    // Shown after the paint, once however often the list is painted.
    QTRY_VERIFY_WITH_TIMEOUT(dlg.done(), 30000);
    list->viewport()->repaint();
    QVERIFY(!list->viewport()->grab().isNull());
    QCoreApplication::processEvents();
    QCOMPARE(dlg.shown().size(), 1);
}

void tst_WidgetEventErrors::columnTreeCheckClicked()
{
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    auto* tree = new TColumnsEditVx;
    TFieldDefVx def;
    def.FieldName = def.DisplayLabel = QStringLiteral("Name");
    def.Visible = true;
    tree->InitFieldDefsVx({def}, {});
    QTreeWidgetItem* node = tree->topLevelItem(0);
    QVERIFY(node);
    OneFailure failure;
    tree->OnClickCheck = [&](QObject*, QTreeWidgetItem*) { failure(); };
    Window w(tree);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint at = tree->StateIconRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(dlg.done());
    QVERIFY(!tree->GetNodeChecked(node));
    QCOMPARE(QApplication::mouseButtons(), Qt::NoButton);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(tree->GetNodeChecked(node));
}

void tst_WidgetEventErrors::valueEditKeyEvent()
{
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    auto* edit = new TEditValue;
    OneFailure failure;
    edit->OnKeyPress = [&](TEditValue&, QChar&) { failure(); };
    Window w(edit);
    QVERIFY(WaitForFocus(edit));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QVERIFY(dlg.done());
    QCOMPARE(edit->text(), QString()); // the failed key goes nowhere
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    QCOMPARE(edit->text(), QStringLiteral("b"));
}

void tst_WidgetEventErrors::valueEditExitEvent()
{
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    auto* edit = new TEditValue;
    OneFailure failure;
    edit->OnExit = [&](TEditValue&) { failure(); };
    Window w(edit);
    QVERIFY(WaitForFocus(edit));
    // Tab leaves the edit: the failing exit event keeps the focus there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(dlg.done());
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == edit, 30000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == w.other, 30000);
    QCOMPARE(failure.calls, 2);
}

void tst_WidgetEventErrors::calculatorKey()
{
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    auto* calc = new TCalculatorVx;
    OneFailure failure;
    calc->OnValueChanged = [&](QObject*, double) { failure(); };
    Window w(calc);
    QVERIFY(WaitForFocus(calc));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7, Qt::KeypadModifier);
    QVERIFY(dlg.done());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::KeypadModifier);
    QCOMPARE(calc->FloatValue(), 72.0);
}

void tst_WidgetEventErrors::clicks_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("calculator's status bar panel") << "status bar";
    QTest::newRow("fade overlay") << "fade";
}

// A click whose event fails is shown; the next click reaches the event again.
void tst_WidgetEventErrors::clicks()
{
    QFETCH(QString, widget);
    DialogAnswerer dlg{{QStringLiteral("Event failed."), QStringLiteral("OK")}};
    OneFailure failure;
    const auto event = [&] { failure(); };
    QWidget window;
    window.resize(300, 200);
    QWidget* target = nullptr;
    QPoint at;
    if (widget == QLatin1String("fade")) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* fade = new TFadeForm(&window);
        fade->OnMouseDown = event;
        fade->setGeometry(window.rect());
        fade->show();
        target = fade;
        at = fade->rect().center();
    } else {
        auto* bar = new TStatusBarVx(&window);
        bar->AddPanel(QStringLiteral("Paměť"), 80);
        bar->OnPanelClick = [&](int) { event(); };
        bar->setGeometry(0, 0, 300, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        target = bar;
        at = bar->PanelRect(0).center();
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(dlg.done());
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(failure.calls, 2);
}

QTEST_MAIN(tst_WidgetEventErrors)
#include "tst_WidgetEventErrors.moc"
