// The main window's file access and the names of new documents.
#include "uAwbSezn.h"

#include "FileUtilsVx.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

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
    QStringList names;
    ListFiles(mask, names);
    return names;
}

QStringList TDocumentFiles::FolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString TDocumentFiles::Load(const QString& fileName)
{
    return LoadTextFile(fileName);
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
    const QFileInfo info(fileName);
    return info.exists() || info.isSymLink();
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
        const QString name = prefix + stamp + (n == 1 ? QString() : QStringLiteral("_%1").arg(n))
                             + QStringLiteral(".kvf");
        // The file is made exclusively: a name that another program took meanwhile is skipped.
        if (!taken.contains(name.toCaseFolded()) && files.CreateNew(folder + name))
            return name;
    }
    throw EInOutError(QStringLiteral("No free name for a new document in \"%1\".").arg(folder));
}
