// The library's message tables: texts by key, the English twin, lookups across tables.

#include "SysUtilsVx.h"
#include "uClassVx.h"
#include "uResVx.h"
#include "uResVxEnglish.h"
#include <QSet>
#include <QTest>

// Checks the library's message tables through their two ways in: ResStr, which takes a typed key,
// and LoadResString, which takes a bare number. The data-driven tests send the same key through
// both and expect the same exact text, so a key must resolve by number alone, whichever table
// holds it. That works only while no number occurs in two tables, which the last test checks over
// four tables at once. The tests share no state and can run in any order.
class TestResVx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void czechTexts_data()
    {
        // The column types must match the types streamed into the rows and named in QFETCH, hence
        // the int() around the enum keys.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 64496 << QStringLiteral("pátek");
        QTest::newRow("log default") << int(ResVx::Chyba) << QStringLiteral("Chyba");
        QTest::newRow("trailing blank kept") << int(ResVx::Zrusit) << QStringLiteral("Zrušit ");
        // The %s has to come back unreplaced, since filling it in is left to the caller.
        QTest::newRow("format") << int(ResVx::SouborOtevrenVyhradne)
                                << QStringLiteral("Soubor %s má zřejmě otevřená jiná aplikace ve výhradním režimu!");
        QTest::newRow("dots") << int(ResVx::CekejteProsimTecky) << QStringLiteral("Čekejte prosím...");
        QTest::newRow("no dots") << int(ResVx::CekejteProsim) << QStringLiteral("Čekejte prosím");
        QTest::newRow("print footer") << int(ResVx::VytisklSystem) << QStringLiteral("Vytiskl systém");
        QTest::newRow("last") << 64543 << QStringLiteral("Minulé čtvrtletí");
    }
    void czechTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(ResStr(static_cast<ResVx>(id)), text);
        QCOMPARE(LoadResString(id), text);
    }

    void timeoutQuestionKeepsHtmlBreaks()
    {
        const QString q = ResStr(ResVx::DotazTimeoutOtazka);
        QVERIFY(q.startsWith(QStringLiteral("Vypršel časový limit dotazu.<br>Buď je operace")));
        QVERIFY(q.endsWith(QStringLiteral("dvojnásobným časovým limitem<br>nebo chcete operaci zrušit?")));
        // The two checks above cover one break each, so this count guards the other four in the
        // middle of the text.
        QCOMPARE(q.count(QStringLiteral("<br>")), 6);
    }

    void englishTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("Version") << 64465 << QStringLiteral("Version");
        QTest::newRow("Bugreport") << 64466 << QStringLiteral("Bugreport");
        QTest::newRow("OK") << int(ResVxEnglish::OK) << QStringLiteral("OK");
        QTest::newRow("Back") << int(ResVxEnglish::Back) << QStringLiteral("&Back");
        QTest::newRow("Yes") << int(ResVxEnglish::Yes) << QStringLiteral("&Yes");
        QTest::newRow("No") << int(ResVxEnglish::No) << QStringLiteral("&No");
        QTest::newRow("Loading") << 64477 << QStringLiteral("Loading data");
    }
    void englishTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(ResStr(static_cast<ResVxEnglish>(id)), text);
        QCOMPARE(LoadResString(id), text);
    }

    void filterOperatorMessages()
    {
        QCOMPARE(LoadResString(64417), QStringLiteral("Interval"));
        QCOMPARE(LoadResString(64424), QStringLiteral("Různé"));
        QCOMPARE(ResStr(ResClassVx::MensiRovno), QStringLiteral("Menší rovno"));
    }

    void unknownKeyIsEmpty()
    {
        // 64511 lies between 64496 and 64543, the outer keys tested above. Those bounds span 48
        // numbers but the Czech table has 42 entries, so a lookup must cope with gaps and not
        // return a neighbour's text. QString compares null and empty as equal, so either result
        // passes.
        QCOMPARE(LoadResString(64511), QString());
        QCOMPARE(LoadResString(0), QString());
    }

    // A key used twice would hide one of the texts behind the other.
    void keysAreUniqueAcrossTables()
    {
        const ResTable tables[] = {ResVxTable(), ResVxEnglishTable(), ResClassVxTable(), ResSysUtilsVxTable()};
        QSet<int> seen;
        int total = 0;
        for (const ResTable& t : tables) {
            for (std::size_t i = 0; i < t.count; ++i) {
                // The check has to precede the insert, or each key would find itself. On failure
                // the message is the repeated key, and the test ends there.
                QVERIFY2(!seen.contains(t.entries[i].id), qPrintable(QString::number(t.entries[i].id)));
                seen.insert(t.entries[i].id);
                // fromUtf8 turns a null pointer into an empty string, so an entry without text
                // fails here as well.
                QVERIFY(!QString::fromUtf8(t.entries[i].text).isEmpty());
                ++total;
            }
        }
        // These counts are fixed on purpose: adding or removing a text in one of the three tables
        // means changing its number here.
        QCOMPARE(int(ResVxTable().count), 42);
        QCOMPARE(int(ResVxEnglishTable().count), 13);
        QCOMPARE(int(ResClassVxTable().count), 8);
        QCOMPARE(seen.size(), total);
    }
};

// Runs with a QCoreApplication only, so no display is needed, but widgets cannot be used in these
// tests.
QTEST_GUILESS_MAIN(TestResVx)
#include "tst_uResVx.moc"
