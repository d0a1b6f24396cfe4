// The library look of containers and colour combo boxes.

#include "AppUtilsVx.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel> // before the controls header, which keeps a pointer to one
#include <QPainter>
#include <QTest>

#include "uInputValueVxControls.h"

namespace {

const QColor kGreen(0, 0xC0, 0);
const QColor kFormColour(0x12, 0x34, 0x56);

// A window that paints its own picture (green) over its background.
class TBackdrop : public QWidget {
    Q_OBJECT
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kGreen); }
};

} // namespace

class TestAppUtilsVxStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Panels and group boxes paint their own background instead of letting their parent's
    // painting show through; a panel's background is its parent's colour, also after it changes.
    void containersPaintTheirParentsColour()
    {
        TBackdrop form;
        form.resize(300, 200);
        auto* panel = new QWidget(&form);
        panel->setGeometry(10, 10, 80, 80);
        QPalette own = panel->palette();
        own.setColor(QPalette::Window, Qt::red);
        own.setColor(QPalette::WindowText, Qt::blue);
        panel->setPalette(own);
        auto* group = new QGroupBox(&form);
        group->setGeometry(100, 10, 80, 80);
        auto* label = new QLabel(QStringLiteral("x"), &form);
        label->setGeometry(200, 10, 80, 80);
        auto* combo = new QComboBox(&form); // a control, not a container
        combo->move(10, 150);
        StyleComponents(&form);
        QVERIFY(panel->autoFillBackground());
        QVERIFY(group->autoFillBackground());
        QVERIFY(!label->autoFillBackground());
        QVERIFY(!combo->autoFillBackground());

        QPalette pal = form.palette();
        pal.setColor(QPalette::Window, kFormColour);
        form.setPalette(pal);
        QCOMPARE(panel->palette().color(QPalette::Window), kFormColour);
        QCOMPARE(panel->palette().color(QPalette::WindowText), QColor(Qt::blue)); // its other colours stay
        const QImage shot = form.grab().toImage();
        QCOMPARE(shot.pixelColor(50, 50), kFormColour);
        QVERIFY(shot.pixelColor(140, 50) != kGreen); // the group box's frame may tint its inside
        QCOMPARE(shot.pixelColor(240, 85), kGreen); // a label stays see-through
    }

    // A colour combo box shows the colour list's names and the custom texts; one that its creator
    // has set up keeps what it was given.
    void colourComboGetsTheColourNames()
    {
        QWidget form;
        auto* fresh = new TColorComboBoxVx(&form);
        auto* setUp = new TColorComboBoxVx(&form);
        setUp->SetColorDialogText(QStringLiteral("Vlastní..."));
        setUp->SetNewColorText(QStringLiteral("Vlastní"));
        StyleComponents(&form);
        QCOMPARE(fresh->itemText(0), QStringLiteral("Černá"));
        fresh->SetColorValue(0x0000FF);
        QCOMPARE(fresh->currentText(), QStringLiteral("Červená"));
        QCOMPARE(fresh->itemText(fresh->count() - 1), QStringLiteral("Custom..."));
        QCOMPARE(fresh->ColorDialogText(), QStringLiteral("Custom..."));
        QCOMPARE(fresh->NewColorText(), QStringLiteral("Custom"));
        fresh->SetColorValue(0x010203); // a colour outside the list joins it under the new-colour text
        QCOMPARE(fresh->currentText(), QStringLiteral("Custom1"));
        QCOMPARE(fresh->ColorValue(), 0x010203);
        QCOMPARE(setUp->itemText(0), QStringLiteral("Black"));
        QCOMPARE(setUp->itemText(setUp->count() - 1), QStringLiteral("Vlastní..."));
        QCOMPARE(setUp->NewColorText(), QStringLiteral("Vlastní"));
    }
};

QTEST_MAIN(TestAppUtilsVxStyle)
#include "tst_AppUtilsVxStyle.moc"
