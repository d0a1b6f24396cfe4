// Memos lay their lines at the font's full line spacing, so that the accents of a line keep clear
// of the line above also in a font that asks for one em per line (Tahoma of the wine fonts, the
// forms' font, at 11 px: 13 px apart as on the Windows desktop instead of 11).
#include "gui/DbMemo.h"
#include "gui/MemoLineSpacing.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>

namespace {

const QString TahomaFile = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");

QFont FontOf(const QString& family)
{
    QFont f(family);
    f.setPixelSize(11);
    return f;
}

} // namespace

class TestMemoLineSpacing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(TahomaFile), "the wine fonts are installed by tools/setup.sh");
        const int id = QFontDatabase::addApplicationFont(TahomaFile);
        QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());
    }

    void pitch_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pitch");
        // Tahoma's header: 2049 + 423 units of 2048 per em.
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << 13;
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans")
                                     << QFontMetrics(FontOf("DejaVu Sans")).lineSpacing();
    }
    void pitch()
    {
        QFETCH(QString, family);
        QFETCH(int, pitch);
        QCOMPARE(FullLineSpacing(FontOf(family)), pitch);
        DbMemo memo;
        memo.setFont(FontOf(family));
        memo.setPlainText(
            QStringLiteral("Řádek 1\nŘádek 2 with a line long enough to wrap in a narrow memo\nŘádek 3"));
        memo.resize(120, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        const QTextBlock first = memo.document()->firstBlock();
        const QTextBlock second = first.next();
        QVERIFY(second.layout()->lineCount() > 1); // wrapped
        // From block to block and from line to line within a block.
        const QRectF a = memo.document()->documentLayout()->blockBoundingRect(first);
        const QRectF b = memo.document()->documentLayout()->blockBoundingRect(second);
        QCOMPARE(qRound(a.height()), pitch);
        QCOMPARE(qRound(b.height()), pitch * second.layout()->lineCount());
        QCOMPARE(qRound(second.layout()->lineAt(1).y() - second.layout()->lineAt(0).y()), pitch);
        // The cursor follows the lines where they are drawn.
        QTextCursor c(second);
        memo.setTextCursor(c);
        const QRect r = memo.cursorRect();
        QCOMPARE(memo.cursorForPosition(r.center()).block().blockNumber(), 1);
        QCOMPARE(
            memo.cursorForPosition(QPoint(r.center().x(), r.center().y() - pitch)).block().blockNumber(), 0);
    }

    // Capitals with háček under a line of descenders: the accents stay out of the line above,
    // whose descent ends where the next line's room begins.
    void accentsKeepClearOfTheLineAbove()
    {
        DbMemo memo;
        const QFont font = FontOf(QStringLiteral("Tahoma"));
        memo.setFont(font);
        memo.setPlainText(QStringLiteral("pgyj\nŘŠŽ"));
        memo.resize(200, 80);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QAbstractTextDocumentLayout* layout = memo.document()->documentLayout();
        const QTextBlock first = memo.document()->firstBlock();
        const QTextBlock second = first.next();
        // The second block follows the first one's rectangle.
        const auto baseline = [layout, first](const QTextBlock& b) {
            const QTextLine line = b.layout()->lineAt(0);
            const qreal top = b == first ? 0 : layout->blockBoundingRect(first).height();
            return top + line.y() + line.ascent();
        };
        const QFontMetricsF fm(font);
        const qreal descendersBottom = baseline(first) + fm.descent();
        const qreal accentsTop = baseline(second) + fm.tightBoundingRect(QStringLiteral("ŘŠŽ")).top();
        QVERIFY2(accentsTop >= descendersBottom,
            qPrintable(QStringLiteral("accents at %1, the line above ends at %2")
                           .arg(accentsTop)
                           .arg(descendersBottom)));
    }

    // A later font change is followed.
    void fontChangeIsFollowed()
    {
        DbMemo memo;
        memo.setFont(FontOf(QStringLiteral("DejaVu Sans")));
        memo.setPlainText(QStringLiteral("a\nb"));
        memo.setFont(FontOf(QStringLiteral("Tahoma")));
        const QRectF a = memo.document()->documentLayout()->blockBoundingRect(memo.document()->firstBlock());
        QCOMPARE(qRound(a.height()), 13);
    }
};

QTEST_MAIN(TestMemoLineSpacing)
#include "tst_MemoLineSpacing.moc"
