#include "playback/engine/mpv/mpv_opener.h"

#include "core/net/origin.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/mpv/mpv_handle.h"
#include "playback/engine/mpv/mpv_requests.h"
#include "playback/engine/redirect_resolver.h"
#include "playback/engine/turn_queue.h"

#include <QUrl>
#include <QVariantMap>
#include <mpv/client.h>

using namespace std::chrono;
using Reply = MpvRequests::Reply;
using Turn = TurnQueue::Turn;

// One opened file, from loadfile until it has loaded or ended.
struct MpvOpener::Load
{
    quint64 request = 0;
    qint64 entry = -1;
    bool loaded = false;
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
};

namespace {

constexpr qint64 entryStarted = 1;
constexpr qint64 entryLoaded = 2;
constexpr qint64 entryEnded = 3;

QVariantList headerFields(const MpvHeaders &headers)
{
    QVariantList fields;
    for (const auto &[name, value] : headers)
        fields.append(QVariant(name + ": " + value));
    return fields;
}

} // namespace

MpvOpener::MpvOpener(MpvEngine &engine, std::shared_ptr<TurnQueue> turns, MpvRequests &requests)
    : m_engine(engine),
      m_turns(turns),
      m_requests(requests),
      m_resolver(std::make_unique<RedirectResolver>(std::move(turns), engine.m_settings.networkTimeout))
{
}

MpvOpener::~MpvOpener() = default;

bool MpvOpener::validHeader(const QByteArray &name, const QByteArray &value)
{
    if (name.isEmpty())
        return false;
    static const QByteArray extra = "!#$%&'*+-.^_`|~";
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || extra.contains(c);
        if (!ok)
            return false;
    }
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

QCoro::Task<bool> MpvOpener::open(QString url, MpvHeaders headers, MpvOpenOptions options)
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    const quint64 generation = ++m_generation;

    for (const auto &[name, value] : headers) {
        if (!validHeader(name, value)) {
            Q_EMIT m_engine.error(QStringLiteral("A request header was refused: it has a line "
                                                 "break or an invalid name."));
            co_return false;
        }
    }
    if (!m_engine.m_handle) {
        Q_EMIT m_engine.error(QStringLiteral("The player library could not be started."));
        co_return false;
    }

    // 1. The video output, once per engine (none for sound only).
    const bool audioOnly = m_engine.m_settings.audioOnly;
    if (!audioOnly && !m_engine.m_outputRequested) {
        co_await m_engine.createOutput(options.videoCodec, options.pictureSubtitles);
        turns->check();
    }

    // 2. The request headers, as a list (never joined into one text). With
    // headers, libmpv follows no redirect (it would carry the headers to
    // wherever the answer points): reloadChecked() does that itself.
    m_engine.m_errors.addSecrets(headers);
    co_await setHeaders(headers);
    turns->check();
    QVariantMap lavf;
    if (!headers.isEmpty())
        lavf.insert(QStringLiteral("max_redirects"), QStringLiteral("0"));
    // A stream that stops delivering is tried once more at once, not four
    // times with growing pauses between (each try waits the whole network
    // time-out): the engine gives up on it soon after (stallLimit()).
    if (m_engine.m_settings.endStalledStreams)
        lavf.insert(QStringLiteral("reconnect_delay_max"), QStringLiteral("0"));
    Reply set = co_await m_requests.setProperty(QStringLiteral("stream-lavf-o"), lavf);
    turns->check();

    // The file's own video track, unless the engine plays sound only or no
    // view can show it (sound only then, until a view draws).
    // (A named value: GCC 12 destroys a ?: temporary inside co_await twice.)
    const QString video = audioOnly || m_engine.m_videoHeld ? QStringLiteral("no") : QStringLiteral("auto");
    set = co_await m_requests.setProperty(QStringLiteral("vid"), video);
    turns->check();

    // 3. No subtitle until one is chosen; the external one is added once the
    // file has loaded (libmpv refuses it earlier).
    set = co_await m_requests.setProperty(QStringLiteral("sid"), QStringLiteral("no"));
    turns->check();
    m_engine.setSubtitle({QString(), QString()});
    turns->check();

    // A paused start is paused before the file loads, so not a moment of
    // it plays.
    if (options.paused) {
        co_await m_engine.holdPaused();
        turns->check();
    }

    // 4. Load the address; its errors wait until it has loaded or failed.
    m_engine.m_fileFailed = false;
    m_engine.m_unanswered = false;
    m_engine.holdErrors();
    auto load = co_await loadFile(url, options.start);
    turns->check();
    if (!load) {
        m_engine.releaseErrors();
        co_return false;
    }

    // 5. Play.
    if (!options.paused) {
        co_await m_engine.startPlaying();
        turns->check();
    }
    turn.release();

    // Wait for the file (without holding the turn: another open may replace
    // it meanwhile), then add its subtitle.
    co_await load->done->wait();
    turns->check();
    if (generation != m_generation)
        co_return false; // replaced: the newer open owns the held errors
    if (!load->loaded && !headers.isEmpty()) {
        load = co_await reloadChecked(url, headers, options.start, generation);
        turns->check();
        if (!load || generation != m_generation)
            co_return false;
    }
    m_engine.releaseErrors();
    if (!load->loaded || !options.subtitleUrl)
        co_return load->loaded;
    co_await turns->enter();
    Turn subtitleTurn(turns);
    if (load->entry != m_currentEntry)
        co_return false; // replaced meanwhile
    co_await addSubtitle(url, *options.subtitleUrl, headers);
    co_return true;
}

QCoro::Task<std::shared_ptr<MpvOpener::Load>> MpvOpener::loadFile(QString url, microseconds start)
{
    const auto turns = m_turns;
    // The only playlist entry, from the start position (a per-file option,
    // gone with the file).
    auto load = std::make_shared<Load>();
    QVariantMap fileOptions;
    fileOptions.insert(QStringLiteral("start"), QString::number(double(start.count()) / 1e6, 'f', 3));
    QVariantMap loadfile;
    loadfile.insert(QStringLiteral("name"), QStringLiteral("loadfile"));
    loadfile.insert(QStringLiteral("url"), url);
    loadfile.insert(QStringLiteral("flags"), QStringLiteral("replace"));
    loadfile.insert(QStringLiteral("options"), fileOptions);
    load->request = m_requests.nextId(); // the id command() gives its request
    m_loads.append(load);
    Reply loaded = co_await m_requests.command(loadfile);
    turns->check();
    if (loaded.error < 0) {
        m_loads.removeOne(load);
        Q_EMIT m_engine.error(QStringLiteral("The address could not be opened: %1")
                                  .arg(QString::fromUtf8(mpv_error_string(loaded.error))));
        co_return std::shared_ptr<Load>();
    }
    co_return load;
}

QCoro::Task<std::shared_ptr<MpvOpener::Load>> MpvOpener::reloadChecked(QString url,
                                                                       MpvHeaders headers,
                                                                       microseconds start,
                                                                       quint64 generation)
{
    const auto turns = m_turns;
    const RedirectResolver::Result result = co_await m_resolver->resolve(QUrl(url), headers);
    turns->check();
    if (generation != m_generation)
        co_return std::shared_ptr<Load>();
    switch (result.outcome) {
    case RedirectResolver::Outcome::Unanswered:
        m_engine.m_unanswered = true;
        m_engine.releaseErrors();
        co_return std::shared_ptr<Load>();
    case RedirectResolver::Outcome::ErrorStatus:
        m_engine.releaseErrors();
        co_return std::shared_ptr<Load>();
    case RedirectResolver::Outcome::CrossOrigin:
        m_engine.dropErrors();
        Q_EMIT m_engine.error(QStringLiteral("The server redirected the stream to another "
                                             "server; the player does not follow it there."));
        co_return std::shared_ptr<Load>();
    case RedirectResolver::Outcome::TooMany:
        m_engine.dropErrors();
        Q_EMIT m_engine.error(QStringLiteral("The server redirected the stream more than %1 "
                                             "times.")
                                  .arg(RedirectResolver::maxHops));
        co_return std::shared_ptr<Load>();
    case RedirectResolver::Outcome::NotRedirected: // answers now: the same address once more
    case RedirectResolver::Outcome::Resolved:
        break;
    }

    // Open where the redirects end (or the same address), unless another
    // open came meanwhile.
    co_await turns->enter();
    Turn turn(turns);
    if (generation != m_generation)
        co_return std::shared_ptr<Load>();
    m_engine.dropErrors();
    m_engine.holdErrors();
    auto load = co_await loadFile(result.url.toString(QUrl::FullyEncoded), start);
    turns->check();
    if (!load) {
        m_engine.releaseErrors();
        co_return std::shared_ptr<Load>();
    }
    // As paused as the first load was left: a paused start, or a pause
    // while it waited, holds the second one paused too.
    if (m_engine.m_followPause) {
        co_await m_engine.startPlaying();
        turns->check();
    }
    turn.release();
    co_await load->done->wait();
    turns->check();
    co_return load;
}

QCoro::Task<void> MpvOpener::setHeaders(MpvHeaders headers)
{
    Reply reply = co_await m_requests.setProperty(QStringLiteral("http-header-fields"),
                                                  headerFields(headers));
}

QCoro::Task<void> MpvOpener::addSubtitle(QString stream, QString subtitle, MpvHeaders headers)
{
    const auto turns = m_turns;
    // The headers go only where the stream itself goes.
    const bool bare = !headers.isEmpty() && !sameOrigin(QUrl(stream), QUrl(subtitle));
    if (bare) {
        const MpvHeaders none;
        co_await setHeaders(none);
        turns->check();
    }
    QVariantList subAdd{QStringLiteral("sub-add"), subtitle, QStringLiteral("select"),
                        QStringLiteral("external"), QStringLiteral("auto")};
    Reply reply = co_await m_requests.command(subAdd);
    turns->check();
    if (bare) {
        co_await setHeaders(headers);
        turns->check();
    }
}

void MpvOpener::replied(quint64 request, const QVariant &value)
{
    for (const auto &load : m_loads) {
        if (load->request == request)
            load->entry = value.toMap().value(QStringLiteral("playlist_entry_id"), -1).toLongLong();
    }
    resolveLoads();
}

void MpvOpener::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        m_currentEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        m_entries.insert(m_currentEntry, entryStarted);
        break;
    case MPV_EVENT_FILE_LOADED:
        m_entries.insert(m_currentEntry, entryLoaded);
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (m_entries.value(end->playlist_entry_id) != entryLoaded) {
            m_entries.insert(end->playlist_entry_id, entryEnded);
        } else if (end->reason == MPV_END_FILE_REASON_ERROR && end->playlist_entry_id == m_currentEntry) {
            // Loaded, then ended on an error (an open replacing it ends it
            // otherwise).
            m_engine.fileFailed(end->error);
            return;
        }
        break;
    }
    default:
        return;
    }
    resolveLoads();
}

void MpvOpener::resolveLoads()
{
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        const auto load = *it;
        if (load->entry < 0) {
            ++it;
            continue;
        }
        const qint64 state = m_entries.value(load->entry);
        // A later entry starting means this one was replaced before it got far.
        const bool superseded = m_currentEntry > load->entry;
        if (state == entryLoaded || state == entryEnded || superseded) {
            load->loaded = state == entryLoaded;
            it = m_loads.erase(it);
            load->done->release();
        } else {
            ++it;
        }
    }
    // Keep only recent entries.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key() < m_currentEntry - 16)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void MpvOpener::releaseAll()
{
    const auto loads = std::move(m_loads);
    m_loads.clear();
    for (const auto &load : loads)
        load->done->release();
}
