/*
 * Tests the grid against an in-memory table: cell text, cursor, editing, columns, saved layouts,
 * footer sums and scrolling. Most tests take a small table, a data source and a grid from one
 * shared fixture, act on either the grid or the table, and check that the other side followed. The
 * layout tests write column settings to an ini file in a temporary directory, have the grid
 * restore them, and compare widths, order and markers. The scrolling tests build a hundred-row
 * table of their own, since three records would never leave the view.
 */
#include "uDBGridVx.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Three records with weights 1.5, 2.0 and 3.25 and an empty Note in each. The expected sums, row
// numbers and texts below are worked out from these values, so a changed record breaks several
// tests.
struct Fixture {
    Fixture()
        : table({FieldDef("Name", ftString, 30), FieldDef("Weight", ftFloat), FieldDef("Code", ftString, 10),
            FieldDef("Note", ftString, 20)}),
          source(&table)
    {
        table.open();
        table.appendRecord({Value(QStringLiteral("Alpha")), Value(1.5), Value(QStringLiteral("A")), Value()});
        table.appendRecord({Value(QStringLiteral("Beta")), Value(2.0), Value(QStringLiteral("B")), Value()});
        table.appendRecord(
            {Value(QStringLiteral("Gamma")), Value(3.25), Value(QStringLiteral("C")), Value()});
        // Every test starts on record 1; those that need another record move there themselves.
        table.first();
        grid = std::make_unique<TDBGridVx>();
        // The restore tests address their ini keys by this name, as in "DBGridVx1.Weight".
        grid->setObjectName(QStringLiteral("DBGridVx1"));
        grid->resize(500, 300);
        grid->SetDataSource(&source);
    }
    // Takes a row counted from 0, while recNo() counts from 1: row 1 is record 2. The column is
    // looked up through its field, so a test doesn't depend on the column's number.
    QModelIndex cell(int row, const char* field) const
    {
        return grid->Model()->index(row, grid->Model()->columnOf(table.findField(QLatin1String(field))));
    }
    // The order of these members matters: the source is built on the table's address, and
    // destruction runs backwards, so the grid goes first, then the source, then the table it
    // points to.
    MemTable table;
    DataSource source;
    std::unique_ptr<TDBGridVx> grid;
};

// Reads the order from the grid's column list, not from the header; restoreOrder compares the two.
QStringList ColumnOrder(const TCustomDBGridVx& g)
{
    QStringList r;
    for (int i = 0; i < g.ColumnCount(); ++i)
        r << g.Column(i)->FieldName();
    return r;
}
} // namespace

// Each test builds its own table and grid, so the tests can run alone or in any order. A slot
// ending in _data supplies the rows for the test of the same name.
class tst_uDBGridVx : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsEachRecordThroughItsOwnGetText();
    void currentRowFollowsDataSetAndBack();
    void editingThroughTheGridPosts();
    void readOnlyColumnAndVetoKeepEditorHidden();
    void columnLookup();
    void colMovingDecidesColumnDrag();
    void assignCopiesTheListedProperties();
    void restoreWidthsAndWords_data();
    void restoreWidthsAndWords();
    void restoreOrder_data();
    void restoreOrder();
    void restoreNegativeDropDownRowsRaisesAndUnwinds();
    void restoreWithoutFileResetsSortIndex();
    void twoLevelCaptionAndFooterSum();
    void currentRowOutsideTheVisibleRowsComesToTheTop();
    void rowReachedWhileHiddenIsInViewWhenShown_data();
    void rowReachedWhileHiddenIsInViewWhenShown();
};

void tst_uDBGridVx::showsEachRecordThroughItsOwnGetText()
{
    Fixture f;
    Field* weight = f.table.findField(QStringLiteral("Weight"));
    Field* code = f.table.findField(QStringLiteral("Code"));
    // The text reads another field of the same record: the grid must show each row's own.
    weight->onGetText = [code](Field& sender, QString& text, bool) {
        text = code->asString() + QLatin1Char(':') + QString::number(sender.asFloat());
    };
    // The handler was set after the grid had taken up the table, so the model is told that its
    // contents are to be read anew.
    f.grid->Model()->layoutChanged();
    // The table still stands on Alpha here. If the handler ran against the current record, this
    // cell would read "A:" plus a weight instead of "B:2".
    QCOMPARE(f.cell(1, "Weight").data().toString(), QStringLiteral("B:2"));
    QCOMPARE(f.cell(2, "Weight").data().toString(), QStringLiteral("C:3.25"));
    QCOMPARE(f.grid->ColumnCount(), 4);
}

void tst_uDBGridVx::currentRowFollowsDataSetAndBack()
{
    Fixture f;
    f.grid->show();
    f.table.setRecNo(3);
    QCOMPARE(f.grid->Row(), 2);
    // Now the other way round: choosing a cell in row 1 moves the table to record 2.
    f.grid->setCurrentIndex(f.cell(1, "Code"));
    QCOMPARE(f.table.recNo(), 2);
    QCOMPARE(f.grid->Column(f.grid->SelectedIndex())->FieldName(), QStringLiteral("Code"));
    // Changes the column only; the row stays at 1.
    f.grid->SetSelectedIndex(0);
    QCOMPARE(f.grid->Row(), 1);
    QCOMPARE(f.grid->SelectedIndex(), 0);
}

void tst_uDBGridVx::editingThroughTheGridPosts()
{
    Fixture f;
    QDialog dialog;
    auto* lay = new QVBoxLayout(&dialog);
    f.grid->setParent(&dialog);
    lay->addWidget(f.grid.get());
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A default button is clicked by an Enter that reaches the dialog, so a click counted here
    // would show that the editor let its key through.
    ok->setDefault(true);
    lay->addWidget(ok);
    int defaultClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++defaultClicks; });
    dialog.show();
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.cell(0, "Name"));
    f.grid->ShowCellEditor();
    auto* editor = qobject_cast<QLineEdit*>(f.grid->InplaceEditor());
    QVERIFY(editor);
    editor->setText(QStringLiteral("Alef"));
    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits from a queued call
    // Enter brings the text into the record but doesn't post it: the table is in dsEdit until the
    // cursor leaves the row. The check has to poll because the commit arrives through the event
    // loop.
    QTRY_COMPARE(f.table.state(), dsEdit);
    QCOMPARE(defaultClicks, 0); // the editor's Enter is no dialog key
    QVERIFY(!f.grid->InplaceEditorVisible());
    // Moving off the edited row posts it, which brings the table back to dsBrowse and the cursor
    // to record 2.
    QTest::keyClick(f.grid.get(), Qt::Key_Down);
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(f.table.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Alef"));
    QCOMPARE(f.table.recNo(), 2);

    // Down on the last line appends a line, only where appending is allowed.
    f.table.last();
    QTest::keyClick(f.grid.get(), Qt::Key_Down);
    QCOMPARE(f.table.state(), dsInsert);
    QCOMPARE(f.grid->Row(), 3);
    // Drops the appended line, so the table is back to three records for the second half.
    f.table.cancel();
    // With updating as the only allowed operation, the same key on the last line does nothing: the
    // state stays dsBrowse and the record stays 3.
    f.grid->SetAllowedOperations(alopUpdateEh);
    f.table.last();
    QTest::keyClick(f.grid.get(), Qt::Key_Down);
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(f.table.recNo(), 3);
    // Needed before the end of the test: the dialog was created after the fixture and is destroyed
    // before it. As its child, the grid would be deleted there and then a second time by the
    // fixture's unique_ptr.
    f.grid->setParent(nullptr);
}

void tst_uDBGridVx::readOnlyColumnAndVetoKeepEditorHidden()
{
    Fixture f;
    f.grid->show();
    f.grid->SetOptions(f.grid->Options() | dgAlwaysShowEditor);
    // A read-only column wins over dgAlwaysShowEditor and over an explicit ShowCellEditor.
    f.grid->GetFieldColumn(QStringLiteral("Code"))->SetReadOnly(true);
    f.grid->setCurrentIndex(f.cell(0, "Code"));
    f.grid->ShowCellEditor();
    QVERIFY(!f.grid->InplaceEditorVisible());

    f.grid->setCurrentIndex(f.cell(0, "Name"));
    f.grid->ShowCellEditor();
    QVERIFY(f.grid->InplaceEditorVisible());
    // Set while the editor is open on Name; the refusal has to count for an editor already
    // showing, not just for the next one.
    f.grid->OnCanEditShow = [](TCustomDBGridVx&, TColumnEh& c, bool& enabled) {
        enabled = c.FieldName() != QLatin1String("Name");
    };
    QVERIFY(!f.grid->EditorShowAllowed());
    QVERIFY(!f.grid->InplaceEditorVisible());

    bool asked = false;
    // The first veto is taken away so that the modify handler is tested by itself.
    f.grid->OnCanEditShow = nullptr;
    f.grid->OnCanEditModify = [&](TCustomDBGridVx&, TColumnEh&, bool& enabled) {
        asked = true;
        enabled = false;
    };
    QVERIFY(!f.grid->CellModifyAllowed());
    // Shows that the refusal went through the handler and wasn't decided before asking it.
    QVERIFY(asked);
}

void tst_uDBGridVx::columnLookup()
{
    Fixture f;
    // By name the search ignores case and gives an index, -1 if there is none; by field it gives
    // the column itself. GetFieldColumn also ignores case but answers a missing name with null.
    QCOMPARE(f.grid->FindColumn(QStringLiteral("weight")), 1);
    QCOMPARE(f.grid->FindColumn(QStringLiteral("Missing")), -1);
    QCOMPARE(
        f.grid->FindColumn(f.table.findField(QStringLiteral("Code")))->FieldName(), QStringLiteral("Code"));
    QCOMPARE(f.grid->GetFieldColumn(QStringLiteral("NOTE"))->Index(), 3);
    QVERIFY(!f.grid->GetFieldColumn(QStringLiteral("Missing")));
    // At the grid's own point size there is nothing to scale, so 77 stays 77.
    QCOMPARE(f.grid->ReCalcColumnWidth(77, f.grid->font().pointSize(), QString()), 77);
}

void tst_uDBGridVx::colMovingDecidesColumnDrag()
{
    Fixture f;
    QVERIFY(f.grid->ColMoving());
    QVERIFY(f.grid->horizontalHeader()->sectionsMovable());
    // The option and the property are set against each other in both directions: without
    // dghColumnMove dragging is still allowed, and with it but ColMoving off it is not. ColMoving
    // alone decides.
    f.grid->SetOptionsEh(f.grid->OptionsEh() & ~dghColumnMove);
    QVERIFY(f.grid->ColumnDragAllowed());
    f.grid->SetColMoving(false);
    f.grid->SetOptionsEh(f.grid->OptionsEh() | dghColumnMove);
    QVERIFY(!f.grid->ColumnDragAllowed());
    QVERIFY(!f.grid->horizontalHeader()->sectionsMovable());
}

void tst_uDBGridVx::assignCopiesTheListedProperties()
{
    Fixture f;
    TDBGridVx other;
    f.grid->SetAllowedOperations(alopUpdateEh);
    f.grid->SetUseMultiTitle(true);
    f.grid->SetRowHeight(30);
    f.grid->SetReadOnly(true);
    other.Assign(f.grid.get());
    // The source is shared, not copied: both grids now show the same table. The four columns
    // checked below come from it, as this grid was never given a source directly.
    QCOMPARE(other.GetDataSource(), &f.source);
    QCOMPARE(other.AllowedOperations(), TDataGridOperationsEh(alopUpdateEh));
    QVERIFY(other.UseMultiTitle());
    QCOMPARE(other.RowHeight(), 30);
    QVERIFY(!other.ReadOnly()); // not one of the copied properties
    QCOMPARE(other.ColumnCount(), 4);
    QObject plain;
    // Assigning from an object that is no grid raises instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(EConvertError, other.Assign(&plain));
}

void tst_uDBGridVx::restoreWidthsAndWords_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("params");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("marker");
    // The words of a value are, in order, position, width, sort marker and visibility. A word
    // takes effect only if its flag is among the params.
    const int all = crpColIndexEh | crpColWidthsEh | crpSortMarkerEh | crpColVisibleEh;
    // A stored width is scaled by the font height, with -12 leaving it as it is: 60 * 16 / 12 = 80
    // and 60 * 11 / 12 = 55.
    QTest::newRow("same font") << "0 60 0 1" << all << -12 << 60 << true << 0;
    QTest::newRow("bigger font") << "0 60 0 1" << all << -16 << 80 << true << 0;
    QTest::newRow("smaller font") << "0 60 0 1" << all << -11 << 55 << true << 0;
    QTest::newRow("only index and width")
        << "3,120,2,0" << (crpColIndexEh | crpColWidthsEh) << -12 << 120 << true << 0;
    // The same text as in the row above, now with all flags: marker 2 is taken over and the last
    // word, 0, hides the column.
    QTest::newRow("marker and visibility") << "3,120,2,0" << all << -12 << 120 << false << 2;
    // A run of blanks and commas counts as one separator, so 80 is the second word, the width. The
    // missing marker and visibility leave the column as it was.
    QTest::newRow("separator runs") << " 2  ,, 80" << all << -12 << 80 << true << 0;
    // A word that can't be read as a number leaves the property alone, here the width of 50 that
    // the test sets first.
    QTest::newRow("not a number keeps") << "x y z" << all << -12 << 50 << true << 0;
}

void tst_uDBGridVx::restoreWidthsAndWords()
{
    QFETCH(QString, value);
    QFETCH(int, params);
    QFETCH(int, fontHeight);
    QFETCH(int, width);
    QFETCH(bool, visible);
    QFETCH(int, marker);
    Fixture f;
    TColumnEh* weight = f.grid->GetFieldColumn(QStringLiteral("Weight"));
    weight->SetWidth(50);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.ini"));
    // The IniFile is a temporary and is gone at the end of this statement, before the grid opens
    // the same path by itself.
    IniFile(file).writeString(QStringLiteral("Grid"), QStringLiteral("DBGridVx1.Weight"), value);
    // The result is the number of columns that had a key in the file.
    QCOMPARE(f.grid->RestoreColumnsLayoutIniVx(file, QStringLiteral("Grid"), params, fontHeight), 1);
    QCOMPARE(weight->Width(), width);
    QCOMPARE(weight->Visible(), visible);
    QCOMPARE(int(weight->SortMarker), marker);
    // A hidden column takes no room in the view, yet its Width() still holds the restored 120.
    QCOMPARE(f.grid->columnWidth(f.cell(0, "Weight").column()), visible ? width : 0);
    QCOMPARE(f.grid->UpdateLock(), 0);
}

void tst_uDBGridVx::restoreOrder_data()
{
    QTest::addColumn<int>("frozen");
    QTest::addColumn<QStringList>("keys"); // field=value pairs
    QTest::addColumn<QStringList>("order");
    // Name is frozen and stays first. Note with 0 and Code with 1 follow, then Weight, which has
    // no key.
    QTest::newRow("after a frozen column")
        << 1 << QStringList{"Code=1 64", "Note=0 64"} << QStringList{"Name", "Note", "Code", "Weight"};
    // Position 3 for the frozen Name has no effect, though its key still counts in the result.
    QTest::newRow("frozen keeps its place")
        << 1 << QStringList{"Name=3 64", "Weight=0 64"} << QStringList{"Name", "Weight", "Code", "Note"};
    // "1000" sorts before "999" because the character 1 comes before 9; compared as numbers, Code
    // would come first.
    QTest::newRow("positions sort as text")
        << 0 << QStringList{"Code=999", "Note=1000"} << QStringList{"Note", "Code", "Name", "Weight"};
    QTest::newRow("equal positions by name")
        << 0 << QStringList{"Note=2", "Code=2"} << QStringList{"Code", "Note", "Name", "Weight"};
}

void tst_uDBGridVx::restoreOrder()
{
    QFETCH(int, frozen);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, order);
    Fixture f;
    // Has to come before the restore, which reads the number of frozen columns to know which ones
    // stay put.
    f.grid->SetFrozenCols(frozen);
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("layout.ini")));
    for (const QString& k : keys)
        ini.writeString(QStringLiteral("S"), QStringLiteral("DBGridVx1.") + k.section(QLatin1Char('='), 0, 0),
            k.section(QLatin1Char('='), 1));
    QCOMPARE(f.grid->RestoreColumnsLayoutIniVx(ini, QStringLiteral("S"), crpColIndexEh, -12), keys.size());
    QCOMPARE(ColumnOrder(*f.grid), order);
    // The view shows the same order.
    QStringList shown;
    // Walks the header from left to right and turns each place into the model's column, which is
    // also the field's number in the table.
    for (int v = 0; v < f.grid->horizontalHeader()->count(); ++v)
        shown << f.table.field(f.grid->horizontalHeader()->logicalIndex(v))->fieldName();
    QCOMPARE(shown, order);
}

void tst_uDBGridVx::restoreNegativeDropDownRowsRaisesAndUnwinds()
{
    Fixture f;
    f.grid->SetAutoFitColWidths(true);
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("layout.ini")));
    // The sixth word is the number of drop-down rows, and -3 is out of its range.
    ini.writeString(QStringLiteral("S"), QStringLiteral("DBGridVx1.Name"), QStringLiteral("0 64 0 1 0 -3"));
    QVERIFY_THROWS_EXCEPTION(
        ERangeError, f.grid->RestoreColumnsLayoutIniVx(ini, QStringLiteral("S"), crpDropDownRowsEh, -12));
    // The error leaves from the middle of the restore, so the update lock must have been released
    // and the fitting of widths must still be on afterwards.
    QCOMPARE(f.grid->UpdateLock(), 0);
    QVERIFY(f.grid->AutoFitColWidths());
}

void tst_uDBGridVx::restoreWithoutFileResetsSortIndex()
{
    Fixture f;
    // Values a restore could change: the sort index is reset even though no key is found, while
    // the width stays 70 and isn't scaled by the font height of -16.
    f.grid->Column(0)->SortIndex = 3;
    f.grid->Column(0)->SetWidth(70);
    QTemporaryDir dir;
    QCOMPARE(f.grid->RestoreColumnsLayoutIniVx(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("S"),
                 crpSortMarkerEh | crpColWidthsEh, -16),
        0);
    QCOMPARE(f.grid->Column(0)->SortIndex, 0);
    QCOMPARE(f.grid->Column(0)->Width(), 70);
}

void tst_uDBGridVx::twoLevelCaptionAndFooterSum()
{
    Fixture f;
    // The bar splits the caption into two levels, so the header must be at least two text lines
    // high.
    f.table.findField(QStringLiteral("Weight"))->setDisplayLabel(QStringLiteral("Dimensions|Weight"));
    f.grid->SetUseMultiTitle(true);
    f.grid->SetFooterRowCount(1);
    TColumnEh* weight = f.grid->GetFieldColumn(QStringLiteral("Weight"));
    weight->FooterValueType = fvtSum;
    f.grid->show();
    QCOMPARE(weight->TitleCaption(), QStringLiteral("Dimensions|Weight"));
    QVERIFY(f.grid->horizontalHeader()->height() >= 2 * f.grid->fontMetrics().height());
    // 1.5 + 2.0 + 3.25 = 6.75.
    QCOMPARE(f.grid->FooterValue(weight->Index()), 6.75);
    // A pending edit counts with its new value.
    f.table.first();
    f.table.edit();
    f.table.findField(QStringLiteral("Weight"))->setAsFloat(10);
    // Alpha's 1.5 is replaced by the unposted 10: 10 + 2.0 + 3.25 = 15.25.
    QCOMPARE(f.grid->FooterValue(weight->Index()), 15.25);
    f.table.cancel();
    f.table.append();
    f.table.findField(QStringLiteral("Weight"))->setAsFloat(1);
    // After the cancel Alpha counts 1.5 again, and the new line not yet posted adds its 1: 6.75 +
    // 1 = 7.75.
    QCOMPARE(f.grid->FooterValue(weight->Index()), 7.75);
    // Draws the whole grid once, header and footer included, while the new line is still pending.
    QVERIFY(!f.grid->grab().isNull());
}

void tst_uDBGridVx::currentRowOutsideTheVisibleRowsComesToTheTop()
{
    MemTable table({FieldDef("N", ftInteger)});
    table.open();
    for (int i = 0; i < 100; ++i)
        table.appendRecord({Value(i)});
    table.first();
    DataSource source(&table);
    TDBGridVx grid;
    grid.resize(200, 150);
    grid.SetDataSource(&source);
    grid.show();
    QCOMPARE(grid.TopRow(), 0);
    // Scrolls without moving the current row, so the two can be set apart on purpose.
    grid.SafeMoveTopVx(40);
    QCOMPARE(grid.TopRow(), 40);
    grid.setCurrentIndex(grid.Model()->index(41, 0));
    grid.CheckOutsideVisibleArea(); // inside: stays
    QCOMPARE(grid.TopRow(), 40);
    grid.SafeMoveTopVx(0);
    grid.CheckOutsideVisibleArea();
    // With the view back at the top, row 41 is out of sight, and the check makes it the top row
    // rather than scrolling just far enough.
    QCOMPARE(grid.TopRow(), 41);
    // Repainting must not be left switched off after the moves.
    QVERIFY(grid.updatesEnabled());
}

// A grid that is not shown yet follows its data set without laying itself out; shown, it
// stands on the data set's row with that row in view.
void tst_uDBGridVx::rowReachedWhileHiddenIsInViewWhenShown_data()
{
    // Chooses between filling the table with its controls disabled and filling it with the grid
    // following every record.
    QTest::addColumn<bool>("reload");
    QTest::addColumn<int>("row");
    QTest::newRow("moved to the last row") << false << 99;
    QTest::newRow("moved to a middle row") << false << 57;
    QTest::newRow("reloaded on the first row") << true << 0;
    QTest::newRow("reloaded on the last row") << true << 99;
}

void tst_uDBGridVx::rowReachedWhileHiddenIsInViewWhenShown()
{
    QFETCH(bool, reload);
    QFETCH(int, row);
    MemTable table({FieldDef("N", ftInteger)});
    table.open();
    DataSource source(&table);
    TDBGridVx grid;
    grid.resize(200, 150);
    grid.SetDataSource(&source);
    if (reload) {
        // Filled with its controls held back, as a window fills its lists before it opens.
        const ControlsDisabled quiet(table);
        for (int i = 0; i < 100; ++i)
            table.appendRecord({Value(i)});
        // Still inside the block that holds the controls back: the grid learns of the records and
        // the new position only when the guard ends with the block.
        table.setRecNo(row + 1);
    } else {
        for (int i = 0; i < 100; ++i)
            table.appendRecord({Value(i)});
        table.setRecNo(row + 1);
    }
    QVERIFY(!grid.isVisible());
    // The current row is already right while hidden; only bringing it into view waits for the grid
    // to be shown.
    QCOMPARE(grid.currentIndex().row(), row);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.currentIndex().row(), row);
    const QRect cell = grid.visualRect(grid.currentIndex());
    // The whole cell must lie inside the viewport; a row cut off at the lower edge fails, and the
    // message gives its position.
    QVERIFY2(grid.viewport()->rect().contains(cell),
        qPrintable(QStringLiteral("row %1 at y %2").arg(row).arg(cell.y())));
}

QTEST_MAIN(tst_uDBGridVx)
#include "tst_uDBGridVx.moc"
