/*
 * Draws an engine's video into a Qt Quick item through libmpv's OpenGL render API, and keeps the
 * display awake while a picture plays in sight. The view lives on the GUI thread and holds the
 * engine's handle; the renderer lives on the render thread and copies that handle in
 * `synchronize()`, then creates the render context when it next draws. New frames travel back
 * through `VideoUpdateLink`, which asks the view for an update and so for the next `render()`.
 * Handle, attachment and awake state are each recomputed from the engine and the window, and acted
 * on only when they changed.
 */
#include "playback/video_view.h"

#include "core/session/engine_link.h"
#include "core/nav/launch.h"
#include "playback/mpv_engine.h"
#include "playback/mpv_handle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QUuid>
#include <QVariantMap>
#include <atomic>
#include <mpv/render_gl.h>

// Carries libmpv's "new frame" callback (any thread) to an update of the
// view on the GUI thread. The view pointer is read on the GUI thread only.
struct VideoUpdateLink : std::enable_shared_from_this<VideoUpdateLink>
{
    QPointer<VideoView> view;
    std::atomic<bool> queued{false};

    static void onUpdate(void *context) { static_cast<VideoUpdateLink *>(context)->schedule(); }

    void schedule()
    {
        // Merges bursts: three callbacks before the GUI thread gets to run put one event in its
        // queue, not three.
        if (queued.exchange(true))
            return;
        auto *app = QCoreApplication::instance();
        if (!app)
            return;
        // The queued event may outlive the link, so it holds only a weak pointer and does nothing
        // once the link is gone.
        std::weak_ptr<VideoUpdateLink> weak = weak_from_this();
        QMetaObject::invokeMethod(
            app,
            [weak] {
                if (auto link = weak.lock()) {
                    // Cleared before the update, so that a frame arriving from here on queues an
                    // event of its own.
                    link->queued = false;
                    if (link->view)
                        link->view->update();
                }
            },
            Qt::QueuedConnection);
    }
};

namespace {

void *procAddress(void *, const char *name)
{
    // OpenGL functions are looked up through the context current on the calling thread; without
    // one the lookup yields null.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void *x11Display()
{
#if QT_CONFIG(xcb)
    // Null when Qt does not run on X11, for example on Wayland; `makeContext()` then leaves the
    // display parameter out.
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

} // namespace

// Lives on the render thread (made and deleted there by Qt Quick).
class VideoRenderer : public QQuickFramebufferObject::Renderer
{
public:
    ~VideoRenderer() override { freeContext(); }

    // Qt Quick blocks the GUI thread during this call, which is why the view's members can be read
    // here without a lock. `render()` must use the copies instead.
    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *view = static_cast<VideoView *>(item);
        m_link = view->m_link;
        // Read only when a context is created, so a change does not touch a context that already
        // exists.
        m_hardwareAcceleration = view->m_hardwareAcceleration;
        if (view->m_handle != m_handle) {
            // Must come before the new handle is stored: `freeContext()` gives the render claim
            // back to the handle in `m_handle`, which has to be the one it was taken from.
            freeContext();
            m_handle = view->m_handle;
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        makeContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        makeContext();
        QOpenGLFramebufferObject *target = framebufferObject();
        // Without a player to draw, the texture is cleared to opaque black, as it would otherwise
        // show undefined or old content.
        if (!m_context || !target) {
            auto *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(m_context, params);
        // libmpv leaves its own OpenGL state behind, which would disturb what Qt Quick draws next
        // in the same context.
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    // Called before every frame, so it returns at once when the context exists or something it
    // needs is still absent. From the claim on, each way out either keeps the context or gives the
    // claim back.
    void makeContext()
    {
        if (m_context || !m_handle || !m_link || !QOpenGLContext::currentContext())
            return;
        // Neither pointer ordering before the other means both share one owner. This needs no lock
        // on the weak pointer, and a new player at a freed player's address is not mistaken for
        // the refused one.
        if (!m_refused.owner_before(m_handle) && !m_handle.owner_before(m_refused))
            return; // libmpv refused this player a render context before
        // Fails while the player is retired or another view draws it; the
        // view then stays black and tries again at its next frame.
        if (!m_handle->claimRender())
            return;
        mpv_opengl_init_params init{&procAddress, nullptr};
        std::vector<mpv_render_param> params{
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
        };
        // Hardware-decoded frames reach the texture through the display.
        if (m_hardwareAcceleration) {
            if (void *display = x11Display())
                params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, display});
        }
        // libmpv reads the array up to this entry, so it has to stay last, after the optional
        // display.
        params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
        if (mpv_render_context_create(&m_context, m_handle->get(), params.data()) < 0) {
            m_context = nullptr;
            m_refused = m_handle; // black, without trying again every frame
            m_handle->releaseRender();
            return;
        }
        mpv_render_context_set_update_callback(m_context, &VideoUpdateLink::onUpdate, m_link.get());
        // The callback was given a raw pointer. This second reference keeps its target alive even
        // if `synchronize()` replaces `m_link`.
        m_contextLink = m_link;
        m_handle->renderCreated();
    }

    // The order matters: first stop the callback, then free the context, then drop the callback's
    // target, and only then release the claim, so that nobody else can claim the player while this
    // context still exists.
    void freeContext()
    {
        if (!m_context)
            return;
        mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
        mpv_render_context_free(m_context);
        m_context = nullptr;
        m_contextLink.reset();
        m_handle->releaseRender();
    }

    std::shared_ptr<MpvHandle> m_handle;
    std::weak_ptr<MpvHandle> m_refused;
    std::shared_ptr<VideoUpdateLink> m_link;
    std::shared_ptr<VideoUpdateLink> m_contextLink; // the callback's target while the context lives
    mpv_render_context *m_context = nullptr;
    bool m_hardwareAcceleration = true;
};

VideoView::VideoView(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_link(std::make_shared<VideoUpdateLink>()),
      m_holder(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // The link holds a guarded pointer that turns null when the view is deleted, so a late frame
    // event finds no view to update.
    m_link->view = this;
    // The texture always has the item's size in pixels: libmpv scales the
    // picture itself (bilinear), so drawing the texture needs no filtering,
    // which spares a filtered read of every pixel of every frame.
    setTextureFollowsItemSize(true);
    setSmooth(false);
}

VideoView::~VideoView()
{
    // Done first, so that no signal of the engine reaches the view while it is being torn down.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    if (m_engine && m_attached)
        m_engine->detachView();
    // `refreshAwake()` no longer runs for this view, so a request still standing is withdrawn here
    // under the same holder id.
    if (m_awake) {
        QVariantMap arguments{{QStringLiteral("holder"), m_holder}, {QStringLiteral("awake"), false}};
        launch(callChannel(QString::fromLatin1(channels::videoOutput), QStringLiteral("KeepAwake"),
                           arguments));
    }
    // The renderer lets go of the player at its next synchronisation or when
    // Qt Quick deletes it with this item's node.
}

QQuickFramebufferObject::Renderer *VideoView::createRenderer() const
{
    // Starts without a player; the first `synchronize()` hands it the handle and the link.
    return new VideoRenderer;
}

void VideoView::setEngine(MpvEngine *engine)
{
    if (engine == m_engine)
        return;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The old engine is detached while `m_engine` still points to it.
    if (m_engine && m_attached)
        m_engine->detachView();
    // Without this reset, going from one attached engine to another would look like no change to
    // `refreshAttachment()`, and the new engine would never be attached.
    m_attached = false;
    m_engine = engine;
    if (engine) {
        m_connections << connect(engine, &MpvEngine::renderHandleChanged, this, &VideoView::refreshHandle)
                      << connect(engine, &MpvEngine::playingChanged, this, &VideoView::refreshAwake)
                      << connect(engine, &MpvEngine::videoOutputChanged, this, &VideoView::refreshAwake)
                      << connect(engine, &QObject::destroyed, this, [this] {
                             // The engine is gone, so the flag is cleared without a `detachView()`
                             // call; a later `setEngine()` or the destructor then makes none
                             // either.
                             m_attached = false;
                             refreshHandle();
                             refreshAwake();
                         });
    }
    refreshAttachment();
    refreshHandle();
    refreshAwake();
    Q_EMIT engineChanged();
}

void VideoView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickFramebufferObject::itemChange(change, value);
    // A scene change alters `window()`, which both states depend on; visibility matters to the
    // awake state only, so a hidden view stays attached to its engine.
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        refreshAttachment();
        refreshAwake();
    }
}

void VideoView::refreshHandle()
{
    std::shared_ptr<MpvHandle> handle = m_engine ? m_engine->renderHandle() : nullptr;
    // Taken over before the comparison, so the setting is stored even when the handle stayed the
    // same.
    if (m_engine)
        m_hardwareAcceleration = m_engine->renderWithHardwareAcceleration();
    if (handle == m_handle)
        return;
    m_handle = std::move(handle);
    // Schedules the synchronisation in which the renderer swaps its handle; until then it goes on
    // holding the old one.
    update();
}

void VideoView::refreshAttachment()
{
    const bool attached = m_engine && window() && !m_engine->disposed();
    if (attached == m_attached)
        return;
    m_attached = attached;
    if (attached)
        m_engine->attachView();
    else if (m_engine)
        m_engine->detachView();
}

void VideoView::refreshAwake()
{
    // Every condition has to hold: pausing, hiding the item, taking it out of its window or losing
    // the video output each lets the display sleep again.
    const bool awake = m_engine && !m_engine->disposed() && m_engine->playing()
                       && m_engine->hasVideoOutput() && window() && isVisible();
    if (awake == m_awake)
        return;
    m_awake = awake;
    QVariantMap arguments{{QStringLiteral("holder"), m_holder}, {QStringLiteral("awake"), awake}};
    // No engine (tests) or no screen saver: the call fails, playback goes on.
    launch(callChannel(QString::fromLatin1(channels::videoOutput), QStringLiteral("KeepAwake"),
                       arguments));
    Q_EMIT keepsDisplayAwakeChanged();
}
