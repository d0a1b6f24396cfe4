#pragma once
// The program's main block: start-up in its fixed order, the message loop and the shutdown.

#include <QString>
#include <functional>

class ApplicationObject;
class TfAwbSezn;

struct TMainBlockOptions {
    // The program folder; empty: the folder of the program's own file.
    QString ProgramFolder;
    // Called with the main window once it is made, before the message loop (tests close it).
    std::function<void(TfAwbSezn&)> OnMainWindow;
};

// Sets the application's title, installs the application's library classes and the visual
// services of the data module.
void InitApplication(ApplicationObject& App);

// Runs the start-up from the exception handler on: the data module, the main window and the
// message loop, then the shutdown. Returns the loop's exit code (0 when the start ended early).
int RunMainBlock(ApplicationObject& App, const TMainBlockOptions& Options = {});
