// A goods table on a form, worked with real keys inside the form's own modal loop: Esc while a
// row is edited, the navigator following the first key, a text typed into a number column, the
// find dialog, and the indicator column.
#include "uDBGridVx.h"

#include "AppUtilsVx.h"
#include "ApplicationObjectTestMain.h"
#include "ModalKeys.h"
#include "uDBNavigatorVx.h"
#include "uFormVx.h"
#include "core/Exceptions.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <utility>

namespace {

// The AWB form's goods lines in small: a grid and its navigator (Insert, Delete, Post, Cancel)
// on a form that sees its keys first.
class TGoodsForm : public TFormVx {
public:
    TGoodsForm()
        : table({FieldDef("Pieces", ftInteger), FieldDef("Weight", ftFloat),
            FieldDef("Description", ftString, 30)}),
          source(&table)
    {
        table.open();
        table.appendRecord({Value(1), Value(1.5), Value(QStringLiteral("Books"))});
        table.appendRecord({Value(2), Value(2.0), Value(QStringLiteral("Shoes"))});
        table.appendRecord({Value(3), Value(3.25), Value(QStringLiteral("Tea"))});
        table.first();
        auto* lay = new QVBoxLayout(this);
        grid = new TDBGridVx(this);
        grid->SetDataSource(&source);
        nav = new TDBNavigatorVx(this);
        nav->SetVisibleButtons({nbInsert, nbDelete, nbPost, nbCancel});
        nav->SetDataSource(&source);
        lay->addWidget(grid);
        lay->addWidget(nav);
        resize(500, 300);
        SetKeyPreview(true);
    }
    ~TGoodsForm() override { SetKeyPreview(false); }

    // Puts the cursor on a cell of the grid and the focus in the grid.
    void toCell(int row, const char* field)
    {
        grid->setFocus();
        grid->setCurrentIndex(
            grid->Model()->index(row, grid->Model()->columnOf(table.findField(QLatin1String(field)))));
        QApplication::processEvents();
    }
    double weight() const { return table.findField(QStringLiteral("Weight"))->asFloat(); }

    MemTable table;
    DataSource source;
    TDBGridVx* grid = nullptr;
    TDBNavigatorVx* nav = nullptr;
};

void Type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(ModalFocus(), c.toLatin1() ? c.toLatin1() : 'x', Qt::NoModifier);
}

// Types text character by character into the focused widget (accented letters too).
void TypeText(const QString& text);

// The texts of the balloon hints on screen.
QStringList ShownBalloonTexts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<TFormVx*>(w))
            for (const QLabel* label : w->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
    return texts;
}

void TypeText(const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QWidget* w = ModalFocus();
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

class tst_GridKeys : public QObject {
    Q_OBJECT

    QList<QString> m_reported; // exceptions that reached the application's handler
    QList<QObject*> m_senders; // and whom the handler was told they came from

private Q_SLOTS:
    void initTestCase()
    {
        ApplicationObject::instance()->setExceptionEvents(this,
            [this](QObject* sender, const Exception& e) {
                m_reported.append(e.message());
                m_senders.append(sender);
            },
            {});
    }
    void cleanupTestCase() { ApplicationObject::instance()->clearExceptionEvents(this); }
    void init()
    {
        m_reported.clear();
        m_senders.clear();
    }

    // Esc while a row is edited cancels that edit and keeps the form open; Esc again closes it.
    void escCancelsTheRowEditThenCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("editor shown with a typed text") << "typed";
        QTest::newRow("record changed, not posted") << "changed";
        QTest::newRow("editor shown, nothing typed yet") << "shown";
        QTest::newRow("new line inserted") << "inserted";
    }

    void escCancelsTheRowEditThenCloses()
    {
        QFETCH(QString, how);
        TGoodsForm form;
        bool openAfterFirstEsc = false;
        DataSetState stateAfterFirstEsc = dsInactive;
        double weightAfterFirstEsc = 0;
        int recordsAfterFirstEsc = 0;
        WhenModal([&](QWidget*) {
            form.toCell(0, "Weight");
            if (how == "typed") {
                Type("7");
                QVERIFY(form.grid->InplaceEditorVisible());
            } else if (how == "changed") {
                Type("7");
                PressKeys({"Return"});
                QApplication::processEvents();
                QVERIFY(!form.grid->InplaceEditorVisible());
                QCOMPARE(form.weight(), 7.0);
                QCOMPARE(form.table.state(), dsEdit);
            } else if (how == "shown") {
                PressKeys({"F2"});
                QVERIFY(form.grid->InplaceEditorVisible());
                form.table.edit();
            } else {
                PressKeys({"Insert"});
                QCOMPARE(form.table.state(), dsInsert);
            }
            PressKeys({"Escape"});
            openAfterFirstEsc = form.isVisible();
            stateAfterFirstEsc = form.table.state();
            weightAfterFirstEsc = form.weight();
            recordsAfterFirstEsc = form.table.recordCount();
            PressKeys({"Escape"});
        });
        form.ShowModal();
        QVERIFY2(!ClosedByForce(), "the second Esc did not close the form");
        QVERIFY(openAfterFirstEsc);
        QCOMPARE(stateAfterFirstEsc, dsBrowse);
        QCOMPARE(recordsAfterFirstEsc, 3);
        QCOMPARE(weightAfterFirstEsc, 1.5);
        QVERIFY(!form.Res());
        QVERIFY(m_reported.isEmpty());
    }

    // The navigator's Post and Cancel enable with the first key typed into a cell.
    void postAndCancelFollowTheFirstKey()
    {
        TGoodsForm form;
        bool enabledBefore = true, postAfterKey = false, cancelAfterKey = false;
        WhenModal([&](QWidget*) {
            form.toCell(1, "Description");
            enabledBefore = form.nav->Button(nbPost)->isEnabled() || form.nav->Button(nbCancel)->isEnabled();
            Type("x");
            postAfterKey = form.nav->Button(nbPost)->isEnabled();
            cancelAfterKey = form.nav->Button(nbCancel)->isEnabled();
            QCOMPARE(qobject_cast<QLineEdit*>(form.grid->InplaceEditor())->text(), QStringLiteral("x"));
            form.nav->Button(nbCancel)->click(); // the clerk changes his mind
            PressKeys({"Escape"});
        });
        form.ShowModal();
        QVERIFY(!ClosedByForce());
        QVERIFY(!enabledBefore);
        QVERIFY(postAfterKey);
        QVERIFY(cancelAfterKey);
        QCOMPARE(form.table.findField(QStringLiteral("Description"))->asString(), QStringLiteral("Shoes"));
    }

    // Text typed into a number column, or a number the column's field cannot hold, is a typing
    // mistake: a warning box, the typed text stays in the cell with the focus, nothing reaches
    // the crash report; the corrected value goes in.
    void textInANumberColumnIsAWarning_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("leaveBy");
        // (No "K" in the typed text: K in a number cell opens the pop-up calculator.)
        QTest::newRow("weight, Enter")
            << "Weight" << QString::fromUtf8("Novotný")
            << QString::fromUtf8("'Novotný' is not a valid floating point value") << "Return";
        QTest::newRow("weight, Tab") << "Weight"
                                     << "12x"
                                     << "'12x' is not a valid floating point value"
                                     << "Tab";
        QTest::newRow("pieces, Enter") << "Pieces"
                                       << "abc"
                                       << "'abc' is not a valid integer value"
                                       << "Return";
        QTest::newRow("pieces out of the field's range, Tab")
            << "Pieces"
            << "99999999999"
            << "'99999999999' is not a valid value for field 'Pieces'. The allowed range is"
            << "Tab";
    }

    void textInANumberColumnIsAWarning()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, leaveBy);
        TGoodsForm form;
        QString boxTitle, boxText, editorText;
        bool editorFocused = false;
        WhenModal([&](QWidget* formWindow) {
            form.toCell(0, field.toLatin1().constData());
            TypeText(typed);
            WhenModal(
                [&](QWidget* box) {
                    boxTitle = box->windowTitle();
                    if (auto* label = box->findChild<QLabel*>(QStringLiteral("lblMessage")))
                        boxText = label->text();
                    PressKeys({"Return"});
                },
                formWindow);
            PressKeys({leaveBy});
            QTRY_VERIFY(!boxTitle.isEmpty());
            QTRY_VERIFY(QApplication::activeModalWidget() == formWindow);
            QApplication::processEvents();
            auto* editor = qobject_cast<QLineEdit*>(form.grid->InplaceEditor());
            editorText = editor ? editor->text() : QString();
            // The window manager gives the form the activation back (offscreen has none).
            formWindow->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(formWindow));
            editorFocused
                = editor && QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }, 2000);
            if (editor) {
                editor->selectAll();
                Type("2");
                PressKeys({"Return"});
            }
            PressKeys({"Ctrl+Return"});
        });
        form.ShowModal();
        QVERIFY(!ClosedByForce());
        QCOMPARE(boxTitle, QStringLiteral("Warning"));
        QVERIFY2(boxText.contains(message), qPrintable(boxText));
        QCOMPARE(editorText, typed);
        QVERIFY(editorFocused);
        QVERIFY2(m_reported.isEmpty(), qPrintable(m_reported.join('\n')));
        QVERIFY(form.Res());
        QCOMPARE(form.table.findField(field)->asFloat(), 2.0);
    }

    // A post while the cell still holds a text the clerk was warned about stops without a second
    // box; the application's balloon at the cell says why.
    void refusedTextStopsAPostWithABalloon()
    {
        TGoodsForm form;
        form.setObjectName(QStringLiteral("GoodsForm"));
        int boxes = 0;
        bool balloon = false, editing = false;
        QString key;
        QStringList texts;
        WhenModal([&](QWidget* formWindow) {
            form.toCell(0, "Weight");
            TypeText(QStringLiteral("12x"));
            WhenModal(
                [&](QWidget*) {
                    ++boxes;
                    PressKeys({"Return"});
                },
                formWindow);
            PressKeys({"Tab"});
            QTRY_VERIFY_WITH_TIMEOUT(boxes == 1, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == formWindow, 30000);
            QVERIFY(form.grid->InplaceEditor());
            QTest::mouseClick(form.nav->Button(nbPost), Qt::LeftButton);
            balloon = QTest::qWaitFor([] { return BalloonHintVisible(); }, 30000);
            key = BalloonHintKey();
            texts = ShownBalloonTexts();
            editing = form.table.isEditing();
            CancelBalloonHint();
            QTest::mouseClick(form.nav->Button(nbCancel), Qt::LeftButton);
            form.Cancel();
        });
        form.ShowModal();
        QVERIFY(!ClosedByForce());
        QCOMPARE(boxes, 1);
        QVERIFY(balloon);
        QCOMPARE(key, QStringLiteral("GoodsForm"));
        QVERIFY2(texts.contains(QStringLiteral("'12x' is not a valid floating point value")),
            qPrintable(texts.join('|')));
        QVERIFY(editing);
        QVERIFY2(m_reported.isEmpty(), qPrintable(m_reported.join('\n')));
        QCOMPARE(form.weight(), 1.5);
    }

    // An error raised by a data-set event (or the grid's own permission event) under a key
    // pressed in the grid or in its cell editor is caught in the grid and reaches the
    // application's display, naming the grid; the grid goes on taking keys.
    void dataEventErrorUnderAKeyReachesTheDisplay_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("field"); // the cell the cursor is on
        QTest::addColumn<bool>("editor"); // the cell's editor is open first
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("Insert, before-insert event") << "beforeInsert"
                                                     << "Pieces" << false << QStringList{"Ins"};
        QTest::newRow("typing, before-edit event") << "beforeEdit"
                                                   << "Description" << false << QStringList{"X"};
        QTest::newRow("Down, before-scroll event") << "beforeScroll"
                                                   << "Pieces" << false << QStringList{"Down"};
        QTest::newRow("Tab from the last cell, before-post event")
            << "beforePost"
            << "Description" << true << QStringList{"X", "Tab"};
        QTest::newRow("Tab in the editor, permission event") << "canEditShow"
                                                             << "Weight" << true << QStringList{"Tab"};
        QTest::newRow("Enter, permission event") << "canEditShow"
                                                 << "Weight" << false << QStringList{"Return"};
    }

    void dataEventErrorUnderAKeyReachesTheDisplay()
    {
        QFETCH(QString, event);
        QFETCH(QString, field);
        QFETCH(bool, editor);
        QFETCH(QStringList, keys);
        TGoodsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.toCell(1, field.toLatin1().constData());
        if (editor) {
            form.grid->ShowCellEditor();
            QVERIFY(form.grid->InplaceEditor());
        }
        QWidget* target = editor ? form.grid->InplaceEditor() : form.grid;
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == target, 30000);
        bool armed = true;
        const auto fail = [&armed](DataSet&) {
            if (std::exchange(armed, false))
                throw EDatabaseError(QStringLiteral("Event failed"));
        };
        if (event == QLatin1String("beforeInsert"))
            form.table.beforeInsert = fail;
        else if (event == QLatin1String("beforeEdit"))
            form.table.beforeEdit = fail;
        else if (event == QLatin1String("beforeScroll"))
            form.table.beforeScroll = fail;
        else if (event == QLatin1String("beforePost"))
            form.table.beforePost = fail;
        else
            form.grid->OnCanEditShow = [&armed](TCustomDBGridVx&, TColumnEh&, bool&) {
                if (std::exchange(armed, false))
                    throw EDatabaseError(QStringLiteral("Event failed"));
            };
        for (const QString& k : keys) {
            const QKeyCombination c = QKeySequence::fromString(k)[0];
            QTest::keyClick(QApplication::focusWidget(), c.key(), c.keyboardModifiers());
        }
        QVERIFY(!armed);
        QTRY_COMPARE_WITH_TIMEOUT(m_reported, QList<QString>{QStringLiteral("Event failed")}, 30000);
        QCOMPARE(m_senders, QList<QObject*>{form.grid});
        // The grid goes on: Esc leaves the cell as it was, and a key moves the cursor.
        form.table.cancel();
        form.grid->HideCellEditor();
        form.grid->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == form.grid, 30000);
        form.table.first();
        QTest::keyClick(form.grid, Qt::Key_Down);
        QCOMPARE(form.table.recNo(), 2);
        QCOMPARE(m_reported.size(), 1);
        form.table.beforeInsert = form.table.beforeEdit = form.table.beforeScroll = form.table.beforePost
            = nullptr;
        form.grid->OnCanEditShow = nullptr;
        form.Cancel();
    }

    void findDialogClosesOnEsc()
    {
        TGoodsForm form;
        form.grid->SetOptionsEh(form.grid->OptionsEh() | dghDialogFind);
        bool findShown = false;
        WhenModal([&](QWidget* formWindow) {
            form.toCell(0, "Description");
            WhenModal(
                [&](QWidget* find) {
                    findShown = find->windowTitle() == QStringLiteral("Find");
                    PressKeys({"Escape"});
                },
                formWindow);
            PressKeys({"Ctrl+F"});
            QVERIFY(form.isVisible());
            PressKeys({"Escape"});
        });
        form.ShowModal();
        QVERIFY(findShown);
        QVERIFY(!ClosedByForce());
    }

    // The indicator column marks the current row and its state, and numbers no rows.
    void indicatorMarksTheCurrentRow()
    {
        TGoodsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.table.setRecNo(2);
        QApplication::processEvents();
        QHeaderView* ind = form.grid->verticalHeader();
        auto section = [&](int row) {
            const QImage shot = ind->viewport()->grab().toImage();
            return shot.copy(0, ind->sectionViewportPosition(row), ind->width(), ind->sectionSize(row));
        };
        QCOMPARE(form.grid->IndicatorMark(0), imNoneVx);
        QCOMPARE(form.grid->IndicatorMark(1), imCurrentVx);
        QVERIFY(ind->width() <= 16);
        // The rows other than the current one look alike: no numbers.
        QCOMPARE(section(0), section(2));
        const QImage current = section(1);
        QVERIFY(current != section(0));
        form.table.edit();
        QApplication::processEvents();
        QCOMPARE(form.grid->IndicatorMark(1), imEditVx);
        QVERIFY(section(1) != current);
        form.table.cancel();
        form.table.insert();
        QApplication::processEvents();
        QCOMPARE(form.grid->IndicatorMark(form.grid->Model()->currentRow()), imInsertVx);
        form.table.cancel();
        form.Cancel();
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_GridKeys)
#include "tst_GridKeys.moc"
