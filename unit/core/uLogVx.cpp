/*
 * Writes log entries to a text file, archives that file monthly and offers a process-wide default
 * log for DebugLog. An entry passes the severity filter, is formatted into one line and is
 * appended under the object's mutex, with retries while the file is busy; after that it may also
 * go to the dialog handler and to stderr. Rotation and DebugLog write through the same Write
 * method, so its filter applies to them as well. The file path is put together from folder and
 * file name at each use, so changing either one redirects the next entry.
 */
#include "uLogVx.h"

#include "core/Seam.h"
#include "DateUtilsVx.h"
#include "FileUtilsVx.h"
#include "StrUtilsVx.h"
#include "core/FileNameBytes.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "uResVx.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

bool LogDebugOutput = false;

namespace {

// Counts all tries including the first, so Write sleeps at most 9 times, 10 to 100 ms each, and
// gives up after 900 ms of waiting at most.
constexpr int kMaxAttempts = 10;
constexpr int kArchiveDays = 180;

struct DefaultLogSlot : Seam<TLogVx*, DefaultLogSlot> { };

struct DialogHandlerSlot : Seam<LogDialogHandler, DialogHandlerSlot> { };

// The append failed because someone else holds the file for the moment: the system's
// sharing violations (a file leased or busy elsewhere).
bool isSharingViolation(const EInOutError& e)
{
    return e.errorCode() == EAGAIN || e.errorCode() == EBUSY || e.errorCode() == ETXTBSY;
}

int dialogIcon(TLogSeverity severity)
{
    switch (severity) {
    case lsFatal:
    case lsError: return 16;
    case lsWarning: return 48;
    default: return 64;
    }
}

} // namespace

LogDialogHandler SetLogDialogHandler(LogDialogHandler handler)
{
    return DialogHandlerSlot::install(std::move(handler));
}

TLogVx* DefaultLog()
{
    return DefaultLogSlot::current();
}

// The slot holds a bare pointer and ~TLogVx does not clear it. Whoever installed a log must
// install another one, or nullptr, before destroying it, or DebugLog would call a dead object.
TLogVx* SetDefaultLog(TLogVx* log)
{
    return DefaultLogSlot::install(log);
}

QString LogSeverityName(TLogSeverity severity)
{
    // Indexed directly by the severity value, so the order must follow TLogSeverity and the value
    // must be 0 to 5.
    static const char* const names[] = {"", "FATAL", "ERROR", "WARNING", "INFO", "DEBUG"};
    return QString::fromLatin1(names[severity]);
}

// The default line puts the user name (argument 4) before the text (argument 3). The date format
// is copied from the format settings here, so later changes to those settings do not reach an
// existing log.
TLogVx::TLogVx()
    : FLogFormat(QStringLiteral("%0:s\t%1:s\t%2:s\t%4:s\t%3:s\r\n")),
      FDateTimeFormat(formatSettings().shortDateFormat + QLatin1Char(' ') + formatSettings().longTimeFormat)
{
}

TLogVx::~TLogVx() = default;

QString TLogVx::LogFile() const
{
    return FLogFile;
}
void TLogVx::setLogFile(const QString& v)
{
    FLogFile = v;
}
QString TLogVx::LogDir() const
{
    return FLogDir;
}

void TLogVx::setLogDir(const QString& v)
{
    // An empty folder stays empty without a separator, so the path is then the bare file name,
    // relative to the current directory.
    FLogDir = v.isEmpty() ? v : IncludeTrailingDelimiter(v, false);
    if (!FLogDir.isEmpty())
        QDir().mkpath(FLogDir);
}

bool TLogVx::Enabled() const
{
    return FEnabled;
}
void TLogVx::setEnabled(bool v)
{
    FEnabled = v;
}
QString TLogVx::LogFormat() const
{
    return FLogFormat;
}
void TLogVx::setLogFormat(const QString& v)
{
    FLogFormat = v;
}
QString TLogVx::DateTimeFormat() const
{
    return FDateTimeFormat;
}
void TLogVx::setDateTimeFormat(const QString& v)
{
    FDateTimeFormat = v;
}
TLogSeverity TLogVx::MinimumSeverity() const
{
    return FMinimumSeverity;
}
void TLogVx::setMinimumSeverity(TLogSeverity v)
{
    FMinimumSeverity = v;
}
QString TLogVx::JmenoUziv() const
{
    return FJmenoUziv;
}
void TLogVx::setJmenoUziv(const QString& v)
{
    FJmenoUziv = v;
}

// The argument positions are a contract with custom formats: 0 date stamp of the work date, 1
// current time, 2 severity name, 3 text, 4 user name.
QString TLogVx::FormatLogLine(TLogSeverity severity, const QString& text, bool aDecodeStrZS) const
{
    return Format(FLogFormat,
        {FormatDateStamp(WorkDate()), FormatDateTime(FDateTimeFormat, Now()), LogSeverityName(severity),
            aDecodeStrZS ? EscapeLineBreaks(text, true) : text, FJmenoUziv});
}

void TLogVx::Write(TLogSeverity severity, const QString& text, bool showDialog, bool aDecodeStrZS)
{
    // A higher value is less severe: with lsWarning as the threshold, lsError is written and
    // lsInfo is dropped. A dropped entry shows no dialog either.
    if (!FEnabled || severity > FMinimumSeverity)
        return;
    const QString path = FLogDir + FLogFile;
    // Formatted once before the loop, so an entry that needs several tries keeps its original
    // time.
    const QString line = FormatLogLine(severity, text, aDecodeStrZS);
    for (int attempt = 1;; ++attempt) {
        try {
            std::lock_guard<std::recursive_mutex> lock(KritickaSekce);
            // A file held open by another process loses this entry rather than blocking.
            if (!QFileInfo::exists(path) || !IsFileLocked(path))
                AppendTextToFile(path, line, false);
            break;
        } catch (const EInOutError& e) {
            // Errors other than a sharing violation are passed on at once, a sharing violation
            // after the last try. In both cases the dialog and stderr steps below are skipped.
            if (!isSharingViolation(e) || attempt >= kMaxAttempts)
                throw;
        }
        // The lock has been released by now, so other threads can write during the wait. The
        // random length keeps competing writers from retrying in step.
        QThread::msleep(10 + QRandomGenerator::global()->bounded(91));
    }
    // The handler and stderr get the raw text, not the formatted line. This point is also reached
    // when the entry was left out because the file was locked.
    if (showDialog && DialogHandlerSlot::current())
        DialogHandlerSlot::current()(text.left(700), dialogIcon(severity));
    if (LogDebugOutput)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void TLogVx::Write(const QString& text)
{
    Write(lsInfo, text, false, true);
}

// The archive is named after the previous month, and its existence marks the rotation as done: in
// January 2025 "app.log" becomes "app.log.2024.12", and further calls that month only purge old
// files.
void TLogVx::LogRotate()
{
    const QDate today = DateTimeToQDateTime(Date()).date();
    const QDate prev = today.addMonths(-1);
    const QString archive = FLogFile + Format(QStringLiteral(".%d.%.2d"), {prev.year(), prev.month()});
    const QString logPath = FLogDir + FLogFile;
    if (!QFileInfo::exists(FLogDir + archive) && QFileInfo::exists(logPath)) {
        // Must come before the rename, so that this closing line ends the old file; the Write
        // after the rename starts the new one.
        Write(QStringLiteral("Konec tohoto souboru, zakládám nový."));
        {
            std::lock_guard<std::recursive_mutex> lock(KritickaSekce);
            QDir().rename(logPath, FLogDir + archive);
        }
        Write(QStringLiteral("Začátek nového souboru"));
    }
    QStringList names;
    ListFiles(FLogDir + FLogFile + QStringLiteral(".*"), names);
    const QDateTime limit = today.startOfDay().addDays(-kArchiveDays);
    for (const QString& name : names) {
        const QString file = FLogDir + name;
        // Age is taken from the modification time, not from the month in the name. The mask covers
        // any file named after the log plus a dot and a suffix, not just archives made here.
        if (QFileInfo(file).lastModified() < limit) {
            Write(Format(QStringLiteral("Mazání starého log %s"), {file}));
            QFile::remove(file);
        }
    }
}

void TLogVx::Delete()
{
    const QString path = FLogDir + FLogFile;
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

bool TLogVx::MoveTo(const QString& newDir)
{
    const QString dir = IncludeTrailingDelimiter(newDir, false);
    QDir().mkpath(dir);
    const QString target = dir + FLogFile;
    bool moved = false;
    bool sameFile = false;
    {
        std::lock_guard<std::recursive_mutex> lock(KritickaSekce);
        const QString source = FLogDir + FLogFile;
        std::error_code ec;
        // Detects a new folder that is really the current one, for instance through a link;
        // copying and then deleting would destroy the log there. With ec, an error such as a
        // missing target gives false instead of an exception.
        sameFile = std::filesystem::equivalent(
            FileNameToBytes(source).toStdString(), FileNameToBytes(target).toStdString(), ec);
        // The copy replaces the target only once it is complete, so a failed move leaves a file
        // of that name where it was; the log itself goes only after the copy.
        try {
            moved = sameFile || (QFileInfo(source).isFile() && CopyFileChecked(source, target, true));
        } catch (const Exception&) {
            moved = false;
        }
    }
    if (moved) {
        // Delete builds its path from FLogDir, so it has to run before setLogDir switches to the
        // new folder. If the move failed, the log keeps its old folder.
        if (!sameFile)
            Delete();
        setLogDir(dir);
    }
    return moved;
}

void DebugLog(bool, TLogSeverity severity, bool raiseForStack, const QString& msg, ThreadIdVx threadId)
{
    const QString text = msg.isEmpty() ? ResStr(ResVx::Chyba) : msg;
    // Has to happen before GetReport, which is asked for the stack below.
    if (raiseForStack) {
        try {
            throw Exception(text);
        } catch (const Exception&) {
            // Thrown only so that exception tracking records the current stack.
        }
    }
    QStringList report;
    GetReport(ReportStack, threadId, &report);
    QString entry = QStringLiteral("DEBUG: ") + text + QStringLiteral("\r\n");
    for (const QString& line : report)
        entry += line + QStringLiteral("\r\n");
    // The report is built even without a default log and is then dropped. The call is virtual, so
    // a derived log receives the entry through its own Write.
    if (DefaultLogSlot::current())
        DefaultLogSlot::current()->Write(severity, entry, false, true);
}
