#include "FileDialogs.h"

#include <QFileDialog>
#include <utility>

namespace {
FileDialogs::Provider& providerSlot()
{
    static FileDialogs::Provider slot;
    return slot;
}

QString systemDialog(const FileDialogRequest& r)
{
    switch (r.kind) {
    case FileDialogRequest::OpenFile:
        return QFileDialog::getOpenFileName(r.parent, r.caption, r.directory, r.filter);
    case FileDialogRequest::SaveFile:
        return QFileDialog::getSaveFileName(r.parent, r.caption, r.directory, r.filter);
    case FileDialogRequest::Folder:
        return QFileDialog::getExistingDirectory(r.parent, r.caption, r.directory);
    }
    return {};
}
} // namespace

QString FileDialogs::choose(const FileDialogRequest& request)
{
    if (const auto& p = providerSlot())
        return p(request);
    return systemDialog(request);
}

QString FileDialogs::getOpenFileName(
    QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    return choose({FileDialogRequest::OpenFile, parent, caption, directory, filter});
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
    return std::exchange(providerSlot(), std::move(provider));
}
