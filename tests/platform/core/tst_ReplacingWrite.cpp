// Replacing writes and the tidy-up of what killed ones left: a write racing a tidy-up, names
// of up to 255 bytes, writes killed half-way, a new document's reserved file.

#include "core/FileNameBytes.h"
#include "core/Leftovers.h"
#include "core/ReplacingWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readBytes(const QByteArray& path)
{
    QFile f(FileNameFromBytes(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    QFile f(FileNameFromBytes(path));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The names in a folder, as bytes, in byte order.
QList<QByteArray> namesIn(const QString& folder)
{
    QList<QByteArray> names;
    for (const QString& name :
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.append(FileNameToBytes(name));
    std::sort(names.begin(), names.end());
    return names;
}

// A replacing write of path that is killed after writing bytes, before its rename: what a
// power cut or SIGKILL leaves.
void killedWrite(const QByteArray& path, const QByteArray& bytes)
{
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ReplacingFile file(FileNameFromBytes(path));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The one leftover in the folder (a name with the temporary ending).
QByteArray theLeftover(const QString& folder)
{
    QByteArray found;
    for (const QByteArray& name : namesIn(folder))
        if (!ReplacedNameStem(name).isEmpty())
            found = name;
    return found;
}

} // namespace

class tst_ReplacingWrite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A write never fails because a tidy-up (a second workstation starting, a listing) ran in
    // the moment its temporary file was made; and the tidy-up takes nothing of a running write.
    void writesRacingTidyUps_data()
    {
        QTest::addColumn<bool>("recover");
        QTest::newRow("settings: remove") << false;
        QTest::newRow("documents: recover") << true;
    }

    void writesRacingTidyUps()
    {
        QFETCH(bool, recover);
        // In memory where the system has such a folder: the race is in the names, not the disk.
        const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
        QTemporaryDir dir((shm ? QStringLiteral("/dev/shm") : QDir::tempPath())
            + QStringLiteral("/tst_ReplacingWrite-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("awb1.kvf"));
        std::atomic<bool> done{false};
        std::thread tidy([&] {
            while (!done.load()) {
                if (recover)
                    TidyLeftovers(dir.path(), QStringLiteral("*.kvf"), LeftoverPolicy::Recover);
                else
                    RemoveReplacingLeftovers(file);
            }
        });
        QStringList failures;
        for (int i = 0; i < 2000; ++i) {
            const QString error = WriteFileReplacing(file, "text " + QByteArray::number(i));
            if (!error.isNull())
                failures.append(error);
        }
        done = true;
        tidy.join();
        QCOMPARE(failures, QStringList());
        QCOMPARE(readBytes(QFile::encodeName(file)), QByteArray("text 1999"));
        QCOMPARE(namesIn(dir.path()), QList<QByteArray>{"awb1.kvf"});
    }

    // Names up to the system's 255 bytes are written, replaced, and their killed writes tidied
    // or kept under a name that fits.
    void longNames_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {245, 246, 250, 252, 255})
            QTest::addRow("%d bytes", length) << length;
    }

    void longNames()
    {
        QFETCH(int, length);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        const QByteArray name = "awb" + QByteArray(length - 7, 'n') + ".kvf";
        QCOMPARE(name.size(), length);
        const QString file = FileNameFromBytes(folder + name);
        QCOMPARE(WriteFileReplacing(file, "first"), QString());
        QCOMPARE(WriteFileReplacing(file, "second"), QString());
        QCOMPARE(readBytes(folder + name), QByteArray("second"));

        killedWrite(folder + name, "unsaved");
        QVERIFY(!theLeftover(dir.path()).isEmpty());
        const QList<RecoveredDocument> kept
            = TidyLeftovers(dir.path(), QStringLiteral("awb*.kvf"), LeftoverPolicy::Recover);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].original, FileNameFromBytes(name));
        const QByteArray recovered = FileNameToBytes(kept[0].recovered);
        QVERIFY(recovered.size() <= 255);
        QVERIFY(recovered.endsWith("_recovered.kvf"));
        QCOMPARE(readBytes(folder + recovered), QByteArray("unsaved"));
        QList<QByteArray> both{name, recovered};
        std::sort(both.begin(), both.end());
        QCOMPARE(namesIn(dir.path()), both);

        killedWrite(folder + name, "a settings file");
        RemoveReplacingLeftovers(file);
        QCOMPARE(namesIn(dir.path()), both);
        QCOMPARE(readBytes(folder + name), QByteArray("second"));
    }

    // What a killed write leaves is the only thing a tidy-up takes: removed for settings,
    // kept for the clerk for documents.
    void killedWrites()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        writeBytes(folder + "KavrelApp.ini", "[setApp]\r\n");
        killedWrite(folder + "KavrelApp.ini", "[setApp]\r\nTiskKopie=2\r\n");
        QVERIFY(!theLeftover(dir.path()).isEmpty());
        RemoveReplacingLeftovers(dir.filePath(QStringLiteral("KavrelApp.ini")));
        QCOMPARE(namesIn(dir.path()), QList<QByteArray>{"KavrelApp.ini"});

        writeBytes(folder + "awb1.kvf", "old");
        killedWrite(folder + "awb1.kvf", "typed");
        killedWrite(folder + "awb1.kvf", "old"); // reached its document all the same
        const QList<RecoveredDocument> kept
            = TidyLeftovers(dir.path(), QStringLiteral("awb*.kvf"), LeftoverPolicy::Recover);
        QCOMPARE(kept, (QList<RecoveredDocument>{{"awb1.kvf", "awb1_recovered.kvf"}}));
        QCOMPARE(readBytes(folder + "awb1_recovered.kvf"), QByteArray("typed"));
        QCOMPARE(namesIn(dir.path()), (QList<QByteArray>{"KavrelApp.ini", "awb1.kvf", "awb1_recovered.kvf"}));
    }

    // A new document whose first save was killed: its reserved file is still empty, so the text
    // takes the document's own name, and no empty file stays beside it.
    void newDocumentsFirstSaveKilled()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        writeBytes(folder + "awb240115_090338.kvf", "");
        killedWrite(folder + "awb240115_090338.kvf", "a new waybill");
        const QList<RecoveredDocument> kept
            = TidyLeftovers(dir.path(), QStringLiteral("awb*.kvf"), LeftoverPolicy::Recover);
        QCOMPARE(kept, (QList<RecoveredDocument>{{"awb240115_090338.kvf", "awb240115_090338.kvf"}}));
        QCOMPARE(namesIn(dir.path()), QList<QByteArray>{"awb240115_090338.kvf"});
        QCOMPARE(readBytes(folder + "awb240115_090338.kvf"), QByteArray("a new waybill"));
    }

    // An empty temporary file is a write that may be starting: left alone until it is old.
    void emptyLeftoverIsLeftWhileNew()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        writeBytes(folder + "FS.ini.~00c0ffee", "");
        RemoveReplacingLeftovers(dir.filePath(QStringLiteral("FS.ini")));
        QCOMPARE(namesIn(dir.path()), QList<QByteArray>{"FS.ini.~00c0ffee"});
        const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, (folder + "FS.ini.~00c0ffee").constData(), old, 0), 0);
        RemoveReplacingLeftovers(dir.filePath(QStringLiteral("FS.ini")));
        QCOMPARE(namesIn(dir.path()), QList<QByteArray>());
    }
};

QTEST_GUILESS_MAIN(tst_ReplacingWrite)
#include "tst_ReplacingWrite.moc"
