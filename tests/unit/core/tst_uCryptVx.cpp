// Hashing over UTF-16LE text and raw bytes, the length limits, password encryption round trips.
// (Each key derivation is deliberately slow: the refusals of encryption have a program of
// their own, tst_uCryptVxRefusals, so that the two run side by side.)

#include "uCryptVx.h"
#include <QTest>

// Compares digests with fixed hex values, probes both sides of the length limits, and encrypts and
// decrypts texts under several passwords. Qt Test runs a slot ending in _data before the slot it
// is named for, which then fetches the columns of each row by name. The slots share no members, so
// each can run alone.
class TestCryptVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sha1Hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QString() << QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
        // "abc" as the six bytes 61 00 62 00 63 00, not the ASCII "abc" (A9993E36...)
        QTest::newRow("abc utf16le") << QStringLiteral("abc")
                                     << QStringLiteral("9F04F41A848514162050E3D68C1A7ABB441DC2B5");
        QTest::newRow("czech") << QStringLiteral("Příliš")
                               << QStringLiteral("69A8398AA2C667061422D8748E2201011797FB9A");
    }
    void sha1Hex()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QString out;
        // The digest comes back through an out parameter or as the return value, and both forms
        // must agree. The comparison respects case, so the hex has to be upper case.
        Sha1Hex(text, out);
        QCOMPARE(out, hex);
        QCOMPARE(Sha1Hex(text), hex);
    }

    void sha1Raw()
    {
        QByteArray digest;
        Sha1Raw(QByteArrayLiteral("abc"), digest);
        QCOMPARE(digest.toHex().toUpper(), QByteArrayLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
        HashRaw(QByteArray(4095, 'x'), TDCP_sha1, digest);
        QCOMPARE(digest.size(), 20);
    }

    void hashLimits()
    {
        // The text limit follows from the byte limit: a character takes two bytes, so 2047 make
        // 4094, below the 4096 that HashRaw refuses, while 2048 make exactly 4096.
        QVERIFY(!IsTooLongToHash(QString(2047, QLatin1Char('a'))));
        QVERIFY(IsTooLongToHash(QString(2048, QLatin1Char('a'))));
        QByteArray digest;
        try {
            HashRaw(QByteArray(4096, 'x'), TDCP_sha1, digest);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.message().contains(QStringLiteral("SHA1: Příliš dlouhý string!")));
            QVERIFY(e.message().contains(QStringLiteral("uCryptVx")));
        }
        QString hex;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, Sha1Hex(QString(2048, QLatin1Char('a')), hex));
        Sha1Hex(QString(2047, QLatin1Char('a')), hex);
        QCOMPARE(hex.size(), 40);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QString() << QStringLiteral("pw");
        QTest::newRow("czech") << QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy")
                               << QStringLiteral("heslo ěšč");
        QTest::newRow("empty password") << QStringLiteral("text") << QString();
        // Encryption has a limit of its own: 4095 characters pass here, although hashing refuses a
        // text of 2048.
        QTest::newRow("long") << QString(4095, QLatin1Char('q')) << QStringLiteral("pw");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, password);
        QString cipher;
        // Encryption gets no cipher and decryption names TDCP_rijndael, so the round trip also
        // shows that the two choices match.
        EncryptText(text, password, nullptr, cipher);
        QVERIFY(cipher.startsWith(QStringLiteral("kv1:")));
        // Every string contains the empty one, so this check would fail for the "empty" row.
        if (!text.isEmpty())
            QVERIFY(!cipher.contains(text));
        QString plain;
        DecryptText(cipher, password, &TDCP_rijndael, plain);
        QCOMPARE(plain, text);
    }
};

QTEST_GUILESS_MAIN(TestCryptVx)
#include "tst_uCryptVx.moc"
