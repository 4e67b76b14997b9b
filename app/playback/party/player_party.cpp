// The player's part in a watch party: starting and sharing one, joining
// one when the page opens with a code, following the shared play state,
// the party's events, leaving or ending, the panel and the host-only note.
#include "playback/party/player_party.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/party/party_client.h"
#include "playback/party/party_reactions.h"
#include "playback/party/party_share_dialog_state.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"

#include <QTimer>
#include <cmath>

using namespace Qt::StringLiterals;

PlayerParty::Timings PlayerParty::timings;

PlayerParty::PlayerParty(PlayerScreenState &page)
    : QObject(&page), m_page(page), m_reactions(new PartyReactions(this))
{
    // The buttons follow the page's stream and scope.
    connect(&page, &PlayerScreenState::changed, this, &PlayerParty::changed);
}

QString PlayerParty::code() const
{
    return m_client ? m_client->code() : QString();
}

PartyClient *PlayerParty::client() const
{
    return m_client;
}

// --- the title row's buttons ------------------------------------------------

QStringList PlayerParty::socialButtons() const
{
    // A page of a linked server shares nothing; a page in a party shows
    // only its members.
    if (m_client)
        return {u"members"_s};
    if (m_page.m_linked)
        return {};
    return {u"watchTogether"_s, u"cast"_s};
}

QString PlayerParty::membersLabel() const
{
    const int count = m_client ? m_client->memberCount() : 1;
    return L::of().text(u"partyWatching"_s).arg(count);
}

// --- starting and sharing ---------------------------------------------------

void PlayerParty::start()
{
    if (m_page.closed() || m_client || m_page.m_linked || !m_page.stream() || m_creating)
        return;
    launch(create());
}

QCoro::Task<void> PlayerParty::create()
{
    return runCreate(m_page.standing());
}

QCoro::Task<void> PlayerParty::runCreate(Guard page)
{
    if (!page || m_client || m_creating)
        co_return;
    // The controls stay until they are next bumped.
    m_page.m_hideTimer.stop();
    m_creating = true;
    const std::shared_ptr<Api> api = m_page.m_api;
    const QString itemId = m_page.m_itemId;
    const bool playing = m_page.m_playing;
    const double position = m_page.currentPosition();
    Attempt<QString> created = co_await attempt(PartyClient::create(api, itemId, playing, position));
    if (page)
        m_creating = false;
    if (created.failure) {
        if (page)
            MessageBar::instance().showFailure(created.failure);
        co_return;
    }
    const QString code = std::move(*created.value);
    if (!page) {
        // Nobody will ever join it: the party goes again at once.
        launch(discard(api, code));
        co_return;
    }
    attach(new PartyClient(api, code, this));
    co_await showShare();
}

QCoro::Task<void> PlayerParty::discard(std::shared_ptr<Api> api, QString code)
{
    // Whatever the server says, this page is done with it.
    const Attempt<void> removed = co_await attempt(PartyClient::remove(api, code));
    Q_UNUSED(removed);
}

void PlayerParty::share()
{
    if (m_page.closed() || !m_client)
        return;
    launch(showShare());
}

QCoro::Task<void> PlayerParty::showShare()
{
    return runShare(m_page.standing());
}

QCoro::Task<void> PlayerParty::runShare(Guard page)
{
    if (!page || !m_client)
        co_return;
    const std::shared_ptr<Api> api = m_page.m_api;
    const QString code = m_client->code();
    const QString itemId = m_page.m_itemId;
    co_await PartyShareDialogState::show(api, code, itemId);
    if (page)
        m_page.bumpControls();
}

// --- joining ----------------------------------------------------------------

void PlayerParty::attach(PartyClient *client)
{
    if (m_page.closed() || !client)
        return;
    cancelSubscription();
    m_client = client;
    m_subscription << connect(client, &PartyClient::published, this, &PlayerParty::onEvent);
    client->connect();
    Q_EMIT m_page.changed();
}

QCoro::Task<std::optional<double>> PlayerParty::join(QString code)
{
    return runJoin(m_page.standing(), std::move(code));
}

QCoro::Task<std::optional<double>> PlayerParty::runJoin(Guard page, QString code)
{
    if (!page)
        co_return std::nullopt;
    const std::shared_ptr<Api> api = m_page.m_api;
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
    attach(client);
    // Until the party's hello the local clock stands in for the server's;
    // a clock ahead of ours never starts before the beginning.
    const double position = client->expectedPosition();
    co_return std::isfinite(position) ? std::max(0.0, position) : 0.0;
}

// --- the party's events -----------------------------------------------------

void PlayerParty::onEvent(const PartyEvent &event)
{
    if (m_page.closed())
        return;
    switch (event.kind) {
    case PartyEvent::Kind::Ended: {
        cancelSubscription();
        PartyClient *client = m_client;
        m_client = nullptr;
        m_panelOpen = false;
        if (client)
            client->deleteLater();
        Q_EMIT m_page.changed();
        MessageBar::instance().show(L::of().text(u"partyEnded"_s));
        break;
    }
    case PartyEvent::Kind::SlowDown:
        MessageBar::instance().show(L::of().text(u"partySlowDown"_s));
        break;
    case PartyEvent::Kind::Settings:
    case PartyEvent::Kind::Members:
        Q_EMIT m_page.changed();
        break;
    case PartyEvent::Kind::React: {
        const int id = m_reactions->add(event.emoji, event.name);
        QTimer::singleShot(timings.reactionLife, m_reactions, [reactions = m_reactions, id] {
            reactions->remove(id);
        });
        break;
    }
    case PartyEvent::Kind::Chat:
        if (!m_panelOpen)
            ++m_unreadChat;
        Q_EMIT m_page.changed();
        break;
    case PartyEvent::Kind::State:
        follow(event.state);
        break;
    }
}

void PlayerParty::follow(const PartyState &state)
{
    if (m_page.closed() || !m_client)
        return;
    if (!state.itemId.isEmpty() && state.itemId != m_page.m_itemId) {
        m_page.replaceWith(state.itemId, 0);
        return;
    }
    if (m_page.m_starting || !m_page.stream())
        return;
    const double expected = m_client->expectedPosition();
    // Positions count in whole milliseconds: 2.5 s apart is in step.
    const qint64 apart = std::llabs(std::llround((expected - m_page.currentPosition()) * 1000));
    if (apart > std::llround(timings.drift * 1000))
        launch(m_page.m_transport->seekTo(expected, true));
    if (state.playing != m_page.m_playing)
        launch(PlayerScreenState::quietly(state.playing ? m_page.engine()->play() : m_page.engine()->pause()));
}

// --- the transport's share ----------------------------------------------------

bool PlayerParty::letsPlay(bool playing)
{
    if (!m_client)
        return true;
    if (!m_client->mayControl()) {
        hostOnlyNote();
        return false;
    }
    m_client->sendState(playing, m_page.currentPosition());
    return true;
}

bool PlayerParty::letsSeek(double target)
{
    if (!m_client)
        return true;
    if (!m_client->mayControl()) {
        if (m_page.m_pendingPosition) {
            m_page.m_pendingPosition.reset();
            Q_EMIT m_page.changed();
            Q_EMIT m_page.positionChanged();
        }
        hostOnlyNote();
        return false;
    }
    m_client->sendState(m_page.m_playing, target);
    return true;
}

bool PlayerParty::paused() const
{
    return m_client && m_client->state() && !m_client->state()->playing;
}

bool PlayerParty::takesNext(const QString &itemId, bool byUser)
{
    if (m_page.closed() || !m_client)
        return false;
    if (!m_client->mayControl()) {
        // Moving on alone, the party's state would bring the page back to
        // this item: the host's state decides.
        if (byUser)
            hostOnlyNote();
        return true;
    }
    if (itemId.isEmpty())
        return false;
    m_client->sendState(true, 0, itemId);
    m_page.replaceWith(itemId, 0);
    return true;
}

void PlayerParty::hostOnlyNote()
{
    if (m_page.closed())
        return;
    MessageBar::instance().show(L::of().text(u"partyHostOnlyNote"_s), QString(), timings.hostOnlyNote);
}

// --- leaving, the panel, closing ------------------------------------------------

void PlayerParty::leaveParty()
{
    launch(leave(false));
}

void PlayerParty::endParty()
{
    launch(leave(true));
}

QCoro::Task<void> PlayerParty::leave(bool end)
{
    return runLeave(m_page.standing(), end);
}

QCoro::Task<void> PlayerParty::runLeave(Guard page, bool end)
{
    if (!page || !m_client)
        co_return;
    // The page plays on alone from here: a second press finds no party.
    QPointer<PartyClient> client = m_client;
    cancelSubscription();
    m_client = nullptr;
    m_panelOpen = false;
    Q_EMIT m_page.changed();
    if (end)
        co_await client->end();
    else
        client->close();
    if (client)
        client->deleteLater();
}

void PlayerParty::togglePanel()
{
    if (m_page.closed())
        return;
    m_panelOpen = !m_panelOpen && m_client;
    if (m_panelOpen)
        m_unreadChat = 0;
    Q_EMIT m_page.changed();
    if (m_panelOpen) {
        // The controls stay while the panel is open.
        m_page.m_hideTimer.stop();
        return;
    }
    Q_EMIT m_page.focusRequested(u"player"_s);
    m_page.bumpControls();
}

void PlayerParty::cancelSubscription()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_subscription))
        disconnect(connection);
    m_subscription.clear();
}

void PlayerParty::close()
{
    cancelSubscription();
    // The party's records (its chat above all) go with the page, not with
    // the page's item, which the view may keep a while longer.
    PartyClient *client = m_client;
    m_client = nullptr;
    m_panelOpen = false;
    if (client) {
        client->close();
        client->deleteLater();
    }
    m_reactions->clear();
}
