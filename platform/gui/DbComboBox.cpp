/*
 * Ties a combo box to a field: showFieldValue selects the item that stands for the field's text,
 * and onActivated sends the user's choice through writeChoice. m_shownIndex remembers the
 * selection to return to when that choice is refused.
 */
#include "gui/DbComboBox.h"

#include "gui/GuardedCall.h"

#include <QScopedValueRollback>

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &DbComboBox::onActivated);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Without a field there is no showFieldValue to keep this index, so it follows the box
        // itself.
        if (!isBound())
            m_shownIndex = index;
    });
}

DbComboBox::~DbComboBox() = default;

void DbComboBox::setKeyItems(const QStringList& keys)
{
    m_keys = keys;
    // The same field text may belong to another item under the new keys, so the selection is
    // worked out again.
    showFieldValue();
}

QStringList DbComboBox::captions() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(itemText(i));
    return list;
}

QString DbComboBox::currentKey() const
{
    const int i = currentIndex();
    return i < 0 ? QString() : itemValue(m_keys, i, itemText(i));
}

void DbComboBox::showPopup()
{
    if (!canChangeValue())
        return;
    m_listVisible = true;
    QComboBox::showPopup();
}

void DbComboBox::hidePopup()
{
    m_listVisible = false;
    QComboBox::hidePopup();
}

void DbComboBox::showFieldValue()
{
    if (!isBound())
        return;
    QScopedValueRollback guard(m_loading, true);
    const Field* f = field();
    m_shownIndex = f ? indexOfItemValue(m_keys, captions(), f->text()) : -1;
    setCurrentIndex(m_shownIndex);
}

void DbComboBox::writeFieldValue()
{
    if (Field* f = field())
        f->setText(currentKey());
}

void DbComboBox::onActivated(int index)
{
    Guarded(
        [&] {
            if (m_loading || index == m_shownIndex)
                return; // the same choice again changes nothing (and does not edit the record)
            if (!writeChoice([this, index] { setCurrentIndex(index); })) {
                // Qt has already selected the new item when activated arrives, so a refused choice
                // must be put back, with m_loading set meanwhile.
                QScopedValueRollback guard(m_loading, true);
                setCurrentIndex(m_shownIndex);
            }
        },
        this);
}
