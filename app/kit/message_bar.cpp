/*
 * Holds the one message on show and the hosts that can draw it. show() refuses without a living
 * host; otherwise it stores the text and icon, raises the serial and starts the timer, whose
 * timeout calls dismiss(). Page notices and failures take the same path after errorText turns
 * their code into words.
 */
#include "kit/message_bar.h"

#include "core/nav/page_state.h"
#include "core/nav/qml_singleton.h"
#include "core/net/failure.h"
#include "kit/error_text.h"
#include "l10n/l.h"

MessageBar::MessageBar()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
    // A page's action that fails says so here.
    PageState::setNotice([this](const QString &code) { show(errorText(L::of(), code)); });
}

MessageBar &MessageBar::instance()
{
    static MessageBar bar;
    return bar;
}

MessageBar *MessageBar::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

bool MessageBar::hosted() const
{
    // Entries are guarded pointers that turn null when a host is destroyed, so a non-empty list
    // does not prove a host.
    for (const auto &host : m_hosts) {
        if (host)
            return true;
    }
    return false;
}

bool MessageBar::showFailure(std::exception_ptr failure)
{
    return show(errorText(L::of(), failureCode(failure)));
}

bool MessageBar::show(const QString &text, const QString &icon)
{
    return show(text, icon, m_duration);
}

bool MessageBar::show(const QString &text, const QString &icon, std::chrono::milliseconds duration)
{
    if (!hosted())
        return false;
    m_text = text;
    m_icon = icon;
    m_shown = true;
    ++m_serial;
    // Starting a running timer restarts it, so a new message gets its full time.
    m_timer.start(duration);
    Q_EMIT changed();
    return true;
}

void MessageBar::dismiss()
{
    m_timer.stop();
    if (!m_shown)
        return;
    // Text and icon are kept, so a host can still draw them while the bar leaves.
    m_shown = false;
    Q_EMIT changed();
}

void MessageBar::addHost(QObject *host)
{
    if (!host || m_hosts.contains(host))
        return;
    const bool was = hosted();
    m_hosts.append(host);
    QObject::connect(host, &QObject::destroyed, this, [this, host] { removeHost(host); });
    if (!was)
        Q_EMIT hostedChanged();
}

void MessageBar::removeHost(QObject *host)
{
    const bool was = hosted();
    m_hosts.removeIf([host](const QPointer<QObject> &entry) { return !entry || entry == host; });
    if (was && !hosted()) {
        dismiss();
        Q_EMIT hostedChanged();
    }
}
