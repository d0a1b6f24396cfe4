// Logout and termination signals: every open form asks its save question before the program
// ends, as at the desktop's shutdown. The signals are sent to this test process itself.

#include "ApplicationObjectTestMain.h"
#include "AwbSampleText.h"
#include "DialogAnswerer.h"
#include "FileUtilsVx.h"
#include "MainBlock.h"
#include "QuitRequest.h"
#include "PrintCapture.h"
#include "ProgramFolderFixture.h"
#include "ReportProgramFolder.h"
#include "uAwb.h"
#include "uAwbSezn.h"
#include "uDBNavigatorVx.h"
#include "uExceptionHandler.h"
#include "uFbl.h"
#include "uParSys.h"
#include "uTab.h"
#include "core/IniFile.h"
#include "gui/DbLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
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

    // The documents of a kind in the data folder.
    QStringList documents(const char* mask) const
    {
        return QDir(tab.AdrData()).entryList({QLatin1String(mask)}, QDir::Files);
    }
    QString text(const QString& name) const { return LoadTextFile(tab.AdrData() + name); }
};

// The session manager as the quit request sees it, with the answers it gives and what it was told.
struct Session : TSessionInteraction {
    explicit Session(bool interaction) : allows(interaction) { }
    bool AllowsInteraction() override
    {
        ++asked;
        return allows;
    }
    void Release() override { released = true; }
    void Cancel() override { cancelled = true; }
    bool allows;
    int asked = 0;
    bool released = false;
    bool cancelled = false;
};

// Clicks into the edit as the clerk does and types text there, once the form is the active
// window; false while it is not yet.
bool ClickAndType(QWidget* modal, QWidget* control, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit || !edit->isVisible())
        return false;
    if (FocusedEditOf(modal) != edit) {
        QTest::mouseClick(edit, Qt::LeftButton);
        return false;
    }
    edit->selectAll();
    QTest::keyClicks(edit, text);
    return true;
}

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

    // A quit request that arrives while a message box waits for the clerk leaves the box open;
    // once the clerk has answered it, the form under it asks its save question, and what was
    // typed is saved.
    void boxOpenWhenTheQuitArrivesIsLeftToTheClerk_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("answer");
        QTest::newRow("question") << "question"
                                  << "Delete record?"
                                  << "&No";
        QTest::newRow("warning") << "warning"
                                 << "Logo not found."
                                 << "OK";
        QTest::newRow("fit question before print") << "fit"
                                                   << "Print anyway?"
                                                   << "&Yes";
        QTest::newRow("main window's Delete file?") << "delete file"
                                                    << "Delete file?"
                                                    << "&No";
    }
    void boxOpenWhenTheQuitArrivesIsLeftToTheClerk()
    {
        QFETCH(QString, box);
        QFETCH(QString, match);
        QFETCH(QString, answer);
        Program run;
        CopyShippedTemplates(run.folder.path() + QStringLiteral("reports"));
        AppendTextToFile(run.tab.AdrData() + QStringLiteral("awb1.kvf"),
            AwbSampleText({QStringLiteral("Identification=ID-1")}), true);
        run.window.LoadAwbList();
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        PrintCapture printed;

        DialogAnswerer dlg;
        bool signalled = false, leftOpen = false;
        // The quit request comes while the box is on the screen; the box stays there, and the
        // program with it, until the clerk answers.
        dlg.onShow([&](const DialogInfo& info) {
            if (signalled || !info.text.contains(match))
                return;
            signalled = true;
            ::kill(::getpid(), SIGTERM);
            // The request has come to the box and waits for the answer, the box still up.
            QTRY_VERIFY(run.quit.WaitsForAnswer());
            leftOpen = info.window->isVisible() && run.quit.Pending() && !run.ended;
        });
        if (box == QLatin1String("warning")) {
            // The print finds no logo where the settings say (told for each copy).
            TAppNG settings = run.tab.AppNG();
            settings.Agent_Logo = run.folder.path() + QStringLiteral("no-logo.bmp");
            run.tab.SetAppNG(settings);
            dlg.answerEvery(match, answer);
        } else {
            dlg.answer(match, answer);
        }
        const bool fbl = box == QLatin1String("fit");
        if (box != QLatin1String("delete file"))
            dlg.answer(fbl ? QStringLiteral("Save changes?") : QStringLiteral("Save changes ?"),
                QStringLiteral("&Yes"));

        const QString typed = QStringLiteral("TYPED-%1").arg(box.left(1).toUpper());
        int stage = 0;
        Poll typeThenAsk([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* form = qobject_cast<TfAwb*>(modal)) {
                if (!ClickAndType(modal, form->ControlOf(QStringLiteral("HAWB")), typed))
                    return false;
                if (box == QLatin1String("question")) {
                    form->PageControl2->setCurrentWidget(form->tsGoods);
                    QTest::mouseClick(form->DBNavigatorV1->Button(nbDelete), Qt::LeftButton);
                } else {
                    form->JvCheckBox1->setChecked(true); // the form's background holds the logo
                    QTest::mouseClick(form->btnTiskPL, Qt::LeftButton);
                }
                return true;
            }
            if (auto* form = qobject_cast<TfFbl*>(modal); form && stage == 0) {
                if (!ClickAndType(modal, form->blno(), typed))
                    return false;
                stage = 1;
                return false;
            }
            if (auto* form = qobject_cast<TfFbl*>(modal); form && stage == 1) {
                // A consignor line too long for its box on paper.
                if (!ClickAndType(modal, form->Edit(QStringLiteral("Consignor_1")),
                        QStringLiteral("Consignor with a name ").repeated(4)))
                    return false;
                QTest::mouseClick(form->PrintBtn(), Qt::LeftButton);
                return true;
            }
            return false;
        });
        if (box == QLatin1String("delete file")) {
            typeThenAsk.timer.stop();
            QTest::mouseClick(w.DBNavigatorVx1->Button(nbDelete), Qt::LeftButton);
        } else if (fbl) {
            w.PageControl1->setCurrentWidget(w.TSFbl);
            QTest::mouseClick(w.DBNavigatorVx2->Button(nbInsert), Qt::LeftButton);
        } else {
            QTest::mouseClick(w.DBNavigatorVx1->Button(nbEdit), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 30000);
        QVERIFY(signalled);
        QVERIFY2(leftOpen, "the box went before the clerk answered it");
        QVERIFY(dlg.done());
        QVERIFY(!w.isVisible());
        // The box's answer was the clerk's, and the typing reached the file.
        if (box == QLatin1String("delete file")) {
            QCOMPARE(run.documents("awb*.kvf"), QStringList{QStringLiteral("awb1.kvf")});
        } else if (fbl || box == QLatin1String("warning")) {
            QCOMPARE(printed.calls.size(), 1); // the box's answer let the print go on
        }
        if (fbl) {
            const QStringList saved = run.documents("fbl*.kvf");
            QCOMPARE(saved.size(), 1);
            QVERIFY(run.text(saved.first()).contains(QStringLiteral("blno=") + typed));
        } else if (box != QLatin1String("delete file")) {
            const QString saved = run.text(QStringLiteral("awb1.kvf"));
            QVERIFY2(saved.contains(QStringLiteral("HAWB=") + typed), qPrintable(saved));
            QVERIFY(saved.contains(QStringLiteral("PCS=2"))); // the goods line the clerk kept
        }
    }

    // The session manager's save request asks for the clerk's attention, asks the same questions
    // before it returns, and calls the logout off when the clerk keeps the form.
    void sessionSaveAsksTheOpenDocumentsSaveQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes") << "&Yes";
        QTest::newRow("No") << "&No";
        QTest::newRow("Back") << "&Back";
    }
    void sessionSaveAsksTheOpenDocumentsSaveQuestion()
    {
        QFETCH(QString, answer);
        Program run;
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Save changes"), answer);
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No")); // the test's own close
        Session session(true);
        bool answered = false, endedWhenAnswered = false, keptOpen = false;
        Poll typeThenAsk([&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* form = qobject_cast<TfAwb*>(modal);
            if (!answered) {
                if (!form
                    || !ClickAndType(
                        modal, form->ControlOf(QStringLiteral("Identification")), QStringLiteral("Unsaved")))
                    return false;
                // As Qt calls it from the session manager's message, inside the form's loop.
                run.quit.CommitData(session);
                answered = true;
                endedWhenAnswered = run.ended;
                return false;
            }
            if (form && form->isVisible()) {
                keptOpen = true;
                form->Cancel();
            }
            return true;
        });
        QTest::mouseClick(w.DBNavigatorVx1->Button(nbInsert), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!typeThenAsk.timer.isActive(), 30000);
        QVERIFY(dlg.done());
        QCOMPARE(session.asked, 1);
        const bool back = answer == QLatin1String("&Back");
        QCOMPARE(session.cancelled, back);
        QCOMPARE(session.released, !back);
        QCOMPARE(endedWhenAnswered, !back);
        QCOMPARE(keptOpen, back);
        QCOMPARE(w.isVisible(), back);
        const QStringList saved = run.documents("awb*.kvf");
        QCOMPARE(saved.size(), answer == QLatin1String("&Yes") ? 1 : 0);
        if (!saved.isEmpty())
            QVERIFY(run.text(saved.first()).contains(QLatin1String("Identification=Unsaved")));
    }

    // The session manager's request that comes while a message box is open waits for the
    // clerk's answer to the box, then goes on.
    void sessionSaveWaitsForTheOpenBox()
    {
        Program run;
        AppendTextToFile(run.tab.AdrData() + QStringLiteral("awb1.kvf"),
            AwbSampleText({QStringLiteral("Identification=ID-1")}), true);
        run.window.LoadAwbList();
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&No"));
        Session session(true);
        bool askedWhileOpen = false, openUntilAnswered = false;
        dlg.onShow([&](const DialogInfo& info) {
            if (askedWhileOpen)
                return;
            askedWhileOpen = true;
            const QPointer<QWidget> box(info.window);
            // The clerk answers a while later, by the box's own button.
            QTimer::singleShot(300, [&, box] {
                openUntilAnswered = box && box->isVisible() && !run.ended;
                for (QPushButton* b : box ? box->findChildren<QPushButton*>() : QList<QPushButton*>())
                    if (b->isVisible() && b->text() == QLatin1String("&No"))
                        b->click();
            });
            run.quit.CommitData(session);
        });
        QTest::mouseClick(w.DBNavigatorVx1->Button(nbDelete), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 30000);
        QVERIFY(askedWhileOpen && openUntilAnswered);
        QVERIFY(dlg.done());
        QVERIFY(session.released && !session.cancelled);
        QCOMPARE(run.documents("awb*.kvf"), QStringList{QStringLiteral("awb1.kvf")});
    }

    // A session save that allows no question closes nothing and asks nothing; what the form
    // holds, the text still in its edit included, is kept as a recovered document, which goes
    // again when the form's own closing has decided.
    void sessionSaveWithoutQuestionsKeepsTheTyping()
    {
        Program run;
        TfAwbSezn& w = run.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DialogAnswerer dlg;
        Session session(false);
        QStringList kept;
        QString keptText;
        bool asked = false, stayedOpen = false;
        Poll typeThenAsk([&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* form = qobject_cast<TfAwb*>(modal);
            if (!form
                || !ClickAndType(modal, form->ControlOf(QStringLiteral("Identification")),
                    QStringLiteral("Kept for later")))
                return false;
            run.quit.CommitData(session);
            asked = true;
            kept = run.documents("awb*.kvf");
            keptText = kept.size() == 1 ? run.text(kept.first()) : QString();
            stayedOpen = form->isVisible();
            dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
            form->Cancel();
            return true;
        });
        QTest::mouseClick(w.DBNavigatorVx1->Button(nbInsert), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!typeThenAsk.timer.isActive(), 30000);
        QVERIFY(asked && stayedOpen);
        QVERIFY(dlg.done());
        QCOMPARE(session.asked, 1);
        QVERIFY(!session.released && !session.cancelled);
        QVERIFY(!run.ended && w.isVisible());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().startsWith(QLatin1String("awb"))
                && kept.first().endsWith(QLatin1String("_recovered.kvf")),
            qPrintable(kept.first()));
        QVERIFY2(keptText.contains(QLatin1String("Identification=Kept for later")), qPrintable(keptText));
        // The clerk answered No: the document is not wanted, its copy neither.
        QCOMPARE(run.documents("awb*.kvf"), QStringList{});
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_QuitRequest)
#include "tst_QuitRequest.moc"
