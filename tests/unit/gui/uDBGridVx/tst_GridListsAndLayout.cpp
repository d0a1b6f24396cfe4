// The grid's lists and layout: lookup-field columns with a list editor, the empty-cell keys of
// columns with edit buttons, typed-ahead keys dropped, the row highlight with a multi-selection,
// the incremental search wrapping round, a fitted grid refitting after a column was widened or
// moved, Assign and the layout counter.
#include "uDBGridVx.h"

#include "uFormVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Cars with a lookup of their maker: MakerId is stored, Maker shows the maker's name.
struct LookupFixture {
    LookupFixture()
        : makers({FieldDef("Id", ftInteger), FieldDef("Name", ftString, 20)}),
          cars({FieldDef("Car", ftString, 20), FieldDef("MakerId", ftInteger),
              FieldDef("Maker", ftString, 20).asLookup(&makers, "MakerId", "Id", "Name")}),
          source(&cars)
    {
        makers.open();
        makers.appendRecord({Value(1), Value(QString::fromUtf8("Škoda"))});
        makers.appendRecord({Value(2), Value(QStringLiteral("Tatra"))});
        cars.open();
        cars.appendRecord({Value(QStringLiteral("Octavia")), Value(1)});
        cars.appendRecord({Value(QStringLiteral("T815")), Value()});
        cars.first();
        grid.SetDataSource(&source);
        grid.resize(400, 200);
        grid.show();
        grid.setFocus();
    }
    void toCell(int row, const char* field)
    {
        grid.setCurrentIndex(
            grid.Model()->index(row, grid.Model()->columnOf(cars.findField(QLatin1String(field)))));
    }
    QComboBox* list() const { return qobject_cast<QComboBox*>(grid.InplaceEditor()); }
    MemTable makers;
    MemTable cars;
    DataSource source;
    TDBGridVx grid;
};

// A list of names to search in.
struct NamesFixture {
    NamesFixture() : table({FieldDef("Name", ftString, 30)}), source(&table)
    {
        table.open();
        for (const char* n : {"Škoda", "Tatra", "Praga", "Avia"})
            table.appendRecord({Value(QString::fromUtf8(n))});
        table.first();
        grid.SetReadOnly(true);
        grid.SetOptions(grid.Options() | dgRowSelect);
        grid.SetOptionsEh(grid.OptionsEh() | dghIncSearch | dghPreferIncSearch);
        grid.SetDataSource(&source);
        grid.resize(400, 200);
        grid.show();
        grid.setFocus();
    }
    MemTable table;
    DataSource source;
    TDBGridVx grid;
};

// Counts the key presses that reach a widget.
struct KeySpy : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++keys;
        return false;
    }
};

int VisibleWidth(const TDBGridVx& grid)
{
    int w = 0;
    for (TColumnEh* c : grid.VisibleColumns())
        w += grid.horizontalHeader()->sectionSize(grid.Model()->columnOf(c->field()));
    return w;
}

} // namespace

class tst_GridListsAndLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookupColumnHasAListEditor_data();
    void lookupColumnHasAListEditor();
    void altArrowInAnOpenEditorDropsTheList_data();
    void altArrowInAnOpenEditorDropsTheList();
    void spaceOnAnEmptyListInAFormDropsItDown();
    void emptyCellKeysOfEditButtons();
    void handledKeyDropsTypedAheadKeys();
    void noRowHighlightWithAMultiSelection();
    void incrementalSearchWrapsToTheTop();
    void fittedGridRefitsAfterTheUser_data();
    void fittedGridRefitsAfterTheUser();
    void assignCopiesAlign();
    void layoutLockCountsNestedLayouts();
};

void tst_GridListsAndLayout::lookupColumnHasAListEditor_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("makerId");
    QTest::newRow("Ctrl+K, Down, Enter") << QStringList{"Ctrl+K", "Down", "Return"} << 0 << "Tatra"
                                         << "2";
    QTest::newRow("Enter on the empty cell opens, Enter chooses")
        << QStringList{"Return", "Down", "Return"} << 1 << "Tatra"
        << "2";
    QTest::newRow("Alt+Down, Down, Alt+Up") << QStringList{"Alt+Down", "Down", "Alt+Up"} << 0 << "Tatra"
                                            << "2";
}

void tst_GridListsAndLayout::lookupColumnHasAListEditor()
{
    QFETCH(QStringList, keys);
    QFETCH(int, row);
    QFETCH(QString, maker);
    QFETCH(QString, makerId);
    LookupFixture f;
    f.toCell(row, "Maker");
    QVERIFY(!f.grid.Column(f.grid.SelectedIndex())->ReadOnly());
    for (const QString& k : keys) {
        // The key goes to the open list, else to the cell's editor, else to the grid.
        const QKeyCombination c = QKeySequence::fromString(k)[0];
        QWidget* target = &f.grid;
        if (QComboBox* list = f.list())
            target = list->view()->isVisible() ? static_cast<QWidget*>(list->view()) : list;
        QTest::keyClick(target, c.key(), c.keyboardModifiers());
    }
    QVERIFY(f.list() == nullptr || !f.list()->view()->isVisible());
    f.grid.FormCommitEdit();
    f.cars.setRecNo(row + 1);
    QCOMPARE(f.cars.fieldByName(QStringLiteral("Maker"))->asString(), maker);
    QCOMPARE(f.cars.fieldByName(QStringLiteral("MakerId"))->asString(), makerId);
}

void tst_GridListsAndLayout::altArrowInAnOpenEditorDropsTheList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("chosen"); // after Down in the list and the same key again
    QTest::newRow("pick list, Alt+Up") << "Car"
                                       << "Alt+Up"
                                       << "Felicia";
    QTest::newRow("pick list, Alt+Down") << "Car"
                                         << "Alt+Down"
                                         << "Felicia";
    QTest::newRow("lookup, Alt+Up") << "Maker"
                                    << "Alt+Up"
                                    << "Tatra";
    QTest::newRow("lookup, Alt+Down") << "Maker"
                                      << "Alt+Down"
                                      << "Tatra";
}

// The cell's editor is already open with its list closed: Alt+Up or Alt+Down drops the list
// down and leaves the value; the same key in the open list takes the highlighted entry.
void tst_GridListsAndLayout::altArrowInAnOpenEditorDropsTheList()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(QString, chosen);
    LookupFixture f;
    f.grid.GetFieldColumn(QStringLiteral("Car"))->PickList
        = {QStringLiteral("Octavia"), QStringLiteral("Felicia"), QStringLiteral("T815")};
    QVERIFY(QTest::qWaitForWindowActive(&f.grid));
    f.toCell(0, field.toLatin1().constData());
    const QString before = f.cars.fieldByName(field)->asString();
    // Enter on a filled cell opens its editor without the list.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == &f.grid, 30000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(f.list() && QApplication::focusWidget() == f.list(), 30000);
    QVERIFY(!f.list()->view()->isVisible());
    const QKeyCombination c = QKeySequence::fromString(key)[0];
    QTest::keyClick(QApplication::focusWidget(), c.key(), c.keyboardModifiers());
    QTRY_VERIFY_WITH_TIMEOUT(f.list() && f.list()->view()->isVisible(), 30000);
    QCOMPARE(f.list()->currentText(), before);
    QCOMPARE(f.cars.fieldByName(field)->asString(), before);
    QVERIFY(!f.cars.isEditing());
    // In the open list: the next entry, and the same key closes the list taking it.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == f.list()->view(), 30000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), c.key(), c.keyboardModifiers());
    QTRY_VERIFY_WITH_TIMEOUT(!f.list()->view()->isVisible(), 30000);
    QCOMPARE(f.list()->currentText(), chosen);
    f.grid.FormCommitEdit();
    f.cars.first();
    QCOMPARE(f.cars.fieldByName(field)->asString(), chosen);
}

void tst_GridListsAndLayout::spaceOnAnEmptyListInAFormDropsItDown()
{
    // The grid on a form that sees its keys first (Space there may open the calculator).
    TFormVx form;
    form.SetKeyPreview(true);
    LookupFixture f;
    f.grid.setParent(&form);
    form.resize(400, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    f.grid.show();
    f.grid.setFocus();
    f.toCell(1, "Maker");
    f.grid.ShowCellEditor();
    QVERIFY(f.list());
    QTRY_VERIFY(QApplication::focusWidget() == f.list());
    QTest::keyClick(f.list(), Qt::Key_Space);
    QTRY_VERIFY(f.list() && f.list()->view()->isVisible());
    f.list()->hidePopup();
    f.grid.setParent(nullptr);
    form.SetKeyPreview(false);
}

void tst_GridListsAndLayout::emptyCellKeysOfEditButtons()
{
    LookupFixture f;
    f.grid.SetAlwaysShowEditor();
    TColumnEh* car = f.grid.GetFieldColumn(QStringLiteral("Car"));
    f.toCell(1, "Car");
    f.grid.ShowCellEditor();
    qobject_cast<QLineEdit*>(f.grid.InplaceEditor())->clear();

    // An ellipsis column without a click handler presses its button down instead.
    car->ButtonStyle = cbsEllipsis;
    bool down = false, top = false;
    car->OnEditButtonDown = [&](TColumnEh&, bool topButton, bool&, bool&) {
        down = true;
        top = topButton;
    };
    int key = Qt::Key_Space;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QVERIFY(down);
    QVERIFY(top);
    QCOMPARE(key, int(Qt::Key_Space)); // not handled: the key goes on

    // Exactly one ellipsis button: its click, and the key is handled.
    car->ButtonStyle = cbsAuto;
    bool clicked = false;
    car->EditButtons.push_back({ebsEllipsisEh, [&](TColumnEh&, bool&) { clicked = true; }, nullptr});
    key = Qt::Key_Space;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QVERIFY(clicked);
    QCOMPARE(key, 0);

    // One button with a menu: the menu pops up below the cell, and Enter does not move on.
    QMenu menu;
    menu.addAction(QStringLiteral("Nothing"));
    car->EditButtons.front() = {ebsDropDownEh, {}, &menu};
    key = Qt::Key_Return;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QTRY_VERIFY(menu.isVisible());
    const QRect cell = f.grid.visualRect(f.grid.currentIndex());
    QCOMPARE(menu.pos(), f.grid.viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)));
    QCOMPARE(key, 0);
    QCOMPARE(f.grid.Column(f.grid.SelectedIndex()), car);
    menu.hide();
}

void tst_GridListsAndLayout::handledKeyDropsTypedAheadKeys()
{
    LookupFixture f;
    f.grid.SetAlwaysShowEditor();
    f.toCell(1, "Maker");
    f.grid.ShowCellEditor();
    // A key typed ahead while the list drops down belonged to the cell the list took over.
    KeySpy spy;
    f.grid.installEventFilter(&spy);
    QCoreApplication::postEvent(
        &f.grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    int key = Qt::Key_Space;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QCOMPARE(key, 0);
    QVERIFY(f.list() && f.list()->view()->isVisible());
    QApplication::processEvents();
    QCOMPARE(spy.keys, 0);
    f.list()->hidePopup();
    // A key that is not handled leaves what was typed ahead alone.
    f.toCell(0, "Car");
    QCoreApplication::postEvent(
        &f.grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    key = Qt::Key_Space;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QApplication::processEvents();
    QCOMPARE(spy.keys, 1);
}

void tst_GridListsAndLayout::noRowHighlightWithAMultiSelection()
{
    NamesFixture f;
    f.grid.SetOptions((f.grid.Options() & ~dgRowSelect) | dgMultiSelect);
    f.grid.SetOptionsEh(f.grid.OptionsEh() | dghRowHighlight);
    f.grid.setCurrentIndex(f.grid.Model()->index(0, 0));
    QVERIFY(!f.grid.HasMultiSelection());
    f.grid.selectionModel()->select(f.grid.Model()->index(2, 0), QItemSelectionModel::Select);
    QVERIFY(f.grid.HasMultiSelection());
    // Without the multi-selection option a selection elsewhere is no multi-selection.
    f.grid.SetOptions(f.grid.Options() & ~dgMultiSelect);
    QVERIFY(!f.grid.HasMultiSelection());
}

void tst_GridListsAndLayout::incrementalSearchWrapsToTheTop()
{
    NamesFixture f;
    f.table.setRecNo(2);
    QTest::keyClicks(&f.grid, QStringLiteral("Skod"));
    QCOMPARE(f.table.fieldByName(QStringLiteral("Name"))->asString(), QString::fromUtf8("Škoda"));
    QCOMPARE(f.grid.Row(), 0);
    // Below the current row first: "a" from Tatra finds Avia, not Škoda above.
    f.grid.StopIncSearch();
    f.table.setRecNo(2);
    QTest::keyClicks(&f.grid, QStringLiteral("a"));
    QCOMPARE(f.grid.Row(), 3);
}

void tst_GridListsAndLayout::fittedGridRefitsAfterTheUser_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("widened") << false;
    QTest::newRow("moved") << true;
}

void tst_GridListsAndLayout::fittedGridRefitsAfterTheUser()
{
    QFETCH(bool, move);
    MemTable table({FieldDef("A", ftString, 10), FieldDef("B", ftString, 10), FieldDef("C", ftString, 10),
        FieldDef("D", ftString, 10)});
    table.open();
    DataSource source(&table);
    TDBGridVx grid;
    grid.SetDataSource(&source);
    grid.SetAutoFitColWidths(true);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int avail = grid.viewport()->width();
    QCOMPARE(VisibleWidth(grid), avail);
    QHeaderView* header = grid.horizontalHeader();
    if (move) {
        header->moveSection(header->visualIndex(3), 0);
    } else {
        const int a = header->sectionSize(0);
        header->resizeSection(0, a + 150);
        QCOMPARE(header->sectionSize(0), a + 150); // the widened column keeps its new width
    }
    // Every column still in sight: the others shrank.
    QCOMPARE(VisibleWidth(grid), avail);
    QVERIFY(header->sectionViewportPosition(header->logicalIndex(3))
            + header->sectionSize(header->logicalIndex(3))
        <= avail);
}

void tst_GridListsAndLayout::assignCopiesAlign()
{
    TDBGridVx a, b;
    a.SetAlign(alClient);
    b.Assign(&a);
    QCOMPARE(b.Align(), alClient);
}

void tst_GridListsAndLayout::layoutLockCountsNestedLayouts()
{
    TDBGridVx grid;
    QCOMPARE(grid.LayoutLock(), 0);
    grid.BeginLayout();
    grid.BeginLayout();
    QCOMPARE(grid.LayoutLock(), 2);
    grid.EndLayout();
    grid.EndLayout();
    grid.EndLayout(); // never below 0
    QCOMPARE(grid.LayoutLock(), 0);
    QCOMPARE(grid.UpdateLock(), 0);
}

QTEST_MAIN(tst_GridListsAndLayout)
#include "tst_GridListsAndLayout.moc"
