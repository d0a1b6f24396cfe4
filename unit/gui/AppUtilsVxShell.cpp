// Form-state paths, data-link reset, the e-mail hand-off and the application-wide balloon.
#include "AppUtilsVx.h"

#include "StrUtilsVx.h"
#include "gui/TextLimit.h"
#include "gui/DbControl.h"
#include "gui/FormStateStore.h"
#include "gui/MailHandoff.h"
#include "gui/UrlOpener.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

// ---- Form-state storage and data links ----

bool CheckPropertyPathVx(const FormStateStore& AStore, const QString& APath)
{
    // An empty result from the store means the path is accepted; anything else counts as a
    // rejection.
    if (AStore.checkPropertyPath(APath).isEmpty())
        return true;
    ShowMessageBox(QStringLiteral("Invalid property path: ") + APath, MB_ICONHAND);
    return false;
}

// A rejected path has already been reported by the check and leaves the store unchanged; the
// caller gets no result to tell the two cases apart.
void AddStoredPropPath(FormStateStore& AStore, const QString& APath)
{
    if (CheckPropertyPathVx(AStore, APath))
        AStore.addStoredProp(APath);
}

// The cast yields null for a null pointer and for widgets that are not a DbControl, so both are
// passed over.
void ResetControlDataLink(QWidget* AControl)
{
    if (auto* control = dynamic_cast<DbControl*>(AControl))
        control->reset();
}

// ---- E-mail ----

QUrl MailToUrl(const QString& AAddress, const QString& ASubject, const QString& ABody)
{
    MailMessage message;
    message.recipient = AAddress;
    message.subject = ASubject;
    message.body = ABody;
    return MailHandoff::mailtoUrl(message);
}

bool CheckMailRecipient(const QString& AAddress)
{
    // An empty address is handed over: the mail program asks for one then.
    if (AAddress.trimmed().isEmpty() || MailHandoff::isSingleAddress(AAddress))
        return true;
    ShowMessageBox(QStringLiteral("The e-mail address \"%1\" is not one valid address (such as "
                                  "name@example.com).\r\nThe e-mail was not sent.")
                       .arg(AAddress),
        MB_ICONEXCLAMATION);
    return false;
}

// A message without an attachment and with a body under 1000 characters opens as a mailto URL; the
// rest goes through MailHandoff::send. A 999-character body takes the URL, a 1000-character one
// does not. The length is counted before any URL encoding.
bool SendMailTo(
    const QString& AAddress, const QString& ASubject, const QString& ABody, const QString& AAttachment)
{
    if (!CheckMailRecipient(AAddress))
        return false;
    if (AAttachment.isEmpty() && ABody.size() < 1000)
        return UrlOpener::tryOpen(MailToUrl(AAddress, ASubject, ABody));
    MailMessage message;
    message.recipient = AAddress;
    message.subject = ASubject;
    message.body = ABody;
    // A path that names no existing file, such as a folder, is left out and the message goes on
    // without it.
    if (!AAttachment.isEmpty() && QFileInfo(AAttachment).isFile())
        message.attachments.append(AAttachment);
    return MailHandoff::send(message);
}

// ---- Balloon hint ----

namespace {

// One instance serves all balloons, so showAt sets every part anew and nothing of the previous
// balloon remains.
class BalloonWidget : public QWidget {
public:
    BalloonWidget() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("BalloonHintVx"));
        auto* row = new QHBoxLayout(this);
        m_icon = new QLabel(this);
        auto* col = new QVBoxLayout;
        m_header = new QLabel(this);
        QFont bold = m_header->font();
        bold.setBold(true);
        m_header->setFont(bold);
        m_text = new QLabel(this);
        m_text->setTextFormat(Qt::PlainText);
        col->addWidget(m_header);
        col->addWidget(m_text);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addLayout(col);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        setAutoFillBackground(true);
        QPalette pal = palette();
        // Auto-fill paints with the Window role, so the tooltip colours are copied into the roles
        // this widget draws with.
        pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
        setPalette(pal);
    }

    void showAt(QWidget* control, const QString& text, TBalloonIconVx icon, const QString& header,
        int visibleTime, int maxWidth, TBalloonPositionVx position)
    {
        m_header->setText(header);
        m_header->setVisible(!header.isEmpty());
        m_text->setText(text);
        m_text->setWordWrap(maxWidth > 0);
        // The maximum lifts a width limit that an earlier balloon may have left.
        m_text->setMaximumWidth(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX);
        QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
        if (icon == biWarning)
            sp = QStyle::SP_MessageBoxWarning;
        else if (icon == biError)
            sp = QStyle::SP_MessageBoxCritical;
        m_icon->setPixmap(icon == biNone ? QPixmap() : style()->standardIcon(sp).pixmap(16, 16));
        m_icon->setVisible(icon != biNone);
        // The size must be settled here, because the placing below uses width() and height().
        adjustSize();
        const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
        // By default the balloon hangs from the control's bottom centre to the right. For a
        // control at (100, 200) sized 80 x 20 this point is (139, 219); a 60 x 40 balloon with
        // bpLeftUp moves to (79, 160).
        QPoint at(r.center().x(), r.bottom());
        if (position == bpLeftUp || position == bpRightUp)
            at.setY(r.top() - height());
        if (position == bpLeftDown || position == bpLeftUp)
            at.setX(at.x() - width());
        move(at);
        show();
        raise();
        // Starting again gives the new balloon its full time. With zero or less it stays up, and
        // stopping keeps the previous balloon's countdown from hiding it.
        if (visibleTime > 0)
            m_timer.start(visibleTime);
        else
            m_timer.stop();
    }

private:
    QLabel* m_icon;
    QLabel* m_header;
    QLabel* m_text;
    QTimer m_timer;
};

struct BalloonState {
    // Turns null when the widget is deleted, which the functions below test before using it.
    QPointer<BalloonWidget> widget;
    QString key;
};

BalloonState& balloon()
{
    static BalloonState s;
    return s;
}

BalloonWidget* balloonWidget()
{
    BalloonState& s = balloon();
    if (!s.widget) {
        s.widget = new BalloonWidget;
        // Freed when the application object goes, before its widgets are torn down.
        qAddPostRoutine([] { delete balloon().widget.data(); });
    }
    return s.widget;
}

} // namespace

// The form only supplies the key for CancelBalloonHint; the position comes from the control.
// Without a form the active window stands in, and if there is none, nothing is shown.
void ShowBalloonHint(QWidget* AForm, QWidget* AControl, const QString& AText, TBalloonIconVx AIcon,
    const QString& AHeader, int AVisibleTime, int AMaxWidth, TBalloonPositionVx APosition)
{
    QWidget* form = AForm ? AForm : QApplication::activeWindow();
    if (!form || !AControl)
        return;
    balloon().key = form->objectName();
    balloonWidget()->showAt(
        AControl, HtmlBreaksToText(AText), AIcon, AHeader, AVisibleTime, AMaxWidth, APosition);
}

// An empty key cancels whichever balloon is up; another key must match the form that showed it
// last, so one form does not hide another's balloon.
void CancelBalloonHint(const QString& AKey)
{
    BalloonState& s = balloon();
    if (!AKey.isEmpty() && AKey != s.key)
        return;
    if (s.widget)
        s.widget->hide();
    s.key.clear();
}

// The key outlives a balloon hidden by its timer; only a cancel clears it, so use
// BalloonHintVisible to learn whether one is showing.
QString BalloonHintKey()
{
    return balloon().key;
}

bool BalloonHintVisible()
{
    return balloon().widget && balloon().widget->isVisible();
}

void TBallonHintVx::Show(QWidget* ACtrl, const QString& AHint, const QString& AHeader)
{
    ShowBalloonHint(ACtrl ? ACtrl->window() : nullptr, ACtrl, AHint, biInfo, AHeader, 2000, 0, bpAuto);
}

void InstallTextCutBalloon()
{
    SetTextCutNotice(
        [](QWidget* control, const QString& message) { TBallonHintVx::Show(control, message, {}); });
}
