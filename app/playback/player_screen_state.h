#pragma once

#include "core/nav/page_state.h"
#include "core/records/media_card.h"
#include "core/session/player_settings.h"
#include "playback/auto_quality.h"
#include "playback/engine/engine_disposed.h"
#include "playback/engine/engine_error_kind.h"
#include "playback/engine/playback_records.h"
#include "playback/timeline.h"
#include "playback/video_fallback.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Api;
class MpvEngine;
class TrickplaySheets;
class PlayerMoments;
class PlayerPanels;
class PlayerTransport;
class PlayerParty;
class PlaybackApi;
class PlaybackSession;
class PlayerSettings;
class PreparedInfo;
class QQuickItem;
class Session;

// The intervals of the player page; tests shorten them.
struct PlayerTimings
{
    std::chrono::milliseconds progress{10000};     // progress report while playing
    std::chrono::milliseconds hideControls{4000};  // controls hide after the last bump
    std::chrono::milliseconds nudgeSettle{700};    // a burst of nudges seeks once, this long after the last
    // The watch over each stream (player_state_checks.cpp).
    std::chrono::milliseconds qualityTick{3000};    // adaptive quality decision
    std::chrono::milliseconds pictureCheck{6000};   // after a stream opened: is there a picture
    std::chrono::milliseconds framesCheck{20000};   // after a stream opened: dropped frames
    std::chrono::milliseconds qualityMessage{3000}; // how long a quality step's message stands
    std::chrono::milliseconds countdownTick{1000};  // one step of the up-next countdown
};

// The state of the video player page: one played item with its playback
// information, the chosen file and tracks, the negotiated stream, the
// engine and the timers. The page (PlayerScreen.qml) only lays it out.
//
// Its parts are child objects that QML reaches as constant properties:
// the transport and the seek bar (transport), the side panels, tracks and
// statistics (panels), the moments and what comes next (moments) and the
// watch party (watchParty). The state itself keeps the stream start (every
// part that needs another stream asks it), and what the parts share: the
// inputs, the playback information and chosen tracks, the position, the
// controls' visibility and the page's life. The engine's property paths
// stay in the playback session.
//
// Life of a page: initialise() wires the engine's events, then, after the
// first frame, silences the audio players, switches to full screen when
// the settings ask, follows base-URL changes and loads the item (load()).
// load() picks the first file, its default tracks and the start position,
// and start() negotiates a stream at a position (file time) and opens it in
// the engine. Every later start (a seek on a stream the engine cannot seek,
// a base-URL change, a retry) keeps the playing stream until the new one is
// open. Only the newest start applies its answer: an answer that is not
// applied (a newer start began, or the page closed) has its stream session
// ended at once.
//
// Closing (dispose(), when the page leaves the navigator's stack) reports
// "stopped", ends the stream session and releases the engine. The state
// object is a child of its page item and finds its page through the
// navigator; made without a page (tests), it counts as shown until
// dispose().
//
// Positions: the engine plays the stream from its own time 0, which lies at
// `offset` in the file; the current position (file time) is the pending
// position while a start, drag or nudge is pending, else offset plus the
// engine's position.
class PlayerScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The page's inputs.
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY inputsChanged)
    Q_PROPERTY(bool fromStart READ fromStart WRITE setFromStart NOTIFY inputsChanged)
    Q_PROPERTY(int autoPlays READ autoPlays WRITE setAutoPlays NOTIFY inputsChanged)
    Q_PROPERTY(QString party READ party WRITE setParty NOTIFY inputsChanged)
    Q_PROPERTY(QStringList queue READ queue WRITE setQueue NOTIFY inputsChanged)
    Q_PROPERTY(bool homeVideo READ homeVideo WRITE setHomeVideo NOTIFY inputsChanged)
    // The window's full-screen state to restore at the end; undefined: the
    // state when the page opened.
    Q_PROPERTY(QVariant restoreFullscreen READ restoreFullscreenValue WRITE setRestoreFullscreenValue NOTIFY inputsChanged)
    // What the page shows.
    Q_PROPERTY(MpvEngine *engine READ engine CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool hasStream READ hasStream NOTIFY changed)
    // The busy dots: waiting for data or a start, and no error.
    Q_PROPERTY(bool busyShown READ busyShown NOTIFY changed)
    // The error pane's text; empty while there is no error.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QStringList cues READ cues NOTIFY changed)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY changed)
    // The current position clamped to 0 .. duration (seconds, file time).
    Q_PROPERTY(double shownPosition READ shownPosition NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    // The controls overlay: derived values and switches.
    Q_PROPERTY(double overlayBottom READ overlayBottom NOTIFY overlayChanged)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY overlayChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY overlayChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY overlayChanged)
    Q_PROPERTY(QString fullscreenTooltip READ fullscreenTooltip NOTIFY overlayChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY changed)
    Q_PROPERTY(PlayerSettings *settings READ settings NOTIFY changed)

public:
    explicit PlayerScreenState(QObject *parent = nullptr);
    ~PlayerScreenState() override;

    static PlayerTimings timings;
    // Playback information requested ahead of time, by item id; shared by
    // every player page of the process. A page takes its item's entry out.
    static QHash<QString, std::shared_ptr<PreparedInfo>> &prepared();

    // Inputs.
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool fromStart() const { return m_fromStart; }
    void setFromStart(bool fromStart);
    int autoPlays() const { return m_autoPlays; }
    void setAutoPlays(int count);
    QString party() const { return m_party; }
    void setParty(const QString &code);
    QStringList queue() const { return m_queue; }
    void setQueue(const QStringList &queue);
    bool homeVideo() const { return m_homeVideo; }
    void setHomeVideo(bool homeVideo);
    std::optional<bool> restoreFullscreen() const { return m_restoreFullscreen; }
    void setRestoreFullscreen(std::optional<bool> state);

    // Shown values.
    MpvEngine *engine() const;
    // The playback session the page plays through.
    PlaybackSession *playback() const { return m_playback.get(); }
    QString title() const;
    bool buffering() const { return m_buffering; }
    bool starting() const { return m_starting; }
    bool hasStream() const { return stream().has_value(); }
    bool busyShown() const;
    QString errorMessage() const;
    QStringList cues() const { return m_cues; }
    bool controlsShown() const { return m_controlsShown; }

    // Derived positions (seconds, file time).
    double currentPosition() const;
    double shownPosition() const;
    // The stream's duration when it gives one, else the file's, else 0.
    double duration() const;
    // The duration minus 1, not below 0.
    double seekCeiling() const;

    const std::optional<PlaybackInfo> &info() const { return m_info; }
    const std::optional<PlayableFile> &file() const { return m_file; }
    const std::optional<StreamStart> &stream() const;
    std::optional<int> audioIndex() const { return m_audioIndex; }
    std::optional<QString> subtitleKey() const { return m_subtitleKey; }
    double offset() const;
    std::optional<double> pendingPosition() const { return m_pendingPosition; }
    const std::optional<Timeline> &timeline() const { return m_timeline; }
    bool softwareDecoding() const;
    bool wasFullscreen() const { return m_wasFullscreen; }
    // Whether the page is still shown (not yet closed).
    bool shown() const { return !closed(); }

    // Wires the engine and starts the page's work; called once when the
    // page is inserted.
    Q_INVOKABLE void initialise();

    // Loads the playback information and starts the first stream.
    QCoro::Task<void> load();
    // Negotiates a stream that begins at `position` (file time) and opens it.
    QCoro::Task<void> start(double position);
    // Selects the engine's audio track whose stream index in the file is
    // `index`: true when it was selected.
    QCoro::Task<bool> pickAudioTrack(int index);
    // Loads the timeline of a file; an answer for a file that is no longer
    // the newest asked for is dropped.
    QCoro::Task<void> loadTimeline(QString fileId);
    // Applies the audio settings to the playing stream.
    QCoro::Task<void> applySettings();

    // Shows the controls and restarts their hide timer.
    Q_INVOKABLE void bumpControls();
    // The pointer stands at `at` over the page: a move from where it
    // stood bumps the controls (the same place again, as the page reports
    // it with each frame, does not).
    Q_INVOKABLE void pointerAt(const QPointF &at);
    Q_INVOKABLE void hideControls();

    // One progress report ("playing", "paused" or "stopped"), not awaited.
    void sendProgress(const QString &state);
    // Leaves the player (back keys, the error pane's Back).
    Q_INVOKABLE void leave();
    // The error pane's "Try again": a start at the current position.
    Q_INVOKABLE void retry();
    // Closes the page's work: reports, ends the stream session, releases
    // the engine. Runs once, when the page leaves the stack (or at the
    // latest when the state object goes).
    void dispose();

    // --- The controls overlay, subtitles and error pane
    // (player_state_overlay.cpp).
    double overlayBottom() const { return m_controlsShown ? 160 : 64; }
    QString eyebrow() const;
    QString positionText() const;
    // The duration, " · ends at " and the ends-at time; empty without a
    // duration.
    QString durationText() const;
    QString fullscreenTooltip() const;
    QString subtitleText() const { return subtitleTextOf(m_cues); }
    PlayerSettings *settings() const { return m_settings; }
    // Whether the subtitles stand at the top (the settings' choice).
    Q_INVOKABLE bool subtitlesAtTop() const;

    // m:ss below an hour, else h:mm:ss, of the value rounded to seconds.
    static QString clockText(double seconds);
    // When the rest of the title ends, played at `speed` from now.
    static QDateTime endsAt(double duration, double shown, double speed, const QDateTime &now);
    // durationText for these values at the clock's present time.
    static QString durationTextOf(double duration, double shown, double speed);
    // The line above the title; empty for none.
    static QString eyebrowOf(const std::optional<PlaybackInfo> &info);
    // The cues as one plain text: lines joined, every tag removed.
    static QString subtitleTextOf(const QStringList &lines);
    Q_INVOKABLE static double subtitleFontSize(double windowHeight, double scale);

    // Switches the window's full screen and remembers the choice.
    Q_INVOKABLE void toggleFullscreen();
    // A tap on the picture shows hidden controls, else hides them.
    Q_INVOKABLE void tapVideo();
    // A double tap: full screen with a mouse, else 10 s back or forward by
    // the side it lands on.
    Q_INVOKABLE void doubleTapVideo(bool mouse, bool rightHalf);
    // --- end of the overlay's block

Q_SIGNALS:
    // Any value of the controls overlay may have changed.
    void overlayChanged();
    void inputsChanged();
    // A repaint: any shown value other than the position changed.
    void changed();
    void positionChanged();
    // The page should give the focus to one of its nodes: "seek" (the seek
    // bar) or "player" (the page itself).
    void focusRequested(const QString &node);

private:
    QVariant restoreFullscreenValue() const;
    void setRestoreFullscreenValue(const QVariant &value);

    void afterFirstFrame();
    void subscribeEngine();
    void watchPage();
    void onBaseUrlChanged();
    void showError(const QString &code);

    QCoro::Task<void> runLoad(Guard page);
    QCoro::Task<void> runStart(Guard guard, double position);
    QCoro::Task<void> openStream(Guard guard, StreamStart answer, double position);
    QCoro::Task<void> runLoadTimeline(Guard page, QString fileId);
    QCoro::Task<void> restartAfterUrlChange(Guard page);
    // Engine work that nobody awaits: the engine's release ends it quietly.
    template<typename T>
    static QCoro::Task<void> quietly(QCoro::Task<T> work)
    {
        try {
            co_await std::move(work);
        } catch (const EngineDisposed &) {
        }
    }

    // Page inputs.
    QString m_itemId;
    bool m_fromStart = false;
    int m_autoPlays = 0;
    QString m_party;
    QStringList m_queue;
    bool m_homeVideo = false;
    std::optional<bool> m_restoreFullscreen;

    // Fields, in the order the page's design gives them.
    QPointer<Session> m_session;
    std::shared_ptr<Api> m_api;
    bool m_linked = false;
    QPointer<PlayerSettings> m_settings;
    // The engine, the stream and its session on the server.
    std::unique_ptr<PlaybackSession> m_playback;
    QList<QMetaObject::Connection> m_subscriptions;
    std::optional<PlaybackInfo> m_info;
    std::optional<PlayableFile> m_file;
    std::optional<int> m_audioIndex;
    std::optional<QString> m_subtitleKey;
    // _error is PageState::error(): empty while there is none.
    double m_position = 0;
    bool m_playing = false;
    bool m_buffering = true;
    bool m_starting = true;
    QStringList m_cues;
    bool m_controlsShown = true;
    std::optional<QPointF> m_pointer;
    QSet<QString> m_noVideo;
    bool m_burnSubtitles = false;
    QTimer m_hideTimer;
    QTimer m_progressTimer;
    bool m_autoQuality = true;
    std::optional<int> m_maxHeight;
    std::optional<double> m_pendingPosition;
    std::optional<Timeline> m_timeline;
    std::optional<QString> m_timelineFileId;
    bool m_stoppedSent = false;
    bool m_wasFullscreen = false;
    bool m_replacing = false;
    bool m_leaving = false;

    // The page item on the navigator's stack, when there is one.
    QPointer<QQuickItem> m_page;
    bool m_initialised = false;

    // --- The watch over each stream (player_state_checks.cpp): the picture
    // and dropped-frame checks, the remedies for a failing picture, the
    // engine's errors, problem reports and the adaptive quality cap.
public:
    AutoQuality &quality() { return m_quality; }
    // The quality the progress reports name: "Auto · 720p", "1080p", or
    // none.
    std::optional<QString> qualityLabel() const;
    // 6 seconds after a stream opened: a video track without a picture.
    QCoro::Task<void> checkPicture();
    // 20 seconds after a stream opened: more than a quarter of the frames
    // dropped.
    QCoro::Task<void> checkFrames();
    // Applies the next remedy for a failing picture (burnt-in subtitles,
    // software decoding, the format left out); true when one was applied.
    bool videoFallback(ProblemKind kind, ProblemFacts facts = {});
    // Reports a problem to the server; nobody waits for it.
    void problem(ProblemKind kind, ProblemAction action = ProblemAction::None, ProblemFacts facts = {});
    // The user says the picture is wrong.
    Q_INVOKABLE void badPicture();
    // Applies a decision of the adaptive quality: the stream restarts at
    // the current position with the new cap (and stays paused if it was).
    QCoro::Task<void> autoDecided(std::optional<AutoStep> step);

private:
    void setUpChecks();
    void onEngineError(const QString &text, const QString &module);
    void qualityBuffering(bool buffering);
    // A stream start: the engine is about to open it, it opened, or it
    // could not load.
    void streamOpening();
    void streamOpened(const StreamStart &answer);
    void streamFailed();
    // The cap to ask the server for.
    std::optional<int> requestedCap() const;
    QCoro::Task<void> runCheckPicture(Guard page);
    QCoro::Task<void> runCheckFrames(Guard page);
    QCoro::Task<void> runBadPicture(Guard page);
    QCoro::Task<void> runAutoDecided(Guard page, AutoStep step);

    AutoQuality m_quality{AutoQuality::remembered()};
    QTimer m_qualityTimer;
    QTimer m_pictureTimer;
    QTimer m_framesTimer;
    ErrorReportGate m_errorReports; // one report per text for each stream
    std::optional<QString> m_pictureErrorDuringStart;
    std::optional<QString> m_lastStartError;

    // --- The side panels, the tracks and the statistics: a part of its own
    // (playback/player_panels.*).
    Q_MOC_INCLUDE("playback/player_panels.h")
    Q_PROPERTY(PlayerPanels *panels READ panels CONSTANT)
    // The cast button (player_state_cast.cpp): offered outside a watch
    // party for the session's own server, enabled once a file is chosen.
    Q_PROPERTY(bool castOffered READ castOffered NOTIFY changed)
    Q_PROPERTY(bool castEnabled READ castEnabled NOTIFY changed)
public:
    PlayerPanels *panels() const { return m_panels; }
    bool autoQuality() const { return m_autoQuality; }
    std::optional<int> maxHeight() const { return m_maxHeight; }
    bool castOffered() const;
    bool castEnabled() const { return m_file.has_value(); }
    // "Play on TV": pauses, asks for a renderer and hands the title over;
    // the player stays paused on its page when the cast does not start.
    Q_INVOKABLE void cast();
    QCoro::Task<void> castToTv();

private:
    friend class PlayerPanels;
    QCoro::Task<void> runCast(Guard page);

    // --- Moments and what comes next: a part of its own
    // (playback/player_moments.*): the skips, the chapters, the up-next
    // card and its countdown, the end of the file and the still-watching
    // question.
    Q_MOC_INCLUDE("playback/player_moments.h")
    Q_PROPERTY(PlayerMoments *moments READ moments CONSTANT)
public:
    PlayerMoments *moments() const { return m_moments; }
    // Replaces this page by a player page for `itemId` (from its start).
    void replaceWith(const QString &itemId, int autoPlays);
    bool replacing() const { return m_replacing; }

private:
    friend class PlayerMoments;
    QString m_replacedBy;
    // --- end of the moments' block
    // --- The transport and the seek bar: a part of its own
    // (playback/player_transport.*).
    Q_MOC_INCLUDE("playback/player_transport.h")
    Q_PROPERTY(PlayerTransport *transport READ transport CONSTANT)

public:
    PlayerTransport *transport() const { return m_transport; }
    // The page's key handler (player_state_keys.cpp), for a key-down or a
    // repeat that the focused element left alone; `pageFocused`: the page
    // itself holds the focus. True when the key was the page's.
    Q_INVOKABLE bool onKey(int key, int modifiers, bool repeat, bool pageFocused);

private:
    friend class PlayerTransport;
    bool handled(const std::function<void()> &action);
    // --- end of the transport's block
    // --- The watch party: a part of its own (playback/party/player_party.*)
    // that the transport and the up-next ask before they play, seek or move
    // on.
    Q_MOC_INCLUDE("playback/party/player_party.h")
    Q_PROPERTY(PlayerParty *watchParty READ watchParty CONSTANT)
public:
    PlayerParty *watchParty() const { return m_watchParty; }

private:
    friend class PlayerParty;
    PlayerParty *m_watchParty; // a child of this state
    PlayerMoments *m_moments; // a child of this state
    PlayerPanels *m_panels; // a child of this state
    PlayerTransport *m_transport; // a child of this state
};
