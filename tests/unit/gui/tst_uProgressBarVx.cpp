// The progress controller and its window: the two-second rule on a fake clock, the show
// rules, maximum / position / header, Cancel by real clicks and Esc, the restricted message
// pump, the record copier's progress and the launcher-entry signal (on a private session bus
// when the test runs under dbus-run-session).

#include "ApplicationObjectTestMain.h"
#include "AppUtilsVx.h"
#include "SeamScope.h"
#include "Win7TaskBarProgressUnit.h"
#include "dbUtilsVx.h"
#include "uLogVx.h"
#include "uProgressBarVx.h"
#include "uResVxEnglish.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>
#include <QWindow>
#include <optional>
#include <memory>

namespace {

class TTestProgressBar : public TProgressBarVx { };

// The tick count the controller and the window read: fixed, or advancing by a step on every read.
struct FakeClock {
    quint32 now = 1000;
    quint32 autoStep = 0;
    SeamScope installed = InstallForScope(SetTickCountProvider, [this] {
        now += autoStep;
        return now;
    });
};

// Installs a class of controllers for its lifetime.
SeamScope ClassScope(const TProgressBarVxClass* c)
{
    return InstallForScope(SetProgressBarClass, c);
}

std::unique_ptr<TProgressBarVx> makeBar(
    int max, TTristavovy zobrazit, bool storno = false, const QString& label = QStringLiteral("Please wait"))
{
    return TProgressBarVx::CreateProgressBar(
        max, label, QStringLiteral("Loading AWB Data"), storno, -1, -1, zobrazit);
}

// A log that keeps what it is given.
class MemoryLog : public TLogVx {
public:
    QStringList lines;
    void Write(TLogSeverity, const QString& text, bool, bool) override { lines << text; }
};

// A window of another part of the program: counts its paints and its button's clicks.
class OtherWindow : public QWidget {
public:
    OtherWindow()
    {
        button = new QPushButton(QStringLiteral("Work"), this);
        button->setGeometry(10, 10, 80, 25);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        resize(200, 100);
    }
    QPushButton* button;
    int clicks = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

void postClick(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(local);
    QCoreApplication::postEvent(w,
        new QMouseEvent(
            QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w,
        new QMouseEvent(
            QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Watches the progress windows being shown (the copier frees its controller itself).
class ShowWatcher : public QObject {
public:
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    int shows = 0;
    QString header, caption;
    double max = 0;
    bool cancelOnShow = false;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* form = qobject_cast<TfProgressBarFormVx*>(obj)) {
                ++shows;
                header = form->LabelText();
                caption = form->windowTitle();
                max = form->Max();
                if (cancelOnShow)
                    postClick(form->btnCancel);
            }
        return false;
    }
};

// The properties of a launcher-entry signal.
QVariantMap launcherProps(const QDBusMessage& m)
{
    return qdbus_cast<QVariantMap>(m.arguments().value(1));
}

std::unique_ptr<MemTable> numberedTable(int rows)
{
    auto t = std::make_unique<MemTable>();
    t->addFields({{QStringLiteral("Id"), ftInteger}});
    t->open();
    for (int i = 1; i <= rows; ++i)
        t->appendRecord({i});
    t->first();
    return t;
}

} // namespace

class TestProgressBarVx : public QObject {
    Q_OBJECT

    std::optional<SeamScope> m_class;

public:
    QList<QDBusMessage> updates;

public Q_SLOTS:
    void onUpdate(const QDBusMessage& msg) { updates << msg; }

private Q_SLOTS:
    void init() { m_class.emplace(ClassScope(&ProgressBarClassOf<TTestProgressBar>())); }
    void cleanup() { m_class.reset(); }

    void lazyShow_data();
    void lazyShow();
    void showRules();
    void classMustBeSet();
    void maxAndPosition();
    void header_data();
    void header();
    void heightAndCaption();
    void cancelByClick();
    void escCancels();
    void closeBoxCancelsLikeStorno();
    void restrictedPump();
    void restrictedPumpPassesKeyDownsOnly();
    void repaintThrottle();
    void embedded();
    void tableDump();
    void taskBarSignal();
    void quitEndsLoop();
};

void TestProgressBarVx::lazyShow_data()
{
    QTest::addColumn<int>("msPerStep");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("shownAtStep"); // 0: never
    QTest::newRow("100 x 10 ms: 1 s estimated") << 10 << 100 << 0;
    QTest::newRow("100 x 25 ms: second step") << 25 << 100 << 2;
    QTest::newRow("100 x 20 ms: exactly 2 s") << 20 << 100 << 2;
    QTest::newRow("100 x 19 ms") << 19 << 100 << 0;
    QTest::newRow("10 x 300 ms") << 300 << 10 << 2;
    QTest::newRow("empty maximum") << 500 << 0 << 0;
}

void TestProgressBarVx::lazyShow()
{
    QFETCH(int, msPerStep);
    QFETCH(int, max);
    QFETCH(int, shownAtStep);
    FakeClock clock;
    auto bar = makeBar(max, tsNull);
    QVERIFY(!bar->Visible());
    int shownAt = 0;
    for (int step = 1; step <= qMax(max, 5); ++step) {
        clock.now += quint32(msPerStep);
        QVERIFY(bar->DoStep());
        if (bar->Visible() && !shownAt)
            shownAt = step;
    }
    QCOMPARE(shownAt, shownAtStep);
}

void TestProgressBarVx::showRules()
{
    FakeClock clock;
    auto now = makeBar(10, tsTrue);
    QVERIFY(now->Visible());

    auto never = makeBar(10, tsFalse);
    for (int i = 0; i < 10; ++i) {
        clock.now += 1000;
        never->DoStep();
    }
    QVERIFY(!never->Visible());
    never->Show();
    QVERIFY(never->Visible());

    // A new loop on the same controller times its steps afresh.
    auto bar = makeBar(100, tsNull);
    clock.now += 5;
    bar->DoStep();
    bar->InitValue(100, QString(), QString(), false, -1, -1, tsNull);
    QCOMPARE(bar->Position(), 0);
    clock.now += 25;
    bar->DoStep(); // timed here, not against the old loop's step
    QVERIFY(!bar->Visible());
    clock.now += 25;
    bar->DoStep();
    QVERIFY(bar->Visible());

    // Position 0 restarts the timing too.
    auto again = makeBar(100, tsNull);
    clock.now += 1;
    again->DoStep();
    clock.now += 100000;
    again->SetPosition(0);
    again->DoStep();
    clock.now += 1;
    again->DoStep();
    QVERIFY(!again->Visible());
}

void TestProgressBarVx::classMustBeSet()
{
    {
        auto none = ClassScope(nullptr);
        QString message;
        try {
            makeBar(10, tsNull);
        } catch (const EAssertionFailed& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("ProgressBarClass is not set (uProgressBarVx, line 163)"));
    }
    MemoryLog log;
    {
        auto logged = InstallForScope(SetDefaultLog, &log);
        auto base = ClassScope(&ProgressBarClassOf<TProgressBarVx>());
        auto bar = makeBar(3, tsNull);
        QVERIFY(bar->DoStep());
        QCOMPARE(bar->Position(), 1);
    }
    QVERIFY2(log.lines.join(QLatin1Char('\n'))
                 .contains(QStringLiteral("Nahraď TProgressBarVx proměnnou ProgressBarClass")),
        qPrintable(log.lines.join(QLatin1Char('\n'))));
    // An application's own class is made without a warning, and of that class.
    log.lines.clear();
    std::unique_ptr<TProgressBarVx> own;
    {
        auto logged = InstallForScope(SetDefaultLog, &log);
        own = makeBar(3, tsNull);
    }
    QVERIFY(log.lines.isEmpty());
    QVERIFY(dynamic_cast<TTestProgressBar*>(own.get()));
}

void TestProgressBarVx::maxAndPosition()
{
    FakeClock clock;
    auto bar = makeBar(0, tsTrue);
    QCOMPARE(bar->Max(), 0);
    bar->SetMax(8);
    QCOMPARE(bar->Max(), 8);
    for (int i = 0; i < 3; ++i)
        QVERIFY(bar->DoStep());
    QCOMPARE(bar->Position(), 3);
    TSmoothProgressVx* p = bar->ProgressBarForm()->ProgressBar;
    QCOMPARE(p->PercentText(), QStringLiteral("38%")); // 37.5 rounds away from zero
    bar->SetMax(8); // same maximum: position kept
    QCOMPARE(bar->Position(), 3);
    bar->SetMax(16); // a new maximum starts at 0
    QCOMPARE(bar->Position(), 0);
    QCOMPARE(p->PercentText(), QStringLiteral("0%"));
    bar->SetPosition(16);
    QCOMPARE(p->PercentText(), QStringLiteral("100%"));
    bar->SetMax(0);
    QCOMPARE(p->PercentText(), QStringLiteral("0%"));
}

void TestProgressBarVx::header_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("Please wait") << QStringLiteral("Probíhá: Please wait");
    QTest::newRow("has Probíhá") << QStringLiteral("Probíhá načítání") << QStringLiteral("Probíhá načítání");
    QTest::newRow("Probíhá inside") << QStringLiteral("Teď Probíhá výpočet")
                                    << QStringLiteral("Teď Probíhá výpočet");
    QTest::newRow("empty") << QString() << QString();
}

void TestProgressBarVx::header()
{
    QFETCH(QString, label);
    QFETCH(QString, shown);
    auto bar = makeBar(5, tsTrue, false, label);
    TfProgressBarFormVx* form = bar->ProgressBarForm();
    QCOMPARE(form->LabelText(), shown);
    QCOMPARE(form->panelHeader->isVisible(), !shown.isEmpty());
    QCOMPARE(form->labelHeader->text(), shown);
}

void TestProgressBarVx::heightAndCaption()
{
    auto bar = makeBar(5, tsTrue, false, QString());
    TfProgressBarFormVx* form = bar->ProgressBarForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Loading AWB Data"));
    QCOMPARE(form->height(), 86 - 28 - 14);
    bar->SetLabelText(QStringLiteral("x"));
    QCOMPARE(form->height(), 86 - 28);
    bar->SetShowStorno(true);
    QCOMPARE(form->height(), 86);
    QVERIFY(form->btnCancel->isVisible());
    QCOMPARE(form->btnCancel->text(), QStringLiteral("Storno"));
    QCOMPARE(form->width(), 356);

    bar->InitValue(5, QString(), QString(), false, 120, 70, tsTrue);
    QCOMPARE(form->windowTitle(), QStringLiteral("Čekejte prosím"));
    QCOMPARE(form->height(), 86 - 28 - 14);
    QCOMPARE(form->pos(), QPoint(70, 120));
    QVERIFY(form->ExcludeFromCentring());
}

void TestProgressBarVx::cancelByClick()
{
    FakeClock clock;
    auto bar = makeBar(10, tsTrue, true);
    TfProgressBarFormVx* form = bar->ProgressBarForm();
    QVERIFY(bar->DoStep());
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QVERIFY(bar->Storno());
    QVERIFY(!form->isVisible()); // hidden, not freed
    QVERIFY(form->btnCancel->isEnabled());
    clock.now += 1000;
    QVERIFY(!bar->DoStep());
    QVERIFY(!bar->DoStep()); // and stays cancelled
    // A new loop clears it.
    bar->InitValue(10, QString(), QString(), true, -1, -1, tsTrue);
    QVERIFY(!bar->Storno());
    QVERIFY(bar->DoStep());
}

void TestProgressBarVx::escCancels()
{
    auto withRow = makeBar(10, tsTrue, true);
    // Key preview: Esc typed into the window's control reaches the window first.
    QTest::keyClick(withRow->ProgressBarForm()->btnCancel, Qt::Key_Escape);
    QVERIFY(withRow->Storno());

    auto without = makeBar(10, tsTrue, false);
    QTest::keyClick(without->ProgressBarForm()->btnCancel, Qt::Key_Escape);
    QVERIFY(!without->Storno());
    QVERIFY(without->Visible()); // Esc does not close the window
}

// The window manager's close box: Storno when Cancel is offered, else nothing; the loop and
// the painting go on either way, and there is no minimise or maximise box.
void TestProgressBarVx::closeBoxCancelsLikeStorno()
{
    FakeClock clock;
    auto withRow = makeBar(10, tsTrue, true);
    TfProgressBarFormVx* form = withRow->ProgressBarForm();
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(withRow->DoStep());
    form->windowHandle()->close(); // as the window manager's close box does
    QVERIFY(withRow->Storno());
    QVERIFY(!form->isVisible());
    clock.now += 100;
    QVERIFY(!withRow->DoStep());

    auto without = makeBar(10, tsTrue, false);
    TfProgressBarFormVx* plain = without->ProgressBarForm();
    plain->windowHandle()->close();
    QVERIFY(plain->isVisible());
    QVERIFY(!without->Storno());
    clock.now += 100;
    QVERIFY(without->DoStep());
    QVERIFY(plain->isVisible());
}

void TestProgressBarVx::restrictedPump()
{
    FakeClock clock;
    OtherWindow other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    auto bar = makeBar(100, tsTrue, true);
    TfProgressBarFormVx* form = bar->ProgressBarForm();

    // While the loop runs, clicks and closing elsewhere are dropped; painting goes on.
    postClick(other.button);
    QCoreApplication::postEvent(&other, new QCloseEvent);
    other.paints = 0;
    other.update();
    clock.now += 100;
    QVERIFY(bar->DoStep());
    QCOMPARE(other.clicks, 0);
    QVERIFY(other.isVisible());
    QVERIFY(other.paints > 0);

    // The progress window's own Cancel button answers.
    postClick(form->btnCancel);
    clock.now += 100;
    QVERIFY(!bar->DoStep());

    // Outside the loop the other window works as usual again.
    QTest::mouseClick(other.button, Qt::LeftButton);
    QCOMPARE(other.clicks, 1);
}

// Unlike the wait window, the progress window's loop lets a key go down in another window: the
// key acts there, but its character is not typed.
void TestProgressBarVx::restrictedPumpPassesKeyDownsOnly()
{
    FakeClock clock;
    QLineEdit other;
    other.setText(QStringLiteral("abc"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    auto bar = makeBar(100, tsTrue, true);

    const auto queue = [&other](auto f) { QMetaObject::invokeMethod(&other, f, Qt::QueuedConnection); };
    queue([&other] { QTest::keyClick(&other, Qt::Key_Backspace); });
    queue([&other] { QTest::keyClick(&other, Qt::Key_Home); });
    queue([&other] { QTest::keyClick(&other, Qt::Key_Delete); });
    queue([&other] { QTest::keyClicks(&other, QStringLiteral("xy")); });
    clock.now += 100;
    QVERIFY(bar->DoStep());
    QCOMPARE(other.text(), QStringLiteral("b"));
    QCOMPARE(other.cursorPosition(), 0);

    // Outside the loop typing works again.
    QTest::keyClicks(&other, QStringLiteral("a"));
    QCOMPARE(other.text(), QStringLiteral("ab"));
}

void TestProgressBarVx::repaintThrottle()
{
    FakeClock clock;
    auto bar = makeBar(1000, tsTrue, true);
    TfProgressBarFormVx* form = bar->ProgressBarForm();
    clock.now += 100;
    bar->DoStep(); // repaint and pump now; the next 50 ms pass without one
    postClick(form->btnCancel);
    clock.now += 49;
    QVERIFY(bar->DoStep());
    QVERIFY(!bar->Storno());
    clock.now += 1;
    QVERIFY(!bar->DoStep()); // 50 ms: the pump runs and takes the click
}

namespace {
// A controller that lives in a panel of a form.
class TEmbeddedBar : public TProgressBarVx {
public:
    static QWidget* owner;
    static QWidget* panel;

protected:
    void GetEmbedParams(TEmbedParams& Params) override
    {
        Params.Owner = owner;
        Params.Parent = panel;
        Params.Align = alClientVx;
    }
};
QWidget* TEmbeddedBar::owner = nullptr;
QWidget* TEmbeddedBar::panel = nullptr;
} // namespace

void TestProgressBarVx::embedded()
{
    TFormVx host;
    auto* panel = new QWidget(&host);
    TEmbeddedBar::owner = &host;
    TEmbeddedBar::panel = panel;
    auto cls = ClassScope(&ProgressBarClassOf<TEmbeddedBar>());
    {
        FakeClock clock;
        auto bar = makeBar(10, tsTrue, true, QString());
        TfProgressBarFormVx* form = bar->ProgressBarForm();
        QVERIFY(form->IsEmbedded());
        QVERIFY(!form->isWindow());
        QCOMPARE(form->parentWidget(), panel);
        QCOMPARE(form->TypProcessMessages(), tpmProcessMessagesApl);
        // The Cancel row sits beside the bar: no row of its own in the height.
        QCOMPARE(form->height(), 86 - 28 - 14);
        QCOMPARE(panel->height(), form->height());
        QCOMPARE(form->panelBtnCancel->parentWidget(), form);
        // The button fitted to its caption, its margins either side and 5 pixels.
        QCOMPARE(form->panelBtnCancel->width(),
            CaptionTextWidth(QStringLiteral("Storno"), form->btnCancel) + 35 + 2 * 3 + 5);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        QVERIFY(!bar->DoStep());
    }
    // Freeing the controller freed the window inside the panel.
    QVERIFY(panel->findChildren<TfProgressBarFormVx*>().isEmpty());

    // A panel that holds more than the window takes its height all the same.
    new QLabel(QStringLiteral("Status"), panel);
    panel->layout()->addWidget(panel->findChildren<QLabel*>().constFirst());
    panel->setFixedHeight(200);
    auto shared = makeBar(10, tsTrue, true, QString());
    QCOMPARE(panel->height(), shared->ProgressBarForm()->height());
}

void TestProgressBarVx::tableDump()
{
    FakeClock clock;
    clock.autoStep = 30;
    auto source = numberedTable(100);
    auto target = numberedTable(0);
    ShowWatcher watcher;
    TTableDump dump;
    dump.ShowProgressBar = spbNoButton;
    dump.UserTableName = QStringLiteral("AWB");
    dump.Dump(source.get(), target.get());
    QCOMPARE(target->recordCount(), 100);
    QCOMPARE(watcher.shows, 1);
    QCOMPARE(watcher.header,
        QStringLiteral("Probíhá: ") + ResStr(ResVxEnglish::LoadingData) + QStringLiteral(" - AWB"));
    QCOMPARE(watcher.caption, ResStr(ResVxEnglish::PleaseWait));
    QCOMPARE(watcher.max, 100.0);
    // The copier freed its controller and with it the window.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfProgressBarFormVx*>(w));

    // A fast copy opens no window.
    clock.autoStep = 0;
    auto fastTarget = numberedTable(0);
    dump.Dump(source.get(), fastTarget.get());
    QCOMPARE(watcher.shows, 1);

    // Cancel pressed in the copier's window stops the copy.
    clock.autoStep = 30;
    watcher.cancelOnShow = true;
    dump.ShowProgressBar = spbButton;
    auto cancelled = numberedTable(0);
    QVERIFY_THROWS_EXCEPTION(EAbort, dump.Dump(source.get(), cancelled.get()));
    QCOMPARE(watcher.shows, 2);
    QVERIFY(cancelled->recordCount() >= 2);
    QVERIFY(cancelled->recordCount() < 100);
}

void TestProgressBarVx::taskBarSignal()
{
    // Under dbus-run-session (the CTest case "_dbus") the bus must be there.
    const bool busExpected
        = qEnvironmentVariableIsSet("KV_EXPECT_SESSION_BUS") || QDBusConnection::sessionBus().isConnected();
    if (!busExpected) {
        // No session bus: the launcher entry is left alone and nothing fails.
        auto bar = makeBar(4, tsTrue);
        for (int i = 0; i < 4; ++i)
            QVERIFY(bar->DoStep());
        QVERIFY(bar->TaskProgressBar());
        return;
    }
    QDBusConnection listener
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst-listener"));
    QVERIFY(listener.isConnected());
    QVERIFY(listener.connect(QString(), QString(), TWin7TaskProgressBar::LauncherInterface(),
        QStringLiteral("Update"), this, SLOT(onUpdate(QDBusMessage))));
    updates.clear();
    {
        // A short loop leaves the launcher's bar hidden.
        FakeClock clock;
        auto fast = makeBar(100, tsNull);
        for (int i = 0; i < 100; ++i) {
            clock.now += 1;
            QVERIFY(fast->DoStep());
        }
    }
    QTest::qWait(100);
    for (const QDBusMessage& m : updates)
        QVERIFY(!launcherProps(m).value(QStringLiteral("progress-visible")).toBool());
    updates.clear();
    {
        FakeClock clock;
        auto bar = makeBar(4, tsTrue);
        QVERIFY(bar->TaskProgressBar()->Available());
        for (int i = 0; i < 4; ++i) {
            clock.now += 100;
            QVERIFY(bar->DoStep());
        }
        QTRY_VERIFY(!updates.isEmpty()
            && launcherProps(updates.last()).value(QStringLiteral("progress"), -1.0).toDouble() == 1.0);
    }
    // Freeing the controller hides the launcher's bar.
    QTRY_VERIFY(!launcherProps(updates.last()).value(QStringLiteral("progress-visible"), true).toBool());

    // The values the launcher shows: those sent while its bar is visible.
    bool visible = false;
    bool sawVisible = false;
    QList<double> progress;
    for (const QDBusMessage& m : updates) {
        QCOMPARE(m.path(), TWin7TaskProgressBar::LauncherObjectPath());
        QVERIFY(m.path().startsWith(QStringLiteral("/com/canonical/unity/launcherentry/")));
        QCOMPARE(m.member(), QStringLiteral("Update"));
        QCOMPARE(m.arguments().value(0).toString(), TWin7TaskProgressBar::LauncherAppUri());
        const QVariantMap props = launcherProps(m);
        if (props.contains(QStringLiteral("progress-visible"))) {
            visible = props.value(QStringLiteral("progress-visible")).toBool();
            sawVisible = sawVisible || visible;
        }
        if (visible && props.contains(QStringLiteral("progress")))
            progress << props.value(QStringLiteral("progress")).toDouble();
    }
    QVERIFY(sawVisible);
    QCOMPARE(progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    QDBusConnection::disconnectFromBus(QStringLiteral("tst-listener"));
}

void TestProgressBarVx::quitEndsLoop()
{
    // Last: the application stays marked as terminating.
    FakeClock clock;
    auto bar = makeBar(10, tsTrue);
    QVERIFY(bar->DoStep());
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    clock.now += 100;
    QVERIFY(!bar->DoStep());
    QVERIFY(ApplicationObject::instance()->terminated());
}

KV_APPLICATION_OBJECT_TEST_MAIN(TestProgressBarVx)
#include "tst_uProgressBarVx.moc"
