#pragma once
// An office-style radio button bound to an integer field: it is on while the field holds its
// Value, and a click (with the focus on the button) writes Value into the field. Several of
// them on one field act as a group through the field, not through their parent widget.

#include "gui/DbControl.h"

#include <QRadioButton>

class TDbAdvOfficeRadioButton : public QRadioButton, public DbControl {
    Q_OBJECT
public:
    explicit TDbAdvOfficeRadioButton(QWidget* AOwner = nullptr);
    explicit TDbAdvOfficeRadioButton(const QString& ACaption, QWidget* AOwner = nullptr);
    ~TDbAdvOfficeRadioButton() override;

    // DataSource: dataSource() / setDataSource() of DbControl.
    QString DataField() const { return dataField(); }
    void SetDataField(const QString& AName) { setDataField(AName); }
    ::Field* Field() const { return field(); }
    // The field value this button stands for; the shown state follows at the next data change.
    int Value() const { return FValue; }
    void SetValue(int AValue) { FValue = AValue; }

    // Sets the checked state; with the focus on the button the change counts as the user's.
    void SetChecked(bool AChecked);

protected:
    void nextCheckState() override;
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool) override { } // clicks are refused in nextCheckState
    QWidget* widget() override { return this; }

private:
    int FValue = 0;
};
