/*
 * Drives the form base class through its keyboard conventions, close decisions, modal showing,
 * wheel, scaling and fonts. RunModal installs a runner, ShowModal calls it with the form on screen
 * instead of waiting for a user, and the runner has to close the form before it returns. Closing
 * passes a close query, whose decision can override what the key or the call asked for in Res. The
 * main form and the screen font quality are static, so the tests that set them put them back
 * before their local forms are gone.
 */
#include "uFormVx.h"

#include "AppUtilsVx.h"
#include "StylesVx.h"
#include "DialogAnswerer.h"
#include "core/Exceptions.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbLineEdit.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <QWindow>
#include <utility>

namespace {

// A small form: two edits, a memo and a button; it sees its keys first (key preview), as the
// document forms do.
class TEditForm : public TFormVx {
    Q_OBJECT
public:
    // Qt's default tab order is the order of creation, so Enter and Down are expected to move from
    // Edit1 to Edit2 to Memo; a control created in between would change those tests. Key preview
    // is on here, and tests of plain dialog keys switch it off.
    explicit TEditForm(QWidget* owner = nullptr) : TFormVx(owner)
    {
        auto* lay = new QVBoxLayout(this);
        Edit1 = new QLineEdit(this);
        Edit2 = new QLineEdit(this);
        Memo = new QPlainTextEdit(this);
        Button = new QPushButton(QStringLiteral("OK"), this);
        Button->setObjectName(QStringLiteral("BtnOK"));
        lay->addWidget(Edit1);
        lay->addWidget(Edit2);
        lay->addWidget(Memo);
        lay->addWidget(Button);
        resize(200, 200);
        SetKeyPreview(true);
    }
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo;
    QPushButton* Button;

    // Counters for the show hooks. FirstShow still calls the base method; the other three
    // overrides replace it and count alone.
    int FirstShows = 0, FirstShowHooks = 0, AfterFirstShows = 0, OtherShowing = 0;
    void FirstShow() override
    {
        ++FirstShows;
        TFormVx::FirstShow();
    }
    void FirstShowHook() override { ++FirstShowHooks; }
    void AfterFirstShow() override { ++AfterFirstShows; }
    void OtherFormShowing() override { ++OtherShowing; }
};

// An editing form that asks "Save changes ?" when it holds changes, like the document forms.
class TSaveForm : public TEditForm {
    Q_OBJECT
public:
    bool FZmena = false;
    int Saved = 0;

protected:
    // Unchanged data closes without a question. Yes counts the save, clears FZmena and confirms,
    // which makes Res true; No gives a plain Close and leaves Res false; Back leaves by the
    // exception, so no return is reached and FZmena stays set.
    TCloseDecision CloseQuery(TCloseReason) override
    {
        if (!FZmena)
            return TCloseDecision::Close;
        // "&Back" raises EAbort: the closing is abandoned silently.
        if (ShowMessageBox(QStringLiteral("Save changes ?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return TCloseDecision::Close;
        ++Saved;
        FZmena = false;
        return TCloseDecision::CloseConfirmed;
    }
};

// Shows the form modally through the seam; run drives it while it is on screen.
int RunModal(TFormVx& form, const std::function<void(TFormVx&)>& run)
{
    // A failed check inside returns from this lambda, not from the test. The form is then still
    // open and ShowModal raises, so the failure cannot go on unnoticed.
    TModalRunnerScope scope([&](TFormVx& f) {
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        run(f);
    });
    return form.ShowModal();
}

void Focus(QWidget* w)
{
    // Qt gives the keyboard focus to the focus widget of the active window, hence the activation
    // first; processing the events lets both take effect before a key is sent.
    w->activateWindow();
    w->setFocus();
    QApplication::processEvents();
}

} // namespace

class TestFormVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridTakesScreenFontQuality();
    // Enter that the focused control leaves presses no button of the form but the one made its
    // default; a focused button takes Enter itself. Key preview on and off alike.
    void enterPressesOnlyTheDefaultOrTheFocusedButton_data()
    {
        QTest::addColumn<bool>("keyPreview");
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<QString>("pressed");
        for (bool preview : {false, true}) {
            const char* p = preview ? "key preview" : "no key preview";
            QTest::addRow("%s, edit, no default", p) << preview << false << false << "";
            // With key preview the form itself takes Enter from the edit, so even a button made
            // default is not pressed; without it the dialog rule holds and Default is pressed.
            QTest::addRow("%s, edit, a default", p) << preview << true << false << (preview ? "" : "Default");
            QTest::addRow("%s, on a button", p) << preview << true << true << "Other";
        }
    }
    void enterPressesOnlyTheDefaultOrTheFocusedButton()
    {
        QFETCH(bool, keyPreview);
        QFETCH(bool, withDefault);
        QFETCH(bool, onButton);
        QFETCH(QString, pressed);
        TFormVx form;
        auto* lay = new QVBoxLayout(&form);
        auto* edit = new QLineEdit(&form);
        // Stands before the others because a plain QDialog lets an auto-default button take Enter
        // when none was made default; a click on First would show that rule at work.
        auto* first = new QPushButton(QStringLiteral("First"), &form);
        first->setObjectName(QStringLiteral("First"));
        auto* other = new QPushButton(QStringLiteral("Other"), &form);
        other->setObjectName(QStringLiteral("Other"));
        auto* byDefault = new QPushButton(QStringLiteral("Default"), &form);
        byDefault->setObjectName(QStringLiteral("Default"));
        byDefault->setDefault(withDefault);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(first),
                 static_cast<QWidget*>(other), static_cast<QWidget*>(byDefault)})
            lay->addWidget(w);
        form.SetKeyPreview(keyPreview);
        QStringList clicked;
        for (QPushButton* b : {first, other, byDefault})
            QObject::connect(b, &QPushButton::clicked, &form, [&clicked, b] { clicked << b->objectName(); });
        edit->setFocus();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget* target = onButton ? static_cast<QWidget*>(other) : static_cast<QWidget*>(edit);
        target->setFocus(Qt::TabFocusReason);
        // Activation and focus arrive from the window system later, hence the polling with a long
        // limit instead of one comparison.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, 30000);
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(clicked.join(QLatin1Char(',')), pressed);
    }

    void creationDefaults()
    {
        TEditForm form;
        QVERIFY(!form.Res());
        QVERIFY(form.EscClose());
        QVERIFY(form.CtrlEnterClose());
        QCOMPARE(form.font().pixelSize(), 11);
        // Tahoma of the wine fonts where the system has it, else its substitute.
        const bool tahoma = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        QCOMPARE(form.font().family(), tahoma ? QStringLiteral("Tahoma") : QStringLiteral("DejaVu Sans"));
        // QFontInfo names the font really used. Equality means the family asked for exists and was
        // not silently replaced by another.
        QCOMPARE(QFontInfo(form.font()).family(), form.font().family());
        form.AfterConstruction();
        // The section name is the class name, and a longer name is joined to it with an
        // underscore.
        QCOMPARE(form.IniSectionName(), QStringLiteral("TEditForm"));
        QCOMPARE(
            form.GetIniSectionName(QStringLiteral("FormPosition")), QStringLiteral("TEditForm_FormPosition"));
        // The user DPI is 96: nothing is scaled at creation.
        QCOMPARE(form.ScaleVx()->OldDPI(), 96);
        QCOMPARE(form.size(), QSize(200, 200));
        // No glyph resources in the test program: the button stays without an icon.
        QVERIFY(form.Button->icon().isNull());
        QCOMPARE(form.LoadBitmapFromRes(QStringLiteral("no_such_bitmap")), -1);
    }

    void pageControlScrollButtonHints()
    {
        TFormVx form;
        auto* tabs = new QTabWidget(&form);
        tabs->addTab(new QWidget, QStringLiteral("Shipper"));
        // Comes after the page control is built, so that the form can reach the tab bar's scroll
        // buttons, which Qt creates under the two object names searched for below.
        form.AfterConstruction();
        const auto* left = tabs->tabBar()->findChild<QToolButton*>(QStringLiteral("ScrollLeftButton"));
        const auto* right = tabs->tabBar()->findChild<QToolButton*>(QStringLiteral("ScrollRightButton"));
        QVERIFY(left && right);
        QCOMPARE(left->toolTip(), QStringLiteral("Předchozí"));
        QCOMPARE(right->toolTip(), QStringLiteral("Další"));
    }

    void enterMovesEscCancelsCtrlEnterConfirms()
    {
        {
            TEditForm form;
            const int r = RunModal(form, [&](TFormVx&) {
                Focus(form.Edit1);
                QTest::keyClick(form.Edit1, Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), form.Edit2);
                QTest::keyClick(form.Edit2, Qt::Key_Down);
                QCOMPARE(QApplication::focusWidget(), form.Memo);
                // The memo keeps Enter: a line break.
                QTest::keyClick(form.Memo, Qt::Key_A);
                QTest::keyClick(form.Memo, Qt::Key_Return);
                QTest::keyClick(form.Memo, Qt::Key_B);
                QCOMPARE(form.Memo->toPlainText(), QStringLiteral("a\nb"));
                QCOMPARE(QApplication::focusWidget(), form.Memo);
                // Up in the memo stays there too.
                QTest::keyClick(form.Memo, Qt::Key_Up);
                QCOMPARE(QApplication::focusWidget(), form.Memo);
                // Shift+Tab goes back.
                QTest::keyClick(form.Memo, Qt::Key_Backtab, Qt::ShiftModifier);
                QCOMPARE(QApplication::focusWidget(), form.Edit2);
                QTest::keyClick(form.Edit2, Qt::Key_Escape);
            });
            QVERIFY(!form.isVisible());
            QVERIFY(!form.Res());
            QCOMPARE(r, int(QDialog::Rejected));
        }
        {
            TEditForm form;
            QString stored;
            // stored is filled when the edit reports its editing finished, so it stays without the
            // text if the form closes before committing it.
            connect(form.Edit1, &QLineEdit::editingFinished, &form, [&] { stored = form.Edit1->text(); });
            const int r = RunModal(form, [&](TFormVx&) {
                Focus(form.Edit1);
                QTest::keyClicks(form.Edit1, QStringLiteral("abc"));
                QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
            });
            QVERIFY(form.Res());
            QCOMPARE(r, int(QDialog::Accepted));
            // The typed text was committed before the form closed.
            QCOMPARE(stored, QStringLiteral("abc"));
        }
    }

    // Without key preview the keys a control leaves are dialog keys only: Enter presses the
    // default button, Esc the cancel button, and a form without one stays open (a main
    // window must not close on Esc in its list).
    void withoutKeyPreviewOnlyDialogKeys()
    {
        TEditForm form;
        form.SetKeyPreview(false);
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Escape);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(f.isVisible());
            // Nothing the keys did closes this form, which has neither a default nor a cancel
            // button, so the runner has to end it itself.
            f.Cancel();
        });
        QVERIFY(!form.Res());

        TEditForm dialog;
        dialog.SetKeyPreview(false);
        auto* cancel = new QPushButton(QStringLiteral("Zrušit"), &dialog);
        // This property marks the button that Esc presses; the connection to reject then gives the
        // Rejected result.
        cancel->setProperty("Cancel", true);
        dialog.layout()->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, &dialog, &TFormVx::reject);
        dialog.Button->setDefault(true);
        connect(dialog.Button, &QPushButton::clicked, &dialog, &TFormVx::accept);
        QCOMPARE(RunModal(dialog,
                     [&](TFormVx&) {
                         Focus(dialog.Edit1);
                         QTest::keyClick(dialog.Edit1, Qt::Key_Return);
                     }),
            int(QDialog::Accepted));
        QVERIFY(dialog.Res());
        // The same form again: Res is still true from the accept above, and Esc must bring it back
        // to false.
        QCOMPARE(RunModal(dialog,
                     [&](TFormVx&) {
                         Focus(dialog.Edit1);
                         QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
                     }),
            int(QDialog::Rejected));
        QVERIFY(!dialog.Res());
    }

    void enterOnButtonPressesIt()
    {
        TEditForm form;
        QSignalSpy clicked(form.Button, &QPushButton::clicked);
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Button);
            QTest::keyClick(form.Button, Qt::Key_Return);
            QCOMPARE(clicked.size(), 1);
            QCOMPARE(QApplication::focusWidget(), form.Button);
            f.Cancel();
        });
    }

    void shiftArrowStaysWithTheEdit()
    {
        TEditForm form;
        QList<int> seen;
        form.OnKeyDown = [&](TFormVx&, int& key, Qt::KeyboardModifiers) { seen << key; };
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Edit1);
            QTest::keyClicks(form.Edit1, QStringLiteral("abcd"));
            seen.clear();
            // The cursor stands behind abcd, so two steps to the left select cd. The form must not
            // offer these keys to OnKeyDown, where a handler could take them for navigation.
            QTest::keyClick(form.Edit1, Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(form.Edit1, Qt::Key_Left, Qt::ShiftModifier);
            QCOMPARE(form.Edit1->selectedText(), QStringLiteral("cd"));
            QVERIFY(!seen.contains(Qt::Key_Left));
            // Left without Shift moves the cursor, not the focus (only buttons move sideways).
            QTest::keyClick(form.Edit1, Qt::Key_Left);
            QCOMPARE(QApplication::focusWidget(), form.Edit1);
            f.Cancel();
        });
    }

    void escCloseOffKeepsTheForm()
    {
        TEditForm form;
        form.SetEscClose(false);
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Escape);
            QVERIFY(f.isVisible());
            f.SetCtrlEnterClose(false);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(f.isVisible());
            QVERIFY(!f.Res());
            // Both switches concern keys alone; closing by code still works with them off.
            f.close();
        });
        QVERIFY(!form.isVisible());
    }

    // Res follows the close decision in every branch.
    void resInEveryCloseBranch_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("decision"); // -1: the base decision
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("res");
        // The switch in the test body uses these values as plain numbers 0 to 6, so a new way of
        // closing belongs at the end and needs a case there.
        enum { CtrlEnter, Esc, CloseBox, Accept, Reject, ProgramAfterSetRes, ProgramPlain };
        QTest::newRow("Ctrl+Enter") << int(CtrlEnter) << -1 << true << true;
        QTest::newRow("Esc") << int(Esc) << -1 << true << false;
        QTest::newRow("close box") << int(CloseBox) << -1 << true << false;
        QTest::newRow("accept()") << int(Accept) << -1 << true << true;
        QTest::newRow("reject()") << int(Reject) << -1 << true << false;
        QTest::newRow("close() after own confirm") << int(ProgramAfterSetRes) << -1 << true << true;
        QTest::newRow("close()") << int(ProgramPlain) << -1 << true << false;
        // The decision wins over the key: Ctrl+Enter with a plain Close gives Res false, and Esc
        // with CloseConfirmed two rows below gives true.
        QTest::newRow("Ctrl+Enter, decision Close")
            << int(CtrlEnter) << int(TCloseDecision::Close) << true << false;
        QTest::newRow("Ctrl+Enter, decision Keep")
            << int(CtrlEnter) << int(TCloseDecision::Keep) << false << false;
        QTest::newRow("Esc, decision CloseConfirmed")
            << int(Esc) << int(TCloseDecision::CloseConfirmed) << true << true;
        // 99 is no decision but a mark for the test body. The form has to stay open and
        // unconfirmed.
        QTest::newRow("Ctrl+Enter, decision aborts") << int(CtrlEnter) << 99 << false << false;
    }
    void resInEveryCloseBranch()
    {
        QFETCH(int, how);
        QFETCH(int, decision);
        QFETCH(bool, closed);
        QFETCH(bool, res);
        // Local subclass through which the test calls SetRes, as a form does after its own
        // confirmation.
        class TResForm : public TEditForm {
        public:
            void Confirmed() { SetRes(true); }
        } form;
        // Three cases: 99 installs a query that raises, 0 and above one that returns that
        // decision, and -1 installs none, so the base decision holds.
        if (decision == 99)
            form.OnCloseQuery = [](TFormVx&, TCloseReason) -> TCloseDecision { Abort(); };
        else if (decision >= 0)
            form.OnCloseQuery = [decision](TFormVx&, TCloseReason) { return TCloseDecision(decision); };
        bool stillOpen = false;
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Edit1);
            switch (how) {
            case 0: QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier); break;
            case 1: QTest::keyClick(form.Edit1, Qt::Key_Escape); break;
            case 2: { // the window manager's close box
                QCloseEvent e;
                // Marks the event as coming from the window system, which is what sets the close
                // box apart from close() in code; ClickedSysBtnClose is expected to be true in
                // this case alone.
                QSpontaneKeyEvent::setSpontaneous(&e);
                qApp->notify(&f, &e); // sendEvent would clear the spontaneous flag
                break;
            }
            case 3: f.accept(); break;
            case 4: f.reject(); break;
            case 5:
                form.Confirmed();
                f.close();
                break;
            case 6: f.close(); break;
            }
            // Recorded before the clean-up below. Decisions that keep the form would refuse Cancel
            // too, so the handler is removed first; for a form kept open, Res is therefore not
            // compared again after the run.
            stillOpen = f.isVisible();
            QCOMPARE(f.Res(), res);
            f.OnCloseQuery = nullptr;
            if (stillOpen)
                f.Cancel();
        });
        QCOMPARE(!stillOpen, closed);
        QCOMPARE(form.ClickedSysBtnClose(), how == 2);
        if (closed)
            QCOMPARE(form.Res(), res);
    }

    // Ctrl+Enter in a form that asks to save, answered "No", must not report the form as
    // confirmed (the caller would write the document the user declined to save).
    void ctrlEnterThenNoIsNotConfirmed()
    {
        TSaveForm form;
        form.FZmena = true;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
        RunModal(form, [&](TFormVx&) {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
        });
        // done() makes sure the question was really asked and answered; without it a form that
        // closed unasked would pass the checks below.
        QVERIFY(dlg.done());
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Res());
        QCOMPARE(form.Saved, 0);
    }

    void saveQuestionBackThenYes()
    {
        TSaveForm form;
        form.FZmena = true;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Back"));
        dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
            // Back: the form stays open with the change, not confirmed.
            QVERIFY(f.isVisible());
            QVERIFY(!f.Res());
            QVERIFY(form.FZmena);
            QTest::keyClick(form.Edit1, Qt::Key_Escape);
        });
        QVERIFY(dlg.done());
        // The second close came from Esc, yet Res is true, because saving returns CloseConfirmed.
        QVERIFY(form.Res());
        QCOMPARE(form.Saved, 1);
    }

    void unchangedFormClosesWithoutQuestion()
    {
        TSaveForm form;
        DialogAnswerer dlg;
        RunModal(form, [&](TFormVx&) {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
        });
        QVERIFY(dlg.done());
        QVERIFY(dlg.shown().isEmpty());
        // Nothing was confirmed even though Ctrl+Enter was used: an unchanged form returns Close,
        // so the caller is not told to write.
        QVERIFY(!form.Res());
    }

    void runnerThatLeavesTheFormOpenFails()
    {
        TEditForm form;
        // The empty runner returns with the form still open. ShowModal raises and hides the form,
        // so a runner that forgets to close fails at once.
        TModalRunnerScope scope([](TFormVx&) {});
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, form.ShowModal());
        QVERIFY(!form.isVisible());
    }

    void modalFormLosesMinimizeButton()
    {
        TEditForm form;
        form.setWindowFlags(form.windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        RunModal(form, [&](TFormVx& f) {
            QVERIFY(!f.HasMinimizeButton());
            QVERIFY(f.HasMaximizeButton());
            f.Cancel();
        });
    }

    void f11TogglesMaximized()
    {
        TEditForm form;
        form.setWindowFlags(form.windowFlags() | Qt::WindowMaximizeButtonHint);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Focus(form.Edit1);
        QTest::keyClick(form.Edit1, Qt::Key_F11);
        QVERIFY(form.isMaximized());
        QVERIFY(form.FormWindowStateChange());
        QTest::keyClick(form.Edit1, Qt::Key_F11);
        QVERIFY(!form.isMaximized());
        form.Cancel();
    }

    void firstShowHooksRunOnce()
    {
        TEditForm owner;
        // Shown and activated first, so that it is the active form which BylAktivniForm reports at
        // the end.
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        TEditForm form(&owner);
        // Two showings of one form: the first-show counters must stop at 1, while the owner hears
        // of another form showing both times.
        RunModal(form, [&](TFormVx& f) { f.Cancel(); });
        RunModal(form, [&](TFormVx& f) { f.Cancel(); });
        QCoreApplication::processEvents();
        QCOMPARE(form.FirstShows, 1);
        QCOMPARE(form.FirstShowHooks, 1);
        QCOMPARE(form.AfterFirstShows, 1);
        QVERIFY(form.Inicializovano());
        QVERIFY(owner.OtherShowing >= 2);
        QCOMPARE(form.BylAktivniForm(), &owner);
    }

    void closeActionFreeReleasesTheForm()
    {
        // On the heap, because caFree deletes the form; the QPointer turns null when that happens.
        QPointer<TEditForm> form = new TEditForm;
        form->SetCloseAction(caFree);
        RunModal(*form, [&](TFormVx& f) { f.Cancel(); });
        // The form outlives ShowModal: the deletion waits for the event loop, so callers may still
        // read results here. The polling below runs that loop until the form is gone.
        QVERIFY(form);
        QVERIFY(form->RemoveCMRelease());
        QVERIFY(form->IsGoingAway());
        QTRY_VERIFY(!form);
    }

    void closeActionNoneKeepsTheFormOpen()
    {
        TEditForm form;
        // The action comes by reference, and caNone calls the closing off. Res has to be false
        // then, although Ctrl+Enter asked for a confirmed close.
        form.OnClose = [](TFormVx&, TCloseAction& a) { a = caNone; };
        RunModal(form, [&](TFormVx& f) {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(f.isVisible());
            QVERIFY(!f.Res());
            // Without this the handler would also stop Cancel and the form would stay open.
            f.OnClose = nullptr;
            f.Cancel();
        });
    }

    void secondInitIsReportedNotRaised()
    {
        class TInitForm : public TFormVx {
        public:
            int Inits = 0;
            void DoInit() override { ++Inits; }
        } form;
        // DoInit runs on both calls; the second one must not raise.
        form.Init();
        form.Init();
        QCOMPARE(form.Inits, 2);
    }

    void fadeRequestsGoToTheMainForm()
    {
        class TMain : public TFormVx {
        public:
            QList<int> Msgs;
            // Collects the messages instead of drawing a fade background, so their order can be
            // compared.
            void FadeFormMessage(int Msg, TFormVx*) override { Msgs << Msg; }
        } main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TFormVx::SetMainForm(&main);
        TEditForm form;
        RunModal(form, [&](TFormVx& f) {
            QVERIFY(f.FadeFormZobrazen());
            f.Cancel();
        });
        QVERIFY(!form.FadeFormZobrazen());
        QCOMPARE(main.Msgs, (QList<int>{WM_FADEFORM_SHOW, WM_FADEFORM_ONSCREEN, WM_FADEFORM_HIDE}));
        // A form that wants no fade background sends nothing.
        main.Msgs.clear();
        class TNoFade : public TEditForm {
        public:
            bool VisibleFadeBackground() override { return false; }
        } quiet;
        RunModal(quiet, [&](TFormVx& f) { f.Cancel(); });
        QVERIFY(main.Msgs.isEmpty());
        // main is a local, so the static pointer must be cleared before it is destroyed.
        TFormVx::SetMainForm(nullptr);
    }

    void realModalLoopClosesThroughTheSamePath()
    {
        TEditForm form;
        // The zero timer fires once the modal loop runs, so this code drives the form from within;
        // set after ShowModal it would come too late, as that call blocks.
        QTimer::singleShot(0, &form, [&] {
            Focus(form.Edit1);
            QTest::keyClick(form.Edit1, Qt::Key_Return, Qt::ControlModifier);
        });
        // A runner left installed would be called instead of the loop, and this test would not
        // reach it.
        QVERIFY(!TFormVx::HasModalRunner());
        QCOMPARE(form.ShowModal(), int(QDialog::Accepted));
        QVERIFY(form.Res());
        // ShowModal does not reset Res; close() from code keeps it.
        QTimer::singleShot(0, &form, [&] { form.close(); });
        QCOMPARE(form.ShowModal(), int(QDialog::Accepted));
        QVERIFY(form.Res());
        QTimer::singleShot(0, &form, [&] { form.reject(); });
        QCOMPARE(form.ShowModal(), int(QDialog::Rejected));
        QVERIFY(!form.Res());
    }

    // A control in the keyboard conventions (a grid with a running search or an open editor).
    void controlsKeepEscape()
    {
        class TKeeper : public QLineEdit, public IFormControlVx {
        public:
            using QLineEdit::QLineEdit;
            bool Searching = true;
            bool EditorShown = true;
            int Commits = 0;
            int EscapesSeen = 0;
            // std::exchange returns the old value and clears it, so the first Esc is reported as
            // handled and the second is not. The second finds the editor shown, and
            // FormBlocksEscClose keeps the form open.
            bool FormHandleEscape() override
            {
                ++EscapesSeen;
                return std::exchange(Searching, false);
            }
            bool FormBlocksEscClose() const override { return EditorShown; }
            void FormCommitEdit() override { ++Commits; }
        };
        TEditForm form;
        auto* keeper = new TKeeper(&form);
        form.layout()->addWidget(keeper);
        RunModal(form, [&](TFormVx& f) {
            Focus(keeper);
            QTest::keyClick(keeper, Qt::Key_Escape); // stops the search
            QVERIFY(f.isVisible());
            QTest::keyClick(keeper, Qt::Key_Escape); // the editor is shown
            QVERIFY(f.isVisible());
            QCOMPARE(keeper->EscapesSeen, 2); // each key handled once
            keeper->EditorShown = false;
            QTest::keyClick(keeper, Qt::Key_Return, Qt::ControlModifier);
        });
        QCOMPARE(keeper->Commits, 1);
        QVERIFY(form.Res());
    }

    // Data-aware edits: Esc first drops a typed change, Ctrl+Enter stores the typed text in
    // the record before the form closes.
    void dataAwareEditKeys()
    {
        // The order of declaration matters: locals are destroyed in reverse, so the form with its
        // edit goes first, then the source, and the table last.
        MemTable table;
        FieldDef def;
        def.name = QStringLiteral("Name");
        def.type = ftString;
        def.size = 20;
        table.setFieldDefs({def});
        table.open();
        table.appendRecord({Value("Alpha")});
        table.first();
        DataSource source;
        source.setDataSet(&table);

        TEditForm form;
        auto* edit = new DbLineEdit(&form);
        edit->setDataSource(&source);
        edit->setDataField(QStringLiteral("Name"));
        form.layout()->addWidget(edit);
        RunModal(form, [&](TFormVx& f) {
            Focus(edit);
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Beta"));
            QVERIFY(edit->isValueModified());
            QTest::keyClick(edit, Qt::Key_Escape); // drops the change, the form stays
            QVERIFY(f.isVisible());
            QCOMPARE(edit->text(), QStringLiteral("Alpha"));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Gamma"));
            QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        });
        QVERIFY(form.Res());
        // Read from the record, not from the edit, so the text must have been stored by the close.
        QCOMPARE(table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Gamma"));
    }

    // The wheel acts on the control under the pointer: over a scroll box the box scrolls three
    // lines and the combo box under the pointer keeps its value; over another control that
    // control takes the focus and the wheel.
    void wheelActsOnTheControlUnderThePointer()
    {
        TEditForm form;
        auto* box = new QScrollArea(&form);
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* combo = new QComboBox(page);
        combo->addItems({"Agent", "Carrier", "Other"});
        pageLayout->addWidget(combo);
        // 40 labels are far higher than the box's 120 pixels, so there is room to scroll; 50 items
        // in 80 pixels do the same for the list.
        for (int i = 0; i < 40; ++i)
            pageLayout->addWidget(new QLabel(QStringLiteral("Setting %1").arg(i), page));
        box->setWidget(page);
        box->setFixedHeight(120);
        form.layout()->addWidget(box);
        auto* list = new QListWidget(&form);
        for (int i = 0; i < 50; ++i)
            list->addItem(QStringLiteral("Item %1").arg(i));
        list->setFixedHeight(80);
        form.layout()->addWidget(list);
        form.resize(300, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Focus(form.Edit1);
        // Sends one wheel event to the middle of the widget, at most 10 pixels from its top. An
        // angle of 120 is one notch of a usual mouse, and a negative value turns towards the user,
        // which scrolls down.
        auto wheel = [](QWidget* w, int dy) {
            const QPointF local(w->width() / 2.0, qMin(10, w->height() / 2));
            QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        };
        const int step = box->verticalScrollBar()->singleStep();
        // Left to itself the combo box would usually move on to index 1. The notch goes to the box
        // instead: with a single step of 20, for example, the bar would stand at 60.
        wheel(combo, -120);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(box->verticalScrollBar()->value(), 3 * step);
        // The event goes to the viewport, the child that lies under the pointer, but the focus is
        // expected on the list itself; Edit1 had it before.
        wheel(list->viewport(), -120);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        form.Cancel();
    }

    void scaleTo144AndBack()
    {
        TEditForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // 144 / 96 = 1.5: the width 200 becomes 300, and the font 11 becomes 16.5, rounded to 17.
        // Back at 96, 17 / 1.5 = 11.3 gives 11 again, so one round trip leaves no drift.
        form.Scale(144);
        // The client size is scaled; the layout may ask for more height with the larger font.
        QCOMPARE(form.width(), 300);
        QVERIFY(form.height() >= 300);
        QCOMPARE(form.font().pixelSize(), 17);
        QCOMPARE(form.Edit1->font().pixelSize(), 17);
        form.Scale(96);
        QCOMPARE(form.width(), 200);
        QCOMPARE(form.font().pixelSize(), 11);
        QCOMPARE(form.Edit1->font().pixelSize(), 11);
        QCOMPARE(form.ScaleVx()->OldDPI(), 96);
        form.Cancel();
    }
};

// A data grid takes the screen settings' font quality, in a font of its own as well, and keeps
// following the form's font otherwise.
void TestFormVx::gridTakesScreenFontQuality()
{
    // Stands in for a data grid: what makes it one to the form is the IGridColorsVx interface, not
    // a particular widget class.
    struct Grid : QWidget, IGridColorsVx {
        using QWidget::QWidget;
        TGridColorsVx& GridColors() override { return colors; }
        TGridColorsVx colors;
    };
    const TFontQualityVx before = TScreenVx::FontQuality();
    // Set to the default before the form is made, so that antialiasing found later cannot come
    // from the form's creation.
    TScreenVx::SetFontQuality(fqDefault);
    TFormVx form;
    auto* inherits = new Grid(&form);
    auto* own = new Grid(&form);
    QFont big = own->font();
    big.setPixelSize(19);
    big.setStyleStrategy(QFont::PreferDefault);
    // Setting a font explicitly cuts the size loose from the form's font, which is why 19 must
    // survive while the quality still changes.
    own->setFont(big);
    TScreenVx::SetFontQuality(fqClearType); // the screen settings as read at start
    form.AfterConstruction();
    // Restored before the comparisons, because a failed one returns at once and would leave the
    // static setting changed for later tests.
    TScreenVx::SetFontQuality(before);
    QCOMPARE(inherits->font().styleStrategy(), QFont::PreferAntialias);
    QCOMPARE(own->font().styleStrategy(), QFont::PreferAntialias);
    QCOMPARE(own->font().pixelSize(), 19);
    QFont formFont = form.font();
    formFont.setPixelSize(23);
    // The size 23 reaches the inheriting grid only if applying the quality left its size and
    // family unset; a complete font of its own would stop following the form.
    form.setFont(formFont);
    QCOMPARE(inherits->font().pixelSize(), 23);
    QCOMPARE(inherits->font().family(), form.font().family());
}

QTEST_MAIN(TestFormVx)
#include "tst_uFormVx.moc"
