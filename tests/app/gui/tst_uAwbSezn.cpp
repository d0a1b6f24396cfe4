// The main window: both lists loaded from a data folder, new, edited, copied and deleted
// documents through the (placeholder or real) document forms, the remembered page, the mail
// link and the failure cases of the files (through the window's file access, so that they show
// whoever runs the test).

#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "FixedClock.h"
#include "SysUtilsVxGui.h"
#include "MainBlock.h"
#include "ProgramFolderFixture.h"
#include "SeamScope.h"
#include "FileUtilsVx.h"
#include "UserDlg.h"
#include "uAwb.h"
#include "uAwbSezn.h"
#include "uAwbUtils.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uExceptDlgVx.h"
#include "uExceptionHandler.h"
#include "uFbl.h"
#include "uParSys.h"
#include "uProgressBarFormVx.h"
#include "uTab.h"
#include "uAwbSpol.h"
#include "core/CodePage.h"
#include "core/IniFile.h"
#include "core/DateTime.h"
#include "data/MemTable.h"
#include "data/TableModel.h"
#include "gui/DbMemo.h"
#include "gui/UrlOpener.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QSet>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- documents ----

MemTable* Open(MemTable& t)
{
    // A table built from field definitions has to be opened before records can be appended. The
    // pointer is returned for convenience; the callers here ignore it and use the call as a plain
    // statement.
    t.open();
    return &t;
}

// Builds the text of one air waybill by filling in-memory tables and passing them to
// WriteAwbDocument, so the tests hold no hand-written copy of the file format. The two waybill
// numbers are derived from the id: "A-1" gives HAWB "H-A-1" and MAWB "M-A-1", which the loading
// test compares.
QString AwbDoc(const QString& id, const QString& shipper = QStringLiteral("Pražská strojírna a.s."),
    const QString& destination = QStringLiteral("JFK New York"))
{
    // The writer takes four tables: master, goods, other charges and dimensions. Only the first
    // two get a record here; the other two stay empty.
    MemTable m(AwbMasterFieldDefs()), g(AwbGoodsFieldDefs()), o(AwbOtherChargesFieldDefs()),
        d(AwbDimFieldDefs());
    // The tables that stay empty are opened too, because all four are handed to the writer.
    for (MemTable* t : {&m, &g, &o, &d})
        Open(*t);
    m.append();
    m.fieldByName("Identification")->setAsString(id);
    m.fieldByName("HAWB")->setAsString(QStringLiteral("H-") + id);
    m.fieldByName("MAWB")->setAsString(QStringLiteral("M-") + id);
    m.fieldByName("NameShipper")->setAsString(shipper);
    m.fieldByName("Destination")->setAsString(destination);
    m.post();
    // One goods record with nothing but a piece count, so that the goods part of the document is
    // not empty. No test compares the value 3.
    g.append();
    g.fieldByName("PCS")->setAsInteger(3);
    g.post();
    return WriteAwbDocument(m, g, o, d);
}

// The counterpart of AwbDoc for a bill of lading, which needs a single master table. The default
// goods text holds tab characters, and tabs also stand between the fields of a document; comparing
// the text after loading therefore shows that a tab inside a value survives writing and reading.
QString FblDoc(const QString& blno, const QString& consignor = QStringLiteral("Šumavské sklárny s.r.o."),
    const QString& detail = QStringLiteral("CZ-001\t3 pallets\tglassware"))
{
    MemTable m(FblMasterFieldDefs());
    Open(m);
    m.append();
    m.fieldByName("blno")->setAsString(blno);
    m.fieldByName("Consignor_1")->setAsString(consignor);
    m.fieldByName("ConsignedOrder_1")->setAsString(QStringLiteral("Hamburg Süd"));
    m.fieldByName("TextDetail")->setAsString(detail);
    m.post();
    return WriteFblDocument(m);
}

// ---- the two kinds, for tests that run on both lists ----

enum DocKind { Awb, Fbl };

// Maps a document kind to the controls, prefixes and file names that belong to it, so that one
// test body runs on both lists. The window is passed to every accessor instead of being stored,
// because tests need a KindInfo to write their files before the window exists. The accessors treat
// whatever is not Awb as Fbl.
struct KindInfo {
    DocKind kind;
    QString key; // the field that both the list and the document hold
    QString newPrefix;
    QString copyPrefix;
    QString doc(const QString& value) const { return kind == Awb ? AwbDoc(value) : FblDoc(value); }
    MemTable* list(TfAwbSezn& w) const { return kind == Awb ? w.mdAWB : w.mdFBL; }
    TDBNavigatorVx* nav(TfAwbSezn& w) const { return kind == Awb ? w.DBNavigatorVx1 : w.DBNavigatorVx2; }
    TDBGridVx* grid(TfAwbSezn& w) const { return kind == Awb ? w.DBGridVx1 : w.DBGridVx2; }
    QPushButton* copy(TfAwbSezn& w) const { return kind == Awb ? w.SBCopyAwb : w.SBCopyFBL; }
    // The number goes in without padding: 1 gives "awb1.kvf" or "fbl1.kvf". These names sort
    // before the time-stamped ones the tests create in 2024, because "1" comes before the "2" of
    // "24", and several expected file lists rely on that.
    QString fileName(int n) const
    {
        return (kind == Awb ? QStringLiteral("awb%1.kvf") : QStringLiteral("fbl%1.kvf")).arg(n);
    }
};

// New and copied bills differ in the letter case of their prefix, while waybills use one prefix
// for both. At 2024-03-09 08:00:00 a new bill is expected as "Fbl240309_080000.kvf" and a copied
// one as "fbl240309_080000.kvf"; tests that compare exact names have to pick the right prefix.
KindInfo Info(DocKind k)
{
    if (k == Awb)
        return {Awb, QStringLiteral("Identification"), QStringLiteral("awb"), QStringLiteral("awb")};
    return {Fbl, QStringLiteral("blno"), QStringLiteral("Fbl"), QStringLiteral("fbl")};
}

// The master table of a document form.
MemTable* MasterOf(TFormVx& form)
{
    // qobject_cast gives null for a form of another class, so the two document forms are tried in
    // turn. The null at the end is an answer the callers use: it tells them that the form is no
    // document form, and they cancel it or record it as a report.
    if (auto* a = qobject_cast<TfAwb*>(&form))
        return a->md1;
    if (auto* f = qobject_cast<TfFbl*>(&form))
        return f->md1;
    return nullptr;
}

// Returns the form's own Zmena() value, or false for a form that is neither of the two document
// forms. The failed-save test expects false on a document just loaded and true on typed text that
// comes back after a failed save.
bool ZmenaOf(TFormVx& form)
{
    if (auto* a = qobject_cast<TfAwb*>(&form))
        return a->Zmena();
    if (auto* f = qobject_cast<TfFbl*>(&form))
        return f->Zmena();
    return false;
}

// Drives every document form that opens: `step` gets the form and its master table and
// returns whether to save. The forms close through their own close path.
struct FormDriver {
    // Install the driver before the click that opens a form. It must stay where it was built,
    // because the runner below keeps its address.
    explicit FormDriver(std::function<bool(TFormVx&, MemTable&)> s) : step(std::move(s)) { }
    std::function<bool(TFormVx&, MemTable&)> step;
    QStringList seen; // the values of the key field as each form opened
    // Counts every form handed to the runner, also one that is no document form. Such a form adds
    // nothing to `seen`, so the two can differ.
    int shown = 0;
    // Has to be set before the first form opens, since the runner reads it at that moment. Tests
    // that open both kinds of form change it in between, because the key field of one master table
    // is not the key field of the other.
    QString keyField;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the runner
    // starts only when the counters and `step` exist, and it is gone before they are. The lambda
    // works on this object through `this`.
    TModalRunnerScope scope{[this](TFormVx& form) {
        ++shown;
        MemTable* md1 = MasterOf(form);
        // Without a master table there is nothing to type into, so a foreign form is cancelled and
        // `step` is not called.
        if (!md1) {
            form.Cancel();
            return;
        }
        // Recorded before `step` runs, so the list shows what the form was opened with and not
        // what the step types. An empty string stands for a new document.
        seen.append(md1->fieldByName(keyField)->asString());
        if (step(form, *md1))
            form.Confirm();
        else
            form.Cancel();
    }};
};

// Types a value into the master record and saves.
std::function<bool(TFormVx&, MemTable&)> TypeAndSave(const QString& field, const QString& value)
{
    // Field and value are captured by copy, because the returned function is called long after the
    // arguments have gone. The record goes through edit() and post() as a whole, and the true at
    // the end makes FormDriver confirm the form. Steps of their own call the returned function
    // directly with their form and table.
    return [field, value](TFormVx&, MemTable& md1) {
        md1.edit();
        md1.fieldByName(field)->setAsString(value);
        md1.post();
        return true;
    };
}

// ---- the clock ----

// ---- files that fail whoever runs the test ----

struct FaultyFiles : TDocumentFiles {
    // The sets hold bare file names without a folder, compared in exact letter case. They may be
    // changed while a form is open, which is how tests let a file become unreadable, or a folder
    // writable again, between opening and saving.
    QSet<QString> unreadable, unwritable, undeletable, uncreatable;
    bool listFails = false;
    int saveFailuresLeft = -1; // -1: every save of an unwritable file fails
    // Runs before the check for unreadable files, so it also sees the loads that are about to
    // fail. The progress tests use it to slow the loading down and to look at the open windows in
    // the middle of it.
    std::function<void(const QString&)> onLoad;
    QStringList saved;
    // Puts this object in place as the window's file access for as long as it lives. Where it is
    // declared in a test matters: before the window, the loading of the lists meets the faults
    // too; after the window, the lists are loaded normally and only later actions fail.
    TDocumentFilesScope scope{*this};

    static QString nameOf(const QString& f) { return QFileInfo(f).fileName(); }

    QStringList List(const QString& mask) override
    {
        // Throws instead of returning an empty list, so that a folder that cannot be read is told
        // apart from a folder without documents.
        if (listFails)
            throw EInOutError(QStringLiteral("The data folder cannot be read."));
        return TDocumentFiles::List(mask);
    }
    QByteArray LoadBytes(const QString& f) override
    {
        if (onLoad)
            onLoad(f);
        // The wording is part of what the tests compare: the start-up report is checked against
        // this exact sentence, and the question before a save is searched for "Permission denied".
        // Change the text here and there together.
        if (unreadable.contains(nameOf(f)))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". Permission denied").arg(f));
        return TDocumentFiles::LoadBytes(f);
    }
    void Save(const QString& f, const QString& text) override
    {
        // With the counter at 1, the first save lowers it to 0 and throws, and the next one finds
        // 0 and goes through. With -1 the counter is neither 0 nor above 0, so it is not lowered
        // and each save of the file throws.
        if (unwritable.contains(nameOf(f)) && saveFailuresLeft != 0) {
            if (saveFailuresLeft > 0)
                --saveFailuresLeft;
            throw EInOutError(QStringLiteral("Cannot write file \"%1\". Permission denied").arg(f));
        }
        saved.append(nameOf(f));
        TDocumentFiles::Save(f, text);
    }
    bool CreateNew(const QString& f) override
    {
        // Besides single names, "*" refuses every new file. That suits tests in which the name is
        // made from the clock during the save and the whole folder is meant to refuse it.
        if (uncreatable.contains(nameOf(f)) || uncreatable.contains(QStringLiteral("*")))
            throw EInOutError(QStringLiteral("Cannot create file \"%1\". Permission denied").arg(f));
        return TDocumentFiles::CreateNew(f);
    }
    bool Delete(const QString& f) override
    {
        // Reports the failure through the return value, as the overridden function does, and not
        // by an exception.
        if (undeletable.contains(nameOf(f)))
            return false;
        return TDocumentFiles::Delete(f);
    }
};

// ---- a program folder with its data module ----

struct Env {
    // The order of the members matters: the folder is built first and destroyed last, so the data
    // module that works in it is released while the folder still exists.
    ProgramFolderFixture folder;
    std::unique_ptr<TTab> tab;
    TExceptionHandler handler{false};

    // With an empty argument no settings file is written at all, so a test can also start in a
    // folder without one. The text is passed as bytes, with its own section header and line ends.
    explicit Env(const QByteArray& ini = {})
    {
        // With a signature, so that the accents read the same under any code page.
        if (!ini.isEmpty())
            folder.writeFile(QStringLiteral("KavrelApp.ini"), "\xEF\xBB\xBF" + ini);
        // Created in the body and not in the initialiser list, because the settings file has to be
        // in the folder before the data module is built on it.
        tab = std::make_unique<TTab>(nullptr, folder.path());
    }
    // The path is joined to file names without a separator throughout the tests, so it has to end
    // with one. It is taken from the global data module, which is the one the window uses.
    QString data() const { return Tab->AdrData(); }
    void write(const QString& name, const QString& text) const
    {
        AppendTextToFile(data() + name, text, true);
    }
    // Writes the bytes as they are, with no conversion and no signature, for damaged contents,
    // empty files and exact copies. WriteOnly cuts an existing file to nothing first. A failed
    // QVERIFY leaves only this helper: the test is marked as failed, but its body goes on.
    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(data() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, just like an empty file. A test that has
    // to tell "missing" from "empty" must ask for the file's existence as well.
    QByteArray bytes(const QString& name) const
    {
        QFile f(data() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists plain files only, sorted by name in any letter case. The tests compare the whole
    // result, so a leftover, a reserved name or an unwanted copy shows up as an extra entry.
    QStringList files() const { return QDir(data()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase); }
};

// Collects one field over all rows in list order. The rows are read by an index that starts at 0,
// while recNo() counts from 1. A field that is null becomes an empty string.
QStringList Column(const MemTable& t, const QString& field)
{
    QStringList r;
    for (int i = 0; i < t.recordCount(); ++i)
        r.append(t.value(i, field).toString());
    return r;
}

// Reads the record the list stands on, so a comparison with it checks two things at once: the
// stored value, and that the action left the list on the expected row.
QString Current(const MemTable& t, const QString& field)
{
    return t.fieldByName(field)->asString();
}

// The icon a message box shows, as an image to compare.
QImage IconOf(const DialogInfo& info)
{
    // The label is found by its object name. Without a window or without that label the result is
    // a null image, which equals no system icon, so the comparison fails instead of the test
    // crashing.
    auto* image = info.window ? info.window->findChild<QLabel*>(QStringLiteral("imgIcon")) : nullptr;
    return image ? image->pixmap().toImage() : QImage();
}

QImage SystemIcon(TDefaultIcons icon)
{
    return TUserDlg::SystemIconPixmap(icon).toImage();
}

// Shows the window on the page of a control, as the clerk sees it before a click.
void ShowPageOf(QWidget* control)
{
    // A control on the page behind is hidden and takes no clicks, so its page is brought to the
    // front first. The page is found by asking whether the waybill page contains the control;
    // everything else is taken to be on the bill page.
    auto* w = qobject_cast<TfAwbSezn*>(control->window());
    QVERIFY(w);
    w->PageControl1->setCurrentWidget(w->TSAwb->isAncestorOf(control) ? w->TSAwb : w->TSFbl);
    // Many tests build the window without showing it. It is shown here once, and the wait makes
    // sure it is on the screen before mouse events are sent to it.
    if (!w->isVisible()) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
}

// Clicks a navigator button as a user would. A form that the click opens is handled by the
// installed runner and a message by the DialogAnswerer, all inside mouseClick(), so the lines
// after this call see the finished result.
void ClickButton(TDBNavigatorVx* nav, TNavigateBtn b)
{
    ShowPageOf(nav);
    // Checked before the click, because a hidden or disabled button would ignore it and the test
    // would fail later at a place that says little about the cause.
    QVERIFY(nav->Button(b)->isVisible());
    QVERIFY(nav->Button(b)->isEnabled());
    QTest::mouseClick(nav->Button(b), Qt::LeftButton);
}

// Closes whatever form opens: an exception report through its OK button, the rest by Esc.
void CloseForm(TFormVx& f, QStringList& shown)
{
    // The class name is kept so that a test can demand an empty list, meaning that no unexpected
    // form opened, and can name the form when there was one.
    shown.append(f.metaObject()->className());
    if (auto* report = qobject_cast<TfExceptDlgVx*>(&f)) {
        // The button may not be enabled at once. The macro polls while events are processed, and
        // the form is closed only when its OK button can be clicked.
        QTRY_VERIFY(report->OkBtn->isEnabled());
        report->OkBtn->click();
        return;
    }
    f.Cancel();
}

// Builds one block of the start-up report: path, message, a line of 35 dashes and an empty line.
// The test counts the dash lines to count the blocks, so both places use 35. Passing both values
// to a single arg() call keeps a percent sign in the path or in the message from being taken for a
// place marker.
QString LoadBlock(const QString& path, const QString& message)
{
    return QStringLiteral("Error loading file %1. File may be corrupted. \r\n%2\r\n").arg(path, message)
        + QString(35, QLatin1Char('-')) + QStringLiteral("\r\n\r\n");
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in "_data" fills a table, and
// the slot of the same name without the ending runs once per row. Most tests follow one order: Env
// with its files, then the window, then the runners and answers, then the click. Env comes first
// so that it outlives the window. Faults, clock and answers must be in place before the action
// that meets them.
class tst_uAwbSezn : public QObject {
    Q_OBJECT

private:
    // Kept out of the slots section so that Qt Test does not take it for a test; the "_data" slots
    // call it. The kind travels as an int and is turned back with DocKind(kind), so the enum needs
    // no registration as a meta type.
    void kindData()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("AWB") << int(Awb);
        QTest::newRow("FBL") << int(Fbl);
    }

private Q_SLOTS:
    // Qt Test calls this once, before the first test. The application set-up is shared by all of
    // them.
    void initTestCase() { InitApplication(*ApplicationObject::instance()); }

    // ---- the window ----

    void windowShowsItsParts()
    {
        Env env("[setApp]\r\nsupport_email=podpora@tolvik.cz\r\n");
        TfAwbSezn w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Kavrel"));
        QCOMPARE(w.minimumSize(), QSize(416, 369));
        QCOMPARE(w.Position(), poScreenCenter);
        QCOMPARE(w.Label2->text(), QStringLiteral("Tolvik"));
        QCOMPARE(w.Label3->text(), QStringLiteral("podpora@tolvik.cz"));
        QVERIFY(w.Label3->font().underline());
        QCOMPARE(w.Label3->cursor().shape(), Qt::PointingHandCursor);
        // The version text is asked from the program, so a new version number does not break the
        // test.
        QCOMPARE(w.Label1->text(), QStringLiteral("Version ") + ProgramVersionText());
        QVERIFY(!w.Image1->pixmap().isNull());
        QCOMPARE(w.GroupBox1->title(), QStringLiteral("List"));
        QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("Air Waybills"));
        QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("Bills of lading"));
        QCOMPARE(w.GroupBox2->title(), QStringLiteral("Goods"));
        // findChildren() returns the labels in the order they were added to the group box. The
        // comparison therefore fixes the order of the captions too, and the alignment test further
        // down indexes the labels in the same order.
        QStringList goodsCaptions;
        for (QLabel* l : w.GroupBox2->findChildren<QLabel*>())
            goodsCaptions.append(l->text());
        QCOMPARE(goodsCaptions,
            (QStringList{"Marks and number", "Number and kind of pck.", "Description of goods",
                "Gross weight", "Measurement"}));
        QVERIFY(w.DBMemo1->isReadOnly());
        QCOMPARE(w.Button1->text(), QStringLiteral("&Close"));
        QCOMPARE(w.System1->title(), QStringLiteral("System"));
        const QList<QAction*> entries = w.System1->actions();
        // The separator is an action as well, so two entries and one line make three.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0]->text(), QStringLiteral("Configuration"));
        QVERIFY(entries[1]->isSeparator());
        QCOMPARE(entries[2]->text(), QStringLiteral("Exit"));

        // Both lists have to behave alike, so grid options, navigator buttons and the copy button
        // are checked in one loop and only the column titles are compared one by one.
        for (DocKind k : {Awb, Fbl}) {
            const KindInfo info = Info(k);
            TDBGridVx* grid = info.grid(w);
            QVERIFY(grid->ReadOnly());
            QVERIFY(grid->Options() & dgRowSelect);
            QVERIFY(grid->OptionsEh() & dghIncSearch);
            QVERIFY(grid->OptionsEh() & dghDialogFind);
            QVERIFY(grid->OptionsEh() & dghColumnResize);
            QVERIFY(grid->OptionsEh() & dghColumnMove);
            QVERIFY(grid->AutoFitColWidths());
            QCOMPARE(grid->Color(), clInfoBk);
            TDBNavigatorVx* nav = info.nav(w);
            // The set is compared as a whole, so a further button becoming visible fails the test
            // just as a missing one does.
            QCOMPARE(nav->VisibleButtons(), (TButtonSet{nbInsert, nbEdit, nbDelete}));
            QCOMPARE(nav->Button(nbInsert)->text(), QStringLiteral("Insert"));
            QCOMPARE(nav->Button(nbEdit)->text(), QStringLiteral("Edit"));
            QCOMPARE(nav->Button(nbDelete)->text(), QStringLiteral("Delete"));
            QCOMPARE(info.copy(w)->text(), QStringLiteral("Copy record"));
            QVERIFY(!info.copy(w)->isEnabled()); // the lists are empty
        }
        QStringList awbTitles, fblTitles;
        for (TColumnEh* c : w.DBGridVx1->VisibleColumns())
            awbTitles.append(c->TitleCaption());
        for (TColumnEh* c : w.DBGridVx2->VisibleColumns())
            fblTitles.append(c->TitleCaption());
        QCOMPARE(awbTitles,
            (QStringList{"Identification", "HAWB", "MAWB", "Shipper's name", "Destination airport"}));
        QCOMPARE(fblTitles, (QStringList{"B/L No.", "Consignor", "Consigned to order of"}));
    }

    // The goods block is laid out in columns with blanks: shown, it keeps a fixed-pitch font.
    void fblGoodsAreShownInAFixedPitchFont()
    {
        Env env;
        TfAwbSezn w;
        w.show();
        QTRY_VERIFY(w.isVisible());
        // QFontInfo describes the font that was really found on the system, not the one that was
        // asked for, so a fixed-pitch family replaced by a proportional one is noticed here.
        QVERIFY2(
            QFontInfo(w.DBMemo1->font()).fixedPitch(), qPrintable(QFontInfo(w.DBMemo1->font()).family()));
        // A second proof by measurement: four narrow and four wide letters must take the same
        // width.
        const QFontMetrics fm(w.DBMemo1->font());
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("iiii")), fm.horizontalAdvance(QStringLiteral("WWWW")));
    }

    // The goods captions stand over their columns of the goods text, as on the FBL form (22,
    // 24, 34, 16 and 16 characters), also when a narrow window scrolls the block sideways.
    void fblGoodsCaptionsStandOverTheirColumns()
    {
        Env env;
        TfAwbSezn w;
        // Narrow enough that the goods block does not fit and gets a horizontal scroll range; the
        // second pass below demands that range to be above zero.
        w.resize(760, 540);
        w.PageControl1->setCurrentWidget(w.TSFbl);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QLabel*> captions = w.GroupBox2->findChildren<QLabel*>();
        QCOMPARE(captions.size(), 5);
        // Three steps up from the memo: the widget that holds it, the viewport of the scroll area,
        // and the area itself. Another container around the memo would change the count, and the
        // check below would then report a null pointer.
        auto* area = qobject_cast<QScrollArea*>(w.DBMemo1->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(area);
        // Measured at rest and then scrolled to the far right. All positions are global, so
        // captions that stayed behind while the text moved would be off by the scroll distance.
        for (const bool scrolled : {false, true}) {
            if (scrolled) {
                QVERIFY(area->horizontalScrollBar()->maximum() > 0);
                area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            }
            const QFontMetrics fm(w.DBMemo1->font());
            // The left edge of the first character: the memo's viewport plus the margin the text
            // document keeps inside it.
            const int text = w.DBMemo1->viewport()->mapToGlobal(QPoint(0, 0)).x()
                + int(w.DBMemo1->document()->documentMargin());
            // Start columns as running sums of the widths named above: 0, then 22, 22 + 24 = 46,
            // 46 + 34 = 80 and 80 + 16 = 96. The last width of 16 starts no further column.
            const int cells[] = {0, 22, 46, 80, 96};
            for (int i = 0; i < 5; ++i) {
                // The column's start in pixels is the width of as many blanks as there are
                // characters before it; for the third caption that is 46 blanks. One pixel of
                // difference is allowed for rounding.
                const int expected = text + fm.horizontalAdvance(QString(cells[i], QLatin1Char(' ')));
                const int seen = captions[i]->mapToGlobal(QPoint(0, 0)).x();
                QVERIFY2(qAbs(seen - expected) <= 1,
                    qPrintable(QStringLiteral("%1 at %2, its column at %3")
                                   .arg(captions[i]->text())
                                   .arg(seen)
                                   .arg(expected)));
            }
        }
    }

    void closeAndExitEndTheWindowEscDoesNot()
    {
        Env env;
        // A fresh window for each way out: the Close button, the Exit menu entry and the window's
        // own close. The keys are tried first every time, so Escape and Ctrl+Enter are shown to
        // leave the window open.
        for (int how = 0; how < 3; ++how) {
            TfAwbSezn w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.DBGridVx1->setFocus();
            QTest::keyClick(w.DBGridVx1, Qt::Key_Escape);
            QTest::keyClick(w.DBGridVx1, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(w.isVisible());
            if (how == 0)
                QTest::mouseClick(w.Button1, Qt::LeftButton);
            else if (how == 1)
                w.Exit1->trigger();
            else
                w.close();
            QVERIFY(!w.isVisible());
        }
    }

    // ---- loading ----

    void listsHoldTheirFilesInAnyLetterCase()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("A-1")));
        env.write(QStringLiteral("AWB2.KVF"), AwbDoc(QStringLiteral("A-2")));
        env.write(QStringLiteral("Awb3.Kvf"), AwbDoc(QStringLiteral("A-3")));
        env.write(QStringLiteral("fbl1.kvf"), FblDoc(QStringLiteral("B-1")));
        env.write(QStringLiteral("FBL2.KVF"), FblDoc(QStringLiteral("B-2")));
        env.write(QStringLiteral("Fbl3.kvf"), FblDoc(QStringLiteral("B-3")));
        // Near misses that the list has to pass over: a name that does not begin with the prefix,
        // another ending, and a folder whose name fits the mask.
        env.write(QStringLiteral("xawb4.kvf"), AwbDoc(QStringLiteral("not listed")));
        env.write(QStringLiteral("awb5.txt"), AwbDoc(QStringLiteral("not listed")));
        QDir(env.data()).mkdir(QStringLiteral("awb6.kvf"));
        DialogAnswerer dlg; // no message at all
        TfAwbSezn w;
        // The names keep the letter case they have on disk, while the order ignores it. Sorted by
        // plain character codes, "AWB2.KVF" would come first.
        QCOMPARE(Column(*w.mdAWB, "soubor"), (QStringList{"awb1.kvf", "AWB2.KVF", "Awb3.Kvf"}));
        QCOMPARE(Column(*w.mdAWB, "Identification"), (QStringList{"A-1", "A-2", "A-3"}));
        QCOMPARE(Column(*w.mdAWB, "HAWB"), (QStringList{"H-A-1", "H-A-2", "H-A-3"}));
        QCOMPARE(Column(*w.mdAWB, "NameShipper").first(), QStringLiteral("Pražská strojírna a.s."));
        QCOMPARE(Column(*w.mdFBL, "soubor"), (QStringList{"fbl1.kvf", "FBL2.KVF", "Fbl3.kvf"}));
        QCOMPARE(Column(*w.mdFBL, "blno"), (QStringList{"B-1", "B-2", "B-3"}));
        QCOMPARE(Column(*w.mdFBL, "Consignor_1").first(), QStringLiteral("Šumavské sklárny s.r.o."));
        // Each list stands on its first row; the goods memo shows the current bill's goods.
        QCOMPARE(w.mdAWB->recNo(), 1);
        QCOMPARE(w.mdFBL->recNo(), 1);
        QCOMPARE(w.DBMemo1->storedText(), QStringLiteral("CZ-001\t3 pallets\tglassware"));
        QVERIFY(w.SBCopyAwb->isEnabled());
        QVERIFY(w.SBCopyFBL->isEnabled());
        QVERIFY(dlg.done());
    }

    // The folder's names in the order of a comparison in any letter case (ties in the order
    // of the exact names), accented and plain names mixed; ASCII names are compared on bytes.
    void folderListingOrdersNamesInAnyLetterCase()
    {
        QTemporaryDir dir;
        // The names are chosen to upset simple comparisons. "[" and "_" lie between the upper-case
        // and lower-case letters of ASCII, so they show which way letters are folded; "awb10" must
        // come before "awb9" because digits are compared as characters; "AWB_A.KVF" and
        // "awb_a.kvf" tie when case is ignored. Names with another beginning or ending must be
        // left out.
        const QStringList names{"awb_b.kvf", "AWB_A.KVF", "awb_a.kvf", "awbč.kvf", "awbC.kvf", "awbd.kvf",
            "Awbž.kvf", "awb[.kvf", "awb~.kvf", "AWBČ.kvf", "awb.kvf", "awb10.kvf", "awb9.kvf", "fbl1.kvf",
            "xawb.kvf", "awb.kvf.bak"};
        for (const QString& name : names) {
            // The files are created empty and are still expected in the result. Passing over an
            // empty reserved file is asked of the window's list in another test, not of List()
            // itself.
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList expected;
        for (const QString& name : names)
            if (name.startsWith(QLatin1String("awb"), Qt::CaseInsensitive)
                && name.endsWith(QLatin1String(".kvf"), Qt::CaseInsensitive))
                expected << name;
        // The rule for the expected order: first without regard to case, then, for a tie, by exact
        // character codes. "AWB_A.KVF" therefore comes before "awb_a.kvf", because "A" has a lower
        // code than "a". Without the second step the order of such a pair would be undefined.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        TDocumentFiles files;
        QCOMPARE(files.List(dir.path() + QStringLiteral("/awb*.kvf")), expected);
        // Makes sure the expected list itself is sensible: the dot has a lower code than each
        // character that follows "awb" in the other names, so the shortest name leads.
        QCOMPARE(expected.first(), QStringLiteral("awb.kvf"));
    }

    void emptyFolderGivesEmptyListsAndNoMessage()
    {
        Env env;
        DialogAnswerer dlg;
        TfAwbSezn w;
        // The tables must be open even with nothing to load, because later code appends new
        // documents to them.
        QVERIFY(w.mdAWB->active() && w.mdAWB->isEmpty());
        QVERIFY(w.mdFBL->active() && w.mdFBL->isEmpty());
        QVERIFY(dlg.done());
    }

    void damagedFilesAreReportedTogether_data()
    {
        QTest::addColumn<QStringList>("damaged"); // contents that do not read
        QTest::addColumn<QStringList>("unreadable"); // files that cannot be opened
        QTest::newRow("one damaged") << QStringList{"awb2.kvf"} << QStringList{};
        QTest::newRow("one that cannot be opened") << QStringList{} << QStringList{"awb2.kvf"};
        // Of five files, two cannot be opened and one is damaged. The report must then hold three
        // blocks, and awb3 and awb5 must still be listed.
        QTest::newRow("both, and the rest listed")
            << QStringList{"awb4.kvf"} << QStringList{"awb1.kvf", "awb2.kvf"};
    }
    void damagedFilesAreReportedTogether()
    {
        QFETCH(QStringList, damaged);
        QFETCH(QStringList, unreadable);
        Env env;
        // Created before the window, so that the loading in the window's constructor already meets
        // the files that cannot be opened.
        FaultyFiles files;
        for (const QString& n : unreadable)
            files.unreadable.insert(n);
        QStringList expectedRows;
        QString expectedText;
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("awb%1.kvf").arg(i);
            if (damaged.contains(name)) {
                env.writeBytes(name, "no tag line\tName=x\r\n");
            } else {
                // A file that cannot be opened is a good document on disk; the failure comes from
                // FaultyFiles alone. Its block can be predicted to the letter, since the message
                // is made by the test. For damaged contents the reader's wording is left open.
                env.write(name, AwbDoc(QStringLiteral("A-%1").arg(i)));
                if (unreadable.contains(name))
                    expectedText += LoadBlock(env.data() + name,
                        QStringLiteral("Cannot open file \"%1\". Permission denied").arg(env.data() + name));
                else
                    expectedRows.append(name);
            }
        }
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Error loading file"), QStringLiteral("OK"));
        QImage icon;
        dlg.onShow([&](const DialogInfo& info) { icon = IconOf(info); });
        TfAwbSezn w;
        QVERIFY(dlg.done());
        QCOMPARE(dlg.shown().size(), 1);
        QCOMPARE(dlg.last().title, QStringLiteral("Error while loading file"));
        QCOMPARE(icon, SystemIcon(icWarning));
        // The reader's own message is what the block holds; compare the frame around it.
        const QString shownText = dlg.last().text;
        for (const QString& n : damaged + unreadable)
            QVERIFY2(shownText.contains(
                         QStringLiteral("Error loading file %1. File may be corrupted.").arg(env.data() + n)),
                qPrintable(shownText));
        // One line of dashes closes each block, so their number is the number of files reported in
        // the single message.
        QCOMPARE(shownText.count(QString(35, QLatin1Char('-'))), damaged.size() + unreadable.size());
        // Only without damaged contents is every word of the report known, and then the whole text
        // is compared. The expected blocks use carriage return and line feed, while the dialog's
        // text has plain line feeds, hence the replacement.
        if (damaged.isEmpty())
            QCOMPARE(shownText, QString(expectedText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(Column(*w.mdAWB, "soubor"), expectedRows);
        // Files that failed must not shift the position: the list stands on the first row that was
        // loaded.
        QCOMPARE(w.mdAWB->recNo(), 1);
    }

    void listThatFailsIsShownAndTheWindowOpens()
    {
        Env env;
        env.write(QStringLiteral("fbl1.kvf"), FblDoc(QStringLiteral("B-1")));
        FaultyFiles files;
        // The fault affects both lists, because each of them asks for its own mask.
        files.listFails = true;
        DialogAnswerer dlg;
        // The failure may be shown as a message box or as an exception form, and the test accepts
        // either. What counts is the sum: two notices, one per list.
        dlg.answerEvery(QStringLiteral("The data folder cannot be read"), QStringLiteral("OK"));
        QStringList exceptionDialogs;
        TModalRunnerScope runner([&](TFormVx& f) { CloseForm(f, exceptionDialogs); });
        TfAwbSezn w;
        QCOMPARE(dlg.shown().size() + exceptionDialogs.size(), 2); // each list's failure, once
        QVERIFY(w.mdAWB->active() && w.mdAWB->isEmpty());
        QVERIFY(w.mdFBL->active() && w.mdFBL->isEmpty());
        // Once the folder can be read again, loading the list a second time fills the same window,
        // so the earlier failure has left nothing behind that blocks it.
        files.listFails = false;
        w.LoadFblList();
        QCOMPARE(Column(*w.mdFBL, "blno"), QStringList{"B-1"});
    }

    void mainBlockGoesOnWhenAListFails()
    {
        ProgramFolderFixture folder;
        FaultyFiles files;
        files.listFails = true;
        QStringList shown;
        TModalRunnerScope runner([&](TFormVx& f) { CloseForm(f, shown); });
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("The data folder cannot be read"), QStringLiteral("OK"));
        TMainBlockOptions options;
        options.ProgramFolder = folder.path();
        bool loopRan = false;
        // The window is created inside RunMainBlock, and this callback is the only way to reach
        // it. The timer with zero delay fires once the event loop runs, so loopRan proves that
        // start-up went on to the loop after both lists had failed. Using the window as context
        // drops the timer if the window is destroyed first.
        options.OnMainWindow = [&](TfAwbSezn& w) {
            QTimer::singleShot(0, &w, [&] {
                loopRan = w.isVisible() && !ApplicationObject::instance()->terminated();
                // Closing the window ends the loop. Without this click RunMainBlock would not
                // return.
                w.Button1->click();
            });
        };
        QCOMPARE(RunMainBlock(*ApplicationObject::instance(), options), 0);
        QVERIFY(loopRan);
        QCOMPARE(dlg.shown().size() + shown.size(), 2);
    }

    void progressWindowShowsAndHoldsBackClicks()
    {
        Env env;
        // A hundred documents named awb000.kvf to awb099.kvf; together with the delay below the
        // loading lasts long enough for a progress window to be worth showing.
        for (int i = 0; i < 100; ++i)
            env.write(
                QStringLiteral("awb%1.kvf").arg(i, 3, 10, QLatin1Char('0')), AwbDoc(QString::number(i)));
        // Stands for any other window of the program. Clicks on it must not get through while the
        // lists are loading.
        QPushButton other(QStringLiteral("another window"));
        int otherClicks = 0;
        connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        FaultyFiles files;
        int loads = 0;
        bool seenWindow = false;
        QString caption, header;
        int paints = 0;
        // An event filter on the application sees the events of every widget. This one counts
        // paint events of widgets that belong to a progress window, and returns false so that the
        // events are delivered as usual. The count shows that the window was really drawn and did
        // not just exist.
        struct PaintCounter : QObject {
            int* count;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    if (auto* w = qobject_cast<QWidget*>(o);
                        w && qobject_cast<TfProgressBarFormVx*>(w->window()))
                        ++*count;
                return false;
            }
        } counter;
        counter.count = &paints;
        qApp->installEventFilter(&counter);
        // Called at the start of each file's loading, so this code looks at the program from
        // inside the loading loop.
        files.onLoad = [&](const QString&) {
            ++loads;
            QThread::msleep(25); // 100 files x 25 ms: the loop is estimated at 2.5 s
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* bar = qobject_cast<TfProgressBarFormVx*>(top); bar && bar->isVisible()) {
                    // When the window is first seen, at most three files may have been started. It
                    // has to appear from an early estimate of the total time, not after the
                    // waiting is nearly over.
                    if (!seenWindow)
                        QVERIFY(loads <= 3);
                    seenWindow = true;
                    caption = bar->windowTitle();
                }
            // In the middle of the loading a press and a release are queued for the other button.
            // A loop that let input through would deliver them and count a click. The event queue
            // takes ownership of posted events, so they are created with new and not deleted here.
            if (loads == 20) {
                const QPoint c = other.rect().center();
                QCoreApplication::postEvent(&other,
                    new QMouseEvent(QEvent::MouseButtonPress, c, other.mapToGlobal(c), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(&other,
                    new QMouseEvent(QEvent::MouseButtonRelease, c, other.mapToGlobal(c), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier));
            }
        };
        TfAwbSezn w;
        // The whole loading ran inside the constructor, so the counting ends here.
        qApp->removeEventFilter(&counter);
        // Gives a click that was merely held back the chance to arrive. The count must be zero
        // even after this, so clicks made during the loading are dropped and not delivered late.
        QCoreApplication::processEvents();
        QVERIFY(seenWindow);
        QCOMPARE(caption, QStringLiteral("Loading AWB Data"));
        QVERIFY(paints > 0);
        QCOMPARE(otherClicks, 0);
        QCOMPARE(w.mdAWB->recordCount(), 100);
    }

    void shortLoadingShowsNoProgressWindow()
    {
        Env env;
        for (int i = 0; i < 20; ++i)
            env.write(QStringLiteral("awb%1.kvf").arg(i), AwbDoc(QString::number(i)));
        FaultyFiles files;
        bool seenWindow = false;
        // Looks for the window at each of the twenty loads. The flag stays true once set, so a
        // window that had gone again before the end would still be remembered.
        files.onLoad = [&](const QString&) {
            for (QWidget* top : QApplication::topLevelWidgets())
                seenWindow = seenWindow || (qobject_cast<TfProgressBarFormVx*>(top) && top->isVisible());
        };
        TfAwbSezn w;
        QVERIFY(!seenWindow);
        QCOMPARE(w.mdAWB->recordCount(), 20);
    }

    // ---- the remembered page ----

    void activePageIsRestoredAndStored()
    {
        Env env("[setApp]\r\nActivePageIndex=1\r\n");
        {
            // The first window lives in a block of its own and is destroyed before the second is
            // built, so the second can only know the page from the settings.
            TfAwbSezn w;
            QCOMPARE(w.PageControl1->currentIndex(), 1);
            w.PageControl1->setCurrentIndex(0);
            w.show();
            w.close();
        }
        // The default of -1 tells a missing entry from a stored page 0.
        QCOMPARE(Tab->IniApp().readInteger("setApp", "ActivePageIndex", -1), 0);
        TfAwbSezn w;
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        w.PageControl1->setCurrentIndex(1);
        w.show();
        w.Button1->click();
        // The second round closes by the button and reads the raw settings file, so both the way
        // out and the place of storage differ from the first round.
        QVERIFY(env.folder.iniText().contains("ActivePageIndex=1"));
    }

    void failedWriteOnCloseIsShownAndTheWindowCloses()
    {
        Env env;
        TfAwbSezn w;
        // The window is shown before the settings file's place is blocked, so the failure falls on
        // the closing and not on the start.
        w.show();
        // The settings file's place is taken by a folder: the write fails, whoever we are.
        QVERIFY(QDir().mkpath(env.folder.ini()));
        DialogAnswerer dlg;
        // The message is recognised by the path it has to contain, so this also checks that the
        // user is told which file could not be written.
        dlg.answer(env.folder.ini(), QStringLiteral("OK"));
        QImage icon;
        dlg.onShow([&](const DialogInfo& info) { icon = IconOf(info); });
        w.Button1->click();
        QVERIFY(dlg.done());
        QCOMPARE(icon, SystemIcon(icWarning));
        QVERIFY(!w.isVisible());
    }

    // ---- editing ----

    void editOpensTheDocumentAndWritesItBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("how"); // 0 navigator, 1 double-click
        QTest::newRow("AWB navigator") << int(Awb) << 0;
        QTest::newRow("AWB double-click") << int(Awb) << 1;
        QTest::newRow("FBL navigator") << int(Fbl) << 0;
        QTest::newRow("FBL double-click") << int(Fbl) << 1;
    }
    void editOpensTheDocumentAndWritesItBack()
    {
        QFETCH(int, kind);
        QFETCH(int, how);
        const KindInfo k = Info(DocKind(kind));
        Env env("[setApp]\r\nagent_company=Kavrel Logistika s.r.o.\r\n");
        env.write(k.fileName(1), k.doc(QStringLiteral("first")));
        env.write(k.fileName(2), k.doc(QStringLiteral("second")));
        TfAwbSezn w;
        // Works because the enum values equal the page numbers: Awb is 0 and Fbl is 1.
        w.PageControl1->setCurrentIndex(kind);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MemTable* list = k.list(w);
        // Moves to the second of two documents, so an action that always took the first row would
        // be noticed.
        list->last();
        FormDriver forms{TypeAndSave(k.key, QStringLiteral("Žluťoučký-2"))};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        if (how == 0) {
            ClickButton(k.nav(w), nbEdit);
        } else {
            TDBGridVx* grid = k.grid(w);
            // Row 1 and column 1, counted from zero: the second document, the row that is already
            // current. visualRect() gives viewport coordinates, so the double-click goes to the
            // viewport and not to the grid itself.
            const QRect cell = grid->visualRect(grid->Model()->index(1, 1));
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QCOMPARE(forms.seen, QStringList{"second"});
        QCOMPARE(Current(*list, k.key), QStringLiteral("Žluťoučký-2"));
        // The record keeps its file name, although the key inside the document has changed.
        QCOMPARE(Current(*list, "soubor"), k.fileName(2));
        QCOMPARE(list->state(), dsBrowse);
        QCOMPARE(list->recordCount(), 2);
        // The file holds the new text; the company always comes from the settings.
        MemTable back(kind == Awb ? AwbMasterFieldDefs() : FblMasterFieldDefs());
        back.open();
        const QString text = LoadTextFile(env.data() + k.fileName(2));
        if (kind == Awb)
            ReadAwbDocument(text, back, true, nullptr, nullptr, nullptr);
        else
            ReadFblDocument(text, back);
        QCOMPARE(back.fieldByName(k.key)->asString(), QStringLiteral("Žluťoučký-2"));
        // A field that was not typed into must come back into the row unchanged.
        QCOMPARE(Current(*list, kind == Awb ? "NameShipper" : "Consignor_1"),
            kind == Awb ? QStringLiteral("Pražská strojírna a.s.")
                        : QStringLiteral("Šumavské sklárny s.r.o."));
    }

    void cancelledEditChangesNothing_data() { kindData(); }
    void cancelledEditChangesNothing()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("first")));
        const QByteArray before = env.bytes(k.fileName(1));
        TfAwbSezn w;
        // Types into the first field and posts it, then returns false, so the form is cancelled
        // with a change pending. That makes "Save changes" appear, and it is answered with "No".
        FormDriver forms{[](TFormVx&, MemTable& md1) {
            md1.edit();
            md1.fieldByName(md1.field(0)->fieldName())->setAsString(QStringLiteral("typed"));
            md1.post();
            return false;
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        ClickButton(k.nav(w), nbEdit);
        QCOMPARE(forms.shown, 1);
        // Compared byte by byte, so even rewriting the same values in another layout would count
        // as a change.
        QCOMPARE(env.bytes(k.fileName(1)), before);
        QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("first"));
    }

    void vanishedFileOpensAsNewAndIsSavedUnderItsName_data() { kindData(); }
    void vanishedFileOpensAsNewAndIsSavedUnderItsName()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env("[setApp]\r\nagent_company=Kavrel Logistika s.r.o.\r\nagent_adr1=Na Příkopě 12\r\n");
        env.write(k.fileName(7), k.doc(QStringLiteral("gone")));
        TfAwbSezn w;
        // Removed only after the list has been loaded: the row is still there, its file is not.
        QVERIFY(QFile::remove(env.data() + k.fileName(7)));
        QString agentName, agentStreet;
        // Reads the agent fields before typing. They must be filled from the settings, as for a
        // new document, and not from the lost file.
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            agentName = md1.fieldByName(kind == Awb ? "NameIssuing" : "Agent_name")->asString();
            agentStreet = md1.fieldByName(kind == Awb ? "StreetIssuing" : "Agent_adr1")->asString();
            return TypeAndSave(k.key, QStringLiteral("again"))(form, md1);
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answer(
            QStringLiteral("File ") + env.data() + k.fileName(7) + QStringLiteral(" no longer exists."),
            QStringLiteral("OK"));
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(k.nav(w), nbEdit);
        QVERIFY(dlg.done()); // the clerk was told before the form opened
        QCOMPARE(forms.seen, QStringList{QString()}); // a new document
        QCOMPARE(agentName, QStringLiteral("Kavrel Logistika s.r.o."));
        QCOMPARE(agentStreet, QStringLiteral("Na Příkopě 12"));
        QVERIFY(QFileInfo::exists(env.data() + k.fileName(7)));
        // The document returns under the name its row already has. A second file with a name made
        // from the clock would appear in this list.
        QCOMPARE(env.files(), QStringList{k.fileName(7)});
        QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("again"));
    }

    void failedSaveOpensTheTypedDocumentAgain_data() { kindData(); }
    void failedSaveOpensTheTypedDocumentAgain()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("on disk")));
        const QByteArray before = env.bytes(k.fileName(1));
        TfAwbSezn w;
        FaultyFiles files;
        files.unwritable.insert(k.fileName(1));
        // Exactly one failure: the first save throws and the second goes through.
        files.saveFailuresLeft = 1;
        QList<bool> changed;
        int round = 0;
        // The first opening types and saves; the second, after the failure, only confirms what
        // came back. The file check sits in a lambda that is called on the spot, because QCOMPARE
        // leaves its function with a plain return, which a step that has to return a bool would
        // not compile with.
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            changed.append(ZmenaOf(form));
            if (round++ == 0)
                return TypeAndSave(k.key, QStringLiteral("typed by the clerk"))(form, md1);
            // The first save failed: the file is as it was, the typed text is here again.
            [&] { QCOMPARE(env.bytes(k.fileName(1)), before); }();
            return true;
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        dlg.answer(QStringLiteral("Unable to save file. Please check that the filename ") + env.data()
                + k.fileName(1),
            QStringLiteral("OK"));
        QImage icon;
        dlg.onShow([&](const DialogInfo& info) {
            if (info.text.startsWith(QStringLiteral("Unable to save")))
                icon = IconOf(info);
        });
        ClickButton(k.nav(w), nbEdit);
        QVERIFY(dlg.done());
        QCOMPARE(icon, SystemIcon(icInformation));
        // The form is opened twice: with the file's text, and then with the typed text and not the
        // file's again.
        QCOMPARE(forms.seen, (QStringList{"on disk", "typed by the clerk"}));
        // The text that comes back counts as changed from the start. Otherwise the second form
        // could be closed without the question about saving.
        QCOMPARE(changed, (QList<bool>{false, true}));
        QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("typed by the clerk"));
        QVERIFY(env.bytes(k.fileName(1)) != before);
    }

    void failedSaveGivenUpLeavesFileAndRow()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("on disk")));
        const QByteArray before = env.bytes(QStringLiteral("awb1.kvf"));
        TfAwbSezn w;
        FaultyFiles files;
        // The failure counter keeps its -1, so each save of this file fails until the user gives
        // up.
        files.unwritable.insert(QStringLiteral("awb1.kvf"));
        int round = 0;
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            if (round++ == 0)
                return TypeAndSave("Identification", QStringLiteral("typed"))(form, md1);
            return false;
        }};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        // The form asks before it saves: yes the first time, no once the save has failed.
        dlg.answer(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        // The single answer above is used up by the first question; this one covers the questions
        // after it.
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        dlg.answer(QStringLiteral("Unable to save file"), QStringLiteral("OK"));
        ClickButton(w.DBNavigatorVx1, nbEdit);
        QVERIFY(dlg.done());
        QCOMPARE(forms.shown, 2);
        QCOMPARE(env.bytes(QStringLiteral("awb1.kvf")), before);
        // The row must show what is on disk. The typed value was never written, so it must not
        // stay in the list either.
        QCOMPARE(Current(*w.mdAWB, "Identification"), QStringLiteral("on disk"));
        QCOMPARE(w.mdAWB->state(), dsBrowse);
    }

    void fileThatCannotBeOpenedIsShownWithoutAForm()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("locked")));
        TfAwbSezn w;
        // Created after the window, so the document is listed properly and the failure comes only
        // when it is opened for editing.
        FaultyFiles files;
        files.unreadable.insert(QStringLiteral("awb1.kvf"));
        FormDriver forms{[](TFormVx&, MemTable&) { return true; }};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        QStringList reports;
        // This runner counts document forms into forms.shown itself and hands any other form to
        // CloseForm. A report of a program fault would therefore appear in `reports` under its
        // class name.
        TModalRunnerScope reportRunner([&](TFormVx& f) {
            if (MasterOf(f)) {
                ++forms.shown;
                f.Cancel();
                return;
            }
            CloseForm(f, reports);
        });
        // A plain message naming the file, as at start-up: not the report of a program fault.
        dlg.answer(QStringLiteral("Error loading file %1awb1.kvf. File may be corrupted.").arg(env.data()),
            QStringLiteral("OK"));
        ClickButton(w.DBNavigatorVx1, nbEdit);
        QVERIFY(dlg.done());
        QCOMPARE(forms.shown, 0);
        QCOMPARE(reports, QStringList{});
        QCOMPARE(w.mdAWB->recordCount(), 1);
    }

    // A listed document whose values do not read (a date with month 13): a plain message that
    // names the file and the field, no form and no report of a program fault.
    void damagedValueIsNamedWithItsFile()
    {
        Env env;
        QString text = AwbDoc(QStringLiteral("damaged"));
        // The text is put in just before the first tab and brings a tab of its own, so the new
        // field stands right behind the tag that opens the document and the old fields follow
        // unchanged.
        const int tab = text.indexOf(QLatin1Char('\t'));
        text.insert(tab, QStringLiteral("\tAgentDate=011320241200"));
        env.write(QStringLiteral("awb1.kvf"), text);
        TfAwbSezn w;
        // The list is built although the date does not read. The value is met only when the
        // document is opened in full.
        QCOMPARE(w.mdAWB->recordCount(), 1);
        int shown = 0;
        QStringList reports;
        TModalRunnerScope runner([&](TFormVx& f) {
            if (MasterOf(f)) {
                ++shown;
                f.Cancel();
                return;
            }
            CloseForm(f, reports);
        });
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Error loading file %1awb1.kvf. File may be corrupted.").arg(env.data()),
            QStringLiteral("OK"));
        ClickButton(w.DBNavigatorVx1, nbEdit);
        QVERIFY(dlg.done());
        QVERIFY2(dlg.last().text.contains(QStringLiteral("Field: AgentDate")), qPrintable(dlg.last().text));
        QCOMPARE(shown, 0);
        QCOMPARE(reports, QStringList{});
    }

    // Two clerks on one document: the file changed or vanished while the form was open. The
    // clerk is asked; "No" opens the form again on the typed text and leaves the file alone.
    void documentChangedElsewhereIsNotReplacedSilently_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("overwrite");
        // Two kinds, two events and two answers give eight rows, with names such as "AWB deleted,
        // keep open".
        for (int kind : {int(Awb), int(Fbl)})
            for (bool deleted : {false, true})
                for (bool overwrite : {false, true})
                    QTest::addRow("%s %s, %s", kind == Awb ? "AWB" : "FBL", deleted ? "deleted" : "changed",
                        overwrite ? "overwrite" : "keep open")
                        << kind << deleted << overwrite;
    }
    void documentChangedElsewhereIsNotReplacedSilently()
    {
        QFETCH(int, kind);
        QFETCH(bool, deleted);
        QFETCH(bool, overwrite);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        const QString name = k.fileName(1);
        env.write(name, k.doc(QStringLiteral("first")));
        TfAwbSezn w;
        QByteArray other;
        int round = 0;
        QStringList typedSeen;
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            if (round++ == 0) {
                // The other clerk saves (or deletes) the document while this form is open.
                if (deleted)
                    QFile::remove(env.data() + name);
                else
                    env.write(name, k.doc(QStringLiteral("by clerk 2")));
                // Kept to show later that the refused save left the other version byte for byte.
                // For a deleted file this is an empty array, so that case is checked by the file's
                // existence.
                other = env.bytes(name);
                return TypeAndSave(k.key, QStringLiteral("by clerk 1"))(form, md1);
            }
            typedSeen.append(md1.fieldByName(k.key)->asString());
            return false; // the clerk gives up: the other clerk's version stays
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        // The answers are told apart by their texts and not by the order in which they are
        // registered: the question about saving comes first, and the one about the other
        // workstation follows when the save compares the file with what was opened.
        dlg.answer(QStringLiteral("File ") + env.data() + name
                + (deleted ? QStringLiteral(" was deleted at another workstation")
                           : QStringLiteral(" was changed at another workstation")),
            overwrite ? QStringLiteral("&Yes") : QStringLiteral("&No"));
        dlg.answer(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        ClickButton(k.nav(w), nbEdit);
        QVERIFY(dlg.done());
        const QString onDisk = LoadTextFile(env.data() + name);
        if (overwrite) {
            // With "Yes" the save goes through at once, so the form is not opened a second time.
            QCOMPARE(forms.shown, 1);
            QVERIFY(onDisk.contains(QStringLiteral("by clerk 1")));
            QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("by clerk 1"));
        } else {
            QCOMPARE(typedSeen, QStringList{"by clerk 1"}); // the typed text came back
            // After "No" a file deleted elsewhere must stay deleted; saving must not bring it back
            // unasked.
            QCOMPARE(QFileInfo::exists(env.data() + name), !deleted);
            if (!deleted)
                QCOMPARE(env.bytes(name), other);
            QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("first"));
        }
    }

    // A document that cannot be read any more when the clerk saves (another program holds it,
    // its permissions were taken away): what it holds is unknown, so it is not replaced without
    // the clerk's word. "No" opens the form again on the typed text and leaves the file alone.
    void documentThatBecameUnreadableIsNotReplacedSilently_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("overwrite");
        for (int kind : {int(Awb), int(Fbl)})
            for (bool overwrite : {false, true})
                QTest::addRow("%s, %s", kind == Awb ? "AWB" : "FBL", overwrite ? "overwrite" : "keep open")
                    << kind << overwrite;
    }
    void documentThatBecameUnreadableIsNotReplacedSilently()
    {
        QFETCH(int, kind);
        QFETCH(bool, overwrite);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        const QString name = k.fileName(1);
        env.write(name, k.doc(QStringLiteral("first")));
        const QByteArray before = env.bytes(name);
        TfAwbSezn w;
        FaultyFiles files;
        int round = 0;
        QStringList typedSeen;
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            if (round++ == 0) {
                // The file becomes unreadable only now, while the form is open. The load for
                // opening it has already succeeded, so it is the check before the save that fails.
                files.unreadable.insert(name);
                return TypeAndSave(k.key, QStringLiteral("by clerk 1"))(form, md1);
            }
            typedSeen.append(md1.fieldByName(k.key)->asString());
            return false;
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("File ") + env.data() + name + QStringLiteral(" cannot be read now"),
            overwrite ? QStringLiteral("&Yes") : QStringLiteral("&No"));
        dlg.answer(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        ClickButton(k.nav(w), nbEdit);
        QVERIFY(dlg.done());
        // The question has to pass on the reason given by the failed read, so that the user can
        // judge whether to overwrite.
        for (const DialogInfo& info : dlg.shown())
            if (info.text.contains(QStringLiteral("cannot be read now")))
                QVERIFY2(info.text.contains(QStringLiteral("Permission denied")), qPrintable(info.text));
        if (overwrite) {
            QCOMPARE(forms.shown, 1);
            // Read directly from the disk, past FaultyFiles, which still lists the file as
            // unreadable.
            QVERIFY(LoadTextFile(env.data() + name).contains(QStringLiteral("by clerk 1")));
            QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("by clerk 1"));
        } else {
            QCOMPARE(typedSeen, QStringList{"by clerk 1"});
            QCOMPARE(env.bytes(name), before);
            QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("first"));
        }
    }

    // What a form remembers ("FS.ini") is written after the document: a form-state file that
    // cannot be written (or would block) holds no document back, whether the document is
    // edited, new or a copy.
    void documentIsWrittenBeforeTheFormState_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("action"); // 0 edit, 1 new, 2 copy
        for (int kind : {int(Awb), int(Fbl)})
            for (int action : {0, 1, 2})
                QTest::addRow("%s %s", kind == Awb ? "AWB" : "FBL",
                    action == 0       ? "edited"
                        : action == 1 ? "new"
                                      : "copied")
                    << kind << action;
    }
    void documentIsWrittenBeforeTheFormState()
    {
        QFETCH(int, kind);
        QFETCH(int, action);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("first")));
        TfAwbSezn w;
        // New names are made from the clock: this moment gives "240309_080000" in the form year,
        // month, day, underscore, hour, minute, second.
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        // The file the action should write: the existing one for an edit, otherwise a name from
        // the clock with the prefix for new or for copied documents. For a new bill that is
        // "Fbl240309_080000.kvf", for a copied one "fbl240309_080000.kvf".
        const QString saved = action == 0 ? k.fileName(1)
            : action == 1                 ? k.newPrefix + QStringLiteral("240309_080000.kvf")
                                          : k.copyPrefix + QStringLiteral("240309_080000.kvf");
        QStringList stateWrites;
        QString documentThen;
        // The hook is called before a settings file is replaced. For the form-state file it reads
        // the document as it is at that instant and then throws, which makes the write fail.
        // Reading first is what proves the order: with the form state written first, the typed
        // text would not be in the document yet. The returned object must stay alive, since it
        // keeps the hook installed.
        const auto stop = InstallForScope(IniFile::setBeforeReplace, [&](const QString& file) {
            if (QFileInfo(file).fileName() != QLatin1String("FS.ini"))
                return;
            stateWrites.append(file);
            documentThen = LoadTextFile(env.data() + saved);
            throw EInOutError(QStringLiteral("Unable to write to FS.ini"));
        });
        FormDriver forms{TypeAndSave(k.key, QStringLiteral("typed"))};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        if (action == 0) {
            ClickButton(k.nav(w), nbEdit);
        } else if (action == 1) {
            ClickButton(k.nav(w), nbInsert);
        } else {
            ShowPageOf(k.copy(w));
            QTest::mouseClick(k.copy(w), Qt::LeftButton);
        }
        QVERIFY(dlg.done());
        QCOMPARE(forms.shown, 1);
        // Exactly one attempt: the write that fails is neither skipped nor repeated.
        QCOMPARE(stateWrites.size(), 1);
        QVERIFY2(documentThen.contains(k.key + QStringLiteral("=typed")), qPrintable(documentThen));
        QVERIFY(LoadTextFile(env.data() + saved).contains(k.key + QStringLiteral("=typed")));
        QCOMPARE(Current(*k.list(w), "soubor"), saved);
        QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("typed"));
    }

    // A form-state file that cannot be read (a folder in its place): the form opens without what
    // it would remember, and the document is saved; no report of a program fault.
    void unreadableFormStateFileHoldsNoDocumentBack_data() { kindData(); }
    void unreadableFormStateFileHoldsNoDocumentBack()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("first")));
        // Prepared before the window is built, so neither the window nor the form finds a readable
        // state file at any time.
        QVERIFY(QDir().mkpath(Tab->FormStateFile()));
        TfAwbSezn w;
        QStringList reports;
        int forms = 0;
        // A runner of its own instead of FormDriver, because FormDriver would quietly cancel a
        // report form, and this test has to know about it.
        TModalRunnerScope runner([&](TFormVx& f) {
            MemTable* md1 = MasterOf(f);
            if (!md1) {
                CloseForm(f, reports);
                return;
            }
            ++forms;
            TypeAndSave(k.key, QStringLiteral("typed"))(f, *md1);
            f.Confirm();
        });
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(k.nav(w), nbEdit);
        QVERIFY(dlg.done());
        QCOMPARE(reports, QStringList{});
        QCOMPARE(forms, 1);
        QVERIFY(LoadTextFile(env.data() + k.fileName(1)).contains(k.key + QStringLiteral("=typed")));
        QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("typed"));
    }

    // One clerk: a save that finds the file as it was opened asks nothing more.
    void unchangedFileIsSavedWithoutAQuestion()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("first")));
        TfAwbSezn w;
        FormDriver forms{TypeAndSave("Identification", QStringLiteral("second"))};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        // Only the ordinary question about saving has an answer. A question about a change made
        // elsewhere would not be covered by it.
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(w.DBNavigatorVx1, nbEdit);
        QVERIFY(dlg.done());
        QVERIFY(LoadTextFile(env.data() + "awb1.kvf").contains(QStringLiteral("Identification=second")));
    }

    void longFileNamesAreKeptWhole()
    {
        Env env;
        // 3 + 180 + 4 = 187 characters, still below the 255 bytes that common Linux file systems
        // allow for a name. The cut name is its first 100 characters, which no step may use as a
        // file name.
        const QString name = QStringLiteral("awb") + QString(180, QLatin1Char('x')) + QStringLiteral(".kvf");
        const QString cut = name.left(100);
        env.write(name, AwbDoc(QStringLiteral("long")));
        TfAwbSezn w;
        QCOMPARE(Current(*w.mdAWB, "soubor"), name);
        FormDriver forms{TypeAndSave("Identification", QStringLiteral("longer"))};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(w.DBNavigatorVx1, nbEdit);
        QCOMPARE(forms.seen, QStringList{"long"});
        QCOMPARE(env.files(), QStringList{name});
        QVERIFY(!QFileInfo::exists(env.data() + cut));
        QVERIFY(LoadTextFile(env.data() + name).contains(QStringLiteral("Identification=longer")));
    }

    // A name that is not UTF-8 (a byte of another code page) is the file's own: listed, opened,
    // saved and deleted by its bytes, never confused with the name Qt would read it as.
    void namesThatAreNotUtf8AreTheirFilesOwn_data() { kindData(); }
    void namesThatAreNotUtf8AreTheirFilesOwn()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        const QByteArray folder = QFile::encodeName(env.data());
        // The byte E9 followed by a dot is not valid UTF-8. Decoders replace it by the character
        // U+FFFD, whose own UTF-8 bytes are used in the second name. Both files would thus read as
        // the same QString, and a program that goes by the decoded name would mix them up. The dot
        // also ends the hexadecimal escape, which a following hex digit would prolong.
        const QByteArray raw = folder + k.copyPrefix.toLatin1() + "_caf\xE9.kvf";
        const QByteArray alike = folder + k.copyPrefix.toLatin1() + "_caf\xEF\xBF\xBD.kvf"; // "\uFFFD"
        // Uses the system calls because QFile takes its name as a QString, which cannot carry the
        // raw byte. O_EXCL makes the call fail if the name is already taken. The close comes first
        // in the last condition, so it is carried out whether or not the write succeeded.
        auto writeFile = [](const QByteArray& path, const QString& text) {
            const QByteArray bytes = text.toUtf8();
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const bool written
                = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
            return ::close(fd) == 0 && written;
        };
        // Gives the word "gone" for a file that cannot be opened, so that a missing file is not
        // mistaken for an empty one. The handle is closed by QFile.
        auto readFile = [](const QByteArray& path) {
            QFile f;
            const int fd = ::open(path.constData(), O_RDONLY);
            return fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
                ? f.readAll()
                : QByteArray("gone");
        };
        // The signature in front marks the text as UTF-8, so the accents do not depend on the code
        // page in use.
        QVERIFY(writeFile(raw, "\xEF\xBB\xBF" + k.doc(QStringLiteral("raw"))));
        QVERIFY(writeFile(alike, "\xEF\xBB\xBF" + k.doc(QStringLiteral("alike"))));
        const QByteArray alikeBytes = readFile(alike);
        TfAwbSezn w;
        MemTable* list = k.list(w);
        QCOMPARE(list->recordCount(), 2);
        // The row is found by its key, since the two names look alike and their order in the list
        // is not what is tested. The list then stands on the file with the raw byte.
        QVERIFY(list->locate(k.key, Value(QStringLiteral("raw"))));
        FormDriver forms{TypeAndSave(k.key, QStringLiteral("raw-2"))};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(k.nav(w), nbEdit);
        QCOMPARE(forms.seen, QStringList{"raw"});
        QVERIFY(DecodeText(readFile(raw)).contains(QStringLiteral("=raw-2")));
        QCOMPARE(readFile(alike), alikeBytes);
        // The key has changed with the edit, so the row is looked up again by its new value before
        // it is deleted. Deleting the wrong one of the pair would show in the checks that follow.
        QVERIFY(list->locate(k.key, Value(QStringLiteral("raw-2"))));
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&Yes"));
        ClickButton(k.nav(w), nbDelete);
        QVERIFY(dlg.done());
        struct stat st;
        // Asks the system for the exact bytes of the name; -1 means that nothing is left there.
        QCOMPARE(::lstat(raw.constData(), &st), -1);
        QCOMPARE(readFile(alike), alikeBytes);
        QCOMPARE(Column(*list, k.key), QStringList{"alike"});
    }

    // ---- new documents ----

    void newDocumentIsPrefilledAndNamedAfterTheClose_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("zipFirst");
        // A waybill keeps ZIP code and city in separate fields, so their order has no effect on it
        // and one row is enough. A bill joins them, so both orders are tried.
        QTest::newRow("AWB") << int(Awb) << true;
        QTest::newRow("FBL, ZIP code first") << int(Fbl) << true;
        QTest::newRow("FBL, city first") << int(Fbl) << false;
    }
    void newDocumentIsPrefilledAndNamedAfterTheClose()
    {
        QFETCH(int, kind);
        QFETCH(bool, zipFirst);
        const KindInfo k = Info(DocKind(kind));
        Env env(QByteArray(
                    "[setApp]\r\nagent_company=Kavrel Logistika s.r.o.\r\nagent_adr1=Na Příkopě 12\r\n"
                    "agent_adr2=110 00\r\nagent_adr3=Praha 1\r\nagent_adr4=Czech Republic\r\nZipCodeFirst=")
            + (zipFirst ? "1" : "0") + "\r\n");
        TfAwbSezn w;
        // The time at which the form opens. The step moves the clock on to 23:59:58 before it
        // closes the form, so the two possible names differ.
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)));
        QMap<QString, QString> values;
        QMap<QString, bool> flags;
        FormDriver forms{[&](TFormVx&, MemTable& md1) {
            // All fields are copied while the form has just opened, before anything is typed, so
            // the map holds the values the program filled in by itself.
            for (const auto& f : md1.fields())
                values.insert(f->fieldName(), f->asString());
            // Whether a field is null cannot be told from its text, so it is recorded separately
            // for the two flags of a waybill.
            if (kind == Awb)
                for (const char* f : {"Lock", "UseAsAgreed"})
                    flags.insert(QLatin1String(f), md1.fieldByName(QLatin1String(f))->isNull());
            md1.edit();
            md1.fieldByName(k.key)->setAsString(QStringLiteral("NEW-1"));
            md1.post();
            // The name comes from the time the form closes.
            clock.set(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 58)));
            return true;
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(k.nav(w), nbInsert);
        // Made from the closing time: "240309_235958" and not "240309_070503".
        const QString name = k.newPrefix + QStringLiteral("240309_235958.kvf");
        QCOMPARE(env.files(), QStringList{name});
        QCOMPARE(Column(*k.list(w), "soubor"), QStringList{name});
        QCOMPARE(Current(*k.list(w), k.key), QStringLiteral("NEW-1"));
        QVERIFY(k.copy(w)->isEnabled());
        if (kind == Awb) {
            // Each line of the agent's address appears twice in a waybill, under "Issuing" and
            // under "IssuedBy", and both have to be filled from the same setting.
            QCOMPARE(values["NameIssuing"], QStringLiteral("Kavrel Logistika s.r.o."));
            QCOMPARE(values["NameIssuedBy"], QStringLiteral("Kavrel Logistika s.r.o."));
            QCOMPARE(values["StreetIssuing"], QStringLiteral("Na Příkopě 12"));
            QCOMPARE(values["StreetIssuedBy"], QStringLiteral("Na Příkopě 12"));
            QCOMPARE(values["ZIPIssuing"], QStringLiteral("110 00"));
            QCOMPARE(values["ZIPIssuedBy"], QStringLiteral("110 00"));
            QCOMPARE(values["CityIssuing"], QStringLiteral("Praha 1"));
            QCOMPARE(values["CityIssuedBy"], QStringLiteral("Praha 1"));
            QCOMPARE(values["CountryIssuing"], QStringLiteral("Czech Republic"));
            QCOMPARE(values["CountryIssuedBy"], QStringLiteral("Czech Republic"));
            QCOMPARE(values["Lock"], QStringLiteral("False"));
            // False here means "not null": the flags of a new document have a definite value.
            QCOMPARE(flags["Lock"], false);
            QCOMPARE(flags["UseAsAgreed"], false);
        } else {
            QCOMPARE(values["Agent_name"], QStringLiteral("Kavrel Logistika s.r.o."));
            QCOMPARE(values["Agent_adr1"], QStringLiteral("Na Příkopě 12"));
            // ZIP code and city share one line of a bill: "110 00" and "Praha 1" become "110 00
            // Praha 1", or "Praha 1 110 00" when the city comes first. The country therefore moves
            // up from the fourth address setting to the third line.
            QCOMPARE(values["Agent_adr2"],
                zipFirst ? QStringLiteral("110 00 Praha 1") : QStringLiteral("Praha 1 110 00"));
            QCOMPARE(values["Agent_adr3"], QStringLiteral("Czech Republic"));
            QCOMPARE(values["Insurance"], QStringLiteral("0"));
        }
    }

    void cancelledNewDocumentLeavesNothing_data() { kindData(); }
    void cancelledNewDocumentLeavesNothing()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        TfAwbSezn w;
        FormDriver forms{[](TFormVx&, MemTable&) { return false; }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        ClickButton(k.nav(w), nbInsert);
        QCOMPARE(forms.shown, 1);
        // No file at all, not even an empty one: a name must not be reserved before the user
        // decides to save.
        QVERIFY(env.files().isEmpty());
        QVERIFY(k.list(w)->isEmpty());
    }

    void newDocumentThatCannotBeWrittenIsKept()
    {
        Env env;
        TfAwbSezn w;
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        FaultyFiles files;
        // Refuses every new file, since the name is made during the save itself.
        files.uncreatable.insert(QStringLiteral("*"));
        int round = 0;
        QStringList seen;
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            seen.append(md1.fieldByName("Identification")->asString());
            if (round++ == 0)
                return TypeAndSave("Identification", QStringLiteral("typed"))(form, md1);
            // The second opening finds the typed text, the obstacle is taken away, and confirming
            // is enough to save it.
            files.uncreatable.clear(); // the clerk freed the folder meanwhile
            return true;
        }};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        dlg.answer(QStringLiteral("Unable to save file. Please check that the filename ") + env.data()
                + QStringLiteral("awb240309_080000.kvf"),
            QStringLiteral("OK"));
        ClickButton(w.DBNavigatorVx1, nbInsert);
        QVERIFY(dlg.done());
        QCOMPARE(seen, (QStringList{"", "typed"}));
        // The single file has the plain name without a number, so the failed attempt left no
        // reserved name behind.
        QCOMPARE(env.files(), QStringList{"awb240309_080000.kvf"});
        QCOMPARE(Current(*w.mdAWB, "Identification"), QStringLiteral("typed"));
    }

    void newNamesNeverTakeAnExistingOne_data()
    {
        // Prefix, names in the folder, names the list still holds, and the name that must result.
        // The clock is the same in all rows, so only the collisions decide about the ending.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("expected");
        const QString t = QStringLiteral("240309_080000");
        QTest::newRow("free") << "awb" << QStringList{} << QStringList{} << "awb" + t + ".kvf";
        QTest::newRow("same second") << "awb" << QStringList{"awb" + t + ".kvf"} << QStringList{}
                                     << "awb" + t + "_2.kvf";
        QTest::newRow("other letter case")
            << "awb" << QStringList{"AWB" + t + ".KVF"} << QStringList{} << "awb" + t + "_2.kvf";
        QTest::newRow("new FBL against a copied one")
            << "Fbl" << QStringList{"fbl" + t + ".kvf"} << QStringList{} << "Fbl" + t + "_2.kvf";
        // The plain name and the one with "_2" are both taken in another letter case, so the
        // search has to go on to "_3".
        QTest::newRow("copied FBL against a new one")
            << "fbl" << QStringList{"Fbl" + t + ".kvf", "Fbl" + t + "_2.kvf"} << QStringList{}
            << "fbl" + t + "_3.kvf";
        // The name is free on disk, but a row still refers to it. Taking it would leave two rows
        // pointing at one file.
        QTest::newRow("a listed file that vanished")
            << "awb" << QStringList{} << QStringList{"Awb" + t + ".kvf"} << "awb" + t + "_2.kvf";
        // The slash at the end tells the test body to create a folder. A folder occupies the name
        // just as a file does.
        QTest::newRow("a folder of that name")
            << "awb" << QStringList{"awb" + t + ".kvf/"} << QStringList{} << "awb" + t + "_2.kvf";
    }
    void newNamesNeverTakeAnExistingOne()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, onDisk);
        QFETCH(QStringList, listed);
        QFETCH(QString, expected);
        Env env;
        for (const QString& n : onDisk) {
            if (n.endsWith(QLatin1Char('/')))
                QDir(env.data()).mkdir(n.chopped(1));
            else
                env.writeBytes(n, "kept\r\n");
        }
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        // Called directly, without a window. Besides finding a free name the function creates the
        // file, as the next check shows, so the name is already taken for whoever asks next.
        const QString name = ReserveDocumentName(env.data(), prefix, listed);
        QCOMPARE(name, expected);
        QVERIFY(QFileInfo(env.data() + name).isFile());
        // Files that were there before must keep their contents; a reservation may not empty them.
        for (const QString& n : onDisk)
            if (!n.endsWith(QLatin1Char('/')))
                QCOMPARE(env.bytes(n), QByteArray("kept\r\n"));
    }

    void documentsOfOneSecondAndABackwardClockKeepTheirFiles()
    {
        Env env;
        TfAwbSezn w;
        FixedClock clock(QDateTime(QDate(2024, 10, 27), QTime(2, 30, 0)));
        int n = 0;
        // The counter numbers the documents in the order of saving, so the contents tell later
        // which save produced which file.
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            return TypeAndSave("Identification", QStringLiteral("doc %1").arg(++n))(form, md1);
        }};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ClickButton(w.DBNavigatorVx1, nbInsert);
        ClickButton(w.DBNavigatorVx1, nbInsert); // the same second
        clock.set(QDateTime(QDate(2024, 10, 27), QTime(3, 10, 0)));
        ClickButton(w.DBNavigatorVx1, nbInsert);
        clock.set(QDateTime(QDate(2024, 10, 27), QTime(2, 30, 0))); // the hour again
        // The copy is made from the first document, but the step types "doc 4" into it, so it can
        // be told from its source.
        w.mdAWB->first();
        QVERIFY(w.SBCopyAwb->isEnabled());
        ShowPageOf(w.SBCopyAwb);
        QTest::mouseClick(w.SBCopyAwb, Qt::LeftButton);
        // The saves at 02:30:00 give the plain name and "_2"; the one at 03:10:00 has a name of
        // its own; the copy, made when the clock is back at 02:30:00, finds two names taken and
        // gets "_3". In this listing the dot sorts before the underscore.
        QCOMPARE(env.files(),
            (QStringList{"awb241027_023000.kvf", "awb241027_023000_2.kvf", "awb241027_023000_3.kvf",
                "awb241027_031000.kvf"}));
        QCOMPARE(w.mdAWB->recordCount(), 4);
        QStringList ids;
        // Cuts out the text between "Identification=" and the next tab. The files come sorted by
        // name, so the fourth document, with "_3", stands before the third, saved at 03:10:00.
        for (const QString& f : env.files())
            ids.append(LoadTextFile(env.data() + f)
                           .section(QStringLiteral("Identification="), 1)
                           .section(QLatin1Char('\t'), 0, 0));
        QCOMPARE(ids, (QStringList{"doc 1", "doc 2", "doc 4", "doc 3"}));
    }

    // ---- copies ----

    void copyOpensTheCopyAndListsIt_data() { kindData(); }
    void copyOpensTheCopyAndListsIt()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("original")));
        const QByteArray original = env.bytes(k.fileName(1));
        TfAwbSezn w;
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        FormDriver forms{TypeAndSave(k.key, QStringLiteral("copy"))};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ShowPageOf(k.copy(w));
        QTest::mouseClick(k.copy(w), Qt::LeftButton);
        const QString copy = k.copyPrefix + QStringLiteral("240309_080000.kvf");
        // The copy's form opens with the contents of the source, and the new key is typed over
        // them.
        QCOMPARE(forms.seen, QStringList{"original"});
        // One new file beside the source, whose bytes stay as they were.
        QCOMPARE(env.files(), (QStringList{k.fileName(1), copy}));
        QCOMPARE(env.bytes(k.fileName(1)), original);
        QCOMPARE(Column(*k.list(w), "soubor"), (QStringList{k.fileName(1), copy}));
        QCOMPARE(Column(*k.list(w), k.key), (QStringList{"original", "copy"}));
        // After the copy the list stands on the new row and not on the source.
        QCOMPARE(Current(*k.list(w), "soubor"), copy);
    }

    void copyNotSavedIsRemoved_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("AWB cancelled") << int(Awb) << false;
        QTest::newRow("FBL cancelled") << int(Fbl) << false;
        QTest::newRow("AWB save failed, then given up") << int(Awb) << true;
        QTest::newRow("FBL save failed, then given up") << int(Fbl) << true;
    }
    void copyNotSavedIsRemoved()
    {
        QFETCH(int, kind);
        QFETCH(bool, saveFails);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("original")));
        TfAwbSezn w;
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        FaultyFiles files;
        const QString copy = k.copyPrefix + QStringLiteral("240309_080000.kvf");
        // Only saving under the copy's name fails; reserving the name is still possible. Giving up
        // must then also remove the reserved file.
        if (saveFails)
            files.unwritable.insert(copy);
        int round = 0;
        FormDriver forms{[&](TFormVx& form, MemTable& md1) {
            // The counter is raised only in the rows where saving fails. There the first opening
            // types and saves, and the second gives up; in the other rows the first opening
            // already cancels.
            if (saveFails && round++ == 0)
                return TypeAndSave(k.key, QStringLiteral("typed"))(form, md1);
            return false;
        }};
        forms.keyField = k.key;
        DialogAnswerer dlg;
        if (saveFails)
            dlg.answer(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        if (saveFails)
            dlg.answer(QStringLiteral("Unable to save file"), QStringLiteral("OK"));
        ShowPageOf(k.copy(w));
        QTest::mouseClick(k.copy(w), Qt::LeftButton);
        QVERIFY(dlg.done());
        QCOMPARE(forms.shown, saveFails ? 2 : 1);
        QCOMPARE(env.files(), QStringList{k.fileName(1)});
        QCOMPARE(Column(*k.list(w), "soubor"), QStringList{k.fileName(1)});
    }

    // While the copy's form is open the folder holds no copy yet: a program ended there
    // leaves no unrequested duplicate behind.
    void copyIsMadeOnlyWhenSaved()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("original")));
        TfAwbSezn w;
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        QStringList whileOpen;
        FormDriver forms{[&](TFormVx&, MemTable&) {
            // Taken inside the step, so it shows the folder at the time the form is open.
            whileOpen = env.files();
            return false;
        }};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&No"));
        ShowPageOf(w.SBCopyAwb);
        QTest::mouseClick(w.SBCopyAwb, Qt::LeftButton);
        QCOMPARE(forms.seen, QStringList{"original"});
        QCOMPARE(whileOpen, QStringList{"awb1.kvf"});
        QCOMPARE(env.files(), QStringList{"awb1.kvf"});
        QCOMPARE(Column(*w.mdAWB, "soubor"), QStringList{"awb1.kvf"});
    }

    // A name reserved by a save that never wrote its document (the program ended between the
    // two) is no document: it is not listed as an empty row.
    void emptyReservedFileIsNotListed()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("original")));
        env.writeBytes(QStringLiteral("awb240309_080000.kvf"), QByteArray());
        TfAwbSezn w;
        QCOMPARE(Column(*w.mdAWB, "soubor"), QStringList{"awb1.kvf"});
    }

    // The program's own listing tidies the leftovers of killed saves: one that holds what its
    // document holds goes; one that holds text the document lacks is listed for the clerk.
    void listingTidiesLeftoversOfKilledSaves()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("saved")));
        // A leftover has the document's name followed by ".~" and eight hexadecimal digits. This
        // one holds the same bytes as its document and may go without a word.
        env.writeBytes(QStringLiteral("awb1.kvf.~0badc0de"), env.bytes(QStringLiteral("awb1.kvf")));
        env.write(QStringLiteral("awb2.kvf"), AwbDoc(QStringLiteral("old")));
        // This leftover holds another text than its document. It is renamed to awb2_recovered.kvf,
        // so the folder ends up with three documents and no leftover.
        env.write(QStringLiteral("awb2.kvf.~4850325b"), AwbDoc(QStringLiteral("typed before kill")));
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("unsaved text"), QStringLiteral("OK"));
        TfAwbSezn w;
        QVERIFY(dlg.done());
        QCOMPARE(env.files(), (QStringList{"awb1.kvf", "awb2.kvf", "awb2_recovered.kvf"}));
        QCOMPARE(Column(*w.mdAWB, "Identification"), (QStringList{"saved", "old", "typed before kill"}));
    }

    // A killed save's text kept beside its document: the clerk is told once, at the listing that
    // keeps it, which document it belongs to and under which name; its row is marked in the list
    // for as long as the file keeps that name, so that it is never taken for the original.
    void recoveredDocumentIsToldOnceAndMarked_data() { kindData(); }
    void recoveredDocumentIsToldOnceAndMarked()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        const QString original = k.fileName(1);
        const QString recovered
            = k.fileName(1).replace(QStringLiteral(".kvf"), QStringLiteral("_recovered.kvf"));
        env.write(original, k.doc(QStringLiteral("NEW-001")));
        env.write(k.fileName(2), k.doc(QStringLiteral("OTHER-7")));
        // The leftover carries the same key as its document and differs only in the shipper or the
        // consignor. In the key column the two rows could not be told apart without the mark.
        env.write(original + QStringLiteral(".~4850325b"),
            kind == Awb ? AwbDoc(QStringLiteral("NEW-001"), QStringLiteral("typed before the kill"))
                        : FblDoc(QStringLiteral("NEW-001"), QStringLiteral("typed before the kill")));
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("unsaved text"), QStringLiteral("OK"));
        QImage icon;
        dlg.onShow([&](const DialogInfo& info) { icon = IconOf(info); });
        // Held by a pointer so that the window can be destroyed in the middle of the test, as at
        // the end of the program, before the second start.
        auto w = std::make_unique<TfAwbSezn>();
        QVERIFY(dlg.done());
        QCOMPARE(dlg.shown().size(), 1);
        QCOMPARE(dlg.last().title, QStringLiteral("Unsaved text kept"));
        QCOMPARE(icon, SystemIcon(icWarning));
        QVERIFY2(
            dlg.last().text.contains(QStringLiteral("NEW-001, file %1: kept as %2").arg(original, recovered)),
            qPrintable(dlg.last().text));
        QVERIFY2(dlg.last().text.contains(QStringLiteral("\"(recovered)\"")), qPrintable(dlg.last().text));

        // Reads what the grid displays in its first column, while Column() reads what the table
        // stores. The mark must appear in the first and not in the second.
        auto shown = [&](TfAwbSezn& window) {
            QStringList texts;
            const TableModel* model = k.grid(window)->Model();
            for (int row = 0; row < model->rowCount(); ++row)
                texts.append(model->index(row, 0).data().toString());
            return texts;
        };
        // The recovered file stands directly behind its document: the dot of "1.kvf" sorts before
        // the underscore of "1_recovered.kvf", and both come before "2.kvf".
        QCOMPARE(Column(*k.list(*w), "soubor"), (QStringList{original, recovered, k.fileName(2)}));
        QCOMPARE(shown(*w), (QStringList{"NEW-001", "(recovered) NEW-001", "OTHER-7"}));
        // The list's own value stays the document's: only the row's look tells it apart.
        QCOMPARE(Column(*k.list(*w), k.key), (QStringList{"NEW-001", "NEW-001", "OTHER-7"}));

        // The next start finds nothing left to keep: no second word, the mark stays.
        w.reset();
        // Given no answers, because no message is expected. The mark must come back all the same,
        // since it depends on the file's name and not on the earlier message.
        DialogAnswerer quiet;
        TfAwbSezn again;
        QVERIFY(quiet.done());
        QCOMPARE(quiet.shown().size(), 0);
        QCOMPARE(shown(again), (QStringList{"NEW-001", "(recovered) NEW-001", "OTHER-7"}));
    }

    void copyOfAVanishedFileIsReported()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("original")));
        TfAwbSezn w;
        // The row remains while its file has gone, so the copy has nothing to read.
        QVERIFY(QFile::remove(env.data() + QStringLiteral("awb1.kvf")));
        FormDriver forms{[](TFormVx&, MemTable&) { return true; }};
        forms.keyField = QStringLiteral("Identification");
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Chyba kopírování souboru."), QStringLiteral("OK"));
        ShowPageOf(w.SBCopyAwb);
        QTest::mouseClick(w.SBCopyAwb, Qt::LeftButton);
        QVERIFY(dlg.done());
        QCOMPARE(forms.shown, 0);
        QVERIFY(env.files().isEmpty());
        // The row is not taken away by the failed copy; the user can still see which document it
        // was.
        QCOMPARE(w.mdAWB->recordCount(), 1);
    }

    // "Copy record" on a listed document that cannot be read, or holds a value that does not
    // read: the plain message "Edit" gives, naming the file; no form, no copy, no report of a
    // program fault.
    void copyOfAnUnreadableOrDamagedDocumentIsAPlainMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("damaged"); // else: cannot be opened
        QTest::newRow("AWB cannot be opened") << int(Awb) << false;
        QTest::newRow("FBL cannot be opened") << int(Fbl) << false;
        QTest::newRow("AWB damaged value") << int(Awb) << true;
    }
    void copyOfAnUnreadableOrDamagedDocumentIsAPlainMessage()
    {
        QFETCH(int, kind);
        QFETCH(bool, damaged);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        QString text = k.doc(QStringLiteral("source"));
        if (damaged) // a date with month 13 (a bill of lading holds no value that can fail)
            text.insert(text.indexOf(QLatin1Char('\t')), QStringLiteral("\tAgentDate=011320241200"));
        env.write(k.fileName(1), text);
        TfAwbSezn w;
        QCOMPARE(k.list(w)->recordCount(), 1);
        // Installed after the window, so the document is listed first and can no longer be opened
        // when it is to be copied.
        FaultyFiles files;
        if (!damaged)
            files.unreadable.insert(k.fileName(1));
        int forms = 0;
        QStringList reports;
        TModalRunnerScope runner([&](TFormVx& f) {
            if (MasterOf(f)) {
                ++forms;
                f.Cancel();
                return;
            }
            CloseForm(f, reports);
        });
        DialogAnswerer dlg;
        dlg.answer(
            QStringLiteral("Error loading file %1. File may be corrupted.").arg(env.data() + k.fileName(1)),
            QStringLiteral("OK"));
        ShowPageOf(k.copy(w));
        QTest::mouseClick(k.copy(w), Qt::LeftButton);
        QVERIFY(dlg.done());
        if (damaged)
            QVERIFY2(
                dlg.last().text.contains(QStringLiteral("Field: AgentDate")), qPrintable(dlg.last().text));
        QCOMPARE(forms, 0);
        QCOMPARE(reports, QStringList{});
        // No new name may be left in the folder, whether the source could not be opened or held a
        // value that does not read.
        QCOMPARE(env.files(), QStringList{k.fileName(1)});
        QCOMPARE(k.list(w)->recordCount(), 1);
    }

    void copyButtonFollowsTheCurrentRecord()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("only")));
        TfAwbSezn w;
        QVERIFY(w.SBCopyAwb->isEnabled());
        // The list of bills is empty from the start, so its copy button is disabled, independently
        // of the other list.
        QVERIFY(!w.SBCopyFBL->isEnabled());
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&Yes"));
        ClickButton(w.DBNavigatorVx1, nbDelete);
        // Deleting the only record leaves no current one, and the button must follow without the
        // window being loaded again.
        QVERIFY(!w.SBCopyAwb->isEnabled());
    }

    // ---- the keyboard ----

    // A clerk without a mouse: Tab reaches the navigator (Left and Right choose its button, Space
    // presses it) and "Copy record", so documents are created, opened, copied and deleted by keys.
    void keysCreateOpenCopyAndDeleteDocuments_data() { kindData(); }
    void keysCreateOpenCopyAndDeleteDocuments()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        TfAwbSezn w;
        QCOMPARE(k.nav(w)->size(), QSize(288, 25));
        FixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0)));
        FormDriver forms{TypeAndSave(k.key, QStringLiteral("typed"))};
        forms.keyField = k.key;
        DialogAnswerer saves;
        saves.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        ShowPageOf(k.grid(w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        k.grid(w)->setFocus();
        QTRY_VERIFY(k.grid(w)->hasFocus());
        // Presses Tab on whichever control has the focus until the target is reached. The limit of
        // 12 keeps a control that cannot be reached from causing an endless loop; the comparison
        // then fails. With Shift the same key walks backwards.
        const auto tabTo = [](QWidget* target, Qt::KeyboardModifiers mods) {
            for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
            QTRY_COMPARE(QApplication::focusWidget(), target);
        };
        const auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
        // A closed form gives the window back (the window system activates it again).
        const auto backTo = [&w](QWidget* control) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_COMPARE(QApplication::focusWidget(), control);
        };

        // First step: the navigator starts on "Insert", Space opens the form, and one document is
        // saved.
        tabTo(k.nav(w), Qt::NoModifier);
        QCOMPARE(k.nav(w)->FocusedButton(), nbInsert);
        press(Qt::Key_Space);
        QCOMPARE(forms.shown, 1);
        QCOMPARE(env.files().size(), 1);

        // One press of Right leads from "Insert" to "Edit". The form opens with the text typed
        // before, and no file is added, since the save goes to the same name.
        backTo(k.nav(w));
        press(Qt::Key_Right);
        QCOMPARE(k.nav(w)->FocusedButton(), nbEdit);
        press(Qt::Key_Space);
        QCOMPARE(forms.seen, (QStringList{QString(), QStringLiteral("typed")}));

        // The copy is the third form. The clock has not moved, so its name collides with the first
        // document in any letter case and gets a number; two files remain.
        backTo(k.nav(w));
        QVERIFY(k.copy(w)->isEnabled());
        tabTo(k.copy(w), Qt::NoModifier);
        press(Qt::Key_Space);
        QCOMPARE(forms.shown, 3);
        QCOMPARE(env.files().size(), 2);

        // The navigator remembers its button: coming back with Shift+Tab it is still on "Edit", so
        // a single Right reaches "Delete".
        backTo(k.copy(w));
        tabTo(k.nav(w), Qt::ShiftModifier);
        press(Qt::Key_Right);
        QCOMPARE(k.nav(w)->FocusedButton(), nbDelete);
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&Yes"));
        press(Qt::Key_Space);
        QVERIFY(dlg.done());
        QCOMPARE(env.files().size(), 1);
        QCOMPARE(k.list(w)->recordCount(), 1);
    }

    // The list is one stop of the tab order: Tab and Shift+Tab from any row (the last one too) go
    // to the next and previous control and never add a row; Enter opens the current document.
    void listIsOneTabStopAndEnterOpens_data() { kindData(); }
    void listIsOneTabStopAndEnterOpens()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("one")));
        env.write(k.fileName(2), k.doc(QStringLiteral("two")));
        TfAwbSezn w;
        FormDriver forms{[](TFormVx&, MemTable&) { return false; }};
        forms.keyField = k.key;
        ShowPageOf(k.grid(w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TDBGridVx* grid = k.grid(w);
        grid->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        const auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
            QApplication::processEvents();
        };
        // End goes to the last row, and Down there has nowhere to go. The position stays 2, which
        // also shows that no empty row was added.
        press(Qt::Key_End);
        press(Qt::Key_Down);
        QCOMPARE(k.list(w)->recNo(), 2);
        QWidget* previous = nullptr;
        // Tab and then Shift+Tab, each starting from the grid again. The navigator is the known
        // next control; the previous one is only remembered and checked below for lying outside
        // the grid.
        for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
            grid->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
            press(Qt::Key_Tab, mods);
            QVERIFY(QApplication::focusWidget() != grid);
            if (mods == Qt::NoModifier)
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(k.nav(w)));
            else
                previous = QApplication::focusWidget();
            // Checked after each key: leaving the grid adds no row and opens no row for editing.
            QCOMPARE(k.list(w)->recordCount(), 2);
            QCOMPARE(k.list(w)->state(), dsBrowse);
        }
        QVERIFY(previous && !k.grid(w)->isAncestorOf(previous));
        // Back into the list by Shift+Tab from the navigator.
        k.nav(w)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        press(Qt::Key_Up);
        QCOMPARE(k.list(w)->recNo(), 1);
        // Read after the move to the first row, so that the form opened by Enter can be compared
        // with the row the grid really stands on.
        const QString first = Current(*k.list(w), k.key);
        press(Qt::Key_Return);
        QCOMPARE(forms.shown, 1);
        QCOMPARE(forms.seen, QStringList{first});
        QCOMPARE(k.list(w)->recordCount(), 2);
    }

    // A row without a file name is no document: the list does not keep one.
    void listKeepsNoRowWithoutAFileName_data() { kindData(); }
    void listKeepsNoRowWithoutAFileName()
    {
        QFETCH(int, kind);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("one")));
        TfAwbSezn w;
        MemTable& list = *k.list(w);
        list.append();
        list.fieldByName(k.key)->setAsString(QStringLiteral("blank"));
        // Only the key is filled in and the file name is left out, so the table has to refuse the
        // record when it is posted.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, list.post());
        // The refused record is still pending after the exception. Cancelling drops it and brings
        // the list back to its single row.
        list.cancel();
        QCOMPARE(list.recordCount(), 1);
    }

    // ---- deleting ----

    void deleteAsksAndRemovesFileAndRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("yes");
        QTest::newRow("AWB yes") << int(Awb) << true;
        QTest::newRow("AWB no") << int(Awb) << false;
        QTest::newRow("FBL yes") << int(Fbl) << true;
        QTest::newRow("FBL no") << int(Fbl) << false;
    }
    void deleteAsksAndRemovesFileAndRow()
    {
        QFETCH(int, kind);
        QFETCH(bool, yes);
        const KindInfo k = Info(DocKind(kind));
        Env env;
        env.write(k.fileName(1), k.doc(QStringLiteral("one")));
        env.write(k.fileName(2), k.doc(QStringLiteral("two")));
        TfAwbSezn w;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Delete file?"), yes ? QStringLiteral("&Yes") : QStringLiteral("&No"));
        QImage icon;
        dlg.onShow([&](const DialogInfo& info) { icon = IconOf(info); });
        ClickButton(k.nav(w), nbDelete);
        QVERIFY(dlg.done());
        // The question before a deletion carries the confirmation icon, unlike the warnings and
        // notes of the other tests.
        QCOMPARE(icon, SystemIcon(icConfirmation));
        if (yes) {
            QCOMPARE(env.files(), QStringList{k.fileName(2)});
            QCOMPARE(Column(*k.list(w), "soubor"), QStringList{k.fileName(2)});
        } else {
            // After "No" both the files and the rows are complete.
            QCOMPARE(env.files().size(), 2);
            QCOMPARE(k.list(w)->recordCount(), 2);
        }
    }

    void fileThatCannotBeDeletedKeepsItsRow()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("locked")));
        TfAwbSezn w;
        FaultyFiles files;
        files.undeletable.insert(QStringLiteral("awb1.kvf"));
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&Yes"));
        // The failed deletion has to name the full path, and the row has to stay because its file
        // is still there.
        dlg.answer(QStringLiteral("Unable to delete file ") + env.data() + QStringLiteral("awb1.kvf"),
            QStringLiteral("OK"));
        ClickButton(w.DBNavigatorVx1, nbDelete);
        QVERIFY(dlg.done());
        QCOMPARE(env.files(), QStringList{"awb1.kvf"});
        QCOMPARE(Column(*w.mdAWB, "soubor"), QStringList{"awb1.kvf"});
    }

    void rowOfAVanishedFileIsDeleted()
    {
        Env env;
        env.write(QStringLiteral("awb1.kvf"), AwbDoc(QStringLiteral("gone")));
        TfAwbSezn w;
        // The file goes after the list is loaded. Only the question itself has an answer below, so
        // no complaint about the missing file is expected and the row simply disappears.
        QVERIFY(QFile::remove(env.data() + QStringLiteral("awb1.kvf")));
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Delete file?"), QStringLiteral("&Yes"));
        ClickButton(w.DBNavigatorVx1, nbDelete);
        QVERIFY(dlg.done());
        QVERIFY(w.mdAWB->isEmpty());
    }

    // ---- searching ----

    void incrementalSearchIgnoresAccents()
    {
        Env env;
        // Two names begin with Z once the accents are dropped, and they part at the second letter:
        // "zlu" must lead to the accented one and not to "Zelená louka".
        const QStringList shippers{"Alfa Praha", "Český porcelán", "Žluťoučký kůň a.s.", "Zelená louka"};
        for (int i = 0; i < shippers.size(); ++i)
            env.write(QStringLiteral("awb%1.kvf").arg(i), AwbDoc(QStringLiteral("A-%1").arg(i), shippers[i]));
        TfAwbSezn w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TDBGridVx* grid = w.DBGridVx1;
        grid->setFocus();
        // The search works on the selected column, so the shipper's column is chosen before the
        // first key.
        grid->SetSelectedIndex(grid->FindColumn(QStringLiteral("NameShipper")));
        QTest::keyClicks(grid, QStringLiteral("zlu"));
        QCOMPARE(Current(*w.mdAWB, "NameShipper"), QStringLiteral("Žluťoučký kůň a.s."));
        // Ends the first search. Without it the next letters would be added to "zlu" and not start
        // a new word.
        grid->StopIncSearch();
        w.mdAWB->first();
        QTest::keyClicks(grid, QStringLiteral("ces"));
        QCOMPARE(Current(*w.mdAWB, "NameShipper"), QStringLiteral("Český porcelán"));
    }

    void findDialogSearchesTheList()
    {
        Env env;
        for (const QString& d :
            {QStringLiteral("Brno"), QStringLiteral("Košice"), QStringLiteral("Ústí nad Labem")})
            env.write(QStringLiteral("awb_%1.kvf").arg(d.left(2)), AwbDoc(d, QStringLiteral("x"), d));
        TfAwbSezn w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.DBGridVx1->setFocus();
        // Stands in for the user in the find dialog: it types into the field found by its object
        // name and confirms. "usti", in small letters and without accents, must find the accented
        // name.
        TModalRunnerScope runner([](TFormVx& f) {
            auto* text = f.findChild<QLineEdit*>(QStringLiteral("edText"));
            QVERIFY(text);
            text->setText(QStringLiteral("usti"));
            f.Confirm();
        });
        QTest::keyClick(w.DBGridVx1, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(Current(*w.mdAWB, "Destination"), QStringLiteral("Ústí nad Labem"));
    }

    // A search that finds nothing says so, and the current row stays; F3 says it again.
    void findDialogSaysWhenNothingMatches()
    {
        Env env;
        for (const QString& d : {QStringLiteral("Brno"), QStringLiteral("Košice")})
            env.write(QStringLiteral("awb_%1.kvf").arg(d.left(2)), AwbDoc(d, QStringLiteral("x"), d));
        TfAwbSezn w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The keys are sent to the control that has the focus, so the window is activated and the
        // focus awaited first.
        QApplication::setActiveWindow(&w);
        w.DBGridVx1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.DBGridVx1);
        const QString before = Current(*w.mdAWB, "Destination");
        TModalRunnerScope runner([](TFormVx& f) {
            f.findChild<QLineEdit*>(QStringLiteral("edText"))->setText(QStringLiteral("xyz"));
            f.Confirm();
        });
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Search string 'xyz' not found."), QStringLiteral("OK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(dlg.done());
        QCOMPARE(Current(*w.mdAWB, "Destination"), before);
        // The dialog and the message have taken the focus away, so it is fetched back before the
        // next key.
        QApplication::setActiveWindow(&w);
        QTRY_COMPARE(QApplication::focusWidget(), w.DBGridVx1);
        // F3 repeats the last search without asking for a text, so the same message is expected
        // once more for "xyz".
        dlg.answer(QStringLiteral("Search string 'xyz' not found."), QStringLiteral("OK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(dlg.done());
    }

    // ---- mail link and settings ----

    void mailLinkOpensTheMailClient()
    {
        Env env("[setApp]\r\nsupport_email=podpora@tolvik.cz\r\n");
        TfAwbSezn w;
        w.show();
        QList<QUrl> opened;
        bool accept = true;
        // Takes the place of the system's way of opening links, so no mail program starts. The
        // reply is read from a variable, which lets the same provider succeed at the first click
        // and refuse at the second.
        auto opener = InstallForScope(UrlOpener::setProvider, UrlOpener::Provider([&](const QUrl& u) {
            opened.append(u);
            return accept;
        }));
        QTest::mouseClick(w.Label3, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:podpora@tolvik.cz"))});
        accept = false;
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Unable to send the email. Check your e-mail client settings."),
            QStringLiteral("OK"));
        QImage icon;
        dlg.onShow([&](const DialogInfo& info) { icon = IconOf(info); });
        QTest::mouseClick(w.Label3, Qt::LeftButton);
        QVERIFY(dlg.done());
        QCOMPARE(icon, SystemIcon(icInformation));
    }

    // A support address that is more than one address is neither shown as markup nor opened.
    void hostileMailLinkIsRefused()
    {
        // The setting holds a scheme, a query with further fields, a second address and markup,
        // none of which belongs in a single mail address.
        Env env("[setApp]\r\nsupport_email=mailto:x@example.com?attach=/etc/passwd&cc=<b>evil@example.com</"
                "b>\r\n");
        TfAwbSezn w;
        w.show();
        // As plain text the label shows the tags as characters and does not format them.
        QCOMPARE(w.Label3->textFormat(), Qt::PlainText);
        int opened = 0;
        // Counts the call and then returns true through the comma operator, so a link that was
        // opened after all would be seen in the count and nothing would really start.
        auto opener = InstallForScope(UrlOpener::setProvider, [&](const QUrl&) { return ++opened, true; });
        DialogAnswerer dlg{{QStringLiteral("is not one valid address"), QStringLiteral("OK")}};
        QTest::mouseClick(w.Label3, Qt::LeftButton);
        QVERIFY(dlg.done());
        QCOMPARE(opened, 0);
    }

    void configurationOpensTheSettingsDialog()
    {
        Env env;
        TfAwbSezn w;
        // No printer: the dialog then has nothing of its own to propose, and closes without asking.
        SetPrinterListProvider([] { return PrinterListVx{}; });
        // Puts the normal printer list back on every way out of the test, also when a check fails
        // and returns early, so that later tests are not affected.
        auto restorePrinters = qScopeGuard([] { SetPrinterListProvider({}); });
        QStringList shown;
        // With a printer installed and none saved, the dialog shows that printer and asks.
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save settings?"), QStringLiteral("&No"));
        TModalRunnerScope runner([&](TFormVx& f) {
            shown.append(f.metaObject()->className());
            f.Cancel();
        });
        w.Configuration1->trigger();
        QCOMPARE(shown, QStringList{"TfParSys"});
        // The dialog is created for one use. None may remain as a child of the window after it has
        // closed.
        QVERIFY(w.findChildren<TfParSys*>().isEmpty()); // freed again
    }

    // ---- the editing functions on their own ----

    void editFunctionsGiveTextAndListValues()
    {
        Env env("[setApp]\r\nagent_company=Kavrel Logistika s.r.o.\r\n");
        // One step serves both forms and tells them apart by their class. The goods text has two
        // lines, to show that the line break comes back as it was typed.
        FormDriver forms{[](TFormVx& form, MemTable& md1) {
            md1.edit();
            if (qobject_cast<TfAwb*>(&form)) {
                md1.fieldByName("Identification")->setAsString(QStringLiteral("ID-9"));
                md1.fieldByName("MAWB")->setAsString(QStringLiteral("MAWB-9"));
            } else {
                md1.fieldByName("blno")->setAsString(QStringLiteral("BL-9"));
                md1.fieldByName("TextDetail")->setAsString(QStringLiteral("line 1\r\nline 2"));
            }
            md1.post();
            return true;
        }};
        DialogAnswerer dlg;
        dlg.answerEvery(QStringLiteral("Save changes"), QStringLiteral("&Yes"));
        QString text, id, hawb, mawb, shipper, dest;
        forms.keyField = QStringLiteral("Identification");
        // The text is both input and output. It is empty here, so the form opens as a new document
        // and the company is filled in from the settings; afterwards it holds the whole document
        // and the other arguments the values for the list.
        QVERIFY(EditAwbDocument(text, id, hawb, mawb, shipper, dest));
        QCOMPARE(id, QStringLiteral("ID-9"));
        QCOMPARE(mawb, QStringLiteral("MAWB-9"));
        QVERIFY(text.startsWith(QStringLiteral("Header_1\t")));
        QVERIFY(text.contains(QStringLiteral("NameIssuing=Kavrel Logistika s.r.o.\t")));
        QString fblText, consignor, order, blno, detail;
        // Changed before the second call, because the driver reads this field from the master
        // table of the bill's form as soon as it opens.
        forms.keyField = QStringLiteral("blno");
        QVERIFY(EditFblDocument(fblText, consignor, order, blno, detail));
        QCOMPARE(blno, QStringLiteral("BL-9"));
        QCOMPARE(detail, QStringLiteral("line 1\r\nline 2"));
        QVERIFY(fblText.contains(QStringLiteral("Agent_name=Kavrel Logistika s.r.o.\t")));

        // Not saved: false, the text stays and the outputs are empty.
        FormDriver cancel{[](TFormVx&, MemTable&) { return false; }};
        cancel.keyField = QStringLiteral("Identification");
        const QString kept = text;
        // The outputs still hold the values of the first call, so finding them empty shows that
        // they are cleared also when nothing is saved, while the text is left as it was.
        QVERIFY(!EditAwbDocument(text, id, hawb, mawb, shipper, dest));
        QCOMPARE(text, kept);
        QVERIFY(id.isEmpty() && mawb.isEmpty());
    }
};

// The test class is declared in this source file and not in a header, so the code that moc
// generates for it is included at the very end. Without that line the members behind Q_OBJECT
// would be missing when the program is linked.
KV_APPLICATION_OBJECT_TEST_MAIN(tst_uAwbSezn)
#include "tst_uAwbSezn.moc"
