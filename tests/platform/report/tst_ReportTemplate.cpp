// The template file format: reading, writing, damaged and missing files, names in any case.
#include "report/ReportTemplate.h"

#include "core/Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Checks that templates survive the way from memory to XML and back, and that loading and saving
// files behave when the file is missing, damaged, oddly named or already there. Most tests build
// or load one template, write it out, read it into a second one and compare the two. Each test has
// its own templates and, where it needs files, its own temporary folder, so there is no shared
// state and no required order.
class tst_ReportTemplate : public QObject {
    Q_OBJECT

private:
    // Returns void because QVERIFY leaves with a plain return. The file is closed on return, so
    // the tests can load it or save over it at once.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void roundTripKeepsEveryProperty()
    {
        ReportTemplate t;
        ReportPage page;
        page.name = QStringLiteral("Front");
        page.leftMargin = 1.5;
        // Negative margins are legal values and must come back with their sign.
        page.topMargin = -2;
        page.bottomMargin = -5;
        page.dotMatrix = true;
        ReportObject memo;
        memo.name = QStringLiteral("frxHAWB");
        memo.rect = QRectF(10.5, 20, 40, 6.25);
        // Holds what XML has to escape, a letter outside ASCII and a line break, all of which must
        // come back exactly.
        memo.text = QStringLiteral("Č <&> \"x\" [DataSet.\"HAWB\"]\nsecond line");
        memo.font.family = QStringLiteral("DejaVu Sans");
        memo.font.size = 9.5;
        memo.font.bold = true;
        memo.font.color = QColor(10, 20, 30);
        memo.hAlign = ReportHAlign::Right;
        memo.vAlign = ReportVAlign::Center;
        memo.wordWrap = false;
        memo.frameSides = FrameLeft | FrameBottom;
        memo.lineWidth = 0.4;
        memo.fill = QColor(240, 240, 240);
        ReportObject pic;
        pic.kind = ReportObjectKind::Picture;
        pic.name = QStringLiteral("picLogo");
        pic.rect = QRectF(0, 0, 30, 15);
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The buffer writes straight into the picture's own bytes, so this must be done before the
        // object is copied into the page below.
        QBuffer buf(&pic.imageData);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        pic.keepAspect = false;
        ReportObject line;
        line.kind = ReportObjectKind::Line;
        line.rect = QRectF(0, 50, 190, 0);
        line.lineWidth = 0.3;
        ReportObject frame;
        frame.kind = ReportObjectKind::Frame;
        frame.name = QStringLiteral("box");
        frame.rect = QRectF(1, 2, 3, 4);
        page.objects = {memo, pic, line, frame};
        // The second page keeps its default values, which must survive as well as the ones set
        // above.
        t.pages = {page, ReportPage()};

        ReportTemplate back;
        back.loadFromXml(t.toXml(), QStringLiteral("memory"));
        QCOMPARE(back.pages.size(), 2);
        // Pages are compared one by one before the whole, so a failure shows which page differs.
        QCOMPARE(back.pages[0], t.pages[0]);
        QCOMPARE(back.pages[1], t.pages[1]);
        QVERIFY(back == t);
        QCOMPARE(back.pages[0].objects[0].text, memo.text);
    }

    void missingFileIsEmptyWithoutError()
    {
        QTemporaryDir dir;
        ReportTemplate t;
        // Starts with a page, so the empty result below proves that a failed load also drops what
        // the template held.
        t.pages.append(ReportPage());
        QVERIFY(!t.loadFromFile(dir.filePath(QStringLiteral("none.fr3"))));
        QVERIFY(t.isEmpty());
        QVERIFY(t.fileName().isEmpty());
    }

    void damagedFileNamesFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("broken xml") << QByteArray("<report>\n<page>\n<memo name='a'>\n</page>") << 4;
        QTest::newRow("not a report") << QByteArray("<?xml version='1.0'?>\n<resources/>") << 2;
        QTest::newRow("bad number") << QByteArray("<report>\n<page>\n\n<memo left='1,5'/></page></report>")
                                    << 4;
        QTest::newRow("bad align") << QByteArray("<report><page>\n<memo halign='middle'/></page></report>")
                                   << 2;
        QTest::newRow("bad base64") << QByteArray(
            "<report><page><picture>\n\n<data>@@@@</data></picture></page></report>")
                                    << 3;
        // Without any text there is still a line to name: 1.
        QTest::newRow("empty file") << QByteArray() << 1;
    }
    void damagedFileNamesFileAndLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.fr3"));
        write(path, text);
        ReportTemplate t;
        try {
            t.loadFromFile(path);
            QFAIL("no error");
        } catch (const EReportTemplateDamaged& e) {
            QVERIFY2(e.message().contains(QStringLiteral("bad.fr3")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("line %1").arg(line)), qPrintable(e.message()));
            QCOMPARE(e.path(), dir.filePath(QStringLiteral("bad.fr3")));
            QVERIFY(e.reason().startsWith(QStringLiteral("line %1: ").arg(line)));
        }
    }

    // Elements and attributes of another version or tool survive reading and writing as they
    // stand, wherever they are, and are named for the user.
    void unknownContentIsKept()
    {
        const QByteArray file = R"(<?xml version="1.0"?>
<report version="1" author="x">
  <page name="Page1" width="210" height="297" watermark="draft">
    <memo name="frxHAWB" left="10" top="5" width="40" height="6" rotation="90">HAWB</memo>
    <barcode name="bcAwb" left="5" top="50" kind="code128">[DataSet."MAWB"]<hint lang="cs">Čárový kód</hint></barcode>
    <picture name="picLogo" left="5" top="5" width="30" height="15" opacity="0.5"><mask shape="round"/></picture>
    <frame name="box1" left="0" top="0" width="95" height="30" dash="2 1"><shadow offset="1"/></frame>
  </page>
  <script lang="pascal">begin end.</script>
</report>
)";
        ReportTemplate t;
        t.loadFromXml(file, QStringLiteral("memory"));
        QCOMPARE(t.pages.size(), 1);
        // The memo, the picture and the frame: the barcode is kept with the page but does not
        // count as an object.
        QCOMPARE(t.pages[0].objects.size(), 3);
        // Outer levels come first, so the script, last in the file, stands before anything from
        // the page. An attribute is followed by its owner's name in brackets if it has one; an
        // element shows its name attribute, if any. The hint is not listed, since it travels
        // inside the unknown barcode.
        QCOMPARE(t.unknownContent(),
            QStringList({QStringLiteral("author=\"x\""), QStringLiteral("<script>"),
                QStringLiteral("watermark=\"draft\" (Page1)"), QStringLiteral("<barcode name=\"bcAwb\">"),
                QStringLiteral("rotation=\"90\" (frxHAWB)"), QStringLiteral("opacity=\"0.5\" (picLogo)"),
                QStringLiteral("<mask>"), QStringLiteral("dash=\"2 1\" (box1)"),
                QStringLiteral("<shadow>")}));

        // The designer moves a memo: what it does not know goes back into the file unchanged.
        t.findObject(QStringLiteral("frxHAWB"))->rect.moveTop(9);
        const QByteArray once = t.toXml();
        ReportTemplate back;
        back.loadFromXml(once, QStringLiteral("memory"));
        QVERIFY(back == t);
        // Writing is stable: reading the output and writing it again gives the same bytes, so
        // repeated saves do not alter unknown content.
        QCOMPARE(back.toXml(), once);
        QVERIFY(once.contains(R"(rotation="90")"));
        // Kept content is the same to an XML reader, not byte for byte: the plain quotes in the
        // barcode's text come back as entities.
        QVERIFY(once.contains(
            R"(<barcode name="bcAwb" left="5" top="50" kind="code128">[DataSet.&quot;MAWB&quot;])"
            R"(<hint lang="cs">Čárový kód</hint></barcode>)"));
        QVERIFY(once.contains(R"(<script lang="pascal">begin end.</script>)"));
        QVERIFY(once.contains(R"(<mask shape="round"/>)"));
        QCOMPARE(back.findObject(QStringLiteral("frxHAWB"))->rect.top(), 9.0);
    }

    void namesMatchInAnyCase()
    {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("AWB.fr3")),
            "<REPORT><Page><MEMO Name='frxHAWB' LEFT='3'>x</MEMO></Page></REPORT>");
        // The result carries the spelling found on disk, AWB.fr3, not the one asked for, so it
        // also opens where file names are case-sensitive.
        const QString path = FindTemplateFile(dir.path(), QStringLiteral("awb.FR3"));
        QCOMPARE(path, dir.filePath(QStringLiteral("AWB.fr3")));
        ReportTemplate t;
        QVERIFY(t.loadFromFile(path));
        QCOMPARE(t.fileName(), path);
        QVERIFY(t.findObject(QStringLiteral("FRXhawb")));
        QCOMPARE(t.findObject(QStringLiteral("frxhawb"))->rect.left(), 3.0);
        // The whole name has to match, so a longer name does not find the memo.
        QVERIFY(!t.findObject(QStringLiteral("frxHAWB2")));
        // No file of the name in any case: the name as given, in that folder.
        QCOMPARE(
            FindTemplateFile(dir.path(), QStringLiteral("kTv.fr3")), dir.filePath(QStringLiteral("kTv.fr3")));
    }

    void saveReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.fr3"));
        // Old content that is not XML: if any of it stayed behind the new text, the load below
        // would fail.
        write(path, QByteArray(5000, 'x'));
        ReportTemplate t;
        t.pages.append(ReportPage());
        t.saveToFile(path);
        ReportTemplate back;
        QVERIFY(back.loadFromFile(path));
        QCOMPARE(back.pages.size(), 1);
        // Saving does not create missing folders; it raises instead.
        QVERIFY_THROWS_EXCEPTION(
            EInOutError, t.saveToFile(dir.filePath(QStringLiteral("no/such/folder/t.fr3"))));
    }

    // What a save killed before its rename left beside the template goes with the next save;
    // a copy the user made by hand stays, whatever its name.
    void saveRemovesLeftoversOfKilledSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("awb.fr3"));
        // Of the three names only this one has ".~" and eight hex digits after the template's
        // name. The other two share the prefix "awb.fr3.", so a cleanup going by the prefix alone
        // would delete the user's copies.
        write(dir.filePath(QStringLiteral("awb.fr3.~4f3a9c01")), "half");
        write(dir.filePath(QStringLiteral("awb.fr3.ZOxLoj")), "mine");
        write(dir.filePath(QStringLiteral("awb.fr3.backup")), "mine");
        ReportTemplate t;
        t.pages.append(ReportPage());
        t.saveToFile(path);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("awb.fr3.~4f3a9c01"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("awb.fr3.ZOxLoj"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("awb.fr3.backup"))));
    }
};

QTEST_MAIN(tst_ReportTemplate)
#include "tst_ReportTemplate.moc"
