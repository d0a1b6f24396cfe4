/*
 * Plays notification sounds without waiting for them to end: the desktop's beep, a file handed to
 * the first player program found, or an embedded resource that goes through a copy on disk.
 */
#include "SystemSound.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QDir>
#include <QFile>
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

void SystemSound::playResource(const QString& name)
{
    const QString resource = QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
    // The name becomes part of both the resource path and the cache path, so a slash in it could
    // lead out of the sounds folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QFile::exists(resource))
        return;
    // A player needs a real file: the resource is copied once into the cache folder.
    const QString dir
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sounds");
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".wav");
    if (!QFileInfo::exists(file) && (!QDir().mkpath(dir) || !QFile::copy(resource, file)))
        return;
    playFile(file);
}
