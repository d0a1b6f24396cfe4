// The text dialog and the printer choice.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "PdfText.h"
#include "SeamScope.h"
#include "SysUtilsVxGui.h"
#include "gui/UrlOpener.h"
#include "uInputMemo.h"
#include "uInputPrinter.h"

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A real folder (not a link) of the current user's own that nobody else may enter.
bool IsPrivateFolder(const QString& path)
{
    // lstat examines the path itself, so a link fails S_ISDIR even when it points to a private
    // folder. A missing path makes lstat return non-zero, and the chain stops before st is read.
    // The permission bits must equal 0700 exactly: 0755 & 0777 stays 0755 and is refused.
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. InputMemo and SelectPrinter do not return until their dialog has ended, so a test
// first puts a TModalRunnerScope in place, whose callback plays the user, and only then makes the
// call. A failed QCOMPARE or QVERIFY inside a callback leaves that callback only; the test
// function itself carries on.
class tst_uInputMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row. okCancelAndText relies on this name as the title
    // of a dialog opened with an empty caption.
    void init() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Kavrel")); }

    // A dialog made directly offers OK and Cancel and keeps neither its place nor its size.
    void freshDialogDefaults()
    {
        TfInputMemo d;
        // isVisibleTo asks whether the button would show if the dialog did. The dialog is never
        // shown here, so isVisible would be false for every button.
        QVERIFY(d.btnOK->isVisibleTo(&d));
        QVERIFY(d.btnClose->isVisibleTo(&d));
        QVERIFY(!d.Button1->isVisibleTo(&d));
        QVERIFY(!d.GetPersistFlags());
    }

    void scrollBarsAsAsked_data()
    {
        // The style travels as a plain int and is cast back to TScrollStyleVx in the call, so the
        // column needs no metatype for the enum.
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("none") << int(ssNone) << false << false;
        QTest::newRow("horizontal") << int(ssHorizontal) << true << false;
        QTest::newRow("vertical") << int(ssVertical) << false << true;
        QTest::newRow("both") << int(ssBoth) << true << true;
    }
    void scrollBarsAsAsked()
    {
        QFETCH(int, style);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
        // The policy is compared rather than the bar's visibility: a one-letter text never needs
        // scrolling, so a bar must be forced on or off by the style alone.
        TModalRunnerScope run([&](TFormVx& f) {
            auto& d = static_cast<TfInputMemo&>(f);
            QCOMPARE(d.Memo1->horizontalScrollBarPolicy(), policy(horizontal));
            QCOMPARE(d.Memo1->verticalScrollBarPolicy(), policy(vertical));
            d.Cancel();
        });
        QString text = QStringLiteral("x");
        InputMemo(text, QString(), true, true, 200, 300, TScrollStyleVx(style), imbOkCancel, QString());
    }

    // OK confirms; Cancel returns False but the text still comes back; an empty caption gives the
    // application's title; line breaks travel as CR LF.
    void okCancelAndText_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void okCancelAndText()
    {
        QFETCH(bool, ok);
        TModalRunnerScope run([ok](TFormVx& f) {
            auto& d = static_cast<TfInputMemo&>(f);
            QCOMPARE(d.windowTitle(), QStringLiteral("Kavrel"));
            QCOMPARE(d.GroupBox1->title(), QStringLiteral("Names"));
            QVERIFY(d.btnOK->isVisible() && d.btnClose->isVisible() && !d.Button1->isVisible());
            // The names are lined up in a fixed-pitch font.
            QCOMPARE(d.Memo1->font().family(), QStringLiteral("Courier"));
            QVERIFY(QFontInfo(d.Memo1->font()).fixedPitch());
            d.Memo1->setFocus();
            // Typing starts at the cursor, so it has to stand behind "Two" for the Return to open
            // a third line.
            d.Memo1->moveCursor(QTextCursor::End);
            QTest::keyClick(d.Memo1, Qt::Key_Return);
            QTest::keyClicks(d.Memo1, QStringLiteral("Tret"));
            // The accented letter is inserted directly, so the result does not depend on how a
            // simulated key press would map to it.
            d.Memo1->insertPlainText(QStringLiteral("í"));
            // A plain Return belongs to the memo, as the line break typed above shows, so
            // confirming from the keyboard takes Ctrl+Return.
            QTest::keyClick(
                d.Memo1, ok ? Qt::Key_Return : Qt::Key_Escape, ok ? Qt::ControlModifier : Qt::NoModifier);
        });
        QString text = QStringLiteral("One\r\nTwo");
        // The result must equal the row's flag, while the text is expected to be the same for both
        // rows. The two CR LF pairs show that the break passed in and the one typed come back in
        // the same form.
        QCOMPARE(InputMemoModal(text, QStringLiteral("Names"), QString(), 219, 372, ssBoth, true, false), ok);
        QCOMPARE(text, QStringLiteral("One\r\nTwo\r\nTretí"));
    }

    void readOnlyAndCloseOnlyVariant()
    {
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfInputMemo&>(f);
            QVERIFY(d.Memo1->isReadOnly());
            QVERIFY(!d.btnOK->isVisible() && d.Button1->isVisible());
            QVERIFY(d.BtnEditor->isVisible() && d.btnTisk->isVisible());
            QCOMPARE(d.focusWidget(), d.Button1);
            // The keys go to a read-only memo and must have no effect; the text is compared with
            // "fixed" after the dialog closes.
            QTest::keyClicks(d.Memo1, QStringLiteral("xyz"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        QString text = QStringLiteral("fixed");
        // The flags leave out imbOkCancel, so Button1 stands in for OK and Cancel. Closing with it
        // counts as True.
        QVERIFY(InputMemo(
            text, QString(), true, true, 200, 300, ssVertical, imbEditor | imbPrint, QStringLiteral("View")));
        QCOMPARE(text, QStringLiteral("fixed"));
    }

    // The editor hand-off: RTF control characters escaped, accents as Unicode escapes, the file in
    // a folder of the user's own, opened with the desktop's handler.
    void editorHandOff()
    {
        QCOMPARE(MemoLinesToRtf({QStringLiteral("a{b}\\c"), QStringLiteral("Žluťoučký\tkůň")})
                     .section(QStringLiteral("\\fs20 "), 1),
            QStringLiteral(
                "a\\{b\\}\\\\c\\par\r\n\\u381?lu\\u357?ou\\u269?k\\u253?\\tab k\\u367?\\u328?\\par\r\n}"));

        QList<QUrl> opened;
        // The address is appended before the count is read, so the first click sees 1 and
        // succeeds, and the second sees 2 and fails. setProvider hands back the previous opener,
        // which is reinstated at the end.
        const auto previous = UrlOpener::setProvider([&opened](const QUrl& u) {
            opened.append(u);
            return opened.size() == 1; // the second hand-off fails
        });
        TfInputMemo d;
        d.SetButtons(imbEditor);
        d.Memo1->setPlainText(QStringLiteral("{x}"));
        QTest::mouseClick(d.BtnEditor, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QVERIFY(!opened[0].toLocalFile().startsWith(QStringLiteral("/tmp/text.rtf")));
        // The folder matters as much as the name: in a folder that others may write to, somebody
        // else could replace the file or put a link in its place.
        QVERIFY(IsPrivateFolder(QFileInfo(opened[0].toLocalFile()).path()));
        QFile f(opened[0].toLocalFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\\{x\\}\\par"));
        {
            // The answerer has to exist before the click, because the message appears while the
            // click is still being handled. done() then confirms that the message really came.
            DialogAnswerer dlg{{QStringLiteral("Nelze otevřít program WordPad."), QStringLiteral("OK")}};
            QTest::mouseClick(d.BtnEditor, Qt::LeftButton);
            QVERIFY(dlg.done());
        }
        UrlOpener::setProvider(previous);
    }

    // Without a runtime folder the hand-off goes to "kavrel-<uid>" in the temporary folder only
    // when that is a real folder of the user's own that nobody else may enter; otherwise to a
    // fresh private folder. A link standing under the file's name is never followed.
    void editorHandOffFollowsNoPlantedLink_data()
    {
        // The value is a key the test branches on while building the folder. "fileLink" has no
        // branch of its own: the folder stays sound and only the file name inside it is planted.
        QTest::addColumn<QString>("planted");
        QTest::newRow("folder is a link") << QStringLiteral("link");
        QTest::newRow("folder of another user") << QStringLiteral("foreign");
        QTest::newRow("folder open to all") << QStringLiteral("open");
        QTest::newRow("file is a link") << QStringLiteral("fileLink");
    }
    void editorHandOffFollowsNoPlantedLink()
    {
        QFETCH(QString, planted);
        // chown to another user needs root, so without it this row could not be set up.
        if (planted == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("only root can make a folder that belongs to another user");
        QTemporaryDir tmp;
        const QByteArray victim = QFile::encodeName(tmp.filePath(QStringLiteral("victim.txt")));
        {
            // The block closes the file, so the content is on disk before the dialog runs. Any
            // write through a planted link would change these eight bytes.
            QFile v(tmp.filePath(QStringLiteral("victim.txt")));
            QVERIFY(v.open(QIODevice::WriteOnly) && v.write("precious") == 8);
        }
        const QByteArray other = QFile::encodeName(tmp.filePath(QStringLiteral("other")));
        const QByteArray fixed
            = QFile::encodeName(tmp.filePath(QStringLiteral("kavrel-%1").arg(uint(::geteuid()))));
        QCOMPARE(::mkdir(other.constData(), 0777), 0);
        // mkdir's mode is cut down by the umask, for example 0777 to 0755 under 022, so chmod sets
        // it outright.
        QCOMPARE(::chmod(other.constData(), 0777), 0);
        QCOMPARE(::symlink(victim.constData(), (other + "/text.rtf").constData()), 0);
        // In the "link" row the folder name itself is a link to the open folder, which already
        // holds a text.rtf link to the victim. In the other rows the folder is real and holds such
        // a link directly.
        if (planted == QLatin1String("link")) {
            QCOMPARE(::symlink(other.constData(), fixed.constData()), 0);
        } else {
            QCOMPARE(::mkdir(fixed.constData(), 0700), 0);
            QCOMPARE(::symlink(victim.constData(), (fixed + "/text.rtf").constData()), 0);
            if (planted == QLatin1String("open"))
                QCOMPARE(::chmod(fixed.constData(), 0777), 0);
            // This row runs only as root, whose id is 0, so any other owner makes the folder
            // foreign.
            if (planted == QLatin1String("foreign"))
                QCOMPARE(::chown(fixed.constData(), 65534, 65534), 0);
        }
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // qgetenv gives an empty value both for an unset variable and for one set to nothing, so
        // this flag records which it was.
        const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        // Declared before the variables are changed, so they are put back even when a failed check
        // returns early.
        const SeamScope env([&] {
            qputenv("TMPDIR", savedTmp);
            if (hadRuntime)
                qputenv("XDG_RUNTIME_DIR", savedRuntime);
        });
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // No runtime folder: none is set, and a file stands where one would be made.
        const passwd* user = ::getpwuid(::geteuid());
        QVERIFY(user);
        // With XDG_RUNTIME_DIR unset, QStandardPaths falls back to "runtime-" plus the user name
        // in the temporary folder. A plain file of that name keeps the folder from being created.
        QFile notAFolder(tmp.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        qunsetenv("XDG_RUNTIME_DIR");

        QList<QUrl> opened;
        auto opener = InstallForScope(UrlOpener::setProvider, [&opened](const QUrl& u) {
            opened.append(u);
            return true;
        });
        TfInputMemo d;
        d.SetButtons(imbEditor);
        d.Memo1->setPlainText(QStringLiteral("{x}"));
        QTest::mouseClick(d.BtnEditor, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QFile v(tmp.filePath(QStringLiteral("victim.txt")));
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("precious"));
        const QString handed = opened[0].toLocalFile();
        QVERIFY2(IsPrivateFolder(QFileInfo(handed).path()), qPrintable(handed));
        struct stat st { };
        // lstat again, so that a link to a regular file would not pass as one.
        QCOMPARE(::lstat(QFile::encodeName(handed).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QFile f(handed);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The document must really have been written, so refusing the planted path is not enough
        // on its own.
        QVERIFY(f.readAll().contains("\\{x\\}\\par"));
    }

    // Every line is printed, on as many pages as it takes; a long line among the first eleven
    // turns the page to landscape, a long twelfth line does not.
    void printsEveryLine()
    {
        // Declared before both printers and so destroyed after them: the folder outlives whatever
        // still writes into it.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("memo.pdf")));
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines.append(QStringLiteral("Line %1\tcol %1").arg(i));
        // Index 11 is the twelfth line, just past the eleven that decide the orientation, so its
        // 150 characters must leave the page in portrait.
        lines[11] = QString(150, QLatin1Char('x'));
        PrintMemoLines(printer, lines);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        const QString out = PdfText(printer.outputFileName());
        QVERIFY2(out.contains(QStringLiteral("Line 1")), qPrintable(out.left(200)));
        QVERIFY(out.contains(QStringLiteral("Line 200")));
        QVERIFY(out.count(QLatin1Char('\f')) >= 2); // more than one page

        // Index 3 is the fourth line and does count. The twelfth is still long, so this line alone
        // makes the difference from the first print.
        lines[3] = QString(101, QLatin1Char('y'));
        QPrinter wide(QPrinter::HighResolution);
        wide.setOutputFormat(QPrinter::PdfFormat);
        wide.setOutputFileName(dir.filePath(QStringLiteral("wide.pdf")));
        PrintMemoLines(wide, lines);
        QCOMPARE(wide.pageLayout().orientation(), QPageLayout::Landscape);
    }

    // The printer choice: the list of printers with the current one selected; Esc gives -1, and a
    // cancelled choice abandons the print silently.
    void selectPrinter()
    {
        // The second member is the index of the current printer: 1 selects "Office".
        SetPrinterListProvider([] {
            return PrinterListVx{{QStringLiteral("Lab"), QStringLiteral("Office")}, 1};
        });
        {
            TModalRunnerScope run([](TFormVx& f) {
                auto& d = static_cast<TfInputPrinter&>(f);
                QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Office"));
                QCOMPARE(d.windowTitle(), QStringLiteral("Tisk"));
                d.ComboBox1->setFocus();
                // Up moves from index 1 to 0 and Return confirms, so SelectPrinter returns 0, the
                // position of "Lab" in the list.
                QTest::keyClick(d.ComboBox1, Qt::Key_Up);
                QTest::keyClick(d.ComboBox1, Qt::Key_Return);
            });
            QCOMPARE(SelectPrinter(QStringLiteral("Zvolte tiskárnu"), QStringLiteral("Tisk")), 0);
        }
        {
            TModalRunnerScope run([](TFormVx& f) {
                auto& d = static_cast<TfInputPrinter&>(f);
                d.ComboBox1->setFocus();
                QTest::keyClick(d.ComboBox1, Qt::Key_Escape);
            });
            QCOMPARE(SelectPrinter(QStringLiteral("Zvolte tiskárnu"), QStringLiteral("Tisk")), -1);
        }
        {
            TModalRunnerScope run([](TFormVx& f) {
                // The same callback serves both dialogs. Clicking btnTisk opens the printer
                // choice, which enters the callback again for the inner form before the click
                // returns, so the form's type decides the part to play.
                if (auto* memo = qobject_cast<TfInputMemo*>(&f)) {
                    QTest::mouseClick(memo->btnTisk, Qt::LeftButton); // the choice below is cancelled
                    QVERIFY(memo->isVisible());
                    QTest::mouseClick(memo->Button1, Qt::LeftButton);
                } else {
                    auto& d = static_cast<TfInputPrinter&>(f);
                    d.ComboBox1->setFocus();
                    QTest::keyClick(d.ComboBox1, Qt::Key_Escape);
                }
            });
            QString text = QStringLiteral("x");
            InputMemo(text, QString(), false, true, 200, 300, ssVertical, imbPrint, QString());
        }
        // Takes the test's list away again, so it does not reach the tests that follow.
        SetPrinterListProvider({});
    }

    // The printer chosen for a print becomes the current printer: the next choice starts there.
    void chosenPrinterBecomesCurrent()
    {
        // Unlike selectPrinter, this test prints for real, so the name in the list must belong to
        // an existing queue.
        if (QPrinterInfo::printerInfo(QStringLiteral("PDF")).isNull())
            QSKIP("no print queue \"PDF\" (tools/cups.sh start)");
        SetPrinterListProvider([] {
            return PrinterListVx{{QStringLiteral("Office"), QStringLiteral("PDF")}, 0};
        });
        {
            DialogAnswerer done{{QStringLiteral("Done."), QStringLiteral("OK")}};
            TModalRunnerScope run([](TFormVx& f) {
                if (auto* memo = qobject_cast<TfInputMemo*>(&f)) {
                    QTest::mouseClick(memo->btnTisk, Qt::LeftButton);
                    QTest::mouseClick(memo->Button1, Qt::LeftButton);
                } else {
                    auto& d = static_cast<TfInputPrinter&>(f);
                    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Office"));
                    d.ComboBox1->setFocus();
                    // Down moves from "Office" at index 0 to "PDF" at index 1.
                    QTest::keyClick(d.ComboBox1, Qt::Key_Down);
                    QTest::keyClick(d.ComboBox1, Qt::Key_Return);
                }
            });
            QString text = QStringLiteral("printed");
            InputMemo(text, QString(), false, true, 200, 300, ssVertical, imbPrint, QString());
            QVERIFY(done.done());
        }
        // The provider still reports 0 as current, so the 1 can only come from the choice
        // remembered during the print.
        QCOMPARE(PrinterList().current, 1);
        // Clears the remembered name, which would otherwise override the current index in later
        // tests.
        SetCurrentPrinterName(QString());
        SetPrinterListProvider({});
    }
};

// The class carries Q_OBJECT in a source file rather than a header, so moc's output is included
// here, after the full definition.
KV_APPLICATION_OBJECT_TEST_MAIN(tst_uInputMemo)
#include "tst_uInputMemo.moc"
