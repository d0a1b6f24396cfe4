// File helpers: code page round trips, safe replacement, listing, copying and deleting.

#include "FileUtilsVx.h"
#include "FileAccessLimits.h"
#include "SysUtilsVx.h"
#include "core/CodePage.h"
#include "core/FileNameBytes.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// The letters fit code page 1250 and the text does not end with a line break. Both matter: the
// first keeps the file free of a signature, the second shows what loading adds.
const QString CzechText = QStringLiteral("Příliš žluťoučký kůň\r\núpěl ďábelské ódy");

// KV_TEST_DATA has to be a string literal, as it is joined to the folder name at compile time.
QString fixture(const char* name)
{
    return QStringLiteral(KV_TEST_DATA "/fileutils/") + QString::fromLatin1(name);
}

// Reads with plain QFile, so the results of the helpers under test are judged independently. A
// file that cannot be opened looks the same as an empty one.
QByteArray readBytes(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check in here marks the test as failed but returns just from this helper; the calling
// test goes on.
void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Permission checks do not hold for a privileged user.
bool permissionsEnforced(const QString& dir)
{
    // Call this after write permission on the folder has been taken away. If the probe can still
    // be created there, the user is privileged and the answer is false.
    QFile probe(dir + QStringLiteral("/probe"));
    const bool canWrite = probe.open(QIODevice::WriteOnly);
    if (canWrite) {
        probe.close();
        probe.remove();
    }
    return !canWrite;
}

} // namespace

// Qt runs initTestCase before the other slots, and the code page set there holds for the whole
// run. Tests that compare a folder's full listing make a temporary folder of their own, so files
// of other tests cannot disturb them.
class TestFileUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void appendWritesCodePageBytes();
    void appendTwiceBackToBack();
    void textOutsideCodePageKept();
    void appendOutsideCodePageToEightBitFile();
    void appendToUtf8File();
    void deleteFirstReplacesReadOnly();
    void deleteFirstKeepsOldFileWhenWriteFails_data();
    void deleteFirstKeepsOldFileWhenWriteFails();
    void replaceKeepsPermissions_data();
    void replaceKeepsPermissions();
    void replaceWritesThroughLinks();
    void listingRemovesStaleTemporaryFiles();
    void listingKeepsLeftoversThatHoldUnsavedText();
    void pipesAndLinksInTheDataFolder();
    void appendToFolderRaises();
    void loadTextFile_data();
    void loadTextFile();
    void loadMissingOrFolder();
    void loadFileBytes_data();
    void loadFileBytes();
    void loadFileBytesThatCannotBeOpened();
    void listFiles();
    void includeTrailingDelimiter_data();
    void includeTrailingDelimiter();
    void isFileLocked();
    void appendErrorCarriesSystemCode();
    void copySameFile();
    void copyReplacesTarget();
    void copyToMissingFolder();
    void copyMissingSource();
    void deleteFileChecked();
    void deleteFileCheckedInClosedFolder();
    void deleteReadOnlyLeavesItsModeAlone();
    void namesThatAreNotUtf8();
    void folders();

private:
    // One folder serves the whole run, so file names must not clash between the tests that use it.
    // copyMissingSource, for one, counts on "t.txt" not being there.
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

// A failure here stops the run, as the remaining tests need the folder and the code page.
void TestFileUtilsVx::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Files without a signature are written and read in this code page, so it is fixed here and
    // the byte comparisons do not hang on the machine's own setting.
    SetSystemCodePage(1250);
}

void TestFileUtilsVx::appendWritesCodePageBytes()
{
    const QString file = path("cz.txt");
    AppendTextToFile(file, CzechText, true);
    // The fixture holds the bytes expected on disk, so an encoding error made alike in writing and
    // reading cannot cancel itself out.
    QCOMPARE(readBytes(file), readBytes(fixture("czech_cp1250.txt")));
    // The closing CR LF is not in the file: LoadTextFile ends the last line with one, while
    // AppendTextToFile writes the text as given.
    QCOMPARE(LoadTextFile(file), CzechText + QStringLiteral("\r\n"));
}

// Without the flag the second text continues right behind the first, inside the same word; a line
// break written between the calls would split it. With the flag the old contents go.
void TestFileUtilsVx::appendTwiceBackToBack()
{
    const QString file = path("twice.txt");
    AppendTextToFile(file, QStringLiteral("Žluť"), true);
    AppendTextToFile(file, QStringLiteral("ouček"), false);
    QCOMPARE(LoadTextFile(file), QStringLiteral("Žluťouček\r\n"));
    AppendTextToFile(file, QStringLiteral("nové"), true);
    QCOMPARE(LoadTextFile(file), QStringLiteral("nové\r\n"));
}

// Greek and Japanese letters have no place in code page 1250. The file must become UTF-8 with a
// signature, where question marks would otherwise replace the letters.
void TestFileUtilsVx::textOutsideCodePageKept()
{
    const QString file = path("greek.txt");
    const QString text = QStringLiteral("Ωmega Řád 日本");
    AppendTextToFile(file, text, true);
    QVERIFY(readBytes(file).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(LoadTextFile(file), text + QStringLiteral("\r\n"));
}

// The old bytes are in the code page and the new text does not fit it, so the file as a whole has
// to be turned into UTF-8. Appending UTF-8 bytes alone would leave two encodings in one file.
void TestFileUtilsVx::appendOutsideCodePageToEightBitFile()
{
    const QString file = path("mixed.txt");
    AppendTextToFile(file, QStringLiteral("Řádek\r\n"), true);
    // Confirms the starting point: the first text fits the code page, so there is no signature
    // yet.
    QVERIFY(!readBytes(file).startsWith("\xEF\xBB\xBF"));
    AppendTextToFile(file, QStringLiteral("Ωmega"), false);
    QVERIFY(readBytes(file).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(LoadTextFile(file), QStringLiteral("Řádek\r\nΩmega\r\n"));
}

// The added word would fit the code page, but the signature already there decides: it must be
// added as UTF-8, or it would read back as garbage.
void TestFileUtilsVx::appendToUtf8File()
{
    const QString file = path("utf8.txt");
    writeBytes(file, QByteArray("\xEF\xBB\xBF") + QStringLiteral("日本").toUtf8());
    AppendTextToFile(file, QStringLiteral("Žluť"), false);
    QCOMPARE(LoadTextFile(file), QStringLiteral("日本Žluť\r\n"));
}

void TestFileUtilsVx::deleteFirstReplacesReadOnly()
{
    const QString file = path("readonly.txt");
    AppendTextToFile(file, QStringLiteral("old"), true);
    // The file itself refuses writing now, so the replacement must not depend on opening the old
    // file for writing.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    AppendTextToFile(file, QStringLiteral("new"), true);
    QCOMPARE(LoadTextFile(file), QStringLiteral("new\r\n"));
    // The new file is writable for its owner again, in line with the 0444 row of
    // replaceKeepsPermissions.
    QVERIFY(QFile::permissions(file) & QFileDevice::WriteOwner);
}

// Both ways of writing must report the error and leave no stray file; keeping the old contents is
// asked of the replacement alone.
void TestFileUtilsVx::deleteFirstKeepsOldFileWhenWriteFails_data()
{
    QTest::addColumn<bool>("deleteFirst");
    QTest::newRow("replace") << true;
    QTest::newRow("append") << false;
}

// A write stopped half-way by the system (here by a file size limit, whoever runs the test)
// raises with the system's reason, and a replaced file keeps its old contents.
void TestFileUtilsVx::deleteFirstKeepsOldFileWhenWriteFails()
{
#ifdef Q_OS_LINUX
    QFETCH(bool, deleteFirst);
    // A folder of its own, because the last check compares the complete listing.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.txt"));
    AppendTextToFile(file, QStringLiteral("precious"), true);
    QString message;
    {
        // The limit covers the append alone and is over before the checks. The old file has 8
        // bytes and the new text 5000, so writing starts and then stops at 64.
        FileSizeLimit limit(64);
        try {
            AppendTextToFile(file, QString(5000, QLatin1Char('x')), deleteFirst);
        } catch (const EInOutError& e) {
            message = e.message();
        }
    }
    // The message must name the file and carry the system's text for EFBIG, the error of a file
    // that grows too large.
    QVERIFY2(message.contains(file) && message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
        qPrintable(message));
    // This is the text that stands in when the system's error number got lost on the way.
    QVERIFY2(!message.contains(QLatin1String("Unknown error")), qPrintable(message));
    // An append may have written a part before it stopped, so its contents are not checked.
    if (deleteFirst)
        QCOMPARE(LoadTextFile(file), QStringLiteral("precious\r\n"));
    // Hidden files are listed too, so a temporary file left by the broken save would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.txt")});
#else
    QSKIP("needs a file size limit");
#endif
}

// The modes are octal. A read-only document gains write permission for its owner and nothing more:
// 0444 becomes 0644.
void TestFileUtilsVx::replaceKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected");
    QTest::newRow("private") << 0600 << 0600;
    QTest::newRow("group reads") << 0640 << 0640;
    QTest::newRow("shared") << 0664 << 0664;
    QTest::newRow("read-only becomes writable") << 0444 << 0644;
}

// Saving a document changes its contents, not who may read it.
void TestFileUtilsVx::replaceKeepsPermissions()
{
#ifdef Q_OS_UNIX
    QFETCH(int, mode);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("awb1.kvf"));
    AppendTextToFile(file, QStringLiteral("old"), true);
    // Sets the exact mode, since chmod is not subject to the umask. The replacement must carry the
    // mode over in the same way: under umask 022, a file merely created with 0664 would end up as
    // 0644.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    AppendTextToFile(file, QStringLiteral("new"), true);
    QCOMPARE(LoadTextFile(file), QStringLiteral("new\r\n"));
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask strips the file type and keeps the permission bits together with the set-id and
    // sticky bits.
    QCOMPARE(int(st.st_mode & 07777), expected);
#else
    QSKIP("POSIX permissions");
#endif
}

// A document reached through a symbolic link (or a chain of them) is saved in its real place;
// the link stays a link.
void TestFileUtilsVx::replaceWritesThroughLinks()
{
    QTemporaryDir dir;
    // The layout is a chain: latest.kvf points to awb1.kvf, which points to real/awb1.kvf. The
    // first step is an absolute path, the second a relative one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/awb1.kvf"));
    const QString link = dir.filePath(QStringLiteral("awb1.kvf"));
    const QString linkToLink = dir.filePath(QStringLiteral("latest.kvf"));
    AppendTextToFile(real, QStringLiteral("old"), true);
    QVERIFY(QFile::link(QStringLiteral("real/awb1.kvf"), link)); // relative to the link's folder
    QVERIFY(QFile::link(link, linkToLink));

    // A replacement that simply renamed its new file over the given name would turn latest.kvf
    // into a regular file and leave the real document old.
    AppendTextToFile(linkToLink, QStringLiteral("new"), true);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(linkToLink).isSymLink());
    QCOMPARE(LoadTextFile(real), QStringLiteral("new\r\n"));
    // The append has to find the same real file through the link.
    AppendTextToFile(link, QStringLiteral(" and more"), false);
    QCOMPARE(LoadTextFile(real), QStringLiteral("new and more\r\n"));
    // No temporary file may be left beside the real document, hidden ones included.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("awb1.kvf")});

    // A link whose target is not there yet: the save makes the target.
    const QString dangling = dir.filePath(QStringLiteral("fbl.kvf"));
    // The target is relative, so it has to be resolved against the folder of the link and not
    // against the working directory.
    QVERIFY(QFile::link(QStringLiteral("real/fbl1.kvf"), dangling));
    AppendTextToFile(dangling, QStringLiteral("first"), true);
    QVERIFY(QFileInfo(dangling).isSymLink());
    QCOMPARE(LoadTextFile(dir.filePath(QStringLiteral("real/fbl1.kvf"))), QStringLiteral("first\r\n"));
}

// A save killed half-way leaves its temporary file beside the document; the next listing of
// that folder removes such files of the listed documents, but not one a running save holds.
void TestFileUtilsVx::listingRemovesStaleTemporaryFiles()
{
#ifdef Q_OS_UNIX
    // The setup mixes a finished document with its leftover, a leftover still in use, one of a
    // file the mask does not cover, and two names whose endings are not ".~" with eight hex
    // digits.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (const char* name : {"awb1.kvf", "awb1.kvf.~0badf00d", "awb2.kvf.~12345678", "notes.txt.~0badf00d",
             "awb3.kvf.~notours", "awb4.kvf.~1234567"})
        writeBytes(folder + QLatin1String(name), "x");
    // A save in progress holds its temporary file locked.
    const int fd
        = ::open(QFile::encodeName(folder + QStringLiteral("awb2.kvf.~12345678")).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    // The lock belongs to this open descriptor, so it also stands against a second descriptor
    // opened by the same process. A descriptor opened for reading is enough for an exclusive
    // flock.
    QCOMPARE(::flock(fd, LOCK_EX), 0);

    QStringList list;
    ListFiles(folder + QStringLiteral("*.kvf"), list);
    ::close(fd);
    // Leftovers end in their digits and not in .kvf, so they do not appear in the list themselves.
    QCOMPARE(list, QStringList{QStringLiteral("awb1.kvf")});
    // Just the leftover of awb1.kvf is gone. It held the same "x" as its document, so no text was
    // lost; the locked one and the three that do not qualify are still there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{"awb1.kvf", "awb2.kvf.~12345678", "awb3.kvf.~notours", "awb4.kvf.~1234567",
            "notes.txt.~0badf00d"}));

    // A save that ends normally leaves nothing behind, and its file lists. The save held before
    // has ended without its rename: its text reached no document, so it is kept for the clerk.
    AppendTextToFile(folder + QStringLiteral("awb5.kvf"), QStringLiteral("x"), true);
    // ListFiles adds to the list it is given, so the earlier result has to go first.
    list.clear();
    ListFiles(folder + QStringLiteral("*.kvf"), list);
    // There is no awb2.kvf, so the text in its leftover existed nowhere else. Once the lock is
    // released, it turns up as awb2_recovered.kvf.
    QCOMPARE(list, (QStringList{"awb1.kvf", "awb2_recovered.kvf", "awb5.kvf"}));
#else
    QSKIP("file locks");
#endif
}

// A leftover that holds text its document lacks (a clerk's save killed before its end) is
// never removed unread: it is kept under a name the listing shows, beside the document.
void TestFileUtilsVx::listingKeepsLeftoversThatHoldUnsavedText()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The leftover of awb1.kvf holds other text than the document, and its first recovery name is
    // already taken. The leftover of awb2.kvf is empty and has no document.
    writeBytes(folder + QStringLiteral("awb1.kvf"), "old");
    writeBytes(folder + QStringLiteral("awb1_recovered.kvf"), "an earlier one");
    writeBytes(folder + QStringLiteral("awb1.kvf.~4850325b"), "typed by the clerk");
    writeBytes(folder + QStringLiteral("awb2.kvf.~0badc0de"), "");
    QStringList list;
    ListFiles(folder + QStringLiteral("*.kvf"), list);
    // The free name gets the number 2. Nothing appears for awb2.kvf, as an empty leftover has no
    // text to save.
    QCOMPARE(list, (QStringList{"awb1.kvf", "awb1_recovered.kvf", "awb1_recovered_2.kvf"}));
    QCOMPARE(
        LoadFileBytes(folder + QStringLiteral("awb1_recovered_2.kvf")), QByteArray("typed by the clerk"));
    // The earlier recovered file and the document must keep their own contents; a rescue that
    // overwrote either would lose text.
    QCOMPARE(LoadFileBytes(folder + QStringLiteral("awb1_recovered.kvf")), QByteArray("an earlier one"));
    QCOMPARE(LoadFileBytes(folder + QStringLiteral("awb1.kvf")), QByteArray("old"));
#else
    QSKIP("file locks");
#endif
}

// A pipe put in a document's place is reported, not waited on; a save through a link lands
// only on a regular file; deleting a link leaves its target and the target's permissions.
void TestFileUtilsVx::pipesAndLinksInTheDataFolder()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString pipe = folder + QStringLiteral("awb1.kvf");
    // Opening a pipe for reading normally waits until a writer comes. None does here, so a plain
    // open would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(EFOpenError, LoadFileBytes(pipe));
    QVERIFY(QFile::link(pipe, folder + QStringLiteral("awb2.kvf")));
    // The link leads to the pipe and not to a regular file, so the save must raise, neither
    // writing into the pipe nor putting a file in its place.
    QVERIFY_THROWS_EXCEPTION(
        EInOutError, AppendTextToFile(folder + QStringLiteral("awb2.kvf"), QStringLiteral("x"), true));
    QVERIFY(QFileInfo(folder + QStringLiteral("awb2.kvf")).isSymLink());
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // Pipes are listed just with the System filter. The exact list also shows that the refused
    // save left no temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
        (QStringList{"awb1.kvf", "awb2.kvf"}));

    const QString target = folder + QStringLiteral("outside.txt");
    writeBytes(target, "kept");
    // Changing permissions through a link acts on its target. Were the delete to lift the
    // read-only state of awb3.kvf first, outside.txt would become writable.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    QVERIFY(QFile::link(target, folder + QStringLiteral("awb3.kvf")));
    QVERIFY(DeleteFileChecked(folder + QStringLiteral("awb3.kvf"), true));
    // Asks about the link itself; a question about existence would follow it to the target.
    QVERIFY(!QFileInfo(folder + QStringLiteral("awb3.kvf")).isSymLink());
    QVERIFY(!(QFile::permissions(target) & QFile::WriteOwner)); // still read-only
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(LoadFileBytes(target), QByteArray("kept"));
#else
    QSKIP("pipes and links");
#endif
}

// A folder in place of the file is an error and the folder survives. A path whose folders do not
// exist raises too, so the append does not create them.
void TestFileUtilsVx::appendToFolderRaises()
{
    QVERIFY_THROWS_EXCEPTION(EInOutError, AppendTextToFile(m_dir.path(), QStringLiteral("x"), true));
    QVERIFY(QFileInfo(m_dir.path()).isDir());
    QVERIFY_THROWS_EXCEPTION(
        EInOutError, AppendTextToFile(path("missing/dir/x.txt"), QStringLiteral("x"), false));
}

// The signature decides the encoding, and a file without one is read in code page 1250. Lone LF
// and lone CR both come back as CR LF.
void TestFileUtilsVx::loadTextFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code page") << fixture("czech_cp1250.txt") << CzechText + QStringLiteral("\r\n");
    QTest::newRow("lone LF and CR") << fixture("lone_lf.txt")
                                    << QStringLiteral("first\r\nsecond\r\nthird\r\n");
    QTest::newRow("UTF-16LE BOM") << fixture("utf16le_bom.txt") << QStringLiteral("Ωmega\r\nŘ\r\n");
    QTest::newRow("UTF-8 BOM") << fixture("utf8_bom.txt") << QStringLiteral("日本\r\nŽ\r\n");
}

void TestFileUtilsVx::loadTextFile()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(LoadTextFile(file), expected);
}

// A name that does not exist and a folder both read as empty text without an error; an exception
// is kept for a file that is there but cannot be opened.
void TestFileUtilsVx::loadMissingOrFolder()
{
    QCOMPARE(LoadTextFile(path("nothing.txt")), QString());
    QCOMPARE(LoadTextFile(m_dir.path()), QString());
    const QString empty = path("empty.txt");
    writeBytes(empty, QByteArray());
    // An empty file has no lines, so no closing CR LF is added.
    QCOMPARE(LoadTextFile(empty), QString());
    const QString unreadable = path("unreadable.txt");
    writeBytes(unreadable, "x");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    QFile probe(unreadable);
    // A privileged user can open the file in spite of its mode, so the exception is asked for just
    // when a plain open fails as well.
    if (!probe.open(QIODevice::ReadOnly))
        QVERIFY_THROWS_EXCEPTION(EFOpenError, LoadTextFile(unreadable));
}

// The bytes as they are on disk, whatever they hold and whatever the name; nothing for a
// missing file or a folder.
void TestFileUtilsVx::loadFileBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Byte F8 is ř in code page 1250 and not valid UTF-8 in this place, so decoding on the way
    // would change it.
    QTest::newRow("code page") << "a.kvf" << QByteArray("Header_1\tA=\xF8\r\n");
    // The length is given because the array would otherwise end at the first NUL. The last NUL is
    // one of the four bytes.
    QTest::newRow("NUL bytes") << "b.kvf" << QByteArray("a\0b\0", 4);
    // The signature belongs to the bytes and must be kept; only the text functions interpret it.
    QTest::newRow("signature") << "c.kvf" << QByteArray("\xEF\xBB\xBFx");
    QTest::newRow("empty") << "d.kvf" << QByteArray();
    QTest::newRow("large") << "e.kvf" << QByteArray(300000, 'z');
    QTest::newRow("accented name") << "žluťoučký kůň.kvf" << QByteArray("x");
    // Folder and file name have 250 characters each, so both parts fit common limits while the
    // whole path is longer than 500.
    QTest::newRow("long name") << QString(250, QLatin1Char('n')) + QStringLiteral("/")
            + QString(250, QLatin1Char('m'))
                               << QByteArray("deep");
}

void TestFileUtilsVx::loadFileBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString file = m_dir.filePath(name);
    // The long name contains a folder, which has to exist before the file can be written.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    writeBytes(file, bytes);
    QCOMPARE(LoadFileBytes(file), bytes);
    // Both loaders must agree: the text is the decoded form of exactly these bytes.
    QCOMPARE(LoadTextFile(file), TextFromFileBytes(bytes));
    // For the long name this makes a last part of 258 characters, more than the 255 that usual
    // file systems take. That too must count as a file that does not exist and not raise.
    QCOMPARE(LoadFileBytes(file + QStringLiteral(".missing")), QByteArray());
    QCOMPARE(LoadFileBytes(QFileInfo(file).path()), QByteArray());
}

// A file that exists but cannot be opened raises with the system's reason, whoever runs the
// test: no descriptor is left to open it with.
void TestFileUtilsVx::loadFileBytesThatCannotBeOpened()
{
#ifdef Q_OS_UNIX
    // Opening a socket file fails for a privileged user too, which a file without read permission
    // does not guarantee.
    const QString file = path("socket.kvf");
    const QByteArray native = QFile::encodeName(file);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves at least one byte of the zeroed array behind the copied name,
    // which ends it.
    QVERIFY(size_t(native.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(s >= 0);
    // It is bind that creates the file in the folder. The file stays after the socket is closed,
    // so the load finds a name with nothing behind it to open.
    const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    QVERIFY(bound);
    QString message;
    try {
        LoadFileBytes(file);
    } catch (const EFOpenError& e) {
        message = e.message();
    }
    QFile probe(file); // the reason in the words QFile gives it
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    // The two-argument form of arg() fills both places in one pass, so a percent sign in the path
    // cannot be taken for a place marker.
    QCOMPARE(message, QStringLiteral("Unable to read \"%1\". %2").arg(file, probe.errorString()));
    // The text loader passes the error on and does not return an empty text as for a file that
    // does not exist.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, LoadTextFile(file));
#else
    QSKIP("needs a socket file");
#endif
}

// The names cover letter case, a hidden file, a name without a dot and a folder that fits the
// mask.
void TestFileUtilsVx::listFiles()
{
    QTemporaryDir dir;
    for (const char* name : {"b.awb", "A.AWB", "c.txt", "noext", ".hidden.awb"})
        writeBytes(dir.filePath(QString::fromLatin1(name)), "x");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.awb")));
    const QString folder = dir.path() + QLatin1Char('/');

    // The entry already in the list shows that results are added behind it and the list is not
    // emptied.
    QStringList list{QStringLiteral("kept")};
    ListFiles(folder + QStringLiteral("*.awb"), list);
    // With the default attributes hidden files are included and folders are not. The mask ignores
    // letter case and the names come sorted.
    QCOMPARE(list, (QStringList{"kept", ".hidden.awb", "A.AWB", "b.awb"}));

    list.clear();
    // The mask "*.*" stands for all names here, even "noext", which has no dot.
    ListFiles(folder + QStringLiteral("*.*"), list);
    QCOMPARE(list, (QStringList{".hidden.awb", "A.AWB", "b.awb", "c.txt", "noext"}));

    list.clear();
    ListFiles(folder + QStringLiteral("?.AwB"), list, faDirectory); // no hidden files
    // The question mark takes one character, so neither .hidden.awb nor sub.awb could fit this
    // mask, and "AwB" matches both spellings.
    QCOMPARE(list, (QStringList{"A.AWB", "b.awb"}));

    list.clear();
    // Giving attributes replaces the default: hidden files and folders come back because both
    // flags are named.
    ListFiles(folder + QStringLiteral("*.awb"), list, faDirectory | faHidden);
    QCOMPARE(list, (QStringList{".hidden.awb", "A.AWB", "b.awb", "sub.awb"}));

    list.clear();
    ListFiles(folder + QStringLiteral("[ab].awb"), list); // no character classes in masks
    QVERIFY(list.isEmpty());
    // A folder that does not exist gives no names and no error.
    ListFiles(dir.filePath(QStringLiteral("missing/*.awb")), list);
    QVERIFY(list.isEmpty());
}

// A URL takes a slash on every platform and a folder takes the platform's separator. An ending
// already there is not doubled.
void TestFileUtilsVx::includeTrailingDelimiter_data()
{
    const QString sep = QDir::separator();
    QTest::addColumn<QString>("s");
    QTest::addColumn<bool>("isUrl");
    QTest::addColumn<QString>("expected");
    QTest::newRow("url") << "http://host/a" << true << "http://host/a/";
    QTest::newRow("url with slash") << "http://host/a/" << true << "http://host/a/";
    QTest::newRow("folder") << "data" << false << QStringLiteral("data") + sep;
    QTest::newRow("folder with separator")
        << QStringLiteral("data") + sep << false << QStringLiteral("data") + sep;
    // Empty stays empty. A separator added here would turn "no folder" into the root of the file
    // system.
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("empty url") << "" << true << "";
}

void TestFileUtilsVx::includeTrailingDelimiter()
{
    QFETCH(QString, s);
    QFETCH(bool, isUrl);
    QFETCH(QString, expected);
    QCOMPARE(IncludeTrailingDelimiter(s, isUrl), expected);
}

// The answer means that the file cannot be had for oneself, so a name that does not exist and a
// folder count as locked as well.
void TestFileUtilsVx::isFileLocked()
{
    QVERIFY(IsFileLocked(path("no-such-file")));
    QVERIFY(IsFileLocked(m_dir.path()));
    const QString file = path("lock.txt");
    writeBytes(file, "x");
    QVERIFY(!IsFileLocked(file));
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    // The lock is taken on a separate descriptor, so it is seen although the same process holds
    // it.
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    QVERIFY(IsFileLocked(file));
    ::close(fd);
    // Closing the last descriptor releases the lock, with no explicit unlock needed.
    QVERIFY(!IsFileLocked(file));
#endif
    // Held while anyone has it open, a plain writer or reader without any lock included.
    const QIODevice::OpenMode modes[] = {QIODevice::WriteOnly | QIODevice::Append, QIODevice::ReadOnly};
    for (const QIODevice::OpenMode mode : modes) {
        QFile other(file);
        QVERIFY(other.open(mode));
        // An open handle is enough, even one for reading in this same process. A check that merely
        // tried flock would report the file as free here.
        QVERIFY(IsFileLocked(file));
        other.close();
        QVERIFY(!IsFileLocked(file));
    }
}

// The error carries the system's error number: a missing folder, and a file another holder
// keeps for itself (a lease), the sharing violation a caller may try again.
void TestFileUtilsVx::appendErrorCarriesSystemCode()
{
#ifdef Q_OS_LINUX
    // Gives the error number of a failed append and 0 for one that worked. System error numbers
    // are not zero, so the two cannot be mixed up.
    auto codeOf = [](const QString& file) {
        try {
            AppendTextToFile(file, QStringLiteral("more"), false);
        } catch (const EInOutError& e) {
            return e.errorCode();
        }
        return 0;
    };
    QCOMPARE(codeOf(path("missing/x.txt")), ENOENT);
    QCOMPARE(codeOf(m_dir.path()), EISDIR);

    const QString file = path("leased.txt");
    writeBytes(file, "kept");
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    // The signal a lease sends by default would end a process that does not handle it; SIGURG is
    // ignored by default.
    QCOMPARE(::fcntl(fd, F_SETSIG, SIGURG), 0); // the break notice, ignored
    // A read lease needs a descriptor opened for reading, and it is broken as soon as someone
    // opens the file for writing, which is what the append does.
    QCOMPARE(::fcntl(fd, F_SETLEASE, F_RDLCK), 0);
    // The append must come back at once with EAGAIN and not wait: the holder is this very process,
    // which could not give the lease up while waiting.
    QCOMPARE(codeOf(file), EAGAIN);
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    QCOMPARE(readBytes(file), QByteArray("kept"));
    // The same call works once the lease is returned, so the refusal was temporary.
    QCOMPARE(codeOf(file), 0);
    // Read as bytes, the result shows that the append puts no line break before or after its text.
    QCOMPARE(readBytes(file), QByteArray("keptmore"));
#else
    QSKIP("file leases are Linux's");
#endif
}

// A file copied onto itself must come out whole. A copy that emptied its target before reading the
// source would lose the contents.
void TestFileUtilsVx::copySameFile()
{
    const QString file = path("same.txt");
    writeBytes(file, "same");
    QVERIFY(CopyFileChecked(file, file, false));
    // Another spelling of the same path, so comparing the two names as text is not enough to
    // notice it.
    const QString alias = m_dir.path() + QStringLiteral("/./same.txt");
    QVERIFY(CopyFileChecked(file, alias, true));
    QCOMPARE(readBytes(file), QByteArray("same"));
#ifdef Q_OS_UNIX
    const QString link = path("link.txt");
    QVERIFY(QFile::link(file, link));
    // The source is a link to the target, so the two have to be recognised as one file behind
    // different names. The link itself must survive.
    QVERIFY(CopyFileChecked(link, file, true));
    QCOMPARE(readBytes(file), QByteArray("same"));
    QVERIFY(QFileInfo(link).isSymLink());
#endif
    // Another letter case is another file on a case-sensitive file system: it is copied.
    const QString upper = path("SAME.txt");
    // Where letter case does not matter, this is one more copy of a file onto itself, and the
    // checks hold as well.
    QVERIFY(CopyFileChecked(file, upper, true));
    QCOMPARE(readBytes(upper), QByteArray("same"));
    QCOMPARE(readBytes(file), QByteArray("same"));
}

void TestFileUtilsVx::copyReplacesTarget()
{
    const QString source = path("src.bin");
    const QString target = path("dst.bin");
    // Three MiB in a pattern that runs through all 256 byte values, as 7 and 256 have no common
    // factor. Lost pieces and any treatment as text would change the bytes.
    QByteArray big(3 << 20, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    writeBytes(source, big);
    writeBytes(target, "old target");
    QVERIFY(CopyFileChecked(source, target, false));
    // The short old target must be gone completely and the source unchanged.
    QCOMPARE(readBytes(target), big);
    QCOMPARE(readBytes(source), big);
}

void TestFileUtilsVx::copyToMissingFolder()
{
    const QString source = path("src2.txt");
    writeBytes(source, "x");
    const QString folder = m_dir.path() + QStringLiteral("/missing/");
    // The error comes with either value of the flag, so reRaise false does not silence a wrong
    // target folder.
    for (bool reRaise : {false, true}) {
        try {
            CopyFileChecked(source, folder + QStringLiteral("t.txt"), reRaise);
            QFAIL("no error");
        } catch (const EErrorVx& e) {
            // The message shows the folder with its closing separator and without the file name.
            QCOMPARE(e.message(), QStringLiteral("Cílová složka neexistuje. \"") + folder + QLatin1Char('"'));
            QCOMPARE(e.Ikona(), 64);
        }
    }
}

// Raises even with reRaise false, and the message names source and target.
void TestFileUtilsVx::copyMissingSource()
{
    const QString source = path("absent.txt");
    const QString target = path("t.txt");
    try {
        CopyFileChecked(source, target, false);
        QFAIL("no error");
    } catch (const EErrorVx& e) {
        QCOMPARE(e.message(),
            QStringLiteral("Chyba kopírování souboru. ") + source + QStringLiteral(" -> ") + target);
        QCOMPARE(e.Ikona(), 64);
    }
    // The failed copy must not leave an empty target behind.
    QVERIFY(!QFile::exists(target));
}

// A name that is not UTF-8 is read, replaced and deleted by its bytes; the name Qt reads it as
// (U+FFFD, a file of its own here) is never touched.
void TestFileUtilsVx::namesThatAreNotUtf8()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    // Byte E9 alone is not valid UTF-8. The second name holds the real bytes of U+FFFD, so a lossy
    // conversion of the first name would land on the second file.
    const QByteArray raw = folder + "caf\xE9.kvf";
    const QByteArray alike = folder + "caf\xEF\xBF\xBD.kvf";
    for (const auto& [path, bytes] :
        {std::pair{raw, QByteArray("raw")}, std::pair{alike, QByteArray("alike")}}) {
        // O_EXCL makes sure that both files are new and separate. Mode 0444 applies to later
        // opens; the descriptor that creates the file may still write.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // From here on the name is a QString that must lead back to the same bytes, whichever helper
    // takes it.
    const QString name = FileNameFromBytes(raw);
    QCOMPARE(LoadFileBytes(name), QByteArray("raw"));
    AppendTextToFile(name, QStringLiteral("new"), true);
    QCOMPARE(LoadFileBytes(name), QByteArray("new"));
    // The look-alike is read after the replacement, as a save under the converted name would have
    // hit this file.
    QCOMPARE(LoadFileBytes(FileNameFromBytes(alike)), QByteArray("alike"));
    // A killed save's leftover that holds other text is kept under the document's own name.
    const QByteArray leftover = raw + ".~0badc0de";
    const int fd = ::open(leftover.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "unsaved", 7), 7);
    ::close(fd);
    // Called directly here, with the folder and the mask in separate arguments. The listing test
    // reaches the same tidying through ListFiles.
    TidyStaleReplacingFiles(dir.path() + QLatin1Char('/'), QStringLiteral("*.kvf"));
    // The recovered name must keep the raw byte E9 too, or the rescued text would lie beside a
    // document of another name.
    QCOMPARE(LoadFileBytes(FileNameFromBytes(folder + "caf\xE9_recovered.kvf")), QByteArray("unsaved"));
    QVERIFY(DeleteFileChecked(name, true));
    struct stat st;
    // Looks at the name itself without following links: the leftover was moved to its new name and
    // not copied. The next line does the same for the deleted document.
    QCOMPARE(::lstat(leftover.constData(), &st), -1);
    QCOMPARE(::lstat(raw.constData(), &st), -1);
    QCOMPARE(::lstat(alike.constData(), &st), 0);
    // The look-alike has its first mode, so neither the replacement nor the delete changed it on
    // the way.
    QCOMPARE(st.st_mode & 0777, mode_t(0444));
    QCOMPARE(LoadFileBytes(FileNameFromBytes(alike)), QByteArray("alike"));
#endif
}

void TestFileUtilsVx::deleteFileChecked()
{
    // Nothing to delete is no error: even with the flag set, a name that does not exist and a
    // folder give false without raising, and the folder stays.
    QVERIFY(!DeleteFileChecked(path("absent.txt"), true));
    QVERIFY(!DeleteFileChecked(m_dir.path(), true));
    const QString file = path("ro.txt");
    writeBytes(file, "x");
    // Read-only is no obstacle, so the delete succeeds and reports true.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    QVERIFY(DeleteFileChecked(file, true));
    QVERIFY(!QFile::exists(file));

#ifdef Q_OS_LINUX
    // A file of a read-only file system cannot be deleted, whoever runs the test.
    const QString pinned = QStringLiteral("/proc/version");
    // The flag decides how a real failure is told: false returns false, true raises with the
    // message below.
    QVERIFY(!DeleteFileChecked(pinned, false));
    try {
        DeleteFileChecked(pinned, true);
        QFAIL("no error");
    } catch (const EErrorVx& e) {
        QCOMPARE(e.message(),
            QStringLiteral("Soubor '/proc/version' má zřejmě otevřená jiná aplikace ve výhradním "
                           "režimu!\r\nSoubor nelze smazat."));
        QCOMPARE(e.Ikona(), 64);
    }
#endif
}

void TestFileUtilsVx::deleteFileCheckedInClosedFolder()
{
    QTemporaryDir locked;
    // The apostrophe in the name is there for the message, which puts the name in quotes and
    // doubles the one inside.
    const QString kept = locked.filePath(QStringLiteral("it's.txt"));
    writeBytes(kept, "x");
    // Deleting needs write permission on the folder and not on the file, so taking it from the
    // folder is what makes the delete fail.
    QVERIFY(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Asked after the change of mode, as the probe has to meet the closed folder.
    const bool enforced = permissionsEnforced(locked.path());
    if (enforced) {
        QVERIFY(!DeleteFileChecked(kept, false));
        try {
            DeleteFileChecked(kept, true);
            QFAIL("no error");
        } catch (const EErrorVx& e) {
            QCOMPARE(e.message(),
                QStringLiteral("Soubor '") + locked.path()
                    + QStringLiteral("/it''s.txt' má zřejmě otevřená jiná aplikace ve výhradním režimu!\r\n"
                                     "Soubor nelze smazat."));
            QCOMPARE(e.Ikona(), 64);
        }
    }
    // The folder gets its permission back before the temporary folder is cleaned up, and before
    // the skip below, which leaves the function.
    QFile::setPermissions(
        locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!enforced)
        QSKIP("permissions are not enforced for this user");
}

// Deleting a read-only document changes no mode on the way: another link to the same file
// keeps it read-only, and a link put in its place is deleted itself, its target untouched.
void TestFileUtilsVx::deleteReadOnlyLeavesItsModeAlone()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray document = QFile::encodeName(dir.filePath(QStringLiteral("awb1.kvf")));
    const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("kept.kvf")));
    writeBytes(QString::fromUtf8(document), "x");
    QCOMPARE(::chmod(document.constData(), 0444), 0);
    // A hard link is a second name for the same file, and the mode belongs to the file. A chmod
    // made on the way to deleting the first name would show under the second.
    QCOMPARE(::link(document.constData(), other.constData()), 0);
    QVERIFY(DeleteFileChecked(QString::fromUtf8(document), true));
    struct stat st { };
    QCOMPARE(::lstat(document.constData(), &st), -1);
    QCOMPARE(::stat(other.constData(), &st), 0);
    // Still 0444, although the other name of the file has been deleted.
    QCOMPARE(st.st_mode & 07777, mode_t(0444));

    // The freed name now is a symbolic link to the read-only file. Deleting it must remove the
    // link and leave the target with its contents and mode.
    QCOMPARE(::symlink(other.constData(), document.constData()), 0);
    QVERIFY(DeleteFileChecked(QString::fromUtf8(document), true));
    QCOMPARE(::stat(other.constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
#else
    QSKIP("links and modes");
#endif
}

// Both folders end with a separator, so callers can join a file name directly. They are compared
// as QDir because the Qt paths come without that ending.
void TestFileUtilsVx::folders()
{
    const QString app = GetAppDir();
    QVERIFY(app.endsWith(QDir::separator()));
    QCOMPARE(QDir(app), QDir(QCoreApplication::applicationDirPath()));
    const QString temp = GetTempDir();
    QVERIFY(temp.endsWith(QDir::separator()));
    QCOMPARE(QDir(temp), QDir(QDir::tempPath()));
}

// The macro also creates the QCoreApplication that applicationDirPath() needs in the last test.
QTEST_GUILESS_MAIN(TestFileUtilsVx)
#include "tst_FileUtilsVx.moc"
