#pragma once
// File operations for the document files, folders and copies and for the log writer:
// write or append a text, load a file as text, the program and temporary folders, list
// the files matching a mask, trailing delimiters, the lock test, copy and delete with
// user-facing errors. No state; callable from any thread.

#include "core/Exceptions.h"
#include "core/Leftovers.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The platform's error for a file that exists but cannot be opened.
class EFOpenError : public EInOutError {
public:
    using EInOutError::EInOutError;
    QString className() const override { return QStringLiteral("EFOpenError"); }
};

// Writes text at the end of the file in the system code page (UTF-8 with a BOM when the code
// page cannot hold it). With deleteFirst the file's contents are replaced: the new file is
// written beside and renamed over, so a failed write leaves the old file as it was.
// EInOutError on failure.
void AppendTextToFile(const QString& fileName, const QString& text, bool deleteFirst);
// The file's lines, each followed by CR LF; empty when the file does not exist.
// EFOpenError for a file that exists but cannot be read.
QString LoadTextFile(const QString& fileName);
// LoadTextFile in two steps, for readers that decode only part of a file: the bytes (empty
// when the file does not exist; EFOpenError "Unable to read" for anything but a regular file of
// at most kMaxDocumentBytes that can be read), and the text those bytes make.
QByteArray LoadFileBytes(const QString& fileName);
QString TextFromFileBytes(const QByteArray& bytes);

// The program's folder with a trailing separator.
QString GetAppDir();
// The temporary folder with a trailing separator.
QString GetTempDir();

// Attribute bits of ListFiles (the platform's values).
enum FileAttrVx : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};
// Appends the names (no folder) matching mask, in any letter case, in name order. attr 0
// means read-only, hidden, system and archive files: every regular file (pipes, sockets and
// devices are never listed) and no folder. Names are kept byte for byte (FileNameBytes).
// The leftovers of saves killed before they ended are tidied first (TidyStaleReplacingFiles).
void ListFiles(const QString& mask, QStringList& list, int attr = 0);
// The temporary files that saves killed before their end left beside documents of the folder
// whose names match mask ("awb*.kvf"), tidied with the documents' policy (TidyLeftovers,
// LeftoverPolicy::Recover): returns the documents whose unsaved text was kept, and under which
// names.
QList<RecoveredDocument> TidyStaleReplacingFiles(const QString& folder, const QString& mask);
// Whether a name is one TidyStaleReplacingFiles keeps a leftover under ("awb1_recovered.kvf",
// "awb1_recovered_2.kvf"), in any letter case.
bool IsRecoveredFileName(const QString& fileName);

// s with one trailing "/" (isUrl) or path separator; an empty s stays empty.
QString IncludeTrailingDelimiter(const QString& s, bool isUrl);
// True when the file cannot be opened for exclusive reading (also when it does not exist).
bool IsFileLocked(const QString& fileName);
// Copies source over target (replacing it). Nothing to do when both name one file.
// Raises EErrorVx (icon 64) for a missing target folder or a failed copy; returns true.
bool CopyFileChecked(const QString& source, const QString& target, bool reRaise);
// Deletes a file (a read-only one too, its mode untouched; a link itself, not its target);
// false when it is not an existing file or cannot be deleted (EErrorVx instead with reportError).
bool DeleteFileChecked(const QString& fileName, bool reportError);
