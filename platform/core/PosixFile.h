#pragma once
// Small helpers over the system's file descriptors, for the few places that must not follow a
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

// What the open file is: its size and its modification time (nanoseconds since the epoch).
struct RegularFileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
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
