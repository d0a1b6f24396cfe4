#pragma once
// A small HTTP server on 127.0.0.1 for tests: an ephemeral port, a thread of its own, one
// connection at a time, and a handler that answers each request as the test wants.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HttpTest {

// One accepted connection of the test server (blocking POSIX socket).
class Conn {
public:
    explicit Conn(int fd) : m_fd(fd) { }
    ~Conn()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
    }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    // Sends all of data (false once the peer has gone).
    bool write(const QByteArray& data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::send(m_fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Waits up to ms for data; appends it to into. False when the peer closed or nothing came.
    bool read(QByteArray& into, int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        into.append(buf, n);
        return true;
    }
    // Stays silent until the peer closes the connection or the server stops.
    void idle(const std::atomic_bool& stop)
    {
        while (!stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[512];
                if (::recv(m_fd, buf, sizeof buf, 0) <= 0)
                    return;
            }
        }
    }

private:
    int m_fd;
};

// A listening socket on 127.0.0.1 with an ephemeral port.
inline int listenLocal(quint16& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        qFatal("test server: cannot listen on 127.0.0.1");
    port = ntohs(addr.sin_port);
    return fd;
}

// An HTTP server on 127.0.0.1 (ephemeral port) on a thread of its own; it takes one
// connection at a time, reads the request head and lets the handler answer.
class TestServer {
public:
    using Handler = std::function<void(Conn& conn, const QByteArray& request, const std::atomic_bool& stop)>;

    explicit TestServer(Handler handler) : m_handler(std::move(handler))
    {
        m_fd = listenLocal(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~TestServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    QList<QByteArray> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            Conn conn(fd);
            QByteArray request;
            QElapsedTimer timer;
            timer.start();
            while (!request.contains("\r\n\r\n") && !m_stop && timer.elapsed() < 5000)
                conn.read(request, 20);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests << request;
            }
            m_handler(conn, request, m_stop);
        }
    }

    Handler m_handler;
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};

inline QByteArray head(const QByteArray& statusLine, const QByteArray& extra, qint64 length)
{
    QByteArray h = "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + extra;
    if (length >= 0)
        h += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return h + "\r\n";
}

// Answers every request with the status, headers and body; without a length the end of the
// body is the end of the connection.
inline TestServer::Handler answer(const QByteArray& statusLine, const QByteArray& body,
    const QByteArray& extra = {}, bool announceLength = true)
{
    return [=](Conn& c, const QByteArray&, const std::atomic_bool&) {
        c.write(head(statusLine, extra, announceLength ? body.size() : -1));
        c.write(body);
    };
}

} // namespace HttpTest
