#pragma once
// The 8-bit "system code page" of the original platform, mapped from the user's locale,
// and text conversion with iconv. A UTF-8 or UTF-16 BOM is honoured on reading.

#include <QByteArray>
#include <QLocale>
#include <QString>

// The Windows ANSI code page that the locale's language would have (1250, 1251, ... 1252).
int CodePageForLocale(const QLocale& locale);
// The process-wide code page (from QLocale::system() at first use); tests may set it.
int SystemCodePage();
void SetSystemCodePage(int codePage);

// Decodes bytes: a UTF-8 / UTF-16LE / UTF-16BE BOM wins, otherwise the code page. A byte the
// code page leaves undefined reads as the character of the same number (nothing is dropped).
QString DecodeText(const QByteArray& bytes, int codePage = SystemCodePage());
// Encodes into the code page; ok is false when a character has no place in it
// (such characters come out as '?').
QByteArray EncodeText(const QString& text, int codePage, bool* ok = nullptr);
// What a text file is written as: the code page without BOM, or, when the text does not
// fit the code page, UTF-8 with a BOM so that nothing is lost.
QByteArray EncodeTextForFile(const QString& text, int codePage = SystemCodePage());
