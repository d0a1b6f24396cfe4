/*
 * Exercises the wait window through its public calls: text and size, centred position, progress
 * steps, the abort key and the message pump. Most tests get the window from CreateFormInfo and own
 * it through the returned pointer, while the static GetForm and ShowInfo look up the first window
 * still open, so one left over would disturb the next test. The pump tests queue their input, call
 * ProcessMessagesWnd and then compare what reached the main window. The test that posts the quit
 * event has to stay last, since the terminated mark outlives it.
 */
#include "ApplicationObjectTestMain.h"
#include "GraphicsVx.h"
#include "SeamScope.h"
#include "uFormInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Draws nothing and just counts its paint events, so a test can tell whether a window was
// repainted while its input was held back.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A main window with a button, an edit and a painted area.
struct MainWindow {
    QWidget window;
    QPushButton* button = new QPushButton("Uložit", &window);
    QLineEdit* edit = new QLineEdit(&window);
    PaintCounter* area = new PaintCounter;
    int clicks = 0;

    MainWindow()
    {
        area->setParent(&window);
        button->setGeometry(40, 40, 80, 24);
        edit->setGeometry(40, 200, 120, 24);
        area->setGeometry(200, 200, 50, 50);
        window.setGeometry(100, 100, 400, 300);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
};

// Runs f from the event queue, as an event arriving while the pump runs.
template <class F> void Queue(QObject* context, F f)
{
    // A queued call is stored as an event for context and runs when events are next processed,
    // here inside ProcessMessagesWnd. A direct call would run before the pump starts and prove
    // nothing about it.
    QMetaObject::invokeMethod(context, f, Qt::QueuedConnection);
}

} // namespace

class TestuFormInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, when their local windows are already
    // destroyed; a window still registered fails the test that left it.
    void cleanup() { QCOMPARE(TfFormInfo::GetForm(), nullptr); }

    void createShowsWithoutFocus()
    {
        MainWindow main;
        main.window.show();
        main.window.activateWindow();
        // The main window must be active before the wait window appears, otherwise the comparison
        // of the active window below would not show that the focus stayed.
        QVERIFY(QTest::qWaitForWindowActive(&main.window));
        auto form = TfFormInfo::CreateFormInfo("Načítám data", false);
        QVERIFY(form->isVisible());
        QCOMPARE(QApplication::activeWindow(), &main.window);
        QVERIFY(!form->Abort());
        QCOMPARE(form->InfoText(), QStringLiteral("Načítám data"));
        QCOMPARE(form->Label1->text(), QStringLiteral("\n\nNačítám data"));
        QVERIFY(form->panelProgress->isHidden());
        QCOMPARE(form->size(), QSize(248, 77)); // a short text keeps the designed size
        QCOMPARE(TfFormInfo::GetForm(), form.get());
        QCOMPARE(form->palette().color(QPalette::Window), QColor(0xDE, 0xE9, 0xFA));
    }

    void sizedToText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<QSize>("size");
        // Without the indicator 60 characters need a width of 364; the next row expects 404, so
        // the indicator takes 40 more.
        QTest::newRow("60 characters") << QString(60, 'x') << false << QSize(364, 77);
        QTest::newRow("60 characters, indicator") << QString(60, 'x') << true << QSize(404, 77);
        QTest::newRow("four lines") << "a\nb\r\nc\nd" << false << QSize(248, 105);
        QTest::newRow("short, indicator") << "x" << true << QSize(248, 77);
    }
    void sizedToText()
    {
        QFETCH(QString, text);
        QFETCH(bool, progress);
        QFETCH(QSize, size);
        auto form = TfFormInfo::CreateFormInfo(text, progress);
        QCOMPARE(form->size(), size);
        form->Info("y", true); // never shrinks
        QCOMPARE(form->size(), size);
    }

    void infoShowsHiddenWindowOnlyWhenAsked()
    {
        auto form = TfFormInfo::CreateFormInfo("a", false);
        form->hide();
        form->Info("b", false);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->InfoText(), QStringLiteral("b"));
        form->Info("c", true);
        QVERIFY(form->isVisible());
        QVERIFY(QApplication::activeWindow() != form.get());
    }

    void showInfoAppendsToFirstOpenWindow()
    {
        TfFormInfo::ShowInfo("nobody listens"); // no window: nothing happens
        auto first = TfFormInfo::CreateFormInfo("first", false);
        auto second = TfFormInfo::CreateFormInfo("second", false);
        const int h = first->height();
        TfFormInfo::ShowInfo("more");
        QCOMPARE(first->Label1->text(), QStringLiteral("\n\nfirst\nmore"));
        QCOMPARE(first->height(), h + first->Label1->fontMetrics().height());
        QCOMPARE(second->Label1->text(), QStringLiteral("\n\nsecond"));
        QCOMPARE(first->InfoText(), QStringLiteral("first"));
        first.reset();
        QCOMPARE(TfFormInfo::GetForm(), second.get());
        TfFormInfo::ShowInfo("next");
        QCOMPARE(second->Label1->text(), QStringLiteral("\n\nsecond\nnext"));
    }

    // The window stays centred over the main form while lines are added, also when another
    // form was active.
    void staysCentredOverMainForm()
    {
        TFormVx owner;
        owner.setGeometry(300, 150, 600, 400);
        owner.show();
        TFormVx other;
        other.setGeometry(20, 20, 200, 150);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        TFormVx::SetMainForm(&owner);
        // The main form is static state and owner a local, and a failed check leaves the function
        // early, so the reset is left to a scope guard instead of a last statement.
        SeamScope mainForm([] { TFormVx::SetMainForm(nullptr); });
        auto form = TfFormInfo::CreateFormInfo("Načítám data", false);
        const QPoint centre = owner.frameGeometry().center();
        // Sum of the horizontal and vertical distance. Centres are whole pixels, so one pixel of
        // rounding in both directions, 1 + 1 = 2, is still accepted.
        auto offCentre = [&] { return (form->frameGeometry().center() - centre).manhattanLength(); };
        QVERIFY2(offCentre() <= 2, qPrintable(QString::number(offCentre())));
        for (int i = 0; i < 5; ++i)
            TfFormInfo::ShowInfo(QStringLiteral("Line %1").arg(i));
        QApplication::processEvents();
        QVERIFY2(offCentre() <= 2, qPrintable(QString::number(offCentre())));
        form->Info(QString(70, QLatin1Char('x')), true); // wider
        QVERIFY2(offCentre() <= 2, qPrintable(QString::number(offCentre())));
        form.reset();
        other.Cancel();
        owner.Cancel();
    }

    void stepWrapsAtMaximum()
    {
        auto form = TfFormInfo::CreateFormInfo("a", true);
        TAdvCircularProgressVx* p = form->AdvCircularProgress1;
        QCOMPARE(p->Max(), 10);
        form->Step();
        QCOMPARE(p->Position(), 1);
        // One step was made above, so these nine bring the count to ten: positions 1 to 9, then
        // back to 0 at the maximum of 10.
        for (int i = 0; i < 9; ++i)
            form->Step();
        QCOMPARE(p->Position(), 0);
        // The indicator paints the active segment in its colour, the platform colour 16752543.
        QCOMPARE(p->ActiveSegmentColor, ColorToQColor(16752543));
        form->Step();
        const QImage img = p->grab().toImage();
        bool active = false;
        // Stops at the first pixel of exactly the active colour; blended edge pixels do not count.
        for (int y = 0; y < img.height() && !active; ++y)
            for (int x = 0; x < img.width() && !active; ++x)
                active = img.pixelColor(x, y) == p->ActiveSegmentColor;
        QVERIFY(active);
    }

    void stepWithoutIndicatorDoesNothing()
    {
        auto form = TfFormInfo::CreateFormInfo("a", false);
        form->Step();
        QCOMPARE(form->AdvCircularProgress1->Position(), 0);
        QVERIFY(form->isVisible());
    }

    void escapeSetsAbortAndKeepsWindow()
    {
        auto form = TfFormInfo::CreateFormInfo("a", false);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(form->Abort());
        QVERIFY(form->isVisible());
    }

    // While the loop waits, only the wait window gets input; other windows still repaint.
    void pumpHoldsBackOtherWindows()
    {
        MainWindow main;
        main.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.window));
        auto form = TfFormInfo::CreateFormInfo("Čekejte", false);
        form->move(600, 600); // away from the main window
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Read after the window is exposed, so its first painting is not counted. update() merely
        // posts a request, which the pump then has to deliver.
        const int paintsBefore = main.area->paints;
        main.area->update();
        Queue(main.button, [&] { QTest::mouseClick(main.button, Qt::LeftButton); });
        Queue(main.edit, [&] { QTest::keyClicks(main.edit, "abc"); });
        Queue(&main.window, [&] { main.window.close(); });
        // Queued last. Events of equal priority come in the order of posting, so a set abort flag
        // shows that the click, the typing and the close had their turn before it and were held
        // back, not left in the queue.
        Queue(form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
        form->ProcessMessagesWnd();
        QCOMPARE(main.clicks, 0);
        QCOMPARE(main.edit->text(), QString());
        QVERIFY(main.window.isVisible());
        QVERIFY(form->Abort());
        QVERIFY(main.area->paints > paintsBefore);

        // Outside the pump everything works again.
        QTest::mouseClick(main.button, Qt::LeftButton);
        QCOMPARE(main.clicks, 1);
    }

    void pumpPassesLeftClickInsideWaitWindow()
    {
        MainWindow main;
        main.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.window));
        auto form = TfFormInfo::CreateFormInfo("Čekejte", false);
        const QPoint buttonCentre = main.button->mapToGlobal(main.button->rect().center());
        // Puts the button's centre 20 pixels right of and below the wait window's corner, well
        // inside its 248 by 77.
        form->move(buttonCentre - QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->frameGeometry().contains(buttonCentre));
        Queue(main.button, [&] { QTest::mouseClick(main.button, Qt::RightButton); });
        form->ProcessMessagesWnd();
        QCOMPARE(main.clicks, 0); // only the left button passes
        // The receiver is the main window's button, as in the test above where the click was held
        // back; what differs is that the position now lies inside the wait window.
        Queue(main.button, [&] { QTest::mouseClick(main.button, Qt::LeftButton); });
        form->ProcessMessagesWnd();
        QCOMPARE(main.clicks, 1);
    }

    void pumpOfUncreatedWindowRaises()
    {
        // Made directly, not by CreateFormInfo, so it was never shown; the pump refuses it with an
        // exception instead of waiting.
        TfFormInfo form;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, form.ProcessMessagesWnd());
    }

    // Kept last: the application is marked terminated.
    void quitDuringPumpTerminates()
    {
        auto form = TfFormInfo::CreateFormInfo("a", false);
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        form->ProcessMessagesWnd();
        QVERIFY(ApplicationObject::instance()->terminated());
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(TestuFormInfo)
#include "tst_uFormInfo.moc"
