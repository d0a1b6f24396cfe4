// The report designer driven with the mouse and keys: select, move, resize, edit, add, delete,
// undo and save back to the template's own file.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "ReportDesigner.h"
#include "ReportDesignerCanvas.h"
#include "ReportWindows.h"
#include "PdfText.h"
#include "PrintToPdf.h"
#include "report/Report.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

ReportTemplate SampleTemplate()
{
    ReportTemplate t;
    ReportPage page;
    ReportObject hawb;
    hawb.name = QStringLiteral("frxHAWB");
    hawb.rect = QRectF(20, 10, 40, 6);
    hawb.text = QStringLiteral("[DataSet.\"HAWB\"]");
    ReportObject box;
    box.kind = ReportObjectKind::Frame;
    box.name = QStringLiteral("box1");
    box.rect = QRectF(10, 40, 100, 30);
    page.objects = {hawb, box};
    t.pages = {page};
    return t;
}

QPoint CentreOf(const ReportDesignerCanvas* c, int index)
{
    return c->objectRectPx(c->page()->objects[index]).center().toPoint();
}

// A key pressed as the clerk presses it: on the focused widget.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Text typed letter by letter into the focused widget (Czech letters too).
void TypeText(const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(
            QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The designer on the screen with its page focused, as ShowModal leaves it for the clerk.
void ShowDesigner(TfReportDesigner& d)
{
    d.show();
    QApplication::setActiveWindow(&d);
    d.canvas()->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ReportObject SavedObject(const QString& path, const QString& name)
{
    ReportTemplate t;
    if (!t.loadFromFile(path) || !t.findObject(name))
        return ReportObject{};
    return *t.findObject(name);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class tst_ReportDesigner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A clerk shifts the whole layout by a few millimetres, edits a text, and saves; the file of
    // that name in another letter case is the one written.
    void shiftLayoutAndSave()
    {
        QTemporaryDir dir;
        SampleTemplate().saveToFile(dir.filePath(QStringLiteral("AWB.fr3")));
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            ReportDesignerCanvas* c = d.canvas();
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, CentreOf(c, 0));
            QCOMPARE(c->selection(), QList<int>{0});
            QCOMPARE(d.edName->text(), QStringLiteral("frxHAWB"));
            QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(c->selection().size(), 2);
            QTest::keyClick(c, Qt::Key_Right);
            QTest::keyClick(c, Qt::Key_Right);
            QTest::keyClick(c, Qt::Key_Down);
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, CentreOf(c, 0));
            d.edText->setPlainText(QStringLiteral("HAWB: [DataSet.\"HAWB\"]"));
            QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!d.isModified());
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        QVERIFY(DesignReportFile(dir.path(), QStringLiteral("awb.fr3")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("awb.fr3"))));
        ReportTemplate saved;
        QVERIFY(saved.loadFromFile(dir.filePath(QStringLiteral("AWB.fr3"))));
        QCOMPARE(saved.findObject(QStringLiteral("frxhawb"))->rect, QRectF(22, 11, 40, 6));
        QCOMPARE(saved.findObject(QStringLiteral("box1"))->rect, QRectF(12, 41, 100, 30));
        QCOMPARE(
            saved.findObject(QStringLiteral("frxHAWB"))->text, QStringLiteral("HAWB: [DataSet.\"HAWB\"]"));
    }

    // Dragging snaps to whole millimetres; Shift+arrows and the corner handle resize; Delete and
    // Undo; closing with changes asks, and No leaves the file and the caller's template alone.
    void dragResizeDeleteUndo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("awb.fr3"));
        SampleTemplate().saveToFile(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        ReportTemplate tmpl;
        QVERIFY(tmpl.loadFromFile(path));
        DialogAnswerer dlg{{QStringLiteral("Save changes to the template?"), QStringLiteral("&No")}};
        TModalRunnerScope run([](TFormVx& f2) {
            auto& d = static_cast<TfReportDesigner&>(f2);
            ReportDesignerCanvas* c = d.canvas();
            c->setZoom(2.0); // 7.56 px per mm
            const QPoint start = CentreOf(c, 1);
            QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, start);
            QTest::mouseMove(c, start + QPoint(24, -9)); // 3.2 mm right, 1.2 mm up
            QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, start + QPoint(24, -9));
            QCOMPARE(c->page()->objects[1].rect.topLeft(), QPointF(13, 39));
            QTest::keyClick(c, Qt::Key_Right, Qt::ShiftModifier);
            QCOMPARE(c->page()->objects[1].rect.size(), QSizeF(101, 30));
            const QPoint corner = c->objectRectPx(c->page()->objects[1]).bottomRight().toPoint();
            QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, corner);
            QTest::mouseMove(c, corner + QPoint(-15, 15));
            QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, corner + QPoint(-15, 15));
            QCOMPARE(c->page()->objects[1].rect.size(), QSizeF(99, 32));
            QTest::keyClick(c, Qt::Key_Delete);
            QCOMPARE(c->page()->objects.size(), 1);
            QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(c->page()->objects.size(), 2);
            QCOMPARE(c->page()->objects[1].rect, QRectF(13, 39, 99, 32));
            d.btnClose->setFocus();
            QTest::keyClick(c, Qt::Key_Escape);
        });
        QVERIFY(!DesignReportTemplate(tmpl));
        QVERIFY(dlg.done());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(tmpl, SampleTemplate());
    }

    // New objects get free names; a name already used is refused; the page's margins move the
    // whole page; a missing template starts with a blank A4 page and is created on saving.
    void addObjectsAndPageMargins()
    {
        QTemporaryDir dir;
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            QCOMPARE(d.canvas()->page()->width, 210.0);
            QTest::mouseClick(d.btnAddMemo, Qt::LeftButton);
            QTest::mouseClick(d.btnAddMemo, Qt::LeftButton);
            QTest::mouseClick(d.btnAddFrame, Qt::LeftButton);
            QTest::mouseClick(d.btnAddLine, Qt::LeftButton);
            const QList<ReportObject>& objs = d.canvas()->page()->objects;
            QCOMPARE(objs.size(), 4);
            QCOMPARE(objs[0].name, QStringLiteral("Memo1"));
            QCOMPARE(objs[1].name, QStringLiteral("Memo2"));
            QCOMPARE(objs[2].kind, ReportObjectKind::Frame);
            {
                DialogAnswerer dlg{{QStringLiteral("already used"), QStringLiteral("OK")}};
                d.edName->setText(QStringLiteral("memo1"));
                Q_EMIT d.edName->editingFinished();
                QVERIFY(dlg.done());
                QCOMPARE(objs[3].name, QStringLiteral("Line1"));
            }
            d.edMargin[0]->setValue(4);
            d.edMargin[1]->setValue(-2.5);
            QCOMPARE(d.canvas()->page()->leftMargin, 4.0);
            QCOMPARE(d.canvas()->page()->topMargin, -2.5);
            QTest::mouseClick(d.btnSave, Qt::LeftButton);
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        QVERIFY(DesignReportFile(dir.path(), QStringLiteral("KTV.fr3")));
        ReportTemplate saved;
        QVERIFY(saved.loadFromFile(dir.filePath(QStringLiteral("KTV.fr3"))));
        QCOMPARE(saved.pages.first().objects.size(), 4);
        QCOMPARE(saved.pages.first().topMargin, -2.5);
    }

    // A clerk's session: a new text and moves, save; more moves by keys, mouse and the
    // property panel, each followed by a save; a last move and "Yes" on closing. Every save
    // writes what the designer shows, and the print of the file puts each text where the
    // designer showed it last.
    void everySaveWritesWhatTheDesignerShows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("awb_bcg.fr3"));
        SampleTemplate().saveToFile(path);
        DialogAnswerer dlg{{QStringLiteral("Save changes to the template?"), QStringLiteral("&Yes")}};
        QList<ReportObject> shown;
        TModalRunnerScope run([&](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            ShowDesigner(d);
            ReportDesignerCanvas* c = d.canvas();
            QTest::mouseClick(d.btnAddMemo, Qt::LeftButton);
            d.edText->setFocus();
            d.edText->selectAll();
            TypeText(QStringLiteral("Příliš žluťoučký"));
            c->setFocus();
            Key(Qt::Key_Down, Qt::NoModifier, 3);
            Key(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(SavedObject(path, QStringLiteral("Memo1")).rect, QRectF(10, 13, 50, 6));

            Key(Qt::Key_Down, Qt::NoModifier, 10);
            QCOMPARE(d.edTop->value(), 23.0);
            Key(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(SavedObject(path, QStringLiteral("Memo1")).rect, QRectF(10, 23, 50, 6));

            // The property panel: Top typed in.
            d.edTop->setFocus();
            d.edTop->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
            Key(Qt::Key_Return);
            QCOMPARE(c->page()->objects[2].rect.top(), 30.0);
            Key(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(SavedObject(path, QStringLiteral("Memo1")).rect, QRectF(10, 30, 50, 6));

            // The mouse: the HAWB box dragged 4 mm right.
            c->setZoom(2.0);
            const QPoint start = CentreOf(c, 0);
            QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, start);
            QTest::mouseMove(c, start + QPoint(30, 0));
            QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
            QCOMPARE(c->page()->objects[0].rect.topLeft(), QPointF(24, 10));
            Key(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(SavedObject(path, QStringLiteral("frxHAWB")).rect.topLeft(), QPointF(24, 10));

            // Last: Memo1 5 mm right, then closed with "Yes".
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, CentreOf(c, 2));
            Key(Qt::Key_Right, Qt::NoModifier, 5);
            QVERIFY(d.isModified());
            shown = c->page()->objects;
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        QVERIFY(DesignReportFile(dir.path(), QStringLiteral("awb_bcg.fr3")));
        QVERIFY(dlg.done());
        ReportTemplate saved;
        QVERIFY(saved.loadFromFile(path));
        QCOMPARE(saved.pages[0].objects, shown);
        QCOMPARE(shown[2].rect, QRectF(15, 30, 50, 6));

        // On paper: each text at its last shown place (points from the page's corner).
        PrintToPdf pdf(dir.filePath(QStringLiteral("out.pdf")));
        Report report;
        QVERIFY(report.loadFromFile(path));
        report.prepare();
        report.print();
        const PdfWordsOf words(pdf.file);
        const double pt = 72 / 25.4;
        for (const auto& [name, word] : {std::pair{QStringLiteral("Memo1"), QStringLiteral("Příliš")},
                 std::pair{QStringLiteral("frxHAWB"), QStringLiteral("[DataSet.\"HAWB\"]")}}) {
            const PdfWordsOf::Word* w = words.find(word);
            QVERIFY2(w, qPrintable(word));
            const QRectF box = saved.findObject(name)->rect;
            QVERIFY2(w->box.left() >= box.left() * pt && w->box.left() <= (box.left() + 2) * pt,
                qPrintable(QStringLiteral("%1 at %2 pt").arg(word).arg(w->box.left())));
            QVERIFY2(w->box.top() >= box.top() * pt - 1 && w->box.bottom() <= box.bottom() * pt + 1,
                qPrintable(QStringLiteral("%1 at %2 pt").arg(word).arg(w->box.top())));
        }
    }

    // Typing into the text edit is one undoable change per edit, not one per letter.
    void typingIsOneUndoStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("awb.fr3"));
        SampleTemplate().saveToFile(path);
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            ShowDesigner(d);
            ReportDesignerCanvas* c = d.canvas();
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, CentreOf(c, 0));
            const int depth = d.undoDepth();
            d.edText->setFocus();
            d.edText->selectAll();
            TypeText(QStringLiteral("Nádražní 12, Brno"));
            QCOMPARE(c->page()->objects[0].text, QStringLiteral("Nádražní 12, Brno"));
            QCOMPARE(d.undoDepth(), depth + 1);
            // Back on the page, a second edit is a second step.
            c->setFocus();
            d.edText->setFocus();
            TypeText(QStringLiteral(" CZ"));
            QCOMPARE(d.undoDepth(), depth + 2);
            c->setFocus();
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(c->page()->objects[0].text, QStringLiteral("Nádražní 12, Brno"));
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(c->page()->objects[0].text, QStringLiteral("[DataSet.\"HAWB\"]"));
            QTest::mouseClick(d.btnSave, Qt::LeftButton);
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        QVERIFY(DesignReportFile(dir.path(), QStringLiteral("awb.fr3")));
    }

    // What the designer does not know (an element of another tool, an attribute of another
    // version) is in the file after a move and a save, as it stood.
    void contentTheDesignerDoesNotKnowIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Morvane.fr3"));
        QByteArray xml = SampleTemplate().toXml();
        xml.replace("<memo name=\"frxHAWB\"", "<memo rotation=\"90\" name=\"frxHAWB\"");
        xml.replace(
            "</page>", "<barcode name=\"bcAwb\" left=\"5\" top=\"80\">[DataSet.\"MAWB\"]</barcode></page>");
        WriteFile(path, xml);
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            ShowDesigner(d);
            ReportDesignerCanvas* c = d.canvas();
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, CentreOf(c, 1));
            Key(Qt::Key_Down);
            Key(Qt::Key_S, Qt::ControlModifier);
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        QVERIFY(DesignReportFile(dir.path(), QStringLiteral("morvane.fr3")));
        const QByteArray saved = FileBytes(path);
        QVERIFY2(saved.contains("rotation=\"90\""), saved.constData());
        QVERIFY2(saved.contains(
                     "<barcode name=\"bcAwb\" left=\"5\" top=\"80\">[DataSet.&quot;MAWB&quot;]</barcode>"),
            saved.constData());
        QCOMPARE(SavedObject(path, QStringLiteral("box1")).rect.top(), 41.0);
    }

    // The report that could not read its template keeps the file's name, so its designer
    // (Shift + print button) offers the installation's copy too, and a save repairs the file.
    void theReportsDesignerRepairsADamagedTemplate()
    {
        QTemporaryDir installed;
        SampleTemplate().saveToFile(installed.filePath(QStringLiteral("awb_bcg.fr3")));
        InstallReportWindows(installed.path());
        const auto restore = qScopeGuard([] { InstallReportWindows(); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("awb_bcg.fr3"));
        WriteFile(path, SampleTemplate().toXml().left(150));
        Report report;
        QVERIFY_THROWS_EXCEPTION(EReportTemplateDamaged, report.loadFromFile(path));
        QVERIFY(report.reportTemplate().isEmpty());
        QCOMPARE(report.reportTemplate().fileName(), path);
        DialogAnswerer dlg{{QStringLiteral("awb_bcg.fr3 is damaged"), QStringLiteral("Installation's copy")}};
        TModalRunnerScope run([](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            ShowDesigner(d);
            QCOMPARE(d.canvas()->page()->objects.size(), 2);
            Key(Qt::Key_S, Qt::ControlModifier);
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        report.designReport();
        QVERIFY(dlg.done());
        ReportTemplate repaired;
        QVERIFY(repaired.loadFromFile(path));
        QCOMPARE(repaired, SampleTemplate());
    }

    // A template file that cannot be read: the clerk is told which and why, and starts from
    // the installation's copy or an empty page; the damaged file stays until a save, and
    // "&Back" opens nothing.
    void damagedTemplateStartsFromTheInstallationsCopy_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("objects"); // shown when the designer opens; -1: it does not open
        const QByteArray whole = SampleTemplate().toXml();
        QTest::newRow("cut short, installation's copy")
            << whole.left(200) << QStringLiteral("Installation's copy") << 2;
        QTest::newRow("not XML, empty page")
            << QByteArray("Hello, world") << QStringLiteral("Empty page") << 0;
        QTest::newRow("no <report>, back")
            << QByteArray("<?xml version='1.0'?><resources/>") << QStringLiteral("&Back") << -1;
    }
    void damagedTemplateStartsFromTheInstallationsCopy()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, button);
        QFETCH(int, objects);
        QTemporaryDir installed;
        SampleTemplate().saveToFile(installed.filePath(QStringLiteral("FIATA_bcg.fr3")));
        const QString previous = SetInstalledReportTemplates(installed.path());
        const auto restore = qScopeGuard([&] { SetInstalledReportTemplates(previous); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FIATA_bcg.fr3"));
        WriteFile(path, damaged);
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("FIATA_bcg.fr3 is damaged (line"), button);
        if (objects >= 0)
            dlg.answer(QStringLiteral("Save changes to the template?"), QStringLiteral("&Yes"));
        int opened = -1;
        TModalRunnerScope run([&](TFormVx& f) {
            auto& d = static_cast<TfReportDesigner&>(f);
            opened = int(d.canvas()->page()->objects.size());
            QVERIFY(d.isModified());
            QCOMPARE(FileBytes(path), damaged);
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        });
        if (objects < 0) {
            QVERIFY_THROWS_EXCEPTION(EAbort, DesignReportFile(dir.path(), QStringLiteral("fiata_BCG.fr3")));
            QCOMPARE(FileBytes(path), damaged);
        } else {
            QVERIFY(DesignReportFile(dir.path(), QStringLiteral("fiata_BCG.fr3")));
            ReportTemplate repaired;
            QVERIFY(repaired.loadFromFile(path));
            QCOMPARE(int(repaired.pages[0].objects.size()), objects);
        }
        QCOMPARE(opened, objects);
        QVERIFY(dlg.done());
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_ReportDesigner)
#include "tst_ReportDesigner.moc"
