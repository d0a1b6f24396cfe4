// The data module: folders, the settings file "KavrelApp.ini" and the report resource files.

#include "FileAccessLimits.h"
#include "ProgramFolderFixture.h"
#include "ZeroDevice.h"
#include "TestLocales.h"
#include "SeamScope.h"
#include "SysUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "uTab.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/IniFile.h"
#include "report/ReportResources.h"

#include <QDir>
#include <QTest>
#include <limits>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ProgramFolder = ProgramFolderFixture;

// A record whose values are awkward to store: letters outside ASCII, an equals sign inside a
// value, negative, zero and four-decimal margins, lists of different length. Agent_Company and
// Support_Email keep their defaults, because a save does not write them and a comparison after
// reading back would fail.
TAppNG SampleSettings()
{
    TAppNG a;
    a.Agent_Adr1 = QStringLiteral("Hlavní 1");
    a.Agent_Adr2 = QStringLiteral("110 00");
    a.Agent_Adr3 = QStringLiteral("Praha");
    a.Agent_Adr4 = QStringLiteral("Czech Republic");
    // The blanks and the "=" belong to the value, so the reader must split the line at its first
    // equals sign.
    a.Agent_Logo = QStringLiteral("/tmp/logo = 1.png");
    a.DimFactor = Currency::fromRaw(1501234); // 150.1234
    a.TiskKopie = 3;
    a.DefPrinterName = QStringLiteral("PDF");
    a.LeftMarginAwb = Currency::fromRaw(25000); // 2.5
    a.TopMarginAwb = Currency::fromRaw(-5000); // -0.5
    a.TiskKopieBL = 2;
    a.LeftMarginFIATA = Currency::fromRaw(12345);
    // Zero differs from a missing key: a margin that is not in the file reads as 1 mm, so this
    // value has to be written out.
    a.TopMarginFIATA = Currency::fromInt(0);
    a.LeftMarginMorvane = Currency::fromInt(10);
    // Raw 1 is 0.0001, the smallest step of Currency; a writer with fewer decimals would turn it
    // into zero.
    a.TopMarginMorvane = Currency::fromRaw(1);
    a.LeftMarginKTV = Currency::fromInt(3);
    a.TopMarginKTV = Currency::fromRaw(99999);
    a.ZipCodeFirst = false;
    a.CopyNames = {QStringLiteral("Original 1 (for issuing carrier)"), QStringLiteral("Copy 2"),
        QStringLiteral("Copy 3")};
    a.CopyNamesBL = {QStringLiteral("Original")};
    a.Reverse = false;
    return a;
}

} // namespace

// Settings are given to TTab in three steps: SetAppNG puts a record in memory, WriteIni saves it
// and ReadIni loads the file again. The constructor reads the file too, so a second TTab on the
// same folder shows what really reached the disk.
class tst_uTab : public QObject {
    Q_OBJECT

    std::optional<SeamScope> m_loader;

private Q_SLOTS:
    // Runs before each test. TTab needs a loader for the report resources while it is constructed,
    // and the global ReportRecipient is emptied so that an address read by one test is not seen by
    // the next.
    void init()
    {
        // The loader gets the folder that TTab chose and fills the shared ReportResources
        // instance, which the resource tests then read.
        m_loader.emplace(InstallForScope(TTab::SetReportResourceLoader,
            [](const QString& folder) { ReportResources::instance().loadFolder(folder); }));
        ReportRecipient.clear();
    }
    // Qt Test calls this after a failed test as well, so the loader does not stay installed beyond
    // the test that set it.
    void cleanup() { m_loader.reset(); }

    void missingSettingsFileGivesDefaults()
    {
        ProgramFolder p;
        TTab tab(nullptr, p.path());
        // The constructor publishes the module in the global Tab, which the rest of the program
        // can use without being handed a pointer.
        QCOMPARE(Tab, &tab);
        QCOMPARE(tab.AppNG(), TAppNG{});
        QCOMPARE(tab.AppNG().DimFactor, Currency::fromRaw(1666667));
        // The folder comes with its trailing separator, so callers can append a file name
        // directly.
        QCOMPARE(tab.AdrData(), p.path() + QStringLiteral("data") + QDir::separator());
        // The data and set folders are made by the constructor, unlike the settings file, which is
        // not created until something is saved.
        QVERIFY(QFileInfo(tab.AdrData()).isDir());
        QVERIFY(QFileInfo(p.path() + QStringLiteral("set")).isDir());
        QCOMPARE(tab.FormStateFile(), p.path() + QStringLiteral("FS.ini"));
        QCOMPARE(tab.IniApp().fileName(), p.ini());
        QVERIFY(!QFile::exists(p.ini())); // reading creates nothing
    }

    // What saves killed at the last run left beside the report templates goes at start; a copy
    // the user made by hand stays, whatever its name.
    void startRemovesLeftoversBesideTheTemplates()
    {
        ProgramFolder p;
        QVERIFY(QDir(p.path()).mkpath(QStringLiteral("reports")));
        const QString reports = p.path() + QStringLiteral("reports/");
        // Four names that differ in their ending. The one with ".~" and eight hexadecimal digits
        // has to go; the template, the copy with a six-letter ending and the ".backup" copy have
        // to stay.
        for (const char* name : {"awb.fr3", "awb.fr3.~4f3a9c01", "awb.fr3.ZOxLoj", "awb.fr3.backup"}) {
            QFile f(reports + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("<report/>") > 0);
        }
        // The clean-up is part of the constructor, so the files have to be there before it runs.
        TTab tab(nullptr, p.path());
        QVERIFY(!QFile::exists(reports + QStringLiteral("awb.fr3.~4f3a9c01")));
        QVERIFY(QFile::exists(reports + QStringLiteral("awb.fr3.ZOxLoj")));
        QVERIFY(QFile::exists(reports + QStringLiteral("awb.fr3.backup")));
        QVERIFY(QFile::exists(reports + QStringLiteral("awb.fr3")));
    }

    void tabIsClearedWithTheModule()
    {
        // The inner block ends the module's life before the check, so it is the destructor that
        // has to reset the global pointer.
        ProgramFolder p;
        {
            TTab tab(nullptr, p.path());
        }
        QCOMPARE(Tab, nullptr);
    }

    void writeThenReadGivesTheSameSettings()
    {
        ProgramFolder p;
        TTab tab(nullptr, p.path());
        const TAppNG a = SampleSettings();
        tab.SetAppNG(a);
        tab.WriteIni();
        // Reading back into the same module is the weaker half, as the record already holds these
        // values. The second module further down starts with nothing but the file.
        tab.ReadIni();
        QCOMPARE(tab.AppNG(), a);
        TTab again(nullptr, p.path());
        QCOMPARE(again.AppNG(), a);
    }

    // Every value the record can hold is written so that it reads back, the extremes included.
    void extremeValuesReadBackAsWritten()
    {
        ProgramFolder p;
        // Written and read with a decimal comma, so the separator has to agree on both ways.
        const FormatSettingsScope comma(CzechFormatSettings());
        TTab tab(nullptr, p.path());
        TAppNG a = SampleSettings();
        // The largest raw value is 922337203685477.5807. Nineteen digits are more than a double
        // can hold, so a detour through floating point would change it.
        a.DimFactor = Currency::fromRaw(std::numeric_limits<int64_t>::max());
        // The smallest raw value has no positive counterpart: its magnitude is one step above the
        // largest value, so negating it before formatting would overflow.
        a.LeftMarginAwb = Currency::fromRaw(std::numeric_limits<int64_t>::min());
        // Stands for 922337203685.4775. A double is sure to keep 15 significant digits, so 16 is
        // where a text made with that precision begins to lose the last one.
        a.TopMarginAwb = Currency::fromRaw(9223372036854775); // 16 significant digits
        a.LeftMarginKTV = Currency::fromRaw(1);
        tab.SetAppNG(a);
        tab.WriteIni();
        tab.ReadIni();
        QCOMPARE(tab.AppNG(), a);
    }

    void writtenKeysAndTheirForm()
    {
        ProgramFolder p;
        // Decimals are written in the current format, so the comma has to be set for the expected
        // lines such as "LeftMarginAwb=2,5".
        const FormatSettingsScope comma(CzechFormatSettings());
        TTab tab(nullptr, p.path());
        tab.SetAppNG(SampleSettings());
        tab.WriteIni();
        const QString text = QString::fromUtf8(p.iniText());
        // Each line is searched as a piece of the whole text, so the order of the keys does not
        // matter. Trailing zeros are dropped: raw 25000 becomes "2,5" and 10 mm becomes "10".
        for (const char* line :
            {"DimFactor=150,1234", "ZIPCodeFirst=0", "LeftMarginAwb=2,5", "TopMarginAwb=-0,5",
                "LeftMarginMorvane=10", "TopMarginMorvane=0,0001", "Reverse=0", "TiskKopie=3"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
        // Never written: read-only keys.
        for (const char* key : {"DataDir", "agent_company", "support_email", "ZipCodeFirst="})
            QVERIFY2(!text.contains(QLatin1String(key)), key);
    }

    void copyNameSectionsHoldExactlyTheList()
    {
        ProgramFolder p;
        // The numbers in the key names are out of order on purpose: CopyNames7 comes before
        // CopyNames0 and still gives the third name, because the position in the file decides.
        p.writeFile(QStringLiteral("KavrelApp.ini"),
            "[CopyNames]\r\nfirst=A\r\nsecond=B\r\nCopyNames7=C\r\nx=D\r\nCopyNames0=E\r\n");
        TTab tab(nullptr, p.path());
        // Hand-written keys of any name count, in file order.
        QCOMPARE(tab.AppNG().CopyNames, (StringArray{"A", "B", "C", "D", "E"}));
        QVERIFY(tab.AppNG().CopyNamesBL.isEmpty());
        TAppNG a = tab.AppNG();
        a.CopyNames = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        tab.SetAppNG(a);
        tab.WriteIni();
        // The five keys written by hand are gone and the three names are numbered from 0. A key
        // left over would come back as an extra name on the next read.
        QCOMPARE(tab.IniApp().readSection(QStringLiteral("CopyNames")),
            (QStringList{"CopyNames0", "CopyNames1", "CopyNames2"}));
        // An empty list leaves no section at all, not an empty one.
        QVERIFY(!tab.IniApp().sectionExists(QStringLiteral("CopyNamesBL")));
    }

    // A save stopped at any replacement of the file leaves the old settings or the new ones,
    // whole: never a copy-name list erased.
    void saveStoppedAtAReplacementLeavesOldOrNewWhole_data()
    {
        QTest::addColumn<int>("stopAt");
        // The numbers pick the replacement at which the save is broken off. If a save makes fewer
        // replacements than that, nothing is thrown and it completes, which the test accepts as
        // well.
        for (int n : {1, 2, 13, 15, 17, 19, 20, 25})
            QTest::addRow("replacement %d", n) << n;
    }

    void saveStoppedAtAReplacementLeavesOldOrNewWhole()
    {
        QFETCH(int, stopAt);
        ProgramFolder p;
        // Both lists have several names, so a save that erased a section and stopped before
        // refilling it would show up as a shorter list.
        const QByteArray original(
            "[setApp]\r\nagent_adr1=Old street\r\nTiskKopie=3\r\n"
            "[CopyNames]\r\nCopyNames0=ORIGINAL\r\nCopyNames1=COPY 2\r\n"
            "CopyNames2=COPY 3\r\n[CopyNamesBL]\r\nCopyNamesBL0=O\r\nCopyNamesBL1=C\r\n");
        p.writeFile(QStringLiteral("KavrelApp.ini"), original);
        TTab tab(nullptr, p.path());
        TAppNG a = tab.AppNG();
        // The one change of this save. It tells the old state from the new one in the last check.
        a.Agent_Adr1 = QStringLiteral("New street");
        tab.SetAppNG(a);
        int replacements = 0;
        {
            // The hook is called before the file is replaced, so throwing there leaves that
            // replacement undone. The block removes the hook again before the result is examined.
            const auto stop = InstallForScope(IniFile::setBeforeReplace, [&](const QString&) {
                if (++replacements == stopAt)
                    throw std::runtime_error("killed");
            });
            try {
                // Finishing and being stopped are both valid outcomes, so the exception is caught
                // and ignored and the file alone is judged.
                tab.WriteIni();
            } catch (const std::runtime_error&) {
            }
        }
        // Reads the file as the next start of the program would, without the memory of the module
        // whose save was stopped.
        TTab after(nullptr, p.path());
        QCOMPARE(after.AppNG().CopyNames, (StringArray{"ORIGINAL", "COPY 2", "COPY 3"}));
        QCOMPARE(after.AppNG().CopyNamesBL, (StringArray{"O", "C"}));
        QCOMPARE(after.AppNG().TiskKopie, 3);
        // Once the bytes differ from the original, the save has to count as done, so the new
        // street must be there. Unchanged bytes mean that the old settings were kept whole.
        if (p.iniText() != original)
            QCOMPARE(after.AppNG().Agent_Adr1, QStringLiteral("New street"));
    }

    // Two programs on one settings file: a save writes what its dialog changed and keeps what
    // the other one saved meanwhile.
    void saveKeepsWhatAnotherProgramSaved()
    {
        ProgramFolder p;
        p.writeFile(QStringLiteral("KavrelApp.ini"), "[setApp]\r\nagent_adr1=\r\nagent_adr3=\r\n");
        TTab first(nullptr, p.path());
        // Both modules load the same file before either of them saves, so each starts from the
        // same empty values.
        TTab second(nullptr, p.path());
        TAppNG a = first.AppNG();
        a.Agent_Adr1 = QStringLiteral("Street set by clerk 1");
        a.CopyNames = {QStringLiteral("Clerk 1 copy")};
        first.SetAppNG(a);
        first.WriteIni();
        first.ReadIni();
        // This record still has an empty Agent_Adr1 and no copy names. Writing it as a whole would
        // wipe out what the first module has just saved; only Agent_Adr3 may go to the file.
        TAppNG b = second.AppNG(); // still the settings of its start
        b.Agent_Adr3 = QStringLiteral("Brno");
        second.SetAppNG(b);
        second.WriteIni();
        // The second module learns of the other program's values when it reads again, which also
        // renews the state its next save is compared with.
        second.ReadIni();
        QCOMPARE(second.AppNG().Agent_Adr1, QStringLiteral("Street set by clerk 1"));
        QCOMPARE(second.AppNG().Agent_Adr3, QStringLiteral("Brno"));
        QCOMPARE(second.AppNG().CopyNames, StringArray{"Clerk 1 copy"});
        // A value changed back to what the file held at the start is written too.
        b = second.AppNG();
        // The comparison has to use the last read and not the start. Against the start, empty
        // equals empty and the street would stay in the file; against the last read, clearing it
        // is a change.
        b.Agent_Adr1.clear();
        second.SetAppNG(b);
        second.WriteIni();
        // A temporary module reads the file anew, so the check does not rest on what second holds
        // in memory.
        QCOMPARE(TTab(nullptr, p.path()).AppNG().Agent_Adr1, QString());
    }

    void decimalCommaFileReadUnderDecimalPoint()
    {
        ProgramFolder p;
        {
            // The comma holds for this block only, so the file is written in one format and read
            // in the other, as after a change of the user's locale.
            const FormatSettingsScope comma(CzechFormatSettings());
            TTab tab(nullptr, p.path());
            TAppNG a = tab.AppNG();
            a.DimFactor = Currency::fromRaw(1505000);
            a.LeftMarginAwb = Currency::fromRaw(25000);
            a.TopMarginKTV = Currency::fromRaw(1234567);
            tab.SetAppNG(a);
            tab.WriteIni();
        }
        // Margins and the factor follow different rules from here on: a margin takes a comma as
        // well as a point, so "2,5" is 2.5, while the factor takes the current separator alone and
        // falls back to its default.
        const FormatSettingsScope point(EnglishFormatSettings());
        TTab tab(nullptr, p.path());
        QCOMPARE(tab.AppNG().LeftMarginAwb, Currency::fromRaw(25000));
        QCOMPARE(tab.AppNG().TopMarginKTV, Currency::fromRaw(1234567));
        QCOMPARE(tab.AppNG().DimFactor, Currency::fromRaw(1666667)); // "150,5" is no number here
    }

    void readingRules_data()
    {
        // One line for the [setApp] section; the row named "margin missing" leaves it empty so
        // that the key is absent.
        QTest::addColumn<QByteArray>("setApp");
        QTest::addColumn<QString>("field");
        // Currency fields are given as raw ten-thousandths, so 10000 means 1; switches are given
        // as 0 or 1.
        QTest::addColumn<QString>("expected");
        // Key names are matched without regard to case, and 0 switches the setting off.
        QTest::newRow("ZIPCodeFirst 0 in any case")
            << QByteArray("zipcodefirst=0") << QStringLiteral("ZipCodeFirst") << QStringLiteral("0");
        // Text that is no number gives the default, which is on, and does not count as 0.
        QTest::newRow("ZipCodeFirst not a number")
            << QByteArray("ZipCodeFirst=yes") << QStringLiteral("ZipCodeFirst") << QStringLiteral("1");
        QTest::newRow("Reverse 5") << QByteArray("Reverse=5") << QStringLiteral("Reverse")
                                   << QStringLiteral("1");
        QTest::newRow("Reverse 0") << QByteArray("REVERSE=0") << QStringLiteral("Reverse")
                                   << QStringLiteral("0");
        // With no key the margin is 1 mm. The next rows show that a key with an empty or unusable
        // value gives 0 instead, so absent and empty must not be treated alike.
        QTest::newRow("margin missing")
            << QByteArray("") << QStringLiteral("LeftMarginAwb") << QStringLiteral("10000");
        QTest::newRow("margin empty")
            << QByteArray("LeftMarginAwb=") << QStringLiteral("LeftMarginAwb") << QStringLiteral("0");
        QTest::newRow("margin letters")
            << QByteArray("LeftMarginAwb=abc") << QStringLiteral("LeftMarginAwb") << QStringLiteral("0");
        QTest::newRow("margin comma")
            << QByteArray("LeftMarginAwb=2,25") << QStringLiteral("LeftMarginAwb") << QStringLiteral("22500");
        // Blanks are removed wherever they stand, also between digits: " 1 2.5 " becomes 12.5, raw
        // 125000.
        QTest::newRow("margin blanks") << QByteArray("LeftMarginAwb= 1 2.5 ")
                                       << QStringLiteral("LeftMarginAwb") << QStringLiteral("125000");
        // 0.00005 is half a step. Rounding to the even neighbour gives 0, while rounding half up
        // would give raw 1.
        QTest::newRow("margin rounds half even")
            << QByteArray("LeftMarginAwb=0.00005") << QStringLiteral("LeftMarginAwb") << QStringLiteral("0");
        // An unusable factor gives the default 166.6667, not 0 as a margin does.
        QTest::newRow("DimFactor letters")
            << QByteArray("DimFactor=abc") << QStringLiteral("DimFactor") << QStringLiteral("1666667");
        QTest::newRow("DimFactor empty")
            << QByteArray("DimFactor=") << QStringLiteral("DimFactor") << QStringLiteral("1666667");
        // Exponents are accepted: 1E2 is 100, raw 1000000.
        QTest::newRow("DimFactor exponent")
            << QByteArray("DimFactor=1E2") << QStringLiteral("DimFactor") << QStringLiteral("1000000");
        // 200.12345 is 2001234.5 steps, exactly between two values. The even one, 2001234, is
        // taken.
        QTest::newRow("DimFactor five decimals")
            << QByteArray("DimFactor=200.12345") << QStringLiteral("DimFactor") << QStringLiteral("2001234");
        // The value is a valid number but beyond the Currency range of about 9.2e14, so it counts
        // as unusable and gives the default.
        QTest::newRow("DimFactor beyond money")
            << QByteArray("DimFactor=1e20") << QStringLiteral("DimFactor") << QStringLiteral("1666667");
        // Beyond even the largest double, about 1.8e308, so the conversion to a number itself
        // overflows; the result is the same default.
        QTest::newRow("DimFactor beyond a double")
            << QByteArray("DimFactor=1e400") << QStringLiteral("DimFactor") << QStringLiteral("1666667");
        // The largest value must be read digit by digit: the nearest double would lie above it and
        // be refused as out of range.
        QTest::newRow("DimFactor largest money")
            << QByteArray("DimFactor=922337203685477.5807") << QStringLiteral("DimFactor")
            << QStringLiteral("9223372036854775807");
        QTest::newRow("margin beyond money")
            << QByteArray("LeftMarginAwb=1e20") << QStringLiteral("LeftMarginAwb") << QStringLiteral("0");
        QTest::newRow("margin below money")
            << QByteArray("LeftMarginAwb=-1e300") << QStringLiteral("LeftMarginAwb") << QStringLiteral("0");
        // One step above the largest value. It gives 0 and neither wraps around to a negative
        // margin nor stops at the limit.
        QTest::newRow("margin just beyond money") << QByteArray("LeftMarginAwb=922337203685477.5808")
                                                  << QStringLiteral("LeftMarginAwb") << QStringLiteral("0");
        // The same digits with a minus sign are still valid, because the negative side reaches one
        // step further.
        QTest::newRow("margin smallest money")
            << QByteArray("LeftMarginAwb=-922337203685477.5808") << QStringLiteral("LeftMarginAwb")
            << QStringLiteral("-9223372036854775808");
        QTest::newRow("copies not a number")
            << QByteArray("TiskKopie=two") << QStringLiteral("TiskKopie") << QStringLiteral("1");
        // A leading "$" marks a hexadecimal number, as in Pascal, so $10 is 16.
        QTest::newRow("copies hex") << QByteArray("TiskKopieBL=$10") << QStringLiteral("TiskKopieBL")
                                    << QStringLiteral("16");
    }

    void readingRules()
    {
        QFETCH(QByteArray, setApp);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Fixed to the decimal point for all rows, since the factor's reading depends on the
        // current separator.
        const FormatSettingsScope point(EnglishFormatSettings());
        ProgramFolder p;
        p.writeFile(QStringLiteral("KavrelApp.ini"), "[setApp]\r\n" + setApp + "\r\n");
        TTab tab(nullptr, p.path());
        const TAppNG& a = tab.AppNG();
        // Stays empty for a field name that no branch below knows. As no row expects an empty
        // text, a misspelt row fails and does not pass unnoticed.
        QString actual;
        if (field == QLatin1String("ZipCodeFirst"))
            actual = QString::number(a.ZipCodeFirst);
        else if (field == QLatin1String("Reverse"))
            actual = QString::number(a.Reverse);
        else if (field == QLatin1String("LeftMarginAwb"))
            actual = QString::number(a.LeftMarginAwb.raw());
        else if (field == QLatin1String("DimFactor"))
            actual = QString::number(a.DimFactor.raw());
        else if (field == QLatin1String("TiskKopie"))
            actual = QString::number(a.TiskKopie);
        else if (field == QLatin1String("TiskKopieBL"))
            actual = QString::number(a.TiskKopieBL);
        QCOMPARE(actual, expected);
    }

    void keysNeverWrittenSurviveASave()
    {
        ProgramFolder p;
        p.writeFile(QStringLiteral("KavrelApp.ini"),
            "[setApp]\r\nagent_company=ACME & Sons\r\nsupport_email=help@example.com\r\n"
            "DataDir=/srv/kavrel/docs\r\nActivePageIndex=1\r\n");
        TTab tab(nullptr, p.path());
        QCOMPARE(tab.AppNG().Agent_Company, QStringLiteral("ACME & Sons"));
        QCOMPARE(tab.AppNG().Support_Email, QStringLiteral("help@example.com"));
        // Reading the settings also hands the support address to the global ReportRecipient, so
        // the two have to stay in step.
        QCOMPARE(ReportRecipient, QStringLiteral("help@example.com"));
        TAppNG a = SampleSettings();
        // The record can be changed in memory, but a save does not write these two fields. The
        // read after it therefore brings back the values of the file.
        a.Agent_Company = QStringLiteral("changed");
        a.Support_Email = QStringLiteral("changed@example.com");
        tab.SetAppNG(a);
        tab.WriteIni();
        tab.ReadIni();
        QCOMPARE(tab.AppNG().Agent_Company, QStringLiteral("ACME & Sons"));
        QCOMPARE(tab.AppNG().Support_Email, QStringLiteral("help@example.com"));
        QCOMPARE(ReportRecipient, QStringLiteral("help@example.com"));
        // Keys that a save does not write have to stay as they are in the file, which means that
        // the [setApp] section may not be rebuilt from the record.
        QCOMPARE(tab.IniApp().readString("setApp", "DataDir"), QStringLiteral("/srv/kavrel/docs"));
        QCOMPARE(tab.IniApp().readString("setApp", "ActivePageIndex"), QStringLiteral("1"));
    }

    void dataDirReplacesTheDataFolder_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const QString sep = QDir::separator();
        QTest::newRow("absolute") << QStringLiteral("/nonexistent/docs")
                                  << QStringLiteral("/nonexistent/docs") + sep;
        // The separator is added only where it is missing, so this value does not end in two.
        QTest::newRow("trailing separator kept")
            << QStringLiteral("/nonexistent/docs/") << QStringLiteral("/nonexistent/docs/");
        // A relative folder is taken from the current directory of the process, not from the
        // program folder.
        QTest::newRow("relative") << QStringLiteral("docs/awb")
                                  << QDir::current().absoluteFilePath(QStringLiteral("docs/awb")) + sep;
    }

    void dataDirReplacesTheDataFolder()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        ProgramFolder p;
        // Plain line feeds are used here, while other tests write CR LF; both have to be read.
        p.writeFile(QStringLiteral("KavrelApp.ini"), "[setApp]\nDataDir=" + value.toUtf8() + "\n");
        TTab tab(nullptr, p.path());
        QCOMPARE(tab.AdrData(), QDir::toNativeSeparators(expected));
        QVERIFY(!QFileInfo::exists(tab.AdrData())); // neither checked nor created
        // The ordinary data folder is still made in the program folder, even though DataDir points
        // elsewhere.
        QVERIFY(QFileInfo(p.path() + QStringLiteral("data")).isDir());
    }

    void dataFolderThatCannotBeMadeFailsTheStart()
    {
        ProgramFolder p;
        // A file of that name makes it impossible to create the folder, whatever rights the user
        // has.
        p.writeFile(QStringLiteral("data"), "a file where the folder should be");
        try {
            TTab tab(nullptr, p.path());
            QFAIL("the module was made");
        } catch (const EAssertionFailed& e) {
            // The message has to name both the unit that stopped and the folder concerned, as it
            // is what the user gets to see of a failed start.
            QVERIFY2(e.message().contains(QLatin1String("uTab")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("data")), qPrintable(e.message()));
        }
        // The destructor does not run for an object whose constructor throws, so the constructor
        // itself has to leave the global pointer empty.
        QCOMPARE(Tab, nullptr);
    }

    void missingResourceFolderFailsTheStart()
    {
        ProgramFolder p(false);
        // Loading the resources is part of construction, so their absence stops the start and is
        // not put off until the first report.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TTab(nullptr, p.path()));
        QCOMPARE(Tab, nullptr);
    }

    void shippedResourcesAreLoadedFromTheFallbackFolder()
    {
        ProgramFolder p;
        // The resource table is shared by the whole process and outlives a module. An entry put in
        // beforehand shows that loading replaces the table and does not add to it.
        ReportResources::instance().set(QStringLiteral("stale"), QStringLiteral("from before"));
        TTab tab(nullptr, p.path());
        QCOMPARE(tab.ReportResourceFolder(), ReportResourcesFallbackFolder(p.path()));
        const ReportResources& r = ReportResources::instance();
        QVERIFY(!r.contains(QStringLiteral("stale")));
        QCOMPARE(r.get(QStringLiteral("preview.print")), QStringLiteral("Print"));
        QCOMPARE(r.get(QStringLiteral("designer.caption")), QStringLiteral("Report designer"));
        QCOMPARE(r.get(QStringLiteral("export.pdf")), QStringLiteral("PDF file"));
    }

    void programFolderResourcesWinAndMissingOnesAreSkipped()
    {
        ProgramFolder p;
        // One resource file in the program folder is enough to make that folder the source.
        p.writeFile(QStringLiteral("frxrcClass.xml"),
            "<resources><string name=\"preview.print\">Tisk</string></resources>");
        TTab tab(nullptr, p.path());
        QCOMPARE(tab.ReportResourceFolder(), p.path());
        const ReportResources& r = ReportResources::instance();
        QCOMPARE(r.get(QStringLiteral("preview.print")), QStringLiteral("Tisk"));
        // A count of 1 also shows that the gaps are not filled from the fallback folder: the
        // folders are alternatives and are not merged.
        QCOMPARE(r.count(), 1); // the other two files are not in the program folder
    }

    void unreadableSettingsFileLeavesTheRunOnDefaultsAndIsKept_data()
    {
        QTest::addColumn<QString>("odd");
        for (const char* odd :
            {"write-only", "no access", "pipe", "link to a device", "folder", "over the size cap"})
            QTest::newRow(odd) << QString::fromLatin1(odd);
    }

    // A settings file that cannot be read (changed by hand since a start, or there at the start)
    // is reported with its name. The start goes on with the default settings, and no save of
    // that run, nor of a run that read it earlier, replaces the file with the few settings the
    // program holds.
    void unreadableSettingsFileLeavesTheRunOnDefaultsAndIsKept()
    {
        QFETCH(QString, odd);
        ProgramFolder p;
        // Made while there is no settings file, so this run starts normally. It stands for a
        // program that was already open when the file became unreadable.
        TTab earlier(nullptr, p.path());
        const QByteArray path = QFile::encodeName(p.ini());
        const QByteArray original("[setApp]\r\nagent_company=ACME\r\nTiskKopie=4\r\nDataDir=elsewhere\r\n");
        // Marks the rows that have real content, whose bytes can be compared at the end. The
        // others are judged by their file entry alone.
        const bool regular = odd == QLatin1String("write-only") || odd == QLatin1String("no access")
            || odd == QLatin1String("over the size cap");
        if (regular) {
            p.writeFile(QStringLiteral("KavrelApp.ini"), original);
            // Extends the file to 9 MiB, which is 9437184 bytes, without writing them. The
            // original text stays at the front and zero bytes follow it.
            if (odd == QLatin1String("over the size cap"))
                QCOMPARE(::truncate(path.constData(), off_t(9) << 20), 0); // sparse
            else
                QCOMPARE(::chmod(path.constData(), odd == QLatin1String("write-only") ? 0222 : 0000), 0);
        } else if (odd == QLatin1String("pipe")) {
            // Opening a pipe to read it can wait without end for a writer, so the program has to
            // recognise it beforehand instead of simply trying.
            QCOMPARE(::mkfifo(path.constData(), 0666), 0);
        } else if (odd == QLatin1String("link to a device")) {
            QCOMPARE(
                ::symlink(ZeroDeviceIn(QFile::encodeName(p.dir.path())).constData(), path.constData()), 0);
        } else {
            QVERIFY(QDir().mkdir(p.ini()));
        }
        // Everyone may create and replace files in this folder, so if the odd file survives, it is
        // because the program refused and not because the folder was closed to it.
        QCOMPARE(::chmod(QFile::encodeName(p.dir.path()).constData(), 0777), 0);
        struct stat before { };
        // lstat describes the link itself in the row with a link, so replacing the link by a
        // regular file would be noticed.
        QCOMPARE(::lstat(path.constData(), &before), 0);
        {
            // Permission bits such as 0222 and 0000 do not stop root, so the attempts are made
            // with ordinary rights. The block ends before the test restores the file's mode and
            // reads it.
            UnprivilegedFileAccess ordinaryUser;
            // A run that had started normally gets the read error as an exception, while a start
            // with the same file catches it and keeps it as a notice.
            QVERIFY_THROWS_EXCEPTION(EInOutError, earlier.ReadIni());
            earlier.SetAppNG(SampleSettings());
            // The save is refused as well, although this module once read its settings without
            // trouble. Otherwise the file would be replaced by the sample record.
            QVERIFY_THROWS_EXCEPTION(EErrorVx, earlier.WriteIni());

            TTab tab(nullptr, p.path());
            const QString notice = tab.DefaultSettingsNotice();
            QVERIFY2(notice.startsWith(QStringLiteral("Unable to read ") + p.ini()), qPrintable(notice));
            QVERIFY2(notice.endsWith(QStringLiteral("The program runs on its default settings and does not "
                                                    "change that file.")),
                qPrintable(notice));
            QCOMPARE(tab.AppNG(), TAppNG{});
            // The file names another DataDir, but nothing of it may be used, so the data folder is
            // the ordinary one.
            QCOMPARE(tab.AdrData(), p.path() + QStringLiteral("data") + QDir::separator());
            // In a run on defaults reading again does not throw, in contrast to the earlier
            // module; it leaves the defaults in place.
            tab.ReadIni();
            QCOMPARE(tab.AppNG(), TAppNG{});
            tab.SetAppNG(SampleSettings());
            try {
                // The refusal has a text of its own that names the file and the reason, so the
                // user does not take it for a lack of write permission.
                tab.WriteIni();
                QFAIL("the settings were saved");
            } catch (const EErrorVx& e) {
                QCOMPARE(e.message(),
                    QStringLiteral("The settings were not saved: the settings file %1 cannot be read, so the "
                                   "program runs on its default settings and does not change that file.")
                        .arg(QDir::toNativeSeparators(p.ini())));
            }
        }
        struct stat after { };
        QCOMPARE(::lstat(path.constData(), &after), 0);
        // The same inode shows that the file was not swapped for a new one; mode and size show
        // that it was not changed in place.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_size, before.st_size);
        if (regular) {
            // Makes the file readable again for the comparison. startsWith is used because in the
            // row over the size cap zero bytes follow the original text.
            QCOMPARE(::chmod(path.constData(), 0600), 0);
            QVERIFY(p.iniText().startsWith(original));
        }
    }

    void refusedWriteBecomesAUserError()
    {
        ProgramFolder p;
        TTab tab(nullptr, p.path());
        // Made after the module has started, so the run is an ordinary one and not on defaults. It
        // is the write that fails here, not the read.
        QDir().mkdir(p.ini()); // a folder where the file should be: the write cannot land
        tab.SetAppNG(SampleSettings());
        try {
            tab.WriteIni();
            QFAIL("the write succeeded");
        } catch (const EErrorVx& e) {
            // The failure reaches the user as a plain information box with advice, not as a
            // program error.
            QCOMPARE(e.Ikona(), IkonaInformation);
            // Names the folder and not the file, since the advice is about the folder's existence
            // and its write permission.
            QCOMPARE(e.message(),
                QStringLiteral("Unable to save settings. Please make sure that the directory %1 "
                               "\r\nexists and you have write permissions to that directory.")
                    .arg(QDir::toNativeSeparators(p.path())));
        }
    }
};

// The module needs no widgets, so a main without a GUI application is enough and the test can run
// without a display.
QTEST_GUILESS_MAIN(tst_uTab)
#include "tst_uTab.moc"
