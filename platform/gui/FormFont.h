#pragma once
// The one font family of the program's windows and of its printed forms' default text.

#include <QString>

// "Tahoma" (registered from the wine fonts folder when the system has it) or "DejaVu Sans" in
// its place.
QString FormFontFamily();
