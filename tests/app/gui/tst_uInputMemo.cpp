// The text dialog and the printer choice.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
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
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_uInputMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Kavrel")); }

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
            d.Memo1->moveCursor(QTextCursor::End);
            QTest::keyClick(d.Memo1, Qt::Key_Return);
            QTest::keyClicks(d.Memo1, QStringLiteral("Tret"));
            d.Memo1->insertPlainText(QStringLiteral("í"));
            QTest::keyClick(
                d.Memo1, ok ? Qt::Key_Return : Qt::Key_Escape, ok ? Qt::ControlModifier : Qt::NoModifier);
        });
        QString text = QStringLiteral("One\r\nTwo");
        QCOMPARE(InputMemoModal(
                     text, QStringLiteral("Names"), QString(), 219, 372, Qt::ScrollBarAlwaysOn, true, false),
            ok);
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
            QTest::keyClicks(d.Memo1, QStringLiteral("xyz"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        QString text = QStringLiteral("fixed");
        QVERIFY(InputMemo(text, QString(), true, true, 200, 300, Qt::ScrollBarAsNeeded, imbEditor | imbPrint,
            QStringLiteral("View")));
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
        QVERIFY(!EditorHandoffFile().startsWith(QStringLiteral("/tmp/text.rtf")));
        QVERIFY(QFile::permissions(QFileInfo(EditorHandoffFile()).path())
            == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));

        QList<QUrl> opened;
        const auto previous = UrlOpener::setProvider([&opened](const QUrl& u) {
            opened.append(u);
            return opened.size() == 1; // the second hand-off fails
        });
        TfInputMemo d;
        d.SetButtons(imbEditor);
        d.Memo1->setPlainText(QStringLiteral("{x}"));
        QTest::mouseClick(d.BtnEditor, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QFile f(opened[0].toLocalFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\\{x\\}\\par"));
        {
            DialogAnswerer dlg{{QStringLiteral("Nelze otevřít program WordPad."), QStringLiteral("OK")}};
            QTest::mouseClick(d.BtnEditor, Qt::LeftButton);
            QVERIFY(dlg.done());
        }
        UrlOpener::setProvider(previous);
    }

    // Every line is printed, on as many pages as it takes; a long line among the first eleven
    // turns the page to landscape, a long twelfth line does not.
    void printsEveryLine()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("memo.pdf")));
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines.append(QStringLiteral("Line %1\tcol %1").arg(i));
        lines[11] = QString(150, QLatin1Char('x'));
        PrintMemoLines(printer, lines);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Line 1")), qPrintable(out.left(200)));
        QVERIFY(out.contains(QStringLiteral("Line 200")));
        QVERIFY(out.count(QLatin1Char('\f')) >= 2); // more than one page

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
        SetPrinterListProvider([] {
            return PrinterListVx{{QStringLiteral("Lab"), QStringLiteral("Office")}, 1};
        });
        {
            TModalRunnerScope run([](TFormVx& f) {
                auto& d = static_cast<TfInputPrinter&>(f);
                QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Office"));
                QCOMPARE(d.windowTitle(), QStringLiteral("Tisk"));
                d.ComboBox1->setFocus();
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
            InputMemo(text, QString(), false, true, 200, 300, Qt::ScrollBarAsNeeded, imbPrint, QString());
        }
        SetPrinterListProvider({});
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_uInputMemo)
#include "tst_uInputMemo.moc"
