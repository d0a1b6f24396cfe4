/*
 * Provides a text edit that is either bound to a field or stands alone, and each event handler
 * tells the two cases apart. When bound, showFieldValue fills the edit, onTextChanged passes user
 * changes to the base class, and losing the focus writes them. When unbound, m_unboundChanged
 * notes that there is something for checkText to examine on leaving. m_shownText keeps the
 * previous text, against which the length limit is applied. The remembered entries sit in a model
 * of their own, so they can be read and set while the pop-up is switched off.
 */
#include "gui/DbLineEdit.h"

#include "gui/GuardedCall.h"
#include "gui/TextLimit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStringListModel>

namespace {
constexpr int kUnlimitedLength = 32767; // QLineEdit's own default
}

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent), m_mruModel(new QStringListModel(this))
{
    // textChanged also fires for setText, so a calendar date, a completion or a paste from the
    // menu is noticed as well as a key. m_loading tells the control's own updates apart.
    connect(this, &QLineEdit::textChanged, this, &DbLineEdit::onTextChanged);
}

DbLineEdit::~DbLineEdit() = default;

// ---- remembered entries ----

QStringList DbLineEdit::withMruEntry(QStringList items, const QString& text, int limit)
{
    // With a limit of 2, adding "BASEL" to {"Bern", "Basel"} removes "Basel" and gives {"BASEL",
    // "Bern"}. A limit of zero or less gives an empty list.
    items.removeIf([&text](const QString& item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
    items.prepend(text);
    while (items.size() > qMax(limit, 0))
        items.removeLast();
    return items;
}

void DbLineEdit::setMruEnabled(bool enabled)
{
    if (enabled == m_mruEnabled)
        return;
    m_mruEnabled = enabled;
    if (enabled) {
        m_completer = new QCompleter(m_mruModel, this);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        m_completer->setFilterMode(Qt::MatchStartsWith);
        setCompleter(m_completer);
    } else {
        setCompleter(nullptr);
        delete m_completer;
        m_completer = nullptr;
    }
}

QStringList DbLineEdit::mruItems() const
{
    return m_mruModel->stringList();
}

void DbLineEdit::setMruItems(const QStringList& items)
{
    QStringList list;
    // Walking from the oldest keeps the first (most recent) spelling of a duplicate in front.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (!it->trimmed().isEmpty())
            list = withMruEntry(list, *it, kUnlimitedLength);
    }
    while (list.size() > m_mruLimit)
        list.removeLast();
    m_mruModel->setStringList(list);
}

void DbLineEdit::setMruLimit(int limit)
{
    // At least one entry is kept, so a limit of 0 acts as 1. Shortening drops the oldest entries,
    // which are at the end.
    m_mruLimit = qMax(limit, 1);
    QStringList list = m_mruModel->stringList();
    if (list.size() > m_mruLimit) {
        list.resize(m_mruLimit);
        m_mruModel->setStringList(list);
    }
}

void DbLineEdit::addMruItem(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    m_mruModel->setStringList(withMruEntry(m_mruModel->stringList(), text, m_mruLimit));
}

bool DbLineEdit::isMruDroppedDown() const
{
    return m_completer && m_completer->popup() && m_completer->popup()->isVisible();
}

void DbLineEdit::showMruList()
{
    if (!m_completer || m_mruModel->rowCount() == 0)
        return;
    // The empty prefix matches every entry; without it the list would still be filtered by the
    // text typed last.
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

// ---- field ----

QString DbLineEdit::fieldText(const Field& field, bool editText) const
{
    return editText ? field.text() : field.displayText();
}

void DbLineEdit::setFieldText(Field& field, const QString& text)
{
    field.setText(text);
}

int DbLineEdit::fieldMaxLength(const Field& field) const
{
    return IsStringFieldType(field.dataType()) ? field.size() : 0;
}

void DbLineEdit::showFieldValue()
{
    if (!isBound())
        return; // an unbound edit keeps its text
    // Without the flag, onTextChanged would take the setText below for typing and mark the freshly
    // shown value as a pending change.
    QScopedValueRollback guard(m_loading, true);
    const Field* f = field();
    m_textLimit = f ? fieldMaxLength(*f) : 0;
    // The edit keeps the limit itself (see onTextChanged), so that it can say what it left out.
    if (maxLength() != kUnlimitedLength)
        setMaxLength(kUnlimitedLength);
    // The choice of form depends on whether the edit has the focus at this moment, which is why
    // both focus handlers call this method.
    const QString text = f ? fieldText(*f, showsEditText()) : QString();
    // The same text again keeps the cursor and selection (entering edit state shows the field).
    if (text != this->text())
        setText(text);
    m_shownText = this->text();
}

void DbLineEdit::writeFieldValue()
{
    Field* f = field();
    if (!f)
        return;
    // Copied before the write, so that the remembered entry is what the user typed even if the
    // field is shown again meanwhile. A text the field refuses throws on the next line and is not
    // remembered.
    const QString typed = text();
    setFieldText(*f, typed);
    if (m_mruEnabled)
        addMruItem(typed);
}

void DbLineEdit::applyReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
}

void DbLineEdit::onTextChanged(const QString& newText)
{
    Guarded(
        [&] {
            if (!m_loading && !isBound()) {
                m_unboundChanged = true;
                return;
            }
            if (m_loading) {
                // This branch also runs when the new text is put back after entering edit state,
                // so the limit next compares with that text.
                m_shownText = newText;
            } else {
                KeepWithinLimit(*this, m_shownText, m_textLimit);
            }
            // Read again instead of using newText, because the length limit may just have
            // shortened the text.
            const QString kept = text();
            const int pos = cursorPosition();
            userChangedText([this, &kept, pos] {
                if (text() != kept) {
                    setText(kept);
                    // setText moved the cursor to the end; this returns it to where the change had
                    // left it.
                    setCursorPosition(pos);
                }
            });
        },
        this);
}

void DbLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys of the numeric pad carry an extra modifier, which would make the comparisons with mods
    // below fail.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Has to be asked before the pending change: Esc on an open list must not throw away the
        // typed text too.
        if (isMruDroppedDown()) {
            event->ignore(); // closes the list of entries only
            return;
        }
        if (isBound() && isValueModified()) {
            Guarded([this] { reset(); }, this);
            selectAll();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event); // not ours: the form may close on it
        return;
    }
    if (m_mruEnabled && event->key() == Qt::Key_Down && mods == Qt::AltModifier) {
        showMruList();
        event->accept();
        return;
    }
    // Entering edit state before QLineEdit gets the key means the field is shown again first and
    // cannot wipe out the new character.
    if (isBound() && isEditingKey(event) && !dataLink().editing() && !beginChange()) {
        event->accept(); // the value may not change: the key is dropped
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbLineEdit::focusInEvent(QFocusEvent* event)
{
    // Done before the base handler, which selects the text when the focus came by Tab; a new text
    // afterwards would lose that selection. A pending change is left alone, as showing the field
    // would overwrite it.
    if (isBound() && !isValueModified())
        Guarded([this] { showFieldValue(); }, this); // the edit text while focused
    QLineEdit::focusInEvent(event);
}

void DbLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    if (!isBound()) {
        if (!m_unboundChanged)
            return;
        try {
            checkText(text());
        } catch (...) {
            // m_unboundChanged stays set, so the same text is checked again the next time the edit
            // is left.
            keepFocusAndReport(std::current_exception());
            return;
        }
        if (m_mruEnabled)
            addMruItem(text());
        m_unboundChanged = false;
        return;
    }
    commitOnFocusOut(event);
    // After a failed write the change is still pending, so the refused text stays for the user to
    // correct.
    if (!isValueModified())
        Guarded([this] { showFieldValue(); }, this); // the display text again
}
