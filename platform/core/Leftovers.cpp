/*
 * Clears away or rescues the temporary files that interrupted replacing writes left in a folder.
 * Both entry points hand tidy() the candidate names and a function that maps the stem of a
 * temporary name to its document, or to nothing when the file is out of scope. tidy() opens,
 * checks and locks each candidate, then deletes it or passes it to recover(), which compares the
 * contents and may move the text to the document's name or a free one. The writer holds the same
 * flock from creation to rename, so a file may be touched only while that lock is ours.
 */
#include "Leftovers.h"

#include "FileNameBytes.h"
#include "FolderList.h"
#include "PosixFile.h"
#include "ReplacingWrite.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long an empty temporary file is taken for a write that is just starting.
constexpr qint64 kEmptyGraceNs = qint64(60) * 1000000000;
constexpr qsizetype kNameMax = 255;

using DocumentOf = std::function<std::optional<QByteArray>(const QByteArray& stem)>;

// Wall-clock time, because the result is compared with a file's modification time, which also
// counts from the epoch.
qint64 nowNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Gives a leftover a name of its own beside its document ("awb1_recovered.kvf", then
// "awb1_recovered_2.kvf" ...), never over an existing file, cut to fit a name's 255 bytes.
std::optional<QByteArray> keepUnderFreeName(
    const QByteArray& folder, const QByteArray& leftover, const QByteArray& document)
{
    // "awb1.kvf" splits into "awb1" and ".kvf". A dot in first place starts no suffix, so ".abc"
    // stays whole and gets the tag at its end.
    const qsizetype dot = document.lastIndexOf('.');
    const QByteArray suffix = dot > 0 ? document.mid(dot) : QByteArray();
    const QByteArray stem = document.chopped(suffix.size());
    const QByteArray from = folder + leftover;
    for (int n = 1; n <= 1000; ++n) {
        const QByteArray tag = "_recovered" + (n == 1 ? QByteArray() : "_" + QByteArray::number(n));
        // Only the stem gives way when the name is too long: with "_recovered" (10 bytes) and
        // ".kvf" (4) it keeps at most 241 bytes.
        const QByteArray name = stem.left(kNameMax - tag.size() - suffix.size()) + tag + suffix;
        // link() fails on a name that is taken, where rename() would silently replace that file.
        // Being killed between link and unlink leaves the text under both names, never under none.
        if (::link(from.constData(), (folder + name).constData()) == 0) {
            ::unlink(from.constData());
            return name;
        }
        // Only a taken name is worth another number; any other error ends the search and the
        // leftover stays where it is.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Inode numbers are unique only within one device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The leftover at folder + name, its lock held, its text to be kept or not.
void recover(const QByteArray& folder, const QByteArray& name, const QByteArray& document, int fd,
    QList<RecoveredDocument>& recovered)
{
    QByteArray text;
    // Reads through the locked descriptor. A leftover that cannot be read whole is never deleted
    // as a duplicate; it goes on to the steps below.
    const bool read = ReadAllFromFd(fd, kMaxDocumentBytes, text);
    const QByteArray path = folder + name;
    const QByteArray documentPath = folder + document;
    QByteArray documentText;
    if (read
        && ReadRegularFile(FileNameFromBytes(documentPath), kMaxDocumentBytes, documentText)
            == FileReadOutcome::Read
        && documentText == text) {
        ::unlink(path.constData()); // the save had reached its document
        return;
    }
    // A new document's reserved file, still empty: the text is the document.
    struct stat st { };
    // lstat, so that a link under the document's name does not count as the empty file. If the
    // rename fails, nothing is reported and the leftover waits for a later tidy-up.
    if (::lstat(documentPath.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        if (::rename(path.constData(), documentPath.constData()) == 0)
            recovered.append({FileNameFromBytes(document), FileNameFromBytes(document)});
        return;
    }
    if (const std::optional<QByteArray> kept = keepUnderFreeName(folder, name, document))
        recovered.append({FileNameFromBytes(document), FileNameFromBytes(*kept)});
}

QList<RecoveredDocument> tidy(const QByteArray& folder, const QList<QByteArray>& names,
    const DocumentOf& documentOf, LeftoverPolicy policy)
{
    QList<RecoveredDocument> recovered;
    for (const QByteArray& name : names) {
        // "awb1.kvf.~0a1b2c3d" gives "awb1.kvf"; a name of any other form gives an empty stem and
        // is passed over.
        const QByteArray stem = ReplacedNameStem(name);
        if (stem.isEmpty())
            continue;
        const std::optional<QByteArray> document = documentOf(stem);
        if (!document)
            continue;
        const QByteArray path = folder + name;
        // Closing this descriptor at the end of each round releases the lock, so the deleting and
        // recovering below run under it. O_NONBLOCK keeps a FIFO of that name from stalling the
        // open.
        const UniqueFd fd(
            ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st { };
        struct stat named { };
        // Only a regular file no write holds, and still the file of that name once locked.
        if (!fd.isValid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)
            || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::lstat(path.constData(), &named) != 0
            || !sameFile(st, named))
            continue;
        if (st.st_size == 0) {
            const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            // A modification time in the future gives a negative age, so such a file stays until
            // the clock has passed it by a minute.
            if (nowNs() - modified >= kEmptyGraceNs)
                ::unlink(path.constData());
            continue;
        }
        if (policy == LeftoverPolicy::Remove)
            ::unlink(path.constData());
        else
            recover(folder, name, *document, fd.get(), recovered);
    }
    return recovered;
}

} // namespace

QList<RecoveredDocument> TidyLeftovers(const QString& folder, const QString& mask, LeftoverPolicy policy)
{
    QByteArray path = FileNameToBytes(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!path.endsWith('/'))
        path += '/';
    const QList<QByteArray> names = FolderEntryNames(folder, ".~");
    // Asks the writer's own rule for the longest stem instead of repeating it: a 255-byte name is
    // cut to 245.
    const qsizetype cut = ReplacingNameStem(QByteArray(kNameMax, 'x')).size();
    const DocumentOf documentOf = [&](const QByteArray& stem) -> std::optional<QByteArray> {
        QByteArray document = stem;
        if (stem.size() >= cut) {
            // A long name's writes cut it: the one file whose name begins so is the document.
            int found = 0;
            for (const QByteArray& n : FolderEntryNames(folder, stem)) {
                // A temporary file of the same long name also begins with the stem, so names of
                // that form are left out of the count.
                if (n.startsWith(stem) && (n.size() > cut || n == stem) && ReplacedNameStem(n).isEmpty()) {
                    document = n;
                    ++found;
                }
            }
            // With two candidates the owner is unknown, and the leftover is left alone. With none,
            // the stem itself serves as the document's name.
            if (found > 1)
                return std::nullopt;
        }
        // The mask is tested on the document's name, so "awb*.kvf" selects "awb1.kvf.~0a1b2c3d".
        if (!NameMatchesMask(FileNameFromBytes(document), mask))
            return std::nullopt;
        return document;
    };
    return tidy(path, names, documentOf, policy);
}

void RemoveReplacingLeftovers(const QString& fileName)
{
    // Links are followed as the write follows them, because the temporary file lies beside the
    // link's target, not beside the link.
    const QByteArray target = FileNameToBytes(ReplacingTarget(fileName));
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArrayLiteral("./");
    const QByteArray base = target.mid(slash + 1);
    const QByteArray stem = ReplacingNameStem(base);
    // Under Remove it matters only whether a document name comes back, and the returned list stays
    // empty.
    tidy(
        folder, FolderEntryNames(FileNameFromBytes(folder), ".~"),
        [&](const QByteArray& s) { return s == stem ? std::optional<QByteArray>(base) : std::nullopt; },
        LeftoverPolicy::Remove);
}
