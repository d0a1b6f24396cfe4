/*
 * Shows a caller's existing panel inside a modal dialog with a button strip and returns whether it
 * was confirmed. The Open overloads fill a TInputPanelParam and create either the plain dialog or
 * the pop-up, and Run does the rest: it remembers the panel's place, moves the panel in, sizes and
 * positions the dialog, waits for it to close and puts the panel back. The fade overlay appears
 * from showEvent and goes in DoClose. The order inside Run matters, because the position depends
 * on the final size and the panel must leave the dialog before the dialog is destroyed.
 */
#include "uInputPanelVx.h"

#include "AppUtilsVx.h"
#include "GraphicsVx.h"
#include "StylesVx.h"
#include "SysUtilsVx.h"
#include "uDBGridVx.h"
#include "uFadeFormVx.h"
#include "core/Exceptions.h"
#include "gui/GuardedCall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The strip fits its buttons exactly: 3 above, 23 of button and 4 below make 30.
constexpr int kPanelBtnHeight = 30;
// The platform's frame height of a sizeable window at 96 DPI: the pop-up's border without a
// scheme.
constexpr int kSystemFrameHeight = 4;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int w, int h)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(w, h);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // whichever one Qt picked.
    b->setAutoDefault(false);
    return b;
}

// Five random letters for the fade overlay's name.
QString RandomLetters()
{
    QString s;
    // bounded(26) yields 0 to 25, so the letters run from A to Z.
    for (int i = 0; i < 5; ++i)
        s.append(QChar(u'A' + QRandomGenerator::global()->bounded(26)));
    return s;
}

// Where a hosted panel was: its parent, its spot in the parent's layout (kept by a stand-in),
// its size and visibility.
class PanelPlace {
public:
    explicit PanelPlace(QWidget* panel)
        : m_panel(panel),
          m_parent(panel->parentWidget()),
          m_geometry(panel->geometry()),
          m_hidden(panel->isHidden())
    {
        if (m_parent && m_parent->layout() && m_parent->layout()->indexOf(panel) >= 0) {
            m_standIn = new QWidget(m_parent);
            m_standIn->setObjectName(QStringLiteral("InputPanelStandIn"));
            m_standIn->hide();
            // replaceWidget hands the old layout item to the caller, so it is deleted here; the
            // panel itself is not touched.
            delete m_parent->layout()->replaceWidget(panel, m_standIn, Qt::FindDirectChildrenOnly);
        }
    }
    ~PanelPlace() { restore(); }
    PanelPlace(const PanelPlace&) = delete;
    PanelPlace& operator=(const PanelPlace&) = delete;

    // Runs once: Run calls it on the normal path and the destructor covers an exception, so the
    // second call must do nothing.
    void restore()
    {
        if (!m_panel || m_restored)
            return;
        m_restored = true;
        // Reparenting hides a widget, so the saved visibility is applied last, after the layout
        // slot and geometry are back.
        m_panel->setParent(m_parent);
        if (m_standIn) {
            if (QLayout* lay = m_parent ? m_parent->layout() : nullptr)
                delete lay->replaceWidget(m_standIn, m_panel, Qt::FindDirectChildrenOnly);
            delete m_standIn;
        }
        m_panel->setGeometry(m_geometry);
        m_panel->setHidden(m_hidden);
    }

private:
    // The guarded pointers turn null if a widget is destroyed while the dialog is open, and
    // restore() checks them before use.
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_standIn;
    QRect m_geometry;
    bool m_hidden;
    bool m_restored = false;
};

} // namespace

TInputPanelParam::TInputPanelParam()
{
    FadeForm.ZobrazitFadeForm = false;
    FadeForm.AlphaBlend = ColorScheme ? SchemeFadeAlpha() : 0;
}

// ---- TfInputPanelVx ----

TfInputPanelVx::TfInputPanelVx(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fInputPanelVx"));
    FSender = nullptr;
    FNastavitPoziciNaSender = false;

    PanelBtn = new QFrame(this);
    PanelBtn->setObjectName(QStringLiteral("PanelBtn"));
    PanelBtn->setFixedHeight(kPanelBtnHeight);
    auto* strip = new QHBoxLayout(PanelBtn);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch(1);

    PanelVyber = new QWidget(PanelBtn);
    PanelVyber->setObjectName(QStringLiteral("PanelVyber"));
    auto* vyber = new QHBoxLayout(PanelVyber);
    vyber->setContentsMargins(0, 3, 4, 4);
    vyber->setSpacing(6);
    BtnOK = MakeButton(PanelVyber, "BtnOK", QStringLiteral("OK"), 71, 23);
    BtnZrusit = MakeButton(PanelVyber, "BtnZrusit", QStringLiteral("Zrušit"), 71, 23);
    vyber->addWidget(BtnOK);
    vyber->addWidget(BtnZrusit);
    // Both button groups start hidden. Run shows one of them: this OK and Zrušit pair when
    // BtnVyber is set, otherwise the single OK in panelUlozit.
    PanelVyber->hide();
    strip->addWidget(PanelVyber);

    panelUlozit = new QWidget(PanelBtn);
    panelUlozit->setObjectName(QStringLiteral("panelUlozit"));
    auto* ulozit = new QHBoxLayout(panelUlozit);
    ulozit->setContentsMargins(0, 3, 4, 4);
    btnPotvrdit = MakeButton(panelUlozit, "btnPotvrdit", QStringLiteral("OK"), 66, 23);
    ulozit->addWidget(btnPotvrdit);
    panelUlozit->hide();
    strip->addWidget(panelUlozit);

    auto* main = new QVBoxLayout(this);
    main->setSpacing(0);
    main->addWidget(PanelBtn);
    // Sets the margins of the dialog's layout, so it has to come after that layout is created.
    SetBorderWidth(5);

    GuardedConnect(BtnOK, &QPushButton::clicked, this, [this] { CloseForm(TCloseReason::Confirm); });
    GuardedConnect(btnPotvrdit, &QPushButton::clicked, this, [this] { CloseForm(TCloseReason::Confirm); });
    GuardedConnect(BtnZrusit, &QPushButton::clicked, this, [this] { CloseForm(TCloseReason::Cancel); });

    ApplyBorderStyle(bsSingle, biSystemMenu);
    // The dialog shows the icon of the window that was active when it was made.
    if (QWidget* active = QApplication::activeWindow())
        setWindowIcon(active->windowIcon());
}

TfInputPanelVx::~TfInputPanelVx()
{
    delete FFadeForm.data();
}

// The width becomes the layout margin on all four sides, which keeps the children clear of the
// frame that paintEvent draws there. Negative widths count as 0.
void TfInputPanelVx::SetBorderWidth(int width)
{
    FBorderWidth = qMax(0, width);
    layout()->setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);
}

int TfInputPanelVx::PanelBtnHeight() const
{
    // Tests isHidden rather than isVisible because Run asks before the dialog is on screen, when
    // nothing in it is visible yet.
    return PanelBtn->isHidden() ? 0 : PanelBtn->height();
}

void TfInputPanelVx::HidePanelBtn()
{
    PanelBtn->setFixedHeight(0);
    PanelBtn->hide();
}

void TfInputPanelVx::ApplyBorderStyle(TFormBorderStyle style, TBorderIconsVx icons)
{
    SetBorderStyle(style);
    // Only the window type survives, so hints from an earlier call do not pile up. The constructor
    // applies one style and Run may apply another.
    Qt::WindowFlags flags = windowFlags() & Qt::WindowType_Mask;
    if (flags == Qt::Widget || flags == Qt::Window)
        flags = Qt::Dialog;
    if (style == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint switches off the default title bar buttons, leaving just those that
        // icons asks for.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (icons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (icons & biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
        if (icons & biHelp)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    // Changing the flags hides a window that is already showing, so this belongs before ShowModal.
    setWindowFlags(flags);
}

bool TfInputPanelVx::Open(QWidget* APanel, const TInputPanelParam& AInputPanelParam)
{
    return Run(new TfInputPanelVx(nullptr), APanel, AInputPanelParam);
}

bool TfInputPanelVx::Open(QWidget* APanel, QWidget* AActiveControl, const QString& ACaption, bool BtnVyber,
    int ALeft, int ATop, TFormBorderStyle ABorderStyle, const TCloseEventInputPanel& ACloseEvent,
    const QString& AImage16Name)
{
    TInputPanelParam p;
    p.ActiveControl = AActiveControl;
    p.Caption = ACaption;
    p.BtnVyber = BtnVyber;
    p.Left = ALeft;
    p.Top = ATop;
    p.BorderStyle = ABorderStyle;
    p.CloseEvent = ACloseEvent;
    p.Image16Name = AImage16Name;
    return Open(APanel, p);
}

bool TfInputPanelVx::Run(TfInputPanelVx* ADialog, QWidget* APanel, const TInputPanelParam& AParam)
{
    // Takes ownership before anything can throw, so the dialog is freed even when the missing
    // panel is reported below.
    const std::unique_ptr<TfInputPanelVx> dlg(ADialog);
    if (!APanel)
        throw EAssertionFailed(QStringLiteral("No panel to show"), QStringLiteral(__FILE__), __LINE__);
    dlg->SetKeyPreview(true);
    dlg->FPanel = APanel;
    dlg->FSender = AParam.Sender;
    dlg->FInputPanelParam = AParam;

    if (AParam.SchovatPanelBtn)
        dlg->HidePanelBtn();
    (AParam.BtnVyber ? dlg->PanelVyber : dlg->panelUlozit)->show();

    // Declared after dlg and therefore destroyed before it: if an exception leaves this function,
    // the panel returns to its parent instead of being deleted as a child of the dialog.
    PanelPlace place(APanel);
    // Read before the panel changes parent and layout, since both the dialog's size and the final
    // resize rely on it.
    const QSize panelSize = APanel->size();

    dlg->setWindowTitle(AParam.Caption);
    if (!AParam.BtnOKCaption.isEmpty()) {
        dlg->BtnOK->setText(AParam.BtnOKCaption);
        dlg->btnPotvrdit->setText(AParam.BtnOKCaption);
    }
    // A pop-up keeps the window flags set in its constructor; only the border style is recorded
    // for it.
    if (!qobject_cast<TfInputPanelPopup*>(dlg.get()))
        dlg->ApplyBorderStyle(AParam.BorderStyle, AParam.BorderIcons);
    else
        dlg->SetBorderStyle(AParam.BorderStyle);

    // The panel above the button strip; a sizeable dialog lets it grow with the window.
    APanel->setParent(dlg.get());
    auto* lay = static_cast<QVBoxLayout*>(dlg->layout());
    lay->insertWidget(0, APanel, 1);
    const int frame = 2 * dlg->FBorderWidth;
    // A 300 x 200 panel with the 30 high strip gives a client area of 300 x 230; a border of 5
    // adds 10 each way, so the dialog becomes 310 x 240.
    const QSize client(panelSize.width(), panelSize.height() + dlg->PanelBtnHeight());
    if (AParam.BorderStyle == bsSizeable) {
        dlg->resize(client.width() + frame, client.height() + frame);
    } else {
        APanel->setFixedSize(panelSize);
        dlg->setFixedSize(client.width() + frame, client.height() + frame);
    }

    // Comes after the sizing because PlaceAtSender uses the dialog's height to see whether it fits
    // on the screen.
    if (dlg->FNastavitPoziciNaSender)
        dlg->PlaceAtSender();
    // Reads the dialog's own copy of the parameters, not AParam, because PlaceAtSender stores its
    // result there.
    if (dlg->FInputPanelParam.Left > 0) {
        dlg->move(dlg->FInputPanelParam.Left, dlg->FInputPanelParam.Top);
        dlg->SetPosition(poDesigned);
    }

    APanel->show();
    dlg->PanelBtn->raise();
    // Focus is given only to a control inside the dialog, which holds for the panel's controls
    // once the panel has been moved in.
    if (AParam.ActiveControl && dlg->isAncestorOf(AParam.ActiveControl))
        AParam.ActiveControl->setFocus(Qt::OtherFocusReason);
    if (!dlg->PanelBtn->isHidden())
        QWidget::setTabOrder(APanel, dlg->PanelBtn);
    dlg->FCloseEvent = AParam.CloseEvent;
    if (!AParam.Image16Name.isEmpty())
        LoadIconFromBitmapResource(AParam.Image16Name, dlg.get());

    // Blocks until the dialog closes; the panel stays in the dialog for that whole time.
    dlg->ShowModal();
    const bool res = dlg->Res();
    lay->removeWidget(APanel);
    // Lifts the limits left by setFixedSize. This must precede restore(), whose setGeometry would
    // otherwise be held to them.
    APanel->setMinimumSize(0, 0);
    APanel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    place.restore();
    APanel->resize(panelSize);
    return res;
}

void TfInputPanelVx::PlaceAtSender()
{
    QObject* sender = FSender;
    if (!sender)
        return;
    QPoint pt;
    QWidget* senderWidget = nullptr;
    if (auto* grid = qobject_cast<TCustomDBGridVx*>(sender)) {
        const QRect cell = grid->visualRect(grid->currentIndex());
        // The cell rectangle is in viewport coordinates, hence the mapping through the viewport.
        // One default row height down puts the dialog below the current cell.
        pt = grid->viewport()->mapToGlobal(cell.topLeft()) + QPoint(0, grid->DefaultRowHeight());
        senderWidget = grid;
    } else if (auto* w = qobject_cast<QWidget*>(sender)) {
        const QRect client = w->contentsRect();
        pt = w->mapToGlobal(QPoint(0, 0)) + QPoint(0, client.height());
        senderWidget = w;
    } else {
        throw EAssertionFailed(QStringLiteral("The sender of an input panel must be a control"),
            QStringLiteral("uInputPanelVx"), __LINE__);
    }
    FInputPanelParam.Left = pt.x();
    FInputPanelParam.Top = pt.y();
    QScreen* screen = senderWidget->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // bottom() is the last row inside the area, so 1 is added. With the area ending at 1080, a
    // start at 1000 and a height of 240, 1240 exceeds 1080 and Top becomes 760.
    if (screen && FInputPanelParam.Top + height() > screen->availableGeometry().bottom() + 1)
        FInputPanelParam.Top = pt.y() - height();
}

void TfInputPanelVx::ShowFadeOverlay(const TFadeFormParam& AParam)
{
    if (!AParam.ZobrazitFadeForm || FFadeForm || TApplicationVx::VypnoutDoubleBuffered())
        return;
    QWidget* active = QApplication::activeWindow();
    // By the time of the show event this dialog may already be the active window, so the form that
    // was active before it is used instead.
    if (!active || active == this)
        active = BylAktivniForm();
    if (!active || active == this || !active->isVisible())
        return;
    const QString suffix = IniSectionName() + QLatin1Char('_') + RandomLetters();
    FFadeForm = ShowFadeForm(this, active, AParam.AlphaBlend, suffix);
    // A click on the overlay counts as cancelling: the result is cleared before the dialog closes.
    FFadeForm->OnMouseDown = [this] {
        SetRes(false);
        CloseForm(TCloseReason::Cancel);
    };
}

void TfInputPanelVx::showEvent(QShowEvent* e)
{
    TFormVx::showEvent(e);
    ShowFadeOverlay(FInputPanelParam.FadeForm);
}

void TfInputPanelVx::DoClose(TCloseAction& Action)
{
    TFormVx::DoClose(Action);
    if (FCloseEvent)
        FCloseEvent(this, Action, Res());
    if (FInputPanelParam.CloseEventRef)
        FInputPanelParam.CloseEventRef(this, Action, Res());
    // Tested after the base class and both handlers have run, so the overlay stays when the action
    // ends up as caNone.
    if (Action != caNone)
        delete FFadeForm.data();
}

QColor TfInputPanelVx::FrameColor() const
{
    return palette().color(QPalette::Window);
}

void TfInputPanelVx::paintEvent(QPaintEvent* e)
{
    TFormVx::paintEvent(e);
    if (FBorderWidth <= 0)
        return;
    QPainter p(this);
    const QColor c = FrameColor();
    const QRect r = rect();
    // Four strips cover the margins; they overlap in the corners, which is harmless with a single
    // colour.
    p.fillRect(QRect(0, 0, r.width(), FBorderWidth), c);
    p.fillRect(QRect(0, r.height() - FBorderWidth, r.width(), FBorderWidth), c);
    p.fillRect(QRect(0, 0, FBorderWidth, r.height()), c);
    p.fillRect(QRect(r.width() - FBorderWidth, 0, FBorderWidth, r.height()), c);
}

// ---- TfInputPanelPopup ----

TfInputPanelPopup::TfInputPanelPopup(QWidget* AOwner) : TfInputPanelVx(AOwner)
{
    setObjectName(QStringLiteral("fInputPanelPopup"));
    const int schemeWidth = ColorScheme ? ColorScheme->PopupBorderWidth : 0;
    // A scheme width of 0, or no scheme at all, falls back to the system frame height. Both values
    // are scaled.
    SetBorderWidth(schemeWidth != 0 ? ScaleValue(schemeWidth) : ScaleValue(kSystemFrameHeight));
    FNastavitPoziciNaSender = true;
    // A pop-up window: a click beside it closes it (unconfirmed).
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    SetBorderStyle(bsNone);
}

bool TfInputPanelPopup::Open(
    QObject* ASender, QWidget* APanel, bool BtnVyber, const TCloseEventInputPanel& ACloseEvent)
{
    TInputPanelParam p;
    p.Sender = ASender;
    p.BtnVyber = BtnVyber;
    p.CloseEvent = ACloseEvent;
    return Open(ASender, APanel, std::move(p));
}

bool TfInputPanelPopup::Open(QObject* ASender, QWidget* APanel, TInputPanelParam AInputPanelParam)
{
    // A button inside an edit stands for the edit.
    if (auto* button = qobject_cast<QAbstractButton*>(ASender))
        if (auto* edit = qobject_cast<QLineEdit*>(button->parentWidget()))
            ASender = edit;
    // The sender, border style and fade settings are fixed for a pop-up and replace whatever the
    // caller passed; the other parameters go through unchanged.
    AInputPanelParam.Sender = ASender;
    AInputPanelParam.BorderStyle = bsNone;
    AInputPanelParam.FadeForm.ZobrazitFadeForm = true;
    AInputPanelParam.FadeForm.AlphaBlend = 1;
    return Run(new TfInputPanelPopup(nullptr), APanel, AInputPanelParam);
}

void TfInputPanelPopup::ApplySchemeColor()
{
    TfInputPanelVx::ApplySchemeColor();
    if (ColorScheme && IsColorSet(ColorScheme->PopupColor)) {
        QPalette pal = palette();
        // The base FrameColor reads this palette role too, so without a frame colour of its own
        // the pop-up's border takes PopupColor.
        pal.setColor(QPalette::Window, ColorToQColor(ColorScheme->PopupColor));
        setPalette(pal);
    }
}

QColor TfInputPanelPopup::FrameColor() const
{
    if (ColorScheme && IsColorSet(ColorScheme->PopupFrameColor))
        return ColorToQColor(ColorScheme->PopupFrameColor);
    return TfInputPanelVx::FrameColor();
}
