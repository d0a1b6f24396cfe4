#include "uTabForms.h"

#include "gui/FormStateStore.h"
#include "uTab.h"
#include "OfficePagerStyler.h"

#include <QCoreApplication>
#include <QPointer>

const FormStateManager& FormStateStorage()
{
    static FormStateManager manager;
    // The data module names the file once it has read its settings; follow it.
    if (Tab && manager.fileName() != Tab->FormStateFile())
        manager.setFileName(Tab->FormStateFile());
    return manager;
}

TOfficePagerStyler& PageControlStyler()
{
    // The application owns it, so that it goes before the application's own style does.
    static QPointer<TOfficePagerStyler> styler;
    if (!styler) {
        styler = new TOfficePagerStyler;
        styler->setParent(QCoreApplication::instance());
    }
    return *styler;
}

void StylePageControl(QTabWidget& pages)
{
    PageControlStyler().Apply(pages);
}
