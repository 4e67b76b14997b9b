/*
 * Keeps secrets through the secure-storage channel and falls back to memory once a call fails. The
 * first failed read, write or remove sets m_memoryOnly, and that same call is then finished in
 * m_memory. Nothing here clears the flag, so later calls skip the channel.
 */
#include "core/session/channel_secure_store.h"

#include "core/session/engine_link.h"

#include <QVariantMap>

namespace {

QVariantMap keyArgument(const QString &key)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("key"), key);
    return arguments;
}

QCoro::Task<orvelo::ChannelReply> callStore(QString method, QVariantMap arguments)
{
    return callChannel(QString::fromLatin1(channels::secureStorage), std::move(method), std::move(arguments));
}

} // namespace

QCoro::Task<std::optional<QString>> ChannelSecureStore::read(QString key)
{
    if (!m_memoryOnly) {
        const orvelo::ChannelReply reply = co_await callStore(QStringLiteral("read"), keyArgument(key));
        if (reply.ok()) {
            // A successful reply without a value means the key is not stored. That is no failure,
            // so the store does not switch to memory.
            if (!reply.value.isValid() || reply.value.isNull())
                co_return std::nullopt;
            co_return reply.value.toString();
        }
        // Memory starts out empty and nothing is copied over, so a key held only in the keyring
        // reads as none from here on.
        m_memoryOnly = true;
    }
    co_return co_await m_memory.read(key);
}

QCoro::Task<void> ChannelSecureStore::write(QString key, QString value)
{
    if (!m_memoryOnly) {
        QVariantMap arguments = keyArgument(key);
        arguments.insert(QStringLiteral("value"), value);
        const orvelo::ChannelReply reply = co_await callStore(QStringLiteral("write"), arguments);
        if (reply.ok())
            co_return;
        // The value is not lost with the failed call: it goes on to memory below.
        m_memoryOnly = true;
    }
    co_await m_memory.write(key, value);
}

QCoro::Task<void> ChannelSecureStore::remove(QString key)
{
    if (!m_memoryOnly) {
        const orvelo::ChannelReply reply = co_await callStore(QStringLiteral("delete"), keyArgument(key));
        if (reply.ok())
            co_return;
        m_memoryOnly = true;
    }
    co_await m_memory.remove(key);
}
