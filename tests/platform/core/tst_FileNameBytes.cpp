// File names that are not valid UTF-8 turn into a QString and back into exactly their bytes;
// valid names read as Qt reads them.

#include "core/FileNameBytes.h"

#include <QFile>
#include <QTest>

// Each row goes from bytes to a name and back, and also through the display form, which may lose
// information because it shows U+FFFD for what UTF-8 cannot express.
class tst_FileNameBytes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bytesComeBackExactly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid"); // valid UTF-8: read as Qt reads it
        QTest::addColumn<QString>("readable");
        QTest::newRow("ASCII") << QByteArray("awb240101_120000.kvf") << true << "awb240101_120000.kvf";
        QTest::newRow("UTF-8 letters")
            << QByteArray("awb_caf\xC3\xA9_\xC5\xBE.kvf") << true << QStringLiteral("awb_café_ž.kvf");
        QTest::newRow("four-byte UTF-8")
            << QByteArray("awb\xF0\x9F\x93\xA6.kvf") << true << QStringLiteral("awb\U0001F4E6.kvf");
        QTest::newRow("replacement character itself")
            << QByteArray("awb\xEF\xBF\xBD.kvf") << true << QStringLiteral("awb\uFFFD.kvf");
        // The valid start takes two UTF-16 units, so decoding must resume at the right place for
        // the stray byte after it.
        QTest::newRow("pair, then a stray byte")
            << QByteArray("\xF0\x9F\x93\xA6\xE9") << false << QStringLiteral("\U0001F4E6\uFFFD");
        QTest::newRow("Latin-1 byte")
            << QByteArray("awb_caf\xE9.kvf") << false << QStringLiteral("awb_caf\uFFFD.kvf");
        // Each undecodable byte gets its own replacement character: two bytes, two characters, not
        // one for the whole sequence.
        QTest::newRow("cut sequence")
            << QByteArray("awb\xE2\x82.kvf") << false << QStringLiteral("awb\uFFFD\uFFFD.kvf");
        QTest::newRow("sequence at the end") << QByteArray("awb\xC3") << false << QStringLiteral("awb\uFFFD");
        // The literal is split because b is a hex digit and would otherwise be read as part of the
        // escape before it.
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                      "b")
                                        << false << QStringLiteral("a\uFFFD\uFFFDb");
        QTest::newRow("encoded surrogates")
            << QByteArray("\xED\xB3\xA9\xED\xA0\x80") << false << QString(6, QChar::ReplacementCharacter);
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << false << QString(4, QChar::ReplacementCharacter);
        QTest::newRow("every high byte") << [] {
            QByteArray b;
            // The counter is an int since an 8-bit one could never pass 0xFF and end the loop; it
            // yields 128 bytes.
            for (int c = 0x80; c <= 0xFF; ++c)
                b.append(char(c));
            return b;
        }() << false << QString(128, QChar::ReplacementCharacter);
    }
    void bytesComeBackExactly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, readable);
        const QString name = FileNameFromBytes(bytes);
        QCOMPARE(FileNameToBytes(name), bytes);
        QCOMPARE(ReadableFileName(name), readable);
        if (valid) {
            // Well-formed names must match Qt in both directions, so they can be mixed freely with
            // names that come from QFile.
            QCOMPARE(name, QFile::decodeName(bytes));
            QCOMPARE(FileNameToBytes(name), QFile::encodeName(name));
        } else {
            // Two names Qt would read alike stay apart.
            QVERIFY(name != QFile::decodeName(bytes));
            // Shows why the conversion exists: a trip through Qt's own decoding does not give
            // these bytes back.
            QVERIFY(FileNameToBytes(QFile::decodeName(bytes)) != bytes);
        }
    }
};

QTEST_APPLESS_MAIN(tst_FileNameBytes)
#include "tst_FileNameBytes.moc"
