// The program as a clerk uses it: the main window on a data folder with its data module, the
// real document forms, reports, preview, designer and settings dialog, driven with real key
// presses on the focused widget and mouse clicks. Message boxes are answered through the
// dialog seam, modal forms through the modal runner (one runner serves every nested form: it
// tells them apart by their class).

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "DocumentForm.h"
#include "FileDialogAnswers.h"
#include "PdfText.h"
#include "PrintToPdf.h"
#include "SeamScope.h"
#include "ReportProgramFolder.h"
#include "TestLocales.h"

#include "FileUtilsVx.h"
#include "MainBlock.h"
#include "core/CodePage.h"
#include "core/FormatSettings.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include "gui/DbCheckBox.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "gui/FileDialogs.h"
#include "gui/KeyState.h"
#include "ReportDesigner.h"
#include "ReportDesignerCanvas.h"
#include "ReportPreview.h"
#include "report/ReportPrinting.h"
#include "uAwb.h"
#include "uAwbSezn.h"
#include "uAwbUtils.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uEditValue.h"
#include "uExceptionHandler.h"
#include "uFbl.h"
#include "uInputMemo.h"
#include "uParSys.h"
#include "uTab.h"
#include "uTabReport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The name serves twice: as the source in the test data and as the target in the data folder, so a
// copied document keeps the name under which the program stores it.
const QString kWindowsDocument = QStringLiteral("awb160307_140559.kvf");

// ---- keys and mouse, as the clerk gives them ----

// What a key queued runs before the next key, as in the program's event loop: queued calls
// and the deletion of closed cell editors.
void Settle()
{
    // The queued calls run first, because they are what closes an editor and asks for its
    // deletion; the next line then carries that deletion out.
    QCoreApplication::processEvents();
    // Deletions asked for with deleteLater are not reliably handled by processEvents, so they are
    // sent by their type. Otherwise a closed cell editor could still be there when the next key
    // looks for the focus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null when no window of the program is active. Type and Key check for that before they send
// anything.
QWidget* Focused()
{
    return QApplication::focusWidget();
}

// Each character goes to whatever has the focus at that moment (the grid hands the focus to
// its cell editor after the first key).
void Type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* w = Focused();
        // The check returns from this helper only: the failure is recorded, the remaining
        // characters are not typed, and the calling test goes on.
        QVERIFY2(w, "no widget has the focus");
        // The char overload of keyClick works out the key code from the character, which it can do
        // for ASCII only; other letters take the second branch.
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // A letter with an accent: its text, with the key code where Qt has one.
            const ushort upper = c.toUpper().unicode();
            // Qt's key codes equal the character codes up to 0xFF. "á" has the capital U+00C1 and
            // gets that code, Qt::Key_Aacute; "š" has the capital U+0160, beyond the range, and is
            // sent as an unknown key that still carries its text.
            const Qt::Key code = upper <= 0xFF ? Qt::Key(upper) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, w, code, QString(c), Qt::NoModifier);
        }
        // Has to run per character: the first key may open a cell editor that takes the focus, and
        // the next character must find it there.
        Settle();
    }
}

void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = Focused();
    QVERIFY2(w, "no widget has the focus");
    // The key may close the editor or the whole form, so w is not touched after this call.
    QTest::keyClick(w, key, mods);
    Settle();
}

void Click(QWidget* w)
{
    // A click on a hidden or disabled button would do nothing, and the test would fail much later
    // for an unclear reason. The object name in the message tells which widget it was.
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // When the click opens a modal form, the call returns after that form has been run by its step
    // in Forms and closed. Callers can therefore check the results on the next line.
    QTest::mouseClick(w, Qt::LeftButton);
}

// Clicks into an edit (the focus goes there as with a mouse click).
void ClickInto(QWidget* w)
{
    // Climbs from the widget to its window looking for a tab page that is not in front. A page's
    // parent is the tab widget's inner stack and the tab widget is one level above, hence the
    // double parentWidget(). The tab itself is clicked, as a clerk would do it; indexOf confirms
    // that child really is a page.
    for (QWidget* child = w; child && child->parentWidget(); child = child->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
            if (tabs->indexOf(child) >= 0 && tabs->currentWidget() != child)
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                    tabs->tabBar()->tabRect(tabs->indexOf(child)).center());
    // Focus is reported for the active window only, and a nested form that has just closed had
    // made itself the active one. Without this line the comparison at the end would find another
    // widget or none.
    QApplication::setActiveWindow(w->window());
    QVERIFY(w->isVisible());
    w->setFocus(Qt::MouseFocusReason);
    // The click lands 4 pixels from the left edge at half height, so in a filled edit the caret
    // ends up near the start. A caller that wants to append must press End first.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    QCOMPARE(Focused(), w);
}

// Clicks a cell of a grid (its viewport takes the click).
void ClickCell(TDBGridVx* grid, int row, const QString& field)
{
    QApplication::setActiveWindow(grid->window());
    // The column is found through the field, so the tests do not depend on the order of the grid's
    // columns. A field without a column gives a negative number and stops here.
    const int column = grid->Model()->columnOf(grid->dataSet()->fieldByName(field));
    QVERIFY(column >= 0);
    const QModelIndex index = grid->Model()->index(row, column);
    // visualRect of a cell outside the visible part lies outside the viewport, and the click would
    // miss it.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    // Proves that the click reached the intended cell before anything is typed into it.
    QCOMPARE(grid->currentIndex(), index);
}

// ---- the program folder, its data module and the main window ----

struct Program {
    // Declared first, so the folder is set up before the handler and removed after it.
    ReportProgramFolder folder;
    TExceptionHandler handler{false};

    // Names are appended to this path directly, so it has to end with a separator.
    QString data() const { return Tab->AdrData(); }
    // QFile::copy does not overwrite: a second copy under the same name fails the check. The tests
    // call this before they open the main window, so the document is in the folder when the list
    // is filled.
    void copyDocument(const QString& source, const QString& name) const
    {
        QVERIFY(QFile::copy(source, data() + name));
    }
    // Raw bytes rather than decoded text, so that a changed line end or encoding also counts as a
    // difference. A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytes(const QString& name) const
    {
        QFile f(data() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(data()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase); }
};

// The values in record order, read without moving the current record. Comparing the whole list
// with a literal one checks the number of rows and their contents at once.
QStringList Column(const MemTable& t, const char* field)
{
    QStringList r;
    for (int i = 0; i < t.recordCount(); ++i)
        r.append(t.value(i, QLatin1String(field)).toString());
    return r;
}

// Every modal form of the run comes here; the test gives a step per form class, in order.
// A form without a step left fails the test and is cancelled.
struct Forms {
    using Step = std::function<void(TFormVx&)>;
    struct Expected {
        QString className;
        Step step;
    };
    // Worked off from the front; an empty list means that every expected form has opened.
    QList<Expected> steps;
    QStringList shown;
    // The runner holds a pointer to this object, so a Forms must stay where it was created. It is
    // active for the object's lifetime and has to exist before the click that opens the first
    // form.
    TModalRunnerScope scope{[this](TFormVx& form) { run(form); }};

    // Steps are given in the order in which the forms open, not in which they close: the step of a
    // nested form comes after that of the form that opens it. The returned reference allows calls
    // to be chained.
    Forms& then(const char* className, Step step)
    {
        steps.append({QLatin1String(className), std::move(step)});
        return *this;
    }
    // Checked after the opening click. Without it a form that failed to open would go unnoticed,
    // since the checks written in its step would simply not run.
    bool done() const { return steps.isEmpty(); }

private:
    void run(TFormVx& form)
    {
        // The class name from the meta object is the form's real class, even though it arrives
        // here as a TFormVx.
        const QString name = QLatin1String(form.metaObject()->className());
        shown.append(name);
        // The keys of the step go to the focused widget, and there is one only in the active
        // window.
        QApplication::setActiveWindow(&form);
        if (steps.isEmpty() || steps.first().className != name) {
            qWarning("unexpected form %s", qPrintable(name));
            for (const QLabel* l : form.findChildren<QLabel*>())
                qWarning() << "  " << l->text();
            for (const QPlainTextEdit* t : form.findChildren<QPlainTextEdit*>())
                qWarning() << "  " << t->toPlainText().left(1500);
            // The form is cancelled so that the run can go on; its labels and the start of its
            // texts were logged before, which usually tells what an unexpected message form wanted
            // to say.
            form.Cancel();
            QTest::qFail(qPrintable(QStringLiteral("unexpected form ") + name), __FILE__, __LINE__);
            return;
        }
        // Taken off the list before it runs. The step may open another form, which enters run()
        // again while this one is still busy and must find its own step in front.
        const Step step = steps.takeFirst().step;
        step(form);
        // A failed check returns early: the form goes without a question.
        if (form.isVisible()) {
            form.Cancel();
            QTest::qFail(
                qPrintable(QStringLiteral("form %1 left open by its step").arg(name)), __FILE__, __LINE__);
        }
    }
};

// The goods line as it is written to the file.
QString GoodsLine(const QString& text, int n)
{
    // n counts from 0 among the lines beginning with "Header_2" and a tab; other lines do not
    // advance the counter, because && stops before seen++. With two goods lines, n = 2 gives a
    // null string.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int seen = 0;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("Header_2\t")) && seen++ == n)
            return l;
    return QString();
}

} // namespace

// A test puts its document into the folder, opens the main window, queues the steps and answers,
// and then clicks. That click returns when the forms have closed; afterwards the test checks that
// all steps and answers were used up and looks at the list and the file.
class tst_EndToEnd : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> m_program;
    std::unique_ptr<CzechDocumentsScope> m_czech;

    // The main window on the data folder, shown on the page of a kind (0 AWB, 1 FBL).
    std::unique_ptr<TfAwbSezn> openMainWindow(int page)
    {
        // The caller owns the window. Held in a local variable of the test, it is destroyed before
        // cleanup() takes the program away from under it.
        auto w = std::make_unique<TfAwbSezn>();
        w->PageControl1->setCurrentIndex(page);
        w->showNormal();
        // Click refuses invisible widgets, so the window has to be on screen first. A null result
        // is caught by the caller's QVERIFY(w).
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // What the form writes for the Windows document when nothing is changed (the read-time
    // rules applied).
    QString untouchedWindowsDocument()
    {
        // Serves as the baseline for comparisons: saving applies rules of its own, such as
        // replacing the issuing agent, so the saved file would differ from the source even without
        // an edit. The source is read from the test data, so the copy in the data folder is not
        // involved.
        TfAwb form;
        OpenAwbDocument(form, LoadTextFile(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument));
        return SavedAwbDocument(form);
    }

private Q_SLOTS:
    void initTestCase() { InitApplication(*ApplicationObject::instance()); }
    void init()
    {
        // Qt Test calls init() for each data row too, so every row starts with a fresh folder. The
        // Czech scope comes first and goes last, which keeps the setting up and tearing down of
        // the program inside it.
        m_czech = std::make_unique<CzechDocumentsScope>();
        m_program = std::make_unique<Program>();
    }
    void cleanup()
    {
        m_program.reset();
        m_czech.reset();
    }

    // ---- the air waybill ----

    void goodsLineTypedIntoTheGridIsSaved_data()
    {
        QTest::addColumn<int>("how"); // 0 navigator Edit, 1 double-click
        QTest::addColumn<QString>("answer");
        QTest::newRow("Edit, Yes") << 0 << "&Yes";
        QTest::newRow("double-click, Yes") << 1 << "&Yes";
        QTest::newRow("Edit, No") << 0 << "&No";
    }
    void goodsLineTypedIntoTheGridIsSaved()
    {
        QFETCH(int, how);
        QFETCH(QString, answer);
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        const QByteArray before = p.bytes(kWindowsDocument);
        // Taken before the main window opens and without showing the form modally, so it uses up
        // none of the steps queued below.
        const QString untouched = untouchedWindowsDocument();
        auto w = openMainWindow(0);
        QVERIFY(w);
        // The list must hold exactly this document; the edit below works on its only row.
        QCOMPARE(Column(*w->mdAWB, "Identification"), QStringList{"123-45678901"});

        DialogAnswerer dlg;
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            // The first goods line: 3 pieces become 5, the unit K becomes L.
            ClickCell(f.DBGridVx1, 0, QStringLiteral("PCS"));
            // The first key opens the cell editor and replaces the content: "5" typed over 3 gives
            // 5, not 35, as the field check below confirms.
            Type(QStringLiteral("5"));
            QVERIFY(f.DBGridVx1->InplaceEditorVisible());
            Key(Qt::Key_Return);
            ClickCell(f.DBGridVx1, 0, QStringLiteral("Unit"));
            Type(QStringLiteral("L"));
            Key(Qt::Key_Return);
            QCOMPARE(f.mdGoods->fieldByName(QStringLiteral("PCS"))->asString(), QStringLiteral("5"));
            QCOMPARE(f.mdGoods->fieldByName(QStringLiteral("Unit"))->asString(), QStringLiteral("L"));
            // Leaving the grid posts the line.
            ClickInto(f.ControlOf(QStringLiteral("HAWB")));
            QCOMPARE(f.mdGoods->state(), dsBrowse);
            // Queued before the key, because the question is asked and answered inside the key
            // press.
            dlg.answer(QStringLiteral("Save changes ?"), answer);
            Key(Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        if (how == 0) {
            Click(w->DBNavigatorVx1->Button(nbEdit));
        } else {
            // The first row, second column: the double-click needs the cell's rectangle in
            // viewport coordinates.
            const QModelIndex cell = w->DBGridVx1->Model()->index(0, 1);
            QTest::mouseDClick(
                w->DBGridVx1->viewport(), Qt::LeftButton, {}, w->DBGridVx1->visualRect(cell).center());
        }
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        if (answer == QLatin1String("&No")) {
            // "&No" must leave the file as it was byte for byte, so it is compared with the copy
            // and not with the baseline, which has the saving rules applied.
            QCOMPARE(p.bytes(kWindowsDocument), before);
            return;
        }
        // Only the first goods line differs, in its pieces and unit.
        const QString after = LoadTextFile(p.data() + kWindowsDocument);
        QStringList expected = untouched.split(QStringLiteral("\r\n"));
        const QStringList got = after.split(QStringLiteral("\r\n"));
        // Compared first so that the loop below can index both lists with i, and so that a lost or
        // added line is reported as such.
        QCOMPARE(got.size(), expected.size());
        const QString line = GoodsLine(after, 0);
        QVERIFY2(line.contains(QLatin1String("\tPCS=5\t")), qPrintable(line));
        QVERIFY2(line.contains(QLatin1String("\tUnit=L\t")), qPrintable(line));
        for (int i = 0; i < got.size(); ++i) {
            // The line is recognised by its full text in the baseline and rewritten to what the
            // clerk typed. The tabs around "PCS=3" keep the replacement from touching a longer
            // number or a field whose name merely ends the same way. All other lines must come
            // through unchanged.
            if (expected[i] == GoodsLine(untouched, 0))
                expected[i] = expected[i]
                                  .replace(QLatin1String("\tPCS=3\t"), QLatin1String("\tPCS=5\t"))
                                  .replace(QLatin1String("\tUnit=K\t"), QLatin1String("\tUnit=L\t"));
            QCOMPARE(got[i], expected[i]);
        }
    }

    void newGoodsLineTypedIntoTheGridIsSaved_data()
    {
        QTest::addColumn<QString>("leave"); // how the typing ends before the form closes
        QTest::newRow("Tab through the line, click elsewhere") << "tab";
        QTest::newRow("Enter, click elsewhere") << "enter";
    }
    void newGoodsLineTypedIntoTheGridIsSaved()
    {
        QFETCH(QString, leave);
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        auto w = openMainWindow(0);
        QVERIFY(w);
        DialogAnswerer dlg;
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            // The second of the document's two goods lines is made current before the insert.
            ClickCell(f.DBGridVx1, 1, QStringLiteral("PCS"));
            Click(f.DBNavigatorV1->Button(nbInsert));
            QCOMPARE(f.mdGoods->state(), dsInsert);
            // The navigator click may leave the focus outside the grid, and the digits would then
            // go to the wrong widget. The new line's row is asked from the table, not assumed.
            if (Focused() != f.DBGridVx1)
                ClickCell(f.DBGridVx1, f.mdGoods->currentRow(), QStringLiteral("PCS"));
            Type(QStringLiteral("4"));
            QVERIFY(f.DBGridVx1->InplaceEditorVisible());
            if (leave == QLatin1String("tab")) {
                // Tab ends the entry in PCS and must lead to Weight, where the next text is typed
                // without a click.
                Key(Qt::Key_Tab);
                QCOMPARE(
                    f.DBGridVx1->Column(f.DBGridVx1->SelectedIndex())->FieldName(), QStringLiteral("Weight"));
                // Typed with the decimal comma; the file is expected to hold it in the same form,
                // "Weight=12,5".
                Type(QStringLiteral("12,5"));
                Key(Qt::Key_Tab);
            } else {
                Key(Qt::Key_Return);
            }
            QCOMPARE(f.mdGoods->fieldByName(QStringLiteral("PCS"))->asString(), QStringLiteral("4"));
            ClickInto(f.ControlOf(QStringLiteral("HAWB")));
            QCOMPARE(f.mdGoods->state(), dsBrowse);
            // Two lines from the file and the new one. The count is taken after the line was
            // posted by leaving the grid.
            QCOMPARE(f.mdGoods->recordCount(), 3);
            dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
            Key(Qt::Key_Escape);
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        const QString after = LoadTextFile(p.data() + kWindowsDocument);
        QCOMPARE(after.count(QLatin1String("Header_2\t")), 3);
        QString added;
        // The new line is searched by its PCS value, so the test does not fix the place where it
        // is written.
        for (int i = 0; i < 3; ++i)
            if (GoodsLine(after, i).contains(QLatin1String("\tPCS=4\t")))
                added = GoodsLine(after, i);
        QVERIFY2(!added.isEmpty(), qPrintable(after));
        // Only the Tab variant types a weight; the Enter variant stops after the pieces.
        if (leave == QLatin1String("tab"))
            QVERIFY2(added.contains(QLatin1String("\tWeight=12,5\t")), qPrintable(added));
    }

    void escapeInAGoodsRowCancelsTheRowNotTheForm_data()
    {
        QTest::addColumn<bool>("newLine");
        QTest::newRow("changed line") << false;
        QTest::newRow("new line") << true;
    }
    void escapeInAGoodsRowCancelsTheRowNotTheForm()
    {
        QFETCH(bool, newLine);
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        const QByteArray before = p.bytes(kWindowsDocument);
        auto w = openMainWindow(0);
        QVERIFY(w);
        DialogAnswerer dlg;
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            ClickCell(f.DBGridVx1, 0, QStringLiteral("PCS"));
            // In both variants the digit goes into PCS: of the first line, or of the new one just
            // inserted.
            if (newLine)
                Click(f.DBNavigatorV1->Button(nbInsert));
            Type(QStringLiteral("9"));
            QVERIFY(f.DBGridVx1->InplaceEditorVisible());
            // The first Esc drops the typed text, the next one the line's changes.
            Key(Qt::Key_Escape);
            QVERIFY(f.isVisible());
            // Conditional, because in browse state another Esc would reach the form and close it,
            // and the visibility check below would fail.
            if (f.mdGoods->state() != dsBrowse)
                Key(Qt::Key_Escape);
            QVERIFY(f.isVisible());
            QCOMPARE(f.mdGoods->state(), dsBrowse);
            // The inserted line is gone in one variant, and in the other none was lost. The next
            // check finds 3 in row 0 again, so the 9 has left no trace.
            QCOMPARE(f.mdGoods->recordCount(), 2);
            QCOMPARE(f.mdGoods->value(0, QStringLiteral("PCS")).toString(), QStringLiteral("3"));
            // The form closes with the next Esc. The first typed key put a saved line into
            // edit state, which counts as a change: closing asks, and "&No" keeps the file. A
            // new line dropped before it was posted changed nothing: closing asks nothing.
            if (!newLine)
                dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&No"));
            Key(Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        QCOMPARE(p.bytes(kWindowsDocument), before);
    }

    void emptyIdentificationKeepsTheFormOpen()
    {
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        const QByteArray before = p.bytes(kWindowsDocument);
        auto w = openMainWindow(0);
        QVERIFY(w);
        DialogAnswerer dlg;
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            // The page is the edit's grandparent, so it is found through the edit and not by a
            // fixed number.
            f.PageControl1->setCurrentIndex(f.PageControl1->indexOf(
                f.ControlOf(QStringLiteral("Identification"))->parentWidget()->parentWidget()));
            ClickInto(f.ControlOf(QStringLiteral("Identification")));
            // Selecting all and deleting empties the field, which is the state that saving must
            // refuse.
            Key(Qt::Key_A, Qt::ControlModifier);
            Key(Qt::Key_Delete);
            // Esc in an edit holding a typed change would drop the change: the clerk moves on.
            Key(Qt::Key_Tab);
            // One Esc leads to both boxes: the question first, then, because "&Yes" tries to save,
            // the message about the empty field. The answers are queued in that order.
            dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
            dlg.answer(QStringLiteral("Field \"Identification\" must be filled in."), QStringLiteral("OK"));
            Key(Qt::Key_Escape);
            QVERIFY(f.isVisible());
            // Checked here, before a further answer is queued, to prove that the message really
            // appeared and the form stayed open because of it.
            QVERIFY(dlg.done());
            // Typed again, the document saves.
            ClickInto(f.ControlOf(QStringLiteral("Identification")));
            Type(QStringLiteral("235-99"));
            Key(Qt::Key_Return);
            // The refused save left the change pending, so closing asks the same question again.
            dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
            Key(Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        QVERIFY(p.bytes(kWindowsDocument) != before);
        // The list shows the new value without being reopened, so saving has refreshed its row.
        QCOMPARE(Column(*w->mdAWB, "Identification"), QStringList{"235-99"});
        QVERIFY(
            LoadTextFile(p.data() + kWindowsDocument).contains(QLatin1String("\tIdentification=235-99\t")));
    }

    void windowsDocumentOpensWithEveryValueInPlace()
    {
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        // Set before the form opens: the issuing agent checked below is taken from here.
        p.folder.settings([](TAppNG& s) { s.Agent_Company = QStringLiteral("Kavrel Spedice s.r.o."); });
        auto w = openMainWindow(0);
        QVERIFY(w);
        // The list reads the header of the file as written under code page 1250.
        QCOMPARE(Column(*w->mdAWB, "NameShipper"), QStringList{"Dopravní společnost Žluťoučký kůň s.r.o."});
        QCOMPARE(Column(*w->mdAWB, "HAWB"), QStringList{"H-77"});
        QCOMPARE(Column(*w->mdAWB, "Destination"), QStringList{"Praha"});
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            // Reads what the control shows, depending on its kind. Any other kind gives "?", which
            // fails the comparison with a readable value.
            auto text = [&](const char* field) {
                QWidget* c = f.ControlOf(QLatin1String(field));
                if (auto* e = qobject_cast<QLineEdit*>(c))
                    return e->text();
                if (auto* m = qobject_cast<DbMemo*>(c))
                    return m->toPlainText();
                return QStringLiteral("?");
            };
            // The display text from the grid's model, so the formatting of the numbers is checked
            // along with the values.
            auto cell = [](TDBGridVx* grid, int row, const char* field) {
                const int column
                    = grid->Model()->columnOf(grid->dataSet()->fieldByName(QLatin1String(field)));
                return grid->Model()->index(row, column).data().toString();
            };
            QCOMPARE(text("NameShipper"), QStringLiteral("Dopravní společnost Žluťoučký kůň s.r.o."));
            QCOMPARE(text("Identification"), QStringLiteral("123-45678901"));
            // The value contains "=", a line break and a tab, the very characters that structure
            // the file's lines. It arrives whole only if reading restores them properly.
            QCOMPARE(text("Goods"), QStringLiteral("Machine parts=spare\nline two\tend"));
            QCOMPARE(text("ppWeightCharge"), QStringLiteral("1234,50"));
            QCOMPARE(text("ccTotal"), QStringLiteral("0,00")); // "#Null" in the file
            // The issuing agent is always the configured company, whatever the file held.
            QCOMPARE(text("NameIssuing"), QStringLiteral("Kavrel Spedice s.r.o."));
            QVERIFY(f.chkLock->isChecked());
            // The goods grid shows what the file holds (decimal comma, a missing value as 0).
            QCOMPARE(cell(f.DBGridVx1, 0, "PCS"), QStringLiteral("3"));
            QCOMPARE(cell(f.DBGridVx1, 0, "Weight"), QStringLiteral("12,5"));
            QCOMPARE(cell(f.DBGridVx1, 0, "Unit"), QStringLiteral("K"));
            QCOMPARE(cell(f.DBGridVx1, 1, "Weight"), QStringLiteral("0,25"));
            QCOMPARE(cell(f.DBGridVx1, 1, "ChargeableWeight"), QStringLiteral("0"));
            QCOMPARE(cell(f.DBGridVx2, 0, "Agent"), QStringLiteral("Agent"));
            QCOMPARE(cell(f.DBGridVx2, 0, "Price"), QStringLiteral("150,00"));
            // The dimension line's calculated columns are computed again, whatever the file held.
            ClickInto(f.GridDim);
            // 2 x 120 x 80 x 100 cm is 1,920,000 cubic cm, that is 1.92 cubic metres. The volume
            // weight 320 corresponds to a factor of about 166.67 per cubic metre; the settings
            // test below gets 384 from the same line with the factor 200.
            QCOMPARE(cell(f.GridDim, 0, "Volume"), QStringLiteral("1,92"));
            QCOMPARE(cell(f.GridDim, 0, "VW"), QStringLiteral("320"));
            // The same sum in two formats: the edit shows two decimals, the grid's footer none.
            QCOMPARE(f.edCWTotal->text(), QStringLiteral("320,00"));
            QCOMPARE(f.GridDim->FooterDisplayText(f.GridDim->FindColumn(QStringLiteral("VW"))),
                QStringLiteral("320"));
            // No answer is prepared in this test: looking at the document and clicking into a grid
            // must not count as a change, so the form closes without asking.
            Key(Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
    }

    // ---- the bill of lading ----

    void newBillOfLadingIsTypedSavedAndListed()
    {
        Program& p = *m_program;
        p.folder.settings([](TAppNG& s) { s.Agent_Company = QStringLiteral("Kavrel Spedice s.r.o."); });
        auto w = openMainWindow(1);
        QVERIFY(w);
        // The data folder starts empty, so whatever is listed later comes from this test.
        QCOMPARE(w->mdFBL->recordCount(), 0);
        DialogAnswerer dlg;
        Forms forms;
        forms.then("TfFbl", [&](TFormVx& form) {
            auto& f = static_cast<TfFbl&>(form);
            // New: the agent comes from the settings.
            QCOMPARE(f.Edit(QStringLiteral("Agent_name"))->text(), QStringLiteral("Kavrel Spedice s.r.o."));
            ClickInto(f.Edit(QStringLiteral("Consignor_1")));
            // The accented letters take both ways through Type: "Š" goes as an unknown key with
            // text, "á" with its own key code. The list and the memo show later that the typed
            // texts arrived.
            Type(QStringLiteral("Šumavské sklárny s.r.o."));
            Key(Qt::Key_Return);
            ClickInto(f.Edit(QStringLiteral("ConsignedOrder_1")));
            Type(QStringLiteral("TO ORDER"));
            Key(Qt::Key_Return);
            ClickInto(f.blno());
            Type(QStringLiteral("KVR/2024/17"));
            Key(Qt::Key_Return);
            ClickInto(f.TextDetail());
            Type(QStringLiteral("CZ-1     3 pallets"));
            // In this memo Return starts a new line; in the edits above it ends the entry. The
            // main window's memo is later expected to show both lines.
            Key(Qt::Key_Return);
            Type(QStringLiteral("glass"));
            QVERIFY(f.Zmena());
            ClickInto(f.blno());
            // This form writes the question without a space before the question mark, unlike the
            // air waybill form. The answer is given for exactly that text.
            dlg.answer(QStringLiteral("Save changes?"), QStringLiteral("&Yes"));
            Key(Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        });
        Click(w->DBNavigatorVx2->Button(nbInsert));
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        // One new file "Fbl<date>_<time>.kvf", listed with what was typed.
        const QStringList files = p.files();
        // Saving a new document must create exactly one file, without a second one left beside it.
        QCOMPARE(files.size(), 1);
        QVERIFY2(
            files.first().startsWith(QLatin1String("Fbl")) && files.first().endsWith(QLatin1String(".kvf")),
            qPrintable(files.first()));
        QCOMPARE(Column(*w->mdFBL, "blno"), QStringList{"KVR/2024/17"});
        QCOMPARE(Column(*w->mdFBL, "Consignor_1"), QStringList{"Šumavské sklárny s.r.o."});
        QCOMPARE(Column(*w->mdFBL, "ConsignedOrder_1"), QStringList{"TO ORDER"});
        QCOMPARE(w->DBMemo1->toPlainText(), QStringLiteral("CZ-1     3 pallets\nglass"));
        const QString text = LoadTextFile(p.data() + files.first());
        QVERIFY(text.contains(QLatin1String("\tblno=KVR/2024/17\t")));
        QVERIFY(text.contains(QLatin1String("\tAgent_name=Kavrel Spedice s.r.o.\t")));
    }

    // ---- copy and delete ----

    void copiedAndDeletedDocuments_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("AWB") << 0;
        QTest::newRow("FBL") << 1;
    }
    void copiedAndDeletedDocuments()
    {
        QFETCH(int, page);
        Program& p = *m_program;
        const QString original = page == 0 ? kWindowsDocument : QStringLiteral("Fbl160307_140600.kvf");
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + original, original);
        const QByteArray originalBytes = p.bytes(original);
        auto w = openMainWindow(page);
        QVERIFY(w);
        // From here on the test runs on the list and key field of the chosen kind; the table still
        // belongs to the main window.
        MemTable* list = page == 0 ? w->mdAWB : w->mdFBL;
        const char* key = page == 0 ? "HAWB" : "blno";
        const QString before = list->fieldByName(QLatin1String(key))->asString();

        DialogAnswerer dlg;
        Forms forms;
        // ClickInto leaves the caret near the start, so End comes before the typing: "H-77"
        // becomes "H-77-copy" and not a mixture.
        auto typeKey = [&](QWidget* edit) {
            ClickInto(edit);
            Key(Qt::Key_End);
            Type(QStringLiteral("-copy"));
            Key(Qt::Key_Return);
        };
        if (page == 0)
            forms.then("TfAwb", [&](TFormVx& form) {
                auto& f = static_cast<TfAwb&>(form);
                typeKey(f.ControlOf(QStringLiteral("HAWB")));
                dlg.answer(QStringLiteral("Save changes ?"), QStringLiteral("&Yes"));
                Key(Qt::Key_Escape);
            });
        else
            forms.then("TfFbl", [&](TFormVx& form) {
                auto& f = static_cast<TfFbl&>(form);
                typeKey(f.blno());
                dlg.answer(QStringLiteral("Save changes?"), QStringLiteral("&Yes"));
                Key(Qt::Key_Escape);
            });
        // The copy opens in its form at once, and the step above gives it a key that tells it from
        // the original.
        Click(page == 0 ? w->SBCopyAwb : w->SBCopyFBL);
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        QCOMPARE(p.files().size(), 2);
        // Editing the copy must not write back into the file it was made from.
        QCOMPARE(p.bytes(original), originalBytes);
        QCOMPARE(list->recordCount(), 2);
        // The copy is also the current record now. The delete below relies on this, since it works
        // on the current row.
        QCOMPARE(list->fieldByName(QLatin1String(key))->asString(), before + QStringLiteral("-copy"));
        // The field holds the file name without its folder; it is joined to the data path to read
        // the copy back.
        const QString copy = list->fieldByName(QStringLiteral("soubor"))->asString();
        QVERIFY(copy != original);
        QVERIFY(LoadTextFile(p.data() + copy)
                    .contains(QLatin1String(key) + QLatin1Char('=') + before + QStringLiteral("-copy\t")));

        // Deleting the copy: its file and row go, the original stays.
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&Yes"));
        Click((page == 0 ? w->DBNavigatorVx1 : w->DBNavigatorVx2)->Button(nbDelete));
        QVERIFY(dlg.done());
        QCOMPARE(p.files(), QStringList{original});
        QCOMPARE(list->recordCount(), 1);
        QCOMPARE(list->fieldByName(QLatin1String(key))->asString(), before);
    }

    // ---- output ----

    void previewShowsTheDocumentAndExportWritesIt()
    {
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        // Declared before the forms run, so the folder still exists when the exported file is read
        // at the end. It is removed with its contents when the test leaves.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("awb.pdf"));
        FileDialogAnswers files(pdf);
        auto w = openMainWindow(0);
        QVERIFY(w);
        QStringList previewTexts;
        QImage previewPage;
        int previewPages = 0;
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            // A click toggles the box, so it is given only when the box is off; the test then does
            // not depend on the state in which the form opens.
            if (!f.JvCheckBox1->isChecked())
                Click(f.JvCheckBox1);
            // The click returns after the preview has been closed, so the preview's step runs
            // before the one of the export choice. The steps below are queued in this order.
            Click(f.BitBtn3); // preview: the preview window comes next
            Click(f.BitBtn4); // export: the choice, then the file dialog
            // The nested forms made themselves the active window. This click brings the focus
            // back, so that Esc reaches the waybill.
            ClickInto(f.ControlOf(QStringLiteral("HAWB")));
            Key(Qt::Key_Escape);
        });
        forms.then("TReportPreview", [&](TFormVx& form) {
            auto& preview = static_cast<TReportPreview&>(form);
            // Results are collected here and checked after everything has closed. A check failing
            // inside the step would leave the preview open.
            previewPages = preview.pageCount();
            // The texts come from the prepared report and the picture from the page widget, so the
            // test covers both what was laid out and what is actually drawn.
            previewTexts = TabReport().frxReport1.prepared().texts();
            previewPage = preview.pageView()->grab().toImage();
            Key(Qt::Key_Escape);
        });
        forms.then("TfInputValueVx", [&](TFormVx&) {
            // "PDF" is the first choice and chosen already.
            Key(Qt::Key_Return);
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
        // The preview: front with background and the reverse side, with the document's values.
        QCOMPARE(previewPages, 2);
        for (const QString& value : {QStringLiteral("H-77"), QStringLiteral("M-99"),
                 QStringLiteral("123-45678901"), QStringLiteral("Dopravní společnost Žluťoučký kůň s.r.o.")})
            QVERIFY2(previewTexts.join(QLatin1Char('|')).contains(value), qPrintable(value));
        // The page is drawn: the blank form's lines and the texts darken a good part of it.
        QVERIFY(!previewPage.isNull());
        const QImage grey = previewPage.convertToFormat(QImage::Format_Grayscale8);
        int dark = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                dark += qGray(grey.pixel(x, y)) < 128;
        // At least 1/200 of the pixels must be darker than mid grey: a page of 800 x 1000 pixels
        // needs more than 4000. An empty page stays far below that.
        QVERIFY2(dark > grey.width() * grey.height() / 200, qPrintable(QString::number(dark)));
        // The export: the proposed name, then a PDF whose text holds the same values.
        QCOMPARE(files.asked.size(), 1);
        // The dialog got the proposed file name as part of the directory it was asked with. The
        // answer replaces it with the path in the temporary folder.
        QVERIFY(files.asked.first().directory.endsWith(QLatin1String("Export.pdf")));
        const QStringList pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        for (const QString& value :
            {QStringLiteral("H-77"), QStringLiteral("123-45678901"), QStringLiteral("Žluťoučký kůň"),
                QStringLiteral("Machine parts=spare"), QStringLiteral("Praha")})
            QVERIFY2(
                pages.first().contains(value), qPrintable(value + QStringLiteral(" in\n") + pages.first()));
    }

    void shiftPreviewDesignsTheFrontTemplate()
    {
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        const QString templateFile = QDir(p.folder.reportsFolder()).filePath(QStringLiteral("awb_bcg.fr3"));
        // Kept for the last check: opening the designer, selecting an object and leaving must not
        // rewrite the template.
        const QByteArray templateBytes = [&] {
            QFile f(templateFile);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        auto w = openMainWindow(0);
        QVERIFY(w);
        QString selectedText, hawbText;
        QStringList pageTexts;
        Forms forms;
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            if (!f.JvCheckBox1->isChecked())
                Click(f.JvCheckBox1);
            {
                // The form asks KeyState for Shift, so the held key is given there and not as a
                // modifier of the click. The designer opens and closes inside this click, and the
                // block ends the held Shift before Esc is pressed.
                auto shift = InstallForScope(KeyState::setProvider,
                    KeyState::Provider([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); }));
                Click(f.BitBtn3);
            }
            ClickInto(f.ControlOf(QStringLiteral("HAWB")));
            Key(Qt::Key_Escape);
        });
        forms.then("TfReportDesigner", [&](TFormVx& form) {
            auto& d = static_cast<TfReportDesigner&>(form);
            QVERIFY2(d.windowTitle().endsWith(QLatin1String(" - awb_bcg.fr3")), qPrintable(d.windowTitle()));
            ReportDesignerCanvas* canvas = d.canvas();
            for (const ReportObject& o : canvas->page()->objects) {
                pageTexts << o.text;
                if (o.name == QLatin1String("frxHAWB"))
                    hawbText = o.text;
            }
            // The clerk clicks the shipper's name on the page.
            int index = -1;
            // The object is searched by name because its index is needed twice: for its rectangle
            // and for the selection, which lists indexes.
            for (int i = 0; i < canvas->page()->objects.size(); ++i)
                if (canvas->page()->objects[i].name == QLatin1String("memNameShipper"))
                    index = i;
            QVERIFY(index >= 0);
            // The page's own units are converted to pixels of the canvas, where the mouse click
            // has to land.
            const QRectF r = canvas->objectRectPx(canvas->page()->objects[index]);
            QTest::mouseClick(canvas, Qt::LeftButton, {}, r.center().toPoint());
            QCOMPARE(canvas->selection(), QList<int>{index});
            selectedText = d.edText->toPlainText();
            // No answer is prepared for a question: selecting an object alone must not count as a
            // change of the template.
            Key(Qt::Key_Escape);
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
        // The template's expressions, not the values of the document prepared before.
        QCOMPARE(selectedText, QStringLiteral("[DataSet.\"NameShipper\"]"));
        // This object has no text in the template. A number here would mean that the designer was
        // handed the prepared report.
        QCOMPARE(hawbText, QString());
        QVERIFY(!pageTexts.join(QLatin1Char('|')).contains(QLatin1String("Žluťoučký")));
        QVERIFY(!pageTexts.join(QLatin1Char('|')).contains(QLatin1String("H-77")));
        QFile f(templateFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), templateBytes);
    }

    // ---- settings ----

    void settingsReachTheNextFormAndPrint()
    {
        Program& p = *m_program;
        p.copyDocument(QStringLiteral(KV_TEST_DATA "/documents/") + kWindowsDocument, kWindowsDocument);
        QTemporaryDir out;
        // Takes the place of the printer before anything is printed: it records the jobs and
        // leaves their pages in a PDF that can be read back.
        PrintToPdf printer(out.filePath(QStringLiteral("print.pdf")));
        auto w = openMainWindow(0);
        QVERIFY(w);
        DialogAnswerer dlg;
        Forms forms;
        forms.then("TfParSys", [&](TFormVx& form) {
            auto& d = static_cast<TfParSys&>(form);
            ClickInto(d.DBNEEDimFactor);
            // Select all first, so that the typed number replaces the old one and is not added to
            // it.
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("200"));
            ClickInto(d.DBNumberEditEh1); // copies of the AWB
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("2"));
            // The text dialog runs completely within this click, so its step is queued second
            // although it ends before this one.
            Click(d.btnCopyNames); // the text dialog comes next
            // Queued after the text dialog has closed, because the question belongs to the button
            // pressed next.
            dlg.answer(QStringLiteral("Save settings?"), QStringLiteral("&Yes"));
            Click(d.BitBtn2);
        });
        forms.then("TfInputMemo", [&](TFormVx& form) {
            auto& m = static_cast<TfInputMemo&>(form);
            ClickInto(m.Memo1);
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("ORIGINÁL 1"));
            // Return separates the names: each line of the memo becomes one entry of CopyNames, as
            // checked below.
            Key(Qt::Key_Return);
            Type(QStringLiteral("KOPIE 2"));
            Click(m.btnOK);
        });
        w->Configuration1->trigger();
        QVERIFY(forms.done());
        QVERIFY(dlg.done());
        // The settings are read from the running data module, so they are in force without a
        // restart.
        QCOMPARE(Tab->AppNG().DimFactor, Currency::fromInt(200));
        QCOMPARE(
            Tab->AppNG().CopyNames, (StringArray{QStringLiteral("ORIGINÁL 1"), QStringLiteral("KOPIE 2")}));

        // The next form computes 2 x 120 x 80 x 100 cm = 1.92 m3 with the new factor.
        QString volumeWeight, chargeable;
        // The same Forms object is used again: its list is empty after the first round and takes
        // the next form's step.
        forms.then("TfAwb", [&](TFormVx& form) {
            auto& f = static_cast<TfAwb&>(form);
            // Read from the table before the grid is touched, so the value was computed when the
            // document was loaded and not by entering the grid.
            volumeWeight = f.mdDim->fieldByName(QStringLiteral("VW"))->asString();
            ClickInto(f.GridDim);
            chargeable = f.edCWTotal->text();
            if (!f.JvCheckBox1->isChecked())
                Click(f.JvCheckBox1);
            Click(f.btnTiskPL);
            ClickInto(f.ControlOf(QStringLiteral("HAWB")));
            Key(Qt::Key_Escape);
        });
        Click(w->DBNavigatorVx1->Button(nbEdit));
        QVERIFY(forms.done());
        // 1.92 x 200 = 384, where the same document gives 320 in the test that leaves the factor
        // alone.
        QCOMPARE(volumeWeight, QStringLiteral("384"));
        QCOMPARE(chargeable, QStringLiteral("384,00"));
        // Two copies of front and reverse, each front with its copy name.
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first().copies, 2);
        const QStringList pages = PdfPages(printer.file);
        // Two copies of two pages, one whole copy after the other: front, reverse, front, reverse.
        // The fronts are therefore pages 0 and 2.
        QCOMPARE(pages.size(), 4);
        QVERIFY2(pages[0].contains(QStringLiteral("ORIGINÁL 1")), qPrintable(pages[0]));
        // A front carries the name of its own copy only, not the whole list of names.
        QVERIFY(!pages[0].contains(QStringLiteral("KOPIE 2")));
        QVERIFY2(pages[2].contains(QStringLiteral("KOPIE 2")), qPrintable(pages[2]));
        QVERIFY(pages[0].contains(QStringLiteral("H-77")) && pages[2].contains(QStringLiteral("H-77")));
    }
};

// The .moc include that follows has to stay behind the class: a class with Q_OBJECT defined in a
// .cpp file gets its meta object code that way.
KV_APPLICATION_OBJECT_TEST_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
