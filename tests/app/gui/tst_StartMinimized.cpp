// The program starts with its main window minimized also under an X11 window manager that reads
// the window's first hints (openbox): the window manager reports the window as iconic, and the
// program ends on SIGTERM by itself. The program runs in a child process of this test on a
// private X server with openbox.
#include "MainBlock.h"
#include "ProgramChild.h"

#include "ProgramFolderFixture.h"
#include "SysUtilsVxGui.h"
#include "uAwbSezn.h"
#include "uExceptionHandlerVx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char* const ChildVariable = "KV_START_MINIMIZED_CHILD";

// The child: the program's start with its main window's X11 id on the first output line.
int ChildMain(int argc, char** argv)
{
    return RunProgramChild(argc, argv, ChildVariable, [](TfAwbSezn& w) {
        std::printf("%llu\n", static_cast<unsigned long long>(w.winId()));
        std::fflush(stdout);
    });
}

// A helper process of the test (the X server, the window manager, the program), stopped however
// the test ends: asked to end first, so that an X server removes its lock file and socket; killed
// only when it does not end. Its error output is kept for the failure report.
struct Running {
    explicit Running(const char* what) : name(QString::fromLatin1(what)) { }
    QString name;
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
    // How it stands now, in one line: running, or how it ended.
    QString state() const
    {
        if (process.program().isEmpty())
            return QStringLiteral("not started");
        if (process.state() == QProcess::Starting)
            return QStringLiteral("starting");
        if (process.state() == QProcess::Running)
            return QStringLiteral("running (pid %1)").arg(process.processId());
        if (process.error() == QProcess::FailedToStart)
            return QStringLiteral("failed to start: ") + process.errorString();
        if (process.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("ended by signal %1").arg(process.exitCode());
        return QStringLiteral("exited with code %1").arg(process.exitCode());
    }
    // What it printed that the test did not read.
    QString output()
    {
        if (process.program().isEmpty())
            return QString();
        return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    }
    ~Running() { stop(); }
};

// When the test fails, says why: how each helper stood at the moment of the failure, how it ended
// once stopped, and what it printed, with the steps the test had reached and when.
class FailureReport {
public:
    explicit FailureReport(std::initializer_list<Running*> helpers) : m_helpers(helpers) { m_clock.start(); }
    void step(const QString& what) { m_steps += QStringLiteral("%1 s: %2\n").arg(seconds(), what); }
    ~FailureReport()
    {
        if (!QTest::currentTestFailed())
            return;
        QString report = QStringLiteral("steps reached:\n") + m_steps;
        report += QStringLiteral("%1 s: failed; the helpers then:\n").arg(seconds());
        QStringList states;
        for (Running* r : m_helpers)
            states += r->state();
        // The program first: the window manager and the server end after their clients.
        for (qsizetype i = 0; i < m_helpers.size(); ++i) {
            Running* r = m_helpers[i];
            if (r->process.state() == QProcess::NotRunning)
                continue;
            r->stop();
            states[i] += QStringLiteral(", then stopped: ") + r->state();
        }
        for (qsizetype i = 0; i < m_helpers.size(); ++i) {
            const QString printed = m_helpers[i]->output().trimmed();
            report += QStringLiteral("- %1: %2\n").arg(m_helpers[i]->name, states[i]);
            if (!printed.isEmpty())
                report += printed + QLatin1Char('\n');
        }
        qWarning().noquote() << report;
    }

private:
    QString seconds() const { return QString::number(m_clock.elapsed() / 1000.0, 'f', 1); }
    QList<Running*> m_helpers;
    QElapsedTimer m_clock;
    QString m_steps;
};

// Waits for the condition up to the time limit, while the helpers it needs run: one that ended
// will not bring it about, and the failure report tells why.
bool WaitFor(const std::function<bool()>& condition, std::initializer_list<const Running*> needed, int ms)
{
    bool met = false;
    (void)QTest::qWaitFor(
        [&] {
            met = condition();
            return met || std::any_of(needed.begin(), needed.end(), [](const Running* r) {
                return r->process.state() == QProcess::NotRunning;
            });
        },
        ms);
    return met;
}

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
        // The program's folder outlives the program: a program that lost its folder would ask
        // about its settings not saved when it is told to end.
        ProgramFolderFixture folder;
        Running server("Xvfb");
        Running manager("openbox");
        Running program("the program");
        FailureReport report({&program, &manager, &server});
        // The server picks a free display itself and writes its number on its output once it
        // accepts connections. It must not reset when its last client leaves (its default): each
        // xprop below may be that client, and a reset drops the connection of a client that is
        // just coming (openbox, which then ends: "Failed to open the display") and runs the
        // keyboard compiler once more.
        server.process.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY2(WaitFor([&] { return server.process.canReadLine(); }, {&server}, 30000),
            "the server gave no display number");
        bool numbered = false;
        const int display = QString::fromLatin1(server.process.readLine()).trimmed().toInt(&numbered);
        QVERIFY(numbered);
        const QString name = QStringLiteral(":%1").arg(display);
        report.step(QStringLiteral("the server listens on ") + name);
        const QString lockFile = QStringLiteral("/tmp/.X%1-lock").arg(display);
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        QVERIFY2(QFileInfo::exists(socket), qPrintable(socket));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        manager.process.setProcessEnvironment(env);
        // Openbox announces itself on the root window before it has set itself up. A window
        // mapped in that span can stay in openbox's own event queue, unmanaged, until some other
        // event reaches openbox: the program starts once openbox runs its start-up command,
        // after its set-up.
        const QByteArray ready("openbox is ready");
        manager.process.start(
            openbox, {QStringLiteral("--startup"), QStringLiteral("echo ") + QString::fromLatin1(ready)});
        QVERIFY(manager.process.waitForStarted(20000));
        report.step(QStringLiteral("openbox started"));
        QVERIFY2(WaitFor([&] { return manager.process.peek(1 << 16).contains(ready); }, {&server, &manager},
                     60000),
            "openbox did not finish its start");
        report.step(QStringLiteral("openbox is ready"));

        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(ChildVariable), folder.path());
        program.process.setProcessEnvironment(env);
        program.process.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.process.waitForStarted(20000));
        QVERIFY2(WaitFor([&] { return program.process.canReadLine(); }, {&server, &manager, &program}, 60000),
            "the program showed no window");
        bool read = false;
        const QString window = QStringLiteral("0x")
            + QString::number(
                QString::fromLatin1(program.process.readLine()).trimmed().toULongLong(&read), 16);
        QVERIFY(read);
        report.step(QStringLiteral("the program shows its window ") + window);

        // The window manager takes the window and writes its state; a manager that maps it normal
        // for a moment before it takes the minimized request is waited for too.
        QString state;
        QVERIFY2(
            WaitFor(
                [&] {
                    state = Xprop(xprop, env, {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
                    return state.contains(QLatin1String("window state: Iconic"));
                },
                {&server, &manager, &program}, 60000),
            qPrintable(QStringLiteral("the window is not iconic: ") + state + QStringLiteral(", its hints: ")
                + Xprop(xprop, env, {QStringLiteral("-id"), window, QStringLiteral("WM_HINTS")})));
        report.step(QStringLiteral("the window is iconic"));

        // Told to end, the program ends by itself, with nothing to ask.
        program.stop();
        QVERIFY2(program.process.exitStatus() == QProcess::NormalExit && program.process.exitCode() == 0,
            qPrintable(QStringLiteral("the program on SIGTERM: ") + program.state()));
        report.step(QStringLiteral("the program ended"));
        // Ended in order, the server leaves neither its lock file nor its socket behind.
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
