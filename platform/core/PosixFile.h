#pragma once
// Small helpers over the system's file descriptors, for the places that must not follow a
// planted link or block on a pipe or device that stands where a file is expected.

#include <QByteArray>
#include <QString>
#include <utility>

// Owns one file descriptor and closes it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) { }
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    void reset();

private:
    int m_fd = -1;
};

// What the open file is: which file (device and inode), its size, and its modification and
// status-change times (nanoseconds since the epoch).
struct RegularFileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const RegularFileStamp&) const = default;
};

// Opens a regular file for reading without ever waiting: a FIFO, socket or device under the
// name gives an invalid descriptor, as does a missing or unreadable file. stamp receives the
// open file's size and time.
UniqueFd OpenRegularFileForReading(const QString& path, RegularFileStamp* stamp = nullptr);

// Reads the whole of a descriptor opened by OpenRegularFileForReading, at most maxBytes;
// false when reading fails or the file holds more.
bool ReadAllFromFd(int fd, qint64 maxBytes, QByteArray& bytes);

// Writes all of bytes; false (errno set) when the system refuses.
bool WriteAllToFd(int fd, const QByteArray& bytes);

// The most a document, or the leftover of its save, may hold: far beyond any real one, well
// within memory.
constexpr qint64 kMaxDocumentBytes = qint64(64) << 20;

// How reading a file whole went.
enum class FileReadOutcome {
    Read,
    Missing, // no file of that name (nor a folder of the path, nor a name the system allows)
    Failed, // anything else: reason says why
};

// Reads a file whole: opened without waiting, checked on the open descriptor to be a regular
// file, never more than maxBytes. A FIFO, device, socket or folder under the name, a file over
// the cap and the system's refusals are Failed, with the reason in words ("It is not a regular
// file.") and errorCode (the system's error number, 0 when there is none).
// A path into the files built into the program (":/...") is read through Qt.
FileReadOutcome ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
    QString* reason = nullptr, RegularFileStamp* stamp = nullptr, int* errorCode = nullptr);

// The stamp of what the name stands for now (links followed); false when there is nothing.
bool StampOfPath(const QString& path, RegularFileStamp& stamp);

// Creates an empty file of exactly that name, never one that exists (nor through a link);
// 0 when done, else the system's error number.
int CreateNewFile(const QString& path);
