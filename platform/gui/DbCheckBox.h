#pragma once
// Data-aware check box. A Boolean field shows as checked or not (null: not checked); another
// field is checked when its text equals valueChecked (any letter case). A click puts the record
// into edit state and writes the new state to the field at once.

#include "gui/DbControl.h"

#include <QCheckBox>

class DbCheckBox : public QCheckBox, public DbControl {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);
    ~DbCheckBox() override;

    // The texts written to a field that is not Boolean.
    const QString& valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& value) { m_valueChecked = value; }
    const QString& valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& value) { m_valueUnchecked = value; }

protected:
    void nextCheckState() override;
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool) override { } // clicks are refused in nextCheckState
    QWidget* widget() override { return this; }

private:
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
