// Password encryption's refusals: a fresh salt for every encryption, a wrong password,
// damaged text and the length limit.

#include "uCryptVx.h"
#include <QTest>

// Feeds the password encryption input it must refuse and expects an exception each time: ECryptVx
// for text that cannot be decrypted, EAssertionFailed for text that is too long. Qt Test calls
// initTestCase before the other slots, and damagedTextRaises then works on copies of the sample
// made there, so no row sees the damage done by another.
class TestCryptVxRefusals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // One encrypted sample for the damaged-text rows: each key derivation is slow on purpose.
        EncryptText(QStringLiteral("some text"), QStringLiteral("pw"), nullptr, m_sample);
    }

    void sameTextEncryptsDifferently()
    {
        QString a, b;
        EncryptText(QStringLiteral("x"), QStringLiteral("pw"), nullptr, a);
        EncryptText(QStringLiteral("x"), QStringLiteral("pw"), nullptr, b);
        QVERIFY(a != b);
    }

    void wrongPasswordRaises()
    {
        // The preset value shows that a failed decryption leaves its output parameter alone.
        QString cipher, plain = QStringLiteral("untouched");
        EncryptText(QStringLiteral("tajné"), QStringLiteral("right"), nullptr, cipher);
        QVERIFY_THROWS_EXCEPTION(ECryptVx, DecryptText(cipher, QStringLiteral("wrong"), nullptr, plain));
        QCOMPARE(plain, QStringLiteral("untouched"));
    }

    void damagedTextRaises_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("flipped byte") << 0;
        QTest::newRow("truncated") << 1;
        QTest::newRow("no prefix") << 2;
        QTest::newRow("not base64") << 3;
    }
    void damagedTextRaises()
    {
        QFETCH(int, kind);
        QString cipher = m_sample;
        // The first four characters are the "kv1:" prefix; the rest is Base64.
        QByteArray blob = QByteArray::fromBase64(cipher.mid(4).toLatin1());
        switch (kind) {
        case 0:
            // Flipping the lowest bit keeps the length and the Base64 valid, so only a check of
            // the content can notice the change.
            blob[blob.size() - 20] = char(blob[blob.size() - 20] ^ 1);
            cipher = QStringLiteral("kv1:") + QString::fromLatin1(blob.toBase64());
            break;
        // The 30 bytes are encoded again, which keeps the Base64 well formed: only the data is too
        // short.
        case 1: cipher = QStringLiteral("kv1:") + QString::fromLatin1(blob.left(30).toBase64()); break;
        case 2: cipher = cipher.mid(4); break;
        default: cipher = QStringLiteral("kv1:@@@@");
        }
        QString plain;
        // The password is the right one in every row, so the exception can come only from the
        // damage.
        QVERIFY_THROWS_EXCEPTION(ECryptVx, DecryptText(cipher, QStringLiteral("pw"), nullptr, plain));
    }

    void cipherLimit()
    {
        QString out;
        try {
            // One character more than the longest round trip in tst_uCryptVx, which passes with
            // 4095.
            EncryptText(QString(4096, QLatin1Char('a')), QStringLiteral("pw"), nullptr, out);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.message().contains(QStringLiteral("Rijndael: Příliš dlouhý string!")));
        }
    }

private:
    QString m_sample;
};

QTEST_GUILESS_MAIN(TestCryptVxRefusals)
#include "tst_uCryptVxRefusals.moc"
