#pragma once
// Data-aware radio group. Each item stands for a value (its entry in values, or its caption
// when there are no values); the item whose value equals the field's text is selected, none
// when the field is null or no item matches. Choosing an item puts the record into edit state
// and writes its value through the field's set-text at once.

#include "gui/DbControl.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class DbRadioGroup : public QGroupBox, public DbControl {
    Q_OBJECT
public:
    explicit DbRadioGroup(QWidget* parent = nullptr);
    explicit DbRadioGroup(const QString& title, QWidget* parent = nullptr);
    ~DbRadioGroup() override;

    const QStringList& items() const { return m_items; }
    void setItems(const QStringList& items);
    const QStringList& values() const { return m_values; }
    void setValues(const QStringList& values);
    // Items are laid out top to bottom in this many columns.
    int columns() const { return m_columns; }
    void setColumns(int columns);

    int itemIndex() const; // -1: nothing selected
    void setItemIndex(int index); // -1 clears the choice
    QString value() const; // the selected item's value, empty when none
    QRadioButton* button(int index) const;

protected:
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool) override { } // choices are refused on click
    QWidget* widget() override { return this; }

private:
    void rebuild();
    void onClicked(int index);

    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QList<QRadioButton*> m_buttons;
    int m_shownIndex = -1; // the choice before the user's, put back when a choice is refused
};
