#pragma once
// Replacing a whole file so that a failure leaves the old one: the new bytes are written beside
// it under a temporary name (the file's name, ".~" and eight hexadecimal digits), locked while
// they are written, and renamed over the file. A write killed before its rename leaves that
// temporary file behind; RemoveReplacingLeftovers tidies such files away before the next write.
// Settings files are written this way. Exports and report templates are written through
// QSaveFile, whose temporary name ends in six random letters and digits; the same routine tidies
// what a killed one of those left.

#include <QByteArray>
#include <QString>

// Writes bytes in place of the file (a link's target) and keeps its permissions; the null
// string when done, else the system's reason. The old file stays whole on failure.
QString WriteFileReplacing(const QString& fileName, const QByteArray& bytes);

// The file a temporary file of a replacing write belongs to ("a.ini" for "a.ini.~0badc0de");
// empty for any other name.
QString ReplacedFileName(const QString& name);

// Removes what writes of the file killed before their end left beside it (its name with a
// temporary ending); a write in progress keeps its own, and a file the user named (such as
// "name.backup") is never taken.
void RemoveReplacingLeftovers(const QString& fileName);
