#pragma once
// A print queue of the system's print service for one test, beside the queue "PDF" that
// tools/cups.sh adds (cups-pdf): added when made, removed when it goes. The test can make it
// refuse jobs (cupsreject), take them again, or remove it early. Name it to sort after "PDF":
// with no default printer the first queue is the system's choice, and other tests print there.
//
//   TestPrintQueue queue(QStringLiteral("ZzRefusing"));
//   if (!queue.added()) QSKIP(...);
//   QVERIFY(queue.reject());

#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

class TestPrintQueue {
public:
    explicit TestPrintQueue(QString name) : m_name(std::move(name))
    {
        if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")))
            return;
        m_added = add()
            && QTest::qWaitFor([this] { return QPrinterInfo::availablePrinterNames().contains(m_name); });
    }
    ~TestPrintQueue() { remove(); }
    TestPrintQueue(const TestPrintQueue&) = delete;
    TestPrintQueue& operator=(const TestPrintQueue&) = delete;

    const QString& name() const { return m_name; }
    // False where the machine has no print service, no queue "PDF", or does not let the user add one.
    bool added() const { return m_added; }

    bool add()
    {
        return run(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), m_name, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"),
                QStringLiteral("-E")});
    }
    bool remove() { return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name}); }
    bool reject() { return run(QStringLiteral("cupsreject"), {m_name}); }
    bool accept() { return run(QStringLiteral("cupsaccept"), {m_name}); }

    static bool run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QString m_name;
    bool m_added = false;
};
