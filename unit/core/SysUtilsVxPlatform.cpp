/*
 * Adapts the program's core services to the plain types that the SysUtilsVx unit works with,
 * keeping no state of its own.
 */
#include "SysUtilsVxPlatform.h"

#include "core/AppInfo.h"
#include "core/StackTrace.h"

namespace SysUtilsPlatform {

QStringList commandLine()
{
    return QStringList{ProgramFilePath()} + CommandLineParams();
}

bool isMainThread()
{
    return IsCurrentThreadMain();
}

VersionInfo programVersion()
{
    const FileVersion fv = ProgramFileVersion();
    VersionInfo v;
    v.major = fv.major;
    v.minor = fv.minor;
    v.release = fv.release;
    v.build = fv.build;
    // The numbers are copied regardless; only the text depends on this, so an empty text means no
    // version.
    if (fv.present)
        v.fileVersionText = fv.toString4();
    return v;
}

bool lastExceptionStack(ThreadIdVx threadId, RecordedStack& stack)
{
    const std::optional<StackTrace> trace = LastExceptionStack(threadId);
    // On failure the caller's stack stays untouched.
    if (!trace || trace->isEmpty())
        return false;
    stack.when = trace->timestamp();
    stack.frames = trace->lines();
    return true;
}

} // namespace SysUtilsPlatform
