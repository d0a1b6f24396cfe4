#include "uExceptDlgAWB.h"

#include "AppUtilsVx.h"
#include "uInputChyba.h"
#include "uTab.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfExceptDlgAWB::TfExceptDlgAWB(QWidget* AOwner) : TfExceptDlgVx(AOwner)
{
    setObjectName(QStringLiteral("fExceptDlgAWB"));
    Label1 = new QLabel(
        QStringLiteral("The application encountered a problem. Please click 'Send' to send a bug "
                       "report to the software vendor. Your personal data will not be sent."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // The note takes the inherited caption's place, which stays empty and takes no room.
    TopLayout->removeWidget(LCaption);
    LCaption->hide();
    LCaption->setFixedHeight(0);
    TopLayout->addWidget(Label1, 0, 1);

    SendBtn->setText(QStringLiteral("&Send"));
    SendBtn->setToolTip(QStringLiteral("Send a bugreport via e-mail"));
    DetailsBtn->setText(QStringLiteral("&Details"));
    DetailsBtn->setToolTip(QStringLiteral("Show or hide more information"));
    InitComponents();
}

void TfExceptDlgAWB::FormPaint(QPainter& Canvas)
{
    PaintErrorIcon(Canvas, Label1->y());
}

void TfExceptDlgAWB::SendBtnClick()
{
    // This dialog hides while the bug-report dialog is open; its modal display goes on (the
    // widget alone is hidden, so its modal loop does not end).
    QWidget::setVisible(false);
    bool sent = false;
    try {
        sent = TfInputChyba::InputChyba(Tab ? Tab->AppNG().Agent_Company : QString(), ReportAsText());
    } catch (...) {
        sent = false; // this dialog is the display of errors: it cannot show its own
    }
    QWidget::setVisible(true);
    activateWindow();
    if (sent)
        Confirm();
    else
        TrySetFocus(SendBtn);
}
