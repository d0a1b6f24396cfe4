// Data-aware controls on real widgets: the edit cycle (typing edits the record, leaving writes
// the field, a set-text error keeps the focus, Esc reverts), following the data set, the value
// rules of each control, and errors of their handlers stopping at the controls' own frames.

#include "gui/DbCheckBox.h"
#include "TestLocales.h"
#include "gui/DbComboBox.h"
#include "gui/DbDateEdit.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "gui/DbNumberEdit.h"
#include "gui/DbRadioGroup.h"
#include "gui/GuardedCall.h"
#include "gui/TextLimit.h"
#include "SeamScope.h"

#include "core/Format.h"
#include "core/FormatSettings.h"
#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCompleter>
#include <QMap>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The errors of the controls' handlers go to the display of guarded calls, which main installs:
// it records their class and the control. An exception that escaped through Qt's frames to
// notify() instead is recorded as "escaped <class>".
class CatchingApplication : public QApplication {
public:
    using QApplication::QApplication;
    // An exception that is not an Exception is not caught here and leaves notify as usual. For a
    // caught one the "escaped " prefix makes the entry differ from a plain class name, so a test
    // that expects "EConvertError" fails when the error came this way.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const Exception& e) {
            caught.append(QStringLiteral("escaped ") + e.className());
            return false;
        }
    }
    // The pointer does not tell its type, so the error is thrown again and caught by reference to
    // read the real class. Class and sender are appended together, so entry i of one list belongs
    // to entry i of the other; notify adds to caught alone, and the lists get out of step after an
    // escaped error.
    void display(QObject* sender, const std::exception_ptr& error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            caught.append(e.className());
            senders.append(sender);
        }
    }
    QStringList caught;
    QList<QObject*> senders;
};

// The cast is unchecked. It holds because main creates a CatchingApplication as the only
// application object before the tests run.
CatchingApplication* app()
{
    return static_cast<CatchingApplication*>(QCoreApplication::instance());
}

// The errors that reached the display so far (posted ones included).
QStringList takeCaught()
{
    // Pending events run first, since an error may be reported from a posted event and would
    // otherwise show up in a later check.
    QCoreApplication::processEvents();
    app()->senders.clear();
    // The exchange hands over the list and leaves an empty one. A test that expects errors has to
    // take them itself this way, because cleanup compares whatever is left with an empty list.
    return std::exchange(app()->caught, {});
}

// The order is part of the contract: appendRecord in the fixture passes its values by position, so
// a field moved here needs its value moved in both records. The size of 10 on Name and the lack of
// one on Note are what the length tests build on.
QList<FieldDef> fieldDefs()
{
    auto def = [](const char* name, FieldType type, int size = 0) {
        FieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = type;
        d.size = size;
        return d;
    };
    return {def("Name", ftString, 10), def("Note", ftMemo), def("Lock", ftBoolean), def("Code", ftString, 2),
        def("Insurance", ftInteger), def("Day", ftDate), def("Amount", ftCurrency)};
}

// A window with one control of each kind on a two-record table, and a plain edit to move the
// focus to.
struct Fixture {
    // The table is filled and moved to its first record before a control is bound, so each test
    // starts on "Alpha" in browse state. The second record has nulls in all fields but Name and
    // Code, which gives the null tests their data.
    Fixture()
    {
        table.setFieldDefs(fieldDefs());
        table.open();
        table.appendRecord({Value("Alpha"), Value("one\r\ntwo"), Value(true), Value("PP"), Value(2),
            Value::fromDateTime(EncodeDate(2024, 3, 15)), Value(Currency::fromDouble(12.5))});
        table.appendRecord({Value("Beta"), Value::null(), Value::null(), Value("CC"), Value::null(),
            Value::null(), Value::null()});
        table.first();
        source.setDataSet(&table);

        auto* layout = new QVBoxLayout(&window);
        // The generic parameter keeps the concrete class of the control, so the returned pointer
        // can go straight into its typed member. Adding the control to the layout also makes the
        // window its parent and thereby its owner.
        auto bind = [&](auto* control, const char* fieldName) {
            control->setDataSource(&source);
            control->setDataField(QString::fromLatin1(fieldName));
            layout->addWidget(control);
            return control;
        };
        edit = bind(new DbLineEdit, "Name");
        memo = bind(new DbMemo, "Note");
        check = bind(new DbCheckBox(QStringLiteral("Lock")), "Lock");
        combo = new DbComboBox;
        // The position matters to the tests: the empty item is 0, "PP" of the first record is 1
        // and "CC" of the second is 2.
        combo->addItems({QString(), QStringLiteral("PP"), QStringLiteral("CC")});
        bind(combo, "Code");
        radio = new DbRadioGroup(QStringLiteral("Cargo Insurance through the undersigned"));
        radio->setItems({QStringLiteral("<-->"), QStringLiteral("not covered"),
            QStringLiteral("Covered according to attached Policy")});
        // Values pair with the items by position. The first record stores 2 in Insurance, which
        // matches the text "2" and so selects item 2, the attached policy.
        radio->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        bind(radio, "Insurance");
        date = bind(new DbDateEdit, "Day");
        number = bind(new DbNumberEdit, "Amount");
        other = new QLineEdit;
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // The result is only stored, because a failed check inside a constructor would not stop
        // the test that builds the fixture. Tests that cannot work without an active window check
        // it themselves.
        active = QTest::qWaitForWindowActive(&window);
    }

    Field* field(const char* name) { return table.fieldByName(QString::fromLatin1(name)); }

    // Puts the focus into a control the way a user does.
    static bool enter(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        return w->hasFocus();
    }
    // Enters the control and replaces its whole text by typing (an empty text: Delete).
    template <typename Edit> static bool retype(Edit* w, const QString& text)
    {
        if (!enter(w))
            return false;
        w->selectAll();
        if (text.isEmpty())
            QTest::keyClick(w, Qt::Key_Delete);
        else
            QTest::keyClicks(w, text);
        return true;
    }
    // Moving the focus to the plain edit is what makes a control write its text. If the write
    // fails the control takes the focus back, so callers check hasFocus on the control and do not
    // rely on this call having moved it.
    void leave() { other->setFocus(Qt::TabFocusReason); }

    // As the first member it is built before the table and the controls and destroyed after them,
    // so all texts of the fixture are formatted and parsed with the invariant settings whatever
    // the machine uses.
    FormatSettingsScope settings{FormatSettings::invariant()};
    bool active = false;
    // Table and source stand before the window on purpose. Members are destroyed in reverse order,
    // so the window deletes its controls while the source and the table they are bound to still
    // exist.
    MemTable table;
    DataSource source;
    QWidget window;
    // The control pointers do not own anything; the window deletes the widgets as its children.
    DbLineEdit* edit;
    DbMemo* memo;
    DbCheckBox* check;
    DbComboBox* combo;
    DbRadioGroup* radio;
    DbDateEdit* date;
    DbNumberEdit* number;
    QLineEdit* other;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows of the test of the same name. Each test builds its own Fixture, so records,
// handlers and settings changed in one test do not reach the next. Only the application's error
// lists are shared.
class tst_DbControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // This runs after each test function and after each row of a data-driven one. Taking the list
    // also empties it, so an error left over from one test cannot be blamed on the next.
    void cleanup() { QCOMPARE(takeCaught(), QStringList{}); } // no unexpected error
    void showsRecordAndFollowsScrolling();
    void typingPutsRecordIntoEdit();
    void leavingWritesTextToField();
    void setTextErrorKeepsFocus();
    void escRevertsToFieldText();
    void resetShowsFieldAgain();
    void maxLengthIsFieldSize();
    void memoStopsAtTextFieldSize_data();
    void memoStopsAtTextFieldSize();
    void cutTextIsToldToTheUser_data();
    void cutTextIsToldToTheUser();
    void readOnlyRules_data();
    void readOnlyRules();
    void readOnlyDropsTyping();
    void refusedEditDropsTyping();
    void memoStoresCrLf();
    void checkBoxNullAndClick();
    void comboBoxChoosesValue();
    void radioGroupNullAndClick();
    void dateEditEmpty_data();
    void dateEditEmpty();
    void dateEditWritesDateOrNull();
    void dateEditCalendar();
    void numberEditSeparatorsAndFormat_data();
    void numberEditSeparatorsAndFormat();
    void numberEditRangeAndUnbound();
    void rememberedEntries();
    void handlerErrorsStopAtTheControl_data();
    void handlerErrorsStopAtTheControl();
    void unboundEditIsPlain();
};

void tst_DbControls::showsRecordAndFollowsScrolling()
{
    Fixture f;
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    // The stored break is "\r\n", while the memo works with "\n" only. The conversion happens on
    // both ways, see memoStoresCrLf.
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("one\ntwo"));
    QVERIFY(f.check->isChecked());
    QCOMPARE(f.combo->currentIndex(), 1);
    QCOMPARE(f.radio->itemIndex(), 2);
    QCOMPARE(f.date->text(), DateToStr(EncodeDate(2024, 3, 15)));
    QCOMPARE(f.number->text(), f.field("Amount")->displayText());

    f.table.next();
    QCOMPARE(f.edit->text(), QStringLiteral("Beta"));
    QCOMPARE(f.memo->toPlainText(), QString());
    // A null shows as the empty state of each control: unchecked, no radio item, empty text. The
    // check box has no third look for null, so null and false cannot be told apart on the screen.
    QVERIFY(!f.check->isChecked());
    QCOMPARE(f.combo->currentIndex(), 2);
    QCOMPARE(f.radio->itemIndex(), -1);
    QCOMPARE(f.date->text(), QString());
    QCOMPARE(f.number->text(), QString());

    // A field changed by code shows at once.
    f.table.edit();
    f.field("Name")->setAsString(QStringLiteral("Gamma"));
    QCOMPARE(f.edit->text(), QStringLiteral("Gamma"));

    // Closing the data set empties the controls.
    f.table.cancel();
    // The pending edit is cancelled before closing, so the close does not have to deal with a
    // changed record. Without an open data set the edit is read-only, as there is no record its
    // text could go to.
    f.table.close();
    QCOMPARE(f.edit->text(), QString());
    QVERIFY(f.edit->isReadOnly());
}

void tst_DbControls::typingPutsRecordIntoEdit()
{
    Fixture f;
    QVERIFY(Fixture::enter(f.edit));
    QCOMPARE(f.table.state(), dsBrowse);
    // Entering by Tab selected "Alpha", and the X would replace it. Moving to the end without
    // marking drops the selection, so the key appends.
    f.edit->end(false);
    QTest::keyClicks(f.edit, QStringLiteral("X"));
    QCOMPARE(f.table.state(), dsEdit);
    QCOMPARE(f.edit->text(), QStringLiteral("AlphaX"));
    QVERIFY(f.edit->isValueModified());
    QCOMPARE(f.field("Name")->asString(), QStringLiteral("Alpha")); // not before leaving

    // A change without a key (a completion, paste from the menu) edits the record as well and
    // keeps the new text.
    f.table.cancel();
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    // No key event and no focus are involved here, so the memo must notice the change from its
    // text. Switching the record to edit must not reload the memo from the field, or "pasted "
    // would be lost.
    f.memo->insertPlainText(QStringLiteral("pasted "));
    QCOMPARE(f.table.state(), dsEdit);
    QVERIFY(f.memo->isValueModified());
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("pasted one\ntwo"));
    // The memo never had the focus, so no leaving has written its text. Posting collects it, and
    // the field gets the break back as "\r\n".
    f.table.post();
    QCOMPARE(f.field("Note")->asString(), QStringLiteral("pasted one\r\ntwo"));
}

void tst_DbControls::leavingWritesTextToField()
{
    Fixture f;
    QVERIFY(Fixture::retype(f.edit, QStringLiteral("Brno")));
    f.leave();
    QVERIFY(!f.edit->hasFocus());
    QCOMPARE(f.field("Name")->asString(), QStringLiteral("Brno"));
    QVERIFY(!f.edit->isValueModified());
    f.table.post();
    QCOMPARE(f.table.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Brno"));

    // A post while the edit still holds the typed text takes that text first.
    QVERIFY(Fixture::retype(f.edit, QStringLiteral("Plzen")));
    // The focus is still in the edit and its text has not reached the field. If post did not ask
    // the controls for pending text first, the record would be stored with "Brno".
    f.table.post();
    QCOMPARE(f.table.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Plzen"));
}

void tst_DbControls::setTextErrorKeepsFocus()
{
    Fixture f;
    // The handler throws before it stores anything, which is why the field still reads "Alpha"
    // after the failed attempt.
    f.field("Name")->onSetText = [](Field&, const QString& text) {
        throw EConvertError(QStringLiteral("'%1' is not a valid name").arg(text));
    };
    QVERIFY(Fixture::retype(f.edit, QStringLiteral("bad")));
    // The error goes on to whoever handles exceptions of the event (the application's handler).
    f.leave();
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("EConvertError")});
    QVERIFY(f.edit->hasFocus());
    QCOMPARE(f.edit->text(), QStringLiteral("bad"));
    QVERIFY(f.edit->isValueModified());
    QCOMPARE(f.field("Name")->asString(), QStringLiteral("Alpha"));

    // Corrected, the text goes through.
    f.field("Name")->onSetText = nullptr;
    // The edit stayed marked as modified after the error, so leaving a second time tries the write
    // again without any new typing.
    f.leave();
    QVERIFY(!f.edit->hasFocus());
    QCOMPARE(f.field("Name")->asString(), QStringLiteral("bad"));
}

void tst_DbControls::escRevertsToFieldText()
{
    Fixture f;
    QVERIFY(Fixture::retype(f.edit, QStringLiteral("zz")));
    QTest::keyClick(f.edit, Qt::Key_Escape);
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    // The cleared mark is what makes the following leave harmless: with nothing modified, the
    // field keeps "Alpha".
    QVERIFY(!f.edit->isValueModified());
    f.leave();
    QCOMPARE(f.field("Name")->asString(), QStringLiteral("Alpha"));

    QVERIFY(Fixture::enter(f.memo));
    QTest::keyClicks(f.memo, QStringLiteral("more"));
    QTest::keyClick(f.memo, Qt::Key_Escape);
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("one\ntwo"));
}

void tst_DbControls::resetShowsFieldAgain()
{
    Fixture f;
    // A get-text that depends on something outside the field: reset shows its new answer.
    QString suffix;
    // The suffix is captured by reference, so changing it changes the handler's answer without the
    // field or the edit being told. That is why the edit still shows "Alpha" until reset asks the
    // field again.
    f.field("Name")->onGetText
        = [&suffix](Field& field, QString& text, bool) { text = field.defaultText(true) + suffix; };
    f.edit->reset();
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    suffix = QStringLiteral("!");
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    f.edit->reset();
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha!"));
}

void tst_DbControls::maxLengthIsFieldSize()
{
    Fixture f;
    QCOMPARE(f.edit->textLimit(), 10);
    // Thirteen characters are typed into a field of ten; the last three are dropped and the first
    // ten stay.
    QVERIFY(Fixture::retype(f.edit, QStringLiteral("0123456789ABC")));
    QCOMPARE(f.edit->text(), QStringLiteral("0123456789"));
    QVERIFY(f.number->maxLength() > 10); // no size limit on a number
}

void tst_DbControls::memoStopsAtTextFieldSize_data()
{
    // A memo on the field (Name: text of 10) holds `before` with the cursor at its end or
    // start; then `input` is typed ("\n" presses Enter) or pasted. The field gets what the
    // memo shows.
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");
    // The limit counts characters as stored, where a line break is "\r\n" and takes two. Here no
    // break is involved, and "ABC" finds no room after ten digits.
    QTest::newRow("typing stops") << "Name"
                                  << "" << false << "0123456789ABC" << false << "0123456789";
    // "abcd" takes 4, the break 2 and "efgh" 4, which makes 10; "ijk" is refused.
    QTest::newRow("a line break takes two") << "Name"
                                            << "" << false << "abcd\nefghijk" << false << "abcd\nefgh";
    // Nine digits leave one place, and a break needs two, so Enter does nothing. The X after it
    // takes the last place, which shows that a refused break does not close the memo to further
    // typing.
    QTest::newRow("no break in the last place") << "Name"
                                                << "" << false << "012345678\nX" << false << "012345678X";
    // Eight characters leave room for X and Y. Z is refused although the cursor is at the start;
    // text already behind the cursor is not pushed out at the end.
    QTest::newRow("typing in front") << "Name"
                                     << "abcdefgh" << true << "XYZ" << false << "XYabcdefgh";
    // "ab" leaves 8 places, so "01234567" goes in ahead of it and "89" is cut from the pasted
    // text.
    QTest::newRow("paste is cut to the room") << "Name"
                                              << "ab" << true << "0123456789" << true << "01234567ab";
    // Three pairs of digits and two breaks come to 2+2+2+2+2 = 10. The third break finds no room,
    // and "78" goes with it.
    QTest::newRow("paste with breaks") << "Name"
                                       << "" << false << "12\n34\n56\n78" << true << "12\n34\n56";
    QTest::newRow("paste that fits") << "Name"
                                     << "ab" << false << "cdefghij" << true << "abcdefghij";
    QTest::newRow("a memo field has no limit")
        << "Note"
        << "" << false << "0123456789ABCDEF\nGHIJ" << false << "0123456789ABCDEF\nGHIJ";
}

void tst_DbControls::memoStopsAtTextFieldSize()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, before);
    QFETCH(bool, atStart);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    Fixture f;
    QVERIFY(f.active);
    f.memo->setDataField(fieldName);
    // A limit of 0 stands for no limit, which is what a memo field reports here.
    QCOMPARE(f.memo->maxStoredLength(), fieldName == QLatin1String("Name") ? 10 : 0);
    QVERIFY(Fixture::retype(f.memo, before));
    f.memo->moveCursor(atStart ? QTextCursor::Start : QTextCursor::End);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(f.memo, Qt::Key_V, Qt::ControlModifier);
    } else {
        // The characters are sent one by one so that "\n" can become a press of Return, as a user
        // would enter it.
        for (QChar c : input) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(f.memo, Qt::Key_Return);
            else
                QTest::keyClick(f.memo, c.toLatin1());
        }
    }
    QCOMPARE(f.memo->toPlainText(), shown);
    f.leave();
    // The field is compared with the stored form of the shown text, so nothing may be cut on the
    // way from memo to field. The memo is then checked again, because writing the field also
    // refreshes the controls on it.
    QCOMPARE(f.table.fieldByName(fieldName)->asString(), DbMemo::toStoredText(shown));
    QCOMPARE(f.memo->toPlainText(), shown);
}

void tst_DbControls::cutTextIsToldToTheUser_data()
{
    // The edit or the memo on the field Name (text of 10) holds `before`; `input` is pasted or
    // typed at its end. What the control keeps, and how many characters the notice says were left
    // out (0: no notice).
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("leftOut");
    // "ab" leaves 8 places for 15 pasted characters, so "cdefghij" stays and the 7 from k to q are
    // reported.
    QTest::newRow("edit, long paste") << false << "ab"
                                      << "cdefghijklmnopq" << true << "abcdefghij" << 7;
    QTest::newRow("edit, paste that fits") << false << "ab"
                                           << "cdefgh" << true << "abcdefgh" << 0;
    QTest::newRow("edit, typing past the end") << false << "abcdefghij"
                                               << "k" << false << "abcdefghij" << 1;
    // "Line one" takes 8 and its break 2, which fills the field. The whole second line, 8
    // characters, is left out, while the break before it is kept.
    QTest::newRow("memo, long paste") << true << ""
                                      << "Line one\nLine two" << true << "Line one\n"
                                      << 8;
    QTest::newRow("memo, typing past the end") << true << "abcdefghij"
                                               << "k" << false << "abcdefghij" << 1;
}

void tst_DbControls::cutTextIsToldToTheUser()
{
    QFETCH(bool, memo);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    QFETCH(int, leftOut);
    Fixture f;
    QVERIFY(f.active);
    f.memo->setDataField(QStringLiteral("Name"));
    // The two branches have different pointer types; casting one to QWidget* gives the conditional
    // a common type to convert the other to.
    QWidget* control = memo ? static_cast<QWidget*>(f.memo) : f.edit;
    QVERIFY(memo ? Fixture::retype(f.memo, before) : Fixture::retype(f.edit, before));
    QStringList notices;
    QList<QWidget*> at;
    // The handler is installed after `before` has been typed, so only the input under test can add
    // a notice. The scope object is declared after the two lists its lambda refers to and is
    // therefore destroyed before them.
    auto scope = InstallForScope(SetTextCutNotice, [&](QWidget* w, const QString& message) {
        at.append(w);
        notices.append(message);
    });
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(control, input);
    }
    const QString kept = memo ? f.memo->toPlainText() : f.edit->text();
    QCOMPARE(kept, shown);
    if (leftOut == 0) {
        QCOMPARE(notices, QStringList{});
    } else {
        // Comparing whole lists also checks that one paste or key gives exactly one notice. The
        // expected text comes from TextCutMessage itself, so the check for the number below makes
        // sure the message really names the count.
        QCOMPARE(notices, QStringList{TextCutMessage(leftOut, 10)});
        QCOMPARE(at, QList<QWidget*>{control});
        QVERIFY(notices.first().contains(QString::number(leftOut)));
    }
    f.leave();
    // The conversion matters for the memo rows only; the texts of the edit rows have no breaks and
    // pass through unchanged.
    QCOMPARE(f.field("Name")->asString(), DbMemo::toStoredText(shown));
}

void tst_DbControls::readOnlyRules_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("browse with autoEdit") << "" << false;
    QTest::newRow("field read-only") << "field" << true;
    QTest::newRow("data set read-only") << "dataset" << true;
    QTest::newRow("control read-only") << "control" << true;
    QTest::newRow("no autoEdit, browsing") << "noAutoEdit" << true;
    QTest::newRow("no autoEdit, editing") << "noAutoEditEditing" << false;
    // A name the table does not have makes the edit read-only; setting it is not expected to raise
    // an error.
    QTest::newRow("unknown field") << "unknownField" << true;
}

void tst_DbControls::readOnlyRules()
{
    QFETCH(QString, setup);
    QFETCH(bool, readOnly);
    Fixture f;
    // The test for the prefix "noAutoEdit" below covers two rows. The one ending in "Editing" then
    // also puts the table into edit state, which makes the control writable again although it may
    // not start an edit itself.
    if (setup == QLatin1String("field"))
        f.field("Name")->setReadOnly(true);
    else if (setup == QLatin1String("dataset"))
        f.table.setReadOnly(true);
    else if (setup == QLatin1String("control"))
        f.edit->setDbReadOnly(true);
    else if (setup.startsWith(QLatin1String("noAutoEdit")))
        f.source.setAutoEdit(false);
    else if (setup == QLatin1String("unknownField"))
        f.edit->setDataField(QStringLiteral("Nope"));
    if (setup == QLatin1String("noAutoEditEditing"))
        f.table.edit();
    f.edit->reset(); // read-only settings of fields and sets are noticed on the next refresh
    QCOMPARE(f.edit->isReadOnly(), readOnly);
    QCOMPARE(f.edit->canChangeValue(), !readOnly);
}

void tst_DbControls::refusedEditDropsTyping()
{
    // The data set refuses to edit (a before-edit handler aborts): the key is dropped, and the
    // refusal reaches the application's handler.
    Fixture f;
    // The handler runs when the key asks the table to edit, before the state changes. The table
    // thus stays in browse state and the edit must not keep a text that has no record to go to.
    f.table.beforeEdit = [](DataSet&) { Abort(); };
    QVERIFY(Fixture::enter(f.edit));
    QTest::keyClicks(f.edit, QStringLiteral("x"));
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    QCOMPARE(f.table.state(), dsBrowse);
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("EAbort")});
}

void tst_DbControls::readOnlyDropsTyping()
{
    Fixture f;
    // Without autoEdit a control may not start an edit, and the table is only browsing, so typing
    // and clicks have no way to change the record.
    f.source.setAutoEdit(false);
    f.edit->reset();
    QVERIFY(Fixture::enter(f.edit));
    QTest::keyClicks(f.edit, QStringLiteral("x"));
    QCOMPARE(f.edit->text(), QStringLiteral("Alpha"));
    QCOMPARE(f.table.state(), dsBrowse);

    // Clicks on the check box, combo and radio group change nothing either.
    QTest::mouseClick(f.check, Qt::LeftButton, {}, QPoint(5, f.check->height() / 2));
    QVERIFY(f.check->isChecked());
    // The button reacts to the click by itself, so the group has to put the choice back to item 2
    // once the record turns out not to be editable.
    f.radio->button(0)->click();
    QCOMPARE(f.radio->itemIndex(), 2);
    QVERIFY(Fixture::enter(f.combo));
    QTest::keyClick(f.combo, Qt::Key_Down);
    QCOMPARE(f.combo->currentText(), QStringLiteral("PP"));
    QCOMPARE(f.field("Insurance")->asInteger(), 2);
    QCOMPARE(f.table.state(), dsBrowse);
}

void tst_DbControls::memoStoresCrLf()
{
    Fixture f;
    QVERIFY(Fixture::retype(f.memo, QStringLiteral("first")));
    QTest::keyClick(f.memo, Qt::Key_Return); // a new line, not the next control
    QVERIFY(f.memo->hasFocus());
    QTest::keyClicks(f.memo, QStringLiteral("second"));
    QCOMPARE(f.table.state(), dsEdit);
    f.leave();
    QCOMPARE(f.field("Note")->asString(), QStringLiteral("first\r\nsecond"));

    // Stored breaks of any kind show as lines.
    f.field("Note")->setAsString(QStringLiteral("a\r\nb\rc\nd"));
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(f.memo->blockCount(), 4);
    // A break that is already "\r\n" stays as it is and does not become "\r\r\n", so text may be
    // converted twice without harm.
    QCOMPARE(DbMemo::toStoredText(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
}

void tst_DbControls::checkBoxNullAndClick()
{
    Fixture f;
    f.table.next(); // Lock is null
    QVERIFY(f.field("Lock")->isNull());
    QVERIFY(!f.check->isChecked());

    // The first click leads from null to true and the second to false; clicking does not bring
    // null back.
    f.check->click();
    QVERIFY(f.check->isChecked());
    QCOMPARE(f.table.state(), dsEdit);
    QCOMPARE(f.field("Lock")->value(), Value(true));
    f.check->click();
    QCOMPARE(f.field("Lock")->value(), Value(false));

    // A refused write shows the field's value again and reports the error.
    f.field("Lock")->onValidate = [](Field&) { throw EConvertError(QStringLiteral("locked")); };
    f.check->click();
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("EConvertError")});
    QVERIFY(!f.check->isChecked());
    QCOMPARE(f.field("Lock")->value(), Value(false));
}

void tst_DbControls::comboBoxChoosesValue()
{
    Fixture f;
    // With keys, the field holds the key and the item shows its caption.
    f.combo->clear();
    f.combo->addItems({QStringLiteral("FIATA"), QStringLiteral("morvane"), QStringLiteral("KTV")});
    // Keys pair with the items by position. Once they are set, the field is matched against the
    // keys and no longer against the captions, so "2" selects item 1, "morvane".
    f.combo->setKeyItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QCOMPARE(f.combo->currentIndex(), -1); // "PP" is no key
    f.table.edit();
    f.field("Code")->setAsString(QStringLiteral("2"));
    QCOMPARE(f.combo->currentText(), QStringLiteral("morvane"));
    // Cancelling brings back "PP", which matches no key, so the combo is at -1 again and the next
    // Down lands on item 0.
    f.table.cancel();

    QVERIFY(Fixture::enter(f.combo));
    QTest::keyClick(f.combo, Qt::Key_Down); // a closed combo steps to the next item
    QCOMPARE(f.combo->currentIndex(), 0);
    QCOMPARE(f.table.state(), dsEdit);
    QCOMPARE(f.field("Code")->asString(), QStringLiteral("1"));
    QCOMPARE(f.combo->currentKey(), QStringLiteral("1"));

    // A refused value shows the field's item again and reaches the application's handler.
    f.field("Code")->onValidate = [](Field&) { throw EConvertError(QStringLiteral("no")); };
    // Down would step to item 1 and write "2". The refusal has to undo the step as well, so that
    // the combo agrees with the field, which still holds "1".
    QTest::keyClick(f.combo, Qt::Key_Down);
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("EConvertError")});
    QCOMPARE(f.combo->currentIndex(), 0);
    QCOMPARE(f.field("Code")->asString(), QStringLiteral("1"));
}

void tst_DbControls::radioGroupNullAndClick()
{
    Fixture f;
    f.table.next(); // Insurance is null
    QCOMPARE(f.radio->itemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!f.radio->button(i)->isChecked());

    // Clicking the chosen item again leaves the record alone.
    f.table.prior();
    f.radio->button(2)->click();
    QCOMPARE(f.table.state(), dsBrowse);
    f.table.next();

    f.radio->button(1)->click();
    QCOMPARE(f.radio->itemIndex(), 1);
    QCOMPARE(f.table.state(), dsEdit);
    QCOMPARE(f.field("Insurance")->value(), Value(1));

    // A value no item stands for selects nothing, and null clears the choice again.
    f.field("Insurance")->setAsInteger(7);
    QCOMPARE(f.radio->itemIndex(), -1);
    f.field("Insurance")->setAsInteger(0);
    QCOMPARE(f.radio->itemIndex(), 0);
    f.field("Insurance")->clear();
    QCOMPARE(f.radio->itemIndex(), -1);
    QCOMPARE(f.radio->value(), QString());
}

void tst_DbControls::dateEditEmpty_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("empty");
    // A date counts as empty when its whole-day part is below 1. So 0, -3 and 0.75, which is a
    // time without a day, show nothing, while 1 is the first value shown.
    QTest::newRow("null") << Value::null() << true;
    QTest::newRow("zero") << Value::fromDateTime(0) << true;
    QTest::newRow("time of day zero") << Value::fromDateTime(0.75) << true;
    QTest::newRow("negative") << Value::fromDateTime(-3) << true;
    QTest::newRow("day one") << Value::fromDateTime(1) << false;
    QTest::newRow("with time") << Value::fromDateTime(45000.5) << false;
}

void tst_DbControls::dateEditEmpty()
{
    QFETCH(Value, value);
    QFETCH(bool, empty);
    Fixture f;
    f.table.edit();
    f.field("Day")->setValue(value);
    QCOMPARE(f.date->text().isEmpty(), empty);
    // The time of day is not shown: 45000.5 must give the same text as 45000. The static dateText
    // is then checked against the same rule without a control.
    if (!empty)
        QCOMPARE(f.date->text(), DateToStr(std::floor(value.toDateTime())));
    QCOMPARE(DbDateEdit::dateText(value).isEmpty(), empty);
}

void tst_DbControls::dateEditWritesDateOrNull()
{
    Fixture f;
    QVERIFY(Fixture::retype(f.date, QString()));
    f.leave();
    QVERIFY(f.field("Day")->isNull());

    QVERIFY(Fixture::enter(f.date));
    // The edit is empty at this point, so nothing has to be selected first. With the invariant
    // settings the month comes first, and the text reads as 30 April 2025.
    QTest::keyClicks(f.date, QStringLiteral("4/30/2025"));
    f.leave();
    QCOMPARE(f.field("Day")->asDateTime(), EncodeDate(2025, 4, 30));

    // There is no month 31, so the text does not convert. The focus stays for a correction and the
    // field keeps the date written before.
    QVERIFY(Fixture::retype(f.date, QStringLiteral("31/31/2025")));
    f.leave();
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("EConvertError")});
    QVERIFY(f.date->hasFocus());
    QCOMPARE(f.field("Day")->asDateTime(), EncodeDate(2025, 4, 30));
}

void tst_DbControls::dateEditCalendar()
{
    Fixture f;
    f.table.next(); // no date yet
    QVERIFY(Fixture::enter(f.date));
    QTest::keyClick(f.date, Qt::Key_F4);
    QVERIFY(f.date->isCalendarVisible());
    auto* calendar = f.date->findChild<QCalendarWidget*>();
    QVERIFY(calendar);
    // With no date in the field the calendar opens on today's date instead of an invalid one.
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    calendar->setSelectedDate(QDate(2025, 1, 2));
    // Selecting a date only moves the mark in the calendar. The activated signal is what a double
    // click or Enter sends, so it is emitted by hand to stand for the user's choice.
    Q_EMIT calendar->activated(calendar->selectedDate());
    QVERIFY(!f.date->isCalendarVisible());
    // The choice starts the edit at once, but like typed text it is checked in the field only
    // after the control has been left.
    QCOMPARE(f.table.state(), dsEdit);
    f.leave();
    QCOMPARE(f.field("Day")->asDateTime(), EncodeDate(2025, 1, 2));
}

void tst_DbControls::numberEditSeparatorsAndFormat_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("display");
    // Both "." and "," are taken as the decimal separator when typing, whatever the settings say;
    // the display uses the one from the settings. In "1 234,5" the blank is only grouping and does
    // not count. In "4x2" the letter is dropped as it is typed, which leaves 42.
    QTest::newRow("dot, dot typed") << QChar('.') << "12.75" << 12.75 << "12.75";
    QTest::newRow("dot, comma typed") << QChar('.') << "12,75" << 12.75 << "12.75";
    QTest::newRow("comma, dot typed") << QChar(',') << "12.75" << 12.75 << "12,75";
    QTest::newRow("comma, blanks") << QChar(',') << "1 234,5" << 1234.5 << "1 234,50";
    QTest::newRow("negative") << QChar('.') << "-3" << -3.0 << "-3.00";
    QTest::newRow("letters refused") << QChar('.') << "4x2" << 42.0 << "42.00";
}

void tst_DbControls::numberEditSeparatorsAndFormat()
{
    QFETCH(QChar, decimal);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, display);
    Fixture f;
    // This scope lies on top of the invariant settings of the fixture. Being declared after it, it
    // ends first, so the two are undone in the right order.
    FormatSettingsScope scope(FormatSettingsWithDecimal(decimal));
    f.number->setDisplayFormat(QStringLiteral("# ### ##0.00"));
    QVERIFY(Fixture::retype(f.number, typed));
    f.leave();
    QCOMPARE(f.field("Amount")->asFloat(), stored);
    QCOMPARE(f.number->text(), display);
    // While focused the plain number shows, ready to edit.
    QVERIFY(Fixture::enter(f.number));
    QCOMPARE(f.number->text(), FloatToStr(stored));
}

void tst_DbControls::numberEditRangeAndUnbound()
{
    Fixture f;
    // The lower bound lies just above zero, so 0 is refused while small positive numbers pass. An
    // empty text is not compared with the range at all and writes null.
    f.number->setRange(0.00001, 99999999);
    QVERIFY(Fixture::retype(f.number, QStringLiteral("0")));
    f.leave();
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("ERangeError")});
    QVERIFY(f.number->hasFocus());
    f.number->selectAll();
    QTest::keyClick(f.number, Qt::Key_Delete); // empty writes null
    f.leave();
    QVERIFY(f.field("Amount")->isNull());

    // Unbound, as the settings dialog uses it: the value is read back, a bad one refused on leaving.
    DbNumberEdit loose(&f.window);
    loose.setRange(0.00001, 99999999);
    loose.show();
    QVERIFY(loose.value().isNull());
    loose.setValue(Value(200.0));
    QCOMPARE(loose.text(), QStringLiteral("200"));
    QCOMPARE(loose.value().toDouble(), 200.0);
    // Without a field there is nothing to write, yet leaving still checks the range: -1 is below
    // the lower bound, so the error is reported and the focus stays.
    QVERIFY(Fixture::retype(&loose, QStringLiteral("-1")));
    f.leave();
    QCOMPARE(takeCaught(), QStringList{QStringLiteral("ERangeError")});
    QVERIFY(loose.hasFocus());
}

void tst_DbControls::rememberedEntries()
{
    Fixture f;
    f.edit->setMruEnabled(true);
    f.edit->setMruLimit(3);
    // Traced with a limit of 3: Prague; Brno, Prague; prague, Brno; Ostrava, prague, Brno; Zlin,
    // Ostrava, prague. The second spelling replaces the first and moves to the front, and Brno
    // drops out at the end.
    for (const char* text : {"Prague", "Brno", "prague", "Ostrava", "Zlin"}) {
        QVERIFY(Fixture::retype(f.edit, QString::fromLatin1(text)));
        // Typing "prague" opens the list because of the remembered "Prague". Escape goes to the
        // popup, which closes it and keeps the typed spelling; it must be closed before the focus
        // moves.
        if (f.edit->isMruDroppedDown()) // the offer of "Prague" is turned down
            QTest::keyClick(f.edit->completer()->popup(), Qt::Key_Escape);
        QVERIFY(!f.edit->isMruDroppedDown());
        f.leave();
    }
    // Most recent first, one spelling per text, bounded.
    QCOMPARE(f.edit->mruItems(),
        (QStringList{QStringLiteral("Zlin"), QStringLiteral("Ostrava"), QStringLiteral("prague")}));

    // Typing offers the entries that begin with the text.
    QVERIFY(Fixture::retype(f.edit, QStringLiteral("os")));
    // The list may open a little after the last key, so the check is repeated until it holds or
    // times out. The match ignores case: "os" finds "Ostrava".
    QTRY_VERIFY(f.edit->isMruDroppedDown());
    QCOMPARE(f.edit->completer()->currentCompletion(), QStringLiteral("Ostrava"));

    // Text not written (Esc) is not remembered.
    QTest::keyClick(f.edit->completer()->popup(), Qt::Key_Escape);
    // Two presses are needed: the one before closed the popup, and this one reaches the edit and
    // reverts its text, so leaving has nothing to write or remember.
    QTest::keyClick(f.edit, Qt::Key_Escape);
    f.leave();
    QCOMPARE(f.edit->mruItems().size(), 3);
    // "b" replaces "B" and goes to the front; the limit of 5 is not reached, so "a" stays.
    QCOMPARE(DbLineEdit::withMruEntry({QStringLiteral("a"), QStringLiteral("B")}, QStringLiteral("b"), 5),
        (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

namespace {

// Our code under a control's handler raises (arm), then the user presses a key or clicks (act,
// which returns the control that handled it).
struct HandlerCase {
    std::function<void(Fixture&)> arm;
    std::function<QWidget*(Fixture&)> act;
};

// The signature is that of onGetText, so any attempt to show the field's text fails, on Esc as
// well as on entering the control.
void refuseName(Field&, QString&, bool)
{
    throw EConvertError(QStringLiteral("no name"));
}

void refuseValue(Field&)
{
    throw EConvertError(QStringLiteral("no"));
}

// The map is built on first use and then shared. It must be returned by reference, since the data
// function takes begin and end from two separate calls and both have to belong to the same map.
// QMap sorts by key, so the rows run in alphabetical order and not in the order written here.
const QMap<QString, HandlerCase>& handlerCases()
{
    static const QMap<QString, HandlerCase> cases{
        {QStringLiteral("Esc in an edit (reset)"),
            {[](Fixture& f) {
                 // A failing QVERIFY returns from this lambda only, so the test asks
                 // currentTestFailed after arming. The handler is set after the typing, because it
                 // must fail on Esc and not during the preparation.
                 QVERIFY(Fixture::retype(f.edit, QStringLiteral("zz")));
                 f.field("Name")->onGetText = refuseName;
             },
                [](Fixture& f) -> QWidget* {
                    QTest::keyClick(f.edit, Qt::Key_Escape);
                    return f.edit;
                }}},
        {QStringLiteral("Esc in a memo (reset)"),
            {[](Fixture& f) {
                 QVERIFY(Fixture::retype(f.memo, QStringLiteral("zz")));
                 f.field("Note")->onGetText = refuseName;
             },
                [](Fixture& f) -> QWidget* {
                    QTest::keyClick(f.memo, Qt::Key_Escape);
                    return f.memo;
                }}},
        {QStringLiteral("click into an edit (focus in)"),
            {[](Fixture& f) {
                 // The focus is parked in the plain edit first, so that the click really gives the
                 // bound edit a focus-in event.
                 QVERIFY(Fixture::enter(f.other));
                 f.field("Name")->onGetText = refuseName;
             },
                [](Fixture& f) -> QWidget* {
                    QTest::mouseClick(f.edit, Qt::LeftButton);
                    return f.edit;
                }}},
        {QStringLiteral("Tab out of an edit (focus out)"),
            {[](Fixture& f) {
                 QVERIFY(Fixture::retype(f.edit, QStringLiteral("bad")));
                 // onSetText takes a text as well, so a small lambda adapts refuseValue to it.
                 f.field("Name")->onSetText = [](Field& field, const QString&) { refuseValue(field); };
             },
                [](Fixture& f) -> QWidget* {
                    QTest::keyClick(f.edit, Qt::Key_Tab);
                    return f.edit;
                }}},
        {QStringLiteral("typing into a record that refuses to edit"),
            {[](Fixture& f) {
                 QVERIFY(Fixture::enter(f.edit));
                 f.table.beforeEdit = [](DataSet&) { throw EConvertError(QStringLiteral("locked")); };
             },
                [](Fixture& f) -> QWidget* {
                    QTest::keyClick(f.edit, Qt::Key_X);
                    return f.edit;
                }}},
        {QStringLiteral("Space on a check box"),
            {[](Fixture& f) {
                 QVERIFY(Fixture::enter(f.check));
                 f.field("Lock")->onValidate = refuseValue;
             },
                [](Fixture& f) -> QWidget* {
                    QTest::keyClick(f.check, Qt::Key_Space);
                    return f.check;
                }}},
        {QStringLiteral("click on a radio button"),
            {[](Fixture& f) { f.field("Insurance")->onValidate = refuseValue; },
                [](Fixture& f) -> QWidget* {
                    // The group may make the button wider than its text, and a click outside the
                    // active part would do nothing. The style is asked where the indicator lies,
                    // and its centre is clicked. The sender expected is the group, which owns the
                    // data binding, not the button.
                    QRadioButton* b = f.radio->button(1);
                    QStyleOptionButton opt;
                    opt.initFrom(b);
                    opt.text = b->text();
                    const QPoint at
                        = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b).center();
                    QTest::mouseClick(b, Qt::LeftButton, {}, at);
                    return f.radio;
                }}},
        {QStringLiteral("Down in a combo box"),
            {[](Fixture& f) {
                 QVERIFY(Fixture::enter(f.combo));
                 f.field("Code")->onValidate = refuseValue;
             },
                [](Fixture& f) -> QWidget* {
                    QTest::keyClick(f.combo, Qt::Key_Down);
                    return f.combo;
                }}},
    };
    return cases;
}

} // namespace

void tst_DbControls::handlerErrorsStopAtTheControl_data()
{
    QTest::addColumn<QString>("name");
    for (auto it = handlerCases().cbegin(); it != handlerCases().cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

void tst_DbControls::handlerErrorsStopAtTheControl()
{
    // The error of our code under a key press or click reaches the installed display, named by
    // the control, and does not unwind through Qt's frames to notify().
    QFETCH(QString, name);
    // Reading a const QMap by key returns a copy, and binding it to a const reference keeps that
    // copy alive to the end of the test. The names come from the same map, so the lookup finds its
    // case.
    const HandlerCase& c = handlerCases()[name];
    Fixture f;
    QVERIFY(f.active);
    c.arm(f);
    // Without this check a failed preparation would go on to the action and then wait the full ten
    // seconds for an error that may never come.
    QVERIFY(!QTest::currentTestFailed());
    QWidget* control = c.act(f);
    // The report may arrive through a posted event, so the test waits for it. Once something has
    // come, the next line lets the rest arrive too, so a second report of the same error is seen
    // by the comparison.
    QTRY_VERIFY_WITH_TIMEOUT(!app()->caught.isEmpty(), 10000);
    QCoreApplication::processEvents(); // what else the event posted
    QCOMPARE(app()->caught, QStringList{QStringLiteral("EConvertError")});
    QCOMPARE(app()->senders, QList<QObject*>{control});
    // The expected error is taken off the list here, or cleanup would count it as unexpected.
    takeCaught();
}

void tst_DbControls::unboundEditIsPlain()
{
    Fixture f;
    // The window is its parent, yet it lives on the stack. That works because it is declared after
    // the fixture: it is destroyed first and leaves the window's children, so the window does not
    // delete it again.
    DbLineEdit loose(&f.window);
    loose.setMruEnabled(true);
    loose.show();
    QVERIFY(!loose.isReadOnly());
    QVERIFY(Fixture::enter(&loose));
    QTest::keyClicks(&loose, QStringLiteral("Street 1"));
    f.leave();
    QCOMPARE(loose.text(), QStringLiteral("Street 1"));
    // With no field to write to, leaving the control is enough for its text to be remembered.
    QCOMPARE(loose.mruItems(), QStringList{QStringLiteral("Street 1")});

    DbCheckBox box(QStringLiteral("Print reverse side"), &f.window);
    box.click();
    QVERIFY(box.isChecked());
    DbRadioGroup group(&f.window);
    group.setItems(
        {QStringLiteral("City name precedes ZIP code"), QStringLiteral("ZIP code precedes city name")});
    QCOMPARE(group.itemIndex(), -1);
    // Setting -1 below clears the choice again, so an unbound group can go back to having none.
    group.setItemIndex(1);
    QCOMPARE(group.itemIndex(), 1);
    group.setItemIndex(-1);
    QCOMPARE(group.itemIndex(), -1);
}

int main(int argc, char** argv)
{
    // The application must exist before any widget is created and is named in the display's lambda
    // by reference. It is declared first so that it outlives both the installed display and the
    // test object.
    CatchingApplication app(argc, argv);
    // The result has to be kept in a variable until main returns, since its lifetime bounds the
    // installation.
    const auto display = InstallForScope(SetGuardDisplay,
        [&app](QObject* sender, const std::exception_ptr& error) { app.display(sender, error); });
    tst_DbControls test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DbControls.moc"
