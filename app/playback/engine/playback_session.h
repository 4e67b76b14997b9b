#pragma once

#include "core/net/api.h"
#include "core/style/device_profile.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/picture_readings.h"
#include "playback/engine/playback_records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MpvEngine;
class PlayerSettings;
class PreparedInfo;

// One player's playback session: its engine (made through
// VideoEngine::factory, released when the session goes), the stream it
// negotiated with the server, the reports of its position, the end of its
// session on the server and the choice of the stream's tracks. Every player
// page plays through one; the page keeps what the user sees.
//
// A stream start is negotiated (negotiate()), then opened (open()); only
// the stream of an open that loaded and is still wanted becomes the
// session's stream(). A stream session that no one plays is ended at once,
// without waiting and without a word: an answer the page no longer wants, a
// stream that fails to load, the previous stream once the server took it
// over, the last one when the session closes.
class PlaybackSession : public QObject
{
    Q_OBJECT

public:
    // The waits of a track choice; tests shorten them.
    struct Timings
    {
        std::chrono::milliseconds trackRetry{300}; // between two reads of an empty track list
        int trackRounds = 15;                      // reads of the track list at most
    };
    static Timings timings;

    enum class Track { Audio, Subtitle };

    // How a negotiated stream is opened.
    struct Opening
    {
        double position = 0;                 // file time
        std::optional<QString> videoFormat;  // the chosen file's ("hevc@10")
        std::optional<QString> videoCodec;   // the chosen file's
    };
    // Asked between the steps of an open: false once the caller no longer
    // wants the stream (a newer start began, the page closed).
    using Wanted = std::function<bool()>;

    explicit PlaybackSession(QObject *parent = nullptr);
    ~PlaybackSession() override;

    MpvEngine *engine() const { return m_engine.get(); }
    // The server the session talks to, and the device and settings it
    // plays with; before any request.
    void attach(std::shared_ptr<Api> api, const DeviceProfile &device, PlayerSettings *settings);
    const std::shared_ptr<Api> &api() const { return m_api; }
    const std::shared_ptr<PlaybackApi> &requests() const { return m_pb; }
    PlayerSettings *settings() const { return m_settings; }

    // --- negotiation
    // The item's playback information: the answer asked ahead of time when
    // there is one and it came (a refused one is asked for once more), else
    // asked now. Every failure reaches the caller.
    QCoro::Task<PlaybackInfo> information(QString itemId, std::shared_ptr<PreparedInfo> ahead);
    // Asks the server for a stream of `request.itemId`; the previous
    // session is the current stream's. None when `wanted` turned false
    // meanwhile (its session is ended then). Every failure reaches the
    // caller.
    QCoro::Task<std::optional<StreamStart>> negotiate(StreamRequest request, Wanted wanted);
    // Opens a negotiated stream in the engine: its audio settings, software
    // decoding when the settings ask it for the stream's codec, the stream
    // with its subtitle, which subtitles the engine draws, and its tracks.
    // True once it loaded and became stream(); false when it failed to
    // load. When `wanted` turns false the open ends with EngineDisposed. On
    // every way out but true the answer's session is ended.
    QCoro::Task<bool> open(StreamStart answer, Opening how, Wanted wanted);
    // Ends the stream session of an answer that no one plays.
    void end(const StreamStart &answer);
    static void end(std::shared_ptr<PlaybackApi> pb, const StreamStart &answer);

    const std::optional<StreamStart> &stream() const { return m_stream; }
    // The stream plays from its own time 0, which lies at offset() in the
    // file.
    double offset() const { return m_offset; }

    // --- reports
    // Reports the position of the current stream ("playing", "paused",
    // "stopped"), not awaited; nothing without a stream or a duration.
    void report(const QString &state, double position, double duration, std::optional<QString> quality);
    // Runs a report without waiting; its failure never reaches playback.
    void send(QCoro::Task<void> work);

    // --- tracks and the engine's choices
    // Chooses the engine's track whose stream index in the file is `index`
    // (libmpv numbers tracks its own way): true when it was chosen.
    QCoro::Task<bool> pickTrack(Track track, int index);
    // Applies the audio settings to the playing stream.
    QCoro::Task<void> applyAudioSettings();
    QCoro::Task<void> setSpeed(double speed);
    // Decodes in software from now on.
    QCoro::Task<void> useSoftwareDecoding();
    bool softwareDecoding() const { return m_softwareDecoding; }

    // --- the engine's readings for the watch over a stream (its property
    // names stay in this folder)
    // Whether a video track plays without a picture.
    QCoro::Task<bool> pictureMissing();
    // The frame counters at the dropped-frame check.
    QCoro::Task<FrameCounts> frameCounts();
    // The decoder in use, when the engine names one.
    QCoro::Task<std::optional<QString>> decoder();

    // --- a stream negotiated elsewhere (a live channel)
    // Opens the server's `path` with the session's headers and the stream's
    // audio filter; false when `wanted` turned false before the stream went
    // to the engine, or the session closed.
    QCoro::Task<bool> openPath(QString path, std::optional<QString> audioFilter, Wanted wanted);

    // Ends the stream session and releases the engine; later operations end
    // with EngineDisposed.
    void close();

Q_SIGNALS:
    // An open is about to hand its stream to the engine.
    void opening();

private:
    // The engine is held by a QPointer: the session may go while a choice
    // waits, and its engine goes a turn later.
    static QCoro::Task<bool> runPickTrack(QPointer<MpvEngine> engine, Track track, int index);

    std::unique_ptr<MpvEngine> m_engine;
    std::shared_ptr<Api> m_api;
    std::shared_ptr<PlaybackApi> m_pb;
    PlayerSettings *m_settings = nullptr;
    std::optional<StreamStart> m_stream;
    QString m_itemId; // of the stream
    double m_offset = 0;
    bool m_opened = false; // the engine opened a stream once
    bool m_softwareDecoding = false;
};
