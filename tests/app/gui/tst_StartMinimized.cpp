// The program starts with its main window minimized also under an X11 window manager that reads
// the window's first hints (openbox): the window manager reports the window as iconic. The
// program runs in a child process of this test on a private X server with openbox.
#include "MainBlock.h"

#include "ProgramFolderFixture.h"
#include "SysUtilsVxGui.h"
#include "uAwbSezn.h"
#include "uExceptionHandlerVx.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

namespace {

const char* const ChildVariable = "KV_START_MINIMIZED_CHILD";

// The child: the program's start with its main window's X11 id on the first output line.
int ChildMain(int argc, char** argv)
{
    ApplicationObject app(argc, argv);
    InstallSysUtilsVxGuiHooks();
    InitApplication(app);
    TMainBlockOptions options;
    options.ProgramFolder = qEnvironmentVariable(ChildVariable);
    options.OnMainWindow = [](TfAwbSezn& w) {
        std::printf("%llu\n", static_cast<unsigned long long>(w.winId()));
        std::fflush(stdout);
    };
    return RunMainBlock(app, options);
}

// Stops a helper process of the test however the test ends: asked to end first, so that an X
// server removes its lock file and socket; killed only when it does not end.
struct Running {
    QProcess process;
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    ~Running() { stop(); }
};

// What xprop prints for the arguments on the display of env.
QString Xprop(const QString& xprop, const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess query;
    query.setProcessEnvironment(env);
    query.start(xprop, arguments);
    query.waitForFinished(10000);
    return QString::fromLatin1(query.readAllStandardOutput());
}

} // namespace

class tst_StartMinimized : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowIsIconicUnderOpenbox()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        QVERIFY2(!xvfb.isEmpty() && !openbox.isEmpty() && !xprop.isEmpty(),
            "Xvfb, openbox and xprop are installed by tools/setup.sh");
        // The server picks a free display itself and writes its number on its output once it
        // accepts connections.
        Running server;
        server.process.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        QTRY_VERIFY_WITH_TIMEOUT(server.process.canReadLine(), 20000);
        bool numbered = false;
        const int display = QString::fromLatin1(server.process.readLine()).trimmed().toInt(&numbered);
        QVERIFY(numbered);
        const QString name = QStringLiteral(":%1").arg(display);
        const QString lockFile = QStringLiteral("/tmp/.X%1-lock").arg(display);
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        QVERIFY2(QFileInfo::exists(socket), qPrintable(socket));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        Running manager;
        manager.process.setProcessEnvironment(env);
        manager.process.start(openbox, {});
        QVERIFY(manager.process.waitForStarted(20000));
        // The window manager is in charge once it announces itself on the root window.
        QTRY_VERIFY_WITH_TIMEOUT(
            Xprop(xprop, env, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id")),
            60000);

        ProgramFolderFixture folder;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(ChildVariable), folder.path());
        Running program;
        program.process.setProcessEnvironment(env);
        program.process.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.process.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(program.process.canReadLine(), 60000);
        bool read = false;
        const QString window = QStringLiteral("0x")
            + QString::number(
                QString::fromLatin1(program.process.readLine()).trimmed().toULongLong(&read), 16);
        QVERIFY(read);

        // The window manager takes the window and writes its state; a manager that maps it normal
        // for a moment before it takes the minimized request is waited for too.
        QString state;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (state = Xprop(xprop, env, {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")}))
                .contains(QLatin1String("window state: Iconic")),
            qPrintable(state), 60000);

        // Ended in order, the server leaves neither its lock file nor its socket behind.
        program.stop();
        manager.stop();
        server.stop();
        QCOMPARE(server.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(!QFileInfo::exists(lockFile), qPrintable(lockFile));
        QVERIFY2(!QFileInfo::exists(socket), qPrintable(socket));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return ChildMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_StartMinimized tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_StartMinimized.moc"
