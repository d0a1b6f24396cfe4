// Every window that owns data sets or data-aware controls is opened over a document and freed
// again, shown and not shown, with each flag and choice of the document set. Run in the
// sanitizer build, a handler that runs on a half-destroyed window shows up as a memory fault;
// in every build a control that writes into its data while the window goes shows up as a
// change of the document afterwards.

#include "ApplicationObjectTestMain.h"
#include "DocumentForm.h"
#include "ProgramFolderFixture.h"
#include "data/MemTable.h"
#include "gui/DbCheckBox.h"
#include "gui/DbComboBox.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "uAwb.h"
#include "uAwbUtils.h"
#include "uFbl.h"
#include "uInputChyba.h"
#include "uParSys.h"
#include "uTab.h"

#include <QApplication>
#include "AwbSampleText.h"

#include <QTest>
#include <memory>

namespace {

// A text of exactly `size` characters, Czech letters included.
QString TextOfSize(int size)
{
    QString t;
    while (t.size() < size)
        t += QStringLiteral("Žluťoučký kůň ");
    return t.left(size);
}

// The waybill header: the given cells, or every text field at its size.
QString AwbHeader(const QStringList& cells, bool fullTexts)
{
    QStringList all = cells;
    if (fullTexts)
        for (const FieldDef& d : AwbMasterFieldDefs())
            if (IsStringFieldType(d.type) && d.name != QLatin1String("DataRD_8"))
                all << d.name + QLatin1Char('=') + TextOfSize(d.size);
    return AwbLine("Header_1", all);
}

const QString kGoods = AwbLine("Header_2",
    {QStringLiteral("PCS=2"), QStringLiteral("Weight=10"), QStringLiteral("ChargeableWeight=10"),
        QStringLiteral("RateCharge=3"), QStringLiteral("Total=30")});
const QString kOther = AwbLine("Header_3", {QStringLiteral("Code=MYA"), QStringLiteral("Price=20")})
    + AwbLine(
        "Header_3", {QStringLiteral("Code=AWC"), QStringLiteral("Price=30"), QStringLiteral("Agent=0")});
const QString kDim = AwbLine("Header_4",
    {QStringLiteral("Pcs=2"), QStringLiteral("Length=120"), QStringLiteral("Breadth=80"),
        QStringLiteral("Height=100"), QStringLiteral("TW=300")});

void WaitShown(QWidget* w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w, 30000));
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 30000));
}

// Puts the focus into a control and leaves a typed text pending in it, as a clerk who closes
// the window while still typing.
void TypePendingText(QWidget* control)
{
    control->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([control] { return control->hasFocus(); }, 30000));
    QTest::keyClicks(control, QStringLiteral("x"));
}

} // namespace

class tst_FormFreeing : public QObject {
    Q_OBJECT

private:
    ProgramFolderFixture m_folder;
    std::unique_ptr<TTab> m_tab;

private Q_SLOTS:
    void initTestCase() { m_tab = std::make_unique<TTab>(nullptr, m_folder.path()); }
    void cleanupTestCase() { m_tab.reset(); }

    void awbForm_data();
    void awbForm();
    void fblForm_data();
    void fblForm();
    void otherWindows_data();
    void otherWindows();
};

void tst_FormFreeing::awbForm_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("shown");
    const QString lines = kGoods + kOther + kDim;
    const QList<QPair<const char*, QString>> documents = {
        {"empty", QString()},
        {"header only", AwbHeader({QStringLiteral("Identification=1")}, false)},
        {"locked", AwbHeader({QStringLiteral("Lock=1"), QStringLiteral("DataRD_8=PP")}, false) + lines},
        {"as agreed", AwbHeader({QStringLiteral("UseAsAgreed=1")}, false) + lines},
        {"as agreed PP",
            AwbHeader({QStringLiteral("UseAsAgreed=1"), QStringLiteral("DataRD_8=PP")}, false) + lines},
        {"as agreed CC",
            AwbHeader({QStringLiteral("UseAsAgreed=1"), QStringLiteral("DataRD_8=CC")}, false) + lines},
        {"as agreed and locked",
            AwbHeader(
                {QStringLiteral("UseAsAgreed=1"), QStringLiteral("Lock=1"), QStringLiteral("DataRD_8=CC")},
                false)
                + lines},
        {"PP", AwbHeader({QStringLiteral("DataRD_8=PP")}, false) + lines},
        {"CC", AwbHeader({QStringLiteral("DataRD_8=CC")}, false) + lines},
        {"no payment mode", AwbHeader({QStringLiteral("DataRD_8=")}, false) + lines},
        {"lines without header", lines},
        {"only goods", kGoods},
        {"only other charges", kOther},
        {"only dimensions", kDim},
        {"texts at field size",
            AwbHeader({QStringLiteral("UseAsAgreed=1"), QStringLiteral("DataRD_8=PP")}, true) + lines},
    };
    for (const auto& [name, text] : documents) {
        QTest::addRow("%s, not shown", name) << text << false;
        QTest::addRow("%s, shown", name) << text << true;
    }
}

void tst_FormFreeing::awbForm()
{
    QFETCH(QString, document);
    QFETCH(bool, shown);
    auto form = std::make_unique<TfAwb>();
    OpenAwbDocument(*form, document);
    const QString loaded = SavedAwbDocument(*form);
    // A text with no waybill line leaves the waybill record out; written, it is a line of empty
    // values, which reads back with the record's defaults (Lock, "AS AGREED", the issuer).
    const bool withRecord = form->md1->recordCount() > 0;
    if (shown) {
        WaitShown(form.get());
        TypePendingText(form->ControlOf(QStringLiteral("NameShipper")));
    }
    form.reset();

    // The same document opened again frees as well, and the first form changed nothing of it.
    TfAwb again;
    OpenAwbDocument(again, loaded);
    if (withRecord)
        QCOMPARE(SavedAwbDocument(again), loaded);
}

void tst_FormFreeing::fblForm_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("shown");
    QStringList full;
    for (const FieldDef& d : FblMasterFieldDefs())
        if (IsStringFieldType(d.type))
            full << d.name + QLatin1Char('=') + TextOfSize(d.size);
    const QList<QPair<const char*, QString>> documents = {
        {"empty", QString()},
        {"insurance 0", QStringLiteral("Insurance=0")},
        {"insurance 1", QStringLiteral("Insurance=1")},
        {"insurance 2", QStringLiteral("Insurance=2")},
        {"texts at field size", (full << QStringLiteral("Insurance=2")).join(QLatin1Char('\t'))},
    };
    for (const auto& [name, text] : documents)
        for (int layout = 0; layout < 3; ++layout) {
            QTest::addRow("%s, layout %d, not shown", name, layout) << text << layout << false;
            QTest::addRow("%s, layout %d, shown", name, layout) << text << layout << true;
        }
}

void tst_FormFreeing::fblForm()
{
    QFETCH(QString, document);
    QFETCH(int, layout);
    QFETCH(bool, shown);
    auto form = std::make_unique<TfFbl>();
    if (!document.isEmpty())
        form->OpenDocument(QStringLiteral("Header_1\t") + document + QStringLiteral("\r\n"));
    form->DBCBETemplate()->setCurrentIndex(layout);
    if (shown) {
        WaitShown(form.get());
        TypePendingText(form->Edit(QStringLiteral("Consignor_1")));
    }
    form.reset();
}

void tst_FormFreeing::otherWindows_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("shown");
    for (int shown = 0; shown < 2; ++shown) {
        QTest::addRow("settings%s", shown ? ", shown" : "") << 1 << bool(shown);
        QTest::addRow("input%s", shown ? ", shown" : "") << 2 << bool(shown);
    }
}

void tst_FormFreeing::otherWindows()
{
    QFETCH(int, window);
    QFETCH(bool, shown);
    std::unique_ptr<TFormVx> form;
    switch (window) {
    case 1: form = std::make_unique<TfParSys>(); break;
    default: form = std::make_unique<TfInputChyba>(); break;
    }
    if (shown)
        WaitShown(form.get());
    form.reset();
}

KV_APPLICATION_OBJECT_TEST_MAIN(tst_FormFreeing)
#include "tst_FormFreeing.moc"
