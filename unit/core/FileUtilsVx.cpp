#include "FileUtilsVx.h"

#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "uResVx.h"
#include "core/CodePage.h"
#include "core/FileNameBytes.h"
#include "core/Format.h"
#include "core/FolderList.h"
#include "core/Leftovers.h"
#include "core/PosixFile.h"
#include "core/ReplacingWrite.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// A new file that replaces fileName on commit (ReplacingWrite.h); the errors of its making and
// writing raised with the system's error number.
class ReplacingWriter {
public:
    explicit ReplacingWriter(const QString& fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            raise();
    }
    void write(const QByteArray& bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            raise();
    }
    void commit()
    {
        if (!m_file.commit())
            raise();
    }

private:
    [[noreturn]] void raise()
    {
        raiseWriteError(m_file.target(), m_file.errorString(), m_file.systemError());
    }
    ReplacingFile m_file;
};

void writeWholeFile(const QString& fileName, const QByteArray& bytes)
{
    ReplacingWriter file(fileName);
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

// The first bytes of a file that is there: opened without waiting, a regular file only.
QByteArray fileHead(const QString& fileName, int size)
{
    const UniqueFd fd(
        ::open(FileNameToBytes(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st { };
    if (!fd.isValid() || ::fstat(fd.get(), &st) != 0)
        raiseSystemWriteError(fileName, errno);
    if (!S_ISREG(st.st_mode))
        raiseWriteError(fileName, QStringLiteral("It is not a regular file."));
    QByteArray head(size, '\0');
    ssize_t n = 0;
    do
        n = ::read(fd.get(), head.data(), size_t(size));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        raiseSystemWriteError(fileName, errno);
    head.truncate(qsizetype(n));
    return head;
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
    const QString whole = DecodeText(LoadFileBytes(fileName)) + text;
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
    const UniqueFd src = OpenRegularFileForReading(source);
    struct stat st { };
    if (!src.isValid() || ::fstat(src.get(), &st) != 0)
        return false;
    try {
        ReplacingWriter dst(target);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(src.get(), chunk.data(), size_t(chunk.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            dst.write(QByteArray::fromRawData(chunk.constData(), qsizetype(n)));
        }
        dst.commit();
    } catch (const EInOutError&) {
        return false;
    }
    ::chmod(FileNameToBytes(ReplacingTarget(target)).constData(), (st.st_mode & 07777) | S_IRUSR);
    return true;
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
        state.size = qint64(st.st_size);
    }
#else
    const QFileInfo info(fileName);
    state.link = info.isSymLink();
    state.exists = info.exists();
    state.dir = info.isDir();
    state.size = info.size();
#endif
    return state;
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
    QByteArray bytes;
    QString reason;
    switch (ReadRegularFile(fileName, kMaxDocumentBytes, bytes, &reason)) {
    case FileReadOutcome::Read: return bytes;
    case FileReadOutcome::Missing: return {};
    case FileReadOutcome::Failed: break;
    }
    if (pathState(fileName).dir)
        return {};
    throw EFOpenError(QStringLiteral("Unable to read \"%1\". %2").arg(ReadableFileName(fileName), reason));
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
    TidyStaleReplacingFiles(folder, pattern);
    list += ListFolder(folder, pattern, {(attr & faHidden) != 0, (attr & faDirectory) != 0});
}

QList<RecoveredDocument> TidyStaleReplacingFiles(const QString& folder, const QString& mask)
{
    return TidyLeftovers(folder, mask, LeftoverPolicy::Recover);
}

bool IsRecoveredFileName(const QString& fileName)
{
    // The mark, a number from the second one on, then the document's extension (if it had one).
    static const QRegularExpression re(
        QStringLiteral("_recovered(_[0-9]+)?(\\.[^./]*)?$"), QRegularExpression::CaseInsensitiveOption);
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
    // A link goes itself (also one whose target is gone). A read-only file is deleted as it is:
    // here its own permissions do not keep it (the folder's do), and a mode changed on the way
    // would stay with any other link to the same file, or with a file put in its place meanwhile.
    if (state.dir || (!state.link && !state.exists))
        return false;
    if (::unlink(FileNameToBytes(fileName).constData()) == 0)
        return true;
    if (reportError)
        RaiseErrorVx(Format(ResStr(ResVx::SouborOtevrenVyhradne), {QuotedStr(ReadableFileName(fileName))})
                + CrLf + ResStr(ResVx::SouborNelzeSmazat),
            IkonaInformation);
    return false;
}
