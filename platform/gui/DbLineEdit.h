#pragma once
// Data-aware single-line edit. Shows its field's display text, or the edit text while it has
// the focus; the first key that changes the text puts the record into edit state; leaving the
// edit writes the text through the field's set-text (on an error the focus stays here and the
// error goes on to the application's handler); Esc returns to the field's text. The length is
// limited to a text field's size: what a key or a paste brings beyond it is left out, and the
// user is told how much (TextLimit.h).
//
// With remembered entries switched on, a pop-up offers earlier texts of this edit that begin
// with the typed text (Alt+Down shows them all). A text joins the list, most recent first,
// each time it is written; the list is a stored property ("MRUList.Items.Strings", Qt property
// mruItems) of the form-state storage.

#include "gui/DbControl.h"

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStringListModel;

class DbLineEdit : public QLineEdit, public DbControl {
    Q_OBJECT
    Q_PROPERTY(QStringList mruItems READ mruItems WRITE setMruItems)

public:
    explicit DbLineEdit(QWidget* parent = nullptr);
    ~DbLineEdit() override;

    // Remembered entries.
    static constexpr int DefaultMruLimit = 20;
    bool mruEnabled() const { return m_mruEnabled; }
    void setMruEnabled(bool enabled);
    QStringList mruItems() const;
    void setMruItems(const QStringList& items); // duplicates dropped, cut to the limit
    int mruLimit() const { return m_mruLimit; }
    void setMruLimit(int limit);
    void addMruItem(const QString& text); // blank texts are not remembered
    bool isMruDroppedDown() const;
    void showMruList(); // every entry, whatever was typed

    // The rule of the list: text in front, its other spellings (any letter case) removed,
    // at most limit entries.
    static QStringList withMruEntry(QStringList items, const QString& text, int limit);

    // The most characters the field takes (0: no limit).
    int textLimit() const { return m_textLimit; }

protected:
    // The text shown for the field (display or edit form) and the writing of a typed text;
    // the date and number edits change these.
    virtual QString fieldText(const Field& field, bool editText) const;
    virtual void setFieldText(Field& field, const QString& text);
    // The text's length limit for the field (0: none).
    virtual int fieldMaxLength(const Field& field) const;
    // Checks the text of an unbound edit when it is left (raises when it is not acceptable).
    virtual void checkText(const QString& text) const { (void)text; }

    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool readOnly) override;
    QWidget* widget() override { return this; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged(const QString& text);

    QStringListModel* m_mruModel = nullptr;
    QCompleter* m_completer = nullptr;
    bool m_mruEnabled = false;
    int m_mruLimit = DefaultMruLimit;
    bool m_unboundChanged = false; // an unbound edit's text changed since it was entered
    int m_textLimit = 0;
    QString m_shownText; // the text before the change being handled
};
