/*
 * Shows a small wait window with a text and an optional ring of dots. Each window enters itself in
 * a shared list on construction and leaves it on destruction, which is how the static ShowInfo and
 * GetForm find one without a pointer. CreateFormInfo prepares the text and size before showing;
 * later calls to Info or ShowInfo enlarge and recentre the window. Label changes are repainted at
 * once, without waiting for the event loop.
 */
#include "uFormInfo.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QtMath>

namespace {

constexpr int kDesignWidth = 248;
constexpr int kDesignHeight = 77;
constexpr int kProgressPanelWidth = 40;
const QColor kFormColor(0xDE, 0xE9, 0xFA); // the platform colour $FAE9DE

// Every wait window in the order of creation: "the first open one" is the oldest.
QList<QPointer<TfFormInfo>>& OpenForms()
{
    static QList<QPointer<TfFormInfo>> forms;
    return forms;
}

QStringList TextLines(const QString& text)
{
    // The pair comes first in the pattern, so "a\r\nb" splits into two lines and not three.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

} // namespace

// ---- the indicator ----

TAdvCircularProgressVx::TAdvCircularProgressVx(QWidget* parent) : QWidget(parent)
{
    setFixedSize(20, 20);
}

void TAdvCircularProgressVx::SetMax(int v)
{
    // At least 1, because painting divides by FMax and SetPosition needs a range that is not
    // empty.
    FMax = qMax(v, 1);
    if (FPosition >= FMax)
        FPosition = 0;
    update();
}

void TAdvCircularProgressVx::SetPosition(int v)
{
    // Clamps and does not wrap: with FMax 10, a value of 12 gives 9. Step does the wrapping.
    FPosition = qBound(0, v, FMax - 1);
    update();
}

void TAdvCircularProgressVx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c = QRectF(rect()).center();
    // For the fixed 20 by 20 size the ring radius is 10 - 3 = 7; with dots of radius 2.5 the
    // drawing ends at 9.5, just inside the edge.
    const qreal ring = qMin(width(), height()) / 2.0 - 3.0;
    for (int i = 0; i < FMax; ++i) {
        // Segment 0 sits at the top, and since y grows downwards the rest follow clockwise, 36
        // degrees apart for ten segments.
        const qreal a = qDegreesToRadians(-90.0 + 360.0 * i / FMax);
        p.setBrush(i == FPosition ? ActiveSegmentColor : InactiveSegmentColor);
        p.drawEllipse(c + QPointF(ring * qCos(a), ring * qSin(a)), 2.5, 2.5);
    }
}

// ---- the window ----

TfFormInfo::TfFormInfo(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fFormInfo"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetBorderStyle(bsNone);
    SetPosition(poMainFormCenter);
    SetEscClose(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFormColor);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    formLayout->addWidget(Panel1);

    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelProgress = new QWidget(Panel1);
    panelProgress->setObjectName(QStringLiteral("panelProgress"));
    panelProgress->setFixedWidth(kProgressPanelWidth);
    AdvCircularProgress1 = new TAdvCircularProgressVx(panelProgress);
    AdvCircularProgress1->setObjectName(QStringLiteral("AdvCircularProgress1"));
    AdvCircularProgress1->move(10, 10);
    // Hidden explicitly, so that isHidden() tells whether the indicator is wanted even before the
    // window is on screen; SizeToText and Step rely on this.
    panelProgress->hide();
    panelLayout->addWidget(panelProgress);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The window is sized to the text by its own rule, not by the label's wishes.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    panelLayout->addWidget(Label1, 1);

    resize(kDesignWidth, kDesignHeight);
    OpenForms().append(this);
}

TfFormInfo::~TfFormInfo()
{
    // The guarded pointers are cleared only later, in the base destructors, so the own entry still
    // matches here.
    OpenForms().removeAll(this);
    OpenForms().removeAll(nullptr);
}

std::unique_ptr<TfFormInfo> TfFormInfo::CreateFormInfo(const QString& AText, bool AShowProgress)
{
    CheckMainThread();
    auto form = std::make_unique<TfFormInfo>(nullptr);
    form->FAbort = false;
    // Must precede Info, whose sizing adds the panel's width only when the panel is not hidden.
    form->panelProgress->setHidden(!AShowProgress);
    // Run now so that any DPI scaling is done before the text is measured; the call made again on
    // showing then returns at once.
    form->AfterConstruction();
    form->Info(AText, false);
    form->ShowNoActive();
    // Showing may place the window by the base form's rules, so it is centred afterwards.
    form->CenterOverMainForm();
    form->Label1->repaint();
    return form;
}

void TfFormInfo::CenterOverMainForm()
{
    // Over the main form, else the screen; again after every growth, so that the window stays
    // centred.
    QRect over;
    if (QWidget* main = MainForm(); main && main != this && main->isVisible())
        over = main->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TfFormInfo::Info(const QString& AInfoText, bool AVisible)
{
    // Kept without the two leading line breaks that the label gets.
    FInfoText = AInfoText;
    Label1->setText(QStringLiteral("\n\n") + AInfoText);
    SizeToText();
    if (AVisible && !isVisible())
        ShowNoActive();
    Label1->repaint();
}

void TfFormInfo::SizeToText()
{
    const QStringList lines = TextLines(Label1->text());
    qsizetype longest = 0;
    for (const QString& l : lines)
        longest = qMax(longest, l.size());
    // Discounts the two empty lines set by Info, so a text of one line counts as 1.
    const int extraLines = static_cast<int>(lines.size()) - 2;
    const int h = ScaleValue(65) + 10 * extraLines;
    // With ScaleValue leaving its numbers unchanged, two lines of at most 50 characters need 274 +
    // 3 * 20 = 334 by 65 + 10 * 2 = 85, or 374 wide with the 40 pixel indicator panel. One line of
    // 20 characters needs 244 by 75, so the designed 248 by 77 stays.
    int w = ScaleValue(274) + 3 * (static_cast<int>(longest) - 30);
    if (!panelProgress->isHidden())
        w += panelProgress->width();
    // The window only ever grows.
    const QSize size(qMax(width(), w), qMax(height(), h));
    if (size != this->size()) {
        resize(size);
        if (isVisible())
            CenterOverMainForm();
    }
}

void TfFormInfo::ShowInfo(const QString& AInfoText)
{
    TfFormInfo* form = GetForm();
    if (!form)
        return;
    form->Label1->setText(form->Label1->text() + QLatin1Char('\n') + AInfoText);
    // Grows by one line of the label's font, not through SizeToText, so the width stays as it is.
    form->resize(form->width(), form->height() + form->Label1->fontMetrics().height());
    form->CenterOverMainForm();
    form->Label1->repaint();
}

TfFormInfo* TfFormInfo::GetForm()
{
    for (const QPointer<TfFormInfo>& f : OpenForms())
        if (f && !f->IsGoingAway())
            return f;
    return nullptr;
}

void TfFormInfo::Step()
{
    // Asks for the panel's own flag, not isVisible(), so stepping also works while the window
    // itself is not shown.
    if (panelProgress->isHidden()) {
        AbAssert(false, QString());
        return;
    }
    const int next = AdvCircularProgress1->Position() + 1;
    // With Max 10, position 9 goes to 0.
    AdvCircularProgress1->SetPosition(next >= AdvCircularProgress1->Max() ? 0 : next);
}

void TfFormInfo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Only records the wish: the key never reaches the base class, the window stays open, and
        // the flag holds until SetAbort clears it.
        FAbort = true;
        e->accept();
        return;
    }
    TFormVx::keyPressEvent(e);
}
