// The base form's rules for date edits: a typed text that is no date shows the library's box
// with the text in double quotes and " není platné datum.", and the edit raises no error of
// its own. The typed text and the field's value are kept; leaving and confirming stop there.
// A date typed with blanks is a date, and Space or the calendar never lose the typing.
#include "uFormVx.h"

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "TestLocales.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/DateTime.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbDateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A form with one date edit, bound through Source to the Datum field of an in-memory table, and a
// plain edit that Tab can move on to. The tests below type into Date by key events, then look at
// the focus, the edit's text and the field's value, so the whole way from key to record is
// exercised. Table is declared before Source because Source is constructed with its address.
class TDateForm : public TFormVx {
    Q_OBJECT
public:
    TDateForm() : Table({FieldDef("Datum", ftDate)}), Source(&Table)
    {
        Table.open();
        // The value that must still be in the field after a refused text.
        Table.appendRecord({Value::fromDateTime(45000)});
        Table.first();
        auto* lay = new QVBoxLayout(this);
        Date = new DbDateEdit(this);
        Date->setDataSource(&Source);
        Date->setDataField(QStringLiteral("Datum"));
        Next = new QLineEdit(this);
        lay->addWidget(Date);
        lay->addWidget(Next);
        // The form sees a key before the focused edit does, so its own key rules take part in
        // these tests.
        SetKeyPreview(true);
    }
    // Key events and focus need an active window, so this waits for activation before focusing the
    // edit. A failed QVERIFY returns from this helper only; the calling test carries on with the
    // failure recorded.
    void ShowActive()
    {
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
        Date->setFocus();
        QVERIFY(Date->hasFocus());
    }
    MemTable Table;
    DataSource Source;
    DbDateEdit* Date;
    QLineEdit* Next;
};

} // namespace

class tst_uFormVxInvalidDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. The day-first format matters to the data:
    // "1.13.2024" has no month 13 here, but read month first it would be 13 January.
    void init()
    {
        FormatSettings fs = CzechFormatSettings();
        fs.dateSeparator = QLatin1Char('.');
        fs.shortDateFormat = QStringLiteral("dd.mm.yyyy");
        // Kept in a member because the settings must outlast init(); a local scope would end
        // before the test starts.
        m_locale = std::make_unique<FormatSettingsScope>(fs);
    }
    void cleanup() { m_locale.reset(); }

    void formGivesDateEditsTheHandler()
    {
        TDateForm form;
        // Called directly, since the handlers are handed out here and the form need not be shown.
        form.AfterConstruction();
        QVERIFY(bool(form.Date->onInvalidDate));
        // An edit that has its own handler keeps it.
        TFormVx other;
        auto* own = new DbDateEdit(&other);
        bool called = false;
        own->onInvalidDate = [&called](DbDateEdit&, const QString&, bool&) { called = true; };
        other.AfterConstruction();
        bool accept = false;
        // Calling the handler by hand shows which one is installed: the flag is set only if the
        // edit still has its own lambda.
        own->onInvalidDate(*own, QString(), accept);
        QVERIFY(called);
    }

    void leavingAnInvalidDate_data()
    {
        QTest::addColumn<QString>("typed");
        // This text has the shape of a date but names a day that does not exist; the next row
        // cannot be read as a date at all.
        QTest::newRow("no such day") << "31.02.2024";
        QTest::newRow("letters") << "pozitri";
    }
    void leavingAnInvalidDate()
    {
        QFETCH(QString, typed);
        TDateForm form;
        form.ShowActive();
        const TDateTime before = form.Table.fieldByName(QStringLiteral("Datum"))->asDateTime();
        // With the old date selected, the first typed character replaces it, so the edit holds the
        // typed text alone.
        form.Date->selectAll();
        QTest::keyClicks(form.Date, typed);
        DialogAnswerer dlg;
        // The answer is prepared before Tab is pressed, so it is ready when the box appears.
        dlg.answer(QStringLiteral("\"%1\" není platné datum.").arg(typed), QStringLiteral("OK"));
        QTest::keyClick(form.Date, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(dlg.done());
        QCOMPARE(dlg.last().text, QStringLiteral("\"%1\" není platné datum.").arg(typed));
        QCOMPARE(dlg.shown().size(), 1); // no second error of the edit's own
        QCOMPARE(form.Date->text(), typed); // what the clerk typed is kept ...
        // This asks the form for its focus child, which stays known even while the form is not the
        // active window; activation is restored just below.
        QCOMPARE(form.focusWidget(), form.Date); // ... where it can be corrected
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.Table.fieldByName(QStringLiteral("Datum"))->asDateTime(), before);

        // Corrected, the date is stored.
        form.Date->selectAll();
        QTest::keyClicks(form.Date, QStringLiteral("29.02.2024"));
        QTest::keyClick(form.Date, Qt::Key_Tab);
        QVERIFY(form.Next->hasFocus());
        // 2024 is a leap year, so 29 February is accepted where 31 February was not, and the same
        // edit can store after a refusal.
        QCOMPARE(form.Table.fieldByName(QStringLiteral("Datum"))->asDateTime(),
            QDateToDateTime(QDate(2024, 2, 29)));
    }

    void confirmingAnInvalidDateKeepsTheFormOpen()
    {
        TDateForm form;
        form.ShowActive();
        form.Date->selectAll();
        QTest::keyClicks(form.Date, QStringLiteral("1.13.2024"));
        DialogAnswerer dlg{{"\"1.13.2024\" není platné datum.", "OK"}};
        // Ctrl+Enter confirms the form without leaving the edit first, so the date has to be
        // checked on this path as well.
        QTest::keyClick(form.Date, Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(dlg.done());
        QVERIFY(form.isVisible()); // not closed as confirmed with the old date
        QVERIFY(!form.Res());
        QCOMPARE(form.Date->text(), QStringLiteral("1.13.2024"));
    }

    void dateTypedWithBlanks_data()
    {
        // fromEmpty tells whether the old date is deleted first or only selected. It matters for a
        // leading blank: over a selection it replaces the text, in an empty edit it opens the
        // calendar.
        QTest::addColumn<bool>("fromEmpty");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("blanks after the dots") << false << "1. 2. 2025" << QDate(2025, 2, 1);
        QTest::newRow("leading blank over a date") << false << " 3.4.2025" << QDate(2025, 4, 3);
        QTest::newRow("blanks after the dots, empty edit") << true << "1. 2. 2025" << QDate(2025, 2, 1);
        // Space opens the calendar of an empty edit; the date typed next goes into the edit.
        QTest::newRow("leading blank, empty edit") << true << " 3.4.2025" << QDate(2025, 4, 3);
    }
    void dateTypedWithBlanks()
    {
        QFETCH(bool, fromEmpty);
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        TDateForm form;
        form.ShowActive();
        form.Date->selectAll();
        if (fromEmpty)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        DialogAnswerer dlg; // no box at all
        // Each key goes to whatever has the focus at that moment. Sent straight to the edit, the
        // keys after an opening Space would bypass the calendar and prove nothing about it handing
        // the typing back.
        for (QChar ch : typed)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QVERIFY(!form.Date->isCalendarVisible());
        QCOMPARE(QApplication::focusWidget(), form.Date);
        // Both sides are trimmed because a leading blank may have been used to open the calendar:
        // " 3.4.2025" typed into an empty edit need only leave "3.4.2025".
        QCOMPARE(form.Date->text().trimmed(), typed.trimmed());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(form.Next->hasFocus());
        // No answer was prepared, so this holds only when no box came up.
        QVERIFY(dlg.done());
        QCOMPARE(form.Table.fieldByName(QStringLiteral("Datum"))->asDateTime(), QDateToDateTime(stored));
    }

    void calendarStartsOnTheTypedDateOrToday_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("start");
        QTest::newRow("a date") << "1. 2. 2025" << QDate(2025, 2, 1);
        // A day and a dot do not make a date yet, so the calendar falls back to today, as it does
        // for letters or no text.
        QTest::newRow("a date being typed") << "1." << QDate::currentDate();
        QTest::newRow("no date") << "pozitri" << QDate::currentDate();
        QTest::newRow("empty") << "" << QDate::currentDate();
    }
    void calendarStartsOnTheTypedDateOrToday()
    {
        QFETCH(QString, text);
        QFETCH(QDate, start);
        TDateForm form;
        form.ShowActive();
        form.Date->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(form.Date->isCalendarVisible());
        auto* calendar = form.Date->findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), start);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!form.Date->isCalendarVisible());
        // Esc closes the calendar without taking its date: "1." stays "1." although today was
        // selected.
        QCOMPARE(form.Date->text(), text);
    }

    void spaceOpensTheCalendarOfAnEmptyEditOnly()
    {
        TDateForm form;
        form.ShowActive();
        form.Date->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(form.Date->isCalendarVisible());
        QCOMPARE(form.Date->findChild<QCalendarWidget*>()->selectedDate(), QDate::currentDate());
        // Enter takes the selected day, in contrast to Esc, and the edit then shows it in the
        // installed format.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!form.Date->isCalendarVisible());
        QCOMPARE(form.Date->text(), DateToStr(QDateToDateTime(QDate::currentDate())));
        // With a date in the edit, Space is a blank of the text.
        form.Date->setCursorPosition(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!form.Date->isCalendarVisible());
        // The cursor was put at 0, so the blank lands in front of the date and nothing else
        // changes.
        QCOMPARE(form.Date->text(), QLatin1Char(' ') + DateToStr(QDateToDateTime(QDate::currentDate())));
    }

    void withoutTheFormTheEditRaisesItsOwnError()
    {
        MemTable table({FieldDef("Datum", ftDate)});
        table.open();
        table.appendRecord({Value::fromDateTime(45000)});
        DataSource source(&table);
        DbDateEdit edit;
        edit.setDataSource(&source);
        edit.setDataField(QStringLiteral("Datum"));
        // This edit has no form around it to hand it a handler, so commit() has to report the bad
        // text itself.
        QVERIFY(!edit.onInvalidDate);
        edit.setText(QStringLiteral("31.02.2024"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, edit.commit());
        // A handler that does not accept the text leaves the error to the edit.
        edit.onInvalidDate = [](DbDateEdit&, const QString&, bool& accept) { accept = false; };
        QVERIFY_THROWS_EXCEPTION(EConvertError, edit.commit());
        edit.onInvalidDate = [](DbDateEdit&, const QString&, bool& accept) { accept = true; };
        // Accepting means the handler has dealt with the text. The commit still stops, but with
        // EAbort in place of the conversion error, so no second message is due.
        QVERIFY_THROWS_EXCEPTION(EAbort, edit.commit());
        // None of the three failed commits has written to the field.
        QCOMPARE(table.fieldByName(QStringLiteral("Datum"))->asDateTime(), 45000.0);
    }

private:
    std::unique_ptr<FormatSettingsScope> m_locale;
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_uFormVxInvalidDate)
#include "tst_uFormVxInvalidDate.moc"
