#pragma once
// One column of a data set: its definition (type, size, kind, captions, formats) and typed
// access to the value of the data set's active record. Reading a field reads the record
// under the cursor, the pending edit, or the record that a RecordScope points at.

#include "core/Currency.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/Value.h"
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class DataSet;

// The database layer's own failure (missing field, wrong state, value out of range...).
KV_DECLARE_EXCEPTION(EDatabaseError, Exception)

// A value its field cannot hold: a number outside the range of the field's type, a text that
// is no word of a Boolean field. Still the database layer's error, and a typing mistake when
// the user typed it (IsInputError).
class EFieldValueError : public EDatabaseError, public InputRefusal {
public:
    using EDatabaseError::EDatabaseError;
    QString className() const override { return QStringLiteral("EDatabaseError"); }
};

// Field data types in the platform's ordinal order: stored documents and the value
// encoding compare these ordinals ("a type beyond ftByte"), so the order must not change.
enum FieldType : int {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};

enum FieldKind : int { fkData, fkCalculated, fkLookup };

enum Alignment : int { taLeftJustify, taRightJustify, taCenter };

// Type groups.
bool IsStringFieldType(FieldType t); // ftString, ftFixedChar, ftWideString, ftFixedWideChar
bool IsMemoFieldType(FieldType t); // ftMemo, ftFmtMemo, ftWideMemo
bool IsIntegerFieldType(
    FieldType t); // ftSmallint, ftInteger, ftWord, ftByte, ftShortint, ftLongWord, ftAutoInc, ftLargeint
bool IsFloatFieldType(FieldType t); // ftFloat, ftSingle, ftExtended
bool IsCurrencyFieldType(FieldType t); // ftCurrency, ftBCD, ftFMTBcd (fixed point, four decimals)
bool IsDateTimeFieldType(FieldType t); // ftDate, ftTime, ftDateTime, ftTimeStamp
bool IsNumericFieldType(FieldType t); // integer, float or currency
QString FieldTypeName(FieldType t); // "ftString"...

// The definition of one field, used to build a data set's field list.
struct FieldDef {
    FieldDef() = default;
    FieldDef(QString name_, FieldType type_, int size_ = 0, FieldKind kind_ = fkData,
        QString displayLabel_ = {}, QString displayFormat_ = {})
        : name(std::move(name_)),
          type(type_),
          size(size_),
          kind(kind_),
          displayLabel(std::move(displayLabel_)),
          displayFormat(std::move(displayFormat_))
    {
    }
    // Chained setters for lists of definitions.
    FieldDef& withLabel(const QString& l)
    {
        displayLabel = l;
        return *this;
    }
    FieldDef& withFormat(const QString& f)
    {
        displayFormat = f;
        return *this;
    }
    FieldDef& withEditFormat(const QString& f)
    {
        editFormat = f;
        return *this;
    }
    FieldDef& hidden()
    {
        visible = false;
        return *this;
    }
    FieldDef& asReadOnly()
    {
        readOnly = true;
        return *this;
    }
    FieldDef& asRequired()
    {
        required = true;
        return *this;
    }
    // A lookup field: its value is the result field of the lookup data set's record whose
    // lookup key fields ("A;B") hold the values of this data set's key fields ("A;B").
    FieldDef& asLookup(
        DataSet* dataSet, const QString& keys, const QString& lookupKeys, const QString& result)
    {
        kind = fkLookup;
        lookupDataSet = dataSet;
        keyFields = keys;
        lookupKeyFields = lookupKeys;
        lookupResultField = result;
        return *this;
    }

    QString name;
    FieldType type = ftString;
    int size = 0; // characters of a string field; 0 for a string means 20
    FieldKind kind = fkData;
    QString displayLabel; // empty: the name
    QString displayFormat;
    QString editFormat;
    bool visible = true;
    bool readOnly = false;
    bool required = false;
    int displayWidth = 0; // characters; 0: from the size or type
    DataSet* lookupDataSet = nullptr; // a lookup field's list (see asLookup)
    QString keyFields;
    QString lookupKeyFields;
    QString lookupResultField;
};

class Field {
public:
    Field(DataSet* dataSet, const FieldDef& def, int index);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Definition.
    DataSet* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    bool isCalculated() const { return m_kind != fkData; }
    int size() const { return m_size; }
    int index() const { return m_index; } // position in the data set's field list
    QString displayLabel() const; // the label, or the name when no label is set
    void setDisplayLabel(const QString& label);
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    const QString& editFormat() const { return m_editFormat; }
    void setEditFormat(const QString& format) { m_editFormat = format; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment a);
    int displayWidth() const;
    void setDisplayWidth(int chars) { m_displayWidth = chars; }
    // Boolean texts "True;False" (the part before ";" for True).
    const QString& displayValues() const { return m_displayValues; }
    void setDisplayValues(const QString& values) { m_displayValues = values; }
    FieldDef definition() const;
    bool isNumeric() const { return IsNumericFieldType(m_type); }
    bool canModify() const;
    // The column the value comes from ("Table.Field" or a field name); informative only.
    const QString& origin() const { return m_origin; }
    void setOrigin(const QString& origin) { m_origin = origin; }
    // A lookup field's definition (FieldDef::asLookup); the lookup data set may be set later and
    // reads as nullptr once it is gone.
    bool isLookup() const { return m_kind == fkLookup; }
    DataSet* lookupDataSet() const;
    void setLookupDataSet(DataSet* dataSet);
    const QString& keyFields() const { return m_keyFields; }
    const QString& lookupKeyFields() const { return m_lookupKeyFields; }
    const QString& lookupResultField() const { return m_lookupResultField; }

    // Value of the active record. Null reads as 0, "" or False through the typed readers.
    bool isNull() const;
    Value value() const;
    Value asVariant() const { return value(); }
    QString asString() const;
    int asInteger() const;
    int64_t asLargeInt() const;
    double asFloat() const;
    Currency asCurrency() const;
    bool asBoolean() const;
    TDateTime asDateTime() const;

    // Writing needs the data set in edit or insert state (calculated fields also in the
    // calculation). Values are converted to the field's type; strings are cut to the size.
    void setValue(const Value& v);
    void setAsVariant(const Value& v) { setValue(v); }
    void setAsString(const QString& s); // "" clears a non-text field; "." or "," as decimal separator
    void setAsInteger(int v);
    void setAsLargeInt(int64_t v);
    void setAsFloat(double v);
    void setAsCurrency(Currency v);
    void setAsBoolean(bool v);
    void setAsDateTime(TDateTime v);
    void clear();

    // Texts: through onGetText when set, else the field's own text (edit format / display format).
    QString text() const;
    QString displayText() const;
    void setText(const QString& text); // through onSetText when set, else setAsString

    // The field's own texts, without the handlers (for use inside a handler).
    QString defaultText(bool display) const;

    // Converts a value to what this field stores (Null for empty input of non-text types).
    // Raises EConvertError / EDatabaseError when the value does not fit.
    Value convert(const Value& v) const;
    // Whether convert(v) would give v itself (a cheap check for bulk loads).
    bool holdsAsIs(const Value& v) const;

    // Events. Swappable at any time.
    std::function<void(Field& sender, QString& text, bool displayText)> onGetText;
    std::function<void(Field& sender, const QString& text)> onSetText;
    std::function<void(Field& sender)> onChange; // after a new value is stored
    std::function<void(Field& sender)> onValidate; // sees the new value; raising refuses it

private:
    friend class DataSet;
    void setIndex(int index) { m_index = index; }
    Value parseText(const QString& s) const;

    DataSet* m_dataSet;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    int m_index;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_origin;
    QString m_displayValues = QStringLiteral("True;False");
    bool m_visible;
    bool m_readOnly;
    bool m_required;
    Alignment m_alignment;
    int m_displayWidth;
    QPointer<DataSet> m_lookupDataSet;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
};
