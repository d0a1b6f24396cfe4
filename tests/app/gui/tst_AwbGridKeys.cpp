// The AWB form's three grids worked from the keyboard alone, inside the form's own modal loop:
// the agent / carrier pick list, turning the detail pages, deleting a line, moving on from a
// new line and a refused cell text.
#include "uAwb.h"

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "DocumentForm.h"
#include "ModalKeys.h"
#include "data/MemTable.h"
#include "uAwbUtils.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "data/TableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include "AwbSampleText.h"

#include <QTest>
#include <functional>

namespace {

// A waybill with one goods line, two other charges (no agent chosen) and one dimension line.
QString Document()
{
    return AwbSampleText({QStringLiteral("Identification=235-1")});
}

// Shows the form in its own modal loop and runs drive once it is active; the form is closed
// without a question afterwards when drive left it open (a line still being typed is dropped,
// since posting it would count as a change).
void RunKeys(TfAwb& form, const std::function<void(TfAwb&)>& drive)
{
    WhenModal([&](QWidget*) {
        drive(form);
        if (form.isVisible()) {
            for (DataSet* ds : {static_cast<DataSet*>(form.mdGoods),
                     static_cast<DataSet*>(form.mdOtherCharges), static_cast<DataSet*>(form.mdDim)})
                if (ds->isEditing())
                    ds->cancel();
            form.DoZmena(false);
            form.close();
        }
    });
    form.ShowModal();
    QVERIFY(!ClosedByForce());
}

// Turns to the grid's page and puts the focus on one of its cells, the way a click would.
void ToCell(TfAwb& f, TDBGridVx* grid, int row, const char* field)
{
    for (QWidget* page : {f.tsGoods, f.tsOtherCharges, f.tsDimensions})
        if (page->isAncestorOf(grid))
            f.PageControl2->setCurrentWidget(page);
    grid->setFocus(Qt::MouseFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 5000));
    grid->SetSelectedIndex(grid->FindColumn(QLatin1String(field)));
    grid->setCurrentIndex(grid->Model()->index(row, grid->currentIndex().column()));
    QCOMPARE(grid->Row(), row);
}

QString CurrentField(const TDBGridVx* grid)
{
    const TColumnEh* c = grid->Column(grid->SelectedIndex());
    return c ? c->FieldName() : QString();
}

QComboBox* OpenList(const TDBGridVx* grid)
{
    auto* combo = qobject_cast<QComboBox*>(grid->InplaceEditor());
    return combo && combo->view()->isVisible() ? combo : nullptr;
}

QString Agent(const TfAwb& f, int record)
{
    const DataSet& ds = *f.mdOtherCharges;
    return ds.displayText(record, ds.fieldByName(QStringLiteral("Agent")));
}

// Presses a key (QKeySequence text) on what has the focus: an open list, or the form's control.
void Press(const QString& key)
{
    const QKeyCombination c = QKeySequence::fromString(key)[0];
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* target = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : ModalFocus();
    QVERIFY(target);
    QTest::keyClick(target, c.key(), c.keyboardModifiers());
    QApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(TfAwb&)>)

class tst_AwbGridKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agentListFromTheKeyboard_data();
    void agentListFromTheKeyboard();
    void pageKeysTurnTheDetailPages_data();
    void pageKeysTurnTheDetailPages();
    void ctrlDeleteAsksTheFormsQuestion_data();
    void ctrlDeleteAsksTheFormsQuestion();
    void newLineMovesOn_data();
    void newLineMovesOn();
    void refusedGoodsTextCanBeCancelled_data();
    void refusedGoodsTextCanBeCancelled();
    void pageKeysLeaveNoLineTheClerkDidNotType_data();
    void pageKeysLeaveNoLineTheClerkDidNotType();
};

void tst_AwbGridKeys::agentListFromTheKeyboard_data()
{
    // Keys pressed on the "Agent" cell of the first charge (it shows "Agent"); whether the
    // list is open afterwards, and the cell's editor shown; the value of the first charge; the
    // field and the row the cursor is on.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    const QString carrier = QStringLiteral("Carrier"), agent = QStringLiteral("Agent");
    QTest::newRow("Ctrl+K opens") << QStringList{"Ctrl+K"} << true << true << agent << agent << 0;
    QTest::newRow("Ctrl+K, Down, Enter chooses and moves on")
        << QStringList{"Ctrl+K", "Down", "Return"} << false << false << carrier << "Code" << 1;
    QTest::newRow("Enter shows the list editor")
        << QStringList{"Return"} << false << true << agent << agent << 0;
    QTest::newRow("Alt+Down opens") << QStringList{"Alt+Down"} << true << true << agent << agent << 0;
    QTest::newRow("Alt+Up opens, the value stays")
        << QStringList{"Alt+Up"} << true << true << agent << agent << 0;
    QTest::newRow("Alt+Up in the open editor opens, the value stays")
        << QStringList{"Return", "Alt+Up"} << true << true << agent << agent << 0;
    QTest::newRow("Alt+Down in the open editor opens, the value stays")
        << QStringList{"Return", "Alt+Down"} << true << true << agent << agent << 0;
    QTest::newRow("Alt+Up closes accepting the choice")
        << QStringList{"Alt+Down", "Down", "Alt+Up"} << false << true << carrier << agent << 0;
    QTest::newRow("Alt+Down closes accepting the choice")
        << QStringList{"Ctrl+K", "Down", "Alt+Down"} << false << true << carrier << agent << 0;
    QTest::newRow("Esc closes dropping the choice")
        << QStringList{"Ctrl+K", "Down", "Escape"} << false << true << agent << agent << 0;
    // The editor opened by Tab from the price cell, as a clerk typing a line has it.
    const QStringList tabbedIn{"Shift+Tab", "Return", "Tab"};
    QTest::newRow("Ctrl+K in the editor Tab opened")
        << tabbedIn + QStringList{"Ctrl+K"} << true << true << agent << agent << 0;
    QTest::newRow("Alt+Down in the editor Tab opened")
        << tabbedIn + QStringList{"Alt+Down"} << true << true << agent << agent << 0;
    QTest::newRow("Ctrl+K, Down, Enter in the editor Tab opened")
        << tabbedIn + QStringList{"Ctrl+K", "Down", "Return"} << false << false << carrier << "Code" << 1;
    const QStringList typedIn{"Shift+Tab", "5", "Tab"};
    QTest::newRow("Ctrl+K after a typed price")
        << typedIn + QStringList{"Ctrl+K"} << true << true << agent << agent << 0;
    QTest::newRow("Alt+Down after a typed price")
        << typedIn + QStringList{"Alt+Down"} << true << true << agent << agent << 0;
    QTest::newRow("Ctrl+K, Down, Enter after a typed price")
        << typedIn + QStringList{"Ctrl+K", "Down", "Return"} << false << false << carrier << "Code" << 1;
}

void tst_AwbGridKeys::agentListFromTheKeyboard()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, open);
    QFETCH(bool, editor);
    QFETCH(QString, agent);
    QFETCH(QString, field);
    QFETCH(int, row);
    TfAwb form;
    OpenAwbDocument(form, Document());
    RunKeys(form, [&](TfAwb& f) {
        TDBGridVx* grid = f.DBGridVx2;
        ToCell(f, grid, 0, "Agent");
        for (const QString& k : keys)
            Press(k);
        QTRY_COMPARE_WITH_TIMEOUT(OpenList(grid) != nullptr, open, 5000);
        QCOMPARE(qobject_cast<QComboBox*>(grid->InplaceEditor()) != nullptr, editor);
        // The keys stay in the grid: its cell, its editor or the editor's open list.
        const QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == grid || grid->isAncestorOf(focus) || OpenList(grid)));
        // The editor's choice is the field's once the line is stored.
        grid->FormCommitEdit();
        QCOMPARE(Agent(f, 0), agent);
        QCOMPARE(CurrentField(grid), field);
        QCOMPARE(grid->Row(), row);
        QCOMPARE(Agent(f, 1), QStringLiteral("Carrier")); // untouched
    });
}

void tst_AwbGridKeys::pageKeysTurnTheDetailPages_data()
{
    // The key, pressed in the goods grid (with its cell editor open or not); the page after it.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("page");
    QTest::newRow("Ctrl+Tab") << "Ctrl+Tab" << false << 1;
    QTest::newRow("Ctrl+Tab from the editor") << "Ctrl+Tab" << true << 1;
    QTest::newRow("Ctrl+Shift+Tab") << "Ctrl+Shift+Tab" << false << 2;
    QTest::newRow("Ctrl+Page Down") << "Ctrl+PgDown" << false << 1;
    QTest::newRow("Ctrl+Page Up from the editor") << "Ctrl+PgUp" << true << 2;
}

void tst_AwbGridKeys::pageKeysTurnTheDetailPages()
{
    QFETCH(QString, key);
    QFETCH(bool, editing);
    QFETCH(int, page);
    TfAwb form;
    OpenAwbDocument(form, Document());
    RunKeys(form, [&](TfAwb& f) {
        ToCell(f, f.DBGridVx1, 0, "Weight");
        if (editing) {
            Press(QStringLiteral("Return"));
            QVERIFY(f.DBGridVx1->InplaceEditor());
        }
        Press(key);
        QTRY_COMPARE(f.PageControl2->currentIndex(), page);
        // The goods line is as it was: the key moved no cell and changed nothing.
        QCOMPARE(f.mdGoods->recordCount(), 1);
        QCOMPARE(f.mdGoods->fieldByName(QStringLiteral("Weight"))->asFloat(), 10.0);
    });
}

void tst_AwbGridKeys::ctrlDeleteAsksTheFormsQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("left");
    QTest::newRow("Yes deletes") << "&Yes" << false << 1;
    QTest::newRow("No keeps") << "&No" << false << 2;
    QTest::newRow("Yes deletes from the editor") << "&Yes" << true << 1;
}

void tst_AwbGridKeys::ctrlDeleteAsksTheFormsQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, editing);
    QFETCH(int, left);
    TfAwb form;
    OpenAwbDocument(form, Document());
    DialogAnswerer dlg;
    dlg.answer(QStringLiteral("Delete record?"), answer);
    RunKeys(form, [&](TfAwb& f) {
        ToCell(f, f.DBGridVx2, 0, "Price");
        if (editing)
            Press(QStringLiteral("Return"));
        Press(QStringLiteral("Ctrl+Del"));
        QTRY_VERIFY(dlg.done());
        QCOMPARE(f.mdOtherCharges->recordCount(), left);
        QCOMPARE(f.mdOtherCharges->fieldByName(QStringLiteral("Code"))->asString(),
            left == 1 ? QStringLiteral("AWC") : QStringLiteral("MYA"));
    });
}

void tst_AwbGridKeys::newLineMovesOn_data()
{
    // The grid, the last column of its lines, the value typed into its first column and the
    // key pressed at the end of a new line.
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("key");
    QTest::newRow("other charges, Tab") << 1 << "Agent"
                                        << "Tab";
    QTest::newRow("other charges, Down") << 1 << "Code"
                                         << "Down";
    QTest::newRow("goods, Tab") << 0 << "Total"
                                << "Tab";
    QTest::newRow("goods, Down") << 0 << "PCS"
                                 << "Down";
}

void tst_AwbGridKeys::newLineMovesOn()
{
    QFETCH(int, grid);
    QFETCH(QString, last);
    QFETCH(QString, key);
    TfAwb form;
    OpenAwbDocument(form, Document());
    RunKeys(form, [&](TfAwb& f) {
        TDBGridVx* g = grid == 0 ? f.DBGridVx1 : f.DBGridVx2;
        DataSet* ds = g->dataSet();
        const int before = ds->recordCount();
        ToCell(f, g, before - 1, "PCS");
        if (grid == 1)
            ToCell(f, g, before - 1, "Code");
        Press(QStringLiteral("Down")); // a new line
        QCOMPARE(ds->state(), dsInsert);
        Press(QStringLiteral("7"));
        Press(QStringLiteral("Return"));
        QCOMPARE(ds->state(), dsInsert);
        g->SetSelectedIndex(g->FindColumn(last));
        Press(key);
        // The typed line is stored and a next new line follows.
        QTRY_COMPARE(ds->recordCount(), before + 1);
        QCOMPARE(g->Row(), before + 1);
        QCOMPARE(ds->state(), dsInsert);
        const QString first = grid == 0 ? QStringLiteral("PCS") : QStringLiteral("Code");
        QCOMPARE(ds->displayText(before, ds->fieldByName(first)), QStringLiteral("7"));
        // An untouched new line goes nowhere: Down leaves it as it is.
        Press(QStringLiteral("Down"));
        QCOMPARE(g->Row(), before + 1);
        QCOMPARE(ds->recordCount(), before + 1);
    });
}

void tst_AwbGridKeys::refusedGoodsTextCanBeCancelled_data()
{
    // On the goods line or on a new one; cancelled with the navigator's Cancel or with Esc.
    QTest::addColumn<bool>("newLine");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("line, Cancel") << false << false;
    QTest::newRow("line, Esc") << false << true;
    QTest::newRow("new line, Cancel") << true << false;
    QTest::newRow("new line, Esc") << true << true;
}

void tst_AwbGridKeys::refusedGoodsTextCanBeCancelled()
{
    QFETCH(bool, newLine);
    QFETCH(bool, byEscape);
    TfAwb form;
    OpenAwbDocument(form, Document());
    // One warning, answered; any further box fails the test.
    DialogAnswerer dlg;
    dlg.answer(QStringLiteral("is not a valid"), QStringLiteral("OK"));
    RunKeys(form, [&](TfAwb& f) {
        TDBGridVx* grid = f.DBGridVx1;
        ToCell(f, grid, 0, "RateCharge");
        if (newLine) {
            Press(QStringLiteral("Down"));
            QCOMPARE(f.mdGoods->state(), dsInsert);
            grid->SetSelectedIndex(grid->FindColumn(QStringLiteral("RateCharge")));
        }
        for (const char* k : {"A", "B", "C", "Tab"})
            Press(QLatin1String(k));
        QTRY_VERIFY(dlg.done());
        // The line is being edited: the navigator offers Cancel.
        QTRY_VERIFY(f.DBNavigatorV1->Button(nbCancel)->isEnabled());
        QVERIFY(f.mdGoods->isEditing());
        if (byEscape) {
            QWidget* editor = grid->InplaceEditor();
            QVERIFY(editor);
            // The window manager gives the form the activation back (offscreen has none).
            f.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QTRY_VERIFY(QApplication::focusWidget() == editor);
            Press(QStringLiteral("Escape"));
            if (f.mdGoods->isEditing())
                Press(QStringLiteral("Escape"));
        } else {
            QTest::mouseClick(f.DBNavigatorV1->Button(nbCancel), Qt::LeftButton);
        }
        QTRY_VERIFY(!f.mdGoods->isEditing());
        QCOMPARE(f.mdGoods->recordCount(), 1);
        QCOMPARE(f.mdGoods->displayText(0, f.mdGoods->fieldByName(QStringLiteral("RateCharge"))),
            QStringLiteral("3"));
        // Leaving the grid asks nothing more.
        f.ControlOf(QStringLiteral("HAWB"))->setFocus();
        QApplication::processEvents();
        QCOMPARE(dlg.shown().size(), 1);
        QCOMPARE(f.mdGoods->recordCount(), 1);
    });
}

void tst_AwbGridKeys::pageKeysLeaveNoLineTheClerkDidNotType_data()
{
    // The page key pressed on a new goods line; what is typed into its first cell first ("" for
    // nothing, "abc" is refused and then taken back with Esc).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("untouched, Ctrl+Tab") << "Ctrl+Tab"
                                         << "";
    QTest::newRow("untouched, Ctrl+Shift+Tab") << "Ctrl+Shift+Tab"
                                               << "";
    QTest::newRow("refused, Ctrl+Tab") << "Ctrl+Tab"
                                       << "abc";
    QTest::newRow("refused, Ctrl+Shift+Tab") << "Ctrl+Shift+Tab"
                                             << "abc";
}

void tst_AwbGridKeys::pageKeysLeaveNoLineTheClerkDidNotType()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    TfAwb form;
    OpenAwbDocument(form, Document());
    DialogAnswerer dlg;
    if (!typed.isEmpty())
        dlg.answer(QStringLiteral("is not a valid integer value"), QStringLiteral("OK"));
    RunKeys(form, [&](TfAwb& f) {
        TDBGridVx* grid = f.DBGridVx1;
        ToCell(f, grid, 0, "PCS");
        Press(QStringLiteral("Ins"));
        QCOMPARE(f.mdGoods->state(), dsInsert);
        if (!typed.isEmpty()) {
            for (const QChar c : typed)
                Press(QString(c));
            Press(key);
            QTRY_VERIFY(dlg.done());
            // The warning keeps the page and the typed text; Esc takes the text back.
            QCOMPARE(f.PageControl2->currentWidget(), f.tsGoods);
            f.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QTRY_VERIFY(grid->InplaceEditor() && QApplication::focusWidget() == grid->InplaceEditor());
            Press(QStringLiteral("Escape"));
            QVERIFY(!grid->InplaceEditor());
        }
        Press(key);
        QTRY_VERIFY(f.PageControl2->currentWidget() != f.tsGoods);
        // The page turned as Esc would leave the line: nothing of it is kept or counts as a change.
        QCOMPARE(f.mdGoods->state(), dsBrowse);
        QCOMPARE(f.mdGoods->recordCount(), 1);
        QCOMPARE(f.mdGoods->fieldByName(QStringLiteral("PCS"))->asInteger(), 2);
        QVERIFY(!f.Zmena());
    });
}

KV_APPLICATION_OBJECT_TEST_MAIN(tst_AwbGridKeys)
#include "tst_AwbGridKeys.moc"
