#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_event;
class MpvEngine;

// One libmpv player, shared by the engine that drives it (GUI thread) and
// the renderer of the view that draws it (render thread).
//
// Threads: the GUI thread never waits for libmpv. Start-up (mpv_initialize)
// runs on a worker thread; until it has finished nothing else touches the
// player, and then the engine hears of it through started() on the GUI
// thread. From then on the libmpv client calls and the event drain happen on
// the GUI thread; the render thread only claims and releases the player's
// one render context. The wakeup callback queues a drain onto the GUI thread
// and never touches libmpv itself.
//
// Teardown: the engine hands the player to retire(); no render context can
// be claimed from then on. Once the renderer has freed its context (it
// always does that before letting go of the player), the player is asked to
// quit without waiting. On its shutdown event, or when it has not quit
// within the grace time, mpv_terminate_destroy runs on a worker thread (it
// waits for whatever still winds down there). A player retired while it
// starts is destroyed the same way once its start-up has finished. At
// program exit the workers are waited for and whatever is still winding
// down is destroyed at once.
class MpvHandle : public std::enable_shared_from_this<MpvHandle>
{
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // Creates a player with the given start-up options (a start-up option
    // libmpv does not take is ignored); none when libmpv refuses. Makes sure
    // LC_NUMERIC is "C" first, as libmpv needs. start() initialises it.
    static std::shared_ptr<MpvHandle> create(const Options &options,
                                             std::chrono::milliseconds quitGrace);
    ~MpvHandle();

    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;

    // GUI thread. Initialises the player on a worker thread; the engine's
    // started() tells how that went.
    void start();
    // GUI thread. The player, once started() reported success; null once
    // destroyed.
    mpv_handle *get() const { return m_mpv; }
    // GUI thread. The engine that receives the events and render reports.
    void setEngine(MpvEngine *engine);
    // GUI thread. The engine lets go: no render context from now on, and
    // the player is destroyed as soon as no render context is left.
    void retire();
    bool retired() const;

    // Render thread. Claims the player's one render context; false when the
    // player is retired or another view already draws it. After a claim the
    // renderer reports renderCreated() or releaseRender().
    bool claimRender();
    void renderCreated();
    // Render thread: the render context is freed (its update callback was
    // cleared first).
    void releaseRender();

    // Players still winding down (for tests).
    static int windingDown();

private:
    MpvHandle() = default;

    void started(bool ok);
    static void onWakeup(void *context);
    void wakeup();
    void drain();
    void renderChanged(bool created);
    void beginQuit();
    // Destroys the player: on a worker thread while the program runs, at
    // once when it ends.
    void finish();
    static void finishAllAtExit();

    mpv_handle *m_mpv = nullptr;
    QPointer<MpvEngine> m_engine;
    std::chrono::milliseconds m_quitGrace{0};
    std::atomic<bool> m_drainQueued{false};
    bool m_starting = false;
    bool m_quitting = false;
    bool m_destroying = false; // on a worker thread

    mutable std::mutex m_mutex;
    bool m_retired = false;   // guarded by m_mutex
    bool m_rendering = false; // guarded by m_mutex
    bool m_ready = false;     // guarded by m_mutex: initialised
};
