/*
 * Runs TScaleVx on small widget trees and compares the resulting geometry, fonts, margins and
 * limits with numbers worked out by hand. The rounding helpers and ScaleControl are called
 * statically, and ScaleControl measures from 96 DPI here. A TScaleVx object is instead bound to a
 * root, and its Scale calls build on one another because the DPI it reached last is the base of
 * the next change. Hooks therefore have to be set before the Scale call they are to observe. The
 * widget tests build their own root on the stack, which owns its children, so no tree is shared
 * between tests.
 */
#include "uScaleVx.h"

#include "core/Exceptions.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Sizes are set in pixels because QFont::pixelSize() returns -1 for a font sized in points, and
// the tests compare pixelSize() before and after scaling.
QFont PixelFont(int px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    return f;
}

} // namespace

class TestScaleVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // DPI goes to the nearest multiple of ten, ties to the even ten, and a result of 100 is
    // replaced by 96. So 105 is 10.5 tens, becomes 10 tens and ends as 96, while 115 is 11.5 tens
    // and becomes 120.
    void roundDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("rounded");
        QTest::newRow("96 stays") << 96 << 96;
        QTest::newRow("100 is 96") << 100 << 96;
        QTest::newRow("105 half to even") << 105 << 96;
        QTest::newRow("115 half to even up") << 115 << 120;
        QTest::newRow("125 half to even down") << 125 << 120;
        QTest::newRow("144") << 144 << 140;
        QTest::newRow("80") << 80 << 80;
        QTest::newRow("190") << 190 << 190;
    }
    void roundDpi()
    {
        QFETCH(int, dpi);
        QFETCH(int, rounded);
        QCOMPARE(TScaleVx::RoundDPI(dpi), rounded);
    }

    // A step is ten DPI, with 96 standing in the place of 100: 96 goes up to 110 and 110 comes
    // down to 96, not 100.
    void incDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::newRow("96 up") << 96 << true << 110;
        QTest::newRow("110 down") << 110 << false << 96;
        QTest::newRow("96 down") << 96 << false << 90;
        QTest::newRow("120 up") << 120 << true << 130;
    }
    void incDpi()
    {
        QFETCH(int, dpi);
        QFETCH(bool, up);
        QFETCH(int, result);
        // IncDPI changes its argument in place, so dpi holds the result afterwards.
        TScaleVx::IncDPI(dpi, up);
        QCOMPARE(dpi, result);
    }

    void scaledValueOutOfRangeRaises()
    {
        QCOMPARE(TScaleVx::ScaledValue(11, 144, 96), 17); // 16.5 rounds away from zero
        QCOMPARE(TScaleVx::ScaledValue(-11, 144, 96), -17);
        // 2000000000 * 144 / 96 is 3000000000, above the int maximum of 2147483647, so the call
        // has to raise instead of wrapping.
        QVERIFY_THROWS_EXCEPTION(ERangeError, TScaleVx::ScaledValue(2000000000, 144, 96));
    }

    void sameDpiChangesNothingAndCallsNoHook()
    {
        QWidget root;
        root.setFont(PixelFont(11));
        root.resize(200, 100);
        auto* edit = new QLineEdit(&root);
        edit->setGeometry(10, 20, 100, 30);
        TScaleVx s(&root);
        int before = 0, after = 0;
        s.SetBeforeChangeScaleEvent([&](QWidget*, int, int, TScalingFlags&) { ++before; });
        s.SetAfterScaleEvent([&] { ++after; });
        // The after hook runs only for a visible root, so without show() a count of 0 would prove
        // nothing about the unchanged DPI.
        root.show();
        s.Scale(96);
        QCOMPARE(before, 0);
        QCOMPARE(after, 0);
        QCOMPARE(edit->geometry(), QRect(10, 20, 100, 30));
        QCOMPARE(root.size(), QSize(200, 100));
    }

    // Geometry, font, constraints and margins go to 144 DPI and come back to the same values.
    void formTo144AndBack()
    {
        QWidget root;
        root.setFont(PixelFont(11));
        root.resize(300, 200);
        auto* edit = new QLineEdit(&root);
        edit->setGeometry(10, 20, 100, 30);
        edit->setMinimumWidth(40);
        edit->setContentsMargins(2, 0, 2, 0);
        auto* panel = new QWidget(&root);
        panel->setGeometry(120, 20, 150, 100);
        panel->setFont(PixelFont(14));
        auto* label = new QLabel(QStringLiteral("x"), panel); // follows the panel's font
        label->setGeometry(3, 4, 7, 10);

        TScaleVx s(&root);
        QList<QWidget*> asked;
        // Runs once per widget before it is changed, and the order in which widgets arrive is
        // recorded for the checks below.
        s.SetBeforeChangeScaleEvent([&](QWidget* c, int M, int D, TScalingFlags& f) {
            asked << c;
            QCOMPARE(M, 144);
            QCOMPARE(D, 96);
            QCOMPARE(f, AllScalingFlags);
        });
        s.Scale(144);
        QCOMPARE(s.OldDPI(), 144);
        QCOMPARE(root.size(), QSize(450, 300));
        // 11 * 1.5 is 16.5 and rounds up to 17; on the way back 17 / 1.5 is 11.33, which gives 11
        // again.
        QCOMPARE(root.font().pixelSize(), 17);
        QCOMPARE(edit->geometry(), QRect(15, 30, 150, 45));
        QCOMPARE(edit->minimumWidth(), 60);
        QCOMPARE(edit->contentsMargins(), QMargins(3, 0, 3, 0));
        QCOMPARE(panel->font().pixelSize(), 21);
        // The label must go on inheriting: its 21 comes from the panel, and a font of its own
        // would cut it off from later changes to the panel's font.
        QVERIFY(!label->testAttribute(Qt::WA_SetFont));
        QCOMPARE(label->font().pixelSize(), 21);
        // The right edge scales exactly: left 3 -> 5 (4.5 away from zero), right 10 -> 15.
        QCOMPARE(label->geometry(), QRect(5, 6, 10, 15));
        // Children are asked before their parent, the root last.
        QVERIFY(asked.indexOf(label) < asked.indexOf(panel));
        QCOMPARE(asked.last(), &root);

        // The hook expects 144 from 96 and would fail on the way back, so it is removed first.
        s.SetBeforeChangeScaleEvent({});
        s.Scale(96);
        QCOMPARE(root.size(), QSize(300, 200));
        QCOMPARE(root.font().pixelSize(), 11);
        QCOMPARE(edit->geometry(), QRect(10, 20, 100, 30));
        QCOMPARE(edit->minimumWidth(), 40);
        QCOMPARE(panel->font().pixelSize(), 14);
        QCOMPARE(label->font().pixelSize(), 14);
    }

    void imageKeepsSizeAndStaysCentred()
    {
        QWidget root;
        root.resize(100, 100);
        auto* image = new QLabel(&root);
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        image->setPixmap(pm);
        image->setGeometry(10, 10, 16, 16);
        TScaleVx::ScaleControl(&root, 144);
        // scaled left 15 + (24 - 16) / 2
        QCOMPARE(image->geometry(), QRect(19, 19, 16, 16));
    }

    void exceptedClassKeepsItsTree()
    {
        QWidget root;
        root.resize(100, 100);
        auto* box = new QGroupBox(&root);
        box->setGeometry(10, 10, 60, 60);
        auto* inner = new QPushButton(box);
        inner->setGeometry(5, 5, 20, 20);
        auto* other = new QPushButton(&root);
        other->setGeometry(2, 80, 20, 10);
        // The class list excludes the group box and everything inside it, while its sibling is
        // still scaled by 1.25.
        TScaleVx::ScaleControl(&root, 120, {&QGroupBox::staticMetaObject});
        QCOMPARE(box->geometry(), QRect(10, 10, 60, 60));
        QCOMPARE(inner->geometry(), QRect(5, 5, 20, 20));
        QCOMPARE(other->geometry(), QRect(3, 100, 25, 13)); // bottom 90 -> 113
    }

    void hookFlagsAreHonoured()
    {
        QWidget root;
        root.resize(100, 100);
        auto* fixed = new QPushButton(&root);
        fixed->setGeometry(10, 10, 20, 20);
        fixed->setFont(PixelFont(10));
        TScaleVx s(&root);
        s.SetBeforeChangeScaleEvent([&](QWidget* c, int, int, TScalingFlags& f) {
            // The flags arrive by reference, and clearing bits switches off those parts for this
            // one widget; the root keeps its full set.
            if (c == fixed)
                f &= ~TScalingFlags(sfFont | sfLeft | sfWidth);
        });
        s.Scale(192);
        // No sfLeft: left stays and the width is kept (no sfWidth); top and height double.
        QCOMPARE(fixed->geometry(), QRect(10, 20, 20, 40));
        QCOMPARE(fixed->font().pixelSize(), 10);
    }

    void afterScaleOnlyForVisibleRoot()
    {
        QWidget root;
        root.resize(100, 100);
        TScaleVx s(&root);
        int after = 0;
        s.SetAfterScaleEvent([&] { ++after; });
        // The DPI still changes while the root is hidden, so the later call goes from 120 to 144
        // and is a real change.
        s.Scale(120);
        QCOMPARE(after, 0);
        root.show();
        s.Scale(144);
        QCOMPARE(after, 1);
    }

    // Layout margins and spacing are scaled by 1.5 in the layout itself, 8 to 12 and 6 to 9.
    void layoutSpacingAndMarginsScale()
    {
        QWidget root;
        auto* lay = new QVBoxLayout(&root);
        lay->setContentsMargins(8, 8, 8, 8);
        lay->setSpacing(6);
        lay->addWidget(new QLineEdit(&root));
        TScaleVx::ScaleControl(&root, 144);
        QCOMPARE(lay->contentsMargins(), QMargins(12, 12, 12, 12));
        QCOMPARE(lay->spacing(), 9);
    }
};

QTEST_MAIN(TestScaleVx)
#include "tst_uScaleVx.moc"
