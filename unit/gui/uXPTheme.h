#pragma once
// Two facts about the operating system, computed once at start: whether the Windows visual
// themes are active and whether Windows is Vista or later. Both are False on any other
// system, which the lookup combo box and the input dialog read to choose their drawing.

bool ThemesActive();
bool IsVistaOrLater();
