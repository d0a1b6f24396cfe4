// The documents' code page is a setting of the installation ("CodePage" in "KavrelApp.ini"): with
// it at 1250 every sample document reads, lists and saves the same under an English or a C desktop
// language as under the Czech one. Each desktop language runs in a child process of this test.
#include "uAwbUtils.h"

#include "FileUtilsVx.h"
#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"
#include "uTab.h"
#include "TestLocales.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Set by RunChild to the program folder and read by main, which then runs ChildMain instead of the
// tests. Without that branch a child would run the whole test again and start children of its own.
const char* const ChildFolderVariable = "KV_CODE_PAGE_CHILD_FOLDER";
// The settings file holds this name as 1250 bytes. Its "ť" is byte 0x9D there, which 1252 turns
// into U+009D, so the name comes back intact only when the file is decoded as 1250.
const QString Company = QStringLiteral("Šťastný spedice");

// Flattens a table for comparison only: cells joined by "|" and rows by "/", with nothing escaped.
// A table without records gives an empty string.
QString Values(const DataSet& table)
{
    QStringList rows;
    for (int r = 0; r < table.recordCount(); ++r) {
        QStringList cells;
        for (const auto& f : table.fields())
            cells << table.record(r).at(size_t(f->index())).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

// One line per sample document: the tables the full readers fill, the list's row and the bytes a
// save writes; then the company of the settings file.
QString CorpusReport(const QString& saveFolder)
{
    // Needs a live TTab, since the last line is read through Tab; both callers construct one
    // first.
    QStringList lines;
    for (const QString& folder : {QStringLiteral(KV_TEST_DATA "/documents"),
             QStringLiteral(KV_TEST_DATA "/../../fuzz/corpus/fuzz_documents")}) {
        const QDir dir(folder);
        // Sorted by name, because parent and child reports are compared line by line and must list
        // the documents in the same order.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            const QByteArray bytes = LoadFileBytes(dir.filePath(name));
            const bool fbl = name.startsWith(QLatin1String("fbl"), Qt::CaseInsensitive);
            MemTable master(fbl ? FblMasterFieldDefs() : AwbMasterFieldDefs());
            MemTable goods(AwbGoodsFieldDefs()), other(AwbOtherChargesFieldDefs()), dim(AwbDimFieldDefs());
            for (MemTable* t : {&master, &goods, &other, &dim})
                t->open();
            QString line = name + QLatin1Char('\t');
            try {
                const QString text = TextFromFileBytes(bytes);
                QString written;
                if (fbl) {
                    ReadFblDocument(text, master);
                    written = WriteFblDocument(master);
                } else {
                    ReadAwbDocument(text, master, false, &dim, &other, &goods);
                    written = WriteAwbDocument(master, goods, other, dim);
                }
                const QString saved = saveFolder + QLatin1Char('/') + name;
                AppendTextToFile(saved, written, true);
                MemTable listed(fbl ? FblMasterFieldDefs() : AwbMasterFieldDefs());
                const TDocumentHeaderReader reader(
                    fbl ? TDocumentHeaderReader::Kind::Fbl : TDocumentHeaderReader::Kind::Awb, listed);
                // The list's reader is given the raw bytes, not the text decoded above, so its own
                // decoding is compared as well.
                QStringList rowCells;
                for (const Value& v : reader.ReadFile(bytes))
                    rowCells << v.toString();
                // Appended only once every step has succeeded. The saved bytes go in as hex, so a
                // different encoding on saving shows up byte for byte and passes through the
                // child's output unchanged.
                line += Values(master) + QLatin1Char('\t') + Values(goods) + Values(other) + Values(dim)
                    + QLatin1Char('\t') + rowCells.join(QLatin1Char('|')) + QLatin1Char('\t')
                    + QString::fromLatin1(LoadFileBytes(saved).toHex());
            } catch (const Exception& e) {
                // A document that raises still gets its line, name and tab followed by "!" and the
                // message, and the rest are still read. Both processes must then fail with the
                // same message.
                line += QStringLiteral("!") + e.message();
            }
            lines << line;
        }
    }
    // Kept last: the tests check the company with endsWith.
    lines << Tab->AppNG().Agent_Company;
    return lines.join(QLatin1Char('\n'));
}

// The child: the desktop language comes from its environment; only the numbers are made Czech,
// so that the code page is all that can differ.
int ChildMain(const QString& programFolder)
{
    formatSettings() = CzechFormatSettings();
    // Both values are taken before TTab exists, so they show what the desktop language alone
    // gives: the parent expects 1252 here even when the settings file says 1250.
    const QString localeName = QLocale::system().name();
    const int localeCodePage = SystemCodePage();
    QTemporaryDir saves;
    try {
        TTab tab(nullptr, programFolder);
        QTextStream out(stdout);
        out << localeName << ' ' << localeCodePage << '\n' << CorpusReport(saves.path()) << '\n';
    } catch (const Exception& e) {
        // The message and exit code 1 reach the parent as a "child failed: " result.
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}

// The folder is deleted with this object, so it must outlive the child that reads it; RunChild
// waits for the child to end.
struct ProgramFolder {
    QTemporaryDir dir;
    explicit ProgramFolder(const QByteArray& codePageLine)
    {
        // The name is always written as 1250 bytes, whatever the desktop language. The code page
        // line follows it inside the same [setApp] section, or is left out when empty.
        QFile ini(dir.filePath(QStringLiteral("KavrelApp.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[setApp]\r\nagent_company=" + EncodeText(Company, 1250) + "\r\n" + codePageLine);
        // The report engine's resources beside the program make it the resource folder.
        QFile resources(dir.filePath(QStringLiteral("frxrcClass.xml")));
        if (resources.open(QIODevice::WriteOnly))
            resources.write("<Resources/>");
    }
    QString path() const { return dir.path() + QLatin1Char('/'); }
};

// Returns the child's whole output, or a text starting with "child failed: " after a timeout (100
// seconds) or a nonzero exit code.
QString RunChild(const QString& lang, const ProgramFolder& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These take precedence over LANG: an LC_ALL of cs_CZ inherited from the desktop would
    // otherwise hide the language under test.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QString::fromLatin1(ChildFolderVariable), folder.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(100000) || child.exitCode() != 0)
        return QStringLiteral("child failed: ") + QString::fromLocal8Bit(child.readAllStandardError());
    // Trimming drops the final line break, which would otherwise defeat endsWith and add an empty
    // line to the split.
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

} // namespace

class TestDocumentCodePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documentsReadTheSameUnderEveryDesktopLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("localeName");
        QTest::newRow("English") << QStringLiteral("en_US.UTF-8") << QStringLiteral("en_US");
        QTest::newRow("C") << QStringLiteral("C.UTF-8") << QStringLiteral("C");
    }
    void documentsReadTheSameUnderEveryDesktopLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, localeName);
        const ProgramFolder folder("CodePage=1250\r\n");
        QString expected;
        {
            // The reference report is made in this process from the same folder; the block ends
            // its TTab and scope before the child starts.
            CzechDocumentsScope czech;
            QTemporaryDir saves;
            TTab tab(nullptr, folder.path());
            expected = CorpusReport(saves.path());
        }
        // Guards the comparison below: two reports that misread the Czech text in the same way
        // would also be equal.
        QVERIFY(expected.contains(QStringLiteral("Žluťoučký kůň")));
        QVERIFY(expected.endsWith(Company));

        // The desktop language alone would read the documents as 1252.
        const QString seen = RunChild(lang, folder);
        QCOMPARE(seen.section(QLatin1Char('\n'), 0, 0), localeName + QStringLiteral(" 1252"));
        const QStringList seenLines = seen.section(QLatin1Char('\n'), 1).split(QLatin1Char('\n'));
        const QStringList expectedLines = expected.split(QLatin1Char('\n'));
        // Checked before the loop, which indexes both lists by the expected size.
        QCOMPARE(seenLines.size(), expectedLines.size());
        for (int i = 0; i < expectedLines.size(); ++i)
            QCOMPARE(seenLines[i], expectedLines[i]);
    }

    // Without the setting, or with one that is no 8-bit Windows code page, the desktop's language
    // decides as before.
    void withoutTheSettingTheLocaleDecides_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("not a number") << QByteArray("CodePage=cz\r\n");
        // 65001 is the Windows number for UTF-8: a valid number, but not an 8-bit code page.
        QTest::newRow("UTF-8") << QByteArray("CodePage=65001\r\n");
    }
    void withoutTheSettingTheLocaleDecides()
    {
        QFETCH(QByteArray, setting);
        const ProgramFolder folder(setting);
        const QString seen = RunChild(QStringLiteral("en_US.UTF-8"), folder);
        // Checked first so that a child that failed is reported with its own error text.
        QVERIFY2(!seen.startsWith(QLatin1String("child failed")), qPrintable(seen));
        QVERIFY(!seen.contains(QStringLiteral("Žluťoučký")));
        QVERIFY(seen.contains(QStringLiteral("Žlu\u009Dou\u00E8ký"))); // what 1252 makes of it
        // The settings file follows the same rule as the documents: read as 1252, the company
        // loses its "ť".
        QVERIFY(!seen.endsWith(Company));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString childFolder = qEnvironmentVariable(ChildFolderVariable);
    if (!childFolder.isEmpty())
        return ChildMain(childFolder);
    TestDocumentCodePage tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_DocumentCodePage.moc"
