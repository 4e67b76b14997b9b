// The player's part in a watch party: starting and sharing one, joining
// one when the page opens with a code, following the shared play state,
// the party's events, leaving or ending, the panel and the host-only note.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/engine/mpv_engine.h"
#include "playback/party/party_client.h"
#include "playback/party/party_reactions.h"
#include "playback/party/party_share_dialog_state.h"

#include <cmath>

using namespace Qt::StringLiterals;

PlayerScreenState::PartyTimings PlayerScreenState::partyTimings;

PartyReactions *PlayerScreenState::makeReactions(QObject *parent)
{
    return new PartyReactions(parent);
}

PartyClient *PlayerScreenState::partyClient() const
{
    return m_partyClient;
}

// --- the title row's buttons ------------------------------------------------

QStringList PlayerScreenState::socialButtons() const
{
    // A page of a linked server shares nothing; a page in a party shows
    // only its members.
    if (m_partyClient)
        return {u"members"_s};
    if (m_linked)
        return {};
    return {u"watchTogether"_s, u"cast"_s};
}

QString PlayerScreenState::membersLabel() const
{
    const int count = m_partyClient ? m_partyClient->memberCount() : 1;
    return L::of().text(u"partyWatching"_s).arg(count);
}

// --- starting and sharing ---------------------------------------------------

void PlayerScreenState::startParty()
{
    if (closed() || m_partyClient || m_linked || !stream() || m_creatingParty)
        return;
    launch(createParty());
}

QCoro::Task<void> PlayerScreenState::createParty()
{
    return runCreateParty(standing());
}

QCoro::Task<void> PlayerScreenState::runCreateParty(Guard page)
{
    if (!page || m_partyClient || m_creatingParty)
        co_return;
    // The controls stay until they are next bumped.
    m_hideTimer.stop();
    m_creatingParty = true;
    const std::shared_ptr<Api> api = m_api;
    const QString itemId = m_itemId;
    const bool playing = m_playing;
    const double position = currentPosition();
    Attempt<QString> created = co_await attempt(PartyClient::create(api, itemId, playing, position));
    if (page)
        m_creatingParty = false;
    if (created.failure) {
        if (page)
            MessageBar::instance().showFailure(created.failure);
        co_return;
    }
    const QString code = std::move(*created.value);
    if (!page) {
        // Nobody will ever join it: the party goes again at once.
        launch(discardParty(api, code));
        co_return;
    }
    attachParty(new PartyClient(api, code, this));
    co_await showPartyShare();
}

QCoro::Task<void> PlayerScreenState::discardParty(std::shared_ptr<Api> api, QString code)
{
    // Whatever the server says, this page is done with it.
    const Attempt<void> removed = co_await attempt(PartyClient::remove(api, code));
    Q_UNUSED(removed);
}

void PlayerScreenState::shareParty()
{
    if (closed() || !m_partyClient)
        return;
    launch(showPartyShare());
}

QCoro::Task<void> PlayerScreenState::showPartyShare()
{
    return runShareParty(standing());
}

QCoro::Task<void> PlayerScreenState::runShareParty(Guard page)
{
    if (!page || !m_partyClient)
        co_return;
    const std::shared_ptr<Api> api = m_api;
    const QString code = m_partyClient->code();
    const QString itemId = m_itemId;
    co_await PartyShareDialogState::show(api, code, itemId);
    if (page)
        bumpControls();
}

// --- joining ----------------------------------------------------------------

void PlayerScreenState::attachParty(PartyClient *client)
{
    if (closed() || !client)
        return;
    cancelPartySubscription();
    m_partyClient = client;
    m_partySubscription << connect(client, &PartyClient::published, this, &PlayerScreenState::onParty);
    client->connect();
    Q_EMIT changed();
}

QCoro::Task<std::optional<double>> PlayerScreenState::joinParty(QString code)
{
    return runJoinParty(standing(), std::move(code));
}

QCoro::Task<std::optional<double>> PlayerScreenState::runJoinParty(Guard page, QString code)
{
    if (!page)
        co_return std::nullopt;
    const std::shared_ptr<Api> api = m_api;
    // A failure: refused, not an object, a state without its item, or a
    // code that cannot stand in a path.
    Attempt<std::optional<PartyState>> fetched = co_await attempt(PartyClient::fetchState(api, code));
    if (!page)
        co_return std::nullopt;
    if (fetched.failure) {
        MessageBar::instance().show(L::of().text(u"partyNotFound"_s));
        co_return std::nullopt;
    }
    const std::optional<PartyState> state = std::move(*fetched.value);
    auto *client = new PartyClient(api, code, this);
    if (state)
        client->setState(*state);
    attachParty(client);
    // Until the party's hello the local clock stands in for the server's;
    // a clock ahead of ours never starts before the beginning.
    const double position = client->expectedPosition();
    co_return std::isfinite(position) ? std::max(0.0, position) : 0.0;
}

// --- the party's events -----------------------------------------------------

void PlayerScreenState::onParty(const PartyEvent &event)
{
    if (closed())
        return;
    switch (event.kind) {
    case PartyEvent::Kind::Ended: {
        cancelPartySubscription();
        PartyClient *client = m_partyClient;
        m_partyClient = nullptr;
        m_partyPanelOpen = false;
        if (client)
            client->deleteLater();
        Q_EMIT changed();
        MessageBar::instance().show(L::of().text(u"partyEnded"_s));
        break;
    }
    case PartyEvent::Kind::SlowDown:
        MessageBar::instance().show(L::of().text(u"partySlowDown"_s));
        break;
    case PartyEvent::Kind::Settings:
    case PartyEvent::Kind::Members:
        Q_EMIT changed();
        break;
    case PartyEvent::Kind::React: {
        const int id = m_reactions->add(event.emoji, event.name);
        QTimer::singleShot(partyTimings.reactionLife, m_reactions, [reactions = m_reactions, id] {
            reactions->remove(id);
        });
        break;
    }
    case PartyEvent::Kind::Chat:
        if (!m_partyPanelOpen)
            ++m_unreadChat;
        Q_EMIT changed();
        break;
    case PartyEvent::Kind::State:
        followParty(event.state);
        break;
    }
}

void PlayerScreenState::followParty(const PartyState &state)
{
    if (closed() || !m_partyClient)
        return;
    if (!state.itemId.isEmpty() && state.itemId != m_itemId) {
        replaceWith(state.itemId, 0);
        return;
    }
    if (m_starting || !stream())
        return;
    const double expected = m_partyClient->expectedPosition();
    // Positions count in whole milliseconds: 2.5 s apart is in step.
    const qint64 apart = std::llabs(std::llround((expected - currentPosition()) * 1000));
    if (apart > std::llround(partyTimings.drift * 1000))
        launch(seekTo(expected, true));
    if (state.playing != m_playing)
        launch(quietly(state.playing ? engine()->play() : engine()->pause()));
}

// --- the transport's share ----------------------------------------------------

bool PlayerScreenState::partyLetsPlay(bool playing)
{
    if (!m_partyClient)
        return true;
    if (!m_partyClient->mayControl()) {
        hostOnlyNote();
        return false;
    }
    m_partyClient->sendState(playing, currentPosition());
    return true;
}

bool PlayerScreenState::partyLetsSeek(double target)
{
    if (!m_partyClient)
        return true;
    if (!m_partyClient->mayControl()) {
        if (m_pendingPosition) {
            m_pendingPosition.reset();
            Q_EMIT changed();
            Q_EMIT positionChanged();
        }
        hostOnlyNote();
        return false;
    }
    m_partyClient->sendState(m_playing, target);
    return true;
}

bool PlayerScreenState::partyPaused() const
{
    return m_partyClient && m_partyClient->state() && !m_partyClient->state()->playing;
}

bool PlayerScreenState::partyTakesNext(const QString &itemId, bool byUser)
{
    if (closed() || !m_partyClient)
        return false;
    if (!m_partyClient->mayControl()) {
        // Moving on alone, the party's state would bring the page back to
        // this item: the host's state decides.
        if (byUser)
            hostOnlyNote();
        return true;
    }
    if (itemId.isEmpty())
        return false;
    m_partyClient->sendState(true, 0, itemId);
    replaceWith(itemId, 0);
    return true;
}

void PlayerScreenState::hostOnlyNote()
{
    if (closed())
        return;
    MessageBar::instance().show(L::of().text(u"partyHostOnlyNote"_s), QString(), partyTimings.hostOnlyNote);
}

// --- leaving, the panel, closing ------------------------------------------------

void PlayerScreenState::leaveWatchParty()
{
    launch(leaveParty(false));
}

void PlayerScreenState::endWatchParty()
{
    launch(leaveParty(true));
}

QCoro::Task<void> PlayerScreenState::leaveParty(bool end)
{
    return runLeaveParty(standing(), end);
}

QCoro::Task<void> PlayerScreenState::runLeaveParty(Guard page, bool end)
{
    if (!page || !m_partyClient)
        co_return;
    // The page plays on alone from here: a second press finds no party.
    QPointer<PartyClient> client = m_partyClient;
    cancelPartySubscription();
    m_partyClient = nullptr;
    m_partyPanelOpen = false;
    Q_EMIT changed();
    if (end)
        co_await client->end();
    else
        client->close();
    if (client)
        client->deleteLater();
}

void PlayerScreenState::togglePartyPanel()
{
    if (closed())
        return;
    m_partyPanelOpen = !m_partyPanelOpen && m_partyClient;
    if (m_partyPanelOpen)
        m_unreadChat = 0;
    Q_EMIT changed();
    if (m_partyPanelOpen) {
        // The controls stay while the panel is open.
        m_hideTimer.stop();
        return;
    }
    Q_EMIT focusRequested(u"player"_s);
    bumpControls();
}

void PlayerScreenState::cancelPartySubscription()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_partySubscription))
        disconnect(connection);
    m_partySubscription.clear();
}

void PlayerScreenState::closeParty()
{
    cancelPartySubscription();
    // The party's records (its chat above all) go with the page, not with
    // the page's item, which the view may keep a while longer.
    PartyClient *client = m_partyClient;
    m_partyClient = nullptr;
    m_partyPanelOpen = false;
    if (client) {
        client->close();
        client->deleteLater();
    }
    m_reactions->clear();
}
