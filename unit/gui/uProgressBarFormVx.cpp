/*
 * Shows the progress of a long loop in a small window or embedded panel, with an optional label
 * and Cancel row. The running code sets a maximum, moves the position and calls CheckRepaint,
 * which at limited intervals handles pending events and repaints at once. Cancelling sets the
 * FStorno flag and does not itself stop the work; InitValue clears it for the next run. Showing or
 * hiding a row goes through UpdateHeight, so the fixed height follows what is visible. Time comes
 * from a replaceable tick source.
 */
#include "uProgressBarFormVx.h"

#include "AppUtilsVx.h"
#include "GraphicsVx.h"
#include "RestrictedPumpVx.h"
#include "core/Seam.h"
#include "gui/GuardedCall.h"
#include "uResVx.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <cmath>

// ---- The tick count ----

namespace {

struct TickProviderSlot : Seam<TickCountProvider, TickProviderSlot> { };

quint32 systemTickCount()
{
    // Starts at the first call, so only differences between two counts mean anything.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return quint32(timer.elapsed()); // wraps after 2^32 ms, like the platform's count
}

// Designed sizes (pixels at 96 DPI).
constexpr int kFormWidth = 356;
// Height with both the header and the Cancel row present; UpdateHeight takes the rows off and adds
// back those in use.
constexpr int kFormHeight = 86;
constexpr int kHeaderHeight = 14;
constexpr int kBarRowHeight = 33;
constexpr int kBarMargin = 6;
constexpr int kCancelRowHeight = 28;
constexpr int kCancelWidth = 83;
constexpr int kCancelHeight = 25;
constexpr int kCancelMargin = 3;
// Least time in milliseconds between two unforced repaints.
constexpr quint32 kRepaintInterval = 50;

// The bar's designed colours: background 52479 (orange), fill from grey to 16768452.
constexpr TColor kBarBackColor = 52479;
constexpr TColor kBarColor = clSilver;
constexpr TColor kBarColorTo = 16768452;

QColor BarColor(TColor c, TColor fallback)
{
    return ColorToQColor(IsColorSet(c) ? c : fallback);
}

} // namespace

// An installed provider replaces the system count; an empty slot falls back to it.
quint32 GetTickCountVx()
{
    const TickCountProvider& p = TickProviderSlot::current();
    return p ? p() : systemTickCount();
}

TickCountProvider SetTickCountProvider(TickCountProvider provider)
{
    return TickProviderSlot::install(std::move(provider));
}

// ---- The smooth bar ----

TSmoothProgressVx::TSmoothProgressVx(QWidget* parent) : QWidget(parent)
{
    QFont f(FormFontFamily());
    f.setPixelSize(12);
    f.setBold(true);
    setFont(f);
    FColors.BackColor = FColors.BackColorTo = FColors.BackColorMirror = FColors.BackColorMirrorTo
        = kBarBackColor;
    FColors.Color = FColors.ColorMirror = kBarColor;
    FColors.ColorTo = FColors.ColorMirrorTo = kBarColorTo;
}

// Only schedules a paint. While a loop keeps the event queue waiting, the new state appears
// through CheckRepaint.
void TSmoothProgressVx::SetMax(double v)
{
    FMax = v;
    update();
}

void TSmoothProgressVx::SetPosition(double v)
{
    FPosition = v;
    update();
}

QString TSmoothProgressVx::PercentText() const
{
    // A maximum of zero or less counts as 0 % and avoids the division. Position 1 of 8 is 12.5 and
    // shows as 13%. The number is not capped: 12 of 10 reads 120%, while the painted fill stops at
    // the full width.
    const double pct = FMax > 0.0 ? FPosition * 100.0 / FMax : 0.0;
    // "%.0f": whole percent, halves away from zero.
    return QString::number(std::round(pct), 'f', 0) + QLatin1Char('%');
}

void TSmoothProgressVx::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient back(r.topLeft(), r.bottomLeft());
    back.setColorAt(0.0, BarColor(FColors.BackColor, kBarBackColor));
    back.setColorAt(1.0, BarColor(FColors.BackColorTo, kBarBackColor));
    p.fillRect(r, back);
    // Bounded to 0..1 so the fill stays inside the widget. A bar 344 wide at a quarter of its
    // maximum fills 86 pixels.
    const double frac = FMax > 0.0 ? qBound(0.0, FPosition / FMax, 1.0) : 0.0;
    const QRect fill(r.left(), r.top(), int(std::lround(r.width() * frac)), r.height());
    if (fill.width() > 0) {
        // The gradient runs over the filled part, not the whole bar, so the end colour sits at the
        // moving edge at every position.
        QLinearGradient g(fill.topLeft(), fill.topRight());
        g.setColorAt(0.0, BarColor(FColors.Color, kBarColor));
        g.setColorAt(1.0, BarColor(FColors.ColorTo, kBarColorTo));
        p.fillRect(fill, g);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, PercentText());
}

// ---- The window ----

TfProgressBarFormVx::TfProgressBarFormVx(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fProgressBarFormVx"));
    // Single border and only a close box, which cancels like Storno: window managers offer a
    // close box whatever the window asks, and one told of no function at all offers every one.
    setWindowFlags(DialogWindowFlags(true));
    SetBorderStyle(bsSingle);
    setCursor(Qt::BusyCursor);
    setWindowTitle(ResStr(ResVx::CekejteProsim));
    SetKeyPreview(true);

    FMainLayout = new QVBoxLayout(this);
    FMainLayout->setContentsMargins(0, 0, 0, 0);
    FMainLayout->setSpacing(0);

    panelHeader = new QWidget(this);
    panelHeader->setObjectName(QStringLiteral("panelHeader"));
    panelHeader->setFixedHeight(kHeaderHeight);
    auto* headerLayout = new QHBoxLayout(panelHeader);
    headerLayout->setContentsMargins(kCancelMargin, 0, kCancelMargin, 0);
    labelHeader = new QLabel(panelHeader);
    headerLayout->addWidget(labelHeader);
    FMainLayout->addWidget(panelHeader);

    // The bar sits in a horizontal row of its own so that BtnStornoAlignRight can later put the
    // Cancel panel beside it.
    FBarRowLayout = new QHBoxLayout;
    FBarRowLayout->setSpacing(0);
    panelProgressBar = new QWidget(this);
    panelProgressBar->setObjectName(QStringLiteral("panelProgressBar"));
    panelProgressBar->setMinimumHeight(kBarRowHeight);
    auto* barLayout = new QHBoxLayout(panelProgressBar);
    barLayout->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
    ProgressBar = new TSmoothProgressVx(panelProgressBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    barLayout->addWidget(ProgressBar);
    FBarRowLayout->addWidget(panelProgressBar, 1);
    FMainLayout->addLayout(FBarRowLayout, 1);

    panelBtnCancel = new QWidget(this);
    panelBtnCancel->setObjectName(QStringLiteral("panelBtnCancel"));
    panelBtnCancel->setFixedHeight(kCancelRowHeight);
    auto* cancelLayout = new QHBoxLayout(panelBtnCancel);
    cancelLayout->setContentsMargins(kCancelMargin, 0, kCancelMargin, kCancelMargin);
    btnCancel = new QPushButton(QStringLiteral("Storno"), panelBtnCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnCancel->setFixedSize(kCancelWidth, kCancelHeight);
    btnCancel->setFixedWidth(FitButtonToCaption(btnCancel));
    cancelLayout->addWidget(btnCancel, 0, Qt::AlignCenter);
    FMainLayout->addWidget(panelBtnCancel);
    GuardedConnect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    FOriginHeight = kFormHeight;
    FStep = 1.0;
    // Both optional rows start hidden, which leaves 86 - 28 - 14 = 44 for the bar when
    // UpdateHeight runs at the end.
    panelHeader->hide();
    panelBtnCancel->hide();
    FTypProcessMessages = tpmProcessMessagesWnd;
    SetEscClose(false);
    // Esc asks for Cancel while the Cancel row is offered.
    OnKeyDown = [this](TFormVx&, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_Escape && FShowStorno) {
            FStorno = true;
            Key = 0;
        }
    };
    // The scheme is optional; without one the bar keeps the colours from its constructor.
    if (ColorScheme)
        ApplyProgressColors(ColorScheme, ProgressBar->Colors());
    setFixedWidth(kFormWidth);
    UpdateHeight();
}

TfProgressBarFormVx::~TfProgressBarFormVx() = default;

// Builds the normal window first and then turns it into a child widget, undoing the window flags,
// fixed width and busy cursor set by the constructor. Without AParent it is placed in AOwner, but
// then no layout is touched.
TfProgressBarFormVx* TfProgressBarFormVx::CreateProgressBarEmbedeed(
    QWidget* AOwner, QWidget* AParent, TAlignVx Align)
{
    auto* form = new TfProgressBarFormVx(AOwner);
    // Set only when the owner is a window. The flag makes UpdateHeight size the parent too, and
    // keeps closeEvent from cancelling and CheckRepaint from raising the form.
    form->FEmbedded = AOwner && AOwner->isWindow();
    form->setWindowFlags(Qt::Widget);
    form->setParent(AParent ? AParent : AOwner, Qt::Widget);
    form->setMinimumWidth(0);
    form->setMaximumWidth(QWIDGETSIZE_MAX);
    form->setCursor(Qt::ArrowCursor);
    if (AParent) {
        auto* layout = qobject_cast<QBoxLayout*>(AParent->layout());
        // A parent without a layout gets a vertical one with no margins. A parent whose layout is
        // not a box layout keeps it, and the form is then a child outside that layout.
        if (!layout && !AParent->layout()) {
            layout = new QVBoxLayout(AParent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        if (layout) {
            if (Align == alTopVx)
                layout->insertWidget(0, form, 0, Qt::Alignment());
            else if (Align == alClientVx)
                layout->addWidget(form, 1);
            else
                layout->addWidget(form);
        }
    }
    // The Cancel row is offered from the start, which makes the height 44 + 28 = 72.
    form->SetShowStorno(true);
    form->UpdateHeight();
    return form;
}

// Resets the cancel flag and the position, so one form can serve several runs. The maximum is kept
// from before.
void TfProgressBarFormVx::InitValue(
    const QString& AgbLabel, const QString& AFormCaption, int ATop, int ALeft, bool AShow, bool AShowStorno)
{
    FStorno = false;
    SetBarPosition(0);
    SetLabelText(AgbLabel);
    setWindowTitle(AFormCaption.isEmpty() ? ResStr(ResVx::CekejteProsim) : AFormCaption);
    // ATop alone decides on the placing: at -1 or below, ALeft is ignored and the position stays
    // as it is.
    if (ATop > -1) {
        SetPosition(poDesigned);
        move(ALeft, ATop);
    }
    SetShowStorno(AShowStorno);
    if (AShow) {
        ShowNoActive();
        // Forced, so the window is painted before the caller's loop starts and not only after the
        // first interval.
        CheckRepaint(true);
    }
}

void TfProgressBarFormVx::Step()
{
    SetBarPosition(BarPosition() + FStep);
}

// A new maximum also sends the bar back to 0, so it has to be set before the position. Setting the
// same maximum again keeps the progress made.
void TfProgressBarFormVx::SetMax(double AValue)
{
    if (AValue != ProgressBar->Max()) {
        ProgressBar->SetPosition(0);
        ProgressBar->SetMax(AValue);
    }
}

void TfProgressBarFormVx::SetBarPosition(double AValue)
{
    ProgressBar->SetPosition(AValue);
}

void TfProgressBarFormVx::SetLabelText(const QString& AText)
{
    QString text = AText;
    const QString probiha = ResStr(ResVx::Probiha);
    // The prefix is added only when the text lacks it, so a label that already contains it is not
    // prefixed twice.
    if (!text.isEmpty() && !text.contains(probiha))
        text = probiha + QStringLiteral(": ") + text;
    const bool visible = !text.isEmpty();
    if (labelHeader->text() != text)
        labelHeader->setText(text);
    // isVisibleTo tells whether the row would show with the window, so the comparison also works
    // while the window is still hidden, where isVisible would be false.
    if (panelHeader->isVisibleTo(this) != visible) {
        panelHeader->setVisible(visible);
        UpdateHeight();
    }
}

QString TfProgressBarFormVx::LabelText() const
{
    return panelHeader->isVisibleTo(this) ? labelHeader->text() : QString();
}

void TfProgressBarFormVx::SetShowStorno(bool AValue)
{
    // Stored before UpdateHeight runs, because the height is computed from this flag.
    FShowStorno = AValue;
    if (panelBtnCancel->isVisibleTo(this) != AValue) {
        panelBtnCancel->setVisible(AValue);
        UpdateHeight();
    }
}

// Starts from the bare bar, 86 - 28 - 14 = 44, and adds each row in use: 58 with the header, 72
// with Cancel, 86 with both. A Cancel button placed at the right shares the bar's row and adds
// nothing.
void TfProgressBarFormVx::UpdateHeight()
{
    int h = FOriginHeight - kCancelRowHeight - kHeaderHeight;
    if (FShowStorno && !FStornoRight)
        h += kCancelRowHeight;
    if (panelHeader->isVisibleTo(this))
        h += kHeaderHeight;
    setFixedHeight(h);
    // The panel an embedded window lives in takes its height.
    if (FEmbedded && parentWidget())
        parentWidget()->setFixedHeight(h);
}

// Moves the Cancel panel from its own row to the right of the bar. The fixed sizes from the
// constructor have to be lifted, or panel and button would keep their old height.
void TfProgressBarFormVx::BtnStornoAlignRight()
{
    FStornoRight = true;
    FMainLayout->removeWidget(panelBtnCancel);
    FBarRowLayout->addWidget(panelBtnCancel);
    const QMargins m = panelBtnCancel->layout()->contentsMargins();
    // Taken while the button still has its fixed width; a button 83 wide with margins of 3 gives
    // 83 + 6 + 5 = 94.
    panelBtnCancel->setFixedWidth(btnCancel->width() + 2 * m.left() + 5);
    panelBtnCancel->setMinimumHeight(0);
    panelBtnCancel->setMaximumHeight(QWIDGETSIZE_MAX);
    // The button fills its row.
    btnCancel->setMinimumSize(0, 0);
    btnCancel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    btnCancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Drops the centring, because an aligned widget keeps its preferred size instead of filling
    // the cell.
    if (auto* l = panelBtnCancel->layout())
        l->setAlignment(btnCancel, Qt::Alignment());
    UpdateHeight();
}

// Meant to be called on every pass of a loop: calls that come too soon return at once, and the
// others handle events and paint.
void TfProgressBarFormVx::CheckRepaint(bool ForcedRepaint)
{
    const quint32 now = GetTickCountVx();
    // The unsigned difference stays right when the count wraps: from 4294967290 to 20 is 26 ms,
    // still under 50. FRefreshed lets the first call through, when there is no earlier time to
    // compare with.
    if (!ForcedRepaint && FRefreshed && quint32(now - FLastRefresh) < kRepaintInterval)
        return;
    ProcessMessages();
    // Read again after the events, so the time they took does not count towards the next interval.
    FLastRefresh = GetTickCountVx();
    FRefreshed = true;
    // Paints immediately; update() would wait for an event loop that the running work does not
    // return to.
    repaint();
    if (!FEmbedded && isVisible() && QApplication::activeWindow() != this)
        raise();
}

void TfProgressBarFormVx::ProcessMessages()
{
    // The mode decides what can happen inside the caller's loop: no events, only the restricted
    // ones, or all of the application's.
    switch (FTypProcessMessages) {
    case tpmNic: break;
    case tpmProcessMessagesWnd: RunRestrictedPump(); break;
    case tpmProcessMessagesApl: QCoreApplication::processEvents(); break;
    }
}

void TfProgressBarFormVx::RunRestrictedPump()
{
    // A click on the visible Cancel button gets through to it; other windows keep their key-downs.
    ProcessEventsRestrictedTo(
        this,
        [this](const QMouseEvent& me) {
            const QPushButton* btn = btnCancel;
            // The button's rectangle is compared in screen coordinates, and a hidden button lets
            // no click through.
            return btn->isVisible()
                && QRect(btn->mapToGlobal(QPoint(0, 0)), btn->size()).contains(me.globalPosition().toPoint());
        },
        TOtherWindowKeys::KeyDownPasses);
}

void TfProgressBarFormVx::closeEvent(QCloseEvent* e)
{
    // The window closes only through Cancel, and only while Cancel is offered; the loop goes on
    // and keeps the window painted otherwise.
    e->ignore();
    // Closing acts as Cancel and hides the window; the close event itself stays ignored, so the
    // object lives on for the loop still using it.
    if (FShowStorno && isVisible() && !FEmbedded)
        btnCancelClick();
}

void TfProgressBarFormVx::btnCancelClick()
{
    // The flag is all the running work gets to see. The button is off while the window hides and
    // on again afterwards, ready for the next run.
    FStorno = true;
    btnCancel->setEnabled(false);
    hide();
    btnCancel->setEnabled(true);
}
