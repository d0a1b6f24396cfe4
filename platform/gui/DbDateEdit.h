#pragma once
// Data-aware date edit: the date in the user's short date format; a null field or a date below 1
// (the platform's day zero and before) shows empty, and an empty text writes null. F4 or Alt+Down
// opens a calendar.
//
// A text that is no date raises EConvertError when it is written or checked. With an
// invalid-date handler the handler is asked first; when it accepts the text (it has told the
// user itself), writing stops silently with EAbort instead: the field keeps its value, the edit
// keeps the typed text and the focus, and a pending post or confirmation stops without a second
// message.

#include "gui/DbLineEdit.h"

#include "core/Value.h"

#include <functional>

class QCalendarWidget;
class QDate;

class DbDateEdit : public DbLineEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    ~DbDateEdit() override;

    // The date of the text: null when empty (or below 1); EConvertError when it is no date.
    Value date() const;
    void setDate(const Value& date); // null, unassigned or below 1: empty

    static QString dateText(const Value& date);
    static Value parseDate(const QString& text);

    bool isCalendarVisible() const;
    // Opens the calendar on the typed date, or on today when the text is empty or no date yet.
    // Digits and date separators typed into the open calendar close it and go into the edit.
    void showCalendar();

    // Asked with the typed text when it is no date; Accept true: no error of the edit's own.
    std::function<void(DbDateEdit& sender, const QString& text, bool& accept)> onInvalidDate;

protected:
    QString fieldText(const Field& field, bool editText) const override;
    void setFieldText(Field& field, const QString& text) override;
    int fieldMaxLength(const Field&) const override { return 0; }
    void checkText(const QString& text) const override { checkedDate(text); }
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeCalendarDate();
    QDate calendarStart() const;
    // parseDate, with the invalid-date handler asked before an error.
    Value checkedDate(const QString& text) const;

    QCalendarWidget* m_calendar = nullptr;
};
