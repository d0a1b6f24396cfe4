/*
 * Sends every file or folder request through chooseAll, which asks the installed provider or, when
 * there is none, Qt's own dialogs. The named calls only fill in a request; those for a single path
 * go through choose, which takes the first result. The provider is shared by all callers, since
 * the functions are static and keep it in one slot.
 */
#include "FileDialogs.h"

#include "core/Seam.h"

#include <QFileDialog>
#include <utility>

namespace {
// Passing the struct itself as a parameter gives this seam a base type of its own, even beside
// another with the same function type.
struct ProviderSlot : Seam<FileDialogs::Provider, ProviderSlot> { };

FileDialogAnswer systemDialog(const FileDialogRequest& r)
{
    // Each result converts to a FileDialogAnswer; the empty text of a cancelled dialog becomes an
    // empty list.
    switch (r.kind) {
    case FileDialogRequest::OpenFile:
        return QFileDialog::getOpenFileName(r.parent, r.caption, r.directory, r.filter);
    case FileDialogRequest::OpenFiles:
        return QFileDialog::getOpenFileNames(r.parent, r.caption, r.directory, r.filter);
    case FileDialogRequest::SaveFile:
        return QFileDialog::getSaveFileName(r.parent, r.caption, r.directory, r.filter);
    case FileDialogRequest::Folder:
        return QFileDialog::getExistingDirectory(r.parent, r.caption, r.directory);
    }
    return {};
}
} // namespace

QStringList FileDialogs::chooseAll(const FileDialogRequest& request)
{
    const auto& p = ProviderSlot::current();
    QStringList paths = (p ? p(request) : systemDialog(request)).paths;
    // Blanks go before the cut to one path: "" followed by "a" leaves "a", where the other order
    // would leave nothing.
    paths.removeAll(QString());
    // Only the choice of several files answers with more than one.
    if (request.kind != FileDialogRequest::OpenFiles && paths.size() > 1)
        paths.erase(paths.begin() + 1, paths.end());
    return paths;
}

QString FileDialogs::choose(const FileDialogRequest& request)
{
    // value(0) gives an empty text for an empty list, which is how a cancel reaches the caller.
    return chooseAll(request).value(0);
}

QString FileDialogs::getOpenFileName(
    QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    return choose({FileDialogRequest::OpenFile, parent, caption, directory, filter});
}

QStringList FileDialogs::getOpenFileNames(
    QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    return chooseAll({FileDialogRequest::OpenFiles, parent, caption, directory, filter});
}

QString FileDialogs::getSaveFileName(
    QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    return choose({FileDialogRequest::SaveFile, parent, caption, directory, filter});
}

QString FileDialogs::getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    return choose({FileDialogRequest::Folder, parent, caption, directory, {}});
}

FileDialogs::Provider FileDialogs::setProvider(Provider provider)
{
    return ProviderSlot::install(std::move(provider));
}
