#pragma once

namespace orvelo {

class MessageChannels;

// Opens web addresses in the system's browser: "open" with the address as
// its argument replies true when the desktop took it and false when it did
// not. Only absolute http and https addresses with a host are handed on;
// anything else (a file, a command scheme, a relative address) is not
// opened and replies false. An unknown method replies with an error.
void registerUrlOpenerPlugin(MessageChannels &channels);

} // namespace orvelo
