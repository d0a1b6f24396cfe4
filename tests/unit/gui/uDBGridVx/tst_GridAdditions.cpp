/*
 * Drives the grid with key events and direct calls over in-memory tables and reads the outcome
 * back from the table's current record, state and values as well as from the grid. The tests cover
 * text matching and searching, pick lists, the move from cell to cell, the switch that temporarily
 * hides an always shown editor, the selection field and the calculator hook. Three fixtures supply
 * a read-only list, an editable table and a grid on a form; in each the table is opened and filled
 * first, and the grid is shown and focused before keys are sent. No state passes from one test to
 * another.
 */
#include "uDBGridVx.h"
#include "DialogAnswerer.h"

#include "uFormVx.h"
#include "core/Exceptions.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
// A list of names as the main window shows them: read-only, row selection, incremental
// search and the find dialog.
struct ListFixture {
    // The source is built from the table's address and the grid is attached to the source. The
    // members must stay declared in the order table, source, grid, so that they are built in that
    // order and the grid is destroyed first.
    ListFixture() : table({FieldDef("Name", ftString, 30), FieldDef("City", ftString, 30)}), source(&table)
    {
        table.open();
        // The order of the rows matters to the searches: the accented "Zelený" is row 3 and the
        // plain "Zeleny" is row 5, so a search going down from the first can show whether it
        // wrongly accepts the second.
        for (const char* n : {"Alfa", "Český", "Zelený", "Žluťoučký kůň", "Zeleny"})
            table.appendRecord({Value(QString::fromUtf8(n)), Value(QStringLiteral("Praha"))});
        table.first();
        grid.setObjectName(QStringLiteral("DBGridVx1"));
        grid.SetReadOnly(true);
        // Flags are added to the options already set, here and in the next line, so the grid's
        // defaults stay in force.
        grid.SetOptions(grid.Options() | dgRowSelect);
        grid.SetOptionsEh(grid.OptionsEh() | dghIncSearch | dghPreferIncSearch | dghDialogFind);
        grid.SetDataSource(&source);
        grid.resize(400, 300);
        grid.show();
        grid.setFocus();
    }
    // Reads the table's current record, so a search passes only if it moved the data set itself
    // and not just the marked line in the grid.
    QString currentName() const { return table.findField(QStringLiteral("Name"))->asString(); }
    MemTable table;
    DataSource source;
    TDBGridVx grid;
};

// The other-charges table: Code, Price and the pick list Agent as its last column.
struct ChargesFixture {
    // Both rows start with the agent "Carrier", the second item of the pick list. Choosing item 0
    // therefore always changes the value, and a choice that was dropped can be told from one that
    // was written.
    ChargesFixture()
        : table(
            {FieldDef("Code", ftString, 10), FieldDef("Price", ftFloat), FieldDef("Agent", ftString, 10)}),
          source(&table)
    {
        table.open();
        table.appendRecord({Value(QStringLiteral("AW")), Value(10.0), Value(QStringLiteral("Carrier"))});
        table.appendRecord({Value(QStringLiteral("FC")), Value(20.0), Value(QStringLiteral("Carrier"))});
        table.first();
        grid.SetDataSource(&source);
        grid.GetFieldColumn(QStringLiteral("Agent"))->PickList
            = {QStringLiteral("Agent"), QStringLiteral("Carrier")};
        grid.resize(400, 300);
        grid.show();
        grid.setFocus();
    }
    // The column is found through its field, so the tests do not depend on column numbers. Rows
    // count from 0 here, while the table's recNo counts from 1.
    void toCell(int row, const char* field)
    {
        grid.setCurrentIndex(
            grid.Model()->index(row, grid.Model()->columnOf(table.findField(QLatin1String(field)))));
    }
    QString currentField() const { return grid.Column(grid.SelectedIndex())->FieldName(); }
    MemTable table;
    DataSource source;
    TDBGridVx grid;
};

// A grid on a base form that previews keys (Esc closes the form unless the grid keeps it).
struct FormFixture {
    // The grid is a child of the form, which deletes it. The form is declared after the table and
    // the source, so they are still there when the grid goes. Key preview is what brings Esc to
    // the form at all.
    FormFixture() : table({FieldDef("Name", ftString, 20)}), source(&table)
    {
        table.open();
        table.appendRecord({Value(QStringLiteral("Adam"))});
        form.SetKeyPreview(true);
        auto* lay = new QVBoxLayout(&form);
        grid = new TDBGridVx(&form);
        lay->addWidget(grid);
        grid->SetDataSource(&source);
        form.show();
        grid->setFocus();
    }
    MemTable table;
    DataSource source;
    TFormVx form;
    TDBGridVx* grid = nullptr;
};

// Types text that may hold accented letters (QTest's key clicks take ASCII only).
void TypeText(QWidget* w, const QString& text)
{
    // The event carries only text, with key code 0, so it suits typed characters but not keys such
    // as Enter. It can live on the stack because sendEvent handles it before returning and does
    // not take ownership.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// The list must already be open, by Ctrl+K or DropDown. Enter goes to the popup's view, which
// holds the list while it is open, and not to the combo box. A failed check leaves this helper
// only, so the calling test continues.
void ChooseInOpenList(TDBGridVx& grid, int item)
{
    auto* combo = qobject_cast<QComboBox*>(grid.InplaceEditor());
    QVERIFY(combo);
    QVERIFY(combo->view()->isVisible());
    combo->view()->setCurrentIndex(combo->model()->index(item, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}
} // namespace

class tst_GridAdditions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matching_data();
    void matching();
    void incrementalSearchIgnoresAccents();
    void escapeEndsIncrementalSearchNotTheForm();
    void prubezneVyhledavaniKeepsTheFormOpen();
    void findDialogIgnoresAccents();
    void ctrlKOpensPickListAndEnterMovesOn();
    void enterOnLastLineAppendsOnlyWhenAllowed();
    void nextColumnSkipsReadOnlyHiddenAndRefused();
    void escapeSwitchesAlwaysShownEditorOff();
    void insertBringsTheEditorBack();
    void keyNextColumnOnEmptyCells();
    void selectionField();
    void calculatorHook();
};

// The rows fix a one-sided rule: a plain letter in the search matches an accented one in the
// field, but an accented letter must be there as typed. So "Zeleny" finds "Zelený" and not the
// other way round. Case is a separate matter: "cesky" finds "ČESKÝ" only with the case-insensitive
// option.
void tst_GridAdditions::matching_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("matching");
    QTest::addColumn<bool>("found");
    const int ci = ltoCaseInsensitiveEh;
    QTest::newRow("plain finds accented") << "Zelený"
                                          << "Zeleny" << 0 << int(ltmWholeEh) << true;
    QTest::newRow("accented does not find plain") << "Zeleny"
                                                  << "Zelený" << 0 << int(ltmWholeEh) << false;
    QTest::newRow("case-insensitive") << "ČESKÝ"
                                      << "cesky" << ci << int(ltmWholeEh) << true;
    QTest::newRow("case matters without option") << "ČESKÝ"
                                                 << "cesky" << 0 << int(ltmWholeEh) << false;
    QTest::newRow("accent kept when searched") << "Český"
                                               << "Čes" << 0 << int(ltmFromBegingEh) << true;
    QTest::newRow("accent required when searched") << "Cesky"
                                                   << "Čes" << 0 << int(ltmFromBegingEh) << false;
    QTest::newRow("any part") << "Žluťoučký kůň"
                              << "kun" << ci << int(ltmAnyPartEh) << true;
    QTest::newRow("from beginning only") << "Žluťoučký kůň"
                                         << "kun" << ci << int(ltmFromBegingEh) << false;
}

void tst_GridAdditions::matching()
{
    QFETCH(QString, field);
    QFETCH(QString, search);
    QFETCH(int, options);
    QFETCH(int, matching);
    QFETCH(bool, found);
    // The kind of match travels through the data table as an int and is cast back here, so the
    // enum need not be known to Qt's metatype system.
    QCOMPARE(LocateTextMatchesVx(field, search, options, TLocateTextMatchTypeEh(matching)), found);
}

void tst_GridAdditions::incrementalSearchIgnoresAccents()
{
    ListFixture f;
    // Three names match "z" once accents and case are ignored, but only "Žluťoučký kůň" goes on
    // with "l", so the search has to settle on row 4.
    QTest::keyClicks(&f.grid, QStringLiteral("zlutou"));
    QCOMPARE(f.currentName(), QString::fromUtf8("Žluťoučký kůň"));
    QCOMPARE(f.grid.IncSearchText(), QStringLiteral("zlutou"));
    QTest::keyClick(&f.grid, Qt::Key_Backspace);
    QCOMPARE(f.grid.IncSearchText(), QStringLiteral("zluto"));
    // Ends the first search so that the next text does not continue "zluto". Going back to the
    // first row makes sure that the record found next is not just the one left over.
    f.grid.StopIncSearch();
    f.table.first();
    TypeText(&f.grid, QString::fromUtf8("zelený"));
    QCOMPARE(f.currentName(), QString::fromUtf8("Zelený"));
    // An accented search does not match the plain "Zeleny" further down.
    QVERIFY(!f.grid.LocateText(QString::fromUtf8("Zelený"), 0, ltdDownEh, ltmWholeEh));
    // A search that fails must leave the current record where it was.
    QCOMPARE(f.currentName(), QString::fromUtf8("Zelený"));
}

void tst_GridAdditions::escapeEndsIncrementalSearchNotTheForm()
{
    FormFixture f;
    f.grid->SetReadOnly(true);
    f.grid->SetOptionsEh(f.grid->OptionsEh() | dghIncSearch);
    QTest::keyClicks(f.grid, QStringLiteral("ad"));
    QCOMPARE(f.grid->IncSearchText(), QStringLiteral("ad"));
    // The first Esc is used up by the running search and must not reach the form; the second finds
    // no search text and closes it.
    QTest::keyClick(f.grid, Qt::Key_Escape);
    QVERIFY(f.grid->IncSearchText().isEmpty());
    QVERIFY(f.form.isVisible());
    QTest::keyClick(f.grid, Qt::Key_Escape);
    QVERIFY(!f.form.isVisible());
}

void tst_GridAdditions::prubezneVyhledavaniKeepsTheFormOpen()
{
    FormFixture f;
    // With this switch on, Esc keeps the form open even though no search text has been typed. The
    // second half shows that the switch alone makes the difference.
    f.grid->SetPrubezneVyhledavani(true);
    QTest::keyClick(f.grid, Qt::Key_Escape);
    QVERIFY(f.form.isVisible());
    f.grid->SetPrubezneVyhledavani(false);
    QTest::keyClick(f.grid, Qt::Key_Escape);
    QVERIFY(!f.form.isVisible());
}

void tst_GridAdditions::findDialogIgnoresAccents()
{
    ListFixture f;
    int shown = 0;
    // The runner has to be in place before Ctrl+F is sent, because the modal dialog runs inside
    // that key click. It fills in the text and presses the button in the user's stead.
    TModalRunnerScope runner([&](TFormVx& dlg) {
        ++shown;
        dlg.findChild<QLineEdit*>(QStringLiteral("edText"))->setText(QStringLiteral("Zlutoucky"));
        dlg.findChild<QPushButton*>(QStringLiteral("btnFind"))->click();
    });
    QTest::keyClick(&f.grid, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(shown, 1);
    QCOMPARE(f.currentName(), QString::fromUtf8("Žluťoučký kůň"));
    // F3 goes on from the found row; nothing further matches, and the clerk is told so.
    DialogAnswerer dlg{{QStringLiteral("Search string 'Zlutoucky' not found."), QStringLiteral("OK")}};
    QVERIFY(!f.grid.FindNext());
    QVERIFY(dlg.done());
    QCOMPARE(f.currentName(), QString::fromUtf8("Žluťoučký kůň"));
    // From the top again, FindNext repeats the search with the text given in the dialog, without
    // asking for it anew.
    f.table.first();
    QVERIFY(f.grid.FindNext());
    QCOMPARE(f.currentName(), QString::fromUtf8("Žluťoučký kůň"));
}

void tst_GridAdditions::ctrlKOpensPickListAndEnterMovesOn()
{
    ChargesFixture f;
    f.toCell(0, "Agent");
    QTest::keyClick(&f.grid, Qt::Key_K, Qt::ControlModifier);
    auto* combo = qobject_cast<QComboBox*>(f.grid.InplaceEditor());
    QVERIFY(combo);
    QVERIFY(combo->view()->isVisible());
    // Item 0 is "Agent". Choosing it writes the value and, as this is the last column, moves on to
    // the first column of the next row. The browse state checked below shows that the change to
    // row 1 did not stay pending.
    ChooseInOpenList(f.grid, 0);
    QCOMPARE(f.table.value(0, QStringLiteral("Agent")).toString(), QStringLiteral("Agent"));
    QCOMPARE(f.table.recNo(), 2);
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(f.currentField(), QStringLiteral("Code"));

    // Esc in an open list drops the choice.
    f.toCell(1, "Agent");
    QTest::keyClick(&f.grid, Qt::Key_K, Qt::ControlModifier);
    // The editor is fetched again because the earlier pointer belonged to the cell edited before.
    combo = qobject_cast<QComboBox*>(f.grid.InplaceEditor());
    QVERIFY(combo && combo->view()->isVisible());
    // Only marks "Agent" in the open list. Esc must close the list without taking the mark over,
    // so the text stays "Carrier".
    combo->view()->setCurrentIndex(combo->model()->index(0, 0));
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QVERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Carrier"));
}

void tst_GridAdditions::enterOnLastLineAppendsOnlyWhenAllowed()
{
    ChargesFixture f;
    f.toCell(1, "Agent");
    QVERIFY(f.grid.DropDown());
    ChooseInOpenList(f.grid, 0);
    QCOMPARE(f.table.value(1, QStringLiteral("Agent")).toString(), QStringLiteral("Agent"));
    // From the last cell of the last row the move appends a record: row index 2 is the new third
    // line, not yet posted.
    QCOMPARE(f.table.state(), dsInsert);
    QCOMPARE(f.grid.Row(), 2);
    QCOMPARE(f.currentField(), QStringLiteral("Code"));
    // Drops the appended record, so the second half starts again with two rows and nothing
    // pending.
    f.table.cancel();

    // Appending is left out of the allowed operations; the right to insert does not stand in for
    // it. NextColumn then stays on the last cell and adds nothing.
    f.grid.SetAllowedOperations(alopUpdateEh | alopInsertEh);
    f.table.last();
    f.toCell(1, "Agent");
    f.grid.NextColumn();
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(f.table.recordCount(), 2);
    QCOMPARE(f.currentField(), QStringLiteral("Agent"));
}

void tst_GridAdditions::nextColumnSkipsReadOnlyHiddenAndRefused()
{
    MemTable table({FieldDef("A", ftString, 5), FieldDef("B", ftString, 5), FieldDef("C", ftString, 5),
        FieldDef("D", ftString, 5), FieldDef("E", ftString, 5)});
    table.open();
    table.appendRecord({Value(QStringLiteral("1"))});
    table.appendRecord({Value(QStringLiteral("2"))});
    table.first();
    DataSource source(&table);
    TDBGridVx grid;
    grid.SetDataSource(&source);
    grid.show();
    // B, C and D are each ruled out for a different reason: read-only, hidden, and refused by the
    // handler. From A at index 0 the next stop is therefore E at index 4, and from there column 0
    // of the second row.
    grid.GetFieldColumn(QStringLiteral("B"))->SetReadOnly(true);
    grid.GetFieldColumn(QStringLiteral("C"))->SetVisible(false);
    grid.OnCanEditShow
        = [](TCustomDBGridVx&, TColumnEh& c, bool& enabled) { enabled = c.FieldName() != "D"; };
    grid.SetSelectedIndex(0);
    grid.NextColumn();
    QCOMPARE(grid.SelectedIndex(), 4);
    grid.NextColumn();
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(grid.SelectedIndex(), 0);
}

void tst_GridAdditions::escapeSwitchesAlwaysShownEditorOff()
{
    ChargesFixture f;
    f.grid.SetAlwaysShowEditor();
    f.toCell(0, "Code");
    f.grid.ShowCellEditor();
    auto* editor = qobject_cast<QLineEdit*>(f.grid.InplaceEditor());
    QVERIFY(editor);
    // Puts the record into edit state explicitly, so that the checks can tell hiding the editor
    // from cancelling the edit. The first Esc does only the former: the typed text is dropped, the
    // field keeps "AW" and the state stays dsEdit.
    f.table.edit();
    editor->setText(QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(f.grid.DocasneVypnout_AlwaysShowEditor());
    QVERIFY(!f.grid.InplaceEditorVisible());
    QCOMPARE(f.table.state(), dsEdit);
    QCOMPARE(f.table.findField(QStringLiteral("Code"))->asString(), QStringLiteral("AW"));
    // Moving to another column leaves the editor hidden.
    f.toCell(0, "Price");
    // Gives a queued request to show the editor the chance to run; without it the next check could
    // pass too early.
    QCoreApplication::processEvents();
    QVERIFY(!f.grid.InplaceEditorVisible());
    // Enter brings it back and clears the switch.
    QTest::keyClick(&f.grid, Qt::Key_Return);
    QVERIFY(f.grid.InplaceEditorVisible());
    QVERIFY(!f.grid.DocasneVypnout_AlwaysShowEditor());
    // Esc hides it again; a second Esc with the editor hidden cancels the edit.
    QTest::keyClick(f.grid.InplaceEditor(), Qt::Key_Escape);
    QCOMPARE(f.table.state(), dsEdit);
    QTest::keyClick(&f.grid, Qt::Key_Escape);
    QCOMPARE(f.table.state(), dsBrowse);
}

void tst_GridAdditions::insertBringsTheEditorBack()
{
    ChargesFixture f;
    f.grid.SetAlwaysShowEditor();
    f.toCell(1, "Agent");
    // Sets the state that Esc leaves behind, without pressing it. The append made by NextColumn
    // must clear the switch again.
    f.grid.SetDocasneVypnout_AlwaysShowEditor(true);
    f.grid.NextColumn(); // last line: appends
    QCOMPARE(f.table.state(), dsInsert);
    // Polls because the editor may appear only after the event loop has run.
    QTRY_VERIFY(f.grid.InplaceEditorVisible()); // shown again in the first editable column
    QCOMPARE(f.currentField(), QStringLiteral("Code"));
    QVERIFY(!f.grid.DocasneVypnout_AlwaysShowEditor());
}

void tst_GridAdditions::keyNextColumnOnEmptyCells()
{
    ChargesFixture f;
    f.grid.SetAlwaysShowEditor();
    // Space in an empty numeric cell of a pick-list column drops the list and eats the key.
    f.grid.GetFieldColumn(QStringLiteral("Price"))->PickList = {QStringLiteral("10"), QStringLiteral("20")};
    f.toCell(0, "Price");
    f.grid.ShowCellEditor();
    auto* combo = qobject_cast<QComboBox*>(f.grid.InplaceEditor());
    QVERIFY(combo);
    // The cell holds 10, so the combo box is emptied by hand to stand for an empty cell.
    combo->setCurrentIndex(-1);
    int key = Qt::Key_Space;
    // The key is passed by reference, and 0 on return means that the grid has used it up. The
    // Enter further down comes back unchanged although the column has moved.
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QCOMPARE(key, 0);
    QVERIFY(combo->view()->isVisible());
    combo->hidePopup();

    // "--" counts as filled with Enter (moves on) and as empty with Space.
    f.toCell(0, "Code");
    f.grid.ShowCellEditor();
    auto* edit = qobject_cast<QLineEdit*>(f.grid.InplaceEditor());
    QVERIFY(edit);
    edit->setText(QStringLiteral("--"));
    key = Qt::Key_Return;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QCOMPARE(key, int(Qt::Key_Return));
    QCOMPARE(f.currentField(), QStringLiteral("Price"));

    // Nothing happens while the switch is on.
    f.grid.SetDocasneVypnout_AlwaysShowEditor(true);
    // Same key as before, but with the switch on the column must stay at Price.
    key = Qt::Key_Return;
    f.grid.KeyNextColumn(key, Qt::NoModifier);
    QCOMPARE(f.currentField(), QStringLiteral("Price"));
}

void tst_GridAdditions::selectionField()
{
    MemTable table({FieldDef("Name", ftString, 20), FieldDef("_Vyber", ftBoolean)});
    table.open();
    table.appendRecord({Value(QStringLiteral("a")), Value(true)});
    table.appendRecord({Value(QStringLiteral("b")), Value(false)});
    table.first();
    DataSource source(&table);
    TDBGridVx grid;
    // Without a data source there is no selection field to read, and the answer must be a plain
    // no.
    QVERIFY(!grid.JeVyber());
    grid.SetDataSource(&source);
    grid.SetOptionsEh(grid.OptionsEh() | dghRowHighlight);
    grid.show();
    QVERIFY(grid.JeVyber());
    // The answer depends on the row: "a" is marked and loses the highlight, "b" is not marked and
    // keeps it.
    QVERIFY(grid.RowHighlightOff(0));
    table.next();
    QVERIFY(!grid.JeVyber());
    QVERIFY(!grid.RowHighlightOff(1));
    // Rendering into a pixmap makes the grid paint its rows with the highlight option on.
    QVERIFY(!grid.grab().isNull());
    // Another data set without the field: the former field is not used.
    MemTable other({FieldDef("Name", ftString, 20)});
    other.open();
    other.appendRecord({Value(QStringLiteral("x"))});
    // The source stays attached while its data set changes, so the grid must look the field up
    // anew and must not go on with the one of the former table.
    source.setDataSet(&other);
    QVERIFY(!grid.JeVyber());
    table.close();
}

void tst_GridAdditions::calculatorHook()
{
    ChargesFixture f;
    TColumnEh* price = f.grid.GetFieldColumn(QStringLiteral("Price"));
    price->SetZobrazitKalkulator(true);
    // Neither price is -1, so this value means that the hook was not called. It is set again
    // before each check.
    double shownWith = -1;
    f.grid.OnShowCalculator = [&](TCustomDBGridVx&, TColumnEh&, double v) { shownWith = v; };
    f.toCell(1, "Price");
    QTest::keyClick(&f.grid, Qt::Key_K, Qt::ControlModifier);
    // The hook gets the price of the second row, the current cell, as a number.
    QCOMPARE(shownWith, 20.0);
    // A text that is no number reaches the caller and opens no calculator.
    shownWith = -1;
    f.grid.ShowCellEditor();
    qobject_cast<QLineEdit*>(f.grid.InplaceEditor())->setText(QStringLiteral("12x"));
    // "12x" cannot be converted, so the exception leaves DropDown before the hook is reached and
    // shownWith keeps -1.
    QVERIFY_THROWS_EXCEPTION(EConvertError, f.grid.DropDown());
    QCOMPARE(shownWith, -1.0);
    // The editor still holds the unusable text, so it is hidden before the move to another cell.
    f.grid.HideCellEditor();
    // Code is no numeric column: no calculator.
    shownWith = -1;
    f.toCell(1, "Code");
    // Code has neither a pick list nor the calculator, so there is nothing to open and the result
    // is false.
    QVERIFY(!f.grid.DropDown());
    QCOMPARE(shownWith, -1.0);
}

QTEST_MAIN(tst_GridAdditions)
#include "tst_GridAdditions.moc"
