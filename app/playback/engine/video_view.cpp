#include "playback/engine/video_view.h"

#include "core/nav/launch.h"
#include "core/session/engine_link.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/mpv/mpv_handle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QUuid>
#include <QVariantMap>
#include <atomic>
#include <cmath>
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
        if (queued.exchange(true))
            return;
        auto *app = QCoreApplication::instance();
        if (!app)
            return;
        std::weak_ptr<VideoUpdateLink> weak = weak_from_this();
        QMetaObject::invokeMethod(
            app,
            [weak] {
                if (auto link = weak.lock()) {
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
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void *x11Display()
{
#if QT_CONFIG(xcb)
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

} // namespace

// libmpv's render context of one view's picture, on the render thread: made
// when the first frame asks for it and freed, its update callback cleared
// first, when its owner goes (a node of the view, deleted by Qt Quick on
// that thread) or the view's player changes.
class VideoContext
{
public:
    VideoContext() = default;
    VideoContext(const VideoContext &) = delete;
    VideoContext &operator=(const VideoContext &) = delete;
    ~VideoContext() { freeContext(); }

    // At each synchronisation (GUI thread blocked).
    void synchronize(VideoView *view)
    {
        m_link = view->m_link;
        m_hardwareAcceleration = view->m_hardwareAcceleration;
        if (view->m_handle != m_handle) {
            freeContext();
            m_handle = view->m_handle;
        }
    }

    void makeContext()
    {
        if (m_context || !m_handle || !m_link || !QOpenGLContext::currentContext())
            return;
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
        params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
        if (mpv_render_context_create(&m_context, m_handle->get(), params.data()) < 0) {
            m_context = nullptr;
            m_refused = m_handle; // black, without trying again every frame
            m_handle->releaseRender();
            return;
        }
        mpv_render_context_set_update_callback(m_context, &VideoUpdateLink::onUpdate, m_link.get());
        m_contextLink = m_link;
        m_handle->renderCreated();
    }

    // Draws the picture over the whole of the framebuffer `fbo` of `size`
    // pixels, letterboxed in black; false (nothing drawn) without a
    // render context.
    bool render(GLuint fbo, QSize size, bool flipY)
    {
        makeContext();
        if (!m_context)
            return false;
        mpv_opengl_fbo target{int(fbo), size.width(), size.height(), 0};
        int flip = flipY ? 1 : 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(m_context, params);
        return true;
    }

private:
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

// The view's node: libmpv draws in the view's place in the scene, during Qt
// Quick's own pass (what stands above the view is drawn over it). A view
// that covers its window has libmpv draw straight into the window's
// framebuffer; any other view has it draw into a framebuffer of the view's
// size, copied into its place. The one render context stays while the view
// moves between the two (a page sliding in).
class VideoNode : public QSGRenderNode
{
public:
    ~VideoNode() override
    {
        // The render context first, then the framebuffer it drew into.
        m_context.reset();
        m_texture.reset();
    }

    // At each synchronisation (GUI thread blocked).
    void synchronize(VideoView *view)
    {
        m_context->synchronize(view);
        m_rect = view->boundingRect();
        // Its place in the window as of this frame (a page that moves the
        // view without a new frame of the picture keeps the last place).
        m_scene = view->mapRectToScene(m_rect);
        if (QQuickWindow *window = view->window()) {
            m_window = QSizeF(window->size());
            m_ratio = window->effectiveDevicePixelRatio();
        }
        markDirty(QSGNode::DirtyMaterial);
    }

    void render(const RenderState *state) override
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        if (!context)
            return;
        auto *gl = context->extraFunctions();
        GLint target = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
        // Qt Quick's projection turns the scene upside down exactly when the
        // target's rows run from the bottom up.
        const bool flipY = (*state->projectionMatrix())(1, 1) < 0;
        const QSize pixels = (m_window * m_ratio).toSize();
        const QRectF scene = m_scene;
        const auto same = [](qreal a, qreal b) { return std::abs(a - b) < 0.01; };
        if (same(scene.x(), 0) && same(scene.y(), 0) && same(scene.width(), m_window.width())
            && same(scene.height(), m_window.height())) {
            m_texture.reset();
            if (!m_context->render(GLuint(target), pixels, flipY))
                clearBlack(gl);
            return;
        }
        const QRect place = QRectF(scene.topLeft() * m_ratio, scene.size() * m_ratio).toAlignedRect();
        if (place.isEmpty())
            return;
        if (!m_texture || m_texture->size() != place.size())
            m_texture = std::make_unique<QOpenGLFramebufferObject>(place.size());
        if (!m_context->render(m_texture->handle(), place.size(), flipY)) {
            gl->glBindFramebuffer(GL_FRAMEBUFFER, m_texture->handle());
            gl->glDisable(GL_SCISSOR_TEST);
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
        // Copied into the view's place, within the clip Qt Quick gives.
        const int top = flipY ? pixels.height() - place.bottom() - 1 : place.top();
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_texture->handle());
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        applyScissor(gl, state);
        gl->glBlitFramebuffer(0, 0, place.width(), place.height(), place.left(), top, place.left() + place.width(),
                              top + place.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    }

    StateFlags changedStates() const override
    {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState | ViewportState
               | RenderTargetState;
    }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

private:
    // Qt Quick's clip, in the framebuffer's own coordinates.
    static void applyScissor(QOpenGLExtraFunctions *gl, const RenderState *state)
    {
        if (!state->scissorEnabled()) {
            gl->glDisable(GL_SCISSOR_TEST);
            return;
        }
        const QRect clip = state->scissorRect();
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(clip.x(), clip.y(), clip.width(), clip.height());
    }

    static void clearBlack(QOpenGLExtraFunctions *gl)
    {
        gl->glDisable(GL_SCISSOR_TEST);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    std::unique_ptr<VideoContext> m_context = std::make_unique<VideoContext>();
    std::unique_ptr<QOpenGLFramebufferObject> m_texture;
    QRectF m_rect;
    QRectF m_scene;
    QSizeF m_window;
    qreal m_ratio = 1;
};

VideoView::VideoView(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_link(std::make_shared<VideoUpdateLink>()),
      m_holder(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_link->view = this;
    // A new size makes a new frame, in which the node takes it.
    setTextureFollowsItemSize(true);
}

VideoView::~VideoView()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    if (m_engine && m_attached)
        m_engine->detachView();
    if (m_awake) {
        QVariantMap arguments{{QStringLiteral("holder"), m_holder}, {QStringLiteral("awake"), false}};
        launch(callChannel(QString::fromLatin1(channels::videoOutput), QStringLiteral("KeepAwake"),
                           arguments));
    }
    // The renderer lets go of the player at its next synchronisation or when
    // Qt Quick deletes it with this item's node.
}

QSGNode *VideoView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    // Without OpenGL (the software scene graph) libmpv has nothing to draw
    // with: the view stays black.
    QQuickWindow *win = window();
    if (win && win->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        auto *black = node ? static_cast<QSGRectangleNode *>(node) : win->createRectangleNode();
        black->setColor(Qt::black);
        black->setRect(boundingRect());
        return black;
    }
    auto *video = node ? static_cast<VideoNode *>(node) : new VideoNode;
    video->synchronize(this);
    return video;
}

QQuickFramebufferObject::Renderer *VideoView::createRenderer() const
{
    return nullptr; // the view makes its own node (updatePaintNode)
}

void VideoView::setEngine(MpvEngine *engine)
{
    if (engine == m_engine)
        return;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_engine && m_attached)
        m_engine->detachView();
    m_attached = false;
    m_engine = engine;
    if (engine) {
        m_connections << connect(engine, &MpvEngine::renderHandleChanged, this, &VideoView::refreshHandle)
                      << connect(engine, &MpvEngine::renderFreed, this, [this] { update(); })
                      << connect(engine, &MpvEngine::playingChanged, this, &VideoView::refreshAwake)
                      << connect(engine, &MpvEngine::videoOutputChanged, this, &VideoView::refreshAwake)
                      << connect(engine, &QObject::destroyed, this, [this] {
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
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        refreshAttachment();
        refreshAwake();
    }
}

void VideoView::refreshHandle()
{
    std::shared_ptr<MpvHandle> handle = m_engine ? m_engine->renderHandle() : nullptr;
    if (m_engine)
        m_hardwareAcceleration = m_engine->renderWithHardwareAcceleration();
    if (handle == m_handle)
        return;
    m_handle = std::move(handle);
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
