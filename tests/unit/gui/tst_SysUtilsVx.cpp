// Application description, errors, assertions, ini string arrays, the diagnostic report and
// the printer lookup.

#include "SeamScope.h"
#include "SysUtilsVx.h"
#include "SysUtilsVxGui.h"
#include "core/IniFile.h"
#include "uLogVx.h"
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <thread>

namespace {

// Separator line that closes a report block. The report tests compare it as a whole line, so its
// length of 78 has to match what GetReport writes.
const QString kDashes(78, QLatin1Char('-'));

// A log that keeps its entries in memory.
class MemoryLog : public TLogVx {
public:
    // Keeps only severity and text. The two flags are ignored, so a test sees one entry for each
    // call whatever the caller passed in them.
    void Write(TLogSeverity severity, const QString& text, bool, bool) override
    {
        entries.append({severity, text});
    }
    QList<QPair<TLogSeverity, QString>> entries;
};

// A log whose file cannot be written.
class FailingLog : public TLogVx {
public:
    void Write(TLogSeverity, const QString&, bool, bool) override
    {
        // Counted before the throw, so a test can tell that the log was reached even though
        // nothing was written.
        ++calls;
        throw EInOutError(QStringLiteral("Cannot write file \"app.log\". No space left on device"));
    }
    int calls = 0;
};

// Differs from its base only in the answer of ZapsatWarning. The inherited constructors let
// RaiseErrorClass build it from the descriptor that ErrorClassOf returns.
class EWarningVx : public EErrorVx {
public:
    using EErrorVx::EErrorVx;
    bool ZapsatWarning() const override { return true; }
};

// An application that describes itself.
class TestApplication : public TApplicationVxClass {
public:
    QString GetVyrobceTelefon() const override { return QStringLiteral("+420 123 456 789"); }
    // The trailing slash is part of the value, because file names such as "zmeny.html" are
    // appended directly to it.
    QString GetUrlBase() const override { return QStringLiteral("https://example.test/app/"); }
    int GetRokVerze() const override { return 2016; }
};

// Must not be inlined: reportStackFromRealThrow looks for this function's name in the recorded
// stack, and an inlined body would have no frame of its own.
[[gnu::noinline]] void kvThrowingFunctionForReport()
{
    throw Exception(QStringLiteral("for the stack"));
}

} // namespace

// Each private slot is a test that QTest runs in one shared process. The default log, the
// application class, the program names and the providers are global, so a test that changes one
// has to put it back, or later tests start from the wrong state.
class TestSysUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void internalErrorText()
    {
        try {
            RaiseInternalError(QStringLiteral("x"));
            QFAIL("nothing raised");
        } catch (const EErrorVx&) {
            // Handlers are tried in order, so the more specific class stands first. Otherwise the
            // general handler below would take an EErrorVx as well.
            QFAIL("an internal error is a plain exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(),
                QStringLiteral("An exception has occured. Please contact the application vendor.\r\nx"));
            QCOMPARE(e.className(), QStringLiteral("Exception"));
        }
    }

    void raiseErrorVxCarriesIcon()
    {
        try {
            RaiseErrorVx(QStringLiteral("Soubor chybí"), IkonaInformation);
            QFAIL("nothing raised");
        } catch (const EErrorVx& e) {
            QCOMPARE(e.message(), QStringLiteral("Soubor chybí"));
            QCOMPARE(e.Ikona(), 64);
            QVERIFY(!e.ZapsatWarning());
            QCOMPARE(e.className(), QStringLiteral("EErrorVx"));
        }
    }

    void raiseErrorClassMakesThatClass()
    {
        try {
            // The class is passed as a value, yet the handler below names the C++ type. It matches
            // only if the thrown object really is an EWarningVx and not its base with the same
            // text and icon.
            RaiseErrorClass(QStringLiteral("w"), ErrorClassOf<EWarningVx>(), IkonaWarning);
            QFAIL("nothing raised");
        } catch (const EWarningVx& e) {
            QCOMPARE(e.Ikona(), 48);
            QVERIFY(e.ZapsatWarning());
        }
    }

    void abAssertReportsWithoutRaising()
    {
        MemoryLog log;
        // The guard needs a name so that it lives to the end of the function. Declared after the
        // log, it is destroyed first, so the default log does not point to a dead object.
        auto scope = InstallForScope(SetDefaultLog, &log);
        AbAssert(true, QStringLiteral("fine"));
        QVERIFY(log.entries.isEmpty());
        AbAssert(false, QStringLiteral("broken"));
        // The count is checked before the entry is indexed, since reading element 0 of an empty
        // list is not allowed. It also shows that the passing assertion added nothing.
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.entries[0].first, lsWarning);
        QVERIFY(log.entries[0].second.startsWith(QStringLiteral("DEBUG: AbAssert: broken\r\n")));
    }

    // The assertion only reports: without a default log it writes and shows nothing, and a log
    // that fails to write does not make it raise either.
    void abAssertWithoutLogIsQuiet()
    {
        // Precondition for the first half: an earlier test that left its log installed would make
        // the silence below meaningless.
        QVERIFY(!DefaultLog());
        int shown = 0;
        auto dialog = InstallForScope(
            SetLogDialogHandler, LogDialogHandler([&shown](const QString&, int) { ++shown; }));
        // The pattern matches every message, so a Qt warning issued during the rest of this test
        // fails it. This covers output that goes neither to a log nor to the dialog handler.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY_THROWS_NO_EXCEPTION(AbAssert(false, QStringLiteral("nobody listens")));
        QCOMPARE(shown, 0);

        FailingLog failing;
        auto logged = InstallForScope(SetDefaultLog, &failing);
        QVERIFY_THROWS_NO_EXCEPTION(AbAssert(false, QStringLiteral("the log fails")));
        // Without this count the test would also pass if AbAssert never reached the log. One call
        // means the exception was thrown and did not get out.
        QCOMPARE(failing.calls, 1);
        QCOMPARE(shown, 0);
    }

    void checkMainThreadFromWorker()
    {
        MemoryLog log;
        auto scope = InstallForScope(SetDefaultLog, &log);
        QVERIFY(IsMainThread());
        CheckMainThread();
        QVERIFY(log.entries.isEmpty());
        // Starts with the wrong answer, so the check after the join passes only if the worker has
        // really stored its result.
        bool workerIsMain = true;
        std::thread worker([&] {
            workerIsMain = IsMainThread();
            CheckMainThread();
        });
        // The worker writes the flag and the log entries through references and without a lock.
        // The join orders those writes before the reads below.
        worker.join();
        QVERIFY(!workerIsMain);
        QCOMPARE(log.entries.size(), 1);
        // The text carries the AbAssert mark because CheckMainThread reports through the
        // assertion, which logs and does not raise.
        QVERIFY(log.entries[0].second.contains(QStringLiteral("AbAssert: Thread šahá kam nemá.")));
    }

    void iniStrArrayRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        {
            // The inner block ends this object before a second one opens the same path, so the
            // array is read back through the file and not from memory.
            IniFile ini(path);
            WriteIniStrArray(
                ini, QStringLiteral("CopyNames"), {QStringLiteral("Originál"), QStringLiteral("a=b")});
            // Each key is the section name followed by the index from zero, for example
            // CopyNames0. The equals sign inside the second value does not create another key.
            QCOMPARE(ini.readSection(QStringLiteral("CopyNames")),
                (QStringList{QStringLiteral("CopyNames0"), QStringLiteral("CopyNames1")}));
            // A shorter list replaces the whole section.
            WriteIniStrArray(ini, QStringLiteral("CopyNames"), {QStringLiteral("jen jeden")});
        }
        IniFile ini(path);
        // The old item shows that reading replaces the array: if it appended, the comparison below
        // would find two items.
        StringArray items{QStringLiteral("stale")};
        ReadIniStrArray(ini, QStringLiteral("CopyNames"), items);
        QCOMPARE(items, StringArray{QStringLiteral("jen jeden")});
        // Writing an empty array removes the section itself, not only its keys.
        WriteIniStrArray(ini, QStringLiteral("CopyNames"), {});
        QVERIFY(!ini.sectionExists(QStringLiteral("CopyNames")));
        // The array still holds one item here, so the empty result shows that a missing section
        // clears it.
        ReadIniStrArray(ini, QStringLiteral("Missing"), items);
        QVERIFY(items.isEmpty());
    }

    void iniStrArrayReadsHandEditedSection()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.ini"));
        // Works on a copy in the temporary directory, so the shared test data stays as it is. A
        // failed copy stops the test before it could read an empty file.
        QVERIFY(QFile::copy(QStringLiteral(KV_TEST_DATA "/sysutils/handedit.ini"), path));
        IniFile ini(path);
        StringArray items;
        ReadIniStrArray(ini, QStringLiteral("copynames"), items);
        // The third value keeps its own equals sign and the spaces around it, because only the
        // first equals sign in a line ends the key.
        QCOMPARE(items,
            (StringArray{QStringLiteral("Original"), QStringLiteral("Kopie pro příjemce"),
                QStringLiteral("Třetí = s rovnítkem")}));
    }

    void reportNeedsStrings()
    {
        // Stays empty if nothing is raised, so the comparison at the end fails in that case too.
        QString message;
        try {
            GetReport(ReportSystem, 0, nullptr);
        } catch (const EAssertionFailed& e) {
            message = e.message();
        }
        // The message is compared whole, including the unit name and the line number, so a change
        // of either in the library has to be repeated here.
        QCOMPARE(message, QStringLiteral("Assertion failed: Strings (SysUtilsVx, line 974)"));
    }

    void reportEmptyCases()
    {
        // The old line shows that GetReport empties the list even when no block is requested.
        QStringList lines{QStringLiteral("old")};
        GetReport(0, 0, &lines);
        QVERIFY(lines.isEmpty());
        lines << QStringLiteral("old");
        // Without a control the block is left out completely, with no heading and no dashes.
        GetReport(ReportControls, 0, &lines, nullptr);
        QVERIFY(lines.isEmpty());
        // A thread that never raised has no recorded stack.
        std::thread fresh([&] { GetReport(ReportStack, 0, &lines); });
        // The list belongs to this function and is filled by the other thread, so it may be read
        // only after the join. A new thread is needed because tests on the main thread have
        // already raised exceptions.
        fresh.join();
        QVERIFY(lines.isEmpty());
    }

    void reportSystemBlock()
    {
        // Fixed screen values make the display lines independent of the machine, so they can be
        // compared exactly.
        auto screen = InstallForScope(SetScreenInfoProvider, ScreenInfoProvider([] {
            ScreenInfoVx s;
            s.width = 1920;
            s.height = 1080;
            s.bitsPerPixel = 24;
            s.pixelsPerInch = 96;
            s.aplPixelsPerInch = 96;
            s.fontSizeKoef = 1.0;
            return s;
        }));
        QStringList lines;
        GetReport(ReportSystem, 0, &lines);
        QCOMPARE(lines.size(), 6);
        QVERIFY2(
            QRegularExpression(
                QStringLiteral("^System           : .+, Version: \\d+\\.\\d+, Build: [0-9A-F]+, \".*\"$"))
                .match(lines[0])
                .hasMatch(),
            qPrintable(lines[0]));
        QVERIFY2(QRegularExpression(QStringLiteral("^Processor        : .*, .*, \\d+ MHz( [^ ].*)?$"))
                     .match(lines[1])
                     .hasMatch(),
            qPrintable(lines[1]));
        // The total must start with a digit other than zero, which rules out a failed query. The
        // free amount may be zero.
        QVERIFY(QRegularExpression(QStringLiteral("^Memory           : [1-9]\\d*; Free \\d+$"))
                    .match(lines[2])
                    .hasMatch());
        QCOMPARE(lines[3], QStringLiteral("Display          : 1920x1080 pixels, 24 bpp"));
        QVERIFY(
            lines[4].startsWith(QStringLiteral("PixelsPerInch: 96, AplPixelsPerInch: 96, FontSizeKoef: 1")));
        // Together with the prefix check this requires two decimals but leaves the decimal
        // separator open: "1.00" and "1,00" have the same length.
        QCOMPARE(lines[4].size(),
            QStringLiteral("PixelsPerInch: 96, AplPixelsPerInch: 96, FontSizeKoef: 1.00").size());
        QCOMPARE(lines[5], kDashes);
#if defined(__x86_64__)
        // SSE2 belongs to the basic x86-64 instruction set, so these flags can be expected on any
        // such processor. Other architectures skip the check.
        QVERIFY(lines[1].contains(QStringLiteral(" SSE2")));
        QVERIFY(lines[1].contains(QStringLiteral(" 64 bits")));
#endif
    }

    void reportModulesAscending()
    {
        QStringList lines;
        GetReport(ReportModules, 0, &lines);
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.first(), QStringLiteral("Module list:"));
        QCOMPARE(lines.last(), kDashes);
        const QRegularExpression head(QStringLiteral("^\\[([0-9a-f]{8,})\\] (.*)$"));
        quint64 previous = 0;
        bool sawQtCore = false;
        // Skips the heading at index 0 and the closing dashes. Lines that do not match the head
        // pattern are details of the module above them.
        for (int i = 1; i < lines.size() - 1; ++i) {
            const QRegularExpressionMatch m = head.match(lines[i]);
            if (!m.hasMatch())
                continue;
            const quint64 address = m.captured(1).toULongLong(nullptr, 16);
            // Strictly greater, so a module listed twice fails as well. Starting from zero also
            // rejects a zero address.
            QVERIFY(address > previous);
            previous = address;
            sawQtCore = sawQtCore || m.captured(2).contains(QStringLiteral("libQt6Core"));
            // The line after the head carries the 11-character prefix.
            const QString next = lines.value(i + 1);
            // The prefix of 11 is the width of a head with an eight-digit address: one bracket,
            // eight digits, then a bracket and a space. Lines starting with an angle bracket are
            // accepted without it.
            QVERIFY2(next.startsWith(QString(11, QLatin1Char(' '))) || next.startsWith(QLatin1Char('<')),
                qPrintable(next));
        }
        QVERIFY(sawQtCore);
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("(no version info available)"))
            || lines.join(QLatin1Char('\n')).contains(QStringLiteral(" - ")));
    }

    void reportControlsHierarchy()
    {
        // Parents are declared before their children. Destruction runs in reverse, so each child
        // leaves its parent first; otherwise the parent would try to delete an object on the
        // stack.
        QObject form;
        form.setObjectName(QStringLiteral("fMain"));
        QObject panel(&form);
        panel.setObjectName(QStringLiteral("pnlTop"));
        QObject edit(&panel);
        edit.setObjectName(QStringLiteral("edName"));
        QStringList lines;
        GetReport(ReportControls, 0, &lines, &edit);
        QCOMPARE(lines,
            (QStringList{QStringLiteral("Hierarchy of active controls:"),
                QStringLiteral("QObject \"edName\""), QStringLiteral("QObject \"pnlTop\""),
                QStringLiteral("QObject \"fMain\""), kDashes}));
    }

    void reportControlsStopAtForm()
    {
        InstallSysUtilsVxGuiHooks();
        // The hooks fill several global seams at once, so all four are emptied when the test ends.
        // Later tests then do not run with real screens or dialogs.
        SeamScope restore([] {
            SetScreenInfoProvider({});
            SetReportFormTest({});
            SetScreenSettingsLoader({});
            SetLogDialogHandler({});
        });
        QWidget outer;
        outer.setObjectName(QStringLiteral("fMain"));
        // The dialog has a parent, but the flag makes it a window of its own. The walk up from the
        // button therefore ends here and fMain is not listed.
        QWidget* dialog = new QWidget(&outer, Qt::Dialog);
        dialog->setObjectName(QStringLiteral("fDialog"));
        QWidget* button = new QWidget(dialog);
        button->setObjectName(QStringLiteral("btnOk"));
        QStringList lines;
        GetReport(ReportControls, 0, &lines, button);
        QCOMPARE(lines,
            (QStringList{QStringLiteral("Hierarchy of active controls:"), QStringLiteral("QWidget \"btnOk\""),
                QStringLiteral("QWidget \"fDialog\""), kDashes}));
        // With the GUI hooks the screen line reports a real screen.
        GetReport(ReportSystem, 0, &lines);
        QVERIFY(!lines[3].startsWith(QStringLiteral("Display          : 0x0")));
    }

    void reportStackFromRealThrow()
    {
        // The exception is swallowed on purpose. Its stack stays recorded for this thread, and the
        // report reads it after the handler has finished.
        try {
            kvThrowingFunctionForReport();
        } catch (const Exception&) {
        }
        QStringList lines;
        GetReport(ReportStack | ReportSystem | ReportControls, 0, &lines);
        // The smallest full result has nine lines: heading, one frame and dashes for the stack,
        // then six for the system block.
        QVERIFY(lines.size() > 8);
        QVERIFY(lines[0].startsWith(QStringLiteral("Stack, generated ")));
        const qsizetype firstDashes = lines.indexOf(kDashes);
        QVERIFY(firstDashes > 1);
        const QString stack = lines.mid(1, firstDashes - 1).join(QLatin1Char('\n'));
        QVERIFY2(stack.contains(QStringLiteral("kvThrowingFunctionForReport")), qPrintable(stack));
        // The system block follows the stack block.
        QVERIFY(lines[firstDashes + 1].startsWith(QStringLiteral("System           : ")));
        QCOMPARE(lines.last(), kDashes);
    }

    void applicationDefaults()
    {
        QCOMPARE(ApplicationClass(), &TApplicationVx::ClassDescriptor());
        // A name gets an underscore appended, while an empty name stays empty and does not become
        // a lone underscore.
        QCOMPARE(TApplicationVx::XmlNodeNameDB(QStringLiteral("Grid"), true), QStringLiteral("Grid_"));
        QCOMPARE(TApplicationVx::XmlNodeNameDB(QString(), false), QString());
        // Holds only while both ProgramName and DefaultProgramName are empty, so tests that set
        // them have to clear them again.
        QCOMPARE(GetProgramName(), QString());
        QCOMPARE(TApplicationVx::VytisklProgram(true, true, true), QStringLiteral("Vytiskl systém "));
        QVERIFY(TApplicationVx::EmailChyba().isEmpty());
        QVERIFY(TApplicationVx::EmailFirmy().isEmpty());
        QVERIFY(TApplicationVx::GetCopyright(true).startsWith(QStringLiteral("Copyright ")));
        QVERIFY(TApplicationVx::GetCopyright(false).contains(QStringLiteral("2016")));
        QVERIFY(!TApplicationVx::GetCopyright(false).startsWith(QStringLiteral("Copyright")));
        QVERIFY(TApplicationVx::IniFileApp().endsWith(
            QStringLiteral("ini") + QDir::separator() + QStringLiteral("App.ini")));
        QVERIFY(!TApplicationVx::VypnoutDoubleBuffered());
    }

    void abstractMethodsRaise()
    {
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::Test());
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::GetUrlBase());
        // Raises because it is built on GetUrlBase. In descendantOverrides it works once only the
        // base address is supplied.
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::ZmenyUrl());
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::GetTextViceInformaciVyrobce());
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::FormatVerze(true));
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::GetRokVerze());
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::GetDatumVydaniVerze());
    }

    void descendantOverrides()
    {
        // Static, so the object outlives the guard that keeps its address as the current
        // application class.
        static const TestApplication app;
        auto scope = InstallForScope(SetApplicationClass, &app);
        QCOMPARE(TApplicationVx::ZmenyUrl(), QStringLiteral("https://example.test/app/zmeny.html"));
        QCOMPARE(TApplicationVx::BannerUrl(), QStringLiteral("https://example.test/app/banner.xml"));
        QCOMPARE(TApplicationVx::GetTextViceInformaciVyrobce(),
            QStringLiteral("Více informací vám rádi poskytneme na naší info lince +420 123 456 789."));
        QCOMPARE(TApplicationVx::GetRokVerze(), 2016);
        // What the descendant leaves alone stays the library's.
        QCOMPARE(TApplicationVx::XmlNodeNameDB(QStringLiteral("G"), false), QStringLiteral("G_"));
        // Installing a descendant does not make the rest concrete: a method it does not override
        // still raises.
        QVERIFY_THROWS_EXCEPTION(EAbstractError, TApplicationVx::Test());
    }

    void signature()
    {
        const QString copyright = TApplicationVx::GetCopyright(false);
        ProgramName = QStringLiteral("Kavrel");
        const QString html = TApplicationVx::GetTextPodpisProgram(fzHtml);
        const QString plain = TApplicationVx::GetTextPodpisProgram(fzPlainText);
        // Cleared before the first comparison, because a failed check leaves the function at once
        // and the name would stay set for later tests.
        ProgramName.clear();
        QCOMPARE(html.size(), 272 - 4 + 6 + copyright.size());
        QVERIFY(!html.contains(QLatin1Char('\n')));
        QVERIFY(
            html.startsWith(QStringLiteral("<div style=\"font:7pt Trebuchet MS;color:#f4f4f4\"><br>___")));
        QVERIFY(html.contains(
            QStringLiteral("<i>Odeslal Kavrel &nbsp;<span style=\"color:#efefef\">…</span>&nbsp; ")
            + copyright));
        QVERIFY(html.endsWith(QStringLiteral("<br><br>")));
        QCOMPARE(plain, QStringLiteral("\r\n\r\nOdeslal Kavrel … ") + copyright);
    }

    void programNameFallback()
    {
        DefaultProgramName = QStringLiteral("Default");
        QCOMPARE(GetProgramName(), QStringLiteral("Default"));
        ProgramName = QStringLiteral("Own");
        // The program's own name wins over the default, which is used only while the own name is
        // empty.
        QCOMPARE(GetProgramName(), QStringLiteral("Own"));
        ProgramName.clear();
        DefaultProgramName.clear();
    }

    void versionTexts()
    {
        const QString v = GetProgramFileVersion();
        // At least two numeric parts are required: "2.1" passes, "2" does not.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)+$")).match(v).hasMatch(), qPrintable(v));
        // The version number is the part before the first dot, so "12.3.4" would give 12.
        QCOMPARE(TApplicationVx::GetCisloVerze(), v.section(QLatin1Char('.'), 0, 0).toInt());
    }

    void initUzivNamesFiles()
    {
        int loads = 0;
        SetScreenSettingsLoader([&] { ++loads; });
        // Declared after the counter, so it removes the loader, which holds a reference to that
        // counter, before the counter goes out of scope.
        SeamScope restore([] {
            SetScreenSettingsLoader({});
            IniAppLocFile.clear();
            XmlAppLocFile.clear();
        });
        TApplicationVx::InitUziv(QStringLiteral("jan"), false);
        QCOMPARE(loads, 0);
        const QString sep = QDir::separator();
        QVERIFY(
            IniAppLocFile.endsWith(sep + QStringLiteral("ini") + sep + QStringLiteral("IniAppLoc_jan.ini")));
        QVERIFY(
            XmlAppLocFile.endsWith(sep + QStringLiteral("ini") + sep + QStringLiteral("IniAppLoc_jan.xml")));
        // The second argument decides whether the screen settings are loaded. The count of one
        // covers both calls, so the first one added nothing.
        TApplicationVx::InitUziv(QStringLiteral("eva"), true);
        QCOMPARE(loads, 1);
    }

    // main() starts the application with the parameters "/Other" and "ReleaseSelfTest".
    void commandLineSwitches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::newRow("lower case") << "releaseselftest" << true;
        QTest::newRow("exact") << "ReleaseSelfTest" << true;
        // The slash is part of the parameter, so "/Other" is found only when the name is given
        // with it. Letter case does not matter.
        QTest::newRow("slash not stripped") << "Other" << false;
        QTest::newRow("with the slash") << "/other" << true;
        QTest::newRow("program is not a parameter") << QCoreApplication::arguments().value(0) << false;
    }
    void commandLineSwitches()
    {
        QFETCH(QString, name);
        QFETCH(bool, present);
        QCOMPARE(HasCommandLineSwitch(name), present);
        // Does not depend on the row. It holds because main adds the matching parameter to the
        // application's arguments.
        QVERIFY(TApplicationVx::ReleaseSelfTest());
    }

    void printerIndexByName()
    {
        auto printers
            = InstallForScope(SetPrinterListProvider, PrinterListProvider([] { return PrinterListVx{}; }));
        QCOMPARE(PrinterIndexByName(QStringLiteral("PDF")), -1);
        // Set directly, without a second guard: the one above still restores the provider at the
        // end. The 2 is the index returned when the name gives no match.
        SetPrinterListProvider([] { return PrinterListVx{{"Laser", "PDF", "Matrix"}, 2}; });
        QCOMPARE(PrinterIndexByName(QStringLiteral("PDF")), 1);
        QCOMPARE(PrinterIndexByName(QString()), 2);
        // The comparison is case sensitive, so "pdf" does not find "PDF" at index 1 and falls back
        // to 2.
        QCOMPARE(PrinterIndexByName(QStringLiteral("pdf")), 2);
    }
};

int main(int argc, char** argv)
{
    // The application sees two extra parameters; the test runner sees the real ones.
    std::vector<char*> appArgs(argv, argv + argc);
    // Writable arrays, because the argument vector holds pointers to non-constant characters and a
    // string literal would not convert.
    char other[] = "/Other";
    char selfTest[] = "ReleaseSelfTest";
    appArgs.push_back(other);
    appArgs.push_back(selfTest);
    // Taken before the closing null pointer is added, so the count covers only real arguments.
    int appArgc = int(appArgs.size());
    appArgs.push_back(nullptr);
    // QApplication keeps a reference to the count and uses the array for its whole life. Both are
    // declared earlier, so they are destroyed after it.
    QApplication app(appArgc, appArgs.data());
    TestSysUtilsVx test;
    // Gets the original arguments, because QTest would take the two added ones for names of test
    // functions to run.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_SysUtilsVx.moc"
