/*
 * Connects the plug-ins to the engine's channels; the window is asked for at call time through a
 * reference, so the engine must outlive its handlers.
 */
#include "plugins/plugins.h"

#include "engine/engine.h"
#include "plugins/secure_storage_plugin.h"
#include "plugins/url_opener_plugin.h"
#include "plugins/video_output_plugin.h"

#include <QQuickView>

namespace orvelo {

void registerNativePlugins(Engine &engine)
{
    registerSecureStoragePlugin(engine.channels(), QStringLiteral("orvelo"));
    registerUrlOpenerPlugin(engine.channels());
    registerVideoOutputPlugin(engine.channels(), [&engine]() -> QWindow * { return engine.view(); });
}

} // namespace orvelo
