// The editor button's hand-off file: written where no other user can plant a link or read it.
#include "uInputMemo.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/FileNameBytes.h"
#include "core/PosixFile.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kHandoffName[] = "text.rtf";

// The folder open, when it is a folder only this user can enter: a real folder (not a link),
// the user's own, with no rights for anyone else.
UniqueFd openPrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    UniqueFd fd(::open(FileNameToBytes(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    if (!fd.isValid() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0)
        return {};
    return fd;
}

struct HandoffFolder {
    QString path;
    UniqueFd fd;
};

// The runtime folder; without a private one, "kavrel-<uid>" in the temporary folder, made
// private when missing; when that name is taken by anything else (a link, another user's
// folder, an open one), a fresh private folder made for this run.
HandoffFolder handoffFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (UniqueFd fd = openPrivateFolder(runtime); fd.isValid())
        return {runtime, std::move(fd)};

    const QString fixed = QDir::tempPath() + QStringLiteral("/kavrel-%1").arg(uint(::geteuid()));
    ::mkdir(FileNameToBytes(fixed).constData(), 0700);
    if (UniqueFd fd = openPrivateFolder(fixed); fd.isValid())
        return {fixed, std::move(fd)};

    static QString fresh;
    if (UniqueFd fd = openPrivateFolder(fresh); fd.isValid())
        return {fresh, std::move(fd)};
    QByteArray pattern = FileNameToBytes(QDir::tempPath() + QStringLiteral("/kavrel-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw EInOutError(QStringLiteral("Cannot create a folder in \"%1\". %2")
                              .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(errno))));
    fresh = FileNameFromBytes(pattern);
    return {fresh, openPrivateFolder(fresh)};
}

} // namespace

QString WriteEditorHandoffFile(const QString& Rtf)
{
    const HandoffFolder folder = handoffFolder();
    const QString file = QDir(folder.path).filePath(QLatin1String(kHandoffName));
    const auto fail = [&file] {
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2")
                              .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    };
    if (!folder.fd.isValid()) {
        errno = EACCES;
        fail();
    }
    // The older file goes first (the editor may still hold it open); the new one is made
    // afresh, so nothing that stands under the name is ever followed.
    if (::unlinkat(folder.fd.get(), kHandoffName, 0) != 0 && errno != ENOENT)
        fail();
    const UniqueFd out(
        ::openat(folder.fd.get(), kHandoffName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isValid() || !WriteAllToFd(out.get(), EncodeTextForFile(Rtf)))
        fail();
    return file;
}
