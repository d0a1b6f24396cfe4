// The lookup combo box with real keys on the focused control: the prefix search by display
// text with the completed tail selected, Backspace and Delete, Up and Down with the list
// closed, the whole-number key's refusal of signs, the drop-down's rows, width and remembered
// size, Enter and Esc in the open list, the info edit, binding to a data set, two-field keys
// and the search through a tree list.
#include "uDBEls.h"

#include "DialogAnswerer.h"
#include "SeamScope.h"
#include "uExceptionHandlerVx.h"

#include "AdoTestDatabases.h"
#include "AppUtilsVx.h"
#include "uAdoMD.h"
#include "uScaleVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// A lookup control with a four-record list and a one-record data set. Keys count from 1 in the
// order of the names, so by default Abcd is 1, Abxy 2, Beta 3 and Čert 4. The order of the members
// matters: they are destroyed from the last to the first, so the host deletes the control before
// the data sources and tables that it points to go away.
struct ListFixture {
    explicit ListFixture(const QStringList& names
        = {QStringLiteral("Abcd"), QStringLiteral("Abxy"), QStringLiteral("Beta"), QStringLiteral("Čert")})
        : list({FieldDef("Id", ftInteger), FieldDef("Name", ftString, 30), FieldDef("City", ftString, 30)}),
          listSource(&list),
          data({FieldDef("Firma", ftInteger).asRequired(), FieldDef("Note", ftString, 10)}),
          dataSource(&data)
    {
        list.open();
        int id = 1;
        // The key is the record's position plus one, which lets tests turn a key into a record
        // index by subtracting 1. The city is built from the name, so the info edit's expected
        // text follows from the name: "Beta" gives "City Beta".
        for (const QString& n : names)
            list.appendRecord({Value(id++), Value(n), Value(QStringLiteral("City ") + n)});
        data.open();
        // The only record holds key 2, a record in the middle of the default list, so a bound
        // control starts on "Abxy" and can step both up and down.
        data.appendRecord({Value(2), Value()});
        data.first();
        auto* lay = new QVBoxLayout(&host);
        combo = new TDBEls(&host);
        combo->SetListSource(&listSource);
        combo->SetKeyField(QStringLiteral("Id"));
        combo->SetListField(QStringLiteral("Name"));
        combo->SetKeyFieldEditInfo(QStringLiteral("City"));
        // The fixed width is a number that other tests count on: a drop-down width of 100 is
        // narrower and 400 is wider, and the info edit's gap is computed from 260.
        combo->setFixedWidth(260);
        // A second focusable widget. Moving the focus here is how the tests make the control write
        // its value back.
        next = new QLineEdit(&host);
        lay->addWidget(combo);
        lay->addWidget(next);
    }
    // Kept out of the constructor because many tests need the control unbound. After this call it
    // shows the current record's key, 2, with the text "Abxy".
    void bind()
    {
        combo->SetDataSource(&dataSource);
        combo->SetDataField(QStringLiteral("Firma"));
    }
    // The window must be active before the focus is set, as a widget has the focus only inside the
    // active window. A failed check here marks the test as failed but returns from this helper
    // alone; the calling test goes on with its next statement.
    void show()
    {
        host.move(30, 30);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        combo->setFocus();
        QVERIFY(combo->hasFocus());
    }
    MemTable list;
    DataSource listSource;
    MemTable data;
    DataSource dataSource;
    QWidget host;
    TDBEls* combo = nullptr;
    QLineEdit* next = nullptr;
};

// A list that answers key searches through its tree list.
class TreeListTable : public MemTable, public ILookupTreeListVx {
public:
    using MemTable::MemTable;
    // Switches between the two ways of searching while a control is already connected, so one test
    // can compare both on the same table.
    bool TreeActive = true;
    int TreeLocates = 0;
    bool LookupTreeListActive() const override { return TreeActive; }
    bool LookupTreeListLocate(const QString& fields, const Value& values, LocateOptions options) override
    {
        // The search itself is the table's ordinary one, so both ways give the same record. Only
        // this counter tells a test which of them the control used.
        ++TreeLocates;
        return locate(fields, values, options);
    }
};

// The colour of the pixels that the grid paints most in a cell's rectangle, other than the
// two given (the background and the text colour of an uncoloured cell).
int CountPixels(const QImage& img, const QRect& r, const QColor& c)
{
    // The rectangle is in the image's own coordinates, and both ends are included because bottom()
    // and right() name the last row and column inside it. Colours must match exactly, so blended
    // pixels at the edges of letters are not counted; callers compare with a low threshold for
    // text and with half the area for a background.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) == c)
                ++n;
    return n;
}

// The cells are one string with a semicolon between columns, in the order of the list fields. The
// value is the key that the control takes when the row is chosen. The shortcut and the display for
// unknown keys are left at their defaults, to be set by the tests that need them.
TSpecRowVx SpecRow(const QString& cells, const Value& value, bool visible = true)
{
    TSpecRowVx spec;
    spec.Visible = visible;
    spec.CellsText = cells;
    spec.RowValue = value;
    return spec;
}

} // namespace

// Each private slot is a test, and a slot ending in _data feeds the slot of the same name, which
// then runs once for each row. There is no shared set-up or clean-up: a test builds its own
// fixture or tables, so no state passes from one run to the next.
class tst_uDBEls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With neither a list nor a data field the typed text has nothing to be matched against, so it
    // stays exactly as typed and no key arises from it.
    void unboundWithoutListIsAPlainEdit()
    {
        TDBEls combo;
        QVERIFY(combo.KeyTextIndependent());
        combo.SetStyle(csDropDownEh);
        combo.show();
        combo.setFocus();
        QTest::keyClicks(&combo, QStringLiteral("volny text"));
        QCOMPARE(combo.text(), QStringLiteral("volny text"));
        QVERIFY(combo.KeyValue().isNull());
    }

    void typingSearchesByPrefixAndSelectsTheTail()
    {
        ListFixture f;
        int changes = 0;
        f.combo->OnChange = [&changes](TCustomDBEls&) { ++changes; };
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("ab"));
        // Both Abcd and Abxy begin with "ab", and the first in list order wins. The search ignores
        // case, and the text takes the record's own spelling, which is why the typed small "a"
        // becomes a capital.
        QCOMPARE(f.combo->text(), QStringLiteral("Abcd"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("cd"));
        QCOMPARE(f.combo->KeyValue(), Value(1));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Abcd"));
        // Two characters give one change: "a" already finds Abcd and sets key 1, and "ab" finds
        // the same record, so the key stays as it was.
        QCOMPARE(changes, 1);

        // Backspace shrinks the searched prefix by one character; typing goes on from there.
        QTest::keyClick(f.combo, Qt::Key_Backspace);
        // The searched prefix goes from "ab" to "a". The record and the whole text remain, and
        // only the selected tail grows by one character to "bcd".
        QCOMPARE(f.combo->text(), QStringLiteral("Abcd"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("bcd"));
        // From the prefix "a" the "b" leads back to Abcd, and the "x" makes "abx", which only Abxy
        // begins with. The tail left after three characters is "y".
        QTest::keyClicks(f.combo, QStringLiteral("bx"));
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("y"));
        QCOMPARE(f.combo->KeyValue(), Value(2));

        // A prefix that is in no record changes nothing.
        QTest::keyClick(f.combo, 'q');
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        QCOMPARE(f.combo->KeyValue(), Value(2));
    }

    // Paste brings several characters in one step, so the search has to use the whole inserted
    // text and not a single key. "BE" finds Beta, and the tail starts after the two pasted
    // characters.
    void pastedTextSearchesLikeTypedText()
    {
        ListFixture f;
        f.show();
        QGuiApplication::clipboard()->setText(QStringLiteral("BE"));
        QTest::keyClick(f.combo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("ta"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
    }

    void searchIsByDisplayText()
    {
        ListFixture f;
        // The handler puts "#" before the displayed name while the stored value stays "Beta". No
        // stored name starts with "#", so finding "#b" proves that the search compares the display
        // text.
        f.list.fieldByName(QStringLiteral("Name"))->onGetText
            = [](Field& s, QString& text, bool) { text = QStringLiteral("#") + s.asString(); };
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("#b"));
        QCOMPARE(f.combo->text(), QStringLiteral("#Beta"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
    }

    void deleteClearsTheKey()
    {
        ListFixture f;
        f.bind(); // the bound field is required
        f.show();
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        // The selection of the whole text is what permits clearing here, since the bound field is
        // required. The next test presses Delete without it and keeps the key.
        f.combo->selectAll();
        QTest::keyClick(f.combo, Qt::Key_Delete);
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.combo->text(), QString());
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));
        // Leaving writes the empty key into the record.
        f.next->setFocus();
        // The empty value is read from the record while it is still being edited. The test does
        // not post it, so the field's being required is not put to the proof here.
        QVERIFY(f.data.fieldByName(QStringLiteral("Firma"))->isNull());
    }

    void deleteWithoutAWholeSelectionOfARequiredKeyKeepsIt()
    {
        ListFixture f;
        f.bind();
        f.show();
        // Placing the cursor drops the selection. For a required field Delete then does nothing:
        // no character goes and key 2 remains.
        f.combo->setCursorPosition(1);
        QTest::keyClick(f.combo, Qt::Key_Delete);
        QCOMPARE(f.combo->KeyValue(), Value(2));
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
    }

    // A start of 0 means that no key is set at all, while 99 is set but is in no record. Both have
    // no position to step from, so Down goes to the first record. On the last record Down stays
    // and does not wrap round.
    void upAndDownStepThroughTheClosedList_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << 2 << int(Qt::Key_Down) << 3;
        QTest::newRow("up") << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("down on the last stays") << 4 << int(Qt::Key_Down) << 4;
        QTest::newRow("no key: the first record") << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("key not in the list: the first record") << 99 << int(Qt::Key_Down) << 1;
    }
    void upAndDownStepThroughTheClosedList()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        ListFixture f;
        f.show();
        if (start > 0)
            f.combo->SetKeyValue(Value(start));
        QTest::keyClick(f.combo, Qt::Key(key));
        QVERIFY(!f.combo->ListVisible());
        QCOMPARE(f.combo->KeyValue(), Value(expected));
        // Keys start at 1 and record indexes at 0, so key 3 is checked against the display text of
        // record 2.
        QCOMPARE(
            f.combo->text(), f.list.displayText(expected - 1, f.list.fieldByName(QStringLiteral("Name"))));
    }

    void wholeNumberKeyRefusesSigns_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("list style") << int(csDropDownListEh);
        QTest::newRow("free text") << int(csDropDownEh);
    }
    void wholeNumberKeyRefusesSigns()
    {
        QFETCH(int, style);
        // The names begin with signs on purpose. If the signs reached the search, "-" would find
        // key 1 and "+" key 2, so an empty text and an empty key show that the keystrokes were
        // refused before any search.
        ListFixture f({QStringLiteral("-5 Minus"), QStringLiteral("+6 Plus")});
        f.combo->SetStyle(TDBLookupComboboxEhStyle(style));
        f.show();
        QTest::keyClick(f.combo, '-');
        QTest::keyClick(f.combo, '+');
        QCOMPARE(f.combo->text(), QString());
        QVERIFY(f.combo->KeyValue().isNull());
    }

    void keyNotInTheListShowsDashes()
    {
        ListFixture f;
        f.show();
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--")); // no key yet
        f.combo->SetKeyValue(Value(3));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Beta"));
        // The preceding key 3 gives the control something to lose. An unknown key is not kept: the
        // key reads back as null, and the text and info fall back to the empty state, not to those
        // of the last record found.
        f.combo->SetKeyValue(Value(42));
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));
        QCOMPARE(f.combo->text(), QString());
    }

    // A key not in the list shows the special row's second cell, or "--" when the row has none.
    void infoTextOfAKeyNotInTheList_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("info");
        QTest::newRow("two cells") << QStringLiteral("Vše;všechny firmy") << true
                                   << QStringLiteral("všechny firmy");
        QTest::newRow("one cell") << QStringLiteral("Vše") << true << QStringLiteral("--");
        // An empty second cell differs from a missing one: "Vše;" gives an empty info text, while
        // "Vše" without the semicolon gives the dashes. A hidden row counts as having no cells.
        QTest::newRow("second cell empty") << QStringLiteral("Vše;") << true << QStringLiteral("");
        QTest::newRow("row hidden") << QStringLiteral("Vše;všechny firmy") << false << QStringLiteral("--");
    }
    void infoTextOfAKeyNotInTheList()
    {
        QFETCH(QString, cells);
        QFETCH(bool, visible);
        QFETCH(QString, info);
        ListFixture f;
        f.combo->SetSpecRow(SpecRow(cells, Value(0), visible));
        // A known key comes first so that the info edit shows "City Beta" and the unknown key has
        // to replace it. EmptyInfoText and the info edit are compared separately, because the
        // first gives the text and the second shows that it was put on screen.
        f.combo->SetKeyValue(Value(3));
        f.combo->SetKeyValue(Value(42));
        QCOMPARE(f.combo->EmptyInfoText(), info);
        QCOMPARE(f.combo->EditInfo()->text(), info);
    }

    // The edit button works while the list is active or a button event is set; a handler that
    // handles the click keeps the list closed.
    void editButtonFollowsListAndEvents()
    {
        ListFixture f;
        f.show();
        QVERIFY(f.combo->EditButton()->isEnabled());
        // Without a list the button has nothing to open and is disabled. From here on only the two
        // events decide, and each is set and removed by itself so that neither hides the effect of
        // the other. The state must follow at once, with no event loop run in between.
        f.combo->SetListSource(nullptr);
        QVERIFY(!f.combo->EditButton()->isEnabled());
        int clicks = 0, downs = 0;
        f.combo->SetOnButtonClick([&clicks](TCustomDBEls&, bool& handled) {
            ++clicks;
            handled = true;
        });
        QVERIFY(f.combo->EditButton()->isEnabled());
        f.combo->SetOnButtonClick({});
        QVERIFY(!f.combo->EditButton()->isEnabled());
        f.combo->SetOnButtonDown([&downs](TCustomDBEls&, bool&) { ++downs; });
        QVERIFY(f.combo->EditButton()->isEnabled());
        f.combo->SetOnButtonDown({});

        // The list is back and both events are set. One mouse click must run each handler once,
        // and as the click handler reports it handled, the list stays closed although it is
        // active.
        f.combo->SetListSource(&f.listSource);
        f.combo->SetOnButtonClick([&clicks](TCustomDBEls&, bool& handled) {
            ++clicks;
            handled = true;
        });
        f.combo->SetOnButtonDown([&downs](TCustomDBEls&, bool&) { ++downs; });
        QTest::mouseClick(f.combo->EditButton(), Qt::LeftButton);
        QCOMPARE(downs, 1);
        QCOMPARE(clicks, 1);
        QVERIFY(!f.combo->ListVisible());
        // The press handler is still set here and never sets its flag, so it alone does not stop
        // the list from opening.
        f.combo->SetOnButtonClick({});
        QTest::mouseClick(f.combo->EditButton(), Qt::LeftButton);
        QVERIFY(f.combo->ListVisible()); // unhandled: the list drops down as before
        f.combo->CloseUp(false);
    }

    // An error of the edit button's press event stops at the control: it is shown, and the
    // click goes on.
    void buttonDownErrorIsShownAndTheClickGoesOn()
    {
        // The display of errors is installed for this scope only, so the returned guard has to
        // stay in a named variable until the test ends. Both it and the prepared answer must be in
        // place before the click that raises the error.
        auto box = InstallForScope(SetGuardDisplay, ShowExceptionBox);
        // The error is thrown as "Button refused" and expected in the box with a full stop at its
        // end. The check of done() at the end makes the test fail if the box was not shown.
        DialogAnswerer dlg{{QStringLiteral("Button refused."), QStringLiteral("OK")}};
        ListFixture f;
        f.show();
        int clicks = 0;
        f.combo->SetOnButtonDown(
            [](TCustomDBEls&, bool&) { throw EConvertError(QStringLiteral("Button refused")); });
        f.combo->SetOnButtonClick([&clicks](TCustomDBEls&, bool& handled) {
            ++clicks;
            handled = true;
        });
        QTest::mouseClick(f.combo->EditButton(), Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QVERIFY(dlg.done());
    }

    // Typing searches a stored list field only, not a calculated one.
    void typingSearchesNoCalculatedListField()
    {
        MemTable list({FieldDef("Id", ftInteger), FieldDef("Name", ftString, 20),
            FieldDef("Shown", ftString, 20, fkCalculated)});
        // The handler is set before the table is opened and filled, so the calculated field has
        // its value from the first record on.
        list.onCalcFields
            = [](DataSet& ds) { ds.fieldByName("Shown")->setAsString(ds.fieldByName("Name")->asString()); };
        list.open();
        list.appendRecord({Value(1), Value(QStringLiteral("Alfa"))});
        list.appendRecord({Value(2), Value(QStringLiteral("Beta"))});
        DataSource src(&list);
        QWidget host;
        auto* combo = new TDBEls(&host);
        combo->SetListSource(&src);
        combo->SetKeyField(QStringLiteral("Id"));
        combo->SetListField(QStringLiteral("Shown"));
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClicks(combo, QStringLiteral("b"));
        QVERIFY(combo->KeyValue().isNull());
        combo->SetListField(QStringLiteral("Name"));
        QTest::keyClicks(combo, QStringLiteral("b"));
        QCOMPARE(combo->KeyValue(), Value(2));
    }

    // The list shows as many rows as there are records, up to 7, so 10 records give 7 rows and a
    // scrolling list. An empty list does not shrink to nothing but opens with the full 7.
    void dropDownRows_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        QTest::newRow("3 records") << 3 << 3;
        QTest::newRow("7 records") << 7 << 7;
        QTest::newRow("10 records") << 10 << 7;
        QTest::newRow("empty list") << 0 << 7;
    }
    void dropDownRows()
    {
        QFETCH(int, records);
        QFETCH(int, rows);
        QStringList names;
        for (int i = 0; i < records; ++i)
            names << QStringLiteral("Name %1").arg(i);
        ListFixture f(names);
        f.show();
        QTest::keyClick(f.combo, Qt::Key_F4);
        QVERIFY(f.combo->ListVisible());
        QCOMPARE(f.combo->PopupGrid()->RowCountShown(), rows);
        // Once the list is open its keys are sent to the popup grid, not to the edit. Esc there
        // has to close the list of the control that opened it.
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Escape);
        QVERIFY(!f.combo->ListVisible());
    }

    // The width has two special settings: 0 takes the control's width and -1 the width of the
    // columns. In each case the control's 260 pixels are the least, so 100 becomes 260 while 400
    // is used as it is.
    void dropDownWidth_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0: as wide as the control") << 0 << "control";
        QTest::newRow("-1: fits the columns, at least the control") << -1 << "fit";
        QTest::newRow("400") << 400 << "400";
        QTest::newRow("narrower than the control is widened") << 100 << "control";
    }
    void dropDownWidth()
    {
        QFETCH(int, setting);
        QFETCH(QString, expected);
        ListFixture f;
        f.combo->SetListField(QStringLiteral("Name;City"));
        f.combo->DropDownBox().Width = setting;
        f.show();
        f.combo->DropDown();
        const int w = f.combo->PopupGrid()->width();
        if (expected == QLatin1String("control"))
            QCOMPARE(w, f.combo->width());
        else if (expected == QLatin1String("fit"))
            QCOMPARE(w, qMax(f.combo->width(), f.combo->PopupGrid()->FitWidth()));
        else
            QCOMPARE(w, expected.toInt());
        f.combo->CloseUp(false);
    }

    // There are 30 records so that their number does not limit the rows. A size set by the user
    // goes into the drop-down settings when the list closes, even when it closes without taking a
    // row, and the next opening reads it from there.
    void resizingTheListIsRemembered()
    {
        QStringList names;
        for (int i = 0; i < 30; ++i)
            names << QStringLiteral("Name %1").arg(i);
        ListFixture f(names);
        f.combo->DropDownBox().Sizable = true;
        f.show();
        f.combo->DropDown();
        TPopupDataGridVx* grid = f.combo->PopupGrid();
        const int rowH = grid->RowHeightVx();
        // The height is exactly ten rows plus the frame at the top and at the bottom, as no titles
        // are shown. Leaving out the frame would leave less than ten full rows and the remembered
        // count could differ.
        grid->resize(380, 10 * rowH + 2 * grid->frameWidth()); // as the size grip does
        f.combo->CloseUp(false);
        QCOMPARE(f.combo->DropDownBox().Rows, 10);
        QCOMPARE(f.combo->DropDownBox().Width, 380);
        f.combo->DropDown();
        // The pointer taken before the first closing is used again: the control keeps one popup
        // grid and shows it anew.
        QCOMPARE(grid->RowCountShown(), 10);
        QCOMPARE(grid->width(), 380);
        f.combo->CloseUp(false);
    }

    void escAndEnterInTheOpenList()
    {
        ListFixture f;
        f.show();
        f.combo->SetKeyValue(Value(1));
        QTest::keyClick(f.combo, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(f.combo->ListVisible());
        TPopupDataGridVx* grid = f.combo->PopupGrid();
        // CurrentRecord counts from 0, so key 1 stands on record 0.
        QCOMPARE(grid->CurrentRecord(), 0);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!f.combo->ListVisible());
        QCOMPARE(f.combo->KeyValue(), Value(1)); // Esc takes nothing

        // Esc left key 1 in place, so the list opens on record 0 again. Two steps down reach
        // record 2, which is key 3. Had the earlier step been kept, the result would be key 4.
        QTest::keyClick(f.combo, Qt::Key_F4);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!f.combo->ListVisible());
        QCOMPARE(f.combo->KeyValue(), Value(3));
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Beta"));
    }

    void typingInTheOpenListSearches()
    {
        ListFixture f;
        f.combo->DropDownBox().AutoDrop = true;
        f.show();
        QTest::keyClick(f.combo, 'b'); // AutoDrop opens the list and searches
        // The one keystroke does two things, and neither may swallow the other: it opens the list
        // and it counts as the first character of the search. The grid has to follow the search,
        // so it stands on record 2 for key 3 and Enter takes that record.
        QVERIFY(f.combo->ListVisible());
        QCOMPARE(f.combo->KeyValue(), Value(3));
        QCOMPARE(f.combo->PopupGrid()->CurrentRecord(), 2);
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Return);
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
    }

    void clickOnTheTextOpensAndClosesTheList()
    {
        ListFixture f;
        f.show();
        // Ten pixels from the left is inside the text, clear of the info edit and of the button,
        // so the test covers the click on the text itself.
        QTest::mouseClick(f.combo, Qt::LeftButton, {}, QPoint(10, f.combo->height() / 2));
        QVERIFY(f.combo->ListVisible());
        QTest::mouseClick(f.combo, Qt::LeftButton, {}, QPoint(10, f.combo->height() / 2));
        QVERIFY(!f.combo->ListVisible()); // the next click closes it without taking a row
        QVERIFY(f.combo->KeyValue().isNull());
        QTest::mouseClick(f.combo->EditInfo(), Qt::LeftButton); // the info edit opens it too
        QVERIFY(f.combo->ListVisible());
        f.combo->CloseUp(false);
    }

    void boundKeyIsWrittenToTheRecord()
    {
        ListFixture f;
        f.bind();
        f.show();
        QCOMPARE(f.combo->KeyValue(), Value(2));
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Abxy"));
        QTest::keyClick(f.combo, 'b');
        // Typing puts the data set into edit state at once, but the field is checked only after
        // the focus has left, which is when the key is written. Posting the record remains the
        // caller's task.
        QCOMPARE(f.data.state(), dsEdit);
        f.next->setFocus();
        QCOMPARE(f.data.fieldByName(QStringLiteral("Firma"))->asInteger(), 3);
        f.data.post();
        // A change of the record from elsewhere shows in the control.
        f.data.edit();
        // The focus is on the other edit here, so the control must take the new key from the data
        // set's notice of the change and look up its text in the list.
        f.data.fieldByName(QStringLiteral("Firma"))->setAsInteger(4);
        QCOMPARE(f.combo->text(), QStringLiteral("Čert"));
        QCOMPARE(f.combo->KeyValue(), Value(4));
    }

    // Covers the two ways to change the key with the list closed, searching by typing and stepping
    // with an arrow. The control is unbound, so the refusal comes from its own setting and not
    // from a data set.
    void readOnlyControlDoesNotChange()
    {
        ListFixture f;
        f.combo->SetDbReadOnly(true);
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("b"));
        QTest::keyClick(f.combo, Qt::Key_Down);
        QVERIFY(f.combo->KeyValue().isNull());
    }

    void freeTextStyleSearchesAsItIsTyped()
    {
        ListFixture f;
        f.combo->SetStyle(csDropDownEh);
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("be"));
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("ta"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
        // The text is placed from the program and the "x" then typed at its end. It is the typed
        // character that sets off the search, which finds no record for "Gammax", so the text
        // stays and the key of Beta has to go.
        f.combo->setText(QStringLiteral("Gamma"));
        QTest::keyClick(f.combo, 'x');
        QVERIFY(f.combo->KeyValue().isNull()); // text in no record: no key
        QCOMPARE(f.combo->text(), QStringLiteral("Gammax"));
        QVERIFY(f.combo->ControlValue().isNull()); // an unbound control has no value to give
    }

    void freeTextBackspaceSearchesAgain()
    {
        ListFixture f;
        f.combo->SetStyle(csDropDownEh);
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("be"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
        // After "be" the text is "Beta" with "ta" selected, so the first Backspace removes the
        // selection and the second the "e". What is left is a capital "B", because the completion
        // had already taken over the record's spelling.
        QTest::keyClick(f.combo, Qt::Key_Backspace); // the completion goes
        QTest::keyClick(f.combo, Qt::Key_Backspace);
        QCOMPARE(f.combo->text(), QStringLiteral("B"));
        // "B" is the beginning of Beta, yet no key is set. Deleting must not complete the text
        // again, or the user could never get rid of the completion.
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));
        f.next->setFocus(); // leaving keeps the typed text, not the old key
        QTRY_VERIFY(f.next->hasFocus());
        QVERIFY(f.combo->DataIndependentValueAsText());
        QCOMPARE(f.combo->GetValue(), Value(QStringLiteral("B")));
    }

    void acceptingWithNoRowSelectedClearsTheKey()
    {
        ListFixture f;
        f.show();
        f.combo->SetKeyValue(Value(3));
        f.combo->DropDown();
        QVERIFY(f.combo->ListVisible());
        // Takes the selection away while the list is open, a state that the arrow keys do not
        // reach in these tests. Closing with true means accepting, and accepting nothing clears
        // key 3; closing with false would leave it.
        f.combo->PopupGrid()->SetCurrentRecord(-1);
        QCOMPARE(f.combo->PopupGrid()->CurrentRecord(), -1);
        f.combo->CloseUp(true);
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));
    }

    // The key must have as many values as there are key fields. A single value or a third one too
    // many finds nothing, even though its leading values match a record.
    void twoKeyFields_data()
    {
        QTest::addColumn<Value>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("two values") << Value(ValueList{Value(2), Value(QStringLiteral("B"))}) << true;
        QTest::newRow("one value") << Value(2) << false;
        QTest::newRow("three values")
            << Value(ValueList{Value(2), Value(QStringLiteral("B")), Value(1)}) << false;
    }
    void twoKeyFields()
    {
        QFETCH(Value, key);
        QFETCH(bool, found);
        MemTable list(
            {FieldDef("Id", ftInteger), FieldDef("Kind", ftString, 2), FieldDef("Name", ftString, 20)});
        list.open();
        list.appendRecord({Value(1), Value(QStringLiteral("A")), Value(QStringLiteral("One"))});
        list.appendRecord({Value(2), Value(QStringLiteral("B")), Value(QStringLiteral("Two"))});
        DataSource src(&list);
        TDBEls combo;
        combo.SetListSource(&src);
        combo.SetKeyField(QStringLiteral("Id;Kind"));
        combo.SetListField(QStringLiteral("Name"));
        combo.SetKeyValue(key);
        QCOMPARE(combo.LocateKey(), found);
        QCOMPARE(combo.text(), found ? QStringLiteral("Two") : QString());
        // No info field is set here, so a key that is found leaves the info edit empty. The dashes
        // stand for a missing record only and not for a missing info field.
        QCOMPARE(combo.EditInfo()->text(), found ? QString() : QStringLiteral("--"));
    }

    void treeListIsSearchedWhenActive()
    {
        TreeListTable list({FieldDef("Id", ftInteger), FieldDef("Name", ftString, 20)});
        list.open();
        list.appendRecord({Value(1), Value(QStringLiteral("One"))});
        list.appendRecord({Value(2), Value(QStringLiteral("Two"))});
        DataSource src(&list);
        TDBEls combo;
        combo.SetListSource(&src);
        combo.SetKeyField(QStringLiteral("Id"));
        combo.SetListField(QStringLiteral("Name"));
        combo.SetKeyValue(Value(2));
        // Only the use of the tree list is required, not how many searches one new key costs. The
        // second half needs the exact count instead: with the tree list off it must not move at
        // all.
        QVERIFY(list.TreeLocates > 0);
        QCOMPARE(combo.text(), QStringLiteral("Two"));
        list.TreeActive = false;
        const int before = list.TreeLocates;
        combo.SetKeyValue(Value(1));
        QCOMPARE(list.TreeLocates, before);
        QCOMPARE(combo.text(), QStringLiteral("One"));
    }

    // ---- the special row ----

    void specialRowIsChosenLikeARow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Up from the first record, Enter") << "keys";
        QTest::newRow("click on it") << "click";
        QTest::newRow("its shortcut, list closed") << "shortcut";
    }
    void specialRowIsChosenLikeARow()
    {
        QFETCH(QString, how);
        ListFixture f;
        f.bind();
        TSpecRowVx spec = SpecRow(QStringLiteral("<žádná>;bez firmy"), Value(0));
        // The shortcut belongs to the row and works with the list closed, so that case goes round
        // the popup grid altogether.
        spec.ShortCut = QKeySequence(Qt::CTRL | Qt::Key_N);
        f.combo->SetSpecRow(spec);
        f.show();
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        TPopupDataGridVx* grid = f.combo->PopupGrid();
        if (how == QLatin1String("shortcut")) {
            QTest::keyClick(f.combo, Qt::Key_N, Qt::ControlModifier);
        } else {
            QTest::keyClick(f.combo, Qt::Key_F4);
            QVERIFY(grid->SpecRowShown());
            // The special row is row 0 of the grid's model, so four records make five rows and
            // record n stands in model row n + 1.
            QCOMPARE(grid->model()->rowCount(), 5);
            QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("<žádná>"));
            QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("Abcd"));
            // CurrentRecord counts records and leaves the special row out: key 2 is record 1 but
            // model row 2.
            QCOMPARE(grid->CurrentRecord(), 1); // the key's record, under the special row
            if (how == QLatin1String("keys")) {
                // The first Up goes from record 1 to record 0, and the second goes on from there
                // to the special row.
                QTest::keyClick(grid, Qt::Key_Up);
                QTest::keyClick(grid, Qt::Key_Up);
                QVERIFY(grid->SpecRowSelected());
                QTest::keyClick(grid, Qt::Key_Return);
            } else {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 0)).center());
            }
            QVERIFY(!f.combo->ListVisible());
        }
        QCOMPARE(f.combo->text(), QStringLiteral("<žádná>"));
        QCOMPARE(f.combo->KeyValue(), Value(0)); // the special row's value is a key of its own
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("bez firmy"));
        f.next->setFocus();
        // The key 0 is in no record of the list but is still written to the field, since the
        // special row's value is accepted as it stands.
        QCOMPARE(f.data.fieldByName(QStringLiteral("Firma"))->value(), Value(0));

        // Opening again stands on the special row; Down takes the first record.
        f.combo->setFocus();
        QTest::keyClick(f.combo, Qt::Key_F4);
        QVERIFY(grid->SpecRowSelected());
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(f.combo->KeyValue(), Value(1));
        QCOMPARE(f.combo->text(), QStringLiteral("Abcd"));
    }

    void specialRowForKeysNotInTheList()
    {
        ListFixture f;
        TSpecRowVx spec = SpecRow(QStringLiteral("(jiná)"), Value(-1));
        // This flag changes what an unknown key does. Without it key 42 leaves the text empty;
        // with it the text is the special row's, and the opened list stands on that row.
        spec.ShowIfNotInKeyList = true;
        f.combo->SetSpecRow(spec);
        f.show();
        f.combo->SetKeyValue(Value(42));
        QCOMPARE(f.combo->text(), QStringLiteral("(jiná)"));
        QTest::keyClick(f.combo, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(f.combo->PopupGrid()->SpecRowSelected());
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Escape);
        // A key that is in the list must take its own text again, so the special row does not
        // stick after it has been shown once.
        f.combo->SetKeyValue(Value(3));
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
    }

    // The field is a number and cannot hold a text, so an empty edit has to mean something. With a
    // special row it gives the row's value, 0, the same as its own text "vše" does.
    void specialRowValueStandsForAnEmptyNumber()
    {
        ListFixture f;
        f.combo->SetStyle(csDropDownEh);
        f.combo->SetSpecRow(SpecRow(QStringLiteral("vše"), Value(0)));
        f.bind();
        f.show();
        // Its text, or nothing at all for a numeric field, gives the special row's value.
        f.combo->setText(QStringLiteral("vše"));
        QCOMPARE(f.combo->ControlValue(), Value(0));
        f.combo->setText(QString());
        QCOMPARE(f.combo->ControlValue(), Value(0));
    }

    void listRowsAreColouredByTheStyling()
    {
        // The colour comes from a column of the list that is not shown. The records cover its
        // three cases: no value, a colour name, and a text that is no colour and must leave the
        // cell as it is.
        MemTable list(
            {FieldDef("Id", ftInteger), FieldDef("Name", ftString, 20), FieldDef("FontColor", ftString, 20)});
        list.open();
        list.appendRecord({Value(1), Value(QStringLiteral("Černá")), Value()});
        list.appendRecord({Value(2), Value(QStringLiteral("Červená")), Value(QStringLiteral("clRed"))});
        list.appendRecord({Value(3), Value(QStringLiteral("Nic")), Value(QStringLiteral("není barva"))});
        DataSource src(&list);
        QWidget host;
        auto* combo = new TDBEls(&host);
        combo->SetListSource(&src);
        combo->SetKeyField(QStringLiteral("Id"));
        combo->SetListField(QStringLiteral("Name"));
        combo->setGeometry(10, 10, 260, 24);
        combo->SetSpecRow(SpecRow(QStringLiteral("Všechny"), Value()));
        StyleComponents(&host);
        // Nothing in this test sets the cell handler, so its presence shows that StyleComponents
        // installed it. The special row and list are set up beforehand, and the styling reaches
        // the control as a child of the host.
        QVERIFY(combo->OnDropDownBoxGetCellParams);
        QStringList drawn;
        // The handler gets the record's index and not the model row, so the special row arrives as
        // -1 and the third record as 2.
        combo->OnDropDownBoxDrawColumnCell
            = [&drawn](TCustomDBEls&, QPainter&, const QRect&, Field* column, int record, bool) {
                  drawn << QStringLiteral("%1:%2").arg(column->fieldName()).arg(record);
              };
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        combo->setFocus();
        combo->DropDown();
        TPopupDataGridVx* grid = combo->PopupGrid();
        const QImage img = grid->viewport()->grab().toImage();
        // Takes a model row, in which 0 is the special row, so "Červená", the second record, is
        // row 2 and the text that names no colour is row 3.
        const auto cell = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)); };
        QVERIFY(CountPixels(img, cell(2), QColor(Qt::red)) > 5); // "Červená" in red
        QCOMPARE(CountPixels(img, cell(1), QColor(Qt::red)), 0);
        QCOMPARE(CountPixels(img, cell(3), QColor(Qt::red)), 0); // a text that names no colour
        // The special row stands out on its own background.
        const QColor alt = grid->palette().color(QPalette::AlternateBase);
        QVERIFY(CountPixels(img, cell(0), alt) > cell(0).width() * cell(0).height() / 2);
        QVERIFY(drawn.contains(QStringLiteral("Name:-1")));
        QVERIFY(drawn.contains(QStringLiteral("Name:2")));
        combo->CloseUp(false);
    }

    void ownCellHandlerIsKeptByTheStyling()
    {
        ListFixture f;
        int calls = 0;
        // The handler is set before the styling runs, and that order is the point of the test:
        // StyleComponents may fill an empty handler but must not replace one that is there.
        f.combo->OnDropDownBoxGetCellParams = [&calls](TCustomDBEls&, TDropDownCellParamsVx& p) {
            ++calls;
            p.Background = QColor(Qt::yellow);
        };
        StyleComponents(&f.host);
        f.show();
        f.combo->DropDown();
        TPopupDataGridVx* grid = f.combo->PopupGrid();
        const QImage img = grid->viewport()->grab().toImage();
        // How often a cell is painted depends on the window system, so only the fact of a call is
        // checked. The yellow area then proves that the handler's answer was really used for
        // painting.
        QVERIFY(calls > 0);
        // No special row is set here, so model row 2 is record 2, "Beta".
        const QRect r = grid->visualRect(grid->model()->index(2, 0));
        QVERIFY(CountPixels(img, r, QColor(Qt::yellow)) > r.width() * r.height() / 2);
        f.combo->CloseUp(false);
    }

    void titleButtons_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("title button") << true;
        QTest::newRow("plain title") << false;
    }
    void titleButtons()
    {
        QFETCH(bool, enabled);
        ListFixture f;
        f.combo->SetListField(QStringLiteral("Name;City"));
        f.combo->DropDownBox().ShowTitles = true;
        QStringList log;
        // The control asks for each column whether its title is a button. Only column 1 says yes,
        // and only in the enabled case, so the click below lands on a button in one run and on a
        // plain title in the other.
        f.combo->OnDropDownBoxCheckButton
            = [&](TCustomDBEls&, int col, Field*, bool& on) { on = enabled && col == 1; };
        f.combo->OnDropDownBoxTitleBtnClick = [&](TCustomDBEls&, int col, Field* column) {
            log << QStringLiteral("click %1 %2").arg(col).arg(column->fieldName());
        };
        f.combo->OnDropDownBoxSortMarkingChanged = [&](TCustomDBEls&) { log << QStringLiteral("marks"); };
        f.show();
        f.combo->DropDown();
        QHeaderView* header = f.combo->PopupGrid()->horizontalHeader();
        QVERIFY(header->isVisible());
        const QPoint title(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        // The order in the log counts: first the click with its column, then the notice that the
        // sort marks have changed. A plain title gives neither, and it shows no sort indicator.
        const QStringList expected
            = enabled ? QStringList{QStringLiteral("click 1 City"), QStringLiteral("marks")} : QStringList();
        QCOMPARE(log, expected);
        QCOMPARE(header->isSortIndicatorShown(), enabled);
        f.combo->CloseUp(false);
    }

    // ---- edit buttons and mouse ----

    void upDownButtonStepsThroughTheList_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("expected");
        QTest::newRow("upper half: previous") << "up" << false << 1;
        QTest::newRow("lower half: next") << "down" << false << 3;
        QTest::newRow("read-only data") << "down" << true << 2;
    }
    void upDownButtonStepsThroughTheList()
    {
        QFETCH(QString, half);
        QFETCH(bool, readOnly);
        QFETCH(int, expected);
        ListFixture f;
        f.bind();
        // The data set is read-only here and not the control, so the refusal must come through the
        // data link. The key stays at 2 and the field keeps its value when the focus leaves.
        f.data.setReadOnly(readOnly);
        f.combo->SetEditButtonStyle(ebsUpDownVx);
        f.show();
        QVERIFY(!f.combo->EditButton()->isVisible());
        QVERIFY(f.combo->UpButton()->isVisible() && f.combo->DownButton()->isVisible());
        // The two buttons share the place of the single one, and they must not overlap, or a click
        // near the middle could step the wrong way.
        QVERIFY(f.combo->UpButton()->geometry().bottom() < f.combo->DownButton()->geometry().top());
        QTest::mouseClick(
            half == QLatin1String("up") ? f.combo->UpButton() : f.combo->DownButton(), Qt::LeftButton);
        QCOMPARE(f.combo->KeyValue(), Value(expected));
        QVERIFY(!f.combo->ListVisible());
        f.next->setFocus();
        QCOMPARE(f.data.fieldByName(QStringLiteral("Firma"))->asInteger(), expected);
    }

    void pressOnTheTextDraggedIntoTheList()
    {
        ListFixture f;
        f.show();
        // The press opens the list; with the button held the pointer moves into the list and
        // is let go on the third record.
        QTest::mousePress(f.combo, Qt::LeftButton, {}, QPoint(10, f.combo->height() / 2));
        QVERIFY(f.combo->ListVisible());
        TPopupDataGridVx* grid = f.combo->PopupGrid();
        const QPoint inList = grid->visualRect(grid->model()->index(2, 0)).center();
        const QPoint global = grid->viewport()->mapToGlobal(inList);
        // While a button is held the window system keeps sending the moves to the widget that was
        // pressed. The event is therefore built for the control, with the grid's position mapped
        // into the control's coordinates and the left button marked as held; the control has to
        // pass it on to the list.
        QMouseEvent move(QEvent::MouseMove, QPointF(f.combo->mapFromGlobal(global)), QPointF(global),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.combo, &move);
        QCOMPARE(grid->CurrentRecord(), 2);
        QVERIFY(f.combo->ListVisible());
        // The release goes to the grid, and it is the release that takes the row, so key 3 is set
        // without a further click.
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, inList);
        QVERIFY(!f.combo->ListVisible());
        QCOMPARE(f.combo->KeyValue(), Value(3));
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
    }

    void doubleClickDoesNotToggleTheList()
    {
        ListFixture f;
        f.show();
        // A double click as the mouse gives it: press, release, double click, release.
        const QPoint at(10, f.combo->height() / 2);
        QTest::mouseClick(f.combo, Qt::LeftButton, {}, at);
        QVERIFY(f.combo->ListVisible());
        // A second press normally closes the list, as another test shows with two single clicks.
        // As the second half of a double click it must be left out, or the list would only flash.
        QTest::mouseDClick(f.combo, Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.combo, Qt::LeftButton, {}, at);
        QVERIFY(f.combo->ListVisible()); // the first press opened it; the double click changes nothing
        f.combo->CloseUp(false);
    }

    // ---- text that comes in one piece ----

    void cutSearchesTheRest_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Value>("key");
        QTest::newRow("free text: the rest is a record")
            << int(csDropDownEh) << "Betax" << 4 << 1 << "Beta" << Value(3);
        QTest::newRow("free text: the rest is no record")
            << int(csDropDownEh) << "Beta" << 2 << 2 << "Be" << Value::null();
        QTest::newRow("list style: nothing is cut")
            << int(csDropDownListEh) << "Beta" << 2 << 2 << "Beta" << Value(3);
    }
    void cutSearchesTheRest()
    {
        QFETCH(int, style);
        QFETCH(QString, start);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, text);
        QFETCH(Value, key);
        ListFixture f;
        f.combo->SetStyle(TDBLookupComboboxEhStyle(style));
        f.show();
        f.combo->SetText(start);
        // Checks the starting state, as the case needs a key that the cut could have lost.
        if (style == csDropDownListEh)
            QCOMPARE(f.combo->KeyValue(), Value(3));
        f.combo->setSelection(selStart, selLength);
        QTest::keyClick(f.combo, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(f.combo->text(), text);
        QCOMPARE(f.combo->KeyValue(), key);
        if (!key.isNull())
            QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City ") + text);
    }

    // Committed text comes as a whole, so it is matched with whole names and not as a prefix:
    // "čert" finds Čert, but "Be" does not find Beta. Without a match the list style keeps the old
    // record and the free text style keeps the new text without a key.
    void committedInputReplacesTheSelection_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Value>("key");
        QTest::newRow("list style, a whole name") << int(csDropDownListEh) << "čert"
                                                  << "Čert" << Value(4);
        QTest::newRow("list style, a part finds nothing") << int(csDropDownListEh) << "Be"
                                                          << "Abcd" << Value(1);
        QTest::newRow("free text, a whole name") << int(csDropDownEh) << "beta"
                                                 << "Beta" << Value(3);
        QTest::newRow("free text, no record") << int(csDropDownEh) << "Zeta"
                                              << "Zeta" << Value::null();
    }
    void committedInputReplacesTheSelection()
    {
        QFETCH(int, style);
        QFETCH(QString, commit);
        QFETCH(QString, text);
        QFETCH(Value, key);
        ListFixture f;
        f.combo->SetStyle(TDBLookupComboboxEhStyle(style));
        f.show();
        f.combo->SetKeyValue(Value(1));
        // The commit replaces the selection, so selecting all makes the committed text the whole
        // content of the edit.
        f.combo->selectAll();
        QInputMethodEvent e;
        e.setCommitString(commit);
        QApplication::sendEvent(f.combo, &e);
        QCOMPARE(f.combo->text(), text);
        QCOMPARE(f.combo->KeyValue(), key);
    }

    // ---- value and data ----

    void unboundFreeTextIsKeptAsText()
    {
        ListFixture f;
        f.combo->SetStyle(csDropDownEh);
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("Gamma"));
        QVERIFY(f.combo->KeyValue().isNull());
        f.next->setFocus(); // leaving writes the value
        // The value of an unbound control is either a key or a text, and this flag tells which. It
        // must be read together with GetValue, which returns both kinds in the same type.
        QVERIFY(f.combo->DataIndependentValueAsText());
        QCOMPARE(f.combo->GetValue(), Value(QStringLiteral("Gamma")));
        QCOMPARE(f.combo->text(), QStringLiteral("Gamma"));

        // A record found by typing keeps its key, not its text.
        f.combo->setFocus();
        f.combo->selectAll();
        // Three characters are enough: the completion to "Beta" sets key 3, and leaving stores
        // that key. The flag has to turn back, or the 3 would be taken for typed text.
        QTest::keyClicks(f.combo, QStringLiteral("Bet"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
        f.next->setFocus();
        QVERIFY(!f.combo->DataIndependentValueAsText());
        QCOMPARE(f.combo->GetValue(), Value(3));
    }

    void onUpdateDataMayWriteTheValueItself_data()
    {
        QTest::addColumn<bool>("handled");
        QTest::newRow("handled: the handler writes") << true;
        QTest::newRow("not handled: the control writes") << false;
    }
    void onUpdateDataMayWriteTheValueItself()
    {
        QFETCH(bool, handled);
        ListFixture f;
        f.bind();
        int calls = 0;
        f.combo->OnUpdateData = [&](TCustomDBEls& sender, bool& h) {
            ++calls;
            // The data set is already in edit state when the handler is called, so the handler can
            // write fields without calling edit() itself. A failure here leaves only the handler,
            // and the checks after it still run.
            QVERIFY(f.data.isEditing());
            f.data.fieldByName(QStringLiteral("Note"))->setAsString(sender.text());
            h = handled;
        };
        f.show();
        QTest::keyClick(f.combo, Qt::Key_Down);
        f.next->setFocus();
        QCOMPARE(calls, 1);
        QCOMPARE(f.data.fieldByName(QStringLiteral("Note"))->asString(), QStringLiteral("Beta"));
        // Down moves the key from 2 to 3. A handler that reports the update as handled keeps the
        // control from writing, so the field still holds 2; otherwise the control writes 3 after
        // the handler. The note is written in both cases.
        QCOMPARE(f.data.fieldByName(QStringLiteral("Firma"))->asInteger(), handled ? 2 : 3);
    }

    void keyValueSetInsideOnUpdateData()
    {
        ListFixture f; // unbound: setting the key writes back at once, but not from inside the handler
        int calls = 0;
        f.combo->OnUpdateData = [&calls](TCustomDBEls& sender, bool& handled) {
            ++calls;
            // Setting the key from inside the handler would call the handler again and so go on
            // without end if the control did not hold the update back. The count of 1 checks that,
            // and the key set last, 4, is the one that stays.
            sender.SetKeyValue(Value(4));
            handled = true;
        };
        f.combo->SetKeyValue(Value(2));
        QCOMPARE(calls, 1);
        QCOMPARE(f.combo->KeyValue(), Value(4));
        QCOMPARE(f.combo->text(), QStringLiteral("Čert"));
    }

    // A text set from the program is treated as a whole name, without regard to case. A name that
    // is not found leaves the list style on key 1 with its text, while the free text style shows
    // the new text and drops the key.
    void textSetterSearches_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Value>("key");
        QTest::newRow("list style, a name") << int(csDropDownListEh) << "beta"
                                            << "Beta" << Value(3);
        QTest::newRow("list style, no name") << int(csDropDownListEh) << "Zeta"
                                             << "Abcd" << Value(1);
        QTest::newRow("free text, no name") << int(csDropDownEh) << "Zeta"
                                            << "Zeta" << Value::null();
    }
    void textSetterSearches()
    {
        QFETCH(int, style);
        QFETCH(QString, set);
        QFETCH(QString, text);
        QFETCH(Value, key);
        ListFixture f;
        f.combo->SetStyle(TDBLookupComboboxEhStyle(style));
        f.combo->SetKeyValue(Value(1));
        f.combo->SetText(set);
        QCOMPARE(f.combo->text(), text);
        QCOMPARE(f.combo->KeyValue(), key);
    }

    // The form grows by a quarter, so 200 becomes 250 and the text part goes from 80 to 100. The
    // settings 0 and -1 are not widths but choices, and scaling them would change their meaning.
    void widthsAreScaledWithTheForm_data()
    {
        QTest::addColumn<int>("dropDownWidth");
        QTest::addColumn<int>("scaledDropDownWidth");
        QTest::newRow("a width") << 200 << 250;
        QTest::newRow("0: the control's width") << 0 << 0;
        QTest::newRow("-1: fits the columns") << -1 << -1;
    }
    void widthsAreScaledWithTheForm()
    {
        QFETCH(int, dropDownWidth);
        QFETCH(int, scaledDropDownWidth);
        ListFixture f;
        f.combo->DropDownBox().Width = dropDownWidth;
        QCOMPARE(f.combo->WidthComboBox(), 80);
        TScaleVx::ScaleControl(&f.host, 120);
        QCOMPARE(f.combo->WidthComboBox(), 100);
        // The info edit begins where the text part ends, so its position has to move together with
        // the scaled width.
        QCOMPARE(f.combo->EditInfo()->x(), 100);
        QCOMPARE(f.combo->DropDownBox().Width, scaledDropDownWidth);
    }

    void lookupFieldGivesListKeyAndText()
    {
        ListFixture f;
        // The lookup field itself names the list, the key and the result field, so the control
        // needs only a data source and a field name. The data source and this table are destroyed
        // before the fixture, and so while the control, a child of the fixture's host, still
        // exists.
        MemTable data({FieldDef("Firma", ftInteger),
            FieldDef("FirmaName", ftString, 30)
                .asLookup(&f.list, QStringLiteral("Firma"), QStringLiteral("Id"), QStringLiteral("Name"))});
        data.open();
        data.appendRecord({Value(3)});
        data.first();
        DataSource src(&data);
        auto* combo = new TDBEls(&f.host);
        combo->SetKeyFieldEditInfo(QStringLiteral("City"));
        // Set before the binding, this field is not lost: the lookup's result field Name goes in
        // front and City becomes the second of the two columns checked below.
        combo->SetListField(QStringLiteral("City"));
        combo->SetDataSource(&src);
        combo->SetDataField(QStringLiteral("FirmaName"));
        QVERIFY(combo->LookupMode());
        // The control's own list properties stay empty in this mode, as the lookup field provides
        // them. Setting one of them now is an error, because there would be two sources for the
        // same thing.
        QCOMPARE(combo->KeyField(), QString());
        QCOMPARE(combo->ListSource(), nullptr);
        QCOMPARE(combo->text(), QStringLiteral("Beta")); // the result field, put first in the list
        QCOMPARE(combo->EditInfo()->text(), QStringLiteral("City Beta"));
        try {
            combo->SetKeyField(QStringLiteral("Id"));
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Property already defined by lookup field"));
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, combo->SetListSource(&f.listSource));
        f.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        combo->setFocus();
        // The key goes from 3 to 2. The control shows the lookup field but writes to Firma, the
        // field behind it, and FirmaName gets its new value through the lookup.
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->text(), QStringLiteral("Abxy"));
        f.next->setFocus(); // leaving writes the key field; the lookup field follows it
        QCOMPARE(data.fieldByName(QStringLiteral("Firma"))->asInteger(), 2);
        QCOMPARE(data.fieldByName(QStringLiteral("FirmaName"))->asString(), QStringLiteral("Abxy"));
        combo->setFocus();
        combo->DropDown();
        QCOMPARE(combo->PopupGrid()->model()->columnCount(), 2);
        QCOMPARE(
            combo->PopupGrid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        combo->CloseUp(false);
        // Bound to a plain field again, the control leaves the lookup mode.
        combo->SetDataField(QStringLiteral("Firma"));
        // The list came only from the lookup field. With that gone the control's own key field and
        // list source are still empty, so there is no active list.
        QVERIFY(!combo->LookupMode());
        QVERIFY(!combo->ListActive());
    }

    // Two lists take turns: the drop-down's own list while the control has the focus, and the full
    // list otherwise. The short list repeats key 4 with another city, so the info text shows at
    // the end which list it came from.
    void dropDownListOfItsOwnWhileFocused()
    {
        ListFixture f;
        MemTable few(
            {FieldDef("Id", ftInteger), FieldDef("Name", ftString, 30), FieldDef("City", ftString, 30)});
        few.open();
        few.appendRecord({Value(4), Value(QStringLiteral("Čert")), Value(QStringLiteral("Peklo"))});
        DataSource fewSource(&few);
        f.combo->DropDownBox().ListSource = &fewSource;
        f.combo->SetKeyValue(Value(2));
        QCOMPARE(f.combo->ListDataSet(), &f.list);
        f.show();
        QCOMPARE(f.combo->ListDataSet(), &few);
        // The key is not in the focused list: its text still comes from the full list.
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        QTest::keyClick(f.combo, Qt::Key_F4);
        QCOMPARE(f.combo->PopupGrid()->model()->rowCount(), 1);
        // Key 2 is not in the short list, so no record is current there and the first Down takes
        // its only record.
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Down);
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Return);
        QCOMPARE(f.combo->KeyValue(), Value(4));
        f.next->setFocus();
        QCOMPARE(f.combo->ListDataSet(), &f.list);
        QCOMPARE(f.combo->text(), QStringLiteral("Čert"));
        // With the focus gone the full list serves again: the city is "City Čert" and not the
        // short list's "Peklo".
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Čert"));
    }

    void listSourceThatGoesAwayLeavesNoList()
    {
        ListFixture f;
        auto src = std::make_unique<DataSource>(&f.list);
        f.combo->SetListSource(src.get());
        f.combo->SetKeyValue(Value(1));
        QVERIFY(f.combo->ListActive());
        // The data source is deleted while the control still refers to it. The control must let go
        // of the pointer by itself, so that asking for the list and opening it find nothing
        // instead of a destroyed object.
        src.reset();
        QCOMPARE(f.combo->ListSource(), nullptr);
        QVERIFY(!f.combo->ListActive());
        f.combo->DropDown(); // nothing to open
        QVERIFY(!f.combo->ListVisible());
    }

    void adoMDListIsSearchedThroughItsTreeList_data()
    {
        QTest::addColumn<bool>("tree");
        QTest::newRow("tree list active") << true;
        QTest::newRow("no tree list") << false;
    }
    void adoMDListIsSearchedThroughItsTreeList()
    {
        QFETCH(bool, tree);
        TAdoConnectionVx c;
        c.SetConnectionString(AdoTestDatabases::sqlite());
        c.Open();
        c.Execute(
            QStringLiteral("CREATE TABLE firmy (Id INTEGER PRIMARY KEY, IdMaster INT, Name VARCHAR(40))"));
        // Firms 2 and 4 lie under firm 1, and firm 3 stands at the top level. By Id the order is
        // 1, 2, 3, 4; as a tree it is 1, 2, 4, 3, so firm 3 has a different neighbour above it in
        // each order.
        c.Execute(QStringLiteral("INSERT INTO firmy VALUES (1, NULL, 'Spedice'), (2, 1, 'Sklad Brno'), "
                                 "(3, NULL, 'Letiště'), (4, 1, 'Sklad Praha')"));
        auto md = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT Id, IdMaster, Name FROM firmy ORDER BY Id"), &c, true);
        if (tree)
            md->SetTreeListProp(true);
        // Confirms that the table reports the chosen state before the control is connected, so a
        // later failure points to the search and not to the set-up.
        QCOMPARE(md->LookupTreeListActive(), tree);
        DataSource src(md.get());
        QWidget host;
        auto* combo = new TDBEls(&host);
        combo->SetListSource(&src);
        combo->SetKeyField(QStringLiteral("Id"));
        combo->SetListField(QStringLiteral("Name"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        combo->setFocus();
        combo->SetKeyValue(Value(4));
        QCOMPARE(combo->text(), QStringLiteral("Sklad Praha"));
        // Searching gives the same record with and without the tree. Only the step with Up that
        // follows depends on the order: 4 comes before 3 in the tree, and 2 comes before 3 by Id.
        QTest::keyClicks(combo, QStringLiteral("le"));
        QCOMPARE(combo->KeyValue(), Value(3));
        QCOMPARE(combo->text(), QStringLiteral("Letiště"));
        QCOMPARE(combo->selectedText(), QStringLiteral("tiště"));
        QTest::keyClick(combo, Qt::Key_Up); // the tree keeps a node's children under it
        QCOMPARE(combo->text(), tree ? QStringLiteral("Sklad Praha") : QStringLiteral("Sklad Brno"));
    }

    // A detail table follows the current record of its master. A list that is the bound table or
    // stands above it in the chain would move the bound record as soon as a key was searched in
    // it, so it is refused. A detail of the bound table hangs below it and may be used.
    void circularLinkIsRefused_data()
    {
        // The list: 0 the bound table, 1 its master, 2 the master's master, 3 its detail.
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the bound table") << 0 << true;
        QTest::newRow("its master") << 1 << true;
        QTest::newRow("its master's master") << 2 << true;
        QTest::newRow("a detail of it") << 3 << false;
    }
    void circularLinkIsRefused()
    {
        QFETCH(int, list);
        QFETCH(bool, refused);
        // A chain of masters over tables of one shape.
        std::vector<std::unique_ptr<MemTable>> tables;
        // Declared after the tables, the sources are destroyed before them, and the control,
        // declared last, goes first of all. Holding them by pointer keeps their addresses fixed
        // while the vectors grow, which the links rely on.
        std::vector<std::unique_ptr<DataSource>> sources;
        for (int i = 0; i < 4; ++i) {
            tables.push_back(std::make_unique<MemTable>(
                QList<FieldDef>{FieldDef("Id", ftInteger), FieldDef("Up", ftInteger)}));
            tables.back()->open();
            sources.push_back(std::make_unique<DataSource>(tables.back().get()));
        }
        // 0's master is 1, 1's master is 2, 3's master is 0.
        const auto link = [&](int detail, int master) {
            tables[size_t(detail)]->setMasterFields(QStringLiteral("Id"));
            tables[size_t(detail)]->setDetailFields(QStringLiteral("Up"));
            tables[size_t(detail)]->setMasterSource(sources[size_t(master)].get());
        };
        link(0, 1);
        link(1, 2);
        link(3, 0);
        TDBEls combo;
        combo.SetDataSource(sources[0].get());
        combo.SetDataField(QStringLiteral("Up"));
        combo.SetKeyField(QStringLiteral("Id"));
        // The error is expected from setting the list source, so the binding and the key field
        // have to be set first. In the permitted case there is nothing to compare: an exception
        // would fail the test.
        if (refused)
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, combo.SetListSource(sources[size_t(list)].get()));
        else
            combo.SetListSource(sources[size_t(list)].get());
    }

    void ownListSourceThatGoesAwayResetsTheValue()
    {
        ListFixture f;
        f.bind();
        MemTable few(
            {FieldDef("Id", ftInteger), FieldDef("Name", ftString, 30), FieldDef("City", ftString, 30)});
        few.open();
        // Key 4 is named "Delta" here and "Čert" in the full list, so typing "d" can find a record
        // only in the short list.
        few.appendRecord({Value(4), Value(QStringLiteral("Delta")), Value(QStringLiteral("Dolní"))});
        auto fewSource = std::make_unique<DataSource>(&few);
        f.combo->DropDownBox().ListSource = fewSource.get();
        f.show();
        QCOMPARE(f.combo->ListDataSet(), &few);
        QTest::keyClick(f.combo, Qt::Key_D);
        QCOMPARE(f.combo->KeyValue(), Value(4));
        QCOMPARE(f.combo->text(), QStringLiteral("Delta"));
        // The source goes away with the focus still in the control and with key 4 chosen but not
        // yet written. That choice belongs to a list that no longer exists, so it is dropped and
        // the record's key 2 returns.
        fewSource.reset();
        // The full list serves again and the value is the record's once more, all selected.
        QCOMPARE(f.combo->ListDataSet(), &f.list);
        QVERIFY(f.combo->ListActive());
        QCOMPARE(f.combo->KeyValue(), Value(2));
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        // With everything selected the next key starts a new search, so "b" finds Beta and is not
        // added to "Abxy".
        QCOMPARE(f.combo->selectedText(), QStringLiteral("Abxy"));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Abxy"));
        QTest::keyClick(f.combo, Qt::Key_B);
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
    }

    void columnsTheUserMovesAreKept()
    {
        ListFixture f;
        f.combo->SetListField(QStringLiteral("Id;Name;City"));
        // Index 1 makes Name the field whose text the edit shows. It is a position in the list of
        // fields, so it has to change along with the order when the user moves a column.
        f.combo->SetListFieldIndex(1);
        f.combo->DropDownBox().ShowTitles = true;
        f.combo->DropDownBox().Width = 300;
        f.combo->SetSpecRow(SpecRow(QStringLiteral("0;Vše;všude"), Value(0)));
        f.combo->SetKeyValue(Value(3));
        f.show();
        QTest::keyClick(f.combo, Qt::Key_F4);
        QVERIFY(f.combo->ListVisible());
        QHeaderView* header = f.combo->PopupGrid()->horizontalHeader();
        QTRY_VERIFY_WITH_TIMEOUT(header->isVisible(), 10000);
        // City's title dragged to the far left.
        const int y = header->height() / 2;
        const QPoint from(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, y);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        // The title is dragged in small steps, because the header starts moving a section only
        // after the pointer has gone far enough with the button held. The last move ends two
        // pixels from the left edge, in front of the first column.
        for (int x = from.x() - 10; x > 2; x -= 10)
            QTest::mouseMove(header->viewport(), QPoint(x, y));
        QTest::mouseMove(header->viewport(), QPoint(2, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(2, y));
        QCOMPARE(header->logicalIndex(0), 2);
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Escape);
        QVERIFY(!f.combo->ListVisible());
        // The new order is taken over when the list closes, even with Esc, which refuses only the
        // row. City moves from the third place to the first, so Name goes from index 1 to 2, and
        // the special row's cells "0;Vše;všude" are rearranged in the same way.
        QCOMPARE(f.combo->ListField(), QStringLiteral("City;Id;Name"));
        QCOMPARE(f.combo->ListFieldIndex(), 2);
        QCOMPARE(f.combo->ListFieldObject()->fieldName(), QStringLiteral("Name"));
        QCOMPARE(f.combo->DropDownBox().SpecRow.CellsText, QStringLiteral("všude;0;Vše"));
        QCOMPARE(f.combo->text(), QStringLiteral("Beta"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
        // The next list opens in the new order; the special row's text is still its own.
        QTest::keyClick(f.combo, Qt::Key_F4);
        QVERIFY(f.combo->ListVisible());
        QAbstractItemModel* model = f.combo->PopupGrid()->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("City"));
        // The new order is now in the fields themselves, so the header must show its sections
        // unmoved. If it kept the earlier move as well, the columns would be shifted twice.
        QCOMPARE(header->logicalIndex(0), 0);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Vše"));
        // Ctrl+Home goes to the top of the grid, which is the special row, so Enter takes its
        // value 0. The text comes from the third cell, where Name stands now.
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Return);
        QCOMPARE(f.combo->KeyValue(), Value(0));
        QCOMPARE(f.combo->text(), QStringLiteral("Vše"));
        // Without a move the order stays as it was.
        QTest::keyClick(f.combo, Qt::Key_F4);
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Escape);
        QCOMPARE(f.combo->ListField(), QStringLiteral("City;Id;Name"));
    }

    void infoEditStandsRightOfTheText()
    {
        ListFixture f;
        f.combo->setFixedHeight(24);
        f.show();
        f.combo->SetWidthComboBox(100);
        const QRect info = f.combo->EditInfo()->geometry();
        QCOMPARE(info.left(), 100);
        QCOMPARE(info.top(), 1);
        // The control is 24 high and the info edit starts 1 below its top, so 23 remain.
        QCOMPARE(info.height(), 23);
        const int button = f.combo->EditButton()->width();
        // What is left of the 260 pixels after the text part, the info edit and the button. Either
        // 3 or 4 is accepted, so the test does not depend on one exact frame width.
        const int gap = 260 - (info.width() + 100 + button);
        QVERIFY2(gap == 3 || gap == 4, qPrintable(QString::number(gap)));
        // The text ends where the info edit begins.
        QCOMPARE(f.combo->textMargins().right(), info.width() + button);
        f.combo->setFrame(false);
        f.combo->SetWidthComboBox(100);
        // Without the frame the info edit gains two pixels in width and loses one in height. The
        // width of the text part is set again after the frame is changed, and the geometry is read
        // after that.
        QCOMPARE(f.combo->EditInfo()->geometry(), QRect(100, 1, info.width() + 2, 22));
    }

    // The message has to carry the name of the field that was not found, as that is what tells
    // which setting is wrong. The rest of the wording is left open.
    void missingFieldNamesTheField()
    {
        ListFixture f;
        try {
            f.combo->SetKeyField(QStringLiteral("Nope"));
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.message().contains(QStringLiteral("Nope")));
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The class with its Q_OBJECT macro
// is declared in a source file and not in a header, so the generated code has to be included at
// the end, after the class.
QTEST_MAIN(tst_uDBEls)
#include "tst_uDBEls.moc"
