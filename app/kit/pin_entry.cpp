/*
 * Collects digits and runs an asynchronous check on them, one at a time. Keys and keypad meet in
 * add(), back() and submit(); a full entry or a permitted submit calls start(), which sets the
 * busy flag and launches check(). A check that ran ends in failed() or in accepted, with the
 * digits cleared and the entry free again.
 */
#include "kit/pin_entry.h"

#include "core/net/failure.h"
#include "core/nav/launch.h"

#include <QPointer>

PinEntry::PinEntry(QObject *parent) : QObject(parent) {}

void PinEntry::setMaxDigits(int digits)
{
    digits = std::max(1, digits);
    if (m_maxDigits == digits)
        return;
    m_maxDigits = digits;
    Q_EMIT settingsChanged();
}

void PinEntry::setSubmitFrom(int digits)
{
    digits = std::max(0, digits);
    if (m_submitFrom == digits)
        return;
    m_submitFrom = digits;
    Q_EMIT settingsChanged();
}

void PinEntry::add(int digit)
{
    if (m_busy || digit < 0 || digit > 9 || length() >= m_maxDigits)
        return;
    m_pin.append(QChar(u'0' + digit));
    m_error.clear();
    Q_EMIT changed();
    if (length() == m_maxDigits)
        start();
}

void PinEntry::back()
{
    // The digits of a running check stay as they are.
    if (m_busy || m_pin.isEmpty())
        return;
    m_pin.chop(1);
    Q_EMIT changed();
}

void PinEntry::submit()
{
    if (m_busy || m_submitFrom <= 0 || length() < m_submitFrom)
        return;
    start();
}

bool PinEntry::keyPressed(int key, const QString &text)
{
    // The key counts as taken even when add() ignores it, as during a check, so the digit does not
    // travel on.
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        add(text.at(0).unicode() - u'0');
        return true;
    }
    if (key == Qt::Key_Backspace) {
        if (m_pin.isEmpty())
            return false;
        back();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With submitFrom 4 and maxDigits 6, Enter is passed on at three digits and taken at four
        // or five; the sixth digit starts the check without it.
        if (m_submitFrom <= 0 || length() < m_submitFrom)
            return false;
        submit();
        return true;
    }
    return false;
}

void PinEntry::reset()
{
    if (m_pin.isEmpty() && m_error.isEmpty())
        return;
    m_pin.clear();
    m_error.clear();
    Q_EMIT changed();
}

void PinEntry::start()
{
    m_busy = true;
    Q_EMIT changed();
    launch(check(m_pin));
}

void PinEntry::failed(const QString &code)
{
    // Any failure leaves the entry ready for the next try, with a message.
    m_error = code;
    m_pin.clear();
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> PinEntry::check(QString pin)
{
    // The entry may be destroyed while the check is suspended; the guarded pointer tells before a
    // member is touched again.
    QPointer<PinEntry> self(this);
    if (!m_action) {
        m_busy = false;
        Q_EMIT changed();
        co_return;
    }
    // A copy in the coroutine keeps the function alive even if the entry goes or gets another
    // action meanwhile.
    const Action action = m_action;
    std::exception_ptr failure;
    try {
        co_await action(pin);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            failed(failureCode(failure));
        co_return;
    }
    if (!self)
        co_return;
    // The digits served their purpose: they are not kept.
    m_pin.clear();
    m_busy = false;
    Q_EMIT changed();
    Q_EMIT accepted();
}
