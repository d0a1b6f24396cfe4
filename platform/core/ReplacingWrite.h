#pragma once
// Replacing a whole file so that a failure leaves the old one. Every file the program replaces
// (documents, settings, form state, exports, report templates, downloads) is written this way:
// - the new bytes go to a temporary file beside the file the name finally stands for (links
//   followed; a link whose target is not there yet makes that target), then are flushed to disk
//   and renamed over it;
// - only a regular file is replaced, never a pipe, device or folder;
// - the new file keeps the old one's owner (where the system lets us) and permissions, with
//   reading and writing always open to its owner;
// - the temporary name is the file's name (cut to 245 bytes, so that the whole stays within
//   the system's 255) followed by ".~" and eight hexadecimal digits, and no other code makes
//   such a name;
// - the temporary file is created and locked (flock) before anything is written to it, and
//   stays locked until it has been renamed or removed: what a tidy-up finds unlocked and not
//   empty is the leftover of a write that was killed (Leftovers.h).

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A new file for a target: open() makes the temporary file, writes go to it, commit() puts it
// in the target's place. Destroyed or closed without a commit, the temporary file goes and the
// target stays as it was.
class ReplacingFile : public QIODevice {
public:
    explicit ReplacingFile(QString fileName);
    ~ReplacingFile() override;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Write-only; false with errorString() and systemError() when the file cannot be made.
    bool open(OpenMode mode) override;
    // Flushes the new bytes to disk and renames them over the target; false (the target as it
    // was) with errorString() and systemError().
    bool commit();
    void close() override;

    // The file that is replaced: the name with its links followed.
    const QString& target() const { return m_target; }
    // The system's error number of the last failure; 0 when it had none.
    int systemError() const { return m_systemError; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error, const QString& reason = {});
    void discard();

    QString m_fileName;
    QString m_target;
    QByteArray m_temp;
    int m_fd = -1;
    int m_systemError = 0;
};

// Writes bytes in place of the file as ReplacingFile does; the null string when done, else the
// reason. The old file stays whole on failure.
QString WriteFileReplacing(const QString& fileName, const QByteArray& bytes);

// The file a replacing write of fileName replaces: its links followed (ReplacingFile::target).
QString ReplacingTarget(const QString& fileName);

// The name a replacing write of that file name uses before its temporary ending: the name
// itself, cut to 245 bytes when it is longer. Names are bytes (FileNameBytes).
QByteArray ReplacingNameStem(const QByteArray& name);

// The stem of a temporary name made by a replacing write ("a.ini" for "a.ini.~0badc0de"); empty
// for any other name.
QByteArray ReplacedNameStem(const QByteArray& name);
