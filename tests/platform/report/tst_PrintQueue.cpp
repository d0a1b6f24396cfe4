// Printing to a real print queue that refuses jobs, or that goes away while the job is made:
// the user is told, naming the queue, and nothing counts as printed. The queue is one of the
// print service's own, added beside the test queue "PDF" (tools/cups.sh) and removed again.
#include "report/PrintQueue.h"
#include "report/ReportPrinting.h"
#include "TestPrintQueue.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>
#include <QTest>

namespace {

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
    QVERIFY2(e.message().contains(QStringLiteral("The printer ZzRefusing did not accept the print job")),
        qPrintable(e.message()));
    QVERIFY2(e.message().contains(QStringLiteral("Nothing was printed.")), qPrintable(e.message()));
}

} // namespace

class tst_PrintQueue : public QObject {
    Q_OBJECT

    std::optional<TestPrintQueue> m_queue;

private Q_SLOTS:
    void initTestCase()
    {
        m_queue.emplace(QStringLiteral("ZzRefusing"));
        if (!m_queue->added())
            QSKIP("No print service with the queue \"PDF\" that lets this user add a queue (tools/cups.sh)");
    }
    void cleanupTestCase() { m_queue.reset(); }

    // A queue that takes jobs prints; the same queue refusing them stops the print before
    // anything is sent, naming it.
    void aQueueThatRefusesJobsIsNamed()
    {
        QVERIFY(m_queue->accept());
        const ReportPreparedDocument doc = OnePage();
        ReportPrintSettings settings;
        settings.printerName = m_queue->name();
        ReportPrinting::print(doc, settings, QStringLiteral("accepted"));
        QVERIFY(m_queue->reject());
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
        QTest::addColumn<bool>("removed");
        QTest::newRow("rejecting") << false;
        QTest::newRow("removed") << true;
    }
    void aJobTheQueueRefusedIsNamed()
    {
        QFETCH(bool, removed);
        if (!QPrinterInfo::availablePrinterNames().contains(m_queue->name()))
            QVERIFY(m_queue->add());
        QVERIFY(m_queue->accept());
        PrintQueue::checkAccepting(m_queue->name());
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(m_queue->name());
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        QPainter painter(&printer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Air waybill"));
        QVERIFY(removed ? m_queue->remove() : m_queue->reject());
        painter.end();
        try {
            PrintQueue::checkJobAccepted(m_queue->name());
            QFAIL("a refused job counted as printed");
        } catch (const EPrinterUnavailable& e) {
            VerifyRefusal(e);
        }
    }
};

QTEST_MAIN(tst_PrintQueue)
#include "tst_PrintQueue.moc"
