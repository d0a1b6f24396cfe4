// Printing to a real print queue that refuses jobs, or that goes away while the job is made:
// the user is told, naming the queue, and nothing counts as printed. The queue is one of the
// print service's own, added beside the test queue "PDF" (tools/cups.sh) and removed again.
#include "report/PrintQueue.h"
#include "report/ReportPrinting.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kQueue = QStringLiteral("KvRefusing");

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool AddQueue()
{
    return Run(QStringLiteral("lpadmin"),
        {QStringLiteral("-p"), kQueue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
            QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-E")});
}

ReportPreparedDocument OnePage()
{
    ReportPreparedObject memo;
    memo.object.rect = QRectF(10, 10, 80, 8);
    memo.textParts = QStringList{QStringLiteral("Air waybill")};
    ReportPreparedPage page;
    page.objects = {memo};
    ReportPreparedDocument doc;
    doc.pages = {page};
    return doc;
}

// What the user is told: the printer named, and that the job did not go.
void VerifyRefusal(const EPrinterUnavailable& e)
{
    QVERIFY2(e.message().contains(QStringLiteral("The printer KvRefusing did not accept the print job")),
        qPrintable(e.message()));
    QVERIFY2(e.message().contains(QStringLiteral("Nothing was printed.")), qPrintable(e.message()));
}

} // namespace

class tst_PrintQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()
            && QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")})
                   .isEmpty())
            QSKIP("No print service (lpadmin)");
        if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")))
            QSKIP("No print queue \"PDF\" (cups-pdf): tools/test.sh starts cupsd and adds it");
        if (!AddQueue())
            QSKIP("The print service does not let this user add a queue");
        QTRY_VERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    }
    void cleanupTestCase() { Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kQueue}); }

    // A queue that takes jobs prints; the same queue refusing them stops the print before
    // anything is sent, naming it.
    void aQueueThatRefusesJobsIsNamed()
    {
        QVERIFY(Run(QStringLiteral("cupsaccept"), {kQueue}));
        const ReportPreparedDocument doc = OnePage();
        ReportPrintSettings settings;
        settings.printerName = kQueue;
        ReportPrinting::print(doc, settings, QStringLiteral("accepted"));
        QVERIFY(Run(QStringLiteral("cupsreject"), {kQueue}));
        try {
            ReportPrinting::print(doc, settings, QStringLiteral("refused"));
            QFAIL("a refused print counted as printed");
        } catch (const EPrinterUnavailable& e) {
            VerifyRefusal(e);
            QVERIFY2(e.message().contains(QStringLiteral("does not accept jobs")), qPrintable(e.message()));
        }
    }

    // The queue begins refusing jobs, or goes away, while the pages are made: the service's
    // answer to the job says so.
    void aJobTheQueueRefusedIsNamed_data()
    {
        QTest::addColumn<QStringList>("meanwhile");
        QTest::newRow("rejecting") << QStringList{QStringLiteral("cupsreject"), kQueue};
        QTest::newRow("removed") << QStringList{QStringLiteral("lpadmin"), QStringLiteral("-x"), kQueue};
    }
    void aJobTheQueueRefusedIsNamed()
    {
        QFETCH(QStringList, meanwhile);
        if (!QPrinterInfo::availablePrinterNames().contains(kQueue))
            QVERIFY(AddQueue());
        QVERIFY(Run(QStringLiteral("cupsaccept"), {kQueue}));
        PrintQueue::checkAccepting(kQueue);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(kQueue);
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        QPainter painter(&printer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Air waybill"));
        QVERIFY(Run(meanwhile.first(), meanwhile.mid(1)));
        painter.end();
        try {
            PrintQueue::checkJobAccepted(kQueue);
            QFAIL("a refused job counted as printed");
        } catch (const EPrinterUnavailable& e) {
            VerifyRefusal(e);
        }
    }
};

QTEST_MAIN(tst_PrintQueue)
#include "tst_PrintQueue.moc"
