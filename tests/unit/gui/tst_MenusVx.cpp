/*
 * Checks how owner-drawn menus split captions, measure items, paint them and hook the painter to
 * them. Most painting checks render a popup into an image and probe single pixels or search an
 * area for dark ones, with positions taken from the menu's own layout. The user DPI and the colour
 * scheme are process-wide, so tests set them through scope objects that put the old value back.
 * The order matters because a painter fixes some values early: the inactive colour when it is
 * created, the font height at its first use.
 */
#include "MenusVx.h"

#include "AppUtilsVx.h"
#include "SeamScope.h"
#include "StylesVx.h"

#include "core/Exceptions.h"

#include <QPainter>
#include <QtTest>

namespace {

// Sets the DPI now and puts the previous one back when the returned scope ends. The result has to
// be kept in a variable; a discarded one would restore the old value at once.
SeamScope UserDpiForScope(int dpi)
{
    const int previous = TScreenVx::UserDPI();
    TScreenVx::SetUserDPI(dpi);
    return SeamScope([previous] { TScreenVx::SetUserDPI(previous); });
}

QSize Measure(TMenuItemPainterVx& painter, QObject* item)
{
    // Nothing is drawn here; the one-pixel image only gives the painter a canvas for its font
    // metrics.
    QImage device(1, 1, QImage::Format_RGB32);
    QPainter canvas(&device);
    // The width starts at 100, so a returned 100 shows that the painter left it alone, as it does
    // for plain separators and foreign objects.
    int width = 100, height = 0;
    painter.MeasureItem(item, &canvas, width, height);
    return {width, height};
}

QRgb Rgb(TColor c)
{
    return ColorToQColor(c).rgb();
}

// Whether some pixel of the area is clearly darker than light grey (text was drawn there).
bool HasInk(const QImage& img, const QRect& area, int threshold = 140)
{
    // QRect's bottom and right are the last row and column inside, hence the inclusive loops. The
    // area has to lie within the image, and an empty one has no ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < threshold)
                return true;
    return false;
}

int DarkestGray(const QImage& img, const QRect& area)
{
    // White is the starting point, so an empty area gives 255.
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = qMin(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

// A popup with one item of each painted kind. The painter is declared before the menu, so the menu
// and its items are destroyed first and do not outlive the painter they are hooked to.
struct ShownMenu {
    TMenuItemPainterVx painter;
    TPopupMenuVx menu;
    QAction* open = nullptr;
    QAction* plainSeparator = nullptr;
    QAction* titledSeparator = nullptr;
    QAction* disabled = nullptr;
    QAction* checked = nullptr;

    ShownMenu()
    {
        open = menu.addAction(QStringLiteral("&Otevřít|Ctrl+O"));
        plainSeparator = menu.addSeparator();
        titledSeparator = menu.addSeparator();
        // The status tip is what turns a separator into a titled one; the separator above has none
        // and gets the etched line.
        titledSeparator->setStatusTip(QStringLiteral("Tisk"));
        disabled = menu.addAction(QStringLiteral("Zakázáno"));
        disabled->setEnabled(false);
        checked = menu.addAction(QStringLiteral("Zaškrtnuto"));
        checked->setCheckable(true);
        checked->setChecked(true);
        menu.SetPainter(&painter);
        // popup returns at once, unlike exec, and lays the menu out, so the item geometries can be
        // read afterwards.
        menu.popup(QPoint(0, 0));
    }

    // RGB32 pixels read back as fully opaque, so they compare equal to the values from Rgb.
    QImage Grab() { return menu.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

class TestMenusVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortCutText");
        // The action also has Ctrl+S, but the text after the bar is the one to show.
        QTest::newRow("bar wins over shortcut")
            << "Uložit|F2" << QKeySequence(QStringLiteral("Ctrl+S")) << "Uložit"
            << "F2";
        // Only the first bar counts; later ones stay in the shortcut text.
        QTest::newRow("first bar splits") << "A|B|C" << QKeySequence() << "A"
                                          << "B|C";
        QTest::newRow("shortcut as text") << "Uložit" << QKeySequence(QStringLiteral("Ctrl+S")) << "Uložit"
                                          << "Ctrl+S";
        QTest::newRow("nothing") << "Uložit" << QKeySequence() << "Uložit"
                                 << "";
    }
    void splitsCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QAction item(caption);
        item.setShortcut(shortcut);
        QString text, shortCutText;
        SplitMenuCaption(&item, text, shortCutText);
        QTEST(text, "text");
        QTEST(shortCutText, "shortCutText");
    }

    void measuresAtDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<int>("fontHeight");
        QTest::newRow("96") << 96 << 22 << -11;
        // 144 is one and a half times 96: 22 becomes 33, and -11 becomes -16.5, expected as -17.
        QTest::newRow("144") << 144 << 33 << -17;
    }
    void measuresAtDpi()
    {
        QFETCH(int, dpi);
        QFETCH(int, itemHeight);
        auto scope = UserDpiForScope(dpi);
        TMenuItemPainterVx painter;
        // The font height is worked out at the first measuring or drawing, not in the constructor.
        QVERIFY(!painter.FontSizeCalculated());
        QAction item(QStringLiteral("&Soubor"));
        QAction plain;
        plain.setSeparator(true);
        QAction titled;
        titled.setSeparator(true);
        titled.setStatusTip(QStringLiteral("Titulek"));

        const QSize itemSize = Measure(painter, &item);
        QCOMPARE(itemSize.height(), itemHeight);
        QTEST(painter.FontHeight(), "fontHeight");
        QCOMPARE(Measure(painter, &plain), QSize(100, 7)); // keeps its width, never scaled
        QCOMPARE(Measure(painter, &titled).height(), itemHeight);

        // The accelerator mark takes no room; the shortcut text does.
        QAction noMark(QStringLiteral("Soubor"));
        // Both captions show the same letters, so an "&" counted as a character would make this
        // one narrower.
        QCOMPARE(Measure(painter, &noMark).width(), itemSize.width());
        QAction withShortcut(QStringLiteral("Soubor|Ctrl+F12"));
        QVERIFY(Measure(painter, &withShortcut).width() > itemSize.width());

        // Not a menu item: only the height.
        QObject other;
        // The width of 100 is the starting value of Measure, left as it was.
        QCOMPARE(Measure(painter, &other), QSize(100, itemHeight));
    }

    void resetTakesTheNewDpi()
    {
        // Also undoes the change to 144 below, because it restores the DPI found before either was
        // set.
        auto scope = UserDpiForScope(96);
        TMenuItemPainterVx painter;
        QAction item(QStringLiteral("A"));
        Measure(painter, &item);
        QCOMPARE(painter.FontHeight(), -11);
        TScreenVx::SetUserDPI(144);
        Measure(painter, &item);
        QCOMPARE(painter.FontHeight(), -11); // computed once
        painter.Reset();
        QImage img(100, 30, QImage::Format_RGB32);
        QPainter canvas(&img);
        // Drawing without measuring first has to compute the font height too, so after Reset the
        // new DPI gives -17.
        painter.AdvancedDrawItem(&item, &canvas, QRect(0, 0, 100, 30), {});
        QCOMPARE(painter.FontHeight(), -17);
    }

    void paintingAssertsItsArguments()
    {
        TMenuItemPainterVx painter;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter canvas(&img);
        QAction item(QStringLiteral("A"));
        QObject notAnItem;
        // In each of the three calls just one argument is wrong, so the assertion can only come
        // from that one.
        QVERIFY_THROWS_EXCEPTION(
            EAssertionFailed, painter.AdvancedDrawItem(nullptr, &canvas, img.rect(), {}));
        QVERIFY_THROWS_EXCEPTION(
            EAssertionFailed, painter.AdvancedDrawItem(&notAnItem, &canvas, img.rect(), {}));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, painter.AdvancedDrawItem(&item, nullptr, img.rect(), {}));
    }

    void menuLaysOutAndPaintsItems_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("strip");
        QTest::addColumn<int>("textLeft");
        QTest::addColumn<int>("itemHeight");
        QTest::newRow("96") << 96 << 22 << 27 << 22;
        // The item height grows by half, from 22 to 33, but the strip only from 22 to 25, so these
        // positions cannot be worked out from the DPI ratio alone.
        QTest::newRow("144") << 144 << 25 << 33 << 33;
    }
    void menuLaysOutAndPaintsItems()
    {
        QFETCH(int, dpi);
        QFETCH(int, strip);
        QFETCH(int, textLeft);
        QFETCH(int, itemHeight);
        auto scope = UserDpiForScope(dpi);
        ShownMenu m;
        QCOMPARE(m.menu.actionGeometry(m.open).height(), itemHeight);
        QCOMPARE(m.menu.actionGeometry(m.plainSeparator).height(), 7);
        QCOMPARE(m.menu.actionGeometry(m.titledSeparator).height(), itemHeight);
        QCOMPARE(m.menu.actionGeometry(m.open).left(), 0);

        const QImage img = m.Grab();
        const QRect open = m.menu.actionGeometry(m.open);
        // The strip, then the light text area.
        QCOMPARE(img.pixel(0, open.top() + 1), Rgb(clBtnFace));
        // The strip's last column and the first one after it are probed together, which pins the
        // border between them to the pixel.
        QCOMPARE(img.pixel(strip - 1, open.top() + 1), Rgb(clBtnFace));
        QCOMPARE(img.pixel(strip, open.top() + 1), Rgb(clBtnHighlight));
        // Caption from textLeft on, shortcut at the right edge, nothing in between.
        QVERIFY(!HasInk(img, QRect(strip, open.top(), textLeft - strip, open.height())));
        // Three rows at the top and bottom are left out, so a line along the item's edge would not
        // pass for text.
        QVERIFY(HasInk(img, QRect(textLeft, open.top() + 3, 30, open.height() - 6)));
        // Looks at 30 columns that end about 10 pixels before the right edge, where the "Ctrl+O"
        // of the caption belongs.
        QVERIFY(HasInk(img, QRect(open.right() - 40, open.top() + 3, 30, open.height() - 6)));

        // Plain separator: the etched line in the middle, from the strip on.
        const QRect sep = m.menu.actionGeometry(m.plainSeparator);
        const int lineY = sep.top() + (dpi == 96 ? 3 : 4); // half the height, scaled
        // The separator stays 7 pixels high at both densities, so at 144 dpi the dark and light
        // lines fall on rows 4 and 5 of 0 to 6.
        QCOMPARE(img.pixel(strip + 8, lineY), Rgb(clBtnShadow));
        QCOMPARE(img.pixel(strip + 8, lineY + 1), Rgb(clBtnHighlight));
        // Column 10 lies in the strip, so the etched line must not reach it.
        QCOMPARE(img.pixel(10, lineY), Rgb(clBtnFace));

        // Titled separator: light across the strip too, with its grey title.
        const QRect titled = m.menu.actionGeometry(m.titledSeparator);
        QCOMPARE(img.pixel(2, titled.top() + 1), Rgb(clBtnHighlight));
        // The title is grey and may have no pixel below the default limit of 140, hence 200.
        QVERIFY(HasInk(img, QRect(12, titled.top(), 40, titled.height()), 200));

        // The disabled caption is never darker than the inactive colour.
        const QRect disabled = m.menu.actionGeometry(m.disabled);
        QVERIFY(HasInk(img, QRect(textLeft, disabled.top(), 50, disabled.height()), 200));
        // Up to 10 grey levels below the inactive colour are tolerated.
        QVERIFY(DarkestGray(img, QRect(textLeft, disabled.top(), 50, disabled.height()))
            >= qGray(Rgb(m.painter.InactiveFontColor())) - 10);
        // The counterpart: an enabled caption has nearly black pixels, so the check above does
        // tell the two kinds apart.
        QVERIFY(DarkestGray(img, QRect(textLeft, open.top(), 50, open.height())) < 60);

        // The tick of a checked item sits in the strip.
        const QRect checked = m.menu.actionGeometry(m.checked);
        QVERIFY(HasInk(img, QRect(3, checked.top() + 3, 16, 16)));
        // The same spot of an unchecked item is empty, so the ink found above is the tick and not
        // part of the strip.
        QVERIFY(!HasInk(img, QRect(3, open.top() + 3, 16, 16)));
    }

    void selectedItemTakesSchemeColours()
    {
        auto scope = UserDpiForScope(96);
        {
            // The inner block ends this menu before the scheme is installed, so the two halves do
            // not share a painter.
            ShownMenu m;
            // Selects the item without a mouse or keys.
            m.menu.setActiveAction(m.open);
            const QImage img = m.Grab();
            const QRect open = m.menu.actionGeometry(m.open);
            QCOMPARE(img.pixel(40, open.top() + 1), Rgb(clBtnFace)); // no scheme
        }
        TColorSchemeVx scheme;
        scheme.MenuSelectedColor = clYellow;
        scheme.MenuSelectedFrameColor = clRed;
        auto schemeScope = ReplaceForScope(ColorScheme, &scheme);
        ShownMenu m;
        m.menu.setActiveAction(m.open);
        const QImage img = m.Grab();
        const QRect open = m.menu.actionGeometry(m.open);
        // Column 10 is inside the strip, so the selection covers the strip as well. The frame is
        // probed on the left column and the top row.
        QCOMPARE(img.pixel(10, open.top() + 5), Rgb(clYellow));
        QCOMPARE(img.pixel(open.left(), open.top() + 5), Rgb(clRed));
        QCOMPARE(img.pixel(10, open.top()), Rgb(clRed));
        const QRect other = m.menu.actionGeometry(m.disabled);
        // An item that is not selected keeps the normal strip colour under the scheme.
        QCOMPARE(img.pixel(10, other.top() + 1), Rgb(clBtnFace));
    }

    void inactiveColourIsTakenAtCreation()
    {
        TColorSchemeVx scheme;
        scheme.DisabledTextColor = clBlue;
        // A pointer, so that the painter can be created inside the scheme's scope and still be
        // read after it has ended.
        TMenuItemPainterVx* painter = nullptr;
        {
            auto schemeScope = ReplaceForScope(ColorScheme, &scheme);
            painter = new TMenuItemPainterVx;
        }
        // The scheme is no longer installed here, so blue can only be a copy made at creation.
        QCOMPARE(painter->InactiveFontColor(), clBlue);
        TMenuItemPainterVx plain;
        QCOMPARE(plain.InactiveFontColor(), SchemeDisabledTextColor());
        delete painter;
    }

    void settingPainterHooksItems()
    {
        TMenuItemPainterVx painter;
        TPopupMenuVx menu;
        TPopupMenuVx* sub = menu.AddSubMenu(QStringLiteral("Další"));
        QAction* leaf = sub->addAction(QStringLiteral("List"));
        int clicks = 0;
        // Connected before the painter is set, because setting it is what removes the click
        // handler.
        connect(sub->menuAction(), &QAction::triggered, this, [&clicks] { ++clicks; });
        QVERIFY(!menu.OwnerDraw());

        menu.SetPainter(&painter);
        QVERIFY(menu.OwnerDraw());
        // One item is the sub-menu's own entry and one lies inside it, so the hooking has to go
        // down through the levels.
        for (QAction* item : {sub->menuAction(), leaf}) {
            const TMenuItemEventsVx* events = FindMenuItemEvents(item);
            QVERIFY(events && events->OnAdvancedDrawItem && events->OnMeasureItem);
        }
        sub->menuAction()->trigger();
        QCOMPARE(clicks, 0); // the sub-menu's item lost its click handler

        // Items added later are hooked too.
        QAction* late = menu.addAction(QStringLiteral("Později"));
        QVERIFY(FindMenuItemEvents(late) && FindMenuItemEvents(late)->OnMeasureItem);
        // Also those added to a sub-menu, and to a sub-menu added later.
        QAction* lateLeaf = sub->addAction(QStringLiteral("Později v podnabídce"));
        QVERIFY(FindMenuItemEvents(lateLeaf) && FindMenuItemEvents(lateLeaf)->OnMeasureItem);
        TPopupMenuVx* lateSub = menu.AddSubMenu(QStringLiteral("Nová"));
        QAction* lateSubLeaf = lateSub->addAction(QStringLiteral("Položka"));
        // A sub-menu created while a painter is set becomes owner-drawn at once, without another
        // SetPainter call.
        QVERIFY(lateSub->OwnerDraw());
        QVERIFY(FindMenuItemEvents(lateSubLeaf) && FindMenuItemEvents(lateSubLeaf)->OnAdvancedDrawItem);

        // Taking the painter away empties the handlers but keeps the event records and the
        // owner-draw state; items added late are covered too.
        menu.SetPainter(nullptr);
        QVERIFY(menu.OwnerDraw());
        for (QAction* item : {sub->menuAction(), leaf, late, lateLeaf, lateSubLeaf}) {
            const TMenuItemEventsVx* events = FindMenuItemEvents(item);
            QVERIFY(events && !events->OnAdvancedDrawItem && !events->OnMeasureItem);
        }
    }

    void loadedHooksItemsAddedBefore()
    {
        TMenuItemPainterVx painter;
        TPopupMenuVx menu;
        menu.SetPainter(&painter);
        QAction* item = new QAction(QStringLiteral("Cizí"), &menu);
        // An item hooked to nothing (as after reading from elsewhere) gets the painter again.
        menu.addAction(item);
        // Has to follow addAction, which would hook the item itself. With the record emptied, only
        // Loaded can bring the handler back.
        MenuItemEvents(item) = {};
        menu.Loaded();
        QVERIFY(FindMenuItemEvents(item)->OnAdvancedDrawItem);
    }
};

QTEST_MAIN(TestMenusVx)
#include "tst_MenusVx.moc"
