// Typing mistakes in the data-aware number and date edits of a form, with real keys in the
// form's own modal loop: a warning box, the typed text stays with the focus, nothing reaches the
// crash report, and the corrected value goes in.
#include "uFormVx.h"

#include "ApplicationObjectTestMain.h"
#include "ModalKeys.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbDateEdit.h"
#include "gui/DbLineEdit.h"
#include "gui/DbNumberEdit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A form over one in-memory record. The three edits reach the table through the shared source, so
// a value stored by an edit can be read back from the table's fields.
class TRecordForm : public TFormVx {
public:
    TRecordForm()
        : table({FieldDef("Weight", ftFloat), FieldDef("Flown", ftDate), FieldDef("Name", ftString, 20)}),
          source(&table)
    {
        table.open();
        // The start values differ from what the tests enter later (2, day 45001 and "Beta"), so an
        // edit that stores nothing is noticed.
        table.appendRecord({Value(1.5), Value::fromDateTime(45000), Value(QStringLiteral("Alpha"))});
        // Makes the appended record the current one, which the edits then show and change.
        table.first();
        auto* lay = new QVBoxLayout(this);
        weight = new DbNumberEdit(this);
        // The data rows pick their editor by this object name through findChild.
        weight->setObjectName(QStringLiteral("edWeight"));
        weight->setDataSource(&source);
        weight->setDataField(QStringLiteral("Weight"));
        flown = new DbDateEdit(this);
        flown->setObjectName(QStringLiteral("edFlown"));
        flown->setDataSource(&source);
        flown->setDataField(QStringLiteral("Flown"));
        name = new DbLineEdit(this);
        name->setDataSource(&source);
        name->setDataField(QStringLiteral("Name"));
        lay->addWidget(weight);
        lay->addWidget(flown);
        lay->addWidget(name);
        resize(300, 150);
        // Paired with the call in the destructor, which switches it off again.
        SetKeyPreview(true);
    }
    ~TRecordForm() override { SetKeyPreview(false); }

    MemTable table;
    DataSource source;
    // The edits are children of the form, which deletes them; these pointers only give the tests
    // access.
    DbNumberEdit* weight;
    DbDateEdit* flown;
    DbLineEdit* name;
};

// Sends one key click per character, so the editor handles the text as typed input. toLatin1 turns
// characters outside Latin-1 into 0, so the text has to stay within that range.
void TypeText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(w, c.toLatin1());
}

} // namespace

// Exceptions that get past the form end up in m_reported through a handler installed once for the
// run. init empties the list before each row, so an entry belongs to the row that caused it.
class tst_InputErrors : public QObject {
    Q_OBJECT

    QStringList m_reported; // exceptions that reached the application's handler

private Q_SLOTS:
    void initTestCase()
    {
        ApplicationObject::instance()->setExceptionEvents(
            this, [this](QObject*, const Exception& e) { m_reported.append(e.message()); }, {});
    }
    // Takes the handler off while this object still exists, because the handler appends to its
    // member.
    void cleanupTestCase() { ApplicationObject::instance()->clearExceptionEvents(this); }
    void init() { m_reported.clear(); }

    void typingMistakeIsAWarning_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("message");
        // The number rows use only characters that occur in floating point numbers, but in an
        // order that makes none, so the mistake shows when the edit is left and not while typing.
        QTest::newRow("number, Tab") << "edWeight"
                                     << "1-2"
                                     << "Tab"
                                     << "'1-2' is not a valid floating point value";
        QTest::newRow("number, Enter") << "edWeight"
                                       << "--5"
                                       << "Return"
                                       << "'--5' is not a valid floating point value";
        QTest::newRow("number, Ctrl+Enter") << "edWeight"
                                            << "3e"
                                            << "Ctrl+Return"
                                            << "'3e' is not a valid floating point value";
        // Has the shape of a date, but neither day 32 nor month 13 exists.
        QTest::newRow("date, Tab") << "edFlown"
                                   << "32.13.2024"
                                   << "Tab" << QString::fromUtf8("\"32.13.2024\" není platné datum.");
        QTest::newRow("date, Ctrl+Enter") << "edFlown"
                                          << "xx"
                                          << "Ctrl+Return" << QString::fromUtf8("\"xx\" není platné datum.");
    }

    void typingMistakeIsAWarning()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, leaveBy);
        QFETCH(QString, message);
        TRecordForm form;
        auto* editor = form.findChild<DbLineEdit*>(edit);
        QString boxTitle, boxText, textAfter;
        bool focusAfter = false, openAfter = false;
        // Armed before ShowModal, which blocks until the form closes; the steps run inside the
        // form's loop. They only fill locals, and most checks follow after the loop has ended.
        WhenModal([&](QWidget* formWindow) {
            editor->setFocus();
            editor->selectAll();
            TypeText(editor, typed);
            // The inner handler has to be armed before the leaving key, since that key opens the
            // box. It is given the form's window, which is modal already, to tell the box from it.
            WhenModal(
                [&](QWidget* box) {
                    boxTitle = box->windowTitle();
                    if (auto* label = box->findChild<QLabel*>(QStringLiteral("lblMessage")))
                        boxText = label->text();
                    PressKeys({"Return"});
                },
                formWindow);
            PressKeys({leaveBy});
            // The box is up and answered once its title is filled, so the state of the form is
            // read only after this.
            QTRY_VERIFY(!boxTitle.isEmpty());
            // The window manager gives the form the activation back (offscreen has none).
            formWindow->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(formWindow));
            // Focus may return a little later than the activation, hence a wait of up to two
            // seconds instead of one look.
            focusAfter = QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }, 2000);
            textAfter = editor->text();
            openAfter = formWindow->isVisible();
            // The clerk corrects the value and confirms.
            editor->selectAll();
            if (editor == form.weight)
                TypeText(editor, "2");
            else
                TypeText(editor, DateToStr(45001));
            // Confirms the form with the corrected value still in the edit, so the value has to be
            // stored on the way out.
            PressKeys({"Ctrl+Return"});
        });
        form.ShowModal();
        // True would mean that the helper had to end the loop because the keys did not.
        QVERIFY(!ClosedByForce());
        // A number is a warning; a date that is no date is the base form's error box.
        QCOMPARE(boxTitle,
            edit == QLatin1String("edFlown") ? QStringLiteral("Problem") : QStringLiteral("Warning"));
        QCOMPARE(boxText, message);
        QCOMPARE(textAfter, typed);
        QVERIFY(focusAfter);
        QVERIFY(openAfter);
        // The box was shown by the form itself, so nothing may have reached the application's
        // handler.
        QVERIFY2(m_reported.isEmpty(), qPrintable(m_reported.join('\n')));
        QVERIFY(form.Res());
        if (editor == form.weight)
            QCOMPARE(form.table.findField(QStringLiteral("Weight"))->asFloat(), 2.0);
        else
            QCOMPARE(form.table.findField(QStringLiteral("Flown"))->asDateTime(), 45001.0);
    }

    // Ctrl+Enter on a form that is not modal gives the confirmed result as on a modal one,
    // with the typed text stored; the form stays open.
    void ctrlEnterOnAModelessForm()
    {
        TRecordForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Checked before the keys, so that the true result below can only come from Ctrl+Enter.
        QVERIFY(!form.Res());
        form.name->setFocus();
        form.name->selectAll();
        TypeText(form.name, "Beta");
        QTest::keyClick(form.name, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(form.Res());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(form.isVisible());
        QCOMPARE(form.table.findField(QStringLiteral("Name"))->asString(), QStringLiteral("Beta"));
        // Cancel takes the confirmed result back, on the same form that has just been accepted.
        form.Cancel();
        QVERIFY(!form.Res());
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_InputErrors)
#include "tst_InputErrors.moc"
