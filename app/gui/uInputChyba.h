#pragma once
// The bug-report dialog: a severity and a description, handed with the exception report to the
// user's mail program as an e-mail to the vendor's support address.

#include "uFormVx.h"
#include <QStringList>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfInputChyba : public TFormVx {
    Q_OBJECT

public:
    explicit TfInputChyba(QWidget* AOwner = nullptr);
    ~TfInputChyba() override;

    // Shows the dialog; on OK the report goes to the mail program. True when it accepted it.
    static bool InputChyba(const QString& CompanyName, const QString& StackList);

    // The severity items, from the least to the most severe.
    static const QStringList& SeverityItems();
    int SelectedSeverity() const;
    void SetSelectedSeverity(int Index);

    QGroupBox* RGPZavaznost = nullptr;
    QList<QRadioButton*> SeverityButtons;
    QGroupBox* GPPopis = nullptr;
    QLabel* LPopis = nullptr;
    QPlainTextEdit* MEChyba = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
};

// The e-mail body of a bug report (CR LF line breaks).
QString BugReportBody(const QString& Description, const QString& SeverityItem, const QString& CompanyName,
    const QString& StackList);
// Hands the report of the dialog to the mail program; true when it accepted the message.
bool SendBugReport(TfInputChyba& Dialog, const QString& CompanyName, const QString& StackList);
