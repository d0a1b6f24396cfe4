/*
 * Passes on the template folder, then registers the callbacks through which the engine opens its
 * windows.
 */
#include "ReportWindows.h"

#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "report/Report.h"

void InstallReportWindows(const QString& installedTemplates)
{
    SetInstalledReportTemplates(installedTemplates);
    Report::setPreview([](Report& report, QWidget* parent) {
        // The form lives on the stack, so it is destroyed once ShowModal returns.
        TReportPreview preview(report, parent);
        preview.ShowModal();
    });
    Report::setDesigner(
        [](Report& report, QWidget* parent) { DesignReportTemplate(report.reportTemplate(), parent); });
}
