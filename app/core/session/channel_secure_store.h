#pragma once

#include "core/session/secure_store.h"

// The desktop keyring, reached through the secure-storage plug-in. When no
// keyring answers, secrets live in memory for this run only: they are never
// written anywhere else.
class ChannelSecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool inMemoryOnly() const { return m_memoryOnly; }

private:
    MemorySecureStore m_memory;
    bool m_memoryOnly = false;
};
