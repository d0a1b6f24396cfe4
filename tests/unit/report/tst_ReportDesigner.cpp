// The report designer driven with the mouse and keys: select, move, resize, edit, add, delete,
// undo and save back to the template's own file.

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "ReportDesigner.h"
#include "ReportDesignerCanvas.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_ReportDesigner)
#include "tst_ReportDesigner.moc"
