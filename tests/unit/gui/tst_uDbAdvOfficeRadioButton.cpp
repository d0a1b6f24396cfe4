/*
 * Checks a radio button bound to a data field: a data change ticks it when the field holds its
 * value, and a click can write that value back. The bound tests build a Fixture, where the buttons
 * share one source and one in-memory table, so moving the table's record changes the ticks.
 * Keyboard focus decides whether a click reaches the field, so the fixture parks it on a plain
 * edit and the tests move it from there. The last test uses a button without a source.
 */
#include "uDbAdvOfficeRadioButton.h"

#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Three buttons on one integer field (values 3, 5 and 0) over records holding 3, 5 and null,
// and a plain edit to hold the focus elsewhere.
struct Fixture {
    Fixture()
    {
        FieldDef def;
        def.name = QStringLiteral("Mode");
        def.type = ftInteger;
        table.setFieldDefs({def});
        table.open();
        table.appendRecord({Value(3)});
        table.appendRecord({Value(5)});
        table.appendRecord({Value::null()});
        // Appending leaves the last record current; the tests start from the record holding 3.
        table.first();
        source.setDataSet(&table);
        auto* layout = new QVBoxLayout(&window);
        for (int value : {3, 5, 0}) {
            auto* b = new TDbAdvOfficeRadioButton(QStringLiteral("Režim %1").arg(value));
            b->SetValue(value);
            b->setDataSource(&source);
            b->SetDataField(QStringLiteral("Mode"));
            layout->addWidget(b);
            buttons.append(b);
        }
        other = new QLineEdit;
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        // Only remembered here, so that just the test that depends on a real mouse focus has to
        // insist on it.
        active = QTest::qWaitForWindowActive(&window);
        other->setFocus();
    }

    QList<bool> Shown() const
    {
        QList<bool> on;
        for (auto* b : buttons)
            on.append(b->isChecked());
        return on;
    }
    // A point on the button's round indicator (a click beyond its caption misses the button).
    static QPoint OnIndicator(const QWidget* b) { return {8, b->height() / 2}; }
    Field* field() { return table.fieldByName(QStringLiteral("Mode")); }

    // Members are destroyed in reverse order: the window goes first with its child buttons, then
    // the source, then the table they read.
    MemTable table;
    DataSource source;
    QWidget window;
    QList<TDbAdvOfficeRadioButton*> buttons;
    QLineEdit* other = nullptr;
    bool active = false;
};

} // namespace

class TestDbAdvOfficeRadioButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheField_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("3") << 1 << QList<bool>{true, false, false};
        QTest::newRow("5") << 2 << QList<bool>{false, true, false};
        QTest::newRow("null counts as 0") << 3 << QList<bool>{false, false, true};
    }
    void followsTheField()
    {
        QFETCH(int, record);
        Fixture f;
        f.table.setRecNo(record);
        QTEST(f.Shown(), "shown");
        QCOMPARE(f.buttons[0]->Field(), f.field());
        QCOMPARE(f.buttons[0]->DataField(), QStringLiteral("Mode"));
    }

    void valueApplesAtNextDataChange()
    {
        Fixture f;
        // The current record holds 3, but a new value alone does not tick the button; moving away
        // and back makes the source announce the data again.
        f.buttons[1]->SetValue(3);
        QCOMPARE(f.buttons[1]->isChecked(), false);
        f.table.next();
        f.table.first();
        QCOMPARE(f.buttons[1]->isChecked(), true);
    }

    void clickWithFocusWritesValue()
    {
        Fixture f;
        QVERIFY(f.active);
        // The press gives the button the focus before the release ticks it, so the tick counts as
        // the user's and goes into the field.
        QTest::mouseClick(f.buttons[1], Qt::LeftButton, {}, Fixture::OnIndicator(f.buttons[1]));
        QVERIFY(f.buttons[1]->hasFocus());
        QCOMPARE(f.table.state(), dsEdit);
        QCOMPARE(f.field()->asInteger(), 5);
        QCOMPARE(f.Shown(), (QList<bool>{false, true, false}));
        f.table.post();
        f.table.first();
        QCOMPARE(f.field()->asInteger(), 5);

        // A second click on the ticked button leaves it ticked.
        QTest::mouseClick(f.buttons[1], Qt::LeftButton, {}, Fixture::OnIndicator(f.buttons[1]));
        QCOMPARE(f.buttons[1]->isChecked(), true);
    }

    void clickWithoutFocusOnlyTicks()
    {
        Fixture f;
        // click() toggles without moving the focus, so the tick shows while the record stays at 3
        // in browse state.
        f.buttons[1]->click();
        QVERIFY(!f.buttons[1]->hasFocus());
        QCOMPARE(f.buttons[1]->isChecked(), true);
        QCOMPARE(f.table.state(), dsBrowse);
        QCOMPARE(f.field()->asInteger(), 3);
    }

    void refusedWhenTheSourceMayNotEdit()
    {
        Fixture f;
        // Without automatic editing the table cannot enter edit state, so even a focused click is
        // taken back.
        f.source.setAutoEdit(false);
        f.buttons[1]->setFocus();
        QTest::mouseClick(f.buttons[1], Qt::LeftButton, {}, Fixture::OnIndicator(f.buttons[1]));
        QCOMPARE(f.buttons[1]->isChecked(), false);
        QCOMPARE(f.table.state(), dsBrowse);
        QCOMPARE(f.field()->asInteger(), 3);
    }

    void unboundActsAsPlainButton()
    {
        TDbAdvOfficeRadioButton b;
        QCOMPARE(b.Value(), 0);
        b.click();
        QVERIFY(b.isChecked());
        QCOMPARE(b.Field(), nullptr);
    }
};

QTEST_MAIN(TestDbAdvOfficeRadioButton)
#include "tst_uDbAdvOfficeRadioButton.moc"
