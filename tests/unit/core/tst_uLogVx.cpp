// The leveled log writer: threshold, line format, escaping, rotation, moving, DebugLog.

#include "DateUtilsVx.h"
#include "FileUtilsVx.h"
#include "FixedClock.h"
#include "SeamScope.h"
#include "core/DateTime.h"
#include "uLogVx.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

namespace {

// Runs TLogVx against real files in one temporary directory and reads the result back through
// logLines, which splits at CRLF and drops the empty piece after the last line end. A test calls
// setUp before it writes, with a folder name no other test uses, because the directory is shared
// by the whole run. Tests whose result depends on the date hold the time still with FixedClock.
// The dialog handler and the default log are set for the whole program, so tests install them
// through InstallForScope and keep the returned object as long as they need them.
QStringList logLines(const TLogVx& log)
{
    QString text = LoadTextFile(log.LogDir() + log.LogFile());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Creates a small file and gives it a chosen modification time. The file is closed and opened
// again first, so that the finished write cannot stamp the current time over the chosen one.
void makeFile(const QString& path, const QDateTime& modified)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
    f.close();
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TestLogVx : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Points the log at a subfolder of the temporary directory. The folder exists afterwards, but
    // app.log appears only with the first entry, which lets tests take its existence as proof of a
    // write.
    void setUp(TLogVx& log, const QString& sub)
    {
        log.setLogDir(m_dir.filePath(sub));
        log.setLogFile(QStringLiteral("app.log"));
    }

private Q_SLOTS:
    void defaults()
    {
        TLogVx log;
        QVERIFY(log.Enabled());
        QCOMPARE(log.MinimumSeverity(), lsDebug);
        // The columns do not follow the argument numbers: argument 4, the user name, comes before
        // argument 3, the message, which lineLayout sees as cols[3] and cols[4].
        QCOMPARE(log.LogFormat(), QStringLiteral("%0:s\t%1:s\t%2:s\t%4:s\t%3:s\r\n"));
        QVERIFY(!log.DateTimeFormat().isEmpty());
        QCOMPARE(LogSeverityName(lsNull), QString());
        QCOMPARE(LogSeverityName(lsWarning), QStringLiteral("WARNING"));
    }

    void setLogDirCreatesFolder()
    {
        TLogVx log;
        // Two missing levels, so the whole path has to be created, before anything is written.
        setUp(log, QStringLiteral("new/deeper"));
        QVERIFY(QDir(log.LogDir()).exists());
        // The closing separator is what lets the tests join LogDir() and LogFile() directly.
        QVERIFY(log.LogDir().endsWith(QDir::separator()));
    }

    void lineLayout()
    {
        FixedClock clock(QDateTime(QDate(2016, 3, 14), QTime(9, 26, 53)));
        TLogVx log;
        setUp(log, QStringLiteral("layout"));
        log.setJmenoUziv(QStringLiteral("novák"));
        // In this format mm is the month and nn the minutes: 09:26:53 on 14 March gives "03" and
        // "26".
        log.setDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        // The message holds the very characters that separate lines and columns. Written as they
        // are, they would break the entry into two lines and add a column; as #Enter and #Tab they
        // leave one line of five.
        log.Write(lsError, QStringLiteral("řádek\r\ndruhý\tkonec"), false, true);
        const QStringList lines = logLines(log);
        QCOMPARE(lines.size(), 1);
        const QStringList cols = lines[0].split(QLatin1Char('\t'));
        QCOMPARE(cols.size(), 5);
        QCOMPARE(cols[0], FormatDateStamp(WorkDate()));
        QCOMPARE(cols[1], QStringLiteral("2016-03-14 09:26:53"));
        QCOMPARE(cols[2], QStringLiteral("ERROR"));
        QCOMPARE(cols[3], QStringLiteral("novák"));
        QCOMPARE(cols[4], QStringLiteral("řádek#Enterdruhý#Tabkonec"));
    }

    void shortWriteEscapes()
    {
        TLogVx log;
        setUp(log, QStringLiteral("short"));
        log.Write(QStringLiteral("a\r\nb"));
        const QStringList lines = logLines(log);
        QCOMPARE(lines.size(), 1);
        // No user name was set, so that column is empty and two tabs stand between the severity
        // and the message.
        QVERIFY(lines[0].endsWith(QStringLiteral("\tINFO\t\ta#Enterb")));
    }

    // A log file someone else has open (a viewer reading it, another writer) loses the entry
    // instead of waiting.
    void fileHeldElsewhereDropsTheEntry()
    {
        TLogVx log;
        setUp(log, QStringLiteral("held"));
        log.Write(QStringLiteral("first"));
        QFile other(log.LogDir() + log.LogFile());
        // Opening the file just for reading is enough to make the next Write give up its entry.
        QVERIFY(other.open(QIODevice::ReadOnly));
        log.Write(QStringLiteral("dropped"));
        other.close();
        // The log recovers by itself once the other handle is closed; only the entry written
        // meanwhile is missing.
        log.Write(QStringLiteral("last"));
        const QStringList lines = logLines(log);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral("\tfirst")));
        QVERIFY(lines[1].endsWith(QStringLiteral("\tlast")));
    }

    void threshold_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<bool>("written");
        QTest::newRow("fatal") << int(lsFatal) << true;
        QTest::newRow("error") << int(lsError) << true;
        // The threshold itself still passes: with the minimum at lsWarning, a warning is written
        // and an info is not.
        QTest::newRow("warning") << int(lsWarning) << true;
        QTest::newRow("info") << int(lsInfo) << false;
        QTest::newRow("debug") << int(lsDebug) << false;
    }
    void threshold()
    {
        QFETCH(int, severity);
        QFETCH(bool, written);
        TLogVx log;
        // Each severity gets its own folder, as a file left by an earlier row would make a
        // suppressed entry look written.
        setUp(log, QStringLiteral("threshold_%1").arg(severity));
        log.setMinimumSeverity(lsWarning);
        log.Write(TLogSeverity(severity), QStringLiteral("t"), false, true);
        QCOMPARE(QFile::exists(log.LogDir() + log.LogFile()), written);
    }

    void disabledWritesAndShowsNothing()
    {
        int shown = 0;
        // The handler captures the counter by reference, so the counter is declared first and
        // outlives it.
        auto dialog
            = InstallForScope(SetLogDialogHandler, LogDialogHandler([&](const QString&, int) { ++shown; }));
        TLogVx log;
        setUp(log, QStringLiteral("disabled"));
        log.setEnabled(false);
        // A fatal entry passes the threshold and would normally show the dialog, so silence here
        // can come only from setEnabled(false).
        log.Write(lsFatal, QStringLiteral("t"), true, true);
        QVERIFY(!QFile::exists(log.LogDir() + log.LogFile()));
        QCOMPARE(shown, 0);
    }

    void dialogShowsStartOfTextWithIcon_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("icon");
        // Fatal and error share an icon number, as do info and debug; only a warning has its own.
        QTest::newRow("fatal") << int(lsFatal) << 16;
        QTest::newRow("error") << int(lsError) << 16;
        QTest::newRow("warning") << int(lsWarning) << 48;
        QTest::newRow("info") << int(lsInfo) << 64;
        QTest::newRow("debug") << int(lsDebug) << 64;
    }
    void dialogShowsStartOfTextWithIcon()
    {
        QFETCH(int, severity);
        QFETCH(int, icon);
        QString shownText;
        int shownIcon = 0;
        auto dialog = InstallForScope(SetLogDialogHandler, LogDialogHandler([&](const QString& t, int i) {
            shownText = t;
            shownIcon = i;
        }));
        TLogVx log;
        setUp(log, QStringLiteral("dialog"));
        // 800 characters exceed what the dialog shows, so exactly 700 must arrive.
        log.Write(TLogSeverity(severity), QString(800, QLatin1Char('x')), true, true);
        QCOMPARE(shownText.size(), 700);
        QCOMPARE(shownIcon, icon);
    }

    void rotateInJanuaryArchivesDecember()
    {
        // An archive is named after the month before the rotation. January is the hard case,
        // because the year has to step back too: 10 January 2026 gives 2025.12.
        FixedClock clock(QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
        TLogVx log;
        setUp(log, QStringLiteral("rotate"));
        log.Write(QStringLiteral("first"));
        log.LogRotate();
        const QString archive = log.LogDir() + QStringLiteral("app.log.2025.12");
        QVERIFY(QFile::exists(archive));
        const QString archived = LoadTextFile(archive);
        QVERIFY(archived.contains(QStringLiteral("first")));
        QVERIFY(archived.contains(QStringLiteral("Konec tohoto souboru, zakládám nový.")));
        // The closing note went into the archive and the new file starts with its own note, so
        // "first" is no longer here.
        QStringList lines = logLines(log);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QStringLiteral("Začátek nového souboru")));
        // Twice in one month: the archive exists, nothing moves.
        log.Write(QStringLiteral("second"));
        log.LogRotate();
        // The opening note and "second": the refused rotation adds no note of its own.
        QCOMPARE(logLines(log).size(), 2);
    }

    void rotateDeletesOldArchives()
    {
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        FixedClock clock(now);
        TLogVx log;
        setUp(log, QStringLiteral("old"));
        const QString old = log.LogDir() + QStringLiteral("app.log.2025.10");
        const QString recent = log.LogDir() + QStringLiteral("app.log.2025.12");
        const QString other = log.LogDir() + QStringLiteral("other.log.2020.01");
        // The ages lie on both sides of the limit, counted from the fixed clock: a file 181 days
        // old is deleted, one 179 days old stays.
        makeFile(old, QDateTime(QDate(2026, 6, 15).addDays(-181), QTime(12, 0)));
        makeFile(recent, QDateTime(QDate(2026, 6, 15).addDays(-179), QTime(12, 0)));
        // By far the oldest file, yet it must survive, because its name belongs to another log.
        makeFile(other, QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
        // Nothing has been logged before this call, so the clean-up must not depend on earlier
        // entries.
        log.LogRotate();
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(recent));
        QVERIFY(QFile::exists(other));
        // The deletion is reported in the log itself; the lines are joined because its position
        // among the notes does not matter here.
        QVERIFY(logLines(log).join(QLatin1Char('\n')).contains(QStringLiteral("Mazání starého log ") + old));
    }

    void moveToAndDelete()
    {
        TLogVx log;
        setUp(log, QStringLiteral("from"));
        log.Write(QStringLiteral("kept"));
        // Taken before the move, since MoveTo changes LogDir().
        const QString oldPath = log.LogDir() + log.LogFile();
        QVERIFY(log.MoveTo(m_dir.filePath(QStringLiteral("to"))));
        QVERIFY(!QFile::exists(oldPath));
        QVERIFY(log.LogDir().startsWith(m_dir.filePath(QStringLiteral("to"))));
        QVERIFY(logLines(log).value(0).endsWith(QStringLiteral("kept")));
        log.Delete();
        QVERIFY(!QFile::exists(log.LogDir() + log.LogFile()));
        // Deleting a log that is already gone must pass quietly.
        log.Delete();
    }

    void moveToWithoutFileFails()
    {
        TLogVx log;
        setUp(log, QStringLiteral("nofile"));
        const QString dir = log.LogDir();
        const QString target = m_dir.filePath(QStringLiteral("nofile_to/app.log"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("nofile_to"))));
        QFile unrelated(target);
        QVERIFY(unrelated.open(QIODevice::WriteOnly));
        unrelated.write("another program's log");
        // Closed before the move, so that an open handle is not the reason for its failure.
        unrelated.close();
        // A failed move leaves a file of that name in the target folder alone.
        QVERIFY(!log.MoveTo(m_dir.filePath(QStringLiteral("nofile_to"))));
        // After a failed move the log keeps its old folder and can go on writing there.
        QCOMPARE(log.LogDir(), dir);
        QVERIFY(unrelated.open(QIODevice::ReadOnly));
        QCOMPARE(unrelated.readAll(), QByteArray("another program's log"));
    }

    // Moving a log into the folder it is in changes nothing, and the log stays.
    void moveToItsOwnFolderKeepsTheLog_data()
    {
        QTest::addColumn<QString>("sameFolder");
        // The column holds a suffix for the folder path: the three rows spell the same folder as
        // "own", "own/" and "own/./".
        QTest::newRow("same text") << QString();
        QTest::newRow("trailing separator") << QStringLiteral("/");
        QTest::newRow("through a dot") << QStringLiteral("/./");
    }
    void moveToItsOwnFolderKeepsTheLog()
    {
        QFETCH(QString, sameFolder);
        TLogVx log;
        setUp(log, QStringLiteral("own"));
        log.Write(QStringLiteral("kept"));
        const QString path = log.LogDir() + log.LogFile();
        QVERIFY(log.MoveTo(m_dir.filePath(QStringLiteral("own")) + sameFolder));
        QVERIFY(QFile::exists(path));
        QVERIFY(logLines(log).value(0).endsWith(QStringLiteral("kept")));
        // The rows share one folder, so the file is removed to let the next row start without it.
        log.Delete();
    }

    void threadsDoNotLoseLines()
    {
        TLogVx log;
        setUp(log, QStringLiteral("threads"));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < 25; ++i)
                    log.Write(QStringLiteral("t%1 i%2").arg(t).arg(i));
            });
        for (auto& th : threads)
            th.join();
        // Four threads with 25 entries each. As a file open elsewhere costs an entry, writers of
        // one log must wait for each other, or the count would fall below 100.
        QCOMPARE(logLines(log).size(), 100);
    }

    void debugLogWithoutDefaultLog()
    {
        // Holds only if every test that installs a default log also takes it back.
        QVERIFY(!DefaultLog());
        // Without a default log the call must simply return.
        DebugLog(true, lsError, true, QString(), 0);
    }

    void debugLogWritesStack()
    {
        TLogVx log;
        setUp(log, QStringLiteral("debug"));
        {
            // The block ends the installation before the log is read, and well before it is
            // destroyed.
            auto logged = InstallForScope(SetDefaultLog, &log);
            DebugLog(false, lsError, true, QString(), 0);
        }
        const QStringList lines = logLines(log);
        QCOMPARE(lines.size(), 1);
        // The empty text is replaced by the default "Chyba", and the line break before the stack
        // is escaped like one in a message, so the entry stays on one line.
        QVERIFY(lines[0].contains(QStringLiteral("\tERROR\t\tDEBUG: Chyba#EnterStack, generated ")));
        QVERIFY(lines[0].contains(QStringLiteral("DebugLog")));
    }
};

QTEST_GUILESS_MAIN(TestLogVx)
#include "tst_uLogVx.moc"
