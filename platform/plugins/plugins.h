#pragma once

namespace orvelo {

class Engine;

// Registers every native plug-in of this platform on the engine's channels.
void registerNativePlugins(Engine &engine);

} // namespace orvelo
