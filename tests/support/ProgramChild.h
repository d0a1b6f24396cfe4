#pragma once
// The program's own start in a child process of a test (which runs it on a display of its own):
// the application object, the library's hooks, InitApplication and the main block on the
// program folder that an environment variable names; onMainWindow sees the main window once it
// is there.

#include "MainBlock.h"
#include "SysUtilsVxGui.h"
#include "uExceptionHandlerVx.h"

#include <functional>
#include <utility>

class TfAwbSezn;

inline int RunProgramChild(
    int argc, char** argv, const char* folderVariable, std::function<void(TfAwbSezn&)> onMainWindow)
{
    ApplicationObject app(argc, argv);
    InstallSysUtilsVxGuiHooks();
    InitApplication(app);
    TMainBlockOptions options;
    options.ProgramFolder = qEnvironmentVariable(folderVariable);
    options.OnMainWindow = std::move(onMainWindow);
    return RunMainBlock(app, options);
}
