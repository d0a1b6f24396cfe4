// Screen settings, scaling, key state, mail hand-off, glyphs, text measuring, balloon and
// the other UI utilities.
#include "AppUtilsVx.h"
#include "DialogAnswerer.h"
#include "SeamScope.h"
#include "StylesVx.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"
#include "uFormVx.h"
#include "gui/FormStateStore.h"
#include "gui/KeyState.h"
#include "gui/MailHandoff.h"
#include "gui/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {
// Restores the user DPI when a test changed it.
struct DpiScope {
    // The initializer list reads the current DPI before the body replaces it. The value is shared
    // by the whole program, so without restoring it one test would change the sizes expected by
    // the next.
    explicit DpiScope(int dpi) : old(TScreenVx::UserDPI()) { TScreenVx::SetUserDPI(dpi); }
    ~DpiScope() { TScreenVx::SetUserDPI(old); }
    int old;
};

// Mixes characters with a meaning in URLs (& # % + = ?), in a shell (quotes, $, backtick,
// semicolon), a CR LF pair and accented letters. A step that skips or doubles an encoding changes
// the text, and the comparison fails.
const QString kTricky
    = QStringLiteral("Tom & Jerry #1 100% a+b=c ?x=y\r\nline two \"q\" 'a' $HOME `id` ; ěšč");
} // namespace

// Screen settings, the main form, the key state and the mail and URL providers are shared by the
// whole program. The tests therefore put back what they replace, either through a scope object or
// by hand at their end.
class TestAppUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected value is value * dpi / 96, or value * 96 / dpi for the inverse. Exact halves go
    // to the even neighbour: at 144 DPI, 25 gives 37.5 and then 38, while 3 gives 4.5 and then 4.
    void scaleValue_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<int>("expected");
        QTest::newRow("96") << 96 << 25 << false << 25;
        QTest::newRow("120: 31.25") << 120 << 25 << false << 31;
        QTest::newRow("144: 37.5 to even") << 144 << 25 << false << 38;
        QTest::newRow("144: 4.5 to even") << 144 << 3 << false << 4;
        QTest::newRow("144: 1.5 to even") << 144 << 1 << false << 2;
        // Negative values mirror the positive ones: -37.5 goes to -38 and -31.25 to -31.
        QTest::newRow("144: -37.5 to even") << 144 << -25 << false << -38;
        QTest::newRow("120: -31.25") << 120 << -25 << false << -31;
        // The inverse brings a scaled size back to 96 DPI: 25 * 96 / 120 = 20.
        QTest::newRow("120 inverse") << 120 << 25 << true << 20;
        QTest::newRow("144 inverse 3 -> 2") << 144 << 3 << true << 2;
        QTest::newRow("144 inverse 9 -> 6") << 144 << 9 << true << 6;
        QTest::newRow("zero") << 144 << 0 << false << 0;
    }

    void scaleValue()
    {
        QFETCH(int, dpi);
        QFETCH(int, value);
        QFETCH(bool, inverse);
        QFETCH(int, expected);
        DpiScope scope(dpi);
        // The false in the middle selects the user's DPI, which the scope has just set, and not
        // that of the screen.
        QCOMPARE(ScaleValue(value, false, inverse), expected);
    }

    void scaleValueByScreen()
    {
        // A user DPI of 144 would turn 100 into 150. It is set here to show that scaling by the
        // screen ignores it and follows ScreenPixelsPerInch alone.
        DpiScope scope(144);
        const double f = ScreenPixelsPerInch() / 96.0;
        QCOMPARE(ScaleValue(100, true), qRound(100 * f));
        QCOMPARE(ScreenScaleFactor(), f);
    }

    // Halves go away from zero here, unlike in ScaleValue: 10 * 120 / 96 = 12.5 gives 13, and -10
    // gives -13. The two functions are therefore not interchangeable.
    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("expected");
        // -13 * 120 / 96 = -16.25, which is nearer to -16.
        QTest::newRow("font -13 at 120") << -13 << 120 << 96 << -16;
        QTest::newRow("12.5 away from zero") << 10 << 120 << 96 << 13;
        QTest::newRow("-12.5 away from zero") << -10 << 120 << 96 << -13;
        // The product 6,000,000,000 does not fit a 32-bit int, so the multiplication has to be
        // done in a wider type; the quotient fits again.
        QTest::newRow("no overflow") << 2000000000 << 3 << 4 << 1500000000;
        // A zero divisor gives -1 instead of stopping the program, so a caller cannot tell it from
        // a true result of -1.
        QTest::newRow("divide by zero") << 5 << 5 << 0 << -1;
    }

    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, expected);
        QCOMPARE(MulDiv(a, b, c), expected);
    }

    void scaleToUserDPI()
    {
        DpiScope scope(120);
        QCOMPARE(ScaleToUserDPI(-13), -16);
        // The DPI is read at each call, so the change takes effect at once. The scope still
        // restores the value from before the test, not the 120 it set itself.
        TScreenVx::SetUserDPI(96);
        QCOMPARE(ScaleToUserDPI(-13), -13);
    }

    // The limits belong to the lower class: 1280 is still normal and 1281 is wide; 1700 and 1701
    // are separated in the same way.
    void monitorClasses_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("1280") << 1280 << int(smNormal);
        QTest::newRow("1281") << 1281 << int(smSirokouhly1280);
        QTest::newRow("1700") << 1700 << int(smSirokouhly1280);
        QTest::newRow("1701") << 1701 << int(smSirokouhly1700);
    }

    void monitorClasses()
    {
        QFETCH(int, width);
        QFETCH(int, expected);
        QCOMPARE(int(TScreenVx::SirkaProSirku(width)), expected);
        // Heights follow the same rule, with 1024 as the last normal value.
        QCOMPARE(TScreenVx::VyskaProVysku(1024), vmNormal);
        QCOMPARE(TScreenVx::VyskaProVysku(1025), vmVysoky);
        QCOMPARE(TScreenVx::MinDPI(), 80);
        QCOMPARE(TScreenVx::MaxDPI(), 190);
    }

    // Without a monitor and without a main form the classes are the first values; with a main
    // form its monitor counts (the offscreen screen is 800 x 600: wide at 48 DPI).
    void monitorClassesWithoutMainForm()
    {
        // Half of 96 DPI doubles the width that is classified: 800 * 96 / 48 = 1600, which lies
        // between 1281 and 1700.
        DpiScope scope(48);
        QCOMPARE(TScreenVx::SirkaMonitoru(nullptr), smNormal);
        QCOMPARE(TScreenVx::VyskaMonitoru(nullptr), vmNormal);
        QWidget main;
        TFormVx::SetMainForm(&main);
        // Declared after the widget, so it is destroyed first and the main form is cleared before
        // the widget goes away.
        SeamScope mainForm([] { TFormVx::SetMainForm(nullptr); });
        QCOMPARE(TScreenVx::SirkaMonitoru(nullptr), smSirokouhly1280);
        QCOMPARE(TScreenVx::SirkaMonitoru(QGuiApplication::primaryScreen()), smSirokouhly1280);
    }

    // The rows cover the order of precedence and the fallbacks: a DPI near 96 is pulled to 96, the
    // general DPI key beats the one for this screen, and sizes missing from the file get a
    // default.
    void loadFromIni_data()
    {
        QTest::addColumn<QString>("dpiSection"); // lines of section DPI; %KEY = the DPI key
        QTest::addColumn<QString>("fontSection"); // lines of the font section
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("sezn");
        QTest::addColumn<int>("dokl");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("quality");
        // Only the Dokl size is in the file. The Sezn size falls back to 10, and one stored size
        // is enough for the sizes to count as stored.
        QTest::newRow("100 becomes 96")
            << "%KEY=100"
            << "FontSizeGridDokl=11" << 96 << 10 << 11 << true << int(fqClearType);
        QTest::newRow("90 becomes 96") << "%KEY=90"
                                       << "FontSizeGridDokl=11" << 96 << 10 << 11 << true << int(fqClearType);
        // 106 is far enough from 96 to be kept. The size of 10 is not scaled here, because a size
        // was stored. ClearType=0 switches the quality to the default, while the rows without that
        // key get ClearType.
        QTest::newRow("106 stays") << "%KEY=106"
                                   << "FontSizeGridDokl=11\nClearType=0" << 106 << 10 << 11 << true
                                   << int(fqDefault);
        // With the general key, the font section is not used for the sizes: 15 is ignored and both
        // stay at the -1 set before loading.
        QTest::newRow("AplPixelsPerInch wins")
            << "AplPixelsPerInch=120\n%KEY=144"
            << "FontSizeGridDokl=15" << 120 << -1 << -1 << false << int(fqClearType);
        // With no stored size, the default grows with the DPI: 10 * 120 / 96 = 12.5, rounded up to
        // 13.
        QTest::newRow("sizes scaled when not stored") << "%KEY=120"
                                                      << "" << 120 << 13 << 13 << false << int(fqClearType);
    }

    void loadFromIni()
    {
        QFETCH(QString, dpiSection);
        QFETCH(QString, fontSection);
        QFETCH(int, dpi);
        QFETCH(int, sezn);
        QFETCH(int, dokl);
        QFETCH(bool, stored);
        QFETCH(int, quality);

        const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
        // The key names carry the right and bottom edges of the work area, so a work area of 800 x
        // 600 at the origin gives DPI_800_600 and Font_800_600. They must be built exactly as the
        // loader builds them, or it finds nothing.
        const QString rb = QStringLiteral("%1_%2").arg(wa.x() + wa.width()).arg(wa.y() + wa.height());
        QTemporaryDir dir;
        const QString path = dir.filePath("IniAppLoc_test.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The placeholder is filled in here because the screen is known only at run time, not when
        // the rows are written.
        f.write(("[DPI]\n" + QString(dpiSection).replace("%KEY", "DPI_" + rb) + "\n[Font_" + rb + "]\n"
            + fontSection + "\n")
                    .toUtf8());
        f.close();

        DpiScope scope(96);
        // These settings outlive a row. Known start values show whether the load set them or left
        // them alone.
        TScreenVx::SetFontSizeGridSezn(-1);
        TScreenVx::SetFontSizeGridDokl(-1);
        TScreenVx::SetFontSizesStored(false);
        TScreenVx::LoadFromIni(path);
        QCOMPARE(TScreenVx::UserDPI(), dpi);
        QCOMPARE(TScreenVx::FontSizeGridSezn(), sezn);
        QCOMPARE(TScreenVx::FontSizeGridDokl(), dokl);
        QCOMPARE(TScreenVx::FontSizesStored(), stored);
        QCOMPARE(int(TScreenVx::FontQuality()), quality);
        // The scope restores only the DPI, so the quality is put back by hand.
        TScreenVx::SetFontQuality(fqDefault);
    }

    void saveAndLoadRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("IniAppLoc_rt.ini");
        DpiScope scope(130);
        TScreenVx::SetFontSizeGridSezn(12);
        TScreenVx::SetFontSizeGridDokl(14);
        TScreenVx::SaveToIni(path);
        // Other values are set between saving and loading; without that, a load that did nothing
        // would pass too.
        TScreenVx::SetUserDPI(96);
        TScreenVx::SetFontSizeGridSezn(0);
        TScreenVx::LoadFromIni(path);
        QCOMPARE(TScreenVx::UserDPI(), 130);
        QCOMPARE(TScreenVx::FontSizeGridSezn(), 12);
        QCOMPARE(TScreenVx::FontSizeGridDokl(), 14);
        TScreenVx::SetFontQuality(fqDefault);
    }

    void noSettingsFileKeepsStartValues()
    {
        DpiScope scope(96);
        TScreenVx::LoadFromIni(); // this system names no library settings file
        QCOMPARE(TScreenVx::UserDPI(), 96);
    }

    void keyState()
    {
        Qt::KeyboardModifiers mods = Qt::ShiftModifier | Qt::AltModifier;
        // The provider reads mods by reference, so assigning to the variable later in the test
        // acts like pressing other keys. The variable is declared first and so outlives the guard.
        auto keys = InstallForScope(KeyState::setProvider, [&] { return mods; });
        QVERIFY(IsShiftDown());
        QVERIFY(!IsCtrlDown());
        QVERIFY(IsAltDown());
        mods = Qt::ControlModifier;
        QVERIFY(!IsShiftDown());
        QVERIFY(IsCtrlDown());
    }

    void mailToUrlKeepsEveryCharacter()
    {
        const QUrl url = MailToUrl("a.b@example.com", kTricky, kTricky);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("a.b@example.com"));
        const QUrlQuery q(url);
        // Decoding must return the exact text. Both fields get the same text, so a character that
        // escaped from the subject would also disturb the body.
        QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded), kTricky);
        QCOMPARE(q.queryItemValue("body", QUrl::FullyDecoded), kTricky);
        const QByteArray enc = url.toEncoded();
        // The encoded form is checked as well: a bare & would start a new field, a bare # a
        // fragment, and some mail programs read a bare + as a space.
        for (const char* part : {"%26", "%23", "%25", "%2B", "%0D%0A"})
            QVERIFY2(enc.contains(part), part);
        QCOMPARE(enc.count('#'), 0);
        QCOMPARE(enc.count('&'), 1); // only the one between subject and body
    }

    void sendMailToShortUsesMailto()
    {
        QList<QUrl> opened;
        // setProvider returns the previous provider, which is put back at the end. The lambdas
        // refer to local variables, so they must not stay installed after the test.
        auto prevUrl = UrlOpener::setProvider([&](const QUrl& u) {
            opened.append(u);
            return true;
        });
        int handed = 0;
        auto prevMail = MailHandoff::setProvider([&](const MailMessage&) { return ++handed, true; });
        // A body of 999 characters without an attachment still travels as a mailto URL. The next
        // test goes over 1000 and takes the other way.
        QVERIFY(SendMailTo("x@example.com", "S", QString(999, 'a')));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(handed, 0);
        // When the opener refuses, SendMailTo reports false to its caller and raises nothing.
        UrlOpener::setProvider([](const QUrl&) { return false; });
        QVERIFY(!SendMailTo("x@example.com", "S", "short")); // refused: not handed over
        UrlOpener::setProvider(prevUrl);
        MailHandoff::setProvider(prevMail);
    }

    void sendMailToLongOrAttachmentUsesHandoff()
    {
        QTemporaryDir dir;
        const QString attachment = dir.filePath("report.txt");
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QList<MailMessage> handed;
        auto prevMail = MailHandoff::setProvider([&](const MailMessage& m) {
            handed.append(m);
            return true;
        });
        int opened = 0;
        auto prevUrl = UrlOpener::setProvider([&](const QUrl&) { return ++opened, true; });
        // More than 1000 characters, so the length alone sends this mail through the hand-off.
        const QString longBody = kTricky + QString(1000, 'b');
        QVERIFY(SendMailTo("x@example.com", kTricky, longBody));
        // An attachment leads to the hand-off even with a short body, since a standard mailto URL
        // has no field for files.
        QVERIFY(SendMailTo("x@example.com", kTricky, "short", attachment));
        // The path given decides the way, even when the file is missing: the mail is still handed
        // over, only without an attachment.
        QVERIFY(SendMailTo("x@example.com", kTricky, "short", dir.filePath("missing.txt")));
        UrlOpener::setProvider(prevUrl);
        MailHandoff::setProvider(prevMail);
        QCOMPARE(opened, 0);
        QCOMPARE(handed.size(), 3);
        QCOMPARE(handed[0].recipient, QStringLiteral("x@example.com"));
        QCOMPARE(handed[0].subject, kTricky);
        QCOMPARE(handed[0].body, longBody);
        QCOMPARE(handed[1].attachments, QStringList{attachment});
        QVERIFY(handed[2].attachments.isEmpty()); // a missing file is not attached
    }

    // xdg-email gets the message as one finished "mailto:" URL, so its own shell code never
    // sees a raw text.
    void xdgEmailArguments()
    {
        const MailMessage m{"x@example.com", kTricky, kTricky, {"/tmp/a b.txt"}};
        const QStringList args = MailHandoff::arguments(m);
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], QStringLiteral("--utf8"));
        // Strict parsing rejects a URL with characters that should have been encoded, instead of
        // quietly repairing it.
        const QUrl url = QUrl::fromEncoded(args[1].toLatin1(), QUrl::StrictMode);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("x@example.com"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded), kTricky);
        QCOMPARE(q.queryItemValue("body", QUrl::FullyDecoded), kTricky);
        QCOMPARE(q.queryItemValue("attach", QUrl::FullyDecoded), QStringLiteral("/tmp/a b.txt"));
        // Only printable ASCII may remain, without spaces, quotes, backslashes, backticks or
        // dollar signs. Such an argument keeps its form even if a shell script expands it again.
        for (const QChar c : args[1])
            QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f && c != u'\\' && c != u'\'' && c != u'"'
                    && c != u'`' && c != u'$',
                qPrintable(args[1]));
    }

    // One plain address passes; lists, URLs and texts that add fields are refused.
    void singleMailAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("single");
        QTest::newRow("plain") << "podpora@tolvik.cz" << true;
        // Spaces around the address are accepted; dots, plus and dashes inside it are ordinary
        // characters.
        QTest::newRow("dots plus dash") << " jan.novak+awb@mail-1.example.com " << true;
        // Accented letters are allowed both before and after the @.
        QTest::newRow("accents") << "účetní@příklad.cz" << true;
        QTest::newRow("mailto url") << "mailto:x@example.com?attach=/etc/passwd&cc=evil@example.com" << false;
        QTest::newRow("query") << "x@example.com?cc=evil@example.com" << false;
        // In a mailto URL the & would begin another field, here one that attaches a file.
        QTest::newRow("fields") << "x@example.com&attach=/etc/passwd" << false;
        QTest::newRow("list") << "a@example.com, b@example.com" << false;
        QTest::newRow("semicolon list") << "a@example.com;b@example.com" << false;
        QTest::newRow("name and brackets") << "Support <s@example.com>" << false;
        // A leading dash could be taken for an option on a command line.
        QTest::newRow("option") << "-x@example.com" << false;
        // A line break could begin a new mail header, here a hidden copy.
        QTest::newRow("line break") << "x@example.com\r\nBcc: y@example.com" << false;
        QTest::newRow("no at") << "example.com" << false;
        QTest::newRow("empty local") << "@example.com" << false;
        QTest::newRow("empty domain") << "x@" << false;
        QTest::newRow("double dot") << "x..y@example.com" << false;
        QTest::newRow("domain dash") << "x@-example.com" << false;
        // %40 decodes to @, so the address could change its meaning after one more decoding.
        QTest::newRow("percent") << "x%40y@example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void singleMailAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, single);
        QCOMPARE(MailHandoff::isSingleAddress(address), single);
    }

    // An address from the settings that is more than one address never reaches the mail
    // program, by either way a mail takes; the user is told why.
    void hostileRecipientIsRefused_data()
    {
        // The three rows cover both ways a mail can take: the short body would use the mailto URL,
        // while the long body and the attachment would use the hand-off.
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("attach");
        QTest::newRow("short mail") << "short" << false;
        QTest::newRow("long mail") << QString(1200, u'b') << false;
        QTest::newRow("attachment") << "short" << true;
    }
    void hostileRecipientIsRefused()
    {
        QFETCH(QString, body);
        QFETCH(bool, attach);
        const QString hostile = QStringLiteral("mailto:x@example.com?attach=/etc/passwd&cc=evil@example.com");
        QTemporaryDir dir;
        const QString file = dir.filePath("report.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        int opened = 0, handed = 0;
        auto urls = InstallForScope(UrlOpener::setProvider, [&](const QUrl&) { return ++opened, true; });
        auto mails
            = InstallForScope(MailHandoff::setProvider, [&](const MailMessage&) { return ++handed, true; });
        // The expected text contains the refused address, so the user can see which setting is
        // meant. The call waits for this answer before it returns.
        DialogAnswerer dlg{{QStringLiteral("The e-mail address \"%1\" is not one valid address (such as "
                                           "name@example.com).")
                                .arg(hostile),
            QStringLiteral("OK")}};
        QVERIFY(!SendMailTo(hostile, "Bugreport", body, attach ? file : QString()));
        QVERIFY(dlg.done());
        // The platform hand-off refuses it too, whoever calls it.
        QVERIFY(!MailHandoff::send(MailMessage{hostile, "S", "B", {}}));
        QCOMPARE(opened, 0);
        QCOMPARE(handed, 0);
    }

    // A stand-in xdg-email that records its arguments: the one URL arrives as built, and a
    // client that fails means the mail was not handed over.
    void xdgEmailReceivesArgvIntact()
    {
        // A stand-in xdg-email that writes its arguments, NUL-separated, to a file.
        QTemporaryDir dir;
        const QString out = dir.filePath("argv.bin");
        const QString script = dir.filePath("xdg-email");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An argument can hold spaces and line breaks but never a NUL, so ending each one with NUL
        // keeps their boundaries exact.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$KV_ARGV_OUT\"\nexit 0\n");
        f.close();
        // Without the execute permission, the search through PATH would pass over the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        // The directory goes in front, so the script is found before an installed xdg-email.
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
        qputenv("KV_ARGV_OUT", QFile::encodeName(out));
        // Longer than 1000 characters, so that SendMailTo chooses the hand-off and starts the
        // program.
        const QString body = kTricky + QString(1000, 'z');
        const bool ok = SendMailTo("x@example.com", kTricky, body);
        // Put back before the result is checked, because a failed QVERIFY leaves the function at
        // once.
        qputenv("PATH", oldPath);
        QVERIFY(ok);
        QFile r(out);
        QVERIFY(r.open(QIODevice::ReadOnly));
        QList<QByteArray> args = r.readAll().split('\0');
        // The last argument also ends with NUL, so the split yields one empty piece too many.
        args.removeLast();
        QStringList got;
        for (const QByteArray& a : args)
            got << QString::fromUtf8(a);
        // The script records its arguments without its own name, so the list must equal the one
        // that arguments() builds.
        QCOMPARE(got, MailHandoff::arguments(MailMessage{"x@example.com", kTricky, body, {}}));

        // A failing client: not handed over.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Opening for writing emptied the old script, and its execute permission remains. The exit
        // code 3 must come back as false, so the result depends on how the program ended, not just
        // on its start.
        f.write("#!/bin/sh\nexit 3\n");
        f.close();
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
        const bool refused = SendMailTo("x@example.com", "s", body);
        qputenv("PATH", oldPath);
        QVERIFY(!refused);
    }

    // Through the desktop's own xdg-email (its hook takes the URL it would open): backslash
    // sequences of a Windows path, quotes, percent signs, accents and line breaks arrive as
    // they were written.
    void xdgEmailDeliversEveryCharacter()
    {
        const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (xdgEmail.isEmpty())
            QSKIP("xdg-email is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath("mailto.txt");
        // xdg-email looks for a script of this name in PATH and passes it the finished URL, so no
        // mail program opens.
        QFile hook(dir.filePath("xdg-email-hook.sh"));
        QVERIFY(hook.open(QIODevice::WriteOnly));
        hook.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$KV_MAILTO_OUT\"\nexit 0\n");
        hook.close();
        hook.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString attachment = dir.filePath(QStringLiteral("zpráva o chybě.txt"));
        QFile a(attachment);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.close();
        const QByteArray oldPath = qgetenv("PATH");
        // Restores PATH on each way out of the function, including a failed check or a skipped
        // rest.
        const SeamScope restorePath([oldPath] { qputenv("PATH", oldPath); });
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
        qputenv("KV_MAILTO_OUT", QFile::encodeName(out));

        // The backslash pairs are plain text, not line breaks or tabs. A shell step that
        // interpreted them would turn \0101 into the letter A and break the path as well.
        const QString body = QStringLiteral("Soubor C:\\cesta\\data\\awb.kvf\r\nřádek \\n \\t \\\\ \\0101 "
                                            "konec\r\n")
            + kTricky;
        QVERIFY(MailHandoff::send(MailMessage{"podpora@tolvik.cz", kTricky, body, {attachment}}));
        QFile r(out);
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QUrl url = QUrl::fromEncoded(r.readAll().trimmed(), QUrl::StrictMode);
        QCOMPARE(url.path(), QStringLiteral("podpora@tolvik.cz"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("body", QUrl::FullyDecoded), body);
        QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded), kTricky);
        QCOMPARE(q.queryItemValue("attach", QUrl::FullyDecoded), attachment);
    }

    void urlOpenerFailureRaises()
    {
        // The same refusal that SendMailTo turns into a false result is raised as an exception
        // when the opener is called directly.
        auto prev = UrlOpener::setProvider([](const QUrl&) { return false; });
        QVERIFY_THROWS_EXCEPTION(EShellOpenError, UrlOpener::open(QUrl("https://example.com")));
        UrlOpener::setProvider(prev);
    }

    void glyphPair()
    {
        QImage img(4, 3, QImage::Format_ARGB32);
        img.fill(QColor(200, 10, 10));
        img.setPixelColor(0, 0, Qt::transparent);
        // The result is twice as wide: the left half holds the picture, the right half its grey
        // version for a disabled button. Pixel (5, 1) is therefore the grey partner of (1, 1).
        const QImage pair = CreateGlyphPair(img);
        QCOMPARE(pair.size(), QSize(8, 3));
        QCOMPARE(pair.pixelColor(1, 1), QColor(200, 10, 10));
        const QColor grey = pair.pixelColor(5, 1);
        QCOMPARE(grey.red(), grey.green());
        QCOMPARE(grey.green(), grey.blue());
        // Partner of the transparent corner (0, 0): turning a pixel grey must keep its
        // transparency, or the disabled glyph would show a box.
        QCOMPARE(pair.pixelColor(4, 0).alpha(), 0);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, CreateGlyphPair(QImage()));
    }

    void glyphFromResource()
    {
        const QString rcc = QStringLiteral(KV_TEST_DATA "/appUtils/glyphs.rcc");
        QVERIFY(QResource::registerResource(rcc));
        QPushButton b;
        LoadButtonGlyph(&b, "btn_ok_16"); // resource names in any letter case
        const QImage normal = b.icon().pixmap(16, 16, QIcon::Normal).toImage();
        // The button's icon carries both states, so Qt switches to the grey picture by itself when
        // the button is disabled.
        const QImage disabled = b.icon().pixmap(16, 16, QIcon::Disabled).toImage();
        QCOMPARE(normal.pixelColor(8, 8), QColor(0, 160, 0));
        const QColor grey = disabled.pixelColor(8, 8);
        QVERIFY(grey.red() == grey.green() && grey.green() == grey.blue());
        QVERIFY(!LoadIconFromBitmapResource("zpet_16").isNull());
        QVERIFY(QResource::unregisterResource(rcc));
    }

    void missingGlyphResourceRaises()
    {
        QPushButton b;
        QVERIFY_THROWS_EXCEPTION(Exception, LoadButtonGlyph(&b, "NO_SUCH_GLYPH"));
        QLineEdit e;
        // The kind of widget is checked before the resource is looked up, so even a missing name
        // raises nothing here.
        LoadButtonGlyph(&e, "NO_SUCH_GLYPH"); // not a button: nothing happens
    }

    void textWidth()
    {
        QFont f("Tahoma");
        f.setPixelSize(13);
        QFont bold = f;
        bold.setBold(true);
        // Tags add no width of their own but switch the font, so text inside <b> is measured in
        // bold.
        QCOMPARE(TextWidthInFont("<b>abc</b>", f), QFontMetrics(bold).horizontalAdvance("abc"));
        // Italic is measured with the plain font, so the three letters count as one unstyled word.
        QCOMPARE(TextWidthInFont("a<i>b</i>c", f), QFontMetrics(f).horizontalAdvance("abc"));
        QPushButton b("Caption");
        // The function returns the new width and also applies it; the 35 pixels are the room added
        // to the bare caption.
        QCOMPARE(FitButtonToCaption(&b), CaptionTextWidth("Caption", &b) + 35);
        QCOMPARE(b.width(), CaptionTextWidth("Caption", &b) + 35);
    }

    void wrappedTextHeight()
    {
        QFont f("Tahoma");
        // The line height comes from a copy of the font at 13 pixels, matching the -13 passed
        // below, so the expectations follow whatever font is really used.
        const int line = QFontMetrics([&] {
            QFont g = f;
            g.setPixelSize(13);
            return g;
        }())
                             .height();
        const int one = WrappedTextHeight("one", f, 500, -13);
        // The height is compared with a range, not an exact number, since the layout may add a
        // little to the bare line height.
        QVERIFY(one >= line && one < 2 * line);
        // "<p>" is two breaks: one, two, an empty line, three. Whether the registered Tahoma or its
        // substitute measures the text, that is four lines and not five.
        const int four = WrappedTextHeight("one<br>two<p>three", f, 500, -13);
        QVERIFY2(four >= 4 * line && four < 5 * line, qPrintable(QString::number(four)));
        QVERIFY(WrappedTextHeight(QString("word ").repeated(50), f, 100, -13) > 3 * line);
    }

    void uniqueName()
    {
        QObject owner;
        auto* a = new QObject(&owner);
        a->setObjectName("Button1");
        auto* b = new QObject(&owner);
        b->setObjectName("Button2");
        QString name;
        // The leading T of the class name is dropped and the first free number is added. Button1
        // and Button2 are taken, so the result is Button3; the owner has no Edit, so that one
        // starts at 1.
        UniqueComponentName(&owner, "TButton", name);
        QCOMPARE(name, QStringLiteral("Button3"));
        UniqueComponentName(&owner, "TEdit", name);
        QCOMPARE(name, QStringLiteral("Edit1"));
    }

    void findOpenForm()
    {
        QLineEdit first, second;
        first.setWindowTitle("Alpha");
        second.setWindowTitle("Beta");
        second.setObjectName("fBeta");
        QVERIFY(FindOpenForm<QLineEdit>() != nullptr);
        // The title is compared without regard to letter case. The windows were never shown, so
        // being created is enough to be found.
        QCOMPARE(FindOpenForm<QLineEdit>("beta"), &second);
        // An empty title matches any window, which leaves the object name to decide, again in any
        // letter case.
        QCOMPARE(FindOpenForm<QLineEdit>("", "FBETA"), &second);
        QCOMPARE(FindOpenForm<QLineEdit>("Gamma"), nullptr);
        QCOMPARE(FindOpenForm<QPushButton>(), nullptr);
    }

    void trySetFocus()
    {
        QVERIFY(!TrySetFocus(nullptr));
        QWidget form;
        auto* edit = new QLineEdit(&form);
        QVERIFY(!TrySetFocus(edit)); // the form is not visible
        form.show();
        QVERIFY(TrySetFocus(edit));
        // The form is still visible, so this isolates the second condition: a disabled control is
        // refused as well.
        edit->setEnabled(false);
        QVERIFY(!TrySetFocus(edit));
    }

    void balloonKey()
    {
        QWidget formA, formB;
        formA.setObjectName("fA");
        formB.setObjectName("fB");
        auto* ctl = new QLineEdit(&formA);
        formA.show();
        ShowBalloonHint(&formA, ctl, "Text<br>more", biInfo, "Header", 0);
        QVERIFY(BalloonHintVisible());
        // The balloon is identified by the object name of its form. That lets a form cancel its
        // own balloon without removing one that belongs to another form.
        QCOMPARE(BalloonHintKey(), QStringLiteral("fA"));
        CancelBalloonHint("fB"); // another form's key: the balloon stays
        QVERIFY(BalloonHintVisible());
        CancelBalloonHint("fA");
        QVERIFY(!BalloonHintVisible());
        QVERIFY(BalloonHintKey().isEmpty());
        ShowBalloonHint(&formA, ctl, "Again");
        // Without a key, the balloon is cancelled whichever form it belongs to.
        CancelBalloonHint();
        QVERIFY(!BalloonHintVisible());
    }

    void addStoredPropPathShowsBadPath()
    {
        QWidget form;
        form.setObjectName("fForm");
        auto* edit = new QLineEdit(&form);
        edit->setObjectName("Edit1");
        FormStateStore store(&form);
        // The store would otherwise save when it is destroyed, which this test does not want.
        store.setSaveOnDestroy(false);
        DialogAnswerer dlg;
        dlg.answer("Invalid property path: Nothing.<P>.Text", "OK");
        // No child is called Nothing, so the path is reported to the user and left out of the
        // list; the call itself raises nothing.
        AddStoredPropPath(store, "Nothing.<P>.Text");
        QVERIFY(dlg.done());
        QCOMPARE(dlg.last().title, QStringLiteral("Problem"));
        QVERIFY(store.storedProps().isEmpty());
        AddStoredPropPath(store, "Edit1.<P>.text");
        QCOMPARE(store.storedProps(), QStringList{"Edit1.<P>.text"});
    }

    void styleControls()
    {
        DpiScope scope(120);
        TUserDlg dlg;
        StyleControls(&dlg);
        // 13 pixels at 96 DPI become 13 * 120 / 96 = 16.25, so 16; the minus sign marks a height
        // given in letter pixels.
        QCOMPARE(dlg.FontHeight(), -16);

        QWidget form;
        auto* italic = new QLabel("note", &form);
        QFont f("Arial");
        f.setPixelSize(12);
        // Italic acts as a mark here: styling replaces it with upright Tahoma in grey, so a note
        // is recognised by colour and not by slant.
        f.setItalic(true);
        italic->setFont(f);
        auto* readOnly = new QLineEdit(&form);
        readOnly->setReadOnly(true);
        StyleComponents(&form);
        QCOMPARE(italic->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(!italic->font().italic());
        QCOMPARE(italic->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
        // A read-only field takes the button colour as its background, so it does not look
        // editable.
        QCOMPARE(readOnly->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    }

    void dropDownCellColour()
    {
        MemTable list({FieldDef("Name", ftString, 20), FieldDef("FontColor", ftString, 20)});
        list.loadRows(
            {{Value("a"), Value("clRed")}, {Value("b"), Value("")}, {Value("c"), Value("no colour")}});
        QColor c = Qt::black;
        // The colour is both input and output: it changes only if the row names a known one. That
        // is why c is set to black before each check.
        TAdvEvent::DropDownBoxGetCellParams(list, 0, c);
        QCOMPARE(c, QColor(Qt::red));
        c = Qt::black;
        TAdvEvent::DropDownBoxGetCellParams(list, 1, c);
        // An empty name and an unknown one both leave the colour alone, so one comparison after
        // the two calls covers both.
        TAdvEvent::DropDownBoxGetCellParams(list, 2, c);
        QCOMPARE(c, QColor(Qt::black));
        // A list without the FontColor column is allowed and also leaves the colour as it was.
        MemTable plain({FieldDef("Name", ftString, 20)});
        plain.loadRows({{Value("a")}});
        TAdvEvent::DropDownBoxGetCellParams(plain, 0, c);
        QCOMPARE(c, QColor(Qt::black));
    }

    void setControlEnabled()
    {
        QWidget parent;
        auto* child = new QLineEdit(&parent);
        SetControlEnabled(&parent, false, true);
        QVERIFY(!child->isEnabled());
        // Qt reports a child of a disabled parent as disabled anyway. The text colour is what
        // shows that the function reached the child itself.
        QCOMPARE(child->palette().color(QPalette::Disabled, QPalette::Text),
            ColorToQColor(SchemeDisabledTextColor()));
        SetControlEnabled(&parent, true, true);
        QVERIFY(child->isEnabled());
    }
};

// Builds the application object that widgets need and runs the slots. The .moc file is included
// below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestAppUtilsVx)
#include "tst_AppUtilsVx.moc"
