/*
 * Edits a multi-line text whose line breaks are "\n" in the widget and "\r\n" in the field,
 * converting on each show and write. After a change, onTextChanged first cuts the text to the
 * field's size and then lets the base class put the record into edit state. Two flags keep nested
 * change signals apart: m_loading for texts the control sets itself, m_trimming for its own cut.
 */
#include "gui/DbMemo.h"

#include "gui/GuardedCall.h"
#include "gui/MemoLineSpacing.h"
#include "gui/TextLimit.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextCursor>

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    UseFullLineSpacing(this);
    // Tab moves on to the next control, which writes a pending change, instead of inserting a tab
    // character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextChanged);
}

DbMemo::~DbMemo() = default;

QString DbMemo::toStoredText(const QString& plain)
{
    // Brought to plain "\n" first, since an existing "\r\n" would otherwise turn into "\r\r\n".
    QString s = fromStoredText(plain);
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

QString DbMemo::fromStoredText(const QString& stored)
{
    QString s = stored;
    // The pair has to go first: replacing single "\r" characters before it would turn one "\r\n"
    // into two line breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString DbMemo::storedText() const
{
    return toStoredText(toPlainText());
}

void DbMemo::showFieldValue()
{
    if (!isBound())
        return;
    QScopedValueRollback guard(m_loading, true);
    const Field* f = field();
    const QString text = f ? fromStoredText(f->text()) : QString();
    // The same text again keeps the cursor and selection (entering edit state shows the field).
    if (text != toPlainText())
        setPlainText(text);
}

void DbMemo::writeFieldValue()
{
    if (Field* f = field())
        f->setText(storedText());
}

void DbMemo::applyReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
}

int DbMemo::maxStoredLength() const
{
    // The size applies to the stored form, where a line break takes two characters: "ab\ncd" has 5
    // in the widget but 6 in the field. 0 means no limit.
    const Field* f = field();
    return f && IsStringFieldType(f->dataType()) ? f->size() : 0;
}

void DbMemo::keepWithinMaxLength(int max)
{
    const TextCut cut = TextOverLimit(m_shownText, toPlainText(), max, 2);
    if (cut.size() <= 0)
        return;
    // Only the excess is removed, through a separate cursor; setPlainText would clear the undo
    // history and move the visible cursor.
    QTextCursor removal(document());
    removal.setPosition(int(cut.from));
    removal.setPosition(int(cut.end), QTextCursor::KeepAnchor);
    {
        // The removal emits textChanged again, and that nested call must return at once. The outer
        // one then records the shortened text.
        QScopedValueRollback guard(m_trimming, true);
        removal.removeSelectedText();
    }
    ShowTextCutNotice(this, cut.size(), max);
}

void DbMemo::onTextChanged()
{
    Guarded(
        [&] {
            if (m_trimming)
                return;
            // Comes before the test for a pending change, because later typing can exceed the
            // limit just as the first change can.
            if (const int max = maxStoredLength(); max > 0) {
                if (!m_loading)
                    keepWithinMaxLength(max);
                m_shownText = toPlainText();
            }
            if (m_loading || !isBound() || isValueModified())
                return; // nothing to do: spare the copy of the text
            const QString changed = toPlainText();
            userChangedText([this, &changed] {
                if (toPlainText() != changed) {
                    setPlainText(changed);
                    // setPlainText leaves the cursor at the start, where further typing would go
                    // in front of the text.
                    moveCursor(QTextCursor::End);
                }
            });
        },
        this);
}

void DbMemo::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && isBound() && isValueModified()) {
        Guarded([this] { reset(); }, this);
        event->accept();
        return;
    }
    const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    // isEditingKey does not count Return as an editing key, but here it inserts a line break, so
    // it needs the edit state as well.
    if (isBound() && (isEditingKey(event) || newLine) && !dataLink().editing() && !beginChange()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The field need not be shown again afterwards, as the memo shows the same text with and
    // without the focus.
    commitOnFocusOut(event);
}
