#pragma once

namespace orvelo {

class MessageChannels;

// Registers every native plug-in of this platform on the engine's channels.
void registerNativePlugins(MessageChannels &channels);

} // namespace orvelo
