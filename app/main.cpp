#include "MainBlock.h"
#include "StrUtilsVx.h"
#include "uExceptionHandlerVx.h"

int main(int argc, char** argv)
{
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
