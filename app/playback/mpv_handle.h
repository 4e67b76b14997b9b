#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <atomic>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_event;
class MpvEngine;

// One libmpv player, shared by the engine that drives it (GUI thread) and
// the renderer of the view that draws it (render thread).
//
// Threads: the libmpv client calls and the event drain happen on the GUI
// thread only; the render thread only claims and releases the player's one
// render context. The wakeup callback queues a drain onto the GUI thread and
// never touches libmpv itself.
//
// Teardown: the engine hands the player to retire(); no render context can
// be claimed from then on. Once the renderer has freed its context (it
// always does that before letting go of the player), the player is asked to
// quit without waiting; on its shutdown event mpv_terminate_destroy runs,
// which then has nothing left to wait for. The GUI thread never waits for
// playback to wind down. At program exit whatever is still winding down is
// destroyed at once.
class MpvHandle : public std::enable_shared_from_this<MpvHandle>
{
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // Creates and initialises a player with the given start-up options.
    // None when libmpv refuses (a start-up option it does not take is
    // ignored). Makes sure LC_NUMERIC is "C" first, as libmpv needs.
    static std::shared_ptr<MpvHandle> create(const Options &options);
    ~MpvHandle();

    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;

    // GUI thread. The player; null once destroyed.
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

    static void onWakeup(void *context);
    void wakeup();
    void drain();
    void renderChanged(bool created);
    void beginQuit();
    void finish();
    static void finishAllAtExit();

    mpv_handle *m_mpv = nullptr;
    QPointer<MpvEngine> m_engine;
    std::atomic<bool> m_drainQueued{false};
    bool m_quitting = false;

    mutable std::mutex m_mutex;
    bool m_retired = false;   // guarded by m_mutex
    bool m_rendering = false; // guarded by m_mutex
};
