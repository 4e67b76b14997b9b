#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QQuickWindow;

// Opening libmpv, which the program does not link (mpv_library.cpp holds
// its functions and opens the library on first use). Opening it loads some
// two hundred shared libraries and takes seconds on a slow machine, so it
// is done on a worker thread: once the program asks for it (when the
// shell's first frame is out), or when the first player asks for it. A
// player waits for it with whenSettled(), never blocking the event loop.
//
// GUI thread, except settled() and available(), which any thread may ask.
class MpvLibrary : public QObject
{
    Q_OBJECT

public:
    // Starts opening the library on a worker thread; does nothing once
    // started.
    static void preload();
    // Starts opening the library once `window` has swapped its first frame.
    static void preloadAfterFirstFrame(QQuickWindow *window);
    // Whether opening was started (here or by a first call).
    static bool requested();
    // Whether opening is over: the library's functions answer at once.
    static bool settled();
    // Whether the library was opened; false while it is being opened.
    static bool available();
    // Runs `then` once opening is over: at once when it is, else on the
    // event loop (and not when `context` is gone by then). Starts opening.
    static void whenSettled(QObject *context, std::function<void()> then);
    // The file names tried in order, in place of libmpv's own; only before
    // opening has been started (tests).
    static void setFileNames(const QStringList &names);

Q_SIGNALS:
    // GUI thread: opening is over.
    void opened();

private:
    MpvLibrary() = default;
    static MpvLibrary *instance();
};
