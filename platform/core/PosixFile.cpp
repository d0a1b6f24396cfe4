/*
 * Reads, writes and creates files through system descriptors, checking type and size on the open
 * file instead of on its name. OpenRegularFileForReading pairs with ReadAllFromFd for callers that
 * keep the descriptor, while ReadRegularFile does the whole job and tells a missing file from a
 * failed read. Stamps taken from a descriptor and from a path are built the same way, so comparing
 * two of them shows whether a file was changed or replaced.
 */
#include "PosixFile.h"

#include "FileNameBytes.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RegularFileStamp stampOf(const struct stat& st)
{
    RegularFileStamp s;
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    // The system moves this time even when a program sets the modification time back, so a rewrite
    // of the same size still shows.
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec);
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    return s;
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

} // namespace

void UniqueFd::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the descriptor as gone, so that a second call, or the destructor after it, cannot
    // close a number the system has since given to another file.
    m_fd = -1;
}

UniqueFd OpenRegularFileForReading(const QString& path, RegularFileStamp* stamp)
{
    // Non-blocking, so that opening a FIFO with no writer returns at once; the type is then
    // read from the open descriptor, so the name cannot be swapped in between.
    UniqueFd fd(::open(FileNameToBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid())
        return {};
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // Non-blocking mode was wanted only for the open; it is taken off again and the other flags
    // are kept, so the caller gets an ordinary descriptor.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {};
    if (stamp)
        *stamp = stampOf(st);
    return fd;
}

bool ReadAllFromFd(int fd, qint64 maxBytes, QByteArray& bytes)
{
    // Reads from the descriptor's current position, so it must stand at the start to give the
    // whole file. After a false return, bytes may hold the part read so far.
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Tested before appending, so bytes never grows past the cap; a file of exactly maxBytes
        // still succeeds.
        if (bytes.size() + n > maxBytes)
            return false;
        bytes.append(buffer, qsizetype(n));
    }
}

bool WriteAllToFd(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The system may take fewer bytes than offered, so each round goes on from what was
        // written.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

FileReadOutcome ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* reason,
    RegularFileStamp* stamp, int* errorCode)
{
    bytes.clear();
    // Each failure passes through here, so the caller never sees half a file in bytes.
    auto fail = [&](const QString& why, int code) {
        if (reason)
            *reason = why;
        if (errorCode)
            *errorCode = code;
        bytes.clear();
        return FileReadOutcome::Failed;
    };
    // A file built into the program (":/reports/awb.fr3") is no file of the system: nothing
    // can stand in its place, so Qt reads it.
    if (path.startsWith(QLatin1String(":/"))) {
        // Such a file has no descriptor, so stamp is left untouched on this path.
        QFile resource(path);
        if (!resource.exists())
            return FileReadOutcome::Missing;
        if (resource.size() > maxBytes)
            return fail(QStringLiteral("It is larger than %1 bytes.").arg(maxBytes), EFBIG);
        if (!resource.open(QIODevice::ReadOnly))
            return fail(resource.errorString(), 0);
        bytes = resource.readAll();
        return FileReadOutcome::Read;
    }
    const UniqueFd fd(
        ::open(FileNameToBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid()) {
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) // no file can have the name
            return FileReadOutcome::Missing;
        return fail(systemReason(error), error);
    }
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return fail(systemReason(errno), errno);
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("It is not a regular file."), 0);
    const QString tooLarge = QStringLiteral("It is larger than %1 bytes.").arg(maxBytes);
    if (qint64(st.st_size) > maxBytes)
        return fail(tooLarge, EFBIG);
    // Taken before the first read: if the file changes while it is being read, a later stamp
    // differs from this one and the change is noticed.
    if (stamp)
        *stamp = stampOf(st);
    // One byte more than the size, so that a file that grew meanwhile is read on (to the cap).
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        // A file that kept its size never fills the buffer: 100 bytes are read into 101. A full
        // buffer means it grew, so the buffer doubles, up to maxBytes + 1. That one extra byte is
        // what reveals a file over the cap.
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return fail(tooLarge, EFBIG);
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (n > 0)
            filled += n;
        else if (n == 0)
            break;
        else if (errno != EINTR)
            return fail(systemReason(errno), errno);
    }
    if (filled > maxBytes)
        return fail(tooLarge, EFBIG);
    bytes.truncate(filled);
    return FileReadOutcome::Read;
}

bool StampOfPath(const QString& path, RegularFileStamp& stamp)
{
    // stat follows links as the opens above do, so the stamp equals the one from the open file as
    // long as nothing changed. The type is not checked: a folder gets a stamp too.
    struct stat st { };
    if (::stat(FileNameToBytes(path).constData(), &st) != 0)
        return false;
    stamp = stampOf(st);
    return true;
}

int CreateNewFile(const QString& path)
{
    // O_EXCL makes the test and the creation one step, so of two callers racing for a name only
    // one succeeds and the other gets EEXIST. The process's umask narrows the 0666.
    const int fd = ::open(FileNameToBytes(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}
