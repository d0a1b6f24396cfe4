#pragma once
// The 8-bit "system code page" of the original platform, mapped from the user's locale,
// and text conversion with iconv. A UTF-8 or UTF-16 BOM is honoured on reading.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <array>

// The Windows ANSI code page that the locale's language would have (1250, 1251, ... 1252).
int CodePageForLocale(const QLocale& locale);
// The process-wide code page (from QLocale::system() at first use); tests may set it.
int SystemCodePage();
void SetSystemCodePage(int codePage);
// Whether codePage is one of the 8-bit Windows ANSI code pages (874, 1250 to 1258).
bool IsAnsiCodePage(int codePage);

// Decodes bytes: a UTF-8 / UTF-16LE / UTF-16BE BOM wins, otherwise the code page. A byte the
// code page leaves undefined reads as the character of the same number (nothing is dropped).
QString DecodeText(const QByteArray& bytes, int codePage = SystemCodePage());
// Encodes into the code page; ok is false when a character has no place in it
// (such characters come out as '?').
QByteArray EncodeText(const QString& text, int codePage, bool* ok = nullptr);
// What a text file is written as: the code page without BOM, or, when the text does not
// fit the code page, UTF-8 with a BOM so that nothing is lost.
QByteArray EncodeTextForFile(const QString& text, int codePage = SystemCodePage());

// The characters of the 256 bytes, for readers that need a few pieces of a long text: given
// when DecodeText reads these bytes one byte to one character, each on its own (no BOM, a
// single-byte code page whose bytes never combine) and no byte above 0x7F reads as ASCII. A
// piece then decodes alone exactly as within the whole text, and the ASCII bytes (TAB, CR,
// LF, "=") are the text's own. nullptr otherwise: decode the whole text.
using ByteCharacters = std::array<char16_t, 256>;
const ByteCharacters* PieceDecodableBytes(const QByteArray& bytes, int codePage = SystemCodePage());
// Decodes a piece of such bytes.
QString DecodeBytePiece(const ByteCharacters& characters, const char* data, qsizetype size);
