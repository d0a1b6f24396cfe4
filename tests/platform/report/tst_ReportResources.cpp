// The report engine's resource table and the English resource files shipped with the program.

#include "core/Exceptions.h"
#include "report/ReportResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the table of named texts against the shipped XML files, small files written into
// temporary folders, damaged or missing input, and the path of the fallback folder. Each test
// builds its own table, so entries never carry over and the tests can run in any order. The folder
// returned here ends in a slash because file names are appended straight to it.
QString ShippedFolder()
{
    return QStringLiteral(KV_TEST_DATA "/../../platform/report/resources/");
}

// QVERIFY leaves the function it stands in with a plain return, so this helper has to return void.
// The file is closed on return, so its text is complete before a test loads it.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class tst_ReportResources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedFilesAreComplete()
    {
        ReportResources table;
        QCOMPARE(table.loadFolder(ShippedFolder()), 3);
        // Each file is also loaded alone, so that an empty one is named in the failure. A name
        // held by two files would count once in the merged table but twice in this sum: 5 and 4
        // names sharing one give 8 against 9.
        int total = 0;
        for (const QString& name : ReportResources::fileNames()) {
            ReportResources one;
            one.loadFromFile(ShippedFolder() + name);
            QVERIFY2(one.count() > 0, qPrintable(name));
            total += one.count();
        }
        QCOMPARE(table.count(), total); // no name is used by two files
        QCOMPARE(table.get(QStringLiteral("preview.pageOf")), QStringLiteral("Page %d of %d"));
    }

    void laterEntriesReplaceEarlierOnes()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.xml"),
            "<?xml version=\"1.0\"?>\n<resources>\n  <string name=\"x\">one</string>\n"
            "  <string name=\"y\">A &amp; B &lt;c&gt;</string>\n</resources>\n");
        WriteFile(dir.filePath("b.xml"),
            "<resources><string name=\"x\">two</string><string name=\"z\"/></resources>");
        ReportResources table;
        table.loadFromFile(dir.filePath("a.xml"));
        table.loadFromFile(dir.filePath("b.xml"));
        QCOMPARE(table.get(QStringLiteral("x")), QStringLiteral("two"));
        QCOMPARE(table.get(QStringLiteral("y")), QStringLiteral("A & B <c>"));
        QVERIFY(table.contains(QStringLiteral("z")));
        // An entry with empty text counts as present: the default is returned only for a name the
        // table lacks.
        QCOMPARE(table.get(QStringLiteral("z"), QStringLiteral("default")), QString());
        QCOMPARE(table.get(QStringLiteral("missing"), QStringLiteral("default")), QStringLiteral("default"));
    }

    void damagedFileAddsNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        // A complete entry stands before the damage, so a reader that stored entries as it met
        // them would fail here.
        QTest::newRow("not closed") << QByteArray("<resources><string name=\"x\">one</string>");
        // Differs from the right root only in its capital letter: this format is case-sensitive.
        QTest::newRow("other root") << QByteArray("<Resources><string name=\"x\">one</string></Resources>");
        QTest::newRow("no name") << QByteArray("<resources><string>one</string></resources>");
        QTest::newRow("empty") << QByteArray();
    }

    void damagedFileAddsNothing()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        WriteFile(dir.filePath("bad.xml"), text);
        ReportResources table;
        table.set(QStringLiteral("kept"), QStringLiteral("yes"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, table.loadFromFile(dir.filePath("bad.xml")));
        QCOMPARE(table.count(), 1);
    }

    void unreadableFileRaises()
    {
        ReportResources table;
        QVERIFY_THROWS_EXCEPTION(
            EInOutError, table.loadFromFile(QStringLiteral("/nonexistent/frxrcClass.xml")));
    }

    void folderLoadClearsSkipsMissingAndRefreshes()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("frxrcExports.xml"), "<resources><string name=\"e\">E</string></resources>");
        ReportResources table;
        table.set(QStringLiteral("old"), QStringLiteral("old"));
        // Taken after set(), so the check below measures the folder load alone: clearing and
        // filling together raise the revision by one.
        const int revision = table.revision();
        QCOMPARE(table.loadFolder(dir.path()), 1);
        QCOMPARE(table.count(), 1);
        QCOMPARE(table.get(QStringLiteral("e")), QStringLiteral("E"));
        QCOMPARE(table.revision(), revision + 1);
    }

    void fallbackFolderLiesInTheProgramFolder()
    {
        const QString sep = QDir::separator();
        QCOMPARE(ReportResourcesFallbackFolder(QStringLiteral("/opt/kavrel")),
            QDir::toNativeSeparators(QStringLiteral("/opt/kavrel/report-resources")) + sep);
        QCOMPARE(ReportResourcesFallbackFolder(QStringLiteral("/opt/kavrel/")),
            ReportResourcesFallbackFolder(QStringLiteral("/opt/kavrel")));
    }
};

QTEST_GUILESS_MAIN(tst_ReportResources)
#include "tst_ReportResources.moc"
