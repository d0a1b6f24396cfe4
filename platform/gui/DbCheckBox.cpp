/*
 * Ties a check box to a field and lets one shared painter draw the indicator of all such boxes. A
 * click goes through nextCheckState and writeChoice, while showFieldValue brings the field's value
 * back into the box with m_loading set. The painter sits in a slot common to the class, so
 * paintEvent looks it up at each painting.
 */
#include "gui/DbCheckBox.h"

#include "core/Seam.h"
#include "gui/GuardedCall.h"

#include <QScopedValueRollback>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <utility>

namespace {
struct PainterSlot : Seam<DbCheckBox::IndicatorPainter, PainterSlot> { };
} // namespace

DbCheckBox::IndicatorPainter DbCheckBox::setIndicatorPainter(IndicatorPainter painter)
{
    return PainterSlot::install(std::move(painter));
}

bool DbCheckBox::hasIndicatorPainter()
{
    return bool(PainterSlot::current());
}

void DbCheckBox::paintEvent(QPaintEvent* e)
{
    if (!PainterSlot::current()) {
        QCheckBox::paintEvent(e);
        return;
    }
    // The style draws the caption and the focus frame; the installed painter the indicator.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    QStyleOptionButton label = opt;
    label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    // Label and focus frame are drawn separately because the style's complete check box would
    // include its own indicator.
    p.drawControl(QStyle::CE_CheckBoxLabel, label);
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the common part of the option, such as state and palette; the rectangle is
        // then replaced.
        focus.QStyleOption::operator=(opt);
        focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &opt, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    Guarded([&] { PainterSlot::current()(p, indicator, checkState()); }, this);
}

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent)
{
}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
}

DbCheckBox::~DbCheckBox() = default;

void DbCheckBox::nextCheckState()
{
    Guarded(
        [&] {
            // The base class is not called, so the box changes only through the callback given to
            // writeChoice.
            const bool target = !isChecked();
            writeChoice([this, target] { setChecked(target); });
        },
        this);
}

void DbCheckBox::showFieldValue()
{
    if (!isBound())
        return;
    QScopedValueRollback guard(m_loading, true);
    const Field* f = field();
    bool on = false;
    // A null field shows unchecked even when valueChecked is an empty text.
    if (f && !f->isNull()) {
        // With valueChecked "Y" a field text of "y" counts as checked; any other text, not just
        // valueUnchecked, shows as unchecked.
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
