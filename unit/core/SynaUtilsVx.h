#pragma once
// The library's HTTP helper: one call fetches the text of a URL or downloads it into a file
// or a stream, through an optional proxy, with a progress window for downloads. A status
// other than 200 raises EExceptionHttpVx, a failed connection EPripojeniError.
//
//   QString text = THttpVx::GetText(url, TProxyNas{}, 30, QString());
//   THttpVx::DownloadFile(url, fileName, proxy, {}, true);
//
// Main thread only, one request at a time. A file is written beside its target and renamed
// over it only once the whole download has arrived.

#include "SynaUtilsVxClient.h"
#include "SysUtilsVx.h"
#include "uResVx.h"
#include "core/Exceptions.h"

#include <QString>
#include <functional>
#include <memory>

class QIODevice;

// The proxy settings a caller passes; the password is used for the call only.
struct TProxyNas {
    QString ProxyHost; // empty: no proxy
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;
    int Auth = 0; // authentication kind (not used)
};

// The server answered with a status other than 200.
class EExceptionHttpVx : public Exception {
public:
    EExceptionHttpVx(const QString& Msg, int AHttpResult) : Exception(Msg), FHttpResult(AHttpResult) { }
    QString className() const override { return QStringLiteral("EExceptionHttpVx"); }
    int HttpResult() const noexcept { return FHttpResult; }

private:
    int FHttpResult;
};

// The server's answer is larger than a body the helper holds in memory may be
// (THttpVx::MaxBodySize); HttpResult is the answer's status.
class EHttpBodyTooLargeVx : public EExceptionHttpVx {
public:
    using EExceptionHttpVx::EExceptionHttpVx;
    QString className() const override { return QStringLiteral("EHttpBodyTooLargeVx"); }
};

// The connection to the server failed.
KV_DECLARE_EXCEPTION(EPripojeniError, Exception)

// The download progress as the helper drives it (the progress controller behind it).
class IHttpProgress {
public:
    virtual ~IHttpProgress() = default;
    virtual int Max() const = 0;
    virtual void SetMax(int AValue) = 0;
    virtual void SetPosition(int AValue) = 0;
    // True once the user pressed Cancel.
    virtual bool Storno() const = 0;
};
// Makes the download's progress controller: maximum, header, caption, whether a Cancel
// button shows. The progress window installs one (InstallSynaUtilsVxGuiHooks); without one a
// download shows no progress.
using HttpProgressFactory = std::function<std::unique_ptr<IHttpProgress>(
    int max, const QString& label, const QString& caption, bool showStorno)>;
HttpProgressFactory SetHttpProgressFactory(HttpProgressFactory factory);

class THttpVx {
public:
    THttpVx() = delete;

    using TSocketStatusHook = HttpClient::SocketStatusHook;
    using THeartbeatHook = HttpClient::HeartbeatHook;

    // One GET request. With DstFileName or AStream the body goes there (the stream wins);
    // otherwise into sData as lines joined with CR LF. AHttp: the caller's client (else the
    // call makes its own). ATimeOutSec: the limit for connecting and for silence. True on
    // status 200; false when the connection was aborted on purpose (Abort from a hook).
    static bool GetData(const QString& Url, const TProxyNas& ProxyNas, const TSocketStatusHook& AOnSockStatus,
        const QString& DstFileName, QString& sData, QIODevice* AStream, HttpClient* AHttp, int ATimeOutSec,
        const QString& AUserAgent, const THeartbeatHook& AOnHeartbeat);
    // The body of Url as text.
    static QString GetText(
        const QString& Url, const TProxyNas& ProxyNas, int ATimeOutSec, const QString& AUserAgent);
    // Url into the file DstFileName (60 s time-out); without AOnSockStatus the built-in
    // progress shows, with a Cancel button when AShowBtnStorno.
    static bool DownloadFile(const QString& Url, const QString& DstFileName, const TProxyNas& ProxyNas,
        const TSocketStatusHook& AOnSockStatus, bool AShowBtnStorno);
    // The most a text or stream body may hold, in bytes: the body is held in memory until it
    // is complete, so a larger one raises EHttpBodyTooLargeVx instead (a file download is not
    // bounded). Applies to the clients the calls make; a caller's own client keeps its own
    // HttpClient::MaxBodySize. SetMaxBodySize returns the previous value; 0 or less restores
    // the default (64 MiB).
    static qint64 MaxBodySize();
    static qint64 SetMaxBodySize(qint64 ABytes);
    // Copies host, port, user and password into the client's proxy settings.
    static void SettingHttp(HttpClient& HTTP, const TProxyNas& ProxyNas);
    // The built-in progress display: counts the body blocks read into the progress window.
    static void SockStatus(HttpClient& Sender, HttpSocketEvent Reason, const QString& Value);
};

// This unit's messages.
enum class ResSynaUtilsVx : int {
    ZiskaniDatSeNezdarilo = 64260, // "Získání dat ze serveru se nezdařilo."
};
QString ResStr(ResSynaUtilsVx id);
ResTable ResSynaUtilsVxTable();
