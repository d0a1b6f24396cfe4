/*
 * Builds the main window, which lists air waybills and bills of lading on two pages and opens,
 * copies or deletes the document behind a row. Each page rests on an in-memory table whose data
 * source feeds the grid, the navigator and, for bills of lading, a goods memo. A Kind record per
 * list gathers its table, grid, file mask, header reader and editor call, so both lists can go
 * through the same loading loop. The constructor makes tables, then controls, then the Kind
 * records, and last calls FormCreate, which attaches the list handlers and loads the rows. The
 * active page is restored there and stored in DoClose.
 */
#include "uAwbSezn.h"

#include "AppUtilsVx.h"
#include "GraphicsVx.h"
#include "SysUtilsVx.h"
#include "uAwbSpol.h"
#include "uAwbUtils.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uExceptionHandlerVx.h"
#include "uFblGoods.h"
#include "uParSys.h"
#include "uScreenFitVx.h"
#include "uTab.h"
#include "uTabForms.h"
#include "core/IniFile.h"
#include "data/DataSource.h"
#include "data/MemTable.h"
#include "gui/DbMemo.h"
#include "gui/UrlOpener.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor just before FormCreate and cleared by the destructor, so it is null while
// no main window exists.
TfAwbSezn* fAwbSezn = nullptr;

namespace {

// FormCreate reads the page index under this section and key and DoClose writes it there; both
// must use the same pair or the page is not restored.
const QString SectionApp = QStringLiteral("setApp");
const QString KeyActivePage = QStringLiteral("ActivePageIndex");

// Column widths in characters, in the proportions of what the columns usually hold; the grid
// spreads them over its width.
FieldDef WithWidth(FieldDef def, int chars)
{
    // The definition arrives by value, so the change is made to a copy and a temporary can be
    // wrapped directly inside a field list. The width is for display and is separate from the
    // field's size: Identification holds up to 20 characters but asks for a column of 16.
    def.displayWidth = chars;
    return def;
}

// The visible fields are named again, as strings, in the Kind record the constructor fills for
// this list. Rename a field in both places, or the names there no longer match the table.
QList<FieldDef> AwbListFields()
{
    return {
        WithWidth(FieldDef(QStringLiteral("Identification"), ftString, 20)
                      .withLabel(QStringLiteral("Identification")),
            16),
        WithWidth(FieldDef(QStringLiteral("HAWB"), ftString, 20).withLabel(QStringLiteral("HAWB")), 14),
        WithWidth(FieldDef(QStringLiteral("MAWB"), ftString, 15).withLabel(QStringLiteral("MAWB")), 16),
        WithWidth(
            FieldDef(QStringLiteral("NameShipper"), ftString, 50).withLabel(QStringLiteral("Shipper's name")),
            34),
        WithWidth(FieldDef(QStringLiteral("Destination"), ftString, 50)
                      .withLabel(QStringLiteral("Destination airport")),
            26),
        // The whole file name: a name cut short would open, save or delete another file.
        FieldDef(QStringLiteral("soubor"), ftString, 255).hidden(),
    };
}

// TextDetail is hidden from the grid but still belongs to the row: DBMemo1 shows it through the
// same data source, so it follows the current bill of lading.
QList<FieldDef> FblListFields()
{
    return {
        FieldDef(QStringLiteral("soubor"), ftString, 255).hidden(),
        WithWidth(
            FieldDef(QStringLiteral("blno"), ftWideString, 20).withLabel(QStringLiteral("B/L No.")), 14),
        WithWidth(
            FieldDef(QStringLiteral("Consignor_1"), ftString, 100).withLabel(QStringLiteral("Consignor")),
            40),
        WithWidth(FieldDef(QStringLiteral("ConsignedOrder_1"), ftString, 100)
                      .withLabel(QStringLiteral("Consigned to order of")),
            40),
        FieldDef(QStringLiteral("TextDetail"), ftWideMemo).hidden(),
    };
}

// The header's program picture: a blue tile with a paper plane.
QPixmap ProgramPicture(int size)
{
    // Twice the pixels at a device pixel ratio of 2 keep the picture sharp on dense screens while
    // the painter still works in logical units. For size 48 the pixmap is 96 by 96 pixels, yet the
    // coordinates below run from 0 to 48.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    g.setColorAt(1, QColor(0x1F, 0x4E, 0x96));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // The half-unit inset keeps the smoothed edge inside the pixmap. For size 48 the tile spans
    // 0.5 to 47.5 with corners of radius 8.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    // The plane is drawn on a grid of 48 units and scaled by u. At size 96, u is 2, so the
    // starting point 9, 25 lands at 18, 50.
    const qreal u = size / 48.0;
    QPainterPath plane;
    plane.moveTo(9 * u, 25 * u);
    plane.lineTo(39 * u, 11 * u);
    plane.lineTo(31 * u, 38 * u);
    plane.lineTo(23 * u, 30 * u);
    plane.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(plane);
    // The fold shares the corners 39, 11 and 23, 30 with the plane and overlaps it, so it has to
    // be painted afterwards to stay visible.
    QPainterPath fold;
    fold.moveTo(39 * u, 11 * u);
    fold.lineTo(19 * u, 28 * u);
    fold.lineTo(20 * u, 37 * u);
    fold.lineTo(23 * u, 30 * u);
    fold.closeSubpath();
    p.setBrush(QColor(0xC8, 0xDA, 0xF2));
    p.drawPath(fold);
    return pm;
}

// The glyph of the "Copy record" buttons: two sheets, one over the other.
QIcon CopyGlyph()
{
    // 32 pixels at ratio 2 make an icon of 16 by 16 logical units. Edges lie on half units so that
    // a pen one unit wide fills whole pixels: a line centred on 1.5 covers 1 to 2.
    QPixmap pm(32, 32);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
    p.setBrush(QColor(0xE8, 0xEE, 0xF6));
    // The back sheet comes first; the white one drawn next overlaps it from 5.5, 4.5 and hides its
    // lower right part.
    p.drawRect(QRectF(1.5, 1.5, 8, 10));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 4.5, 8, 10));
    p.setPen(QPen(QColor(0x3A, 0x7B, 0xD5), 1.0));
    for (qreal y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(7.5, y), QPointF(11.5, y));
    return QIcon(pm);
}

QPushButton* NewButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter in a list must not press a button of the window.
    b->setAutoDefault(false);
    return b;
}

// Clicks of a label as a signal-free callback.
class ClickFilter : public QObject {
public:
    // QLabel has no clicked signal, hence an event filter. The parent owns the filter;
    // BuildControls passes the label itself, so the two are destroyed together.
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The type test must come before the cast, since only then is the event known to be a
        // mouse event. A left release is consumed by returning true; other events take the base
        // class's path.
        if (e->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            Guarded(m_onClick, watched);
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// The Kind records are created empty here because they need the grids, which do not exist before
// BuildControls. They are filled in the body, ahead of FormCreate, which passes them to LoadList.
TfAwbSezn::TfAwbSezn(QWidget* AOwner)
    : TFormVx(AOwner), FAwb(std::make_unique<Kind>()), FFbl(std::make_unique<Kind>())
{
    setObjectName(QStringLiteral("fAwbSezn"));
    setWindowTitle(QStringLiteral("Kavrel"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The main window closes only through "&Close", "Exit" or its close box.
    SetEscClose(false);
    SetCtrlEnterClose(false);
    SetPosition(poScreenCenter);
    setMinimumSize(ScaleValue(416), ScaleValue(369));

    mdAWB = new MemTable(AwbListFields(), this);
    mdFBL = new MemTable(FblListFields(), this);
    DSmdAWB = new DataSource(mdAWB, this);
    DSmdFBL = new DataSource(mdFBL, this);
    // A row without a file name is no document: the lists never keep one.
    for (MemTable* list : {mdAWB, mdFBL})
        list->beforePost = [](DataSet& ds) {
            if (ds.fieldByName(QStringLiteral("soubor"))->asString().isEmpty())
                throw EDatabaseError(QStringLiteral("A listed document needs its file name."));
        };
    // These handlers use the copy buttons that BuildControls creates, which is one reason why
    // LoadList waits until FormCreate.
    DSmdAWB->onDataChange = [this](DataSource&, Field*) { DSmdAWBDataChange(); };
    DSmdFBL->onDataChange = [this](DataSource&, Field*) { DSmdFBLDataChange(); };

    // Must precede the two assignments below: they copy the grid pointers, which this call sets.
    BuildControls();

    *FAwb = Kind{mdAWB, DBGridVx1, QStringLiteral("awb*.kvf"), QStringLiteral("Loading AWB Data"),
        QStringLiteral("awb"), QStringLiteral("awb"),
        {QStringLiteral("Identification"), QStringLiteral("HAWB"), QStringLiteral("MAWB"),
            QStringLiteral("NameShipper"), QStringLiteral("Destination")},
        std::make_shared<TDocumentHeaderReader>(TDocumentHeaderReader::Kind::Awb, *mdAWB),
        [](QString& text, QStringList& out, bool modified) {
            // The list needs its five entries before the call, because the editor receives each
            // one by reference and indexing an empty list is invalid. Five is also the number of
            // field names given above.
            out = QStringList(5);
            return EditAwbDocument(text, out[0], out[1], out[2], out[3], out[4], modified);
        },
        -1};
    *FFbl = Kind{mdFBL, DBGridVx2, QStringLiteral("fbl*.kvf"), QStringLiteral("Loading B/L Data"),
        QStringLiteral("Fbl"), QStringLiteral("fbl"),
        {QStringLiteral("Consignor_1"), QStringLiteral("ConsignedOrder_1"), QStringLiteral("blno"),
            QStringLiteral("TextDetail")},
        std::make_shared<TDocumentHeaderReader>(TDocumentHeaderReader::Kind::Fbl, *mdFBL),
        [](QString& text, QStringList& out, bool modified) {
            // Four entries, one for each field name given above. Those names start with
            // Consignor_1, whereas FblListFields puts blno before it, so positions in the two
            // lists must not be mixed up.
            out = QStringList(4);
            return EditFblDocument(text, out[0], out[1], out[2], out[3], modified);
        },
        -1};

    for (Kind* k : {FAwb.get(), FFbl.get()}) {
        // Replaces the placeholder -1 with the real position of the file name field, which differs
        // between the lists: it stands last among the waybill fields and first among those of the
        // bills of lading.
        k->FileNameIndex = k->List->fieldByName(QStringLiteral("soubor"))->index();
        MarkRecoveredRows(*k->List);
    }

    resize(FitToRoom(this, {ScaleValue(760), ScaleValue(540)}));
    InitComponents();
    fAwbSezn = this;
    // Comes last because it uses the controls, the tables and the completed Kind records.
    FormCreate();
}

TfAwbSezn::~TfAwbSezn()
{
    // The pointer is cleared only if it still refers to this window, so a later instance that has
    // taken it over keeps it.
    if (fAwbSezn == this)
        fAwbSezn = nullptr;
    // The controls go before the lists they show.
    delete MainMenu1;
    // Left to Qt, children would be deleted in the order they were added, and the tables were
    // added before the controls. Only direct children are collected: deeper widgets go with their
    // parents, and listing them too would delete them twice. The menu bar, already deleted above,
    // has dropped out of the child list.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Creates and lays out the widgets and connects the menu, the mail label and the close button.
// Handlers of the grids, navigators and copy buttons are attached later, in FormCreate.
void TfAwbSezn::BuildControls()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    System1 = MainMenu1->addMenu(QStringLiteral("System"));
    System1->setObjectName(QStringLiteral("System1"));
    Configuration1 = System1->addAction(QStringLiteral("Configuration"));
    Configuration1->setObjectName(QStringLiteral("Configuration1"));
    System1->addSeparator();
    Exit1 = System1->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    GuardedConnect(Configuration1, &QAction::triggered, this, [this] { Configuration1Click(); });
    GuardedConnect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });

    // Header: picture, vendor, mail link; the version on the right.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    Image1 = new QLabel(header);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProgramPicture(ScaleValue(48)));
    Label2 = new QLabel(QStringLiteral("Tolvik"), header);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont vendor = Label2->font();
    vendor.setBold(true);
    vendor.setPixelSize(ScaleValue(18));
    Label2->setFont(vendor);
    Label3 = new QLabel(Tab ? Tab->AppNG().Support_Email : QString(), header);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText); // the address comes from the settings file
    QFont link = Label3->font();
    link.setUnderline(true);
    Label3->setFont(link);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setStyleSheet(QStringLiteral("color: #1F4E96;"));
    Label3->installEventFilter(new ClickFilter(Label3, [this] { Label3Click(); }));
    Label1 = new QLabel(header);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* names = new QVBoxLayout;
    names->setSpacing(ScaleValue(2));
    names->addStretch(1);
    names->addWidget(Label2);
    names->addWidget(Label3);
    names->addStretch(1);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(ScaleValue(4), ScaleValue(4), ScaleValue(4), ScaleValue(4));
    headerLayout->setSpacing(ScaleValue(10));
    headerLayout->addWidget(Image1);
    headerLayout->addLayout(names);
    headerLayout->addStretch(1);
    headerLayout->addWidget(Label1, 0, Qt::AlignRight | Qt::AlignBottom);

    // The two pages.
    GroupBox1 = new QGroupBox(QStringLiteral("List"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    PageControl1 = new QTabWidget(GroupBox1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    StylePageControl(*PageControl1);
    // Created without a parent; addTab below hands both pages over to the tab widget, which then
    // owns them.
    TSAwb = new QWidget;
    TSAwb->setObjectName(QStringLiteral("TSAwb"));
    TSFbl = new QWidget;
    TSFbl->setObjectName(QStringLiteral("TSFbl"));
    PageControl1->addTab(TSAwb, QStringLiteral("Air Waybills"));
    PageControl1->addTab(TSFbl, QStringLiteral("Bills of lading"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(PageControl1);

    auto* awbPage = new QVBoxLayout(TSAwb);
    // The grid, navigator and copy button members are passed by reference and set inside the call,
    // so they can be named only after it.
    awbPage->addWidget(
        BuildListPage(TSAwb, DBGridVx1, DBNavigatorVx1, SBCopyAwb, QStringLiteral("SBCopyAwb"), DSmdAWB));
    DBGridVx1->setObjectName(QStringLiteral("DBGridVx1"));
    DBNavigatorVx1->setObjectName(QStringLiteral("DBNavigatorVx1"));

    Splitter1 = new QSplitter(Qt::Vertical, TSFbl);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(
        BuildListPage(Splitter1, DBGridVx2, DBNavigatorVx2, SBCopyFBL, QStringLiteral("SBCopyFBL"), DSmdFBL));
    DBGridVx2->setObjectName(QStringLiteral("DBGridVx2"));
    DBNavigatorVx2->setObjectName(QStringLiteral("DBNavigatorVx2"));
    GroupBox2 = new QGroupBox(QStringLiteral("Goods"), Splitter1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The goods block is laid out in columns of a fixed-pitch font, as on the FBL form.
    DBMemo1 = new DbMemo(GroupBox2);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    const QFont fixed = FblGoodsFont(font().pointSize());
    DBMemo1->setFont(fixed);
    // QFontInfo gives the family the system really matched, which may differ from the one
    // requested.
    DBMemo1->setStyleSheet(QStringLiteral("font-family: \"%1\"")
                               .arg(QFontInfo(fixed).family())); // kept through the library's styling
    DBMemo1->setDbReadOnly(true);
    DBMemo1->setDataSource(DSmdFBL);
    DBMemo1->setDataField(QStringLiteral("TextDetail"));
    const FblGoodsBox goodsBox = BuildFblGoodsBox(GroupBox2, DBMemo1);
    for (QLabel* l : goodsBox.captions)
        l->setFrameShape(QFrame::StyledPanel);
    auto* goods = new QVBoxLayout(GroupBox2);
    goods->addWidget(goodsBox.area, 1);
    Splitter1->addWidget(GroupBox2);
    // The indexes follow the order of the addWidget calls: 0 is the list, 1 the goods box. Extra
    // height is shared about 3 to 1, so 400 spare pixels give the list roughly 300.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 1);
    auto* fblPage = new QVBoxLayout(TSFbl);
    fblPage->addWidget(Splitter1);

    // Bottom.
    Button1 = NewButton(QStringLiteral("&Close"), QStringLiteral("Button1"), this);
    GuardedConnect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button1);

    auto* main = new QVBoxLayout(this);
    main->setMenuBar(MainMenu1);
    main->addWidget(header);
    main->addWidget(GroupBox1, 1);
    main->addLayout(bottom);
}

// Builds the part both pages have in common and returns the box holding it. The new grid,
// navigator and copy button go back through the reference parameters, and the box owns all three.
QWidget* TfAwbSezn::BuildListPage(QWidget* page, TDBGridVx*& grid, TDBNavigatorVx*& nav, QPushButton*& copy,
    const QString& copyName, DataSource* source)
{
    auto* box = new QWidget(page);
    grid = new TDBGridVx(box);
    grid->SetReadOnly(true);
    // Keeps the grid's existing options, adds row selection and column resizing, and masks out
    // cell editing.
    grid->SetOptions((grid->Options() | dgRowSelect | dgColumnResize) & ~dgEditing);
    grid->SetOptionsEh(grid->OptionsEh() | dghIncSearch | dghDialogFind | dghColumnResize | dghColumnMove);
    grid->SetColMoving(true);
    grid->SetAutoFitColWidths(true);
    grid->SetColor(clInfoBk);
    // One line per document; a long value ends short of its column instead of wrapping.
    grid->setWordWrap(false);
    grid->SetDataSource(source);

    nav = new TDBNavigatorVx(box);
    nav->SetVisibleButtons({nbInsert, nbEdit, nbDelete});
    // Starting from the default captions keeps the list complete, so that it can be indexed by
    // button constant; just the three visible buttons get new texts.
    QStringList captions = TDBNavigatorVx::DefaultCaptions();
    captions[nbInsert] = QStringLiteral("Insert");
    captions[nbEdit] = QStringLiteral("Edit");
    captions[nbDelete] = QStringLiteral("Delete");
    nav->SetCaptions(captions);
    nav->SetDataSource(source);
    // A stop in the tab order: Left and Right choose a button, Space presses it.
    nav->SetTabStop(true);
    nav->setFixedSize(ScaleValue(288), ScaleValue(25));

    copy = NewButton(QStringLiteral("Copy record"), copyName, box);
    copy->setIcon(CopyGlyph());
    // Reads the height that setFixedSize has just given the navigator, so it has to follow that
    // call for the two to line up.
    copy->setFixedHeight(nav->height());
    copy->setFocusPolicy(Qt::StrongFocus);
    // Stays disabled until a data change handler finds a current row to copy.
    copy->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return box;
}

// Restores the page, attaches the handlers and then loads the lists, so the window is fully wired
// before rows arrive.
void TfAwbSezn::FormCreate()
{
    Label1->setText(QStringLiteral("Version ") + ProgramVersionText());
    Label3->setText(Tab ? Tab->AppNG().Support_Email : QString());
    // A run on the default settings neither reads nor writes the settings file.
    if (Tab && Tab->DefaultSettingsNotice().isEmpty())
        PageControl1->setCurrentIndex(Tab->IniApp().readInteger(SectionApp, KeyActivePage, 0));

    DBNavigatorVx1->OnClickInsert = [this](QObject*) { DBNavigatorVx1ClickInsert(); };
    DBNavigatorVx1->OnClickEdit = [this](QObject*) { DBNavigatorVx1ClickEdit(); };
    DBNavigatorVx1->OnClickDelete = [this](QObject*) { DBNavigatorVx1ClickDelete(); };
    DBNavigatorVx2->OnClickInsert = [this](QObject*) { DBNavigatorVx2ClickInsert(); };
    DBNavigatorVx2->OnClickEdit = [this](QObject*) { DBNavigatorVx2ClickEdit(); };
    DBNavigatorVx2->OnClickDelete = [this](QObject*) { DBNavigatorVx2ClickDelete(); };
    DBGridVx1->OnDblClick = [this](TCustomDBGridVx&) { DBGridVx1DblClick(); };
    DBGridVx2->OnDblClick = [this](TCustomDBGridVx&) { DBGridVx2DblClick(); };
    // Enter on a row opens it, as a double-click does.
    for (TDBGridVx* grid : {DBGridVx1, DBGridVx2})
        grid->OnKeyDown = [this](TCustomDBGridVx& sender, int& key, Qt::KeyboardModifiers mods) {
            // Enter on the numeric keypad carries the keypad modifier, so that one is masked out
            // before the test. With Ctrl, Shift or Alt held, the key passes through unchanged.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter)
                && (mods & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // The key is a reference; zeroing it before the document opens means the grid no
                // longer sees Enter once this handler returns.
                key = 0;
                if (&sender == DBGridVx1)
                    DBGridVx1DblClick();
                else
                    DBGridVx2DblClick();
            }
        };
    GuardedConnect(SBCopyAwb, &QPushButton::clicked, this, [this] { SBCopyAwbClick(); });
    GuardedConnect(SBCopyFBL, &QPushButton::clicked, this, [this] { SBCopyFBLClick(); });

    // Each list on its own: one that fails is shown and stays empty, the other is listed.
    for (Kind* k : {FAwb.get(), FFbl.get()}) {
        try {
            LoadList(*k);
        } catch (...) {
            // Drops rows that were read before the failure, so a partial list is not shown. With
            // an application object the error is handled there and the loop goes on to the next
            // list; without one it is rethrown and ends the loop.
            k->List->emptyTable();
            if (auto* app = ApplicationObject::instance())
                app->handleException(this, std::current_exception());
            else
                throw;
        }
    }
}

// The base class runs first and may change Action; the page index is stored whatever it decides.
// An error in storing it ends in a message box and does not escape, so it cannot interrupt
// closing.
void TfAwbSezn::DoClose(TCloseAction& Action)
{
    TFormVx::DoClose(Action);
    try {
        if (Tab && Tab->DefaultSettingsNotice().isEmpty())
            Tab->IniApp().writeInteger(SectionApp, KeyActivePage, PageControl1->currentIndex());
    } catch (...) {
        WithException(std::current_exception(),
            [](const Exception& e) { ShowMessageBox(e.message(), MB_ICONEXCLAMATION); });
    }
}

void TfAwbSezn::DSmdAWBDataChange()
{
    // Copying needs a current row: the table must be open and its record number at least 1.
    SBCopyAwb->setEnabled(mdAWB->active() && mdAWB->recNo() > 0);
}

void TfAwbSezn::DSmdFBLDataChange()
{
    SBCopyFBL->setEnabled(mdFBL->active() && mdFBL->recNo() > 0);
}

void TfAwbSezn::Label3Click()
{
    // A recipient that fails the check ends the click here, before a mail link is built from the
    // label's text.
    if (!CheckMailRecipient(Label3->text()))
        return;
    if (!UrlOpener::tryOpen(MailToUrl(Label3->text(), QString(), QString())))
        RaiseErrorVx(
            QStringLiteral("Unable to send the email. Check your e-mail client settings."), IkonaInformation);
}

void TfAwbSezn::Configuration1Click()
{
    // The window is the dialog's parent, but the unique_ptr deletes the dialog on leaving this
    // method, even after an exception. Deleting it also removes it from the parent, so it is not
    // deleted a second time.
    const auto dialog = std::make_unique<TfParSys>(this);
    dialog->ShowModal();
}
