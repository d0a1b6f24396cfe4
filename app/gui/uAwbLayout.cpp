// The AWB form's pages and controls. Controls are made in tab order: each column of the upper
// part from top to bottom, the columns from left to right, then the detail pages and the
// buttons.
#include "uAwb.h"

#include "AppUtilsVx.h"
#include "UserDlg.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbCheckBox.h"
#include "gui/DbComboBox.h"
#include "gui/DbDateEdit.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "gui/DbNumberEdit.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uScreenFitVx.h"
#include "gui/GuardedCall.h"

#include "uTabForms.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gap in pixels between rows, shared by the form layouts and by the routing and prices grids, so
// that rows in neighbouring groups keep the same rhythm.
constexpr int kSpacing = 3;

// Handing parent to the constructor installs the layout on it and makes parent its owner, so
// parent must not have a layout yet.
QFormLayout* NewFormLayout(QWidget* parent)
{
    auto* l = new QFormLayout(parent);
    l->setContentsMargins(6, 6, 6, 6);
    l->setHorizontalSpacing(6);
    l->setVerticalSpacing(kSpacing);
    l->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Set here because the default policy depends on the platform style, and under some styles the
    // edits would stay at their preferred width instead of filling the group.
    l->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return l;
}

QGroupBox* NewGroup(const QString& caption, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    return g;
}

// The English captions of the three buttons the detail navigators show.
QStringList NavigatorCaptions()
{
    // The list is indexed by the button constants, so it starts from the full default list and
    // replaces single entries; a shorter list of just the shown buttons would put captions on the
    // wrong ones.
    QStringList c = TDBNavigatorVx::DefaultCaptions();
    c[nbInsert] = QStringLiteral("Insert");
    c[nbEdit] = QStringLiteral("-"); // hidden
    c[nbDelete] = QStringLiteral("Delete");
    c[nbCancel] = QStringLiteral("Cancel");
    return c;
}

// Makes the Insert, Delete and Cancel strip for one detail grid. The grid must already have its
// data source, because the navigator takes its own from there; call NewGrid first.
TDBNavigatorVx* NewNavigator(QWidget* parent, TDBGridVx* grid, const QString& name)
{
    auto* nav = new TDBNavigatorVx(parent);
    nav->setObjectName(name);
    nav->SetCaptions(NavigatorCaptions());
    nav->SetVisibleButtons({nbInsert, nbDelete, nbCancel});
    // The tables ask before a line goes.
    nav->SetConfirmDelete(false);
    // Taken from the grid rather than passed in, so that the buttons and the grid cannot end up
    // working on different tables.
    nav->SetDataSource(grid->GetDataSource());
    // What the clerk types after Insert belongs to the new line, not to the last focused field.
    nav->BeforeAction = [grid](QObject*, TNavigateBtn button) {
        // Delete and Cancel leave the focus where it is. The captured grid is a child of the same
        // page as the navigator, so the two go together.
        if (button == nbInsert)
            grid->setFocus(Qt::OtherFocusReason);
    };
    nav->setFixedSize(ScaleValue(178), ScaleValue(22));
    return nav;
}

// Makes a grid bound to one detail table, with a column per pair of field name and width, in the
// order given. For example {"PCS", 50} adds a column on field PCS of width 50. The names must be
// fields of the table behind source.
TDBGridVx* NewGrid(QWidget* parent, DataSource* source, const QString& name,
    std::initializer_list<std::pair<const char*, int>> columns)
{
    auto* grid = new TDBGridVx(parent);
    grid->setObjectName(name);
    grid->SetDataSource(source);
    for (const auto& [field, width] : columns)
        grid->AddColumn(QLatin1String(field))->SetWidth(width);
    // Called once, when the columns and their widths are complete, not after each column.
    grid->LayoutChanged();
    return grid;
}

} // namespace

// Makes a line edit bound to a field of md1 and enters it in FControls; the caller puts it into a
// layout. Field HAWB, for example, gives an edit named edHAWB. InitTables must have run, as it
// creates ds1.
DbLineEdit* TfAwb::AddEdit(QWidget* parent, const QString& fieldName)
{
    auto* e = new DbLineEdit(parent);
    e->setObjectName(QStringLiteral("ed") + fieldName);
    e->setDataSource(ds1);
    e->setDataField(fieldName);
    e->setMinimumWidth(70);
    // ControlOf looks controls up here by field name. A second control inserted for the same field
    // would replace the first, so each field should be registered once.
    FControls.insert(fieldName, e);
    return e;
}

// Builds the whole window from the group builders. It needs the tables and data sources of
// InitTables, and must run before the constructor connects the focus handler, selects pages and
// sets the first focus, since these use the controls made here. The order of the Build calls is
// the tab order, so moving a group to another column means moving its call too.
void TfAwb::BuildForm()
{
    // The controls lie on a page of their own, which scrolls on a screen too small for it.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("pnlContent"));
    auto* root = new QVBoxLayout(content);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(6);
    auto* colA = new QVBoxLayout;
    colA->setSpacing(4);
    colA->addWidget(BuildAddressGroup());
    colA->addWidget(BuildMemoGroup(
        QStringLiteral("Accounting information"), QStringLiteral("AccountingInfo"), memoAccountingInfo));
    colA->addWidget(BuildMemoGroup(
        QStringLiteral("Handling information"), QStringLiteral("HandlingInfo"), memoHandlingInfo));
    auto* colB = new QVBoxLayout;
    colB->setSpacing(4);
    colB->addWidget(BuildFlightGroup());
    colB->addWidget(BuildSignatureGroup());
    // The stretch takes the spare height, so the groups of this column stay at the top at their
    // own height. The next two columns do the same.
    colB->addStretch();
    auto* colC = new QVBoxLayout;
    colC->addWidget(BuildRoutingGroup());
    colC->addStretch();
    auto* colD = new QVBoxLayout;
    colD->addWidget(BuildPricesGroup());
    colD->addStretch();
    // The four factors add up to 100 and can be read as percentages: of 1000 pixels the columns
    // get about 300, 260, 220 and 220, as far as their minimum widths allow.
    upper->addLayout(colA, 30);
    upper->addLayout(colB, 26);
    upper->addLayout(colC, 22);
    upper->addLayout(colD, 22);
    // The groups were created as children of the form. Adding the row to root, which is installed
    // on content, moves them under content, so that they scroll with it.
    root->addLayout(upper);
    // Only the detail pages have a stretch factor here, so extra height goes to the grids and not
    // to the fields above or the buttons below.
    root->addWidget(BuildDetailPages(), 1);
    root->addWidget(BuildBottomPanel());

    // A fixed single border: the form keeps the size its layout gives at the width of a
    // 1366-pixel screen, as far as the screen has room for it.
    PutIntoScrollArea(this, content);
    // Read after all groups are in place, or the size would miss some of them. The larger value
    // wins in each direction: a hint of 1200 by 700 asks for 1330 by 700, which FitToRoom then
    // receives.
    const QSize hint = content->sizeHint();
    setFixedSize(FitToRoom(this, {qMax(hint.width(), 1330), qMax(hint.height(), 650)}));

    // The question BitBtn1Click asks when the goods table already has lines. The dialog is created
    // once and shown again for each click.
    UDGoods = new TUserDlg(this);
    UDGoods->SetMessage({QStringLiteral("There is at least one record in the Goods table.")});
    // The order matters: BitBtn1Click switches on the position. 0 keeps the lines and appends, 1
    // empties the table first, 2 aborts. A new or moved button needs the switch changed as well,
    // since any other answer raises an internal error.
    UDGoods->SetButtons({QStringLiteral("&Append"), QStringLiteral("&Replace"), QStringLiteral("&Cancel")});
    UDGoods->SetTitle(QStringLiteral("Kavrel"));
    UDGoods->SetIcon(icWarning);
    UDGoods->SetDefault(-1);
    // Position of "&Cancel" in the list above, the answer that BitBtn1Click turns into EAbort
    // before anything is changed in the goods.
    UDGoods->SetCancel(2);
    UDGoods->SetVedleSebe(true);
    UDGoods->SetVisibleFadeBackground(true);
}

// Builds four address pages from one table of captions and suffixes. The bound field is the row's
// prefix plus the page's suffix, so an added page needs md1 fields named by that pattern.
QWidget* TfAwb::BuildAddressGroup()
{
    auto* group = NewGroup(QStringLiteral("Name and Address"), this);
    auto* l = new QVBoxLayout(group);
    l->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(group);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    StylePageControl(*PageControl1);
    l->addWidget(PageControl1);
    struct Page {
        const char* caption;
        const char* suffix;
        const char* accountNo; // nullptr: no note and account number
    };
    // The account fields are written out in full because their names do not follow the prefix and
    // suffix pattern.
    const Page pages[]
        = {{"Shipper", "Shipper", "ShippersAccountNo"}, {"Consignee", "Consignee", "ConsigneesAccountNo"},
            {"Issuing Carrier's Agent", "Issuing", nullptr}, {"Issued by", "IssuedBy", nullptr}};
    for (const Page& p : pages) {
        auto* page = new QWidget(PageControl1);
        auto* form = NewFormLayout(page);
        const QString s = QLatin1String(p.suffix);
        // "ZIP" with the suffix "Consignee" gives ZIPConsignee, and "Name" with "Shipper" gives
        // NameShipper. The constructor focuses NameShipper through ControlOf without a null check,
        // so that edit has to exist under this name.
        const std::pair<const char*, QString> rows[] = {{"Name", QStringLiteral("Name") + s},
            {"Street", QStringLiteral("Street") + s}, {"Zip code", QStringLiteral("ZIP") + s},
            {"City", QStringLiteral("City") + s}, {"Country", QStringLiteral("Country") + s}};
        for (const auto& [label, field] : rows)
            form->addRow(QLatin1String(label), AddEdit(page, field));
        // Shipper and Consignee get these two rows, seven in all; the other two pages stop at
        // five.
        if (p.accountNo) {
            form->addRow(QStringLiteral("Note"), AddEdit(page, QStringLiteral("Note") + s));
            form->addRow(QStringLiteral("Acc. No."), AddEdit(page, QLatin1String(p.accountNo)));
        }
        PageControl1->addTab(page, QLatin1String(p.caption));
    }
    return group;
}

// Builds a titled memo bound to a field of md1. The memo parameter is a reference to the form's
// member pointer, so the one function sets memoAccountingInfo in one call and memoHandlingInfo in
// the other.
QWidget* TfAwb::BuildMemoGroup(const QString& caption, const QString& fieldName, DbMemo*& memo)
{
    auto* group = NewGroup(caption, this);
    auto* l = new QVBoxLayout(group);
    l->setContentsMargins(4, 4, 4, 4);
    memo = new DbMemo(group);
    memo->setObjectName(QStringLiteral("memo") + fieldName);
    memo->setDataSource(ds1);
    memo->setDataField(fieldName);
    memo->setFixedHeight(62);
    l->addWidget(memo);
    FControls.insert(fieldName, memo);
    return group;
}

QWidget* TfAwb::BuildFlightGroup()
{
    auto* group = NewGroup(QString(), this);
    auto* form = NewFormLayout(group);
    // The rows appear and are tabbed in this order. Identification must stay among them:
    // ValidateAwb refuses to save while it is empty and then moves the focus to its edit.
    const std::pair<const char*, const char*> rows[] = {{"Amount of insurance", "AmountOfInsurance"},
        {"Agent's IATA Code", "AgentsIATACode"}, {"Requested Flight", "RequestedFlight"},
        {"Airport of Destination", "Destination"}, {"Airport of Departure", "Departure"}, {"HAWB", "HAWB"},
        {"Identification", "Identification"}, {"Account No.", "AccountNo"}, {"MAWB", "MAWB"}};
    for (const auto& [label, field] : rows)
        form->addRow(QLatin1String(label), AddEdit(group, QLatin1String(field)));
    return group;
}

QWidget* TfAwb::BuildSignatureGroup()
{
    auto* group = NewGroup(QStringLiteral("Shipper or his Agent"), this);
    auto* form = NewFormLayout(group);
    form->addRow(QStringLiteral("Company"), AddEdit(group, QStringLiteral("AgentNameCompany")));
    form->addRow(QStringLiteral("Name"), AddEdit(group, QStringLiteral("AgentName")));
    form->addRow(QStringLiteral("City"), AddEdit(group, QStringLiteral("AgentCity")));
    // AddEdit makes only line edits, so the steps it would do, naming, binding and entering in
    // FControls, are written out for the date. The text shown comes from the field's onGetText,
    // which leaves a null or zero date blank.
    auto* date = new DbDateEdit(group);
    date->setObjectName(QStringLiteral("edAgentDate"));
    date->setDataSource(ds1);
    date->setDataField(QStringLiteral("AgentDate"));
    FControls.insert(QStringLiteral("AgentDate"), date);
    form->addRow(QStringLiteral("Executed on (date)"), date);
    return group;
}

// Lays the routing fields out in four columns, label and edit twice per row. The fields carry
// numbers instead of names, so the number given to each edit is all that ties a label to its
// value.
QWidget* TfAwb::BuildRoutingGroup()
{
    auto* group = NewGroup(QStringLiteral("Routing"), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(kSpacing);
    int row = 0;
    // i takes 1, 3 and 5, giving three rows: "To" on DataRD_1, 3 and 5, "By" on DataRD_2, 4 and 6.
    for (int i = 1; i <= 5; i += 2) {
        grid->addWidget(new QLabel(QStringLiteral("To"), group), row, 0);
        grid->addWidget(AddEdit(group, QStringLiteral("DataRD_%1").arg(i)), row, 1);
        grid->addWidget(new QLabel(QStringLiteral("By"), group), row, 2);
        grid->addWidget(AddEdit(group, QStringLiteral("DataRD_%1").arg(i + 1)), row, 3);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Currency"), group), row, 0);
    grid->addWidget(AddEdit(group, QStringLiteral("DataRD_7")), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("CHGS Code"), group), row, 2);
    cbCHGS = new DbComboBox(group);
    cbCHGS->setObjectName(QStringLiteral("cbCHGS"));
    // The empty entry lets the clerk choose no code. A change of DataRD_8 outside loading sets the
    // indicators and then works out the charge sums and totals again.
    cbCHGS->addItems({QString(), QStringLiteral("PP"), QStringLiteral("CC")});
    cbCHGS->setDataSource(ds1);
    cbCHGS->setDataField(QStringLiteral("DataRD_8"));
    FControls.insert(QStringLiteral("DataRD_8"), cbCHGS);
    grid->addWidget(cbCHGS, row, 3);
    ++row;

    // WT/VAL and Other, each prepaid and collect.
    grid->addWidget(new QLabel(QStringLiteral("WT/VAL, Other"), group), row, 0, 1, 2);
    // The four boxes get a row layout of their own across the last two columns; placed directly in
    // the grid they would be spread over its wide edit columns.
    auto* indicators = new QHBoxLayout;
    indicators->setSpacing(2);
    for (int i = 9; i <= 12; ++i) {
        DbLineEdit* e = AddEdit(group, QStringLiteral("DataRD_%1").arg(i));
        e->setFixedWidth(26);
        e->setAlignment(Qt::AlignCenter);
        indicators->addWidget(e);
    }
    indicators->addStretch();
    grid->addLayout(indicators, row, 2, 1, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("SCI"), group), row, 0);
    grid->addWidget(AddEdit(group, QStringLiteral("SCI")), row, 1, 1, 3);
    ++row;

    auto* declared = NewGroup(QStringLiteral("Declare values"), group);
    auto* form = NewFormLayout(declared);
    // The numbers run against the rows here: Carriage is DataRD_14 and Customs is DataRD_13.
    // Putting them in numeric order would show each value under the other's label.
    form->addRow(QStringLiteral("for Carriage"), AddEdit(declared, QStringLiteral("DataRD_14")));
    form->addRow(QStringLiteral("for Customs"), AddEdit(declared, QStringLiteral("DataRD_13")));
    grid->addWidget(declared, row, 0, 1, 4);
    // The two edit columns share the spare width, while the label columns stay as wide as their
    // texts.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

// Builds the price boxes, prepaid in column 1 and collect in column 2, then the single values and
// the two check boxes. Row 0 holds the headings, so the boxes start at row 1.
QWidget* TfAwb::BuildPricesGroup()
{
    auto* group = NewGroup(QStringLiteral("Prices"), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(kSpacing);
    grid->addWidget(new QLabel(QStringLiteral("Prepaid"), group), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Collect"), group), 0, 2, Qt::AlignHCenter);
    const std::pair<const char*, const char*> rows[]
        = {{"Weight Charge", "WeightCharge"}, {"Valuation Charge", "ValuationCharge"}, {"Tax", "Tax"},
            {"Other Agent", "OtherAgent"}, {"Other Carrier", "OtherCarrier"}, {"Total", "Total"}};
    int row = 1;
    // Six rows with two sides give the twelve fields of kChargeFields, whose onSetText refuses a
    // text that is not a number.
    for (const auto& [label, box] : rows) {
        grid->addWidget(new QLabel(QLatin1String(label), group), row, 0);
        for (int side = 0; side < 2; ++side) {
            // For "Tax" this gives ppTax and ccTax, labelled "Prepaid Tax" and "Collect Tax". The
            // display label is what the onSetText message quotes.
            const QString field = QLatin1String(side == 0 ? "pp" : "cc") + QLatin1String(box);
            // A refused text names the box as the clerk sees it.
            md1->fieldByName(field)->setDisplayLabel(
                QLatin1String(side == 0 ? "Prepaid " : "Collect ") + QLatin1String(label));
            DbLineEdit* e = AddEdit(group, field);
            e->setAlignment(Qt::AlignRight);
            grid->addWidget(e, row, 1 + side);
            // Collects ppWeightCharge, ccWeightCharge, ppTotal and ccTotal, the fields whose
            // onGetText can show "AS AGREED". These edits are disabled while the box is checked
            // and reread when the box or the payment mode changes, so keep this choice in step
            // with InitFieldTexts. qstrcmp compares the texts; == would compare pointers.
            if (qstrcmp(box, "WeightCharge") == 0 || qstrcmp(box, "Total") == 0)
                FAgreedEdits << e;
        }
        ++row;
    }
    const std::pair<const char*, const char*> others[] = {{"Conversion Rates", "ConversionRates"},
        {"CC Charges", "ccCharges"}, {"Charges at Destination", "ChargesDestination"},
        {"Total Collect Charges", "TotalCollectCharges"}};
    // These have one value instead of a prepaid and collect pair, so each edit spans both columns.
    for (const auto& [label, field] : others) {
        grid->addWidget(new QLabel(QLatin1String(label), group), row, 0);
        DbLineEdit* e = AddEdit(group, QLatin1String(field));
        e->setAlignment(Qt::AlignRight);
        grid->addWidget(e, row, 1, 1, 2);
        ++row;
    }
    chkLock = new DbCheckBox(QStringLiteral("Lock"), group);
    chkLock->setObjectName(QStringLiteral("chkLock"));
    chkLock->setDataSource(ds1);
    chkLock->setDataField(QStringLiteral("Lock"));
    FControls.insert(QStringLiteral("Lock"), chkLock);
    grid->addWidget(chkLock, row, 0);
    // The member is null until here, although the price edits above are already bound. The display
    // rule in InitFieldTexts therefore tests the pointer before asking whether the box is checked.
    DBHBEUseAsAgreed = new DbCheckBox(QStringLiteral("Use 'AS AGREED'"), group);
    DBHBEUseAsAgreed->setObjectName(QStringLiteral("DBHBEUseAsAgreed"));
    DBHBEUseAsAgreed->setToolTip(
        QStringLiteral("Replaces Weight Charge and Valuation Charge with 'AS AGREED'"));
    DBHBEUseAsAgreed->setDataSource(ds1);
    DBHBEUseAsAgreed->setDataField(QStringLiteral("UseAsAgreed"));
    FControls.insert(QStringLiteral("UseAsAgreed"), DBHBEUseAsAgreed);
    // Uses toggled, not clicked, because clicked is not sent when a loaded document changes the
    // box, and the four edits would then keep the wrong enabled state.
    GuardedConnect(DBHBEUseAsAgreed, &QCheckBox::toggled, this, [this] { DBHBEUseAsAgreedClick(); });
    grid->addWidget(DBHBEUseAsAgreed, row, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

// Builds the three detail pages, each with a grid and its navigator. Leaving the goods or the
// other charges grid posts the line being typed (FocusLeavesGrid); the dimensions grid is not
// covered there, so BitBtn1Click posts its line itself.
QWidget* TfAwb::BuildDetailPages()
{
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    StylePageControl(*PageControl2);
    PageControl2->setMinimumHeight(190);

    tsGoods = new QWidget(PageControl2);
    tsGoods->setObjectName(QStringLiteral("tsGoods"));
    {
        auto* l = new QHBoxLayout(tsGoods);
        l->setContentsMargins(4, 4, 4, 4);
        auto* left = new QVBoxLayout;
        // Total follows ChargeableWeight and RateCharge through their onChange handlers.
        // BitBtn1Click looks up the RateCharge column after adding a line, so that the clerk can
        // type the rate next.
        DBGridVx1 = NewGrid(tsGoods, dsGoods, QStringLiteral("DBGridVx1"),
            {{"PCS", 50}, {"Weight", 80}, {"Unit", 45}, {"RateClass", 70}, {"ItemNo", 70},
                {"ChargeableWeight", 105}, {"RateCharge", 90}, {"Total", 100}});
        // The column widths above add up to 610, so this minimum leaves 50 over and keeps the
        // columns in view.
        DBGridVx1->setMinimumWidth(660);
        left->addWidget(DBGridVx1, 1);
        DBNavigatorV1 = NewNavigator(tsGoods, DBGridVx1, QStringLiteral("DBNavigatorV1"));
        left->addWidget(DBNavigatorV1, 0, Qt::AlignRight);
        l->addLayout(left, 3);
        auto* goodsBox = NewGroup(QStringLiteral("Nature and Quantity of Goods"), tsGoods);
        auto* gl = new QVBoxLayout(goodsBox);
        gl->setContentsMargins(4, 4, 4, 4);
        // Bound to the waybill record through ds1, not to the goods table: there is one
        // description per waybill, whichever goods line is selected.
        memoGoods = new DbMemo(goodsBox);
        memoGoods->setObjectName(QStringLiteral("memoGoods"));
        memoGoods->setDataSource(ds1);
        memoGoods->setDataField(QStringLiteral("Goods"));
        memoGoods->setMinimumHeight(40);
        memoGoods->setMaximumHeight(150);
        FControls.insert(QStringLiteral("Goods"), memoGoods);
        gl->addWidget(memoGoods);
        l->addWidget(goodsBox, 2);
    }
    PageControl2->addTab(tsGoods, QStringLiteral("Goods"));

    tsOtherCharges = new QWidget(PageControl2);
    tsOtherCharges->setObjectName(QStringLiteral("tsOtherCharges"));
    {
        auto* l = new QVBoxLayout(tsOtherCharges);
        l->setContentsMargins(4, 4, 4, 4);
        DBGridVx2 = NewGrid(tsOtherCharges, dsOtherCharges, QStringLiteral("DBGridVx2"),
            {{"Code", 80}, {"Price", 110}, {"Agent", 110}});
        // Agent is a boolean field, and these are the two texts its onGetText produces. On the way
        // back "Agent" in any letter case stores true and other non-empty text stores false, so a
        // changed wording here must be changed in InitFieldTexts too.
        DBGridVx2->GetFieldColumn(QStringLiteral("Agent"))->PickList
            = {QStringLiteral("Agent"), QStringLiteral("Carrier")};
        // The grid takes the page's width, so that its heads and a line being typed show whole;
        // the navigator stands under its right end.
        l->addWidget(DBGridVx2, 1);
        DBNavigatorV2 = NewNavigator(tsOtherCharges, DBGridVx2, QStringLiteral("DBNavigatorV2"));
        l->addWidget(DBNavigatorV2, 0, Qt::AlignRight);
    }
    PageControl2->addTab(tsOtherCharges, QStringLiteral("Other Charges"));

    tsDimensions = new QWidget(PageControl2);
    tsDimensions->setObjectName(QStringLiteral("tsDimensions"));
    {
        auto* l = new QHBoxLayout(tsDimensions);
        l->setContentsMargins(4, 4, 4, 4);
        auto* left = new QVBoxLayout;
        // TW, Pcs, Length, Breadth and Height are checked as they are typed, by the onValidate
        // handlers set in InitCalculations; while a document loads that check is off.
        GridDim = NewGrid(tsDimensions, dsDim, QStringLiteral("GridDim"),
            {{"TW", 80}, {"Pcs", 60}, {"Length", 70}, {"Breadth", 70}, {"Height", 70}, {"Volume", 80},
                {"VW", 90}, {"CW", 90}});
        GridDim->SetUseMultiTitle(true);
        GridDim->SetFooterRowCount(1);
        // Length, Breadth and Height have no sum, as adding them over several lines means nothing.
        // The footer is for display: BitBtn1Click adds up Pcs and TW from the table itself.
        for (const char* f : {"TW", "Pcs", "Volume", "VW", "CW"})
            GridDim->GetFieldColumn(QLatin1String(f))->FooterValueType = fvtSum;
        ShadeCalculatedColumns();
        left->addWidget(GridDim, 1);
        DBNavigatorVx1 = NewNavigator(tsDimensions, GridDim, QStringLiteral("DBNavigatorVx1"));
        left->addWidget(DBNavigatorVx1, 0, Qt::AlignRight);
        l->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("Calculated chargeable weight:"), tsDimensions));
        // Shows CWTotal of the waybill, which UpdateDimTotals works out when a dimension line is
        // posted or deleted. BitBtn1Click reads the field, not this edit, for the chargeable
        // weight of the new goods line and takes an empty value as zero.
        auto* cw = new DbNumberEdit(tsDimensions);
        cw->setObjectName(QStringLiteral("edCWTotal"));
        cw->setDataSource(ds1);
        cw->setDataField(QStringLiteral("CWTotal"));
        cw->setAlignment(Qt::AlignRight);
        edCWTotal = cw;
        FControls.insert(QStringLiteral("CWTotal"), cw);
        right->addWidget(cw);
        BitBtn1 = new QPushButton(QStringLiteral("Goods"), tsDimensions);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        // The handler can throw, EAbort when the clerk cancels or an error when the pieces exceed
        // the integer range. Qt does not support exceptions leaving a slot, hence GuardedConnect
        // instead of a plain connect.
        GuardedConnect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
        right->addWidget(BitBtn1);
        right->addStretch();
        l->addLayout(right);
    }
    PageControl2->addTab(tsDimensions, QStringLiteral("Dimensions"));
    return PageControl2;
}

// Goes by the column's read-only state, not by a list of names, so a column that becomes read-only
// is shaded without a change here. Other cells keep the background the grid passes in. GridDim
// must exist before the call.
void TfAwb::ShadeCalculatedColumns()
{
    GridDim->OnGetCellParams = [](TCustomDBGridVx&, TColumnEh& column, QFont&, QColor& background) {
        if (column.ReadOnly())
            background = QColor(0xE8, 0xE8, 0xE8);
    };
}

QWidget* TfAwb::BuildBottomPanel()
{
    auto* panel = new QWidget(this);
    // Part of the path "Panel1.JvCheckBox1.<P>.Checked" under which the constructor stores the
    // check box. Renaming the panel or the box, or moving the box to another parent, needs that
    // path changed as well.
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 2, 0, 0);
    // Captures the locals by reference, which holds because it is called only before this function
    // returns. The click handlers outlive it and so capture just the form.
    auto button = [&](const QString& caption, const QString& name, const std::function<void()>& click) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(name);
        b->setMinimumWidth(85);
        // In a dialog Qt makes push buttons auto-default, and Enter could then press one of these
        // while the clerk is typing in a field.
        b->setAutoDefault(false);
        GuardedConnect(b, &QPushButton::clicked, this, click);
        l->addWidget(b);
        return b;
    };
    // Only asks the form to close. Committing the pending text, the question about saving and the
    // check of Identification happen in CloseQuery, so they are the same for the window's close
    // button.
    btnOK = button(QStringLiteral("&OK"), QStringLiteral("btnOK"), [this] { close(); });
    btnOK->setProperty("Cancel", true);
    // The mode given here is a request: PrintAwbDocument replaces it with ttDesign when Shift is
    // held down, for the preview and the export as well.
    btnTiskPL = button(
        QStringLiteral("&Print"), QStringLiteral("btnTiskPL"), [this] { PrintAwbDocument(ttPrint); });
    BitBtn3 = button(
        QStringLiteral("Pre&view"), QStringLiteral("BitBtn3"), [this] { PrintAwbDocument(ttPreview); });
    BitBtn4 = button(QStringLiteral("&Export"), QStringLiteral("BitBtn4"), [this] { ExportClick(); });
    // A plain check box without a field, so ticking it does not count as a change of the waybill.
    // PrintAwbDocument reads it at each run to choose the report file.
    JvCheckBox1 = new QCheckBox(QStringLiteral("With background"), panel);
    JvCheckBox1->setObjectName(QStringLiteral("JvCheckBox1"));
    l->addSpacing(12);
    l->addWidget(JvCheckBox1);
    l->addStretch();
    return panel;
}
