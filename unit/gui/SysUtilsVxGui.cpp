/*
 * Registers the screen, form, settings and message-box callbacks with the non-visual units, and
 * resolves the current printer. PrinterList builds its list anew on each call, from an installed
 * provider or else from Qt, and then lets the name kept by SetCurrentPrinterName override the
 * list's own current index.
 */
#include "SysUtilsVxGui.h"

#include "core/Seam.h"
#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "uLogVx.h"
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <utility>

namespace {

struct PrinterProviderSlot : Seam<PrinterListProvider, PrinterProviderSlot> { };

PrinterListVx systemPrinters()
{
    PrinterListVx list;
    list.names = QPrinterInfo::availablePrinterNames();
    if (!list.names.isEmpty()) {
        const int def = int(list.names.indexOf(QPrinterInfo::defaultPrinterName()));
        // A default printer missing from the list gives index -1, so the first one becomes
        // current; an empty list keeps -1.
        list.current = def >= 0 ? def : 0;
    }
    return list;
}

ScreenInfoVx primaryScreenInfo()
{
    ScreenInfoVx info;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        info.width = screen->size().width();
        info.height = screen->size().height();
        info.bitsPerPixel = screen->depth();
        info.pixelsPerInch = qRound(screen->logicalDotsPerInch());
    }
    info.aplPixelsPerInch = TScreenVx::UserDPI();
    info.fontSizeKoef = ScreenScaleFactor();
    return info;
}

} // namespace

void InstallSysUtilsVxGuiHooks()
{
    SetScreenInfoProvider(primaryScreenInfo);
    // isWidgetType is tested first because only then is the static_cast valid.
    SetReportFormTest(
        [](const QObject* o) { return o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow(); });
    SetScreenSettingsLoader([] { TScreenVx::LoadFromIni(); });
    SetLogDialogHandler([](const QString& text, int icon) { ShowMessageBox(text, icon, QString()); });
}

PrinterListProvider SetPrinterListProvider(PrinterListProvider provider)
{
    return PrinterProviderSlot::install(std::move(provider));
}

static QString& currentPrinterName()
{
    static QString name;
    return name;
}

void SetCurrentPrinterName(const QString& name)
{
    currentPrinterName() = name;
}

PrinterListVx PrinterList()
{
    PrinterListVx list = PrinterProviderSlot::current() ? PrinterProviderSlot::current()() : systemPrinters();
    // A chosen name that is no longer listed gives -1 and leaves the current index as the list
    // brought it.
    if (const int chosen = int(list.names.indexOf(currentPrinterName())); chosen >= 0)
        list.current = chosen;
    return list;
}

int PrinterIndexByName(const QString& name)
{
    const PrinterListVx list = PrinterList();
    if (list.names.isEmpty())
        return -1;
    const int index = int(list.names.indexOf(name));
    return index >= 0 ? index : list.current;
}
