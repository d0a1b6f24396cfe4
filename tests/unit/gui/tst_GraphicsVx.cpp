/*
 * Checks colour text parsing, TColor and QColor conversion, the scheme lookups with their
 * fallbacks, the colours handed to grids, forms and progress bars, the image name table and the
 * icon conversion. The scheme lookups read the process-wide ColorScheme pointer, so a test that
 * needs a scheme installs a local one through SchemeScope, and the pointer has to be null again
 * afterwards because fallbacksWithoutScheme starts from that. ApplyGridColors and
 * ApplyProgressColors get their scheme as an argument, so their tests work without a scope.
 */
#include "GraphicsVx.h"
#include "ImageUlozeniVx.h"
#include "SeamScope.h"
#include "StylesVx.h"
#include "uBitmapVx.h"
#include "uFormVx.h"
#include "uXPTheme.h"

#include "core/Exceptions.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

namespace {

// A grid that takes the scheme's colours.
class TTestGrid : public QWidget, public IGridColorsVx {
public:
    using QWidget::QWidget;
    TGridColorsVx Colors;
    // Counts the notifications, so a test can tell exactly one from none or several.
    int Changed = 0;
    TGridColorsVx& GridColors() override { return Colors; }
    void GridColorsChanged() override { ++Changed; }
};

// Sets a process-wide scheme for the scope.
struct SchemeScope {
    // Installs only the pointer, so the scheme has to outlive the scope. The tests declare the
    // scheme first, since locals are destroyed in reverse order.
    explicit SchemeScope(const TColorSchemeVx* s) : installed(ReplaceForScope(ColorScheme, s)) { }
    SeamScope installed;
};

} // namespace

class TestGraphicsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorListText()
    {
        QString text;
        ColorListText(text);
        // The list has no line break after its last entry; one more would add an empty element and
        // make 23.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.first(), QStringLiteral("clNone=Žádná"));
        QCOMPARE(lines.at(17), QStringLiteral("clMoneyGreen=Žlutozelená"));
        QCOMPARE(lines.last(), QStringLiteral("clWindowText=Písmo Windows"));
    }

    void textToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("color");
        QTest::newRow("identifier") << QStringLiteral("clRed") << int(clRed);
        QTest::newRow("identifier any case") << QStringLiteral("CLSKYBLUE") << int(clSkyBlue);
        QTest::newRow("system colour") << QStringLiteral("clBtnFace") << int(clBtnFace);
        // TColor keeps red in the lowest byte, so $0000FF is red and not blue as in HTML notation.
        QTest::newRow("hex number is red") << QStringLiteral("$0000FF") << int(clRed);
        QTest::newRow("0x number") << QStringLiteral("0x00FF00") << int(clLime);
        QTest::newRow("decimal") << QStringLiteral("255") << int(clRed);
        // As 32 bits, -16777201 is 0xFF00000F: -16777216 is 0xFF000000, plus 15.
        QTest::newRow("negative decimal") << QStringLiteral("-16777201") << int(clBtnFace);
        // 0xFF000008 is above the largest int and wraps to -16777208, the same value as
        // clWindowText.
        QTest::newRow("full hex wraps") << QStringLiteral("$FF000008") << int(clWindowText);
        QTest::newRow("word red") << QStringLiteral("red") << int(clNone);
        QTest::newRow("empty") << QString() << int(clNone);
        // Needs 33 bits, so it is refused instead of being cut to the low 32.
        QTest::newRow("too long hex") << QStringLiteral("$1FFFFFFFF") << int(clNone);
        QTest::newRow("trailing junk") << QStringLiteral("12x") << int(clNone);
        // A valid name with the same result as a failure: from clNone alone a caller cannot tell
        // the two apart.
        QTest::newRow("clNone") << QStringLiteral("clNone") << int(clNone);
    }
    void textToColor()
    {
        QFETCH(QString, text);
        QFETCH(int, color);
        QCOMPARE(TextToColor(text), TColor(color));
    }

    void colorToQColorIsBlueGreenRed()
    {
        QCOMPARE(ColorToQColor(clSkyBlue), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(QColorToColor(QColor(0xA6, 0xCA, 0xF0)), clSkyBlue);
        QVERIFY(!ColorToQColor(clNone).isValid());
        // A system colour is looked up in the current palette, and clWindow maps to Base, the
        // background of edits, not to the role named Window.
        QCOMPARE(ColorToQColor(clWindow), QGuiApplication::palette().color(QPalette::Base));
    }

    void fallbacksWithoutScheme()
    {
        QVERIFY(!ColorScheme);
        QCOMPARE(SchemeEditColor(), clWindow);
        QCOMPARE(SchemeReadOnlyColor(), clBtnFace);
        QCOMPARE(SchemeFadeAlpha(), 0);
        // Window text lightened by half: each channel + 127.5, halves to even.
        const QColor text = ColorToQColor(clWindowText);
        // With halves to even, 0 gives 127.5 and so 128, and 1 gives 128.5 and also 128; bright
        // channels stop at 255.
        auto lighten = [](int c) { return qMin(255, int(std::nearbyint(c + 127.5))); };
        QCOMPARE(ColorToQColor(SchemeDisabledTextColor()),
            QColor(lighten(text.red()), lighten(text.green()), lighten(text.blue())));
    }

    void disabledTextOfBlackIsMidGrey()
    {
        QPalette pal = QGuiApplication::palette();
        // The palette belongs to the whole application, so the saved copy is put back for the
        // tests that follow.
        const QPalette saved = pal;
        pal.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        QGuiApplication::setPalette(pal);
        QCOMPARE(ColorToQColor(SchemeDisabledTextColor()), QColor(128, 128, 128));
        QGuiApplication::setPalette(saved);
    }

    void schemeSlotsAndNotSet()
    {
        TColorSchemeVx scheme;
        scheme.EditColor = clCream;
        scheme.ReadOnlyColor = clNone; // counts as not set
        scheme.DisabledTextColor = clGray;
        scheme.FadeAlpha = 90;
        SchemeScope s(&scheme);
        QCOMPARE(SchemeEditColor(), clCream);
        QCOMPARE(SchemeReadOnlyColor(), clBtnFace);
        QCOMPARE(SchemeDisabledTextColor(), clGray);
        QCOMPARE(SchemeFadeAlpha(), 90);
    }

    void gridOnPanelTakesPanelColourAndSchemeEvenRows()
    {
        QWidget panel;
        QPalette pal = panel.palette();
        pal.setColor(panel.backgroundRole(), QColor(0x10, 0x20, 0x30));
        panel.setPalette(pal);
        TTestGrid grid(&panel);
        TColorSchemeVx scheme;
        scheme.GridSet1.EvenRowColor = clYellow;
        scheme.GridSet2.GridColor = clRed; // the second set is not used
        // With true the grid takes its base colour from the parent's background, which is why the
        // panel's palette is set before this call.
        ApplyGridColors(&scheme, &grid, true);
        QVERIFY(grid.Colors.RowHighlight);
        QVERIFY(grid.Colors.ParentColor);
        // Red 0x10 goes to the low byte and blue 0x30 to the high one, giving 0x302010.
        QCOMPARE(grid.Colors.Color, TColor(0x302010));
        QCOMPARE(grid.Colors.OddRowColor, TColor(0x302010));
        QCOMPARE(grid.Colors.EvenRowColor, clYellow);
        QCOMPARE(grid.Colors.BrightColor, clNone);
        QCOMPARE(grid.Changed, 1);
    }

    void gridColourAndLinesFromSecondSet()
    {
        TTestGrid grid;
        TColorSchemeVx scheme;
        // Values are matched by position, so reordering the set's members would shift them. The
        // clNone leaves a colour unset, and EvenRowColor is expected to fall back to the grid's
        // own clAqua.
        scheme.GridSet2 = {clAqua, clNone, clSilver, clRed, clGreen, clBlue, clPurple};
        ApplyGridColors(&scheme, &grid, false);
        QVERIFY(!grid.Colors.ParentColor);
        QCOMPARE(grid.Colors.Color, clAqua);
        QCOMPARE(grid.Colors.EvenRowColor, clAqua);
        QCOMPARE(grid.Colors.OddRowColor, clSilver);
        QCOMPARE(grid.Colors.BrightColor, clRed);
        QCOMPARE(grid.Colors.HorzAreaContraBorderColor, clRed);
        QCOMPARE(grid.Colors.FixedHorzColor, clGreen);
        QCOMPARE(grid.Colors.VertAreaFrozenBorderColor, clBlue);
        QCOMPARE(grid.Colors.FooterColor, clPurple);
        // Without a scheme nothing changes.
        TTestGrid plain;
        // A null scheme is accepted and returns without a notification, even when the parent's
        // colour is asked for.
        ApplyGridColors(nullptr, &plain, true);
        QVERIFY(!plain.Colors.RowHighlight);
        QCOMPARE(plain.Changed, 0);
    }

    void formsTakeSchemeColours()
    {
        TColorSchemeVx scheme;
        scheme.FormColor = clMoneyGreen;
        scheme.GridSet1.GridColor = clCream;
        SchemeScope s(&scheme);
        TFormVx form;
        auto* grid = new TTestGrid(&form);
        // The step that applies the scheme to the form and to grids among its children, so the
        // grid has to exist before it.
        form.AfterConstruction();
        QCOMPARE(form.palette().color(QPalette::Window), ColorToQColor(clMoneyGreen));
        QCOMPARE(grid->Colors.Color, clCream);
        // A form colour of clNone leaves the designed colour.
        scheme.FormColor = clNone;
        // The changed FormColor counts at once because the global points at this same object. The
        // designed colour is read before AfterConstruction, which could replace it.
        TFormVx other;
        const QColor designed = other.palette().color(QPalette::Window);
        other.AfterConstruction();
        QCOMPARE(other.palette().color(QPalette::Window), designed);
    }

    void progressColours()
    {
        TProgressColorsVx bar;
        bar.BackColor = bar.BackColorTo = clWhite;
        TColorSchemeVx scheme;
        scheme.ProgressFill = clNavy;
        // The single fill colour goes to the bar and its mirror, while the background keeps its
        // white and the background mirror stays unset.
        ApplyProgressColors(&scheme, bar);
        QCOMPARE(bar.Color, clNavy);
        QCOMPARE(bar.ColorMirrorTo, clNavy);
        QCOMPARE(bar.BackColor, clWhite);
        QCOMPARE(bar.BackColorMirror, clNone);
    }

    void themeFlagsOffOutsideWindows()
    {
#ifndef Q_OS_WIN
        QVERIFY(!ThemesActive());
        QVERIFY(!IsVistaOrLater());
#endif
    }

    void imageNameTable()
    {
        QCOMPARE(QString::fromLatin1(ImageUlozeni[0].Nazev), QStringLiteral("otaznik_16"));
        QCOMPARE(
            QString::fromLatin1(ImageUlozeni[ImageUlozeniCount - 1].Nazev), QStringLiteral("mena_kurz_48"));
        int icons = 0, wide = 0, grayed = 0, big = 0;
        for (const TImageUlozeni& r : ImageUlozeni) {
            // A bool adds 0 or 1, so the sums count the matching rows.
            icons += r.LoadIconWin;
            wide += r.VelikostImage == vi16_26;
            grayed += r.Grayed;
            big += r.VelikostImage == vi48;
            QCOMPARE(r.Index, 0);
        }
        // These totals pin the table's content; a row added with one of these properties needs its
        // total raised.
        QCOMPARE(icons, 4);
        QCOMPARE(wide, 4);
        QCOMPARE(grayed, 2);
        QCOMPARE(big, 18);
        QCOMPARE(ImageUlozeni[41].IconTyp, itError); // "error_16"
    }

    void bitmapToIconMasksTheColour()
    {
        QPixmap pm(4, 4);
        pm.fill(Qt::white);
        {
            QImage img = pm.toImage();
            img.setPixelColor(1, 1, Qt::red);
            pm = QPixmap::fromImage(img);
        }
        const QIcon icon = BitmapToIcon(pm, clWhite);
        // Asking for the bitmap's own size avoids scaling, which could blend the red pixel with
        // its masked neighbours.
        const QImage out = icon.pixmap(4, 4).toImage();
        QCOMPARE(out.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(out.pixelColor(1, 1), QColor(Qt::red));
        QVERIFY_THROWS_EXCEPTION(Exception, BitmapToIcon(QPixmap(), clWhite));
    }
};

QTEST_MAIN(TestGraphicsVx)
#include "tst_GraphicsVx.moc"
