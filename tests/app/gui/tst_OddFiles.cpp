// Every file the program replaces and reads, on what a shared folder may hold in its place: a
// link, a link to nothing yet, a read-only or unreadable file, a pipe, a link to a device, a
// name that is not UTF-8, a huge file, and a clerk's own copies beside the file.

#include "ZeroDevice.h"
#include "FileUtilsVx.h"
#include "HttpTestServer.h"
#include "ProgramFolderFixture.h"
#include "SynaUtilsVx.h"
#include "uAwbSezn.h"
#include "uTab.h"
#include "core/FileNameBytes.h"
#include "core/IniFile.h"
#include "core/ReplacingWrite.h"
#include "gui/FormStateStore.h"
#include "report/ReportExport.h"
#include "report/ReportPrepared.h"
#include "report/ReportTemplate.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One of the program's replacing writers: writes its kind of file at the name (raising when it
// cannot), and the bytes every file it writes holds.
struct Writer {
    std::function<void(const QString& path)> write;
    QByteArray mark;
};

const std::map<QString, Writer>& allWriters()
{
    static const std::map<QString, Writer> all{
        {QStringLiteral("document"),
            {[](const QString& path) { AppendTextToFile(path, QStringLiteral("Header_1\tA=1\t\r\n"), true); },
                "Header_1\tA=1"}},
        {QStringLiteral("settings"),
            {[](const QString& path) {
                 IniFile(path).writeString(
                     QStringLiteral("setApp"), QStringLiteral("TiskKopie"), QStringLiteral("2"));
             },
                "TiskKopie=2"}},
        {QStringLiteral("form state"),
            {[](const QString& path) {
                 const FormStateManager manager(path);
                 QWidget form;
                 form.setObjectName(QStringLiteral("fFbl"));
                 auto* check = new QCheckBox(&form);
                 check->setObjectName(QStringLiteral("JvCheckBox1"));
                 check->setChecked(true);
                 FormStateStore store(&form, &manager);
                 store.setSaveOnDestroy(false);
                 store.addStoredProp(QStringLiteral("JvCheckBox1.<P>.Checked"));
                 store.save();
             },
                "JvCheckBox1.<P>.Checked=1"}},
        {QStringLiteral("template"),
            {[](const QString& path) {
                 ReportTemplate t;
                 t.pages.append(ReportPage());
                 t.saveToFile(path);
             },
                "<report"}},
        {QStringLiteral("PDF export"),
            {[](const QString& path) { ReportPdfExport().write(ReportPreparedDocument(), path); }, "%PDF"}},
        {QStringLiteral("HTML export"),
            {[](const QString& path) { ReportHtmlExport().write(ReportPreparedDocument(), path); },
                "</html>"}},
        {QStringLiteral("download"),
            {[](const QString& path) {
                 HttpTest::TestServer server(HttpTest::answer("200 OK", "downloaded bytes"));
                 if (!THttpVx::DownloadFile(
                         server.url(QStringLiteral("/f")), path, TProxyNas{},
                         [](HttpClient&, HttpSocketEvent, const QString&) {}, false))
                     throw EInOutError(QStringLiteral("cancelled"));
             },
                "downloaded bytes"}},
    };
    return all;
}

QByteArray bytesOf(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return "<unreadable>";
    QByteArray bytes(1 << 16, '\0');
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    bytes.truncate(qsizetype(std::max<ssize_t>(n, 0)));
    return bytes;
}

// The temporary folder goes with names that are not UTF-8, which Qt cannot name.
void removeNamesNotUtf8(const QByteArray& folder)
{
    for (const char* name : {"caf\xE9.x", "caf\xEF\xBF\xBD.x", "awb\xE9.kvf"})
        ::unlink((folder + name).constData());
}

void plant(const QByteArray& path, const QByteArray& bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    QCOMPARE(::fchmod(fd, mode), 0);
    ::close(fd);
}

struct stat lstatOf(const QByteArray& path)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// Names in the folder that only a replacing write makes: none may stay once it has ended.
QStringList temporaryNames(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        if (!ReplacedNameStem(FileNameToBytes(name)).isEmpty())
            found << name;
    return found;
}

// What the clerk may keep beside a file, under any name of their choosing.
const QList<QByteArray> kClerksSuffixes{".BACKUP", ".240115", ".Final1", ".SIGNED", ".Kopie1", ".Orig01",
    ".OLD", ".backup", ".bak", "~", ".~ABCDEF12", ".~1234567", ".~123456789", ".~ghijklmn", ".tmp.Ab3dEf"};

} // namespace

class tst_OddFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writers_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("odd");
        for (const auto& [name, writer] : allWriters())
            for (const char* odd : {"plain file", "link", "link to nothing yet", "read-only", "unreadable",
                     "pipe", "link to a device", "name not UTF-8", "clerk's copies beside"})
                QTest::addRow("%s, %s", qPrintable(name), odd) << name << QString::fromLatin1(odd);
    }

    // A writer replaces only a regular file, at a link's target (a link whose target is not there
    // yet makes it), keeps its mode with reading and writing open to the owner, takes a name's
    // own bytes, refuses a pipe or device without waiting, never touches what lies beside, and
    // leaves no temporary file.
    void writers()
    {
        QFETCH(QString, writer);
        QFETCH(QString, odd);
        const Writer& w = allWriters().at(writer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        QByteArray path = folder + "file.x";
        QByteArray lands = path; // where the bytes are to land
        bool refused = false;
        if (odd == QLatin1String("plain file")) {
            plant(path, "old");
        } else if (odd == QLatin1String("link")) {
            lands = folder + "real/file.x";
            plant(lands, "old");
            QCOMPARE(::symlink("real/file.x", path.constData()), 0);
        } else if (odd == QLatin1String("link to nothing yet")) {
            lands = folder + "real/new.x";
            QCOMPARE(::symlink("real/new.x", path.constData()), 0);
        } else if (odd == QLatin1String("read-only")) {
            plant(path, "old", 0444);
        } else if (odd == QLatin1String("unreadable")) {
            plant(path, "old", 0000);
        } else if (odd == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
            refused = true;
        } else if (odd == QLatin1String("link to a device")) {
            QCOMPARE(::symlink(ZeroDeviceIn(folder).constData(), path.constData()), 0);
            refused = true;
        } else if (odd == QLatin1String("name not UTF-8")) {
            path = lands = folder + "caf\xE9.x";
            plant(path, "old");
            plant(folder + "caf\xEF\xBF\xBD.x", "alike");
        } else {
            plant(path, "old");
            for (const QByteArray& suffix : kClerksSuffixes)
                plant(path + suffix, "the clerk's " + suffix);
        }
        const struct stat before = lstatOf(path);

        QString error;
        try {
            w.write(FileNameFromBytes(path));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }

        const struct stat after = lstatOf(path);
        if (refused || (odd == QLatin1String("unreadable") && !error.isEmpty())) {
            // Refused (an unreadable settings file is never replaced), and left as it was.
            QVERIFY2(!error.isEmpty(), "written");
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY2(bytesOf(lands).contains(w.mark), bytesOf(lands).left(200).constData());
            if (lands != path)
                QVERIFY(S_ISLNK(after.st_mode)); // the link stays a link
            const mode_t mode = lstatOf(lands).st_mode & 07777;
            if (odd == QLatin1String("read-only"))
                QCOMPARE(mode, mode_t(0644));
            if (odd == QLatin1String("unreadable"))
                QCOMPARE(mode, mode_t(0600));
        }
        if (odd == QLatin1String("name not UTF-8"))
            QCOMPARE(bytesOf(folder + "caf\xEF\xBF\xBD.x"), QByteArray("alike"));
        if (odd == QLatin1String("clerk's copies beside"))
            for (const QByteArray& suffix : kClerksSuffixes)
                QCOMPARE(bytesOf(path + suffix), "the clerk's " + suffix);
        QCOMPARE(temporaryNames(dir.path()), QStringList());
        QCOMPARE(temporaryNames(dir.filePath(QStringLiteral("real"))), QStringList());
        removeNamesNotUtf8(folder);
    }

    void readers_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("odd");
        for (const char* reader : {"document", "listing", "settings", "form state", "template"})
            for (const char* odd : {"link", "name not UTF-8", "pipe", "link to a device", "huge file"})
                QTest::addRow("%s, %s", reader, odd)
                    << QString::fromLatin1(reader) << QString::fromLatin1(odd);
    }

    // A reader reads a regular file (through a link, under a name that is not UTF-8); anything
    // else is "Unable to read" naming the file, at once, and the rest goes on.
    void readers()
    {
        QFETCH(QString, reader);
        QFETCH(QString, odd);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        const QByteArray content = reader == QLatin1String("template")
            ? QByteArray("<?xml version=\"1.0\"?>\n<report version=\"1\"/>\n")
            : QByteArray("[fFbl]\r\nJvCheckBox1.<P>.Checked=1\r\n");
        QByteArray path = folder + "awb1.kvf";
        bool readable = false;
        if (odd == QLatin1String("link")) {
            plant(folder + "real.kvf.txt", content);
            QCOMPARE(::symlink("real.kvf.txt", path.constData()), 0);
            readable = true;
        } else if (odd == QLatin1String("name not UTF-8")) {
            path = folder + "awb\xE9.kvf";
            plant(path, content);
            readable = true;
        } else if (odd == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        } else if (odd == QLatin1String("link to a device")) {
            QCOMPARE(::symlink(ZeroDeviceIn(folder).constData(), path.constData()), 0);
        } else {
            plant(path, content);
            QCOMPARE(::truncate(path.constData(), off_t(100) << 20), 0); // sparse
        }
        const QString name = FileNameFromBytes(path);
        QString error;
        bool read = false;
        try {
            if (reader == QLatin1String("document")) {
                read = LoadFileBytes(name) == content;
            } else if (reader == QLatin1String("listing")) {
                TDocumentFiles files;
                const QStringList listed = files.List(FileNameFromBytes(folder) + QStringLiteral("awb*.kvf"));
                // A huge file is listed by its name and refused when read; what is no regular
                // file is not listed at all.
                if (listed.contains(FileNameFromBytes(path.mid(folder.size()))))
                    read = files.LoadBytes(name) == content;
                else
                    error = QStringLiteral("Unable to read: not listed");
            } else if (reader == QLatin1String("settings")) {
                read = IniFile(name).readBool(
                    QStringLiteral("fFbl"), QStringLiteral("JvCheckBox1.<P>.Checked"), false);
            } else if (reader == QLatin1String("form state")) {
                const FormStateManager manager(name);
                QWidget form;
                form.setObjectName(QStringLiteral("fFbl"));
                auto* check = new QCheckBox(&form);
                check->setObjectName(QStringLiteral("JvCheckBox1"));
                FormStateStore store(&form, &manager);
                store.setSaveOnDestroy(false);
                store.addStoredProp(QStringLiteral("JvCheckBox1.<P>.Checked"));
                if (!readable)
                    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to read")));
                store.load();
                read = check->isChecked();
                if (!read)
                    error = QStringLiteral("Unable to read: logged");
            } else {
                ReportTemplate t;
                read = t.loadFromFile(name);
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        removeNamesNotUtf8(folder);
        if (readable) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(read);
        } else {
            QVERIFY2(error.startsWith(QStringLiteral("Unable to read")), qPrintable(error));
            QVERIFY(!read);
        }
    }
    // The clerk's own copies beside the settings, the form state, a template, two exports and a
    // document, under names of their choosing, stay byte for byte through the start's tidy-up,
    // the listing, the saves and the exports; so does a link among them.
    void clerksCopiesStay()
    {
        ProgramFolderFixture p;
        const QByteArray root = QFile::encodeName(p.path());
        for (const char* sub : {"reports", "data", "exports"})
            QVERIFY(QDir(p.path()).mkpath(QString::fromLatin1(sub)));
        const QList<QByteArray> files{"KavrelApp.ini", "FS.ini", "reports/awb.fr3", "data/awb1.kvf",
            "exports/Export.pdf", "exports/Invoice.pdf"};
        for (const QByteArray& file : files) {
            plant(root + file, "");
            for (const QByteArray& suffix : kClerksSuffixes)
                plant(root + file + suffix, "the clerk's " + file + suffix);
        }
        plant(root + "reports/awb.fr3", "<?xml version=\"1.0\"?>\n<report version=\"1\"/>\n");
        plant(root + "data/awb1.kvf", "Header_1\tIdentification=A1\t\r\n");
        QCOMPARE(::symlink(ZeroDeviceIn(root).constData(), (root + "KavrelApp.ini.LINK01").constData()), 0);
        {
            TTab tab(nullptr, p.path()); // the start's tidy-up
            TDocumentFiles documents;
            QCOMPARE(
                documents.Recover(tab.AdrData() + QStringLiteral("awb*.kvf")), QList<RecoveredDocument>());
            documents.List(tab.AdrData() + QStringLiteral("awb*.kvf"));
            documents.Save(tab.AdrData() + QStringLiteral("awb1.kvf"),
                QStringLiteral("Header_1\tIdentification=A2\t\r\n"));
            tab.IniApp().writeString(
                QStringLiteral("setApp"), QStringLiteral("TiskKopie"), QStringLiteral("3"));
            allWriters().at(QStringLiteral("form state")).write(tab.FormStateFile());
            allWriters().at(QStringLiteral("template")).write(p.path() + QStringLiteral("reports/awb.fr3"));
            allWriters()
                .at(QStringLiteral("PDF export"))
                .write(p.path() + QStringLiteral("exports/Export.pdf"));
            allWriters()
                .at(QStringLiteral("HTML export"))
                .write(p.path() + QStringLiteral("exports/Invoice.pdf"));
        }
        for (const QByteArray& file : files)
            for (const QByteArray& suffix : kClerksSuffixes)
                QCOMPARE(bytesOf(root + file + suffix), "the clerk's " + file + suffix);
        QVERIFY(S_ISLNK(lstatOf(root + "KavrelApp.ini.LINK01").st_mode));
        QVERIFY(bytesOf(root + "data/awb1.kvf").contains("A2"));
        QVERIFY(bytesOf(root + "KavrelApp.ini").contains("TiskKopie=3"));
    }

    // A document that is a link to a device, planted beside a leftover of its save, stops
    // neither the listing nor the loading of the other documents; the leftover's text is kept
    // for the clerk. A document too large to be one is refused with its name when read.
    void deviceBesideALeftover()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        QCOMPARE(::symlink(ZeroDeviceIn(folder).constData(), (folder + "awbZ.kvf").constData()), 0);
        plant(folder + "awbZ.kvf.~00000001", "x");
        plant(folder + "awb1.kvf", "Header_1\tIdentification=A1\t\r\n");
        plant(folder + "awb_big.kvf", "Header_1\t");
        QCOMPARE(::truncate((folder + "awb_big.kvf").constData(), off_t(3) << 30), 0); // sparse

        TDocumentFiles files;
        const QString data = dir.path() + QLatin1Char('/');
        QCOMPARE(files.Recover(data + QStringLiteral("awb*.kvf")),
            (QList<RecoveredDocument>{{"awbZ.kvf", "awbZ_recovered.kvf"}}));
        QCOMPARE(files.Recover(data + QStringLiteral("awb*.kvf")), QList<RecoveredDocument>());
        const QStringList listed = files.List(data + QStringLiteral("awb*.kvf"));
        QCOMPARE(listed, (QStringList{"awb1.kvf", "awb_big.kvf", "awbZ_recovered.kvf"}));
        QCOMPARE(files.LoadBytes(data + QStringLiteral("awb1.kvf")),
            QByteArray("Header_1\tIdentification=A1\t\r\n"));
        QCOMPARE(files.LoadBytes(data + QStringLiteral("awbZ_recovered.kvf")), QByteArray("x"));
        QString error;
        try {
            files.LoadBytes(data + QStringLiteral("awb_big.kvf"));
        } catch (const EFOpenError& e) {
            error = e.message();
        }
        QVERIFY2(
            error.startsWith(QStringLiteral("Unable to read \"") + data + QStringLiteral("awb_big.kvf\"")),
            qPrintable(error));
        QVERIFY(S_ISLNK(lstatOf(folder + "awbZ.kvf").st_mode));
    }
};

QTEST_MAIN(tst_OddFiles)
#include "tst_OddFiles.moc"
