#pragma once
// The exception classes that the system raises and classifies. Every exception the
// program throws derives from Exception; EAbort is the silent one.

#include <QString>
#include <QByteArray>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message = {});
    ~Exception() override;
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;

    const QString& message() const noexcept { return m_message; }
    void setMessage(QString message);
    // The class name shown in exception reports ("EConvertError", ...).
    virtual QString className() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Declares a plain exception class that only names itself.
#define KV_DECLARE_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        QString className() const override { return QStringLiteral(#Name); }                                 \
    };

KV_DECLARE_EXCEPTION(EAbort, Exception) // cancels an action silently
KV_DECLARE_EXCEPTION(EConvertError, Exception) // a text or value that does not convert
KV_DECLARE_EXCEPTION(EIntOverflow, Exception) // integer arithmetic overflow
KV_DECLARE_EXCEPTION(ERangeError, Exception) // index or value out of range
KV_DECLARE_EXCEPTION(EVariantError, Exception) // a Value that cannot take the asked form
KV_DECLARE_EXCEPTION(EAbstractError, Exception) // a call of a method without a body
KV_DECLARE_EXCEPTION(EOverflow, Exception) // floating point overflow (e.g. into Currency)
KV_DECLARE_EXCEPTION(EZeroDivide, Exception) // division by zero

// A failed file operation; code is the errno value (0 when unknown).
class EInOutError : public Exception {
public:
    explicit EInOutError(QString message = {}, int code = 0);
    int errorCode() const noexcept { return m_code; }
    QString className() const override { return QStringLiteral("EInOutError"); }

private:
    int m_code;
};

// A failed assertion; the text names the unit and the line.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const QString& message, const QString& unit, int line);
    QString className() const override { return QStringLiteral("EAssertionFailed"); }
};

// Raises EAssertionFailed naming this source file and line when cond is false.
#define KV_ASSERT(cond, msg)                                                                                 \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            throw EAssertionFailed((msg), QStringLiteral(__FILE__), __LINE__);                               \
    } while (false)

// A base of the errors that refuse a value for what it is rather than for a fault: a number
// outside the range of its field, a word that is no Boolean. IsInputError counts every error
// derived from it as a typing mistake.
class InputRefusal {
public:
    virtual ~InputRefusal() = default;
};

// Whether an error is what a value typed by the user raises when its field refuses it (a text
// that is no number or date, a number outside the field's range): a typing mistake to tell
// the user about, not a program fault to report.
bool IsInputError(const std::exception_ptr& error);

// Throws EAbort (the platform's Abort).
[[noreturn]] void Abort();
