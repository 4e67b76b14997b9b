#pragma once

#include "core/records/listen_records.h"
#include "core/session/audio_engine.h"
#include "core/session/stream_end.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Api;
class QTimer;

// What the listen player plays: an episode, or a book as its audio files
// laid end to end, with chapters in item time.
struct ListenItem
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant subtitle READ qmlSubtitle CONSTANT)
    Q_PROPERTY(QVariant poster READ qmlPoster CONSTANT)
    Q_PROPERTY(QVariant podcastId READ qmlPodcastId CONSTANT)
    Q_PROPERTY(QVariantList chapters READ qmlChapters CONSTANT)
    Q_PROPERTY(bool isBook MEMBER isBook CONSTANT)
    Q_PROPERTY(double duration READ duration CONSTANT)

public:
    QString id; // also the id of progress and finished calls
    QString title;
    std::optional<QString> subtitle; // the podcast's title, or the book's author
    std::optional<QString> poster;
    std::optional<QString> podcastId;
    QList<BookPart> parts; // in play order
    QList<BookChapter> chapters;
    bool isBook = false;

    static ListenItem episode(const Episode &episode);
    static ListenItem book(const BookDetail &detail);
    // The last part's offset plus its length; 0 without parts.
    double duration() const;

private:
    QVariant qmlSubtitle() const;
    QVariant qmlPoster() const;
    QVariant qmlPodcastId() const;
    QVariantList qmlChapters() const;
};

// The app-wide player of podcast episodes and audiobooks: one item at a
// time, a book's parts played as one timeline, chapters, speed and a sleep
// timer, and the listening progress kept on the server (every 15 seconds
// while playing, whenever playback stops, before another item loads, at the
// end and on close).
//
// The engine comes from the opener the application installs (the playback
// core's audio engine): made at the first open, never released. Without an
// opener the player keeps its item and opens nothing.
//
// Each open of a part counts: position and end-of-file reports are ignored
// from its start until the newest open has settled, so the end of the part
// before cannot move the position or end the item. Only the newest open
// resumes, and only when no pause (a pause, a yield to music, a close, a
// sleep) came while it opened.
class ListenPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(QVariant item READ qmlItem NOTIFY changed)
    Q_PROPERTY(bool yielded READ yielded NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(bool ended READ ended NOTIFY changed)
    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(QVariant sleepAt READ qmlSleepAt NOTIFY changed)
    Q_PROPERTY(QVariant sleepChapter READ qmlSleepChapter NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(int chapter READ chapter NOTIFY positionChanged)

public:
    // Asked for the Api at every open and every report; it throws when no
    // server is attached.
    using ApiSource = std::function<std::shared_ptr<Api>()>;
    using DeviceNameSource = std::function<QString()>;
    // Called when playback starts or resumes (the session pauses music).
    using StartCallback = std::function<void()>;
    // Makes the player's engine, at its first open.
    using Opener = std::function<std::unique_ptr<AudioEngine>()>;

    // Within this many seconds of a chapter's start, Previous chapter goes
    // to the chapter before.
    static constexpr double previousChapterWithin = 4.0;
    // A chapter-end sleep pauses this many seconds before the end.
    static constexpr double chapterEndLead = 0.3;

    ListenPlayer(ApiSource api, DeviceNameSource deviceName, StartCallback onStart, QObject *parent = nullptr);
    ~ListenPlayer() override;

    bool hasItem() const { return m_item.has_value(); }
    const std::optional<ListenItem> &item() const { return m_item; }
    bool yielded() const { return m_yielded; }
    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    // The item played to its end and stands there; toggle() starts it again
    // from the beginning.
    bool ended() const { return m_ended; }
    bool switching() const { return m_switching; }
    int partIndex() const { return m_partIndex; }
    double speed() const { return m_speed; }
    // The speed in its shortest decimal form with at least one decimal, in
    // the C locale: "1.0", "1.25".
    QString speedText() const { return decimalText(m_speed); }
    static QString decimalText(double value);
    const std::optional<QDateTime> &sleepAt() const { return m_sleepAt; }
    const std::optional<int> &sleepChapter() const { return m_sleepChapter; }
    // The minutes of the timed sleep that is set (as chosen), else none.
    const std::optional<int> &sleepMinutes() const { return m_sleepMinutes; }
    // In item time: the open part's offset plus the position inside it.
    double position() const;
    double duration() const { return m_item ? m_item->duration() : 0; }
    // The chapter of the position; -1 without an item or before the first.
    int chapter() const;
    // Seconds heard since the last report.
    double listened() const { return m_listened; }

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    const Opener &opener() const { return m_opener; }
    // None before the first open with an opener.
    AudioEngine *engine() const { return m_engine.get(); }
    // The progress report's period (tests shorten it); takes effect with
    // the next report timer.
    void setReportInterval(std::chrono::milliseconds interval) { m_reportInterval = interval; }
    // How long loading another item or closing waits for the report of the
    // item before; a report that takes longer goes on meanwhile.
    void setReportWait(std::chrono::milliseconds wait) { m_reportWait = wait; }
    // How long a report may go without its answer: past it, the report
    // counts as failed and its seconds go with the next one.
    void setReportTimeout(std::chrono::milliseconds timeout) { m_reportTimeout = timeout; }
    // Seconds heard of `itemId` whose report was not delivered (it failed,
    // or no answer came in time): the next report of that item carries
    // them.
    double unsent(const QString &itemId) const { return m_unsent.value(itemId, 0); }

    // Plays `item` from `start` seconds of item time (held inside it). An
    // item without parts is ignored. Another item loaded before is
    // reported first. Completes once the part is open.
    QCoro::Task<void> play(ListenItem item, double start);
    // Pauses when playing, else resumes (and the item no longer yields); an
    // item that ended starts again from its beginning, one that failed
    // opens again where it stood.
    QCoro::Task<void> toggle();
    // Pauses when playing; a part being opened stays paused.
    QCoro::Task<void> pause();
    // Seeks in item time, opening another part when the position lies
    // outside the open one.
    QCoro::Task<void> seek(double position);
    QCoro::Task<void> skip(double seconds);
    void setSpeed(double speed);
    QCoro::Task<void> nextChapter();
    QCoro::Task<void> previousChapter();
    // Pauses after `minutes`; none cancels any sleep.
    void sleepIn(std::optional<int> minutes);
    // Pauses at the end of the current chapter.
    void sleepAtChapterEnd();
    // Pauses a loaded item and marks it as having yielded to music.
    QCoro::Task<void> yieldToMusic();
    // Pauses, reports the position once more and drops the item; the
    // engine and the speed stay. The seconds of reports not delivered go
    // with that last report (those of the item) or are dropped (those of
    // other items, and those of reports still on their way): closing ends
    // the listening of the profile that listened (sign-out and a switch of
    // profile close the player), so none of them reaches another profile.
    QCoro::Task<void> close();
    // Opens the item again where it stands (after the server's address
    // changed); a paused item opens paused, a yielded one is left alone.
    QCoro::Task<void> reopen();

Q_SIGNALS:
    void changed();
    void positionChanged();
    // The open part stopped on a failure (no audio output could be
    // opened): nothing plays until the user plays again, which opens the
    // item once more where it stood. The window says so.
    void failed(AudioEngine::Failure failure);

protected:
    // For tests of the session's calls: a player with no sources.
    explicit ListenPlayer(QObject *parent = nullptr);

    std::optional<ListenItem> m_item;
    bool m_yielded = false;
    bool m_playing = false;

private:
    QVariant qmlItem() const;
    QVariant qmlSleepAt() const;
    QVariant qmlSleepChapter() const;
    // Opens the part that holds `position` (item time) there; it resumes
    // unless `paused` or a pause came meanwhile.
    QCoro::Task<void> openAt(double position, bool paused = false);
    AudioEngine *ensure();
    double held(double position) const;
    void onPosition(std::chrono::milliseconds position);
    void onPlaying(bool playing);
    void onCompleted(bool completed);
    void onFailed(AudioEngine::Failure failure);
    QCoro::Task<void> partEnded();
    // Adds the seconds heard since the stretch of playing began: the wall
    // clock's time, but no more than the position moved at the speed (a
    // stream that stalls, or a machine asleep, heard nothing).
    void countListened();
    // Reports the item's progress with the seconds heard since the last
    // report and those of its reports not delivered; a report that fails,
    // or has no answer within the report time-out, keeps the seconds it
    // carried for the next one. Seconds of a report still on its way are in
    // none other; when the answer of one that timed out comes after all, it
    // takes its seconds back from those still waiting.
    QCoro::Task<void> report(std::optional<bool> finished = std::nullopt);
    // Keeps `seconds` of `itemId` for its next report, unless the player
    // closed since `round`.
    void keepUnsent(const QString &itemId, double seconds, quint64 round);
    // report(), waited for at most the report wait.
    QCoro::Task<void> reportBriefly();
    void checkSleep();
    void cancelSleep();
    void pauseForSleep();

    ApiSource m_api;
    DeviceNameSource m_deviceName;
    StartCallback m_onStart;
    Opener m_opener;
    std::unique_ptr<AudioEngine> m_engine;
    int m_partIndex = 0;
    bool m_buffering = false;
    bool m_ended = false;
    // The open part stopped on a failure.
    bool m_failed = false;
    double m_speed = 1.0;
    double m_partPosition = 0;
    bool m_switching = false;
    // Counts the opens; only the newest settles.
    quint64 m_generation = 0;
    // A pause asked for since the last start: an open under way stays
    // paused.
    bool m_held = false;
    QTimer *m_reportTimer = nullptr;
    std::chrono::milliseconds m_reportInterval{15000};
    std::chrono::milliseconds m_reportWait{3000};
    std::chrono::milliseconds m_reportTimeout{10000};
    double m_listened = 0;
    // Per item: seconds of reports not delivered, not sent again yet.
    QHash<QString, double> m_unsent;
    // Counts the closes: what a report sent before one of them brings back
    // belongs to a listening that ended.
    quint64 m_round = 0;
    // Where the open part's stream stands: only an end after playing it
    // finishes the item, and one that comes long before the part's end (a
    // stalled transfer given up on) stops the item as a failure: it
    // neither finishes the item nor moves on.
    StreamEnd m_end;
    std::optional<QDateTime> m_playStart;
    // The position where the current stretch of playing began.
    double m_stretchFrom = 0;
    std::optional<QDateTime> m_sleepAt;
    std::optional<int> m_sleepChapter;
    std::optional<int> m_sleepMinutes;
    QTimer *m_sleepTimer = nullptr;
    // Lives exactly as long as the player: work that resumes after it was
    // destroyed stops there.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
