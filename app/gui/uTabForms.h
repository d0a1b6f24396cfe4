#pragma once
// The data module's visual side: what forms share at run time beside the non-visual TTab.

class FormStateManager;

// The form-state storage of the data-aware edits and check boxes: the data module's "FS.ini".
const FormStateManager& FormStateStorage();
