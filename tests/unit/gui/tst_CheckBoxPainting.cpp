// The data-aware check boxes and the grid's Boolean cells draw the library's 13 x 13 check-box
// bitmaps once the painter is installed, as the program's start-up does.
#include "ToolCtrlsVx.h"

#include "SeamScope.h"
#include "gui/BitmapResource.h"
#include "gui/DbCheckBox.h"
#include "uDBGridVx.h"
#include "uFormVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include <QApplication>
#include <QStyleOptionButton>
#include <QTest>

namespace {

QImage Resource(const char* name)
{
    // RGB32 is also what HoldsGlyph and the tests convert their shots to. QImage's == gives false
    // for two images of different formats, so a bitmap left in its own format would not match even
    // with equal colours.
    return LoadBitmapResource(QString::fromLatin1(name)).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the glyph lies somewhere in the image, pixel for pixel.
bool HoldsGlyph(const QImage& image, const QImage& glyph)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    // Both bounds are inclusive, so a glyph that touches the right or bottom edge is still found:
    // in an image 20 px wide a 13 px glyph is tried at x = 0 to 7. An image smaller than the glyph
    // skips the loops and gives false.
    for (int y = 0; y + glyph.height() <= img.height(); ++y)
        for (int x = 0; x + glyph.width() <= img.width(); ++x)
            if (img.copy(QRect(QPoint(x, y), glyph.size())) == glyph)
                return true;
    return false;
}

// The library's painter while it lives, then the one before.
struct PainterScope {
    // A member's initialiser runs before the constructor's body, so the present painter is
    // captured here before InstallCheckBoxPainter replaces it. Moving the install call ahead of
    // this would make the scope restore the wrong painter.
    SeamScope restore = InstallForScope(DbCheckBox::setIndicatorPainter, DbCheckBox::IndicatorPainter());
    PainterScope() { InstallCheckBoxPainter(); }
};

} // namespace

class tst_CheckBoxPainting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataAwareCheckBoxDrawsTheBitmap_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("resource");
        QTest::newRow("unchecked") << int(Qt::Unchecked) << "CHECKBOX_NEZASKRTNUTY_13";
        QTest::newRow("checked") << int(Qt::Checked) << "CHECKBOX_ZASKRTNUTY_13";
        QTest::newRow("grayed") << int(Qt::PartiallyChecked) << "CHECKBOX_SEDIVY_13";
    }

    void dataAwareCheckBoxDrawsTheBitmap()
    {
        QFETCH(int, state);
        QFETCH(QString, resource);
        DbCheckBox box(QStringLiteral("Lock"));
        box.setTristate(true);
        box.setCheckState(Qt::CheckState(state));
        box.resize(box.sizeHint());
        const QImage glyph = Resource(resource.toLatin1().constData());
        // The style's own look until the library's painter is installed.
        QVERIFY(!DbCheckBox::hasIndicatorPainter());
        // Shows that the style's own indicator does not happen to match the bitmap; otherwise the
        // same search after the install would prove nothing.
        QVERIFY(!HoldsGlyph(box.grab().toImage(), glyph));
        PainterScope painter;
        const QImage shot = box.grab().toImage();
        QVERIFY(HoldsGlyph(shot, glyph));
        // The glyph sits in the style's indicator rectangle.
        QStyleOptionButton opt;
        opt.initFrom(&box);
        const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, &box);
        // Centres the 13 px glyph with integer division: an indicator 16 px wide starting at x = 0
        // gives 0 + (16 - 13) / 2 = 1.
        const QPoint at(
            indicator.left() + (indicator.width() - 13) / 2, indicator.top() + (indicator.height() - 13) / 2);
        QCOMPARE(shot.convertToFormat(QImage::Format_RGB32).copy(QRect(at, QSize(13, 13))), glyph);
    }

    void findDialogCheckBoxIsDataAware()
    {
        MemTable table({FieldDef("Name", ftString, 20)});
        table.open();
        table.appendRecord({Value(QStringLiteral("Adam"))});
        DataSource source(&table);
        TDBGridVx grid;
        grid.SetDataSource(&source);
        grid.show();
        // Starts as false, so the test also fails when the callback does not run or the dialog has
        // no check box of that name.
        bool seen = false;
        {
            TModalRunnerScope scope([&](TFormVx& dialog) {
                auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkCaseInsensitive"));
                // The box is looked up as a plain QCheckBox and cast afterwards; the cast gives
                // null for a box of another class and for a null pointer.
                seen = qobject_cast<DbCheckBox*>(box) != nullptr;
                dialog.Cancel();
            });
            grid.ShowFindDialog();
        }
        QVERIFY(seen);
    }

    void booleanGridCellsDrawTheBitmap()
    {
        PainterScope painter;
        MemTable table({FieldDef("Name", ftString, 20), FieldDef("Paid", ftBoolean)});
        table.open();
        table.appendRecord({Value(QStringLiteral("Adam")), Value(true)});
        DataSource source(&table);
        TDBGridVx grid;
        grid.SetDataSource(&source);
        grid.resize(300, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Makes the Name cell current, so the Paid cell is grabbed without being the current one.
        grid.setCurrentIndex(grid.Model()->index(0, 0));
        // visualRect counts from the viewport's corner, which is why the viewport is grabbed and
        // not the grid.
        const QRect cell = grid.visualRect(grid.Model()->index(0, 1));
        const QImage shot = grid.viewport()->grab(cell).toImage();
        QVERIFY(HoldsGlyph(shot, Resource("CHECKBOX_ZASKRTNUTY_13")));
        QCOMPARE(grid.CellCheckState(0, *grid.GetFieldColumn(QStringLiteral("Paid"))), Qt::Checked);
        // A Boolean column shown as a pick list keeps its text.
        QVERIFY(!grid.GetFieldColumn(QStringLiteral("Name"))->Checkboxes());
        grid.GetFieldColumn(QStringLiteral("Paid"))->PickList
            = {QStringLiteral("True"), QStringLiteral("False")};
        QVERIFY(!grid.GetFieldColumn(QStringLiteral("Paid"))->Checkboxes());
    }
};

QTEST_MAIN(tst_CheckBoxPainting)
#include "tst_CheckBoxPainting.moc"
