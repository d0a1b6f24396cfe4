// The value-input dialog's lookup row as the program has it (the lookup unit's hook), in the
// dialog's real modal loop with real keys on the focused control: over an in-memory table filled
// from SQLite and over a plain table. Lookup boxes that the caller gives for number and text rows
// read back their text.
#include "AdoTestDatabases.h"
#include "DialogAnswerer.h"
#include "uAdoMD.h"
#include "uDBEls.h"
#include "uInputValueVx.h"

#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// The hook the program installs at start, for the length of one test.
struct LookupHookScope {
    // The member initialiser runs before the constructor body, so the hook in force is saved
    // before the program's hook replaces it. The destructor puts it back even when a failed check
    // returns early from the test, so no later test inherits the lookup hook.
    LookupHookScope() : previous(InputValueLookupHook()) { TDBEls::InstallInputValueLookupHook(); }
    ~LookupHookScope() { SetInputValueLookupHook(previous); }
    TInputValueLookupHook previous;
};

// Sends one key to whichever widget has the focus at that moment, not to the lookup box. That is
// what lets "down|enter" work: Down moves the focus to OK and the Enter that follows lands on the
// button. A failed check here returns from this helper only; the caller's step loop goes on.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY2(w, "no widget has the focus");
    QTest::keyClick(w, Qt::Key(key), mods);
}

// Shows the dialog in its own modal loop; drive() runs inside that loop once the dialog is active.
// A dialog that drive() leaves open is cancelled, so that a failed check cannot hang the test.
bool RunModal(TfInputValueVx& dlg, const std::function<void(TfInputValueVx&)>& drive)
{
    bool ran = false;
    // The timer has to be queued before ShowModal, which does not return until the dialog closes;
    // it then fires inside the dialog's own event loop. With the dialog as context object, the
    // lambda is dropped if the dialog dies first.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.activateWindow();
        if (QTest::qWaitForWindowActive(&dlg))
            drive(dlg);
        // Set after drive() has returned, also when a check inside it returned early; such a
        // failure is recorded by QTest itself. The flag stays false only if the timer never fired.
        ran = true;
        if (dlg.isVisible())
            dlg.Cancel();
    });
    dlg.ShowModal();
    return ran;
}

// The lists: Id, Name, City.
const QList<std::tuple<int, QString, QString>> kFirms{
    {1, "Alfa Cargo", "Praha"}, {2, "Alpina", "Brno"}, {3, "Beta Trans", "Ostrava"}, {4, "Cesta", "Plzeň"}};

// Returns an open table that the caller owns. The rows keep the order of kFirms, which is also the
// order by Name, so the first and last rows are the same here as in the SQLite list.
std::unique_ptr<DataSet> MemList()
{
    auto t = std::make_unique<MemTable>(QList<FieldDef>{
        FieldDef("Id", ftInteger), FieldDef("Name", ftString, 40), FieldDef("City", ftString, 40)});
    t->open();
    for (const auto& [id, name, city] : kFirms)
        t->appendRecord({Value(id), Value(name), Value(city)});
    return t;
}

// The table works over a pointer to the connection. Members are destroyed in reverse order of
// declaration, so the connection must stay declared before the table to outlive it.
struct SqliteList {
    TAdoConnectionVx connection;
    std::unique_ptr<TAdoMD> table;
    SqliteList()
    {
        connection.SetConnectionString(AdoTestDatabases::sqlite());
        connection.Open();
        connection.Execute(QStringLiteral(
            "CREATE TABLE firmy (Id INTEGER PRIMARY KEY, Name VARCHAR(40), City VARCHAR(40))"));
        for (const auto& [id, name, city] : kFirms)
            connection.Execute(
                QStringLiteral("INSERT INTO firmy (Id, Name, City) VALUES (?, ?, ?)"), {id, name, city});
        // Sorting by Name gives keys 1, 2, 3, 4 in that order, so the cases that count arrow
        // presses hold for both lists.
        table = TAdoMD::CreateAdoMD(
            QStringLiteral("SELECT Id, Name, City FROM firmy ORDER BY Name"), &connection, true);
    }
};

} // namespace

class tst_uDBElsInputValue : public QObject {
    Q_OBJECT

private:
    // One data row: the list, what the clerk presses, and what must come back.
    void addRows()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("allowNull");
        // False means that the dialog ends cancelled; the expected value is then not compared.
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<Value>("expected");
        struct Case {
            const char* name;
            const char* keys;
            bool allowNull;
            bool confirmed;
            Value expected;
        };
        // Each case starts from key 3, "Beta Trans". In the second one "alp" leads to Alpina (2),
        // Backspace leaves "al", and "f" makes it "alf", which is Alfa Cargo (1). In the F4 case
        // Cesta (4) is the last row, directly below the starting one, so the second Down goes no
        // further.
        const QList<Case> cases{
            {"prefix typed, Enter", "type:alp|enter", false, true, Value(2)},
            {"prefix, Backspace widens it", "type:alp|bs|type:f|enter", false, true, Value(1)},
            // The dialog's navigation takes the arrows of a closed list: the focus moves on.
            {"Down with the list closed moves to OK", "down|enter", false, true, Value(3)},
            {"F4, Down, Enter takes the row, Enter confirms", "f4|down|down|enter|enter", false, true,
                Value(4)},
            {"Alt+Down, Esc closes the list only", "altdown|down|esc|enter", false, true, Value(3)},
            {"Delete clears the key of an optional row", "delete|enter", true, true, Value::null()},
            {"Delete on a required row: refused, then the list's first row", "delete|ok|f4|down|enter|enter",
                false, true, Value(1)},
            {"Esc with the list closed cancels", "type:c|esc", false, false, Value(3)},
            {"the special row \"Vše\" stands for no key", "f4|home|up|enter|enter", true, true,
                Value::null()},
        };
        // Nine cases over two lists give 18 data rows, and the list's name in front keeps the row
        // names distinct.
        for (const char* list : {"memory", "sqlite"})
            for (const Case& c : cases)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(list), QLatin1String(c.name))))
                    << QString::fromLatin1(list) << QString::fromLatin1(c.keys) << c.allowNull << c.confirmed
                    << c.expected;
    }

private Q_SLOTS:
    void lookupRow_data() { addRows(); }
    void lookupRow()
    {
        QFETCH(QString, list);
        QFETCH(QString, keys);
        QFETCH(bool, allowNull);
        QFETCH(bool, confirmed);
        QFETCH(Value, expected);
        LookupHookScope hook;
        // Both owners are declared ahead of the data source and the dialog, so the list outlives
        // everything that points at it. Only one of them is filled.
        std::unique_ptr<DataSet> mem;
        std::unique_ptr<SqliteList> sql;
        DataSet* ds = nullptr;
        if (list == QLatin1String("memory")) {
            mem = MemList();
            ds = mem.get();
        } else {
            sql = std::make_unique<SqliteList>();
            ds = sql->table.get();
        }
        DataSource src(ds);
        TInputValueParamLookup param;
        param.KeyField = QStringLiteral("Id");
        param.ListField = QStringLiteral("Name");
        param.KeyFieldEditInfo = QStringLiteral("City");
        param.ListSource = &src;
        param.DropDownWidthFactor = Currency::fromDouble(1.5);

        TfInputValueVx dlg;
        dlg.setWindowTitle(QStringLiteral("Firma"));
        TInputValue* v
            = dlg.Add(QStringLiteral("Firma:"), Value(3), ivtLookup, QChar(), nullptr, 0, -1, &param);
        v->AllowNull = allowNull;
        dlg.InitForm(-1);
        QString seenText;
        // An emptied required row keeps the dialog open with the dialog's message.
        DialogAnswerer answers;
        // Of the two cases that begin with "delete", only the one on a required row is refused.
        // The answer has to be registered before the dialog runs, because the message appears in
        // the middle of the key sequence.
        const bool refused = keys.startsWith(QLatin1String("delete")) && !allowNull;
        if (refused)
            answers.answer(QStringLiteral("Hodnota není zadaná."), QStringLiteral("OK"));
        const bool ran = RunModal(dlg, [&](TfInputValueVx& d) {
            // The cast succeeds only if the row's control was made as a TDBEls, which is what the
            // installed hook is for. The checks that follow describe the untouched row: key 3
            // shown by name, with its city in the box beside it.
            auto* box = qobject_cast<TDBEls*>(v->wc.data());
            QVERIFY(box);
            QCOMPARE(QApplication::focusWidget(), box);
            QCOMPARE(box->text(), QStringLiteral("Beta Trans"));
            QCOMPARE(box->EditInfo()->text(), QStringLiteral("Ostrava"));
            QCOMPARE(box->WidthComboBox(), box->width() / 4);
            QCOMPARE(box->DropDownBox().Rows, 20);
            // The factor 1.5 from the parameters applies to the width of the whole control: 300
            // pixels give a list of 450.
            QCOMPARE(box->DropDownBox().Width, qRound(box->width() * 1.5));
            // "type:alp|bs|type:f|enter" splits into four steps; for typed text the five
            // characters of "type:" are cut off.
            for (const QString& step : keys.split(QLatin1Char('|'))) {
                if (step.startsWith(QLatin1String("type:")))
                    QTest::keyClicks(QApplication::focusWidget(), step.mid(5));
                else if (step == QLatin1String("enter"))
                    Key(Qt::Key_Return);
                else if (step == QLatin1String("ok"))
                    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
                else if (step == QLatin1String("esc"))
                    Key(Qt::Key_Escape);
                else if (step == QLatin1String("bs"))
                    Key(Qt::Key_Backspace);
                else if (step == QLatin1String("delete")) {
                    // Everything is selected first so that a single Delete empties the text
                    // instead of removing one character.
                    box->selectAll();
                    Key(Qt::Key_Delete);
                } else if (step == QLatin1String("down"))
                    Key(Qt::Key_Down);
                else if (step == QLatin1String("up"))
                    Key(Qt::Key_Up);
                else if (step == QLatin1String("home"))
                    Key(Qt::Key_Home, Qt::ControlModifier);
                else if (step == QLatin1String("f4"))
                    Key(Qt::Key_F4);
                else if (step == QLatin1String("altdown"))
                    Key(Qt::Key_Down, Qt::AltModifier);
                // Enter and Esc close the open list, not the dialog.
                if ((step == QLatin1String("enter") || step == QLatin1String("esc")) && d.isVisible())
                    QVERIFY(!box->ListVisible());
                // Read after each step while the dialog is still open, so the variable ends up
                // with the last text shown before the dialog closed.
                if (d.isVisible())
                    seenText = box->text();
            }
        });
        QVERIFY(ran);
        QCOMPARE(dlg.Res(), confirmed);
        if (confirmed)
            QCOMPARE(v->Value, expected);
        // Makes sure that the expected refusal was really shown; without it a required row that
        // accepted an empty value could go unnoticed.
        QVERIFY(answers.done());
        if (keys.contains(QLatin1String("home")))
            QCOMPARE(seenText, QStringLiteral("Vše"));
    }

    // Lookup boxes the caller gives for a number row and a text row read back their text.
    void callersLookupBoxReadsItsText_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<Value>("expected");
        QTest::newRow("number row: the text as a number") << int(varInteger) << Value(2024);
        QTest::newRow("text row: the text") << int(varString) << Value(QStringLiteral("2024"));
    }
    void callersLookupBoxReadsItsText()
    {
        QFETCH(int, valueType);
        QFETCH(Value, expected);
        LookupHookScope hook;
        // Number and text of a year look alike but differ in type, so the result shows which type
        // the row's value was read as.
        MemTable years({FieldDef("Rok", ftInteger), FieldDef("Text", ftString, 10)});
        years.open();
        for (int y : {2023, 2024, 2025})
            years.appendRecord({Value(y), Value(QString::number(y))});
        DataSource src(&years);
        TfInputValueVx dlg;
        // The dialog is the parent and deletes the box. It is declared after the table and the
        // data source, so both still exist when the box goes.
        auto* box = new TDBEls(&dlg);
        box->SetListSource(&src);
        box->SetKeyField(QStringLiteral("Rok"));
        box->SetListField(QStringLiteral("Text"));
        // The row keeps its number or text type although its control is a lookup box.
        TInputValue* v = dlg.Add(QStringLiteral("Rok:"), Value(), valueType, QChar(), box);
        dlg.InitForm(-1);
        QVERIFY(RunModal(dlg, [&](TfInputValueVx&) {
            QCOMPARE(QApplication::focusWidget(), box);
            QTest::keyClicks(box, QStringLiteral("2024"));
            // The key is the number 2024 in both data rows, yet the text row must return the
            // string "2024". That result can therefore not be the key passed on unchanged.
            QCOMPARE(box->KeyValue(), Value(2024));
            Key(Qt::Key_Return);
        }));
        QVERIFY(dlg.Res());
        QCOMPARE(v->Value, expected);
    }
};

QTEST_MAIN(tst_uDBElsInputValue)
#include "tst_uDBElsInputValue.moc"
