#pragma once

#include "playback/engine/latch.h"
#include "playback/engine/mpv/mpv_open_options.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

struct mpv_event;
class MpvEngine;
class MpvRequests;
class RedirectResolver;
class TurnQueue;

// The open pipeline of an engine (MpvEngine::open): checks the headers,
// creates the video output on the first open, hands libmpv the headers as a
// list, loads the address as the only playlist entry, starts playing (or
// holds a paused start paused from before it loads), waits
// until the file has loaded (or failed to) and then adds its subtitle.
//
// Follows each loaded file through libmpv's playlist events (from the
// engine's event drain) to tell when an open is done.
//
// Redirects: while the stream carries headers libmpv follows none. When an
// open with headers fails, the pipeline asks the server itself
// (RedirectResolver); if a redirect stopped it and the redirects stay within
// the stream's origin, the address they end at is opened instead. If the
// address itself answers with success now (its server answered only after
// libmpv's network time-out), it is loaded once more, from the same start
// and as paused as the first load was left (paused at the start, or by a
// pause while it waited). Either way an open loads its file at most twice.
// Playback errors of an open are held back until its file has loaded or
// failed for good, so a redirect that is followed, or a second load that
// plays, reports none.
class MpvOpener
{
public:
    MpvOpener(MpvEngine &engine, std::shared_ptr<TurnQueue> turns, MpvRequests &requests);
    ~MpvOpener();

    // True when the file loaded.
    QCoro::Task<bool> open(QString url, MpvHeaders headers, MpvOpenOptions options);

    // From the event drain: a request was answered (a loadfile answer names
    // its playlist entry), and libmpv's file events.
    void replied(quint64 request, const QVariant &value);
    void handleEvent(const mpv_event &event);
    // Every open that waits for its file ends now (the engine was released).
    void releaseAll();

    // Counts the opens: a later one changes it.
    quint64 generation() const { return m_generation; }

    // A header name is an HTTP token; a value may not break the header line.
    static bool validHeader(const QByteArray &name, const QByteArray &value);

private:
    struct Load;

    // Loads `url` as the only playlist entry; none (after an error) when
    // libmpv refuses the command.
    QCoro::Task<std::shared_ptr<Load>> loadFile(QString url, std::chrono::microseconds start);
    QCoro::Task<void> setHeaders(MpvHeaders headers);
    QCoro::Task<void> addSubtitle(QString stream, QString subtitle, MpvHeaders headers);
    // After `load` failed: asks the server, then loads where the stream's
    // redirects end, or `url` once more when it answers with success; the
    // new load, or none (after an error, when the server gives no answer or
    // an error status, when a redirect is not followed, or when another open
    // came meanwhile).
    QCoro::Task<std::shared_ptr<Load>> reloadChecked(QString url, MpvHeaders headers,
                                                     std::chrono::microseconds start,
                                                     quint64 generation);
    void resolveLoads();

    MpvEngine &m_engine;
    std::shared_ptr<TurnQueue> m_turns;
    MpvRequests &m_requests;
    std::unique_ptr<RedirectResolver> m_resolver;
    quint64 m_generation = 0; // counts the opens
    QList<std::shared_ptr<Load>> m_loads;
    qint64 m_currentEntry = -1;
    QHash<qint64, qint64> m_entries; // playlist entry: started, loaded or ended
};
