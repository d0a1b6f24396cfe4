// Shared declarations: character and name tables, column definitions, name-value lookup.

#include "uClassVx.h"

#include "StrUtilsVx.h"
#include "uResVx.h"
#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestClassVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each accented letter of the table loses only its accent: its plain twin is the base
    // letter of its Unicode decomposition, letter case kept. A twin out of place would turn
    // accent-insensitive searches and RemoveDiacritics into wrong letters.
    void accentTableGivesEachLettersBase()
    {
        const QString& accented = AccentedChars();
        QCOMPARE(UnaccentedChars().size(), accented.size());
        for (qsizetype k = 0; k < accented.size(); ++k) {
            const QChar c = accented.at(k);
            const QString base = c.decomposition().left(1);
            QVERIFY2(!base.isEmpty() && base.at(0).unicode() < 128, qPrintable(QString(c)));
            QCOMPARE(RemoveDiacritics(QString(c)), base);
            QCOMPARE(UnaccentedChars().at(k), base.at(0));
        }
        // Letters outside the table stay as they are.
        QCOMPARE(RemoveDiacritics(QStringLiteral("ßĺňx")), QStringLiteral("ßĺnx"));
    }

    // The tables are indexed by their enumerations and draw their texts from the message
    // tables, as their users look them up.
    void tablesFollowTheirEnumerationsAndMessages()
    {
        QCOMPARE(TristavovyNames().size(), int(tsTrue) + 1);
        QCOMPARE(TristavovyNames().at(tsNull), QStringLiteral("?"));
        QCOMPARE(TristavovyNames().at(tsFalse), ResStr(ResVx::Ne));
        QCOMPARE(TristavovyNames().at(tsTrue), ResStr(ResVx::Ano));
        QCOMPARE(DBTypeNames().size(), int(tdMSJet) + 1);
        QCOMPARE(DBTypeExtensions().size(), int(tdMSJet) + 1);
        QCOMPARE(DBTypeNames().at(tdMSJet), QStringLiteral("MDB"));
        QCOMPARE(DBTypeExtensions().at(tdMSJet), DBTypeNames().at(tdMSJet).toLower());
        QCOMPARE(DBTypeNames().at(tdNull), QString());
        QCOMPARE(SwitchNames().at(int(false)), QStringLiteral("OFF"));
        QCOMPARE(SwitchNames().at(int(true)), QStringLiteral("ON"));
        // Country codes: none first, then two-letter ISO codes.
        QCOMPARE(CountryCodes().at(0), QString());
        for (qsizetype i = 1; i < CountryCodes().size(); ++i)
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{2}$")).match(CountryCodes().at(i)).hasMatch(),
                qPrintable(CountryCodes().at(i)));
        QVERIFY(CountryCodes().contains(QStringLiteral("CZ")));
        QVERIFY(!SelfTest);
    }

    // Weekday names by the day of the week, Monday first; the plain names are the same words
    // without accents, capitalised.
    void weekdayNamesByDayOfWeek()
    {
        QCOMPARE(WeekdayNames().size(), 8);
        QCOMPARE(WeekdayNamesPlain().size(), 8);
        QCOMPARE(WeekdayNames().at(0), QString());
        const QDate monday(2016, 3, 7);
        const ResVx names[] = {ResVx::Pondeli, ResVx::Utery, ResVx::Streda, ResVx::Ctvrtek, ResVx::Patek,
            ResVx::Sobota, ResVx::Nedele};
        for (int i = 0; i < 7; ++i) {
            const int day = monday.addDays(i).dayOfWeek();
            QCOMPARE(WeekdayNames().at(day), ResStr(names[i]));
            QString plain = RemoveDiacritics(WeekdayNames().at(day));
            plain[0] = plain.at(0).toUpper();
            QCOMPARE(WeekdayNamesPlain().at(day), plain);
        }
    }

    // Filter operators: a name and a symbol for each, the names from this unit's messages; the
    // symbols are distinct so that a symbol names one operator.
    void filterOperatorsPairUp()
    {
        QCOMPARE(FilterOperatorNames().size(), FilterOperatorSymbols().size());
        QCOMPARE(FilterOperatorNames().at(0), QString());
        QCOMPARE(FilterOperatorSymbols().at(0), QString());
        const ResClassVx messages[]
            = {ResClassVx::Rovno, ResClassVx::Priblizne, ResClassVx::Mensi, ResClassVx::MensiRovno,
                ResClassVx::Vetsi, ResClassVx::VetsiRovno, ResClassVx::Ruzne, ResClassVx::Interval};
        for (int i = 1; i < FilterOperatorNames().size(); ++i)
            QCOMPARE(FilterOperatorNames().at(i), ResStr(messages[i - 1]));
        const QSet<QString> symbols(FilterOperatorSymbols().cbegin(), FilterOperatorSymbols().cend());
        QCOMPARE(symbols.size(), FilterOperatorSymbols().size());
        QCOMPARE(FilterOperatorSymbols().at(2), QStringLiteral("~")); // "Přibližně"
        QCOMPARE(FilterOperatorSymbols().last(), FilterOperatorNames().last()); // "Interval" has no symbol
    }

    void columnDefinitions()
    {
        const TFieldDefVx& sel = SelectionFieldDef();
        QCOMPARE(sel.FieldName, QStringLiteral("_vyber"));
        QCOMPARE(GetDisplayLabelSezn(sel), ResStr(ResVx::Vyber));
        QCOMPARE(sel.DisplayWidth, int16_t(62));
        QVERIFY(sel.Visible && sel.JenVx);
        QVERIFY(sel.FieldType == ftBoolean);
        QVERIFY(sel.Vlastnosti.contains(fdvCheckBox) && sel.Vlastnosti.contains(fdvFrozen)
            && sel.Vlastnosti.contains(fdvNoDefaultValue));
        QVERIFY(!sel.Vlastnosti.contains(fdvProtokol));
        QCOMPARE(ChangeFieldDef().FieldName, QStringLiteral("_Zmena"));
        QVERIFY(!ChangeFieldDef().Visible);
        QCOMPARE(int(fdvNeorezavatEnter), 29); // the last of the 30 properties, in their order
    }

    void displayLabelSezn()
    {
        TFieldDefVx d;
        d.DisplayLabel = QStringLiteral("Label");
        QCOMPARE(GetDisplayLabelSezn(d), QStringLiteral("Label"));
        d.FDisplayLabelSezn = QStringLiteral("List");
        QCOMPARE(GetDisplayLabelSezn(d), QStringLiteral("List"));
    }

    void indexOfNVV_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("expected");
        QTest::newRow("case-insensitive") << "BETA" << 2 << 1;
        QTest::newRow("first of two") << "alpha" << 2 << 0;
        QTest::newRow("beyond high") << "gamma" << 1 << -1;
        QTest::newRow("high -1") << "alpha" << -1 << -1;
        QTest::newRow("high past end") << "gamma" << 10 << 2;
        QTest::newRow("missing") << "delta" << 2 << -1;
    }
    void indexOfNVV()
    {
        QFETCH(QString, name);
        QFETCH(int, high);
        QFETCH(int, expected);
        const NVVArray items{{"Alpha", Value(1)}, {"beta", Value(2)}, {"Gamma", Value::null()}};
        QCOMPARE(IndexOfNVV(name, items, high), expected);
    }

    void indexOfNVVWithHighMinusOneIgnoresArray()
    {
        QCOMPARE(IndexOfNVV(QStringLiteral("x"), NVVArray{}, -1), -1);
    }
};

QTEST_GUILESS_MAIN(TestClassVx)
#include "tst_uClassVx.moc"
