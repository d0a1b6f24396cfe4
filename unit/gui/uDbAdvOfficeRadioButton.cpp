#include "uDbAdvOfficeRadioButton.h"

#include <QScopedValueRollback>

TDbAdvOfficeRadioButton::TDbAdvOfficeRadioButton(QWidget* AOwner) : TDbAdvOfficeRadioButton(QString(), AOwner)
{
}

TDbAdvOfficeRadioButton::TDbAdvOfficeRadioButton(const QString& ACaption, QWidget* AOwner)
    : QRadioButton(ACaption, AOwner)
{
    // The field decides which button of a set is on; Qt's sibling exclusivity would refuse
    // to switch a button off when the field moves away from its value.
    setAutoExclusive(false);
}

TDbAdvOfficeRadioButton::~TDbAdvOfficeRadioButton() = default;

void TDbAdvOfficeRadioButton::SetChecked(bool AChecked)
{
    if (AChecked == isChecked())
        return;
    setChecked(AChecked);
    if (hasFocus() && isBound() && !m_loading) {
        dataLink().updateRecord();
        dataLink().modify();
    }
}

void TDbAdvOfficeRadioButton::nextCheckState()
{
    // A radio button is switched on by a click, never off.
    if (!hasFocus() || !isBound()) {
        setChecked(true);
        return;
    }
    writeChoice([this] { setChecked(true); });
}

void TDbAdvOfficeRadioButton::showFieldValue()
{
    const ::Field* f = field();
    if (!f)
        return;
    QScopedValueRollback guard(m_loading, true);
    setChecked(f->asInteger() == FValue);
}

void TDbAdvOfficeRadioButton::writeFieldValue()
{
    ::Field* f = field();
    if (f && isChecked() && f->asInteger() != FValue)
        f->setAsInteger(FValue);
}
