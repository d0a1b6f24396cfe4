#pragma once
// Data-aware date edit: the date in the user's short date format; a null field or a date below 1
// (the platform's day zero and before) shows empty, and an empty text writes null. F4 or Alt+Down
// opens a calendar.

#include "gui/DbLineEdit.h"

#include "core/Value.h"

class QCalendarWidget;

class DbDateEdit : public DbLineEdit
{
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    ~DbDateEdit() override;

    // The date of the text: null when empty (or below 1); EConvertError when it is no date.
    Value date() const;
    void setDate(const Value& date);   // null, unassigned or below 1: empty

    static QString dateText(const Value& date);
    static Value parseDate(const QString& text);

    bool isCalendarVisible() const;
    void showCalendar();

protected:
    QString fieldText(const Field& field, bool editText) const override;
    void setFieldText(Field& field, const QString& text) override;
    int fieldMaxLength(const Field&) const override { return 0; }
    void checkText(const QString& text) const override { parseDate(text); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeCalendarDate();

    QCalendarWidget* m_calendar = nullptr;
};
