#include "ReplacingWrite.h"

#include "FileNameBytes.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype kNameMax = 255; // bytes of one name, as the usual file systems allow
constexpr qsizetype kTempEnding = 10; // ".~" and eight hexadecimal digits
constexpr int kMaxLinkDepth = 40; // the system's own limit on link chains

// The file a path finally names: symbolic links followed, each relative to its own folder. A
// link whose target does not exist yet gives that target.
QByteArray followLinks(QByteArray path)
{
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st { };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        QByteArray next(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), next.data(), size_t(next.size()));
        if (n <= 0 || n >= next.size())
            break;
        next.truncate(n);
        if (!next.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            next.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = next;
    }
    return path;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash >= 0 ? path.left(slash + 1) : QByteArray();
}

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

QString ReplacingTarget(const QString& fileName)
{
    return FileNameFromBytes(followLinks(FileNameToBytes(fileName)));
}

QByteArray ReplacingNameStem(const QByteArray& name)
{
    return name.size() + kTempEnding > kNameMax ? name.left(kNameMax - kTempEnding) : name;
}

QByteArray ReplacedNameStem(const QByteArray& name)
{
    if (name.size() <= kTempEnding || name[name.size() - kTempEnding] != '.'
        || name[name.size() - kTempEnding + 1] != '~')
        return {};
    for (qsizetype i = name.size() - 8; i < name.size(); ++i)
        if (!isLowerHex(name[i]))
            return {};
    return name.chopped(kTempEnding);
}

ReplacingFile::ReplacingFile(QString fileName) : m_fileName(std::move(fileName))
{
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::fail(int error, const QString& reason)
{
    m_systemError = error;
    setErrorString(reason.isEmpty() ? qt_error_string(error) : reason);
    return false;
}

void ReplacingFile::discard()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that no tidy-up meanwhile takes it for a leftover.
    ::unlink(m_temp.constData());
    ::close(m_fd);
    m_fd = -1;
}

bool ReplacingFile::open(OpenMode mode)
{
    if (m_fd >= 0 || (mode & ReadOnly) || !(mode & WriteOnly))
        return fail(EINVAL);
    m_target = ReplacingTarget(m_fileName);
    const QByteArray target = FileNameToBytes(m_target);
    struct stat old { };
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return fail(S_ISDIR(old.st_mode) ? EISDIR : 0, QStringLiteral("It is not a regular file."));
    const QByteArray stem = folderOf(target) + ReplacingNameStem(target.mid(folderOf(target).size()));
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = stem + ".~"
            + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        const int fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        // Locked before a byte is written. A tidy-up that opened the name in the moment before
        // finds it empty and new, which it leaves alone; should the name no longer be this file
        // all the same, another name is taken. A file system without locks refuses the lock:
        // the file is written all the same (see README on shared folders).
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat mine { };
        struct stat named { };
        if (::fstat(fd, &mine) != 0 || ::lstat(m_temp.constData(), &named) != 0 || mine.st_ino != named.st_ino
            || mine.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
    }
    if (m_fd < 0)
        return fail(EEXIST);
    if (existed) {
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            // Only a privileged user may give a file away; the saving user owns it then.
        }
        // The owner keeps the right to read and write what was saved.
        if (::fchmod(m_fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
            const int error = errno;
            discard();
            return fail(error);
        }
    }
    m_systemError = 0;
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 ReplacingFile::readData(char*, qint64)
{
    return -1;
}

qint64 ReplacingFile::writeData(const char* data, qint64 size)
{
    qint64 done = 0;
    // A write the system cut short is carried on, so that the call that fails tells the
    // system's reason (no space left, file too large).
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return fail(EBADF);
    if (::fsync(m_fd) != 0 || ::rename(m_temp.constData(), FileNameToBytes(m_target).constData()) != 0) {
        const int error = errno;
        discard();
        QIODevice::close();
        return fail(error);
    }
    // Renamed while still open and locked: a tidy-up in between must not take it for a leftover.
    const QByteArray folder = folderOf(m_temp);
    if (const int dir
        = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir); // the rename itself on disk; a folder that refuses changes nothing written
        ::close(dir);
    }
    ::close(m_fd);
    m_fd = -1;
    QIODevice::close();
    return true;
}

void ReplacingFile::close()
{
    discard();
    QIODevice::close();
}

QString WriteFileReplacing(const QString& fileName, const QByteArray& bytes)
{
    ReplacingFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return file.errorString();
}
