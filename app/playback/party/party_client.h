#pragma once

#include "core/nav/page_state.h"
#include "playback/party/party_records.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class Api;
class QWebSocket;

// One member's side of one watch party: the party's server calls, the
// socket with its keep-alive and reconnection, the latest shared play state
// with an estimate of the server's clock, the members and the chat.
//
// Made by the player when it creates or joins a party, then connect()ed;
// close() (or end(), or the server's "ended") finishes it for good. Every
// change of the fields emits `changed`; every message that means something
// to a listener publishes a PartyEvent through `published`, in order, in a
// later turn of the event loop than the message that caused it (so a
// listener may do anything, the client's fields are at least as new as the
// event). After the last event of a closed client comes `eventsEnded`.
//
// The socket stands at the server address's host and port ("wss" for an
// https server, else "ws") under its path and /api/parties/<code>/ws, and
// carries the authorization header in its opening handshake only. A lost
// socket is opened again after 1, 2, 4, 8, 16 and then every 30 seconds;
// the delays start over only when a "hello" arrives.
class PartyClient : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the player")
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(bool hostOnly READ hostOnly NOTIFY changed)
    Q_PROPERTY(bool isHost READ isHost NOTIFY changed)
    Q_PROPERTY(bool mayControl READ mayControl NOTIFY changed)
    // The number of members, at least 1 (this member).
    Q_PROPERTY(int memberCount READ memberCount NOTIFY changed)

public:
    PartyClient(std::shared_ptr<Api> api, QString code, QObject *parent = nullptr);
    ~PartyClient() override;

    // --- Server calls. A code goes into a path as one encoded segment.

    // Makes a party for an item and gives its code. ApiException passes;
    // an answer without a text "code" is MalformedAnswer.
    static QCoro::Task<QString> create(std::shared_ptr<Api> api, QString itemId, bool playing, double position);
    // The item of the party with `code` (asked in upper case), or none when
    // there is no such party, this profile may not see it, or the call
    // fails in any way.
    static QCoro::Task<std::optional<QString>> lookup(std::shared_ptr<Api> api, QString code);
    // The party's current state, none when its answer holds none.
    // ApiException passes; an answer that is no object, or whose state
    // lacks its text item id, is MalformedAnswer.
    static QCoro::Task<std::optional<PartyState>> fetchState(std::shared_ptr<Api> api, QString code);
    // Invites profiles: the number of invitations the server sent, else
    // the number of ids given. ApiException passes.
    static QCoro::Task<int> invite(std::shared_ptr<Api> api, QString code, QStringList profileIds);
    // The profiles that may be invited, in the server's order.
    // ApiException passes.
    static QCoro::Task<QList<PartyInvitee>> invitees(std::shared_ptr<Api> api, QString code);
    // Removes the party with `code` on the server. Every failure passes.
    static QCoro::Task<void> remove(std::shared_ptr<Api> api, QString code);
    // The socket's address for a party on the server of `api`.
    static QUrl socketAddress(const Api &api, const QString &code);

    // --- The member's side.

    // Opens the socket (again). Nothing once the client is closed.
    void connect();
    // Shares a play change: nothing in a host-only party when this member
    // is not the host; else the state becomes this one at once and is sent.
    // `itemId` is sent only when the member moves the party to an item.
    void sendState(bool playing, double position, std::optional<QString> itemId = std::nullopt);
    // Sends a chat line, trimmed and cut to 500 UTF-16 units (never inside
    // a character); nothing for a blank line.
    Q_INVOKABLE void sendChat(const QString &text);
    // A chat line as it is sent and kept: at most `chatLength` UTF-16 units,
    // never cut inside a character. Lines that arrive are kept cut the same
    // way, so the history stays small whatever a peer sends.
    static QString chatLine(QString text);
    // Sends a reaction of the reaction set; nothing for anything else.
    Q_INVOKABLE void react(const QString &emoji);
    // Where the shared playback stands now, in seconds.
    double expectedPosition() const;
    // Asks the server to switch host-only; the setting itself changes with
    // the server's "settings" message. ApiException passes.
    QCoro::Task<void> setHostOnly(bool hostOnly);
    // The host removes the party on the server (a failure is ignored);
    // anyone then closes.
    QCoro::Task<void> end();
    // Closes the socket for good and ends the events.
    void close();

    // --- Fields.

    std::shared_ptr<Api> api() const { return m_api; }
    QString code() const { return m_code; }
    const std::optional<PartyState> &state() const { return m_state; }
    // The state known before the socket's first message (the join's answer).
    void setState(PartyState state);
    const QList<PartyMember> &members() const { return m_members; }
    const QList<PartyChat> &chat() const { return m_chat; }
    bool hostOnly() const { return m_hostOnly; }
    const std::optional<QString> &you() const { return m_you; }
    const std::optional<QString> &hostProfileId() const { return m_hostProfileId; }
    bool isHost() const { return m_you && m_hostProfileId && *m_you == *m_hostProfileId; }
    bool mayControl() const { return !m_hostOnly || isHost(); }
    int memberCount() const { return qMax(1, int(m_members.size())); }
    bool closed() const { return m_closed; }
    // Server clock minus local clock, in milliseconds.
    qint64 clockOffset() const { return m_clockOffset; }
    // The wait before the next connection attempt while one is pending.
    std::optional<std::chrono::milliseconds> pendingRetry() const;

    // --- Process-wide settings; tests shorten them.
    static std::chrono::milliseconds pingInterval;
    // The first reconnection delay; later ones double up to 30 times it.
    static std::chrono::milliseconds retryUnit;
    // The largest message taken; a larger one closes the socket.
    static qint64 maxMessageBytes;
    // The chat history kept.
    static constexpr int chatLimit = 200;
    // The longest chat line sent, in UTF-16 units.
    static constexpr int chatLength = 500;

Q_SIGNALS:
    void changed();
    void published(const PartyEvent &event);
    void eventsEnded();

private:
    static QCoro::Task<std::optional<QJsonValue>> getParty(std::shared_ptr<Api> api, QString code);
    void onMessage(const QString &message);
    void handle(const QString &type, const QJsonObject &message);
    void lost(QWebSocket *socket);
    void dropSocket();
    void send(const QByteArray &message);
    void takeClock(qint64 serverTime);
    // A state stamped with the server time now when the server gave none.
    PartyState stamped(PartyState state) const;
    // Takes `state` (stamped) as the party's: changed, and its event.
    void applyState(const PartyState &state);
    qint64 nowMs() const;
    void publish(PartyEvent event);
    void endEvents();
    // Queues one flush for the next turn of the event loop.
    void scheduleFlush();
    void flush();

    std::shared_ptr<Api> m_api;
    QString m_code;
    std::optional<PartyState> m_state;
    QList<PartyMember> m_members;
    QList<PartyChat> m_chat;
    bool m_hostOnly = false;
    std::optional<QString> m_you;
    std::optional<QString> m_hostProfileId;
    qint64 m_clockOffset = 0;
    int m_attempts = 0;
    bool m_closed = false;
    QPointer<QWebSocket> m_channel;
    QTimer m_pingTimer;
    QTimer m_retryTimer;
    // Events waiting for the next turn of the event loop; the end of the
    // events follows them once `m_ending` is set.
    QList<PartyEvent> m_pending;
    // Stands while the client does: what end() checks after its wait, and
    // flush() after each event, whose receiver may end the client.
    PageState m_stands;
    bool m_ending = false;
    bool m_ended = false;
    bool m_flushQueued = false;
};
