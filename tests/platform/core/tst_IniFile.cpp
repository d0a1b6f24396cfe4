/*
 * Checks IniFile against real files in a temporary folder, comparing both what it returns and the
 * exact bytes it leaves on disk. Before each test, init() sets the path, folder permissions and
 * code page that the test starts from. The read tests use prepared data files, and the tests that
 * write work on m_path, on a copy of a data file, or on a path below the temporary folder. A
 * second IniFile on the same path often plays another program, or shows that a value came from
 * disk and not from the first object's memory. Later tests cover batches, failing writes and paths
 * that hold something other than a readable settings file.
 */
#include "ZeroDevice.h"
#include "core/CodePage.h"
#include "FileAccessLimits.h"
#include "TestLocales.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/IniFile.h"
#include "core/Leftovers.h"
#include "SeamScope.h"
#include "BytesRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// KV_TEST_DATA has to be a string literal supplied by the build, because it is joined to "/core/"
// at compile time.
QString dataFile(const char* name)
{
    return QStringLiteral(KV_TEST_DATA "/core/") + QLatin1String(name);
}

// Gives an empty array both for an empty file and for one that cannot be opened. The file is not
// opened in text mode, so the \r\n line ends reach the comparisons unchanged.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content in place, and the bytes are out when it returns because the QFile
// closes at its end. QVERIFY and QCOMPARE return only from the function they stand in, so after a
// failure here the calling test still runs on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// These accented letters all exist in code page 1250, so the same text serves the 8-bit tests and
// the UTF-8 ones.
const QString kCzech = QStringLiteral("Příliš žluťoučký kůň");

} // namespace

class tst_IniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row. It therefore
    // also undoes the folder permissions that unreadableFileRaisesAndIsNeverReplaced() widens.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Open to every user, so that only a file's own permissions keep an ordinary user out.
        QFile::setPermissions(m_dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
        // Named after the function, not the row: all rows of one test share a file, for example
        // eightBitAndBomText.ini, so a test with rows must first overwrite or remove what the
        // previous row left.
        m_path = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        SetSystemCodePage(1250);
    }

    // The expected value "<def>" is the default that the test passes in, so a row with it says
    // "not found". That keeps a missing key apart from a key that is there with an empty value.
    void readsHandWrittenFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("trimmed value") << "Main"
                                       << "Name"
                                       << "Kavrel";
        QTest::newRow("any case") << "MAIN"
                                  << "name"
                                  << "Kavrel";
        QTest::newRow("empty value") << "Main"
                                     << "NoValue"
                                     << "";
        QTest::newRow("missing key") << "Main"
                                     << "Nothing"
                                     << "<def>";
        QTest::newRow("missing section") << "None"
                                         << "Name"
                                         << "<def>";
        // Only the first equals sign divides key from value; the second one belongs to the value.
        QTest::newRow("value with equals") << "CopyNames"
                                           << "third"
                                           << "Copy=with equals";
        // Keys before the first header would belong to the section with the empty name, so the
        // comment line is looked up there.
        QTest::newRow("comment is no key") << ""
                                           << "; settings written by hand"
                                           << "<def>";
    }
    void readsHandWrittenFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const IniFile ini(dataFile("hand.ini"));
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), value);
    }

    // Text that is no number yields the caller's default instead of an error: Name holds "Kavrel",
    // so readInteger gives -1 and readFloat gives 7.0. The invariant settings are needed for
    // Ratio, whose decimal separator depends on the global format settings.
    void typedReads()
    {
        FormatSettingsScope scope(FormatSettings::invariant());
        const IniFile ini(dataFile("hand.ini"));
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Count"), 0), 12);
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Hex"), 0), 31);
        QCOMPARE(ini.readInteger(QStringLiteral("Main"), QStringLiteral("Name"), -1), -1);
        QCOMPARE(ini.readBool(QStringLiteral("Main"), QStringLiteral("flag"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("Main"), QStringLiteral("missing"), true), true);
        QCOMPARE(ini.readFloat(QStringLiteral("Main"), QStringLiteral("Ratio"), 0), 1.5);
        QCOMPARE(ini.readFloat(QStringLiteral("Main"), QStringLiteral("Name"), 7.0), 7.0);
    }

    void sectionsAndOrder()
    {
        const IniFile ini(dataFile("hand.ini"));
        // The list keeps "Main" and "main" as two entries in file order, although lookups by name
        // ignore case.
        QCOMPARE(ini.readSections(), (QStringList{"Main", "CopyNames", "main"}));
        QCOMPARE(
            ini.readSection(QStringLiteral("copynames")), (QStringList{"CopyNames0", "second", "third"}));
        QCOMPARE(ini.readSectionValues(QStringLiteral("CopyNames")),
            (QStringList{"CopyNames0=Original", "second=Copy for the shipper", "third=Copy=with equals"}));
        QVERIFY(ini.sectionExists(QStringLiteral("COPYNAMES")));
        QVERIFY(ini.valueExists(QStringLiteral("Main"), QStringLiteral("novalue")));
        QVERIFY(!ini.valueExists(QStringLiteral("Main"), QStringLiteral("Nothing")));
    }

    // Neither the file nor its folder exists, and reading still gives defaults without raising. A
    // file that exists but cannot be read is treated differently, see
    // unreadableFileRaisesAndIsNeverReplaced().
    void missingFileReadsEmpty()
    {
        const IniFile ini(m_dir.filePath(QStringLiteral("no/such/file.ini")));
        QVERIFY(ini.readSections().isEmpty());
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("x")),
            QStringLiteral("x"));
    }

    void writesGoToFileAtOnce()
    {
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("Main"), QStringLiteral("B"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("Other"), QStringLiteral("X"), QStringLiteral("y"));
        ini.writeString(
            QStringLiteral("MAIN"), QStringLiteral("b"), QStringLiteral("3")); // same key, any case
        ini.writeInteger(QStringLiteral("Main"), QStringLiteral("N"), -5);
        ini.writeBool(QStringLiteral("Main"), QStringLiteral("F"), true);
        // The object is still alive here, so the bytes cannot have waited for its destructor. New
        // keys go to the end of their section, while the write to MAIN/b changed B from 2 to 3 in
        // its old place and left the spelling of both names alone.
        QCOMPARE(readAll(m_path), QByteArray("[Main]\r\nB=3\r\nA=1\r\nN=-5\r\nF=1\r\n[Other]\r\nX=y\r\n"));
        // A second object sees it all, keys in file order.
        const IniFile other(m_path);
        QCOMPARE(other.readSection(QStringLiteral("main")), (QStringList{"B", "A", "N", "F"}));
    }

    void valuesAreRaw()
    {
        IniFile ini(m_path);
        const QString raw = QStringLiteral("\"quoted\" ; not a comment \\n %20");
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), raw);
        // Read through a new object, so the value has gone through the file and back.
        QCOMPARE(IniFile(m_path).readString(QStringLiteral("S"), QStringLiteral("K")), raw);
    }

    void lineBreaksCannotAddKeys()
    {
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\r\n[Evil]\nX=1"));
        const IniFile back(m_path);
        QCOMPARE(back.readSections(), QStringList{"S"});
        // Each break character becomes one space: \r\n after "a" gives two, the \n after "[Evil]"
        // gives one. The would-be header and key stay part of K's value.
        QCOMPARE(back.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("a  [Evil] X=1"));
    }

    // The number is formatted and parsed with the same global settings: 2.5 is stored as "2,5"
    // under the Czech ones and must come back as 2.5.
    void floatUsesGlobalSettings()
    {
        FormatSettingsScope scope(CzechFormatSettings());
        IniFile ini(m_path);
        ini.writeFloat(QStringLiteral("S"), QStringLiteral("F"), 2.5);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("F")), QStringLiteral("2,5"));
        QCOMPARE(ini.readFloat(QStringLiteral("S"), QStringLiteral("F"), 0), 2.5);
    }

    void eraseSectionAndDeleteKey()
    {
        // Works on a copy, because the prepared data file is shared with the read tests and must
        // not change.
        writeAll(m_path, readAll(dataFile("hand.ini")));
        IniFile ini(m_path);
        ini.eraseSection(QStringLiteral("MAIN")); // both sections of that name
        QCOMPARE(ini.readSections(), QStringList{"CopyNames"});
        ini.deleteKey(QStringLiteral("CopyNames"), QStringLiteral("SECOND"));
        QCOMPARE(ini.readSection(QStringLiteral("CopyNames")), (QStringList{"CopyNames0", "third"}));
        const QByteArray bytes = readAll(m_path);
        // The comment stands before the first header and so belongs to no section, which is why
        // erasing the section right after it does not take it along.
        QVERIFY(bytes.startsWith("; settings written by hand\r\n[CopyNames]")); // the comment stays
        QVERIFY(!bytes.contains("Kavrel"));
        ini.eraseSection(QStringLiteral("None")); // nothing to erase: no error
    }

    void eightBitAndBomText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("1250") << "cp1250.ini";
        QTest::newRow("utf-8 bom") << "utf8bom.ini";
    }
    void eightBitAndBomText()
    {
        QFETCH(QString, file);
        writeAll(m_path, readAll(dataFile(file.toLatin1().constData())));
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("Texty"), QStringLiteral("Pozdrav")), kCzech);
        // A write keeps the file's form.
        const QByteArray before = readAll(m_path);
        ini.writeString(QStringLiteral("Texty"), QStringLiteral("Dalsi"), QStringLiteral("ďábelské ódy"));
        // Compares two booleans: the byte order mark must be there after the write exactly when it
        // was there before. The added text fits code page 1250, so the 8-bit row has no reason to
        // change form.
        QCOMPARE(readAll(m_path).startsWith("\xEF\xBB\xBF"), before.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(IniFile(m_path).readString(QStringLiteral("Texty"), QStringLiteral("Dalsi")),
            QStringLiteral("ďábelské ódy"));
    }

    void textOutsideCodePageSwitchesToUtf8()
    {
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("S"), QStringLiteral("A"), kCzech);
        QVERIFY(!readAll(m_path).startsWith("\xEF\xBB\xBF")); // fits 1250
        // Cyrillic has no place in code page 1250, so this one value moves the whole file to
        // UTF-8. The Czech value written earlier as 8-bit text must be converted with it, which
        // the read of A below checks.
        ini.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("Привет"));
        QVERIFY(readAll(m_path).startsWith("\xEF\xBB\xBF"));
        const IniFile back(m_path);
        QCOMPARE(back.readString(QStringLiteral("S"), QStringLiteral("A")), kCzech);
        QCOMPARE(back.readString(QStringLiteral("S"), QStringLiteral("B")), QStringLiteral("Привет"));
    }

    void rereadsWhenChangedOnDisk()
    {
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"));
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));
        IniFile other(m_path);
        // "22" is longer than "1", so here the file's size changes too. The next test takes that
        // hint away.
        other.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("22"));
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("22"));
        // A write through the first object keeps the other's change.
        ini.writeString(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("x"));
        QCOMPARE(IniFile(m_path).readSectionValues(QStringLiteral("S")), (QStringList{"K=22", "L=x"}));
    }

    // Another writer's change of the same size, with the time stamp put back, is still seen: a
    // write through the first object must not revert it.
    void sameSizeChangeWithinOneTimeStampIsSeen()
    {
        writeAll(m_path, "[S]\r\nK=aaaa\r\n");
        IniFile ini(m_path);
        // Makes the object hold the old content before the file changes behind its back; without
        // this read there would be nothing stale to write back.
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("aaaa"));
        const QByteArray name = QFile::encodeName(m_path);
        struct stat before { };
        QCOMPARE(::stat(name.constData(), &before), 0);
        writeAll(m_path, "[S]\r\nK=bbbb\r\n");
        // The stamps were taken before the second write. With them restored and "bbbb" as long as
        // "aaaa", neither size nor modification time tells the two contents apart.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        ini.writeString(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("x"));
        QCOMPARE(readAll(m_path), QByteArray("[S]\r\nK=bbbb\r\nL=x\r\n"));
    }

    // Writes in a batch replace the file once, at the commit; reads in between see them.
    void batchReplacesTheFileOnce()
    {
        writeAll(m_path, "[A]\r\nA0=old\r\n[B]\r\nB0=keep\r\n");
        IniFile ini(m_path);
        int replaced = 0;
        // The hook counts replacements of the file. It is declared after the counter it refers to,
        // so it is destroyed first.
        const auto count = InstallForScope(IniFile::setBeforeReplace, [&](const QString&) { ++replaced; });
        {
            IniFile::Batch batch(ini);
            ini.eraseSection(QStringLiteral("A"));
            ini.writeString(QStringLiteral("A"), QStringLiteral("A0"), QStringLiteral("1"));
            ini.writeString(QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("2"));
            {
                IniFile::Batch inner(ini); // a nested batch commits with the outer one
                ini.writeString(QStringLiteral("C"), QStringLiteral("C0"), QStringLiteral("3"));
                // Must not touch the file yet: the counter is still 0 and the old bytes are still
                // there in the checks below.
                inner.commit();
            }
            QCOMPARE(ini.readSectionValues(QStringLiteral("A")), (QStringList{"A0=1", "A1=2"}));
            QCOMPARE(replaced, 0);
            QCOMPARE(readAll(m_path), QByteArray("[A]\r\nA0=old\r\n[B]\r\nB0=keep\r\n"));
            batch.commit();
        }
        QCOMPARE(replaced, 1);
        // Erasing A and writing it anew moves it behind B, since a section that does not exist is
        // added at the end.
        QCOMPARE(readAll(m_path), QByteArray("[B]\r\nB0=keep\r\n[A]\r\nA0=1\r\nA1=2\r\n[C]\r\nC0=3\r\n"));
    }

    // A batch that ends without its commit (an error, or the write stopped at the file's
    // replacement) leaves the file as it was, and the object reads the file again.
    void batchWithoutCommitLeavesTheFile()
    {
        const QByteArray original("[A]\r\nA0=old\r\n");
        writeAll(m_path, original);
        IniFile ini(m_path);
        try {
            IniFile::Batch batch(ini);
            ini.eraseSection(QStringLiteral("A"));
            // Leaves the block by an exception, so the batch is destroyed without its commit, as
            // when real code fails half-way through its writes.
            throw std::runtime_error("stopped");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(readAll(m_path), original);
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("A0")), QStringLiteral("old"));
        {
            // The hook runs just before the file would be replaced, so its exception stops the
            // commit at the last step. It is no EInOutError, and commit() must pass it on
            // unchanged.
            const auto stop = InstallForScope(
                IniFile::setBeforeReplace, [](const QString&) { throw std::runtime_error("killed"); });
            IniFile::Batch batch(ini);
            ini.eraseSection(QStringLiteral("A"));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, batch.commit());
        }
        QCOMPARE(readAll(m_path), original);
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("A0")), QStringLiteral("old"));
    }

    // A batch starts from the file as it is, not from what the object read earlier.
    void batchStartsFromTheFileAsItIsNow()
    {
        writeAll(m_path, "[S]\r\nK=1\r\n");
        IniFile ini(m_path);
        // Fills the object with the content before Other is added; a batch built on that earlier
        // copy would drop Other=x at its commit.
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));
        IniFile(m_path).writeString(QStringLiteral("S"), QStringLiteral("Other"), QStringLiteral("x"));
        IniFile::Batch batch(ini);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
        batch.commit();
        QCOMPARE(readAll(m_path), QByteArray("[S]\r\nK=2\r\nOther=x\r\n"));
    }

    // What killed writes left beside the file is removed; a write in progress (locked) and a
    // file the user named, whatever its name, keep theirs.
    void leftoversOfKilledWritesAreRemoved()
    {
        writeAll(m_path, "[S]\r\nK=1\r\n");
        const QString base = QFileInfo(m_path).fileName();
        // Only the first name should go: it has the temporary ending and no lock. The second and
        // third lack that ending, and the last has it but is locked below. They are given some
        // content because an empty temporary file may be a write just starting and is left alone
        // while new.
        const QStringList names{base + ".~0badc0de", base + ".Ab3dEf", base + ".backup", base + ".~12345678"};
        for (const QString& name : names)
            writeAll(m_dir.filePath(name), "half");
        // An flock belongs to the open file, not to the process, so the tidy-up in this same
        // process still meets it through its own open. The descriptor has to stay open until the
        // tidy-up is done, as closing it drops the lock.
        const int fd = ::open(QFile::encodeName(m_dir.filePath(base + ".~12345678")).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        RemoveReplacingLeftovers(m_path);
        ::close(fd);
        // The pattern needs a further dot after the full file name, so the settings file itself is
        // not listed.
        QStringList left = QDir(m_dir.path()).entryList({base + ".*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, (QStringList{base + ".Ab3dEf", base + ".backup", base + ".~12345678"}));
        // A write that ends normally leaves nothing beside the file.
        IniFile(m_path).writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
        left = QDir(m_dir.path()).entryList({base + ".*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, (QStringList{base + ".Ab3dEf", base + ".backup", base + ".~12345678"}));
    }

    void failedWriteLeavesOldFile()
    {
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("old"));
        const QByteArray before = readAll(m_path);
        {
            // The value of 100000 characters is far over this limit of 4096 bytes, so the system
            // refuses the write with EFBIG. The limit ends with the block, before the checks that
            // follow.
            FileSizeLimit limit(4096);
            try {
                ini.writeString(
                    QStringLiteral("S"), QStringLiteral("Big"), QString(100000, QLatin1Char('x')));
                QFAIL("the write succeeded");
            } catch (const EInOutError& e) {
                // The system's reason travels with the error, in the system's language.
                const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
                QVERIFY2(
                    e.message().contains(m_path) && e.message().contains(reason), qPrintable(e.message()));
            }
        }
        QCOMPARE(readAll(m_path), before);
        // The object must not keep the value that never reached the disk.
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Big"), QStringLiteral("none")),
            QStringLiteral("none"));
        // The filter matches any name containing "failedWrite". Just one match means the settings
        // file is there and no partly written temporary file stayed beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("failedWrite")).size(), 1);
    }

    void readOnlyFolderLeavesOldFile()
    {
        const QString sub = m_dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(sub));
        const QString path = sub + QStringLiteral("/x.ini");
        IniFile(path).writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("old"));
        // Takes away the right to write in the folder but leaves reading and entering it.
        // Replacing a file means changing its folder, so that alone must make the write fail.
        QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        {
            // Root is not held back by permission bits, so the checks have to run with an ordinary
            // user's access.
            UnprivilegedFileAccess ordinaryUser;
            IniFile ini(path);
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("old"));
            QVERIFY_THROWS_EXCEPTION(EInOutError,
                ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new")));
        }
        // Also lets the temporary folder be deleted at the end, since removing x.ini needs write
        // access to its folder.
        QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(IniFile(path).readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("old"));
    }

    // A settings file that is there but cannot be read is not an empty one: every access
    // raises, and no write replaces what the file holds.
    void unreadableFileRaisesAndIsNeverReplaced()
    {
        const QByteArray original("[S]\r\nK=old\r\nOther=keep\r\n");
        writeAll(m_path, original);
        QFile::setPermissions(m_path, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
        // The folder is opened for writing to everyone on purpose. Replacing a file needs rights
        // on the folder and not on the old file, so a write that took the unreadable file for an
        // empty one would succeed here and lose Other=keep.
        QFile::setPermissions(m_dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther);
        {
            UnprivilegedFileAccess ordinaryUser;
            IniFile ini(m_path);
            // Caught by hand because the message is examined too: it must name the file and give
            // the reason.
            try {
                ini.readString(QStringLiteral("S"), QStringLiteral("K"));
                QFAIL("the file read as empty");
            } catch (const EInOutError& e) {
                QVERIFY2(
                    e.message().contains(m_path) && e.message().contains(QLatin1String("Permission denied")),
                    qPrintable(e.message()));
            }
            QVERIFY_THROWS_EXCEPTION(EInOutError, ini.valueExists(QStringLiteral("S"), QStringLiteral("K")));
            QVERIFY_THROWS_EXCEPTION(EInOutError,
                ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new")));
            QVERIFY_THROWS_EXCEPTION(EInOutError, ini.eraseSection(QStringLiteral("S")));
        }
        // Without this, readAll() could not open the file for an ordinary user and would return an
        // empty array.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(m_path), original);
    }

    // An inner batch that ends without its commit drops its own writes, and only those: the
    // outer batch writes its own at its commit.
    void innerBatchWithoutCommitDropsItsWrites()
    {
        writeAll(m_path, "[A]\r\nA0=old\r\n");
        IniFile ini(m_path);
        {
            IniFile::Batch batch(ini);
            ini.writeString(QStringLiteral("A"), QStringLiteral("A0"), QStringLiteral("outer"));
            {
                IniFile::Batch inner(ini);
                ini.writeString(QStringLiteral("C"), QStringLiteral("C0"), QStringLiteral("inner"));
                // Overwrites a key that the outer batch has already changed. Dropping the inner
                // writes must therefore bring back "outer", the value when the inner batch began,
                // and not "old" from the file.
                ini.writeString(QStringLiteral("A"), QStringLiteral("A0"), QStringLiteral("inner"));
            }
            QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("A0")), QStringLiteral("outer"));
            QVERIFY(!ini.sectionExists(QStringLiteral("C")));
            batch.commit();
        }
        QCOMPARE(readAll(m_path), QByteArray("[A]\r\nA0=outer\r\n"));
    }

    // What stands in the file's place and is no regular file of a sane size is reported at
    // once as "Unable to read" with the file's name, never waited on or read without end; the
    // thing itself stays as it is.
    void oddThingInPlaceOfTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("huge file") << "huge";
    }

    void oddThingInPlaceOfTheFile()
    {
        // 16 << 20 is 16777216 bytes.
        constexpr off_t kHuge = off_t(16) << 20; // sparse: beyond any settings file
        QFETCH(QString, kind);
        const QByteArray path = QFile::encodeName(m_path);
        ::unlink(path.constData()); // the row before made its own
        if (kind == QLatin1String("pipe")) {
            // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
            // does here, so a plain open would hang the test.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            QCOMPARE(
                ::symlink(ZeroDeviceIn(QFile::encodeName(m_dir.path())).constData(), path.constData()), 0);
        } else {
            writeAll(m_path, "[S]\r\n");
            QCOMPARE(::truncate(path.constData(), kHuge), 0);
        }
        IniFile ini(m_path);
        // Stays empty if nothing is raised, so the check of the message below also fails when the
        // read succeeds.
        QString message;
        try {
            ini.readString(QStringLiteral("S"), QStringLiteral("K"));
        } catch (const EInOutError& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Unable to read ") + m_path), qPrintable(message));
        QVERIFY_THROWS_EXCEPTION(
            EInOutError, ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        // lstat looks at the link itself, where stat would follow it to the device. The huge file
        // must also keep its size, which shows that the refused write did not replace it.
        struct stat st { };
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(kind == QLatin1String("pipe")     ? S_ISFIFO(st.st_mode)
                : kind == QLatin1String("device") ? S_ISLNK(st.st_mode)
                                                  : S_ISREG(st.st_mode) && st.st_size == kHuge);
    }

    // A file that has not changed since it was read is not read again for every access.
    void unchangedFileIsNotReadAgain()
    {
#ifdef Q_OS_LINUX
        // The padding brings the file to at least 1 MiB, with some 67 bytes a line, so that one
        // more full read stands out clearly in the process's read count.
        QByteArray text("[S]\r\nK=v\r\n[Pad]\r\n");
        for (int i = 0; text.size() < (1 << 20); ++i)
            text += "Key" + QByteArray::number(i) + "=" + QByteArray(60, 'x') + "\r\n";
        writeAll(m_path, text);
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
        // Until a moment has passed since its last change, a change within the same tick of the
        // file system's clock could keep its time stamps: the file is read each time till then.
        QTest::qSleep(3200);
        // This read may still go to the disk. It comes before the count starts, so that the loop
        // below measures only accesses to a file already known and settled.
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
        const qint64 before = BytesReadSoFar();
        QVERIFY(before >= 0);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
        // Reading the file in each of the 20 rounds would add over 20 MiB. Allowing anything below
        // one file's size leaves room for small reads, such as those of the counter itself.
        QVERIFY2(
            BytesReadSoFar() - before < text.size(), qPrintable(QString::number(BytesReadSoFar() - before)));
        // A change is still seen.
        IniFile(m_path).writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("w"));
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("w"));
#else
        QSKIP("reads the process's read count from /proc");
#endif
    }

    // A missing folder reads as empty, but a write does not create it and must raise.
    void writeIntoMissingFolderFails()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("missing/x.ini")));
        QVERIFY_THROWS_EXCEPTION(
            EInOutError, ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    }

private:
    // One folder for the whole run, removed with its content when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included after
// it, at the end.
QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
