#include "core/CodePage.h"

#include <QTest>

namespace {
const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy. ĚŠČŘŽÝÁÍÉŤĎŮÚŇÓ");
}

class tst_CodePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void localeTable_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("codePage");
        QTest::newRow("cs") << "cs_CZ" << 1250;
        QTest::newRow("sk") << "sk_SK" << 1250;
        QTest::newRow("pl") << "pl_PL" << 1250;
        QTest::newRow("hu") << "hu_HU" << 1250;
        QTest::newRow("ru") << "ru_RU" << 1251;
        QTest::newRow("uk") << "uk_UA" << 1251;
        QTest::newRow("sr cyrillic") << "sr_RS" << 1251;
        QTest::newRow("sr latin") << "sr_Latn_RS" << 1250;
        QTest::newRow("el") << "el_GR" << 1253;
        QTest::newRow("tr") << "tr_TR" << 1254;
        QTest::newRow("he") << "he_IL" << 1255;
        QTest::newRow("ar") << "ar_EG" << 1256;
        QTest::newRow("lt") << "lt_LT" << 1257;
        QTest::newRow("et") << "et_EE" << 1257;
        QTest::newRow("vi") << "vi_VN" << 1258;
        QTest::newRow("en") << "en_US" << 1252;
        QTest::newRow("de") << "de_DE" << 1252;
        QTest::newRow("C") << "C" << 1252;
    }
    void localeTable()
    {
        QFETCH(QString, locale);
        QFETCH(int, codePage);
        QCOMPARE(CodePageForLocale(QLocale(locale)), codePage);
    }

    void systemCodePageCanBeSet()
    {
        const int before = SystemCodePage();
        SetSystemCodePage(1251);
        QCOMPARE(SystemCodePage(), 1251);
        SetSystemCodePage(before);
    }

    void czechRoundTrip()
    {
        bool ok = false;
        const QByteArray bytes = EncodeText(kCzech, 1250, &ok);
        QVERIFY(ok);
        QCOMPARE(bytes.size(), kCzech.size()); // one byte per character
        QCOMPARE(uchar(bytes[1]), uchar(0xF8)); // 'ř' in 1250
        QCOMPARE(DecodeText(bytes, 1250), kCzech);
    }

    void textOutsideCodePage()
    {
        bool ok = true;
        const QByteArray bytes = EncodeText(QStringLiteral("a€ř😀b"), 1252, &ok);
        QVERIFY(!ok);
        QCOMPARE(bytes, QByteArray("a\x80??b")); // one '?' per character, also outside the BMP
    }

    void fileTextKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<bool>("bom");
        QTest::newRow("czech in 1250") << kCzech << 1250 << false;
        QTest::newRow("czech in 1252") << kCzech << 1252 << true;
        QTest::newRow("russian in 1250") << QStringLiteral("Привет") << 1250 << true;
        QTest::newRow("russian in 1251") << QStringLiteral("Привет") << 1251 << false;
        QTest::newRow("ascii") << QStringLiteral("[Sekce]\r\nklic=hodnota") << 1252 << false;
        QTest::newRow("empty") << QString() << 1250 << false;
        QTest::newRow("starts with U+FEFF") << QStringLiteral("\uFEFFx") << 1250 << true;
    }
    void fileTextKeepsEveryCharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, codePage);
        QFETCH(bool, bom);
        const QByteArray bytes = EncodeTextForFile(text, codePage);
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), bom);
        // Read back under any code page: the BOM wins, otherwise the code page it was written in.
        QCOMPARE(DecodeText(bytes, bom ? 1257 : codePage), text);
    }

    void bomDetection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF\xC5\x99"
                                             "a")
                               << QStringLiteral("řa");
        QTest::newRow("utf-16le") << QByteArray("\xFF\xFE\x59\x01\x61\x00", 6) << QStringLiteral("řa");
        QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\x01\x59\x00\x61", 6) << QStringLiteral("řa");
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QString();
        // Only the first BOM is a mark; a second one is text (U+FEFF).
        QTest::newRow("utf-8 two boms") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                      "a")
                                        << QStringLiteral("\uFEFFa");
        QTest::newRow("utf-16le two boms")
            << QByteArray("\xFF\xFE\xFF\xFE\x61\x00", 6) << QStringLiteral("\uFEFFa");
        QTest::newRow("no bom is 1250") << QByteArray("\xF8"
                                                      "a")
                                        << QStringLiteral("řa");
        QTest::newRow("utf-8 without bom is 8-bit") << QByteArray("\xC5\x99") << QStringLiteral("Ĺ™");
    }
    void bomDetection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeText(bytes, 1250), text);
    }

    void undefinedBytesAreKept()
    {
        // 0x81 has no character in 1252 (nor in 1250); it is read as U+0081, not dropped.
        const QString s = DecodeText(QByteArray("a\x81"
                                                "b"),
            1252);
        QCOMPARE(s, QString(QStringLiteral("a") + QChar(0x81) + QStringLiteral("b")));
    }

    // Every byte, at every offset within the eight-byte runs the decoder skips by, reads as
    // the code page's own character (encoding it back gives the byte again).
    void everyByteAtEveryOffset_data()
    {
        QTest::addColumn<int>("codePage");
        for (int cp : {1250, 1251, 1252, 1257})
            QTest::newRow(qPrintable(QString::number(cp))) << cp;
    }
    void everyByteAtEveryOffset()
    {
        QFETCH(int, codePage);
        for (int offset = 0; offset < 9; ++offset) {
            QByteArray bytes(offset, 'x');
            for (int b = 1; b < 256; ++b)
                bytes += char(b);
            const QString text = DecodeText(bytes, codePage);
            QCOMPARE(text.size(), bytes.size());
            for (int i = 0; i < offset; ++i)
                QCOMPARE(text[i], QLatin1Char('x'));
            for (int b = 1; b < 128; ++b)
                QCOMPARE(text[offset + b - 1].unicode(), char16_t(b));
            const QByteArray back = EncodeText(text, codePage);
            // A byte that reads as a character beyond Latin-1 is one the code page defines:
            // it must go back to the same byte. (Undefined bytes read as U+0080..U+00FF.)
            for (int b = 128; b < 256; ++b) {
                if (text[offset + b - 1].unicode() >= 0x100)
                    QCOMPARE(uchar(back[offset + b - 1]), uchar(b));
            }
        }
    }

    // A single-byte code page's pieces decode alone as they do within the whole text, and its
    // ASCII bytes stand for themselves; a BOM, or a code page that composes characters, gives
    // no table (the text is decoded whole).
    void piecesDecodeAsWithinTheWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<bool>("pieceWise");
        QByteArray every;
        for (int b = 1; b < 256; ++b)
            every += char(b);
        for (int cp : {874, 1250, 1251, 1252, 1253, 1254, 1256, 1257})
            QTest::newRow(qPrintable(QString::number(cp))) << every << cp << true;
        QTest::newRow("1255 composes") << every << 1255 << false;
        QTest::newRow("1258 composes") << every << 1258 << false;
        QTest::newRow("utf-8 signature") << QByteArray("\xEF\xBB\xBF") + every << 1250 << false;
        QTest::newRow("utf-16 signature") << QByteArray("\xFF\xFE") + every << 1250 << false;
        QTest::newRow("empty") << QByteArray() << 1250 << true;
    }
    void piecesDecodeAsWithinTheWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codePage);
        QFETCH(bool, pieceWise);
        const ByteCharacters* characters = PieceDecodableBytes(bytes, codePage);
        QCOMPARE(characters != nullptr, pieceWise);
        if (!characters)
            return;
        const QString whole = DecodeText(bytes, codePage);
        QCOMPARE(whole.size(), bytes.size());
        for (qsizetype from = 0; from < bytes.size(); ++from) {
            for (qsizetype length = 0; length <= 20 && from + length <= bytes.size(); ++length)
                QCOMPARE(
                    DecodeBytePiece(*characters, bytes.constData() + from, length), whole.mid(from, length));
            QCOMPARE(whole[from].unicode() < 0x80, uchar(bytes[from]) < 0x80);
        }
    }
};

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_CodePage.moc"
