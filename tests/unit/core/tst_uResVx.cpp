// The library's message tables: texts by key, the English twin, lookups across tables.

#include "SysUtilsVx.h"
#include "uClassVx.h"
#include "uResVx.h"
#include "uResVxEnglish.h"
#include <QSet>
#include <QTest>

// Looks texts up in two ways, through ResStr with a typed key and through LoadResString with the
// bare number, and expects the same answer. The number alone does not say which table it belongs
// to, so the second way works only while no key occurs twice; keysAreUniqueAcrossTables guards
// that rule over the four tables.
class TestResVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        // Chooses the enumeration the number is cast to, Czech or English.
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        // Rows with a literal number pin the key itself and fail if it is renumbered; rows that
        // name the enumerator follow such a change.
        QTest::newRow("first") << false << 64496 << QStringLiteral("pátek");
        QTest::newRow("log default") << false << int(ResVx::Chyba) << QStringLiteral("Chyba");
        QTest::newRow("trailing blank kept") << false << int(ResVx::Zrusit) << QStringLiteral("Zrušit ");
        // The %s comes back as it is, because the lookup fills in no arguments.
        QTest::newRow("format") << false << int(ResVx::SouborOtevrenVyhradne)
                                << QStringLiteral(
                                       "Soubor %s má zřejmě otevřená jiná aplikace ve výhradním režimu!");
        QTest::newRow("dots") << false << int(ResVx::CekejteProsimTecky)
                              << QStringLiteral("Čekejte prosím...");
        QTest::newRow("no dots") << false << int(ResVx::CekejteProsim) << QStringLiteral("Čekejte prosím");
        QTest::newRow("print footer")
            << false << int(ResVx::VytisklSystem) << QStringLiteral("Vytiskl systém");
        QTest::newRow("last") << false << 64543 << QStringLiteral("Minulé čtvrtletí");
        QTest::newRow("Version") << true << 64465 << QStringLiteral("Version");
        QTest::newRow("Bugreport") << true << 64466 << QStringLiteral("Bugreport");
        QTest::newRow("OK") << true << int(ResVxEnglish::OK) << QStringLiteral("OK");
        QTest::newRow("Back") << true << int(ResVxEnglish::Back) << QStringLiteral("&Back");
        QTest::newRow("Yes") << true << int(ResVxEnglish::Yes) << QStringLiteral("&Yes");
        QTest::newRow("No") << true << int(ResVxEnglish::No) << QStringLiteral("&No");
        QTest::newRow("Loading") << true << 64477 << QStringLiteral("Loading data");
    }
    void texts()
    {
        QFETCH(bool, english);
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(english ? ResStr(static_cast<ResVxEnglish>(id)) : ResStr(static_cast<ResVx>(id)), text);
        QCOMPARE(LoadResString(id), text);
    }

    void timeoutQuestionKeepsHtmlBreaks()
    {
        const QString q = ResStr(ResVx::DotazTimeoutOtazka);
        QVERIFY(q.startsWith(QStringLiteral("Vypršel časový limit dotazu.<br>Buď je operace")));
        QVERIFY(q.endsWith(QStringLiteral("dvojnásobným časovým limitem<br>nebo chcete operaci zrušit?")));
        // Counts the breaks of the whole text: the two ends checked above hold one each, so four
        // more lie between them.
        QCOMPARE(q.count(QStringLiteral("<br>")), 6);
    }

    void filterOperatorMessages()
    {
        // Keys 64417 to 64424 span eight numbers, as many as this table has entries.
        QCOMPARE(LoadResString(64417), QStringLiteral("Interval"));
        QCOMPARE(LoadResString(64424), QStringLiteral("Různé"));
        QCOMPARE(ResStr(ResClassVx::MensiRovno), QStringLiteral("Menší rovno"));
    }

    void unknownKeyIsEmpty()
    {
        // An unused number between two keys in use, 64496 and 64543: a gap must give an empty
        // text, not a neighbouring one.
        QCOMPARE(LoadResString(64511), QString());
        QCOMPARE(LoadResString(0), QString());
    }

    // A key used twice would hide one of the texts behind the other.
    void keysAreUniqueAcrossTables()
    {
        const ResTable tables[]
            = {ResVxTable(), ResVxEnglishTable(), ResClassVxTable(), ResSysUtilsVxTable()};
        QSet<int> seen;
        int total = 0;
        for (const ResTable& t : tables) {
            for (std::size_t i = 0; i < t.count; ++i) {
                QVERIFY2(!seen.contains(t.entries[i].id), qPrintable(QString::number(t.entries[i].id)));
                seen.insert(t.entries[i].id);
                // LoadResString answers an unknown key with an empty text, so an empty entry could
                // not be told from a missing one.
                QVERIFY(!QString::fromUtf8(t.entries[i].text).isEmpty());
                ++total;
            }
        }
        // The sizes are fixed here, so adding or removing a message in one of these three tables
        // means changing its number too.
        QCOMPARE(int(ResVxTable().count), 42);
        QCOMPARE(int(ResVxEnglishTable().count), 13);
        QCOMPARE(int(ResClassVxTable().count), 8);
        QCOMPARE(seen.size(), total);
    }
};

QTEST_GUILESS_MAIN(TestResVx)
#include "tst_uResVx.moc"
