#include "core/session/music_player.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/net/attempt.h"
#include "core/session/engine_hook.h"
#include "core/session/music_queue_model.h"
#include "core/net/json_body.h"

#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace std::chrono;

namespace {

QString trackPath(const QString &id, const char *tail)
{
    return QStringLiteral("/api/music/tracks/") + Api::segment(id) + QLatin1String(tail);
}

// The track's declared length in seconds; 0 when it declares none worth
// the name.
double lengthOf(const Track &track)
{
    return StreamEnd::usable(track.duration) ? track.duration : 0;
}

// Whether a report that failed so is worth sending again: no answer came
// (no server, a broken connection, a stall) or the server failed. A refusal
// would be refused again.
bool worthSendingAgain(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.status() == 0 || e.status() >= 500 || e.status() == 408 || e.status() == 429;
    } catch (const TransferFailed &) {
        // The server answered before the answer broke off: it took the
        // report, and a second one would count the play twice.
        return false;
    } catch (...) {
        return false;
    }
}

} // namespace

MusicPlayer::MusicPlayer(ApiSource api, DeviceNameSource deviceName, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_deviceName(std::move(deviceName)), m_model(new MusicQueueModel(this))
{
}

MusicPlayer::~MusicPlayer()
{
    // Opens still waiting end with the engine; they must not find a player
    // half destroyed.
    m_life.reset();
    m_engine.reset();
}

std::optional<Track> MusicPlayer::current() const
{
    if (!active())
        return std::nullopt;
    return m_queue.at(m_index);
}

QVariant MusicPlayer::qmlCurrent() const
{
    const auto track = current();
    return track ? QVariant::fromValue(*track) : QVariant();
}

QAbstractItemModel *MusicPlayer::queueModel() const
{
    return m_model;
}

void MusicPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT changed();
}

void MusicPlayer::setIndex(int index)
{
    m_index = index;
    m_model->setCurrent(index);
}

void MusicPlayer::setQueue(QList<Track> queue, int index)
{
    m_queue = std::move(queue);
    m_index = index;
    m_model->setQueue(m_queue, m_index);
}

AudioEngine *MusicPlayer::ensure()
{
    return ensureEngine(this, m_engine, m_opener, m_buffering, &MusicPlayer::onPosition, &MusicPlayer::setPlaying,
                        &MusicPlayer::onCompleted, &MusicPlayer::onFailed);
}

QCoro::Task<void> MusicPlayer::open(double start, bool paused)
{
    const auto track = current();
    if (!track)
        co_return;
    const std::shared_ptr<Api> api = m_api();
    // Before anything changes: an id that cannot stand in a path opens
    // nothing.
    const QString url = api->url(trackPath(track->id, "/stream?original=true"));
    AudioEngine *engine = ensure();
    m_reported = false;
    m_failed = false;
    m_position = start;
    m_end.opened(start);
    Q_EMIT changed();
    Q_EMIT positionChanged();
    if (!engine)
        co_return;

    AudioStream stream;
    stream.url = url;
    stream.headers = api->authHeaders();
    stream.start = milliseconds(std::llround(start * 1000));
    stream.paused = paused;
    const quint64 generation = ++m_generation;
    m_settled = false;
    const std::weak_ptr<int> life = m_life;
    Attempt<bool> loaded = co_await attempt(engine->open(std::move(stream)));
    if (life.expired() || generation != m_generation)
        co_return; // a newer open owns the reports
    m_settled = true;
    if (loaded.failure)
        std::rethrow_exception(loaded.failure);
    if (!*loaded.value) {
        // Nothing plays: no Pause over silence.
        setPlaying(false);
        co_await m_engine->pause();
    }
}

QCoro::Task<void> MusicPlayer::playAll(QList<Track> tracks, int start)
{
    if (tracks.isEmpty())
        co_return;
    const int index = std::clamp(start, 0, int(tracks.size()) - 1);
    setQueue(std::move(tracks), index);
    co_await open(0);
}

QCoro::Task<void> MusicPlayer::addToQueue(Track track)
{
    co_await add(std::move(track), false);
}

QCoro::Task<void> MusicPlayer::addNext(Track track)
{
    co_await add(std::move(track), true);
}

QCoro::Task<void> MusicPlayer::add(Track track, bool next)
{
    if (!active()) {
        // (A named list: GCC 12 cannot build a braced one inside co_await.)
        QList<Track> alone;
        alone.append(std::move(track));
        co_await playAll(std::move(alone));
        co_return;
    }
    QList<Track> queue = m_queue;
    queue.insert(next ? m_index + 1 : queue.size(), std::move(track));
    setQueue(std::move(queue), m_index);
    Q_EMIT changed();
}

QCoro::Task<void> MusicPlayer::next(bool automatic)
{
    if (m_queue.isEmpty())
        co_return;
    if (m_index + 1 < m_queue.size()) {
        setIndex(m_index + 1);
        co_await open(0);
    } else if (m_repeat == RepeatMode::All) {
        setIndex(0);
        co_await open(0);
    } else if (automatic && m_engine) {
        // The queue ran out: the last track stays current, paused at its end.
        co_await m_engine->pause();
    }
}

QCoro::Task<void> MusicPlayer::previous()
{
    if (m_queue.isEmpty())
        co_return;
    if (m_position <= previousWithin && m_index > 0) {
        setIndex(m_index - 1);
        co_await open(0);
    } else {
        co_await seek(0);
    }
}

QCoro::Task<void> MusicPlayer::seek(double seconds)
{
    const auto track = current();
    if (!track || !m_engine)
        co_return;
    const double target = std::clamp(seconds, 0.0, std::max(0.0, lengthOf(*track) - 1.0));
    co_await m_engine->seek(milliseconds(std::llround(target * 1000)));
}

QCoro::Task<void> MusicPlayer::jump(int position)
{
    if (position < 0 || position >= m_queue.size())
        co_return;
    setIndex(position);
    co_await open(0);
}

void MusicPlayer::cycleRepeat()
{
    switch (m_repeat) {
    case RepeatMode::Off:
        m_repeat = RepeatMode::All;
        break;
    case RepeatMode::All:
        m_repeat = RepeatMode::One;
        break;
    case RepeatMode::One:
        m_repeat = RepeatMode::Off;
        break;
    }
    Q_EMIT changed();
}

void MusicPlayer::shuffleQueue()
{
    if (m_queue.size() < 2 || !active())
        return;
    QList<Track> others = m_queue;
    const Track first = others.takeAt(m_index);
    std::shuffle(others.begin(), others.end(), *QRandomGenerator::global());
    others.prepend(first);
    setQueue(std::move(others), 0);
    Q_EMIT changed();
}

QCoro::Task<void> MusicPlayer::toggle()
{
    if (!active() || !m_engine)
        co_return;
    if (m_playing)
        co_await m_engine->pause();
    else if (m_failed)
        co_await open(m_position); // the engine holds nothing to resume
    else
        co_await m_engine->play();
}

QCoro::Task<void> MusicPlayer::stop()
{
    if (m_engine) {
        const std::weak_ptr<int> life = m_life;
        co_await m_engine->pause();
        if (life.expired())
            co_return;
    }
    setQueue({}, -1);
    m_playing = false;
    // What the server has not taken goes once more, under the profile that
    // listened, and is forgotten: the next profile never sends it.
    sendReports();
    m_reports.clear();
    Q_EMIT changed();
}

QCoro::Task<void> MusicPlayer::reopen()
{
    if (!active())
        co_return;
    co_await open(m_position, !m_playing);
}

void MusicPlayer::onPosition(milliseconds position)
{
    if (!m_settled)
        return;
    m_position = double(position.count()) / 1000.0;
    m_end.moved(m_position);
    maybeReport();
    Q_EMIT positionChanged();
}

void MusicPlayer::onCompleted(bool completed)
{
    if (!completed || !m_settled)
        return;
    // libmpv may tell of the end before the last position of the same
    // moment: the end is taken once the engine's reports of now are in, so
    // its report carries where the track ended.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation && m_settled)
            launch(quietly(ended()));
    });
}

void MusicPlayer::onFailed(AudioEngine::Failure failure)
{
    // Always the engine's newest file: one that a newer open replaced ends
    // without a failure.
    if (!active())
        return;
    m_failed = true;
    setPlaying(false);
    Q_EMIT changed();
    Q_EMIT failed(failure);
}

QCoro::Task<void> MusicPlayer::ended()
{
    const auto track = current();
    if (!track)
        co_return;
    switch (m_end.ending(m_position, lengthOf(*track))) {
    case StreamEnd::Ending::Real:
        report(true);
        if (m_repeat == RepeatMode::One) {
            co_await open(0);
            co_return;
        }
        break;
    case StreamEnd::Ending::BrokenOff:
        // Not played out: not counted, and no end of the track either. It
        // stops where it broke off (the engine holds it paused there), and
        // playing again opens it once more at that point.
        m_failed = true;
        setPlaying(false);
        Q_EMIT failed(AudioEngine::Failure::BrokenOff);
        if (m_engine)
            co_await m_engine->pause();
        co_return;
    case StreamEnd::Ending::Unplayed:
        // Opened past the file's end: nothing was heard to count.
        break;
    }
    co_await next(true);
}

void MusicPlayer::maybeReport()
{
    const auto track = current();
    if (!track || m_reported)
        return;
    const double length = lengthOf(*track);
    const double threshold = length > 0 && length < 2 * reportAfter ? length / 2 : reportAfter;
    if (m_position >= threshold)
        report(false);
}

void MusicPlayer::report(bool completed)
{
    const auto track = current();
    if (!track)
        return;
    m_reported = true;
    const Attempt<QString> path = attemptNow([&] { return trackPath(track->id, "/played"); });
    if (path.failure)
        return; // an id that cannot stand in a path: nothing to send
    PlayReport entry;
    entry.id = ++m_reportIds;
    entry.path = *path.value;
    entry.seconds = m_position;
    entry.completed = completed;
    entry.device = m_deviceName();
    m_reports.append(std::move(entry));
    // The oldest of those waiting go first when too many wait.
    qsizetype waiting = std::count_if(m_reports.cbegin(), m_reports.cend(),
                                      [](const PlayReport &r) { return !r.sending; });
    for (auto it = m_reports.begin(); waiting > keptReports && it != m_reports.end();) {
        if (it->sending) {
            ++it;
            continue;
        }
        it = m_reports.erase(it);
        --waiting;
    }
    sendReports();
}

void MusicPlayer::sendReports()
{
    const Attempt<std::shared_ptr<Api>> api = attemptNow([&] { return m_api(); });
    if (api.failure)
        return; // no server: kept for the next report
    for (PlayReport &entry : m_reports) {
        if (entry.sending)
            continue;
        entry.sending = true;
        launch(sendReport(*api.value, entry));
    }
}

// Sent without anyone waiting; whatever becomes of it, the player goes on.
QCoro::Task<void> MusicPlayer::sendReport(std::shared_ptr<Api> api, PlayReport report)
{
    const std::weak_ptr<int> life = m_life;
    JsonBody body = JsonBody::object();
    body["seconds"] = report.seconds;
    body["completed"] = report.completed;
    body["device"] = report.device.toStdString();
    const Attempt<Api::Answer> sent = co_await attempt(api->post(report.path, std::move(body)));
    if (life.expired())
        co_return;
    const auto it = std::find_if(m_reports.begin(), m_reports.end(),
                                 [&](const PlayReport &r) { return r.id == report.id; });
    if (it == m_reports.end())
        co_return; // forgotten by stop()
    if (sent.failure && worthSendingAgain(sent.failure))
        it->sending = false; // goes again with the next report
    else
        m_reports.erase(it);
}
