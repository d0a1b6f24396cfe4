// Typing into a grid as a clerk does: real key presses on the focused widget (the grid hands
// the focus to its cell editor on the first key), with the event loop's queued work run between
// keys. New lines inserted in the middle of the table, Enter and Tab, and Esc on a form that
// previews its keys.
#include "uDBGridVx.h"

#include "uFormVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include "gui/TextLimit.h"
#include "SeamScope.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Key(int key)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key));
    Settle();
}

void Type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, char(c.unicode()));
        Settle();
    }
}

// A goods table on a form that previews its keys, as the document forms do.
struct GoodsForm {
    GoodsForm() : table({FieldDef("PCS", ftInteger), FieldDef("Unit", ftString, 5)}), source(&table)
    {
        table.open();
        table.appendRecord({Value(3), Value(QStringLiteral("K"))});
        table.appendRecord({Value(1), Value(QStringLiteral("L"))});
        table.appendRecord({Value(7), Value(QStringLiteral("K"))});
        table.first();
        form.SetKeyPreview(true);
        auto* lay = new QVBoxLayout(&form);
        grid = new TDBGridVx(&form);
        grid->SetDataSource(&source);
        lay->addWidget(grid);
        edit = new QLineEdit(&form);
        lay->addWidget(edit);
        form.resize(400, 300);
        form.show();
        QApplication::setActiveWindow(&form);
        grid->setFocus();
    }
    QModelIndex cell(int row, const char* field) const
    {
        return grid->Model()->index(row, grid->Model()->columnOf(table.findField(QLatin1String(field))));
    }
    QString value(int record, const char* field) const
    {
        return table.value(record, QLatin1String(field)).toString();
    }
    MemTable table;
    DataSource source;
    TFormVx form;
    TDBGridVx* grid = nullptr;
    QLineEdit* edit = nullptr;
};

} // namespace

class tst_GridKeyboardEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newLineTakesTheTypedValue_data();
    void newLineTakesTheTypedValue();
    void tabCarriesTheEditOnToTheNextCell();
    void escapeCancelsTheLineBeforeTheFormCloses_data();
    void escapeCancelsTheLineBeforeTheFormCloses();
    void cellTextIsCutAtItsFieldSizeWithAWord();
};

void tst_GridKeyboardEntry::newLineTakesTheTypedValue_data()
{
    QTest::addColumn<int>("onRow");
    QTest::addColumn<int>("key");
    QTest::newRow("inserted on the first line, Enter") << 0 << int(Qt::Key_Return);
    QTest::newRow("inserted in the middle, Enter") << 1 << int(Qt::Key_Return);
    QTest::newRow("inserted in the middle, Tab") << 1 << int(Qt::Key_Tab);
    QTest::newRow("inserted on the last line, Enter") << 2 << int(Qt::Key_Return);
}

void tst_GridKeyboardEntry::newLineTakesTheTypedValue()
{
    QFETCH(int, onRow);
    QFETCH(int, key);
    GoodsForm f;
    f.grid->setCurrentIndex(f.cell(onRow, "PCS"));
    QCOMPARE(f.table.currentRow(), onRow);
    // The new line comes where the cursor was; the grid's cursor stays on it, not on the line
    // that moved down.
    Key(Qt::Key_Insert);
    QCOMPARE(f.table.state(), dsInsert);
    QCOMPARE(f.table.currentRow(), onRow);
    QCOMPARE(f.grid->currentIndex(), f.cell(onRow, "PCS"));
    Type(QStringLiteral("42"));
    QVERIFY(f.grid->InplaceEditorVisible());
    Key(key);
    QCOMPARE(f.table.state(), dsInsert);
    QCOMPARE(f.table.fieldByName(QStringLiteral("PCS"))->asString(), QStringLiteral("42"));
    // Leaving the line posts it where it was inserted; the other lines keep their values.
    f.table.post();
    QCOMPARE(f.table.recordCount(), 4);
    QStringList pieces;
    for (int i = 0; i < 4; ++i)
        pieces << f.value(i, "PCS");
    QStringList expected{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("7")};
    expected.insert(onRow, QStringLiteral("42"));
    QCOMPARE(pieces, expected);
}

void tst_GridKeyboardEntry::tabCarriesTheEditOnToTheNextCell()
{
    GoodsForm f;
    f.grid->setCurrentIndex(f.cell(1, "PCS"));
    QCOMPARE(f.table.state(), dsBrowse);
    Type(QStringLiteral("5"));
    // Tab writes the cell, which puts the line into edit state through the model; the editor
    // of the next cell stays open for typing.
    Key(Qt::Key_Tab);
    QCOMPARE(f.table.state(), dsEdit);
    QCOMPARE(f.grid->currentIndex(), f.cell(1, "Unit"));
    QVERIFY(f.grid->InplaceEditorVisible());
    Key(Qt::Key_Backspace);
    Type(QStringLiteral("LB"));
    Key(Qt::Key_Return);
    QCOMPARE(f.table.fieldByName(QStringLiteral("PCS"))->asString(), QStringLiteral("5"));
    QCOMPARE(f.table.fieldByName(QStringLiteral("Unit"))->asString(), QStringLiteral("LB"));
    f.table.post();
    QCOMPARE(f.value(1, "PCS"), QStringLiteral("5"));
    QCOMPARE(f.value(1, "Unit"), QStringLiteral("LB"));
    QCOMPARE(f.value(0, "PCS"), QStringLiteral("3"));
}

void tst_GridKeyboardEntry::escapeCancelsTheLineBeforeTheFormCloses_data()
{
    QTest::addColumn<bool>("insert");
    QTest::newRow("changed line") << false;
    QTest::newRow("new line") << true;
}

void tst_GridKeyboardEntry::escapeCancelsTheLineBeforeTheFormCloses()
{
    QFETCH(bool, insert);
    GoodsForm f;
    f.grid->setCurrentIndex(f.cell(1, "PCS"));
    if (insert)
        Key(Qt::Key_Insert);
    Type(QStringLiteral("9"));
    Key(Qt::Key_Return); // the cell's text goes into the line, which stays in edit
    QVERIFY(f.table.isEditing());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.grid));
    // Esc on the grid cancels the line; the form stays.
    Key(Qt::Key_Escape);
    QVERIFY(f.form.isVisible());
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(f.table.recordCount(), 3);
    QCOMPARE(f.value(1, "PCS"), QStringLiteral("1"));
    // Nothing being edited: Esc closes the form.
    Key(Qt::Key_Escape);
    QVERIFY(!f.form.isVisible());
    QVERIFY(!f.form.Res());
}

// A text cell takes no more than its field holds; what a paste brings beyond it is left out, and
// the clerk is told how much.
void tst_GridKeyboardEntry::cellTextIsCutAtItsFieldSizeWithAWord()
{
    GoodsForm f;
    QStringList notices;
    auto scope = InstallForScope(
        SetTextCutNotice, [&](QWidget*, const QString& message) { notices.append(message); });
    f.grid->setCurrentIndex(f.cell(1, "Unit"));
    Type(QStringLiteral("KG"));
    auto* editor = qobject_cast<QLineEdit*>(f.grid->InplaceEditor());
    QVERIFY(editor);
    QApplication::clipboard()->setText(QStringLiteral("BOXES AND CRATES"));
    Key(Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    Settle();
    QCOMPARE(editor->text(), QStringLiteral("KGBOX"));
    QCOMPARE(notices, QStringList{TextCutMessage(13, 5)});
    Key(Qt::Key_Return);
    f.table.post();
    QCOMPARE(f.value(1, "Unit"), QStringLiteral("KGBOX"));
    QVERIFY(notices.size() == 1);
}

QTEST_MAIN(tst_GridKeyboardEntry)
#include "tst_GridKeyboardEntry.moc"
