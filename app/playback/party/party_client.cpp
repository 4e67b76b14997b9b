/*
 * Keeps one member in step with a watch party through HTTP calls and a WebSocket. connect() opens
 * the socket, onMessage() parses its text, and handle() updates the fields and queues events,
 * which flush() sends out in a later turn of the event loop. lost() drops a broken socket and arms
 * the retry timer, which calls connect() again until m_closed is set. Play states are kept in
 * server time by way of m_clockOffset, so expectedPosition() can carry a playing position forward.
 */
#include "playback/party/party_client.h"

#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "core/session/clock.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

std::chrono::milliseconds PartyClient::pingInterval{15000};
std::chrono::milliseconds PartyClient::retryUnit{1000};
qint64 PartyClient::maxMessageBytes = 4 * 1024 * 1024;

namespace {

QString partyPath(const QString &code)
{
    return u"/api/parties/"_s + Api::segment(code);
}

PartyEvent eventOf(PartyEvent::Kind kind, const PartyState &state = PartyState())
{
    PartyEvent event;
    event.kind = kind;
    event.state = state;
    return event;
}

QByteArray encode(const JsonBody &body)
{
    return QByteArray::fromStdString(body.dump());
}

} // namespace

PartyClient::PartyClient(std::shared_ptr<Api> api, QString code, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_code(std::move(code))
{
    m_pingTimer.setSingleShot(false);
    // The timer may run before the handshake is done or after a failure, as send() drops what it
    // cannot deliver.
    QObject::connect(&m_pingTimer, &QTimer::timeout, this, [this] { send(encode(JsonBody{{"type", "ping"}})); });
    m_retryTimer.setSingleShot(true);
    QObject::connect(&m_retryTimer, &QTimer::timeout, this, &PartyClient::connect);
}

PartyClient::~PartyClient()
{
    // Unlike close(), this queues no end of events: that needs a later turn of the event loop,
    // which this object will not see.
    m_closed = true;
    dropSocket();
}

// --- Server calls -----------------------------------------------------------

QCoro::Task<QString> PartyClient::create(std::shared_ptr<Api> api, QString itemId, bool playing, double position)
{
    JsonBody body = JsonBody::object();
    body["itemId"] = itemId.toStdString();
    // JSON has no NaN or infinity, so such a position goes out as 0.
    body["position"] = std::isfinite(position) ? position : 0.0;
    body["hostOnly"] = false;
    body["playing"] = playing;
    const auto answer = co_await api->post(u"/api/parties"_s, std::move(body));
    // A missing answer is read as JSON null, so it fails in the reader like an answer without a
    // code.
    co_return JsonReader(answer.value_or(QJsonValue()), u"party"_s).requiredText(u"code"_s, JsonReader::Length::Whole);
}

QCoro::Task<std::optional<QString>> PartyClient::lookup(std::shared_ptr<Api> api, QString code)
{
    // Any failure names no party: a refusal, a code that cannot stand in a
    // path, a transfer that broke off or stalled (the request's own limits).
    const Attempt<Api::Answer> got = co_await attempt(getParty(std::move(api), code.toUpper()));
    if (got.failure)
        co_return std::nullopt;
    const Api::Answer &answer = *got.value;
    if (!answer || !answer->isObject())
        co_return std::nullopt;
    const QJsonObject object = answer->toObject();
    const QJsonValue itemId = object.value(u"itemId"_s);
    // Only the JSON value true counts: a missing "canSee", a 1 or the text "true" all give no
    // item.
    if (object.value(u"canSee"_s) != QJsonValue(true) || !itemId.isString() || itemId.toString().isEmpty())
        co_return std::nullopt;
    co_return itemId.toString();
}

// A coroutine of its own, so that an exception from partyPath() is kept in the task and reaches
// attempt() when awaited, instead of leaving lookup() directly.
QCoro::Task<Api::Answer> PartyClient::getParty(std::shared_ptr<Api> api, QString code)
{
    co_return co_await api->get(partyPath(code));
}

QCoro::Task<std::optional<PartyState>> PartyClient::fetchState(std::shared_ptr<Api> api, QString code)
{
    const auto answer = co_await api->get(partyPath(code));
    const JsonReader reader(answer.value_or(QJsonValue()), u"party"_s);
    const auto state = reader.objectAt(u"state"_s);
    if (!state)
        co_return std::nullopt;
    co_return PartyState::fromJson(*state);
}

QCoro::Task<int> PartyClient::invite(std::shared_ptr<Api> api, QString code, QStringList profileIds)
{
    JsonBody ids = JsonBody::array();
    for (const QString &id : profileIds)
        ids.push_back(id.toStdString());
    JsonBody body = JsonBody::object();
    body["profileIds"] = std::move(ids);
    const auto answer = co_await api->post(partyPath(code) + u"/invite"_s, std::move(body));
    // Without a count from the server, every id given counts as invited: three ids give 3.
    if (!answer)
        co_return int(profileIds.size());
    const auto sent = JsonReader(*answer, u"invitation"_s).int32(u"sent"_s);
    co_return sent.value_or(int(profileIds.size()));
}

QCoro::Task<QList<PartyInvitee>> PartyClient::invitees(std::shared_ptr<Api> api, QString code)
{
    const auto answer = co_await api->get(partyPath(code) + u"/invitees"_s);
    if (!answer || !answer->isArray())
        throw MalformedAnswer(u"the invitees are not a list"_s);
    QList<PartyInvitee> result;
    for (const QJsonValue &entry : answer->toArray()) {
        if (!entry.isObject())
            throw MalformedAnswer(u"an invitee is not an object"_s);
        // A profile without an id cannot be invited: it is left out, the
        // others stay.
        const std::optional<QString> id = JsonReader::textForm(entry.toObject().value(u"id"_s));
        if (!id || id->isEmpty())
            continue;
        result.append(PartyInvitee::fromJson(entry.toObject()));
    }
    co_return result;
}

QUrl PartyClient::socketAddress(const Api &api, const QString &code)
{
    QUrl address(api.baseUrl());
    address.setScheme(address.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    // The encoded form of both parts is joined, so the escapes in the code survive; setPath()
    // below must then parse them, not take "%" as plain text.
    QString path = address.path(QUrl::FullyEncoded) + partyPath(code) + u"/ws"_s;
    // A base path that ends in a slash would double it: "/app/" plus "/api/parties/AB12/ws"
    // becomes "/app/api/parties/AB12/ws".
    while (path.contains(u"//"_s))
        path.replace(u"//"_s, u"/"_s);
    address.setPath(path, QUrl::TolerantMode);
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

// --- The socket -------------------------------------------------------------

void PartyClient::connect()
{
    if (m_closed)
        return;
    // A retry still pending from an earlier loss would otherwise fire later and replace the socket
    // opened here.
    m_retryTimer.stop();
    dropSocket();
    // A code that cannot stand in a path has no socket to wait for.
    const std::optional<QUrl> address = unlessMalformed([this] { return socketAddress(*m_api, m_code); });
    if (!address)
        return;
    QNetworkRequest request(*address);
    // Asked for at each connection, so a reconnection carries the headers the Api gives at that
    // time.
    for (const auto &[name, value] : m_api->authHeaders())
        request.setRawHeader(name, value);

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    // Binary frames are not part of the protocol: only text is listened to.
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &PartyClient::onMessage);
    // Both handlers capture their own socket, so lost() can tell a late signal of a replaced
    // socket from one of the current socket.
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { lost(socket); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] { lost(socket); });
    // Must be set before open(): lost() ignores any socket that is not m_channel, so an early
    // failure would start no retry.
    m_channel = socket;
    socket->open(request);

    m_pingTimer.start(pingInterval);
}

// Gives up the current socket without counting it as lost, and does nothing but stop the pings
// when there is none. connect(), lost(), close() and the destructor all rely on it, so it must
// stay callable at any time.
void PartyClient::dropSocket()
{
    m_pingTimer.stop();
    QWebSocket *socket = m_channel;
    m_channel = nullptr;
    if (!socket)
        return;
    // Must come before abort(), whose disconnection signal would otherwise reach lost().
    socket->disconnect(this);
    socket->abort();
    // Deleted later, because this can run inside a signal of the same socket, by way of lost() or
    // a message that closes the client.
    socket->deleteLater();
}

// Qt reports a failed socket by an error and a disconnection, in either
// order: only the first one of the current socket counts.
void PartyClient::lost(QWebSocket *socket)
{
    if (socket != m_channel)
        return;
    dropSocket();
    if (m_closed)
        return;
    // Attempts 0 to 5 give 1, 2, 4, 8, 16 and 32, and the second clamp cuts 32 to 30. Limiting n
    // also keeps the shift in range however long the server stays away.
    const int n = std::clamp(m_attempts, 0, 5);
    const int factor = std::clamp(1 << n, 1, 30);
    ++m_attempts;
    m_retryTimer.start(retryUnit * factor);
}

std::optional<std::chrono::milliseconds> PartyClient::pendingRetry() const
{
    if (!m_retryTimer.isActive())
        return std::nullopt;
    // The full length of the wait, not the time left of it.
    return m_retryTimer.intervalAsDuration();
}

void PartyClient::send(const QByteArray &message)
{
    // Messages are not queued for a later connection: whatever is sent while the socket is not
    // connected is dropped.
    if (m_channel && m_channel->state() == QAbstractSocket::ConnectedState)
        m_channel->sendTextMessage(QString::fromUtf8(message));
}

// May be called more than once: the timer and the socket are then already stopped, and endEvents()
// returns early.
void PartyClient::close()
{
    m_closed = true;
    m_retryTimer.stop();
    dropSocket();
    endEvents();
}

// --- The member's side ------------------------------------------------------

qint64 PartyClient::nowMs() const
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

void PartyClient::takeClock(qint64 serverTime)
{
    // 0 is "no time given": it would put the server's clock in 1970.
    if (serverTime > 0)
        m_clockOffset = serverTime - nowMs();
}

PartyState PartyClient::stamped(PartyState state) const
{
    // A state without a time counts as stamped when it arrived.
    if (state.serverTime <= 0)
        state.serverTime = nowMs() + m_clockOffset;
    return state;
}

// Tells of the new state by changed() alone; unlike applyState() it publishes no event.
void PartyClient::setState(PartyState state)
{
    m_state = stamped(std::move(state));
    Q_EMIT changed();
}

double PartyClient::expectedPosition() const
{
    if (!m_state)
        return 0;
    if (!m_state->playing)
        return m_state->position;
    // Position 120 stamped 50000, with local time 52000 and offset 500, is 2500 ms old and gives
    // 122.5.
    return m_state->position + double(nowMs() + m_clockOffset - m_state->serverTime) / 1000.0;
}

void PartyClient::sendState(bool playing, double position, std::optional<QString> itemId)
{
    if (m_hostOnly && !isHost())
        return;
    if (!std::isfinite(position))
        position = 0;
    PartyState state;
    // Without a new item the state keeps the known one, so a plain play or pause does not lose it.
    state.itemId = itemId ? *itemId : (m_state ? m_state->itemId : QString());
    state.playing = playing;
    state.position = position;
    state.serverTime = nowMs() + m_clockOffset;
    // Taken over before sending, so expectedPosition() follows at once, even while the socket is
    // down. No event is published for the member's own change.
    m_state = state;
    Q_EMIT changed();

    JsonBody message = JsonBody::object();
    message["type"] = "state";
    message["playing"] = playing;
    message["position"] = position;
    if (itemId)
        message["itemId"] = itemId->toStdString();
    send(encode(message));
}

QString PartyClient::chatLine(QString text)
{
    if (text.size() > chatLength) {
        // Never keep half of a surrogate pair.
        const bool splits = text.at(chatLength - 1).isHighSurrogate();
        text.truncate(splits ? chatLength - 1 : chatLength);
        // truncate() may keep the old buffer; this releases it, so a huge line does not hold its
        // memory in the history.
        text.squeeze();
    }
    return text;
}

void PartyClient::sendChat(const QString &text)
{
    // Trimmed before the cut, so blanks at the start do not use up the limit. The line is not
    // added to m_chat here; that grows through handle().
    const QString line = chatLine(text.trimmed());
    if (line.isEmpty())
        return;
    JsonBody message = JsonBody::object();
    message["type"] = "chat";
    message["text"] = line.toStdString();
    send(encode(message));
}

void PartyClient::react(const QString &emoji)
{
    if (!partyReactions().contains(emoji))
        return;
    JsonBody message = JsonBody::object();
    message["type"] = "react";
    message["emoji"] = emoji.toStdString();
    send(encode(message));
}

QCoro::Task<void> PartyClient::remove(std::shared_ptr<Api> api, QString code)
{
    co_await api->del(partyPath(code));
}

QCoro::Task<void> PartyClient::setHostOnly(bool hostOnly)
{
    // Everything the call needs is a local of the coroutine, and no member is read after the wait,
    // so the client may be destroyed meanwhile.
    const std::shared_ptr<Api> api = m_api;
    const QString path = partyPath(m_code);
    JsonBody body = JsonBody::object();
    body["hostOnly"] = hostOnly;
    co_await api->put(path, std::move(body));
}

QCoro::Task<void> PartyClient::end()
{
    // Taken before the wait, since the client can be destroyed while the server removes the party.
    const PageState::Guard client = m_stands.standing();
    if (isHost()) {
        // The party ends for this member whatever the server says.
        const Attempt<void> removed = co_await attempt(remove(m_api, m_code));
        Q_UNUSED(removed);
    }
    if (client)
        close();
}

// --- Incoming messages ------------------------------------------------------

void PartyClient::onMessage(const QString &message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    // Text that is not a JSON object is ignored, and the socket stays open.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(u"type"_s);
    if (!type.isString())
        return;
    // A message of the wrong shape changes nothing.
    unlessMalformed([&] {
        handle(type.toString(), object);
        return true;
    });
}

// Reads everything a message carries before it changes a field, so a
// malformed message (MalformedAnswer) changes nothing.
void PartyClient::handle(const QString &type, const QJsonObject &message)
{
    const JsonReader reader(message, u"party message"_s);
    if (type == u"hello"_s) {
        const auto you = reader.anyText(u"you"_s, JsonReader::Length::Whole);
        const auto host = reader.anyText(u"hostProfileId"_s, JsonReader::Length::Whole);
        const bool hostOnly = reader.boolean(u"hostOnly"_s, false);
        auto chat = reader.records<PartyChat>(u"chat"_s, &PartyChat::fromJson);
        for (PartyChat &line : chat)
            line.text = chatLine(std::move(line.text));
        const PartyState state = PartyState::fromJson(reader.requiredObject(u"state"_s));
        // From here on nothing is read from the message, so the fields change together or not at
        // all.
        m_attempts = 0;
        m_you = you;
        m_hostProfileId = host;
        m_hostOnly = hostOnly;
        m_chat = chat;
        // Set before applyState(), which stamps a state without a time by this offset.
        takeClock(state.serverTime);
        publish(eventOf(PartyEvent::Kind::Members));
        // Also emits the one changed() that covers all fields set above.
        applyState(state);
    } else if (type == u"state"_s) {
        // Leaves the clock alone: the state's time only says from when its position counts.
        applyState(PartyState::fromJson(message));
    } else if (type == u"pong"_s) {
        const auto serverTime = reader.integer(u"serverTime"_s);
        const auto stateObject = reader.objectAt(u"state"_s);
        std::optional<PartyState> state;
        if (stateObject)
            state = PartyState::fromJson(*stateObject);
        // The clock comes first here too, so that a state without a time is stamped with the new
        // offset.
        if (serverTime)
            takeClock(*serverTime);
        if (state)
            applyState(*state);
    } else if (type == u"members"_s) {
        const auto host = reader.anyText(u"hostProfileId"_s, JsonReader::Length::Whole);
        const auto members = reader.records<PartyMember>(u"members"_s, &PartyMember::fromJson);
        m_hostProfileId = host;
        m_members = members;
        Q_EMIT changed();
        publish(eventOf(PartyEvent::Kind::Members));
    } else if (type == u"chat"_s) {
        PartyChat line = PartyChat::fromJson(message);
        line.text = chatLine(std::move(line.text));
        m_chat.append(std::move(line));
        // Drops the oldest lines first: the 201st line pushes out the first.
        while (m_chat.size() > chatLimit)
            m_chat.removeFirst();
        Q_EMIT changed();
        publish(eventOf(PartyEvent::Kind::Chat));
    } else if (type == u"react"_s) {
        PartyEvent event = eventOf(PartyEvent::Kind::React);
        event.name = reader.text(u"name"_s, QString());
        event.emoji = reader.text(u"emoji"_s, QString());
        publish(event);
    } else if (type == u"settings"_s) {
        // A message without the flag keeps the present setting.
        m_hostOnly = reader.boolean(u"hostOnly"_s, m_hostOnly);
        Q_EMIT changed();
        publish(eventOf(PartyEvent::Kind::Settings));
    } else if (type == u"slow_down"_s) {
        publish(eventOf(PartyEvent::Kind::SlowDown));
    } else if (type == u"ended"_s) {
        m_closed = true;
        // Must come before close(), which sets m_ending, after which publish() drops new events.
        publish(eventOf(PartyEvent::Kind::Ended));
        close();
    }
}

void PartyClient::applyState(const PartyState &state)
{
    m_state = stamped(state);
    Q_EMIT changed();
    publish(eventOf(PartyEvent::Kind::State, *m_state));
}

// --- Events -----------------------------------------------------------------

void PartyClient::publish(PartyEvent event)
{
    if (m_ending)
        return;
    m_pending.append(std::move(event));
    scheduleFlush();
}

// Events already queued are still delivered; only later ones are refused. The flush is needed even
// with none waiting, as it is what emits eventsEnded().
void PartyClient::endEvents()
{
    if (m_ending)
        return;
    m_ending = true;
    scheduleFlush();
}

void PartyClient::scheduleFlush()
{
    // Events published in the same turn share one flush, which sends them in their order.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &PartyClient::flush, Qt::QueuedConnection);
}

void PartyClient::flush()
{
    // Cleared first, so an event published by a receiver can queue a flush again. The loop below
    // may already deliver it, and the extra flush then finds nothing.
    m_flushQueued = false;
    // A receiver of an event may end the party and this client with it.
    const PageState::Guard client = m_stands.standing();
    while (!m_pending.isEmpty()) {
        // Taken out of the list before the signal, because a receiver may add to m_pending or
        // destroy it with the client.
        const PartyEvent event = m_pending.takeFirst();
        Q_EMIT published(event);
        if (!client)
            return;
    }
    if (m_ending && !m_ended) {
        // Set before the signal, after which no member is touched, so a receiver may delete the
        // client; later flushes do not repeat the end.
        m_ended = true;
        Q_EMIT eventsEnded();
    }
}
