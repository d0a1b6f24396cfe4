// The data navigator on a real in-memory table: enabling rules across data-set states, each
// button's action through real clicks, the delete confirmation, replaced click events and
// their precedence over BeforeAction, aborts and errors from handlers, captions and hints,
// visible buttons and the layout rules, the keyboard.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "uDBNavigatorVx.h"
#include "core/Exceptions.h"
#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QFontMetrics>
#include <QLocale>
#include <QtTest>
#include <memory>

namespace {

// In enum order, so a button's value is also its index in the caption and hint lists and its place
// in the enabled masks.
const TNavigateBtn AllBtns[NavigateBtnCount]
    = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbCancel, nbRefresh};

// The buttons' own enabled states in button order as "0"/"1" (a disabled bar disables its
// buttons on screen, but the navigator's rules decide the buttons' own state).
QString EnabledMask(const TDBNavigVx& nav)
{
    QString s;
    for (TNavigateBtn b : AllBtns)
        s += nav.Button(b)->isEnabledTo(const_cast<TDBNavigVx*>(&nav)) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// A table with one text field and n records "r1".."rn", open, cursor on the first record.
struct Fixture {
    explicit Fixture(int records = 3)
    {
        // The table is opened, filled and put on its first record before the navigator is
        // attached, so each test starts from a settled state.
        table.open();
        for (int i = 1; i <= records; ++i)
            table.appendRecord({Value(QStringLiteral("r%1").arg(i))});
        table.first();
        source.setDataSet(&table);
        nav.SetDataSource(&source);
        nav.show();
    }
    QString current() const { return table.fieldByName(QStringLiteral("Name"))->asString(); }
    void click(TNavigateBtn b) { QTest::mouseClick(nav.Button(b), Qt::LeftButton); }

    // The declaration order matters: members are destroyed in reverse, so the navigator goes
    // first, then the source, then the table, and none outlives what it points to.
    MemTable table{QList<FieldDef>{FieldDef(QStringLiteral("Name"), ftString, 20)}};
    DataSource source;
    TDBNavigatorVx nav;
};

} // namespace

class TestDBNavigatorVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glyphsOfTheEditingButtons_data();
    void glyphsOfTheEditingButtons();
    void enablingRules_data();
    void enablingRules();
    void enablingFollowsTheDataSet();
    void lostDataSourceDisablesAll();
    void buttonActions_data();
    void buttonActions();
    void baseBarRunsOnClickAfterEveryClick();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void deleteWithoutConfirmation();
    void deleteOfPendingInsertDropsIt();
    void replacedClickEvents_data();
    void replacedClickEvents();
    void replacedEventThroughBtnClickRunsBeforeAction();
    void replacedEventNeedsActiveSource();
    void abortFromBeforeActionIsSilent();
    void errorsReachTheCallerAndTheApplication();
    void inactiveActionsWithoutDataSet();
    void captionsDefaultAndReplaced();
    void captionsShortListAndTwoLines();
    void upperCaseAndCalcWidth();
    void hintsDefaultAndReplaced();
    void visibleButtonsAndLayout_data();
    void visibleButtonsAndLayout();
    void noVisibleButtons();
    void longInsertCaptionWidensInsert();
    void verticalOrientation();
    void glyphAndCaptionPlacement();
    void keyboard();
    void spaceErrorsStopInTheBar_data();
    void spaceErrorsStopInTheBar();
    void keyboardStartsOnAVisibleButtonAndFramesIt();
};

// ---- enabling ----

void TestDBNavigatorVx::enablingRules_data()
{
    // Each row names a scenario that enablingRules sets up and the mask it must give, one digit
    // per button in the order noted below.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("mask"); // First Prior Next Last Insert Edit Delete Post Cancel Refresh
    // With no record there is nowhere to move and nothing to edit or delete, which leaves Insert
    // and Refresh.
    QTest::newRow("empty") << "empty"
                           << "0000100001";
    QTest::newRow("empty inserting") << "emptyInsert"
                                     << "1111111111"; // a pending insert is at neither end
    // At the first record First and Prior are off; Post and Cancel stay off until the table is
    // being edited.
    QTest::newRow("first record") << "first"
                                  << "0011111001";
    QTest::newRow("middle record") << "middle"
                                   << "1111111001";
    QTest::newRow("last record") << "last"
                                 << "1100111001";
    QTest::newRow("editing") << "editing"
                             << "1111111111";
    QTest::newRow("read-only") << "readOnly"
                               << "1111000001";
    // vxeReadOnly gives Insert, Edit and Delete back on a read-only table, but not Post and
    // Cancel, as nothing is being edited.
    QTest::newRow("read-only, vxeReadOnly") << "readOnlyVx"
                                            << "1111111001";
    // The option does not override the lack of records: Edit and Delete stay off, just as on a
    // writable empty table.
    QTest::newRow("read-only empty, vxeReadOnly") << "readOnlyEmptyVx"
                                                  << "0000100001";
    QTest::newRow("inactive") << "inactive"
                              << "0000000000";
    // vxeInActive enables the four moving buttons and no others.
    QTest::newRow("inactive, vxeInActive") << "inactiveVx"
                                           << "1111000000";
    // Compare with "bar disabled" at the end: with vxeInActive and a closed table, the moving
    // buttons keep their own enabled state even though the bar is disabled.
    QTest::newRow("inactive, vxeInActive, bar disabled") << "inactiveVxDisabled"
                                                         << "1111000000";
    QTest::newRow("source disabled") << "sourceDisabled"
                                     << "0000000000";
    QTest::newRow("no source, vxeInActive") << "noSourceVx"
                                            << "1111000000";
    QTest::newRow("bar disabled") << "barDisabled"
                                  << "0000000000";
}

void TestDBNavigatorVx::enablingRules()
{
    QFETCH(QString, scenario);
    QFETCH(QString, mask);
    // "readOnlyEmptyVx" begins with "readOnly", so it must be named here to get a table without
    // records.
    const bool empty
        = scenario.startsWith(QLatin1String("empty")) || scenario == QLatin1String("readOnlyEmptyVx");
    Fixture f(empty ? 0 : 3);
    if (scenario == "emptyInsert")
        f.table.insert();
    else if (scenario == "middle")
        f.table.next();
    else if (scenario == "last")
        f.table.last();
    else if (scenario == "editing") {
        f.table.next();
        f.table.edit();
    } else if (scenario.startsWith(QLatin1String("readOnly"))) {
        f.table.setReadOnly(true);
        // Moves to the middle record, where all four moving buttons are on; with no records there
        // is nowhere to go.
        f.table.next();
        if (scenario.endsWith(QLatin1String("Vx")))
            f.nav.SetVxEnabled({vxeReadOnly});
        f.table.refresh(); // the navigator learns of read-only through the next change
    } else if (scenario.startsWith(QLatin1String("inactive"))) {
        // Tested with contains, because "inactiveVxDisabled" has Vx in the middle and must get the
        // option as well as the disabled bar.
        if (scenario.contains(QLatin1String("Vx")))
            f.nav.SetVxEnabled({vxeInActive});
        if (scenario.endsWith(QLatin1String("Disabled")))
            f.nav.setEnabled(false);
        // Closed last, so that the navigator judges the change with the option and the disabled
        // bar already in place.
        f.table.close();
    } else if (scenario == "sourceDisabled") {
        f.source.setEnabled(false);
    } else if (scenario == "noSourceVx") {
        f.nav.SetDataSource(nullptr);
        f.nav.SetVxEnabled({vxeInActive});
    } else if (scenario == "barDisabled") {
        f.nav.setEnabled(false);
    }
    QCOMPARE(EnabledMask(f.nav), mask);
}

void TestDBNavigatorVx::enablingFollowsTheDataSet()
{
    Fixture f(0);
    QCOMPARE(EnabledMask(f.nav), QStringLiteral("0000100001"));
    f.click(nbInsert);
    QCOMPARE(f.table.state(), dsInsert);
    QVERIFY(f.nav.Button(nbCancel)->isEnabled());
    f.table.fieldByName("Name")->setValue(Value(QStringLiteral("new")));
    f.table.post();
    // A single record is both first and last, so all four moving buttons are off while Edit and
    // Delete come on.
    QCOMPARE(EnabledMask(f.nav), QStringLiteral("0000111001"));
    f.table.close();
    QCOMPARE(EnabledMask(f.nav), QStringLiteral("0000000000"));
    f.table.open();
    QCOMPARE(EnabledMask(f.nav), QStringLiteral("0000100001"));
    // Re-enabling the bar brings the buttons back.
    f.table.appendRecord({Value(QStringLiteral("a"))});
    // Two records are needed here, since with one Next and Last would stay off and the mask would
    // not show them coming back.
    f.table.appendRecord({Value(QStringLiteral("b"))});
    f.nav.setEnabled(false);
    QCOMPARE(EnabledMask(f.nav), QStringLiteral("0000000000"));
    f.nav.setEnabled(true);
    QCOMPARE(EnabledMask(f.nav), QStringLiteral("0011111001"));
}

void TestDBNavigatorVx::lostDataSourceDisablesAll()
{
    MemTable table{QList<FieldDef>{FieldDef(QStringLiteral("Name"), ftString, 20)}};
    table.open();
    table.appendRecord({Value(QStringLiteral("a"))});
    TDBNavigatorVx nav;
    // Held by a pointer so that the source can be destroyed while the navigator and the table both
    // live on.
    auto source = std::make_unique<DataSource>(&table);
    nav.SetDataSource(source.get());
    QVERIFY(nav.Button(nbInsert)->isEnabled());
    source.reset();
    // The navigator forgets a destroyed source by itself; the BtnClick below would otherwise go
    // through a dangling pointer.
    QCOMPARE(nav.DataSource(), nullptr);
    QCOMPARE(EnabledMask(nav), QStringLiteral("0000000000"));
    nav.BtnClick(nbInsert); // nothing to act on, nothing happens
    QCOMPARE(table.state(), dsBrowse);
}

// ---- actions ----

void TestDBNavigatorVx::buttonActions_data()
{
    // startRec is the record the cursor stands on before the click; current, state and records are
    // what must be found after it.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("startRec");
    QTest::addColumn<bool>("editFirst"); // change the record in edit state before the click
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("records");
    QTest::newRow("first") << int(nbFirst) << 3 << false << "r1" << int(dsBrowse) << 3;
    QTest::newRow("prior") << int(nbPrior) << 2 << false << "r1" << int(dsBrowse) << 3;
    QTest::newRow("next") << int(nbNext) << 1 << false << "r2" << int(dsBrowse) << 3;
    QTest::newRow("last") << int(nbLast) << 1 << false << "r3" << int(dsBrowse) << 3;
    // The pending record has an empty name and is not counted yet, so the count stays at 3.
    QTest::newRow("insert") << int(nbInsert) << 2 << false << "" << int(dsInsert) << 3;
    QTest::newRow("edit") << int(nbEdit) << 2 << false << "r2" << int(dsEdit) << 3;
    QTest::newRow("post") << int(nbPost) << 2 << true << "changed" << int(dsBrowse) << 3;
    // Cancel brings back the old text, while the Post row above and the Refresh row below both
    // keep the change.
    QTest::newRow("cancel") << int(nbCancel) << 2 << true << "r2" << int(dsBrowse) << 3;
    // Refresh during an edit posts the change first, so the table ends in browse state with the
    // new text.
    QTest::newRow("refresh") << int(nbRefresh) << 2 << true << "changed" << int(dsBrowse) << 3;
}

void TestDBNavigatorVx::buttonActions()
{
    QFETCH(int, button);
    QFETCH(int, startRec);
    QFETCH(bool, editFirst);
    QFETCH(QString, current);
    QFETCH(int, state);
    QFETCH(int, records);
    Fixture f;
    f.table.setRecNo(startRec);
    if (editFirst) {
        f.table.edit();
        f.table.fieldByName("Name")->setValue(Value(QStringLiteral("changed")));
    }
    QList<int> before;
    f.nav.BeforeAction = [&](QObject* sender, TNavigateBtn b) {
        QCOMPARE(sender, &f.nav);
        before.append(int(b));
    };
    f.click(TNavigateBtn(button));
    QCOMPARE(int(f.table.state()), state);
    QCOMPARE(f.current(), current);
    QCOMPARE(f.table.recordCount(), records);
    // One entry, so BeforeAction ran once for the click and with the button that was pressed.
    QCOMPARE(before, QList<int>{button});
}

void TestDBNavigatorVx::baseBarRunsOnClickAfterEveryClick()
{
    MemTable table{QList<FieldDef>{FieldDef(QStringLiteral("Name"), ftString, 20)}};
    table.open();
    table.appendRecord({Value(QStringLiteral("a"))});
    table.appendRecord({Value(QStringLiteral("b"))});
    DataSource source(&table);
    TDBNavigVx nav;
    nav.SetDataSource(&source);
    nav.show();
    QStringList calls;
    nav.BeforeAction = [&](QObject*, TNavigateBtn b) { calls << QStringLiteral("before %1").arg(int(b)); };
    nav.OnClick = [&](QObject* sender, TNavigateBtn b) {
        QCOMPARE(sender, &nav);
        // The record number is read inside the handler: 2 shows that the cursor had already moved
        // when OnClick ran.
        calls << QStringLiteral("click %1 rec %2").arg(int(b)).arg(table.recNo());
    };
    QTest::mouseClick(nav.Button(nbNext), Qt::LeftButton);
    QCOMPARE(calls, (QStringList{"before 2", "click 2 rec 2"}));
    // OnClick runs also when the source is inactive and nothing is done.
    calls.clear();
    table.close();
    nav.BtnClick(nbFirst);
    // BeforeAction is missing from the list, so on an inactive source just OnClick runs; the
    // closed table reports record 0.
    QCOMPARE(calls, QStringList{"click 0 rec 0"});
}

// ---- delete ----

void TestDBNavigatorVx::deleteConfirmation_data()
{
    QTest::addColumn<bool>("baseBar");
    QTest::addColumn<QString>("answer"); // a button caption, or "Esc"
    QTest::addColumn<int>("records");
    QTest::newRow("navigator OK") << false << "OK" << 2;
    QTest::newRow("navigator Cancel") << false << "Cancel" << 3;
    QTest::newRow("navigator Esc") << false << "Esc" << 3;
    QTest::newRow("bar OK") << true << "OK" << 2;
    QTest::newRow("bar Cancel") << true << "Cancel" << 3;
}

void TestDBNavigatorVx::deleteConfirmation()
{
    QFETCH(bool, baseBar);
    QFETCH(QString, answer);
    QFETCH(int, records);
    Fixture f;
    // The middle record, so that a deletion has a following record to land on and a refusal can be
    // told apart from it.
    f.table.setRecNo(2);
    TDBNavigVx bar;
    // Both bars hang on the same source, but just the one behind this reference is clicked.
    TDBNavigVx& nav = baseBar ? bar : f.nav;
    if (baseBar) {
        bar.SetDataSource(&f.source);
        bar.show();
    }
    DialogAnswerer dlg;
    // The answer has to be registered before the click, because the click does not return until
    // the dialog is closed.
    if (answer == "Esc")
        dlg.answer(QStringLiteral("Opravdu chcete smazat"), DialogAnswerer::Escape);
    else
        dlg.answer(QStringLiteral("Opravdu chcete smazat"), answer);
    QTest::mouseClick(nav.Button(nbDelete), Qt::LeftButton);
    QVERIFY(dlg.done());
    // The question ends with a non-breaking space, which is part of the text compared.
    QCOMPARE(dlg.last().text, QStringLiteral("Opravdu chcete smazat tuto položku?\u00A0"));
    QCOMPARE(f.table.recordCount(), records);
    // After a deletion the cursor stands on r3, which moved into the place of r2; after a refusal
    // it has not moved.
    QCOMPARE(f.current(), records == 2 ? QStringLiteral("r3") : QStringLiteral("r2"));
}

void TestDBNavigatorVx::deleteWithoutConfirmation()
{
    Fixture f;
    f.nav.SetConfirmDelete(false);
    DialogAnswerer dlg; // any dialog would fail the test
    f.click(nbDelete);
    QCOMPARE(f.table.recordCount(), 2);
    QVERIFY(dlg.done());
}

void TestDBNavigatorVx::deleteOfPendingInsertDropsIt()
{
    // The goods lines' navigator: Insert, Delete, Cancel without a confirmation.
    Fixture f(0);
    f.nav.SetConfirmDelete(false);
    f.nav.SetVisibleButtons({nbInsert, nbDelete, nbCancel});
    f.click(nbInsert);
    // The table holds no stored record, but the pending insert is enough to enable Delete.
    QVERIFY(f.nav.Button(nbDelete)->isEnabled());
    f.click(nbDelete);
    // Delete cancels the insert instead of removing a stored record: back to browsing, still no
    // records, and Delete goes off again.
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(f.table.recordCount(), 0);
    QVERIFY(!f.nav.Button(nbDelete)->isEnabled());
}

// ---- replaced click events ----

void TestDBNavigatorVx::replacedClickEvents_data()
{
    // The moving buttons are absent because only these six have a click event that can replace
    // their action.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("editing"); // Post and Cancel are usable only while editing
    QTest::newRow("insert") << int(nbInsert) << false;
    QTest::newRow("edit") << int(nbEdit) << false;
    QTest::newRow("delete") << int(nbDelete) << false;
    QTest::newRow("post") << int(nbPost) << true;
    QTest::newRow("cancel") << int(nbCancel) << true;
    QTest::newRow("refresh") << int(nbRefresh) << false;
}

void TestDBNavigatorVx::replacedClickEvents()
{
    QFETCH(int, button);
    QFETCH(bool, editing);
    Fixture f;
    if (editing)
        f.table.edit();
    // Remembered before the click and compared after it: a replaced action must leave the table as
    // it was, so even Post and Cancel do not end the edit.
    const DataSetState state = f.table.state();
    QList<TNavigateBtn> ran;
    bool beforeRan = false;
    f.nav.BeforeAction = [&](QObject*, TNavigateBtn) { beforeRan = true; };
    // Builds one handler for each button. The button is captured by value because the parameter is
    // gone by the time the event runs, while the list and the fixture outlive the click.
    auto handler = [&](TNavigateBtn b) {
        return [&ran, &f, b](QObject* sender) {
            QCOMPARE(sender, &f.nav);
            ran.append(b);
        };
    };
    f.nav.OnClickInsert = handler(nbInsert);
    f.nav.OnClickEdit = handler(nbEdit);
    f.nav.OnClickDelete = handler(nbDelete);
    f.nav.OnClickPost = handler(nbPost);
    f.nav.OnClickCancel = handler(nbCancel);
    f.nav.OnClickRefresh = handler(nbRefresh);
    DialogAnswerer dlg; // the replaced Delete asks nothing
    f.click(TNavigateBtn(button));
    QCOMPARE(ran, QList<TNavigateBtn>{TNavigateBtn(button)});
    // A mouse click on a button with its own event goes straight to the event and skips
    // BeforeAction. The next test shows that BtnClick called from code does run it.
    QVERIFY(!beforeRan);
    QCOMPARE(f.table.state(), state);
    QCOMPARE(f.table.recordCount(), 3);
    QVERIFY(dlg.done());
}

void TestDBNavigatorVx::replacedEventThroughBtnClickRunsBeforeAction()
{
    Fixture f;
    QStringList calls;
    f.nav.BeforeAction = [&](QObject*, TNavigateBtn) { calls << "before"; };
    f.nav.OnClickInsert = [&](QObject*) { calls << "insert event"; };
    f.nav.OnClick = [&](QObject*, TNavigateBtn) { calls << "onclick"; };
    f.nav.BtnClick(nbInsert);
    // The event takes the place of the insert, so the table stays in browse state, and OnClick is
    // not called either.
    QCOMPARE(calls, (QStringList{"before", "insert event"}));
    QCOMPARE(f.table.state(), dsBrowse);
    // Without the event, BeforeAction runs and the data set inserts; OnClick never runs here.
    calls.clear();
    f.nav.OnClickInsert = nullptr;
    f.click(nbInsert);
    QCOMPARE(calls, QStringList{"before"});
    QCOMPARE(f.table.state(), dsInsert);
}

void TestDBNavigatorVx::replacedEventNeedsActiveSource()
{
    // With vxeInActive and a closed table the event still replaces the action, after BeforeAction.
    Fixture f;
    f.nav.SetVxEnabled({vxeInActive});
    f.table.close();
    QStringList calls;
    f.nav.BeforeAction = [&](QObject*, TNavigateBtn) { calls << "before"; };
    f.nav.OnClickRefresh = [&](QObject*) { calls << "refresh event"; };
    // Called directly and not by mouse, because Refresh is disabled on a closed table even with
    // vxeInActive.
    f.nav.BtnClick(nbRefresh);
    QCOMPARE(calls, (QStringList{"before", "refresh event"}));
}

void TestDBNavigatorVx::abortFromBeforeActionIsSilent()
{
    Fixture f;
    f.nav.BeforeAction = [](QObject*, TNavigateBtn) { Abort(); };
    f.click(nbNext);
    // The abort stops the move before it starts, and the click ends without a dialog or an error.
    QCOMPARE(f.current(), QStringLiteral("r1"));
    f.nav.BeforeAction = nullptr;
    // Now the abort comes from the table's own event, deeper inside the action, and must be
    // swallowed in the same way.
    f.table.beforeInsert = [](DataSet&) { Abort(); };
    f.click(nbInsert);
    QCOMPARE(f.table.state(), dsBrowse);
    // The buttons must match the browse state again after the broken-off insert and not stay as if
    // it were pending.
    QVERIFY(f.nav.Button(nbInsert)->isEnabled());
}

void TestDBNavigatorVx::errorsReachTheCallerAndTheApplication()
{
    Fixture f;
    f.table.beforePost = [](DataSet&) { throw EDatabaseError(QStringLiteral("refused")); };
    f.table.edit();
    // Called from code, BtnClick lets the exception through to its caller; a mouse click has no
    // such caller, which the second half covers.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.nav.BtnClick(nbPost));
    // A failed post leaves the table in edit state, so the user can correct the value or cancel.
    QCOMPARE(f.table.state(), dsEdit);
    QVERIFY(f.nav.Button(nbCancel)->isEnabled());

    // A click hands it on to the application's exception handling.
    QStringList seen;
    auto* app = ApplicationObject::instance();
    QVERIFY(app);
    app->setExceptionEvents(this, [&](QObject*, const Exception& e) { seen << e.message(); }, {});
    f.click(nbPost);
    // Removed before the test ends, since the handler refers to the local list and must not be
    // called after it is gone.
    app->clearExceptionEvents(this);
    QCOMPARE(seen, QStringList{"refused"});
    QCOMPARE(f.table.state(), dsEdit);
}

void TestDBNavigatorVx::inactiveActionsWithoutDataSet()
{
    // vxeInActive lets the buttons act: a closed table refuses, a source without a data set
    // does nothing.
    Fixture f;
    f.nav.SetVxEnabled({vxeInActive});
    f.table.close();
    // The call gets past the navigator's own check for an active source, and it is the closed
    // table that throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.nav.BtnClick(nbNext));
    f.source.setDataSet(nullptr);
    int before = 0;
    f.nav.BeforeAction = [&](QObject*, TNavigateBtn) { ++before; };
    f.nav.BtnClick(nbNext);
    f.nav.BtnClick(nbDelete);
    // BeforeAction ran for both calls, although without a data set there was nothing to act on
    // afterwards.
    QCOMPARE(before, 2);
}

// ---- captions and hints ----

void TestDBNavigatorVx::captionsDefaultAndReplaced()
{
    TDBNavigatorVx nav;
    const QStringList czech{
        "První", "Předch", "Další", "Posled", "Přidat", "Opravit", "Smazat", "Uložit", "Storno", "Obnovit"};
    QCOMPARE(nav.Captions(), czech);
    for (int i = 0; i < NavigateBtnCount; ++i)
        QCOMPARE(nav.Button(AllBtns[i])->text(), czech[i]);

    // The main window's lists: Insert, Edit and Delete in English, the rest Czech.
    QStringList english = czech;
    // Button values serve as list indexes, so only these three entries differ from the defaults.
    english[nbInsert] = "Insert";
    english[nbEdit] = "Edit";
    english[nbDelete] = "Delete";
    nav.SetCaptions(english);
    nav.SetVisibleButtons({nbInsert, nbEdit, nbDelete});
    QCOMPARE(nav.Button(nbInsert)->text(), QStringLiteral("Insert"));
    QCOMPARE(nav.Button(nbEdit)->text(), QStringLiteral("Edit"));
    QCOMPARE(nav.Button(nbDelete)->text(), QStringLiteral("Delete"));
    // Captions are also kept on hidden buttons, so a button shown later has the right text.
    QCOMPARE(nav.Button(nbFirst)->text(), QStringLiteral("První"));
    // Counts the buttons chosen by SetVisibleButtons; the bar has not been shown on screen here.
    QCOMPARE(nav.BtnVisibleCount(), 3);
}

void TestDBNavigatorVx::captionsShortListAndTwoLines()
{
    TDBNavigatorVx nav;
    // A list shorter than ten is allowed: buttons without an entry keep their default caption. A
    // bar in a caption becomes a line break.
    nav.SetCaptions({"A|B", "C"});
    QCOMPARE(nav.Button(nbFirst)->text(), QStringLiteral("A\r\nB"));
    QCOMPARE(nav.Button(nbPrior)->text(), QStringLiteral("C"));
    QCOMPARE(nav.Button(nbNext)->text(), QStringLiteral("Další"));
    QCOMPARE(nav.Button(nbRefresh)->text(), QStringLiteral("Obnovit"));
    // A two-line caption is drawn as two lines.
    nav.Button(nbFirst)->resize(80, 60);
    QRect glyph, text;
    nav.Button(nbFirst)->GlyphAndTextRects(glyph, text);
    // The expected height is measured with a plain "\n", so the carriage return in the stored
    // caption must not add a third line.
    QCOMPARE(text.height(),
        QFontMetrics(nav.Button(nbFirst)->font()).boundingRect(QRect(), Qt::AlignCenter, "A\nB").height());
    QVERIFY(text.height() > QFontMetrics(nav.Button(nbFirst)->font()).height());
}

void TestDBNavigatorVx::upperCaseAndCalcWidth()
{
    TDBNavigatorVx nav;
    nav.SetVisibleButtons({nbInsert, nbDelete});
    const QFontMetrics fm(nav.Button(nbFirst)->font());
    // The needed width is the sum over the visible buttons of caption width plus 45. Captions of
    // 40 and 50 pixels would give 85 + 95 = 180.
    QCOMPARE(nav.CalcWidth(), fm.horizontalAdvance("Přidat") + 45 + fm.horizontalAdvance("Smazat") + 45);
    nav.UpperCase();
    QCOMPARE(nav.Button(nbInsert)->text(), QStringLiteral("PŘIDAT"));
    // Refresh is hidden here and is changed all the same.
    QCOMPARE(nav.Button(nbRefresh)->text(), QStringLiteral("OBNOVIT"));
}

void TestDBNavigatorVx::hintsDefaultAndReplaced()
{
    TDBNavigatorVx nav;
    const QStringList def = TDBNavigVx::DefaultHints();
    QCOMPARE(def.size(), NavigateBtnCount);
    QCOMPARE(def.first(), QStringLiteral("První záznam"));
    QCOMPARE(def.last(), QStringLiteral("Obnovit data"));
    for (int i = 0; i < NavigateBtnCount; ++i) {
        QCOMPARE(nav.Button(AllBtns[i])->Hint(), def[i]);
        QCOMPARE(nav.Button(AllBtns[i])->toolTip(), def[i]);
    }
    // Two entries more than there are buttons; those at index 10 and 11 reach no button.
    QStringList user(12);
    user[nbFirst] = "Go first";
    user[nbDelete] = "Remove";
    user[11] = "ignored";
    nav.SetHints(user);
    QCOMPARE(nav.Button(nbFirst)->Hint(), QStringLiteral("Go first"));
    QCOMPARE(nav.Button(nbPrior)->Hint(), def[nbPrior]); // an empty entry keeps the default
    QCOMPARE(nav.Button(nbDelete)->Hint(), QStringLiteral("Remove"));
    // The list comes back as it was given, with its empty and surplus entries, not as the hints
    // the buttons really show.
    QCOMPARE(nav.Hints(), user);
    // Switching hints off empties the tool tips but keeps each button's Hint, from which they can
    // be set again.
    nav.SetShowHint(false);
    QVERIFY(nav.Button(nbFirst)->toolTip().isEmpty());
    QCOMPARE(nav.Button(nbFirst)->Hint(), QStringLiteral("Go first"));
    // The default list written back clears the user's list.
    nav.SetShowHint(true);
    nav.SetHints(def);
    // An empty list means that the defaults apply, so it is also what Hints gives after they are
    // written back.
    QVERIFY(nav.Hints().isEmpty());
    QCOMPARE(nav.Button(nbFirst)->toolTip(), def[nbFirst]);
}

// ---- visible buttons and layout ----

void TestDBNavigatorVx::visibleButtonsAndLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("aligned");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<QList<int>>("widths"); // Insert, Edit, Delete
    // Three visible buttons share 288 evenly at 96 each.
    QTest::newRow("288") << 288 << false << 288 << QList<int>{96, 96, 96};
    // An unaligned bar drops the pixel that does not divide by three and shrinks to 288.
    QTest::newRow("289 unaligned") << 289 << false << 288 << QList<int>{96, 96, 96};
    // An aligned bar must keep its width, so the one spare pixel goes to the middle button.
    QTest::newRow("289 aligned") << 289 << true << 289 << QList<int>{96, 97, 96};
    // Two spare pixels go to the outer buttons, which keeps the row symmetrical.
    QTest::newRow("290 aligned") << 290 << true << 290 << QList<int>{97, 96, 97};
    // A button is at least 20 wide, so three of them push the bar from 30 up to 60.
    QTest::newRow("below minimum") << 30 << false << 60 << QList<int>{20, 20, 20};
}

void TestDBNavigatorVx::visibleButtonsAndLayout()
{
    QFETCH(int, width);
    QFETCH(bool, aligned);
    QFETCH(int, barWidth);
    QFETCH(QList<int>, widths);
    // The bar is placed in a parent because a top-level window may have its size limited by the
    // window system, which would upset the exact widths.
    QWidget form;
    TDBNavigatorVx nav(&form);
    form.show();
    QStringList captions = nav.Captions();
    captions[nbInsert] = "Insert";
    nav.SetCaptions(captions);
    nav.SetVisibleButtons({nbInsert, nbEdit, nbDelete});
    if (aligned)
        nav.SetAlign(nalRight);
    nav.SetBounds(0, 0, width, 25);
    QCOMPARE(nav.width(), barWidth);
    QCOMPARE(nav.height(), 25);
    int x = 0;
    const TNavigateBtn shown[3] = {nbInsert, nbEdit, nbDelete};
    for (int i = 0; i < 3; ++i) {
        const QRect g = nav.Button(shown[i])->geometry();
        // Each button starts where the previous one ends, without gap or overlap, and fills the
        // height of the bar.
        QCOMPARE(g, QRect(x, 0, widths[i], 25));
        x += widths[i];
    }
    for (TNavigateBtn b : AllBtns)
        if (b != nbInsert && b != nbEdit && b != nbDelete) {
            QVERIFY(nav.Button(b)->isHidden());
            // Hidden buttons are also moved past the right edge, so none of them lies over the
            // visible ones.
            QVERIFY(nav.Button(b)->geometry().left() > nav.width());
        }
    // The same after a resize from outside (a layout or the parent).
    nav.resize(width, 30);
    // A plain resize has to follow the same rules as SetBounds: 289 unaligned is cut to 288 here
    // too.
    QCOMPARE(nav.width(), barWidth);
    QCOMPARE(nav.Button(nbEdit)->geometry().width(), widths[1]);
}

void TestDBNavigatorVx::noVisibleButtons()
{
    TDBNavigatorVx nav;
    nav.SetVisibleButtons({});
    QCOMPARE(nav.BtnVisibleCount(), 0);
    nav.SetBounds(0, 0, 5, 5);
    // Without visible buttons the bar still keeps the minimum size of one button and does not
    // vanish.
    QCOMPARE(nav.size(), QSize(20, 18));
    TDBNavigatorVx all;
    QCOMPARE(all.BtnVisibleCount(), 10);
    QCOMPARE(all.size(), QSize(240, 25)); // 241 wide by default, whole button widths
}

void TestDBNavigatorVx::longInsertCaptionWidensInsert()
{
    TDBNavigatorVx nav;
    nav.SetVisibleButtons({nbInsert, nbEdit, nbDelete, nbCancel});
    QStringList captions = nav.Captions();
    // Twelve characters, above the limit of eight up to which Insert keeps the same width as the
    // others.
    captions[nbInsert] = "Nový záznam!";
    nav.SetCaptions(captions);
    nav.SetBounds(0, 0, 400, 25);
    const QFontMetrics fm = nav.fontMetrics();
    // Insert grows by what its upper-case caption needs beyond the reference text "PRIDATXY", both
    // measured in the bar's font.
    const int extra
        = fm.horizontalAdvance(QLocale::system().toUpper("Nový záznam!")) - fm.horizontalAdvance("PRIDATXY");
    // With no difference in width the checks below would pass even if nothing were widened.
    QVERIFY(extra != 0);
    QCOMPARE(nav.Button(nbInsert)->width(), 100 + extra);
    // The other three buttons pay for it in equal parts with whole-number division. From 100 each,
    // an extra of 30 gives Insert 130 and the rest 90.
    QCOMPARE(nav.Button(nbEdit)->width(), 100 - extra / 3);
    QCOMPARE(nav.Button(nbEdit)->x(), 100 + extra);
    QCOMPARE(nav.Button(nbCancel)->width(), 100 - extra / 3);
    // Turning the widening off lays the buttons out again at once, without another SetBounds.
    nav.SetNeprovadetZvetseniBtnInsert(true);
    QCOMPARE(nav.Button(nbInsert)->width(), 100);
    QCOMPARE(nav.Button(nbEdit)->width(), 100);
    // Eight characters or fewer: equal widths.
    nav.SetNeprovadetZvetseniBtnInsert(false);
    captions[nbInsert] = "Přidat12";
    nav.SetCaptions(captions);
    QCOMPARE(nav.Button(nbInsert)->width(), 100);
}

void TestDBNavigatorVx::verticalOrientation()
{
    TDBNavigatorVx nav;
    nav.SetVisibleButtons({nbInsert, nbDelete, nbCancel});
    nav.SetNavigOrientation(noVertical);
    nav.SetBounds(0, 0, 90, 61);
    // Three buttons share 61 at 20 each, and the spare pixel is taken off the bar, now from its
    // height.
    QCOMPARE(nav.height(), 60);
    QCOMPARE(nav.Button(nbInsert)->geometry(), QRect(0, 0, 90, 20));
    QCOMPARE(nav.Button(nbDelete)->geometry(), QRect(0, 20, 90, 20));
    QCOMPARE(nav.Button(nbCancel)->geometry(), QRect(0, 40, 90, 20));
    // In a vertical bar hidden buttons are parked below the bottom edge, not to the right.
    QVERIFY(nav.Button(nbFirst)->geometry().top() > nav.height());
    nav.SetBounds(0, 0, 90, 10);
    QCOMPARE(nav.height(), 54); // three buttons of 18 at least
}

void TestDBNavigatorVx::glyphAndCaptionPlacement()
{
    // Margin -1 centres glyph and caption with the spacing between them.
    TDBNavigatorVx nav;
    TNavButton* b = nav.Button(nbInsert);
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    b->setIcon(QIcon(pm));
    b->setIconSize(QSize(16, 16));
    b->resize(100, 25);
    nav.SetButtonMargin(-1);
    nav.SetButtonSpacing(4);
    QRect glyph, text;
    b->GlyphAndTextRects(glyph, text);
    const int tw = QFontMetrics(b->font()).boundingRect(QRect(), Qt::AlignCenter, "Přidat").width();
    // Glyph, spacing and text are centred as one block. With a text 40 wide the block is 60, so
    // the glyph starts at 20 and the text at 40.
    QCOMPARE(glyph.left(), (100 - (16 + 4 + tw)) / 2);
    // QRect::right is the last pixel inside, so 1 is added to reach the first one after the glyph.
    QCOMPARE(text.left(), glyph.right() + 1 + 4);
    // (25 - 16 + 1) / 2 = 5: of the 9 free rows, the odd one goes above the glyph.
    QCOMPARE(glyph.top(), (25 - 16 + 1) / 2);
    nav.SetButtonLayout(blGlyphRight);
    nav.SetButtonMargin(3);
    b->GlyphAndTextRects(glyph, text);
    // The margin now counts from the right edge: 3 free pixels leave 96 as the last column of the
    // glyph, which fills 81 to 96.
    QCOMPARE(glyph.right(), 100 - 3 - 1);
    QCOMPARE(text.right() + 1 + 4, glyph.left());
    // Without a glyph the caption alone is centred.
    TNavButton* first = nav.Button(nbFirst);
    first->resize(100, 25);
    nav.SetButtonMargin(-1);
    first->GlyphAndTextRects(glyph, text);
    QVERIFY(glyph.isEmpty());
    const int fw = QFontMetrics(first->font()).boundingRect(QRect(), Qt::AlignCenter, "První").width();
    QCOMPARE(text.left(), (100 - fw) / 2);
}

void TestDBNavigatorVx::keyboard()
{
    Fixture f;
    f.nav.SetVisibleButtons({nbFirst, nbNext, nbInsert, nbDelete});
    f.nav.SetConfirmDelete(false);
    f.nav.SetTabStop(true);
    f.nav.activateWindow();
    f.nav.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.nav));
    QCOMPARE(f.nav.FocusedButton(), nbFirst);
    QTest::keyClick(&f.nav, Qt::Key_Right);
    QCOMPARE(f.nav.FocusedButton(), nbNext); // Prior is hidden
    QTest::keyClick(&f.nav, Qt::Key_Space);
    // Space has pressed Next, so the bar acted on the focused button, not on the first one.
    QCOMPARE(f.current(), QStringLiteral("r2"));
    QTest::keyClick(&f.nav, Qt::Key_Right);
    QTest::keyClick(&f.nav, Qt::Key_Right);
    QTest::keyClick(&f.nav, Qt::Key_Right); // nothing visible follows: it stays
    // From Next, three presses go to Insert and Delete and then stay: the end does not wrap round
    // to the first button.
    QCOMPARE(f.nav.FocusedButton(), nbDelete);
    QTest::keyClick(&f.nav, Qt::Key_Space);
    QCOMPARE(f.table.recordCount(), 2);
    QTest::keyClick(&f.nav, Qt::Key_Left);
    QCOMPARE(f.nav.FocusedButton(), nbInsert);
    // Through this answer a form can tell that the arrow belongs to the bar and must not be used
    // for its own navigation.
    QVERIFY(f.nav.FormKeepsKey(Qt::Key_Left, Qt::NoModifier));
    // Pressing a button makes it the focused one.
    QTest::mouseClick(f.nav.Button(nbFirst), Qt::LeftButton);
    QCOMPARE(f.nav.FocusedButton(), nbFirst);
    // The cursor is on the first record now, which disables First and sets up the check below.
    QCOMPARE(f.current(), QStringLiteral("r1"));
    // Space does nothing on a disabled button.
    QTest::keyClick(&f.nav, Qt::Key_Space);
    QCOMPARE(f.current(), QStringLiteral("r1"));
}

// A bar whose first buttons are hidden (the lists' Insert, Edit, Delete) is worked from its first
// visible button, and the button that Space presses is framed while the bar has the focus.
// Space on Post whose post fails: a typing mistake is a warning as with a click, any other
// error reaches the application's display naming the bar; the bar goes on taking keys.
void TestDBNavigatorVx::spaceErrorsStopInTheBar_data()
{
    QTest::addColumn<bool>("typingMistake");
    QTest::newRow("typing mistake") << true;
    QTest::newRow("other error") << false;
}

void TestDBNavigatorVx::spaceErrorsStopInTheBar()
{
    QFETCH(bool, typingMistake);
    Fixture f;
    f.nav.SetVisibleButtons({nbPost, nbCancel});
    f.nav.SetTabStop(true);
    // The flag is captured by value, so the table's event does not depend on the life of the
    // fetched variable.
    f.table.beforePost = [typingMistake](DataSet&) {
        if (typingMistake)
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
        throw EDatabaseError(QStringLiteral("refused"));
    };
    // Post is enabled only while the table is being edited, and Space needs an enabled button.
    f.table.edit();
    QList<QObject*> senders;
    auto* app = ApplicationObject::instance();
    app->setExceptionEvents(this, [&](QObject* sender, const Exception&) { senders << sender; }, {});
    DialogAnswerer dlg;
    // A dialog is expected for the typing mistake alone; in the other case the answerer expects
    // none, and the error must arrive through the application's event.
    if (typingMistake)
        dlg.answer(QStringLiteral("is not a valid integer value"), QStringLiteral("OK"));
    f.nav.activateWindow();
    f.nav.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.nav));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == &f.nav, 30000);
    QCOMPARE(f.nav.FocusedButton(), nbPost);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    app->clearExceptionEvents(this);
    QVERIFY(dlg.done());
    // A typing mistake must not reach the application's event, since its warning was already
    // shown; any other error arrives once, with the bar as sender.
    QCOMPARE(senders, typingMistake ? QList<QObject*>{} : QList<QObject*>{&f.nav});
    QCOMPARE(f.table.state(), dsEdit);
    // Moves from Post to Cancel and presses it. The return to browse state shows that the bar
    // still works after the failed post.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.table.state(), dsBrowse); // Cancel
}

void TestDBNavigatorVx::keyboardStartsOnAVisibleButtonAndFramesIt()
{
    Fixture f;
    f.nav.SetVisibleButtons({nbInsert, nbEdit, nbDelete});
    f.nav.resize(288, 25);
    QVERIFY(QTest::qWaitForWindowExposed(&f.nav));
    QVERIFY(!f.nav.hasFocus());
    // Taken before the bar gets the focus, as the picture of Insert without a frame.
    const QImage unfocused = f.nav.Button(nbInsert)->grab().toImage();
    f.nav.SetTabStop(true);
    f.nav.activateWindow();
    f.nav.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.nav));
    QTRY_VERIFY(f.nav.hasFocus());
    // First is hidden, so the bar moves the focused button to Insert, the first one that is
    // visible.
    QCOMPARE(f.nav.FocusedButton(), nbInsert);
    // Tried repeatedly, because the frame may be painted a little after the focus arrives.
    QTRY_VERIFY(f.nav.Button(nbInsert)->grab().toImage() != unfocused);
    // Edit is grabbed while Insert still has the frame, so the later difference comes from the
    // arrow key.
    const QImage editBefore = f.nav.Button(nbEdit)->grab().toImage();
    QTest::keyClick(&f.nav, Qt::Key_Right);
    QCOMPARE(f.nav.FocusedButton(), nbEdit);
    // Insert must look exactly as it did without focus, so no trace of the frame is left behind.
    QCOMPARE(f.nav.Button(nbInsert)->grab().toImage(), unfocused);
    QVERIFY(f.nav.Button(nbEdit)->grab().toImage() != editBefore);
    QTest::keyClick(&f.nav, Qt::Key_Space);
    QVERIFY(f.table.isEditing());
}

// Insert, Edit, Delete, Post, Cancel and Refresh show a glyph beside their caption, drawn for the
// scale it is shown at (crisp at 200%, not a blown-up 100%); the disabled glyph is grey; the
// moving buttons show their caption alone.
void TestDBNavigatorVx::glyphsOfTheEditingButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("glyph");
    QTest::newRow("first") << int(nbFirst) << false;
    QTest::newRow("last") << int(nbLast) << false;
    QTest::newRow("insert") << int(nbInsert) << true;
    QTest::newRow("edit") << int(nbEdit) << true;
    QTest::newRow("delete") << int(nbDelete) << true;
    QTest::newRow("post") << int(nbPost) << true;
    QTest::newRow("cancel") << int(nbCancel) << true;
    QTest::newRow("refresh") << int(nbRefresh) << true;
}

void TestDBNavigatorVx::glyphsOfTheEditingButtons()
{
    QFETCH(int, button);
    QFETCH(bool, glyph);
    TDBNavigatorVx nav;
    nav.SetVisibleButtons(TButtonSet::All());
    // Ten buttons at 70 each, wide enough for a glyph beside a caption.
    nav.SetBounds(0, 0, 700, 25);
    TNavButton* b = nav.Button(TNavigateBtn(button));
    QCOMPARE(b->HasGlyph(), glyph);
    QRect glyphRect, textRect;
    b->GlyphAndTextRects(glyphRect, textRect);
    QVERIFY(!textRect.isEmpty());
    if (!glyph) {
        QVERIFY(glyphRect.isEmpty());
        return;
    }
    QCOMPARE(glyphRect.size(), QSize(16, 16));
    QVERIFY(!glyphRect.intersects(textRect));
    // The size is in logical pixels and the second argument is the scale, so 2.0 asks for 32 by 32
    // real pixels.
    const QImage normal = b->icon().pixmap(QSize(16, 16), 1.0).toImage();
    const QImage doubled = b->icon().pixmap(QSize(16, 16), 2.0).toImage();
    QCOMPARE(doubled.size(), QSize(32, 32));
    // Converted to the same format, so that the images differ in their pixels and not merely in
    // how these are stored.
    const QImage blownUp = normal.scaled(32, 32).convertToFormat(doubled.format());
    QVERIFY(doubled != blownUp);
    int inked = 0, coloured = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            const QColor c = normal.pixelColor(x, y);
            // Pixels that are half transparent or more are skipped, since soft edges say little
            // about the colour of the glyph.
            if (c.alpha() > 128) {
                ++inked;
                // The comparison adds 0 or 1. A red of 200, 40, 40 has a spread of 160 and counts
                // as coloured; a grey with three equal channels has 0 and does not.
                coloured += qAbs(c.red() - c.green()) + qAbs(c.green() - c.blue()) > 40;
            }
        }
    QVERIFY(inked > 12);
    QVERIFY(coloured > 0);
    const QImage grey = b->icon().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            // A small spread below 12 is allowed for rounding, well under the 40 that counts as
            // colour above.
            if (c.alpha() > 128)
                QVERIFY(qAbs(c.red() - c.green()) + qAbs(c.green() - c.blue()) < 12);
        }
}

// This main also supplies the ApplicationObject that the error tests fetch through instance();
// QTEST_MAIN alone creates just the Qt application.
KV_APPLICATION_OBJECT_TEST_MAIN(TestDBNavigatorVx)
#include "tst_uDBNavigatorVx.moc"
