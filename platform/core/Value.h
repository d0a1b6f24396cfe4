#pragma once
// Value: the system's variant. Unassigned and Null are distinct; conversions follow the
// platform's rules (Null/Unassigned convert to 0, "" or False only where noted, otherwise raise).

#include "Currency.h"
#include "DateTime.h"
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>
#include <variant>

class Value;
using ValueList = QList<Value>;

enum class ValueType { Unassigned, Null, Bool, Int32, Int64, Double, Currency, DateTime, String, Array };

// The platform's variant type codes, reported by varType().
enum VarTypeCode : int {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varBoolean = 11,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varUInt64 = 21,
    varString = 256,
    varUString = 258,
    varArray = 0x2000
};

class Value {
public:
    Value() = default; // Unassigned
    Value(bool v) : m_type(ValueType::Bool), m_data(v) { }
    Value(int v) : m_type(ValueType::Int32), m_data(int64_t(v)) { }
    Value(unsigned v) : m_type(ValueType::Int64), m_data(int64_t(v)) { }
    Value(long v) : m_type(ValueType::Int64), m_data(int64_t(v)) { }
    Value(long long v) : m_type(ValueType::Int64), m_data(int64_t(v)) { } // qint64
    Value(double v) : m_type(ValueType::Double), m_data(v) { }
    Value(Currency v) : m_type(ValueType::Currency), m_data(v) { }
    Value(const QString& v) : m_type(ValueType::String), m_data(v) { }
    Value(QString&& v) : m_type(ValueType::String), m_data(std::move(v)) { }
    Value(const char* v) : Value(QString::fromUtf8(v)) { }
    Value(QLatin1String v) : Value(QString(v)) { }
    Value(const ValueList& v) : m_type(ValueType::Array), m_data(v) { }
    static Value null();
    static Value fromDateTime(TDateTime dt);

    ValueType type() const { return m_type; }
    int varType() const; // the platform's type code
    bool isNull() const { return m_type == ValueType::Null; }
    bool isUnassigned() const { return m_type == ValueType::Unassigned; }
    bool isEmptyOrNull() const { return isNull() || isUnassigned(); } // VarIsNull or VarIsEmpty
    bool isString() const { return m_type == ValueType::String; }
    bool isNumeric() const; // integer, float or currency
    bool isArray() const { return m_type == ValueType::Array; }

    // Conversions, as the platform converts variants. Strings are parsed with the global
    // FormatSettings ("True"/"False" in any case also read as -1/0); a text that does not
    // convert raises EVariantError ("Could not convert variant of type (UnicodeString) into
    // type (Double)"). Unassigned gives 0, False or "". Null raises EVariantError everywhere
    // except toString, which gives "". Doubles and currencies become integers rounded half
    // to even; True is -1.
    bool toBool() const;
    int toInt() const; // EIntOverflow outside 32 bits
    int64_t toInt64() const;
    double toDouble() const;
    Currency toCurrency() const;
    TDateTime toDateTime() const;
    QString toString() const; // Null and Unassigned give ""
    const ValueList& toList() const; // EVariantError when not an array
    // The text of a string value in place (nullptr for other kinds): for checks that must not
    // copy it.
    const QString* stringData() const
    {
        return m_type == ValueType::String ? std::get_if<QString>(&m_data) : nullptr;
    }

    // Equality as the platform compares variants: same kind of value and equal content;
    // numbers compare by value across integer/float/currency; strings case-sensitively.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    ValueType m_type = ValueType::Unassigned;
    std::variant<std::monostate, bool, int64_t, double, Currency, QString, ValueList> m_data;
};
