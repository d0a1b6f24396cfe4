#pragma once
// An X server of a test's own (Xvfb) on a display it picks free itself, for tests that run the
// program on a real X11 connection in a child process:
//
//   PrivateXServer server;
//   QVERIFY2(server.start(), qPrintable(server.failure()));
//   env.insert("DISPLAY", server.displayName());

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    // Asked to end, so that the server removes its lock file and socket; killed only when it
    // does not end.
    ~PrivateXServer() { stop(); }

    // Starts the server and waits until it accepts connections (it writes its display number
    // then). False, with failure() saying why, when it did not.
    bool start(int waitMs = 20000)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_failure = QStringLiteral("Xvfb is not installed (tools/setup.sh installs it)");
            return false;
        }
        m_process.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, waitMs)) {
            m_failure = QStringLiteral("Xvfb gave no display number: ")
                + QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
        bool numbered = false;
        m_display = QString::fromLatin1(m_process.readLine()).trimmed().toInt(&numbered);
        if (!numbered)
            m_failure = QStringLiteral("Xvfb wrote no display number");
        return numbered;
    }
    QString failure() const { return m_failure; }
    int display() const { return m_display; }
    QString displayName() const { return QStringLiteral(":%1").arg(m_display); }
    QProcess& process() { return m_process; }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    QString m_failure;
    int m_display = -1;
};
