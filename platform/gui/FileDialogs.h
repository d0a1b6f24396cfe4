#pragma once
// File and folder choice dialogs, replaceable for tests. Each call returns the chosen path,
// or an empty text when the user cancelled.

#include <QString>
#include <functional>

class QWidget;

struct FileDialogRequest {
    enum Kind { OpenFile, SaveFile, Folder };
    Kind kind = OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    QString directory; // start folder or proposed file
    QString filter; // "PDF (*.pdf);;All files (*)"
};

class FileDialogs {
public:
    using Provider = std::function<QString(const FileDialogRequest&)>;

    static QString getOpenFileName(
        QWidget* parent, const QString& caption, const QString& directory = {}, const QString& filter = {});
    static QString getSaveFileName(
        QWidget* parent, const QString& caption, const QString& directory = {}, const QString& filter = {});
    static QString getExistingDirectory(
        QWidget* parent, const QString& caption, const QString& directory = {});
    static QString choose(const FileDialogRequest& request);

    // Installs a provider and returns the previous one; an empty provider restores QFileDialog.
    static Provider setProvider(Provider provider);
};
