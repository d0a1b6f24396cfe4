#pragma once
// Data-aware number edit. Typing "." or "," gives the user's decimal separator, blanks are
// ignored, other letters are refused. Without the focus the value shows in the display format
// (the edit's own, else the field's). An empty text writes null. With a range (minValue and
// maxValue not both 0) a value outside it is refused on leaving.

#include "gui/DbLineEdit.h"

#include "core/Value.h"

class DbNumberEdit : public DbLineEdit {
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);
    ~DbNumberEdit() override;

    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    void setRange(double minValue, double maxValue);

    // The value of the text: null when empty; EConvertError when it is no number,
    // ERangeError outside the range.
    Value value() const;
    void setValue(const Value& value); // null: empty

    // The text with blanks dropped and "." or "," turned into the user's decimal separator.
    static QString normalizedText(const QString& text);

protected:
    QString fieldText(const Field& field, bool editText) const override;
    void setFieldText(Field& field, const QString& text) override;
    int fieldMaxLength(const Field&) const override { return 0; }
    void checkText(const QString& text) const override { parse(text); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The number of a text (null when empty), range checked.
    Value parse(const QString& text) const;

    QString m_displayFormat;
    double m_min = 0;
    double m_max = 0;
};
