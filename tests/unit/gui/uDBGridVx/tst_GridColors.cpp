// The colour scheme on a real grid of a form: the row highlight, the row colours, the parent's
// colour followed, and the line colours of the cells, the footer, the title, the indicator and
// the frozen columns, read from the painted pixels.
#include "uDBGridVx.h"

#include "SeamScope.h"
#include "StylesVx.h"
#include "uFormVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QColor kPanel(0x10, 0x20, 0x30);

// A grid of four lines with a footer, on a panel of a coloured form.
struct SchemeForm {
    explicit SchemeForm(const TColorSchemeVx* scheme)
        : schemeScope(ReplaceForScope(ColorScheme, scheme)),
          table({FieldDef("Code", ftString, 10), FieldDef("Price", ftFloat), FieldDef("Note", ftString, 10)}),
          source(&table)
    {
        table.open();
        for (int i = 0; i < 4; ++i)
            table.appendRecord(
                {Value(QStringLiteral("C%1").arg(i)), Value(10.0 * i), Value(QStringLiteral("n"))});
        table.setRecNo(3);
        // The form is coloured: its panel follows the form's colour, and the grid the panel's.
        QPalette pal = form.palette();
        pal.setColor(form.backgroundRole(), kPanel);
        form.setPalette(pal);
        panel = new QWidget(&form);
        panel->setAutoFillBackground(true);
        (new QVBoxLayout(&form))->addWidget(panel);
        grid = new TDBGridVx(panel);
        (new QVBoxLayout(panel))->addWidget(grid);
        grid->SetDataSource(&source);
        grid->SetFooterRowCount(1);
        grid->GetFieldColumn(QStringLiteral("Price"))->FooterValueType = fvtSum;
        form.resize(420, 300);
        form.show();
    }
    // The colour in the middle of a data cell (background only: the cell's left part is blank
    // when the text is right-aligned; Note's text is short).
    QColor cellColor(int row, int column) const
    {
        const QImage shot = grid->viewport()->grab().toImage();
        const int x = grid->columnViewportPosition(column) + grid->columnWidth(column) - 4;
        const int y = grid->rowViewportPosition(row) + 2;
        return shot.pixelColor(x, y);
    }
    SeamScope schemeScope;
    MemTable table;
    DataSource source;
    TFormVx form;
    QWidget* panel = nullptr;
    TDBGridVx* grid = nullptr;
};

TColorSchemeVx LinesScheme()
{
    TColorSchemeVx scheme;
    scheme.GridSet1.EvenRowColor = clYellow; // the only row colour set: odd rows take the panel's
    scheme.GridSet1.LineColor1 = clRed;
    scheme.GridSet1.LineColor2 = clLime;
    scheme.GridSet1.LineColor3 = clBlue;
    return scheme;
}

} // namespace

class tst_GridColors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowHighlightAndRowColours();
    void noRowHighlightWithAMultiSelection();
    void parentColourIsFollowed();
    void lineColoursArePainted();
    void frozenColumnsEndInTheEdgeColour();
    void ownColourStopsFollowingTheParent();
};

void tst_GridColors::rowHighlightAndRowColours()
{
    const TColorSchemeVx scheme = LinesScheme();
    SchemeForm f(&scheme);
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.grid->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.grid->hasFocus(), 30000);
    QVERIFY(f.grid->OptionsEh() & dghRowHighlight);
    QVERIFY(f.grid->GridColors().RowHighlight);
    QVERIFY(f.grid->ParentColor());
    QCOMPARE(f.cellColor(0, 2), ColorToQColor(clYellow));
    QCOMPARE(f.cellColor(1, 2), kPanel);
    // The current line (the third) is highlighted beyond its current cell.
    QCOMPARE(f.grid->Row(), 2);
    QCOMPARE(f.cellColor(2, 2), f.grid->palette().color(QPalette::Active, QPalette::Highlight));
    // A key moves the cursor and the highlight with it.
    QTest::keyClick(f.grid, Qt::Key_Up);
    QCOMPARE(f.grid->Row(), 1);
    QCOMPARE(f.cellColor(1, 2), f.grid->palette().color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(f.cellColor(2, 2), ColorToQColor(clYellow));
    // Switched off by the grid's option, the highlight goes.
    f.grid->SetOptionsEh(f.grid->OptionsEh() & ~dghRowHighlight);
    QVERIFY(!f.grid->GridColors().RowHighlight);
    QCOMPARE(f.cellColor(1, 2), kPanel);
}

void tst_GridColors::noRowHighlightWithAMultiSelection()
{
    const TColorSchemeVx scheme = LinesScheme();
    SchemeForm f(&scheme);
    f.grid->SetOptions(f.grid->Options() | dgMultiSelect);
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.grid->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.grid->hasFocus(), 30000);
    const QColor highlight = f.grid->palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(f.cellColor(2, 2), highlight);
    // Shift+Down selects a second line's cell: the current line is no longer highlighted.
    QTest::keyClick(f.grid, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(f.grid->HasMultiSelection());
    QCOMPARE(f.grid->Row(), 3);
    QCOMPARE(f.cellColor(3, 2), kPanel);
    QCOMPARE(f.cellColor(2, 2), ColorToQColor(clYellow));
}

void tst_GridColors::parentColourIsFollowed()
{
    const TColorSchemeVx scheme = LinesScheme();
    SchemeForm f(&scheme);
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    const QColor other(0x40, 0x80, 0x20);
    QPalette pal = f.panel->palette();
    pal.setColor(f.panel->backgroundRole(), other);
    f.panel->setPalette(pal);
    QCOMPARE(f.grid->Color(), QColorToColor(other));
    QCOMPARE(f.cellColor(1, 2), other);
    QCOMPARE(f.cellColor(3, 2), other);
    QCOMPARE(f.cellColor(0, 2), ColorToQColor(clYellow)); // the scheme's own row colour stays
    // Below the lines the grid shows its own colour too.
    const QImage shot = f.grid->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(5, shot.height() - 3), other);
}

void tst_GridColors::lineColoursArePainted()
{
    const TColorSchemeVx scheme = LinesScheme();
    SchemeForm f(&scheme);
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    TDBGridVx& g = *f.grid;
    const QImage cells = g.viewport()->grab().toImage();
    const int colEnd = g.columnViewportPosition(0) + g.columnWidth(0) - 1;
    const int rowEnd = g.rowViewportPosition(0) + g.rowHeight(0) - 1;
    QCOMPARE(cells.pixelColor(colEnd, g.rowViewportPosition(1) + 4), ColorToQColor(clRed));
    QCOMPARE(cells.pixelColor(g.columnViewportPosition(2) + 4, rowEnd), ColorToQColor(clRed));
    // The title's and the indicator's section lines.
    const QImage title = g.horizontalHeader()->viewport()->grab().toImage();
    QCOMPARE(title.pixelColor(g.columnViewportPosition(1) + 4, title.height() - 1), ColorToQColor(clLime));
    QCOMPARE(title.pixelColor(colEnd, title.height() / 2), ColorToQColor(clLime));
    const QImage indicator = g.verticalHeader()->viewport()->grab().toImage();
    QCOMPARE(indicator.pixelColor(indicator.width() / 2, rowEnd), ColorToQColor(clLime));
    // Without frozen columns the fixed area ends with the indicator.
    QCOMPARE(
        indicator.pixelColor(indicator.width() - 1, g.rowViewportPosition(1) + 4), ColorToQColor(clBlue));
    // The footer's cells, just below the data area.
    const QImage whole = g.grab().toImage();
    const QRect vp = g.viewport()->geometry();
    QCOMPARE(
        whole.pixelColor(vp.left() + g.columnViewportPosition(1) + 4, vp.bottom() + 1), ColorToQColor(clRed));
}

void tst_GridColors::frozenColumnsEndInTheEdgeColour()
{
    const TColorSchemeVx scheme = LinesScheme();
    SchemeForm f(&scheme);
    f.grid->SetFrozenCols(1);
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    TDBGridVx& g = *f.grid;
    const QImage cells = g.viewport()->grab().toImage();
    const int frozenEnd = g.columnViewportPosition(0) + g.columnWidth(0) - 1;
    QCOMPARE(cells.pixelColor(frozenEnd, g.rowViewportPosition(1) + 4), ColorToQColor(clBlue));
    const int nextEnd = g.columnViewportPosition(1) + g.columnWidth(1) - 1;
    QCOMPARE(cells.pixelColor(nextEnd, g.rowViewportPosition(1) + 4), ColorToQColor(clRed));
    const QImage indicator = g.verticalHeader()->viewport()->grab().toImage();
    QCOMPARE(
        indicator.pixelColor(indicator.width() - 1, g.rowViewportPosition(1) + 4), ColorToQColor(clLime));
}

void tst_GridColors::ownColourStopsFollowingTheParent()
{
    // No scheme: the grid keeps the platform's colours until given one of its own.
    SchemeForm f(nullptr);
    f.grid->SetColor(clAqua);
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QVERIFY(!f.grid->ParentColor());
    QVERIFY(!(f.grid->OptionsEh() & dghRowHighlight));
    QCOMPARE(f.cellColor(0, 2), ColorToQColor(clAqua));
    QCOMPARE(f.cellColor(1, 2), ColorToQColor(clAqua));
    f.grid->SetParentColor(true);
    QCOMPARE(f.cellColor(1, 2), kPanel);
    f.grid->SetColor(clSilver);
    QPalette pal = f.panel->palette();
    pal.setColor(f.panel->backgroundRole(), Qt::green);
    f.panel->setPalette(pal);
    QCOMPARE(f.cellColor(1, 2), ColorToQColor(clSilver));
}

QTEST_MAIN(tst_GridColors)
#include "tst_GridColors.moc"
