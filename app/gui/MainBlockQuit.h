#pragma once
// The end of a desktop session (logout, shutdown) as a quit request: SIGTERM, SIGHUP and the
// session manager's save request close every open form through its own close question (its
// save question), the innermost form first, then the main window. A form the clerk keeps open
// ("Back") cancels the quit. Message boxes already open are left to the clerk; the closing goes
// on once they are answered.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QSocketNotifier;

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

private:
    void Step();
    void SignalArrived();

    std::function<void()> m_done;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_next;
    bool m_pending = false;
};
