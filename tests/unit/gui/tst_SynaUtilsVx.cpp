// The HTTP helper against small servers on 127.0.0.1 run by the test itself: text with its
// line breaks and charsets, error statuses, downloads that replace a file only when complete,
// streams, time-outs, connection failures, the proxy, the progress and its Cancel, the
// heartbeat abort and the progress controller behind the built-in progress.

#include "ApplicationObjectTestMain.h"
#include "HttpTestServer.h"
#include "RecordingProgressBar.h"
#include "SeamScope.h"
#include "SynaUtilsVx.h"
#include "SynaUtilsVxGui.h"
#include "uProgressBarVx.h"
#include "core/CodePage.h"
#include "core/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace HttpTest;

// Accepts the request and stays silent until the server stops.
void neverAnswer(Conn& c, const QByteArray&, const std::atomic_bool& stop)
{
    c.idle(stop);
}

// Announces 100000 bytes, sends 40000 and closes the connection.
void cutMidway(Conn& c, const QByteArray&, const std::atomic_bool&)
{
    // The announced length is what makes the early close detectable: 60000 of the 100000 bytes are
    // still owed when the handler returns.
    c.write(head("200 OK", {}, 100000));
    c.write(QByteArray(40000, 'x'));
}

// Builds a repeatable body in which neighbouring 256-byte blocks differ, so lost or swapped blocks
// show up in a comparison. The i / 251 term breaks the period: byte 0 is 0, but byte 256 is (1792
// + 1) & 0xff = 1. From 76 bytes up the body also holds LF (i = 38 gives 266 & 0xff = 10) and CR
// (i = 75 gives 525 & 0xff = 13), which a text conversion would alter.
QByteArray binaryBody(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// A file that can't be opened yields the marker "<missing>" and not an empty array, so a
// comparison tells a missing file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY returns from the function it stands in, so this helper must return void; a failure is
// recorded for the running test but leaves only the helper. The file is flushed and closed when f
// goes out of scope, before the caller starts a download.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A recording download progress.
struct ProgressLog {
    // Counted separately so that a test can check that the progress was made once and also
    // released once.
    int created = 0;
    int destroyed = 0;
    // The maximum passed to the factory. It starts at -1 because 0 is a real value here, the one
    // given when the server announces no size.
    int createMax = -1;
    QString label, caption;
    bool showStorno = false;
    QList<int> positions;
    // The current maximum: set from the factory's argument and overwritten by SetMax, so it can
    // move away from createMax during a download.
    int max = 0;
    int stornoAfter = -1; // Cancel once this many positions were set (-1: never)
};

// Writes everything to a log outside itself, because the download owns this object through a
// unique_ptr and has destroyed it by the time the test looks at the results. The log must outlive
// it.
class FakeProgress : public IHttpProgress {
public:
    explicit FakeProgress(ProgressLog& log) : m_log(log) { }
    ~FakeProgress() override { ++m_log.destroyed; }
    int Max() const override { return m_log.max; }
    void SetMax(int AValue) override { m_log.max = AValue; }
    void SetPosition(int AValue) override { m_log.positions << AValue; }
    bool Storno() const override
    {
        // Cancel depends on how many positions have been set, not on time, which keeps the tests
        // repeatable: with stornoAfter = 1 the answer is false until the first SetPosition and
        // true from then on.
        return m_log.stornoAfter >= 0 && m_log.positions.size() >= m_log.stornoAfter;
    }

private:
    ProgressLog& m_log;
};

// Makes downloads report to a FakeProgress while the scope lives. The installed factory captures
// this, so the object must stay where it was made: a copy or a move would leave the factory
// writing to the old one.
struct ProgressScope {
    // Declared before the installed factory on purpose: members are destroyed in reverse order, so
    // the log is still there when the factory's scope ends.
    ProgressLog log;
    SeamScope installed = InstallForScope(SetHttpProgressFactory,
        HttpProgressFactory([this](int max, const QString& label, const QString& caption, bool showStorno) {
            ++log.created;
            log.createMax = max;
            // Max() answers from this field, so it has to start at the value the factory was
            // given, as a real progress would.
            log.max = max;
            log.label = label;
            log.caption = caption;
            log.showStorno = showStorno;
            return std::unique_ptr<IHttpProgress>(std::make_unique<FakeProgress>(log));
        }));
};

// The ways a connection can fail before any HTTP answer exists. The values travel through the test
// table as int and are cast back in connectionFailure.
enum class Failure { Refused, InvalidScheme, ControlChars, Empty };

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once for each row
// of that table. Servers and temporary folders are made inside the test, so every row starts with
// an empty request list and an empty folder.
class tst_SynaUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The row "code page without charset" depends on it: the
    // bytes F8 9E read as "řž" only in code page 1250.
    void initTestCase() { SetSystemCodePage(1250); }

    // In the expected texts every line ends with CR LF, the last one too, whichever break the
    // server sent; only an empty body gives an empty text.
    void getTextLines_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no final break") << QByteArray("a\nb") << QByteArray() << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray()
                                    << QStringLiteral("a\r\nb\r\n");
        // Mixes three kinds of break: "a" ends with CR LF, the LF after it closes an empty line,
        // "b" ends with a lone CR and "c" with nothing. That makes four lines, each given CR LF.
        QTest::newRow("lone CR, empty line")
            << QByteArray("a\r\n\nb\rc") << QByteArray() << QStringLiteral("a\r\n\r\nb\r\nc\r\n");
        QTest::newRow("empty body") << QByteArray() << QByteArray() << QString();
        QTest::newRow("announced UTF-8")
            << QByteArray("Příliš žluťoučký\n") << QByteArray("text/plain; charset=\"UTF-8\"")
            << QStringLiteral("Příliš žluťoučký\r\n");
        QTest::newRow("code page without charset")
            << QByteArray("\xF8\x9E") << QByteArray("text/plain") << QStringLiteral("řž\r\n");
        // The charset in the header has to beat the system code page: in 1250 the first byte, CF,
        // would be "Ď" and not "П".
        QTest::newRow("announced code page")
            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << QByteArray("text/html; charset=windows-1251")
            << QStringLiteral("Привет\r\n");
        // The header and the byte order mark disagree. C5 99 is "ř" in UTF-8 but two characters in
        // windows-1250, so the expected single letter proves that the mark decided, and that the
        // mark itself was dropped from the text.
        QTest::newRow("BOM wins") << QByteArray("\xEF\xBB\xBF\xC5\x99")
                                  << QByteArray("text/plain; charset=windows-1250")
                                  << QStringLiteral("ř\r\n");
    }
    void getTextLines()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        // Rows with an empty content type send no such header at all, rather than one with an
        // empty value.
        const QByteArray extra
            = contentType.isEmpty() ? QByteArray() : "Content-Type: " + contentType + "\r\n";
        TestServer server(answer("200 OK", body, extra));
        QCOMPARE(THttpVx::GetText(server.url(QStringLiteral("/t")), TProxyNas{}, 5, QString()), expected);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().startsWith("GET /t HTTP/1.1\r\n"));
    }

    void userAgentStaysOneHeader()
    {
        TestServer server(answer("200 OK", "ok"));
        THttpVx::GetText(
            server.url(QStringLiteral("/")), TProxyNas{}, 5, QStringLiteral("KavrelTest/1\r\nX-Injected: 1"));
        // value(0) gives an empty array when no request arrived, so the check below fails with a
        // message where first() would stop the program.
        const QByteArray request = server.requests().value(0);
        // CR and LF are each replaced by one space, hence the two spaces before "X-Injected": the
        // rest of the text stays inside the User-Agent value and starts no header line of its own.
        QVERIFY2(request.contains("\r\nUser-Agent: KavrelTest/1  X-Injected: 1\r\n"), request.constData());
        QVERIFY(!request.contains("\r\nX-Injected"));
    }

    void errorStatus_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("detail");
        QTest::newRow("404 names the URL")
            << QByteArray("404 Not Found") << 404 << QStringLiteral("Odkaz na data neexistuje.: %1");
        QTest::newRow("500 status text")
            << QByteArray("500 Internal Server Error") << 500 << QStringLiteral("Internal Server Error");
        // The Location header rides along in the status line's text, because the handler is given
        // just that line and a body.
        QTest::newRow("redirect is not followed")
            << QByteArray("302 Found\r\nLocation: /elsewhere") << 302 << QStringLiteral("Found");
        // With no reason phrase to show, the message falls back to "HTTP " and the number.
        QTest::newRow("no status text") << QByteArray("503") << 503 << QStringLiteral("HTTP 503");
    }
    void errorStatus()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(int, code);
        QFETCH(QString, detail);
        TestServer server(answer(statusLine, "error page"));
        const QString url = server.url(QStringLiteral("/data.txt"));
        try {
            THttpVx::GetText(url, TProxyNas{}, 5, QString());
            QFAIL("no exception");
        } catch (const EExceptionHttpVx& e) {
            QCOMPARE(e.HttpResult(), code);
            // The placeholder is filled with replace() because only the 404 row has a %1; arg()
            // would print a warning for the rows without one.
            QCOMPARE(e.message(),
                QStringLiteral("Získání dat ze serveru se nezdařilo.\r\n")
                    + QString(detail).replace(QStringLiteral("%1"), url));
        }
        // A followed redirect or a repeated attempt would show here as a second request.
        QCOMPARE(server.requests().size(), 1);
    }

    void downloadReplacesFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("data.bin"));
        writeFile(target, "old content");
        const QByteArray body = binaryBody(200000);
        // Announced as text although the body is binary: a download to a file must store the bytes
        // as they came, without the line break and charset handling that GetText applies.
        TestServer server(answer("200 OK", body, "Content-Type: text/plain\r\n"));
        QVERIFY(THttpVx::DownloadFile(server.url(QStringLiteral("/d")), target, TProxyNas{}, {}, false));
        QCOMPARE(readFile(target), body);
        // The old file must be replaced and nothing may be left beside it, such as a partly
        // written file under another name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.bin")});
    }

    void failedDownloadKeepsOldFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("cut mid-way") << 0;
        QTest::newRow("404") << 1;
        QTest::newRow("time-out after the head") << 2;
    }
    // Whatever goes wrong, the old file keeps its content and stays the only file in the folder.
    // Kind 1 must raise the HTTP status error, kinds 0 and 2 the connection error.
    void failedDownloadKeepsOldFile()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("data.bin"));
        writeFile(target, "old content");
        TestServer::Handler handler = cutMidway;
        if (kind == 1)
            handler = answer("404 Not Found", "missing");
        if (kind == 2) {
            handler = [](Conn& c, const QByteArray&, const std::atomic_bool& stop) {
                // Sends 10 of 1000 announced bytes and then falls silent, so the download has
                // already begun when the time-out of 1 given to GetData ends it.
                c.write(head("200 OK", {}, 1000) + QByteArray(10, 'x'));
                c.idle(stop);
            };
        }
        TestServer server(handler);
        QString text;
        bool raised = false;
        try {
            THttpVx::GetData(server.url(QStringLiteral("/d")), TProxyNas{}, {}, target, text, nullptr,
                nullptr, 1, QString(), {});
        } catch (const EPripojeniError& e) {
            // Set only for the kinds that should end this way, so an exception of the wrong type
            // fails the test just as a missing one does.
            raised = kind != 1;
            QVERIFY(e.message().startsWith(QStringLiteral("Připojení k serveru se nezdařilo.")));
        } catch (const EExceptionHttpVx& e) {
            raised = kind == 1 && e.HttpResult() == 404;
        }
        QVERIFY(raised);
        QCOMPARE(readFile(target), QByteArray("old content"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.bin")});
    }

    // When both a stream and a file name are given, the body goes to the stream and no file is
    // made. It is added behind what the stream already holds.
    void streamWinsOverFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("never.bin"));
        const QByteArray body = binaryBody(70000);
        TestServer server(answer("200 OK", body));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        buffer.write("prefix:");
        // Starts with content so that the check below proves the call empties the text, not merely
        // that it leaves it alone.
        QString text = QStringLiteral("stale");
        QVERIFY(THttpVx::GetData(server.url(QStringLiteral("/s")), TProxyNas{}, {}, target, text, &buffer,
            nullptr, 5, QString(), {}));
        QCOMPARE(buffer.data(), QByteArray("prefix:") + body);
        QVERIFY(text.isEmpty());
        QVERIFY(!QFile::exists(target));
    }

    // The server delivers 40000 bytes before it closes, yet none may reach the buffer: the stream
    // gets data only once the body is complete.
    void streamUntouchedOnFailure()
    {
        TestServer server(cutMidway);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString text;
        QVERIFY_THROWS_EXCEPTION(EPripojeniError,
            THttpVx::GetData(server.url(QStringLiteral("/s")), TProxyNas{}, {}, QString(), text, &buffer,
                nullptr, 5, QString(), {}));
        QVERIFY(buffer.data().isEmpty());
    }

    // A body held in memory (text or stream) is bounded: beyond the limit, announced or not,
    // the call raises a clear error and the stream stays untouched; a file download is not
    // bounded (it goes to disk).
    void bodyHeldInMemoryIsBounded_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("into"); // 0 text, 1 stream, 2 file
        QTest::addColumn<bool>("refused");
        // The limit itself is still allowed: under the 1 MiB set by the test, 1048576 bytes pass
        // and the next row's 1048577 are refused.
        QTest::newRow("text within") << (1 << 20) << true << 0 << false;
        QTest::newRow("text announced beyond") << (1 << 20) + 1 << true << 0 << true;
        // Nothing is announced here, so the size can only be noticed while the body is arriving.
        QTest::newRow("text arriving beyond") << (3 << 20) << false << 0 << true;
        QTest::newRow("stream beyond") << (3 << 20) << true << 1 << true;
        QTest::newRow("file beyond") << (3 << 20) << true << 2 << false;
    }
    void bodyHeldInMemoryIsBounded()
    {
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(int, into);
        QFETCH(bool, refused);
        // Checks the default of 64 MiB (67108864 bytes) before lowering it, which also shows that
        // an earlier row's limit did not stay behind.
        QCOMPARE(THttpVx::MaxBodySize(), qint64(64) << 20);
        const auto limit = InstallForScope(THttpVx::SetMaxBodySize, qint64(1) << 20);
        const QByteArray body(size, 'a');
        TestServer server(answer("200 OK", body, {}, announced));
        const QString url = server.url(QStringLiteral("/big"));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.txt"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString text;
        QString error;
        try {
            THttpVx::GetData(url, TProxyNas{}, {}, into == 2 ? target : QString(), text,
                into == 1 ? &buffer : nullptr, nullptr, 5, QString(), {});
        } catch (const EHttpBodyTooLargeVx& e) {
            error = e.message();
            // The server did answer with success; it is the size alone that makes the call fail,
            // and the exception keeps the real status.
            QCOMPARE(e.HttpResult(), 200);
        }
        // Works both ways: a row that should be refused must raise, and one that should pass must
        // not.
        QCOMPARE(!error.isEmpty(), refused);
        if (refused) {
            QCOMPARE(error,
                QStringLiteral("Získání dat ze serveru se nezdařilo.\r\n"
                               "Odpověď serveru je větší než povolených 1 MB: ")
                    + url);
            QVERIFY(text.isEmpty());
            QVERIFY(buffer.data().isEmpty());
        } else if (into == 2) {
            QCOMPARE(readFile(target), body);
        } else {
            // The limit counts the body as received. The row of exactly 1048576 bytes therefore
            // returns 1048578 characters, since its single line gains a CR LF.
            QCOMPARE(text, QString::fromLatin1(body) + QStringLiteral("\r\n"));
        }
    }

    void timeOutWhenServerNeverAnswers()
    {
        TestServer server(neverAnswer);
        QElapsedTimer timer;
        timer.start();
        try {
            THttpVx::GetText(server.url(QStringLiteral("/slow")), TProxyNas{}, 1, QString());
            QFAIL("no exception");
        } catch (const EPripojeniError& e) {
            // The message has two lines, the general one and the cause. The cause must be present
            // and must not blame the address, which is valid here.
            const QStringList lines = e.message().split(QStringLiteral("\r\n"));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.at(0), ResStr(ResVx::PripojeniSeNezdarilo));
            QVERIFY(!lines.at(1).isEmpty());
            QVERIFY(lines.at(1) != QStringLiteral("Adresa není platná."));
        }
        // The time-out passed is 1; the wide bound leaves room for a loaded machine and still
        // catches a call that hangs.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    void connectionFailure_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("invalidAddress");
        QTest::newRow("refused") << int(Failure::Refused) << false;
        QTest::newRow("not http") << int(Failure::InvalidScheme) << true;
        QTest::newRow("control characters") << int(Failure::ControlChars) << true;
        QTest::newRow("empty") << int(Failure::Empty) << true;
    }
    void connectionFailure()
    {
        QFETCH(int, failure);
        QFETCH(bool, invalidAddress);
        // Takes a free local port by listening on it and closes the socket at once, so the port is
        // known and nothing answers there.
        quint16 closedPort = 0;
        ::close(listenLocal(closedPort));
        QString url;
        switch (Failure(failure)) {
        case Failure::Refused: url = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort); break;
        case Failure::InvalidScheme: url = QStringLiteral("file:///etc/hostname"); break;
        case Failure::ControlChars:
            // Points at the closed port as well: if the address were let through, the failure
            // would be a refused connection with another detail text, and the comparison below
            // would notice.
            url = QStringLiteral("http://127.0.0.1:%1/a\r\nX: y").arg(closedPort);
            break;
        case Failure::Empty: break;
        }
        try {
            THttpVx::GetText(url, TProxyNas{}, 5, QString());
            QFAIL("no exception");
        } catch (const EPripojeniError& e) {
            // Everything after the first CR LF, that is, the cause without the general line.
            const QString detail = e.message().section(QStringLiteral("\r\n"), 1);
            QVERIFY(e.message().startsWith(ResStr(ResVx::PripojeniSeNezdarilo) + QStringLiteral("\r\n")));
            QCOMPARE(detail == QStringLiteral("Adresa není platná."), invalidAddress);
            QVERIFY(!detail.isEmpty());
        }
    }

    void untrustedCertificateIsRefused()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("the openssl program is not installed (tools/packages.txt)");
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("k.pem"));
        const QString cert = dir.filePath(QStringLiteral("c.pem"));
        QProcess req;
        req.start(openssl,
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                QStringLiteral("/CN=127.0.0.1")});
        QVERIFY(req.waitForFinished(20000));
        QCOMPARE(req.exitCode(), 0);

        // A self-signed TLS server on an ephemeral port; it names the port once it listens.
        QProcess server;
        // Joins both output channels, so the line naming the port is found whichever one openssl
        // writes it to.
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(openssl,
            {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                QStringLiteral("-cert"), cert, QStringLiteral("-key"), key, QStringLiteral("-www"),
                QStringLiteral("-naccept"), QStringLiteral("1")});
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        static const QRegularExpression acceptLine(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch m;
        // The whole output collected so far is searched on each turn, because other lines may come
        // before the port. Each wait lasts at most 100 ms, and the loop gives up after 20 seconds.
        while (!(m = acceptLine.match(QString::fromLatin1(output))).hasMatch() && timer.elapsed() < 20000) {
            server.waitForReadyRead(100);
            output += server.readAll();
        }
        QVERIFY2(m.hasMatch(), output.constData());

        try {
            THttpVx::GetText(
                QStringLiteral("https://127.0.0.1:%1/").arg(m.captured(1)), TProxyNas{}, 5, QString());
            QFAIL("an untrusted certificate was accepted");
        } catch (const EPripojeniError& e) {
            // The word shows that the certificate caused the failure; a server that was not
            // running would raise the same exception type with another cause.
            QVERIFY2(e.message().contains(QStringLiteral("certificate")), qPrintable(e.message()));
        }
        server.kill();
        server.waitForFinished(5000);
    }

    void proxyCarriesRequestAndCredentials()
    {
        // The target really runs and would answer "direct", so a request that went round the proxy
        // would succeed and be seen, not just fail.
        TestServer target(answer("200 OK", "direct"));
        TestServer proxy(answer("200 OK", "via proxy"));
        TProxyNas nas;
        nas.ProxyHost = QStringLiteral("127.0.0.1");
        nas.ProxyPort = QString::number(proxy.port());
        nas.ProxyUser = QStringLiteral("uživatel");
        // Has a colon and an accented letter on purpose. Basic credentials are split at the first
        // colon, so one in the password is allowed, and the text must be UTF-8 before it is
        // encoded in Base64.
        nas.ProxyPass = QStringLiteral("tajné:heslo");
        const QString url = target.url(QStringLiteral("/doc"));
        QCOMPARE(THttpVx::GetText(url, nas, 5, QString()), QStringLiteral("via proxy\r\n"));
        QVERIFY(target.requests().isEmpty());
        const QByteArray request = proxy.requests().value(0);
        // A request to a proxy names the full URL, not only the path. This is the first request
        // received, so the credentials checked below are sent without waiting for the proxy to
        // ask.
        QVERIFY2(request.startsWith("GET " + url.toUtf8() + " HTTP/1.1\r\n"), request.constData());
        const QByteArray credentials = QStringLiteral("uživatel:tajné:heslo").toUtf8().toBase64();
        QVERIFY2(
            request.contains("\r\nProxy-Authorization: Basic " + credentials + "\r\n"), request.constData());
    }

    void noProxyIgnoresEnvironment()
    {
        TestServer target(answer("200 OK", "direct"));
        TestServer proxy(answer("200 OK", "via proxy"));
        // A null array means the variable was not set, an empty one that it was set to nothing;
        // the restore below needs that difference.
        const QByteArray saved = qgetenv("http_proxy");
        qputenv("http_proxy", proxy.url(QString()).toUtf8());
        // The result is kept and compared only after the variable is restored, because a failing
        // QCOMPARE leaves the function at once.
        const QString text = THttpVx::GetText(target.url(QStringLiteral("/doc")), TProxyNas{}, 5, QString());
        if (saved.isNull())
            qunsetenv("http_proxy");
        else
            qputenv("http_proxy", saved);
        QCOMPARE(text, QStringLiteral("direct\r\n"));
        QVERIFY(proxy.requests().isEmpty());
    }

    // Progress counts in KiB: 5 * 1024 * 1024 bytes give a maximum of 5120. Without an announced
    // size the maximum stays 0, but the position still advances, to 300 for 300 * 1024 bytes.
    void downloadProgress_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("createMax");
        QTest::addColumn<int>("finalMax");
        QTest::addColumn<int>("finalPosition");
        QTest::newRow("5 MiB announced") << 5 * 1024 * 1024 << true << 5120 << 5120 << 5120;
        QTest::newRow("size not announced") << 300 * 1024 << false << 0 << 0 << 300;
    }
    void downloadProgress()
    {
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(int, createMax);
        QFETCH(int, finalMax);
        QFETCH(int, finalPosition);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.bin"));
        const QByteArray body = binaryBody(size);
        TestServer server(answer("200 OK", body, {}, announced));
        ProgressScope progress;
        QVERIFY(THttpVx::DownloadFile(server.url(QStringLiteral("/big")), target, TProxyNas{}, {}, true));
        QCOMPARE(readFile(target).size(), size);
        QCOMPARE(progress.log.created, 1);
        QCOMPARE(progress.log.destroyed, 1);
        QCOMPARE(progress.log.createMax, createMax);
        QCOMPARE(progress.log.max, finalMax);
        QCOMPARE(progress.log.label, QStringLiteral("Probíhá stahování"));
        QCOMPARE(progress.log.caption, QStringLiteral("Čekejte prosím..."));
        QVERIFY(progress.log.showStorno);
        QVERIFY(!progress.log.positions.isEmpty());
        QCOMPARE(progress.log.positions.last(), finalPosition);
        // The position may stand still but never go back.
        QVERIFY(std::is_sorted(progress.log.positions.begin(), progress.log.positions.end()));
    }

    void cancelDiscardsDownload()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.bin"));
        writeFile(target, "old content");
        TestServer server(answer("200 OK", binaryBody(2 * 1024 * 1024)));
        ProgressScope progress;
        // Must be set before the download starts; Cancel is then reported right after the first
        // position, well before the 2 MiB are complete.
        progress.log.stornoAfter = 1;
        QVERIFY_THROWS_EXCEPTION(EAbort,
            THttpVx::DownloadFile(server.url(QStringLiteral("/big")), target, TProxyNas{}, {}, false));
        // The last argument of DownloadFile, false here, only decides whether a Cancel button is
        // asked for; a progress that reports Cancel still stops the download.
        QVERIFY(!progress.log.showStorno);
        QCOMPARE(progress.log.destroyed, 1);
        QCOMPARE(readFile(target), QByteArray("old content"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.bin")});
    }

    // A caller's own status hook takes the place of the progress: the factory is never called,
    // although the last argument asks for a Cancel button.
    void ownStatusHookReplacesProgress()
    {
        QTemporaryDir dir;
        const QByteArray body = binaryBody(150000);
        TestServer server(answer("200 OK", body));
        ProgressScope progress;
        qint64 counted = 0;
        const THttpVx::TSocketStatusHook hook
            = [&counted](HttpClient&, HttpSocketEvent reason, const QString& value) {
                  // Each ReadCount event carries the bytes of one read, not a running total, so
                  // they have to be added up. The sum equals the body alone, without the response
                  // head.
                  if (reason == HttpSocketEvent::ReadCount)
                      counted += value.toLongLong();
              };
        QVERIFY(THttpVx::DownloadFile(server.url(QStringLiteral("/d")), dir.filePath(QStringLiteral("d.bin")),
            TProxyNas{}, hook, true));
        QCOMPARE(counted, qint64(body.size()));
        QCOMPARE(progress.log.created, 0);
    }

    // An abort from the heartbeat is the caller's own decision, so GetData returns false and
    // raises nothing. The server sends only the head, which leaves the call waiting until the
    // second beat aborts it.
    void heartbeatAbortReturnsFalse()
    {
        TestServer server([](Conn& c, const QByteArray&, const std::atomic_bool& stop) {
            c.write(head("200 OK", {}, 1000));
            c.idle(stop);
        });
        // Passing its own client lets the test read the client's state after the call.
        HttpClient client;
        int beats = 0;
        QString text = QStringLiteral("stale");
        QElapsedTimer timer;
        timer.start();
        const bool ok = THttpVx::GetData(server.url(QStringLiteral("/hb")), TProxyNas{}, {}, QString(), text,
            nullptr, &client, 30, QStringLiteral("Agent/2"), [&beats](HttpClient& sender) {
                if (++beats >= 2)
                    sender.Abort();
            });
        QVERIFY(!ok);
        QVERIFY(text.isEmpty());
        QCOMPARE(client.LastError(), HttpSocketError::Aborted);
        QCOMPARE(client.UserAgent, QStringLiteral("Agent/2"));
        // The caller's client lives on after the call, so it must not keep a pointer to a device
        // that was used for this body.
        QVERIFY(client.BodyDevice == nullptr);
        // Well under the time-out of 30, so it was the abort that ended the wait.
        QVERIFY(timer.elapsed() < 15000);
    }

    void builtInProgressDrivesController()
    {
        auto barClass = InstallForScope(SetProgressBarClass, &ProgressBarClassOf<TRecordingBar>());
        InstallSynaUtilsVxGuiHooks();
        // The hooks installed above replace the progress factory for the whole program; this
        // clears it again at the end of the test, also when a check fails and returns early.
        SeamScope restore([] { SetHttpProgressFactory(nullptr); });
        QTemporaryDir dir;
        TestServer server(answer("200 OK", binaryBody(5 * 1024 * 1024)));
        QVERIFY(THttpVx::DownloadFile(server.url(QStringLiteral("/big")),
            dir.filePath(QStringLiteral("big.bin")), TProxyNas{}, {}, true));
        // Read after the download, when the bar may be gone, which is why the record is static.
        // Both values are in KiB: 5 MiB / 1024 = 5120.
        QCOMPARE(BarRecord::max, 5120);
        QCOMPARE(BarRecord::position, 5120);
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_SynaUtilsVx)

#include "tst_SynaUtilsVx.moc"
