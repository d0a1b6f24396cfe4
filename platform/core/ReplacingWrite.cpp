#include "ReplacingWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_UNIX
// Writes all of bytes to an unbuffered file. A write the system cut short is carried on, so that
// the call that fails sets the system's reason (no space left, file too large) as the error.
bool writeAll(QFileDevice& f, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = f.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
#endif

#ifdef Q_OS_UNIX
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

#endif

} // namespace

QString ReplacedFileName(const QString& name)
{
    // Read without a regular expression: a name that is not UTF-8 holds lone surrogates
    // (FileNameFromBytes), which no expression matches.
    constexpr qsizetype ending = 10; // ".~" and eight digits
    if (name.size() <= ending || !QStringView(name).sliced(name.size() - ending, 2).startsWith(u".~"))
        return {};
    for (const QChar c : QStringView(name).last(8))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return {};
    return name.chopped(ending);
}

#ifdef Q_OS_UNIX
// Writes bytes to a new file beside fileName (a link's target) and renames it over the file;
// the null string when done, else the reason. The new file is locked while it is written, so
// that a leftover of a killed write can be told from a write in progress, and takes the old
// file's permissions.
QString WriteFileReplacing(const QString& fileName, const QByteArray& bytes)
{
    QString target = fileName;
    if (const QFileInfo info(fileName); info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    const QByteArray to = QFile::encodeName(target);
    struct stat old { };
    const bool existed = ::stat(to.constData(), &old) == 0;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = to + ".~"
            + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return systemError();
    }
    if (fd < 0)
        return systemError();
    ::flock(fd, LOCK_EX);
    QString error;
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = systemError();
    for (qsizetype done = 0; error.isNull() && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            error = systemError();
    }
    if (error.isNull() && ::fsync(fd) != 0)
        error = systemError();
    if (error.isNull() && ::rename(temp.constData(), to.constData()) != 0)
        error = systemError();
    if (!error.isNull())
        ::unlink(temp.constData());
    ::close(fd);
    return error;
}
#else
QString WriteFileReplacing(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile f(fileName);
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(f, bytes) && f.commit())
        return {};
    return f.errorString();
}
#endif

void RemoveReplacingLeftovers(const QString& fileName)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(fileName);
    const QDir dir = info.absoluteDir();
    // Ours by their names: this program's writes (locked while they run), and those of the
    // earlier writer, which named them with six random letters and digits (a capital or a
    // digit among them, so that a hand-made "name.backup" is not taken) and never locked them.
    static const QRegularExpression earlier(QStringLiteral("^(.+)\\.(?=.*[A-Z0-9])[A-Za-z0-9]{6}$"));
    for (const QString& name :
        dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (ReplacedFileName(name) != info.fileName() && earlier.match(name).captured(1) != info.fileName())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
#else
    Q_UNUSED(fileName);
#endif
}
