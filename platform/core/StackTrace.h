#pragma once
// Exception tracking with stacks: every C++ throw records its return addresses for the
// throwing thread; the last record of a thread can be fetched and is symbolised (function,
// file, line) only when it is looked at.

#include "AppInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct StackFrame {
    uintptr_t address = 0; // return address (or the program counter of the first frame)
    QString function; // demangled; empty when unknown
    QString file; // source file; empty without debug information
    int line = 0;
    uintptr_t offset = 0; // address minus the start of its function (0 when unknown)
    int lineOffset = -1; // line minus the line its function starts at (-1 when unknown)

    // "function (Line 12, "file.cpp" + 3) + $1A", the line offset only when known: no module
    // name and no raw address.
    QString toString() const;
};

class StackTrace {
public:
    StackTrace() = default;
    StackTrace(std::vector<uintptr_t> addresses, QDateTime timestamp, ThreadId thread, QString exceptionType);

    // The stack of the calling code (for reports made without an exception).
    static StackTrace capture(int skipFrames = 0);

    const std::vector<uintptr_t>& addresses() const { return m_addresses; }
    const QDateTime& timestamp() const { return m_timestamp; } // local time of the record
    ThreadId threadId() const { return m_thread; }
    const QString& exceptionType() const { return m_exceptionType; } // demangled type thrown
    bool isEmpty() const { return m_addresses.empty(); }

    // Symbolised frames, innermost first (work is done on the first call).
    QList<StackFrame> frames() const;
    QStringList lines() const; // frames()[i].toString()

private:
    std::vector<uintptr_t> m_addresses;
    QDateTime m_timestamp;
    ThreadId m_thread = 0;
    QString m_exceptionType;
};

// Switches recording on or off for the whole process (on from the start of the program).
void SetExceptionTracking(bool on);
bool ExceptionTracking();

// The stack of the last exception thrown in the thread (0 = the calling thread), if any was
// recorded while tracking was on and the thread still runs.
std::optional<StackTrace> LastExceptionStack(ThreadId thread = 0);
// Forgets the calling thread's record.
void ClearLastExceptionStack();
