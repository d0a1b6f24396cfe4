// The FBL form on real widgets in a real modal run: change tracking and closing with the
// answer seam, the remembered entries in "FS.ini" across forms and restarts, the template
// choice, and printing, preview and export up to the report driver.

#include "uFbl.h"

#include "AppUtilsVx.h"
#include "ApplicationObjectTestMain.h"
#include "GraphicsVx.h"
#include "StylesVx.h"
#include "DialogAnswerer.h"
#include "DocumentForm.h"
#include "PrintCapture.h"
#include "ProgramFolderFixture.h"
#include "ReportProgramFolder.h"
#include "core/IniFile.h"
#include "data/MemTable.h"
#include "gui/DbComboBox.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "gui/DbRadioGroup.h"
#include "gui/FormStateStore.h"
#include "uAwbUtils.h"
#include "uInputValueVx.h"
#include "uExceptionHandler.h"
#include "uTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Asked afresh for each key, because a key such as Tab or Enter may have moved the focus since the
// last one.
QWidget* Focused()
{
    return QApplication::focusWidget();
}

// A key goes where the keyboard is: an open pop-up list, else the focused control.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // QTest::keyClick delivers straight to the widget it is given and does not look for an open
    // pop-up itself, so the choice is made here. A failed check returns from this function alone:
    // the test is marked as failed, but its next steps still run.
    QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : Focused();
    QVERIFY2(w, "no widget has the focus");
    QTest::keyClick(w, Qt::Key(key), mods);
}

// Types a text into the focused control key by key (also letters outside ASCII).
void Type(const QString& text)
{
    // The focus is looked up for each character, so text follows a focus change in mid-word.
    // Unlike Key, this ignores an open pop-up list: letters belong to the edit behind it.
    for (QChar c : text) {
        QWidget* w = Focused();
        QVERIFY(w);
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        // Such a letter has no plain key code, so the event carries it as text under Key_unknown.
        // For "Děčín" the D and the n go through keyClick, while ě, č and í are sent this way,
        // press and release each.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Opens the document of these fields as the main window does (TfFbl::OpenDocument).
void LoadDocument(TfFbl& form, const QList<QPair<QString, QString>>& fields)
{
    // Builds one record in a scratch table with the form's field definitions and hands over its
    // written form. An empty field list still gives one record with no value set, which differs
    // from a form that never had this call and starts without a record.
    MemTable document(FblMasterFieldDefs());
    document.open();
    document.append();
    for (const auto& f : fields)
        document.fieldByName(f.first)->setAsString(f.second);
    // The record has to be posted before the table is written out, since until then it is still
    // being edited.
    document.post();
    form.OpenDocument(WriteFblDocument(document));
}

} // namespace

// Each test runs against its own program folder and its own data module, so FS.ini, templates and
// settings changed by one test do not reach the next. Forms are locals of the test functions and
// are therefore gone before cleanup releases the module and the folder.
class TestFbl : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;
    // Built on the path of m_folder, so it must be created after the folder and released before
    // it. The order of the two members gives the same sequence on destruction.
    std::unique_ptr<TTab> m_tab;

    // Used by init and by the restart test. The assignment builds the new module before it
    // releases an old one, so a caller that wants a true restart resets m_tab first.
    void startDataModule() { m_tab = std::make_unique<TTab>(nullptr, m_folder->path()); }

private Q_SLOTS:
    // Qt Test calls this before each test function and, for tests with data, before each row. The
    // templates are copied before the data module starts on the folder.
    void init()
    {
        m_folder = std::make_unique<ProgramFolderFixture>();
        CopyShippedTemplates(QDir(m_folder->path()).filePath(QStringLiteral("reports")));
        startDataModule();
    }
    // Runs after each test or row, also after a failed one. The module goes first because it works
    // in the folder.
    void cleanup()
    {
        m_tab.reset();
        m_folder.reset();
    }

    void looksAsDesigned()
    {
        TfFbl form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Bill of Lading"));
        QCOMPARE(form.Position(), poScreenCenter);
        QVERIFY(form.HasMinimizeButton());
        QVERIFY(!form.HasMaximizeButton());
        // The count must agree with the stored property paths, which storedPropertyPaths checks by
        // position against this same list.
        QCOMPARE(form.MruEdits().size(), 31);
        QCOMPARE(form.PageControl1()->currentIndex(), 0);
        QStringList pages;
        for (int i = 0; i < form.PageControl1()->count(); ++i)
            pages << form.PageControl1()->tabText(i);
        QCOMPARE(pages, (QStringList{"Consignor", "Consigned to order of", "Notify address", "Agent"}));
        QVERIFY(!form.Edit(QStringLiteral("Agent_name"))->isEnabled());
        QVERIFY(!form.blno()->mruEnabled());
        QCOMPARE(form.DBCBETemplate()->currentText(), QStringLiteral("FIATA"));
        // Template keys count from 1 while the combo box index counts from 0: FIATA is index 0 and
        // key 1, KTV is index 2 and key 3.
        QCOMPARE(form.TemplateKey(), 1);
        QVERIFY(!form.JvCheckBox1()->isChecked());
        QCOMPARE(form.Insurance()->items(),
            (QStringList{"<-->", "not covered", "Covered according to attached Policy"}));
        QVERIFY(form.md1->active());
        // The window fits a 1366 x 768 screen with its frame.
        QVERIFY(form.width() <= 1366 - 16);
        // The limits come to 1350 by 708 pixels. The height is put into the message so that a
        // failure shows by how much the window has grown.
        QVERIFY2(form.height() <= 768 - 60, qPrintable(QString::number(form.height())));
    }

    // n is the number in the control name, counted from 1. The rows include neighbours on both
    // sides of a container change, 15 and 16 across two pages, 25 and 26 across two group boxes,
    // so a list shifted by one entry is noticed.
    void storedPropertyPaths_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::newRow("consignor") << 1
                                   << "GroupBox1.PageControl1.TabSheet1.DBEditEh1.<P>.MRUList.Items.Strings"
                                   << "Consignor_1";
        QTest::newRow("consigned to order")
            << 6 << "GroupBox1.PageControl1.TabSheet2.DBEditEh6.<P>.MRUList.Items.Strings"
            << "ConsignedOrder_1";
        QTest::newRow("notify") << 15
                                << "GroupBox1.PageControl1.TabSheet3.DBEditEh15.<P>.MRUList.Items.Strings"
                                << "NotifyAdr_5";
        QTest::newRow("agent") << 16
                               << "GroupBox1.PageControl1.TabSheet4.DBEditEh16.<P>.MRUList.Items.Strings"
                               << "Agent_name";
        QTest::newRow("port of loading") << 23 << "GroupBox2.DBEditEh23.<P>.MRUList.Items.Strings"
                                         << "PortOfLoading";
        QTest::newRow("port of delivery") << 25 << "GroupBox2.DBEditEh25.<P>.MRUList.Items.Strings"
                                          << "PlaceOfDelivery";
        QTest::newRow("declaration") << 26 << "GroupBox5.DBEditEh26.<P>.MRUList.Items.Strings"
                                     << "text1";
        QTest::newRow("originals") << 31 << "GroupBox5.DBEditEh31.<P>.MRUList.Items.Strings"
                                   << "NumberOriginal";
    }
    // The path serves as the key under which an edit's entries are stored in FS.ini, so a renamed
    // control or a changed parent would lose what users have already collected.
    void storedPropertyPaths()
    {
        QFETCH(int, n);
        QFETCH(QString, path);
        QFETCH(QString, field);
        TfFbl form;
        QCOMPARE(form.PropStorageEh1().storedProps().size(), 31);
        // The paths and the edits are parallel lists in the same order. Row 23 reads index 22 of
        // both and expects the path of DBEditEh23, the field PortOfLoading and the object name
        // DBEditEh23.
        QCOMPARE(form.PropStorageEh1().storedProps().at(n - 1), path);
        QCOMPARE(form.MruEdits().at(n - 1)->dataField(), field);
        QCOMPARE(form.MruEdits().at(n - 1)->objectName(), QStringLiteral("DBEditEh%1").arg(n));
        QVERIFY(form.MruEdits().at(n - 1)->mruEnabled());
    }

    void closingWithoutChangesAsksNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("OK") << "ok";
        QTest::newRow("Ctrl+Enter") << "ctrl-enter";
    }
    // Loading a document must not count as a change by itself; otherwise each of the three ways
    // out would raise the question.
    void closingWithoutChangesAsksNothing()
    {
        QFETCH(QString, how);
        TfFbl form;
        LoadDocument(form, {{"PortOfLoading", "Hamburg"}});
        DialogAnswerer boxes; // any question fails the test
        RunForm(form, [&](TfFbl& f) {
            f.Edit(QStringLiteral("Consignor_1"))->setFocus();
            if (how == QLatin1String("esc"))
                Key(Qt::Key_Escape);
            else if (how == QLatin1String("ok"))
                QTest::mouseClick(f.btnOk(), Qt::LeftButton);
            else
                Key(Qt::Key_Return, Qt::ControlModifier);
            // Checked right after the key or click, with no waiting: the form has to be closed by
            // the time the event returns.
            QVERIFY(!f.isVisible());
        });
        QVERIFY(boxes.done());
        QVERIFY(!form.Res());
    }

    // The answers are button captions with their accelerator marks, as the message box holds them.
    void closingAfterAChange_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("res");
        QTest::newRow("Yes") << "&Yes" << true;
        QTest::newRow("No") << "&No" << false;
    }
    void closingAfterAChange()
    {
        QFETCH(QString, answer);
        QFETCH(bool, res);
        TfFbl form;
        LoadDocument(form, {}); // every field empty: Yes saves without any field check
        DialogAnswerer boxes;
        boxes.answer(QStringLiteral("Save changes?"), answer);
        RunForm(form, [&](TfFbl& f) {
            f.Edit(QStringLiteral("PortOfLoading"))->setFocus();
            Type(QStringLiteral("Děčín"));
            // Leaving the edit hands the typed text to the field. Without this step the Escape
            // below would meet an unfinished entry, and in these edits Escape then drops the text
            // instead of closing the form.
            Key(Qt::Key_Tab);
            QVERIFY(f.Zmena());
            Key(Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        QVERIFY(boxes.done());
        QCOMPARE(boxes.last().text, QStringLiteral("Save changes?"));
        // The filter keeps captions with at least one visible character, so blank entries in the
        // captured list do not disturb the comparison.
        QCOMPARE(boxes.last().buttons.filter(QRegularExpression(QStringLiteral("\\S"))),
            (QStringList{"&Yes", "&No", "&Back"}));
        QCOMPARE(form.Res(), res);
        // The Yes row requires that the record has been posted. For the No row the state is left
        // open.
        QCOMPARE(form.md1->state(), res ? dsBrowse : form.md1->state());
        // Holds for both answers: No makes Res false but does not roll the typed value back in the
        // form's own table. The caller has to go by Res, not by the content of md1.
        QCOMPARE(form.md1->fieldByName(QStringLiteral("PortOfLoading"))->asString(), QStringLiteral("Děčín"));
    }

    // The two prepared answers are used in turn. After Back the change must still be pending, or
    // the second click on OK would close the form without asking and leave an answer over.
    void backKeepsTheFormOpen()
    {
        TfFbl form;
        LoadDocument(form, {{"OceanVessel", "MSC Anna"}});
        DialogAnswerer boxes;
        boxes.answer(QStringLiteral("Save changes?"), QStringLiteral("&Back"));
        boxes.answer(QStringLiteral("Save changes?"), QStringLiteral("&Yes"));
        RunForm(form, [&](TfFbl& f) {
            f.Edit(QStringLiteral("OceanVessel"))->setFocus();
            // Puts the cursor behind the loaded text, so that "MSC Anna" becomes "MSC Anna II" and
            // the name is not overwritten.
            Key(Qt::Key_End);
            Type(QStringLiteral(" II"));
            // No Tab comes before the click, so the way through OK itself has to bring the text
            // still being typed into the document.
            QTest::mouseClick(f.btnOk(), Qt::LeftButton);
            QVERIFY(f.isVisible());
            QTest::mouseClick(f.btnOk(), Qt::LeftButton);
            QVERIFY(!f.isVisible());
        });
        QVERIFY(boxes.done());
        QVERIFY(form.Res());
        QCOMPARE(
            form.md1->fieldByName(QStringLiteral("OceanVessel"))->asString(), QStringLiteral("MSC Anna II"));
    }

    // The lock spans edit, assignment and post, and none of them may raise Zmena. Once it is
    // lifted, a bare edit() raises it, before any value has changed.
    void changesUnderLockEventAreNotRecorded()
    {
        TfFbl form;
        LoadDocument(form, {});
        form.SetLockEvent(true);
        form.md1->edit();
        form.md1->fieldByName(QStringLiteral("blno"))->setAsString(QStringLiteral("BL-1"));
        form.md1->post();
        form.SetLockEvent(false);
        QVERIFY(!form.Zmena());
        form.md1->edit();
        QVERIFY(form.Zmena());
        // Takes the record out of the edit state before the form is destroyed.
        form.md1->cancel();
    }

    // With no record loaded, the first keys have to create one. The check for exactly one record
    // also catches a second one appended on the way, for example when Enter leaves the line or the
    // form closes.
    void typingIntoAnEmptyTableIsAChange()
    {
        TfFbl form; // no record at all
        DialogAnswerer boxes{{QStringLiteral("Save changes?"), QStringLiteral("&Yes")}};
        RunForm(form, [&](TfFbl& f) {
            f.Edit(QStringLiteral("Consignor_1"))->setFocus();
            Type(QStringLiteral("Zásilkáři s.r.o."));
            Key(Qt::Key_Return);
            QVERIFY(f.Zmena());
            Key(Qt::Key_Escape);
        });
        QVERIFY(boxes.done());
        QVERIFY(form.Res());
        QCOMPARE(form.md1->recordCount(), 1);
        QCOMPARE(form.md1->fieldByName(QStringLiteral("Consignor_1"))->asString(),
            QStringLiteral("Zásilkáři s.r.o."));
    }

    void rememberedEntryIsOfferedInTheNextFormAndAfterARestart()
    {
        {
            TfFbl form;
            LoadDocument(form, {});
            DialogAnswerer boxes{{QStringLiteral("Save changes?"), QStringLiteral("&No")}};
            RunForm(form, [](TfFbl& f) {
                f.Edit(QStringLiteral("PortOfLoading"))->setFocus();
                Type(QStringLiteral("Hamburg"));
                // Finishes the entry. An Escape in the unfinished edit would drop "Hamburg" before
                // it could be remembered.
                Key(Qt::Key_Tab);
                Key(Qt::Key_Escape);
            });
            QVERIFY(boxes.done());
        } // freed: the lists go to FS.ini, also though the document was not saved
        // The name is joined without a separator, so path() has to end with one.
        const QString fs = m_folder->path() + QStringLiteral("FS.ini");
        QVERIFY(QFile::exists(fs));
        {
            // Reads the raw entry: the section is fFbl, the key is the stored property path of
            // edit 23, and the value is the item in double quotes. A missing key yields the empty
            // default and fails the comparison.
            IniFile ini(fs);
            QCOMPARE(ini.readString(QStringLiteral("fFbl"),
                         QStringLiteral("GroupBox2.DBEditEh23.<P>.MRUList.Items.Strings"), {}),
                QStringLiteral("\"Hamburg\""));
        }

        // Runs the same checks in a second form under the same data module and again after the
        // restart. It must leave the remembered list as it found it, because the second run
        // expects "Hamburg" as the single entry once more.
        const auto offered = [](TfFbl& form) {
            TfFbl* f = &form;
            DialogAnswerer boxes{{QStringLiteral("Save changes?"), QStringLiteral("&No")}};
            LoadDocument(*f, {});
            RunForm(*f, [](TfFbl& g) {
                DbLineEdit* port = g.Edit(QStringLiteral("PortOfLoading"));
                port->setFocus();
                QCOMPARE(port->mruItems(), QStringList{QStringLiteral("Hamburg")});
                // Lower case on purpose: "ha" has to find "Hamburg" whatever the case of the
                // letters.
                QTest::keyClicks(port, QStringLiteral("ha"));
                QVERIFY(port->isMruDroppedDown());
                QAbstractItemView* popup = port->findChild<QCompleter*>()->popup();
                QCOMPARE(popup->model()->rowCount(), 1);
                QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("Hamburg"));
                // Other edits do not offer it.
                QVERIFY(g.Edit(QStringLiteral("PortOfDischarge"))->mruItems().isEmpty());
                // Three Escapes do three different things, one layer at a time. Key sends the
                // first to the open pop-up and the later ones to the focused edit. Dropping "ha"
                // before the form closes also keeps it out of the remembered entries.
                Key(Qt::Key_Escape); // closes the list
                QVERIFY(!port->isMruDroppedDown());
                QCOMPARE(port->text(), QStringLiteral("ha"));
                Key(Qt::Key_Escape); // drops the typed text
                QCOMPARE(port->text(), QString());
                Key(Qt::Key_Escape); // closes the form
                QVERIFY(!g.isVisible());
            });
        };
        {
            TfFbl next;
            offered(next);
        }
        // A restart: a new data module over the same program folder.
        m_tab.reset();
        startDataModule();
        {
            TfFbl afterRestart;
            offered(afterRestart);
        }
    }

    void templateAndBackgroundAreNotRemembered()
    {
        {
            // The inner scope destroys the form before the next one is created, so whatever a form
            // stores at its end would already be there for the second to read.
            TfFbl form;
            form.DBCBETemplate()->setCurrentIndex(2);
            form.JvCheckBox1()->setChecked(true);
        }
        TfFbl again;
        QCOMPARE(again.DBCBETemplate()->currentText(), QStringLiteral("FIATA"));
        QVERIFY(!again.JvCheckBox1()->isChecked());
        QFile fs(m_folder->path() + QStringLiteral("FS.ini"));
        // The file need not exist, since nothing was typed here; in that case the defaults checked
        // above are the whole test. The search is for bare control names, so it finds them in any
        // section or path.
        if (fs.open(QIODevice::ReadOnly)) {
            const QByteArray text = fs.readAll();
            QVERIFY(!text.contains("JvCheckBox1"));
            QVERIFY(!text.contains("DBCBETemplate"));
        }
    }

    // The margins differ for each template and each side, so a swap of left and top or of two
    // templates shows up at once. The background flag changes the file name but not the margins.
    void layoutFiles_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("FIATA") << 1 << false << "FIATA.fr3" << 11 << 12;
        QTest::newRow("FIATA background") << 1 << true << "FIATA_bcg.fr3" << 11 << 12;
        QTest::newRow("Morvane") << 2 << false << "Morvane.fr3" << 21 << 22;
        QTest::newRow("Morvane background") << 2 << true << "Morvane_bcg.fr3" << 21 << 22;
        QTest::newRow("KTV") << 3 << false << "KTV.fr3" << 31 << 32;
        QTest::newRow("KTV background") << 3 << true << "KTV_bcg.fr3" << 31 << 32;
    }
    void layoutFiles()
    {
        QFETCH(int, key);
        QFETCH(bool, background);
        QFETCH(QString, file);
        QFETCH(int, left);
        QFETCH(int, top);
        // Layout gets the settings as an argument, so this test needs neither a form nor the
        // settings of the data module.
        TAppNG s;
        s.LeftMarginFIATA = Currency::fromInt(11);
        s.TopMarginFIATA = Currency::fromInt(12);
        s.LeftMarginMorvane = Currency::fromInt(21);
        s.TopMarginMorvane = Currency::fromInt(22);
        s.LeftMarginKTV = Currency::fromInt(31);
        s.TopMarginKTV = Currency::fromInt(32);
        const TFblLayout l = TTiskFbl::Layout(key, background, s);
        QCOMPARE(l.FileName, file);
        QCOMPARE(l.LeftMargin, Currency::fromInt(left));
        QCOMPARE(l.TopMargin, Currency::fromInt(top));
    }

    void unknownLayoutIsAnInternalError()
    {
        // 4 is the first key past the three known templates. It must throw rather than fall back
        // to one of them.
        QVERIFY_THROWS_EXCEPTION(Exception, TTiskFbl::Layout(4, false, TAppNG{}));
    }

    // A missing template reaches the clerk as a message naming it; nothing is printed.
    void missingTemplateIsNamedToTheClerk()
    {
        // The template is removed from this test's own copy of the folder; init provides a full
        // set again for the next test.
        QVERIFY(QFile::remove(QDir(m_folder->path()).filePath(QStringLiteral("reports/KTV.fr3"))));
        // Declared ahead of the form so that it is in place for the whole run, in which the error
        // raised by the print button has to become a message.
        const TExceptionHandler handler(false);
        PrintCapture printed;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("The form template \"KTV.fr3\" is missing"), QStringLiteral("OK"));
        TfFbl form;
        LoadDocument(form, {{"blno", "OLD"}});
        RunForm(form, [&](TfFbl& f) {
            f.DBCBETemplate()->setCurrentIndex(2);
            f.JvCheckBox1()->setChecked(false);
            QTest::mouseClick(f.PrintBtn(), Qt::LeftButton);
            // Waits with the event loop running, because the message may be shown and answered
            // after the click has returned.
            QTRY_VERIFY(dlg.done());
            Key(Qt::Key_Escape);
        });
        QCOMPARE(printed.calls.size(), 0);
    }

    // templateIndex is the position in the combo box, counted from 0, and not the template key of
    // layoutFiles. The rows cover the three templates, both buttons and both accelerators.
    void printButtonsReachTheDriver_data()
    {
        QTest::addColumn<int>("templateIndex");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        // The mode is carried as an int, so the enum needs no registration as a meta type for the
        // data table.
        QTest::addColumn<int>("mode");
        QTest::newRow("print FIATA") << 0 << false << "print"
                                     << "FIATA.fr3" << int(ttPrint);
        QTest::newRow("preview morvane with background") << 1 << true << "preview"
                                                         << "Morvane_bcg.fr3" << int(ttPreview);
        QTest::newRow("print KTV by Alt+P") << 2 << false << "alt-p"
                                            << "KTV.fr3" << int(ttPrint);
        QTest::newRow("preview by Alt+V") << 0 << true << "alt-v"
                                          << "FIATA_bcg.fr3" << int(ttPreview);
    }
    void printButtonsReachTheDriver()
    {
        QFETCH(int, templateIndex);
        QFETCH(bool, background);
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(int, mode);
        // The settings are copied, changed and set back before the form exists. The value 3 must
        // come out again as the number of copies the driver receives, for print and preview alike.
        TAppNG s = m_tab->AppNG();
        s.TiskKopieBL = 3;
        m_tab->SetAppNG(s);
        PrintCapture printed;
        TfFbl form;
        LoadDocument(form, {{"blno", "OLD"}});
        RunForm(form, [&](TfFbl& f) {
            f.DBCBETemplate()->setCurrentIndex(templateIndex);
            f.JvCheckBox1()->setChecked(background);
            if (button == QLatin1String("print"))
                QTest::mouseClick(f.PrintBtn(), Qt::LeftButton);
            else if (button == QLatin1String("preview"))
                QTest::mouseClick(f.PreviewBtn(), Qt::LeftButton);
            else {
                // The text being typed goes into the document before it is printed.
                f.blno()->setFocus();
                // Selects "OLD" so that the typing replaces it; otherwise the field could end up
                // with both texts.
                f.blno()->selectAll();
                Type(QStringLiteral("NEW"));
                Key(button == QLatin1String("alt-p") ? Qt::Key_P : Qt::Key_V, Qt::AltModifier);
                // The accelerator presses the button visibly: the click comes a moment later.
                QTRY_COMPARE(printed.calls.size(), 1);
                QCOMPARE(f.md1->fieldByName(QStringLiteral("blno"))->asString(), QStringLiteral("NEW"));
                // Clears the change mark. No answer is prepared in this test, so the Escape below
                // has to close the form without a question.
                f.DoZmena(false);
            }
            Key(Qt::Key_Escape);
        });
        QCOMPARE(printed.calls.size(), 1);
        QCOMPARE(printed.last().files, QStringList{file});
        QCOMPARE(int(printed.last().mode), mode);
        QCOMPARE(printed.last().copies, 3);
    }

    // ttNull stands for a cancelled choice, after which the driver must not be called.
    void exportAsksForTheFormat_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("mode");
        QTest::newRow("PDF by Enter") << "enter" << int(ttExportPDF);
        QTest::newRow("HTML by Down, OK") << "down-ok" << int(ttExportHTML);
        QTest::newRow("Esc") << "esc" << int(ttNull);
    }
    // RunForm takes two callbacks here: the first works the form, the second the format dialog
    // that the click on ExportBtn opens on top of it.
    void exportAsksForTheFormat()
    {
        QFETCH(QString, choice);
        QFETCH(int, mode);
        PrintCapture printed;
        TfFbl form;
        LoadDocument(form, {});
        // Filled inside the dialog callback and compared after the run. If the dialog never
        // appears, the caption stays empty and the flag false, so the final checks fail instead of
        // passing unnoticed.
        QString caption;
        bool pdfPreselected = false;
        RunForm(
            form,
            [&](TfFbl& f) {
                f.DBCBETemplate()->setCurrentIndex(2);
                QTest::mouseClick(f.ExportBtn(), Qt::LeftButton);
                f.activateWindow(); // the window manager's part when the choice closes
                QVERIFY(QTest::qWaitForWindowActive(&f));
                Key(Qt::Key_Escape);
            },
            [&](TFormVx& d) {
                auto* dlg = qobject_cast<TfInputValueVx*>(&d);
                QVERIFY(dlg);
                // Key needs a focused widget, and Qt reports one just for the active window, so
                // the dialog has to be active before keys are sent.
                dlg->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(dlg));
                caption = dlg->windowTitle();
                // value(0) yields a null pointer when there are no radio buttons, which the
                // condition below turns into a false flag instead of a crash.
                auto* first = dlg->Rows()->findChildren<QRadioButton*>().value(0);
                pdfPreselected = first && first->text() == QLatin1String("PDF") && first->isChecked();
                if (choice == QLatin1String("enter"))
                    Key(Qt::Key_Return);
                else if (choice == QLatin1String("down-ok")) {
                    // Moves the selection from the preselected PDF to the next button, HTML, which
                    // OK then confirms.
                    Key(Qt::Key_Down);
                    QTest::mouseClick(dlg->btnOK(), Qt::LeftButton);
                } else
                    Key(Qt::Key_Escape);
            });
        QCOMPARE(caption, QStringLiteral("Bill of Lading"));
        QVERIFY(pdfPreselected);
        QCOMPARE(printed.calls.size(), mode == ttNull ? 0 : 1);
        if (mode != ttNull) {
            QCOMPARE(int(printed.last().mode), mode);
            QCOMPARE(printed.last().files, QStringList{QStringLiteral("KTV.fr3")});
        }
    }

    void tabOrderRunsTopToBottomLeftToRight()
    {
        TfFbl form;
        LoadDocument(form, {{"Insurance", "1"}});
        RunForm(form, [](TfFbl& f) {
            f.Edit(QStringLiteral("Consignor_1"))->setFocus();
            QStringList seen;
            // The walk ends once BitBtn4 has been recorded. The limit of 40 steps stands well
            // above the 26 expected stops and keeps a broken tab chain from looping forever.
            for (int i = 0; i < 40 && !seen.contains(QStringLiteral("BitBtn4")); ++i) {
                QWidget* w = Focused();
                // Inside a radio group the focus sits on one of its buttons, so the group's name
                // is taken from the parent.
                if (qobject_cast<QRadioButton*>(w))
                    w = w->parentWidget();
                // Consecutive stops with the same name count once, so a control that holds the
                // focus for more than one Tab does not lengthen the list.
                if (seen.isEmpty() || seen.last() != w->objectName())
                    seen << w->objectName();
                Key(Qt::Key_Tab);
            }
            const QStringList expected{"DBEditEh1", "DBEditEh2", "DBEditEh3", "DBEditEh4", "DBEditEh5",
                "DBEditEh21", "DBEditEh22", "DBEditEh23", "DBEditEh24", "DBEditEh25", "DBEditBlno",
                "DBMemoTextDetail", "DBEditEh26", "DBEditEh27", "DBEditEh28", "DBEditEh29", "DBEditEh30",
                "DBEditEh31", "DBRadioGroupInsurance", "DBMemoText4", "DBCBETemplate", "JvCheckBox1", "btnOk",
                "PrintBtn", "BitBtn3", "BitBtn4"};
            // Compared as joined text, because a failure then prints both sequences in full and
            // not just the first difference.
            QCOMPARE(seen.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
            Key(Qt::Key_Escape);
        });
    }

    // Ctrl+Tab and Ctrl+Shift+Tab in an address line turn the address page, and the next keys
    // go into the page that shows.
    void ctrlTabTurnsTheAddressPage()
    {
        TfFbl form;
        LoadDocument(form, {});
        DialogAnswerer boxes{{QStringLiteral("Save changes?"), QStringLiteral("&Yes")}};
        RunForm(form, [](TfFbl& f) {
            f.Edit(QStringLiteral("Consignor_2"))->setFocus();
            Key(Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(f.PageControl1()->currentIndex(), 1);
            // It is not enough that the page shows: if the focus stayed on the hidden page, the
            // next keys would go into the consignor.
            QVERIFY(f.PageControl1()->currentWidget()->isAncestorOf(Focused()));
            Type(QStringLiteral("ORDER"));
            // Qt reports Shift+Tab as Key_Backtab, so that key is sent together with both
            // modifiers.
            Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(f.PageControl1()->currentIndex(), 0);
            // Going back from the first page wraps round to the last, index 3 of the four pages.
            Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(f.PageControl1()->currentIndex(), 3);
            Key(Qt::Key_Escape);
        });
        QVERIFY(boxes.done());
        QCOMPARE(
            form.md1->fieldByName(QStringLiteral("ConsignedOrder_1"))->asString(), QStringLiteral("ORDER"));
    }

    // Enter acts like Tab in the single-line edits, here from PlaceOfDelivery to blno and on to
    // the memo. In the memo it must start a new line and leave the focus where it is.
    void enterMovesOnAndMemosKeepIt()
    {
        TfFbl form;
        LoadDocument(form, {});
        DialogAnswerer boxes{{QStringLiteral("Save changes?"), QStringLiteral("&Yes")}};
        RunForm(form, [](TfFbl& f) {
            f.Edit(QStringLiteral("PlaceOfDelivery"))->setFocus();
            Key(Qt::Key_Return);
            QCOMPARE(Focused(), f.blno());
            Key(Qt::Key_Return);
            QCOMPARE(Focused(), f.TextDetail());
            Type(QStringLiteral("N/M"));
            Key(Qt::Key_Return);
            Type(QStringLiteral("2 palety"));
            QCOMPARE(Focused(), f.TextDetail());
            Key(Qt::Key_Tab);
            Key(Qt::Key_Escape);
        });
        QVERIFY(boxes.done());
        // The line break made by Enter is stored as a carriage return and a line feed, not as the
        // bare line feed Qt uses internally.
        QCOMPARE(form.md1->fieldByName(QStringLiteral("TextDetail"))->asString(),
            QStringLiteral("N/M\r\n2 palety"));
    }

    // The edits that take text look like it: the edit background, not the read-only one.
    void editsLookEditable()
    {
        TfFbl form;
        LoadDocument(form, {});
        RunForm(form, [](TfFbl& f) {
            const QColor edit = ColorToQColor(SchemeEditColor());
            for (DbLineEdit* e : f.findChildren<DbLineEdit*>()) {
                // Disabled edits are left out, such as Agent_name, which is disabled in a new
                // form.
                if (!e->isEnabled())
                    continue;
                QVERIFY2(!e->isReadOnly(), qPrintable(e->dataField()));
                // A plain condition with a message is used so that a failure names the field whose
                // edit has the wrong colour.
                QVERIFY2(e->palette().color(QPalette::Base) == edit, qPrintable(e->dataField()));
            }
            for (DbMemo* m : {f.TextDetail(), f.text4()})
                QVERIFY2(m->palette().color(QPalette::Base) == edit, qPrintable(m->dataField()));
            Key(Qt::Key_Escape);
        });
    }

    // A new bill of lading takes the clerk's first keys into the consignor's first line.
    void opensInTheFirstConsignorLine()
    {
        // LoadDocument is left out on purpose: this is the state of a form without any record.
        TfFbl form;
        DialogAnswerer boxes{{QStringLiteral("Save changes?"), QStringLiteral("&No")}};
        RunForm(form, [](TfFbl& f) {
            // The first focus may arrive some time after the form is shown, so the check is
            // repeated until it holds. The 30 seconds are an upper limit and cost nothing when the
            // focus comes at once.
            QTRY_COMPARE_WITH_TIMEOUT(Focused(), f.Edit(QStringLiteral("Consignor_1")), 30000);
            Type(QStringLiteral("Škoda"));
            Key(Qt::Key_Tab);
            // Checked while the form is still open, so it shows that Tab alone has put the text
            // into the field, before the closing question is answered.
            QCOMPARE(f.md1->fieldByName(QStringLiteral("Consignor_1"))->asString(), QStringLiteral("Škoda"));
            Key(Qt::Key_Escape);
        });
        QVERIFY(boxes.done());
    }

    // The memos stop at their fields' sizes, for typing and pasting; the document keeps what
    // they show.
    void memosStopAtTheirFieldSize()
    {
        TfFbl form;
        LoadDocument(form, {});
        RunForm(form, [](TfFbl& f) {
            for (DbMemo* memo : {f.TextDetail(), f.text4()}) {
                // The limit is read from the field definition, so the test follows a change of the
                // field size by itself.
                const int size = f.md1->fieldByName(memo->dataField())->size();
                QCOMPARE(memo->maxStoredLength(), size);
                memo->setFocus();
                QTRY_COMPARE_WITH_TIMEOUT(Focused(), memo, 30000);
                // The pasted text is 40 characters too long, so a field of size 100 would get 140
                // and must keep the first 100. The letters typed afterwards differ from x, which
                // makes any that slip in visible.
                QApplication::clipboard()->setText(QString(size + 40, QLatin1Char('x')));
                Key(Qt::Key_V, Qt::ControlModifier);
                Type(QStringLiteral("yz"));
                QCOMPARE(memo->toPlainText(), QString(size, QLatin1Char('x')));
                Key(Qt::Key_Tab);
                QCOMPARE(f.md1->fieldByName(memo->dataField())->asString(), QString(size, QLatin1Char('x')));
            }
            // Filling the memos has marked the document as changed. The mark is cleared because no
            // answer to the closing question is prepared here.
            f.DoZmena(false);
            Key(Qt::Key_Escape);
        });
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code is included below, after the full class definition.
KV_APPLICATION_OBJECT_TEST_MAIN(TestFbl)
#include "tst_uFbl.moc"
