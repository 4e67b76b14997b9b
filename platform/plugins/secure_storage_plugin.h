#pragma once

#include <QString>

namespace orvelo {

class MessageChannels;

// The secure credential store: "read", "write" and "delete" of a secret by
// "key", kept in the desktop's keyring (Secret Service) under `service`.
// It never falls back to a plain-text file: when no keyring answers, the
// call replies with an error.
void registerSecureStoragePlugin(MessageChannels &channels, const QString &service);

} // namespace orvelo
