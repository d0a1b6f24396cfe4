// Shared declarations: character and name tables, column definitions, name-value lookup.

#include "uClassVx.h"
#include <QTest>

class TestClassVx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accentTablePairsUp_data()
    {
        QTest::addColumn<QChar>("accented");
        QTest::addColumn<QChar>("plain");
        QTest::newRow("Ř") << QChar(u'Ř') << QChar(u'R');
        QTest::newRow("ů") << QChar(u'ů') << QChar(u'u');
        QTest::newRow("Ů") << QChar(u'Ů') << QChar(u'U');
        QTest::newRow("Í") << QChar(u'Í') << QChar(u'I');
        QTest::newRow("ŕ") << QChar(u'ŕ') << QChar(u'r');
        QTest::newRow("ô") << QChar(u'ô') << QChar(u'o');
    }
    void accentTablePairsUp()
    {
        QFETCH(QChar, accented);
        QFETCH(QChar, plain);
        const qsizetype k = AccentedChars().indexOf(accented);
        QVERIFY(k >= 0);
        QCOMPARE(UnaccentedChars().at(k), plain);
    }

    void accentTableShape()
    {
        QCOMPARE(AccentedChars().size(), 39);
        QCOMPARE(UnaccentedChars().size(), 39);
        for (QChar c : UnaccentedChars())
            QVERIFY(c.unicode() < 128);
        QVERIFY(!AccentedChars().contains(QLatin1Char('a')));
    }

    void weekdayNames()
    {
        QCOMPARE(WeekdayNames().size(), 8);
        QCOMPARE(WeekdayNames().at(0), QString());
        QCOMPARE(WeekdayNames().at(1), QStringLiteral("pondělí"));
        QCOMPARE(WeekdayNames().at(5), QStringLiteral("pátek"));
        QCOMPARE(WeekdayNames().at(7), QStringLiteral("neděle"));
        QCOMPARE(WeekdayNamesPlain().at(2), QStringLiteral("Utery"));
        QCOMPARE(WeekdayNamesPlain().size(), 8);
    }

    void smallTables()
    {
        QCOMPARE(TristavovyNames(), (StringArray{"?", "Ne", "Ano"}));
        QCOMPARE(DBTypeNames().at(tdMSJet), QStringLiteral("MDB"));
        QCOMPARE(DBTypeExtensions().at(tdMSSQL), QStringLiteral("sql"));
        QCOMPARE(CountryCodes(), (StringArray{"", "CZ", "SK", "PL"}));
        QCOMPARE(SwitchNames(), (StringArray{"OFF", "ON"}));
        QCOMPARE(FilterOperatorNames().size(), 9);
        QCOMPARE(FilterOperatorSymbols().size(), 9);
        QCOMPARE(FilterOperatorNames().at(2), QStringLiteral("Přibližně"));
        QCOMPARE(FilterOperatorSymbols().at(2), QStringLiteral("~"));
        QCOMPARE(FilterOperatorNames().at(8), QStringLiteral("Interval"));
        QCOMPARE(FilterOperatorSymbols().at(7), QStringLiteral("<>"));
        QVERIFY(!SelfTest);
    }

    void columnDefinitions()
    {
        const TFieldDefVx& sel = SelectionFieldDef();
        QCOMPARE(sel.FieldName, QStringLiteral("_vyber"));
        QCOMPARE(sel.DisplayLabel, QStringLiteral("Výběr"));
        QCOMPARE(sel.DisplayWidth, int16_t(62));
        QVERIFY(sel.Visible && sel.JenVx);
        QVERIFY(sel.FieldType == ftBoolean);
        QVERIFY(sel.Vlastnosti.contains(fdvCheckBox) && sel.Vlastnosti.contains(fdvFrozen)
                && sel.Vlastnosti.contains(fdvNoDefaultValue));
        QVERIFY(!sel.Vlastnosti.contains(fdvProtokol));
        QCOMPARE(ChangeFieldDef().FieldName, QStringLiteral("_Zmena"));
        QVERIFY(!ChangeFieldDef().Visible);
        QVERIFY(int(fdvNeorezavatEnter) == 29);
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
