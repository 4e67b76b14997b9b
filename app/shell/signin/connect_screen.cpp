#include "shell/signin/connect_screen.h"

#include "core/session/prefs.h"
#include "core/session/session.h"

ConnectScreenState::ConnectScreenState(QObject *parent) : PageState(parent)
{
    if (Session *session = this->session()) {
        const QStringList saved = session->addresses();
        if (!saved.isEmpty())
            m_address = saved.first();
        setError(session->errorCode());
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
    Session *session = this->session();
    if (busy() || !session)
        return;
    // connect answers its failures as codes; anything it throws is a fault
    // that must not leave the form disabled.
    load<std::optional<QString>>(
        session->connect(m_address),
        [this](std::optional<QString> code) { setError(code.value_or(QString())); },
        [this](const QString &) { setError(QStringLiteral("server_not_found")); });
}
