#include "gui/DbMemo.h"

#include "gui/GuardedCall.h"
#include "gui/MemoLineSpacing.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextCursor>

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    UseFullLineSpacing(this);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextChanged);
}

DbMemo::~DbMemo() = default;

QString DbMemo::toStoredText(const QString& plain)
{
    QString s = fromStoredText(plain);
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

QString DbMemo::fromStoredText(const QString& stored)
{
    QString s = stored;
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
    const Field* f = field();
    return f && IsStringFieldType(f->dataType()) ? f->size() : 0;
}

void DbMemo::keepWithinMaxLength(int max)
{
    const QString now = toPlainText();
    qsizetype over = now.size() + now.count(QLatin1Char('\n')) - max;
    if (over <= 0)
        return;
    // The inserted part lies between what the text before and now begin and end with.
    const QString& before = m_shownText;
    qsizetype head = 0;
    while (head < before.size() && head < now.size() && before.at(head) == now.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < now.size() - head
        && before.at(before.size() - 1 - tail) == now.at(now.size() - 1 - tail))
        ++tail;
    const qsizetype end = now.size() - tail;
    qsizetype from = end;
    while (over > 0 && from > head) {
        --from;
        over -= now.at(from) == QLatin1Char('\n') ? 2 : 1;
    }
    if (from == end)
        return; // longer already before this change (a field shown as it is)
    QTextCursor cut(document());
    cut.setPosition(int(from));
    cut.setPosition(int(end), QTextCursor::KeepAnchor);
    QScopedValueRollback guard(m_trimming, true);
    cut.removeSelectedText();
}

void DbMemo::onTextChanged()
{
    Guarded(
        [&] {
            if (m_trimming)
                return;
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
    if (isBound() && (isEditingKey(event) || newLine) && !dataLink().editing() && !beginChange()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    commitOnFocusOut(event);
}
