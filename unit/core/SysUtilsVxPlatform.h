#pragma once
// What SysUtilsVx needs from the running process: command line, main thread,
// version and the recorded exception stacks. Kept apart so the unit's logic stays plain.

#include "SysUtilsVx.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace SysUtilsPlatform {

struct VersionInfo {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    QString fileVersionText; // empty when the program carries no version text
};

QStringList commandLine(); // element 0 is the program
bool isMainThread();
VersionInfo programVersion();

// The stack recorded for the last exception thrown in a thread (0 = the calling thread).
struct RecordedStack {
    QDateTime when;
    QStringList frames; // one formatted line per frame
};
bool lastExceptionStack(ThreadIdVx threadId, RecordedStack& stack);

} // namespace SysUtilsPlatform
