/*
 * Holds the engine context and turns its callback-style channel calls into awaitable ones.
 * callChannel sends the message, and a PendingReply carries the answer from the callback to the
 * waiting coroutine.
 */
#include "core/session/engine_link.h"

#include <QCoroSignal>
#include <QObject>
#include <memory>

namespace {

orvelo::EngineContext *s_engineContext = nullptr;

class PendingReply : public QObject
{
    Q_OBJECT

public:
    std::optional<orvelo::ChannelReply> reply;
    void deliver(const orvelo::ChannelReply &r)
    {
        reply = r;
        Q_EMIT arrived();
    }

Q_SIGNALS:
    void arrived();
};

} // namespace

orvelo::EngineContext *engineContext()
{
    return s_engineContext;
}

void setEngineContext(orvelo::EngineContext *context)
{
    s_engineContext = context;
}

QCoro::Task<orvelo::ChannelReply> callChannel(QString channel, QString method, QVariant arguments)
{
    if (!s_engineContext)
        co_return orvelo::ChannelReply{{}, QStringLiteral("no engine")};
    auto pending = std::make_shared<PendingReply>();
    // The callback holds only a weak reference, so a reply that comes after the coroutine is gone
    // is dropped.
    std::weak_ptr<PendingReply> weak = pending;
    s_engineContext->send(channel, method, arguments, [weak](const orvelo::ChannelReply &reply) {
        if (auto p = weak.lock())
            p->deliver(reply);
    });
    // The reply may arrive while send() is still running. Its signal has then already fired, and
    // waiting for it would never end, so the stored reply is checked first.
    if (!pending->reply)
        co_await qCoro(pending.get(), &PendingReply::arrived);
    co_return *pending->reply;
}

#include "engine_link.moc"
