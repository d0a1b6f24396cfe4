#include "MainBlock.h"

#include "AdoUtilsVxGui.h"
#include "DisplayLossGuard.h"
#include "AppUtilsVx.h"
#include "uDBGridVxBalloon.h"
#include "QuitRequest.h"
#include "SynaUtilsVxGui.h"
#include "SysUtilsVxGui.h"
#include "ReportWindows.h"
#include "uAwbSezn.h"
#include "uAwbSpol.h"
#include "uExceptionHandler.h"
#include "uFormVx.h"
#include "uDBEls.h"
#include "ToolCtrlsVx.h"
#include "uPopupCalculatorVx.h"
#include "uTab.h"
#include "report/ReportResources.h"

#include <QWindow>
#include <memory>

namespace {

// The handler of the run; cleared before it is freed.
TExceptionHandler* ExceptionHandler = nullptr;

} // namespace

void InitApplication(ApplicationObject& App)
{
    InitAwbSpol();
    // The application's title is its name. No display name is set: the window system would
    // append it to every window title.
    App.setApplicationName(QStringLiteral("Kavrel"));
    // Every window in the one font: Tahoma registered from the wine fonts, else DejaVu Sans.
    UseFormFont();
    InstallSysUtilsVxGuiHooks();
    InstallGridBalloonHint();
    InstallTextCutBalloon();
    InstallDumpProgress();
    TfPopupCalculatorVx::InstallEditValueHook();
    InstallCheckBoxPainter();
    InstallSynaUtilsVxGuiHooks();
    // A database time-out asks whether to retry; an asynchronous fetch shows the wait window.
    InstallAdoUtilsVxGuiHooks();
    TDBEls::InstallInputValueLookupHook();
    // The installation's own copies of the templates travel inside the program.
    InstallReportWindows(QStringLiteral(":/reports"));
    TTab::SetReportResourceLoader(
        [](const QString& folder) { ReportResources::instance().loadFolder(folder); });
}

int RunMainBlock(ApplicationObject& App, const TMainBlockOptions& Options)
{
    auto handler = std::make_unique<TExceptionHandler>(true);
    ExceptionHandler = handler.get();
    ExceptionHandler->FCleanUpProc = nullptr;

    std::unique_ptr<TTab> tab;
    try {
        tab = std::make_unique<TTab>(nullptr, Options.ProgramFolder);
    } catch (...) {
        App.handleException(nullptr, std::current_exception());
    }
    // Without its data module the program cannot go on, whatever the exception was (an abort
    // is not shown, but ends the start all the same).
    if (!tab && !App.terminated())
        App.terminate();
    if (App.terminated()) {
        ExceptionHandler = nullptr;
        return 0;
    }
    ExceptionHandler->FTerminateOnError = false;
    // Told once: the run goes on with the default settings and leaves the settings file alone.
    if (!tab->DefaultSettingsNotice().isEmpty())
        ShowMessageBox(tab->DefaultSettingsNotice(), MB_ICONEXCLAMATION);

    std::unique_ptr<TfAwbSezn> mainWindow;
    try {
        mainWindow = std::make_unique<TfAwbSezn>(nullptr);
        TFormVx::SetMainForm(mainWindow.get());
        mainWindow->showMinimized();
        // On X11 the first map goes out with the hint of a normal window, and a window manager
        // that reads it (openbox) shows the window normal. Asked once more after the map
        // request, the window system keeps the minimised hint for the window manager to read.
        if (QWindow* handle = mainWindow->windowHandle()) {
            handle->setWindowStates(Qt::WindowNoState);
            handle->setWindowStates(Qt::WindowMinimized);
        }
        if (Options.OnMainWindow)
            Options.OnMainWindow(*mainWindow);
    } catch (...) {
        App.handleException(nullptr, std::current_exception());
    }

    int exitCode = 0;
    if (mainWindow && !App.terminated()) {
        // Logout and termination signals ask every open form's save question first; a lost
        // display keeps what the open forms hold.
        const TQuitRequest quitRequest([] { QCoreApplication::quit(); });
        const TDisplayLossGuard displayLoss;
        exitCode = App.exec();
    }

    // Shutdown: the handler first (out of its global before it goes), then the main window and
    // the data module.
    ExceptionHandler = nullptr;
    handler.reset();
    TFormVx::SetMainForm(nullptr);
    mainWindow.reset();
    tab.reset();
    return exitCode;
}
