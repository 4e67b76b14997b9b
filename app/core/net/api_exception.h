#pragma once

#include <QString>
#include <exception>
#include <string>

// A failed call to the server: the HTTP status (0 when no answer arrived)
// and a short snake_case code ("invalid_pin", "http_502", "network", "tls").
class ApiException : public std::exception
{
public:
    ApiException(int status, QString error);
    int status() const { return m_status; }
    const QString &error() const { return m_error; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_status;
    QString m_error;
    std::string m_what;
};

// An answer that does not have the shape its record needs, or an id that
// cannot go into a path. Never an ApiException: code that handles server
// errors lets it pass.
class MalformedAnswer : public std::exception
{
public:
    explicit MalformedAnswer(QString reason);
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_reason;
    std::string m_what;
};

// The connection broke while an answer's body was being read.
class TransferFailed : public std::exception
{
public:
    explicit TransferFailed(QString reason);
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};
