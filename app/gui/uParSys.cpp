/*
 * Edits a working copy of the program settings on three pages and offers to save it when the
 * dialog closes. The constructor copies the settings from Tab into FAppNG, builds the pages and
 * fills them through SettingsToControls. CloseQuery goes the other way: ControlsToSettings reads
 * the controls into FAppNG, which is compared with Tab's settings and saved if the user agrees.
 * Copy names have no control of their own and go straight into FAppNG when edited. The design
 * buttons stand apart from this: they open report templates at once and save no settings.
 */
#include "uParSys.h"
#include "core/Seam.h"
#include "gui/DbCheckBox.h"

#include "AppUtilsVx.h"
#include "FileUtilsVx.h"
#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "SysUtilsVxGui.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "gui/FileDialogs.h"
#include "report/ReportTemplate.h"
#include "uTabReport.h"
#include "uTisk.h"
#include "uEditValue.h"
#include "uInputMemo.h"
#include "gui/GuardedCall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

// Naming itself as the second argument makes this a Seam type of its own, so this hook shares no
// slot with another hook of the same signature.
struct DesignTemplateHookSlot : Seam<TfParSys::DesignTemplateHook, DesignTemplateHookSlot> { };

// Raw units are ten-thousandths, so this is 166.6667; it is used when the factor's field gives no
// value.
const Currency DefaultDimFactor = Currency::fromRaw(1666667);
// One raw unit is 0.0001. This limit and the next also stand as text in the error message of
// ControlsToSettings, which must be changed with them.
const Currency MinDimFactor = Currency::fromRaw(1); // the smallest step the factor keeps
const Currency MaxDimFactor = Currency::fromInt(99999999);

// The one place that sets the common look of the number fields; parent owns the new edit, as usual
// in Qt.
TEditValue* NumberEdit(TEditValueType type, QWidget* parent, const QString& name)
{
    auto* e = new TEditValue(parent);
    e->setObjectName(name);
    e->SetEditValueType(type);
    e->SetAlignment(taRightJustify);
    e->setMaximumWidth(110);
    return e;
}

QLabel* Note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

void SetNumber(TEditValue* e, Currency v)
{
    e->SetText(CurrToStr(v));
}

// Gives the fallback when the edit yields no number, so a cleared field becomes a default and not
// an error.
Currency NumberOr(const TEditValue* e, Currency empty)
{
    Currency v;
    return e->TryGetCurrency(v) ? v : empty;
}

// Like NumberOr, but the fraction is dropped: 2.9 gives 2.
int IntegerOr(const TEditValue* e, int empty)
{
    Currency v;
    return e->TryGetCurrency(v) ? int(v.trunc()) : empty;
}

// The two margin edits of a layout in a group of their own.
QGroupBox* MarginsGroup(const QString& title, TEditValue*& left, TEditValue*& top, const QString& leftName,
    const QString& topName, QWidget* parent)
{
    // The edits are handed out through the reference parameters, so the caller's members are set
    // as soon as the function returns. The group gets a form layout, and BuildBlPage relies on
    // that to add a row.
    auto* g = new QGroupBox(title, parent);
    auto* f = new QFormLayout(g);
    left = NumberEdit(evtFloat, g, leftName);
    top = NumberEdit(evtFloat, g, topName);
    f->addRow(QStringLiteral("Left margin:"), left);
    f->addRow(QStringLiteral("Top margin:"), top);
    return g;
}

} // namespace

// Decides whether closing asks about saving: a setting that the comparison left out could be
// changed without the question appearing.
bool SameAppNG(const TAppNG& A, const TAppNG& B)
{
    return A == B;
}

// Without a Tab the dialog works on default settings, and CloseQuery later has nothing to save to.
// FAppNG is filled before the body runs, since SettingsToControls reads it.
TfParSys::TfParSys(QWidget* AOwner) : TFormVx(AOwner), FAppNG(Tab ? Tab->AppNG() : TAppNG{})
{
    setObjectName(QStringLiteral("fParSys"));
    setWindowTitle(QStringLiteral("Configuration"));
    SetPosition(poMainFormCenter);
    SetKeyPreview(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages start without a parent; addTab hands each one to the tab widget, which then owns
    // it.
    auto* agent = new QWidget;
    auto* awb = new QWidget;
    auto* bl = new QWidget;
    BuildAgentPage(agent);
    BuildAwbPage(awb);
    BuildBlPage(bl);
    PageControl1->addTab(agent, QStringLiteral("Agent"));
    PageControl1->addTab(awb, QStringLiteral("AWB Print Setup"));
    PageControl1->addTab(bl, QStringLiteral("B/L Print Setup"));

    BitBtn2 = new QPushButton(QStringLiteral("&Close"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // There is no separate save button: saving is offered by CloseQuery.
    GuardedConnect(BitBtn2, &QPushButton::clicked, this, [this] { Cancel(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);

    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(bottom);

    // Must come after the three Build methods, because it uses the controls they create.
    SettingsToControls();
    PageControl1->setCurrentIndex(0);
    InitComponents();
    // The dialog opens ready for typing, in the first field of its first page.
    DBEditEh1->setFocus(Qt::OtherFocusReason);
}

void TfParSys::BuildAgentPage(QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("Company information"), page);
    auto* form = new QFormLayout(group);
    // A label, not an edit: the company name is shown here but not read back by
    // ControlsToSettings.
    LCompanyName = new QLabel(group);
    LCompanyName->setObjectName(QStringLiteral("LCompanyName"));
    form->addRow(QStringLiteral("Company name:"), LCompanyName);
    // Addresses of the members, so that the loop can create the edits and store them in place. The
    // captions run in the same order: index 2 makes DBEditEh3 with "City:", which holds
    // Agent_Adr3.
    QLineEdit** edits[] = {&DBEditEh1, &DBEditEh2, &DBEditEh3, &DBEditEh4};
    const QString captions[] = {QStringLiteral("Street:"), QStringLiteral("ZIP:"), QStringLiteral("City:"),
        QStringLiteral("Country:")};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(group);
        (*edits[i])->setObjectName(QStringLiteral("DBEditEh%1").arg(i + 1));
        form->addRow(captions[i], *edits[i]);
    }
    // The path may also be typed by hand; the check for an existing file in BrowseLogo applies
    // only to a file picked there.
    JvFELogo = new QLineEdit(group);
    JvFELogo->setObjectName(QStringLiteral("JvFELogo"));
    btnLogoBrowse = new QPushButton(QStringLiteral("..."), group);
    btnLogoBrowse->setObjectName(QStringLiteral("btnLogoBrowse"));
    btnLogoBrowse->setFixedWidth(28);
    GuardedConnect(btnLogoBrowse, &QPushButton::clicked, this, [this] { BrowseLogo(); });
    auto* logo = new QHBoxLayout;
    logo->addWidget(JvFELogo, 1);
    logo->addWidget(btnLogoBrowse);
    form->addRow(QStringLiteral("Logo:"), logo);
    form->addRow(
        Note(QStringLiteral("Enter the path to the logo of the company to be printed on the documents. "
                            "Only BMP, PNG and JPEG formats are supported. If left blank, no logo will be "
                            "printed. The logo is printed only on forms with background."),
            group));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
}

void TfParSys::BuildAwbPage(QWidget* page)
{
    auto* factor = new QFormLayout;
    DBNEEDimFactor = NumberEdit(evtFloat, page, QStringLiteral("DBNEEDimFactor"));
    // The edit takes its limits as doubles; ControlsToSettings tests them again in exact Currency
    // values before the factor is accepted.
    DBNEEDimFactor->SetRange(MinDimFactor.toDouble(), MaxDimFactor.toDouble());
    factor->addRow(QStringLiteral("Dimension factor:"), DBNEEDimFactor);
    factor->addRow(Note(QStringLiteral("Dimension factor is used for calculating chargeable weight."), page));

    auto* print = new QGroupBox(QStringLiteral("Default print options"), page);
    auto* pf = new QFormLayout(print);
    cbPrintersDokl = new QComboBox(print);
    cbPrintersDokl->setObjectName(QStringLiteral("cbPrintersDokl"));
    cbPrintersDokl->setMinimumWidth(220);
    pf->addRow(QStringLiteral("Printer:"), cbPrintersDokl);
    DBNumberEditEh1 = NumberEdit(evtInteger, print, QStringLiteral("DBNumberEditEh1"));
    btnCopyNames = new QPushButton(QStringLiteral("Copy names..."), print);
    btnCopyNames->setObjectName(QStringLiteral("btnCopyNames"));
    // Works on the array inside FAppNG, so the names changed here count as a changed setting when
    // the dialog closes.
    GuardedConnect(btnCopyNames, &QPushButton::clicked, this, [this] { EditCopyNames(FAppNG.CopyNames); });
    auto* copies = new QHBoxLayout;
    copies->addWidget(DBNumberEditEh1);
    copies->addWidget(btnCopyNames);
    copies->addStretch(1);
    pf->addRow(QStringLiteral("Print copies:"), copies);

    auto* margins = MarginsGroup(QStringLiteral("Margins"), DBNumberEditEh2, DBNumberEditEh3,
        QStringLiteral("DBNumberEditEh2"), QStringLiteral("DBNumberEditEh3"), page);

    auto* zip = new QGroupBox(QStringLiteral("When printing addresses"), page);
    zip->setObjectName(QStringLiteral("RGPZipCode"));
    // The two buttons share a parent and so exclude each other; ControlsToSettings therefore needs
    // to look at only one of them.
    RGPZipCodeCity = new QRadioButton(QStringLiteral("City name precedes ZIP code"), zip);
    RGPZipCodeZip = new QRadioButton(QStringLiteral("ZIP code precedes city name"), zip);
    auto* zl = new QVBoxLayout(zip);
    zl->addWidget(RGPZipCodeCity);
    zl->addWidget(RGPZipCodeZip);

    DBHBEReverse = new DbCheckBox(QStringLiteral("Print reverse side"), page);
    DBHBEReverse->setObjectName(QStringLiteral("DBHBEReverse"));
    BitBtn1 = new QPushButton(QStringLiteral("Design form"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn6 = new QPushButton(QStringLiteral("Design reverse side"), page);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    // The front has two templates, and DesignForm asks which one to open; the reverse side has a
    // single file and goes to DesignTemplate directly.
    GuardedConnect(
        BitBtn1, &QPushButton::clicked, this, [this] { DesignForm(QStringLiteral("awb"), false); });
    GuardedConnect(
        BitBtn6, &QPushButton::clicked, this, [this] { DesignTemplate(QStringLiteral("awbreverse.fr3")); });
    auto* design = new QHBoxLayout;
    design->addWidget(DBHBEReverse);
    design->addStretch(1);
    design->addWidget(BitBtn1);
    design->addWidget(BitBtn6);

    auto* row = new QHBoxLayout;
    row->addWidget(margins);
    row->addWidget(zip, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(factor);
    layout->addWidget(print);
    layout->addLayout(row);
    layout->addLayout(design);
    layout->addStretch(1);
}

void TfParSys::BuildBlPage(QWidget* page)
{
    auto* top = new QHBoxLayout;
    DBNEETiskKopieBL = NumberEdit(evtInteger, page, QStringLiteral("DBNEETiskKopieBL"));
    btnCopyNamesBL = new QPushButton(QStringLiteral("Copy names..."), page);
    btnCopyNamesBL->setObjectName(QStringLiteral("btnCopyNamesBL"));
    GuardedConnect(
        btnCopyNamesBL, &QPushButton::clicked, this, [this] { EditCopyNames(FAppNG.CopyNamesBL); });
    top->addWidget(new QLabel(QStringLiteral("Print copies:"), page));
    top->addWidget(DBNEETiskKopieBL);
    top->addWidget(btnCopyNamesBL);
    top->addStretch(1);

    // Describes one B/L layout. The members are held by address because the edits and buttons do
    // not exist until the loop below creates them.
    struct Layout {
        QString title, base;
        TEditValue** left;
        TEditValue** topMargin;
        QPushButton** design;
        int number;
        bool shortText;
    };
    const Layout layouts[] = {
        {QStringLiteral("FIATA"), QStringLiteral("FIATA"), &DBNumberEditEh4, &DBNumberEditEh5, &BitBtn3, 3,
            true},
        {QStringLiteral("morvane"), QStringLiteral("morvane"), &DBNumberEditEh6, &DBNumberEditEh7, &BitBtn4,
            4, false},
        {QStringLiteral("KTV"), QStringLiteral("KTV"), &DBNumberEditEh8, &DBNumberEditEh9, &BitBtn5, 5,
            false},
    };
    auto* groups = new QHBoxLayout;
    // Numbers the edits' object names in pairs: the three layouts get 4 and 5, 6 and 7, 8 and 9,
    // matching the members named in the table. A new row must keep that match.
    int editNumber = 4;
    for (const Layout& l : layouts) {
        QGroupBox* g
            = MarginsGroup(l.title, *l.left, *l.topMargin, QStringLiteral("DBNumberEditEh%1").arg(editNumber),
                QStringLiteral("DBNumberEditEh%1").arg(editNumber + 1), page);
        editNumber += 2;
        *l.design = new QPushButton(QStringLiteral("Design form"), g);
        (*l.design)->setObjectName(QStringLiteral("BitBtn%1").arg(l.number));
        // The cast holds because MarginsGroup gives its group a QFormLayout.
        static_cast<QFormLayout*>(g->layout())->addRow(*l.design);
        // Copied for the lambda: the table is a local array and is gone by the time the button is
        // clicked.
        const QString base = l.base;
        const bool shortText = l.shortText;
        GuardedConnect(
            *l.design, &QPushButton::clicked, this, [this, base, shortText] { DesignForm(base, shortText); });
        groups->addWidget(g);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addStretch(1);
}

// Fills the controls from FAppNG. A setting added here needs its counterpart in
// ControlsToSettings, or edits to it are lost.
void TfParSys::SettingsToControls()
{
    const TAppNG& a = FAppNG;
    LCompanyName->setText(a.Agent_Company);
    DBEditEh1->setText(a.Agent_Adr1);
    DBEditEh2->setText(a.Agent_Adr2);
    DBEditEh3->setText(a.Agent_Adr3);
    DBEditEh4->setText(a.Agent_Adr4);
    JvFELogo->setText(a.Agent_Logo);
    SetNumber(DBNEEDimFactor, a.DimFactor);
    DBNumberEditEh1->SetText(QString::number(a.TiskKopie));
    DBNEETiskKopieBL->SetText(QString::number(a.TiskKopieBL));
    // Pairs each margin edit with its value; ControlsToSettings reads the same pairs back, and a
    // swap on one side alone would exchange two margins at every save.
    const std::pair<TEditValue*, Currency> margins[] = {
        {DBNumberEditEh2, a.LeftMarginAwb},
        {DBNumberEditEh3, a.TopMarginAwb},
        {DBNumberEditEh4, a.LeftMarginFIATA},
        {DBNumberEditEh5, a.TopMarginFIATA},
        {DBNumberEditEh6, a.LeftMarginMorvane},
        {DBNumberEditEh7, a.TopMarginMorvane},
        {DBNumberEditEh8, a.LeftMarginKTV},
        {DBNumberEditEh9, a.TopMarginKTV},
    };
    for (const auto& [edit, value] : margins)
        SetNumber(edit, value);
    (a.ZipCodeFirst ? RGPZipCodeZip : RGPZipCodeCity)->setChecked(true);
    DBHBEReverse->setChecked(a.Reverse);

    // Cleared first so that a repeated call does not list the printers twice.
    cbPrintersDokl->clear();
    // A negative index means the stored name matched no printer: the box then stays empty and
    // disabled.
    const int index = PrinterIndexByName(a.DefPrinterName);
    cbPrintersDokl->setEnabled(index >= 0);
    if (index >= 0) {
        cbPrintersDokl->addItems(PrinterList().names);
        cbPrintersDokl->setCurrentIndex(index);
    }
}

// Reads the controls into the working copy only; Tab is not touched. Fields that yield no number
// get their defaults, while a factor out of range stops the reading with an error.
void TfParSys::ControlsToSettings()
{
    TAppNG& a = FAppNG;
    a.Agent_Adr1 = DBEditEh1->text();
    a.Agent_Adr2 = DBEditEh2->text();
    a.Agent_Adr3 = DBEditEh3->text();
    a.Agent_Adr4 = DBEditEh4->text();
    a.Agent_Logo = JvFELogo->text();
    a.ZipCodeFirst = RGPZipCodeZip->isChecked();
    // An empty field gives 166.6667 and passes; a 0 is a number below the minimum and is refused.
    const Currency factor = NumberOr(DBNEEDimFactor, DefaultDimFactor);
    if (factor < MinDimFactor || factor > MaxDimFactor) {
        // The focus moves before the error is raised, since nothing after the raise would run; the
        // user finds the cursor in the field to correct.
        DBNEEDimFactor->setFocus();
        RaiseErrorVx(
            QStringLiteral("The dimension factor must lie between 0.0001 and 99999999."), MB_ICONEXCLAMATION);
    }
    a.DimFactor = factor;
    a.DefPrinterName = cbPrintersDokl->currentText();
    // A field without a number means one copy, here and for the B/L.
    a.TiskKopie = IntegerOr(DBNumberEditEh1, 1);
    a.TiskKopieBL = IntegerOr(DBNEETiskKopieBL, 1);
    // The margin for a field left empty. A typed 0 is a number and stays 0.
    const Currency oneMm = Currency::fromInt(1);
    a.LeftMarginAwb = NumberOr(DBNumberEditEh2, oneMm);
    a.TopMarginAwb = NumberOr(DBNumberEditEh3, oneMm);
    a.LeftMarginFIATA = NumberOr(DBNumberEditEh4, oneMm);
    a.TopMarginFIATA = NumberOr(DBNumberEditEh5, oneMm);
    a.LeftMarginMorvane = NumberOr(DBNumberEditEh6, oneMm);
    a.TopMarginMorvane = NumberOr(DBNumberEditEh7, oneMm);
    a.LeftMarginKTV = NumberOr(DBNumberEditEh8, oneMm);
    a.TopMarginKTV = NumberOr(DBNumberEditEh9, oneMm);
    a.Reverse = DBHBEReverse->isChecked();
}

TCloseDecision TfParSys::CloseQuery(TCloseReason Reason)
{
    Q_UNUSED(Reason);
    // Has to come before the comparison, which would otherwise miss everything typed in the
    // dialog. An error raised in it leaves this method before any decision to close.
    ControlsToSettings();
    // Compares values, not keystrokes: a change typed and then undone asks nothing, nor does
    // clearing a margin that was 1, as the empty field gives 1 again.
    if (!Tab || SameAppNG(FAppNG, Tab->AppNG()))
        return TCloseDecision::Close;
    // "&Back" (Cancel) raises a silent abort: the dialog stays open.
    if (ShowMessageBox(QStringLiteral("Save settings?"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES)
        SaveSettings();
    // Also reached after "No": the working copy goes away with the dialog, and Tab keeps its old
    // settings.
    return TCloseDecision::Close;
}

// The order matters: WriteIni after SetAppNG, so that the new values are the ones written, and
// ReadIni last, so that Tab goes on with what the file gives back. Tab must not be null;
// CloseQuery returns earlier in that case.
void TfParSys::SaveSettings()
{
    Tab->SetAppNG(FAppNG);
    Tab->WriteIni();
    Tab->ReadIni();
}

// Shows the names one to a line and splits the edited text back into the array. A cancel returns
// before names is touched.
void TfParSys::EditCopyNames(StringArray& names)
{
    QString text = JoinStrArray(names, QStringLiteral("\r\n"), false, false);
    if (!InputMemoModal(text, QString(), QStringLiteral("Copy names"), 219, 372, ssBoth, true, false))
        return;
    // A final line break adds no empty name; empty lines and duplicates are kept as typed.
    StringArray result;
    // Only one final break is taken off: "A\r\nB\r\n" becomes "A\r\nB" and gives two names, while
    // "A\r\n\r\n" becomes "A\r\n" and keeps its empty second name through the append below.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    // Skipped only when there were no names and none were typed, so an empty list confirmed
    // unchanged stays empty and does not count as a change.
    if (!text.isEmpty() || !names.isEmpty())
        SplitToStrArray(text, QStringLiteral("\r\n"), soKeepDuplicates, result);
    // The split takes a final break as the end of the text: here it ends an empty last name.
    if (text.endsWith(QStringLiteral("\r\n")))
        result.append(QString());
    // Reaches the working copy alone; the names are stored with the other settings when the user
    // agrees to save on closing.
    names = result;
}

// Asks which of a form's two templates to open. Only the wording depends on shortText: without it,
// a warning for advanced users comes first.
void TfParSys::DesignForm(const QString& baseName, bool shortText)
{
    const QString both = QStringLiteral("The form can be edited with or without the background.");
    const QString text = shortText
        ? both
        : QStringLiteral("Editing the form is recommended for advanced users only!\r\n\r\n") + both;
    TUserDialogParams p;
    InitUserDialogParams(p);
    p.Text = text;
    p.Title = windowTitle();
    p.Buttons = {QStringLiteral("With background"), QStringLiteral("Without background")};
    p.PridatCancel = true;
    p.Icon = MB_ICONASTERISK;
    p.ButtonDefault = -1;
    p.ButtonEscape = -1;
    const int choice = ShowMessageDialog(p);
    // The choice counts in the order of p.Buttons. For base name FIATA, 0 opens FIATA_bcg.fr3 and
    // 1 opens FIATA.fr3; with another result, such as a cancel, nothing opens.
    if (choice == 0)
        DesignTemplate(baseName + QStringLiteral("_bcg.fr3"));
    else if (choice == 1)
        DesignTemplate(baseName + QStringLiteral(".fr3"));
}

// An installed hook takes the place of the designer altogether: DesignTemplate passes it the
// dialog and the file name and returns without touching the report.
TfParSys::DesignTemplateHook TfParSys::SetDesignTemplateHook(DesignTemplateHook hook)
{
    return DesignTemplateHookSlot::install(std::move(hook));
}

void TfParSys::DesignTemplate(const QString& fileName)
{
    // An empty hook tests as false, and the real designer is used.
    if (const DesignTemplateHook& hook = DesignTemplateHookSlot::current()) {
        hook(this, fileName);
        return;
    }
    // The data module's report, as the prints use it: the designer shows the data the last
    // print left on its bridges. A missing template opens empty and is created on saving.
    Report& report = TabReport().frxReport1;
    // The next print loads its own template: nothing of this one stays behind, whatever happens.
    const std::unique_ptr<Report, void (*)(Report*)> clearAfter(&report, [](Report* r) { r->clear(); });
    // Only a damaged template is caught, so that the designer still opens; another exception
    // leaves the method, and clearAfter empties the shared report on the way out.
    try {
        report.loadFromFile(FindTemplateFile(TTisk::ReportsFolder(), fileName));
    } catch (const EReportTemplateDamaged&) {
        // The designer offers the installation's copy or an empty page in its place.
    }
    // The report is cleared only after this call returns, when clearAfter goes out of scope.
    report.designReport(this);
}

// Puts the chosen path into the edit and no further; it becomes a setting when ControlsToSettings
// reads the edit.
void TfParSys::BrowseLogo()
{
    // Only an existing file in an existing folder is taken.
    const QString file = FileDialogs::getOpenFileName(this, QStringLiteral("Logo file"), JvFELogo->text(),
        QStringLiteral("All files (*.*);;Bitmaps (*.bmp);;Images (*.jpg)"));
    // A cancelled choice gives an empty name and leaves the old path in place; isFile() also turns
    // down a folder or a name that does not exist.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        JvFELogo->setText(file);
}
