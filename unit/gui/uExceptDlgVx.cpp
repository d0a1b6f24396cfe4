/*
 * Builds and runs the dialog that shows one exception together with its diagnostic report.
 * ShowExceptionWith creates the dialog, fills in the message and the first detail lines, shows it
 * modally and returns the text in LogMessage. The first showEvent lays the window out collapsed
 * and posts an event; handling that event runs CreateDetails, which fills FReport and then enables
 * the buttons. Clipboard, mail and log take their text from ReportAsText, so they hold report
 * lines only after that step.
 */
#include "uExceptDlgVx.h"

#include "AppUtilsVx.h"
#include "core/AppInfo.h"
#include "core/Format.h"
#include "core/StackTrace.h"
#include "gui/SystemSound.h"
#include "uExceptionHandlerVx.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Posted to the dialog once it is on the screen: the report is built then, so that the
// window shows at once however long the report takes.
const QEvent::Type CreateDetailsEvent = QEvent::Type(QEvent::User + 256);

const QString CrLf = QStringLiteral("\r\n");

// Restores the cursor when the report is done, also when it failed.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so a copy would restore one too many.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Going through a lone LF first keeps an existing pair from being doubled: "a\r\nb\rc" becomes
// "a\nb\nc" and then "a\r\nb\r\nc".
QString WithCrLf(QString text)
{
    text.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), CrLf);
}

} // namespace

TfExceptDlgVx::TfExceptDlgVx(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fExceptDlgVx"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    SetBorderStyle(bsSizeable);
    SetPosition(poMainFormCenter);
    SetKeyPreview(true);
    setMinimumWidth(466);

    LCaption = new QLabel(this);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    LCaption->setWordWrap(true);

    TextLabel = new QPlainTextEdit(this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setReadOnly(true);
    TextLabel->setFrameShape(QFrame::NoFrame);
    TextLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextLabel->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = TextLabel->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    TextLabel->setPalette(pal);
    TextLabel->document()->setDocumentMargin(0);
    // Four lines are a start value; FitMessageHeight replaces it at the first show.
    TextLabel->setFixedHeight(TextLabel->fontMetrics().lineSpacing() * 4 + 4);

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    SendBtn = new QPushButton(QStringLiteral("Odeslat"), this);
    SendBtn->setObjectName(QStringLiteral("SendBtn"));
    DetailsBtn = new QPushButton(QStringLiteral("Detaily"), this);
    DetailsBtn->setObjectName(QStringLiteral("DetailsBtn"));
    for (QPushButton* b : {OkBtn, SendBtn, DetailsBtn})
        b->setMinimumWidth(90);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetailsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    TopLayout = new QGridLayout;
    TopLayout->setContentsMargins(0, 0, 0, 0);
    // Column 0 holds no widget. It keeps room for the icon that PaintErrorIcon draws and the gap
    // beside it, so a 32-pixel icon reserves 47 pixels.
    TopLayout->setColumnMinimumWidth(0, ErrorIconSize() + 15);
    TopLayout->setColumnStretch(1, 1);
    TopLayout->addWidget(LCaption, 0, 1);
    TopLayout->addWidget(TextLabel, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SendBtn);
    buttons->addWidget(DetailsBtn);
    buttons->addWidget(OkBtn);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 12, 12, 12);
    main->addLayout(TopLayout);
    main->addLayout(buttons);
    main->addWidget(Bevel1);
    main->addWidget(DetailsMemo, 1);

    GuardedConnect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    GuardedConnect(DetailsBtn, &QPushButton::clicked, this, [this] { DetailsBtnClick(); });
    GuardedConnect(SendBtn, &QPushButton::clicked, this, [this] { SendBtnClick(); });
    OnKeyDown = [this](TFormVx&, int& Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); };

    // This is the height with the details open: FormCreate saves it in FFullHeight before it
    // collapses the dialog.
    resize(560, 460);
    InitComponents();
}

TfExceptDlgVx::~TfExceptDlgVx()
{
    if (FExceptDlg == this)
        FExceptDlg = nullptr;
}

// A null Thread stands for an exception of the main thread. When the application is already
// terminated the dialog is built but not shown, so FReport stays empty and LogMessage gets just
// the message and a blank line.
void TfExceptDlgVx::ShowExceptionWith(const std::function<TfExceptDlgVx*()>& create, const Exception& E,
    const TDebugThreadVx* Thread, QString& LogMessage)
{
    LogMessage.clear();
    if (FExceptDlg)
        return;
    // Where the exception was raised: the innermost frame of the stack its throw recorded.
    const std::optional<StackTrace> stack = Thread ? std::nullopt : LastExceptionStack();
    const uintptr_t address = stack && !stack->isEmpty() ? stack->addresses().front() : 0;
    // Owned here; ExceptDlg names it only while it exists.
    std::unique_ptr<TfExceptDlgVx> dlg(create());
    FExceptDlg = dlg.get();

    QString msg = E.message();
    // One trailing line break goes first so that the full stop lands on the text: "Disk full\r\n"
    // becomes "Disk full.".
    if (msg.endsWith(CrLf))
        msg.chop(CrLf.size());
    dlg->FThreadID = Thread ? Thread->ThreadID : MainThreadId();
    // Taken before the dialog gets the focus, because BuildReport passes it on; the QPointer turns
    // null if the control is destroyed meanwhile.
    dlg->FLastActiveControl = QApplication::focusWidget();
    if (!msg.endsWith(QLatin1Char('.')))
        msg += QLatin1Char('.');
    dlg->SetMessage(msg);

    // These lines go to the memo only, not to FReport, so ReportAsText leaves them out.
    // CreateDetails keeps them as the header above the report.
    dlg->DetailsMemo->appendPlainText(QStringLiteral("Exception class: %1").arg(E.className()));
    if (Thread)
        dlg->DetailsMemo->appendPlainText(QStringLiteral("Thread: %1").arg(Thread->Name));
    else
        dlg->DetailsMemo->appendPlainText(Format(QStringLiteral("Address: %p"), {Value(qint64(address))}));
    dlg->AddSeparatorLine();

    const ApplicationObject* app = ApplicationObject::instance();
    if (!app || !app->terminated())
        dlg->ShowModal();
    LogMessage = dlg->ReportAsText();
}

void TfExceptDlgVx::ShowGuarded(const Exception& E, const TDebugThreadVx* Thread)
{
    if (ExceptionShowing) {
        ApplicationObject::showException(E);
        return;
    }
    // The destructor resets the flag even when ShowException throws; otherwise later exceptions
    // would get nothing but the message box.
    struct Guard {
        Guard() { ExceptionShowing = true; }
        ~Guard() { ExceptionShowing = false; }
    } guard;
    ShowException(E, Thread);
}

void TfExceptDlgVx::ExceptionHandler(QObject* Sender, const Exception& E)
{
    Q_UNUSED(Sender);
    ShowGuarded(E, nullptr);
}

void TfExceptDlgVx::ExceptionThreadHandler(const TDebugThreadVx& Thread)
{
    WithException(Thread.PendingException, [&Thread](const Exception& e) { ShowGuarded(e, &Thread); });
}

void TfExceptDlgVx::SetMessage(const QString& Message)
{
    TextLabel->setPlainText(WithCrLf(Message));
    UpdateTextScrollBars();
}

void TfExceptDlgVx::CopyReportToClipboard()
{
    QGuiApplication::clipboard()->setText(ReportAsText());
}

QString TfExceptDlgVx::ReportAsText() const
{
    // The edit returns its text with LF line ends, whatever was set.
    QString text = WithCrLf(TextLabel->toPlainText());
    if (!text.endsWith(CrLf))
        text += CrLf;
    text += CrLf;
    for (const QString& line : FReport)
        text += line + CrLf;
    return text;
}

// The collapsed dialog is fixed at FNonDetailsHeight, measured at the first collapse. The open one
// can be resized, and its height is kept in FFullHeight: collapsing at 600 pixels and opening
// again gives 600.
void TfExceptDlgVx::SetDetailsVisible(bool V)
{
    // Strips the arrows of the last state, so "<< Detaily" gives "Detaily" before new ones are
    // added.
    const QString base = DetailsBtn->text().remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed();
    FDetailsVisible = V;
    Bevel1->setVisible(V);
    DetailsMemo->setVisible(V);
    DetailsMemo->setEnabled(V);
    if (V) {
        DetailsBtn->setText(QStringLiteral("<< ") + base);
        setMinimumHeight(FNonDetailsHeight + 100);
        // The collapsed state caps the height, so the cap must go before resize can reach
        // FFullHeight.
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), FFullHeight);
    } else {
        if (isVisible() || FFullHeight == 0)
            FFullHeight = height();
        DetailsBtn->setText(base + QStringLiteral(" >>"));
        if (FNonDetailsHeight == 0) {
            // The details are hidden by now and the layout leaves hidden widgets out, so this
            // measures the dialog without them.
            layout()->activate();
            // Word-wrapped captions need the height they take at this width.
            FNonDetailsHeight = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                              : layout()->totalMinimumSize().height();
        }
        setMinimumHeight(FNonDetailsHeight);
        setMaximumHeight(FNonDetailsHeight);
        resize(width(), FNonDetailsHeight);
    }
}

// Send is enabled only for a complete report. OK and Details come back after a reported failure
// too, and the memo then shows the lines collected so far.
void TfExceptDlgVx::CreateDetails()
{
    {
        // The enclosing block ends the wait cursor before the buttons are enabled.
        WaitCursor wait;
        const QString header = DetailsMemo->toPlainText();
        try {
            BuildReport();
            DetailsMemo->setPlainText(header + QLatin1Char('\n') + FReport.join(QLatin1Char('\n')));
            DetailsMemo->moveCursor(QTextCursor::Start);
            DetailsMemo->ensureCursorVisible();
            EnableSend();
        } catch (const std::exception& e) {
            // The details stay incomplete; the dialog itself must stay usable.
            DetailsMemo->setPlainText(header + QLatin1Char('\n') + FReport.join(QLatin1Char('\n'))
                + QStringLiteral("\nThe report could not be completed: ") + QString::fromUtf8(e.what()));
        }
    }
    OkBtn->setEnabled(true);
    DetailsBtn->setEnabled(true);
    TrySetFocus(OkBtn);
}

void TfExceptDlgVx::BuildReport()
{
    GetReport(ReportOptions, FThreadID, &FReport, FLastActiveControl.data());
}

void TfExceptDlgVx::EnableSend()
{
    SendBtn->setEnabled(true);
}

void TfExceptDlgVx::DisableSend()
{
    SendBtn->setEnabled(false);
}

// SendBtnClick adds this to the mail; the clipboard and log texts do not contain it. An empty list
// gives no heading either.
QString TfExceptDlgVx::GetDebugInfoText() const
{
    if (DebugInfoList.isEmpty())
        return {};
    QString text = CrLf + QStringLiteral("Debug info:") + CrLf;
    for (const QString& line : DebugInfoList)
        text += line + CrLf;
    return text;
}

void TfExceptDlgVx::AddSeparatorLine()
{
    DetailsMemo->appendPlainText(QString(GetSeparatorWidth(), GetSeparatorChar()));
}

// Counts lines as displayed: a paragraph wrapped onto three lines and a short one give 4. A block
// that is not laid out yet counts as one.
int TfExceptDlgVx::MessageLineCount() const
{
    int lines = 0;
    for (QTextBlock b = TextLabel->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    return lines;
}

void TfExceptDlgVx::FitMessageHeight()
{
    // The message area takes the height of its text at the dialog's width (at least two lines),
    // up to half the screen; a longer message scrolls.
    layout()->activate();
    TextLabel->document()->adjustSize();
    // The line height that the scroll bar rule counts with.
    const int lineHeight = qMax(TextLabel->fontMetrics().lineSpacing(),
        TextLabel->fontMetrics().boundingRect(QStringLiteral("Wg")).height());
    const QMargins m = TextLabel->contentsMargins();
    const int frame = m.top() + m.bottom() + 4;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int cap = s ? s->availableGeometry().height() / 2 : 400;
    // With 16-pixel lines and no margins, one line gives 2 * 16 + 4 = 36 pixels and three give 52.
    // On a screen with 1000 usable pixels, 40 lines want 644 and get 500.
    const int wanted = qMax(2, MessageLineCount()) * lineHeight + frame;
    TextLabel->setFixedHeight(qMin(wanted, qMax(cap, 2 * lineHeight + frame)));
    UpdateTextScrollBars();
}

void TfExceptDlgVx::UpdateTextScrollBars()
{
    const int lines = MessageLineCount();
    // FitMessageHeight counts with a line height at least this large, so a message that got its
    // full height does not turn the scroll bar on.
    const int lineHeight = TextLabel->fontMetrics().boundingRect(QStringLiteral("Wg")).height();
    TextLabel->setVerticalScrollBarPolicy(lines * lineHeight > TextLabel->viewport()->height()
            ? Qt::ScrollBarAlwaysOn
            : Qt::ScrollBarAlwaysOff);
}

void TfExceptDlgVx::FormCreate()
{
    setWindowTitle(ApplicationObject::title());
    LCaption->setText(QStringLiteral(
        "A Runtime Error on your computer problem. If you want to help solve the problem, please submit the "
        "following reports for further analysis and we will contact you."));
    // The report lines up its columns with blanks (set here, after the form's styling).
    DetailsMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The message needs its final height first, because collapsing measures the dialog around it
    // and keeps that number. FFullHeight must be read before the collapse shrinks the window.
    FitMessageHeight();
    FFullHeight = height();
    SetDetailsVisible(false);
}

// The buttons stay disabled until CreateDetails is done. Outside the main thread nothing is posted
// and the report is built at once.
void TfExceptDlgVx::FormShow()
{
    DisableSend();
    OkBtn->setEnabled(false);
    DetailsBtn->setEnabled(false);
    if (thread() == QThread::currentThread() && IsMainThread())
        QCoreApplication::postEvent(this, new QEvent(CreateDetailsEvent));
    else
        CreateDetails();
}

int TfExceptDlgVx::ErrorIconSize()
{
    return QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
}

// Placed relative to TextLabel, so the icon follows the message wherever the layout puts it.
void TfExceptDlgVx::PaintErrorIcon(QPainter& Canvas, int Top)
{
    const int size = ErrorIconSize();
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    icon.paint(&Canvas, QRect(TextLabel->x() - size - 15, Top, size, size));
}

void TfExceptDlgVx::FormPaint(QPainter& Canvas)
{
    PaintErrorIcon(Canvas, LCaption->y());
}

void TfExceptDlgVx::FormResize()
{
    // A new width wraps the message differently, which can change the need for a scroll bar.
    UpdateTextScrollBars();
}

void TfExceptDlgVx::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+C does not copy the report.
    if (Key == Qt::Key_C && Shift == Qt::ControlModifier) {
        CopyReportToClipboard();
        SystemSound::beep();
        Key = 0;
    }
}

void TfExceptDlgVx::OkBtnClick()
{
    Confirm();
}

void TfExceptDlgVx::DetailsBtnClick()
{
    SetDetailsVisible(!FDetailsVisible);
}

void TfExceptDlgVx::SendBtnClick()
{
    SendMailTo(ReportRecipient, QStringLiteral("Bugreport"), ReportAsText() + GetDebugInfoText());
}

void TfExceptDlgVx::DoClose(TCloseAction& Action)
{
    TFormVx::DoClose(Action);
    // Emptied so that the mail for the next exception does not repeat these lines.
    DebugInfoList.clear();
}

bool TfExceptDlgVx::event(QEvent* e)
{
    if (e->type() == CreateDetailsEvent) {
        // Draws the window at once: CreateDetails keeps the event loop waiting, and an ordinary
        // update would appear only after it.
        repaint();
        CreateDetails();
        return true;
    }
    return TFormVx::event(e);
}

void TfExceptDlgVx::showEvent(QShowEvent* e)
{
    // The set-up waits for the first show because FormCreate is virtual: called from this class's
    // constructor, it would not reach a descendant's override.
    const bool first = !FCreated;
    if (first) {
        FCreated = true;
        FormCreate();
    }
    TFormVx::showEvent(e);
    // Shown again after the bug report was cancelled: the report is there already.
    if (first)
        FormShow();
}

void TfExceptDlgVx::paintEvent(QPaintEvent* e)
{
    // The base class paints first so that the icon ends up on top.
    TFormVx::paintEvent(e);
    QPainter p(this);
    FormPaint(p);
}

void TfExceptDlgVx::resizeEvent(QResizeEvent* e)
{
    TFormVx::resizeEvent(e);
    FormResize();
}
