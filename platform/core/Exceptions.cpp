/*
 * Keeps each exception's text twice, as a QString and as UTF-8, so that what() can hand out a
 * pointer without converting; the constructor and setMessage renew both together.
 */
#include "Exceptions.h"

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::setMessage(QString message)
{
    m_message = std::move(message);
    m_utf8 = m_message.toUtf8();
}

EInOutError::EInOutError(QString message, int code) : Exception(std::move(message)), m_code(code)
{
}

EAssertionFailed::EAssertionFailed(const QString& message, const QString& unit, int line)
    : Exception(QStringLiteral("%1 (%2, line %3)").arg(message, unit).arg(line))
{
}

bool IsInputError(const std::exception_ptr& error)
{
    if (!error)
        return false;
    // Rethrowing lets the handlers match derived classes too; InputRefusal needs its own handler
    // because it doesn't derive from Exception.
    try {
        std::rethrow_exception(error);
    } catch (const EConvertError&) {
        return true;
    } catch (const ERangeError&) {
        return true;
    } catch (const EOverflow&) {
        return true;
    } catch (const EIntOverflow&) {
        return true;
    } catch (const InputRefusal&) {
        return true;
    } catch (...) {
        return false;
    }
}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}
