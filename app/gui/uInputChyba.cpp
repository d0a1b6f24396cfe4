/*
 * Collects a severity and a description in a modal dialog and turns them, with the caller's
 * company name and stack list, into one message for the user's mail program. InputChyba drives it:
 * it checks the recipient, runs the dialog and, after a confirmed close, lets SendBugReport read
 * the controls while the dialog object still exists. BugReportBody only builds text and needs no
 * dialog. The severity is stored nowhere but in the radio buttons, whose order in SeverityButtons
 * is the order of SeverityItems.
 */
#include "uInputChyba.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "uExceptDlgVxState.h"
#include "uResVxEnglish.h"
#include "core/Format.h"
#include "gui/MailHandoff.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These captions label lines of the e-mail body; the group box in the dialog has a literal of its
// own, so changing one leaves the other as it is.
const QString SeverityCaption = QStringLiteral("Severity");
const QString CompanyNameCaption = QStringLiteral("Company name");

// Keeps the program's other windows disabled while the mail program has the message.
class DisabledTaskWindows {
public:
    // Only windows that are visible and enabled at this moment are taken, so a window that was
    // already disabled is not enabled by the destructor. A null except spares no window.
    explicit DisabledTaskWindows(const QWidget* except)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != except && w->isVisible() && w->isEnabled()) {
                w->setEnabled(false);
                // Held as QPointer because a window may be deleted while the list exists; its
                // entry then becomes null and the destructor skips it.
                m_windows.append(w);
            }
    }
    // Runs on every way out of the scope, an exception included, so the windows do not stay
    // disabled after a failed hand-over.
    ~DisabledTaskWindows()
    {
        for (const QPointer<QWidget>& w : m_windows)
            if (w)
                w->setEnabled(true);
    }
    // A copy would enable the same windows a second time, and too early, when the first of the two
    // is destroyed.
    DisabledTaskWindows(const DisabledTaskWindows&) = delete;
    DisabledTaskWindows& operator=(const DisabledTaskWindows&) = delete;

private:
    QList<QPointer<QWidget>> m_windows;
};

} // namespace

TfInputChyba::TfInputChyba(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fInputChyba"));
    setWindowTitle(QStringLiteral("Send a bugreport"));
    setWindowFlags(DialogWindowFlags(true)); // a dialog: no minimise or maximise box
    SetPosition(poMainFormCenter);
    setMinimumSize(385, 270);

    RGPZavaznost = new QGroupBox(QStringLiteral("Severity"), this);
    RGPZavaznost->setObjectName(QStringLiteral("RGPZavaznost"));
    auto* severity = new QVBoxLayout(RGPZavaznost);
    // The buttons are appended in the order of the items, which lets an index into SeverityButtons
    // serve as an index into SeverityItems.
    for (const QString& item : SeverityItems()) {
        auto* b = new QRadioButton(item, RGPZavaznost);
        severity->addWidget(b);
        SeverityButtons.append(b);
    }
    // Index 1 is the "Minor" item. The buttons share a parent and exclude one another, so from
    // here on the user can change the choice but not clear it.
    SetSelectedSeverity(1);

    GPPopis = new QGroupBox(QStringLiteral("Description"), this);
    GPPopis->setObjectName(QStringLiteral("GPPopis"));
    LPopis = new QLabel(
        QStringLiteral("Enter the description of the bug and the steps to reproduce it."), GPPopis);
    LPopis->setWordWrap(true);
    MEChyba = new QPlainTextEdit(GPPopis);
    MEChyba->setObjectName(QStringLiteral("MEChyba"));
    MEChyba->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MEChyba->setTabChangesFocus(true); // Tab leaves the description, Enter breaks lines
    auto* popis = new QVBoxLayout(GPPopis);
    popis->addWidget(LPopis);
    // The stretch of 1, here and for the group in the main layout, gives all spare height to the
    // description.
    popis->addWidget(MEChyba, 1);

    // The caption's own line breaks are kept; CR LF is one break here.
    Label2 = new QLabel(
        QStringLiteral("After pressing OK, an e-mail for will be generated and inserted into your "
                       "e-mail \r\nclient. After that, you need to send it by pressing \"Send\" "
                       "button in you e-mail\r\nclient.")
            .remove(QLatin1Char('\r')),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Cancel"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setProperty("Cancel", true); // the Escape button
    for (QPushButton* b : {btnOK, btnClose})
        b->setMinimumWidth(90);
    GuardedConnect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    GuardedConnect(btnClose, &QPushButton::clicked, this, [this] { Cancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 12, 12, 12);
    main->addWidget(RGPZavaznost);
    main->addWidget(GPPopis, 1);
    main->addWidget(Label2);
    main->addLayout(buttons);
    resize(520, 440);
    // The dialog sees its keys first: Esc cancels it, Ctrl+Enter confirms.
    SetKeyPreview(true);
    InitComponents();
    // The clerk starts with the description.
    MEChyba->setFocus();
}

TfInputChyba::~TfInputChyba()
{
    // Key preview is switched off while this class's part of the object still exists, before the
    // base class and the child widgets are destroyed.
    SetKeyPreview(false);
}

const QStringList& TfInputChyba::SeverityItems()
{
    static const QStringList items{
        QStringLiteral("Trivial - just a miny problem, like a typo"),
        QStringLiteral("Minor - this bug causes some trouble, but does not prevent from using the software"),
        QStringLiteral("Major - an important bug that severely affect the program functioning"),
        QStringLiteral("Critical - the software can not be used at all"),
    };
    return items;
}

// Gives the position of the checked button, or -1 when none is checked; SendBugReport turns -1
// into an empty severity.
int TfInputChyba::SelectedSeverity() const
{
    for (int i = 0; i < SeverityButtons.size(); ++i)
        if (SeverityButtons[i]->isChecked())
            return i;
    return -1;
}

// An index outside the list is ignored and the present choice stays: with four items, 4 and -1
// change nothing.
void TfInputChyba::SetSelectedSeverity(int Index)
{
    if (Index >= 0 && Index < SeverityButtons.size())
        SeverityButtons[Index]->setChecked(true);
}

bool TfInputChyba::InputChyba(const QString& CompanyName, const QString& StackList)
{
    // Checked before the clerk writes a description that could not be sent.
    if (!CheckMailRecipient(ReportRecipient))
        return false;
    TfInputChyba dlg(nullptr);
    dlg.ShowModal();
    // A cancelled dialog stops at Res(), so nothing is sent; the caller gets the same false as
    // when the message is not accepted.
    return dlg.Res() && SendBugReport(dlg, CompanyName, StackList);
}

QString BugReportBody(const QString& Description, const QString& SeverityItem, const QString& CompanyName,
    const QString& StackList)
{
    // Only the word before the first blank goes into the mail: "Minor - this bug causes..." gives
    // "Minor", and an empty item gives an empty word.
    const QString word = SeverityItem.section(QLatin1Char(' '), 0, 0);
    // The eight arguments fill the eight %s from left to right, so a change to the pattern needs
    // the same change in the list.
    return Format(QStringLiteral("%s\r\n\r\n%s: %s\r\n%s: %s\r\n\r\nStack list:\r\n%s\r\n\r\n%s: %s"),
        {Description, SeverityCaption, word, ResStr(ResVxEnglish::Version), GetProgramFileVersion(),
            StackList, CompanyNameCaption, CompanyName});
}

bool SendBugReport(TfInputChyba& Dialog, const QString& CompanyName, const QString& StackList)
{
    const int severity = Dialog.SelectedSeverity();
    QString description = Dialog.MEChyba->toPlainText();
    // The edit's plain text has bare LF breaks, so each becomes exactly one CR LF: "a\nb" turns
    // into "a\r\nb".
    description.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    MailMessage mail;
    mail.recipient = ReportRecipient; // handed over even when empty: the mail program asks then
    mail.subject = QStringLiteral("Bugreport");
    mail.body = BugReportBody(description,
        severity >= 0 ? TfInputChyba::SeverityItems().at(severity) : QString(), CompanyName, StackList);
    // Must live until send has returned: the result is computed first, then the destructor enables
    // the windows again.
    const DisabledTaskWindows disabled(nullptr);
    return MailHandoff::send(mail);
}
