// The grid model over a data set: each row through its own record's texts, the pending
// insert as a row, and model signals that keep views consistent.

#include "data/MemTable.h"
#include "data/TableModel.h"
#include "core/FormatSettings.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// Agent is hidden, so model columns and field numbers part ways after Price: Twice is field 3 but
// column 2. The column numbers in the tests below count visible fields.
QList<FieldDef> fields()
{
    return {FieldDef(QStringLiteral("Code"), ftString, 5, fkData, QStringLiteral("Charge code")),
        FieldDef(QStringLiteral("Price"), ftCurrency, 0, fkData, {}, QStringLiteral("0.00")),
        FieldDef(QStringLiteral("Agent"), ftBoolean).hidden(),
        FieldDef(QStringLiteral("Twice"), ftCurrency, 0, fkCalculated, {}, QStringLiteral("0.00"))};
}

// The member order matters. The settings come first so they cover everything after them, and each
// later member points to the one before it; destruction runs backwards, so the tester goes before
// the model and the model before the table.
struct Fixture {
    FormatSettingsScope fs{FormatSettings::invariant()};
    MemTable table{fields()};
    TableModel model{&table};
    // The tester listens to the model's signals and checks its structure at each change. A broken
    // signal sequence therefore fails a test even where no line asserts it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    Fixture()
    {
        // Set before the table opens, so that Twice is computed for the very first records. A null
        // price reads as 0 and makes Twice 0.00, not null.
        table.onCalcFields = [](DataSet& ds) {
            ds.fieldByName(QStringLiteral("Twice"))
                ->setAsCurrency(ds.fieldByName(QStringLiteral("Price"))->asCurrency() * 2);
        };
        table.open();
        table.appendRecord({QStringLiteral("AWC"), 1.5, true});
        table.appendRecord({QStringLiteral("MYC"), 2, false});
        table.appendRecord({QStringLiteral("XBC"), Value::null(), false});
        table.first();
    }

    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }

    // Joins the display texts of one column, so a single comparison covers row count, order and
    // content. An empty cell shows as two bars side by side, as in "AWC||MYC".
    QString column(int c) const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << cell(r, c);
        return out.join(QLatin1Char('|'));
    }
};

} // namespace

class tst_TableModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnsAreVisibleFields();
    void rowsUseTheirOwnRecord();
    void pendingInsertIsARow();
    void cancelledInsertLeaves();
    void everydayEditsNeverReset();
    void appendShowsAtEnd();
    void editShowsPendingValues();
    void deleteRemovesRow();
    void disabledControlsCatchUpOnce();
    void walkWithDisabledControlsKeepsRows();
    void bulkLoadResets();
    void sortByColumn();
    void followsCursor();
    void editableModelWritesThroughSetText();
    void closingEmptiesTheModel();
};

void tst_TableModel::columnsAreVisibleFields()
{
    Fixture fx;
    QCOMPARE(fx.model.columnCount(), 3);
    QCOMPARE(fx.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Charge code"));
    QCOMPARE(fx.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Price"));
    QCOMPARE(fx.model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Twice"));
    QCOMPARE(fx.model.columnOf(fx.table.fieldByName(QStringLiteral("Agent"))), -1);
    QCOMPARE(fx.model.data(fx.model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);
    // A spy counts only from its creation. It is made after the fixture's own loading, so that
    // exactly the change under test is counted, and the other tests do the same.
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    fx.table.fieldByName(QStringLiteral("Agent"))->setVisible(true);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(fx.model.columnCount(), 4);
    // Agent takes its place in definition order, between Price and Twice, instead of being added
    // at the end.
    QCOMPARE(fx.model.fieldAt(2)->fieldName(), QStringLiteral("Agent"));
}

void tst_TableModel::rowsUseTheirOwnRecord()
{
    Fixture fx;
    // A get-text handler that reads another field of "its" record.
    fx.table.fieldByName(QStringLiteral("Price"))->onGetText = [](Field& f, QString& text, bool display) {
        // While the model reads a row, the other fields of the data set must show that row's
        // record as well. Otherwise all rows would get the "A" of the current record.
        const bool agent = f.dataSet()->fieldByName(QStringLiteral("Agent"))->asBoolean();
        text = (agent ? QStringLiteral("A ") : QStringLiteral("C ")) + f.defaultText(display);
    };
    QCOMPARE(fx.table.recNo(), 1);
    // The third price is null, so its default text is empty and only the handler's prefix remains.
    QCOMPARE(fx.column(1), QStringLiteral("A 1.50|C 2.00|C "));
    QCOMPARE(fx.column(2), QStringLiteral("3.00|4.00|0.00")); // a null price counts 0
    QCOMPARE(fx.cell(1, 1, Qt::EditRole), QStringLiteral("C 2.00"));
    QCOMPARE(fx.table.recNo(), 1); // reading rows moved nothing
    QCOMPARE(fx.table.fieldByName(QStringLiteral("Price"))->displayText(), QStringLiteral("A 1.50"));
    // A handler that fails leaves its cell empty instead of breaking the view.
    fx.table.fieldByName(QStringLiteral("Code"))->onGetText = [](Field&, QString&, bool) { Abort(); };
    QCOMPARE(fx.cell(0, 0), QString());
}

void tst_TableModel::pendingInsertIsARow()
{
    Fixture fx;
    // The cursor moves to MYC, so the insert opens its row at 1, between AWC and MYC.
    fx.table.next();
    QSignalSpy inserted(&fx.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&fx.model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&fx.model, &TableModel::currentRowChanged);
    fx.table.insert();
    QCOMPARE(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last, so at(1) is the first new row.
    // rowsRemoved is read the same way below.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(fx.model.rowCount(), 4);
    QCOMPARE(fx.table.recordCount(), 3);
    QCOMPARE(fx.column(0), QStringLiteral("AWC||MYC|XBC"));
    // The pending row has no stored record, hence -1. Rows below it are shifted by one: row 2
    // shows record 1.
    QCOMPARE(fx.model.recordIndex(1), -1);
    QCOMPARE(fx.model.recordIndex(2), 1);
    QCOMPARE(fx.model.currentRow(), 1);
    fx.table.fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("NEW"));
    fx.table.fieldByName(QStringLiteral("Price"))->setAsInteger(5);
    // Only a lower bound, because recalculating Twice may be reported separately.
    QVERIFY(changed.count() >= 2);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
    QCOMPARE(fx.column(0), QStringLiteral("AWC|NEW|MYC|XBC"));
    QCOMPARE(fx.column(2), QStringLiteral("3.00|10.00|4.00|0.00"));
    fx.table.post();
    QCOMPARE(inserted.count(), 1); // the row was already there
    QCOMPARE(fx.model.rowCount(), 4);
    QCOMPARE(fx.column(0), QStringLiteral("AWC|NEW|MYC|XBC"));
    QCOMPARE(fx.model.currentRow(), 1);
    QCOMPARE(current.count(), 0); // insert at the current position: the row number stays
}

void tst_TableModel::cancelledInsertLeaves()
{
    Fixture fx;
    // Record numbers start at 1 and model rows at 0, so record 3 puts the pending row at 2, the
    // row that must be reported as removed.
    fx.table.setRecNo(3);
    QSignalSpy removed(&fx.model, &QAbstractItemModel::rowsRemoved);
    fx.table.insert();
    fx.table.cancel();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(fx.model.rowCount(), 3);
    QCOMPARE(fx.column(0), QStringLiteral("AWC|MYC|XBC"));
}

// Goes through the usual edits one after another. Each must be reported as a change to single
// rows, since a reset would make views lose their selection and scroll position.
void tst_TableModel::everydayEditsNeverReset()
{
    Fixture fx;
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    Field* code = fx.table.fieldByName(QStringLiteral("Code"));
    fx.table.insert();
    code->setAsString(QStringLiteral("I"));
    fx.table.post();
    fx.table.edit();
    code->setAsString(QStringLiteral("E"));
    fx.table.deleteRecord();
    fx.table.append();
    fx.table.cancel();
    fx.table.edit();
    fx.table.cancel();
    fx.table.last();
    fx.table.deleteRecord();
    // XBC was deleted just before, so the rows are now AWC, MYC and R. Record 0 then becomes S,
    // and removing record 1 takes MYC out, which leaves "S|R".
    fx.table.appendRecord({QStringLiteral("R")});
    fx.table.setRecordValue(0, code, QStringLiteral("S"));
    fx.table.removeRecord(1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(fx.column(0), QStringLiteral("S|R"));
    QCOMPARE(fx.model.rowCount(), 2);
}

void tst_TableModel::appendShowsAtEnd()
{
    Fixture fx;
    QSignalSpy inserted(&fx.model, &QAbstractItemModel::rowsInserted);
    fx.table.append();
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(fx.model.currentRow(), 3);
    fx.table.fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("Z"));
    // Moving away posts the modified record; the row stays where it was.
    fx.table.first();
    QCOMPARE(fx.model.rowCount(), 4);
    QCOMPARE(fx.column(0), QStringLiteral("AWC|MYC|XBC|Z"));
    QCOMPARE(fx.model.currentRow(), 0);
}

// The row being edited shows the unsaved value, and cancelling must bring the stored one back into
// view.
void tst_TableModel::editShowsPendingValues()
{
    Fixture fx;
    fx.table.setRecNo(2);
    fx.table.edit();
    fx.table.fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("EDT"));
    QCOMPARE(fx.column(0), QStringLiteral("AWC|EDT|XBC"));
    fx.table.cancel();
    QCOMPARE(fx.column(0), QStringLiteral("AWC|MYC|XBC"));
}

void tst_TableModel::deleteRemovesRow()
{
    Fixture fx;
    // Moved before the spies exist, so the one currentRowChanged counted below belongs to the
    // deletion: the last row is gone and the cursor falls back to row 1.
    fx.table.last();
    QSignalSpy removed(&fx.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy current(&fx.model, &TableModel::currentRowChanged);
    fx.table.deleteRecord();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(fx.model.rowCount(), 2);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).toInt(), 1);
}

void tst_TableModel::disabledControlsCatchUpOnce()
{
    Fixture fx;
    QSignalSpy inserted(&fx.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&fx.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    {
        ControlsDisabled off(fx.table);
        // Five records are added and then the first two, AWC and MYC, deleted: 3 + 5 - 2 gives the
        // 6 rows expected after the scope ends.
        for (int i = 0; i < 5; ++i) {
            fx.table.append();
            fx.table.fieldByName(QStringLiteral("Code"))->setAsString(QString::number(i));
            fx.table.post();
        }
        fx.table.first();
        fx.table.deleteRecord();
        fx.table.deleteRecord();
        // The view still sees the old rows; reading them must stay safe.
        QCOMPARE(fx.model.rowCount(), 3);
        // The texts are not compared, because the model still reports 3 rows while the table
        // already holds 6 records.
        for (int r = 0; r < 3; ++r)
            fx.cell(r, 0);
    }
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    // All seven changes must arrive as one reset when the scope ends, with no row signals for the
    // single steps.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(fx.model.rowCount(), 6);
    QCOMPARE(fx.column(0), QStringLiteral("XBC|0|1|2|3|4"));
}

void tst_TableModel::walkWithDisabledControlsKeepsRows()
{
    Fixture fx;
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&fx.model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&fx.model, &TableModel::currentRowChanged);
    {
        // A footer sum walks the records and comes back; one edit happens on the way.
        ControlsDisabled off(fx.table);
        // The loop stops with the cursor on the last record, so the edit that follows changes XBC
        // into LST.
        for (fx.table.first(); !fx.table.eof(); fx.table.next()) { }
        fx.table.edit();
        fx.table.fieldByName(QStringLiteral("Code"))->setAsString(QStringLiteral("LST"));
        fx.table.post();
        fx.table.first();
    }
    QCOMPARE(reset.count(), 0);
    QCOMPARE(current.count(), 0); // back where it started
    // No row came or went, so one dataChanged over all rows, 0 to 2, is enough and the view keeps
    // its state.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);
    QCOMPARE(fx.column(0), QStringLiteral("AWC|MYC|LST"));
}

void tst_TableModel::sortByColumn()
{
    Fixture fx;
    fx.table.setRecNo(2);
    // Column 1 is the price: 2.00, then 1.50, with the null price last when descending. The cursor
    // stays with its record, so MYC takes it from row 1 to row 0.
    fx.model.sort(1, Qt::DescendingOrder);
    QCOMPARE(fx.column(0), QStringLiteral("MYC|AWC|XBC"));
    QCOMPARE(fx.model.currentRow(), 0); // still on MYC
    fx.model.sort(0);
    QCOMPARE(fx.column(0), QStringLiteral("AWC|MYC|XBC"));
}

void tst_TableModel::bulkLoadResets()
{
    Fixture fx;
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&fx.model, &QAbstractItemModel::rowsInserted);
    QList<ValueRow> rows;
    for (int i = 0; i < 10000; ++i)
        rows.append({QStringLiteral("C%1").arg(i), i});
    // Loading replaces the three records of the fixture, hence 10000 rows and not 10003. The
    // change is reported as one reset instead of thousands of row signals.
    fx.table.loadRows(rows);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(fx.model.rowCount(), 10000);
    // The calculated field must be filled for loaded rows too: 9999 times 2 is 19998.
    QCOMPARE(fx.cell(9999, 2), QStringLiteral("19998.00"));
    // A single append outside a bulk update is one inserted row.
    fx.table.appendRecord({QStringLiteral("ONE")});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(fx.model.rowCount(), 10001);
}

void tst_TableModel::followsCursor()
{
    Fixture fx;
    QSignalSpy current(&fx.model, &TableModel::currentRowChanged);
    QSignalSpy state(&fx.model, &TableModel::stateChanged);
    fx.table.last();
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).toInt(), 2);
    fx.model.setCurrentRow(1);
    QCOMPARE(fx.table.recNo(), 2);
    fx.table.edit();
    // The moves above left the state alone, so entering edit is the first and only change counted.
    QCOMPARE(state.count(), 1);
    // Going to another row while inserting posts or drops the pending record first.
    fx.table.cancel();
    fx.table.insert();
    // With the pending row at 1, the rows are AWC, the new one, MYC and XBC. The untouched insert
    // is dropped on leaving, which shifts the rows, so the target must still be XBC although its
    // row number is no longer 3.
    fx.model.setCurrentRow(3); // the last record, shown below the pending row
    QCOMPARE(fx.table.state(), dsBrowse);
    QCOMPARE(fx.table.fieldByName(QStringLiteral("Code"))->asString(), QStringLiteral("XBC"));
}

void tst_TableModel::editableModelWritesThroughSetText()
{
    Fixture fx;
    const QModelIndex price = fx.model.index(2, 1);
    QVERIFY(!(fx.model.flags(price) & Qt::ItemIsEditable));
    // A model starts out read-only, and setData() must refuse by itself, without relying on the
    // view to check the flags.
    QVERIFY(!fx.model.setData(price, QStringLiteral("3,5")));
    fx.model.setEditable(true);
    QVERIFY(fx.model.flags(price) & Qt::ItemIsEditable);
    QVERIFY(!(fx.model.flags(fx.model.index(2, 2)) & Qt::ItemIsEditable)); // calculated
    // Writing a cell moves the cursor to its record and starts an edit, but does not post. The
    // comma is accepted although the settings use a point, because the text goes through the
    // field's setText().
    QVERIFY(fx.model.setData(price, QStringLiteral("3,5")));
    QCOMPARE(fx.table.state(), dsEdit);
    QCOMPARE(fx.table.recNo(), 3);
    QCOMPARE(fx.cell(2, 1), QStringLiteral("3.50"));
    QCOMPARE(fx.cell(2, 2), QStringLiteral("7.00"));
    fx.table.post();
    // Raw currency counts ten-thousandths, so 35000 is 3.5.
    QCOMPARE(fx.table.value(2, QStringLiteral("Price")).toCurrency(), Currency::fromRaw(35000));
    // When the data set refuses the edit, setData() must return false instead of letting the
    // exception out, and the stored 1.5 stays.
    fx.table.beforeEdit = [](DataSet&) { Abort(); };
    QVERIFY(!fx.model.setData(fx.model.index(0, 1), QStringLiteral("1")));
    QCOMPARE(fx.table.value(0, QStringLiteral("Price")).toCurrency(), Currency::fromRaw(15000));
}

void tst_TableModel::closingEmptiesTheModel()
{
    Fixture fx;
    QSignalSpy reset(&fx.model, &QAbstractItemModel::modelReset);
    fx.table.close();
    QVERIFY(reset.count() >= 1);
    QCOMPARE(fx.model.rowCount(), 0);
    // The model must also work with no data set at all: no columns, and an invalid value for any
    // cell asked for.
    fx.model.setDataSet(nullptr);
    QCOMPARE(fx.model.columnCount(), 0);
    QVERIFY(!fx.model.data(fx.model.index(0, 0)).isValid());
}

// This macro defines its own main(), so the file builds as a test program separate from the field
// tests.
QTEST_GUILESS_MAIN(tst_TableModel)
#include "tst_TableModel.moc"
