#pragma once
// Data-aware multi-line edit. The field holds line breaks as CR LF whatever the widget uses;
// Enter starts a new line. Editing, leaving and Esc follow the single-line edit, and so does
// the length: a text field's size stops typing and pasting (a line break counts as the two
// characters it takes in the field), so the field never cuts what the clerk sees; the clerk is
// told how much was left out (TextLimit.h).

#include "gui/DbControl.h"

#include <QPlainTextEdit>

class DbMemo : public QPlainTextEdit, public DbControl {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    ~DbMemo() override;

    // Enter belongs to the memo (the form does not move on with it).
    bool wantReturns() const { return true; }

    // The widget's text with CR LF line breaks (the field's form) and back.
    QString storedText() const;
    static QString toStoredText(const QString& plain);
    static QString fromStoredText(const QString& stored);
    // The length limit of the stored text (0: none): the size of a text field.
    int maxStoredLength() const;

protected:
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool readOnly) override;
    QWidget* widget() override { return this; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged();
    // Takes back the end of what the last change inserted as far as the stored text is over
    // the limit, and says so.
    void keepWithinMaxLength(int max);

    QString m_shownText; // a limited memo's text before the change being handled
    bool m_trimming = false;
};
