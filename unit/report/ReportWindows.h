#pragma once
// The report engine's windows: installs the preview and the designer windows as the engine's
// preview and designer (Report::setPreview, Report::setDesigner). Called once at start by the
// program and by tests and tools that show them.

void InstallReportWindows();
