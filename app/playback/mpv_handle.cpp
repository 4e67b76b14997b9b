#include "playback/mpv_handle.h"

#include "playback/mpv_engine.h"

#include <QCoreApplication>
#include <QTimer>
#include <clocale>
#include <cstring>
#include <mpv/client.h>
#include <set>

namespace {

// How long a quitting player may take before it is destroyed regardless.
constexpr int quitGraceMs = 3000;

std::set<std::shared_ptr<MpvHandle>> &retiring()
{
    static std::set<std::shared_ptr<MpvHandle>> handles;
    return handles;
}

void postToGui(std::function<void()> work)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

std::shared_ptr<MpvHandle> MpvHandle::create(const Options &options)
{
    // libmpv refuses to start unless numbers are read the C way; Qt sets the
    // locale from the environment when the application object is made.
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C") != 0)
        std::setlocale(LC_NUMERIC, "C");

    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return nullptr;
    for (const auto &[name, value] : options)
        mpv_set_option_string(mpv, name.constData(), value.constData());
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }

    std::shared_ptr<MpvHandle> handle(new MpvHandle);
    handle->m_mpv = mpv;
    mpv_set_wakeup_callback(mpv, &MpvHandle::onWakeup, handle.get());

    static const bool exitHook = [] {
        qAddPostRoutine(&MpvHandle::finishAllAtExit);
        return true;
    }();
    Q_UNUSED(exitHook);
    return handle;
}

MpvHandle::~MpvHandle()
{
    // Only reached without retire() when set-up failed half-way; a retired
    // player is destroyed by finish().
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
    }
}

void MpvHandle::setEngine(MpvEngine *engine)
{
    m_engine = engine;
}

bool MpvHandle::retired() const
{
    const std::lock_guard lock(m_mutex);
    return m_retired;
}

void MpvHandle::retire()
{
    m_engine = nullptr;
    bool rendering = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_retired)
            return;
        m_retired = true;
        rendering = m_rendering;
    }
    if (!m_mpv)
        return;
    auto *app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown()) {
        // No event loop will run again: destroy now (blocking is fine while
        // the program ends). A player whose render context still exists is
        // left to the end of the process.
        if (!rendering) {
            auto keep = shared_from_this();
            finish();
        }
        return;
    }
    retiring().insert(shared_from_this());
    if (!rendering)
        beginQuit();
}

bool MpvHandle::claimRender()
{
    const std::lock_guard lock(m_mutex);
    if (m_retired || m_rendering || !m_mpv)
        return false;
    m_rendering = true;
    return true;
}

void MpvHandle::renderCreated()
{
    std::weak_ptr<MpvHandle> weak = weak_from_this();
    postToGui([weak] {
        if (auto self = weak.lock())
            self->renderChanged(true);
    });
}

void MpvHandle::releaseRender()
{
    {
        const std::lock_guard lock(m_mutex);
        m_rendering = false;
    }
    std::weak_ptr<MpvHandle> weak = weak_from_this();
    postToGui([weak] {
        if (auto self = weak.lock())
            self->renderChanged(false);
    });
}

int MpvHandle::windingDown()
{
    return int(retiring().size());
}

void MpvHandle::onWakeup(void *context)
{
    static_cast<MpvHandle *>(context)->wakeup();
}

void MpvHandle::wakeup()
{
    // Any libmpv thread. The callback is cleared before the player goes,
    // so `this` is alive here.
    if (m_drainQueued.exchange(true))
        return;
    std::weak_ptr<MpvHandle> weak = weak_from_this();
    postToGui([weak] {
        if (auto self = weak.lock())
            self->drain();
    });
}

void MpvHandle::drain()
{
    auto keep = shared_from_this();
    m_drainQueued = false;
    while (m_mpv) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_SHUTDOWN && retired()) {
            finish();
            break;
        }
        // The engine may be deleted while it handles the event; the pointer
        // then reads null and the rest goes nowhere.
        if (m_engine)
            m_engine->handleEvent(*event);
    }
}

void MpvHandle::renderChanged(bool created)
{
    if (retired()) {
        if (!created) {
            bool rendering = false;
            {
                const std::lock_guard lock(m_mutex);
                rendering = m_rendering;
            }
            if (!rendering)
                beginQuit();
        }
        return;
    }
    if (m_engine)
        m_engine->renderContextChanged(created);
}

void MpvHandle::beginQuit()
{
    if (m_quitting || !m_mpv)
        return;
    m_quitting = true;
    const char *quit[] = {"quit", nullptr};
    if (mpv_command_async(m_mpv, 0, quit) < 0) {
        auto keep = shared_from_this();
        finish();
        return;
    }
    std::weak_ptr<MpvHandle> weak = weak_from_this();
    QTimer::singleShot(quitGraceMs, QCoreApplication::instance(), [weak] {
        if (auto self = weak.lock())
            self->finish();
    });
}

void MpvHandle::finish()
{
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
    // May drop the last reference: nothing after this line touches `this`
    // unless the caller holds one.
    retiring().erase(shared_from_this());
}

void MpvHandle::finishAllAtExit()
{
    const auto handles = retiring();
    for (const auto &handle : handles) {
        bool rendering = false;
        {
            const std::lock_guard lock(handle->m_mutex);
            rendering = handle->m_rendering;
        }
        if (!rendering)
            handle->finish();
    }
    retiring().clear();
}
