#include "gui/DbDateEdit.h"

#include "gui/GuardedCall.h"

#include "core/Format.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <cmath>

DbDateEdit::DbDateEdit(QWidget* parent) : DbLineEdit(parent)
{
}

DbDateEdit::~DbDateEdit() = default;

QString DbDateEdit::dateText(const Value& date)
{
    if (date.isEmptyOrNull())
        return {};
    const TDateTime dt = date.toDateTime();
    return dt < 1 ? QString() : DateToStr(std::floor(dt));
}

Value DbDateEdit::parseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value::null();
    const TDateTime dt = StrToDate(t);
    return dt < 1 ? Value::null() : Value::fromDateTime(dt);
}

Value DbDateEdit::date() const
{
    return parseDate(text());
}

void DbDateEdit::setDate(const Value& date)
{
    setText(dateText(date));
}

QString DbDateEdit::fieldText(const Field& field, bool) const
{
    return field.isNull() ? QString() : dateText(field.value());
}

Value DbDateEdit::checkedDate(const QString& text) const
{
    try {
        return parseDate(text);
    } catch (const EConvertError&) {
        if (!onInvalidDate)
            throw;
        bool accept = false;
        onInvalidDate(const_cast<DbDateEdit&>(*this), text, accept);
        if (!accept)
            throw;
    }
    Abort();
}

void DbDateEdit::setFieldText(Field& field, const QString& text)
{
    const Value v = checkedDate(text);
    if (v.isNull())
        field.clear();
    else
        field.setAsDateTime(v.toDateTime());
}

bool DbDateEdit::isCalendarVisible() const
{
    return m_calendar && m_calendar->isVisible();
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::activated, this, &DbDateEdit::takeCalendarDate);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DbDateEdit::takeCalendarDate);
    }
    Value current;
    try {
        current = date();
    } catch (const EConvertError&) {
        // an unreadable text: the calendar opens on today
    }
    m_calendar->setSelectedDate(
        current.isNull() ? QDate::currentDate() : DateTimeToQDateTime(current.toDateTime()).date());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DbDateEdit::takeCalendarDate()
{
    Guarded(
        [&] {
            const QDate d = m_calendar->selectedDate();
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
            // The text change puts the record into edit state like typing does.
            setText(DateToStr(QDateToDateTime(d)));
        },
        this);
}

void DbDateEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        Guarded([this] { showCalendar(); }, this);
        event->accept();
        return;
    }
    DbLineEdit::keyPressEvent(event);
}
