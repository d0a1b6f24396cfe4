#pragma once
// The HTTP client under THttpVx: one blocking GET over libcurl on the calling thread, with the
// answer's status, status text, announced size and body, socket events for every block of the
// body read, a heartbeat while the request runs and the last socket error when it fails.
// TLS peers are always verified; only http and https URLs are accepted; proxies come from the
// client's own settings only (never from the environment).

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class QIODevice;

// What a socket event reports.
enum class HttpSocketEvent {
    ReadCount, // a block of the body was read; the value is its size in bytes
};

// Why a request failed (None while it succeeds).
enum class HttpSocketError {
    None,
    Aborted, // Abort() was called: the connection was aborted on purpose
    InvalidAddress, // the URL is not a valid http or https address
    TimedOut,
    Connection, // resolving, connecting, TLS, a broken transfer
    Write, // the body device refused the data
    TooLarge, // the body held in memory would pass MaxBodySize
};

class HttpClient {
public:
    using SocketStatusHook
        = std::function<void(HttpClient& sender, HttpSocketEvent reason, const QString& value)>;
    using HeartbeatHook = std::function<void(HttpClient& sender)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Request settings.
    QString UserAgent = QStringLiteral("Mozilla/5.0 (compatible)");
    int TimeoutMs = 90000; // connect and silence limit; 0 or less: none
    QString ProxyHost; // empty: no proxy
    QString ProxyPort; // empty: 8080
    QString ProxyUser;
    QString ProxyPass;
    SocketStatusHook OnStatus;
    HeartbeatHook OnHeartbeat;
    // Where the body goes; without a device it collects in Document().
    QIODevice* BodyDevice = nullptr;
    // The most a body collected in Document() may hold, in bytes; a larger one (announced or
    // arriving) ends the request with HttpSocketError::TooLarge. A body device is not bounded.
    static constexpr qint64 DefaultMaxBodySize = qint64(64) << 20;
    qint64 MaxBodySize = DefaultMaxBodySize;

    // Sends GET to url and reads the whole answer. True when an answer came (whatever its
    // status); false on a failed request (see LastError). An exception thrown by a hook ends
    // the request and passes on from here.
    bool Get(const QString& url);
    // Ends the running request from a hook; Get then fails with HttpSocketError::Aborted.
    void Abort() { m_stop = true; }

    int ResultCode() const { return m_resultCode; }
    const QString& ResultString() const { return m_resultString; }
    // The size the server announced (Content-Length), 0 when it announced none.
    qint64 DownloadSize() const { return m_downloadSize; }
    // The announced charset of the answer (lower case), empty when none.
    const QString& Charset() const { return m_charset; }
    const QByteArray& Document() const { return m_document; }
    HttpSocketError LastError() const { return m_lastError; }
    const QString& LastErrorDesc() const { return m_lastErrorDesc; }

private:
    struct Callbacks;
    void reset();

    int m_resultCode = 0;
    QString m_resultString;
    qint64 m_downloadSize = 0;
    QString m_charset;
    QByteArray m_document;
    HttpSocketError m_lastError = HttpSocketError::None;
    QString m_lastErrorDesc;
    bool m_stop = false;
    bool m_writeFailed = false;
    bool m_tooLarge = false;
    std::exception_ptr m_hookError;
};
