// The main window's file access and the names of new documents.
#include "uAwbSezn.h"

#include "FileUtilsVx.h"
#include "core/DateTime.h"
#include "core/FileNameBytes.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

TDocumentFiles* InstalledFiles = nullptr;

TDocumentFiles& DefaultFiles()
{
    static TDocumentFiles files;
    return files;
}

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
template <typename Name> bool MatchesMask(const Name& name, const QString& mask)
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

#ifdef Q_OS_UNIX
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
        // Kept byte for byte, so that a name that is not UTF-8 still opens its own file.
        QString name = FileNameFromBytes(QByteArray(entry, qsizetype(length)));
        if (!MatchesMask(name.toCaseFolded(), foldedMask))
            return std::nullopt;
        return ListedName{std::move(name), QByteArray()};
    }
    if (!MatchesMask(LoweredAscii{entry, qsizetype(length)}, foldedMask))
        return std::nullopt;
    QByteArray key(entry, qsizetype(length));
    for (char& c : key)
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return ListedName{QString::fromLatin1(entry, qsizetype(length)), std::move(key)};
}
#endif

// Enough for every document a clerk could make within one second, and an end to the search
// when the folder refuses every name.
constexpr int kMaxNameAttempts = 10000;

} // namespace

TDocumentFiles::~TDocumentFiles() = default;

QStringList TDocumentFiles::List(const QString& mask)
{
#ifdef Q_OS_UNIX
    // The folder is read once, without a stat per entry where the file system tells the type:
    // a data folder holds tens of thousands of documents of both kinds. Regular files (and
    // links to them) only: a pipe or device of a matching name would hang the loading.
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = mask.left(slash + 1);
    const QString pattern = mask.mid(slash + 1).toCaseFolded();
    const QByteArray encodedFolder = FileNameToBytes(folder.isEmpty() ? QStringLiteral("./") : folder);
    QStringList names;
    DIR* dir = ::opendir(encodedFolder.constData());
    if (!dir)
        return names;
    std::vector<ListedName> listed;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        std::optional<ListedName> name = MatchingName(e->d_name, pattern);
        if (!name)
            continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            regular = ::stat((encodedFolder + e->d_name).constData(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            listed.push_back(std::move(*name));
    }
    ::closedir(dir);
    // In name order, letter case aside, as the folder shows them.
    std::vector<const ListedName*> order;
    order.reserve(listed.size());
    for (const ListedName& n : listed)
        order.push_back(&n);
    std::sort(order.begin(), order.end(),
        [](const ListedName* a, const ListedName* b) { return ListedBefore(*a, *b); });
    names.reserve(qsizetype(order.size()));
    for (const ListedName* n : order)
        names.append(n->name);
    return names;
#else
    QStringList names;
    ListFiles(mask, names);
    return names;
#endif
}

QList<RecoveredFile> TDocumentFiles::Recover(const QString& mask)
{
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    return TidyStaleReplacingFiles(mask.left(slash + 1), mask.mid(slash + 1));
}

QStringList TDocumentFiles::FolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray TDocumentFiles::LoadBytes(const QString& fileName)
{
    return LoadFileBytes(fileName);
}

QString TDocumentFiles::Load(const QString& fileName)
{
    return TextFromFileBytes(LoadBytes(fileName));
}

void TDocumentFiles::Save(const QString& fileName, const QString& text)
{
    AppendTextToFile(fileName, text, true);
}

bool TDocumentFiles::CreateNew(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink())
        return false;
    throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TDocumentFiles::Copy(const QString& source, const QString& target)
{
    CopyFileChecked(source, target, true);
}

bool TDocumentFiles::Exists(const QString& fileName)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return ::lstat(FileNameToBytes(fileName).constData(), &st) == 0;
#else
    const QFileInfo info(fileName);
    return info.exists() || info.isSymLink();
#endif
}

bool TDocumentFiles::Delete(const QString& fileName)
{
    DeleteFileChecked(fileName, false);
    return !Exists(fileName);
}

TDocumentFiles& TDocumentFiles::Current()
{
    return InstalledFiles ? *InstalledFiles : DefaultFiles();
}

TDocumentFilesScope::TDocumentFilesScope(TDocumentFiles& files) : m_previous(InstalledFiles)
{
    InstalledFiles = &files;
}

TDocumentFilesScope::~TDocumentFilesScope()
{
    InstalledFiles = m_previous;
}

QString ReserveDocumentName(const QString& folder, const QString& prefix, const QStringList& listed)
{
    TDocumentFiles& files = TDocumentFiles::Current();
    QSet<QString> taken;
    for (const QString& name : files.FolderNames(folder))
        taken.insert(name.toCaseFolded());
    for (const QString& name : listed)
        taken.insert(name.toCaseFolded());
    const QString stamp = DateTimeToQDateTime(Now()).toString(QStringLiteral("yyMMdd_HHmmss"));
    for (int n = 1; n <= kMaxNameAttempts; ++n) {
        const QString name
            = prefix + stamp + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".kvf");
        // The file is made exclusively: a name that another program took meanwhile is skipped.
        if (!taken.contains(name.toCaseFolded()) && files.CreateNew(folder + name))
            return name;
    }
    throw EInOutError(QStringLiteral("No free name for a new document in \"%1\".").arg(folder));
}
