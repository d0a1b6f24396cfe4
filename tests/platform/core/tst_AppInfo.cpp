/*
 * Tests reading a version note out of a program file, finding the program's path and arguments,
 * and telling the main thread from others. main saves the arguments in g_argv and creates no
 * application object, so the tests start without one. Qt Test runs the slots in declaration order,
 * which puts withoutApplicationObject ahead of the test that builds a QCoreApplication of its own.
 */
#include "core/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

namespace {
QStringList g_argv; // the arguments this test was started with

// Returns an empty name if the file can't be opened. The caller owns f and must keep it alive
// while the name is in use, as its destructor deletes the file.
QString writeTemp(QTemporaryFile& f, const QByteArray& bytes)
{
    if (!f.open())
        return {};
    f.write(bytes);
    // The reader opens the file by name, so bytes still in this object's buffer would be missed.
    f.flush();
    return f.fileName();
}

QByteArray marker()
{
    QByteArray m("KV-VERSION");
    m += '\x01'; // built here so this program holds no second copy of the note
    return m;
}
} // namespace

// Runs first without an application object, then with one.
class tst_AppInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void programVersionIsEmbedded()
    {
        const FileVersion v = ProgramFileVersion();
        QVERIFY(v.present);
        QCOMPARE(v.major, KV_VERSION_MAJOR);
        QCOMPARE(v.minor, KV_VERSION_MINOR);
        QCOMPARE(v.release, KV_VERSION_PATCH);
        QCOMPARE(v.toString3(),
            QStringLiteral("%1.%2.%3").arg(KV_VERSION_MAJOR).arg(KV_VERSION_MINOR).arg(KV_VERSION_PATCH));
    }

    void versionFromFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("present");
        // The literal is split because E is a hex digit and would join the \x7f escape. The size
        // 13 (8 + 1 + 4) keeps the tail after the NUL, where the version must end.
        QTest::newRow("note inside") << QByteArray("\x7f"
                                                   "ELF....")
                + marker() + QByteArray("2.3.14.5\0tail", 13)
                                     << "2.3.14.5" << true;
        QTest::newRow("no note") << QByteArray("just some bytes") << "0.0.0.0" << false;
        QTest::newRow("empty") << QByteArray() << "0.0.0.0" << false;
        QTest::newRow("damaged note") << marker() + QByteArray("2.x.1.0") << "0.0.0.0" << false;
        QTest::newRow("three numbers") << marker() + QByteArray("2.3.4") << "0.0.0.0" << false;
    }
    void versionFromFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QFETCH(bool, present);
        QTemporaryFile f;
        const FileVersion v = ReadFileVersion(writeTemp(f, bytes));
        QCOMPARE(v.toString4(), version);
        QCOMPARE(v.present, present);
        QCOMPARE(v.toString3(), version.section(QLatin1Char('.'), 0, 2));
    }

    void missingFileHasNoVersion()
    {
        QCOMPARE(ReadFileVersion(QStringLiteral("/no/such/program")).toString3(), QStringLiteral("0.0.0"));
    }

    void withoutApplicationObject()
    {
        QVERIFY(!QCoreApplication::instance());
        const QString self = QFileInfo(g_argv.first()).canonicalFilePath();
        QCOMPARE(ProgramFilePath(), self);
        QCOMPARE(ProgramDir(), QFileInfo(self).absolutePath() + QDir::separator());
        QCOMPARE(CommandLineParams(), g_argv.mid(1));
    }

    void withApplicationObject()
    {
        // QCoreApplication keeps references to argc and argv, so these buffers are declared before
        // it and outlive it.
        QByteArray prog = g_argv.first().toLocal8Bit();
        QByteArray a1("ReleaseSelfTest"), a2("/x"), a3("with blank");
        char* argv[] = {prog.data(), a1.data(), a2.data(), a3.data(), nullptr};
        int argc = 4;
        QCoreApplication app(argc, argv);
        QCOMPARE(CommandLineParams(), (QStringList{"ReleaseSelfTest", "/x", "with blank"}));
        QVERIFY(ProgramDir().endsWith(QDir::separator()));
        QCOMPARE(ProgramDir(),
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator());
    }

    void mainThread()
    {
        QVERIFY(IsCurrentThreadMain());
        QCOMPARE(MainThreadId(), CurrentThreadId());
        // Starts as true so that the check fails if the lambda never runs.
        bool workerIsMain = true;
        ThreadId workerId = 0;
        QThread* t = QThread::create([&] {
            workerIsMain = IsCurrentThreadMain();
            workerId = CurrentThreadId();
        });
        t->start();
        t->wait();
        delete t;
        QVERIFY(!workerIsMain);
        QVERIFY(workerId != MainThreadId());
    }
};

int main(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        g_argv << QString::fromLocal8Bit(argv[i]);
    tst_AppInfo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppInfo.moc"
