// The application's display of unhandled exceptions and the bug report.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "ModalKeys.h"
#include "ProgramFolderFixture.h"
#include "SeamScope.h"
#include "SysUtilsVx.h"
#include "UserDlg.h"
#include "uAwbSpol.h"
#include "uExceptDlgAWB.h"
#include "uExceptDlgVxState.h"
#include "uExceptionHandler.h"
#include "uInputChyba.h"
#include "uTab.h"
#include "gui/MailHandoff.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

namespace {

// Drives the display of unhandled exceptions from the throw to what the user sees: silence, a
// message box, or a report dialog whose Send button leads through a description form to the mail
// program. Exceptions start in a widget's event handler, in a worker thread, or are passed
// straight to the display functions. Scripted answerers stand in for the user and the mail
// program, recording what opened and what was sent. Callbacks copy what they need while a dialog
// is open, and the tests compare it after the display returns. All tests share one program folder,
// one settings object and one exception handler, created in that order.
const QEvent::Type ThrowEvent = QEvent::Type(QEvent::User + 1);

// A widget whose event handler throws what it is given.
class Thrower : public QWidget {
public:
    // Must be set before fire(), since calling an empty std::function throws
    // std::bad_function_call, which would be displayed in place of the intended exception.
    std::function<void()> action;
    bool event(QEvent* e) override
    {
        if (e->type() != ThrowEvent)
            return QWidget::event(e);
        action();
        return true;
    }
    void fire()
    {
        // sendEvent delivers synchronously and does not take ownership, so the event can live on
        // the stack. The action has run and its exception has been displayed by the time fire()
        // returns, which lets the tests check their results on the next line.
        QEvent e(ThrowEvent);
        QCoreApplication::sendEvent(this, &e);
    }
};

// Answers the modal forms: the exception dialog (default: OK) and the bug-report dialog
// (default: Cancel).
struct Forms {
    // Class names in the order the forms opened. A form is entered before its callback runs, so a
    // bug report opened from inside onException comes second.
    QList<QString> classes;
    std::function<void(TfExceptDlgAWB&)> onException;
    std::function<void(TfInputChyba&)> onBugReport;
    // The lambda holds this, so a Forms object must stay where it was created. The scope is
    // declared last and is therefore destroyed first, while the list and the callbacks it uses
    // still exist.
    TModalRunnerScope scope{[this](TFormVx& form) {
        classes.append(QString::fromLatin1(form.metaObject()->className()));
        if (auto* dlg = qobject_cast<TfExceptDlgAWB*>(&form)) {
            // click() on a disabled button does nothing, so the runner waits for OK to become
            // enabled before it or a callback uses the dialog.
            QTRY_VERIFY(dlg->OkBtn->isEnabled());
            if (onException)
                onException(*dlg);
            // A callback may already have closed the dialog, as a successful Send does; OK is
            // clicked only if it is still open.
            if (dlg->isVisible())
                dlg->OkBtn->click();
        } else if (auto* input = qobject_cast<TfInputChyba*>(&form)) {
            if (onBugReport)
                onBugReport(*input);
            if (input->isVisible())
                input->btnClose->click();
        }
    }};
};

// Catches the mails handed to the mail program.
struct MailCatcher {
    QList<MailMessage> mails;
    bool accept = true;
    // Declared last for the same reason as the scope in Forms: it goes before the list it appends
    // to. Returning accept as false plays a mail program that refuses the message, which is still
    // recorded.
    SeamScope provider = InstallForScope(MailHandoff::setProvider, [this](const MailMessage& m) {
        mails.append(m);
        return accept;
    });
};

// Kept out of line so that it has a stack frame of its own; a test looks for this function's name
// in the report's details.
[[noreturn]] Q_NEVER_INLINE void ThrowFromPrintButton()
{
    throw ERangeError(QStringLiteral("List index out of bounds (3)"));
}

} // namespace

class tst_ExceptionDisplay : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<TTab> m_tab;
    // Destroyed before the settings object, and the folder goes last, as the settings were read
    // from it.
    std::unique_ptr<TExceptionHandler> m_handler;

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = std::make_unique<ProgramFolderFixture>();
        // The file has to exist before TTab is built and ReadIni() runs. Both values return in the
        // mail test: the address as recipient, the company name, with its ampersand unchanged, as
        // the last line of the body.
        m_folder->writeFile(QStringLiteral("KavrelApp.ini"),
            "[setApp]\r\nagent_company=ACME Freight & Co.\r\nsupport_email=support@example.com\r\n");
        m_tab = std::make_unique<TTab>(nullptr, m_folder->path());
        m_handler = std::make_unique<TExceptionHandler>(false);
        m_tab->ReadIni(); // the handler's creation reset the recipient
    }

    void cleanupTestCase()
    {
        m_handler.reset();
        m_tab.reset();
    }

    // Abort() raises an exception that means "stop quietly", so neither a form nor a message box
    // may appear.
    void abortShowsNothing()
    {
        DialogAnswerer boxes;
        Forms forms;
        Thrower t;
        t.action = [] { Abort(); };
        t.fire();
        QVERIFY(forms.classes.isEmpty());
        QVERIFY(boxes.done());
        QVERIFY(boxes.shown().isEmpty());
    }

    void userErrorIsAMessageBoxWithItsIcon()
    {
        DialogAnswerer boxes;
        QImage icon;
        // The icon has to be copied while the box is open, because its labels are gone once it is
        // answered. Labels without a pixmap, such as the one with the text, are skipped.
        boxes.onShow([&icon](const DialogInfo& info) {
            for (const QLabel* l : info.window->findChildren<QLabel*>())
                if (!l->pixmap().isNull())
                    icon = l->pixmap().toImage();
        });
        boxes.answer(QStringLiteral("The AWB number is not valid"), QStringLiteral("OK"));
        Forms forms;
        Thrower t;
        t.action = [] { RaiseErrorVx(QStringLiteral("The AWB number is not valid"), IkonaWarning); };
        t.fire();
        QVERIFY(boxes.done());
        QVERIFY(forms.classes.isEmpty());
        QCOMPARE(icon, TUserDlg::SystemIconPixmap(icWarning).toImage());
        QCOMPARE(boxes.last().text, QStringLiteral("The AWB number is not valid"));
    }

    void otherExceptionsOpenTheReportDialog()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("fAwb"));
        auto* edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("EditWeight"));
        // The window owns the thrower through setParent() and deletes it together with the edit.
        Thrower* t = new Thrower;
        t->setParent(&window);
        window.show();
        window.activateWindow();
        edit->setFocus();
        // The report lists the active controls at the time of the exception, so the edit must
        // really have the focus before the throw, or "EditWeight" would be missing from the
        // details.
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        Forms forms;
        QString message, details;
        forms.onException = [&](TfExceptDlgAWB& dlg) {
            message = dlg.TextLabel->toPlainText();
            dlg.DetailsBtn->click();
            details = dlg.DetailsMemo->toPlainText();
            // A failing check in here leaves only this callback; Forms then still closes the
            // dialog, so the test ends instead of hanging.
            QCOMPARE(dlg.Label1->text(),
                QStringLiteral("The application encountered a problem. Please click 'Send' to send a bug "
                               "report to the software vendor. Your personal data will not be sent."));
            QCOMPARE(dlg.SendBtn->text(), QStringLiteral("&Send"));
            QCOMPARE(dlg.DetailsBtn->text(), QStringLiteral("<< &Details"));
            QCOMPARE(dlg.SendBtn->toolTip(), QStringLiteral("Send a bugreport via e-mail"));
            QCOMPARE(dlg.windowTitle(), QStringLiteral("KavrelTest"));
            // The button toggles: the first click opened the details and put "<<" in its caption,
            // this one folds them again.
            dlg.DetailsBtn->click();
        };
        t->action = [] { ThrowFromPrintButton(); };
        t->fire();
        QCOMPARE(forms.classes, QList<QString>{QStringLiteral("TfExceptDlgAWB")});
        // The dialog ends the message with a full stop: "List index out of bounds (3)" is thrown,
        // "List index out of bounds (3)." is shown.
        QCOMPARE(message, QStringLiteral("List index out of bounds (3)."));
        for (const char* part : {"Exception class: ERangeError", "ThrowFromPrintButton",
                 "System           : ", "Memory           : ", "Hierarchy of active controls:", "EditWeight"})
            QVERIFY2(details.contains(QLatin1String(part)), part);
        QVERIFY(!ApplicationObject::instance()->terminated()); // the program goes on
    }

    void bugReportReachesTheMailProgram()
    {
        MailCatcher catcher;
        Forms forms;
        QString stackList;
        bool closedAfterSend = false;
        forms.onException = [&](TfExceptDlgAWB& dlg) {
            // Read before Send, since the mail body must carry exactly this text after "Stack
            // list:".
            stackList = dlg.ReportAsText();
            dlg.SendBtn->click();
            closedAfterSend = !dlg.isVisible();
        };
        forms.onBugReport = [](TfInputChyba& dlg) {
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Send a bugreport"));
            // Item 1 is preselected; the click on button 3 must turn the mail's severity into
            // "Critical".
            QCOMPARE(dlg.SelectedSeverity(), 1);
            dlg.SeverityButtons[3]->click();
            // The characters &, #, % and + have a meaning in URLs; they must arrive in the body as
            // typed. The Return that follows becomes a CRLF there.
            QTest::keyClicks(dlg.MEChyba, QStringLiteral("Printing AWB 123 & #4 fails: 100% + more"));
            QTest::keyClick(dlg.MEChyba, Qt::Key_Return);
            QTest::keyClicks(dlg.MEChyba, QStringLiteral("second line"));
            dlg.btnOK->click();
        };
        TfExceptDlgVx::ShowException<TfExceptDlgAWB>(EConvertError(QStringLiteral("Report me")));
        QCOMPARE(forms.classes, (QList<QString>{"TfExceptDlgAWB", "TfInputChyba"}));
        QVERIFY(closedAfterSend);
        QCOMPARE(catcher.mails.size(), 1);
        const MailMessage& m = catcher.mails[0];
        QCOMPARE(m.recipient, QStringLiteral("support@example.com"));
        QCOMPARE(m.subject, QStringLiteral("Bugreport"));
        QCOMPARE(m.body,
            QStringLiteral("Printing AWB 123 & #4 fails: 100% + more\r\nsecond line\r\n\r\n"
                           "Severity: Critical\r\nVersion: ")
                + GetProgramFileVersion() + QStringLiteral("\r\n\r\nStack list:\r\n") + stackList
                + QStringLiteral("\r\n\r\nCompany name: ACME Freight & Co."));
    }

    // A support address from the settings that carries more than one address (here a whole
    // "mailto:" URL adding an attachment and a recipient) is refused before the report is
    // written, with a message; nothing reaches the mail program.
    void hostileSupportAddressIsRefused()
    {
        const QString hostile = QStringLiteral("mailto:x@example.com?attach=/etc/passwd&cc=evil@example.com");
        auto recipient = ReplaceForScope(ReportRecipient, hostile);
        MailCatcher catcher;
        Forms forms;
        bool backAfterSend = false;
        forms.onException = [&](TfExceptDlgAWB& dlg) {
            dlg.SendBtn->click();
            // The refusal comes back to the open exception dialog without opening the description
            // form, which is why the list of classes holds one name.
            backAfterSend = dlg.isVisible();
        };
        forms.onBugReport = [](TfInputChyba& dlg) { dlg.btnOK->click(); };
        DialogAnswerer boxes{
            {QStringLiteral("The e-mail address \"%1\" is not one valid address").arg(hostile),
                QStringLiteral("OK")}};
        TfExceptDlgVx::ShowException<TfExceptDlgAWB>(EConvertError(QStringLiteral("Hostile")));
        QVERIFY(boxes.done());
        QVERIFY(backAfterSend);
        QCOMPARE(forms.classes, QList<QString>{QStringLiteral("TfExceptDlgAWB")});
        QVERIFY(catcher.mails.isEmpty());
    }

    void unsentReportBringsTheDialogBack_data()
    {
        // 0 closes the description form, 1 lets the provider return false, 2 lets it throw. Each
        // must leave the exception dialog visible and enabled again.
        QTest::addColumn<int>("how");
        QTest::newRow("cancelled") << 0;
        QTest::newRow("mail program refused") << 1;
        QTest::newRow("mail hand-off failed") << 2;
    }

    void unsentReportBringsTheDialogBack()
    {
        QFETCH(int, how);
        MailCatcher catcher;
        catcher.accept = how != 1;
        // setProvider hands back the provider it replaces, here the catcher's, which is kept for
        // putting back. The other rows keep the catcher and store an empty provider that goes
        // unused.
        const auto thrower = how == 2 ? MailHandoff::setProvider([](const MailMessage&) -> bool {
            throw EInOutError(QStringLiteral("xdg-email is missing"));
        })
                                      : MailHandoff::Provider();
        Forms forms;
        bool backAfterSend = false;
        forms.onException = [&](TfExceptDlgAWB& dlg) {
            dlg.SendBtn->click();
            backAfterSend = dlg.isVisible() && dlg.isEnabled();
        };
        forms.onBugReport = [how](TfInputChyba& dlg) {
            if (how == 0)
                dlg.btnClose->click();
            else
                dlg.btnOK->click();
        };
        TfExceptDlgVx::ShowException<TfExceptDlgAWB>(EConvertError(QStringLiteral("Not sent")));
        // Put back before the checks, because a failing QVERIFY returns at once and would leave
        // the throwing provider installed.
        if (how == 2)
            MailHandoff::setProvider(thrower);
        QVERIFY(backAfterSend);
        QCOMPARE(forms.classes, (QList<QString>{"TfExceptDlgAWB", "TfInputChyba"}));
    }

    // The bug-report dialog with real keys in the dialogs' own modal loops: the focus starts in
    // the description, Tab leaves it, Esc cancels; the exception dialog is hidden meanwhile and
    // comes back afterwards.
    void bugReportDialogKeys()
    {
        MailCatcher catcher;
        // The flags start as false and are checked after the dialogs have closed, so a step that
        // was not reached fails the test too.
        bool exceptionHidden = false, focusInDescription = false, tabLeft = false, cancelled = false;
        bool exceptionBack = false;
        QString description;
        WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TfExceptDlgAWB*>(w);
            QVERIFY(dlg);
            QTRY_VERIFY(dlg->OkBtn->isEnabled());
            // Registered before Space is pressed: that key opens the bug-report dialog, whose
            // modal loop does not return until the dialog closes.
            WhenModal(
                [&](QWidget* r) {
                    auto* report = qobject_cast<TfInputChyba*>(r);
                    QVERIFY(report);
                    exceptionHidden = !dlg->isVisible();
                    focusInDescription = QApplication::focusWidget() == report->MEChyba;
                    PressKeys({"A", "B"});
                    PressKeys({"Tab"});
                    // Read after Tab, so the expected "ab" also proves that Tab moved the focus
                    // and put no character into the text.
                    description = report->MEChyba->toPlainText();
                    tabLeft = QApplication::focusWidget() != report->MEChyba;
                    PressKeys({"Escape"});
                    cancelled = !report->isVisible();
                },
                w);
            dlg->SendBtn->setFocus();
            PressKeys({"Space"});
            exceptionBack = dlg->isVisible();
            // The window manager gives the dialog the activation back (offscreen has none).
            dlg->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            // Closes the exception dialog, which lets ShowException return.
            PressKeys({"Escape"});
        });
        TfExceptDlgVx::ShowException<TfExceptDlgAWB>(EConvertError(QStringLiteral("Keys")));
        QVERIFY(!ClosedByForce());
        QVERIFY(exceptionHidden);
        QVERIFY(focusInDescription);
        QCOMPARE(description, QStringLiteral("ab"));
        QVERIFY(tabLeft);
        QVERIFY(cancelled);
        QVERIFY(exceptionBack);
        QVERIFY(catcher.mails.isEmpty());
    }

    // A long message: the message area grows with its text, up to half the screen, and scrolls
    // beyond; nothing overlaps it.
    void longMessageGrowsAndScrolls_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("six lines") << 6 << false;
        QTest::newRow("two hundred lines") << 200 << true;
    }

    void longMessageGrowsAndScrolls()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("Line %1 of a message that the database driver gave back").arg(i);
        Forms forms;
        QRect label, message, ok, window;
        int lineSpacing = 0;
        bool scrollBar = false;
        // Geometry is taken while the dialog is laid out and open. All rectangles are in the
        // dialog's coordinates, so they can be compared directly if the widgets are its direct
        // children.
        forms.onException = [&](TfExceptDlgAWB& dlg) {
            label = dlg.Label1->geometry();
            message = dlg.TextLabel->geometry();
            ok = dlg.OkBtn->geometry();
            window = dlg.rect();
            lineSpacing = dlg.TextLabel->fontMetrics().lineSpacing();
            scrollBar = dlg.TextLabel->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        };
        TfExceptDlgVx::ShowException<TfExceptDlgAWB>(EConvertError(text.join(QStringLiteral("\r\n"))));
        QVERIFY(!label.intersects(message));
        QVERIFY(!message.intersects(ok));
        QVERIFY(window.contains(ok));
        QVERIFY2(label.height() >= 2 * lineSpacing, "the note is cut");
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        if (scrolls) {
            QVERIFY(scrollBar);
            QVERIFY(message.height() <= avail.height() / 2);
        } else {
            QVERIFY(!scrollBar);
            // With a line spacing of 17 pixels, for example, six lines need at least 102 pixels.
            // Two hundred would need 3400, far over half of a 1080-pixel screen, so that row
            // expects the scroll bar instead.
            QVERIFY2(message.height() >= lines * lineSpacing, qPrintable(QString::number(message.height())));
        }
    }

    void severityWordIsTheItemsFirstWord_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << 0 << QStringLiteral("Trivial");
        QTest::newRow("1") << 1 << QStringLiteral("Minor");
        QTest::newRow("2") << 2 << QStringLiteral("Major");
        QTest::newRow("3") << 3 << QStringLiteral("Critical");
    }

    void severityWordIsTheItemsFirstWord()
    {
        QFETCH(int, item);
        QFETCH(QString, word);
        const QString body = BugReportBody(QStringLiteral("d"), TfInputChyba::SeverityItems().at(item),
            QStringLiteral("c"), QStringLiteral("s"));
        // The line break straight after the word proves that the rest of the item's text is left
        // out of the mail.
        QVERIFY2(body.contains(QStringLiteral("\r\nSeverity: ") + word + QStringLiteral("\r\n")),
            qPrintable(body));
    }

    // The first dialog fails while being displayed. The user gets a message box about it and a
    // second dialog, which names the new error, "display broke.", and not the original one.
    void failingDisplayIsShownAndNamed()
    {
        DialogAnswerer boxes;
        boxes.answer(QStringLiteral("An error in AppOnException has occured!"), QStringLiteral("OK"));
        int runs = 0;
        QString shownSecond;
        TModalRunnerScope scope([&](TFormVx& form) {
            auto& dlg = static_cast<TfExceptDlgVx&>(form);
            // Only the first run throws; the second has to be answered normally, or the display
            // would fail again.
            if (++runs == 1)
                throw EInOutError(QStringLiteral("display broke"));
            shownSecond = dlg.TextLabel->toPlainText();
            dlg.OkBtn->click();
        });
        ShowApplicationException(EConvertError(QStringLiteral("original")), false, nullptr, true);
        QCOMPARE(runs, 2);
        QCOMPARE(shownSecond, QStringLiteral("display broke."));
        QVERIFY(boxes.done());
    }

    // The last argument switches the display off. Both routes are tried: the first exception would
    // open the report dialog, the second a message box.
    void displaySwitchedOffShowsNothing()
    {
        DialogAnswerer boxes;
        Forms forms;
        ShowApplicationException(EConvertError(QStringLiteral("hidden")), false, nullptr, false);
        ShowApplicationException(EErrorVx(QStringLiteral("hidden"), IkonaInformation), false, nullptr, false);
        QVERIFY(forms.classes.isEmpty());
        QVERIFY(boxes.shown().isEmpty());
    }

    void workerThreadExceptionNamesItsThread()
    {
        Forms forms;
        QString details;
        forms.onException = [&](TfExceptDlgAWB& dlg) { details = dlg.DetailsMemo->toPlainText(); };
        std::unique_ptr<QThread> thread(QThread::create([] {
            try {
                throw EConvertError(QStringLiteral("from the worker"));
            } catch (...) {
                // Called inside the catch block because it is given only the thread's name; the
                // exception itself is the one being handled.
                HandOverThreadException(QStringLiteral("ExportWorker"));
            }
        }));
        thread->start();
        QVERIFY(thread->wait(5000));
        // The display runs in the main thread, which wait() has blocked until now, so the events
        // processed here open the dialog. The class name is recorded before the callback runs, but
        // this check resumes only after the runner has returned, so the details are filled by
        // then.
        QTRY_COMPARE(forms.classes.size(), 1);
        QVERIFY2(details.contains(QLatin1String("Thread: ExportWorker")), qPrintable(details));
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_ExceptionDisplay)
#include "tst_ExceptionDisplay.moc"
