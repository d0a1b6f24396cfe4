#pragma once
// The data module's visual side: what forms share at run time beside the non-visual TTab.

class FormStateManager;
class QTabWidget;
class TOfficePagerStyler;

// The form-state storage of the data-aware edits and check boxes: the data module's "FS.ini".
const FormStateManager& FormStateStorage();

// The data module's office page-control styler ("Windows XP style"), made on first use.
TOfficePagerStyler& PageControlStyler();
// Styles a page control of the main window or a document form with it.
void StylePageControl(QTabWidget& pages);
