#pragma once
// The end of a desktop session (logout, shutdown) as a quit request: SIGTERM, SIGHUP and the
// session manager's save request close every open form through its own close question (its
// save question), the innermost form first, then the main window. A form the clerk keeps open
// ("Back") cancels the quit. Message boxes already open are left to the clerk; the closing goes
// on once they are answered. The session manager's request runs the same questions while it
// waits, and the logout is called off when the clerk keeps a form open.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QEventLoop;
class QSocketNotifier;

// What the quit request needs of the session manager while it saves the session (the
// application's QSessionManager cannot be made outside a session).
class TSessionInteraction {
public:
    virtual ~TSessionInteraction() = default;
    // Asks for the clerk's attention (it may wait for other programs' questions); false when the
    // session allows no question now.
    virtual bool AllowsInteraction() = 0;
    // The questions are over: other programs may ask theirs.
    virtual void Release() = 0;
    // The clerk kept a form open: the logout is called off.
    virtual void Cancel() = 0;
};

class TQuitRequest : public QObject {
    Q_OBJECT

public:
    // Catches the signals while it exists (one at a time). done runs when every form has closed.
    explicit TQuitRequest(std::function<void()> done, QObject* parent = nullptr);
    ~TQuitRequest() override;
    TQuitRequest(const TQuitRequest&) = delete;
    TQuitRequest& operator=(const TQuitRequest&) = delete;

    // Starts closing (nothing more when it is already under way).
    void Request();
    bool Pending() const { return m_pending; }
    // The request has come to an open message box (or another modal window that is no form) and
    // waits for the clerk's answer before it goes on.
    bool WaitsForAnswer() const { return m_pending && m_waitsForAnswer; }
    // The session manager's save request: closes as Request does and returns when the clerk has
    // answered every question. Without leave to ask, what the open forms hold is kept as
    // recovered documents instead, and nothing closes.
    void CommitData(TSessionInteraction& session);

private:
    void Step();
    void Finish(bool kept);
    void SignalArrived();

    std::function<void()> m_done;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_next;
    bool m_pending = false;
    bool m_waitsForAnswer = false;
    bool m_kept = false; // the last request ended with a form the clerk kept open
    QEventLoop* m_waiting = nullptr; // CommitData's wait for the answers
};
