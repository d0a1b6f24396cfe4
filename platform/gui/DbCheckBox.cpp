#include "gui/DbCheckBox.h"

#include <QScopedValueRollback>

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent)
{
}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
}

DbCheckBox::~DbCheckBox() = default;

void DbCheckBox::nextCheckState()
{
    const bool target = !isChecked();
    writeChoice([this, target] { setChecked(target); });
}

void DbCheckBox::showFieldValue()
{
    if (!isBound())
        return;
    QScopedValueRollback guard(m_loading, true);
    const Field* f = field();
    bool on = false;
    if (f && !f->isNull()) {
        on = f->dataType() == ftBoolean ? f->asBoolean()
                                        : f->text().compare(m_valueChecked, Qt::CaseInsensitive) == 0;
    }
    setChecked(on);
}

void DbCheckBox::writeFieldValue()
{
    Field* f = field();
    if (!f)
        return;
    if (f->dataType() == ftBoolean)
        f->setAsBoolean(isChecked());
    else
        f->setText(isChecked() ? m_valueChecked : m_valueUnchecked);
}
