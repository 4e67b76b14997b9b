#pragma once

#include <engine/engine_c.h>

namespace orvelo::host {

// Hands each native plug-in the registrar that the engine's registry gives
// for it, in this order: secure credential store, player library provider,
// URL opener, video output.
void registerNativePlugins(OrveloEngineRef registry);

} // namespace orvelo::host
