/*
 * Builds each exception's what() text once, at construction.
 */
#include "core/net/api_exception.h"

// toString() reads m_status and m_error, so m_what must stay declared after them.
ApiException::ApiException(int status, QString error)
    : m_status(status), m_error(std::move(error)), m_what(toString().toStdString())
{
}

QString ApiException::toString() const
{
    return QStringLiteral("ApiException(%1, %2)").arg(m_status).arg(m_error);
}

MalformedAnswer::MalformedAnswer(QString reason)
    : m_reason(std::move(reason)), m_what("malformed answer: " + m_reason.toStdString())
{
}

TransferFailed::TransferFailed(QString reason) : m_what("transfer failed: " + reason.toStdString())
{
}
