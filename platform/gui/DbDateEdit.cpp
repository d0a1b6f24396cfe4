/*
 * Converts between dates and text on top of the line edit and adds a pop-up calendar. Field values
 * reach the screen through dateText. Typed text goes through checkedDate and parseDate, either on
 * its way to the field or when an unbound edit is left. A date picked in the calendar is set as
 * text and so takes the same path as a typed one. Focus moves to and from the calendar with the
 * pop-up reason, so the base class does not treat the edit as left.
 */
#include "gui/DbDateEdit.h"

#include "gui/GuardedCall.h"

#include "core/Format.h"
#include "core/FormatSettings.h"

#include <QApplication>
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
    // The whole part is the day and the fraction the time: 45000.75 shows day 45000, while 0.75, a
    // time without a day, shows nothing.
    return dt < 1 ? QString() : DateToStr(std::floor(dt));
}

Value DbDateEdit::parseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value::null();
    const TDateTime dt = StrToDate(t);
    // A readable date below 1 becomes null, in line with dateText, which shows such a value as
    // empty. Unreadable text has already left through the exception of StrToDate.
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
    // The edit and display forms are the same here, so gaining or losing the focus does not alter
    // the text of a date.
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
    // Reached only when the handler accepted the text. There is no date to return, so the caller
    // must be stopped by an exception before it touches the field.
    Abort();
}

void DbDateEdit::setFieldText(Field& field, const QString& text)
{
    // The text is converted before the field is changed, so a failure here leaves the old value in
    // place.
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
    // On a bound edit this follows canChangeValue, so no calendar opens for a record that may not
    // be changed.
    if (isReadOnly())
        return;
    // Built on first use and then kept; as a child of the edit it is destroyed with it. A mouse
    // click emits clicked, while Enter emits activated, so both are connected.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        connect(m_calendar, &QCalendarWidget::activated, this, &DbDateEdit::takeCalendarDate);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DbDateEdit::takeCalendarDate);
        // The calendar's own inline date editor would take typed digits and lose them.
        m_calendar->setDateEditEnabled(false);
        // Key presses go to the inner widget that has the focus, not to the calendar around it, so
        // its child widgets need the filter too.
        m_calendar->installEventFilter(this);
        for (QWidget* part : m_calendar->findChildren<QWidget*>())
            part->installEventFilter(this);
    }
    m_calendar->setSelectedDate(calendarStart());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

QDate DbDateEdit::calendarStart() const
{
    // An empty or unreadable text (a date still being typed) opens on today.
    TDateTime typed = 0;
    if (!TryStrToDate(text().trimmed(), typed) || typed < 1)
        return QDate::currentDate();
    return DateTimeToQDateTime(typed).date();
}

bool DbDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Typing a date while the calendar is open goes into the edit: the calendar closes and the
    // character is typed where the clerk meant it.
    if (event->type() == QEvent::KeyPress && isCalendarVisible()
        && (watched == m_calendar || m_calendar->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const bool dateCharacter
            = typed.size() == 1 && (typed.at(0).isDigit() || typed.at(0) == formatSettings().dateSeparator);
        if (dateCharacter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
            // Sent once the focus is back, so the character passes through keyPressEvent like any
            // other and a bound record enters edit state first. Returning true keeps the calendar
            // from handling the key as well.
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), typed);
            QApplication::sendEvent(this, &again);
            return true;
        }
    }
    return DbLineEdit::eventFilter(watched, event);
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
    // Tested before the base class sees the key, because Alt+Down would open the list of
    // remembered entries there.
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        Guarded([this] { showCalendar(); }, this);
        event->accept();
        return;
    }
    DbLineEdit::keyPressEvent(event);
}
