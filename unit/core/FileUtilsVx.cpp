#include "FileUtilsVx.h"

#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "uResVx.h"
#include "core/CodePage.h"
#include "core/FileNameBytes.h"
#include "core/Format.h"
#include "core/ReplacingWrite.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// This unit's own messages.
const char* const TextTargetFolderMissing = "Cílová složka neexistuje.";
const char* const TextCopyFailed = "Chyba kopírování souboru.";

const QString CrLf = QStringLiteral("\r\n");

// What a kept leftover's name adds to its document's stem: "awb1_recovered.kvf".
const QString RecoveredMark = QStringLiteral("_recovered");

// The error carries the system's error number where one is known, so that a caller can tell a
// file held by someone else (EAGAIN, EBUSY) from a lasting fault.
[[noreturn]] void raiseWriteError(const QString& fileName, const QString& reason, int code = 0)
{
    throw EInOutError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(ReadableFileName(fileName), reason), code);
}

[[noreturn]] void raiseSystemWriteError(const QString& fileName, int error)
{
    raiseWriteError(fileName, qt_error_string(error), error);
}

// Writes all of bytes to an unbuffered file. A write the system cut short is carried on, so that
// the call that fails tells the system's reason (no space left, file too large) instead of a
// short count without one.
void writeAll(QFile& file, const QString& target, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            raiseWriteError(target, file.errorString(), errno);
        done += written;
    }
}

std::filesystem::path toPath(const QString& fileName)
{
    return std::filesystem::path(FileNameToBytes(fileName).toStdString());
}

// The file a path finally names: symbolic links followed, each relative to its own folder. A
// link whose target does not exist yet gives that target.
QString followLinks(const QString& fileName)
{
    std::filesystem::path p = toPath(fileName);
    for (int depth = 0; depth < 40; ++depth) { // the system's own limit on link chains
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec))
            break;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec)
            break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return FileNameFromBytes(QByteArray::fromStdString(p.string()));
}

// Opens a new file of exactly that name for writing, never one that exists (nor a link); false
// with errno set when it cannot. Names are taken byte for byte (FileNameToBytes).
bool openNewFile(QFile& file, const QString& name)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(FileNameToBytes(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    const int error = errno;
    ::close(fd);
    ::unlink(FileNameToBytes(name).constData());
    errno = error;
    return false;
#else
    file.setFileName(name);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
#endif
}

void removeFile(const QString& name)
{
#ifdef Q_OS_UNIX
    ::unlink(FileNameToBytes(name).constData());
#else
    QFile::remove(name);
#endif
}

// A new file written beside its target under a temporary name and renamed over the target
// on commit, so that the target is either the old file or the complete new one; the
// temporary file is removed when the writer ends without a commit. The target is the file a
// link points to, and the new file takes the old one's permissions (made writable for its
// owner: replacing a read-only file clears that state) and, where allowed, its owner. The
// temporary file is locked while it is written, so that a listing of the folder can tell it
// from one a killed save left behind.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& fileName) : m_target(followLinks(fileName))
    {
        int openError = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_temp = m_target
                + QStringLiteral(".~%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            if (openNewFile(m_file, m_temp))
                break;
            openError = errno;
            if (openError != EEXIST)
                break; // not a name clash: the folder is missing or closed to us
        }
        if (!m_file.isOpen())
            raiseSystemWriteError(m_target, openError);
#ifdef Q_OS_UNIX
        ::flock(m_file.handle(), LOCK_EX);
        try {
            takeOverAttributes();
        } catch (...) {
            m_file.close(); // no destructor runs for a constructor that raises
            removeFile(m_temp);
            throw;
        }
#endif
    }
    ~ReplacingFile()
    {
        if (!m_committed) {
            m_file.close();
            removeFile(m_temp);
        }
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(const QByteArray& bytes)
    {
        writeAll(m_file, m_target, bytes);
    }
    void commit()
    {
#ifdef Q_OS_UNIX
        if (::fsync(m_file.handle()) != 0)
            raiseSystemWriteError(m_target, errno);
#endif
        // Renamed while still open and locked: a listing in between must not take it for the
        // leftover of a killed save.
        std::error_code ec;
        std::filesystem::rename(toPath(m_temp), toPath(m_target), ec);
        if (ec)
            raiseWriteError(m_target, QString::fromStdString(ec.message()), ec.value());
        m_committed = true;
        m_file.close();
    }

private:
#ifdef Q_OS_UNIX
    void takeOverAttributes()
    {
        struct stat old { };
        if (::stat(FileNameToBytes(m_target).constData(), &old) != 0)
            return; // a new file: the usual permissions
        // Through a link only onto a regular file: never a pipe's or a device's place.
        if (!S_ISREG(old.st_mode))
            raiseWriteError(m_target, QStringLiteral("It is not a regular file."));
        const int fd = m_file.handle();
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only a privileged user may give a file away; the saving user owns it then.
        }
        if (::fchmod(fd, (old.st_mode & 07777) | S_IWUSR) != 0)
            raiseSystemWriteError(m_target, errno);
    }
#endif

    QString m_target;
    QString m_temp; // the new file's name until it is renamed
    QFile m_file;
    bool m_committed = false;
};

#ifdef Q_OS_UNIX
QByteArray bytesOfPath(const QByteArray& path)
{
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return f.readAll();
}

// The names in a folder that hold part, in name order, each kept byte for byte
// (FileNameFromBytes): QDir would read a name that is not UTF-8 as another file's.
QStringList namesHolding(const QDir& dir, const char* part)
{
    QStringList names;
    DIR* d = ::opendir(FileNameToBytes(dir.path()).constData());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d))
        if (std::strstr(e->d_name, part))
            names.append(FileNameFromBytes(QByteArray(e->d_name)));
    ::closedir(d);
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Gives a leftover a name of its own beside its document ("awb1_recovered.kvf", then
// "awb1_recovered_2.kvf" ...), never over an existing file. The name given; empty when none
// could be.
QString keepUnderFreeName(const QDir& dir, const QString& leftover, const QString& document)
{
    const QFileInfo info(document);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = suffix.isEmpty() ? document : document.chopped(suffix.size());
    const QByteArray from = FileNameToBytes(dir.filePath(leftover));
    for (int n = 1; n <= 1000; ++n) {
        const QString name
            = stem + RecoveredMark + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + suffix;
        const QByteArray to = FileNameToBytes(dir.filePath(name));
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
#endif

// The temporary files of saves that were killed before they ended: files in the folder named
// like a replacing file of a name that matches the mask, which no running save holds. One that
// is empty or holds what its document holds is removed; any other holds text that never
// reached its document (a clerk's save), so it is kept under a name the listing shows.
QList<RecoveredFile> tidyStaleReplacingFiles(const QDir& dir, const QRegularExpression& mask)
{
    QList<RecoveredFile> kept;
#ifdef Q_OS_UNIX
    for (const QString& name : namesHolding(dir, ".~")) {
        const QString document = ReplacedFileName(name);
        // A name that is not UTF-8 is matched in its readable form: no expression matches the
        // lone surrogates that keep its bytes, and a mask's wildcards take U+FFFD alike.
        if (document.isEmpty() || !mask.match(ReadableFileName(document)).hasMatch())
            continue;
        const QByteArray path = FileNameToBytes(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st { };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const QByteArray bytes = bytesOfPath(path);
            if (bytes.isEmpty() || bytes == bytesOfPath(FileNameToBytes(dir.filePath(document))))
                ::unlink(path.constData());
            else if (const QString recovered = keepUnderFreeName(dir, name, document); !recovered.isEmpty())
                kept.append({document, recovered});
        }
        ::close(fd);
    }
#else
    Q_UNUSED(dir);
    Q_UNUSED(mask);
#endif
    return kept;
}

void writeWholeFile(const QString& fileName, const QByteArray& bytes)
{
    ReplacingFile file(fileName);
    file.write(bytes);
    file.commit();
}

void appendBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
#ifdef Q_OS_UNIX
    // Opened without waiting: a file another process holds for itself (a lease) fails at once
    // with EAGAIN, a sharing violation the caller may try again.
    const int fd = ::open(
        FileNameToBytes(fileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        raiseSystemWriteError(fileName, errno);
    file.open(
        fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
#else
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        raiseWriteError(fileName, file.errorString());
#endif
    writeAll(file, fileName, bytes);
    file.close();
}

QByteArray readAllBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return file.readAll();
}

QByteArray fileHead(const QString& fileName, int size)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        raiseWriteError(fileName, file.errorString(), errno);
    return file.read(size);
}

QByteArray encodeUtf16(const QString& text, bool bigEndian)
{
    QByteArray r;
    r.reserve(text.size() * 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        r.append(bigEndian ? hi : lo);
        r.append(bigEndian ? lo : hi);
    }
    return r;
}

// Appends to a file that already holds text, in the encoding the file already has. An 8-bit
// file that cannot take the new text is rewritten whole as UTF-8 with a BOM.
void appendToExisting(const QString& fileName, const QString& text)
{
    const QByteArray head = fileHead(fileName, 3);
    if (head.startsWith("\xEF\xBB\xBF")) {
        appendBytes(fileName, text.toUtf8());
        return;
    }
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        appendBytes(fileName, encodeUtf16(text, head.startsWith("\xFE\xFF")));
        return;
    }
    bool ok = false;
    const QByteArray bytes = EncodeText(text, SystemCodePage(), &ok);
    if (ok) {
        appendBytes(fileName, bytes);
        return;
    }
    const QString whole = DecodeText(readAllBytes(fileName)) + text;
    writeWholeFile(fileName, EncodeTextForFile(whole));
}

// The part of a path up to and including its last separator ("" when it has none).
QString extractFilePath(const QString& fileName)
{
    qsizetype pos = fileName.lastIndexOf(QLatin1Char('/'));
    if (QDir::separator() != QLatin1Char('/'))
        pos = std::max(pos, fileName.lastIndexOf(QDir::separator()));
    return fileName.left(pos + 1);
}

bool isSameFile(const QString& a, const QString& b)
{
    if (QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath())
        return true;
    std::error_code ec;
    return std::filesystem::equivalent(toPath(a), toPath(b), ec) && !ec;
}

// Copies source beside target and renames the copy over it.
bool copyOver(const QString& source, const QString& target)
{
    QFile src(source);
    if (!QFileInfo(source).isFile() || !src.open(QIODevice::ReadOnly))
        return false;
    try {
        ReplacingFile dst(target);
        QByteArray chunk;
        while (!(chunk = src.read(1 << 20)).isEmpty())
            dst.write(chunk);
        if (src.error() != QFileDevice::NoError)
            return false;
        dst.commit();
    } catch (const EInOutError&) {
        return false;
    }
    QFile::setPermissions(target, src.permissions());
    return true;
}

QRegularExpression maskToRegex(const QString& mask)
{
    QString pattern;
    for (QChar c : mask) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(
        QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
}

// True when every line break of the text is CR LF: each LF follows a CR and each CR comes
// before an LF. Written without an early exit so that the compiler can vectorise it; GCC's
// default -O2 cost model leaves such loops scalar, and every listed document passes here.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#endif
bool onlyCrLfBreaks(const char16_t* p, qsizetype n)
{
    if (n == 0)
        return true;
    if (p[0] == u'\n' || p[n - 1] == u'\r')
        return false;
    unsigned bad = 0;
    for (qsizetype i = 1; i < n; ++i)
        bad |= unsigned(p[i] == u'\n') ^ unsigned(p[i - 1] == u'\r');
    return bad == 0;
}

// The text as a string list gives it back: every line break CR LF, and one after the last
// line. Texts that already have that form (every document this program writes) are kept
// as they are without a copy.
QString withCrLfLineBreaks(const QString& text)
{
    const qsizetype n = text.size();
    if ((n == 0 || text.endsWith(CrLf))
        && onlyCrLfBreaks(reinterpret_cast<const char16_t*>(text.constData()), n))
        return text;
    QString r;
    r.reserve(n + 16);
    for (const QString& line : TextToLines(text))
        r += line + CrLf;
    return r;
}

#ifdef Q_OS_UNIX
// open(2) for reading, with further flags, without waiting: a pipe put in a file's place must not
// hang the caller (only a regular file is read then). An ASCII name (every document's) is
// narrowed on the stack; others are taken byte for byte (FileNameToBytes).
int openForReading(const QString& fileName, int flags = 0)
{
    char narrow[512];
    const qsizetype n = fileName.size();
    if (n < qsizetype(sizeof narrow)) {
        const char16_t* u = reinterpret_cast<const char16_t*>(fileName.constData());
        qsizetype i = 0;
        for (; i < n && u[i] < 0x80 && u[i] != 0; ++i)
            narrow[i] = char(u[i]);
        if (i == n) {
            narrow[n] = '\0';
            return ::open(narrow, O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
        }
    }
    return ::open(FileNameToBytes(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
}
#endif

#ifdef Q_OS_UNIX
// Whether fd is the file's only open descriptor, of any process: the exclusive use a file
// opened with no sharing would have.
bool HeldOnlyByUs(int fd)
{
#ifdef Q_OS_LINUX
    // A write lease is granted only then. Someone opening the file in the moment it is held
    // waits for it to be given back; the notice that sends us goes to a signal ignored unless
    // handled.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return true;
    }
    if (errno == EAGAIN || errno == EBUSY)
        return false;
#endif
    // No lease to be had (a file of another owner, a file system without them): an exclusive
    // lock is the test left.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::flock(fd, LOCK_UN);
    return free;
}
#endif

// What a name stands for. On Unix the name is taken byte for byte (FileNameToBytes): QFileInfo
// would read a name that is not UTF-8 as another file's.
struct PathState {
    bool link = false; // the name itself is a symbolic link
    bool exists = false; // what it names (a link followed) exists
    bool dir = false;
    bool writableByOwner = false;
    qint64 size = 0;
};

PathState pathState(const QString& fileName)
{
    PathState state;
#ifdef Q_OS_UNIX
    const QByteArray path = FileNameToBytes(fileName);
    struct stat st { };
    state.link = ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
    if (::stat(path.constData(), &st) == 0) {
        state.exists = true;
        state.dir = S_ISDIR(st.st_mode);
        state.writableByOwner = st.st_mode & S_IWUSR;
        state.size = qint64(st.st_size);
    }
#else
    const QFileInfo info(fileName);
    state.link = info.isSymLink();
    state.exists = info.exists();
    state.dir = info.isDir();
    state.writableByOwner = info.permissions() & QFileDevice::WriteOwner;
    state.size = info.size();
#endif
    return state;
}

// Gives the owner the right to write the file, or takes it away again.
void setWritableByOwner(const QString& fileName, bool writable)
{
#ifdef Q_OS_UNIX
    const QByteArray path = FileNameToBytes(fileName);
    struct stat st { };
    if (::stat(path.constData(), &st) == 0)
        ::chmod(path.constData(), writable ? (st.st_mode & 07777) | S_IWUSR : st.st_mode & 07777 & ~S_IWUSR);
#else
    QFileDevice::Permissions perms = QFileInfo(fileName).permissions();
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(fileName, writable ? perms | write : perms & ~write);
#endif
}

} // namespace

void AppendTextToFile(const QString& fileName, const QString& text, bool deleteFirst)
{
    const PathState state = pathState(fileName);
    if (state.dir)
        raiseWriteError(fileName, QStringLiteral("Is a directory"), EISDIR);
    if (deleteFirst || !state.exists || state.size == 0)
        writeWholeFile(fileName, EncodeTextForFile(text));
    else
        appendToExisting(fileName, text);
}

QString LoadTextFile(const QString& fileName)
{
    return TextFromFileBytes(LoadFileBytes(fileName));
}

QByteArray LoadFileBytes(const QString& fileName)
{
    // Open first and ask why only when that fails: the lists load thousands of files. On
    // Unix the file is read with the system's calls (open, its size, one read of the whole and
    // one at its end, close), half the work of QFile's general path per file.
#ifdef Q_OS_UNIX
    const int fd = openForReading(fileName);
    if (fd < 0) {
        const int error = errno;
        const PathState state = pathState(fileName);
        if (!state.exists || state.dir)
            return {};
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(ReadableFileName(fileName), qt_error_string(error)));
    }
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". It is not a regular file.")
                              .arg(ReadableFileName(fileName)));
    }
    if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
        // One byte more than the size, so that a file that grew meanwhile is read on.
        bytes.resize(qsizetype(std::max<off_t>(st.st_size, 0)) + 1);
        qsizetype filled = 0;
        for (;;) {
            if (filled == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (n > 0)
                filled += n;
            else if (n == 0 || errno != EINTR)
                break; // the end, or a read error: what was read so far, as QFile gives it
        }
        bytes.truncate(filled);
    }
    ::close(fd);
    return bytes;
#else
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(fileName);
        if (!info.exists() || info.isDir())
            return {};
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    }
    return file.readAll();
#endif
}

QString TextFromFileBytes(const QByteArray& bytes)
{
    return withCrLfLineBreaks(DecodeText(bytes));
}

QString GetAppDir()
{
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    dir = QDir::toNativeSeparators(dir);
    if (dir.at(0) >= QLatin1Char('a') && dir.at(0) <= QLatin1Char('z'))
        dir[0] = dir.at(0).toUpper();
    return IncludeTrailingDelimiter(dir, false);
}

QString GetTempDir()
{
    return IncludeTrailingDelimiter(QDir::toNativeSeparators(QDir::tempPath()), false);
}

void ListFiles(const QString& mask, QStringList& list, int attr)
{
    if (attr == 0)
        attr = faReadOnly | faHidden | faSysFile | faArchive;
    const QString folder = extractFilePath(mask);
    QString pattern = mask.mid(folder.size());
    if (pattern.isEmpty())
        return;
    if (pattern == QStringLiteral("*.*")) // every name, with or without an extension
        pattern = QStringLiteral("*");
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (attr & faHidden)
        filters |= QDir::Hidden;
    if (attr & faSysFile)
        filters |= QDir::System;
    if (attr & faDirectory)
        filters |= QDir::Dirs;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QRegularExpression re = maskToRegex(pattern);
    tidyStaleReplacingFiles(dir, re);
    const QStringList names = dir.entryList(filters, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (re.match(name).hasMatch())
            list.append(name);
    }
}

QList<RecoveredFile> TidyStaleReplacingFiles(const QString& folder, const QString& mask)
{
    return tidyStaleReplacingFiles(QDir(folder.isEmpty() ? QStringLiteral(".") : folder), maskToRegex(mask));
}

bool IsRecoveredFileName(const QString& fileName)
{
    // The mark, a number from the second one on, then the document's extension (if it had one).
    static const QRegularExpression re(
        QRegularExpression::escape(RecoveredMark) + QStringLiteral("(_[0-9]+)?(\\.[^./]*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

QString IncludeTrailingDelimiter(const QString& s, bool isUrl)
{
    if (s.isEmpty())
        return s;
    const QChar last = s.back();
    if (isUrl)
        return last == QLatin1Char('/') ? s : s + QLatin1Char('/');
    if (last == QLatin1Char('/') || last == QDir::separator())
        return s;
    return s + QDir::separator();
}

bool IsFileLocked(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return true;
#ifdef Q_OS_UNIX
    const int fd = openForReading(fileName, O_NONBLOCK); // a lease of another process: held
    if (fd < 0)
        return true;
    const bool locked = !HeldOnlyByUs(fd);
    ::close(fd);
    return locked;
#else
    QFile file(fileName);
    return !file.open(QIODevice::ReadOnly);
#endif
}

bool CopyFileChecked(const QString& source, const QString& target, bool reRaise)
{
    if (isSameFile(source, target))
        return true;
    try {
        const QString folder = extractFilePath(target);
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            RaiseErrorVx(QString::fromUtf8(TextTargetFolderMissing) + QStringLiteral(" \"") + folder
                    + QLatin1Char('"'),
                IkonaInformation);
        if (!copyOver(source, target))
            RaiseErrorVx(QString::fromUtf8(TextCopyFailed) + QLatin1Char(' ') + source
                    + QStringLiteral(" -> ") + target,
                IkonaInformation);
    } catch (const Exception& e) {
        if (reRaise)
            throw;
        RaiseErrorVx(e.message(), IkonaInformation);
    }
    return true;
}

bool DeleteFileChecked(const QString& fileName, bool reportError)
{
    const PathState state = pathState(fileName);
    // A link goes itself (also one whose target is gone); its target's permissions are never
    // changed on the way.
    if (state.dir || (!state.link && !state.exists))
        return false;
    const bool readOnly = !state.link && !state.writableByOwner;
    if (readOnly)
        setWritableByOwner(fileName, true);
#ifdef Q_OS_UNIX
    const bool removed = ::unlink(FileNameToBytes(fileName).constData()) == 0;
#else
    const bool removed = QFile::remove(fileName);
#endif
    if (removed)
        return true;
    if (readOnly)
        setWritableByOwner(fileName, false);
    if (reportError)
        RaiseErrorVx(Format(ResStr(ResVx::SouborOtevrenVyhradne), {QuotedStr(ReadableFileName(fileName))})
                + CrLf + ResStr(ResVx::SouborNelzeSmazat),
            IkonaInformation);
    return false;
}
