#pragma once
// File names as the system holds them: bytes, which need not be valid UTF-8 (a name made under
// another code page, or copied from another system). Such a name still becomes a QString and
// back exactly its bytes, so that the file is opened, replaced and deleted by its real name:
// each byte that is no part of valid UTF-8 becomes one of the code points U+DC80..U+DCFF (lone
// surrogates, which no valid text holds). Valid UTF-8 reads as it always does, so for every
// other name these are QFile::decodeName and QFile::encodeName.

#include <QByteArray>
#include <QString>

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameToBytes(const QString& name);

// The name as a person reads it: each byte that is no text shows as U+FFFD.
QString ReadableFileName(const QString& name);
