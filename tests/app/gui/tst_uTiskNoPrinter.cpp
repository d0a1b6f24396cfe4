// Printing on a machine without a printer: the clerk gets a plain message, not the bug report.
// The program runs here with no print server to ask (CUPS_SERVER points nowhere).
#include "uTisk.h"

#include "DialogAnswerer.h"
#include "ReportProgramFolder.h"
#include "ReportSamples.h"
#include "SysUtilsVxGui.h"
#include "uAwb.h"
#include "uAwbSpol.h"
#include "uExceptionHandlerVx.h"

#include "data/MemTable.h"

#include <QPrinterInfo>
#include <QTest>
#include <optional>

class tst_uTiskNoPrinter : public QObject {
    Q_OBJECT

    std::optional<ReportProgramFolder> m_folder;

private Q_SLOTS:
    void initTestCase() { m_folder.emplace(); }
    void cleanupTestCase() { m_folder.reset(); }

    void printingWithoutAPrinterIsAPlainMessage()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine lists printers although no print server is reachable");
        TfAwb form;
        ReportSamples::FillAwb(*form.md1, *form.mdGoods, *form.mdOtherCharges, *form.mdDim);
        QStringList forms;
        TModalRunnerScope modal([&](TFormVx& shown) {
            forms << QString::fromLatin1(shown.metaObject()->className());
            shown.Cancel();
        });
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("No printer is installed."), QStringLiteral("OK"));
        try {
            TTiskAwb driver;
            driver.PrintAwb(ttPrint, &form, TTiskAwb::FileName(false), true, form.md1, form.mdGoods,
                form.mdDim, 1, Currency(), Currency());
            QFAIL("printed without a printer");
        } catch (const Exception& e) {
            // What the application's exception display makes of it.
            ShowApplicationException(e, false, nullptr, true);
        }
        QVERIFY(dlg.done());
        QCOMPARE(dlg.last().text, QStringLiteral("No printer is installed."));
        QCOMPARE(forms, QStringList());
    }
};

int main(int argc, char** argv)
{
    // Before the print support asks for printers.
    qputenv("CUPS_SERVER", "/nonexistent/kavrel-test-cups.sock");
    ApplicationObject app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("KavrelTest"));
    InstallSysUtilsVxGuiHooks();
    tst_uTiskNoPrinter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_uTiskNoPrinter.moc"
