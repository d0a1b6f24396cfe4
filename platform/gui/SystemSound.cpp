#include "SystemSound.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

void SystemSound::beep(int)
{
    QApplication::beep();
}

void SystemSound::playFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return;
    for (const char* player : {"paplay", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(player));
        if (!exe.isEmpty()) {
            QProcess::startDetached(exe, {fileName});
            return;
        }
    }
}
