#pragma once
// Multi-line edits lay their lines at the font's full line spacing: the larger of Qt's own and
// the one of the font's horizontal header (ascender + descender + line gap), which is what the
// system of the Windows documents uses. Some fonts (Tahoma among them) ask for their tighter
// typographic metrics, one em per line, so that accents touch the line above.

class QFont;
class QPlainTextEdit;

// The line pitch, in pixels, of text in font.
int FullLineSpacing(const QFont& font);
// Makes edit lay its lines at FullLineSpacing of its font (followed when the font changes).
void UseFullLineSpacing(QPlainTextEdit* edit);
