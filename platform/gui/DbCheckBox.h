#pragma once
// Data-aware check box. A Boolean field shows as checked or not (null: not checked); another
// field is checked when its text equals valueChecked (any letter case). A click puts the record
// into edit state and writes the new state to the field at once.
//
// How the check mark is drawn can be replaced for every data-aware check box at once (the
// library installs its own check-box bitmaps at start-up); without a painter the style draws it.

#include "gui/DbControl.h"

#include <QCheckBox>
#include <functional>

class QPainter;

class DbCheckBox : public QCheckBox, public DbControl {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);
    ~DbCheckBox() override;

    // Draws the check box's indicator into the style's indicator rectangle. The setter returns
    // the previous painter.
    using IndicatorPainter
        = std::function<void(QPainter& painter, const QRect& indicator, Qt::CheckState state)>;
    static IndicatorPainter setIndicatorPainter(IndicatorPainter painter);
    static bool hasIndicatorPainter();

    // The texts written to a field that is not Boolean.
    const QString& valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& value) { m_valueChecked = value; }
    const QString& valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& value) { m_valueUnchecked = value; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void nextCheckState() override;
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool) override { } // clicks are refused in nextCheckState
    QWidget* widget() override { return this; }

private:
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
