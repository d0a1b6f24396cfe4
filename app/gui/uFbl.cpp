/*
 * Builds the bill-of-lading form around one in-memory table: the edits, memos and radio group
 * share one data source, so typing changes the record in md1, and the table's hooks raise the
 * change flag. The constructor opens the table, builds the controls, loads the remembered entries
 * and only then sets the hooks. OpenDocument fills the table under the event lock, CloseQuery
 * reads the flag to decide whether to ask, and the print, preview and export buttons meet in
 * PrintFblDocument. Field names, object names and stored paths follow one numbering of the
 * remembered edits, so the groups must be built in that order.
 */
#include "uFbl.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbComboBox.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "gui/DbRadioGroup.h"
#include "gui/FormStateStore.h"
#include "uAwbUtils.h"
#include "uFblGoods.h"
#include "uInputValueVx.h"
#include "uScreenFitVx.h"
#include "uTab.h"
#include "uTabForms.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The fields of the 31 remembered-entry edits, DBEditEh1 to DBEditEh31.
const QStringList& MruFieldNames()
{
    // The position in this list is the edit's number less one, and the builders fetch names by
    // fixed index: 0 to 14 are the three address blocks, 15 to 19 the agent, 20 to 24 the
    // transport, 25 to 30 the lower group. An insertion in the middle would shift the later fields
    // to other edits and other stored lists.
    static const QStringList names = [] {
        QStringList n;
        for (const char* block : {"Consignor_", "ConsignedOrder_", "NotifyAdr_"})
            for (int i = 1; i <= 5; ++i)
                n << QLatin1String(block) + QString::number(i);
        n << QStringLiteral("Agent_name");
        for (int i = 1; i <= 4; ++i)
            n << QStringLiteral("Agent_adr%1").arg(i);
        n << QStringLiteral("PlaceOfReceipt") << QStringLiteral("OceanVessel")
          << QStringLiteral("PortOfLoading") << QStringLiteral("PortOfDischarge")
          << QStringLiteral("PlaceOfDelivery") << QStringLiteral("text1") << QStringLiteral("text2")
          << QStringLiteral("FreightAmount") << QStringLiteral("FreightPayable")
          << QStringLiteral("PlaceDateIssue") << QStringLiteral("NumberOriginal");
        return n;
    }();
    return names;
}

// Where edit n (1-based) sits: the owner path the storage names it by.
QString OwnerPath(int n)
{
    // Five edits to a tab sheet: edit 7 gives (7 - 1) / 5 + 1 = 2, so TabSheet2, and edit 20 gives
    // 19 / 5 + 1 = 4, the last sheet. Edits 21 to 25 are the transport fields, the rest the lower
    // group.
    if (n <= 20)
        return QStringLiteral("GroupBox1.PageControl1.TabSheet%1").arg((n - 1) / 5 + 1);
    return n <= 25 ? QStringLiteral("GroupBox2") : QStringLiteral("GroupBox5");
}

QLabel* NewLabel(const QString& AText, QWidget* AParent, bool AWrap = false)
{
    auto* l = new QLabel(AText, AParent);
    l->setWordWrap(AWrap);
    return l;
}

} // namespace

QStringList TfFbl::StoredPropPaths()
{
    QStringList paths;
    // The paths are put together from names alone, without looking at the controls. They must
    // agree with the object names given in NewEdit and in the group builders, or an edit is no
    // longer found under its path.
    for (int n = 1; n <= 31; ++n)
        paths << OwnerPath(n) + QStringLiteral(".DBEditEh%1.<P>.MRUList.Items.Strings").arg(n);
    return paths;
}

TfFbl::TfFbl(QWidget* AOwner) : TFormVx(AOwner)
{
    // A child of the form, so that it outlives the form's controls (see TFormVx).
    md1 = new MemTable(this);
    md1->addFields(FblMasterFieldDefs());
    // Open before the controls are built: the library styles an edit by the read-only state
    // it has then, and an edit on a closed table is read-only.
    md1->open();
    FSource = new DataSource(md1, this);

    setObjectName(QStringLiteral("fFbl"));
    setWindowTitle(QStringLiteral("Bill of Lading"));
    SetBorderStyle(bsSingle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    BuildControls();

    // The store comes after the controls, since its paths name them, and the paths are added
    // before SetPropStorageManager, which loads at once.
    FStore = std::make_unique<FormStateStore>(this);
    // Qt stacks override cursors, so each one set before a save needs its restore afterwards.
    FStore->beforeSave = [] { QApplication::setOverrideCursor(Qt::BusyCursor); };
    FStore->afterSave = [] { QApplication::restoreOverrideCursor(); };
    for (const QString& path : StoredPropPaths())
        AddStoredPropPath(*FStore, path);
    SetPropStorageManager(&FormStateStorage());

    FPageControl1->setCurrentIndex(0);
    // Typing marks the document as changed here; code that fills the table itself holds FLockEvent
    // meanwhile, so that its own edits do not count.
    md1->afterEdit = [this](DataSet&) {
        if (!FLockEvent)
            DoZmena(true);
    };
    // A document without its record gets one when the first field is typed: that is a change too.
    md1->afterInsert = md1->afterEdit;
    // The first template, key 1, is the starting choice.
    FTemplate->setCurrentIndex(0);
    AfterConstruction();
    ApplyGoodsFont(); // the library's styling gave every control the form's font
    // The clerk types into the first field of the form when it opens.
    Edit(QStringLiteral("Consignor_1"))->setFocus(Qt::OtherFocusReason);
}

// Called twice: while the goods group is built, so that the box is measured with the right font,
// and again after AfterConstruction has restyled the controls.
void TfFbl::ApplyGoodsFont()
{
    // The goods are laid out in columns with blanks, as they are printed: a fixed-pitch font
    // (the captions follow it), seven lines high.
    FTextDetail->setFont(FblGoodsFont(font().pointSize()));
    // Taken from the memo's metrics, so the font has to be set first. A line spacing of 13 pixels
    // gives 13 * 7 + 10 = 101.
    FTextDetail->setFixedHeight(FTextDetail->fontMetrics().lineSpacing() * 7 + 10);
}

TfFbl::~TfFbl()
{
    // The remembered entries are saved while the edits still exist.
    FStore.reset();
}

void TfFbl::OpenDocument(const QString& text, bool modified)
{
    // Reading the text edits md1, which would raise the change flag through the hooks. The lock
    // holds that back, and the flag is then set from modified alone; DoZmena itself does not look
    // at the lock.
    SetLockEvent(true);
    ReadFblDocument(text, *md1);
    DoZmena(modified);
    SetLockEvent(false);
}

void TfFbl::SetPropStorageManager(const FormStateManager* manager)
{
    // The manager is kept as a plain pointer and not owned. It has to outlive the form, whose
    // store saves when the form is destroyed.
    FStateManager = manager;
    FStore->setManager(manager);
    FStore->load();
}

DbLineEdit* TfFbl::Edit(const QString& AFieldName) const
{
    // The number of the bill is not a remembered entry, so it is not in this list and is tried
    // separately below. Any other name gives null, the memo fields "TextDetail" and "text4"
    // included: callers must check or ask for a known field.
    for (DbLineEdit* e : FMruEdits)
        if (e->dataField().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return e;
    return AFieldName.compare(QLatin1String("blno"), Qt::CaseInsensitive) == 0 ? FBlno : nullptr;
}

// ---- building --------------------------------------------------------------------------------

DbLineEdit* TfFbl::NewEdit(QWidget* AParent, const QString& AFieldName, bool ARemembered)
{
    auto* e = new DbLineEdit(AParent);
    e->setDataSource(FSource);
    e->setDataField(AFieldName);
    if (ARemembered) {
        // The number is the list's size before the append, so the first edit becomes DBEditEh1.
        // The order of the calls alone decides which stored list an edit gets.
        e->setObjectName(QStringLiteral("DBEditEh%1").arg(FMruEdits.size() + 1));
        e->setMruEnabled(true);
        FMruEdits.append(e);
    }
    // Remembered or not, the edit joins the tab chain in the order of creation.
    FTabChain.append(e);
    return e;
}

QWidget* TfFbl::BuildAddressGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Name and Address"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* lay = new QVBoxLayout(group);
    FPageControl1 = new QTabWidget(group);
    FPageControl1->setObjectName(QStringLiteral("PageControl1"));
    StylePageControl(*FPageControl1);
    lay->addWidget(FPageControl1);
    const QStringList pages{QStringLiteral("Consignor"), QStringLiteral("Consigned to order of"),
        QStringLiteral("Notify address"), QStringLiteral("Agent")};
    for (int p = 0; p < pages.size(); ++p) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(p + 1));
        auto* sheetLay = new QVBoxLayout(sheet);
        sheetLay->setSpacing(3);
        for (int i = 0; i < 5; ++i) {
            // Page p holds the fields p * 5 to p * 5 + 4: on the third page (p = 2) the fourth
            // edit (i = 3) has index 13, NotifyAdr_4, and becomes DBEditEh14.
            DbLineEdit* e = NewEdit(sheet, MruFieldNames().at(p * 5 + i));
            sheetLay->addWidget(e);
        }
        sheetLay->addStretch();
        FPageControl1->addTab(sheet, pages[p]);
    }
    // The agent's name always comes from the settings.
    FMruEdits.at(15)->setEnabled(false);
    return group;
}

QWidget* TfFbl::BuildTransportGroup()
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox2"));
    auto* form = new QFormLayout(group);
    form->setVerticalSpacing(4);
    form->setLabelAlignment(Qt::AlignLeft);
    const QStringList captions{QStringLiteral("Place of receipt"), QStringLiteral("Ocean vessel"),
        QStringLiteral("Port of loading"), QStringLiteral("Port of discharge"),
        QStringLiteral("Port of delivery")};
    for (int i = 0; i < captions.size(); ++i) {
        // Indexes 20 to 24 become DBEditEh21 to DBEditEh25, which needs the twenty address edits
        // to exist already.
        DbLineEdit* e = NewEdit(group, MruFieldNames().at(20 + i));
        auto* label = NewLabel(captions[i], group);
        label->setBuddy(e);
        form->addRow(label, e);
    }
    // Made without remembered entries, so it takes no number and the lower group still starts at
    // DBEditEh26.
    FBlno = NewEdit(group, QStringLiteral("blno"), false);
    FBlno->setObjectName(QStringLiteral("DBEditBlno"));
    form->addRow(NewLabel(QStringLiteral("B/L No."), group), FBlno);
    return group;
}

QWidget* TfFbl::BuildGoodsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Goods"), this);
    group->setObjectName(QStringLiteral("GroupBox3"));
    auto* lay = new QVBoxLayout(group);
    // The columns of the printed form, above one memo; the box scrolls sideways.
    FTextDetail = new DbMemo(group);
    FTextDetail->setObjectName(QStringLiteral("DBMemoTextDetail"));
    FTextDetail->setDataSource(FSource);
    FTextDetail->setDataField(QStringLiteral("TextDetail"));
    // The memo is moved from the group into the scroll area here; the group's layout therefore
    // receives the area and not the memo.
    const FblGoodsBox box = BuildFblGoodsBox(group, FTextDetail);
    box.area->setObjectName(QStringLiteral("ScrollBox1"));
    FGoodsColumns = box.captions;
    ApplyGoodsFont();
    // The area shows no vertical scroll bar, so it must be at least as high as its content or the
    // memo's lower lines would be out of reach. The hint is right only after the font and the
    // memo's height are set.
    box.area->setMinimumHeight(box.area->widget()->sizeHint().height() + 4);
    lay->addWidget(box.area);
    FTabChain.append(FTextDetail);
    return group;
}

QWidget* TfFbl::BuildLowerGroup()
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox5"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);

    // Left: the two declarations (long captions above their edits), then the freight details.
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    const QStringList longCaptions{
        QStringLiteral("Declaration of interest of the consignor in timely delivery"),
        QStringLiteral("Declared value for ad valorem rate according to the declaration of the consignor")};
    for (int i = 0; i < longCaptions.size(); ++i) {
        auto* label = NewLabel(longCaptions[i], group, true);
        // Indexes 25 and 26, text1 and text2.
        DbLineEdit* e = NewEdit(group, MruFieldNames().at(25 + i));
        label->setBuddy(e);
        left->addWidget(label);
        left->addWidget(e);
        left->addSpacing(3);
    }
    auto* form = new QFormLayout;
    form->setVerticalSpacing(4);
    form->setHorizontalSpacing(10);
    const QStringList captions{QStringLiteral("Freight amount"), QStringLiteral("Freight payable at"),
        QStringLiteral("Place and date of issue"), QStringLiteral("Number of Original FBL's")};
    for (int i = 0; i < captions.size(); ++i) {
        // Indexes 27 to 30, from FreightAmount to NumberOriginal, which ends the numbering at
        // DBEditEh31.
        DbLineEdit* e = NewEdit(group, MruFieldNames().at(27 + i));
        auto* label = NewLabel(captions[i], group);
        label->setBuddy(e);
        form->addRow(label, e);
    }
    left->addLayout(form);
    left->addStretch();
    grid->addLayout(left, 0, 0);

    // Right: the insurance choice and the delivery address.
    auto* right = new QVBoxLayout;
    FInsurance = new DbRadioGroup(QStringLiteral("Cargo Insurance through the undersigned"), group);
    FInsurance->setObjectName(QStringLiteral("DBRadioGroupInsurance"));
    FInsurance->setItems({QStringLiteral("<-->"), QStringLiteral("not covered"),
        QStringLiteral("Covered according to attached Policy")});
    // Captions and values pair by position: "not covered" is stored as "1". Reordering one list
    // without the other would change the meaning of stored documents.
    FInsurance->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    FInsurance->setDataSource(FSource);
    FInsurance->setDataField(QStringLiteral("Insurance"));
    right->addWidget(FInsurance);
    auto* delivery = new QGroupBox(QStringLiteral("For delivery of goods please apply to:"), group);
    delivery->setObjectName(QStringLiteral("GroupBox4"));
    auto* deliveryLay = new QVBoxLayout(delivery);
    FText4 = new DbMemo(delivery);
    FText4->setObjectName(QStringLiteral("DBMemoText4"));
    FText4->setDataSource(FSource);
    FText4->setDataField(QStringLiteral("text4"));
    FText4->setFixedHeight(QFontMetrics(FText4->font()).lineSpacing() * 4 + 10);
    deliveryLay->addWidget(FText4);
    right->addWidget(delivery);
    right->addStretch();
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Appended after the edits of the left column, so the Tab key goes down the left side before
    // it comes to the right.
    FTabChain.append(FInsurance);
    FTabChain.append(FText4);
    return group;
}

QWidget* TfFbl::BuildBottomPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* lay = new QHBoxLayout(panel);
    lay->setContentsMargins(0, 4, 0, 0);
    auto* label = NewLabel(QStringLiteral("Template:"), panel);
    // Neither this choice nor the background box has a data source: changing them affects the
    // printing only and does not mark the document as changed.
    FTemplate = new DbComboBox(panel);
    FTemplate->setObjectName(QStringLiteral("DBCBETemplate"));
    FTemplate->addItems({QStringLiteral("FIATA"), QStringLiteral("morvane"), QStringLiteral("KTV")});
    // Keys pair with the items by position, and TemplateKey turns the chosen one into the layout
    // number for the print.
    FTemplate->setKeyItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    FTemplate->setMinimumWidth(110);
    label->setBuddy(FTemplate);
    FBackground = new QCheckBox(QStringLiteral("With background"), panel);
    FBackground->setObjectName(QStringLiteral("JvCheckBox1"));
    FBtnOk = new QPushButton(QStringLiteral("&OK"), panel);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnOk->setProperty("Cancel", true); // also the Escape button
    FPrint = new QPushButton(QStringLiteral("&Print"), panel);
    FPrint->setObjectName(QStringLiteral("PrintBtn"));
    FPreview = new QPushButton(QStringLiteral("Pre&view"), panel);
    FPreview->setObjectName(QStringLiteral("BitBtn3"));
    FExport = new QPushButton(QStringLiteral("&Export"), panel);
    FExport->setObjectName(QStringLiteral("BitBtn4"));
    lay->addWidget(label);
    lay->addWidget(FTemplate);
    lay->addSpacing(8);
    lay->addWidget(FBackground);
    lay->addStretch();
    for (QPushButton* b : {FBtnOk, FPrint, FPreview, FExport}) {
        // Qt makes push buttons in a dialog auto-default, which would let Enter in a field press
        // one of them.
        b->setAutoDefault(false);
        b->setMinimumWidth(85);
        lay->addWidget(b);
    }
    GuardedConnect(FBtnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    GuardedConnect(FPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    GuardedConnect(FPreview, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    GuardedConnect(FExport, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    FTabChain << FTemplate << FBackground << FBtnOk << FPrint << FPreview << FExport;
    return panel;
}

void TfFbl::BuildControls()
{
    // The controls lie on a page of their own, which scrolls on a screen too small for it.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("pnlContent"));
    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(6);
    auto* top = new QHBoxLayout;
    // The order of these calls is fixed by the numbering: the address group makes edits 1 to 20,
    // the transport group 21 to 25 and the lower group 26 to 31. The tab chain grows in the same
    // order, with the goods memo between transport and lower group.
    top->addWidget(BuildAddressGroup(), 3);
    top->addWidget(BuildTransportGroup(), 2);
    main->addLayout(top);
    main->addWidget(BuildGoodsGroup());
    main->addWidget(BuildLowerGroup());
    main->addWidget(BuildBottomPanel());
    // Runs once every builder has filled the chain.
    SetTabOrder();
    PutIntoScrollArea(this, content);
    const QSize hint = content->sizeHint();
    // At least 980 pixels wide: a hint of 900 by 700 asks for 980 by 700, which FitToRoom then
    // fits to the room there is.
    setFixedSize(FitToRoom(this, {std::max(hint.width(), 980), hint.height()}));
}

void TfFbl::SetTabOrder()
{
    // Links each control to the one before it, hence the start at 1; a chain of fewer than two
    // does nothing.
    for (qsizetype i = 1; i < FTabChain.size(); ++i)
        setTabOrder(FTabChain[i - 1], FTabChain[i]);
}

// ---- closing ---------------------------------------------------------------------------------

TCloseDecision TfFbl::CloseQuery(TCloseReason)
{
    // An unchanged document closes without a question and, like one whose changes are declined,
    // without CloseConfirmed.
    if (!FZmena)
        return TCloseDecision::Close;
    // "&Back" raises a silent abort: the form stays open.
    if (ShowMessageBox(QStringLiteral("Save changes?"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return TCloseDecision::Close;
    // Only a record being edited or inserted has something to post; once posted, the table holds
    // the last typing before the caller writes the document.
    if (md1->state() == dsEdit || md1->state() == dsInsert)
        md1->post();
    return TCloseDecision::CloseConfirmed;
}

void TfFbl::btnOkClick()
{
    // OK does not confirm the changes by itself: it asks for the closing, and the answer to the
    // question in CloseQuery decides.
    CloseForm(TCloseReason::Program);
}

// ---- printing --------------------------------------------------------------------------------

int TfFbl::TemplateKey() const
{
    // A key that is not a number gives 0, which matches none of the templates.
    return FTemplate->currentKey().toInt();
}

void TfFbl::PrintFblDocument(int AKey, TTypTisku AMode)
{
    // A text still being typed goes into the document first (a button reached by its
    // accelerator key takes no focus).
    CommitPendingEdit();
    // The table goes to the driver as it stands, so changes not yet saved are printed too.
    TTiskFbl::PrintFblDocument(this, md1, AKey, FBackground->isChecked(), AMode);
}

void TfFbl::PrintClick()
{
    PrintFblDocument(TemplateKey(), ttPrint);
}

void TfFbl::BitBtn3Click()
{
    PrintFblDocument(TemplateKey(), ttPreview);
}

void TfFbl::BitBtn4Click()
{
    int choice = 0; // "PDF"
    // The choices count from 0 in the order of the text, so HTML is 1. A cancelled choice exports
    // nothing.
    if (!InputRadioChoice(choice, QStringLiteral("PDF\r\nHTML"), QStringLiteral("Export"), windowTitle()))
        return;
    PrintFblDocument(TemplateKey(), choice == 1 ? ttExportHTML : ttExportPDF);
}
