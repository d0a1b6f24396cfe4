// The main window's file access and the names of new documents.
#include "uAwbSezn.h"

#include "FileUtilsVx.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FileNameBytes.h"
#include "core/FolderList.h"
#include "core/PosixFile.h"

#include <QSet>
#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

TDocumentFiles* InstalledFiles = nullptr;

TDocumentFiles& DefaultFiles()
{
    static TDocumentFiles files;
    return files;
}

// Enough for every document a clerk could make within one second, and an end to the search
// when the folder refuses every name.
constexpr int kMaxNameAttempts = 10000;

} // namespace

TDocumentFiles::~TDocumentFiles() = default;

QStringList TDocumentFiles::List(const QString& mask)
{
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = mask.left(slash + 1);
    const QString pattern = mask.mid(slash + 1);
    return ListFolder(folder, pattern);
}

QList<RecoveredDocument> TDocumentFiles::Recover(const QString& mask)
{
    // Saves killed before their end: their leftovers go, or come into the list when they hold
    // text their document lacks.
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    return TidyStaleReplacingFiles(mask.left(slash + 1), mask.mid(slash + 1));
}

QStringList TDocumentFiles::FolderNames(const QString& folder)
{
    return ListFolder(folder, QStringLiteral("*"), {true, true});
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
    const int error = CreateNewFile(fileName);
    if (error == 0)
        return true;
    if (error == EEXIST)
        return false;
    throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(ReadableFileName(fileName), qt_error_string(error)),
        error);
}

void TDocumentFiles::Copy(const QString& source, const QString& target)
{
    CopyFileChecked(source, target, true);
}

bool TDocumentFiles::Exists(const QString& fileName)
{
    struct stat st;
    return ::lstat(FileNameToBytes(fileName).constData(), &st) == 0;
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
