/*
 * Checks check box drawing against the bitmaps in the program's resources, pixel by pixel. The
 * drawing tests paint on a red canvas, grab a widget or ask the cache for an image, then compare
 * the block at the expected position with the glyph loaded from the resource. Both sides are
 * brought to RGB32 first, because QImage counts images of different formats as unequal. The same
 * 13 x 13 glyphs are expected from the direct drawing call, the office check box, the button
 * bitmap cache and the cell painter, and the placing functions are also tested on their own with
 * worked positions.
 */
#include "ToolCtrlsVx.h"
#include "gui/BitmapResource.h"

#include <QPainter>
#include <QtTest>

namespace {

QImage Resource(const char* name)
{
    return LoadBitmapResource(QString::fromLatin1(name)).toImage().convertToFormat(QImage::Format_RGB32);
}

// The 13 x 13 block of img at p equals the glyph.
bool HoldsGlyph(const QImage& img, QPoint p, const QImage& glyph)
{
    // The block takes its size from the glyph. A block reaching past the edge of img is filled up
    // with zero pixels by copy(), so a glyph cut off there fails the comparison rather than the
    // call.
    return img.convertToFormat(QImage::Format_RGB32).copy(QRect(p, glyph.size())) == glyph;
}

QImage Canvas(QSize size, QColor fill)
{
    QImage img(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it must be filled before anything is painted on it
    // or compared.
    img.fill(fill);
    return img;
}

} // namespace

class TestToolCtrlsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glyphsAreDistinct13x13()
    {
        QSet<QByteArray> seen;
        for (const char* name : CheckBoxBitmapNames) {
            const QImage img = Resource(name);
            QCOMPARE(img.size(), QSize(13, 13));
            // The key is a copy of the raw pixels, so it outlives img. RGB32 rows have no padding:
            // 13 x 13 x 4 gives 676 bytes that are all picture.
            seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
        }
        // Two names leading to the same picture would fall together in the set and give fewer than
        // 3.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(Resource("CHECK_16").size(), QSize(16, 16));
        QCOMPARE(DefaultCheckBoxSize(), QSize(13, 13));
    }

    void drawsStateGlyph_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("resource");
        QTest::newRow("unchecked") << int(cbUnchecked) << "CHECKBOX_NEZASKRTNUTY_13";
        QTest::newRow("checked") << int(cbChecked) << "CHECKBOX_ZASKRTNUTY_13";
        QTest::newRow("grayed is its own bitmap") << int(cbGrayed) << "CHECKBOX_SEDIVY_13";
    }
    void drawsStateGlyph()
    {
        QFETCH(int, state);
        QFETCH(QString, resource);
        QImage img = Canvas(QSize(30, 30), Qt::red);
        {
            // The inner scope ends the painter before the image is read; the later tests that
            // paint on a canvas do the same.
            QPainter p(&img);
            DrawCheckBoxBitmap(p, 5, 7, TCheckBoxState(state));
        }
        QVERIFY(HoldsGlyph(img, QPoint(5, 7), Resource(resource.toLatin1())));
        QCOMPARE(img.pixelColor(4, 7), QColor(Qt::red)); // nothing outside its own size
        // The glyph at (5, 7) covers x 5 to 17 and y 7 to 19, so (18, 20) is the first pixel
        // diagonally past it and (4, 7) the one just left of it.
        QCOMPARE(img.pixelColor(18, 20), QColor(Qt::red));
    }

    void checkMarkIsTransparent()
    {
        const QImage mark = Resource("CHECK_16");
        // The bottom left pixel of the mark gives the colour that counts as transparent.
        const QRgb background = mark.pixel(0, 15);
        QImage img = Canvas(QSize(20, 20), Qt::red);
        {
            QPainter p(&img);
            DrawCheckMark16(p, 2, 2);
        }
        int marked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb got = img.pixel(x + 2, y + 2);
                if (mark.pixel(x, y) == background) {
                    // Where the mark has its background colour, the red of the canvas must show
                    // through.
                    QCOMPARE(QColor(got), QColor(Qt::red));
                } else {
                    QCOMPARE(got, mark.pixel(x, y));
                    ++marked;
                }
            }
        // A bitmap of a single colour would pass the loop without one drawn pixel, so at least one
        // must differ from the background.
        QVERIFY(marked > 0);
    }

    void missingResourceRaises()
    {
        QImage img = Canvas(QSize(4, 4), Qt::red);
        QPainter p(&img);
        QVERIFY_THROWS_EXCEPTION(EResNotFound, DrawResBitmap(p, 0, 0, false, "NO_SUCH_BITMAP"));
    }

    void officeGlyphPosition_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QPoint>("pos");
        // The glyph covers x 86 to 98 of a client 100 wide, which leaves one free pixel at the
        // right.
        QTest::newRow("right aligned") << QSize(100, 20) << int(tlCenter) << 14 << true << QPoint(86, 4);
        // 7 + 13 = 20, so the glyph ends flush with the bottom of the client.
        QTest::newRow("bottom") << QSize(60, 20) << int(tlBottom) << 14 << false << QPoint(0, 7);
        QTest::newRow("top") << QSize(60, 20) << int(tlTop) << 16 << false << QPoint(0, 5);
        // Both top rows fit 4 + (textHeight - 13) / 2 in integer division: 16 gives 4 + 1 = 5 and
        // 10 gives 4 - 1 = 3, where rounding down would give 2.
        QTest::newRow("top, small font truncates toward zero")
            << QSize(60, 20) << int(tlTop) << 10 << false << QPoint(0, 3);
    }
    void officeGlyphPosition()
    {
        QFETCH(QSize, client);
        QFETCH(int, align);
        QFETCH(int, textHeight);
        QFETCH(bool, right);
        QFETCH(QPoint, pos);
        QCOMPARE(OfficeCheckBoxGlyphPos(client, TTextLayout(align), textHeight, right), pos);
    }

    // The widget paints the glyph of its state where the placing says, enabled or not.
    void officeCheckBoxPaints_data()
    {
        QTest::addColumn<int>("checkState");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("resource");
        QTest::newRow("unchecked") << int(Qt::Unchecked) << true << "CHECKBOX_NEZASKRTNUTY_13";
        QTest::newRow("checked") << int(Qt::Checked) << true << "CHECKBOX_ZASKRTNUTY_13";
        QTest::newRow("grayed") << int(Qt::PartiallyChecked) << true << "CHECKBOX_SEDIVY_13";
        QTest::newRow("checked disabled") << int(Qt::Checked) << false << "CHECKBOX_ZASKRTNUTY_13";
    }
    void officeCheckBoxPaints()
    {
        QFETCH(int, checkState);
        QFETCH(bool, enabled);
        QFETCH(QString, resource);
        TAdvOfficeCheckBoxVx box("Neutral");
        box.setTristate(true);
        box.setCheckState(Qt::CheckState(checkState));
        box.setEnabled(enabled);
        box.SetAlignment(Qt::AlignRight);
        box.resize(100, 20);
        QCOMPARE(box.GlyphPos(), QPoint(86, 4));
        QVERIFY(HoldsGlyph(box.grab().toImage(), QPoint(86, 4), Resource(resource.toLatin1())));
        // Changing the placing after the first grab shows that the setters affect the next paint.
        // Bottom and left in a height of 20 give (0, 7), as in the "bottom" row above.
        box.SetButtonVertAlign(tlBottom);
        box.SetAlignment(Qt::AlignLeft);
        QVERIFY(HoldsGlyph(box.grab().toImage(), QPoint(0, 7), Resource(resource.toLatin1())));
    }

    void officeCheckBoxToggles()
    {
        TAdvOfficeCheckBoxVx box("Text");
        box.resize(80, 20);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(40, 10));
        QVERIFY(box.isChecked());
        // The position is asked from the widget, so the test does not depend on its default
        // alignment.
        QVERIFY(HoldsGlyph(box.grab().toImage(), box.GlyphPos(), Resource("CHECKBOX_ZASKRTNUTY_13")));
    }

    // Every button state shows the same glyph, at the top-left of a bitmap of any size.
    void checkBoxButtonBitmap_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("13x13") << QSize(13, 13) << true << false << false;
        QTest::newRow("larger") << QSize(20, 17) << true << false << false;
        QTest::newRow("disabled") << QSize(13, 13) << false << false << false;
        QTest::newRow("flat pressed") << QSize(16, 16) << true << true << true;
    }
    void checkBoxButtonBitmap()
    {
        QFETCH(QSize, size);
        QFETCH(bool, enabled);
        QFETCH(bool, flat);
        QFETCH(bool, pressed);
        TButtonsBitmapCache cache;
        TButtonBitmapInfoEh info;
        info.Size = size;
        info.BitmapType = bcsCheckboxEh;
        info.CheckState = cbGrayed;
        info.Enabled = enabled;
        info.Flat = flat;
        info.Pressed = pressed;
        // The reference points to an image held by the cache, so it is used only while the cache
        // lives.
        const QImage& bmp = cache.GetButtonBitmap(info);
        QCOMPARE(bmp.size(), size);
        QVERIFY(HoldsGlyph(bmp, QPoint(0, 0), Resource("CHECKBOX_SEDIVY_13")));
    }

    void cacheKeepsOnePerRequest()
    {
        TButtonsBitmapCache cache;
        TButtonBitmapInfoEh a;
        a.Size = QSize(13, 13);
        a.BitmapType = bcsCheckboxEh;
        const QImage* first = &cache.GetButtonBitmap(a);
        TButtonBitmapInfoEh b = a;
        b.CheckState = cbChecked;
        cache.GetButtonBitmap(b);
        TButtonBitmapInfoEh dropDown;
        dropDown.Size = QSize(-5, 10); // negative sizes count as 0
        QVERIFY(cache.GetButtonBitmap(dropDown).isNull());
        // The address must be the same after two more entries were added, so stored images may not
        // move when the cache grows.
        QCOMPARE(&cache.GetButtonBitmap(a), first);
        // Four requests, three different ones: the repeated request adds nothing, while the null
        // image of the negative size has an entry too.
        QCOMPARE(cache.Count(), 3);
    }

    void cellRectAndPainter()
    {
        // The free space is (40 - 13) / 2 = 13.5 and (20 - 13) / 2 = 3.5, and both halves go up,
        // to 14 and 4.
        QCOMPARE(CheckBoxRectInCell(QRect(0, 0, 40, 20), Qt::AlignCenter), QRect(14, 4, 13, 13));
        // A cell of 8 x 10 is smaller than the glyph, so the rectangle is cut to the cell.
        QCOMPARE(CheckBoxRectInCell(QRect(10, 0, 8, 10), Qt::AlignLeft | Qt::AlignTop), QRect(10, 0, 8, 10));
        QImage img = Canvas(QSize(40, 20), Qt::red);
        {
            QPainter p(&img);
            PaintCheckBoxButton(
                p, CheckBoxRectInCell(img.rect(), Qt::AlignCenter), cbChecked, false, true, false);
        }
        QVERIFY(HoldsGlyph(img, QPoint(14, 4), Resource("CHECKBOX_ZASKRTNUTY_13")));
    }
};

QTEST_MAIN(TestToolCtrlsVx)
#include "tst_ToolCtrlsVx.moc"
