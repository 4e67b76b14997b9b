// libmpv, opened on a worker thread soon after the first frame, or on the
// first call of any of its functions.
//
// The program does not link libmpv: with its codecs and outputs it brings
// some two hundred shared libraries, which every start would load before
// its first frame although most sessions play nothing at first. Each
// function of libmpv's client and render API stands here under its own
// name and calls the library's, which is opened (and its functions looked
// up) on first use; MpvLibrary opens it ahead on a worker thread, so that
// the GUI thread never waits for it. Without the library, mpv_create
// answers no handle, and the engine reports that the player library could
// not be started.
#include "playback/engine/mpv/mpv_library.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <QCoreApplication>
#include <QQuickWindow>
#include <QtGlobal>
#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

std::once_flag openOnce;
void *libraryHandle = nullptr;
std::atomic<bool> openRequested{false};
std::atomic<bool> openSettled{false};
// Set before opening starts; read only by the opening.
std::vector<std::string> fileNames;
// Made on the GUI thread by the first who waits or preloads.
std::atomic<MpvLibrary *> notifier{nullptr};

void openLibrary()
{
    openRequested.store(true);
    std::vector<std::string> names = fileNames;
    if (names.empty()) {
        // The file name carries the client API's major version.
        names = {"libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16), "libmpv.so"};
    }
    for (const std::string &name : names) {
        libraryHandle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (libraryHandle)
            break;
    }
    if (!libraryHandle)
        qWarning("The player library could not be loaded: %s", dlerror());
    openSettled.store(true);
    // Whoever made the notifier before this point is told, on its thread.
    if (MpvLibrary *told = notifier.load())
        QMetaObject::invokeMethod(told, &MpvLibrary::opened, Qt::QueuedConnection);
}

void *library()
{
    std::call_once(openOnce, openLibrary);
    return libraryHandle;
}

template <typename Function>
Function *symbol(const char *name)
{
    void *handle = library();
    return handle ? reinterpret_cast<Function *>(dlsym(handle, name)) : nullptr;
}

// The answer of a function that the missing library cannot give.
template <typename Result>
Result unavailable()
{
    if constexpr (std::is_same_v<Result, int>)
        return MPV_ERROR_UNINITIALIZED;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

MpvLibrary *MpvLibrary::instance()
{
    // Kept until the program ends (libmpv's functions stay too).
    static MpvLibrary *const made = [] {
        auto *library = new MpvLibrary;
        if (auto *app = QCoreApplication::instance())
            library->moveToThread(app->thread());
        notifier.store(library);
        return library;
    }();
    return made;
}

void MpvLibrary::preload()
{
    instance();
    if (openRequested.exchange(true))
        return;
    std::thread([] { library(); }).detach();
}

void MpvLibrary::preloadAfterFirstFrame(QQuickWindow *window)
{
    // frameSwapped comes from the render thread: the opening starts on the
    // GUI thread's event loop.
    QObject::connect(window, &QQuickWindow::frameSwapped, instance(), &MpvLibrary::preload,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

bool MpvLibrary::requested()
{
    return openRequested.load();
}

bool MpvLibrary::settled()
{
    return openSettled.load();
}

bool MpvLibrary::available()
{
    return openSettled.load() && libraryHandle;
}

void MpvLibrary::whenSettled(QObject *context, std::function<void()> then)
{
    // The notifier first: an opening that settles after this check posts
    // its signal to it, which comes after the connection below.
    MpvLibrary *library = instance();
    if (settled()) {
        then();
        return;
    }
    QObject::connect(library, &MpvLibrary::opened, context, std::move(then), Qt::SingleShotConnection);
    preload();
}

void MpvLibrary::setFileNames(const QStringList &names)
{
    if (openRequested.load())
        return;
    fileNames.clear();
    for (const QString &name : names)
        fileNames.push_back(name.toStdString());
}

#define ORVELO_MPV_FORWARD(Result, name, params, args)                                                      \
    extern "C" Result name params                                                                          \
    {                                                                                                      \
        static auto *const real = symbol<Result params>(#name);                                           \
        if (!real)                                                                                         \
            return unavailable<Result>();                                                                  \
        return real args;                                                                                  \
    }

ORVELO_MPV_FORWARD(unsigned long, mpv_client_api_version, (void), ())
ORVELO_MPV_FORWARD(void, mpv_free, (void *data), (data))
ORVELO_MPV_FORWARD(const char *, mpv_client_name, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(int64_t, mpv_client_id, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(mpv_handle *, mpv_create, (void), ())
ORVELO_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(void, mpv_destroy, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(mpv_handle *, mpv_create_client, (mpv_handle * ctx, const char *name), (ctx, name))
ORVELO_MPV_FORWARD(mpv_handle *, mpv_create_weak_client, (mpv_handle * ctx, const char *name), (ctx, name))
ORVELO_MPV_FORWARD(int, mpv_load_config_file, (mpv_handle * ctx, const char *filename), (ctx, filename))
ORVELO_MPV_FORWARD(int64_t, mpv_get_time_us, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(void, mpv_free_node_contents, (mpv_node * node), (node))
ORVELO_MPV_FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
ORVELO_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char *name, const char *data),
                   (ctx, name, data))
ORVELO_MPV_FORWARD(int, mpv_command, (mpv_handle * ctx, const char **args), (ctx, args))
ORVELO_MPV_FORWARD(int, mpv_command_node, (mpv_handle * ctx, mpv_node *args, mpv_node *result), (ctx, args, result))
ORVELO_MPV_FORWARD(int, mpv_command_ret, (mpv_handle * ctx, const char **args, mpv_node *result), (ctx, args, result))
ORVELO_MPV_FORWARD(int, mpv_command_string, (mpv_handle * ctx, const char *args), (ctx, args))
ORVELO_MPV_FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply_userdata, const char **args),
                   (ctx, reply_userdata, args))
ORVELO_MPV_FORWARD(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply_userdata, mpv_node *args),
                   (ctx, reply_userdata, args))
ORVELO_MPV_FORWARD(void, mpv_abort_async_command, (mpv_handle * ctx, uint64_t reply_userdata), (ctx, reply_userdata))
ORVELO_MPV_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
ORVELO_MPV_FORWARD(int, mpv_set_property_string, (mpv_handle * ctx, const char *name, const char *data),
                   (ctx, name, data))
ORVELO_MPV_FORWARD(int, mpv_set_property_async,
                   (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data),
                   (ctx, reply_userdata, name, format, data))
ORVELO_MPV_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
                   (ctx, name, format, data))
ORVELO_MPV_FORWARD(char *, mpv_get_property_string, (mpv_handle * ctx, const char *name), (ctx, name))
ORVELO_MPV_FORWARD(char *, mpv_get_property_osd_string, (mpv_handle * ctx, const char *name), (ctx, name))
ORVELO_MPV_FORWARD(int, mpv_get_property_async,
                   (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format),
                   (ctx, reply_userdata, name, format))
ORVELO_MPV_FORWARD(int, mpv_observe_property,
                   (mpv_handle * mpv, uint64_t reply_userdata, const char *name, mpv_format format),
                   (mpv, reply_userdata, name, format))
ORVELO_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle * mpv, uint64_t registered_reply_userdata),
                   (mpv, registered_reply_userdata))
ORVELO_MPV_FORWARD(const char *, mpv_event_name, (mpv_event_id event), (event))
ORVELO_MPV_FORWARD(int, mpv_event_to_node, (mpv_node * dst, mpv_event *src), (dst, src))
ORVELO_MPV_FORWARD(int, mpv_request_event, (mpv_handle * ctx, mpv_event_id event, int enable), (ctx, event, enable))
ORVELO_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char *min_level), (ctx, min_level))
ORVELO_MPV_FORWARD(mpv_event *, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout))
ORVELO_MPV_FORWARD(void, mpv_wakeup, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(void, mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void *d), void *d), (ctx, cb, d))
ORVELO_MPV_FORWARD(void, mpv_wait_async_requests, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(int, mpv_hook_add, (mpv_handle * ctx, uint64_t reply_userdata, const char *name, int priority),
                   (ctx, reply_userdata, name, priority))
ORVELO_MPV_FORWARD(int, mpv_hook_continue, (mpv_handle * ctx, uint64_t id), (ctx, id))
ORVELO_MPV_FORWARD(int, mpv_get_wakeup_pipe, (mpv_handle * ctx), (ctx))
ORVELO_MPV_FORWARD(int, mpv_render_context_create, (mpv_render_context * *res, mpv_handle *mpv, mpv_render_param *params),
                   (res, mpv, params))
ORVELO_MPV_FORWARD(int, mpv_render_context_set_parameter, (mpv_render_context * ctx, mpv_render_param param),
                   (ctx, param))
ORVELO_MPV_FORWARD(int, mpv_render_context_get_info, (mpv_render_context * ctx, mpv_render_param param), (ctx, param))
ORVELO_MPV_FORWARD(void, mpv_render_context_set_update_callback,
                   (mpv_render_context * ctx, mpv_render_update_fn callback, void *callback_ctx),
                   (ctx, callback, callback_ctx))
ORVELO_MPV_FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context * ctx), (ctx))
ORVELO_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param *params), (ctx, params))
ORVELO_MPV_FORWARD(void, mpv_render_context_report_swap, (mpv_render_context * ctx), (ctx))
ORVELO_MPV_FORWARD(void, mpv_render_context_free, (mpv_render_context * ctx), (ctx))
ORVELO_MPV_FORWARD(int, mpv_stream_cb_add_ro,
                   (mpv_handle * ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn),
                   (ctx, protocol, user_data, open_fn))

// A text for every error code, with or without the library.
extern "C" const char *mpv_error_string(int error)
{
    static auto *const real = symbol<const char *(int)>("mpv_error_string");
    if (!real)
        return error == MPV_ERROR_UNINITIALIZED ? "the player library could not be loaded" : "unknown error";
    return real(error);
}
