#pragma once
// The "Configuration" dialog: edits a working copy of the settings (agent's address and logo,
// dimension factor, printer, copy counts and names, page margins, address order, reverse side),
// opens each report template in the designer, and on closing stores the copy after asking.

#include "uFormVx.h"
#include "uTab.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TEditValue;

// True when every field of the two records is equal (texts case-sensitive, copy-name lists by
// count and texts in order).
bool SameAppNG(const TAppNG& A, const TAppNG& B);

class TfParSys : public TFormVx {
    Q_OBJECT

public:
    explicit TfParSys(QWidget* AOwner = nullptr);

    // Opens a template (file name inside the program's "reports" folder) in the report designer;
    // empty: the report layer's designer. Replaceable for tests; returns the previous hook.
    using DesignTemplateHook = std::function<void(QWidget* owner, const QString& fileName)>;
    static DesignTemplateHook SetDesignTemplateHook(DesignTemplateHook hook);

    const TAppNG& WorkingCopy() const { return FAppNG; }

    QTabWidget* PageControl1 = nullptr;
    QLabel* LCompanyName = nullptr;
    QLineEdit* DBEditEh1 = nullptr;
    QLineEdit* DBEditEh2 = nullptr;
    QLineEdit* DBEditEh3 = nullptr;
    QLineEdit* DBEditEh4 = nullptr;
    QLineEdit* JvFELogo = nullptr;
    QPushButton* btnLogoBrowse = nullptr;
    TEditValue* DBNEEDimFactor = nullptr;
    QComboBox* cbPrintersDokl = nullptr;
    TEditValue* DBNumberEditEh1 = nullptr;
    QPushButton* btnCopyNames = nullptr;
    TEditValue* DBNumberEditEh2 = nullptr;
    TEditValue* DBNumberEditEh3 = nullptr;
    QRadioButton* RGPZipCodeCity = nullptr;
    QRadioButton* RGPZipCodeZip = nullptr;
    QCheckBox* DBHBEReverse = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    TEditValue* DBNEETiskKopieBL = nullptr;
    QPushButton* btnCopyNamesBL = nullptr;
    TEditValue* DBNumberEditEh4 = nullptr;
    TEditValue* DBNumberEditEh5 = nullptr;
    TEditValue* DBNumberEditEh6 = nullptr;
    TEditValue* DBNumberEditEh7 = nullptr;
    TEditValue* DBNumberEditEh8 = nullptr;
    TEditValue* DBNumberEditEh9 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    TCloseDecision CloseQuery(TCloseReason Reason) override;

private:
    void BuildAgentPage(QWidget* page);
    void BuildAwbPage(QWidget* page);
    void BuildBlPage(QWidget* page);
    void SettingsToControls();
    void ControlsToSettings();
    void SaveSettings();
    void EditCopyNames(StringArray& names);
    // Asks with or without background and designs baseName + "_bcg.fr3" or baseName + ".fr3".
    void DesignForm(const QString& baseName, bool shortText);
    void DesignTemplate(const QString& fileName);
    void BrowseLogo();

    TAppNG FAppNG;
};
