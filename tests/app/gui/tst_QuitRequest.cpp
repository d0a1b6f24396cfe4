// Logout and termination signals: every open form asks its save question before the program
// ends, as at the desktop's shutdown. The signals are sent to this test process itself.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "FileUtilsVx.h"
#include "MainBlock.h"
#include "MainBlockQuit.h"
#include "ProgramFolderFixture.h"
#include "uAwb.h"
#include "uAwbSezn.h"
#include "uDBNavigatorVx.h"
#include "uExceptionHandler.h"
#include "uParSys.h"
#include "uTab.h"
#include "core/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Runs step on every turn of the event loop (the form's own modal loop included) until it
// answers true.
struct Poll {
    explicit Poll(std::function<bool()> step)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, step = std::move(step)] {
            if (step())
                timer.stop();
        });
        timer.start();
    }
    QTimer timer;
};

// The focused line edit of the active modal window, once there is one.
QLineEdit* FocusedEditOf(QWidget* modal)
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return modal && edit && modal->isAncestorOf(edit) && modal->isActiveWindow() ? edit : nullptr;
}

// The program's data module and main window, with the quit request of a run.
struct Program {
    Program()
    {
        TFormVx::SetMainForm(&window);
        window.show();
    }
    ~Program() { TFormVx::SetMainForm(nullptr); }
    ProgramFolderFixture folder;
    TExceptionHandler handler{false};
    TTab tab{nullptr, folder.path()};
    TfAwbSezn window;
    bool ended = false;
    TQuitRequest quit{[this] { ended = true; }};
};

} // namespace

class tst_QuitRequest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitApplication(*ApplicationObject::instance()); }

    void signalAsksTheOpenDocumentsSaveQuestion_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("answer");
        for (int sig : {SIGTERM, SIGHUP})
            for (const char* answer : {"&Yes", "&No", "&Back"})
                QTest::addRow("%s, %s", sig == SIGTERM ? "SIGTERM" : "SIGHUP", answer)
                    << sig << QString::fromLatin1(answer);
    }

    void signalAsksTheOpenDocumentsSaveQuestion()
    {
        QFETCH(int, signal);
        QFETCH(QString, answer);
        Program run;
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool& ended = run.ended;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Save changes"), answer);
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        bool signalled = false, keptOpen = false;
        Poll typeThenSignal([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!signalled) {
                auto* form = qobject_cast<TfAwb*>(modal);
                auto* edit = form
                    ? qobject_cast<QLineEdit*>(form->ControlOf(QStringLiteral("Identification")))
                    : nullptr;
                if (!edit || !edit->isVisible())
                    return false;
                if (FocusedEditOf(modal) != edit) { // into the identification, by a click
                    QTest::mouseClick(edit, Qt::LeftButton);
                    return false;
                }
                QTest::keyClicks(edit, QStringLiteral("Unsaved"));
                ::kill(::getpid(), signal);
                signalled = true;
                return false;
            }
            // "Back": the quit is given up and the form stays; the test closes it itself.
            if (!run.quit.Pending() && qobject_cast<TfAwb*>(modal) && modal->isVisible()) {
                keptOpen = true;
                static_cast<TfAwb*>(modal)->Cancel();
                return true;
            }
            return !run.quit.Pending();
        });
        QTest::mouseClick(w.DBNavigatorVx1->Button(nbInsert), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!typeThenSignal.timer.isActive(), 30000);
        QVERIFY(dlg.done());
        QVERIFY(signalled);
        const QStringList saved
            = QDir(run.tab.AdrData()).entryList({QStringLiteral("awb*.kvf")}, QDir::Files);
        if (answer == QLatin1String("&Back")) {
            QVERIFY(keptOpen);
            QVERIFY(!ended);
            QVERIFY(w.isVisible()); // the program goes on
            QCOMPARE(saved, QStringList{});
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
            QVERIFY(!w.isVisible());
            QCOMPARE(saved.size(), answer == QLatin1String("&Yes") ? 1 : 0);
            if (!saved.isEmpty())
                QVERIFY(LoadTextFile(run.tab.AdrData() + saved.first()).contains(QLatin1String("Unsaved")));
        }
    }

    // Without an open form the main window closes and the program ends without a question.
    void signalWithoutAFormEndsTheProgram()
    {
        Program run;
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool& ended = run.ended;
        DialogAnswerer dlg;
        ::kill(::getpid(), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(!w.isVisible());
    }

    // The settings dialog asks its own question too.
    void settingsDialogAsksBeforeTheEnd()
    {
        Program run;
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool& ended = run.ended;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Save settings?"), QStringLiteral("&Yes"));
        bool signalled = false;
        Poll typeThenSignal([&] {
            auto* dialog = qobject_cast<TfParSys*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->DBEditEh1->isVisible())
                return false;
            QLineEdit* edit = FocusedEditOf(dialog);
            if (edit != dialog->DBEditEh1) { // the street, by a click as the clerk does
                QTest::mouseClick(dialog->DBEditEh1, Qt::LeftButton);
                return false;
            }
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Street before logout"));
            ::kill(::getpid(), SIGHUP);
            signalled = true;
            return true;
        });
        TfParSys dialog(&w);
        dialog.ShowModal();
        QVERIFY(signalled);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(dlg.done());
        QVERIFY(LoadTextFile(run.tab.IniApp().fileName()).contains(QLatin1String("Street before logout")));
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_QuitRequest)
#include "tst_QuitRequest.moc"
