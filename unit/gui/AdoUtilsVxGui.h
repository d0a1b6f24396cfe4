#pragma once
// The visual side of AdoUtilsVx: the wait window of an asynchronous fetch (with its restricted
// message pump and Esc) and the time-out retry question as a user dialog.

// Installs both hooks. Call once after the QApplication exists.
void InstallAdoUtilsVxGuiHooks();
