#pragma once
// The visual side of SynaUtilsVx: downloads report to the library's progress controller
// (ProgressBarClass) and its window.

// Installs the progress controller as the download progress of THttpVx. Call once after the
// QApplication exists and ProgressBarClass is set.
void InstallSynaUtilsVxGuiHooks();
