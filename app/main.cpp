#include "MainBlock.h"
#include "uExceptionHandlerVx.h"

int main(int argc, char** argv)
{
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
