#pragma once

#include "playback/engine/latch.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>

struct mpv_handle;
struct mpv_event;
class TurnQueue;

// An engine's asynchronous libmpv requests: each is issued with its own id
// and completes when libmpv's reply event arrives (through answer(), from
// the event drain). Before the player is set (it is still starting) and
// after it is taken away, a request fails at once with libmpv's
// "uninitialized" error; nothing touches libmpv then.
class MpvRequests
{
public:
    // The answer to one request.
    struct Reply
    {
        quint64 id = 0;
        int error = 0; // a libmpv error code; 0 or above is success
        QVariant value;
        std::shared_ptr<Latch> done = std::make_shared<Latch>();
    };

    explicit MpvRequests(std::shared_ptr<TurnQueue> turns);

    // The player to send to (null: none).
    void setHandle(mpv_handle *mpv) { m_mpv = mpv; }
    mpv_handle *handle() const { return m_mpv; }

    // A command given as a node (a list of arguments, or a map with "name").
    QCoro::Task<Reply> command(QVariant node);
    // Text is parsed the way libmpv parses option values; any other value
    // is handed over as a node.
    QCoro::Task<Reply> setProperty(QString name, QVariant value);
    // The property as text.
    QCoro::Task<Reply> getProperty(QString name);

    // The id the next request gets.
    quint64 nextId() const { return m_nextId; }
    // Whether a write of `name` still waits for libmpv's answer.
    bool writing(const QString &name) const;

    // Completes the request that a reply event answers; that request's
    // reply, or none.
    std::shared_ptr<Reply> answer(const mpv_event &event);
    // Every request still waiting fails now (after the engine's turns were
    // disposed, so their callers throw EngineDisposed).
    void failAll();

private:
    std::shared_ptr<Reply> newReply();
    // Waits for the reply unless issuing failed.
    QCoro::Task<Reply> finish(std::shared_ptr<Reply> reply, int issued);

    std::shared_ptr<TurnQueue> m_turns;
    mpv_handle *m_mpv = nullptr;
    std::unordered_map<quint64, std::shared_ptr<Reply>> m_replies;
    QHash<quint64, QString> m_writes; // property writes not answered yet
    quint64 m_nextId = 1;
};
