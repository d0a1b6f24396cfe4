// The report layer: preparation, expressions, bridges, copies, printing output, PDF and HTML
// export, and the preview window driven as a user would.
#include "report/Report.h"
#include "FileDialogAnswers.h"
#include "PdfText.h"
#include "PrintToPdf.h"
#include "TestLocales.h"
#include "DialogAnswerer.h"
#include "PrintPreparedReport.h"
#include "SysUtilsVx.h"
#include "report/ReportExport.h"
#include "report/ReportOverflow.h"
#include "ReportPreview.h"
#include "ReportWindows.h"
#include "report/ReportPrinting.h"
#include "report/ReportRender.h"

#include "core/Exceptions.h"
#include "data/MemTable.h"
#include "gui/FileDialogs.h"
#include "uFormVx.h"
#include "SeamScope.h"
#include "uExceptionHandlerVx.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a memo as a template would hold it. The default box of 80 x 6 mm has room for one line at
// 10 points, which the overflow cases rely on. The kind is not set here, so the object keeps the
// default kind of ReportObject.
ReportObject Memo(const QString& name, const QString& text, QRectF rect = QRectF(10, 10, 80, 6))
{
    ReportObject o;
    o.name = name;
    o.text = text;
    o.rect = rect;
    o.font.family = QStringLiteral("DejaVu Sans");
    o.font.size = 10;
    return o;
}

// Encodes a plain picture in memory. The solid colour lets a test tell by one pixel which picture
// was loaded, and PNG keeps that colour exact because it is lossless.
QByteArray PngBytes(const QColor& color, const QSize& size = QSize(8, 8))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A PNG whose header announces width x height pixels (its data is that of a 1 x 1 picture):
// what a reader learns before decoding.
QByteArray PngAnnouncing(quint32 width, quint32 height)
{
    QByteArray png = PngBytes(Qt::white, QSize(1, 1));
    // Writes a number in PNG's byte order, highest byte first: 20000 is 0x4E20 and becomes the
    // bytes 00 00 4E 20.
    const auto put32 = [&png](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    put32(16, width); // IHDR data starts after the signature (8), length (4) and type (4)
    put32(20, height);
    // The header chunk carries a CRC-32 over its type and data. With the size changed the old sum
    // no longer matches, and a reader could reject the file as damaged before it looks at the
    // announced size.
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 12; i < 29; ++i) { // the chunk type and its 13 data bytes
        crc ^= quint8(png[i]);
        // One pass per bit: the subtraction gives a mask of all ones when the lowest bit is set
        // and zero otherwise, so the polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // CRC-32 ends with all bits inverted. The sum belongs right after the 13 data bytes, at offset
    // 16 + 13 = 29.
    put32(29, ~crc);
    return png;
}

// A picture object with embedded bytes, a file link or both. Tests of links pass empty data, so
// that whatever image appears can only come from the link.
ReportObject Picture(const QString& name, const QByteArray& data, const QString& link = {})
{
    ReportObject o;
    o.kind = ReportObjectKind::Picture;
    o.name = name;
    o.imageData = data;
    o.fileLink = link;
    o.rect = QRectF(0, 0, 10, 10);
    return o;
}

} // namespace

// Qt Test runs the private slots in turn on one object and calls a slot ending in _data first to
// fill the rows of its namesake. Tests build their own Report and bridge, with the report declared
// first so that the bridge goes away before it. What they share is process-wide: the format
// settings, set once at the start, and the global report variables, emptied after each run.
class tst_Report : public QObject {
    Q_OBJECT
    // Without the application object a guarded call only logs its error: the library's message
    // box shows it here, as the program's display does.
    SeamScope m_errorBox = InstallForScope(SetGuardDisplay, ShowExceptionBox);

    std::unique_ptr<MemTable> m_table;

    // One posted row that serves several tests: the name holds &, < and > so that HTML escaping
    // has something to escape, and the price 12.5 with the format 0.00 must print as 12.50. The
    // caller owns the table and has to keep it alive while a bridge reads from it.
    std::unique_ptr<MemTable> makeTable()
    {
        FieldDef name;
        name.name = QStringLiteral("Name");
        name.type = ftString;
        name.size = 50;
        FieldDef price;
        price.name = QStringLiteral("Price");
        price.type = ftCurrency;
        price.displayFormat = QStringLiteral("0.00");
        auto t = std::make_unique<MemTable>(QList<FieldDef>{name, price});
        t->open();
        t->append();
        t->fieldByName(QStringLiteral("Name"))->setAsString(QStringLiteral("Smith & Sons <Import>"));
        t->fieldByName(QStringLiteral("Price"))->setAsString(QStringLiteral("12.5"));
        t->post();
        return t;
    }

    // Pixels per millimetre for RenderMemo and for the checks that turn a frame into pixels: a box
    // 80 mm wide is 320 px. Both sides have to use the same value.
    static constexpr double MemoPpm = 4;

    // A page holding one memo of 8 points, drawn at 4 px per mm.
    static QImage RenderMemo(const QRectF& frameMm, const QString& text, bool wordWrap = true)
    {
        // The prepared page is put together by hand, so expressions and Report::prepare play no
        // part and a failure points to the drawing alone.
        ReportPreparedObject memo;
        memo.object.kind = ReportObjectKind::Memo;
        memo.object.rect = frameMm;
        memo.object.font.size = 8;
        memo.object.wordWrap = wordWrap;
        memo.textParts = QStringList{text};
        ReportPreparedPage page;
        page.objects = {memo};
        // 210 x 100 mm at 4 px per mm gives 840 x 400 px. Boxes used with this helper must lie
        // inside that area, or their ink would be lost at the image's edge instead of the frame's.
        QImage image(int(210 * MemoPpm), int(100 * MemoPpm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportRenderTarget target;
        target.pixelsPerMm = MemoPpm;
        RenderReportPage(painter, page, target, QString());
        // Painting ends before the image is handed out, so no active painter is left on an image
        // that is being returned.
        painter.end();
        return image;
    }

    // Where an image holds ink.
    static QRect InkExtent(const QImage& image)
    {
        // Starts as a null rectangle, which a union ignores, so the result is the smallest box
        // around the dark pixels. An image without ink gives an empty rectangle, and callers have
        // to check for that.
        QRect ink;
        // Only pixels darker than grey 160 count. The palest edge pixels of smoothed letters are
        // left out, so the extent can be slightly smaller than what was painted.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    // A one-page report over a bridge "DataSet".
    void setUpReport(Report& report, ReportDataBridge& bridge, const QList<ReportObject>& objects)
    {
        // The bridge is registered by address and stays the caller's, so it has to be alive
        // whenever the report is prepared.
        report.addBridge(&bridge);
        ReportPage page;
        page.objects = objects;
        // Replaces the whole page list, so a second call would not add a page. Tests that need
        // several prepared pages call prepare(false) again instead.
        report.reportTemplate().pages = {page};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts are written with English settings (decimal point): the machine's
        // own locale must not change them.
        formatSettings() = EnglishFormatSettings();
    }
    // Qt Test calls this after each test function and after each data row. Without it a CopyName1
    // or V set by one row would still be found by the next.
    void cleanup() { ReportGlobalVariables().clear(); }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("field") << "[DataSet.\"Name\"]"
                               << "Smith & Sons <Import>";
        // Bridge and field names match without regard to case, and the value goes through the
        // field's display format: 12.5 with 0.00 prints as 12.50.
        QTest::newRow("field any case, display format") << "Price: [dataset.\"PRICE\"] CZK"
                                                        << "Price: 12.50 CZK";
        QTest::newRow("field without quotes") << "[DataSet.Name]"
                                              << "Smith & Sons <Import>";
        // A known bridge without such a field prints nothing, while in the next row an unknown
        // bridge leaves the whole expression standing as text.
        QTest::newRow("unknown field") << "[DataSet.\"Nope\"]"
                                       << "";
        QTest::newRow("unknown bridge stays") << "[Other.\"Name\"]"
                                              << "[Other.\"Name\"]";
        // The test sets "Who" on the report and "who" globally. The report's own value has to win
        // although the names differ only in case.
        QTest::newRow("own variable wins") << "[Who]"
                                           << "own";
        QTest::newRow("global variable") << "[Only Global]"
                                         << "global";
        // The angle brackets around the expression show that an unknown variable leaves an empty
        // text and takes nothing of its surroundings with it.
        QTest::newRow("unknown variable") << "<[Nobody]>"
                                          << "<>";
        // Brackets that hold something other than a name, and a bracket that is not closed, have
        // to come through unchanged.
        QTest::newRow("not an expression") << "a [1+2] b ["
                                           << "a [1+2] b [";
        // No copy number is asked for when the text is read back, so [CopyName#] resolves as for
        // the first copy and gives the value of CopyName1.
        QTest::newRow("copy name of copy 1") << "Copy: [CopyName#]"
                                             << "Copy: first";
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        auto table = makeTable();
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        bridge.setDataSet(table.get());
        setUpReport(report, bridge, {Memo(QStringLiteral("m"), text)});
        // The variables are set before prepare, which is where these expressions get their values.
        report.variables().set(QStringLiteral("Who"), QStringLiteral("own"));
        ReportGlobalVariables().set(QStringLiteral("who"), QStringLiteral("global who"));
        ReportGlobalVariables().set(QStringLiteral("Only Global"), QStringLiteral("global"));
        ReportGlobalVariables().set(QStringLiteral("CopyName1"), QStringLiteral("first"));
        report.prepare();
        // The object is called "m" and is looked up as "M", so finding a prepared object by name
        // must ignore case as well.
        QCOMPARE(report.prepared().text(QStringLiteral("M")), printed);
    }

    void beforePrintWorksOnCopiesAndItsTextIsLiteral()
    {
        auto table = makeTable();
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        bridge.setDataSet(table.get());
        setUpReport(report, bridge,
            {Memo(QStringLiteral("frxA"), QStringLiteral("[DataSet.\"Name\"]")),
                Memo(QStringLiteral("frxB"), QStringLiteral("template"))});
        // A full copy taken before preparing, compared at the end to show that neither the handler
        // nor the preparation wrote into the template.
        const ReportTemplate before = report.reportTemplate();
        QStringList seen;
        // The handler may change the object it is given. For frxB it sets a text that looks like
        // two expressions: since it comes from the program as data, it has to be printed as it
        // stands.
        report.onBeforePrint = [&](ReportObject& o) {
            seen << o.name;
            if (o.name == QLatin1String("frxB"))
                o.text
                    = QStringLiteral("[DataSet.\"Name\"] [CopyName#]"); // data that looks like an expression
        };
        report.prepare();
        // The handler runs once per object, in the order of the template.
        QCOMPARE(seen, (QStringList{QStringLiteral("frxA"), QStringLiteral("frxB")}));
        QCOMPARE(report.prepared().text(QStringLiteral("frxA")), QStringLiteral("Smith & Sons <Import>"));
        QCOMPARE(
            report.prepared().text(QStringLiteral("frxB")), QStringLiteral("[DataSet.\"Name\"] [CopyName#]"));
        // frxB still says "template" in the template although "[DataSet...]" was printed, so the
        // next prepare starts from the same design.
        QVERIFY(report.reportTemplate() == before);
    }

    void prepareAppendsAndClearEmpties()
    {
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("one"))});
        report.prepare(false);
        // The template is changed between two preparations. The first prepared page must keep
        // "one", which shows that prepared pages do not read the template again.
        report.reportTemplate().pages[0].objects[0].text = QStringLiteral("two");
        report.prepare(false);
        QCOMPARE(report.prepared().pages.size(), 2);
        QCOMPARE(report.prepared().texts(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        // With true the earlier pages are dropped first: two pages become one, where another false
        // would have made three.
        report.prepare(true);
        QCOMPARE(report.prepared().pages.size(), 1);
        report.variables().set(QStringLiteral("x"), QStringLiteral("1"));
        ReportGlobalVariables().set(QStringLiteral("g"), QStringLiteral("1"));
        // Clearing empties the template, the prepared pages and the report's own variables. Global
        // variables belong to no single report and have to survive, which the lookup of "g" as "G"
        // confirms.
        report.clear();
        QVERIFY(report.reportTemplate().isEmpty());
        QVERIFY(report.prepared().isEmpty());
        QCOMPARE(report.variables().count(), 0);
        QCOMPARE(ReportGlobalVariables().value(QStringLiteral("G")), QStringLiteral("1"));
    }

    void bridgeLetsGoOfADestroyedDataSet()
    {
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("[DataSet.\"Name\"]"))});
        {
            // The inner block destroys the table while the bridge still refers to it. The bridge
            // has to notice this by itself, since nothing here calls setDataSet again.
            auto table = makeTable();
            bridge.setDataSet(table.get());
            QCOMPARE(bridge.dataSet(), table.get());
        }
        QCOMPARE(bridge.dataSet(), nullptr);
        report.prepare(); // reads nothing, reaches nothing freed
        // The bridge is still known, only without data, so the field prints as empty text and not
        // as the untouched expression an unknown bridge would leave.
        QCOMPARE(report.prepared().text(QStringLiteral("a")), QString());
        {
            // The other direction: a bridge that is destroyed has to take itself out of the
            // report, or findBridge would return a dangling pointer.
            ReportDataBridge gone(QStringLiteral("Gone"));
            report.addBridge(&gone);
        }
        QCOMPARE(report.findBridge(QStringLiteral("Gone")), nullptr);
    }

    void picturesFromEmbeddedDataAndFileLink()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("logo.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(PngBytes(Qt::blue));
        // Closing flushes the bytes to disk. The report opens the file by its name and could
        // otherwise find it incomplete.
        f.close();
        ReportObject embedded;
        embedded.kind = ReportObjectKind::Picture;
        embedded.name = QStringLiteral("pic");
        embedded.imageData = PngBytes(Qt::red);
        embedded.rect = QRectF(0, 0, 10, 10);
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {embedded});
        report.prepare();
        QCOMPARE(report.prepared().pages[0].objects[0].image.pixelColor(1, 1), QColor(Qt::red));
        // The handler adds a link to an object that already has embedded data. The blue result
        // shows that the link is followed after the handler has run and that it takes precedence
        // over the embedded red picture.
        report.onBeforePrint = [&](ReportObject& o) { o.fileLink = file; };
        report.prepare();
        QCOMPARE(report.prepared().pages[0].objects[0].image.pixelColor(1, 1), QColor(Qt::blue));
    }

    // A picture link to a FIFO (or a device) gives no picture, at once: nothing waits for a
    // writer that never comes.
    void aPictureLinkedToAFifoOrDeviceShowsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("device") << "device";
        QTest::newRow("folder") << "folder";
    }
    void aPictureLinkedToAFifoOrDeviceShowsNothing()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString link = dir.filePath(QStringLiteral("logo.png"));
        // The three kinds fail differently for a careless reader: opening a FIFO waits for a
        // writer, /dev/zero delivers bytes without end, and a folder cannot be read as a file
        // although its name ends in .png.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(link).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            link = QStringLiteral("/dev/zero");
        else
            QVERIFY(QDir().mkpath(link));
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Picture(QStringLiteral("picLogo"), {}, link)});
        // Preparing runs on a thread of its own so that a wait without end becomes a failure after
        // 20 seconds and does not hang the whole test run.
        auto done = std::async(std::launch::async, [&report] { report.prepare(); });
        if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let the stuck reader go before failing: a writer opens and closes the FIFO.
            ::close(::open(QFile::encodeName(link).constData(), O_WRONLY));
            // The thread still uses the report, a local of this test, so it must have finished
            // before the function is left.
            done.wait();
            QFAIL("preparing the report waited on the picture link");
        }
        // Passes on an exception thrown on the other thread. Without this call it would go
        // unnoticed.
        done.get();
        QVERIFY(report.prepared().pages[0].objects[0].image.isNull());
    }

    // A relative picture link is read from the template's folder, not from the current one.
    void aRelativePictureLinkIsTakenFromTheTemplatesFolder()
    {
        // Two folders hold a picture under the same relative name, blue beside the template and
        // red in the current folder, so the colour tells which one was read.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("reports/pictures")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere/pictures")));
        const auto write = [&](const QString& name, const QColor& color) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(PngBytes(color));
        };
        write(QStringLiteral("reports/pictures/logo.png"), Qt::blue);
        write(QStringLiteral("elsewhere/pictures/logo.png"), Qt::red);
        const QString previous = QDir::currentPath();
        // The current folder belongs to the whole process. The guard puts it back even when a
        // failed check leaves the function early.
        const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
        QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("elsewhere"))));
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(
            report, bridge, {Picture(QStringLiteral("picLogo"), {}, QStringLiteral("pictures/logo.png"))});
        // Only the name is set and no awb.fr3 is written: the folder part of the name is enough to
        // resolve the link. It has to be set before prepare.
        report.reportTemplate().setFileName(dir.filePath(QStringLiteral("reports/awb.fr3")));
        report.prepare();
        QCOMPARE(report.prepared().pages[0].objects[0].image.pixelColor(1, 1), QColor(Qt::blue));
    }

    // The decoded pictures of one report are bounded: a report that would pass the limit is
    // refused with an error naming its template, before the picture beyond it is decoded.
    // The same picture many times over counts once.
    void picturesOfOneReportAreBoundedInMemory_data()
    {
        QTest::addColumn<QList<QByteArray>>("pictures");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("refused");
        // At four bytes a pixel one such picture takes 300 x 300 x 4 = 360,000 bytes. Two make
        // 720,000 and stay under the limit of 1,048,576; three make 1,080,000 and pass it.
        const QByteArray red = PngBytes(Qt::red, QSize(300, 300));
        const QByteArray green = PngBytes(Qt::green, QSize(300, 300));
        const QByteArray blue = PngBytes(Qt::blue, QSize(300, 300));
        QTest::newRow("two within") << QList<QByteArray>{red, green} << qint64(1 << 20) << false;
        QTest::newRow("three beyond") << QList<QByteArray>{red, green, blue} << qint64(1 << 20) << true;
        // Counted one by one, forty pictures would need 14.4 million bytes. The row passes only if
        // equal data is counted once.
        QTest::newRow("one picture forty times") << QList<QByteArray>(40, red) << qint64(1 << 20) << false;
        QTest::newRow("one huge picture")
            << QList<QByteArray>{PngAnnouncing(20000, 20000)} << qint64(0) << true;
    }
    void picturesOfOneReportAreBoundedInMemory()
    {
        QFETCH(QList<QByteArray>, pictures);
        QFETCH(qint64, limit);
        QFETCH(bool, refused);
        // The limit holds for the whole process, and setLimit returns the one before it. The guard
        // below restores it so that later tests prepare their pictures under the usual limit.
        const qint64 previous = ReportPictureBudget::setLimit(limit);
        const auto restore = qScopeGuard([previous] { ReportPictureBudget::setLimit(previous); });
        QList<ReportObject> objects;
        // The number is the list's size before the append, so the names run pic0, pic1 and so on
        // and stay distinct even for equal pictures.
        for (const QByteArray& png : pictures)
            objects.append(Picture(QStringLiteral("pic%1").arg(objects.size()), png));
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, objects);
        // The file need not exist. Its path is there only so that the error can name the template
        // it belongs to.
        const QString file = QDir::temp().filePath(QStringLiteral("stamps.fr3"));
        report.reportTemplate().setFileName(file);
        QString error;
        // Only the picture error is expected. Another exception is not caught here and fails the
        // test, so it cannot pass for a refusal.
        try {
            report.prepare();
        } catch (const EReportPictureError& e) {
            error = e.message();
        }
        QCOMPARE(!error.isEmpty(), refused);
        if (refused) {
            QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(file)), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("MB")), qPrintable(error));
        } else {
            // Counting a picture once must not drop objects: all forty have to be on the page, and
            // the last one must still have its image.
            QCOMPARE(report.prepared().pages[0].objects.size(), pictures.size());
            QVERIFY(!report.prepared().pages[0].objects.last().image.isNull());
        }
    }

    // Memo text drawn on a page: where its ink lands, at 4 px per mm.
    void memoTextWrapsAndStaysInItsFrame_data()
    {
        const QString sentence = QStringLiteral("Goods consolidated for one consignee, handle with care");
        QTest::addColumn<QRectF>("frameMm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wordWrap");
        // How many lines the ink spans.
        QTest::addColumn<int>("minLines");
        QTest::addColumn<int>("maxLines");
        // The same text first in a wide box (one line), then in a narrow one (it wraps).
        QTest::newRow("wide box, one line") << QRectF(10, 10, 150, 12) << sentence << true << 1 << 1;
        // The range is wide because the number of lines depends on the metrics of the font in use.
        // The test is that the text wraps, not where.
        QTest::newRow("narrow box wraps") << QRectF(10, 10, 25, 30) << sentence << true << 3 << 8;
        QTest::newRow("narrow box, no wrap: cut at the right")
            << QRectF(10, 10, 40, 12) << sentence << false << 1 << 1;
        // Two lines at most: three lines of 8 points are 24 points, about 8.5 mm, and the box is 7
        // mm high.
        QTest::newRow("lines beyond the bottom are cut")
            << QRectF(10, 10, 40, 7) << sentence << true << 1 << 2;
        QTest::newRow("CR LF breaks the line")
            << QRectF(10, 10, 80, 20) << QStringLiteral("Line one\r\nLine two") << true << 2 << 2;
        // The caron above a capital rises above a tight box's top: it stays inside the frame.
        QTest::newRow("accents in a tight box")
            << QRectF(10, 10, 40, 4) << QStringLiteral("\u017dlu\u0165ou\u010dk\u00fd K\u016e\u0147") << true
            << 1 << 1;
    }

    void memoTextWrapsAndStaysInItsFrame()
    {
        QFETCH(QRectF, frameMm);
        QFETCH(QString, text);
        QFETCH(bool, wordWrap);
        QFETCH(int, minLines);
        QFETCH(int, maxLines);
        constexpr double ppm = MemoPpm;
        // Renders afresh on each call, so the comparison at the end checks a second drawing and
        // not a remembered result.
        const auto inkExtent = [&] { return InkExtent(RenderMemo(frameMm, text, wordWrap)); };
        const QRect ink = inkExtent();
        QVERIFY(!ink.isEmpty());
        const QRectF frame(
            frameMm.left() * ppm, frameMm.top() * ppm, frameMm.width() * ppm, frameMm.height() * ppm);
        // Half a pixel of tolerance on each side absorbs frame edges that do not fall on whole
        // pixels. More ink than that outside the frame is a failure.
        QVERIFY2(frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(ink)),
            qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                           .arg(ink.x())
                           .arg(ink.y())
                           .arg(ink.width())
                           .arg(ink.height())));
        QFont font(FormFontFamily());
        // Converts 8 points on the page into a font size for the image's own resolution. 4 px per
        // mm are 101.6 px per inch, so on an image of 96 dpi the size is 8 x 101.6 / 96, about
        // 8.47 points.
        font.setPointSizeF(8 * ppm * 25.4 / QImage(1, 1, QImage::Format_RGB32).logicalDpiY());
        const double pitch = QFontMetricsF(font).lineSpacing();
        // Ink is lower than its lines, since the first and last line rarely fill their full
        // height. Taking off half a pitch and rounding up allows for that: with a pitch of 13 px,
        // ink of 10 px gives 0.27 and counts as 1 line, ink of 23 px gives 1.27 and counts as 2.
        const int lines = int(std::ceil((ink.height() - 0.5 * pitch) / pitch));
        QVERIFY2(lines >= minLines && lines <= maxLines,
            qPrintable(QStringLiteral("%1 lines, ink %2 px high").arg(lines).arg(ink.height())));
        // Drawn again, from the kept layout: the same ink.
        QCOMPARE(inkExtent(), ink);
    }

    // A box that holds one line and a part of the next shows the first line alone: the line
    // it cannot hold whole is left off, not cut through its letters. Its box grown to hold
    // both, both show.
    void aLineTheBoxHoldsInPartIsLeftOff()
    {
        const QString two = QStringLiteral("Náměstí Republiky\r\nJungmannova 12");
        const QString first = QStringLiteral("Náměstí Republiky");
        const QFontMetricsF metrics(QFont(FormFontFamily(), 8));
        // The height of a line in millimetres: pixels divided by dots per inch, times 25.4. A
        // spacing of 13 px at 96 dpi is about 3.44 mm.
        const double lineMm = metrics.lineSpacing() * 25.4 / QImage(1, 1, QImage::Format_RGB32).logicalDpiY();
        // The second line fits by 30, 50 and 80 percent. Even at 80 percent, where most of its
        // letters would show, it has to be left off.
        for (const double part : {0.3, 0.5, 0.8}) {
            const QRectF box(10, 10, 80, 0.6 + lineMm * (1 + part));
            // Whole images are compared, so a single stray pixel of the second line would be
            // noticed. The reference has the same box and simply lacks the second line.
            QCOMPARE(RenderMemo(box, two), RenderMemo(box, first));
        }
        // The counterpart: with room for 2.2 lines both must appear. Without it, code that always
        // drew just one line would pass the loop above.
        const QRectF both(10, 10, 80, 0.6 + lineMm * 2.2);
        // Two lines have to reach nearly twice as high as one. The factor stays below 2 to leave
        // room for differences in letter heights.
        QVERIFY(
            InkExtent(RenderMemo(both, two)).height() > InkExtent(RenderMemo(both, first)).height() * 1.8);
    }

    void aLinkedPictureChangedOnDiskIsReadAgain()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("logo.png"));
        // Writes the picture and then sets its modification time by hand. Two writes in quick
        // succession could otherwise carry the same time, and the change would be hard to detect
        // from outside. A check that fails in here leaves only the lambda.
        const auto writePicture = [&](const QColor& color, int side, const QDateTime& time) {
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(color);
            QVERIFY(image.save(file, "PNG"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        };
        ReportObject picture;
        picture.kind = ReportObjectKind::Picture;
        picture.name = QStringLiteral("picLogo");
        picture.fileLink = file;
        picture.rect = QRectF(0, 0, 10, 10);
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {picture});
        // A minute in the past, so that the replacement, 30 seconds later, is newer than the first
        // file and still not in the future.
        const QDateTime first = QDateTime::currentDateTime().addSecs(-60);
        writePicture(Qt::blue, 4, first);
        report.prepare();
        QCOMPARE(report.prepared().pages[0].objects[0].image.pixelColor(1, 1), QColor(Qt::blue));
        // The same file again: the same picture.
        report.prepare();
        QCOMPARE(report.prepared().pages[0].objects[0].image.pixelColor(1, 1), QColor(Qt::blue));
        // The clerk replaces the logo: the next print shows the new one.
        writePicture(Qt::red, 6, first.addSecs(30));
        report.prepare();
        // Size and colour both changed from the first picture, 4 x 4 and blue, so a kept copy
        // cannot pass for the new file.
        QCOMPARE(report.prepared().pages[0].objects[0].image.size(), QSize(6, 6));
        QCOMPARE(report.prepared().pages[0].objects[0].image.pixelColor(1, 1), QColor(Qt::red));
        // A removed file shows nothing.
        QVERIFY(QFile::remove(file));
        report.prepare();
        // The picture read before must not linger: once the file is gone the image is null, and
        // prepare does not fail over it.
        QVERIFY(report.prepared().pages[0].objects[0].image.isNull());
    }

    void printsEachCopyWithItsName()
    {
        QTemporaryDir dir;
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge,
            {Memo(QStringLiteral("c"), QStringLiteral("COPY-[CopyName#]-END")),
                Memo(QStringLiteral("d"), QStringLiteral("Body text"), QRectF(10, 30, 80, 6))});
        // Two names for three copies, so that the last copy runs into a missing name.
        ReportGlobalVariables().set(QStringLiteral("CopyName1"), QStringLiteral("Original"));
        ReportGlobalVariables().set(QStringLiteral("CopyName2"), QStringLiteral("Consignee"));
        report.setDotMatrix(true);
        report.prepare();
        // Takes the printer's place while it exists, writing to a PDF and noting the jobs. It has
        // to be created before print is called.
        PrintToPdf printer(dir.filePath(QStringLiteral("printed.pdf")));
        report.printSettings.printerName = QStringLiteral("Office");
        // The number of copies is set only after prepare, so the copy name cannot be fixed in the
        // prepared page and has to be filled in for each copy as it is output.
        report.printSettings.copies = 3;
        report.print();
        // One job, not three: the copies are pages within it, which is why the PDF has three pages
        // from a template with one.
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first().printerName, QStringLiteral("Office"));
        QCOMPARE(printer.jobs.first().copies, 3);
        QVERIFY(printer.jobs.first().dotMatrix);
        QVERIFY(printer.jobs.first().firstPageSize.isEquivalentTo(QPageSize(QPageSize::A4)));
        const QString text = PdfText(printer.file);
        // The extracted text has a form feed between pages, so splitting there gives one entry per
        // printed page.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        QVERIFY2(pages[0].contains(QStringLiteral("COPY-Original-END")), qPrintable(pages[0]));
        QVERIFY(pages[1].contains(QStringLiteral("COPY-Consignee-END")));
        // A copy beyond the names shows nothing in the name's place.
        QVERIFY(pages[2].contains(QStringLiteral("COPY--END")));
    }

    void pdfExportIsExactA4WithSearchableEmbeddedText()
    {
        QTemporaryDir dir;
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("Příliš žluťoučký kůň"))});
        report.prepare();
        // Appends a second page to the first, which gives the two pages expected from pdfinfo
        // below.
        report.prepare(false);
        ReportPdfExport pdf;
        pdf.showDialog = false;
        pdf.fileName = dir.filePath(QStringLiteral("out.pdf"));
        QVERIFY(pdf.exportDocument(report.prepared()));
        const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf.fileName});
        // A4 is 210 x 297 mm, that is 595.28 x 841.89 points, shown rounded. A page size passed on
        // in whole pixels could miss these numbers.
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
        // Accented letters come back only if the file maps its glyphs to characters, so this
        // checks searching and copying, not just the look.
        QVERIFY(PdfText(pdf.fileName).contains(QStringLiteral("Příliš žluťoučký kůň")));
        // The first two lines are the table's heading and its rule. What remains is one row per
        // font.
        const QStringList fonts
            = RunTool(QStringLiteral("pdffonts"), {pdf.fileName}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& line : fonts)
            QVERIFY2(line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")), qPrintable(line));
    }

    void exportDialogProposesTheNameAndCancelKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        // The proposed file name is built from the current folder, so the test moves there and the
        // guard brings it back.
        QDir::setCurrent(dir.path());
        auto restore = qScopeGuard([&] { QDir::setCurrent(old); });
        QFile existing(QStringLiteral("Export.pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("x"))});
        report.prepare();
        FileDialogRequest asked;
        // An empty answer stands for a cancelled dialog. The lambda holds it by reference, so
        // assigning to it later changes what the next dialog returns.
        QString answer;
        FileDialogAnswers dialogs([&](const FileDialogRequest& r) {
            asked = r;
            return answer;
        });
        ReportPdfExport pdf;
        // Cancelling gives false and not an error. The dialog does appear here, because showDialog
        // is left at its default.
        QVERIFY(!pdf.exportDocument(report.prepared()));
        QCOMPARE(asked.kind, FileDialogRequest::SaveFile);
        QCOMPARE(asked.directory, dir.filePath(QStringLiteral("Export.pdf")));
        QVERIFY(asked.filter.contains(QStringLiteral("*.pdf")));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("old"));
        existing.close();
        answer = dir.filePath(QStringLiteral("Export")); // no extension: the filter's is added
        // An export killed before its rename left its temporary file; the next export takes it
        // away, and the clerk's own copy beside the file stays.
        QFile leftover(dir.filePath(QStringLiteral("Export.pdf.~4f3a9c01")));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        QVERIFY(leftover.write("%PDF-1.4 half") > 0);
        leftover.close();
        // This name also starts with that of the export but lacks the tilde of the temporary file.
        // Clearing up has to go by the exact form of the name, or a user's file would be deleted.
        QFile signedCopy(dir.filePath(QStringLiteral("Export.pdf.XMFUph")));
        QVERIFY(signedCopy.open(QIODevice::WriteOnly));
        signedCopy.close();
        QVERIFY(pdf.exportDocument(report.prepared()));
        // The old file held three bytes. A size above 100 shows that it was replaced by a real
        // document.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Export.pdf"))).size() > 100);
        QVERIFY(!leftover.exists());
        QVERIFY(signedCopy.exists());
    }

    void htmlExportEscapesEveryTextAndWritesPng()
    {
        QTemporaryDir dir;
        auto table = makeTable();
        ReportObject pic;
        pic.kind = ReportObjectKind::Picture;
        // The name is written into an attribute of the page. Its quote and bracket would end that
        // attribute and open a script element if they were not escaped.
        pic.name = QStringLiteral("x\"><script>");
        pic.imageData = PngBytes(Qt::green);
        pic.rect = QRectF(100, 10, 20, 20);
        // Markup arrives by two ways, from the data set and from the template's own text, and both
        // have to be escaped. The CR LF between them must come out as one line feed.
        ReportObject memo = Memo(QStringLiteral("m"), QStringLiteral("[DataSet.\"Name\"]\r\n</div><b>"));
        memo.font.family = QStringLiteral("Evil';}</style><script>");
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        bridge.setDataSet(table.get());
        setUpReport(report, bridge, {memo, pic});
        report.prepare();
        ReportHtmlExport html;
        html.showDialog = false;
        html.documentTitle = QStringLiteral("A <title>");
        html.fileName = dir.filePath(QStringLiteral("out.html"));
        QVERIFY(html.exportDocument(report.prepared()));
        QFile f(html.fileName);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("Smith &amp; Sons &lt;Import&gt;\n&lt;/div&gt;&lt;b&gt;")));
        QVERIFY(text.contains(QStringLiteral("A &lt;title&gt;")));
        QVERIFY(!text.contains(QStringLiteral("<script>")));
        QVERIFY(!text.contains(QStringLiteral("<Import>")));
        QVERIFY(!text.contains(QStringLiteral("</style><")));
        // Pictures go into a folder named after the document, out.html giving out_files, and are
        // linked relatively, so page and folder can be moved together.
        QVERIFY(text.contains(QStringLiteral("src=\"out_files/picture1.png\"")));
        QImage png(dir.filePath(QStringLiteral("out_files/picture1.png")));
        QCOMPARE(png.pixelColor(2, 2), QColor(Qt::green));
    }

    // A template's font name stays one CSS string whatever it holds: character references, a
    // quote, a backslash or a line break cannot end it and add a rule of their own.
    void htmlExportKeepsAFontNameOneCssString_data()
    {
        QTest::addColumn<QString>("family");
        // These references would turn into quotes when a browser decodes the attribute, before the
        // CSS is read. Escaping for CSS alone would therefore not be enough.
        QTest::newRow("numeric reference") << "Arial&#39;;background:url(https://evil.example/x);x:&#39;";
        QTest::newRow("named reference") << "Arial&apos;;background:url(https://evil.example/x);x:&apos;";
        QTest::newRow("hex reference") << "Arial&#x27;;background:url(https://evil.example/x);x:&#x22;";
        // A backslash at the end would escape the closing quote and let the string run on into the
        // rules after it.
        QTest::newRow("backslash") << "Arial\\";
        // In CSS \27 is itself the escape for a quote, so the backslash has to be escaped for the
        // name to come back as written.
        QTest::newRow("css escape") << "Arial\\27 ;background:url(https://evil.example/x)";
        QTest::newRow("line break") << "Arial\n;background:url(https://evil.example/x)";
        QTest::newRow("plain") << "DejaVu Sans";
    }
    void htmlExportKeepsAFontNameOneCssString()
    {
        QFETCH(QString, family);
        ReportObject memo = Memo(QStringLiteral("m"), QStringLiteral("text"));
        memo.font.family = family;
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {memo});
        report.prepare();
        // toHtml returns the page as text and passes pictures to a callback. There are none here,
        // so the callback does nothing and no file is written.
        const QString html = ReportHtmlExport::toHtml(
            report.prepared(), QString(), QStringLiteral("p"), [](const QString&, const QByteArray&) {});
        // The capture stops at the first double quote, as a browser would. A quote left bare in
        // the style would cut it short and break the match or the checks that follow.
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("<div class=\"o\" data-name=\"m\" style=\"([^\"]*)\">"))
                  .match(html);
        QVERIFY2(m.hasMatch(), qPrintable(html));
        // The attribute as a browser reads it.
        QString style = m.captured(1);
        static const QRegularExpression reference(
            QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);"));
        // Decodes one level only, as a browser does. The search goes on one character past the
        // last replacement, so &amp;#39; becomes &#39; and is not decoded again into a quote.
        for (auto r = reference.match(style); r.hasMatch();
             r = reference.match(style, r.capturedStart() + 1)) {
            const QString name = r.captured(1);
            const char32_t c = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(nullptr, 16)
                : name.startsWith(u'#')                             ? name.mid(1).toUInt()
                : name == QLatin1String("amp")                      ? U'&'
                : name == QLatin1String("lt")                       ? U'<'
                : name == QLatin1String("gt")                       ? U'>'
                : name == QLatin1String("quot")                     ? U'"'
                                                                    : U'\'';
            style.replace(r.capturedStart(), r.capturedLength(), QString::fromUcs4(&c, 1));
        }
        QVERIFY2(!style.contains(QLatin1String("url(")), qPrintable(style));
        QVERIFY2(!style.contains(u'\n') && !style.contains(u'"'), qPrintable(style));
        // One string: its two quotes, and read back it is the font name.
        QCOMPARE(style.count(u'\''), 2);
        const qsizetype open = style.indexOf(QLatin1String("font-family:'"));
        QVERIFY(open >= 0);
        // 13 is the length of font-family:' with its quote, so this is the first character of the
        // name.
        const qsizetype from = open + 13;
        QString css = style.mid(from, style.indexOf(u'\'', from) - from);
        // A CSS escape is a backslash with one to six hex digits, and one space after it belongs
        // to it. The space marks the end where the next character could be read as a digit.
        static const QRegularExpression escape(QStringLiteral("\\\\([0-9a-fA-F]{1,6}) ?"));
        // Also one level only: a backslash that has just been decoded is skipped, so the digits
        // after it are not taken for another escape.
        for (auto e = escape.match(css); e.hasMatch(); e = escape.match(css, e.capturedStart() + 1)) {
            const char32_t c = e.captured(1).toUInt(nullptr, 16);
            css.replace(e.capturedStart(), e.capturedLength(), QString::fromUcs4(&c, 1));
        }
        QCOMPARE(css, family);
    }

    // Texts from data that their boxes cut, counted in lines as laid out in the box.
    void textsThatDoNotFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("text"); // the template's text
        QTest::addColumn<QString>("value"); // of the variable V
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("lines"); // 0: the text fits
        QTest::addColumn<int>("cut");
        // Ten short lines joined by line feeds, so the number of lines does not depend on wrapping
        // or on the font.
        const QString tenLines = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
        const QRectF oneLine(10, 10, 80, 6);
        QTest::newRow("fits") << "[V]"
                              << "short" << oneLine << true << 1 << 0 << 0;
        QTest::newRow("ten lines in a tall box")
            << "[V]" << tenLines << QRectF(10, 10, 80, 60) << true << 1 << 0 << 0;
        // The box is 6 mm high and two lines of 10 points need at least 7 mm, so one line shows
        // and nine of the ten are cut.
        QTest::newRow("ten lines in a box of one") << "[V]" << tenLines << oneLine << true << 1 << 10 << 9;
        QTest::newRow("a line too wide for a box that does not wrap")
            << "[V]" << QString(60, u'W') << oneLine << false << 1 << 1 << 1;
        QTest::newRow("wrapped to more lines than the box holds")
            << "[V]" << QStringLiteral("word ").repeated(40) << oneLine << true << 1 << 5 << 4;
        // The box is high enough but 20 mm wide, and a single word offers no place to break. The
        // line counts as cut because of its width.
        QTest::newRow("a word wider than a wrapping box")
            << "[V]" << QString(30, u'W') << QRectF(10, 10, 20, 60) << true << 1 << 1 << 1;
        // Here the ten lines stand in the template itself. That text is the design and not data,
        // so it is not reported although it overflows.
        QTest::newRow("the template's own text is not checked")
            << tenLines << "" << oneLine << true << 1 << 0 << 0;
        // Only the name of the second copy is too long. With one copy to print it would not appear
        // on paper, so nothing may be reported.
        QTest::newRow("copy name of a copy not printed")
            << "[CopyName#]"
            << "" << QRectF(10, 10, 30, 6) << false << 1 << 0 << 0;
        QTest::newRow("copy name of the second copy") << "[CopyName#]"
                                                      << "" << QRectF(10, 10, 30, 6) << false << 2 << 1 << 1;
    }
    void textsThatDoNotFitTheirBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QRectF, rect);
        QFETCH(bool, wrap);
        QFETCH(int, copies);
        QFETCH(int, lines);
        QFETCH(int, cut);
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        ReportObject memo = Memo(QStringLiteral("m"), text, rect);
        memo.wordWrap = wrap;
        // The caption before the memo fits and holds plain text. It makes sure that the finding
        // names the right object and not simply the first on the page.
        setUpReport(report, bridge, {Memo(QStringLiteral("caption"), QStringLiteral("Box")), memo});
        ReportGlobalVariables().set(QStringLiteral("V"), value);
        ReportGlobalVariables().set(QStringLiteral("CopyName1"), QStringLiteral("A"));
        ReportGlobalVariables().set(
            QStringLiteral("CopyName2"), QStringLiteral("A copy name far too long for its box"));
        const auto clear = qScopeGuard([] { ReportGlobalVariables().clear(); });
        report.prepare();
        const QList<ReportTextOverflow> found = FindTextOverflows(report.prepared(), copies);
        if (lines == 0) {
            // The message is chosen with a test for an empty list because first() must not be
            // called on one.
            QVERIFY2(found.isEmpty(), qPrintable(found.isEmpty() ? QString() : found.first().name));
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].name, QStringLiteral("m"));
        QCOMPARE(found[0].page, 0);
        QCOMPARE(found[0].lines, lines);
        QCOMPARE(found[0].cut, cut);
    }

    void previewFitsTheScreen()
    {
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("Page text"))});
        report.prepare();
        // The window is only constructed and not shown: it has to have chosen its size by then.
        TReportPreview preview(report);
        // The window and its title bar stay within the screen's free area.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        // The 25 pixels allow for a title bar, which is not part of the widget's own height.
        QVERIFY2(preview.height() + 25 <= free.height(), qPrintable(QString::number(preview.height())));
        QVERIFY(preview.width() <= free.width());
        // Nor may it be needlessly small. With 768 pixels free the minimum is 600, with 650 free
        // it is 550.
        QVERIFY(preview.height() >= qMin(600, free.height() - 100));
    }

    // Page Up and Page Down page from the page area at any zoom; another page opens at its top.
    void previewPagesFromThePageArea()
    {
        InstallReportWindows();
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("Page text"))});
        report.prepare();
        report.prepare(false);
        report.prepare(false);
        bool ran = false;
        // Receives the form in place of the modal loop, so the test can operate it. A failed check
        // inside leaves only this function, which is why "ran" is tested after the preview
        // returns.
        TModalRunnerScope runner([&](TFormVx& form) {
            auto* preview = qobject_cast<TReportPreview*>(&form);
            QVERIFY(preview);
            ran = true;
            auto* area = preview->findChild<QScrollArea*>(QStringLiteral("pageScroll"));
            preview->resize(800, 700);
            preview->show();
            preview->activateWindow();
            area->setFocus();
            // Keys go to the widget that has the focus, and a window gets the focus with some
            // delay. Sending them sooner could miss the page area.
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), area, 10000);
            // 0 stands for the zoom the preview opens with. At 200 percent the page is larger than
            // the window, so there is something to scroll.
            for (const int percent : {0, 200}) {
                if (percent > 0)
                    preview->setZoomPercent(percent);
                preview->setCurrentPage(0);
                QScrollBar* bar = area->verticalScrollBar();
                // From the middle of the page there is room to scroll in both directions, so a
                // scroll area left to itself would scroll here and not turn the page.
                bar->setValue(bar->maximum() / 2);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                QCOMPARE(preview->currentPage(), 1);
                QCOMPARE(bar->value(), bar->minimum());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                QCOMPARE(preview->currentPage(), 2);
                // Going back from the bottom of a page must also land at the top of the one
                // before, not at its end.
                bar->setValue(bar->maximum());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
                QCOMPARE(preview->currentPage(), 1);
                QCOMPARE(bar->value(), bar->minimum());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        report.showPreparedReport();
        QVERIFY(ran);
    }

    void previewPagesZoomsPrintsAndExports()
    {
        InstallReportWindows();
        QTemporaryDir dir;
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("Page text"))});
        ReportObject frame;
        frame.kind = ReportObjectKind::Frame;
        frame.rect = QRectF(0, 0, 190, 270);
        frame.lineWidth = 0.5;
        // Added before the page is prepared, since pages already prepared would not take it in.
        report.reportTemplate().pages[0].objects << frame;
        report.prepare();
        report.prepare(false);
        report.prepare(false);
        PrintToPdf printer(dir.filePath(QStringLiteral("p.pdf")));
        QString exported = dir.filePath(QStringLiteral("e.pdf"));
        // Answers by reference with the path for the PDF, so the export button can finish without
        // a dialog on the screen.
        FileDialogAnswers dialogs([&](const FileDialogRequest&) { return exported; });
        bool ran = false;
        TModalRunnerScope runner([&](TFormVx& form) {
            auto* preview = qobject_cast<TReportPreview*>(&form);
            QVERIFY(preview);
            ran = true;
            preview->resize(800, 700);
            QCOMPARE(preview->pageCount(), 3);
            QCOMPARE(preview->pageText(), QStringLiteral("Page 1 of 3"));
            QTest::keyClick(preview, Qt::Key_PageDown);
            QTest::keyClick(preview, Qt::Key_PageDown);
            QTest::keyClick(preview, Qt::Key_PageDown);
            // Three presses on three pages: the third finds no further page and the preview stays
            // on the last, whose index is 2.
            QCOMPARE(preview->currentPage(), 2);
            QCOMPARE(preview->pageText(), QStringLiteral("Page 3 of 3"));
            QTest::keyClick(preview, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(preview->currentPage(), 0);

            // Whole page fits the window; page width is wider.
            const QSize area = preview->findChild<QWidget*>(QStringLiteral("pageScroll"))->size();
            // At first the whole page is visible. Fitting the width then has to give a larger
            // zoom, which the comparison with the stored value checks.
            QVERIFY(preview->pageView()->height() <= area.height());
            const double whole = preview->zoomPercent();
            preview->setZoomMode(TReportPreview::ZoomPageWidth);
            QVERIFY(preview->zoomPercent() > whole);
            preview->setZoomPercent(100);
            QCOMPARE(qRound(preview->zoomPercent()), 100);
            // An angle of 120 is one notch of a common mouse wheel. With Ctrl held it raises the
            // zoom from 100 to 110 percent and must not turn the page.
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(preview->pageView(), &wheel);
            QCOMPARE(qRound(preview->zoomPercent()), 110);
            QCOMPARE(preview->currentPage(), 0);

            // The page is drawn at the zoom: the frame's line shows as dark pixels.
            preview->setZoomPercent(200);
            const QImage shot = preview->pageView()->grab().toImage();
            // The margin in pixels around the page in the view. The frame starts at the page's
            // corner, so one pixel past the margin lies on its line, and 40 pixels further in is
            // blank paper.
            const int gap = 12;
            QVERIFY(qGray(shot.pixel(gap + 1, gap + 40)) < 100);
            QVERIFY(qGray(shot.pixel(gap + 40, gap + 40)) > 200);

            preview->findChild<QToolButton*>(QStringLiteral("preview.print"))->click();
            preview->findChild<QToolButton*>(QStringLiteral("export.pdf"))->click();
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        report.printSettings.copies = 2;
        report.showPreparedReport();
        QVERIFY(ran);
        // Three pages in two copies give the text six times. The export below leaves the copies
        // aside and holds each page once.
        QCOMPARE(PdfText(printer.file).count(QStringLiteral("Page text")), 6);
        QCOMPARE(PdfText(exported).count(QStringLiteral("Page text")), 3);
    }

    // A printer that is not there is the clerk's to mend: the preview's print shows it as a
    // message (a plain warning in the program), and the preview stays open.
    void previewShowsAMissingPrinterPlainly()
    {
        InstallReportWindows();
        Report report;
        ReportDataBridge bridge(QStringLiteral("DataSet"));
        setUpReport(report, bridge, {Memo(QStringLiteral("a"), QStringLiteral("Page text"))});
        report.prepare();
        // Replaces the provider of the output device for this test only. It throws where a device
        // would be opened, so no real printer is needed or asked.
        const auto noPrinter = InstallForScope(ReportPrinting::setOutputProvider,
            [](const ReportPrintJob&) -> std::unique_ptr<QPagedPaintDevice> {
                throw EPrinterUnavailable(QStringLiteral("The printer Front desk is not available."));
            });
        DialogAnswerer dlg;
        // The answer has to be prepared before the click: the message box is modal, and the click
        // returns only once it is closed.
        dlg.answer(QStringLiteral("The printer Front desk is not available."), QStringLiteral("OK"));
        QStringList shown;
        TModalRunnerScope runner([&](TFormVx& form) {
            shown << QString::fromLatin1(form.metaObject()->className());
            auto* preview = qobject_cast<TReportPreview*>(&form);
            QVERIFY(preview);
            preview->findChild<QToolButton*>(QStringLiteral("preview.print"))->click();
            // The expected message did appear and was answered. After that the window must still
            // be open, so that the user can try again.
            QVERIFY(dlg.done());
            QVERIFY(preview->isVisible());
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        report.showPreparedReport();
        // The preview is the only form that ran, and it ran once. The message did not come as a
        // form of its own.
        QCOMPARE(shown, QStringList{"TReportPreview"});
        QCOMPARE(dlg.shown().size(), 1);
        QCOMPARE(dlg.last().text, QStringLiteral("The printer Front desk is not available."));
        // What the program's display shows as a plain warning, not as a fault.
        try {
            // Called outside the preview, nothing turns the error into a message on the way, so
            // its text and icon can be checked directly.
            PrintPreparedReport(report);
            QFAIL("printed without a printer");
        } catch (const EErrorVx& e) {
            QCOMPARE(e.message(), QStringLiteral("The printer Front desk is not available."));
            QCOMPARE(e.Ikona(), 48);
        }
    }
};

// Starts a QApplication before the tests, which the windows and fonts here need. The include after
// it is required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_Report)
#include "tst_Report.moc"
