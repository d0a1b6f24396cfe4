#include "MainBlock.h"
#include "StrUtilsVx.h"
#include "uExceptionHandlerVx.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A save beyond the file-size limit must fail with an error, not end the program and lose
    // what was typed.
    std::signal(SIGXFSZ, SIG_IGN);
    // The library's start-up in its fixed order: the user's locale for numbers and dates
    // first, then exception tracking, so every later exception carries its stack.
    InitLocaleFormats();
    StartExceptionTracking();
    int exitCode = 0;
    {
        ApplicationObject app(argc, argv);
        InitApplication(app);
        exitCode = RunMainBlock(app);
    }
    StopExceptionTracking();
    return exitCode;
}
