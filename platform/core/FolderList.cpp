#include "FolderList.h"

#include "FileNameBytes.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

QChar UnitAt(const QString& s, qsizetype i)
{
    return s[i];
}

// An ASCII name as small letters, lowered as it is read.
struct LoweredAscii {
    const char* text;
    qsizetype length;
    qsizetype size() const { return length; }
};

QChar UnitAt(const LoweredAscii& s, qsizetype i)
{
    const char c = s.text[i];
    return QLatin1Char(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
}

// A file-name mask with "*" and "?" matched in any letter case (names are folded first).
template <typename Name> bool MatchesFoldedMask(const Name& name, const QString& mask)
{
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m] == UnitAt(name, n))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

// A listed file name and its sort key: the name in small letters when it is ASCII (most
// are), which orders as the comparison in any letter case does; empty for other names.
struct ListedName {
    QString name;
    QByteArray asciiKey;
};

bool ListedBefore(const ListedName& a, const ListedName& b)
{
    const int c = !a.asciiKey.isEmpty() && !b.asciiKey.isEmpty()
        ? std::string_view(a.asciiKey.constData(), size_t(a.asciiKey.size()))
              .compare(std::string_view(b.asciiKey.constData(), size_t(b.asciiKey.size())))
        : a.name.compare(b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
}

// The name of a folder entry when it matches the folded mask: ASCII names (the documents'
// own) are matched on their bytes, the others decoded and folded first.
std::optional<ListedName> MatchingName(const char* entry, const QString& foldedMask)
{
    const size_t length = std::strlen(entry);
    const bool ascii = std::all_of(entry, entry + length, [](char c) { return uchar(c) < 0x80; });
    if (!ascii) {
        QString name = FileNameFromBytes(QByteArray(entry, qsizetype(length)));
        if (!MatchesFoldedMask(name.toCaseFolded(), foldedMask))
            return std::nullopt;
        return ListedName{std::move(name), QByteArray()};
    }
    if (!MatchesFoldedMask(LoweredAscii{entry, qsizetype(length)}, foldedMask))
        return std::nullopt;
    QByteArray key(entry, qsizetype(length));
    for (char& c : key)
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return ListedName{QString::fromLatin1(entry, qsizetype(length)), std::move(key)};
}

QByteArray folderBytes(const QString& folder)
{
    QByteArray path = FileNameToBytes(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// Calls visit with each entry of the folder but "." and "..".
template <typename Visit> void forEachEntry(const QByteArray& folder, Visit visit)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            visit(*e);
    ::closedir(dir);
}

} // namespace

QList<QByteArray> FolderEntryNames(const QString& folder, const QByteArray& part)
{
    QList<QByteArray> names;
    forEachEntry(folderBytes(folder), [&](const dirent& e) {
        if (part.isEmpty() || std::strstr(e.d_name, part.constData()))
            names.append(QByteArray(e.d_name));
    });
    std::sort(names.begin(), names.end());
    return names;
}

bool NameMatchesMask(const QString& name, const QString& mask)
{
    return MatchesFoldedMask(name.toCaseFolded(), mask.toCaseFolded());
}

QStringList ListFolder(const QString& folder, const QString& mask, FolderListOptions options)
{
    // The folder is read once, without a stat per entry where the file system tells the type:
    // a data folder holds tens of thousands of documents.
    const QByteArray path = folderBytes(folder);
    const QString foldedMask = mask.toCaseFolded();
    std::vector<ListedName> listed;
    forEachEntry(path, [&](const dirent& e) {
        if (!options.hidden && e.d_name[0] == '.')
            return;
        std::optional<ListedName> name = MatchingName(e.d_name, foldedMask);
        if (!name)
            return;
        bool regular = e.d_type == DT_REG;
        bool folderEntry = e.d_type == DT_DIR;
        if (e.d_type == DT_UNKNOWN || e.d_type == DT_LNK) {
            struct stat st { };
            const bool known = ::stat((path + e.d_name).constData(), &st) == 0;
            regular = known && S_ISREG(st.st_mode);
            folderEntry = known && S_ISDIR(st.st_mode);
        }
        if (regular || (options.folders && folderEntry))
            listed.push_back(std::move(*name));
    });
    // In name order, letter case aside, as the folder shows them.
    std::vector<const ListedName*> order;
    order.reserve(listed.size());
    for (const ListedName& n : listed)
        order.push_back(&n);
    std::sort(order.begin(), order.end(),
        [](const ListedName* a, const ListedName* b) { return ListedBefore(*a, *b); });
    QStringList names;
    names.reserve(qsizetype(order.size()));
    for (const ListedName* n : order)
        names.append(n->name);
    return names;
}
