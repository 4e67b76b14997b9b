/*
 * Feeds the party panel straight from the client it points to, keeping no copy of the party's
 * data. The getters build their lists afresh at each read and give empty or false values without a
 * party. setParty() wires the client's signals to this object's, so the view knows when to read
 * again. Chat, reactions and the host switch go the other way, to the client, and are dropped when
 * there is none.
 */
#include "playback/party/party_panel_state.h"

#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "l10n/l.h"
#include "playback/party/party_client.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> switchHostOnly(QPointer<PartyClient> party, bool hostOnly)
{
    // On a failure the switch stands where the server's setting stands.
    const Attempt<void> done = co_await attempt(party->setHostOnly(hostOnly));
    Q_UNUSED(done);
}

} // namespace

PartyPanelState::PartyPanelState(QObject *parent) : QObject(parent)
{
}

void PartyPanelState::setParty(PartyClient *party)
{
    if (m_party == party)
        return;
    // Without this, the former party would go on triggering this panel's signals after the switch.
    if (m_party)
        m_party->disconnect(this);
    m_party = party;
    if (party) {
        QObject::connect(party, &PartyClient::changed, this, &PartyPanelState::changed);
        QObject::connect(party, &PartyClient::published, this, [this] {
            Q_EMIT changed();
            Q_EMIT updated();
        });
    }
    // Two signals are needed: party and code notify through partyChanged, the other varying
    // properties through changed.
    Q_EMIT partyChanged();
    Q_EMIT changed();
}

QString PartyPanelState::code() const
{
    return m_party ? m_party->code() : QString();
}

QVariantList PartyPanelState::members() const
{
    QVariantList list;
    if (!m_party)
        return list;
    const QString hostTag = u" · "_s + L::of().text(u"partyHost"_s);
    for (const PartyMember &member : m_party->members())
        list.append(QVariantMap{{u"label"_s, member.host ? member.name + hostTag : member.name}, {u"host"_s, member.host}});
    return list;
}

QVariantList PartyPanelState::chat() const
{
    QVariantList list;
    if (!m_party)
        return list;
    // While the client has no profile id of its own, no line counts as mine, not even one whose
    // sender id is empty.
    const std::optional<QString> you = m_party->you();
    for (const PartyChat &line : m_party->chat())
        list.append(QVariantMap{{u"name"_s, line.name}, {u"text"_s, line.text}, {u"mine"_s, you && line.profileId == *you}});
    return list;
}

bool PartyPanelState::isHost() const
{
    return m_party && m_party->isHost();
}

bool PartyPanelState::hostOnly() const
{
    return m_party && m_party->hostOnly();
}

QStringList PartyPanelState::reactions() const
{
    return partyReactions();
}

int PartyPanelState::maxChat() const
{
    return PartyClient::chatLength;
}

void PartyPanelState::send(const QString &text)
{
    if (m_party)
        m_party->sendChat(text);
}

void PartyPanelState::react(const QString &emoji)
{
    if (m_party)
        m_party->react(emoji);
}

void PartyPanelState::setHostOnly(bool hostOnly)
{
    // A guest's call ends here without a request.
    if (m_party && m_party->isHost())
        launch(switchHostOnly(m_party, hostOnly));
}
