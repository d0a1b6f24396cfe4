#pragma once
// File and folder choice dialogs, replaceable for tests. Each call returns the chosen path,
// or an empty text when the user cancelled; the choice of several files returns every chosen
// path (none when cancelled).

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QWidget;

struct FileDialogRequest {
    enum Kind { OpenFile, SaveFile, Folder, OpenFiles };
    Kind kind = OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    QString directory; // start folder or proposed file
    QString filter; // "PDF (*.pdf);;All files (*)"
};

// What the user chose: one path or, for OpenFiles, several; none when cancelled. A provider
// may answer with a single path (an empty one for a cancel) or with a list.
struct FileDialogAnswer {
    QStringList paths;
    FileDialogAnswer() = default;
    FileDialogAnswer(const QString& path)
    {
        if (!path.isEmpty())
            paths.append(path);
    }
    FileDialogAnswer(QStringList chosen) : paths(std::move(chosen)) { }
};

class FileDialogs {
public:
    using Provider = std::function<FileDialogAnswer(const FileDialogRequest&)>;

    static QString getOpenFileName(
        QWidget* parent, const QString& caption, const QString& directory = {}, const QString& filter = {});
    static QStringList getOpenFileNames(
        QWidget* parent, const QString& caption, const QString& directory = {}, const QString& filter = {});
    static QString getSaveFileName(
        QWidget* parent, const QString& caption, const QString& directory = {}, const QString& filter = {});
    static QString getExistingDirectory(
        QWidget* parent, const QString& caption, const QString& directory = {});
    // The first chosen path (empty when cancelled), and every chosen path.
    static QString choose(const FileDialogRequest& request);
    static QStringList chooseAll(const FileDialogRequest& request);

    // Installs a provider and returns the previous one; an empty provider restores QFileDialog.
    static Provider setProvider(Provider provider);
};
