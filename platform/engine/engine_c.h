#pragma once

// The C interface of the UI engine library and of the native plug-in
// libraries, as the Windows host program links against them. Plain C types
// only: window, monitor and message values travel as the integer and
// pointer types the Windows ABI gives them, so this header needs neither
// Qt nor the Windows headers.

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(ORVELO_ENGINE_BUILDING)
#define ORVELO_ENGINE_API __declspec(dllexport)
#else
#define ORVELO_ENGINE_API
#endif

#if defined(_WIN32) && defined(ORVELO_PLUGIN_BUILDING)
#define ORVELO_PLUGIN_API __declspec(dllexport)
#else
#define ORVELO_PLUGIN_API
#endif

typedef struct OrveloEngineOpaque *OrveloEngineRef;
typedef struct OrveloViewControllerOpaque *OrveloViewControllerRef;
typedef struct OrveloViewOpaque *OrveloViewRef;
typedef struct OrveloPluginRegistrarOpaque *OrveloPluginRegistrarRef;

// What the engine starts from. The paths are relative to the folder beside
// the program; the engine resolves them there. The arguments are UTF-8.
typedef struct
{
    size_t structSize; // sizeof(OrveloEngineProperties)
    const char *assetsPath;
    const char *icuDataPath;
    const char *applicationLibraryPath;
    int argumentCount;
    const char **arguments;
} OrveloEngineProperties;

typedef void (*OrveloFrameCallback)(void *userData);

// 1. Creates the engine from the project and a view controller of the given
// size in physical pixels around it. A controller whose engine or view is
// missing did not start; it is released all the same.
ORVELO_ENGINE_API OrveloViewControllerRef OrveloViewControllerCreate(int width, int height,
                                                                    const OrveloEngineProperties *properties);
ORVELO_ENGINE_API OrveloEngineRef OrveloViewControllerGetEngine(OrveloViewControllerRef controller);
ORVELO_ENGINE_API OrveloViewRef OrveloViewControllerGetView(OrveloViewControllerRef controller);

// 2. The native window (HWND) of the view.
ORVELO_ENGINE_API void *OrveloViewGetNativeWindow(OrveloViewRef view);

// 3. The engine's first look at a message of the top-level window (HWND,
// UINT, WPARAM, LPARAM). True when it handled the message; `result` then
// holds the answer.
ORVELO_ENGINE_API bool OrveloViewControllerHandleTopLevelWindowProc(OrveloViewControllerRef controller,
                                                                    void *window, uint32_t message, uintptr_t wparam,
                                                                    intptr_t lparam, intptr_t *result);

// 4. Reloads the system fonts.
ORVELO_ENGINE_API void OrveloEngineReloadSystemFonts(OrveloEngineRef engine);

// 5. The plug-in registry: the registrar for a plug-in's registration name.
ORVELO_ENGINE_API OrveloPluginRegistrarRef OrveloEngineGetRegistrarForPlugin(OrveloEngineRef engine,
                                                                             const char *pluginName);

// 6. Runs `callback` once, after the next frame has been drawn.
ORVELO_ENGINE_API void OrveloEngineSetNextFrameCallback(OrveloEngineRef engine, OrveloFrameCallback callback,
                                                        void *userData);

// 7. Forces a redraw of the view.
ORVELO_ENGINE_API void OrveloViewControllerForceRedraw(OrveloViewControllerRef controller);

// 8. Releases the controller, its view and its engine (the application
// library goes with the engine).
ORVELO_ENGINE_API void OrveloViewControllerDestroy(OrveloViewControllerRef controller);

// 9. The DPI of a monitor (HMONITOR).
ORVELO_ENGINE_API unsigned OrveloGetDpiForMonitor(void *monitor);

// 10. Re-syncs the engine's own output streams after the program attached
// a console.
ORVELO_ENGINE_API void OrveloEngineResyncOutputStreams(void);

// The native plug-ins, one registration function each, and the names the
// engine's registry knows them by.
#define ORVELO_SECURE_STORAGE_PLUGIN "orvelo.secure_storage"
#define ORVELO_PLAYER_LIBRARY_PLUGIN "orvelo.player_library"
#define ORVELO_URL_OPENER_PLUGIN "orvelo.url_opener"
#define ORVELO_VIDEO_OUTPUT_PLUGIN "orvelo.video_output"

ORVELO_PLUGIN_API void OrveloSecureStoragePluginRegisterWithRegistrar(OrveloPluginRegistrarRef registrar);
ORVELO_PLUGIN_API void OrveloPlayerLibraryPluginRegisterWithRegistrar(OrveloPluginRegistrarRef registrar);
ORVELO_PLUGIN_API void OrveloUrlOpenerPluginRegisterWithRegistrar(OrveloPluginRegistrarRef registrar);
ORVELO_PLUGIN_API void OrveloVideoOutputPluginRegisterWithRegistrar(OrveloPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
