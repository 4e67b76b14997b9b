#include "playback/engine/mpv/mpv_handle.h"

#include "core/memory/heap_tuning.h"
#include "playback/engine/mpv/mpv_engine.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
#include <clocale>
#include <cstring>
#include <mpv/client.h>
#include <set>

namespace {

std::set<std::shared_ptr<MpvHandle>> &retiring()
{
    static std::set<std::shared_ptr<MpvHandle>> handles;
    return handles;
}

// The threads that start and destroy players, where waiting for libmpv is
// harmless.
QThreadPool &workers()
{
    static QThreadPool pool;
    return pool;
}

// Set once the program's end destroys what is left.
bool exiting = false;

// Whether no event loop will run again.
bool endOfProgram()
{
    return exiting || !QCoreApplication::instance() || QCoreApplication::closingDown();
}

void postToGui(std::function<void()> work)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

std::shared_ptr<MpvHandle> MpvHandle::create(const Options &options,
                                             std::chrono::milliseconds quitGrace)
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

    std::shared_ptr<MpvHandle> handle(new MpvHandle);
    handle->m_mpv = mpv;
    handle->m_quitGrace = quitGrace;

    static const bool exitHook = [] {
        qAddPostRoutine(&MpvHandle::finishAllAtExit);
        return true;
    }();
    Q_UNUSED(exitHook);
    return handle;
}

void MpvHandle::start()
{
    if (m_starting || !m_mpv)
        return;
    m_starting = true;
    // The worker holds the player until the GUI thread has heard of the
    // result; nothing else touches it meanwhile.
    auto self = shared_from_this();
    mpv_handle *mpv = m_mpv;
    workers().start([self, mpv] {
        const bool ok = mpv_initialize(mpv) >= 0;
        postToGui([self, ok] { self->started(ok); });
    });
}

void MpvHandle::started(bool ok)
{
    if (!m_starting)
        return; // already destroyed at program exit
    m_starting = false;
    if (ok) {
        {
            const std::lock_guard lock(m_mutex);
            m_ready = true;
        }
        mpv_set_wakeup_callback(m_mpv, &MpvHandle::onWakeup, this);
        wakeup(); // whatever libmpv queued while it started
    }
    if (retired()) {
        finish();
        return;
    }
    if (m_engine)
        m_engine->started(ok);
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
    auto keep = shared_from_this();
    retiring().insert(keep);
    if (m_starting)
        return; // started() finishes it
    bool ready = false;
    {
        const std::lock_guard lock(m_mutex);
        ready = m_ready;
    }
    if (!ready)
        finish(); // start-up failed: nothing to quit
    else if (!rendering)
        beginQuit();
}

bool MpvHandle::claimRender()
{
    const std::lock_guard lock(m_mutex);
    if (m_retired || m_rendering || !m_ready || !m_mpv)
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
    // Posted before the lock opens: another view's claim, and so its
    // renderCreated(), can only follow this report onto the GUI thread.
    // Posted after it, the report could arrive after the new view's and
    // tell the engine that nothing draws while a view does.
    std::weak_ptr<MpvHandle> weak = weak_from_this();
    const std::lock_guard lock(m_mutex);
    m_rendering = false;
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
    if (endOfProgram()) {
        // No event loop will run again: destroy now.
        finish();
        return;
    }
    const char *quit[] = {"quit", nullptr};
    if (mpv_command_async(m_mpv, 0, quit) < 0) {
        finish();
        return;
    }
    std::weak_ptr<MpvHandle> weak = weak_from_this();
    QTimer::singleShot(m_quitGrace, QCoreApplication::instance(), [weak] {
        if (auto self = weak.lock())
            self->finish();
    });
}

void MpvHandle::finish()
{
    auto self = shared_from_this();
    if (m_destroying)
        return; // a worker destroys it already
    mpv_handle *mpv = std::exchange(m_mpv, nullptr);
    if (mpv) {
        mpv_set_wakeup_callback(mpv, nullptr, nullptr);
        if (!endOfProgram()) {
            // mpv_terminate_destroy waits for a core that has not quit yet:
            // never on the GUI thread. The player counts as winding down
            // until it is gone.
            m_destroying = true;
            workers().start([self, mpv] {
                mpv_terminate_destroy(mpv);
                // The player's buffers and decoders, freed all at once.
                returnFreedMemory();
                postToGui([self] { retiring().erase(self); });
            });
            return;
        }
        mpv_terminate_destroy(mpv); // the program ends: blocking is fine
    }
    retiring().erase(self);
}

void MpvHandle::finishAllAtExit()
{
    // Start-ups and destructions under way end first.
    exiting = true;
    workers().waitForDone();
    const auto handles = retiring();
    for (const auto &handle : handles) {
        bool rendering = false;
        {
            const std::lock_guard lock(handle->m_mutex);
            rendering = handle->m_rendering;
        }
        handle->m_starting = false;
        if (!rendering)
            handle->finish();
    }
    retiring().clear();
}
