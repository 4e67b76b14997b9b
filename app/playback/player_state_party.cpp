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
    if (m_disposed || m_partyClient || m_linked || !stream() || m_creatingParty)
        return;
    launch(createParty());
}

QCoro::Task<void> PlayerScreenState::createParty()
{
    return runCreateParty(Self(this));
}

QCoro::Task<void> PlayerScreenState::runCreateParty(Self self)
{
    if (!alive(self) || self->m_partyClient || self->m_creatingParty)
        co_return;
    // The controls stay until they are next bumped.
    self->m_hideTimer.stop();
    self->m_creatingParty = true;
    const std::shared_ptr<Api> api = self->m_api;
    const QString itemId = self->m_itemId;
    const bool playing = self->m_playing;
    const double position = self->currentPosition();
    Attempt<QString> created = co_await attempt(PartyClient::create(api, itemId, playing, position));
    if (self)
        self->m_creatingParty = false;
    if (created.failure) {
        if (alive(self))
            MessageBar::instance().showFailure(created.failure);
        co_return;
    }
    const QString code = std::move(*created.value);
    if (!alive(self)) {
        // Nobody will ever join it: the party goes again at once.
        launch(discardParty(api, code));
        co_return;
    }
    self->attachParty(new PartyClient(api, code, self.data()));
    co_await self->showPartyShare();
}

QCoro::Task<void> PlayerScreenState::discardParty(std::shared_ptr<Api> api, QString code)
{
    // Whatever the server says, this page is done with it.
    const Attempt<void> removed = co_await attempt(PartyClient::remove(api, code));
    Q_UNUSED(removed);
}

void PlayerScreenState::shareParty()
{
    if (m_disposed || !m_partyClient)
        return;
    launch(showPartyShare());
}

QCoro::Task<void> PlayerScreenState::showPartyShare()
{
    return runShareParty(Self(this));
}

QCoro::Task<void> PlayerScreenState::runShareParty(Self self)
{
    if (!alive(self) || !self->m_partyClient)
        co_return;
    const std::shared_ptr<Api> api = self->m_api;
    const QString code = self->m_partyClient->code();
    const QString itemId = self->m_itemId;
    co_await PartyShareDialogState::show(api, code, itemId);
    if (alive(self))
        self->bumpControls();
}

// --- joining ----------------------------------------------------------------

void PlayerScreenState::attachParty(PartyClient *client)
{
    if (m_disposed || !client)
        return;
    cancelPartySubscription();
    m_partyClient = client;
    m_partySubscription << connect(client, &PartyClient::published, this, &PlayerScreenState::onParty);
    client->connect();
    Q_EMIT changed();
}

QCoro::Task<std::optional<double>> PlayerScreenState::joinParty(QString code)
{
    return runJoinParty(Self(this), std::move(code));
}

QCoro::Task<std::optional<double>> PlayerScreenState::runJoinParty(Self self, QString code)
{
    if (!alive(self))
        co_return std::nullopt;
    const std::shared_ptr<Api> api = self->m_api;
    // A failure: refused, not an object, a state without its item, or a
    // code that cannot stand in a path.
    Attempt<std::optional<PartyState>> fetched = co_await attempt(PartyClient::fetchState(api, code));
    if (!alive(self))
        co_return std::nullopt;
    if (fetched.failure) {
        MessageBar::instance().show(L::of().text(u"partyNotFound"_s));
        co_return std::nullopt;
    }
    const std::optional<PartyState> state = std::move(*fetched.value);
    auto *client = new PartyClient(api, code, self.data());
    if (state)
        client->setState(*state);
    self->attachParty(client);
    // Until the party's hello the local clock stands in for the server's;
    // a clock ahead of ours never starts before the beginning.
    const double position = client->expectedPosition();
    co_return std::isfinite(position) ? std::max(0.0, position) : 0.0;
}

// --- the party's events -----------------------------------------------------

void PlayerScreenState::onParty(const PartyEvent &event)
{
    if (m_disposed)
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
    if (m_disposed || !m_partyClient)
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
    if (m_disposed || !m_partyClient)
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
    if (m_disposed)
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
    return runLeaveParty(Self(this), end);
}

QCoro::Task<void> PlayerScreenState::runLeaveParty(Self self, bool end)
{
    if (!alive(self) || !self->m_partyClient)
        co_return;
    // The page plays on alone from here: a second press finds no party.
    QPointer<PartyClient> client = self->m_partyClient;
    self->cancelPartySubscription();
    self->m_partyClient = nullptr;
    self->m_partyPanelOpen = false;
    Q_EMIT self->changed();
    if (end)
        co_await client->end();
    else
        client->close();
    if (client)
        client->deleteLater();
}

void PlayerScreenState::togglePartyPanel()
{
    if (m_disposed)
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
