#include "MainBlockQuit.h"

#include "uFormVx.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The self-pipe: a signal handler may only write a byte; the event loop reads it.
int SignalPipe[2] = {-1, -1};
const int QuitSignals[] = {SIGTERM, SIGHUP};
struct sigaction PreviousActions[std::size(QuitSignals)];

extern "C" void OnQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TQuitRequest::TQuitRequest(std::function<void()> done, QObject* parent)
    : QObject(parent), m_done(std::move(done))
{
    // While a message box waits for the clerk the next step looks again a little later.
    m_next.setSingleShot(true);
    m_next.setInterval(50);
    connect(&m_next, &QTimer::timeout, this, &TQuitRequest::Step);

    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TQuitRequest::SignalArrived);
        struct sigaction action { };
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(QuitSignals); ++i)
            ::sigaction(QuitSignals[i], &action, &PreviousActions[i]);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        GuardedConnect(
            app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Request(); });
}

TQuitRequest::~TQuitRequest()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < std::size(QuitSignals); ++i)
        ::sigaction(QuitSignals[i], &PreviousActions[i], nullptr);
    delete m_notifier;
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}

void TQuitRequest::SignalArrived()
{
    char bytes[16];
    while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) { }
    Request();
}

void TQuitRequest::Request()
{
    if (m_pending)
        return;
    m_pending = true;
    m_next.start(0);
}

void TQuitRequest::Step()
{
    if (!m_pending)
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A form asks its question; a message box is the clerk's to answer first.
        if (auto* form = qobject_cast<TFormVx*>(modal); form && !form->close()) {
            m_pending = false; // the clerk kept the form open: no quit
            return;
        }
        m_next.start();
        return;
    }
    if (QWidget* main = TFormVx::MainForm(); main && main->isVisible() && !main->close()) {
        m_pending = false;
        return;
    }
    m_pending = false;
    if (m_done)
        m_done();
}
