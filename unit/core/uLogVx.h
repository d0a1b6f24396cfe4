#pragma once
// The leveled log writer TLogVx (a TAB-separated text log with a severity threshold, a lock,
// retries while another writer holds the file and a monthly archive) and DebugLog, through
// which the library reports problems to a process-wide default log.

#include "SysUtilsVx.h"
#include <QString>
#include <functional>
#include <mutex>

class TLogVx {
public:
    TLogVx();
    virtual ~TLogVx();
    TLogVx(const TLogVx&) = delete;
    TLogVx& operator=(const TLogVx&) = delete;

    QString LogFile() const;
    void setLogFile(const QString& v);
    // The folder with a trailing separator; setting it creates the folder when missing.
    QString LogDir() const;
    void setLogDir(const QString& v);
    bool Enabled() const;
    void setEnabled(bool v);
    QString LogFormat() const;
    void setLogFormat(const QString& v);
    QString DateTimeFormat() const;
    void setDateTimeFormat(const QString& v);
    TLogSeverity MinimumSeverity() const;
    void setMinimumSeverity(TLogSeverity v);
    QString JmenoUziv() const;
    void setJmenoUziv(const QString& v);

    virtual void Write(TLogSeverity severity, const QString& text, bool showDialog, bool aDecodeStrZS);
    void Write(const QString& text);
    void LogRotate();
    void Delete();
    bool MoveTo(const QString& newDir);
    QString FormatLogLine(TLogSeverity severity, const QString& text, bool aDecodeStrZS) const;

private:
    QString FLogFile;
    QString FLogDir;
    bool FEnabled = true;
    QString FLogFormat;
    QString FDateTimeFormat;
    TLogSeverity FMinimumSeverity = lsDebug;
    QString FJmenoUziv;
    mutable std::recursive_mutex KritickaSekce;
};

// The name written into the log for a severity ("" for lsNull, "FATAL" ... "DEBUG").
QString LogSeverityName(TLogSeverity severity);

// Shows a written entry to the user (Write with showDialog); the GUI part installs the
// message box. Icon: 16 error, 48 warning, 64 information.
using LogDialogHandler = std::function<void(const QString& text, int icon)>;
LogDialogHandler SetLogDialogHandler(LogDialogHandler handler);

// Copies every written entry to stderr (the debugger output); off by default.
extern bool LogDebugOutput;

// The log DebugLog writes to; none at start (not owned here).
TLogVx* DefaultLog();
// Makes log the default log (nullptr: none) and returns the previous one.
TLogVx* SetDefaultLog(TLogVx* log);

// Writes "DEBUG: " + msg and the stack report of the thread to the default log (nothing without one).
void DebugLog(
    bool withReport, TLogSeverity severity, bool raiseForStack, const QString& msg, ThreadIdVx threadId);
