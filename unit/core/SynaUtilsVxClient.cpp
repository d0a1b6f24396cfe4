/*
 * Runs one blocking HTTP GET on a libcurl easy handle. Get clears the previous results, checks the
 * URL, sets the handle's options and performs the transfer, while three static callbacks receive
 * the client as their user pointer and fill in its status, sizes and body. A callback can end the
 * transfer only through its return value, so it leaves the reason in a member (m_stop, m_tooLarge,
 * m_writeFailed or m_hookError). Get reads those members after the transfer and turns them into a
 * rethrown exception or a LastError value. The results stay readable until the next Get.
 */
#include "SynaUtilsVxClient.h"

#include <QIODevice>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// libcurl's global set-up must come before the first easy handle; the once_flag keeps it to one
// run per process, even if several threads arrive together.
void ensureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Control characters would let a caller's text end the request line or a header early.
bool hasControlChars(const QString& s)
{
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Replaces control characters instead of refusing the text, so a CR LF inside a user agent becomes
// two spaces and the header stays on one line. Get refuses a URL with such characters outright.
QByteArray headerText(const QString& s)
{
    QString clean = s;
    for (QChar& c : clean) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return clean.toUtf8();
}

} // namespace

// The curl callbacks (C linkage expectations: no exception may leave them).
struct HttpClient::Callbacks {
    // libcurl passes one complete header line per call. Returning n accepts the line; returning
    // another count makes the transfer fail.
    static size_t header(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<HttpClient*>(user);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new answer begins (an interim or proxy answer came before).
            const QList<QByteArray> parts = line.split(' ');
            self->m_resultCode = parts.size() > 1 ? parts.at(1).toInt() : 0;
            // The reason text starts after the second space: in "HTTP/1.1 404 Not Found" that
            // space is at index 12, which leaves "Not Found". A line such as "HTTP/2 200" has no
            // second space and gives an empty text.
            const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
            self->m_resultString = reasonAt > 0 ? QString::fromLatin1(line.mid(reasonAt + 1)) : QString();
            self->m_downloadSize = 0;
            self->m_charset.clear();
            return n;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return n;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            // An unreadable or negative length becomes 0, the same as no announcement; the limit
            // is then enforced by write as the blocks arrive.
            self->m_downloadSize = ok && length > 0 ? length : 0;
            // A body announced beyond the limit is not read at all.
            if (!self->BodyDevice && self->m_downloadSize > self->MaxBodySize && self->m_resultCode >= 200
                && self->m_resultCode < 300) {
                self->m_tooLarge = true;
                return 0;
            }
        } else if (name == "content-type") {
            for (const QByteArray& param : value.split(';')) {
                // For text/html; Charset="UTF-8" the second piece matches whatever its case,
                // mid(8) skips the eight characters of "charset=", and the result is utf-8.
                const QByteArray p = param.trimmed();
                if (p.toLower().startsWith("charset="))
                    self->m_charset
                        = QString::fromLatin1(p.mid(8)).remove(QLatin1Char('"')).trimmed().toLower();
            }
        }
        return n;
    }

    // Returning less than n makes libcurl break off the transfer. The block is stored before
    // OnStatus runs, so a hook that looks at Document() already sees it there.
    static size_t write(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<HttpClient*>(user);
        const size_t n = size * count;
        if (self->m_stop)
            return 0;
        if (self->BodyDevice) {
            if (self->BodyDevice->write(data, qint64(n)) != qint64(n)) {
                self->m_writeFailed = true;
                return 0;
            }
        } else {
            // Tested before appending, so m_document does not grow past the limit; a body of
            // exactly MaxBodySize bytes is still accepted.
            if (self->m_document.size() + qint64(n) > self->MaxBodySize) {
                self->m_tooLarge = true;
                return 0;
            }
            self->m_document.append(data, qsizetype(n));
        }
        if (self->OnStatus) {
            try {
                self->OnStatus(*self, HttpSocketEvent::ReadCount, QString::number(qulonglong(n)));
            } catch (...) {
                self->m_hookError = std::current_exception();
                return 0;
            }
        }
        // The hook may have called Abort during this very block; returning 0 stops the transfer
        // without waiting for the next one.
        return self->m_stop ? 0 : n;
    }

    // libcurl also calls this while no data flows, which keeps the heartbeat running during a
    // silent wait. A non-zero result ends the transfer, and after an abort or an exception the
    // hook is not called again.
    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<HttpClient*>(user);
        if (self->OnHeartbeat && !self->m_stop && !self->m_hookError) {
            try {
                self->OnHeartbeat(*self);
            } catch (...) {
                self->m_hookError = std::current_exception();
            }
        }
        return self->m_stop || self->m_hookError ? 1 : 0;
    }
};

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

// Clears results and stop flags only; the settings, hooks and BodyDevice remain for the next
// request.
void HttpClient::reset()
{
    m_resultCode = 0;
    m_resultString.clear();
    m_downloadSize = 0;
    m_charset.clear();
    m_document.clear();
    m_lastError = HttpSocketError::None;
    m_lastErrorDesc.clear();
    m_stop = false;
    m_writeFailed = false;
    m_tooLarge = false;
    m_hookError = nullptr;
}

bool HttpClient::Get(const QString& url)
{
    reset();
    if (url.trimmed().isEmpty() || hasControlChars(url)) {
        // No server was asked: the 500 is set locally, as it is for an address libcurl itself
        // rejects further down.
        m_resultCode = 500;
        m_lastError = HttpSocketError::InvalidAddress;
        m_lastErrorDesc = QStringLiteral("URL using bad/illegal format or missing URL");
        return false;
    }
    ensureCurlGlobal();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        m_lastError = HttpSocketError::Connection;
        m_lastErrorDesc = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return false;
    }
    CURL* c = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.trimmed().toUtf8();
    const QByteArray agent = headerText(UserAgent);
    const QByteArray proxyHost = headerText(ProxyHost.trimmed());
    const QByteArray proxyUser = ProxyUser.toUtf8();
    const QByteArray proxyPass = ProxyPass.toUtf8();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable in a program
    // with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    if (!agent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    if (TimeoutMs > 0) {
        // The limit applies to connecting and to every stretch of silence, not to the whole
        // transfer: a long download that keeps flowing is never cut.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TimeoutMs));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Whole seconds, rounded up: 1500 ms gives 2 and 400 ms gives 1. Rounding down would turn
        // 400 into 0, which switches the silence limit off.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((TimeoutMs + 999) / 1000));
    }
    // An empty proxy string also keeps curl from taking a proxy from the environment.
    curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.constData());
    if (!proxyHost.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        const int port = ProxyPort.trimmed().isEmpty() ? 8080 : ProxyPort.trimmed().toInt();
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(port));
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    }
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Callbacks::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    // Progress calls are off by default in libcurl; without this line neither the heartbeat nor an
    // abort during silence would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);

    const CURLcode rc = curl_easy_perform(c);
    // Closes the handle while errbuf, to which it holds a pointer, still exists, and before a
    // hook's exception can leave the method.
    curl.reset();
    if (m_hookError) {
        std::exception_ptr e = m_hookError;
        m_hookError = nullptr;
        std::rethrow_exception(e);
    }
    // This says only that an answer arrived complete; a 404 also returns true, so callers must
    // look at ResultCode.
    if (rc == CURLE_OK)
        return true;

    m_lastErrorDesc = errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
    // The flags are tested before rc because libcurl reports a stop by a callback under a general
    // code that depends on which callback stopped it.
    if (m_stop) {
        m_lastError = HttpSocketError::Aborted;
        m_lastErrorDesc = QString::fromUtf8(curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK));
    } else if (m_tooLarge) {
        m_lastError = HttpSocketError::TooLarge;
        // Drops the part already collected. The other failures leave in Document() whatever had
        // arrived.
        m_document.clear();
    } else if (m_writeFailed) {
        m_lastError = HttpSocketError::Write;
    } else if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL) {
        m_lastError = HttpSocketError::InvalidAddress;
        m_resultCode = 500;
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        m_lastError = HttpSocketError::TimedOut;
    } else {
        m_lastError = HttpSocketError::Connection;
    }
    return false;
}
