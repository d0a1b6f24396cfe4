// The replaceable providers: each one is used while installed and the previous one comes back.
#include "gui/DialogSeam.h"
#include "gui/FileDialogs.h"
#include "gui/GuardedCall.h"
#include "gui/KeyState.h"
#include "gui/MailHandoff.h"
#include "gui/UrlOpener.h"
#include "SeamScope.h"

#include "core/Exceptions.h"

#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

// Checks the points where a test or the program can replace a dialog, the keyboard state, the URL
// opener, the mail handoff or the error display. InstallForScope hands a lambda to a setter and
// returns a guard; while the guard lives, calls reach the lambda, and when it ends the previous
// provider is back. Each guard therefore has to be kept in a variable, and whatever the lambda
// captures by reference must outlive it. The later tests cover Guarded and GuardedConnect, which
// catch what a call or slot throws and pass it to the installed display, or to the log when there
// is none.
class TestSeams : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileDialogsAskTheProvider()
    {
        // Declared outside the block because the provider fills it by reference and it is examined
        // after the provider is gone.
        QList<FileDialogRequest> asked;
        {
            auto provider = InstallForScope(FileDialogs::setProvider, [&](const FileDialogRequest& r) {
                asked.append(r);
                // An empty path means that the user cancelled, so just the save request gets an
                // answer and the other two kinds return empty.
                return r.kind == FileDialogRequest::SaveFile ? QStringLiteral("/tmp/Export.pdf") : QString();
            });
            QCOMPARE(FileDialogs::getSaveFileName(nullptr, "Export", "Export.pdf", "PDF (*.pdf)"),
                QStringLiteral("/tmp/Export.pdf"));
            QCOMPARE(FileDialogs::getOpenFileName(nullptr, "Open"), QString()); // cancelled
            QCOMPARE(FileDialogs::getExistingDirectory(nullptr, "Folder", "/tmp"), QString());
        }
        // One request for each call, cancelled ones included.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].caption, QStringLiteral("Export"));
        // The suggested file name travels in the directory field; there is no separate check for a
        // name.
        QCOMPARE(asked[0].directory, QStringLiteral("Export.pdf"));
        QCOMPARE(asked[0].filter, QStringLiteral("PDF (*.pdf)"));
        QCOMPARE(asked[2].kind, FileDialogRequest::Folder);
    }

    void severalFilesAreChosenOnlyWhenAsked()
    {
        QList<FileDialogRequest::Kind> asked;
        auto provider = InstallForScope(FileDialogs::setProvider, [&](const FileDialogRequest& r) {
            asked.append(r.kind);
            // The empty path in the middle is dropped from the result: three strings go in, two
            // come out.
            return FileDialogAnswer(
                QStringList{QStringLiteral("/tmp/a"), QString(), QStringLiteral("/tmp/b")});
        });
        QCOMPARE(FileDialogs::getOpenFileNames(nullptr, "Open", "/tmp"),
            (QStringList{QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")}));
        // The provider still answers with several paths; a call for a single file takes the first.
        QCOMPARE(FileDialogs::getOpenFileName(nullptr, "Open"), QStringLiteral("/tmp/a"));
        // The request's kind tells the provider whether several files are wanted. This is compared
        // before other providers are stacked on top, which do not record anything.
        QCOMPARE(asked,
            (QList<FileDialogRequest::Kind>{FileDialogRequest::OpenFiles, FileDialogRequest::OpenFile}));
        // A provider that answers with one path, or none, answers the choice of several too.
        auto single = InstallForScope(
            FileDialogs::setProvider, [](const FileDialogRequest&) { return QStringLiteral("/tmp/c"); });
        QCOMPARE(FileDialogs::getOpenFileNames(nullptr, "Open"), QStringList{QStringLiteral("/tmp/c")});
        // Covers the third provider in this scope. A cancelled choice has to give an empty list,
        // not a list with one empty path. The guards end in reverse order, each putting back the
        // one before it.
        auto cancel
            = InstallForScope(FileDialogs::setProvider, [](const FileDialogRequest&) { return QString(); });
        QCOMPARE(FileDialogs::getOpenFileNames(nullptr, "Open"), QStringList());
    }

    // The inner guard must bring back the outer provider, not the built-in one: Shift, then Alt
    // inside the block, then Shift again.
    void providersNest()
    {
        auto outer
            = InstallForScope(KeyState::setProvider, [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
        QCOMPARE(KeyState::modifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
        {
            auto inner = InstallForScope(
                KeyState::setProvider, [] { return Qt::KeyboardModifiers(Qt::AltModifier); });
            QCOMPARE(KeyState::modifiers(), Qt::KeyboardModifiers(Qt::AltModifier));
        }
        QCOMPARE(KeyState::modifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }

    void urlOpenerAndMail()
    {
        // The provider's result says whether the URL was opened. Here "https" succeeds and "ftp"
        // fails, without a browser being started.
        auto urls
            = InstallForScope(UrlOpener::setProvider, [](const QUrl& u) { return u.scheme() == "https"; });
        QVERIFY(UrlOpener::tryOpen(QUrl("https://example.com")));
        // The same refusal that tryOpen would return as false is raised as an exception by open.
        QVERIFY_THROWS_EXCEPTION(EShellOpenError, UrlOpener::open(QUrl("ftp://example.com")));

        MailMessage seen;
        auto mails = InstallForScope(MailHandoff::setProvider, [&](const MailMessage& m) {
            seen = m;
            return false;
        });
        // The characters &, # and % have a meaning inside a URL. The provider must get them as
        // written, so any escaping belongs behind this point. Its false result is passed on to the
        // caller.
        QVERIFY(!MailHandoff::send({"a@b.c", "s & t", "b # % +", {}}));
        QCOMPARE(seen.subject, QStringLiteral("s & t"));
        QCOMPARE(seen.body, QStringLiteral("b # % +"));
    }

    void dialogSeam()
    {
        QVERIFY(!DialogSeam::hasAnswerer());
        {
            auto answerer = InstallForScope(DialogSeam::setAnswerer, [](const DialogInfo& info) {
                DialogAnswer a;
                // Picks the last button by index: two buttons give 2 - 1 = 1, which is "B".
                a.button = int(info.buttons.size()) - 1;
                return a;
            });
            QVERIFY(DialogSeam::hasAnswerer());
            DialogInfo info;
            info.buttons = {"A", "B"};
            QCOMPARE(DialogSeam::answer(info).button, 1);
        }
        QVERIFY(!DialogSeam::hasAnswerer());
    }

    void guardedCallsWithoutDisplayLog_data()
    {
        // What a guarded call raises, and the warning it leaves without an installed display.
        QTest::addColumn<int>("kind");
        // The exact text expected in the log, or empty if nothing may be logged.
        QTest::addColumn<QString>("warning");
        // The more is known about the error, the more the line says: class and message for
        // Exception, the message alone for std::exception, nothing further for other types.
        // "QObject" is the class name of the sender passed in.
        QTest::newRow("Exception") << 0 << "Unhandled exception in QObject: EConvertError: bad number";
        QTest::newRow("std::exception") << 1 << "Unhandled exception in QObject: out of range";
        QTest::newRow("anything else") << 2 << "Unhandled exception in QObject";
        QTest::newRow("abort: silent") << 3 << QString();
    }

    void guardedCallsWithoutDisplayLog()
    {
        QFETCH(int, kind);
        QFETCH(QString, warning);
        // Makes an unannounced warning a failure. Without it the silent row would pass even if
        // something were logged.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QObject sender;
        // False means that the call did not finish. That holds for an abort too, although it
        // leaves no message.
        QVERIFY(!Guarded(
            [&] {
                if (kind == 0)
                    throw EConvertError(QStringLiteral("bad number"));
                if (kind == 1)
                    throw std::out_of_range("out of range");
                if (kind == 2)
                    throw 42;
                // Reached for kind 3, where none of the conditions above applies.
                Abort();
            },
            &sender));
        // A call that returns normally gives true, and the sender may be left out.
        QVERIFY(Guarded([] {}));
    }

    void guardedCallsGoToTheInstalledDisplay()
    {
        QList<QObject*> senders;
        QStringList messages;
        QObject sender;
        {
            // The display gets the error as an exception_ptr and has to rethrow it to learn its
            // type and message. It fails on purpose at its second call, when messages holds two
            // entries.
            auto display = InstallForScope(SetGuardDisplay, [&](QObject* s, const std::exception_ptr& error) {
                senders.append(s);
                try {
                    std::rethrow_exception(error);
                } catch (const Exception& e) {
                    messages.append(e.message());
                }
                // A display that fails itself: both errors go to the log, nothing further.
                if (messages.size() == 2)
                    throw ERangeError(QStringLiteral("display broken"));
            });
            // The display takes this error, so there is no log line to announce.
            QVERIFY(!Guarded([] { throw EConvertError(QStringLiteral("first")); }, &sender));
            QTest::ignoreMessage(QtWarningMsg,
                "Exception while an exception was shown in QObject: ERangeError: display broken");
            QTest::ignoreMessage(QtWarningMsg, "Unhandled exception in QObject: EConvertError: second");
            // The display's own ERangeError must not escape from Guarded. It is logged together
            // with the error that was to be shown, so neither is lost.
            QVERIFY(!Guarded([] { throw EConvertError(QStringLiteral("second")); }, &sender));
        }
        // Both entries were appended before the display failed, so the second call is recorded as
        // well.
        QCOMPARE(senders, (QList<QObject*>{&sender, &sender}));
        QCOMPARE(messages, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        // Put back: the log again.
        QTest::ignoreMessage(QtWarningMsg, "Unhandled exception in event handler: EConvertError: third");
        // Without a sender the log line says "event handler" in place of a class name.
        QVERIFY(!Guarded([] { throw EConvertError(QStringLiteral("third")); }));
    }

    void guardedConnectionsStopTheErrorAtTheSlot()
    {
        // A slot that wants fewer arguments than the signal passes; the error reaches the display
        // naming the receiver, at once or once the event is over, and the emitter goes on.
        QList<QPair<QObject*, QString>> shown;
        // Declared before the two objects, so the display is still installed while they are
        // destroyed.
        auto display = InstallForScope(SetGuardDisplay, [&](QObject* s, const std::exception_ptr& error) {
            WithException(error, [&](const Exception& e) { shown.append({s, e.message()}); });
        });
        QObject sender;
        QObject receiver;
        QStringList names;
        // The name is recorded before the throw, which proves that the slot really ran and
        // received the signal's argument.
        GuardedConnect(&sender, &QObject::objectNameChanged, &receiver, [&](const QString& name) {
            names.append(name);
            throw EConvertError(QStringLiteral("now"));
        });
        // Takes no argument although the signal passes the name. AfterEvent postpones the display,
        // not the slot itself.
        GuardedConnect(
            &sender, &QObject::objectNameChanged, &receiver,
            [] { throw EConvertError(QStringLiteral("later")); }, ShowError::AfterEvent);
        // Emits the signal, and both slots throw during this call. Neither exception reaches the
        // emitter, so the test continues on the next line.
        sender.setObjectName(QStringLiteral("first"));
        QCOMPARE(names, QStringList{QStringLiteral("first")});
        // At this point the postponed error has been caught but not shown, because control has not
        // returned to the event loop.
        QCOMPARE(shown, (QList<QPair<QObject*, QString>>{{&receiver, QStringLiteral("now")}}));
        // Runs the event loop until the second error arrives, and fails if it does not come within
        // the macro's time limit.
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown[1], (QPair<QObject*, QString>{&receiver, QStringLiteral("later")}));
    }
};

QTEST_MAIN(TestSeams)
#include "tst_Seams.moc"
