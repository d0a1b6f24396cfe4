/*
 * Exercises a toolbar widget through its public calls, covering sizes and DPI, row layout, list
 * order, captions, painting, clicks and customising. Each test builds its own bar, with entries
 * parented to it, and then reads back geometry, order, pixels or recorded events. Tests that need
 * real visibility or mouse input show the bar or its window and wait for exposure first; the
 * others rely on the layout a hidden bar computes when it is changed. User DPI and the customise
 * folder are shared by all bars, so a value set by one test outlives its bar until something sets
 * it again.
 */
#include "uToolBarVx.h"

#include "uToolBarVxCustomizeDlg.h"

#include "AppUtilsVx.h"
#include "core/IniFile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Top of an entry within the bar's client area (below the edge border).
int Top(const TToolBarVx& bar, const QWidget* w)
{
    return w->y() - bar.contentsRect().top();
}
int Left(const TToolBarVx& bar, const QWidget* w)
{
    return w->x() - bar.contentsRect().left();
}

// The bar owns the new button as its Qt parent, so callers keep a plain pointer and delete
// nothing. Name and caption are the same text, which lets Order() and the caption search refer to
// one button by one string.
TToolButtonVx* AddButton(TToolBarVx& bar, const QString& name, TToolButtonStyle style = tbsButton)
{
    auto* b = new TToolButtonVx(&bar);
    b->setObjectName(name);
    b->SetCaption(name);
    b->SetStyle(style);
    return b;
}

// Lists the entries in the bar's own order, which need not be their order on screen while a layout
// is pending. Buttons(i) gives whatever widget stands there; Button(i) is null when that is not a
// tool button, so a line edit is listed by name without the visibility test. A button hidden by
// the user's choice gets "(h)".
QStringList Order(const TToolBarVx& bar)
{
    QStringList names;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        names << bar.Buttons(i)->objectName()
                + (bar.Button(i) && !bar.Button(i)->ButtonVisible() ? "(h)" : "");
    return names;
}

} // namespace

class TestToolBarVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, also when a check has failed and left the test
    // early, so the 120 or 144 DPI of one case cannot change the pixel numbers expected by the
    // next.
    void cleanup() { TScreenVx::SetUserDPI(96); }

    // The 96 DPI sizes scale by dpi / 96. At 144 the height is 22 x 1.5 = 33 exactly, while the
    // width is 23 x 1.5 = 34.5, which must round to the even 34 and not up to 35.
    void newBarDefaults_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("96") << 96 << 23 << 22;
        QTest::newRow("144 halves to even") << 144 << 34 << 33;
    }
    void newBarDefaults()
    {
        QFETCH(int, dpi);
        QFETCH(int, width);
        QFETCH(int, height);
        TScreenVx::SetUserDPI(dpi);
        TToolBarVx bar;
        QCOMPARE(bar.ButtonWidth(), width);
        QCOMPARE(bar.ButtonHeight(), height);
        // The same size is expected at both DPI values: a new bar scales its button cell but not
        // its own 150 x 29.
        QCOMPARE(bar.size(), QSize(150, 29));
        QVERIFY(bar.Flat());
        QVERIFY(bar.Wrapable());
        QCOMPARE(bar.GradientStartColor(), clWindow);
        QCOMPARE(bar.HotTrackColor(), TColor(0xEFD3C6));
        auto* b = new TToolButtonVx(&bar);
        QCOMPARE(b->ImageIndex(), -1);
        QCOMPARE(b->Style(), tbsButton);
        // Being made with the bar as parent is enough to enter its list; no separate insert call
        // is needed.
        QCOMPARE(b->Index(), 0);
    }

    // Scaling starts from the current width, not from a remembered base, so calling it twice is
    // not the same as calling it once. At 120 DPI the factor is 1.25: 23 gives 28.75, rounded to
    // 29, and the second call gives 36.25, rounded to 36.
    void adjustDpiScalesAgainEachCall()
    {
        TToolBarVx bar;
        auto* b = AddButton(bar, "a");
        QCOMPARE(b->width(), 23);
        TScreenVx::SetUserDPI(120);
        bar.AdjustDPI();
        QCOMPARE(b->width(), 29);
        bar.AdjustDPI();
        QCOMPARE(b->width(), 36);
    }

    // The search compares the whole caption without regard to case, and the ampersand counts as
    // part of the text: "&SAVE AS" finds "&Save as" but "save as" does not. The line edit stands
    // first in the list and is named "Save", so a search by object name would hit it.
    void findButtonFromCaption()
    {
        TToolBarVx bar;
        auto* edit = new QLineEdit(&bar);
        edit->setObjectName("Save");
        auto* save = AddButton(bar, "Save");
        auto* accel = AddButton(bar, "x");
        accel->SetCaption("&Save as");
        QCOMPARE(bar.FindButtonFromCaption("save"), save);
        QCOMPARE(bar.FindButtonFromCaption("save as"), nullptr);
        QCOMPARE(bar.FindButtonFromCaption("&SAVE AS"), accel);
        QCOMPARE(bar.FindButtonFromCaption("Open"), nullptr);
        QCOMPARE(bar.Buttons(0), edit); // the non-button entry is in the list, yet skipped
    }

    // Height is the row count times the 22 pixel cell. Six buttons take 6 x 23 = 138 of the 150
    // pixels; a seventh would need 161, so seven buttons make two rows and 44 pixels. With no rows
    // at all the bar reports its own height, 29.
    void actualHeight_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty bar: its own height") << 0 << 29;
        QTest::newRow("one row") << 3 << 22;
        QTest::newRow("two rows") << 7 << 44;
    }
    void actualHeight()
    {
        QFETCH(int, buttons);
        QFETCH(int, expected);
        TToolBarVx bar;
        QList<int> reported;
        // Set before the buttons are added, so that the height changes they cause are recorded.
        bar.OnActualHeightChange = [&](int h) { reported << h; };
        for (int i = 0; i < buttons; ++i)
            AddButton(bar, QString::number(i));
        QCOMPARE(bar.ActualHeight(), expected);
        QCOMPARE(bar.RowCount(), buttons ? (buttons > 6 ? 2 : 1) : 0);
        // Guarded because last() must not be called on an empty list, and an empty bar need not
        // have reported anything.
        if (buttons)
            QCOMPARE(reported.last(), expected);
    }

    // Follows one bar through the ways a row can end: at a separator, at the button before the one
    // that overflows, and at a button with an explicit wrap. The later steps build on the state
    // left by the earlier ones, so their order matters.
    void rowsWrapAtSeparatorOrButton()
    {
        TToolBarVx bar;
        for (int i = 0; i < 4; ++i)
            AddButton(bar, QString::number(i));
        auto* sep = AddButton(bar, "sep", tbsSeparator);
        QCOMPARE(sep->width(), 8);
        QList<TToolButtonVx*> tail;
        for (int i = 4; i < 7; ++i)
            tail << AddButton(bar, QString::number(i));
        // 4 x 23 + 8 + 2 x 23 = 146 fits in 150; the seventh overflows and the separator ends the row
        QCOMPARE(Top(bar, sep), 0);
        QVERIFY(sep->Wrap()); // the row end shows as the separator's wrap state
        QVERIFY(!tail[2]->Wrap());
        QCOMPARE(Left(bar, tail[0]), 0);
        QCOMPARE(Top(bar, tail[0]), 22 + 8); // a flat bar adds the separator's whole width
        QCOMPARE(Top(bar, tail[2]), 22 + 8);
        bar.SetFlat(false);
        // A bar that is not flat adds two thirds of the separator's width between the rows, in
        // whole pixels: 8 * 2 / 3 is 5, so the second row starts at 27 instead of 30.
        QCOMPARE(Top(bar, tail[0]), 22 + 8 * 2 / 3);
        // without a separator the button before the overflowing one ends the row
        sep->SetButtonVisible(false);
        // With the separator hidden, the remaining seven buttons need 7 x 23 = 161 pixels. Six fit
        // in 150, so tail[1], the sixth, stays in the first row and takes over the wrap state, and
        // tail[2] starts the second.
        QCOMPARE(Top(bar, tail[1]), 0);
        QCOMPARE(Top(bar, tail[2]), 22);
        QCOMPARE(Left(bar, tail[2]), 0);
        QVERIFY(!sep->Wrap());
        QVERIFY(tail[1]->Wrap());
        // an explicit wrap ends a row even when everything fits
        bar.resize(400, 29);
        bar.SetIndent(0); // a hidden bar gets no resize event: lay out now
        // All seven buttons need 161 pixels and now have 400, so the row end made by width is gone
        // and the last button is back at the top.
        QCOMPARE(Top(bar, tail[2]), 0);
        tail[0]->SetWrap(true);
        QCOMPARE(Top(bar, tail[1]), 22);
        QVERIFY(!tail[1]->Wrap()); // a row end made by wrapping ends when the row fits again
        // At a width of 100 the first row's five buttons, 5 x 23 = 115, no longer fit. With
        // wrapping off they stay in one row, so the last button is still in row two and has not
        // moved to a third.
        bar.SetWrapable(false);
        bar.resize(100, 29);
        QCOMPARE(Top(bar, tail[2]), 22); // no wrapping on width, only the explicit row end
    }

    // The bar has to be on screen here, because isVisible() is false for a child of a hidden
    // parent whatever the bar decides. The first row fills pixels 0 to 22 and the second 22 to 44,
    // which passes the bar's 29 and counts as clipped.
    void clippedButtonsHideOnRequest()
    {
        TToolBarVx bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto* first = AddButton(bar, "a");
        auto* second = AddButton(bar, "b");
        first->SetWrap(true); // the second row lies below the bar's 29 pixels
        // Qt leaves a child made on an already shown parent hidden until it is shown explicitly,
        // so this also checks that a new button appears without the caller's help.
        QVERIFY(second->isVisible());
        bar.SetHideClippedButtons(true);
        QVERIFY(!second->isVisible());
        QVERIFY(first->isVisible());
        QVERIFY(second->ButtonVisible()); // hidden by the bar, not by the user
        bar.SetHideClippedButtons(false);
        QVERIFY(second->isVisible());
    }

    // A control that is not a tool button keeps its own height and is centred in the 22 pixel
    // cell: (22 - 12) / 2 = 5. It starts at 23, right after the one button.
    void otherControlsAreCentredInTheirCell()
    {
        TToolBarVx bar;
        AddButton(bar, "a");
        auto* edit = new QLineEdit(&bar);
        // Events pending for the new child are handled before its size is set, so that the layout
        // that follows starts from 50 x 12.
        QCoreApplication::processEvents();
        edit->resize(50, 12);
        bar.SetIndent(0); // relayout
        QCOMPARE(Left(bar, edit), 23);
        QCOMPARE(Top(bar, edit), 5);
        QCOMPARE(edit->height(), 12);
    }

    // A control that joins the bar, or a button moved on it, takes the list position that its
    // place points to; one made on the bar without a place comes last.
    void placeGivesTheListPosition()
    {
        QWidget win;
        auto* bar = new TToolBarVx(&win);
        bar->resize(300, 29);
        AddButton(*bar, "a");
        AddButton(*bar, "b");
        AddButton(*bar, "c");
        win.resize(320, 60);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QTRY_COMPARE(Left(*bar, bar->Buttons(2)), 46);
        QCOMPARE(Order(*bar), (QStringList{"a", "b", "c"}));

        // Made without a parent and moved before it joins, so its place is already known when
        // setParent() puts it on the bar. At the left edge it goes before "a", which the next
        // layout shifts to 23.
        auto* first = new TToolButtonVx;
        first->setObjectName("first");
        first->move(bar->contentsRect().topLeft());
        first->setParent(bar);
        QCOMPARE(first->Index(), 0);
        QTRY_COMPARE(Left(*bar, bar->Buttons(1)), 23);
        auto* middle = new QLineEdit;
        middle->setObjectName("middle");
        // At 40 the edit lies between the left edges of "a" at 23 and "b" at 46, so it is listed
        // between them. After layout it takes 30 pixels from 46, which puts "b" at 23 + 23 + 30 =
        // 76.
        middle->setGeometry(QRect(bar->contentsRect().topLeft() + QPoint(40, 0), QSize(30, 20)));
        middle->setParent(bar);
        QCOMPARE(Order(*bar), (QStringList{"first", "a", "middle", "b", "c"}));
        QTRY_COMPARE(Left(*bar, bar->Buttons(3)), 76);

        QWidget* a = bar->Buttons(1);
        // A move on the bar reorders at once, but the final position comes with a later layout,
        // hence the plain comparison for the order and the retrying one for the geometry. 250 lies
        // beyond the last entry, so "a" goes to the end.
        a->move(bar->contentsRect().left() + 250, a->y());
        QCOMPARE(Order(*bar), (QStringList{"first", "middle", "b", "c", "a"}));
        QTRY_VERIFY(Left(*bar, a) > Left(*bar, bar->Buttons(3)));
        // One pixel right of the left edge of "first" is enough to come second; the place is
        // compared with where the others start, so overlapping "first" does not matter.
        a->move(bar->contentsRect().left() + 1, a->y()); // just after the first
        QCOMPARE(Order(*bar), (QStringList{"first", "a", "middle", "b", "c"}));
    }

    void dropDownButtonIsWiderByItsArrow()
    {
        TToolBarVx bar;
        auto* b = AddButton(bar, "d", tbsDropDown);
        QCOMPARE(b->width(), 23 + 14);
    }

    // Widths depend on the font in use, so the long caption is compared with the short one and
    // with the plain 23 pixel cell, not with fixed numbers.
    void autoSizeButtonsFitTheirCaption()
    {
        TToolBarVx bar;
        auto* b = AddButton(bar, "x");
        b->SetAutoSize(true);
        bar.SetShowCaptions(true);
        b->SetCaption("A rather long caption");
        const int longWidth = b->width();
        b->SetCaption("A");
        QVERIFY(longWidth > b->width());
        QVERIFY(longWidth > 23);
    }

    // With captions shown, buttons grow so that the caption fits and the image keeps its 16
    // pixels (list style: caption beside the image), also for buttons that are not auto-sized.
    void captionsMakeTheButtonsGrow_data()
    {
        QTest::addColumn<bool>("list");
        QTest::newRow("caption under the image") << false;
        QTest::newRow("caption beside the image") << true;
    }

    void captionsMakeTheButtonsGrow()
    {
        QFETCH(bool, list);
        TToolBarVx bar;
        bar.resize(800, 60);
        QPixmap pm(16, 16);
        // A solid, pure red icon lets the test find the image again by counting pixels of exactly
        // that colour.
        pm.fill(Qt::red);
        bar.SetImages({QIcon(pm), QIcon(pm)});
        bar.SetList(list);
        auto* save = AddButton(bar, "Save document");
        save->SetImageIndex(0);
        auto* print = AddButton(bar, "Print");
        print->SetImageIndex(1);
        bar.SetShowCaptions(true);
        const QFontMetrics fm(bar.font());
        const int text = fm.horizontalAdvance(QStringLiteral("Save document"));
        // The 6 pixels are the least room required around the content. Beside the image the
        // caption needs 16 more in width; under it, the image's 16 are added to the height
        // instead. The actual width is printed on failure because it depends on the font.
        QVERIFY2(save->width() >= text + (list ? 16 : 0) + 6, qPrintable(QString::number(save->width())));
        QCOMPARE(print->width(), save->width()); // the native bar's even cells
        QVERIFY(save->height() >= (list ? qMax(16, fm.height()) : 16 + fm.height()) + 6);
        // The image is painted at its full 16 pixels with the caption whole beside or under it.
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage shot = save->grab().toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                red += shot.pixelColor(x, y) == QColor(Qt::red);
        // An image that was shrunk, clipped or covered by the caption would leave fewer than 256
        // red pixels.
        QCOMPARE(red, 16 * 16);
        QVERIFY(bar.height() >= save->height());
    }

    // A button linked to an action takes its caption and enabled state from it and triggers it
    // when clicked. Grouped check buttons release each other, and clicking the one that is down
    // leaves it down until AllowAllUp is set.
    void clicksAndGroups()
    {
        TToolBarVx bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QAction action("Print");
        QSignalSpy triggered(&action, &QAction::triggered);
        auto* push = AddButton(bar, "push");
        push->SetAction(&action);
        QCOMPARE(push->Caption(), QString("Print"));
        QTest::mouseClick(push, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        action.setEnabled(false);
        QVERIFY(!push->isEnabled());

        auto* a = AddButton(bar, "a", tbsCheck);
        auto* b = AddButton(bar, "b", tbsCheck);
        a->SetGrouped(true);
        b->SetGrouped(true);
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(a->Down());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(b->Down());
        QVERIFY(!a->Down());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(b->Down()); // a group keeps one button down
        b->SetAllowAllUp(true);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!b->Down());
    }

    // Captions draw the bar transparent while they show; switched off, the bar's colour again.
    void captionsMakeTheBarTransparentWhileShown()
    {
        TToolBarVx bar;
        bar.SetEdgeBorders(0);
        bar.SetColor(clRed);
        // Samples the middle of the empty 150 x 29 bar, away from any edge. Each call grabs the
        // bar anew, so it reports the state at that moment.
        const auto red = [&bar] { return QColor(bar.grab().toImage().pixel(75, 14)) == QColor(Qt::red); };
        QVERIFY(red());
        bar.SetShowCaptions(true);
        QVERIFY(!red());
        bar.SetShowCaptions(false);
        QVERIFY(red());
        QVERIFY(!bar.Transparent());
    }

    void gradientAndCustomDraw()
    {
        TToolBarVx bar;
        bar.SetDrawingStyle(dsGradient);
        bar.SetGradientStartColor(clWhite);
        bar.SetGradientEndColor(clBlack);
        bar.SetEdgeBorders(0);
        QImage img = bar.grab().toImage();
        // The gradient runs from top to bottom, white to black, so a pixel near the top must be
        // light and one in the last line dark. The edge borders are off so that they do not cover
        // those lines.
        QVERIFY(qGray(img.pixel(5, 1)) > 200);
        QVERIFY(qGray(img.pixel(5, img.height() - 1)) < 60);
        int barCalls = 0;
        bar.OnCustomDraw = [&](TToolBarVx* sender, const QRect&, bool& defaultDraw) {
            QCOMPARE(sender, &bar);
            ++barCalls;
            defaultDraw = false;
        };
        // The handler is asked for before the bar's own painting, not after it; one grab therefore
        // calls it exactly once.
        QVERIFY(bar.HasCustomDrawing(&bar, cdPrePaint));
        QVERIFY(!bar.HasCustomDrawing(&bar, cdPostPaint));
        img = bar.grab().toImage();
        QCOMPARE(barCalls, 1);
    }

    // A double click on a customisable bar opens the customise dialog, whose steps go through
    // the bar's customisation; a bar that is not customisable opens nothing.
    void doubleClickOpensTheCustomiseDialog_data()
    {
        QTest::addColumn<bool>("customizable");
        QTest::newRow("customisable") << true;
        QTest::newRow("not customisable") << false;
    }
    void doubleClickOpensTheCustomiseDialog()
    {
        QFETCH(bool, customizable);
        QTemporaryDir dir;
        TToolBarVx::SetCustomizeFolder(dir.path());
        QWidget win;
        auto* bar = new TToolBarVx(&win);
        bar->resize(300, 29);
        bar->SetCustomizable(customizable);
        bar->SetCustomizeKeyName("Software\\Kavrel\\Bar");
        bar->SetCustomizeValueName("Dialog");
        AddButton(*bar, "open");
        AddButton(*bar, "save");
        AddButton(*bar, "print");
        win.resize(320, 60);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QStringList events;
        bar->OnCustomizing = [&](TToolBarVx*) { events << "customizing"; };
        bar->OnCustomized = [&](TToolBarVx*) { events << "customized"; };
        bar->OnCustomizeDelete
            = [&](TToolBarVx*, TToolButtonVx* b) { events << "delete " + b->objectName(); };
        bool shown = false;
        // The steps get the form that the bar is about to show modally. A failing check inside
        // them returns from the lambda only, not from the test, so the events compared at the end
        // also tell whether the steps ran through.
        TModalRunnerScope runner([&](TFormVx& f) {
            shown = true;
            auto* dlg = qobject_cast<TfToolBarCustomizeVx*>(&f);
            QVERIFY(dlg);
            QVERIFY(bar->Customizing());
            QCOMPARE(dlg->lstCurrent->count(), 3);
            dlg->lstCurrent->setCurrentRow(0);
            QTest::mouseClick(dlg->btnDown, Qt::LeftButton); // open after save
            QCOMPARE(Order(*bar), (QStringList{"save", "open", "print"}));
            dlg->lstCurrent->setCurrentRow(2);
            QTest::mouseClick(dlg->btnRemove, Qt::LeftButton); // print hidden
            QCOMPARE(Order(*bar), (QStringList{"save", "open", "print(h)"}));
            // A removed button is hidden and listed as available, not destroyed, so it can be put
            // back. The separator entry comes first, which makes print row 1.
            QCOMPARE(dlg->lstAvailable->count(), 2); // a separator and print
            dlg->lstAvailable->setCurrentRow(1);
            dlg->lstCurrent->setCurrentRow(0);
            QTest::mouseClick(dlg->btnAdd, Qt::LeftButton); // print back, first
            QCOMPARE(Order(*bar), (QStringList{"print", "save", "open"}));
            // Reset returns to the order the bar had when the dialog opened, undoing the moves and
            // the removal together.
            QTest::mouseClick(dlg->btnReset, Qt::LeftButton);
            QCOMPARE(Order(*bar), (QStringList{"open", "save", "print"}));
            QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
        });
        // Three buttons take 69 of the 300 pixels, so a point 10 pixels from the right edge hits
        // the bar itself and not a button.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 10, bar->height() / 2));
        QCOMPARE(shown, customizable);
        QVERIFY(!bar->Customizing());
        // One removal gives one delete event; moving, adding back and resetting are not reported
        // as deletions. The end event comes after the dialog's steps.
        if (customizable)
            QCOMPARE(events, (QStringList{"customizing", "delete print", "customized"}));
        else
            QVERIFY(events.isEmpty());
    }

    // Saves a layout from one bar and restores it into a fresh one with the same entries. Entries
    // are matched by object name, so the buttons must exist and be named before RestoreLayout() is
    // called; the separator has no name and is stored by a sign of its own.
    void customisationSavedAndRestored()
    {
        QTemporaryDir dir;
        TToolBarVx::SetCustomizeFolder(dir.path());
        auto setup = [](TToolBarVx& bar) {
            bar.SetCustomizable(true);
            bar.SetCustomizeKeyName("Software\\Kavrel\\Bar");
            bar.SetCustomizeValueName("Main");
            AddButton(bar, "open");
            AddButton(bar, "save");
            AddButton(bar, "", tbsSeparator);
            AddButton(bar, "print");
        };
        {
            TToolBarVx bar;
            setup(bar);
            int customizing = 0, reset = 0, deleted = 0;
            bar.OnCustomizing = [&](TToolBarVx*) { ++customizing; };
            bar.OnCustomizeReset = [&](TToolBarVx*) { ++reset; };
            bar.OnCustomizeDelete = [&](TToolBarVx*, TToolButtonVx*) { ++deleted; };
            bar.OnCustomizeCanDelete = [](TToolBarVx*, int index, bool& allow) { allow = index != 0; };
            bar.BeginCustomize();
            QCOMPARE(customizing, 1);
            // The handler refuses index 0, so nothing is hidden and no delete event comes.
            // Deleting index 1 hides "save" and puts it last, giving open, separator, print,
            // save(h); moving index 2 to the front then takes print.
            QVERIFY(!bar.CustomizeDelete(0));
            QVERIFY(bar.CustomizeDelete(1));
            QCOMPARE(deleted, 1);
            QVERIFY(bar.CustomizeMove(2, 0));
            QCOMPARE(Order(bar), QStringList({"print", "open", "", "save(h)"}));
            bar.ResetCustomize(); // back to the layout at the start of customising
            QCOMPARE(reset, 1);
            QCOMPARE(Order(bar), QStringList({"open", "save", "", "print"}));
            // From open, save, separator, print the move gives print, open, save, separator. Index
            // 2 is then "save", which is hidden and goes last: the layout that the second bar must
            // show.
            QVERIFY(bar.CustomizeMove(3, 0));
            QVERIFY(bar.CustomizeDelete(2));
            bar.EndCustomize();
            bar.SaveLayout();
        }
        IniFile ini(TToolBarVx::CustomizeFileName());
        // The key name serves as the section and the value name as the key within it, so several
        // bars can share one file.
        QVERIFY(ini.valueExists("Software\\Kavrel\\Bar", "Main"));
        {
            TToolBarVx bar;
            setup(bar);
            QVERIFY(bar.RestoreLayout());
            QCOMPARE(Order(bar), QStringList({"print", "open", "", "save(h)"}));
        }
        {
            // a saved separator that the bar lacks is made anew; an unknown name is skipped
            ini.writeString("Software\\Kavrel\\Bar", "Main", "ghost,save,-,open");
            TToolBarVx bar;
            bar.SetCustomizeKeyName("Software\\Kavrel\\Bar");
            bar.SetCustomizeValueName("Main");
            AddButton(bar, "open");
            AddButton(bar, "save");
            // This bar has two buttons and no separator. "ghost" matches nothing and is dropped,
            // and "-" stands for a separator, which gives three entries: save, the new separator,
            // open.
            QVERIFY(bar.RestoreLayout());
            QCOMPARE(bar.ButtonCount(), 3);
            QCOMPARE(bar.Button(1)->Style(), tbsSeparator);
            QCOMPARE(Order(bar), QStringList({"save", "", "open"}));
            // Nothing is stored under this name, so restoring reports failure.
            bar.SetCustomizeValueName("Other");
            QVERIFY(!bar.RestoreLayout());
        }
        // The folder is set for the class and not for one bar; without this call it would still
        // name the temporary directory after that has been removed.
        TToolBarVx::SetCustomizeFolder({});
    }
};

QTEST_MAIN(TestToolBarVx)
#include "tst_uToolBarVx.moc"
