// The AWB form driven as a clerk drives it: real key presses on the focused control, message
// boxes answered through the dialog seam, the form shown through the modal runner. Documents
// are loaded and written as the main window does (TfAwb::OpenDocument, then WriteAwbDocument).
#include "uAwb.h"

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "DocumentForm.h"
#include "PrintCapture.h"
#include "SeamScope.h"
#include "FileUtilsVx.h"
#include "ProgramFolderFixture.h"
#include "ReportProgramFolder.h"
#include "SysUtilsVx.h"
#include "TestLocales.h"
#include "AppUtilsVx.h"
#include "core/CodePage.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/IniFile.h"
#include "data/MemTable.h"
#include "gui/DbCheckBox.h"
#include "gui/DbComboBox.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "gui/KeyState.h"
#include "uAwbUtils.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uExceptionHandlerVx.h"
#include "uTab.h"
#include "uTisk.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include "AwbSampleText.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

// A waybill with an identification, one goods line, two other charges and one dimension line.
QString SmallDocument(
    const QString& identification = QStringLiteral("235-1"), const QString& lock = QStringLiteral("0"))
{
    // The given cells are laid over the sample's own. Many tests rest on its amounts: goods of 30,
    // tax of 2 and other charges of 20 and 30 make the total of 82, so a change here moves the
    // sums they expect.
    return AwbSampleText(
        {QStringLiteral("NameShipper=Žluťoučký kůň"), QStringLiteral("Identification=") + identification,
            QStringLiteral("Lock=") + lock, QStringLiteral("ppTax=2")});
}

// The window is made active first because QApplication::focusWidget() looks only at the active
// window. A failed comparison leaves just this helper, not the calling test, which then goes on
// with the focus elsewhere.
void Focus(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w);
}

// Types a text into an edit of the waybill and leaves it with Tab.
void TypeInto(TfAwb& form, const char* field, const QString& text)
{
    // The old text is selected and replaced. Typing an empty text would send no key and leave the
    // old one standing, hence the Delete key for that case. The final Tab matters as much as the
    // typing: leaving the edit is what hands the text to the field.
    auto* e = qobject_cast<QLineEdit*>(form.ControlOf(QLatin1String(field)));
    QVERIFY(e);
    Focus(e);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Sends the key to whatever has the focus, so some control of the form must have it. Who gets the
// key decides its effect: a grid being edited gives up its line, while an ordinary edit lets the
// form close.
void Esc()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// Records the exceptions that reach the application's handler while alive.
struct CaughtErrors {
    // The two lists run in step: the icon at an index belongs to the message at the same index. An
    // exception that is no EErrorVx has no icon and is entered as -1.
    QStringList messages;
    QList<int> icons;
    CaughtErrors()
    {
        // The object registers itself as the key, and the destructor clears the registration under
        // that same key. It must therefore not be copied or moved while it is registered.
        ApplicationObject::instance()->setExceptionEvents(this,
            [this](QObject*, const Exception& e) {
                messages << e.message();
                const auto* vx = dynamic_cast<const EErrorVx*>(&e);
                icons << (vx ? vx->Ikona() : -1);
            },
            {});
    }
    ~CaughtErrors() { ApplicationObject::instance()->clearExceptionEvents(this); }
    // Lets pending events run, so that an exception still on its way to the handler is in the
    // lists before a test compares them.
    void settle() const { QCoreApplication::processEvents(); }
};

// Gives the text as shown, with the field's format and decimals, such as "1,92" or "0,00".
// MasterText gives the plain value instead, so the same kind of amount reads "30" there and
// "30.00" in its edit.
QString Cell(const DataSet& ds, int record, const char* field)
{
    return ds.displayText(record, ds.fieldByName(QLatin1String(field)));
}

// A null field reads "empty", which keeps it apart from a field holding an empty text. Both occur:
// the tax of the inactive side becomes null, while choosing the blank payment mode stores an empty
// text.
QString MasterText(const TfAwb& f, const char* field)
{
    const Field* fl = f.md1->fieldByName(QLatin1String(field));
    return fl->isNull() ? QStringLiteral("empty") : fl->asString();
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(TfAwb&)>)

class tst_uAwb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts are written with English settings (decimal point): the machine's
        // own locale must not change them.
        formatSettings() = EnglishFormatSettings();
    }
    void untouchedDocumentClosesWithoutQuestion();
    void closeQuestion_data();
    void closeQuestion();
    void emptyIdentificationKeepsTheFormOpen_data();
    void emptyIdentificationKeepsTheFormOpen();
    void refusedSaveLeavesTheFocusInIdentification();
    void escInAGoodsRowBeingEditedCancelsTheRow();
    void windowsDocumentOpensWithEveryValueInPlace();
    void changedGoodsLineIsSavedAndTheRestKept();
    void deletingAskedThroughTheTable_data();
    void deletingAskedThroughTheTable();
    void newLinesAreRecordedEvenWhileLocked_data();
    void newLinesAreRecordedEvenWhileLocked();
    void goodsFromDimensions_data();
    void goodsFromDimensions();
    void goodsFromDimensionsPostsTheLineBeingTyped();
    void chargeTextThatIsNoNumberIsRefused_data();
    void chargeTextThatIsNoNumberIsRefused();
    void priceBoxesFollowTypedAmountsWithoutPaymentMode();
    void newLineTakesTheKeysAndEnterPressesNoButton_data();
    void newLineTakesTheKeysAndEnterPressesNoButton();
    void formOpensInTheShippersName();
    void memosStopAtTheirFieldSize();
    void cancelledNewLineIsNoChange_data();
    void cancelledNewLineIsNoChange();
    void chgsComboSetsIndicatorsAndBoxes();
    void asAgreedShowsOnTheActiveSideOnly();
    void dimensionLineBeyondRangeIsRefused();
    void enterMovesExactlyOneControl();
    void enterInAMemoStartsANewLine();
    void printEntryPoints_data();
    void printEntryPoints();
    void cancelledExportChoiceDoesNothing();
    void tabOrderRunsThroughTheColumns();
    void formFreedWithTheFocusInAGridLine();
    void detailNavigatorsStandUnderTheirGridsRightEnd();
    void otherChargesGridTakesThePagesWidth();
    // Last: the form-state file keeps following a data module that has gone.
    void changedDimensionFactorIsAChange_data();
    void changedDimensionFactorIsAChange();
    void recomputedFiguresAreToldAndPrintedAsOneSet();
    void withBackgroundIsRemembered();
};

// Opening a document must not by itself count as a change. No answer is prepared, since Esc on an
// untouched form has no question to ask, and the result stays false because nothing was saved.
void tst_uAwb::untouchedDocumentClosesWithoutQuestion()
{
    DialogAnswerer dlg;
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    QVERIFY(!form.Zmena());
    RunForm(form, [](TfAwb& f) {
        Focus(f.ControlOf(QStringLiteral("NameShipper")));
        Esc();
    });
    QVERIFY(!form.Res());
    QVERIFY(!form.isVisible());
    QVERIFY(dlg.done());
}

// Esc and the OK button lead to the same question, so both answers are tried by both ways; only
// the answer decides the result.
void tst_uAwb::closeQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("viaOkButton");
    QTest::addColumn<bool>("res");
    QTest::newRow("Esc, Yes") << "&Yes" << false << true;
    QTest::newRow("Esc, No") << "&No" << false << false;
    QTest::newRow("OK button, Yes") << "&Yes" << true << true;
    QTest::newRow("OK button, No") << "&No" << true << false;
}

void tst_uAwb::closeQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, viaOkButton);
    QFETCH(bool, res);
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg;
    RunForm(form, [&](TfAwb& f) {
        // One changed field is enough to set Zmena(), the mark for unsaved changes on which the
        // question depends.
        TypeInto(f, "HAWB", QStringLiteral("H-1"));
        QVERIFY(f.Zmena());
        // Cancel (the box's "&Back") keeps the form open with the change.
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Back"));
        Esc();
        QVERIFY(f.isVisible());
        QVERIFY(f.Zmena());
        // The same question comes a second time, so Back must have left everything as it was. This
        // answer is prepared only after the first was used up, just before the key or click that
        // brings up the box.
        dlg.answer(QStringLiteral("Save changes ?"), answer);
        if (viaOkButton)
            QTest::mouseClick(f.btnOK, Qt::LeftButton);
        else
            Esc();
    });
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Res(), res);
    // Yes clears the change mark and gives a true result. No closes the form with the mark still
    // set and a false result, so a caller can tell the two apart by either value.
    QCOMPARE(form.Zmena(), !res);
    QCOMPARE(dlg.shown().first().text, QStringLiteral("Save changes ?"));
    // The filter keeps texts with at least one character and so drops empty entries from the list
    // of buttons, leaving just the captions a user sees.
    QCOMPARE(dlg.shown().first().buttons.filter(QRegularExpression(QStringLiteral("."))),
        QStringList({QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Back")}));
    QVERIFY(dlg.done());
    // Holds for No as well: declining to save does not put the old value back into the form's
    // table.
    QCOMPARE(MasterText(form, "HAWB"), QStringLiteral("H-1"));
}

void tst_uAwb::emptyIdentificationKeepsTheFormOpen_data()
{
    QTest::addColumn<QString>("identification");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << "" << true;
    // Three blanks pass, so the check looks for an empty text and does not trim it first.
    QTest::newRow("blanks count as filled") << "   " << false;
}

void tst_uAwb::emptyIdentificationKeepsTheFormOpen()
{
    QFETCH(QString, identification);
    QFETCH(bool, refused);
    TfAwb form;
    OpenAwbDocument(form, SmallDocument(identification));
    DialogAnswerer dlg;
    RunForm(form, [&](TfAwb& f) {
        TypeInto(f, "HAWB", QStringLiteral("H-2"));
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
        // Two boxes follow each other within one key press: the question, then the refusal. Both
        // answers have to be ready before Esc is sent.
        if (refused)
            dlg.answer(QStringLiteral("Field \"Identification\" must be filled in."), QStringLiteral("OK"));
        Esc();
        // With an accepted identification the form has closed by now, so there is nothing left to
        // drive.
        if (!refused)
            return;
        QVERIFY(f.isVisible());
        QVERIFY(!f.Res());
        QVERIFY(f.Zmena());
        // The refusal left the change in place, so the next Esc asks again. No is the way out
        // without filling in the field.
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
        Esc();
    });
    QCOMPARE(form.Res(), !refused);
    QVERIFY(dlg.done());
    if (refused) {
        // Box 0 is the question whether to save, box 1 the refusal that came after it.
        const DialogInfo& box = dlg.shown().at(1);
        QCOMPARE(
            box.buttons.filter(QRegularExpression(QStringLiteral("."))), QStringList{QStringLiteral("OK")});
    }
}

// After the refusal the next keys go into the field that is missing.
void tst_uAwb::refusedSaveLeavesTheFocusInIdentification()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument(QString()));
    DialogAnswerer dlg;
    RunForm(form, [&](TfAwb& f) {
        TypeInto(f, "HAWB", QStringLiteral("H-2"));
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
        dlg.answer(QStringLiteral("Field \"Identification\" must be filled in."), QStringLiteral("OK"));
        // The focus is put on the button first, away from the missing field, so that finding it in
        // Identification afterwards shows that the refusal moved it there.
        Focus(f.btnOK);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(f.isVisible());
        // The comparison is repeated for a while because the focus may move only after the key
        // press has been handled.
        QTRY_COMPARE(QApplication::focusWidget(), f.ControlOf(QStringLiteral("Identification")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("235-9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The second attempt goes through with the value just typed: the refusal leaves the form
        // fully usable and its next save is judged afresh.
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
        Esc();
    });
    QVERIFY(dlg.done());
    QVERIFY(form.Res());
    QCOMPARE(MasterText(form, "Identification"), QStringLiteral("235-9"));
}

void tst_uAwb::escInAGoodsRowBeingEditedCancelsTheRow()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg;
    RunForm(form, [&](TfAwb& f) {
        Focus(f.DBGridVx1);
        // A new line, typed into and abandoned with Esc.
        QTest::mouseClick(f.DBNavigatorV1->Button(nbInsert), Qt::LeftButton);
        QCOMPARE(f.mdGoods->state(), dsInsert);
        Focus(f.DBGridVx1);
        // The key opens a cell for typing, so the line now has both a pending text and a pending
        // row to give up.
        QTest::keyClicks(f.DBGridVx1, QStringLiteral("7"));
        // One Esc may close just the cell's editor and leave the row in insert state, so up to
        // three are sent. The loop stops as soon as the table is back to browsing, because one
        // more Esc would reach the form and close it.
        for (int i = 0; i < 3 && f.mdGoods->state() != dsBrowse; ++i)
            Esc();
        QCOMPARE(f.mdGoods->state(), dsBrowse);
        // The count is back to the one line of the sample, so the abandoned line left no empty row
        // behind.
        QCOMPARE(f.mdGoods->recordCount(), 1);
        QVERIFY(f.isVisible());
        // A line abandoned before it was posted is no change: closing asks nothing.
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(!form.isVisible());
    QVERIFY(dlg.done());
}

void tst_uAwb::windowsDocumentOpensWithEveryValueInPlace()
{
    // The scope is in force before the file is read and stays so for the whole test: the Czech
    // letters in the names and the decimal commas in all the amounts below depend on it.
    CzechDocumentsScope czech;
    const QString document = LoadTextFile(QStringLiteral(KV_TEST_DATA "/documents/awb160307_140559.kvf"));
    TfAwb form;
    OpenAwbDocument(form, document);
    DialogAnswerer dlg;
    RunForm(form, [](TfAwb& f) {
        // Reads a control by the name of its field, whichever kind it is. A memo gives its stored
        // text, where a line ends with a carriage return and a line feed, not the single line feed
        // Qt shows. A control of another kind gives "?", which no check expects.
        auto text = [&](const char* field) {
            QWidget* w = f.ControlOf(QLatin1String(field));
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            if (auto* m = qobject_cast<DbMemo*>(w))
                return m->storedText();
            return QStringLiteral("?");
        };
        // The name cell is spelt in another letter case in the file.
        QCOMPARE(text("NameShipper"), QStringLiteral("Dopravní společnost Žluťoučký kůň s.r.o."));
        QCOMPARE(text("Identification"), QStringLiteral("123-45678901"));
        QCOMPARE(text("Goods"), QStringLiteral("Machine parts=spare\r\nline two\tend"));
        QCOMPARE(text("ppWeightCharge"), QStringLiteral("1234,50"));
        QCOMPARE(text("ccTotal"), QStringLiteral("0,00"));
        QVERIFY(!text("AgentDate").isEmpty());
        QVERIFY(f.chkLock->isChecked());
        QCOMPARE(qobject_cast<DbComboBox*>(f.ControlOf(QStringLiteral("DataRD_8")))->currentText(),
            QStringLiteral("PP"));
        // Still no payment mode after opening: both sides show their amounts.
        QCOMPARE(f.CHGSCode(), chgsNull);
        QCOMPARE(f.mdGoods->recordCount(), 2);
        QCOMPARE(Cell(*f.mdGoods, 0, "Weight"), QStringLiteral("12,5"));
        // A cell missing in the file stays blank, while the second line's weight and total read as
        // zero: absent and zero are kept apart.
        QCOMPARE(Cell(*f.mdGoods, 0, "ItemNo"), QString());
        QCOMPARE(Cell(*f.mdGoods, 1, "Weight"), QStringLiteral("0,25"));
        QCOMPARE(Cell(*f.mdGoods, 1, "ChargeableWeight"), QStringLiteral("0"));
        QCOMPARE(Cell(*f.mdGoods, 1, "Total"), QStringLiteral("0,00"));
        QCOMPARE(Cell(*f.mdOtherCharges, 0, "Agent"), QStringLiteral("Agent"));
        QCOMPARE(Cell(*f.mdOtherCharges, 0, "Price"), QStringLiteral("150,00"));
        // The calculated columns are recomputed, whatever the file held.
        QCOMPARE(Cell(*f.mdDim, 0, "Volume"), QStringLiteral("1,92"));
        // The volume weight follows from the volume: 1.92 cubic metres at 166.6667 kg each make
        // 320. The totals of the waybill equal this line's figures, as it is the one that counts.
        QCOMPARE(Cell(*f.mdDim, 0, "VW"), QStringLiteral("320"));
        QCOMPARE(MasterText(f, "CWTotal"), QStringLiteral("320"));
        QCOMPARE(MasterText(f, "VolTotal"), QStringLiteral("1,92"));
        Esc();
    });
    QVERIFY(!form.Res());
    QVERIFY(dlg.done());
}

void tst_uAwb::changedGoodsLineIsSavedAndTheRestKept()
{
    CzechDocumentsScope czech;
    const QString text = LoadTextFile(QStringLiteral(KV_TEST_DATA "/documents/awb160307_140559.kvf"));
    // A second form opens the same text and writes it back untouched. That output, not the file,
    // is the yardstick, because opening recomputes some columns and the writer has its own
    // spelling of the cells.
    TfAwb reference;
    OpenAwbDocument(reference, text);
    const QString before = SavedAwbDocument(reference);

    TfAwb form;
    OpenAwbDocument(form, text);
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&Yes")}};
    RunForm(form, [](TfAwb& f) {
        Focus(f.DBGridVx1);
        f.mdGoods->first();
        // The column is looked up by its field name, so the test does not depend on where the
        // column stands in the grid.
        f.DBGridVx1->SetSelectedIndex(f.DBGridVx1->FindColumn(QStringLiteral("Unit")));
        QTest::keyClick(f.DBGridVx1, Qt::Key_F2);
        QVERIFY(f.DBGridVx1->InplaceEditorVisible());
        // While a cell is open its editor takes the keys, so they are sent there and not to the
        // grid. Ctrl+A selects the old unit first; otherwise the new one would be added to it.
        QWidget* editor = f.DBGridVx1->InplaceEditor();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("LB"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Leaving the grid posts the line.
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        QCOMPARE(f.mdGoods->state(), dsBrowse);
        Esc();
    });
    QVERIFY(form.Res());
    QVERIFY(dlg.done());
    const QString after = SavedAwbDocument(form);
    QStringList expected = before.split(QStringLiteral("\r\n"));
    QStringList got = after.split(QStringLiteral("\r\n"));
    // Equal line counts come first, since the loop below reads both lists by the same index.
    QCOMPARE(got.size(), expected.size());
    // Only the first goods line differs, and only in its unit.
    for (int i = 0; i < got.size(); ++i) {
        // A goods line that differs may do so in its unit alone: the expected line gets the new
        // unit and must then match in full. The tabs around the cell keep the replacement from
        // touching another cell that merely ends the same way.
        if (got[i].startsWith(QLatin1String("Header_2")) && got[i] != expected[i]) {
            QVERIFY(got[i].contains(QLatin1String("\tUnit=LB\t")));
            expected[i].replace(QLatin1String("\tUnit=K\t"), QLatin1String("\tUnit=LB\t"));
        }
        QCOMPARE(got[i], expected[i]);
    }
}

void tst_uAwb::deletingAskedThroughTheTable_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("No keeps the line") << "&No" << false;
    QTest::newRow("Yes deletes and recalculates") << "&Yes" << true;
}

void tst_uAwb::deletingAskedThroughTheTable()
{
    QFETCH(QString, answer);
    QFETCH(bool, deleted);
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg;
    RunForm(form, [&](TfAwb& f) {
        // A payment mode first: the goods line is in the prepaid weight charge.
        auto* combo = qobject_cast<DbComboBox*>(f.ControlOf(QStringLiteral("DataRD_8")));
        Focus(combo);
        // The letter picks the item "PP" by the combo's own search, as typing does for a user.
        QTest::keyClicks(combo, QStringLiteral("P"));
        QCOMPARE(MasterText(f, "DataRD_8"), QStringLiteral("PP"));
        QCOMPARE(MasterText(f, "ppWeightCharge"), QStringLiteral("30"));
        // Choosing the payment mode was itself a change. The mark is cleared here so that, further
        // down, it tells of the deletion alone.
        f.DoZmena(false);
        f.PageControl2->setCurrentWidget(f.tsGoods);
        dlg.answer(QStringLiteral("Delete record?"), answer);
        QTest::mouseClick(f.DBNavigatorV1->Button(nbDelete), Qt::LeftButton);
        QCOMPARE(f.mdGoods->recordCount(), deleted ? 0 : 1);
        QCOMPARE(f.Zmena(), deleted);
        // The deleted line leaves the weight charge and the total at once.
        QCOMPARE(MasterText(f, "ppWeightCharge"), deleted ? QStringLiteral("0") : QStringLiteral("30"));
        // The total is 30 for the goods plus 52 for the rest (tax 2, other charges 20 and 30).
        // Without the line the 52 remain.
        QCOMPARE(MasterText(f, "ppTotal"), deleted ? QStringLiteral("52") : QStringLiteral("82"));
        // Only a deletion leaves something to save, so only then does closing ask. Preparing the
        // answer in the other case would leave it unused and fail the final check.
        if (deleted)
            dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(dlg.done());
    QCOMPARE(dlg.shown().first().text, QStringLiteral("Delete record?"));
    QCOMPARE(dlg.shown().first().buttons.filter(QRegularExpression(QStringLiteral("."))),
        QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
}

void tst_uAwb::newLinesAreRecordedEvenWhileLocked_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("goods") << 0;
    QTest::newRow("other charges") << 1;
}

void tst_uAwb::newLinesAreRecordedEvenWhileLocked()
{
    QFETCH(int, page);
    TfAwb form;
    // The third value locks the waybill. The lock stops the calculation of the boxes, not the
    // entry of lines.
    OpenAwbDocument(form, SmallDocument(QStringLiteral("235-1"), QStringLiteral("1")));
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&Yes")}};
    RunForm(form, [&](TfAwb& f) {
        f.PageControl2->setCurrentIndex(page);
        TDBGridVx* grid = page == 0 ? f.DBGridVx1 : f.DBGridVx2;
        TDBNavigatorVx* nav = page == 0 ? f.DBNavigatorV1 : f.DBNavigatorV2;
        QTest::mouseClick(nav->Button(nbInsert), Qt::LeftButton);
        QCOMPARE(grid->dataSet()->state(), dsInsert);
        Focus(grid);
        // The first field is set directly, whatever it is on the chosen page; "5" suits both
        // tables. What matters is that the line holds a value and is thus worth posting.
        grid->dataSet()->fields()[0]->setAsString(QStringLiteral("5"));
        // Leaving the grid posts the line.
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        QCOMPARE(grid->dataSet()->state(), dsBrowse);
        QVERIFY(f.Zmena());
        // The locked boxes stay as they were.
        QCOMPARE(MasterText(f, "ppTotal"), QStringLiteral("empty"));
        Esc();
    });
    QVERIFY(form.Res());
    QVERIFY(dlg.done());
    const QString written = SavedAwbDocument(form);
    // The sample has one goods line and two other charges, so the written document holds two and
    // three with the new line.
    QCOMPARE(written.count(QLatin1String(page == 0 ? "Header_2" : "Header_3")), page == 0 ? 2 : 3);
}

void tst_uAwb::goodsFromDimensions_data()
{
    QTest::addColumn<bool>("withGoods");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("lines");
    // With an empty goods table there is nothing to lose and no question comes. Otherwise the one
    // existing line is kept beside the new one (2), replaced by it (1) or left alone (1).
    QTest::newRow("no goods: no question") << false << "" << 1;
    QTest::newRow("Append") << true << "&Append" << 2;
    QTest::newRow("Replace") << true << "&Replace" << 1;
    QTest::newRow("Cancel") << true << "&Cancel" << 1;
}

void tst_uAwb::goodsFromDimensions()
{
    QFETCH(bool, withGoods);
    QFETCH(QString, answer);
    QFETCH(int, lines);
    TfAwb form;
    QString doc = SmallDocument();
    if (!withGoods)
        doc.remove(QRegularExpression(QStringLiteral("Header_2[^\r]*\r\n")));
    OpenAwbDocument(form, doc);
    DialogAnswerer dlg;
    // An empty answer stands for a row in which the question must not come.
    if (!answer.isEmpty())
        dlg.answer(QStringLiteral("There is at least one record in the Goods table."), answer);
    // This one may stay unused: after Cancel there is no change and closing asks nothing, yet the
    // check that all answers were used still has to hold for that row.
    dlg.answerEvery(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
    RunForm(form, [&](TfAwb& f) {
        f.PageControl2->setCurrentWidget(f.tsDimensions);
        Focus(f.BitBtn1);
        QTest::keyClick(f.BitBtn1, Qt::Key_Space);
        QCOMPARE(f.mdGoods->recordCount(), lines);
        if (answer != QLatin1String("&Cancel")) {
            QCOMPARE(f.PageControl2->currentWidget(), f.tsGoods);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.DBGridVx1));
            QCOMPARE(
                f.DBGridVx1->Column(f.DBGridVx1->SelectedIndex())->FieldName(), QStringLiteral("RateCharge"));
            // Whether appended or in place of the old one, the new line is the last. It takes the
            // pieces and the weight of the dimensions, and as chargeable weight the volume weight
            // of 320, which is more than the actual 300.
            f.mdGoods->last();
            QCOMPARE(Cell(*f.mdGoods, lines - 1, "PCS"), QStringLiteral("2"));
            QCOMPARE(Cell(*f.mdGoods, lines - 1, "Weight"), QStringLiteral("300"));
            QCOMPARE(Cell(*f.mdGoods, lines - 1, "ChargeableWeight"), QStringLiteral("320"));
            QVERIFY(f.Zmena());
        } else {
            QVERIFY(!f.Zmena());
        }
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(dlg.done());
    if (!answer.isEmpty()) {
        const DialogInfo& box = dlg.shown().first();
        QCOMPARE(box.title, QStringLiteral("Kavrel"));
        QCOMPARE(box.buttons,
            QStringList({QStringLiteral("&Append"), QStringLiteral("&Replace"), QStringLiteral("&Cancel")}));
        // The position counts from 0, so Esc means the third button, Cancel. The default of -1
        // means that no button is preset, and a stray Enter picks nothing.
        QCOMPARE(box.escapeButton, 2);
        QCOMPARE(box.defaultButton, -1);
    }
}

void tst_uAwb::goodsFromDimensionsPostsTheLineBeingTyped()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg{{QStringLiteral("There is at least one record"), QStringLiteral("&Replace")},
        {QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        f.PageControl2->setCurrentWidget(f.tsDimensions);
        // A second line typed and not yet posted: 1 piece, TW 50.
        QTest::mouseClick(f.DBNavigatorVx1->Button(nbInsert), Qt::LeftButton);
        f.mdDim->fieldByName(QStringLiteral("Pcs"))->setAsInteger(1);
        f.mdDim->fieldByName(QStringLiteral("TW"))->setAsInteger(50);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(f.mdDim->state(), dsBrowse);
        QCOMPARE(f.mdDim->recordCount(), 2);
        QCOMPARE(Cell(*f.mdGoods, 0, "PCS"), QStringLiteral("3"));
        QCOMPARE(Cell(*f.mdGoods, 0, "Weight"), QStringLiteral("350"));
        // The chargeable weight is settled line by line: the first counts with its volume weight
        // of 320, the second has no measurements and counts with its 50, which makes 370.
        // Comparing the sums instead, 350 against 320, would give 350.
        QCOMPARE(Cell(*f.mdGoods, 0, "ChargeableWeight"), QStringLiteral("370"));
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::chargeTextThatIsNoNumberIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
}

void tst_uAwb::chargeTextThatIsNoNumberIsRefused()
{
    QFETCH(QString, typed);
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    CaughtErrors errors;
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        // The Tab at the end of the typing triggers the conversion. It fails as an exception that
        // reaches the application's handler, not this test, hence the recorder set up above.
        TypeInto(f, "ppTax", typed);
        errors.settle();
        // An empty text is refused like letters and does not clear the field; its message then
        // shows an empty pair of quotes.
        QCOMPARE(errors.messages,
            QStringList{QStringLiteral("'%1' is not a valid floating point value for field 'Prepaid Tax'")
                            .arg(typed)});
        QCOMPARE(errors.icons, QList<int>{64});
        // The field keeps its value and the focus stays in the edit.
        QCOMPARE(MasterText(f, "ppTax"), QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), f.ControlOf(QStringLiteral("ppTax")));
        // Brings the field's value back into the edit. Without it, moving on to the next control
        // would try the bad text again and be refused a second time.
        qobject_cast<DbLineEdit*>(f.ControlOf(QStringLiteral("ppTax")))->reset();
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::priceBoxesFollowTypedAmountsWithoutPaymentMode()
{
    CzechDocumentsScope czech;
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        // The typed comma is a decimal separator under the Czech settings in force here; 4,5 and
        // the tax of 1 give the collect total of 5,5.
        TypeInto(f, "ccValuationCharge", QStringLiteral("4,5"));
        TypeInto(f, "ccTax", QStringLiteral("1"));
        QCOMPARE(MasterText(f, "ccTotal"), QStringLiteral("5,5"));
        // The prepaid total is 10 plus the tax of 2 that the sample holds. The other charges of 20
        // and 30 are not in it as long as no payment mode is chosen.
        TypeInto(f, "ppWeightCharge", QStringLiteral("10"));
        QCOMPARE(MasterText(f, "ppTotal"), QStringLiteral("12"));
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::chgsComboSetsIndicatorsAndBoxes()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        auto* combo = qobject_cast<DbComboBox*>(f.ControlOf(QStringLiteral("DataRD_8")));
        Focus(combo);
        QTest::keyClicks(combo, QStringLiteral("P"));
        QCOMPARE(f.CHGSCode(), chgsPP);
        QStringList ind;
        // The four indicators are read in order and joined, so "P,,P," means that the first and
        // the third are set and the others hold an empty text. A null one would show up as
        // "empty".
        for (const char* n : {"DataRD_9", "DataRD_10", "DataRD_11", "DataRD_12"})
            ind << MasterText(f, n);
        QCOMPARE(ind.join(QLatin1Char(',')), QStringLiteral("P,,P,"));
        QCOMPARE(MasterText(f, "ppTotal"), QStringLiteral("82")); // 30 + 2 + 20 + 30
        QCOMPARE(qobject_cast<QLineEdit*>(f.ControlOf(QStringLiteral("ccTotal")))->text(), QString());
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search, not "PC"
        // Changing sides moves the amounts: the tax of 2 goes over to the collect side and its old
        // field becomes null, while the total of 82 stays the same.
        QTest::keyClicks(combo, QStringLiteral("C"));
        QCOMPARE(f.CHGSCode(), chgsCC);
        QCOMPARE(MasterText(f, "ccTax"), QStringLiteral("2"));
        QCOMPARE(MasterText(f, "ppTax"), QStringLiteral("empty"));
        QCOMPARE(MasterText(f, "ccTotal"), QStringLiteral("82"));
        QCOMPARE(qobject_cast<QLineEdit*>(f.ControlOf(QStringLiteral("ppTotal")))->text(), QString());
        // The empty item, from the list.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(combo->isListVisible());
        QTest::keyClick(combo->view(), Qt::Key_Home);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCOMPARE(MasterText(f, "DataRD_8"), QString());
        // Leaving the combo completes the choice; after that the blank mode has emptied all four
        // indicators too.
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        ind.clear();
        for (const char* n : {"DataRD_9", "DataRD_10", "DataRD_11", "DataRD_12"})
            ind << MasterText(f, n);
        QCOMPARE(ind.join(QLatin1Char(',')), QStringLiteral(",,,"));
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::asAgreedShowsOnTheActiveSideOnly()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        auto* combo = qobject_cast<DbComboBox*>(f.ControlOf(QStringLiteral("DataRD_8")));
        Focus(combo);
        QTest::keyClicks(combo, QStringLiteral("P"));
        Focus(f.DBHBEUseAsAgreed);
        QTest::keyClick(f.DBHBEUseAsAgreed, Qt::Key_Space);
        QVERIFY(f.DBHBEUseAsAgreed->isChecked());
        auto edit = [&](const char* n) { return qobject_cast<QLineEdit*>(f.ControlOf(QLatin1String(n))); };
        QCOMPARE(edit("ppWeightCharge")->text(), QStringLiteral("AS AGREED"));
        QCOMPARE(edit("ppTotal")->text(), QStringLiteral("AS AGREED"));
        QCOMPARE(edit("ccWeightCharge")->text(), QString());
        QCOMPARE(edit("ccTotal")->text(), QString());
        // The boxes of both sides are closed for typing, also those that show nothing, while the
        // tax beside them stays open.
        for (const char* n : {"ppWeightCharge", "ppTotal", "ccWeightCharge", "ccTotal"})
            QVERIFY(!edit(n)->isEnabled());
        QVERIFY(edit("ppTax")->isEnabled());
        // "AS AGREED" is display text only: the amount stays in the field.
        QCOMPARE(MasterText(f, "ppWeightCharge"), QStringLiteral("30"));
        // Switching it off brings the amount back from the field, now in the edit's own format
        // with two decimals.
        QTest::keyClick(f.DBHBEUseAsAgreed, Qt::Key_Space);
        QCOMPARE(edit("ppWeightCharge")->text(), QStringLiteral("30.00"));
        QVERIFY(edit("ppWeightCharge")->isEnabled());
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::dimensionLineBeyondRangeIsRefused()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        f.mdDim->first();
        f.mdDim->edit();
        // The number still fits a 32-bit integer, whose limit is 2,147,483,647, and with a breadth
        // of 80 the line computes. The second such number pushes the volume out of range, so the
        // setting of the breadth is what fails.
        f.mdDim->fieldByName(QStringLiteral("Length"))->setAsInteger(2000000000);
        try {
            f.mdDim->fieldByName(QStringLiteral("Breadth"))->setAsInteger(2000000000);
            QFAIL("accepted");
        } catch (const EErrorVx& e) {
            // The message names the calculated column that overflowed, not the field that was
            // being set.
            QVERIFY(e.message().contains(QLatin1String("'Volume'")));
        }
        // The refused value is not taken; the line still computes.
        QCOMPARE(f.mdDim->fieldByName(QStringLiteral("Breadth"))->asInteger(), 80);
        // Cancelling also takes back the length, which had been accepted, so the volume returns to
        // its old figure. The form still asks whether to save when it closes.
        f.mdDim->cancel();
        QCOMPARE(Cell(*f.mdDim, 0, "Volume"), QStringLiteral("1.92"));
        QCOMPARE(MasterText(f, "CWTotal"), QStringLiteral("320"));
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::enterMovesExactlyOneControl()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    RunForm(form, [&](TfAwb& f) {
        QWidget* name = f.ControlOf(QStringLiteral("NameShipper"));
        Focus(name);
        // Enter acts like Tab here. It is pressed twice, and each press must advance by one field:
        // a key handled both by the edit and by the form would skip one.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.ControlOf(QStringLiteral("StreetShipper")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.ControlOf(QStringLiteral("ZIPShipper")));
        Esc();
    });
}

void tst_uAwb::enterInAMemoStartsANewLine()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        Focus(f.memoAccountingInfo);
        QTest::keyClicks(f.memoAccountingInfo, QStringLiteral("a"));
        QTest::keyClick(f.memoAccountingInfo, Qt::Key_Return);
        QTest::keyClicks(f.memoAccountingInfo, QStringLiteral("b"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.memoAccountingInfo));
        // On screen the memo separates lines with a single line feed, while the stored text has a
        // carriage return before it. The table gets the text when the focus leaves the memo.
        QCOMPARE(f.memoAccountingInfo->storedText(), QStringLiteral("a\r\nb"));
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        QCOMPARE(MasterText(f, "AccountingInfo"), QStringLiteral("a\r\nb"));
        Esc();
    });
    QVERIFY(dlg.done());
}

void tst_uAwb::printEntryPoints_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("files");
    // The reverse side follows a front printed with background (the setting is on by default);
    // design opens the front alone.
    const QStringList withReverse{QStringLiteral("awb_bcg.fr3"), QStringLiteral("awbreverse.fr3")};
    QTest::newRow("print") << "btnTiskPL" << false << false << int(ttPrint) << QStringList{"awb.fr3"};
    QTest::newRow("print with background") << "btnTiskPL" << false << true << int(ttPrint) << withReverse;
    QTest::newRow("preview") << "BitBtn3" << false << true << int(ttPreview) << withReverse;
    QTest::newRow("preview with Shift designs")
        << "BitBtn3" << true << false << int(ttDesign) << QStringList{"awb.fr3"};
    QTest::newRow("print with Shift designs")
        << "btnTiskPL" << true << true << int(ttDesign) << QStringList{"awb_bcg.fr3"};
}

void tst_uAwb::printEntryPoints()
{
    QFETCH(QString, button);
    QFETCH(bool, shift);
    QFETCH(bool, background);
    QFETCH(int, mode);
    QFETCH(QStringList, files);
    const ReportProgramFolder folder;
    PrintCapture hook;
    CaughtErrors errors;
    const Qt::KeyboardModifiers held = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // The program asks KeyState whether Shift is down, so the answer is supplied there; the clicks
    // below are sent without a modifier. The provider holds its own copy of the value.
    auto keys = InstallForScope(KeyState::setProvider, KeyState::Provider([held] { return held; }));
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    form.md1->edit();
    form.md1->fieldByName(QStringLiteral("DataRD_8"))->setAsString(QStringLiteral("CC"));
    form.md1->post();
    // The payment mode was set through the table and may count as a change. With the mark cleared,
    // Esc at the end closes without a question, for which no answer is prepared.
    form.DoZmena(false);
    RunForm(form, [&](TfAwb& f) {
        f.JvCheckBox1->setChecked(background);
        QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
        errors.settle();
        QCOMPARE(errors.messages, QStringList());
        // A single call also in the rows with two files: the files travel together.
        QCOMPARE(hook.calls.size(), 1);
        QCOMPARE(int(hook.calls[0].mode), mode);
        QCOMPARE(hook.calls[0].files, files);
        QCOMPARE(hook.calls[0].copies, 1);
        // The sums and the payment mode are brought up to date first.
        QCOMPARE(f.CHGSCode(), chgsCC);
        // Goods of 30 and other charges of 20 for the agent and 30 for the carrier; the tax is not
        // part of these three sums.
        QCOMPARE(f.Celkem(), Currency::fromInt(30));
        QCOMPARE(f.CelkemAgent(), Currency::fromInt(20));
        QCOMPARE(f.CelkemCarrier(), Currency::fromInt(30));
        Esc();
    });
}

void tst_uAwb::cancelledExportChoiceDoesNothing()
{
    const ReportProgramFolder folder;
    PrintCapture hook;
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    RunForm(form, [&](TfAwb& f) {
        // The choice is answered by its own dialog; cancelled, nothing is printed.
        {
            // This runner answers the choice that opens during the click. It lives in an inner
            // block, so it is gone again before the form is driven further.
            TModalRunnerScope choice([](TFormVx& dialog) { dialog.Cancel(); });
            QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        }
        QVERIFY(hook.calls.isEmpty());
        QCOMPARE(f.CHGSCode(), chgsNull);
        // Confirmed with "PDF" preselected: the export goes to the driver as PDF.
        {
            TModalRunnerScope choice([](TFormVx& dialog) { dialog.Confirm(); });
            QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        }
        QCOMPARE(hook.calls.size(), 1);
        QCOMPARE(hook.calls.first().mode, ttExportPDF);
        // A nested modal dialog leaves the form inactive here, as no window manager reactivates it.
        Focus(f.ControlOf(QStringLiteral("NameShipper")));
        Esc();
    });
}

void tst_uAwb::formFreedWithTheFocusInAGridLine()
{
    // The grid loses the focus while the form's base class frees the controls, after the
    // tables are gone: the form must no longer act on focus changes then (a sanitizer build
    // reports the use of the freed tables otherwise).
    auto form = std::make_unique<TfAwb>();
    // The form is on the heap so that the test can pick the moment of its end. Nothing is checked
    // after that: the test passes if the destruction itself goes through.
    OpenAwbDocument(*form, SmallDocument());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Focus(form->DBGridVx1);
    // Insert starts a line in the grid, so at the end there is both a focus to lose and a row not
    // yet posted, which leaving the grid would normally post.
    QTest::keyClick(form->DBGridVx1, Qt::Key_Insert);
    QCOMPARE(form->mdGoods->state(), dsInsert);
    form.reset();
}

// Each detail page's navigator is 178 x 22 and ends where its grid ends.
void tst_uAwb::detailNavigatorsStandUnderTheirGridsRightEnd()
{
    TfAwb form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const std::pair<TDBNavigatorVx*, QWidget*> pages[] = {{form.DBNavigatorV1, form.DBGridVx1},
        {form.DBNavigatorV2, form.DBGridVx2}, {form.DBNavigatorVx1, form.GridDim}};
    // The pairs stand in the order of the pages, so one index serves for both. A page is laid out
    // once it is shown, which is why each is brought up before measuring.
    for (int i = 0; i < 3; ++i) {
        form.PageControl2->setCurrentIndex(i);
        const auto [nav, grid] = pages[i];
        QTRY_VERIFY(nav->isVisible());
        QCOMPARE(nav->size(), QSize(178, 22));
        QCOMPARE(nav->VisibleButtons(), (TButtonSet{nbInsert, nbDelete, nbCancel}));
        // The caption is checked although this button is not among the visible ones.
        QCOMPARE(nav->Button(nbEdit)->text(), QStringLiteral("-"));
        // Grid and navigator may sit in different parents, so both rectangles are converted to the
        // form's coordinates before their edges are compared.
        const QRect g(grid->mapTo(&form, QPoint(0, 0)), grid->size());
        const QRect n(nav->mapTo(&form, QPoint(0, 0)), nav->size());
        QCOMPARE(n.right(), g.right());
        QVERIFY(n.top() > g.bottom());
    }
    form.hide();
}

// The other charges show whole, heads included, across the page.
void tst_uAwb::otherChargesGridTakesThePagesWidth()
{
    TfAwb form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.PageControl2->setCurrentWidget(form.tsOtherCharges);
    QTRY_VERIFY(form.DBGridVx2->isVisible());
    // Up to 20 pixels are left for the margins of the page. The scroll bar's maximum of 0 then
    // says that all columns fit without scrolling.
    QVERIFY2(form.DBGridVx2->width() >= form.tsOtherCharges->width() - 20,
        qPrintable(QStringLiteral("grid %1 of page %2")
                       .arg(form.DBGridVx2->width())
                       .arg(form.tsOtherCharges->width())));
    QCOMPARE(form.DBGridVx2->horizontalScrollBar()->maximum(), 0);
    form.hide();
}

void tst_uAwb::withBackgroundIsRemembered()
{
    ProgramFolderFixture folder;
    // Supplies the path of the form-state file, so it has to exist before the first form is made
    // and until the last one is gone.
    TTab tab(nullptr, folder.path());
    {
        // The block ends the form's life, and with it the state is written. Reading the file
        // inside the block would be too early.
        TfAwb form;
        QVERIFY(!form.JvCheckBox1->isChecked());
        form.JvCheckBox1->setChecked(true);
    }
    IniFile ini(tab.FormStateFile());
    const QString stored
        = ini.readString(QStringLiteral("fAwb"), QStringLiteral("Panel1.JvCheckBox1.<P>.Checked"), {});
    QVERIFY2(stored == QLatin1String("1") || stored.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0,
        qPrintable(stored));
    // The second form starts from the file alone, which shows that the key written is also the key
    // read.
    TfAwb again;
    QVERIFY(again.JvCheckBox1->isChecked());
}

void tst_uAwb::tabOrderRunsThroughTheColumns()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    RunForm(form, [&](TfAwb& f) {
        // Each column from top to bottom, the columns from left to right.
        const QStringList expected = {QStringLiteral("NameShipper"), QStringLiteral("StreetShipper"),
            QStringLiteral("ZIPShipper"), QStringLiteral("CityShipper"), QStringLiteral("CountryShipper"),
            QStringLiteral("NoteShipper"), QStringLiteral("ShippersAccountNo"),
            QStringLiteral("AccountingInfo"), QStringLiteral("HandlingInfo"),
            QStringLiteral("AmountOfInsurance")};
        Focus(f.ControlOf(expected.first()));
        for (int i = 1; i < expected.size(); ++i) {
            // A memo takes a plain Tab as text, so Ctrl+Tab is needed to leave it; the edits are
            // left with Tab alone.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                qobject_cast<DbMemo*>(QApplication::focusWidget()) ? Qt::ControlModifier : Qt::NoModifier);
            QCOMPARE(QApplication::focusWidget(), f.ControlOf(expected[i]));
        }
        // The last edit of the prices leads to the detail pages.
        QVERIFY(f.ControlOf(QStringLiteral("MAWB"))->nextInFocusChain() != nullptr);
        Focus(f.ControlOf(QStringLiteral("DataRD_13")));
        // In the prices the order goes across, from the prepaid box to the collect box beside it,
        // not down one side first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.ControlOf(QStringLiteral("ppWeightCharge")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.ControlOf(QStringLiteral("ccWeightCharge")));
        Focus(f.ControlOf(QStringLiteral("UseAsAgreed")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A widget is not its own ancestor, so the page control itself is allowed for separately
        // from the controls inside it.
        QVERIFY(f.PageControl2->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == f.PageControl2);
        Esc();
    });
}

// A line that a grid's table holds (posted or being typed) with these texts.
bool HasLine(const DataSet& ds, const QList<QPair<const char*, QString>>& cells)
{
    // Compares all the given cells through a reader passed in, so the same test serves for the row
    // being typed and for the stored ones. The cells must match within one row; hits spread over
    // several rows do not count.
    auto matches = [&](const std::function<QString(const Field*)>& text) {
        for (const auto& [field, value] : cells)
            if (text(ds.fieldByName(QLatin1String(field))) != value)
                return false;
        return true;
    };
    // A row still being typed is only in the edit buffer, so it is looked at first, and only while
    // the table is being edited.
    if (ds.isEditing() && matches([](const Field* f) { return f->asString(); }))
        return true;
    // The stored values are compared as plain text, without display format: a typed "250" is
    // found, whatever decimals the grid would show.
    for (int i = 0; i < ds.recordCount(); ++i)
        if (matches([&](const Field* f) { return ds.value(i, f).toString(); }))
            return true;
    return false;
}

// Types key by key into whatever has the focus, a Tab between the cells.
void TypeCells(const QStringList& cells)
{
    // The focus is asked for anew with each key, because the first character can open a cell's
    // editor, which then takes the rest. Only Latin-1 characters can be typed this way.
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (QChar c : cells[i])
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
}

void tst_uAwb::newLineTakesTheKeysAndEnterPressesNoButton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("withGoods");
    // The names stand in the order in which Tab visits the cells of a new dimension line; the
    // values below belong to them one by one.
    const QStringList dims = {"TW", "Pcs", "Length", "Breadth", "Height"};
    const QStringList dimValues = {"250", "3", "120", "80", "100"};
    QTest::newRow("goods") << 0 << QStringList{"PCS", "Weight"} << QStringList{"3", "250"} << true;
    QTest::newRow("other charges") << 1 << QStringList{"Code", "Price"} << QStringList{"XYZ", "5"} << true;
    QTest::newRow("dimensions, no goods") << 2 << dims << dimValues << false;
    QTest::newRow("dimensions, with goods") << 2 << dims << dimValues << true;
}

// The navigator's Insert puts the keys into the new line, whichever field had the focus; Enter
// at the end of the line stays in the grid.
void tst_uAwb::newLineTakesTheKeysAndEnterPressesNoButton()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, typed);
    QFETCH(bool, withGoods);
    TfAwb form;
    QString document = SmallDocument();
    if (!withGoods)
        document.remove(QRegularExpression(QStringLiteral("Header_2[^\\n]*\\n")));
    OpenAwbDocument(form, document);
    QStringList pressed;
    // Each push button of the form reports its name when clicked. An Enter that slipped out of the
    // grid and set off a button would show up in this list.
    for (QPushButton* b : form.findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, &form, [&pressed, b] { pressed << b->objectName(); });
    const int goodsLines = form.mdGoods->recordCount();
    // The new line is a change.
    DialogAnswerer dlg{{QStringLiteral("Save changes ?"), QStringLiteral("&No")}};
    RunForm(form, [&](TfAwb& f) {
        // The indicators follow the payment mode, and the focus is put on that combo next. If the
        // typed keys stayed there, they could change the mode, and with it these four texts.
        const QStringList indicators = {MasterText(f, "DataRD_9"), MasterText(f, "DataRD_10"),
            MasterText(f, "DataRD_11"), MasterText(f, "DataRD_12")};
        Focus(f.ControlOf(QStringLiteral("DataRD_8")));
        QWidget* pages[] = {f.tsGoods, f.tsOtherCharges, f.tsDimensions};
        TDBNavigatorVx* navigators[] = {f.DBNavigatorV1, f.DBNavigatorV2, f.DBNavigatorVx1};
        TDBGridVx* grids[] = {f.DBGridVx1, f.DBGridVx2, f.GridDim};
        MemTable* tables[] = {f.mdGoods, f.mdOtherCharges, f.mdDim};
        f.PageControl2->setCurrentWidget(pages[page]);
        QTest::mouseClick(navigators[page]->Button(nbInsert), Qt::LeftButton);
        // The focus may arrive a little after the click, either in the grid or in the editor
        // inside it. Typing before that would send the keys to the old control.
        QTRY_VERIFY_WITH_TIMEOUT(grids[page]->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == grids[page],
            30000);
        TypeCells(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(f.isVisible());
        QCOMPARE(pressed, QStringList());
        QCOMPARE(f.PageControl2->currentWidget(), pages[page]);
        QList<QPair<const char*, QString>> owned;
        QList<QByteArray> names;
        // The pairs below hold bare pointers into these byte arrays, so the list is filled first
        // and has to live as long as they are used.
        for (const QString& n : fields)
            names.append(n.toLatin1());
        for (int i = 0; i < fields.size(); ++i)
            owned.append({names[i].constData(), typed[i]});
        QVERIFY(HasLine(*tables[page], owned));
        // Neither a new charge nor a new dimension line may add to the goods, not even when the
        // goods table is empty.
        if (page != 0)
            QCOMPARE(f.mdGoods->recordCount(), goodsLines);
        QCOMPARE((QStringList{MasterText(f, "DataRD_9"), MasterText(f, "DataRD_10"),
                     MasterText(f, "DataRD_11"), MasterText(f, "DataRD_12")}),
            indicators);
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(!form.isVisible());
    QVERIFY(dlg.done());
}

void tst_uAwb::formOpensInTheShippersName()
{
    TfAwb form;
    OpenAwbDocument(form, QString());
    RunForm(form, [&](TfAwb& f) {
        // Nothing sets the focus here: the form itself has to put it there once it is shown, so
        // the check waits for it.
        QTRY_COMPARE_WITH_TIMEOUT(
            QApplication::focusWidget(), f.ControlOf(QStringLiteral("NameShipper")), 30000);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kavrel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(MasterText(f, "NameShipper"), QStringLiteral("Kavrel"));
    });
}

// Each memo on a text field stops at the field's size, for typing and pasting alike; the
// document keeps what the memo shows.
void tst_uAwb::memosStopAtTheirFieldSize()
{
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    RunForm(form, [&](TfAwb& f) {
        for (const char* name : {"Goods", "AccountingInfo", "HandlingInfo"}) {
            auto* memo = qobject_cast<DbMemo*>(f.ControlOf(QLatin1String(name)));
            QVERIFY(memo);
            const int size = f.md1->fieldByName(QLatin1String(name))->size();
            QCOMPARE(memo->maxStoredLength(), size);
            // The goods memo stands on one of the detail pages, and a control on a hidden page
            // cannot take the focus.
            if (memo == f.memoGoods)
                f.PageControl2->setCurrentWidget(f.tsGoods);
            Focus(memo);
            memo->selectAll();
            // The line feed counts as two characters once stored. With size - 3 letters before it,
            // size - 1 are used up, and of the pasted "bcdef" only the "b" fits. The typed "gh"
            // then finds no room.
            QApplication::clipboard()->setText(
                QString(size - 3, QLatin1Char('a')) + QStringLiteral("\nbcdef"));
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClicks(memo, QStringLiteral("gh"));
            QCOMPARE(memo->toPlainText(), QString(size - 3, QLatin1Char('a')) + QStringLiteral("\nb"));
            // Leaving the memo writes its text to the field, which must equal the shown text with
            // its line ends converted.
            QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(MasterText(f, name), DbMemo::toStoredText(memo->toPlainText()));
        }
    });
}

void tst_uAwb::changedDimensionFactorIsAChange_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("cwTotal");
    // Saved with the factor 166.6667: 3 pieces of 120 x 80 x 100 cm (2.88 m3), TW 250.
    const QString saved = QStringLiteral("CWTotal=480\tVolTotal=2,88");
    QTest::newRow("same factor") << QByteArray() << saved << false << "480";
    // The volume weight is 2.88 * 166.6667 = 480 with the old factor and 2.88 * 200 = 576 with the
    // new. Both exceed the actual weight of 250 and so become the total. Without stored totals
    // there is nothing to differ from, and the new figure is no change.
    QTest::newRow("factor 200") << QByteArray("DimFactor=200\r\n") << saved << true << "576";
    QTest::newRow("factor 200, no totals stored")
        << QByteArray("DimFactor=200\r\n") << QString() << false << "576";
}

// The dimension lines of a saved waybill are worked out with the current factor as it opens;
// when the stored totals (what "AS VOL" prints) differ, the form holds an unsaved change.
void tst_uAwb::changedDimensionFactorIsAChange()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, stored);
    QFETCH(bool, changed);
    QFETCH(QString, cwTotal);
    CzechDocumentsScope czech;
    ProgramFolderFixture folder;
    // The order counts: the settings file is written first, then the data module is made on that
    // folder, and the form comes last, because it works with the factor while opening the
    // document.
    folder.writeFile(QStringLiteral("KavrelApp.ini"), "[setApp]\r\n" + settings);
    TTab tab(nullptr, folder.path());
    TfAwb form;
    OpenAwbDocument(form,
        AwbLine("Header_1", {QStringLiteral("Identification=1"), stored})
            + AwbLine("Header_4",
                {QStringLiteral("Pcs=3"), QStringLiteral("Length=120"), QStringLiteral("Breadth=80"),
                    QStringLiteral("Height=100"), QStringLiteral("TW=250")}));
    // The form has not been shown at this point, so the mark comes from opening alone.
    QCOMPARE(form.Zmena(), changed);
    QCOMPARE(MasterText(form, "CWTotal"), cwTotal);
    QCOMPARE(MasterText(form, "VolTotal"), QStringLiteral("2,88"));
}

// Opened after the factor changed, the waybill tells the clerk once that its figures follow
// the current factor; the goods line carried from the dimensions follows too, so a print
// before closing shows one set of figures.
void tst_uAwb::recomputedFiguresAreToldAndPrintedAsOneSet()
{
    CzechDocumentsScope czech;
    ReportProgramFolder folder;
    // The factor is set before the document is opened, since opening is what recomputes the
    // figures.
    folder.settings([](TAppNG& s) { s.DimFactor = Currency::fromInt(200); });
    PrintCapture hook;
    TfAwb form;
    OpenAwbDocument(form,
        AwbLine(
            "Header_1", {QStringLiteral("Identification=1"), QStringLiteral("CWTotal=480\tVolTotal=2,88")})
            + AwbLine("Header_2",
                {QStringLiteral("PCS=3"), QStringLiteral("Weight=250"),
                    QStringLiteral("ChargeableWeight=480"), QStringLiteral("RateCharge=2")})
            + AwbLine("Header_4",
                {QStringLiteral("Pcs=3"), QStringLiteral("Length=120"), QStringLiteral("Breadth=80"),
                    QStringLiteral("Height=100"), QStringLiteral("TW=250")}));
    DialogAnswerer dlg;
    // The answer is ready before the form runs, because the notice comes up by itself, with no key
    // pressed. Its text names both the new weight and the saved one.
    dlg.answer(QStringLiteral("follow the current dimension factor 200: 576 kg, 2,88 cbm (saved with 480 kg"),
        QStringLiteral("OK"));
    RunForm(form, [&](TfAwb& f) {
        QTRY_VERIFY(dlg.done());
        QCOMPARE(Cell(*f.mdGoods, 0, "ChargeableWeight"), QStringLiteral("576"));
        // The goods line was saved with 480, the same as the old total, and follows to 576. At a
        // rate of 2 its total becomes 1152.
        QCOMPARE(Cell(*f.mdGoods, 0, "Total"), QStringLiteral("1152,00"));
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
        QCOMPARE(hook.calls.size(), 1);
        // Gathers the text of all objects on all printed pages, so that the old weight is searched
        // for everywhere and not just in the one line that shows the new.
        QStringList texts;
        for (const ReportPreparedPage& page : hook.calls[0].doc.pages)
            for (const ReportPreparedObject& o : page.objects)
                texts << o.textForCopy(QString());
        const QString printed = texts.join(QLatin1Char('\n'));
        QVERIFY2(printed.contains(QStringLiteral("AS VOL: 576 KG")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("480")), qPrintable(printed));
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
        Esc();
    });
    QVERIFY(dlg.done());
    // The two boxes are the notice and the question on closing; a notice repeated by the print
    // would make a third.
    QCOMPARE(dlg.shown().size(), 2); // told once
}

void tst_uAwb::cancelledNewLineIsNoChange_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("goods") << 0;
    QTest::newRow("other charges") << 1;
}

// A new goods or other-charge line cancelled before it was posted leaves nothing to save.
void tst_uAwb::cancelledNewLineIsNoChange()
{
    QFETCH(int, page);
    TfAwb form;
    OpenAwbDocument(form, SmallDocument());
    DialogAnswerer dlg;
    RunForm(form, [&](TfAwb& f) {
        f.PageControl2->setCurrentIndex(page);
        TDBNavigatorVx* nav = page == 0 ? f.DBNavigatorV1 : f.DBNavigatorV2;
        QTest::mouseClick(nav->Button(nbInsert), Qt::LeftButton);
        // Cancel takes the line back before a value was typed or the row posted, so the mark must
        // be as it was after opening. No answer is prepared for the Esc that follows.
        QTest::mouseClick(nav->Button(nbCancel), Qt::LeftButton);
        QVERIFY(!f.Zmena());
        Focus(f.ControlOf(QStringLiteral("HAWB")));
        Esc();
    });
    QVERIFY(!form.isVisible());
    QVERIFY(dlg.done());
}

KV_APPLICATION_OBJECT_TEST_MAIN(tst_uAwb)
#include "tst_uAwb.moc"
