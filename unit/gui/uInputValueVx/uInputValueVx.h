#pragma once
// The generic value-input dialog. (Interface of the ready-made choice fixed for the forms; the
// dialog itself is being built.)

#include <QString>

// Asks for one of AItems (lines separated by CR LF) with radio buttons under ALabel in a dialog
// titled ACaption; AIndex is the preselected item on entry and the chosen one on True.
// False (AIndex unchanged) when the user cancels.
bool InputRadioChoice(int& AIndex, const QString& AItems, const QString& ALabel, const QString& ACaption);
