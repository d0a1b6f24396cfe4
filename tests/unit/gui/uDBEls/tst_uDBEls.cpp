// The lookup combo box with real keys on the focused control: the prefix search by display
// text with the completed tail selected, Backspace and Delete, Up and Down with the list
// closed, the whole-number key's refusal of signs, the drop-down's rows, width and remembered
// size, Enter and Esc in the open list, the info edit, binding to a data set, two-field keys
// and the search through a tree list.
#include "uDBEls.h"

#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

struct ListFixture
{
    explicit ListFixture(const QStringList& names = {QStringLiteral("Abcd"), QStringLiteral("Abxy"),
                                                     QStringLiteral("Beta"), QStringLiteral("Čert")})
        : list({FieldDef("Id", ftInteger), FieldDef("Name", ftString, 30), FieldDef("City", ftString, 30)}),
          listSource(&list),
          data({FieldDef("Firma", ftInteger).asRequired(), FieldDef("Note", ftString, 10)}), dataSource(&data)
    {
        list.open();
        int id = 1;
        for (const QString& n : names)
            list.appendRecord({Value(id++), Value(n), Value(QStringLiteral("City ") + n)});
        data.open();
        data.appendRecord({Value(2), Value()});
        data.first();
        auto* lay = new QVBoxLayout(&host);
        combo = new TDBEls(&host);
        combo->SetListSource(&listSource);
        combo->SetKeyField(QStringLiteral("Id"));
        combo->SetListField(QStringLiteral("Name"));
        combo->SetKeyFieldEditInfo(QStringLiteral("City"));
        combo->setFixedWidth(260);
        next = new QLineEdit(&host);
        lay->addWidget(combo);
        lay->addWidget(next);
    }
    void bind()
    {
        combo->SetDataSource(&dataSource);
        combo->SetDataField(QStringLiteral("Firma"));
    }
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
class TreeListTable : public MemTable, public ILookupTreeListVx
{
public:
    using MemTable::MemTable;
    bool TreeActive = true;
    int TreeLocates = 0;
    bool LookupTreeListActive() const override { return TreeActive; }
    bool LookupTreeListLocate(const QString& fields, const Value& values, LocateOptions options) override
    {
        ++TreeLocates;
        return locate(fields, values, options);
    }
};

} // namespace

class tst_uDBEls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(f.combo->text(), QStringLiteral("Abcd"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("cd"));
        QCOMPARE(f.combo->KeyValue(), Value(1));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Abcd"));
        QCOMPARE(changes, 1);

        // Backspace shrinks the searched prefix by one character; typing goes on from there.
        QTest::keyClick(f.combo, Qt::Key_Backspace);
        QCOMPARE(f.combo->text(), QStringLiteral("Abcd"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("bcd"));
        QTest::keyClicks(f.combo, QStringLiteral("bx"));
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        QCOMPARE(f.combo->selectedText(), QStringLiteral("y"));
        QCOMPARE(f.combo->KeyValue(), Value(2));

        // A prefix that is in no record changes nothing.
        QTest::keyClick(f.combo, 'q');
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        QCOMPARE(f.combo->KeyValue(), Value(2));
    }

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
        f.list.fieldByName(QStringLiteral("Name"))->onGetText = [](Field& s, QString& text, bool) {
            text = QStringLiteral("#") + s.asString();
        };
        f.show();
        QTest::keyClicks(f.combo, QStringLiteral("#b"));
        QCOMPARE(f.combo->text(), QStringLiteral("#Beta"));
        QCOMPARE(f.combo->KeyValue(), Value(3));
    }

    void deleteClearsTheKey()
    {
        ListFixture f;
        f.bind();   // the bound field is required
        f.show();
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
        f.combo->selectAll();
        QTest::keyClick(f.combo, Qt::Key_Delete);
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.combo->text(), QString());
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));
        // Leaving writes the empty key into the record.
        f.next->setFocus();
        QVERIFY(f.data.fieldByName(QStringLiteral("Firma"))->isNull());
    }

    void deleteWithoutAWholeSelectionOfARequiredKeyKeepsIt()
    {
        ListFixture f;
        f.bind();
        f.show();
        f.combo->setCursorPosition(1);
        QTest::keyClick(f.combo, Qt::Key_Delete);
        QCOMPARE(f.combo->KeyValue(), Value(2));
        QCOMPARE(f.combo->text(), QStringLiteral("Abxy"));
    }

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
        QCOMPARE(f.combo->text(), f.list.displayText(expected - 1, f.list.fieldByName(QStringLiteral("Name"))));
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
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));   // no key yet
        f.combo->SetKeyValue(Value(3));
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("City Beta"));
        f.combo->SetKeyValue(Value(42));
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.combo->EditInfo()->text(), QStringLiteral("--"));
        QCOMPARE(f.combo->text(), QString());
    }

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
        QTest::keyClick(f.combo->PopupGrid(), Qt::Key_Escape);
        QVERIFY(!f.combo->ListVisible());
    }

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
        grid->resize(380, 10 * rowH + 2 * grid->frameWidth());   // as the size grip does
        f.combo->CloseUp(false);
        QCOMPARE(f.combo->DropDownBox().Rows, 10);
        QCOMPARE(f.combo->DropDownBox().Width, 380);
        f.combo->DropDown();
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
        QCOMPARE(grid->CurrentRecord(), 0);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!f.combo->ListVisible());
        QCOMPARE(f.combo->KeyValue(), Value(1));   // Esc takes nothing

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
        QTest::keyClick(f.combo, 'b');   // AutoDrop opens the list and searches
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
        QTest::mouseClick(f.combo, Qt::LeftButton, {}, QPoint(10, f.combo->height() / 2));
        QVERIFY(f.combo->ListVisible());
        f.combo->CloseUp(false);
        QTest::mouseClick(f.combo->EditInfo(), Qt::LeftButton);   // the info edit opens it too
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
        QCOMPARE(f.data.state(), dsEdit);
        f.next->setFocus();
        QCOMPARE(f.data.fieldByName(QStringLiteral("Firma"))->asInteger(), 3);
        f.data.post();
        // A change of the record from elsewhere shows in the control.
        f.data.edit();
        f.data.fieldByName(QStringLiteral("Firma"))->setAsInteger(4);
        QCOMPARE(f.combo->text(), QStringLiteral("Čert"));
        QCOMPARE(f.combo->KeyValue(), Value(4));
    }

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
        f.combo->setText(QStringLiteral("Gamma"));
        QTest::keyClick(f.combo, 'x');
        QVERIFY(f.combo->KeyValue().isNull());   // text in no record: no key
        QCOMPARE(f.combo->text(), QStringLiteral("Gammax"));
        QVERIFY(f.combo->ControlValue().isNull());   // an unbound control has no value to give
    }

    void twoKeyFields_data()
    {
        QTest::addColumn<Value>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("two values") << Value(ValueList{Value(2), Value(QStringLiteral("B"))}) << true;
        QTest::newRow("one value") << Value(2) << false;
        QTest::newRow("three values") << Value(ValueList{Value(2), Value(QStringLiteral("B")), Value(1)}) << false;
    }
    void twoKeyFields()
    {
        QFETCH(Value, key);
        QFETCH(bool, found);
        MemTable list({FieldDef("Id", ftInteger), FieldDef("Kind", ftString, 2), FieldDef("Name", ftString, 20)});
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
        QVERIFY(list.TreeLocates > 0);
        QCOMPARE(combo.text(), QStringLiteral("Two"));
        list.TreeActive = false;
        const int before = list.TreeLocates;
        combo.SetKeyValue(Value(1));
        QCOMPARE(list.TreeLocates, before);
        QCOMPARE(combo.text(), QStringLiteral("One"));
    }

    void circularLinkIsRefused()
    {
        MemTable t({FieldDef("Id", ftInteger)});
        t.open();
        DataSource src(&t);
        TDBEls combo;
        combo.SetDataSource(&src);
        combo.SetDataField(QStringLiteral("Id"));
        combo.SetKeyField(QStringLiteral("Id"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, combo.SetListSource(&src));
    }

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

QTEST_MAIN(tst_uDBEls)
#include "tst_uDBEls.moc"
