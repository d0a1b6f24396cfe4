/*
 * Builds one radio button per item and keeps the checked one in step with a bound field. A
 * button's id in the group is its item's position, so buttons, captions and values share one
 * index. Field values arrive through showFieldValue; a click goes through onClicked, which
 * restores the earlier choice when the write is refused.
 */
#include "gui/DbRadioGroup.h"

#include "gui/GuardedCall.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>

DbRadioGroup::DbRadioGroup(QWidget* parent) : DbRadioGroup(QString(), parent)
{
}

DbRadioGroup::DbRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::onClicked);
}

DbRadioGroup::~DbRadioGroup() = default;

void DbRadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    rebuild();
}

void DbRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    showFieldValue();
}

void DbRadioGroup::setColumns(int columns)
{
    m_columns = qMax(columns, 1);
    rebuild();
}

void DbRadioGroup::rebuild()
{
    // Read before the buttons go: a deleted button leaves the group, and its checked id with it.
    const int keep = itemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const int n = int(m_items.size());
    // Rounded up: 5 items in 2 columns give 3 rows, so items 0 to 2 fill the first column and 3
    // and 4 the second.
    const int rows = (n + m_columns - 1) / m_columns;
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(m_items[i], this);
        m_group->addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        m_buttons.append(b);
    }
    // A bound group takes its choice from the field again; an unbound one keeps its position if
    // that still exists.
    if (isBound())
        showFieldValue();
    else
        setItemIndex(keep < n ? keep : -1);
}

QRadioButton* DbRadioGroup::button(int index) const
{
    return m_buttons.value(index);
}

int DbRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DbRadioGroup::setItemIndex(int index)
{
    if (QRadioButton* b = button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group cannot lose its choice; it lets go while it is not exclusive.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    m_shownIndex = itemIndex();
}

QString DbRadioGroup::value() const
{
    const int i = itemIndex();
    return i < 0 ? QString() : itemValue(m_values, i, m_items[i]);
}

void DbRadioGroup::showFieldValue()
{
    if (!isBound())
        return;
    QScopedValueRollback guard(m_loading, true);
    const Field* f = field();
    setItemIndex(f && !f->isNull() ? indexOfItemValue(m_values, m_items, f->text()) : -1);
}

void DbRadioGroup::writeFieldValue()
{
    Field* f = field();
    if (!f)
        return;
    // No choice is written as null, not as an empty text.
    if (itemIndex() < 0)
        f->clear();
    else
        f->setText(value());
}

void DbRadioGroup::onClicked(int index)
{
    Guarded(
        [&] {
            if (m_loading || index == m_shownIndex)
                return; // the same choice again changes nothing (and does not edit the record)
            // Kept in a local because setItemIndex in the callback overwrites m_shownIndex. If 0
            // was shown and a click on 2 is refused, 0 is checked again.
            const int previous = m_shownIndex;
            if (!writeChoice([this, index] { setItemIndex(index); })) {
                QScopedValueRollback guard(m_loading, true);
                setItemIndex(previous);
            }
        },
        this);
}
