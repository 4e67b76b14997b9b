/*
 * Registers the native plug-ins from one constant table, pairing the name the engine looks up with
 * the function that receives the resulting registrar.
 */
#include "native_plugins.h"

namespace orvelo::host {

namespace {

struct NativePlugin
{
    const char *registrationName;
    void (*registerWithRegistrar)(OrveloPluginRegistrarRef registrar);
};

// Table order is registration order; a name must stand beside its own function, or that plug-in
// gets another's registrar.
constexpr NativePlugin nativePlugins[] = {
    {ORVELO_SECURE_STORAGE_PLUGIN, OrveloSecureStoragePluginRegisterWithRegistrar},
    {ORVELO_PLAYER_LIBRARY_PLUGIN, OrveloPlayerLibraryPluginRegisterWithRegistrar},
    {ORVELO_URL_OPENER_PLUGIN, OrveloUrlOpenerPluginRegisterWithRegistrar},
    {ORVELO_VIDEO_OUTPUT_PLUGIN, OrveloVideoOutputPluginRegisterWithRegistrar},
};

} // namespace

void registerNativePlugins(OrveloEngineRef registry)
{
    for (const NativePlugin &plugin : nativePlugins)
        plugin.registerWithRegistrar(OrveloEngineGetRegistrarForPlugin(registry, plugin.registrationName));
}

} // namespace orvelo::host
