/*
 * Tests a check list box by sending real mouse and key events to it and by comparing grabbed
 * pixels. Each test builds its own Fixture, a shown list of four items in which index 2 is a
 * header and index 3 is disabled, so state does not pass from one test to the next. Behaviour is
 * read back through State, Checked and the click callback. Drawing is judged from an image of the
 * viewport, at positions that the list itself reports through ItemCheckRect and ItemTextRect.
 */
#include "uCheckListBoxVx.h"

#include "gui/BitmapResource.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {

struct Fixture {
    Fixture()
    {
        for (const char* text : {"Letecky", "Námořní", "Hlavička", "Zakázáno"})
            list.AddItem(QString::fromUtf8(text));
        // From here on index 2 is the header and index 3 the disabled item; the tests below rely
        // on these numbers.
        list.SetHeader(2, true);
        list.SetItemEnabled(3, false);
        list.resize(200, 150);
        list.show();
        QApplication::setActiveWindow(&list);
        active = QTest::qWaitForWindowActive(&list);
    }

    void Click(int index, bool onBox)
    {
        const QRect r = onBox ? list.ItemCheckRect(index) : list.ItemTextRect(index);
        // The event goes to the viewport, not to the list, because item rectangles are in viewport
        // coordinates.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
    }

    // Both this and Glyph convert to RGB32, so that a comparison cannot fail over the pixel format
    // alone.
    QImage Grab() { return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TCheckListBoxVx list;
    bool active = false;
};

QImage Glyph(const char* name)
{
    return LoadBitmapResource(QString::fromLatin1(name)).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestCheckListBoxVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickOnTheBoxSwitches()
    {
        Fixture f;
        QList<int> reported;
        f.list.OnClickCheck = [&](TCheckListBoxVx&, int index) { reported.append(index); };
        f.Click(0, true);
        QVERIFY(f.list.Checked(0));
        f.Click(0, false); // the text only selects
        QVERIFY(f.list.Checked(0));
        QCOMPARE(f.list.currentRow(), 0);
        f.Click(0, true);
        QVERIFY(!f.list.Checked(0));
        f.Click(2, true); // a header has no box
        f.Click(3, true); // a disabled item does not switch
        QCOMPARE(f.list.State(2), cbUnchecked);
        QCOMPARE(f.list.State(3), cbUnchecked);
        // Two reports, both for item 0, come from the two clicks on its box; the text, the header
        // and the disabled item report nothing.
        QCOMPARE(reported, (QList<int>{0, 0}));
    }

    void spaceSwitchesTheCurrentItem_data()
    {
        QTest::addColumn<bool>("allowGrayed");
        QTest::addColumn<QList<int>>("states");
        QTest::newRow("two states") << false << QList<int>{cbChecked, cbUnchecked, cbChecked};
        // With grayed allowed, three presses go from unchecked through checked and grayed back to
        // unchecked; without it the third press checks again.
        QTest::newRow("three states") << true << QList<int>{cbChecked, cbGrayed, cbUnchecked};
    }
    void spaceSwitchesTheCurrentItem()
    {
        QFETCH(bool, allowGrayed);
        QFETCH(QList<int>, states);
        Fixture f;
        f.list.SetAllowGrayed(allowGrayed);
        f.list.setFocus();
        f.list.setCurrentRow(1);
        for (int expected : states) {
            QTest::keyClick(&f.list, Qt::Key_Space);
            QCOMPARE(int(f.list.State(1)), expected);
        }
        QCOMPARE(f.list.State(0), cbUnchecked);
    }

    void drawsLibraryGlyphs()
    {
        Fixture f;
        f.list.SetChecked(1, true);
        // No current row, so that a selection is not painted over the items compared below.
        f.list.setCurrentRow(-1);
        const QImage img = f.Grab();
        for (int i : {0, 1}) {
            const QRect box = f.list.ItemCheckRect(i);
            // A 16-pixel-high glyph cell is centred in the box: a box 20 high starts it 2 lower, a
            // box 14 high starts it 1 above the item, and then skip is 1 and 12 rows are compared.
            const QPoint at(box.left(), box.top() + (box.height() - 16) / 2);
            const QImage glyph = Glyph(i == 1 ? "CHECKBOX_ZASKRTNUTY_13" : "CHECKBOX_NEZASKRTNUTY_13");
            // Rows above the item are not the item's own; compare the part inside it.
            const int skip = qMax(0, box.top() - at.y());
            QCOMPARE(img.copy(QRect(at.x(), at.y() + skip, 13, 13 - skip)),
                glyph.copy(QRect(0, skip, 13, 13 - skip)));
        }
    }

    void itemDrawingHandlerAndHeaderColours()
    {
        Fixture f;
        f.list.setCurrentRow(-1);
        f.list.SetHeaderBackgroundColor(clAqua);
        QList<int> drawn;
        f.list.OnItemDrawing = [&](QWidget* control, int index, const QRect&, TOwnerDrawState) {
            QCOMPARE(control, &f.list);
            drawn.append(index);
            // A brush set on the canvas in the handler becomes the background of that item, which
            // bg(1) checks below.
            if (index == 1)
                f.list.Canvas()->setBrush(QColor(Qt::yellow));
        };
        const QImage img = f.Grab();
        QVERIFY(drawn.contains(0) && drawn.contains(3));
        const auto bg = [&](int i) {
            // Sampled near the right edge at mid height, where these short captions leave the
            // plain background.
            return img.pixel(f.list.ItemTextRect(i).right() - 2, f.list.ItemTextRect(i).center().y());
        };
        QCOMPARE(bg(1), QColor(Qt::yellow).rgb());
        QCOMPARE(bg(2), QColor(Qt::cyan).rgb());
        QCOMPARE(bg(0), f.list.palette().color(QPalette::Base).rgb());
        // A disabled item's text is grey, an enabled one's dark.
        const auto darkest = [&](int i) {
            const QRect r = f.list.ItemTextRect(i);
            int d = 255;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    d = qMin(d, qGray(img.pixel(x, y)));
            return d;
        };
        QVERIFY(darkest(0) < 60);
        QVERIFY(darkest(3) < 220);
        // The darkest pixel may be up to 10 levels darker than the grey text colour, but not as
        // dark as enabled text.
        QVERIFY(darkest(3) >= qGray(ColorToQColor(clGrayText).rgb()) - 10);
    }

    void ownerDrawTextOnlyInOwnerDrawStyle()
    {
        Fixture f;
        int calls = 0;
        f.list.OnDrawItem = [&](QWidget*, int, const QRect& r, TOwnerDrawState) {
            ++calls;
            f.list.Canvas()->fillRect(r, Qt::magenta);
        };
        f.Grab();
        QCOMPARE(calls, 0);
        f.list.SetStyle(lbOwnerDrawFixed);
        const QImage img = f.Grab();
        // At least one call for each of the four items; more are accepted because the list may
        // repaint more than once.
        QVERIFY(calls >= 4);
        QCOMPARE(img.pixel(f.list.ItemTextRect(0).center()), QColor(Qt::magenta).rgb());
    }
};

QTEST_MAIN(TestCheckListBoxVx)
#include "tst_uCheckListBoxVx.moc"
