#include "uTabForms.h"

#include "gui/FormStateStore.h"
#include "uTab.h"

const FormStateManager& FormStateStorage()
{
    static FormStateManager manager;
    // The data module names the file once it has read its settings; follow it.
    if (Tab && manager.fileName() != Tab->FormStateFile())
        manager.setFileName(Tab->FormStateFile());
    return manager;
}
