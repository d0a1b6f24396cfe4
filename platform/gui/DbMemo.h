#pragma once
// Data-aware multi-line edit. The field holds line breaks as CR LF whatever the widget uses;
// Enter starts a new line. Editing, leaving and Esc follow the single-line edit.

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

protected:
    void showFieldValue() override;
    void writeFieldValue() override;
    void applyReadOnly(bool readOnly) override;
    QWidget* widget() override { return this; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged();
};
