#include "shell/signin/connect_screen.h"

#include "core/nav/launch.h"
#include "core/session/prefs.h"
#include "core/session/session.h"

#include <QPointer>

ConnectScreenState::ConnectScreenState(QObject *parent) : QObject(parent)
{
    if (Session *session = Session::instance()) {
        const QStringList saved = session->addresses();
        if (!saved.isEmpty())
            m_address = saved.first();
        m_error = session->errorCode();
    }
}

void ConnectScreenState::setAddress(const QString &address)
{
    if (m_address == address)
        return;
    m_address = address;
    Q_EMIT addressChanged();
}

void ConnectScreenState::connect()
{
    if (m_busy || !Session::instance())
        return;
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    launch(attempt(m_address));
}

QCoro::Task<void> ConnectScreenState::attempt(QString typed)
{
    QPointer<ConnectScreenState> self(this);
    std::optional<QString> code;
    try {
        code = co_await Session::instance()->connect(typed);
    } catch (...) {
        // connect answers its failures as codes; anything else is a fault
        // that must not leave the form disabled.
        code = QStringLiteral("server_not_found");
    }
    if (!self)
        co_return;
    m_busy = false;
    m_error = code.value_or(QString());
    Q_EMIT changed();
}
