/*
 * Opens small forms and checks where they end up: centred over another form, pulled back into the
 * work area, restored from a settings file or covered by a fade overlay. TPosForm answers the
 * form's virtual questions from public fields, so a test fills these first and then calls
 * ShowAndWait. Two pieces of global state link the tests: the main form, set and reset to null by
 * the tests that need one, and the settings path IniAppLocFile, replaced for a scope by a file in
 * a temporary directory. While that path is empty, nothing is remembered between forms. Cancel
 * closes a form and is the step that saves its changed bounds.
 */
#include "uFadeFormVx.h"
#include "uFormVx.h"

#include "SeamScope.h"
#include "SysUtilsVx.h"
#include "core/IniFile.h"
#include "gui/KeyState.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The settings sections read and written by the tests start with this class's name.
class TPosForm : public TFormVx {
    Q_OBJECT
public:
    explicit TPosForm(QWidget* owner = nullptr, QSize size = QSize(200, 100)) : TFormVx(owner)
    {
        // The edit is placed by hand, without a layout, so the form's size comes from the resize
        // below and not from its content.
        auto* edit = new QLineEdit(this);
        edit->setGeometry(5, 5, 100, 20);
        resize(size);
    }
    // Position and size are both remembered unless a test narrows this, as the size-only form
    // does.
    TPersistFlags Flags = TPersistFlags(pfPosition | pfSize);
    TFormDefaultSize DefaultSize;
    bool Exclude = false;
    TPersistFlags GetPersistFlags() override { return Flags; }
    void GetDefaultSize(TFormDefaultSize& s) override { s = DefaultSize; }
    bool ExcludeFromCentring() override { return Exclude; }
};

QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Showing and activating a form here also makes it the previously active one for the next dialog,
// so the order of calls in a test matters. A failed QVERIFY leaves this helper but not the calling
// test, which runs on with the failure recorded.
void ShowAndWait(QWidget& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Handles events still waiting after the exposure, so that the caller reads settled positions
    // and flags.
    QCoreApplication::processEvents();
}

// Names the library settings file for the test's lifetime.
// Writes stored values of the library settings file, as an earlier run would have left them.
void StoreInts(const char* section, std::initializer_list<std::pair<const char*, int>> values)
{
    // The path is read at the call, so IniAppLocFile must already be replaced by then, and the
    // values must be stored before the form that should find them is shown.
    IniFile ini(IniAppLocFile);
    for (const auto& [key, value] : values)
        ini.writeInteger(QLatin1String(section), QLatin1String(key), value);
}

} // namespace

class TestFormPosition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void centredOverThePreviouslyActiveForm()
    {
        TPosForm owner(nullptr, QSize(400, 300));
        owner.move(100, 50);
        ShowAndWait(owner);
        TPosForm dialog(&owner);
        ShowAndWait(dialog);
        QVERIFY(dialog.CentrovatPoziciFormulare());
        const QRect o = owner.frameGeometry();
        // Worked without frames: the owner at (100, 50) is 400 x 300 and the dialog 200 x 100, so
        // the dialog goes to (100 + 100, 50 + 100) = (200, 150). Real frames change the sizes,
        // hence the sums on frameGeometry.
        QCOMPARE(dialog.pos(),
            QPoint(o.left() + (o.width() - dialog.frameGeometry().width()) / 2,
                o.top() + (o.height() - dialog.frameGeometry().height()) / 2));
    }

    void excludedAnchorFallsBackToTheMainForm()
    {
        TPosForm main(nullptr, QSize(400, 300));
        main.move(0, 0);
        ShowAndWait(main);
        TFormVx::SetMainForm(&main);
        TPosForm progress(nullptr, QSize(100, 50));
        progress.Exclude = true;
        progress.move(500, 400);
        ShowAndWait(progress);
        TPosForm dialog(&progress, QSize(200, 100));
        ShowAndWait(dialog);
        // False means that the dialog was not centred over the previous form, here because that
        // form excludes itself; the position then reads poMainFormCenter.
        QVERIFY(!dialog.CentrovatPoziciFormulare());
        QCOMPARE(dialog.Position(), poMainFormCenter);
        const QRect m = main.frameGeometry();
        // The horizontal centre is enough to tell the anchors apart: without frames it is about
        // 199 for the main form and 549 for the excluded one.
        QCOMPARE(dialog.frameGeometry().center().x(), m.center().x());
        TFormVx::SetMainForm(nullptr);
    }

    // A form that its layout sizes (nobody resized it) is centred with the size it opens with,
    // over the main form and over the previously active form alike.
    void formSizedByItsLayoutIsCentred_data()
    {
        QTest::addColumn<bool>("previousIsMain");
        QTest::newRow("main form") << false;
        QTest::newRow("previously active form") << true;
    }
    void formSizedByItsLayoutIsCentred()
    {
        QFETCH(bool, previousIsMain);
        TPosForm main(nullptr, QSize(800, 600));
        main.move(40, 30);
        ShowAndWait(main);
        TFormVx::SetMainForm(&main);
        // A plain TFormVx is used because TPosForm's constructor resizes itself, which would
        // defeat the case tested here.
        TFormVx dialog(previousIsMain ? &main : nullptr);
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new QLineEdit;
        edit->setMinimumSize(300, 200);
        layout->addWidget(edit);
        dialog.SetPosition(poMainFormCenter);
        ShowAndWait(dialog);
        // Reset before the checks: a failing check returns at once and would leave the global
        // pointing at a destroyed local form.
        TFormVx::SetMainForm(nullptr);
        QVERIFY(dialog.width() >= 300);
        const QPoint offset = dialog.frameGeometry().center() - main.frameGeometry().center();
        // Halving odd and even sizes in whole pixels can move a centre by one, so one pixel either
        // way is accepted.
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
            qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void centringPullsBackFromTheRightEdge()
    {
        const QRect wa = WorkArea();
        TPosForm form(nullptr, QSize(200, 100));
        const QSize fs = form.frameGeometry().size();
        // Centred over a form at the right edge the dialog would reach beyond the work area.
        form.CentrovatFormular(wa.right() - 50, wa.top() + 10, 100, 100);
        // With a work area from 0 to 1919 and a frame 200 px wide, centring asks for 1869 + (100 -
        // 200) / 2 = 1819, which would end at 2019; the form is pulled back to 1920 - 200 = 1720.
        QCOMPARE(form.pos().x(), wa.left() + wa.width() - fs.width());
        QCOMPARE(form.pos().y(), wa.top() + 10 + (100 - fs.height()) / 2);
    }

    void keptOnItsMonitorWhenShown_data()
    {
        QTest::addColumn<QPoint>("placed");
        QTest::addColumn<QPoint>("expected");
        const QRect wa = WorkArea();
        // The first pixel beyond the work area; QRect::right() would be one less.
        const int right = wa.left() + wa.width();
        // With 10 px left inside, the form jumps to the left edge of the work area and is not
        // merely pushed in from the right. With 20 px inside, the next row, it stays although 80
        // of its 100 px lie outside.
        QTest::newRow("left edge 10 px from the right") << QPoint(right - 10, 100) << QPoint(wa.left(), 100);
        QTest::newRow("left edge 20 px from the right stays")
            << QPoint(right - 20, 100) << QPoint(right - 20, 100);
        QTest::newRow("left of the work area") << QPoint(wa.left() - 30, 100) << QPoint(wa.left(), 100);
        QTest::newRow("above the work area") << QPoint(50, wa.top() - 40) << QPoint(50, wa.top());
    }
    void keptOnItsMonitorWhenShown()
    {
        QFETCH(QPoint, placed);
        QFETCH(QPoint, expected);
        TPosForm form(nullptr, QSize(100, 50));
        // poDesigned makes the form open where move() put it, so that any difference comes from
        // the correction under test.
        form.SetPosition(poDesigned);
        form.move(placed);
        ShowAndWait(form);
        QCOMPARE(form.pos(), expected);
        // The correction is never taken for the user's move.
        QVERIFY(!form.FormPositionSizeChange());
    }

    // A form as large as the work area or larger is cut so that its frame, title bar included, fits.
    void keptOnItsMonitorWithItsFrame()
    {
        const QRect wa = WorkArea();
        TPosForm form(nullptr, wa.size() + QSize(40, 40));
        form.SetPosition(poDesigned);
        form.move(wa.topLeft());
        ShowAndWait(form);
        // The frame's size is known only once the window system has decorated the window, so the
        // cut may come after the first exposure; the wait ends as soon as the frame fits.
        QTRY_VERIFY_WITH_TIMEOUT(wa.contains(form.frameGeometry()), 30000);
        QVERIFY(!form.FormPositionSizeChange());
    }

    // Maximised by the window system (title bar, window menu): the bounds from before are saved
    // then, and the maximised state when the form closes.
    void windowSystemMaximizeSavesTheNormalBounds()
    {
        // Locals are destroyed in reverse order: the form goes first, then the settings path is
        // restored, and the directory is removed last.
        QTemporaryDir dir;
        auto settings = ReplaceForScope(IniAppLocFile, dir.filePath(QStringLiteral("IniAppLoc_test.ini")));
        const QString section = QStringLiteral("TPosForm_FormPosition");
        TPosForm form;
        form.setWindowFlags(form.windowFlags() | Qt::WindowMaximizeButtonHint);
        form.SetPosition(poDesigned);
        form.move(60, 70);
        form.resize(300, 150);
        ShowAndWait(form);
        // The placed position must have arrived before maximising, since these are the bounds
        // expected in the file.
        QTRY_COMPARE_WITH_TIMEOUT(form.pos(), QPoint(60, 70), 30000);
        form.SetFormPositionSizeChange(true); // as after the user's move-or-size loop
        // The state is set on the QWindow, below the widget, so the form learns of it as a change
        // coming from outside and not through its own showMaximized().
        form.windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY_WITH_TIMEOUT(form.isMaximized(), 30000);
        QVERIFY(form.FormWindowStateChange());
        {
            IniFile ini(IniAppLocFile);
            QCOMPARE(ini.readInteger(section, QStringLiteral("left"), -1), 60);
            QCOMPARE(ini.readInteger(section, QStringLiteral("top"), -1), 70);
            QCOMPARE(ini.readInteger(section, QStringLiteral("width"), -1), 300);
            QCOMPARE(ini.readInteger(section, QStringLiteral("height"), -1), 150);
            // The bounds are written while the state is still the normal one, 0; closing later
            // replaces it by 2. A key that was not written would read as -1 and fail.
            QCOMPARE(ini.readInteger(section, QStringLiteral("WindowState"), -1), 0);
        }
        form.Cancel();
        IniFile ini(IniAppLocFile);
        QCOMPARE(ini.readInteger(section, QStringLiteral("WindowState"), -1), 2);
        // Closing while maximised must not overwrite the normal width with that of the maximised
        // window.
        QCOMPARE(ini.readInteger(section, QStringLiteral("width"), -1), 300);
    }

    void memoryInactiveWithoutSettingsFile()
    {
        // The tests that name a settings file do so for a scope, so the path is empty again here.
        QVERIFY(IniAppLocFile.isEmpty());
        TPosForm form;
        ShowAndWait(form);
        form.SetFormPositionSizeChange(true);
        form.Cancel();
        // Nothing is stored, and the user-change flags keep their values.
        QVERIFY(form.FormPositionSizeChange());
        TPosForm again;
        again.SetPosition(poDesigned);
        again.move(30, 40);
        ShowAndWait(again);
        QCOMPARE(again.pos(), QPoint(30, 40));
        QCOMPARE(again.size(), QSize(200, 100));
    }

    void memoryActiveWithSettingsFile()
    {
        QTemporaryDir dir;
        auto settings = ReplaceForScope(IniAppLocFile, dir.filePath(QStringLiteral("IniAppLoc_test.ini")));
        {
            TPosForm form;
            ShowAndWait(form);
            form.move(60, 70);
            form.resize(300, 150);
            form.SetFormPositionSizeChange(true); // as after the user's move-or-size loop
            form.Cancel();
        }
        {
            IniFile ini(IniAppLocFile);
            QCOMPARE(
                ini.readInteger(QStringLiteral("TPosForm_FormPosition"), QStringLiteral("left"), -1), 60);
            QCOMPARE(ini.readInteger(QStringLiteral("TPosForm_FormPosition"), QStringLiteral("top"), -1), 70);
            QCOMPARE(
                ini.readInteger(QStringLiteral("TPosForm_FormPosition"), QStringLiteral("width"), -1), 300);
            QCOMPARE(
                ini.readInteger(QStringLiteral("TPosForm_FormPosition"), QStringLiteral("height"), -1), 150);
            // The state key is absent because this form's window state did not change, unlike in
            // the maximising test.
            QVERIFY(!ini.valueExists(QStringLiteral("TPosForm_FormPosition"), QStringLiteral("WindowState")));
        }
        TPosForm again;
        ShowAndWait(again);
        // No position was set on this form, and its constructor asked for 200 x 100, so both
        // values can only come from the file.
        QCOMPARE(again.pos(), QPoint(60, 70));
        QCOMPARE(again.size(), QSize(300, 150));
        // Restoring moves and resizes the form but does not count as a change by the user.
        QVERIFY(!again.FormPositionSizeChange());
        // Only the size is kept for a form that persists its size only.
        again.Cancel();
        TPosForm sizeOnly;
        // The file still holds left 60 and top 70; without pfPosition they are ignored and (10,
        // 20) stays, while the stored 300 x 150 replaces the constructor's size.
        sizeOnly.Flags = pfSize;
        sizeOnly.SetPosition(poDesigned);
        sizeOnly.move(10, 20);
        ShowAndWait(sizeOnly);
        QCOMPARE(sizeOnly.pos(), QPoint(10, 20));
        QCOMPARE(sizeOnly.size(), QSize(300, 150));
    }

    void storedMaximizedFormIsRestoredMaximized()
    {
        QTemporaryDir dir;
        auto settings = ReplaceForScope(IniAppLocFile, dir.filePath(QStringLiteral("IniAppLoc_test.ini")));
        StoreInts("TPosForm_FormPosition",
            {{"left", 40}, {"top", 30}, {"width", 250}, {"height", 120}, {"WindowState", 2}});
        TPosForm form;
        form.setWindowFlags(form.windowFlags() | Qt::WindowMaximizeButtonHint);
        ShowAndWait(form);
        QVERIFY(form.isMaximized());
        // The stored bounds become the normal geometry behind the maximised window, which is what
        // showNormal() returns to.
        QCOMPARE(form.normalGeometry().size(), QSize(250, 120));
        form.showNormal();
        QTRY_COMPARE(form.size(), QSize(250, 120));
    }

    void negativeTopIsNotRestored()
    {
        QTemporaryDir dir;
        auto settings = ReplaceForScope(IniAppLocFile, dir.filePath(QStringLiteral("IniAppLoc_test.ini")));
        // The negative top rejects the position as a whole: the stored left of 40 is valid by
        // itself, yet x stays 15.
        StoreInts("TPosForm_FormPosition", {{"left", 40}, {"top", -5}});
        TPosForm form;
        form.SetPosition(poDesigned);
        form.move(15, 25);
        ShowAndWait(form);
        QCOMPARE(form.pos(), QPoint(15, 25));
    }

    void shiftAtCreationErasesTheStoredSection()
    {
        QTemporaryDir dir;
        auto settings = ReplaceForScope(IniAppLocFile, dir.filePath(QStringLiteral("IniAppLoc_test.ini")));
        StoreInts("TPosForm_FormPosition", {{"left", 40}});
        // A form has two sections, one under its bare class name and one with the suffix; both
        // must go, while another form's section stays.
        StoreInts("TPosForm", {{"x", 1}});
        StoreInts("Other_FormPosition", {{"left", 1}});
        {
            // Stands in for a held Shift key until the block ends. The form is not shown: creating
            // it and calling AfterConstruction is enough to erase the sections.
            auto shift = InstallForScope(
                KeyState::setProvider, [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
            TPosForm form;
            form.AfterConstruction();
        }
        IniFile ini(IniAppLocFile);
        QVERIFY(!ini.sectionExists(QStringLiteral("TPosForm_FormPosition")));
        QVERIFY(!ini.sectionExists(QStringLiteral("TPosForm")));
        QVERIFY(ini.sectionExists(QStringLiteral("Other_FormPosition")));
    }

    void defaultSizeAndHeightRule()
    {
        TPosForm owner(nullptr, QSize(300, 120));
        ShowAndWait(owner);
        TPosForm form(&owner, QSize(200, 100));
        form.DefaultSize.Width = 250;
        form.DefaultSize.Height = 400;
        form.DefaultSize.HeightRule = 1;
        ShowAndWait(form);
        QCOMPARE(form.width(), 250);
        // Rule 1 takes the height from the owner, so the default height of 400 is passed over; the
        // default width of 250 still replaces 200.
        QCOMPARE(form.height(), owner.height());
    }

    void fadeOverlayCoversTheForm()
    {
        TPosForm form(nullptr, QSize(300, 200));
        ShowAndWait(form);
        TFadeForm* fade = ShowFadeForm(&form, &form, 120, QStringLiteral("_Test"));
        QVERIFY(fade->isVisible());
        QCOMPARE(fade->parentWidget(), &form);
        QCOMPARE(fade->geometry(), form.rect());
        QCOMPARE(fade->objectName(), QStringLiteral("FadeForm_Test"));
        QCOMPARE(fade->AlphaBlendValue(), 120);
        // The overlay is painted translucent black over the form.
        form.setStyleSheet(QStringLiteral("background: white"));
        const QImage shot = form.grab().toImage();
        // The point lies below the line edit. Black with alpha 120 over white leaves about 255 -
        // 120 = 135 in each channel, well under 200, while bare white would give 255.
        const QColor c = shot.pixelColor(150, 150);
        QVERIFY2(c.red() < 200 && c.red() == c.green() && c.green() == c.blue(), qPrintable(c.name()));
        form.resize(400, 250);
        // The overlay follows a later resize of the form, not just its size at creation.
        QCOMPARE(fade->geometry(), form.rect());
        int clicks = 0;
        fade->OnMouseDown = [&] { ++clicks; };
        QTest::mouseClick(fade, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // A name that is taken gives a generated one.
        TFadeForm* second = ShowFadeForm(&form, &form, 10, QStringLiteral("_Test"));
        QVERIFY(second->objectName() != fade->objectName());
        QVERIFY(!second->objectName().isEmpty());
        // Deleting a child removes it from its parent, so the form does not delete the overlays
        // again when it goes.
        delete second;
        delete fade;
    }

    void formReachingOutsideTheMainForm()
    {
        TPosForm main(nullptr, QSize(400, 400));
        main.move(0, 0);
        TPosForm form(nullptr, QSize(200, 200));
        QVERIFY(!form.FormularVycnivaMimoHlavni()); // no main form
        TFormVx::SetMainForm(&main);
        // Without frames the form spans 100 to 300 in both directions, inside the main form's 0 to
        // 400. Neither form is shown; the geometry set here is enough.
        form.move(100, 100);
        QVERIFY(!form.FormularVycnivaMimoHlavni());
        form.move(1000, 1000);
        form.resize(400, 400); // 160000 square pixels outside
        QVERIFY(form.FormularVycnivaMimoHlavni());
        TFormVx::SetMainForm(nullptr);
    }
};

QTEST_MAIN(TestFormPosition)
#include "tst_FormPosition.moc"
