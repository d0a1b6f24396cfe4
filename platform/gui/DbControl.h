#pragma once
// The common part of the data-aware controls: the field data link, the read-only rule and the
// edit cycle (a user change first puts the record into edit state, leaving writes the value).
//
// A control without a data source works as a plain widget (the settings dialog edits a working
// copy that way). A control with a data source shows its field and can be changed only when the
// field and data set can be modified and the data set is editing or the source allows autoEdit.

#include "data/DataSource.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

// The field data link of a control; writes the control's pending change on request.
class ControlDataLink : public FieldDataLink {
public:
    // Writes a pending user change into the field (the control's update-data handler); an
    // error of the field's set-text propagates and leaves the change pending.
    void updateRecord() { updateData(); }
};

class DbControl {
public:
    // Shows a value the user typed that its field refuses (see IsInputError): the control keeps
    // the text and the focus. Without a handler such an error goes to the application's handler
    // like any other.
    using InputErrorHandler = std::function<void(QWidget* control, const QString& message)>;
    // Installs the handler and returns the previous one.
    static InputErrorHandler setInputErrorHandler(InputErrorHandler handler);

    virtual ~DbControl();
    DbControl(const DbControl&) = delete;
    DbControl& operator=(const DbControl&) = delete;

    DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource* source);
    const QString& dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name);
    Field* field() const { return m_link.field(); }
    ControlDataLink& dataLink() { return m_link; }
    const ControlDataLink& dataLink() const { return m_link; }
    bool isBound() const { return m_link.dataSource() != nullptr; }

    // The control's own read-only switch (besides the field's and the data set's).
    bool isDbReadOnly() const { return m_readOnly; }
    void setDbReadOnly(bool readOnly);
    // Whether the user may change the value now (or start editing the record by typing).
    bool canChangeValue() const;
    // Whether the control holds a change that is not yet in its field.
    bool isValueModified() const { return m_link.modified(); }

    // Drops a pending change and shows the field's value again.
    void reset();
    // Writes a pending change into the field now (errors propagate).
    void commit();

protected:
    DbControl();

    // Shows the field's current value (or the empty state without a field).
    virtual void showFieldValue() = 0;
    // Writes the control's value into the field; called only for a pending change.
    virtual void writeFieldValue() = 0;
    // The control's widget state follows canChangeValue().
    virtual void applyReadOnly(bool readOnly) = 0;
    virtual QWidget* widget() = 0;

    // Before a user change: puts the record into edit state when bound. False when the value
    // may not change (the change must then be dropped); an error of the data set goes to
    // reportError.
    bool beginChange();
    // After a user change of a bound control: the change is pending for the field.
    void markChanged();
    // The text of a bound edit changed. When the record was not in edit state yet (a change
    // without a key: paste from the menu, a completion) it enters it now, which shows the field
    // again, so putBack restores the new text; a change that is not allowed is undone.
    void userChangedText(const std::function<void()>& putBack);
    // Leaving the control: writes a pending change. On an error the focus goes back to the
    // control and the error goes to the application's handler (reportError). Focus lost to
    // another window, a pop-up or a menu does not count as leaving.
    void commitOnFocusOut(const QFocusEvent* event);
    void keepFocusAndReport(std::exception_ptr error);
    // Hands an error of an event handler to the display of guarded calls (ReportAfterEvent) once
    // the event is over: a message box in the middle of a focus change or a click would leave it
    // half done. The error never unwinds through Qt's own frames.
    void reportError(std::exception_ptr error);
    static bool leavesControl(const QFocusEvent* event);
    // A choice in a check box, combo box or radio group goes to the field at once. apply puts
    // the choice into the widget (again, because entering edit state shows the field). False
    // when the value may not change (nothing is applied) or the write failed (the field's value
    // shows again and the error goes to reportError).
    bool writeChoice(const std::function<void()>& apply);
    // The value an item of a combo box or radio group stands for: its entry in values, or its
    // caption when no values are given (an item without an entry stands for the empty text).
    static QString itemValue(const QStringList& values, int index, const QString& caption);
    // The item whose value is text (-1 when none).
    static int indexOfItemValue(const QStringList& values, const QStringList& captions, const QString& text);
    // Re-evaluates the read-only state (after state or field changes).
    void updateReadOnly();
    // Whether the key would change the text of an edit (characters, deleting, cut, paste, undo).
    static bool isEditingKey(const QKeyEvent* event);
    // Whether the control should show the edit text (focused and changeable) or the display text.
    bool showsEditText();

    bool m_loading = false; // set while the control shows a field value

private:
    ControlDataLink m_link;
    bool m_readOnly = false;
};
