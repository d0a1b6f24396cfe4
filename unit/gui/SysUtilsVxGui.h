#pragma once
// The visual side of SysUtilsVx: the screen facts and form test of the diagnostic report,
// the screen-settings reader of InitUziv, and the printer lookup by name.

#include <QString>
#include <QStringList>
#include <functional>

// Installs the GUI providers GetReport, InitUziv and the log use (screen line, form boundary
// of the control hierarchy, screen settings, the log's message box). Call once after the
// QApplication exists.
void InstallSysUtilsVxGuiHooks();

// The printers the system knows and the current one (an index into names, -1 when none).
struct PrinterListVx {
    QStringList names;
    int current = -1;
};
using PrinterListProvider = std::function<PrinterListVx()>;
// Replaces the printer list (tests); an empty provider restores the system's list.
PrinterListProvider SetPrinterListProvider(PrinterListProvider provider);

// The system's printers (or the provider's list) and the current one: the printer last made
// current in this run while the list still holds it, else the system's default.
PrinterListVx PrinterList();
// Makes the named printer the current one for the rest of the run (empty: the default again).
void SetCurrentPrinterName(const QString& name);
// -1 when the system has no printer; else the index of the printer named name, or the
// current printer's index when none is.
int PrinterIndexByName(const QString& name);
