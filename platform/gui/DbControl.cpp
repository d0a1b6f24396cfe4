/*
 * Runs the edit cycle between a widget and the field behind it. Changes on the data side arrive
 * through the link's callbacks, which show the value again and re-evaluate the read-only state.
 * User changes go the other way: beginChange gets the record into edit state, markChanged leaves
 * the value pending, and updateRecord leads back to writeFieldValue. Entering edit state shows the
 * field's old value, so the new one is put back afterwards with m_loading set, which keeps it from
 * counting as another user change.
 */
#include "gui/DbControl.h"

#include "core/Exceptions.h"
#include "core/Seam.h"
#include "gui/GuardedCall.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScopedValueRollback>
#include <QWidget>

DbControl::DbControl()
{
    m_link.onDataChange = [this] {
        showFieldValue();
        updateReadOnly();
    };
    m_link.onActiveChange = [this] {
        showFieldValue();
        updateReadOnly();
    };
    m_link.onEditingChange = [this] { updateReadOnly(); };
    m_link.onUpdateData = [this] { writeFieldValue(); };
}

DbControl::~DbControl()
{
    // The widget part is gone already: the link must not call back while it detaches.
    m_link.onDataChange = nullptr;
    m_link.onActiveChange = nullptr;
    m_link.onEditingChange = nullptr;
    m_link.onUpdateData = nullptr;
}

void DbControl::setDataSource(DataSource* source)
{
    // Showing the field again for an unchanged source would overwrite a text that is still being
    // typed.
    if (source == m_link.dataSource())
        return;
    m_link.setDataSource(source);
    showFieldValue();
    updateReadOnly();
}

void DbControl::setDataField(const QString& name)
{
    m_link.setFieldName(name);
    showFieldValue();
    updateReadOnly();
}

void DbControl::setDbReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateReadOnly();
}

bool DbControl::canChangeValue() const
{
    if (m_readOnly)
        return false;
    // Has to come before the tests below: without a source, the last line would go through a null
    // pointer.
    if (!isBound())
        return true;
    if (!m_link.field() || !m_link.canModify())
        return false;
    return m_link.editing() || m_link.dataSource()->autoEdit();
}

void DbControl::updateReadOnly()
{
    applyReadOnly(!canChangeValue());
}

bool DbControl::showsEditText()
{
    QWidget* w = widget();
    return w && w->hasFocus() && canChangeValue();
}

void DbControl::reset()
{
    if (isBound())
        m_link.reset(); // clears the pending change and shows the field again
    else
        showFieldValue();
}

void DbControl::commit()
{
    if (isBound())
        m_link.updateRecord();
}

bool DbControl::beginChange()
{
    if (!canChangeValue())
        return false;
    if (!isBound())
        return true;
    try {
        // edit() is called only when the record is not being edited yet, and a false result from
        // it counts as a refusal just like an exception.
        return m_link.editing() || m_link.edit();
    } catch (...) {
        // A refusal of the data set (its before-edit handler, a closed set) ends here.
        reportError(std::current_exception());
        return false;
    }
}

bool DbControl::writeChoice(const std::function<void()>& apply)
{
    if (!beginChange())
        return false;
    {
        // apply alters the widget, and its change signal would otherwise look like a second user
        // change. The guard restores the old flag even if apply throws.
        QScopedValueRollback guard(m_loading, true);
        apply();
    }
    if (!isBound())
        return true;
    markChanged();
    try {
        m_link.updateRecord();
    } catch (...) {
        // Dropping the choice first means that nothing stays pending that would fail once more
        // when the control is left.
        reset();
        reportError(std::current_exception());
        return false;
    }
    return true;
}

QString DbControl::itemValue(const QStringList& values, int index, const QString& caption)
{
    return values.isEmpty() ? caption : values.value(index);
}

int DbControl::indexOfItemValue(const QStringList& values, const QStringList& captions, const QString& text)
{
    for (int i = 0; i < captions.size(); ++i) {
        // The comparison is exact and the first match wins. With values {"M"} and captions
        // {"Male", "Female"}, "M" gives 0, "Female" gives -1 and the empty text gives 1, because
        // the second item has no entry.
        if (itemValue(values, i, captions[i]) == text)
            return i;
    }
    return -1;
}

void DbControl::userChangedText(const std::function<void()>& putBack)
{
    // Once a change is pending, more typing has nothing to add, because the text is read only when
    // it is written.
    if (m_loading || !isBound() || m_link.modified())
        return;
    if (!m_link.editing()) {
        if (!beginChange()) {
            showFieldValue();
            return;
        }
        // By now the field's old text may have replaced the new one. putBack changes the widget
        // again, and the flag makes the nested call of this method return at once.
        QScopedValueRollback guard(m_loading, true);
        putBack();
    }
    markChanged();
}

void DbControl::markChanged()
{
    if (isBound())
        m_link.modify();
}

bool DbControl::leavesControl(const QFocusEvent* event)
{
    switch (event->reason()) {
    // The calendar of DbDateEdit takes the focus with the pop-up reason, for example, and a
    // half-typed date must not be written at that moment.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason: return false;
    default: return true;
    }
}

void DbControl::commitOnFocusOut(const QFocusEvent* event)
{
    if (!leavesControl(event) || !isBound() || !m_link.modified())
        return;
    try {
        m_link.updateRecord();
    } catch (...) {
        // The change is still pending after a failed write, so the next attempt to leave the
        // control tries it again.
        keepFocusAndReport(std::current_exception());
    }
}

namespace {

// One handler serves all controls: it is installed through a static method and looked up here
// whenever an input error is reported.
struct InputErrorHandlerSlot : Seam<DbControl::InputErrorHandler, InputErrorHandlerSlot> { };

} // namespace

DbControl::InputErrorHandler DbControl::setInputErrorHandler(InputErrorHandler handler)
{
    return InputErrorHandlerSlot::install(std::move(handler));
}

void DbControl::keepFocusAndReport(std::exception_ptr error)
{
    QWidget* w = widget();
    if (w)
        w->setFocus(Qt::OtherFocusReason);
    if (w && InputErrorHandlerSlot::current() && IsInputError(error)) {
        // A typing mistake: told once the focus change that found it is over; the text stays.
        QString message;
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            message = e.message();
        }
        // The handler is looked up again when the queued call runs, since it may have been
        // replaced or removed by then. With w as context object, Qt drops the call if the widget
        // is destroyed first.
        QMetaObject::invokeMethod(
            w,
            [w, message] {
                if (const InputErrorHandler handler = InputErrorHandlerSlot::current())
                    Guarded([&] { handler(w, message); }, w);
            },
            Qt::QueuedConnection);
        return;
    }
    reportError(std::move(error));
}

void DbControl::reportError(std::exception_ptr error)
{
    ReportAfterEvent(error, widget());
}

bool DbControl::isEditingKey(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfLine)
        || event->matches(QKeySequence::DeleteCompleteLine))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    default: break;
    }
    // Combinations that do change the text were matched above, so what is left here, such as
    // Ctrl+C, does not. Shift passes because capitals need it.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Tab and Return carry control characters as their text, which are not printable, so they give
    // false. DbMemo tests for Return itself.
    return !text.isEmpty() && text.at(0).isPrint();
}
