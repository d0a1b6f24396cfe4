#include "QuitRequest.h"

#include "OpenDocuments.h"
#include "uExceptDlgVx.h"
#include "uFormVx.h"
#include "uUserDialogForm.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// While a message box waits for the clerk the next step looks again a little later.
constexpr int kLookAgainMs = 50;

// The self-pipe: a signal handler may only write a byte; the event loop reads it.
int SignalPipe[2] = {-1, -1};
const int QuitSignals[] = {SIGTERM, SIGHUP};
struct sigaction PreviousActions[std::size(QuitSignals)];

// The session manager's side, as Qt hands it to the application.
class QtSession : public TSessionInteraction {
public:
    explicit QtSession(QSessionManager& manager) : m_manager(manager) { }
    bool AllowsInteraction() override { return m_manager.allowsInteraction(); }
    void Release() override { m_manager.release(); }
    void Cancel() override { m_manager.cancel(); }

private:
    QSessionManager& m_manager;
};

// A message box or the exception report: it waits for the clerk's answer, which closing it
// would give in the clerk's place.
bool IsMessageBox(const QWidget* window)
{
    return qobject_cast<const TUserDlgForm*>(window) || qobject_cast<const TfExceptDlgVx*>(window);
}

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
    m_next.setSingleShot(true);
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
        GuardedConnect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            QtSession session(manager);
            CommitData(session);
        });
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
    m_kept = false;
    m_next.start(0);
}

void TQuitRequest::CommitData(TSessionInteraction& session)
{
    if (!session.AllowsInteraction()) {
        // The session may end the program without another word: the typing must not go with it.
        KeepOpenDocuments();
        return;
    }
    // The session manager takes the answer when this returns, so the questions are asked now.
    Request();
    if (m_pending && !m_waiting) {
        QEventLoop loop;
        m_waiting = &loop;
        loop.exec();
        m_waiting = nullptr;
    }
    if (m_kept)
        session.Cancel();
    else
        session.Release();
}

void TQuitRequest::Step()
{
    if (!m_pending)
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A form asks its question; a message box is the clerk's to answer first.
        auto* form = qobject_cast<TFormVx*>(modal);
        m_waitsForAnswer = !form || IsMessageBox(form);
        if (!m_waitsForAnswer && !form->close()) {
            Finish(true); // the clerk kept the form open: no quit
            return;
        }
        m_next.start(kLookAgainMs);
        return;
    }
    if (QWidget* main = TFormVx::MainForm(); main && main->isVisible() && !main->close()) {
        Finish(true);
        return;
    }
    Finish(false);
}

void TQuitRequest::Finish(bool kept)
{
    m_pending = false;
    m_waitsForAnswer = false;
    m_kept = kept;
    if (m_waiting)
        m_waiting->quit();
    if (!kept && m_done)
        m_done();
}
