#pragma once
// Answers the file dialogs while it lives and keeps what they were asked.
//
//   FileDialogAnswers dialogs(pdf);                                     // every dialog chooses pdf
//   FileDialogAnswers dialogs([](const FileDialogRequest& r) { return r.directory; });

#include "SeamScope.h"
#include "gui/FileDialogs.h"

#include <utility>

#include <QList>
#include <QString>

class FileDialogAnswers {
public:
    explicit FileDialogAnswers(FileDialogs::Provider answer) : m_answer(std::move(answer)) { }
    explicit FileDialogAnswers(const QString& answer)
        : FileDialogAnswers([answer](const FileDialogRequest&) { return answer; })
    {
    }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    QList<FileDialogRequest> asked;

private:
    FileDialogs::Provider m_answer;
    SeamScope m_installed = InstallForScope(FileDialogs::setProvider, [this](const FileDialogRequest& r) {
        asked.append(r);
        return m_answer(r);
    });
};
