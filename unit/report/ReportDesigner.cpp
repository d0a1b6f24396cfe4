/*
 * Builds the template editor and runs it modally on the caller's ReportTemplate. The canvas works
 * through a pointer into m_template.pages, and the property panel changes the same objects through
 * editSelected and editPage, which normally take an undo snapshot first. showProperties copies the
 * state back into the panel under m_showing, so that filling the fields does not count as editing.
 * m_original keeps the state to return to when the clerk drops the changes. The functions at the
 * end load the template, or offer a start after damage, before the window is built, because the
 * constructor takes its copies then.
 */
#include "ReportDesigner.h"
#include "core/Seam.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "ReportDesignerCanvas.h"
#include "report/ReportResources.h"
#include "gui/FileDialogs.h"
#include "gui/GuardedCall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {

// Each step is a snapshot of all pages, so the limit also bounds the memory used.
constexpr int UndoLimit = 100;

QString Text(const char* name, const char* fallback)
{
    return ReportResources::instance().get(QString::fromLatin1(name), QString::fromUtf8(fallback));
}

QDoubleSpinBox* MmEdit(QWidget* parent, double min = -1000, double max = 1000)
{
    auto* e = new QDoubleSpinBox(parent);
    e->setRange(min, max);
    e->setDecimals(1);
    e->setSingleStep(1);
    e->setSuffix(QStringLiteral(" ") + Text("designer.units", "mm"));
    // Without keyboard tracking valueChanged comes when the entry is finished, not at each key:
    // typing 120 makes one undo step instead of three.
    e->setKeyboardTracking(false);
    return e;
}

QPushButton* ToolButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus); // the keys stay with the page
    return b;
}

} // namespace

// m_original is copied before a first page is added below, so dropping the changes before any save
// brings back a template without that page.
TfReportDesigner::TfReportDesigner(ReportTemplate& tmpl, QWidget* AOwner)
    : TFormVx(AOwner), m_template(tmpl), m_original(tmpl)
{
    setObjectName(QStringLiteral("fReportDesigner"));
    SetPosition(poScreenCenter);
    // The code below takes pages[0], so there must be at least one page.
    if (m_template.pages.isEmpty())
        m_template.pages.append(ReportPage{});
    // The canvas edits the pages through a pointer, past the list's copy-on-write: the list must
    // own its pages alone.
    m_template.pages.detach();

    btnSave = ToolButton(Text("designer.save", "Save"), QStringLiteral("btnSave"), this);
    btnSave->setToolTip(Text("designer.saveHint", "Save the template"));
    btnUndo = ToolButton(Text("designer.undo", "Undo"), QStringLiteral("btnUndo"), this);
    btnAddMemo = ToolButton(Text("designer.addMemo", "Add text"), QStringLiteral("btnAddMemo"), this);
    btnAddPicture
        = ToolButton(Text("designer.addPicture", "Add picture"), QStringLiteral("btnAddPicture"), this);
    btnAddLine = ToolButton(Text("designer.addLine", "Add line"), QStringLiteral("btnAddLine"), this);
    btnAddFrame = ToolButton(Text("designer.addFrame", "Add frame"), QStringLiteral("btnAddFrame"), this);
    btnDelete = ToolButton(Text("designer.delete", "Delete"), QStringLiteral("btnDelete"), this);
    btnClose = ToolButton(Text("designer.close", "Close"), QStringLiteral("btnClose"), this);
    btnClose->setProperty("Cancel", true);
    cbPage = new QComboBox(this);
    cbPage->setFocusPolicy(Qt::NoFocus);
    // Filled before the signal is connected, so adding the first item does not yet call setPage.
    for (const ReportPage& p : m_template.pages)
        cbPage->addItem(p.name);
    cbZoom = new QComboBox(this);
    cbZoom->setFocusPolicy(Qt::NoFocus);
    // The factor travels as item data, 75 % as 0.75, and the zoom handler reads it from there
    // rather than from the text.
    for (int z : {50, 75, 100, 150, 200})
        cbZoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    cbZoom->setCurrentIndex(2);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnSave, btnUndo, btnAddMemo, btnAddPicture, btnAddLine, btnAddFrame, btnDelete})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(cbPage);
    tools->addWidget(cbZoom);
    tools->addWidget(btnClose);

    m_canvas = new ReportDesignerCanvas;
    m_canvas->setTemplateFile(m_template.fileName());
    m_canvas->setObjectName(QStringLiteral("canvas"));
    // The canvas's own edits join the same undo list: the snapshot must be taken before the
    // change, the title and panel brought up to date after it.
    m_canvas->aboutToChange = [this] { pushUndo(); };
    m_canvas->changed = [this] {
        markChanged();
        showProperties();
    };
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    // The canvas keeps its own size, and the area scrolls when the page is larger than the view.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto* body = new QHBoxLayout;
    body->addWidget(m_scroll, 1);
    body->addWidget(buildProperties());
    auto* main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addLayout(body, 1);

    GuardedConnect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    GuardedConnect(btnUndo, &QPushButton::clicked, this, [this] { undo(); });
    GuardedConnect(btnAddMemo, &QPushButton::clicked, this, [this] { addObject(ReportObjectKind::Memo); });
    GuardedConnect(
        btnAddPicture, &QPushButton::clicked, this, [this] { addObject(ReportObjectKind::Picture); });
    GuardedConnect(btnAddLine, &QPushButton::clicked, this, [this] { addObject(ReportObjectKind::Line); });
    GuardedConnect(btnAddFrame, &QPushButton::clicked, this, [this] { addObject(ReportObjectKind::Frame); });
    GuardedConnect(btnDelete, &QPushButton::clicked, this, [this] { m_canvas->deleteSelection(); });
    GuardedConnect(btnClose, &QPushButton::clicked, this, [this] { Cancel(); });
    // The index is -1 when the box has no current item, hence the check. The pointer handed over
    // stays good only while m_template.pages is neither replaced nor resized.
    GuardedConnect(cbPage, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < m_template.pages.size())
            m_canvas->setPage(&m_template.pages[i]);
    });
    GuardedConnect(cbZoom, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_canvas->setZoom(cbZoom->itemData(i).toDouble()); });
    GuardedConnect(m_canvas, &ReportDesignerCanvas::selectionChanged, this, [this] { showProperties(); });
    // These connect directly and not through GuardedConnect, so each wraps its call in Guarded
    // itself.
    new QShortcut(QKeySequence::Undo, this, [this] { Guarded([this] { undo(); }, this); });
    new QShortcut(QKeySequence::Save, this, [this] { Guarded([this] { save(); }, this); });

    m_canvas->setPage(&m_template.pages[0]);
    resize(1100, 720);
    updateTitle();
    InitComponents();
    // The tool buttons and the two boxes above take no focus, so the keys keep going to the canvas
    // after a click on them.
    m_canvas->setFocus();
}

// Creates the fields, lays them out and connects them last. The order matters: setting a range or
// filling a list can already emit a change, such as the font size moving from 0 to its minimum of
// 1, and that must not run an edit.
QWidget* TfReportDesigner::buildProperties()
{
    auto* panel = new QWidget(this);
    panel->setFixedWidth(300);
    m_objectBox = new QGroupBox(Text("designer.properties", "Properties"), panel);
    auto* f = new QFormLayout(m_objectBox);
    edName = new QLineEdit(m_objectBox);
    edLeft = MmEdit(m_objectBox);
    edTop = MmEdit(m_objectBox);
    // Position may be negative, but width and height start at 0.
    edWidth = MmEdit(m_objectBox, 0);
    edHeight = MmEdit(m_objectBox, 0);
    edText = new QPlainTextEdit(m_objectBox);
    edText->setMaximumHeight(90);
    cbFont = new QFontComboBox(m_objectBox);
    edFontSize = new QDoubleSpinBox(m_objectBox);
    edFontSize->setRange(1, 200);
    edFontSize->setDecimals(1);
    edFontSize->setKeyboardTracking(false);
    chBold = new QCheckBox(Text("designer.bold", "Bold"), m_objectBox);
    chItalic = new QCheckBox(Text("designer.italic", "Italic"), m_objectBox);
    cbHAlign = new QComboBox(m_objectBox);
    // The index is cast straight to ReportHAlign, so the order of the entries must follow the
    // enum; the same holds for cbVAlign and ReportVAlign.
    cbHAlign->addItems(
        {Text("designer.left", "Left"), Text("designer.center", "Centre"), Text("designer.right", "Right")});
    cbVAlign = new QComboBox(m_objectBox);
    cbVAlign->addItems(
        {Text("designer.top", "Top"), Text("designer.center", "Centre"), Text("designer.bottom", "Bottom")});
    chWordWrap = new QCheckBox(Text("designer.wordWrap", "Word wrap"), m_objectBox);
    auto* frame = new QHBoxLayout;
    // This order is shared with both sideBits arrays; a change here must be made there too.
    const char* sides[] = {"L", "T", "R", "B"};
    for (int i = 0; i < 4; ++i) {
        chFrame[i] = new QCheckBox(QString::fromLatin1(sides[i]), m_objectBox);
        frame->addWidget(chFrame[i]);
    }
    edLineWidth = MmEdit(m_objectBox, 0, 10);
    edLineWidth->setDecimals(2);
    edLineWidth->setSingleStep(0.1);
    auto* style = new QHBoxLayout;
    style->addWidget(edFontSize);
    style->addWidget(chBold);
    style->addWidget(chItalic);

    f->addRow(Text("designer.name", "Name"), edName);
    f->addRow(Text("designer.left", "Left"), edLeft);
    f->addRow(Text("designer.top", "Top"), edTop);
    f->addRow(Text("designer.width", "Width"), edWidth);
    f->addRow(Text("designer.height", "Height"), edHeight);
    f->addRow(Text("designer.text", "Text"), edText);
    f->addRow(Text("designer.font", "Font"), cbFont);
    f->addRow(QString(), style);
    f->addRow(Text("designer.alignment", "Alignment"), cbHAlign);
    f->addRow(QString(), cbVAlign);
    f->addRow(QString(), chWordWrap);
    f->addRow(Text("designer.frame", "Frame"), frame);
    f->addRow(Text("designer.lineWidth", "Line width"), edLineWidth);

    auto* pageBox = new QGroupBox(Text("designer.page", "Page"), panel);
    auto* pf = new QFormLayout(pageBox);
    // The same order as marginFields below and the edMargin lines in showProperties: left, top,
    // right, bottom.
    const char* margins[][2] = {{"designer.marginLeft", "Left margin"}, {"designer.marginTop", "Top margin"},
        {"designer.marginRight", "Right margin"}, {"designer.marginBottom", "Bottom margin"}};
    for (int i = 0; i < 4; ++i) {
        edMargin[i] = MmEdit(pageBox);
        pf->addRow(Text(margins[i][0], margins[i][1]), edMargin[i]);
    }
    chDotMatrix = new QCheckBox(Text("designer.dotMatrix", "Pre-printed paper (data only)"), pageBox);
    pf->addRow(chDotMatrix);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_objectBox);
    column->addWidget(pageBox);
    column->addStretch(1);

    // Each finished edit is one undoable change of the selected objects.
    const auto setRect = [this](auto apply) { editSelected([apply](ReportObject& o) { apply(o.rect); }); };
    // editingFinished comes on Enter and again when the focus leaves, so an unchanged name has to
    // end quietly instead of adding an undo step.
    GuardedConnect(edName, &QLineEdit::editingFinished, this, [this] {
        const QString name = edName->text().trimmed();
        const QList<int>& sel = m_canvas->selection();
        // The size is tested first, so sel.first() is read only when exactly one object is
        // selected.
        if (sel.size() != 1 || name.isEmpty() || name == currentPage()->objects[sel.first()].name)
            return;
        const ReportObject* other = m_template.findObject(name);
        if (other && other != &currentPage()->objects[sel.first()]) {
            // The old name goes back into the field before the box opens. The box takes the focus,
            // which can fire editingFinished again; by then the names match and the handler
            // returns.
            showProperties();
            ShowMessageBox(Text("designer.duplicateName", "The name %s is already used.")
                               .replace(QStringLiteral("%s"), name),
                MB_ICONEXCLAMATION);
            return;
        }
        editSelected([name](ReportObject& o) { o.name = name; });
    });
    // moveLeft shifts the whole rectangle and keeps its width; setLeft would move one edge and
    // change the width. The same goes for moveTop.
    GuardedConnect(edLeft, &QDoubleSpinBox::valueChanged, this,
        [setRect](double v) { setRect([v](QRectF& r) { r.moveLeft(v); }); });
    GuardedConnect(edTop, &QDoubleSpinBox::valueChanged, this,
        [setRect](double v) { setRect([v](QRectF& r) { r.moveTop(v); }); });
    GuardedConnect(edWidth, &QDoubleSpinBox::valueChanged, this,
        [setRect](double v) { setRect([v](QRectF& r) { r.setWidth(v); }); });
    GuardedConnect(edHeight, &QDoubleSpinBox::valueChanged, this,
        [setRect](double v) { setRect([v](QRectF& r) { r.setHeight(v); }); });
    // Typing into the text is one undoable change until the clerk leaves the edit.
    GuardedConnect(edText, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edText->toPlainText();
        // The first letter finds m_typing false and takes a snapshot; the following ones add to
        // that step. Typing "abc" in one go is therefore undone at once.
        editSelected([t](ReportObject& o) { o.text = t; }, !m_typing);
        // Set after the edit, because pushUndo clears it. It stays false when showProperties
        // filled the field or nothing is selected, since no snapshot was taken then.
        m_typing = !m_showing && !m_canvas->selection().isEmpty();
    });
    edText->installEventFilter(this);
    GuardedConnect(cbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        const QString family = font.family();
        editSelected([family](ReportObject& o) { o.font.family = family; });
    });
    GuardedConnect(edFontSize, &QDoubleSpinBox::valueChanged, this,
        [this](double v) { editSelected([v](ReportObject& o) { o.font.size = v; }); });
    GuardedConnect(chBold, &QCheckBox::toggled, this,
        [this](bool on) { editSelected([on](ReportObject& o) { o.font.bold = on; }); });
    GuardedConnect(chItalic, &QCheckBox::toggled, this,
        [this](bool on) { editSelected([on](ReportObject& o) { o.font.italic = on; }); });
    GuardedConnect(cbHAlign, &QComboBox::currentIndexChanged, this,
        [this](int i) { editSelected([i](ReportObject& o) { o.hAlign = ReportHAlign(i); }); });
    GuardedConnect(cbVAlign, &QComboBox::currentIndexChanged, this,
        [this](int i) { editSelected([i](ReportObject& o) { o.vAlign = ReportVAlign(i); }); });
    GuardedConnect(chWordWrap, &QCheckBox::toggled, this,
        [this](bool on) { editSelected([on](ReportObject& o) { o.wordWrap = on; }); });
    // Must follow the order of the L, T, R, B boxes.
    const int sideBits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        const int bit = sideBits[i];
        GuardedConnect(chFrame[i], &QCheckBox::toggled, this, [this, bit](bool on) {
            // Sets or clears this side's bit alone, so the other sides keep their state.
            editSelected(
                [bit, on](ReportObject& o) { o.frameSides = on ? o.frameSides | bit : o.frameSides & ~bit; });
        });
    }
    GuardedConnect(edLineWidth, &QDoubleSpinBox::valueChanged, this,
        [this](double v) { editSelected([v](ReportObject& o) { o.lineWidth = v; }); });
    // Pointers to members let one loop connect the four margins; the order must match edMargin.
    double ReportPage::*marginFields[] = {
        &ReportPage::leftMargin, &ReportPage::topMargin, &ReportPage::rightMargin, &ReportPage::bottomMargin};
    for (int i = 0; i < 4; ++i) {
        double ReportPage::*field = marginFields[i];
        GuardedConnect(edMargin[i], &QDoubleSpinBox::valueChanged, this,
            [this, field](double v) { editPage([field, v](ReportPage& p) { p.*field = v; }); });
    }
    GuardedConnect(chDotMatrix, &QCheckBox::toggled, this,
        [this](bool on) { editPage([on](ReportPage& p) { p.dotMatrix = on; }); });
    return panel;
}

// The canvas holds the current page. The pointer changes with undo and page choice, so ask for it
// anew instead of keeping it.
ReportPage* TfReportDesigner::currentPage()
{
    return m_canvas->page();
}

// Shows the object only when exactly one is selected. With none or several the box is disabled and
// filled from a default ReportObject, so no values of an earlier selection remain.
void TfReportDesigner::showProperties()
{
    // The setters below emit the same signals as the clerk's own edits; while this is set,
    // editSelected and editPage return at once. It must be cleared at the end, or the panel would
    // stop editing.
    m_showing = true;
    // Another object may be shown now, so the next letter has to begin a new undo step.
    m_typing = false;
    const ReportPage* page = currentPage();
    const QList<int>& sel = m_canvas->selection();
    const ReportObject* o = sel.size() == 1 ? &page->objects[sel.first()] : nullptr;
    m_objectBox->setEnabled(o != nullptr);
    const ReportObject blank;
    const ReportObject& s = o ? *o : blank;
    edName->setText(s.name);
    edLeft->setValue(s.rect.left());
    edTop->setValue(s.rect.top());
    edWidth->setValue(s.rect.width());
    edHeight->setValue(s.rect.height());
    // setPlainText moves the cursor to the start and drops the field's own undo history, so it is
    // called only for a different text.
    if (edText->toPlainText() != s.text)
        edText->setPlainText(s.text);
    // Text, font, alignment, wrapping and frame sides can be edited for memos only; the other
    // kinds keep name, position, size and line width.
    const bool memo = s.kind == ReportObjectKind::Memo;
    for (QWidget* w : std::initializer_list<QWidget*>{edText, cbFont, edFontSize, chBold, chItalic, cbHAlign,
             cbVAlign, chWordWrap, chFrame[0], chFrame[1], chFrame[2], chFrame[3]})
        w->setEnabled(memo);
    cbFont->setCurrentFont(QFont(s.font.family));
    edFontSize->setValue(s.font.size);
    chBold->setChecked(s.font.bold);
    chItalic->setChecked(s.font.italic);
    cbHAlign->setCurrentIndex(int(s.hAlign));
    cbVAlign->setCurrentIndex(int(s.vAlign));
    chWordWrap->setChecked(s.wordWrap);
    const int sideBits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i)
        chFrame[i]->setChecked(s.frameSides & sideBits[i]);
    edLineWidth->setValue(s.lineWidth);
    edMargin[0]->setValue(page->leftMargin);
    edMargin[1]->setValue(page->topMargin);
    edMargin[2]->setValue(page->rightMargin);
    edMargin[3]->setValue(page->bottomMargin);
    chDotMatrix->setChecked(page->dotMatrix);
    // Deleting also works on several selected objects, while the properties need exactly one.
    btnDelete->setEnabled(!sel.isEmpty());
    btnUndo->setEnabled(!m_undo.isEmpty());
    m_showing = false;
}

bool TfReportDesigner::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the text ends the typing run. The event still goes on to the base class, so the
    // field handles its focus as usual.
    if (watched == edText && e->type() == QEvent::FocusOut)
        m_typing = false;
    return TFormVx::eventFilter(watched, e);
}

// Applies one change to the selected objects as one undo step. With newStep false no snapshot is
// taken and the change belongs to the previous step. The panel is not refilled, as the value came
// from there.
void TfReportDesigner::editSelected(const std::function<void(ReportObject&)>& change, bool newStep)
{
    if (m_showing || m_canvas->selection().isEmpty())
        return;
    // Must come before the loop, since the snapshot has to hold the state without the change.
    if (newStep)
        pushUndo();
    for (int i : m_canvas->selection())
        change(currentPage()->objects[i]);
    m_canvas->update();
    markChanged();
}

// Like editSelected, but for the page itself, so it needs no selection and each call is a step of
// its own.
void TfReportDesigner::editPage(const std::function<void(ReportPage&)>& change)
{
    if (m_showing)
        return;
    pushUndo();
    change(*currentPage());
    m_canvas->update();
    markChanged();
}

void TfReportDesigner::pushUndo()
{
    // Any new step ends a typing run; otherwise letters typed after it would be added to the wrong
    // step.
    m_typing = false;
    // A copy page by page: sharing the list with the snapshot would let edits through the
    // canvas's page pointer reach the snapshot too.
    QList<ReportPage> snapshot;
    snapshot.reserve(m_template.pages.size());
    // Reading through as_const asks for no detach, so the pages stay at the address the canvas
    // holds.
    for (const ReportPage& p : std::as_const(m_template.pages))
        snapshot.append(p);
    m_undo.append(snapshot);
    // The 101st step pushes out the oldest one.
    if (m_undo.size() > UndoLimit)
        m_undo.removeFirst();
    btnUndo->setEnabled(true);
}

// Puts back the last snapshot. Page and selection are remembered first, so that the clerk stays in
// the same place.
void TfReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return;
    const int page = std::max(0, cbPage->currentIndex());
    const QList<int> selection = m_canvas->selection();
    // takeLast hands the snapshot over, so its pages have a single owner again, as the canvas
    // needs. From here until setPage the canvas's old pointer is invalid; nothing may use it in
    // between.
    m_template.pages = m_undo.takeLast();
    // The index is clamped to the pages that are there: index 1 with a single page gives min(1, 0)
    // = 0.
    m_canvas->setPage(&m_template.pages[std::min(page, int(m_template.pages.size()) - 1)]);
    m_canvas->setSelection(selection);
    // Undo counts as a change as well, since going back past a save makes the template differ from
    // its file.
    markChanged();
    showProperties();
}

// Marks the designer as changed before any edit, so that closing asks whether to write the
// replacement to the file.
void TfReportDesigner::markReplacement()
{
    markChanged();
}

void TfReportDesigner::markChanged()
{
    m_modified = true;
    updateTitle();
}

void TfReportDesigner::updateTitle()
{
    // Only the file name is shown, without its folder; a star at the end marks unsaved changes.
    setWindowTitle(Text("designer.caption", "Report designer") + QStringLiteral(" - ")
        + QFileInfo(m_template.fileName()).fileName() + (m_modified ? QStringLiteral(" *") : QString()));
}

QString TfReportDesigner::uniqueName(const QString& prefix) const
{
    // Takes the lowest free number: with Memo1 and Memo3 present the result is Memo2. A template
    // has finitely many objects, so the loop ends.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_template.findObject(name))
            return name;
    }
}

// Prepares the object completely before touching the template, then adds it and selects it. New
// objects start 10 mm from the left and top.
void TfReportDesigner::addObject(ReportObjectKind kind)
{
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ReportObjectKind::Memo:
        o.name = uniqueName(QStringLiteral("Memo"));
        o.rect = QRectF(10, 10, 50, 6);
        // The text starts as the object's name, so a new memo has something to show.
        o.text = o.name;
        break;
    case ReportObjectKind::Picture: {
        const QString file = FileDialogs::getOpenFileName(this, Text("designer.addPicture", "Add picture"),
            QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)"));
        // A cancelled choice leaves before pushUndo, so it adds no empty undo step.
        if (file.isEmpty())
            return;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            RaiseErrorVx(QStringLiteral("The picture %1 cannot be read.").arg(file), MB_ICONEXCLAMATION);
        // The picture's bytes go into the object itself, so the chosen file is not needed
        // afterwards.
        o.imageData = f.readAll();
        o.name = uniqueName(QStringLiteral("Picture"));
        o.rect = QRectF(10, 10, 40, 20);
        break;
    }
    case ReportObjectKind::Line:
        o.name = uniqueName(QStringLiteral("Line"));
        // A height of 0 makes the line horizontal.
        o.rect = QRectF(10, 10, 50, 0);
        break;
    case ReportObjectKind::Frame:
        o.name = uniqueName(QStringLiteral("Frame"));
        o.rect = QRectF(10, 10, 50, 20);
        break;
    }
    pushUndo();
    currentPage()->objects.append(o);
    // The selection is by index, and the appended object is the last one: the fourth object gets
    // index 3.
    m_canvas->setSelection({int(currentPage()->objects.size()) - 1});
    markChanged();
    m_canvas->setFocus();
}

void TfReportDesigner::save()
{
    // Written first: if this throws, the lines below do not run, so the template still counts as
    // changed and m_original keeps the older state.
    m_template.saveToFile(m_template.fileName());
    // The saved state gets a copy of its own: the canvas keeps pointing into m_template's pages.
    m_original = m_template;
    // The assignment only shares the page list. Without the detach, edits through the canvas's
    // pointer would change m_original too.
    m_original.pages.detach();
    // Letters typed after saving start a new step, so one undo can lead back to the saved text.
    m_typing = false;
    m_modified = false;
    // Never reset: wasSaved reports a save even when later changes are dropped.
    m_saved = true;
    updateTitle();
}

// The reason does not matter: unsaved changes bring the question however the window is closed. Yes
// saves first, and an error in saving leaves before Close is returned; No goes back to m_original,
// which after a save is the saved state.
TCloseDecision TfReportDesigner::CloseQuery(TCloseReason Reason)
{
    Q_UNUSED(Reason);
    if (!m_modified)
        return TCloseDecision::Close;
    // "&Back" keeps the designer open (a silent abort).
    if (ShowMessageBox(
            Text("designer.saveChanges", "Save changes to the template?"), MB_YESNOCANCEL | MB_ICONQUESTION)
        == IDYES) {
        save();
    } else {
        m_template = m_original; // the caller's template is what the file holds
    }
    return TCloseDecision::Close;
}

namespace {

struct InstalledTemplatesSlot : Seam<QString, InstalledTemplatesSlot> { };

// The folder given to SetInstalledReportTemplates; while it is empty, InstalledCopy finds nothing.
QString& installedTemplates()
{
    return InstalledTemplatesSlot::current();
}

// The installation's copy of the template that path names; empty when there is none.
QString InstalledCopy(const QString& path)
{
    if (installedTemplates().isEmpty())
        return QString();
    const QString copy = FindTemplateFile(installedTemplates(), QFileInfo(path).fileName());
    // The lookup can return a path where no file exists, so the file itself is checked.
    return QFileInfo(copy).isFile() ? copy : QString();
}

// The clerk chooses what to start from when the template's file cannot be read: the
// installation's copy or an empty page. The damaged file stays until the designer saves.
// EAbort when the clerk goes back.
void StartOnDamaged(ReportTemplate& tmpl, const EReportTemplateDamaged& damage)
{
    // Both paths are taken before the template is cleared, as they are needed again afterwards.
    const QString path = tmpl.fileName();
    const QString copy = InstalledCopy(path);
    QStringList buttons;
    // The first button depends on the copy: with one, 0 is the copy and 1 the empty page; without
    // one, 0 is the empty page.
    if (!copy.isEmpty())
        buttons << Text("designer.installedCopy", "Installation's copy");
    buttons << Text("designer.emptyPage", "Empty page");
    const QString text = damage.message() + QStringLiteral("\r\n\r\n")
        + Text("designer.damagedStart",
            "The designer can start from the installation's copy of the template or from an empty page. "
            "The damaged file is replaced only when you save.");
    const int choice = ShowUserDialog(
        text, Text("designer.caption", "Report designer"), buttons, true, MB_ICONEXCLAMATION);
    // Comes after the question, so going back leaves the template as it was.
    tmpl.clear();
    // The test for a copy is needed too, because choice 0 means the empty page when there is none.
    if (!copy.isEmpty() && choice == 0)
        tmpl.loadFromFile(copy);
    // Points the template at the damaged file again, so that saving replaces that file and not the
    // installation's copy.
    tmpl.setFileName(path);
}

} // namespace

QString SetInstalledReportTemplates(const QString& folder)
{
    return InstalledTemplatesSlot::install(folder);
}

bool DesignReportTemplate(ReportTemplate& tmpl, QWidget* owner)
{
    // A named template with nothing loaded whose file exists: its file could not be read.
    bool replacement = false;
    // A loaded template is opened as it is, and one whose file does not exist starts empty. Only
    // an empty one with an existing file is read again here.
    if (tmpl.isEmpty() && QFileInfo(tmpl.fileName()).isFile()) {
        try {
            // A copy of the name, so that it stays the same while loadFromFile works on the
            // template.
            const QString path = tmpl.fileName();
            tmpl.loadFromFile(path);
        } catch (const EReportTemplateDamaged& damage) {
            StartOnDamaged(tmpl, damage);
            replacement = true;
        }
    }
    // Built only now, because the constructor copies the template as the state to return to.
    TfReportDesigner designer(tmpl, owner);
    if (replacement)
        designer.markReplacement();
    designer.ShowModal();
    // True if the clerk saved at least once, which tells the caller that the file was written.
    return designer.wasSaved();
}

bool DesignReportFile(const QString& folder, const QString& name, QWidget* owner)
{
    // Read by the designer; a missing file starts empty and is created on saving.
    ReportTemplate tmpl;
    // Only the name is set. Loading is left to DesignReportTemplate, so a damaged file gets the
    // same choice of a start there.
    tmpl.setFileName(FindTemplateFile(folder, name));
    return DesignReportTemplate(tmpl, owner);
}
