// Unhandled exceptions: the application object's routing, the handler base and the exception
// report dialog.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "SysUtilsVx.h"
#include "uExceptDlgVx.h"
#include "uExceptionHandlerVx.h"
#include "uFormVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbCheckBox.h"
#include "gui/DbLineEdit.h"
#include "gui/MailHandoff.h"
#include "gui/UrlOpener.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QThread>
#include <QUrlQuery>
#include <stdexcept>

namespace {

// Throws exceptions from event handlers, guarded slots, key hooks, field callbacks and worker
// threads, and checks where they surface: in a registered event, a message box or the report
// dialog. Thrower raises them inside Qt's event delivery and EventRecorder collects what the
// application object routes. DialogRunner answers report dialogs, DialogAnswerer the plain message
// boxes. Answers must be prepared before the throw, because those displays are modal. Registered
// events, DebugInfoList and the report settings are global state, so the tests clean up behind
// them, and the last two depend on their order.
const QEvent::Type ThrowEvent = QEvent::Type(QEvent::User + 1);

// An object whose event handler runs an action that may throw.
class Thrower : public QObject {
public:
    // Called without a check, so it must be set before fire(); an empty std::function would itself
    // throw std::bad_function_call and distort the test.
    std::function<void()> action;
    bool event(QEvent* e) override
    {
        // Other events still go to QObject, which needs them for its own work such as deferred
        // deletion and timers.
        if (e->type() != ThrowEvent)
            return QObject::event(e);
        action();
        return true;
    }
    // sendEvent() delivers synchronously through the application's notify(), so the exception has
    // been routed by the time fire() returns and a test can check the result on the next line. The
    // event may live on the stack because sendEvent() takes no ownership.
    void fire()
    {
        QEvent e(ThrowEvent);
        QCoreApplication::sendEvent(this, &e);
    }
};

// Holds copies of the texts, because the exception is gone once its handling ends. The sender is
// kept for pointer comparison.
struct Seen {
    QObject* sender = nullptr;
    QString className;
    QString message;
};

// Records what reaches the application object's exception event.
struct EventRecorder {
    QList<Seen> seen;
    // Registers under its own address, which is also the key for removal. The callback captures
    // this, so the recorder must stay at one address and outlive the registration.
    EventRecorder()
    {
        ApplicationObject::instance()->setExceptionEvents(this,
            [this](QObject* s, const Exception& e) {
                seen.append({s, e.className(), e.message()});
            },
            {});
    }
    // Takes away the registration made under this key, so that no callback into a dead recorder
    // remains and later tests can reach the default display again.
    ~EventRecorder() { ApplicationObject::instance()->clearExceptionEvents(this); }
};

// The exception dialogs shown while it lives, answered by an action (default: OK).
struct DialogRunner {
    int shown = 0;
    // Runs while ShowException() is still waiting in the modal dialog. Whatever a test wants to
    // check afterwards must be copied out here.
    std::function<void(TfExceptDlgVx&)> action;
    // Declared last on purpose: the callback uses shown and action, so they must be constructed
    // before the scope and destroyed after it.
    TModalRunnerScope scope{[this](TFormVx& form) {
        ++shown;
        auto* dlg = qobject_cast<TfExceptDlgVx*>(&form);
        QVERIFY(dlg);
        // The report is built once the window is on the screen.
        QTRY_VERIFY(dlg->OkBtn->isEnabled());
        if (action)
            action(*dlg);
        // The action may have closed the dialog already. Otherwise OK is clicked here so that the
        // modal call returns to the test.
        if (dlg->isVisible())
            dlg->OkBtn->click();
    }};
};

// Must not be inlined: the details test looks for this function's name in the stack trace, and an
// inlined body might have no frame of its own.
[[noreturn]] Q_NEVER_INLINE void ThrowFromReportedFunction()
{
    throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
}

} // namespace

class tst_uExceptionHandlerVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and data row. The list is global, and the mail
    // test compares the whole debug block, so leftovers would break it.
    void init() { DebugInfoList.clear(); }

    void escapingExceptionsReachTheEvent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("message");
        QTest::newRow("Exception") << 0 << QStringLiteral("EConvertError") << QStringLiteral("bad number");
        QTest::newRow("std::exception")
            << 1 << QStringLiteral("std::runtime_error") << QStringLiteral("runtime");
        // A thrown int carries no text, so the type name serves as the class name and a fixed
        // message stands in.
        QTest::newRow("anything") << 2 << QStringLiteral("int") << QStringLiteral("Unknown exception");
    }

    void escapingExceptionsReachTheEvent()
    {
        QFETCH(int, kind);
        QFETCH(QString, className);
        QFETCH(QString, message);
        EventRecorder rec;
        Thrower t;
        // The three kinds cover the library's own exception class, a standard one and a value of
        // no class at all; kind 2 falls through both conditions to throw 42.
        t.action = [kind] {
            if (kind == 0)
                throw EConvertError(QStringLiteral("bad number"));
            if (kind == 1)
                throw std::runtime_error("runtime");
            throw 42;
        };
        // Returning normally is part of the test: had the exception not been stopped during
        // delivery, it would leave the test function here.
        t.fire();
        QCOMPARE(rec.seen.size(), 1);
        QCOMPARE(rec.seen[0].sender, &t);
        QCOMPARE(rec.seen[0].className, className);
        QCOMPARE(rec.seen[0].message, message);
    }

    void abortsAreDropped()
    {
        EventRecorder rec;
        Thrower t;
        // Abort() cancels silently by exception. It has to be caught like the others but must not
        // be reported.
        t.action = [] { Abort(); };
        t.fire();
        QVERIFY(rec.seen.isEmpty());
    }

    void withoutEventsTheDefaultDisplayShowsTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full stop added") << QStringLiteral("Disk full") << QStringLiteral("Disk full.");
        QTest::newRow("full stop kept") << QStringLiteral("Done.") << QStringLiteral("Done.");
    }

    void withoutEventsTheDefaultDisplayShowsTheMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // A registration left by an earlier test would take the exception away from the default
        // display, and the prepared answer would never be used.
        QVERIFY(!ApplicationObject::instance()->hasExceptionEvents());
        DialogAnswerer dlg;
        // The message box blocks inside fire(), so its answer has to be waiting beforehand. For
        // "Disk full" the expected text is "Disk full.", while "Done." stays as it is.
        dlg.answer(shown, QStringLiteral("OK"));
        Thrower t;
        t.action = [message] { throw EInOutError(message); };
        t.fire();
        QVERIFY(dlg.done());
        QCOMPARE(dlg.last().text, shown);
        QCOMPARE(dlg.last().title, QStringLiteral("KavrelTest"));
    }

    void guardedSlotShowsTheErrorAndTheButtonWorksOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::newRow("Exception") << 0 << QStringLiteral("EConvertError");
        QTest::newRow("std::exception") << 1 << QStringLiteral("std::runtime_error");
        QTest::newRow("abort") << 2 << QString();
    }

    void guardedSlotShowsTheErrorAndTheButtonWorksOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, className);
        EventRecorder rec;
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("Go"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        int slotEnds = 0;
        QObject::connect(button, &QPushButton::clicked, &window, [&] {
            ++clicks;
            // Guarded() catches in the slot's own frame, so the exception never unwinds through
            // Qt's mouse handling. The second argument is reported as the sender.
            Guarded(
                [&] {
                    // The first click alone throws; the second one checks that the button still
                    // works after the error.
                    if (clicks > 1)
                        return;
                    if (kind == 0)
                        throw EConvertError(QStringLiteral("bad number"));
                    if (kind == 1)
                        throw std::runtime_error("runtime");
                    // Kind 2 ends here: the abort is swallowed and no event is recorded, which is
                    // why its row has an empty class name.
                    Abort();
                },
                button);
            // The exception stopped in our own frame: the slot runs to its end.
            ++slotEnds;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(slotEnds, 1);
        if (className.isEmpty()) {
            QVERIFY(rec.seen.isEmpty());
        } else {
            QCOMPARE(rec.seen.size(), 1);
            QCOMPARE(rec.seen[0].sender, button);
            QCOMPARE(rec.seen[0].className, className);
        }
        // Qt finished the click: the button is up and clicks again.
        QVERIFY(!button->isDown());
        QCOMPARE(QApplication::mouseButtons(), Qt::NoButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(slotEnds, 2);
        // The second click succeeded, so the count stays at 1 for the error rows and at 0 for the
        // abort row.
        QCOMPARE(rec.seen.size(), className.isEmpty() ? 0 : 1);
    }

    void guardedWithoutEventsShowsTheMessage()
    {
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Disk full."), QStringLiteral("OK"));
        // The result tells the caller how the action ended: false after an exception, true when it
        // ran through. Here no sender is passed.
        QVERIFY(!Guarded([] { throw EInOutError(QStringLiteral("Disk full")); }));
        QVERIFY(dlg.done());
        QVERIFY(Guarded([] {}));
    }

    void formKeyHookErrorIsShownAndTheKeyConsumed()
    {
        EventRecorder rec;
        TFormVx form;
        auto* edit = new QLineEdit(&form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(edit);
        // With key preview on, the form's hook sees the key before the focused edit does.
        form.SetKeyPreview(true);
        QList<int> seen;
        form.OnKeyDown = [&](TFormVx&, int& key, Qt::KeyboardModifiers) {
            seen << key;
            if (key == Qt::Key_F5)
                throw EConvertError(QStringLiteral("hook failed"));
        };
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
        // Focus arrives asynchronously after the window is activated, so the test waits for it
        // before sending keys.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edit, 10000);
        QTest::keyClick(edit, Qt::Key_F5);
        QCOMPARE(rec.seen.size(), 1);
        QCOMPARE(rec.seen[0].sender, &form);
        QCOMPARE(rec.seen[0].message, QStringLiteral("hook failed"));
        // The form goes on handling keys, and the edit gets what the hook leaves.
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        // A count of exactly 1 shows that the failed F5 was not delivered to the hook a second
        // time. The list may also hold the keys typed afterwards.
        QCOMPARE(seen.count(Qt::Key_F5), 1);
        QCOMPARE(rec.seen.size(), 1);
    }

    void platformControlErrorsReachTheEvent_data()
    {
        QTest::addColumn<bool>("checkBox");
        QTest::newRow("Esc in an edit: shown from the key handler") << false;
        QTest::newRow("Space on a check box: shown after the click") << true;
    }

    void platformControlErrorsReachTheEvent()
    {
        // The data-aware controls sit below this library; the application object installs
        // the display their handlers' errors go to, and it names the control, not the event
        // loop that notify() would see.
        QFETCH(bool, checkBox);
        EventRecorder rec;
        MemTable table;
        FieldDef def;
        def.name = QStringLiteral("Name");
        def.type = ftString;
        def.size = 10;
        table.setFieldDefs({def});
        table.open();
        table.appendRecord({Value("Alpha")});
        DataSource source;
        source.setDataSet(&table);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new DbLineEdit;
        auto* check = new DbCheckBox(QStringLiteral("Alpha"));
        // Both controls are bound to the same field. The list type is spelled out because the two
        // pointer types differ and share DbControl as the base used here.
        for (DbControl* control : std::initializer_list<DbControl*>{edit, check}) {
            control->setDataSource(&source);
            control->setDataField(QStringLiteral("Name"));
        }
        // The single record holds "Alpha", the same text as the checked value, so pressing Space
        // changes the value and leads to validation.
        check->setValueChecked(QStringLiteral("Alpha"));
        layout->addWidget(edit);
        layout->addWidget(check);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The check box pointer is cast so that both branches have the common type QWidget*, which
        // the focus and sender comparisons need.
        QWidget* control = checkBox ? static_cast<QWidget*>(check) : edit;
        control->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control, 10000);
        Field* field = table.fieldByName(QStringLiteral("Name"));
        if (checkBox) {
            // Set only now, after the record has been appended, so that filling the table is not
            // refused.
            field->onValidate = [](Field&) { throw EConvertError(QStringLiteral("refused")); };
            QTest::keyClick(check, Qt::Key_Space);
        } else {
            // Typing first gives Esc a change to undo. The callback is installed after the typing,
            // so the recorded error comes from Esc fetching the field's text again.
            QTest::keyClicks(edit, QStringLiteral("x"));
            field->onGetText = [](Field&, QString&, bool) { throw EConvertError(QStringLiteral("refused")); };
            QTest::keyClick(edit, Qt::Key_Escape);
        }
        // The check box error is shown after the click, not during it, so the event loop has to
        // run before the record appears.
        QTRY_COMPARE_WITH_TIMEOUT(rec.seen.size(), 1, 10000);
        QCOMPARE(rec.seen[0].sender, control);
        QCOMPARE(rec.seen[0].message, QStringLiteral("refused"));
        // The callbacks would otherwise still throw if the controls or the table used the field
        // again while being destroyed.
        field->onGetText = nullptr;
        field->onValidate = nullptr;
    }

    // Two handlers overlap and the older one goes first. Its destructor must leave the second
    // registration in place; the events are gone only when the second handler is destroyed too.
    void aHandlerRemovesOnlyItsOwnEvents()
    {
        auto first = std::make_unique<TExceptionHandlerVx>(false);
        auto second = std::make_unique<TExceptionHandlerVx>(false);
        first.reset();
        QVERIFY(ApplicationObject::instance()->hasExceptionEvents());
        second.reset();
        QVERIFY(!ApplicationObject::instance()->hasExceptionEvents());
    }

    void handlerSetsReportDefaults()
    {
        // Both settings start with values other than the expected ones, so the comparisons below
        // prove that the constructor replaced them.
        ReportOptions = 1;
        ReportRecipient = QStringLiteral("old@example.com");
        TExceptionHandlerVx h(false);
        QCOMPARE(ReportOptions, uint8_t(11));
        QCOMPARE(ReportRecipient, QString::fromUtf8(TApplicationVx::EmailChyba()));
        QVERIFY(h.FDisplayExceptions);
    }

    // Constructed with false, the handler shows the message and stops there: no clean-up runs and
    // the application is not terminated. terminateOnErrorRunsCleanUpAndEnds() covers the opposite
    // case.
    void handlerWithoutTerminateShowsAndGoesOn()
    {
        TExceptionHandlerVx h(false);
        int cleanUps = 0;
        h.FCleanUpProc = [&cleanUps] { ++cleanUps; };
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Broken."), QStringLiteral("OK"));
        Thrower t;
        t.action = [] { throw ERangeError(QStringLiteral("Broken")); };
        t.fire();
        QVERIFY(dlg.done());
        QCOMPARE(cleanUps, 0);
        QVERIFY(!ApplicationObject::instance()->terminated());
    }

    void workerThreadExceptionsReachTheUserInterfaceThread()
    {
        TExceptionHandlerVx h(false);
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("in worker."), QStringLiteral("OK"));
        ThreadIdVx worker = 0;
        std::unique_ptr<QThread> thread(QThread::create([&worker] {
            worker = CurrentThreadIdVx();
            try {
                throw EConvertError(QStringLiteral("in worker"));
            } catch (...) {
                // No exception is passed, so the call must stand inside the catch block, where the
                // current exception is still available.
                HandOverThreadException(QStringLiteral("Worker"));
            }
        }));
        thread->start();
        // This blocks the user interface thread, so the message box cannot be served yet. The
        // worker finishing within the five seconds shows that the hand-over does not wait for the
        // user's answer. It also makes reading worker below free of a data race.
        QVERIFY(thread->wait(5000));
        QVERIFY(worker != CurrentThreadIdVx());
        // QTRY_COMPARE runs the event loop, which lets the handed-over exception reach this thread
        // and be displayed.
        QTRY_COMPARE(dlg.shown().size(), 1);
        QVERIFY(dlg.done());
    }

    // A thread made by the library hands its escaping exception over by itself.
    void debugThreadExceptionsAreTakenOver()
    {
        TExceptionHandlerVx h(false);
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("escaped."), QStringLiteral("OK"));
        // The function has no try block. In a plain thread an escaping exception would end the
        // process; here the thread's own wrapper must catch it.
        std::unique_ptr<QThread> thread = CreateDebugThreadVx(
            QStringLiteral("Loader"), [] { throw EConvertError(QStringLiteral("escaped")); });
        thread->start();
        QVERIFY(thread->wait(5000));
        QTRY_COMPARE(dlg.shown().size(), 1);
        QVERIFY(dlg.done());
    }

    void messageGetsOneFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QStringLiteral("Out of paper") << QStringLiteral("Out of paper.");
        QTest::newRow("one") << QStringLiteral("Out of paper.") << QStringLiteral("Out of paper.");
        // Trailing line breaks are cut before the full stop is added; otherwise it would land on a
        // line of its own.
        QTest::newRow("CR LF") << QStringLiteral("Out of paper\r\n") << QStringLiteral("Out of paper.");
        // A lone LF inside the text becomes CR LF, and the stop goes after the last line only.
        QTest::newRow("lines") << QStringLiteral("First\nsecond") << QStringLiteral("First\r\nsecond.");
    }

    void messageGetsOneFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        DialogRunner runner;
        QString log;
        TfExceptDlgVx::ShowException(EInOutError(message), nullptr, log);
        QCOMPARE(runner.shown, 1);
        // The log opens with the finished message followed by a blank line, so the match also
        // proves that no second full stop was added.
        QVERIFY2(log.startsWith(shown + QStringLiteral("\r\n\r\n")), qPrintable(log));
        // The global dialog pointer must be null again after closing, so nobody can reach a
        // destroyed window through it.
        QCOMPARE(TfExceptDlgVx::ExceptDlg(), nullptr);
    }

    void detailsHoldClassStackSystemAndControls()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("EditAmount"));
        window.show();
        window.activateWindow();
        edit->setFocus();
        // The report lists the active controls, so the edit must really have the focus before the
        // exception is shown.
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        DialogRunner runner;
        QString details;
        QStringList report;
        runner.action = [&](TfExceptDlgVx& dlg) {
            details = dlg.DetailsMemo->toPlainText();
            report = dlg.Report();
            QVERIFY(dlg.SendBtn->isEnabled());
        };
        QString log;
        try {
            // Thrown for real, not merely constructed as in the neighbouring tests, so that the
            // address and the stack belong to the function searched for below.
            ThrowFromReportedFunction();
        } catch (const Exception& e) {
            TfExceptDlgVx::ShowException(e, nullptr, log);
        }
        QCOMPARE(runner.shown, 1);
        // Without a thread the header names the address the exception was raised at.
        const QStringList header = details.split(QLatin1Char('\n')).mid(0, 3);
        QCOMPARE(header.value(0), QStringLiteral("Exception class: EConvertError"));
        // Sixteen hexadecimal digits are a full 64-bit address. The pattern alone would also
        // accept all zeros, so that case is ruled out separately.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^Address: [0-9A-F]{16}$")).match(header.value(1)).hasMatch()
                && header.value(1) != QStringLiteral("Address: 0000000000000000"),
            qPrintable(header.value(1)));
        QCOMPARE(header.value(2), QString(78, QLatin1Char('-')));
        QVERIFY2(details.contains(QLatin1String("ThrowFromReportedFunction")), qPrintable(details));
        QVERIFY2(details.contains(QLatin1String("System           : ")), qPrintable(details));
        QVERIFY2(details.contains(QLatin1String("Hierarchy of active controls:")), qPrintable(details));
        QVERIFY2(details.contains(QLatin1String("EditAmount")), qPrintable(details));
        // The log holds the message and the report, not the header lines.
        QCOMPARE(log,
            QStringLiteral("'x' is not a valid integer value.\r\n\r\n") + report.join(QStringLiteral("\r\n"))
                + QStringLiteral("\r\n"));
    }

    void secondExceptionWhileShowingIsNotShown()
    {
        DialogRunner runner;
        // Starts non-empty so that the final comparison can tell a log that was cleared from one
        // that was not touched.
        QString innerLog = QStringLiteral("untouched");
        runner.action = [&](TfExceptDlgVx&) {
            // Called from within the open dialog. It must return without opening a second one, so
            // the counter stays at 1.
            TfExceptDlgVx::ShowException(EConvertError(QStringLiteral("second")), nullptr, innerLog);
        };
        TfExceptDlgVx::ShowException(EConvertError(QStringLiteral("first")));
        QCOMPARE(runner.shown, 1);
        QCOMPARE(innerLog, QString());
    }

    void ctrlCCopiesMessageAndReport()
    {
        DialogRunner runner;
        QString expected;
        runner.action = [&](TfExceptDlgVx& dlg) {
            QGuiApplication::clipboard()->clear();
            // The key is sent to a child button, so the shortcut has to work although the dialog
            // itself is not the receiver. Clearing the clipboard first rules out a stale match.
            QTest::keyClick(dlg.DetailsBtn, Qt::Key_C, Qt::ControlModifier);
            expected = dlg.ReportAsText();
        };
        TfExceptDlgVx::ShowException(EConvertError(QStringLiteral("Copy me")));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(expected.startsWith(QStringLiteral("Copy me.\r\n\r\n")));
    }

    void detailsButtonOpensAndClosesTheDetails()
    {
        DialogRunner runner;
        runner.action = [](TfExceptDlgVx& dlg) {
            QCOMPARE(dlg.DetailsBtn->text(), QStringLiteral("Detaily >>"));
            QVERIFY(!dlg.DetailsMemo->isVisible());
            const int closed = dlg.height();
            // Equal minimum and maximum heights keep the user from resizing the closed dialog.
            QCOMPARE(dlg.minimumHeight(), closed);
            QCOMPARE(dlg.maximumHeight(), closed);
            dlg.DetailsBtn->click();
            QCOMPARE(dlg.DetailsBtn->text(), QStringLiteral("<< Detaily"));
            QVERIFY(dlg.DetailsMemo->isVisible() && dlg.DetailsMemo->isEnabled());
            // Opening sets the minimum 100 above the closed height and makes the window taller
            // than that. If it was 200 closed, the minimum becomes 300 and the height must exceed
            // 300.
            QCOMPARE(dlg.minimumHeight(), closed + 100);
            QVERIFY(dlg.height() > closed + 100);
            dlg.DetailsBtn->click();
            QCOMPARE(dlg.DetailsBtn->text(), QStringLiteral("Detaily >>"));
            // Closing has to restore the exact old height; a difference would make the dialog grow
            // or shrink with each toggle.
            QCOMPARE(dlg.height(), closed);
            QVERIFY(!dlg.DetailsMemo->isEnabled());
        };
        TfExceptDlgVx::ShowException(EConvertError(QStringLiteral("Details")));
        QCOMPARE(runner.shown, 1);
    }

    void longMessageGetsAScrollBar_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrollBar");
        QTest::newRow("one line") << 1 << false;
        // The message area grows with the text up to half the screen and scrolls beyond.
        QTest::newRow("thirty lines, shown whole") << 30 << false;
        QTest::newRow("three hundred lines") << 300 << true;
    }

    void longMessageGetsAScrollBar()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrollBar);
        DialogRunner runner;
        // Starts with a policy that neither outcome expects, so the test fails if the action never
        // runs.
        Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
        runner.action = [&policy](TfExceptDlgVx& dlg) { policy = dlg.TextLabel->verticalScrollBarPolicy(); };
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(QStringLiteral("Line %1").arg(i));
        TfExceptDlgVx::ShowException(EConvertError(text.join(QStringLiteral("\r\n"))));
        QCOMPARE(policy, scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }

    void installedHandlerShowsANestedExceptionAsAMessageBox()
    {
        DialogRunner runner;
        // Two helpers are needed because the outer exception opens the report dialog while the
        // nested one opens a message box.
        DialogAnswerer boxes;
        boxes.answer(QStringLiteral("nested."), QStringLiteral("OK"));
        runner.action = [&runner](TfExceptDlgVx&) {
            // The action runs again for the exception named "next". Without this condition it
            // would raise another nested one, for which no answer is prepared.
            if (runner.shown == 1)
                TfExceptDlgVx::ExceptionHandler(nullptr, EConvertError(QStringLiteral("nested")));
        };
        // Unlike ShowException(), which drops a second exception while the dialog is open, this
        // entry point falls back to a message box.
        TfExceptDlgVx::ExceptionHandler(nullptr, EConvertError(QStringLiteral("outer")));
        QCOMPARE(runner.shown, 1);
        QVERIFY(boxes.done());
        // The guard is down again: the next exception opens the dialog.
        TfExceptDlgVx::ExceptionHandler(nullptr, EConvertError(QStringLiteral("next")));
        QCOMPARE(runner.shown, 2);
    }

    void sendMailsTheReportWithDebugInfo()
    {
        ReportRecipient = QStringLiteral("support@example.com");
        AddDebugInfo(QStringLiteral("SELECT 1"));
        // The characters #, &, % and + have special meanings in a URL. They would cut or alter the
        // text if the mail went out as a link without proper encoding.
        AddDebugInfo(QStringLiteral("SELECT * FROM awb WHERE no = '#1 & 2%+'"));
        // Collects from both providers below, so the check for one entry holds whichever way the
        // mail leaves and also catches a report sent twice.
        QList<MailMessage> mails;
        // The previous provider is returned and put back after the dialog closes. Returning true
        // from the replacement reports success.
        const auto mailScope = MailHandoff::setProvider([&mails](const MailMessage& m) {
            mails.append(m);
            return true;
        });
        const auto urlScope = UrlOpener::setProvider([&mails](const QUrl& url) {
            const QUrlQuery q(url);
            // Turns the link back into recipient, subject and body with all escapes decoded, so
            // both ways can be compared with the same expected text.
            mails.append({url.path(), q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), {}});
            return true;
        });
        DialogRunner runner;
        QString report;
        runner.action = [&](TfExceptDlgVx& dlg) {
            // Taken before the click, while the dialog is certainly still there.
            report = dlg.ReportAsText();
            dlg.SendBtn->click();
        };
        TfExceptDlgVx::ShowException(EConvertError(QStringLiteral("Send me")));
        MailHandoff::setProvider(mailScope);
        UrlOpener::setProvider(urlScope);
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].recipient, QStringLiteral("support@example.com"));
        QCOMPARE(mails[0].subject, QStringLiteral("Bugreport"));
        // The body is the report followed by the debug entries in the order they were added, with
        // each entry ending in CR LF.
        QCOMPARE(mails[0].body,
            report
                + QStringLiteral("\r\nDebug info:\r\nSELECT 1\r\n"
                                 "SELECT * FROM awb WHERE no = '#1 & 2%+'\r\n"));
        QVERIFY(DebugInfoList.isEmpty()); // emptied when the dialog closed
    }

    // Last: the application stays terminated.
    void terminateOnErrorRunsCleanUpAndEnds()
    {
        // With true, the message is still shown first; then the clean-up runs once and the
        // application is marked as terminated. That state lives in the application object and
        // outlasts this handler.
        TExceptionHandlerVx h(true);
        int cleanUps = 0;
        h.FCleanUpProc = [&cleanUps] { ++cleanUps; };
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Fatal."), QStringLiteral("OK"));
        Thrower t;
        t.action = [] { throw ERangeError(QStringLiteral("Fatal")); };
        t.fire();
        QVERIFY(dlg.done());
        QCOMPARE(cleanUps, 1);
        QVERIFY(ApplicationObject::instance()->terminated());
    }

    void whileTerminatingTheDialogIsNotShown()
    {
        // Relies on the test above having run: Qt Test executes the slots in the order of their
        // declaration, so this one must stay behind it.
        QVERIFY(ApplicationObject::instance()->terminated());
        DialogRunner runner;
        QString log;
        TfExceptDlgVx::ShowException(EConvertError(QStringLiteral("Late")), nullptr, log);
        // No dialog appears, yet the log is still filled, so a late exception leaves a trace for
        // the caller.
        QCOMPARE(runner.shown, 0);
        QVERIFY(log.startsWith(QStringLiteral("Late.\r\n\r\n")));
    }
};

// The moc output has to be included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
KV_APPLICATION_OBJECT_TEST_MAIN(tst_uExceptionHandlerVx)
#include "tst_uExceptionHandlerVx.moc"
