#pragma once
// Catches what reaches the report driver's Print while it lives, instead of the report engine
// (the driver still clears itself afterwards).

#include "SeamScope.h"
#include "uTabReport.h"
#include "uTisk.h"

#include <QList>
#include <QStringList>

struct PrintCall {
    TTypTisku mode = ttNull;
    int copies = 0;
    QStringList files; // the prepared template files, in order
    ReportPreparedDocument doc; // the report engine's prepared document
};

class PrintCapture {
public:
    PrintCapture() = default;
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    QList<PrintCall> calls;

    // The last call; an empty one (mode ttNull) before the first.
    const PrintCall& last() const
    {
        static const PrintCall none;
        return calls.isEmpty() ? none : calls.last();
    }

private:
    SeamScope m_installed
        = InstallForScope(TTisk::SetPrintHook, [this](TTisk& driver, TTypTisku mode, int copies) {
              calls.append({mode, copies, driver.PreparedFiles(), TabReport().frxReport1.prepared()});
          });
};
