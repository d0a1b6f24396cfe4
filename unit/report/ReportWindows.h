#pragma once
// The report engine's windows: installs the preview and the designer windows as the engine's
// preview and designer (Report::setPreview, Report::setDesigner). Called once at start by the
// program and by tests and tools that show them. installedTemplates is the folder of the
// installation's copies of the templates (SetInstalledReportTemplates), empty when none.

#include <QString>

void InstallReportWindows(const QString& installedTemplates = {});
