/*
 * Keeps secrets in a hash in memory; the coroutines wait for nothing, and a key that was not
 * written reads as none.
 */
#include "core/session/secure_store.h"

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    const auto it = m_values.constFind(key);
    co_return it == m_values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}
