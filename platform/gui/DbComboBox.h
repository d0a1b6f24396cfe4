#pragma once
// Data-aware combo box with fixed items. Each item stands for a value (its entry in keyItems,
// or its caption when there are no keys); the item whose value equals the field's text is
// selected, none when no item matches. Choosing an item puts the record into edit state and
// writes the item's value through the field's set-text at once.

#include "gui/DbControl.h"

#include <QComboBox>
#include <QStringList>

class DbComboBox : public QComboBox, public DbControl {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    ~DbComboBox() override;

    const QStringList& keyItems() const { return m_keys; }
    void setKeyItems(const QStringList& keys);
    // The value of the selected item (empty when none is selected).
    QString currentKey() const;
    bool isListVisible() const { return m_listVisible; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool) override { } // choices are refused on activation
    QWidget* widget() override { return this; }

private:
    QStringList captions() const;
    void onActivated(int index);

    QStringList m_keys;
    int m_shownIndex = -1; // the choice before the user's, put back when a choice is refused
    bool m_listVisible = false;
};
