/*
 * Downloads a URL over HTTP into a text, a stream or a file. GetText and DownloadFile are thin
 * calls of GetData, which configures the client, runs the request and delivers the body only after
 * status 200. The running request is kept in g_state, which RequestScope sets up and restores, so
 * the calls belong on the main thread. During a download the client reports through SockStatus,
 * which counts the bytes, drives the progress window and aborts on Cancel. GetData returns false
 * for an abort, while other failed requests raise an exception.
 */
#include "SynaUtilsVx.h"

#include "core/Seam.h"
#include "core/CodePage.h"
#include "core/Leftovers.h"
#include "core/ReplacingWrite.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <climits>
#include <utility>

namespace {

const ResEntry kTexts[] = {
    {int(ResSynaUtilsVx::ZiskaniDatSeNezdarilo), "Získání dat ze serveru se nezdařilo."},
};

const QString kLineBreak = QStringLiteral("\r\n");

// The factory SockStatus asks for a progress window. While none is set, downloads only count their
// bytes and show nothing.
struct ProgressFactorySlot : Seam<HttpProgressFactory, ProgressFactorySlot> { };

// The state of the running request (one at a time, main thread).
struct RequestState {
    HttpClient* http = nullptr; // the client the call created
    std::unique_ptr<IHttpProgress> progress; // the running download's controller
    // 10000 units are one KiB. The fraction is kept so that rounding each small read does not add
    // up to a visible error.
    qint64 prijatoKiB4 = 0; // received KiB, fixed point with four decimals
    bool storno = false;
    bool downloading = false;
};
RequestState g_state;
// Whether the next progress window shows its Cancel button (set by DownloadFile).
bool g_showBtnStorno = false;
// The limit of a body held in memory by the clients the calls make.
struct MaxBodySizeSlot : Seam<qint64, MaxBodySizeSlot> {
    static qint64 initial() { return HttpClient::DefaultMaxBodySize; }
};

// num / den rounded to the nearest integer, halves to the even neighbour (num >= 0, den > 0).
qint64 roundDivEven(qint64 num, qint64 den)
{
    // Doubling the remainder compares it with one half without fractions. For 5 / 2 it is exactly
    // half and 2 is even, so 2 stays; for 7 / 2 the quotient 3 is odd and becomes 4.
    const qint64 q = num / den;
    const qint64 r2 = (num % den) * 2;
    if (r2 > den || (r2 == den && (q & 1)))
        return q + 1;
    return q;
}

// The progress window takes int while the counts are 64-bit. Only the upper end is capped.
int clampInt(qint64 v)
{
    return v > INT_MAX ? INT_MAX : int(v);
}

// Runs a request on a fresh state; a request started from inside another one (a progress
// window pumps events) leaves the outer state as it was. Frees the call's controller at the end.
class RequestScope {
public:
    RequestScope()
    {
        // A set downloading flag means an outer request is still running. Its state is moved aside
        // and the inner one starts from a default state.
        m_nested = g_state.downloading;
        if (m_nested)
            m_outer = std::exchange(g_state, RequestState{});
        g_state.downloading = true;
        g_state.storno = false;
    }
    // Runs on a normal return and on an exception alike. The outer request gets back its own
    // window, byte count and cancel flag.
    ~RequestScope()
    {
        g_state.progress.reset();
        g_state.http = nullptr;
        g_state.downloading = false;
        if (m_nested)
            g_state = std::move(m_outer);
    }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

private:
    bool m_nested = false;
    RequestState m_outer;
};

// The body as text: a BOM wins, then the charset the server announced, then the system
// code page.
QString decodeBody(const QByteArray& body, const QString& charset)
{
    const bool bom
        = body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF");
    if (!bom && !charset.isEmpty()) {
        // Windows code pages ("windows-1251", "cp1251") go through the code-page converter.
        static const QRegularExpression codePageName(QStringLiteral("^(?:windows-|cp)(\\d{3,4})$"));
        // "windows-1251" is decoded with code page 1251. Names such as "utf-8" do not match and go
        // to the Qt decoder below.
        const QRegularExpressionMatch m = codePageName.match(charset);
        if (m.hasMatch())
            return DecodeText(body, m.captured(1).toInt());
        QStringDecoder decoder(charset.toLatin1().constData());
        // A charset name that Qt does not know leaves the decoder invalid, and the text then falls
        // through to DecodeText, just as a body with a BOM does.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return DecodeText(body);
}

// The text's lines (broken at CR LF, CR or LF), each ended with CR LF.
QString joinLines(const QString& s)
{
    QString out;
    out.reserve(s.size() + s.size() / 16 + 2);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && s.at(i) != QLatin1Char('\r') && s.at(i) != QLatin1Char('\n'))
            ++i;
        out += QStringView(s).mid(start, i - start);
        // Added for the last line too, whether or not a break ended it: "a" and "a" with an LF
        // both give "a" and CR LF. An empty text stays empty.
        out += kLineBreak;
        if (i < n && s.at(i) == QLatin1Char('\r')) {
            ++i;
            if (i < n && s.at(i) == QLatin1Char('\n'))
                ++i;
        } else if (i < n) {
            ++i; // LF
        }
    }
    return out;
}

// Besides the message the exception carries the status code, so a caller can tell the cases apart
// without reading the text. When the server sent no reason, the code itself is shown, as in "HTTP
// 500".
[[noreturn]] void raiseHttpStatus(const HttpClient& http, const QString& url)
{
    const int code = http.ResultCode();
    QString detail;
    if (code == 404)
        detail = QStringLiteral("Odkaz na data neexistuje.") + QStringLiteral(": ") + url;
    else if (!http.ResultString().isEmpty())
        detail = http.ResultString();
    else
        detail = QStringLiteral("HTTP %1").arg(code);
    throw EExceptionHttpVx(ResStr(ResSynaUtilsVx::ZiskaniDatSeNezdarilo) + kLineBreak + detail, code);
}

[[noreturn]] void raiseConnection(const HttpClient& http)
{
    const QString detail = http.LastError() == HttpSocketError::InvalidAddress
        ? QStringLiteral("Adresa není platná.")
        : http.LastErrorDesc();
    throw EPripojeniError(ResStr(ResVx::PripojeniSeNezdarilo) + kLineBreak + detail);
}

// Shows the limit of the client that ran the request, which for a client passed in by the caller
// may differ from MaxBodySize(). A limit of 1572864 bytes reads as 1.5 MB.
[[noreturn]] void raiseTooLarge(const HttpClient& http, const QString& url)
{
    throw EHttpBodyTooLargeVx(ResStr(ResSynaUtilsVx::ZiskaniDatSeNezdarilo) + kLineBreak
            + QStringLiteral("Odpověď serveru je větší než povolených %1 MB: %2")
                  .arg(QString::number(double(http.MaxBodySize) / (1 << 20), 'g', 4), url),
        http.ResultCode());
}

[[noreturn]] void raiseFileError(const QString& fileName, const QString& reason)
{
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason));
}

} // namespace

// A window already open is not affected, since the factory is asked only while the request has
// none.
HttpProgressFactory SetHttpProgressFactory(HttpProgressFactory factory)
{
    return ProgressFactorySlot::install(std::move(factory));
}

QString ResStr(ResSynaUtilsVx id)
{
    return ResTableText(ResSynaUtilsVxTable(), int(id));
}

ResTable ResSynaUtilsVxTable()
{
    return MakeResTable(kTexts);
}

qint64 THttpVx::MaxBodySize()
{
    return MaxBodySizeSlot::current();
}

qint64 THttpVx::SetMaxBodySize(qint64 ABytes)
{
    // Zero or less brings back the default and does not mean unlimited. The value is copied into
    // each client GetData creates, so a running request keeps its old limit.
    return MaxBodySizeSlot::install(ABytes > 0 ? ABytes : HttpClient::DefaultMaxBodySize);
}

void THttpVx::SettingHttp(HttpClient& HTTP, const TProxyNas& ProxyNas)
{
    // All four fields are overwritten each time, so empty proxy settings also clear a proxy that
    // the caller's client had before.
    HTTP.ProxyHost = ProxyNas.ProxyHost;
    HTTP.ProxyPort = ProxyNas.ProxyPort;
    HTTP.ProxyUser = ProxyNas.ProxyUser;
    HTTP.ProxyPass = ProxyNas.ProxyPass;
}

// The target is chosen in a fixed order: AStream if given, then the file DstFileName, otherwise
// sData. sData is cleared first and stays empty for the other two targets.
bool THttpVx::GetData(const QString& Url, const TProxyNas& ProxyNas, const TSocketStatusHook& AOnSockStatus,
    const QString& DstFileName, QString& sData, QIODevice* AStream, HttpClient* AHttp, int ATimeOutSec,
    const QString& AUserAgent, const THeartbeatHook& AOnHeartbeat)
{
    CheckMainThread();
    sData.clear();
    RequestScope scope;
    std::unique_ptr<HttpClient> own;
    HttpClient* http = AHttp;
    if (!http) {
        own = std::make_unique<HttpClient>();
        own->MaxBodySize = MaxBodySizeSlot::current();
        http = own.get();
        g_state.prijatoKiB4 = 0;
    }
    // Null when the caller passed its own client, since own is then empty. The state refers only
    // to clients created here.
    g_state.http = own.get();

    // An empty argument leaves what the client has, so a caller's client keeps its user agent and
    // hooks. The timeout and the proxy are set on every call.
    if (!AUserAgent.isEmpty())
        http->UserAgent = AUserAgent;
    // Seconds to milliseconds, 60 giving 60000. Above 2147483 seconds the product would overflow
    // an int, so the largest int is used.
    http->TimeoutMs = ATimeOutSec > INT_MAX / 1000 ? INT_MAX : ATimeOutSec * 1000;
    if (AOnSockStatus)
        http->OnStatus = AOnSockStatus;
    if (AOnHeartbeat)
        http->OnHeartbeat = AOnHeartbeat;
    SettingHttp(*http, ProxyNas);

    // A file download goes beside its target and replaces it only when complete; a stream
    // gets the body only once all of it has arrived.
    std::unique_ptr<ReplacingFile> file;
    if (!AStream && !DstFileName.isEmpty()) {
        RemoveReplacingLeftovers(DstFileName);
        file = std::make_unique<ReplacingFile>(DstFileName);
        if (!file->open(QIODevice::WriteOnly))
            raiseFileError(DstFileName, file->errorString());
    }
    struct BodyDeviceScope {
        HttpClient* http;
        ~BodyDeviceScope() { http->BodyDevice = nullptr; }
    } deviceScope{http};
    // Null unless a file is written, and the body is then read from Document(). The guard above is
    // declared after file and so is destroyed before it, which keeps a caller's client from
    // holding a pointer to a file that is gone.
    http->BodyDevice = file.get();

    if (!http->Get(Url)) {
        // An abort is a normal outcome and is reported by the result. It has to be tested first,
        // or a cancelled download would be raised as a connection error.
        if (http->LastError() == HttpSocketError::Aborted)
            return false;
        if (http->LastError() == HttpSocketError::Write && file)
            raiseFileError(DstFileName, file->errorString());
        if (http->LastError() == HttpSocketError::TooLarge)
            raiseTooLarge(*http, Url);
        raiseConnection(*http);
    }
    // Checked before anything is delivered, so an error page never replaces the target file or
    // reaches the stream. Other success codes such as 204 raise as well.
    if (http->ResultCode() != 200)
        raiseHttpStatus(*http, Url);

    if (AStream) {
        const QByteArray& body = http->Document();
        // A short write counts as a failure too, not only a negative result.
        if (AStream->write(body) != body.size())
            throw EInOutError(QStringLiteral("Stream write error. %1").arg(AStream->errorString()));
    } else if (file) {
        // The target is replaced only at this point; each earlier return or exception leaves the
        // file uncommitted.
        if (!file->commit())
            raiseFileError(DstFileName, file->errorString());
    } else {
        sData = joinLines(decodeBody(http->Document(), http->Charset()));
    }
    return true;
}

QString THttpVx::GetText(
    const QString& Url, const TProxyNas& ProxyNas, int ATimeOutSec, const QString& AUserAgent)
{
    QString text;
    // The result is not passed on, so an aborted request gives an empty text. Without a status
    // hook no progress window appears.
    GetData(Url, ProxyNas, {}, QString(), text, nullptr, nullptr, ATimeOutSec, AUserAgent, {});
    return text;
}

bool THttpVx::DownloadFile(const QString& Url, const QString& DstFileName, const TProxyNas& ProxyNas,
    const TSocketStatusHook& AOnSockStatus, bool AShowBtnStorno)
{
    struct ShowBtnScope {
        // The former value comes back on every exit, so a download started from inside another one
        // does not change the outer one's button.
        bool previous;
        ~ShowBtnScope() { g_showBtnStorno = previous; }
    } showBtn{std::exchange(g_showBtnStorno, AShowBtnStorno)};
    // A hook from the caller takes the place of SockStatus, and with it the progress window and
    // its Cancel button, unless that hook calls SockStatus itself.
    const TSocketStatusHook hook = AOnSockStatus ? AOnSockStatus : TSocketStatusHook(&THttpVx::SockStatus);
    QString unused;
    return GetData(Url, ProxyNas, hook, DstFileName, unused, nullptr, nullptr, 60, QString(), {});
}

void THttpVx::SockStatus(HttpClient& Sender, HttpSocketEvent Reason, const QString& Value)
{
    // After a cancel, events that still arrive are ignored; otherwise they would open a new
    // window.
    if (g_state.storno || Reason != HttpSocketEvent::ReadCount)
        return;
    const qint64 bytes = Value.toLongLong();
    // 10000 / 1024 shortened is 625 / 64, so 1536 bytes add 15000 units, which is 1.5 KiB.
    if (bytes > 0)
        g_state.prijatoKiB4 += roundDivEven(bytes * 625, 64); // bytes / 1024 KiB, four decimals
    const qint64 announced = Sender.DownloadSize();
    // The first read opens the window and later reads move it. The size is given in KiB, the same
    // unit as the position.
    if (!g_state.progress) {
        if (const HttpProgressFactory& factory = ProgressFactorySlot::current())
            g_state.progress = factory(clampInt(announced / 1024), QStringLiteral("Probíhá stahování"),
                ResStr(ResVx::CekejteProsimTecky), g_showBtnStorno);
    } else {
        // A maximum of 0 means that no size of at least 1 KiB was announced when the window
        // opened, so it is taken again from the client.
        if (g_state.progress->Max() == 0)
            g_state.progress->SetMax(clampInt(roundDivEven(announced, 1024)));
        g_state.progress->SetPosition(clampInt(roundDivEven(g_state.prijatoKiB4, 10000)));
    }
    // Asked at every read, so Cancel takes effect with the next data that arrives. The flag is set
    // and the window freed before Abort, so events raised by the abort find the request already
    // cancelled.
    if (g_state.progress && g_state.progress->Storno()) {
        g_state.storno = true;
        g_state.progress.reset();
        Abort();
    }
}
