// The settings dialog driven as a clerk uses it: fields shown, edited, compared and saved.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "ProgramFolderFixture.h"
#include "ReportProgramFolder.h"
#include "SeamScope.h"
#include "SysUtilsVxGui.h"
#include "TestLocales.h"
#include "core/IniFile.h"
#include "uEditValue.h"
#include "uInputMemo.h"
#include "uParSys.h"
#include "uTab.h"
#include "uTabReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

namespace {

// Replaces the system's printer list for one test.
struct PrinterListScope {
    // The provider captures copies of both arguments, so the caller's list may go away. Each query
    // gets the same answer; current is an index into names, with -1 for no current printer.
    explicit PrinterListScope(const QStringList& names, int current)
        : installed(InstallForScope(SetPrinterListProvider, PrinterListProvider([names, current] {
              return PrinterListVx{names, current};
          })))
    {
    }
    // The dialog fills its printer combo while it is constructed, so this scope has to be declared
    // before the TfParSys of the test.
    SeamScope installed;
};

// Keeps the templates the settings dialog would open in the designer.
struct DesignHookScope {
    // Declared before the hook because members are built in order and destroyed in reverse: the
    // list exists before the first call can append to it and outlives the hook that writes to it.
    QStringList designed;
    // The lambda holds this object's address, so the scope has to stay where it was built.
    // Recording the file name stands in for opening a designer.
    SeamScope installed = InstallForScope(
        TfParSys::SetDesignTemplateHook, [this](QWidget*, const QString& f) { designed.append(f); });
};

// Replaces the content of an edit by key events instead of setText, so the widget's own key
// handling takes part. With an empty text the last step sends nothing and the field is left empty,
// which the tests use to clear an edit.
void typeInto(QWidget* w, const QString& text)
{
    // QTest delivers the keys to w even without focus. The focus matters for what comes after: an
    // edit that checks its value on leaving can do so only if it was entered.
    w->setFocus();
    // Select all first, so that the single Delete removes the whole old value wherever the cursor
    // stood.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}

} // namespace

// Most tests build their parts in one order: program folder and settings file, TTab, printer list,
// expected answers, modal runner and last the dialog. Each part reads what the earlier ones set
// up, so moving one changes what the dialog sees.
class tst_uParSys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Set once for the whole class. The factor tests depend on it, as they type a decimal comma
    // and expect it in the range message, for example "0,0001".
    void initTestCase() { formatSettings() = CzechFormatSettings(); }

    // Opening and closing without changes asks nothing; a stored factor of 200 survives.
    void unchangedClosesSilently()
    {
        ProgramFolderFixture p;
        // Written before TTab is made, because the module reads its settings in its constructor.
        // Both values differ from what the dialog would show without them: the factor default is
        // 166.6667 and the current printer below is Lab.
        p.writeFile(
            QStringLiteral("KavrelApp.ini"), "[setApp]\r\nDimFactor=200\r\nDefPrinterName=Office\r\n");
        TTab tab(nullptr, p.path());
        // Lab is current at index 0 while the file names Office, so a combo showing Office proves
        // that a stored name that is installed wins over the current printer.
        PrinterListScope printers({QStringLiteral("Lab"), QStringLiteral("Office")}, 0);
        const QByteArray before = p.iniText();
        DialogAnswerer dlg;
        // The runner has to be in place before ShowModal, which does not return until the dialog
        // closes. The lambda plays the user in the meantime.
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfParSys&>(f);
            QCOMPARE(d.DBNEEDimFactor->text(), QStringLiteral("200"));
            QCOMPARE(d.cbPrintersDokl->currentText(), QStringLiteral("Office"));
            d.DBEditEh1->setFocus();
            // The key goes to the edit and not to the form, as it would for a user in that field,
            // so this also covers Escape reaching the dialog from a child widget.
            QTest::keyClick(d.DBEditEh1, Qt::Key_Escape);
        });
        TfParSys d;
        d.ShowModal();
        QVERIFY(dlg.done());
        // A comparison of bytes also catches a save that keeps the values but rewrites their form
        // or order.
        QCOMPARE(p.iniText(), before);
        QCOMPARE(tab.AppNG().DimFactor, Currency::fromInt(200));
    }

    // A printer name that names no installed printer shows the current one; closing asks, and
    // Yes stores that printer.
    void unknownPrinterTakesCurrentAndAsks()
    {
        ProgramFolderFixture p;
        p.writeFile(QStringLiteral("KavrelApp.ini"), "[setApp]\r\nDefPrinterName=Gone\r\n");
        TTab tab(nullptr, p.path());
        // Index 1 makes Office current. Had Lab, the first entry, been current, the test could not
        // tell a fallback to the current printer from one to the first in the list.
        PrinterListScope printers({QStringLiteral("Lab"), QStringLiteral("Office")}, 1);
        // The question comes although the user edits nothing: the combo replaced "Gone" by
        // "Office", so the dialog's settings differ from the loaded ones.
        DialogAnswerer dlg{{QStringLiteral("Save settings?"), QStringLiteral("&Yes")}};
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfParSys&>(f);
            QCOMPARE(d.cbPrintersDokl->currentText(), QStringLiteral("Office"));
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        });
        TfParSys d;
        d.ShowModal();
        QVERIFY(dlg.done());
        QCOMPARE(tab.AppNG().DefPrinterName, QStringLiteral("Office"));
        // The line above covers the module's memory; this one shows that Yes also reached the
        // file.
        QVERIFY(p.iniText().contains("DefPrinterName=Office"));
    }

    // A run on the default settings (its settings file a pipe) refuses the dialog's save with
    // the file's name and the dialog stays open; the pipe is left where it is.
    void saveOfARunOnDefaultsIsRefused()
    {
        ProgramFolderFixture p;
        const QByteArray path = QFile::encodeName(p.ini());
        // The pipe has to exist before TTab starts, since it is the failed read at the start that
        // puts the run on its defaults.
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        TTab tab(nullptr, p.path());
        // Checks the precondition. Without a notice the run would be an ordinary one and the
        // refusal below would prove nothing.
        QVERIFY(!tab.DefaultSettingsNotice().isEmpty());
        PrinterListScope printers({QStringLiteral("Lab"), QStringLiteral("Office")}, 0);
        DialogAnswerer dlg;
        // The answers are listed in the order the boxes appear: the question on closing, then the
        // refusal raised by the save that Yes started. No third one is listed, because the second
        // click must close without asking.
        dlg.answer(QStringLiteral("Save settings?"), QStringLiteral("&Yes"));
        dlg.answer(QStringLiteral("The settings were not saved"), QStringLiteral("OK"));
        bool stayedOpen = false;
        TModalRunnerScope run([&stayedOpen](TFormVx& f) {
            auto& d = static_cast<TfParSys&>(f);
            // Moves the choice away from Lab, the current printer, so there is a change to save
            // when the button is clicked.
            d.cbPrintersDokl->setCurrentIndex(1);
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton); // Yes: refused
            // Stored and checked after ShowModal, since by then the second click has closed the
            // dialog and its visibility at this moment can no longer be seen.
            stayedOpen = d.isVisible();
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton); // the run keeps them: nothing to ask
        });
        TfParSys d;
        d.ShowModal();
        QVERIFY(dlg.done());
        QVERIFY(stayedOpen);
        // Index 1 is the refusal, the second box shown. The path is converted because the message
        // gives it with native separators.
        QVERIFY2(
            dlg.shown()[1].text.contains(QDir::toNativeSeparators(p.ini())), qPrintable(dlg.shown()[1].text));
        struct stat st { };
        // lstat looks at the entry itself: it neither follows a link put in its place nor opens
        // the pipe, which could block while nobody writes to it.
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // The factor edit itself refuses a factor outside its range: leaving it shows the range
    // and the focus stays; a factor inside the range leaves.
    void dimensionFactorEditRefusesOutOfRange()
    {
        ProgramFolderFixture p;
        TTab tab(nullptr, p.path());
        PrinterListScope printers({QStringLiteral("Lab")}, 0);
        DialogAnswerer dlg;
        // One value on each side of the range: 0,00001 is a tenth of the lower limit and 100000000
        // is one above the upper limit. Each is refused when Tab tries to leave the edit.
        dlg.answer(
            QStringLiteral("'0,00001' is not within the range 0,0001 to 99999999"), QStringLiteral("OK"));
        dlg.answer(
            QStringLiteral("'100000000' is not within the range 0,0001 to 99999999"), QStringLiteral("OK"));
        // The accepted 0,0001 is a change from the default factor, so the closing Cancel asks. No
        // lets the dialog go without saving.
        dlg.answer(QStringLiteral("Save settings?"), QStringLiteral("&No"));
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfParSys&>(f);
            // The factor edit is on the second page. It has to be visible before it can take the
            // focus, hence the wait in the next step.
            d.PageControl1->setCurrentIndex(1);
            QTRY_VERIFY(d.DBNEEDimFactor->isVisible());
            for (const QString& bad : {QStringLiteral("0,00001"), QStringLiteral("100000000")}) {
                typeInto(d.DBNEEDimFactor, bad);
                // Confirms that the focus really arrived. Otherwise the same check after Tab could
                // not show that the edit held on to it.
                QTRY_VERIFY(d.DBNEEDimFactor->hasFocus());
                // Tab triggers the check on leaving; the runner's answerer closes the message with
                // OK, and the focus has to be back in the edit afterwards.
                QTest::keyClick(d.DBNEEDimFactor, Qt::Key_Tab);
                QTRY_VERIFY(d.DBNEEDimFactor->hasFocus());
                QVERIFY(!d.DBNEEDimFactor->TestResult());
            }
            // The lower limit itself is a valid factor, so the range includes its ends at least on
            // this side.
            typeInto(d.DBNEEDimFactor, QStringLiteral("0,0001"));
            QTest::keyClick(d.DBNEEDimFactor, Qt::Key_Tab);
            QTRY_VERIFY(!d.DBNEEDimFactor->hasFocus());
            d.Cancel();
        });
        TfParSys d;
        d.ShowModal();
        QVERIFY(dlg.done());
    }

    // No printer: the combo is disabled and empty, and the name becomes empty when saved.
    void noPrinterDisablesCombo()
    {
        ProgramFolderFixture p;
        TTab tab(nullptr, p.path());
        // An empty list goes with index -1, as no entry can be current.
        PrinterListScope printers({}, -1);
        // The dialog is not shown: the state of the combo is settled once the constructor has run.
        TfParSys d;
        QVERIFY(!d.cbPrintersDokl->isEnabled());
        QCOMPARE(d.cbPrintersDokl->count(), 0);
    }

    // Emptied counts store 1, emptied margins 1 mm; an empty factor stores 166.6667; No drops
    // the copy and Cancel keeps the dialog open.
    void emptiedEditsAndAnswers()
    {
        ProgramFolderFixture p;
        // None of the stored values equals what an emptied edit gives (3 against 1, 7 against 1
        // mm, 200 against 166.6667), so the checks below cannot pass on values that were simply
        // left alone.
        p.writeFile(QStringLiteral("KavrelApp.ini"),
            "[setApp]\r\nTiskKopie=3\r\nLeftMarginAwb=7\r\nDimFactor=200\r\n");
        TTab tab(nullptr, p.path());
        PrinterListScope printers({QStringLiteral("Lab")}, 0);
        int rounds = 0;
        DialogAnswerer dlg;
        // Consumed in this order by the two clicks: Back returns to the dialog with the edits
        // intact, then Yes saves them.
        dlg.answer(QStringLiteral("Save settings?"), QStringLiteral("&Back"));
        dlg.answer(QStringLiteral("Save settings?"), QStringLiteral("&Yes"));
        TModalRunnerScope run([&rounds](TFormVx& f) {
            auto& d = static_cast<TfParSys&>(f);
            d.PageControl1->setCurrentIndex(1);
            // The three edits are cleared and not filled again, so their replacement values have
            // to come from the dialog, not from the typing.
            typeInto(d.DBNumberEditEh1, QString());
            typeInto(d.DBNumberEditEh2, QString());
            typeInto(d.DBNEEDimFactor, QString());
            typeInto(d.DBEditEh1, QStringLiteral("Nadrazni "));
            // keyClicks converts each character to Latin-1, which has neither Ž nor ď, so this
            // part is inserted directly. It lands at the cursor behind "Nadrazni " and gives
            // "Nadrazni 12 Žďár".
            d.DBEditEh1->insert(QStringLiteral("12 Žďár"));
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton); // Back: stays open
            // Counted in the runner and checked after ShowModal, which shows that the lambda got
            // past the first click.
            ++rounds;
            QVERIFY(d.isVisible());
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton); // Yes
        });
        TfParSys d;
        d.ShowModal();
        QVERIFY(dlg.done());
        QCOMPARE(rounds, 1);
        QCOMPARE(tab.AppNG().TiskKopie, 1);
        QCOMPARE(tab.AppNG().LeftMarginAwb, Currency::fromInt(1));
        // Currency counts in ten-thousandths: raw 1666667 is 166.6667, while fromInt(1) above is
        // raw 10000.
        QCOMPARE(tab.AppNG().DimFactor, Currency::fromRaw(1666667));
        QCOMPARE(tab.AppNG().Agent_Adr1, QStringLiteral("Nadrazni 12 Žďár"));

        // The second round uses the same module with a new dialog, so it starts from the settings
        // the first one saved.
        DialogAnswerer no{{QStringLiteral("Save settings?"), QStringLiteral("&No")}};
        TModalRunnerScope run2([](TFormVx& f) {
            auto& d2 = static_cast<TfParSys&>(f);
            typeInto(d2.DBEditEh2, QStringLiteral("602 00"));
            QTest::keyClick(d2.DBEditEh2, Qt::Key_Escape);
        });
        TfParSys d2;
        d2.ShowModal();
        QVERIFY(no.done());
        // The typed "602 00" lived only in the dialog's copy, which No discarded, so the module
        // still has the empty value.
        QCOMPARE(tab.AppNG().Agent_Adr2, QString());
    }

    // Copy names through the text dialog: every line is a name, empty ones included; a final
    // break adds no name. Cancel changes nothing.
    void copyNamesEditedInTextDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<StringArray>("expected");
        // Cutting at each break would give five pieces, the last one empty. The final break ends
        // the fourth line instead of starting a fifth, so four names remain, the empty third
        // included.
        QTest::newRow("empty third line, final break")
            << QStringLiteral("Original\nShipper\n\nCarrier\n")
            << StringArray{QStringLiteral("Original"), QStringLiteral("Shipper"), QString(),
                   QStringLiteral("Carrier")};
        QTest::newRow("empty last line, final break")
            << QStringLiteral("A\nB\n\n") << StringArray{QStringLiteral("A"), QStringLiteral("B"), QString()};
        // Two breaks end two empty lines, which makes two empty names, not three and not an empty
        // list.
        QTest::newRow("two empty lines") << QStringLiteral("\n\n") << StringArray{QString(), QString()};
        QTest::newRow("no final break")
            << QStringLiteral("A\nB") << StringArray{QStringLiteral("A"), QStringLiteral("B")};
    }
    void copyNamesEditedInTextDialog()
    {
        QFETCH(QString, typed);
        QFETCH(StringArray, expected);
        ProgramFolderFixture p;
        TTab tab(nullptr, p.path());
        PrinterListScope printers({QStringLiteral("Lab")}, 0);
        // The settings dialog itself is not shown modally here; the runner below serves the text
        // dialog that its buttons open.
        TfParSys d;
        bool cancel = false;
        TModalRunnerScope run([&cancel, &typed](TFormVx& f) {
            // The form is a different one from that of the other tests, so its type is checked
            // before its members are used.
            auto* memo = qobject_cast<TfInputMemo*>(&f);
            QVERIFY(memo);
            QCOMPARE(memo->windowTitle(), QStringLiteral("Copy names"));
            QCOMPARE(memo->size(), QSize(372, 219));
            memo->Memo1->setPlainText(typed);
            // One runner serves both openings. It reads cancel by reference, so setting the flag
            // between the two clicks turns the second one into a Cancel.
            QTest::mouseClick(cancel ? memo->btnClose : memo->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(d.btnCopyNames, Qt::LeftButton);
        // The names go into the dialog's working copy, so no save is needed to see them.
        QCOMPARE(d.WorkingCopy().CopyNames, expected);
        cancel = true;
        // The same text is typed into the second list's dialog and then cancelled, so an empty
        // list means that the typing was dropped.
        QTest::mouseClick(d.btnCopyNamesBL, Qt::LeftButton);
        QVERIFY(d.WorkingCopy().CopyNamesBL.isEmpty());
    }

    // "Design form" asks with or without background; Back opens nothing; the reverse side opens
    // without asking.
    void designButtons_data()
    {
        QTest::addColumn<QString>("button");
        // An empty answer stands for a button that asks nothing, so no box is expected in that
        // row.
        QTest::addColumn<QString>("answer");
        // Used as a yes or no: when it is not empty the question has to contain the phrase
        // "advanced users", when it is empty the phrase has to be absent.
        QTest::addColumn<QString>("text");
        // The template expected to open; empty means that nothing may open, as after Back.
        QTest::addColumn<QString>("designed");
        QTest::newRow("awb with") << "BitBtn1"
                                  << "With background"
                                  << "advanced users"
                                  << "awb_bcg.fr3";
        QTest::newRow("awb without") << "BitBtn1"
                                     << "Without background"
                                     << "advanced users"
                                     << "awb.fr3";
        QTest::newRow("fiata short text") << "BitBtn3"
                                          << "With background"
                                          << ""
                                          << "FIATA_bcg.fr3";
        QTest::newRow("morvane") << "BitBtn4"
                                 << "Without background"
                                 << "advanced users"
                                 << "morvane.fr3";
        QTest::newRow("ktv back") << "BitBtn5"
                                  << "&Back"
                                  << "advanced users"
                                  << "";
        QTest::newRow("reverse") << "BitBtn6"
                                 << ""
                                 << ""
                                 << "awbreverse.fr3";
    }
    void designButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(QString, designed);
        ProgramFolderFixture p;
        TTab tab(nullptr, p.path());
        PrinterListScope printers({QStringLiteral("Lab")}, 0);
        // Has to be installed before the click, so that the button reports its template here.
        DesignHookScope hook;
        DialogAnswerer dlg;
        if (!answer.isEmpty())
            dlg.answer(QStringLiteral("can be edited with or without the background"), answer);
        TfParSys d;
        // The buttons are found by object name, which lets one test body serve every row; a name
        // that no longer exists stops at the check below.
        auto* b = d.findChild<QPushButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(dlg.done());
        if (!answer.isEmpty()) {
            // Guarded by the answer, because the row without a question has no box whose text
            // could be read.
            const QString shown = dlg.shown().constLast().text;
            QCOMPARE(shown.contains(QStringLiteral("advanced users")), !text.isEmpty());
        }
        QCOMPARE(hook.designed, designed.isEmpty() ? QStringList() : QStringList{designed});
    }

    // The dialog opens ready for typing in its first field; Ctrl+Tab and Ctrl+Shift+Tab turn
    // its pages.
    void opensInTheFirstFieldAndCtrlTabTurnsPages()
    {
        ProgramFolderFixture p;
        // The stored printer is the installed one, so the dialog opens without a difference and
        // the last click closes it without a question.
        p.writeFile(QStringLiteral("KavrelApp.ini"), "[setApp]\r\nDefPrinterName=Lab\r\n");
        TTab tab(nullptr, p.path());
        PrinterListScope printers({QStringLiteral("Lab")}, 0);
        DialogAnswerer dlg;
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfParSys&>(f);
            // QApplication::focusWidget() gives nothing while no window of the program is active,
            // so activation comes before any check of the focus.
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTRY_COMPARE(QApplication::focusWidget(), d.DBEditEh1);
            // Sent to the focused field and not to the page control, since the shortcut has to
            // work from inside a page.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(d.PageControl1->currentIndex(), 1);
            // Turning the page has to carry the focus along. The next key is sent to the focus
            // widget and would otherwise start from a field on a hidden page.
            QVERIFY(d.PageControl1->currentWidget()->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(d.PageControl1->currentIndex(), 2);
            // Qt reports Shift+Tab as Key_Backtab, so a plain Key_Tab with Shift would not be the
            // event a keyboard produces.
            QTest::keyClick(
                QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(d.PageControl1->currentIndex(), 1);
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        });
        TfParSys d;
        d.ShowModal();
        QVERIFY(dlg.done());
    }

    // Without a designer of its own, the dialog opens the template of the program folder's
    // "reports" in the data module's report, as the prints use it; a missing one opens empty
    // under its name, to be created on saving. Nothing of it stays in the report afterwards.
    void designOpensTheDataModulesReport_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("shipped template") << false;
        QTest::newRow("missing template") << true;
    }
    void designOpensTheDataModulesReport()
    {
        QFETCH(bool, missing);
        ReportProgramFolder p;
        const QString file = QDir(p.reportsFolder()).filePath(QStringLiteral("awbreverse.fr3"));
        if (missing)
            QVERIFY(QFile::remove(file));
        PrinterListScope printers({QStringLiteral("Lab")}, 0);
        Report* designed = nullptr;
        QString designedFile;
        // Starts as true, so in the row with the shipped template the callback has to turn it to
        // false. In the other row it is the pointer check that proves the designer was called.
        bool empty = true;
        // File name and emptiness are copied during the call, because the template is cleared once
        // the designer is done. The report's address is kept to compare it with the data module's.
        SeamScope designer = InstallForScope(Report::setDesigner, Report::Designer([&](Report& r, QWidget*) {
            designed = &r;
            designedFile = r.reportTemplate().fileName();
            empty = r.reportTemplate().isEmpty();
        }));
        TfParSys d;
        QTest::mouseClick(d.BitBtn6, Qt::LeftButton);
        QCOMPARE(designed, &TabReport().frxReport1);
        // Both paths are cleaned first, so that a doubled separator or a "./" does not count as a
        // different file.
        QCOMPARE(QDir::cleanPath(designedFile), QDir::cleanPath(file));
        QCOMPARE(empty, missing);
        QVERIFY(TabReport().frxReport1.reportTemplate().isEmpty());
    }

    // Changes one field at a time and copies a to b in between, so each expected difference has a
    // single cause. A text, a list and a Currency field are tried.
    void sameAppNGComparesEveryField()
    {
        TAppNG a;
        TAppNG b;
        QVERIFY(SameAppNG(a, b));
        b.Agent_Adr1 = QStringLiteral("x");
        QVERIFY(!SameAppNG(a, b));
        b = a;
        b.CopyNames = {QStringLiteral("A")};
        QVERIFY(!SameAppNG(a, b));
        a.CopyNames = {QStringLiteral("a")};
        QVERIFY(!SameAppNG(a, b)); // case-sensitive
        // Makes the two equal again; without it the copy names would still differ and hide the
        // result for the margin.
        b = a;
        b.TopMarginKTV = Currency::fromInt(2);
        QVERIFY(!SameAppNG(a, b));
    }
};

// The .moc file is included after this because a class with Q_OBJECT declared in a .cpp file needs
// its generated code in the same file.
KV_APPLICATION_OBJECT_TEST_MAIN(tst_uParSys)
#include "tst_uParSys.moc"
