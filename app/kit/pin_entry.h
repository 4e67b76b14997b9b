#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The typing side of a PIN: digits from an on-screen keypad or from the
// keyboard, a check that runs once enough digits are there, and the error
// code of the last refused check. One model serves the profile PIN dialog
// (4 digits, checked at the fourth) and the library PIN pad (4 to 6
// digits, checked at the sixth or with Enter).
//
// While a check runs further digits are ignored. A failed check clears the
// digits and keeps its error code (failureCode: the server's code of a
// refused PIN, "network" for a broken transfer, ...) until the next digit.
class PinEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pin READ pin NOTIFY changed)
    Q_PROPERTY(int length READ length NOTIFY changed)
    // The code of the last refused check; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The most digits; the check runs as soon as they are all there.
    Q_PROPERTY(int maxDigits READ maxDigits WRITE setMaxDigits NOTIFY settingsChanged)
    // How many digits Enter and submit() need; 0: only the last digit
    // submits.
    Q_PROPERTY(int submitFrom READ submitFrom WRITE setSubmitFrom NOTIFY settingsChanged)
    // How many dots to show: the typed digits, at least 4.
    Q_PROPERTY(int dots READ dots NOTIFY changed)

public:
    // The check: completes on success, throws ApiException when refused.
    using Action = std::function<QCoro::Task<void>(QString pin)>;

    explicit PinEntry(QObject *parent = nullptr);

    QString pin() const { return m_pin; }
    int length() const { return int(m_pin.size()); }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    int maxDigits() const { return m_maxDigits; }
    void setMaxDigits(int digits);
    int submitFrom() const { return m_submitFrom; }
    void setSubmitFrom(int digits);
    int dots() const { return std::max(4, length()); }

    void setAction(Action action) { m_action = std::move(action); }

    // A digit 0 to 9: appended and the error cleared, unless a check runs
    // or every digit is there; the last digit starts the check.
    Q_INVOKABLE void add(int digit);
    // Removes the last digit, if any; the error stays.
    Q_INVOKABLE void back();
    // Starts the check when submitFrom is set and enough digits are there.
    Q_INVOKABLE void submit();
    // A key-down event: a key whose text is one digit adds it; Backspace
    // with a digit removes one; Enter (either) submits when submit() may.
    // True when the key was taken; every other key is left to the rest of
    // the application.
    Q_INVOKABLE bool keyPressed(int key, const QString &text);
    // Starts again: no digits, no error.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();
    void settingsChanged();
    // The check succeeded.
    void accepted();

private:
    void start();
    QCoro::Task<void> check(QString pin);
    void failed(const QString &code);

    QString m_pin;
    QString m_error;
    bool m_busy = false;
    int m_maxDigits = 4;
    int m_submitFrom = 0;
    Action m_action;
};
