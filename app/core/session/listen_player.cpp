#include "core/session/listen_player.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/media_card.h"
#include "core/session/clock.h"
#include "core/session/engine_hook.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace std::chrono;

namespace {

milliseconds wholeMs(double seconds)
{
    return milliseconds(std::llround(std::clamp(seconds, 0.0, listenMaxSeconds) * 1000));
}

} // namespace

ListenItem ListenItem::episode(const Episode &episode)
{
    ListenItem item;
    item.id = episode.id;
    item.title = episode.title;
    item.subtitle = episode.podcast;
    item.podcastId = episode.podcastId;
    item.parts = {BookPart{episode.id, episode.duration, 0}};
    return item;
}

ListenItem ListenItem::book(const BookDetail &detail)
{
    ListenItem item;
    item.id = detail.book.id;
    item.title = detail.book.title;
    item.subtitle = detail.book.author;
    item.poster = detail.book.poster;
    item.parts = detail.parts;
    item.chapters = detail.chapters;
    item.isBook = true;
    return item;
}

double ListenItem::duration() const
{
    return parts.isEmpty() ? 0 : parts.last().offset + parts.last().duration;
}

QVariant ListenItem::qmlSubtitle() const { return optionalToVariant(subtitle); }
QVariant ListenItem::qmlPoster() const { return optionalToVariant(poster); }
QVariant ListenItem::qmlPodcastId() const { return optionalToVariant(podcastId); }
QVariantList ListenItem::qmlChapters() const { return toVariantList(chapters); }

ListenPlayer::ListenPlayer(ApiSource api, DeviceNameSource deviceName, StartCallback onStart, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_deviceName(std::move(deviceName)), m_onStart(std::move(onStart))
{
}

ListenPlayer::ListenPlayer(QObject *parent) : QObject(parent) {}

ListenPlayer::~ListenPlayer()
{
    // Opens and reports still waiting end with the engine; they must not
    // find a player half destroyed.
    m_life.reset();
    m_engine.reset();
}

QString ListenPlayer::decimalText(double value)
{
    // QString::number writes the C locale's digits whatever the UI language.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

double ListenPlayer::position() const
{
    if (!m_item || m_item->parts.isEmpty())
        return 0;
    const int index = std::clamp(m_partIndex, 0, int(m_item->parts.size()) - 1);
    return m_item->parts.at(index).offset + m_partPosition;
}

int ListenPlayer::chapter() const
{
    return m_item ? chapterAt(m_item->chapters, position()) : -1;
}

QVariant ListenPlayer::qmlItem() const { return optionalToVariant(m_item); }
QVariant ListenPlayer::qmlSleepAt() const { return optionalToVariant(m_sleepAt); }
QVariant ListenPlayer::qmlSleepChapter() const { return optionalToVariant(m_sleepChapter); }

double ListenPlayer::held(double position) const
{
    // An item whose length is not known (0) holds only at its start: its
    // saved place and a skip forward stay where they are (within the
    // longest length an item can have). No number is the start.
    if (std::isnan(position))
        return 0;
    const double length = duration();
    if (length <= 0)
        return std::clamp(position, 0.0, listenMaxSeconds);
    return std::clamp(position, 0.0, std::max(0.0, length - 1.0));
}

AudioEngine *ListenPlayer::ensure()
{
    return ensureEngine(this, m_engine, m_opener, m_buffering, &ListenPlayer::onPosition, &ListenPlayer::onPlaying,
                        &ListenPlayer::onCompleted, &ListenPlayer::onFailed);
}

QCoro::Task<void> ListenPlayer::play(ListenItem item, double start)
{
    if (item.parts.isEmpty())
        co_return;
    const std::weak_ptr<int> life = m_life;
    if (m_item && m_item->id != item.id) {
        co_await reportBriefly();
        if (life.expired())
            co_return;
        // A chapter-end sleep names a chapter of the item before.
        m_sleepChapter.reset();
    }
    m_item = std::move(item);
    m_yielded = false;
    m_held = false;
    if (!m_reportTimer) {
        m_reportTimer = new QTimer(this);
        m_reportTimer->setInterval(m_reportInterval);
        connect(m_reportTimer, &QTimer::timeout, this, [this] {
            if (m_playing)
                launch(report());
        });
        m_reportTimer->start();
    }
    if (m_onStart)
        m_onStart();
    co_await openAt(held(start));
}

QCoro::Task<void> ListenPlayer::openAt(double position, bool paused)
{
    if (!m_item || m_item->parts.isEmpty())
        co_return;
    const QList<BookPart> &parts = m_item->parts;
    int index = 0;
    for (int i = int(parts.size()) - 1; i >= 0; --i) {
        if (parts.at(i).offset <= position) {
            index = i;
            break;
        }
    }
    const BookPart part = parts.at(index);
    const double inside = std::max(0.0, position - part.offset);

    countListened();
    m_partIndex = index;
    m_ended = false;
    m_failed = false;
    m_end.opened(inside);
    const std::shared_ptr<Api> api = m_api();
    // Before anything else changes: an id that cannot stand in a path opens
    // nothing.
    const QString url = api->url(QStringLiteral("/api/listen/stream/") + Api::segment(part.id)
                                 + QStringLiteral("?original=true"));
    AudioEngine *engine = ensure();
    const quint64 generation = ++m_generation;
    m_switching = true;
    m_partPosition = inside;
    m_stretchFrom = part.offset + inside;
    Q_EMIT changed();
    Q_EMIT positionChanged();
    if (!engine) {
        m_switching = false;
        co_return;
    }

    AudioStream stream;
    stream.url = url;
    stream.headers = api->authHeaders();
    stream.start = wholeMs(inside);
    // Opened paused: it resumes below only if nothing paused it meanwhile.
    stream.paused = true;
    const std::weak_ptr<int> life = m_life;
    const auto newest = [&] { return !life.expired() && generation == m_generation; };

    Attempt<bool> loaded = co_await attempt(engine->open(std::move(stream)));
    if (!newest())
        co_return; // a newer open (or a close) owns the state
    if (!loaded.failure && *loaded.value && m_speed != 1.0)
        loaded.failure = (co_await attempt(m_engine->setSpeed(decimalText(m_speed)))).failure;
    if (!newest())
        co_return;
    if (!loaded.failure && *loaded.value && !paused && !m_held)
        loaded.failure = (co_await attempt(m_engine->play())).failure;
    if (!newest())
        co_return;
    m_switching = false;
    if (loaded.failure || !*loaded.value) {
        // Nothing plays.
        m_playing = false;
        m_playStart.reset();
    }
    Q_EMIT changed();
    if (loaded.failure)
        std::rethrow_exception(loaded.failure);
}

QCoro::Task<void> ListenPlayer::toggle()
{
    if (!m_engine || !m_item)
        co_return;
    if (m_playing) {
        m_held = true;
        co_await m_engine->pause();
        co_return;
    }
    m_yielded = false;
    m_held = false;
    Q_EMIT changed();
    if (m_onStart)
        m_onStart();
    if (m_ended || m_failed) {
        // Resuming at the end, or after a failure, would play nothing.
        co_await openAt(m_ended ? 0 : position());
        co_return;
    }
    co_await m_engine->play();
}

QCoro::Task<void> ListenPlayer::pause()
{
    m_held = true;
    if (!m_playing)
        co_return;
    if (m_engine) {
        co_await m_engine->pause();
    } else {
        // Nothing plays without an engine.
        m_playing = false;
        Q_EMIT changed();
    }
}

QCoro::Task<void> ListenPlayer::seek(double position)
{
    if (!m_item || m_item->parts.isEmpty())
        co_return;
    const double target = held(position);
    const QList<BookPart> &parts = m_item->parts;
    const BookPart &part = parts.at(std::clamp(m_partIndex, 0, int(parts.size()) - 1));
    const bool last = m_partIndex >= parts.size() - 1;
    // A part of unknown length (0) that is the last one holds all that
    // follows its start.
    const bool inPart = target >= part.offset
                        && (part.duration > 0 ? target < part.offset + part.duration : last);
    // At the end the file may be gone from the engine: it opens again.
    if (!inPart || !m_engine || m_switching || m_ended) {
        co_await openAt(target, !m_playing && !m_switching);
        co_return;
    }
    countListened();
    m_stretchFrom = target;
    co_await m_engine->seek(wholeMs(target - part.offset));
}

QCoro::Task<void> ListenPlayer::skip(double seconds)
{
    co_await seek(position() + seconds);
}

void ListenPlayer::setSpeed(double speed)
{
    if (!(speed > 0))
        return;
    countListened();
    m_speed = speed;
    Q_EMIT changed();
    if (m_engine)
        launch(quietly(m_engine->setSpeed(decimalText(speed))));
}

QCoro::Task<void> ListenPlayer::nextChapter()
{
    if (!m_item || m_item->chapters.isEmpty())
        co_return;
    const int next = chapter() + 1;
    if (next < m_item->chapters.size())
        co_await seek(m_item->chapters.at(next).start);
}

QCoro::Task<void> ListenPlayer::previousChapter()
{
    if (!m_item || m_item->chapters.isEmpty())
        co_return;
    const int current = chapter();
    if (current < 0) {
        co_await seek(0);
        co_return;
    }
    const double start = m_item->chapters.at(current).start;
    if (position() - start < previousChapterWithin && current > 0)
        co_await seek(m_item->chapters.at(current - 1).start);
    else
        co_await seek(start);
}

void ListenPlayer::sleepIn(std::optional<int> minutes)
{
    cancelSleep();
    if (minutes && *minutes > 0) {
        m_sleepAt = Clock::instance().now().addSecs(qint64(*minutes) * 60);
        m_sleepMinutes = minutes;
        m_sleepTimer = new QTimer(this);
        m_sleepTimer->setSingleShot(true);
        connect(m_sleepTimer, &QTimer::timeout, this, &ListenPlayer::pauseForSleep);
        m_sleepTimer->start(std::chrono::minutes(*minutes));
    }
    Q_EMIT changed();
}

void ListenPlayer::sleepAtChapterEnd()
{
    cancelSleep();
    if (const int current = chapter(); current >= 0)
        m_sleepChapter = current;
    Q_EMIT changed();
}

void ListenPlayer::cancelSleep()
{
    delete std::exchange(m_sleepTimer, nullptr);
    m_sleepAt.reset();
    m_sleepChapter.reset();
    m_sleepMinutes.reset();
}

void ListenPlayer::pauseForSleep()
{
    cancelSleep();
    Q_EMIT changed();
    launch(quietly(pause()));
}

void ListenPlayer::checkSleep()
{
    // The wall clock as well as the timer: a timer stands still while the
    // machine sleeps.
    if (m_sleepAt && Clock::instance().now() >= *m_sleepAt) {
        pauseForSleep();
        return;
    }
    if (!m_sleepChapter || !m_item)
        return;
    const int index = *m_sleepChapter;
    if (index < 0 || index >= m_item->chapters.size())
        return;
    if (position() >= m_item->chapters.at(index).end - chapterEndLead)
        pauseForSleep();
}

QCoro::Task<void> ListenPlayer::yieldToMusic()
{
    if (!m_item)
        co_return;
    const std::weak_ptr<int> life = m_life;
    co_await pause();
    if (life.expired())
        co_return;
    m_yielded = true;
    Q_EMIT changed();
}

QCoro::Task<void> ListenPlayer::close()
{
    if (!m_item)
        co_return;
    const std::weak_ptr<int> life = m_life;
    m_held = true;
    if (m_engine) {
        co_await m_engine->pause();
        if (life.expired())
            co_return;
    }
    co_await reportBriefly();
    if (life.expired())
        co_return;
    // That report carried the item's kept seconds; the rest go with the
    // listening that ends here, as do those of reports still on their way.
    m_unsent.clear();
    ++m_round;
    cancelSleep();
    delete std::exchange(m_reportTimer, nullptr);
    // An open still under way finds itself outdated.
    ++m_generation;
    m_switching = false;
    m_item.reset();
    m_playing = false;
    m_yielded = false;
    m_playStart.reset();
    m_partIndex = 0;
    m_partPosition = 0;
    m_ended = false;
    m_buffering = false;
    Q_EMIT changed();
    Q_EMIT positionChanged();
}

QCoro::Task<void> ListenPlayer::reopen()
{
    if (!m_item || m_yielded)
        co_return;
    co_await openAt(position(), !m_playing);
}

void ListenPlayer::onPosition(milliseconds position)
{
    if (m_switching)
        return;
    m_partPosition = double(position.count()) / 1000.0;
    m_end.moved(m_partPosition);
    checkSleep();
    Q_EMIT positionChanged();
}

void ListenPlayer::onPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    if (playing) {
        m_playStart = Clock::instance().now();
        m_stretchFrom = position();
    } else {
        countListened();
        if (!m_switching)
            launch(report());
    }
    Q_EMIT changed();
}

void ListenPlayer::onCompleted(bool completed)
{
    if (completed && !m_switching)
        launch(quietly(partEnded()));
}

void ListenPlayer::onFailed(AudioEngine::Failure failure)
{
    // Always the engine's newest file: one that a newer open replaced ends
    // without a failure.
    if (!m_item)
        return;
    m_failed = true;
    // The engine said playing stopped, which counted and reported.
    if (m_playing)
        onPlaying(false);
    Q_EMIT changed();
    Q_EMIT failed(failure);
}

QCoro::Task<void> ListenPlayer::partEnded()
{
    if (!m_item || m_item->parts.isEmpty())
        co_return;
    const QList<BookPart> &parts = m_item->parts;
    // A stream that broke off long before the part's end ends nothing: the
    // item stops there.
    const BookPart &part = parts.at(std::clamp(m_partIndex, 0, int(parts.size()) - 1));
    const StreamEnd::Ending ending = m_end.ending(m_partPosition, part.duration);
    if (ending == StreamEnd::Ending::BrokenOff) {
        onFailed(AudioEngine::Failure::BrokenOff);
        co_return;
    }
    if (m_partIndex + 1 < parts.size()) {
        co_await openAt(parts.at(m_partIndex + 1).offset);
        co_return;
    }
    // The item is finished: it stays loaded, paused at its end. An end met
    // without playing anything (an open past the file's real end) finishes
    // nothing: the item stays where it was opened.
    countListened();
    m_playStart.reset();
    const bool played = ending == StreamEnd::Ending::Real;
    if (played && parts.last().duration > 0)
        m_partPosition = parts.last().duration;
    m_ended = played;
    cancelSleep();
    m_playing = false;
    launch(played ? report(true) : report());
    Q_EMIT changed();
    Q_EMIT positionChanged();
}
