#include "uFormVx.h"

#include "AppUtilsVx.h"
#include "MenusVx.h"
#include "StylesVx.h"
#include "SysUtilsVx.h"
#include "core/Seam.h"
#include "gui/GuardedCall.h"
#include "gui/BitmapResource.h"
#include "gui/DbControl.h"
#include "gui/DbDateEdit.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "core/Format.h"
#include "core/IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QToolButton>
#include <QPointer>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <cxxabi.h>
#include <typeinfo>

// ---- IFormControlVx defaults ----

bool IFormControlVx::FormKeepsKey(int, Qt::KeyboardModifiers) const
{
    return false;
}
bool IFormControlVx::FormHandleEscape()
{
    return false;
}
bool IFormControlVx::FormBlocksEscClose() const
{
    return false;
}
void IFormControlVx::FormCommitEdit()
{
}
bool IFormControlVx::FormOpenPopup(QChar)
{
    return false;
}

namespace {

struct ModalRunnerSlot : Seam<TFormVx::TModalRunner, ModalRunnerSlot> { };

QPointer<QWidget>& mainForm()
{
    static QPointer<QWidget> form;
    return form;
}

struct MenuPainterSlot : Seam<QPointer<TMenuItemPainterVx>, MenuPainterSlot> { };

// A frame: a plain container placed on the form to hold controls (a QFrame of its own class, a
// form shown inside this one), not a control of its own. Qt gives them no focus, unless their
// maker did; a scroll area is a control here (a page view takes the keys).
bool IsFrame(const QWidget* w)
{
    return !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_"))
        && (w->metaObject() == &QFrame::staticMetaObject || w->inherits("TFormVx"));
}

// This unit's messages.
enum ResFormVx : int {
    ResVicenasobneInit = 64302,
    ResDalsi = 64303,
    ResPredchozi = 64304,
    ResNeniPlatneDatum = 64305,
};

const ResEntry kTexts[] = {
    {ResVicenasobneInit, "Vícenásobné volání Init"},
    {ResDalsi, "Další"},
    {ResPredchozi, "Předchozí"},
    {ResNeniPlatneDatum, "\"%s\" není platné datum."},
};

QString FormText(ResFormVx id)
{
    QString text;
    FindResString(ResFormVxTable(), id, text);
    return text;
}

const QEvent::Type AfterFirstShowEvent = QEvent::Type(QEvent::User + (WM_AFTERFIRSTSHOW - WM_APP));

// The class name of the most derived class, without namespaces ("TfAwb").
QString DynamicClassName(const QObject* o)
{
    int status = 0;
    char* dem = abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status);
    QString name
        = (status == 0 && dem) ? QString::fromLatin1(dem) : QString::fromLatin1(o->metaObject()->className());
    std::free(dem);
    const int pos = name.lastIndexOf(QLatin1String("::"));
    return pos >= 0 ? name.mid(pos + 2) : name;
}

struct ButtonGlyph {
    const char* names[3];
    const char* glyph; // nullptr: the form's SaveGlyphName
};

const ButtonGlyph kButtonGlyphs[] = {
    {{"BtnOK"}, "BTN_OK_16"},
    {{"BtnZrusit"}, "BTN_CANCEL_16"},
    {{"BtnSave"}, nullptr},
    {{"BtnClose", "BtnZavrit", "BtnCancel"}, "zavrit_16"},
    {{"BtnPridat"}, "pridat_16"},
    {{"BtnOpravit"}, "opravit_16"},
    {{"BtnSmazat"}, "smazat_16"},
};

} // namespace

ResTable ResFormVxTable()
{
    return {kTexts, sizeof(kTexts) / sizeof(kTexts[0])};
}

Qt::WindowFlags DialogWindowFlags(bool ACloseBox)
{
    const Qt::WindowFlags titleOnly = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return ACloseBox ? titleOnly | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint : titleOnly;
}

void TFormVx::SetBorderStyle(TFormBorderStyle v)
{
    FBorderStyle = v;
    if (v == bsDialog && isWindow())
        setWindowFlags(DialogWindowFlags(true));
}

void UseFormFont()
{
    QFont f(FormFontFamily());
    f.setPixelSize(11);
    QApplication::setFont(f);
}

namespace {

// The mouse wheel acts on the control under the pointer: over a scroll box it scrolls the box
// three lines a notch (the controls inside do not turn their values); over another control
// that takes the focus, the control gets the focus and then the wheel.
class TWheelRouterVx : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        auto* form = qobject_cast<TFormVx*>(w->window());
        auto* we = static_cast<QWheelEvent*>(e);
        // Handled once, at the control under the pointer (not again as it passes to parents).
        if (!form || form->IsEmbedded() || QApplication::widgetAt(we->globalPosition().toPoint()) != w)
            return false;
        for (QWidget* p = w; p && p != form; p = p->parentWidget())
            if (auto* box = qobject_cast<QScrollArea*>(p);
                box && box->metaObject() == &QScrollArea::staticMetaObject) {
                if (qobject_cast<QScrollBar*>(w))
                    return false;
                QScrollBar* bar = box->verticalScrollBar();
                const int dy = we->angleDelta().y();
                const int lines = 3 * (dy > 0 ? 1 : dy < 0 ? -1 : 0);
                bar->setValue(bar->value() - lines * bar->singleStep());
                return true;
            }
        // The control is the first one up from the pointer that takes the focus (a list, not its
        // viewport); panels and group boxes are not focused.
        QWidget* control = w;
        while (control && control != form && control->focusPolicy() == Qt::NoFocus)
            control = control->parentWidget();
        if (control && control != form && control->isEnabled() && !control->hasFocus()
            && !qobject_cast<QGroupBox*>(control) && !control->inherits("QScrollBar"))
            control->setFocus(Qt::MouseFocusReason);
        return false;
    }
};

} // namespace

// ---- creation and destruction ----

TFormVx::TFormVx(QWidget* AOwner) : QDialog(AOwner)
{
    // Typing mistakes in the data-aware edits of every form are shown as warnings.
    static const bool inputErrorsShown = [] {
        DbControl::setInputErrorHandler(&TFormVx::ShowInputError);
        return true;
    }();
    Q_UNUSED(inputErrorsShown);
    static TWheelRouterVx* wheelRouter = [] {
        auto* router = new TWheelRouterVx;
        router->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(router);
        return router;
    }();
    Q_UNUSED(wheelRouter);
    QFont f(FormFontFamily());
    f.setPixelSize(11); // height -11: 8 points at 96 DPI
    f.setStyleStrategy(
        TScreenVx::FontQuality() == fqClearType ? QFont::PreferAntialias : QFont::PreferDefault);
    setFont(f);

    FScaleVx = std::make_unique<TScaleVx>(this);
    FScaleVx->SetBeforeChangeScaleEvent(
        [this](QWidget* c, int M, int D, TScalingFlags& flags) { BeforeChangeScale(c, M, D, flags); });
    FScaleVx->SetAfterScaleEvent([this] { AfterScale(); });

    // The previously active form: the visible owner window, else the active window, else the
    // main form.
    QWidget* prev = nullptr;
    if (AOwner && AOwner->isWindow() && AOwner->isVisible())
        prev = AOwner;
    else if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        prev = active;
    else if (MainForm() && MainForm() != this)
        prev = MainForm();
    FBylAktivniForm = prev;
}

TFormVx::~TFormVx()
{
    FFormDestroying = true;
    ReleaseControls();
    const QString key = objectName();
    if (!key.isEmpty() && BalloonHintKey() == key)
        CancelBalloonHint(key);
    ReleaseFadeForm();
    FScaleVx.reset();
}

void TFormVx::ReleaseControls()
{
    // The descendant's part of the form is gone already, so none of its handlers may run while
    // the controls go: the form's connections end, the data sources let go of their data sets
    // and controls without telling them, and the controls go before the data they showed.
    if (QCoreApplication* app = QCoreApplication::instance())
        disconnect(app, nullptr, this, nullptr);
    const QList<QObject*> objects = findChildren<QObject*>();
    for (QObject* o : objects) {
        o->disconnect(this);
        if (auto* dataSet = dynamic_cast<DataSet*>(o))
            dataSet->releaseSources();
        else if (auto* source = dynamic_cast<DataSource*>(o))
            source->release();
    }
    // A window on screen goes away first, as freeing it would do, so that the activation and
    // the focus go back where they came from before its controls go.
    if (isWindow() && isVisible())
        hide();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TFormVx::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    if (TScreenVx::UserDPI() != 96 && ProvestScale())
        Scale(TScreenVx::UserDPI());
    if (FIniSectionName.isEmpty())
        FIniSectionName = DynamicClassName(this);
    // Shift held while a form is created: the user resets its remembered layout.
    if (IsShiftDown() && !IniAppLocFile.isEmpty()) {
        try {
            IniFile ini(IniAppLocFile);
            ini.eraseSection(FIniSectionName);
            ini.eraseSection(FIniSectionName + QStringLiteral("_FormPosition"));
        } catch (const std::exception&) {
        }
    }
    CancelBalloonHint();
    InitComponents();
    PrepareCentring();
    try {
        InitStyleGridDokl();
    } catch (...) {
    }
    FTitleBarVx = GetTitleBar();
}

void TFormVx::InitComponents()
{
    const auto components = findChildren<QObject*>();
    for (QObject* c : components)
        InitComponent(c);
    for (QObject* c : components)
        StyleControls(c);
    StyleControls(this);
    ApplySchemeColor();
}

void TFormVx::InitComponent(QObject* Component)
{
    if (auto* btn = qobject_cast<QPushButton*>(Component)) {
        const QString name = btn->objectName();
        for (const ButtonGlyph& g : kButtonGlyphs) {
            bool match = false;
            for (const char* n : g.names)
                match = match || (n && name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0);
            if (!match)
                continue;
            const QString glyph = g.glyph ? QString::fromLatin1(g.glyph) : SaveGlyphName();
            if (HasBitmapResource(glyph))
                LoadButtonGlyph(btn, glyph);
            break;
        }
        return;
    }
    if (auto* date = qobject_cast<DbDateEdit*>(Component)) {
        // A text that is no date: the library's box instead of the edit's own error.
        if (!date->onInvalidDate)
            date->onInvalidDate = [](DbDateEdit&, const QString& text, bool& accept) {
                ShowMessageBoxFmt(FormText(ResNeniPlatneDatum), {text}, MB_ICONHAND);
                accept = true;
            };
        return;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(Component)) {
        // The page control's scroll buttons say where they go.
        if (auto* left = tabs->findChild<QToolButton*>(QStringLiteral("ScrollLeftButton")))
            left->setToolTip(FormText(ResPredchozi));
        if (auto* right = tabs->findChild<QToolButton*>(QStringLiteral("ScrollRightButton")))
            right->setToolTip(FormText(ResDalsi));
        return;
    }
    if (auto* menu = qobject_cast<TPopupMenuVx*>(Component)) {
        if (!menu->Painter() && MenuPainter())
            menu->SetPainter(MenuPainter());
        return;
    }
    if (auto* w = qobject_cast<QWidget*>(Component); w && dynamic_cast<IGridColorsVx*>(w)) {
        // A data grid draws its text with the screen settings' quality, also in a font of its
        // own; a grid without one goes on taking the rest of its font from the form.
        QFont quality = w->testAttribute(Qt::WA_SetFont) ? w->font() : QFont();
        quality.setStyleStrategy(
            TScreenVx::FontQuality() == fqClearType ? QFont::PreferAntialias : QFont::PreferDefault);
        w->setFont(quality);
        if (ColorScheme)
            ApplyGridColors(ColorScheme, w, true);
    }
}

void TFormVx::ApplySchemeColor()
{
    if (ColorScheme && IsColorSet(ColorScheme->FormColor)) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ColorToQColor(ColorScheme->FormColor));
        setPalette(pal);
    }
}

void TFormVx::Init()
{
    AbAssert(!FBylInit, FormText(ResVicenasobneInit));
    FBylInit = true;
    DoInit();
}

QString TFormVx::GetIniSectionName(const QString& Prefix, bool)
{
    return Prefix.isEmpty() ? FIniSectionName : FIniSectionName + QLatin1Char('_') + Prefix;
}

// ---- scaling ----

void TFormVx::Scale(int ADPI)
{
    const bool visible = isVisible();
    if (visible)
        setUpdatesEnabled(false);
    try {
        FScaleVx->Scale(ADPI);
    } catch (...) {
        if (visible)
            setUpdatesEnabled(true);
        throw;
    }
    if (visible) {
        setUpdatesEnabled(true);
        update();
    }
    // The menus' font height follows the new DPI from their next measuring on.
    if (TMenuItemPainterVx* painter = MenuPainter())
        painter->Reset();
}

void TFormVx::BeforeChangeScale(QWidget* AControl, int M, int D, TScalingFlags& Flags)
{
    // Grids take their font from the screen settings; tool bars keep their own metrics.
    if (dynamic_cast<IGridColorsVx*>(AControl))
        Flags &= ~TScalingFlags(sfFont);
    // A page control's tab bar is its own part, which the scaling does not size: a tab height
    // given to it grows with the DPI here (without one the tabs follow the scaled font).
    if (auto* pages = qobject_cast<QTabWidget*>(AControl)) {
        QTabBar* tabs = pages->tabBar();
        const int minH = tabs->minimumHeight(), maxH = tabs->maximumHeight();
        if (minH > 0)
            tabs->setMinimumHeight(TScaleVx::ScaledValue(minH, M, D));
        if (maxH < QWIDGETSIZE_MAX)
            tabs->setMaximumHeight(TScaleVx::ScaledValue(maxH, M, D));
    }
    if (AControl->inherits("QToolBar") || AControl->inherits("TToolBarVx"))
        Flags = {};
}

void TFormVx::AfterScale()
{
    UpdateLayout(true);
    // A menu keeps the sizes it measured for its items until an item changes: each caption is
    // set again, so that the items are measured anew in the scaled font.
    QList<QAction*> items;
    for (QWidget* menu : findChildren<QWidget*>())
        if (qobject_cast<QMenu*>(menu) || qobject_cast<QMenuBar*>(menu))
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && !items.contains(item))
                    items.append(item);
    for (QAction* item : items) {
        const QString caption = item->text();
        item->setText(QString());
        item->setText(caption);
    }
}

// ---- showing ----

void TFormVx::setVisible(bool visible)
{
    const bool becomesVisible = visible && !isVisible();
    if (becomesVisible && !FFormDestroying) {
        AfterConstruction();
        if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != IsStayOnTop())
            setWindowFlag(Qt::WindowStaysOnTopHint, IsStayOnTop());
        if (FInModal)
            RequestFadeForm();
        if (auto* active = qobject_cast<TFormVx*>(QApplication::activeWindow());
            active && active != this && NotifyActiveFormOnShow())
            active->OtherFormShowing();
        if (!FInicializovano && !IsEmbedded()) {
            // The window is made first, so that its frame is known for the centring.
            if (isWindow())
                create();
            LoadFormPosition();
        }
    }
    if (becomesVisible)
        KeepButtonsFromEnter();
    QDialog::setVisible(visible);
    if (becomesVisible && isVisible())
        HandleVisible();
}

void TFormVx::KeepButtonsFromEnter()
{
    // A dialog makes the first auto-default button of its focus chain the default when it is
    // shown, and a focused one while it has the focus: an Enter that a grid or an edit did not
    // use would press it. Only a button made the default presses Enter that is not its own.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->isDefault())
            b->setAutoDefault(false);
}

void TFormVx::HandleVisible()
{
    if (!IsEmbedded())
        KeepOnMonitor();
    NoteNormalBounds();
    if (FFadeFormZobrazen)
        if (auto* main = qobject_cast<TFormVx*>(MainForm()))
            main->FadeFormMessage(WM_FADEFORM_ONSCREEN, this);
    if (FMaximizeOnShow) {
        FMaximizeOnShow = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (!FInicializovano) {
        FInicializovano = true;
        FirstShow();
        FirstShowHook();
        QCoreApplication::postEvent(this, new QEvent(AfterFirstShowEvent));
    }
}

void TFormVx::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
}

void TFormVx::FirstShow()
{
    // Tab goes to the controls inside a frame, not to the frame first.
    for (QWidget* w : findChildren<QWidget*>())
        if (IsFrame(w) && (w->focusPolicy() & Qt::TabFocus))
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
    UpdateLayout(false);
}

void TFormVx::ShowNoActive()
{
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

int TFormVx::ShowModal()
{
    AfterConstruction();
    if (auto* active = qobject_cast<TFormVx*>(QApplication::activeWindow());
        active && active != this && NotifyActiveFormOnShow())
        active->OtherFormShowing();
    FFormStateLaxModalMode = false;
    if (HasMinimizeButton() && FBorderStyle != bsDialog)
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    FResultCode = -1;
    if (!ModalRunnerSlot::current()) {
        const QScopedValueRollback<bool> modal(FInModal, true);
        return exec();
    }
    FInModal = true;
    // A test runs the form: shown as a modal window, driven and closed by the runner.
    const TModalRunner runner = ModalRunnerSlot::current();
    const Qt::WindowModality modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    auto endModal = [this, modality] {
        FInModal = false;
        if (isVisible())
            hide();
        setWindowModality(modality);
    };
    try {
        show();
        activateWindow();
        QCoreApplication::processEvents();
        runner(*this);
    } catch (...) {
        endModal();
        throw;
    }
    const bool leftOpen = isVisible();
    endModal();
    if (leftOpen)
        throw EAssertionFailed(
            QStringLiteral("The modal runner left the form \"%1\" open").arg(FIniSectionName),
            QStringLiteral(__FILE__), __LINE__);
    return result();
}

TFormVx::TModalRunner TFormVx::SetModalRunner(TModalRunner runner)
{
    return ModalRunnerSlot::install(std::move(runner));
}

bool TFormVx::HasModalRunner()
{
    return bool(ModalRunnerSlot::current());
}

QWidget* TFormVx::MainForm()
{
    return mainForm();
}

void TFormVx::SetMainForm(QWidget* form)
{
    mainForm() = form;
}

TMenuItemPainterVx* TFormVx::MenuPainter()
{
    return MenuPainterSlot::current();
}

TMenuItemPainterVx* TFormVx::SetMenuPainter(TMenuItemPainterVx* APainter)
{
    return MenuPainterSlot::install(APainter);
}

bool TFormVx::HasMaximizeButton() const
{
    return windowFlags() & Qt::WindowMaximizeButtonHint;
}

bool TFormVx::HasMinimizeButton() const
{
    return windowFlags() & Qt::WindowMinimizeButtonHint;
}

// ---- closing ----

bool TFormVx::CloseForm(TCloseReason reason)
{
    if (FClosing)
        return false;
    const QScopedValueRollback<bool> closing(FClosing, true);

    if (reason == TCloseReason::SystemClose)
        FClickedSysBtnClose = true;
    if (PostOnClose() && !CommitPendingEdit()) {
        FRes = false;
        return false; // a typing mistake to correct first
    }
    TCloseDecision decision = TCloseDecision::Keep;
    try {
        decision = CloseQuery(reason);
    } catch (const EAbort&) {
        decision = TCloseDecision::Keep;
    }
    if (decision == TCloseDecision::Keep) {
        FRes = false;
        return false;
    }
    FRes = decision == TCloseDecision::CloseConfirmed;
    TCloseAction action = caHide;
    DoClose(action);
    if (FCloseAction != caNone)
        action = FCloseAction;
    if (action == caNone) {
        FRes = false;
        return false;
    }
    ReleaseFadeForm();
    SaveFormPosition();
    if (action == caMinimize) {
        showMinimized();
        return false;
    }
    FinishClose(decision, FResultCode >= 0 ? FResultCode : (FRes ? Accepted : Rejected));
    if (action == caFree) {
        FReleasePending = true;
        deleteLater();
    }
    return true;
}

void TFormVx::FinishClose(TCloseDecision, int resultCode)
{
    FResultCode = -1;
    QDialog::done(resultCode);
}

TCloseDecision TFormVx::CloseQuery(TCloseReason Reason)
{
    if (OnCloseQuery)
        return OnCloseQuery(*this, Reason);
    switch (Reason) {
    case TCloseReason::Confirm: return TCloseDecision::CloseConfirmed;
    case TCloseReason::Program: return FRes ? TCloseDecision::CloseConfirmed : TCloseDecision::Close;
    case TCloseReason::Cancel:
    case TCloseReason::SystemClose: break;
    }
    return TCloseDecision::Close;
}

void TFormVx::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(*this, Action);
}

void TFormVx::ShowInputError(QWidget* AControl, const QString& AMessage)
{
    QString message = AMessage;
    int icon = MB_ICONEXCLAMATION;
    // The base form's rule for date edits: the typed text between double quotes and
    // " není platné datum.", as an error box.
    if (auto* date = qobject_cast<DbDateEdit*>(AControl)) {
        message = Format(FormText(ResNeniPlatneDatum), {date->text()});
        icon = MB_ICONHAND;
    }
    const QPointer<QWidget> control(AControl);
    ShowMessageBox(message, icon);
    if (control) {
        control->activateWindow();
        control->setFocus(Qt::OtherFocusReason);
    }
}

bool TFormVx::Confirm()
{
    if (!CommitPendingEdit())
        return false; // a typing mistake to correct first
    return CloseForm(TCloseReason::Confirm);
}

bool TFormVx::Cancel()
{
    return CloseForm(TCloseReason::Cancel);
}

void TFormVx::accept()
{
    CloseForm(TCloseReason::Confirm);
}

void TFormVx::reject()
{
    CloseForm(TCloseReason::Cancel);
}

void TFormVx::done(int r)
{
    if (FClosing) {
        QDialog::done(r);
        return;
    }
    FResultCode = r;
    if (!CloseForm(TCloseReason::Program))
        FResultCode = -1;
}

void TFormVx::closeEvent(QCloseEvent* e)
{
    if (FClosing || !isVisible()) {
        e->accept();
        return;
    }
    // A close whose handling fails leaves the window open.
    bool closed = false;
    Guarded([&] { closed = CloseForm(e->spontaneous() ? TCloseReason::SystemClose : TCloseReason::Program); },
        this);
    if (closed)
        e->accept();
    else
        e->ignore();
}

void TFormVx::SaveFormDestroy(QWidget* AForm)
{
    if (!AForm)
        return;
    if (auto* f = qobject_cast<TFormVx*>(AForm)) {
        f->FCloseAction = caNone;
        f->CloseForm(TCloseReason::Program);
    } else {
        AForm->close();
    }
    delete AForm;
}

// ---- odds and ends ----

int TFormVx::LoadBitmapFromRes(const QString& Name)
{
    if (!HasBitmapResource(Name))
        return -1;
    FImageList16.append(LoadBitmapResource(Name));
    return int(FImageList16.size()) - 1;
}

bool TFormVx::FormularVycnivaMimoHlavni() const
{
    QWidget* main = MainForm();
    if (!main)
        return false;
    const QRect mine = frameGeometry();
    const QRect common = mine.intersected(main->frameGeometry());
    const qint64 outside = qint64(mine.width()) * mine.height() - qint64(common.width()) * common.height();
    return outside > 90000;
}

void TFormVx::AdjustResize()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize virtualScreen = s ? s->virtualGeometry().size() : size();
    const QRect frame = frameGeometry();
    FVertScrollRange = height() > virtualScreen.height() ? frame.height() : 0;
    FHorzScrollRange = width() > virtualScreen.width() ? frame.width() : 0;
    for (auto* area : findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly))
        if (area->objectName() == QLatin1String("ScreenFitScrollArea") && area->widget())
            area->widget()->setMinimumSize(FHorzScrollRange, FVertScrollRange);
}

bool TFormVx::event(QEvent* e)
{
    if (e->type() == AfterFirstShowEvent) {
        Guarded([this] { AfterFirstShow(); }, this);
        return true;
    }
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && isVisible()) {
        if (e->spontaneous() && FInicializovano)
            FFormPositionSizeChange = true;
        NoteNormalBounds();
    }
    if (e->type() == QEvent::Polish)
        Guarded([this] { AfterConstruction(); }, this);
    return QDialog::event(e);
}

void TFormVx::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && e->spontaneous()) {
        FFormWindowStateChange = true;
        // Maximised from the title bar or the window menu: the bounds it had are saved, as
        // before F11 maximises (once maximised, only the state is).
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(e)->oldState();
        if (isMaximized() && !(before & Qt::WindowMaximized)) {
            const QScopedValueRollback<std::optional<Qt::WindowStates>> saving(FStateBeforeMaximize, before);
            SaveFormPosition();
        }
    }
    QDialog::changeEvent(e);
}
