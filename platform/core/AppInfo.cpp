#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifndef KV_VERSION_MAJOR
#define KV_VERSION_MAJOR 0
#define KV_VERSION_MINOR 0
#define KV_VERSION_PATCH 0
#endif
#ifndef KV_VERSION_BUILD
#define KV_VERSION_BUILD 0
#endif

#define KV_STR2(x) #x
#define KV_STR(x) KV_STR2(x)

// The version note: a marker, the four numbers and a NUL, in a section of its own so that
// it stays in the program file. Readers look for the marker in the file's bytes.
extern "C" __attribute__((used, section("kv_version"))) const char kv_version_note[]
    = "KV-VERSION\x01" KV_STR(KV_VERSION_MAJOR) "." KV_STR(KV_VERSION_MINOR) "." KV_STR(
        KV_VERSION_PATCH) "." KV_STR(KV_VERSION_BUILD);

namespace {

// Taken during static initialisation, which runs on the thread that starts the program.
const ThreadId g_mainThread = CurrentThreadId();

QString procSelfExe()
{
    const QFileInfo fi(QStringLiteral("/proc/self/exe"));
    return fi.exists() ? fi.canonicalFilePath() : QString();
}

} // namespace

QString FileVersion::toString3() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
}

QString FileVersion::toString4() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString ProgramFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return procSelfExe();
}

QString ProgramDir()
{
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(procSelfExe()).absolutePath();
    return QDir::toNativeSeparators(dir) + QDir::separator();
}

QStringList CommandLineParams()
{
    QStringList args;
    if (QCoreApplication::instance()) {
        args = QCoreApplication::arguments();
    } else {
        QFile f(QStringLiteral("/proc/self/cmdline"));
        if (f.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = f.readAll().split('\0');
            for (const QByteArray& p : parts)
                args << QString::fromLocal8Bit(p);
            if (!args.isEmpty() && args.last().isEmpty())
                args.removeLast(); // the NUL that ends the last argument
        }
    }
    if (!args.isEmpty())
        args.removeFirst();
    return args;
}

FileVersion ReadFileVersion(const QString& filePath)
{
    FileVersion v;
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return v;
    const qint64 size = f.size();
    const uchar* mapped = f.map(0, size);
    QByteArray owned;
    if (!mapped) {
        owned = f.readAll();
        mapped = reinterpret_cast<const uchar*>(owned.constData());
    }
    const QByteArrayView bytes(mapped, size);
    // Built at run time so that the reader's own constant is not mistaken for the note.
    QByteArray marker("KV-VERSION");
    marker += '\x01';
    qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return v;
    at += marker.size();
    const qsizetype end = bytes.indexOf('\0', at);
    const QList<QByteArray> parts
        = bytes.sliced(at, std::min<qsizetype>((end < 0 ? size : end) - at, 64)).toByteArray().split('.');
    if (parts.size() != 4)
        return v;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || numbers[i] < 0)
            return v;
    }
    v.major = numbers[0];
    v.minor = numbers[1];
    v.release = numbers[2];
    v.build = numbers[3];
    v.present = true;
    return v;
}

FileVersion ProgramFileVersion()
{
    // Searched for in the program file once per run: the main window shows it at every start,
    // and the search reads the program's code and data up to the note.
    static const FileVersion version = ReadFileVersion(ProgramFilePath());
    return version;
}

ThreadId CurrentThreadId()
{
    return ThreadId(reinterpret_cast<uintptr_t>(QThread::currentThreadId()));
}

ThreadId MainThreadId()
{
    return g_mainThread;
}

bool IsCurrentThreadMain()
{
    return CurrentThreadId() == g_mainThread;
}
