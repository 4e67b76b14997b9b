#pragma once

#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "livetv/live_records.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_session.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class Session;

// The live player's state: the zap list and the channel on screen, the
// live session of the last tune, the info overlay, the zap delay and the
// recording of the channel on screen. It plays through its own playback
// session, which owns the engine and releases it when the page goes.
//
// A tune asks the server for a live session on the current channel and
// opens the stream it names. Tunes may overlap (a zap while an answer is
// awaited): each is numbered, and only the newest applies, and only while
// its channel is still the current one; the live session of any other
// answer (an older tune, a zap away and back, a closed page, an answer
// refused as malformed that still names its session) is ended at once, as
// is the session of the previous tune when a new one starts and the last
// one when the page closes.
class LivePlayerScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the page: the zap list (a ZapList) and the first index.
    Q_PROPERTY(QVariant zapList READ zapList WRITE setZapList NOTIFY currentChanged)
    Q_PROPERTY(int startIndex READ index WRITE setStartIndex NOTIFY currentChanged)
    Q_PROPERTY(MpvEngine *engine READ engine CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY currentChanged)
    // The current channel (a liveChannel) and what the overlay says of it.
    Q_PROPERTY(QVariant channel READ channelVariant NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY currentChanged)
    Q_PROPERTY(bool hasNow READ hasNow NOTIFY currentChanged)
    Q_PROPERTY(QString nowTitle READ nowTitle NOTIFY currentChanged)
    Q_PROPERTY(QString nowTimes READ nowTimes NOTIFY currentChanged)
    Q_PROPERTY(double nowProgress READ nowProgress NOTIFY currentChanged)
    Q_PROPERTY(QString nowDescription READ nowDescription NOTIFY currentChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY currentChanged)
    Q_PROPERTY(QString nextLine READ nextLine NOTIFY currentChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    // error: the code of the last failed tune; empty while there is none.
    // Its message; empty while there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool infoVisible READ infoVisible NOTIFY infoVisibleChanged)
    // busy: a record or stop request is under way.

public:
    // How long the overlay stays after it was last shown, and how long
    // after the last zap step the channel is tuned. Tests shorten them.
    static std::chrono::milliseconds infoDuration;
    static std::chrono::milliseconds zapDelay;

    explicit LivePlayerScreenState(QObject *parent = nullptr);
    ~LivePlayerScreenState() override;

    // The zap list and the first channel, before start().
    void setChannels(QList<ChannelEntry> channels, int index);
    QVariant zapList() const { return QVariant::fromValue(ZapList{m_channels}); }
    void setZapList(const QVariant &list);
    void setStartIndex(int index);

    MpvEngine *engine() const { return m_playback->engine(); }
    int index() const { return m_index; }
    const QList<ChannelEntry> &channels() const { return m_channels; }
    std::optional<ChannelEntry> current() const;
    QVariant channelVariant() const;
    QString title() const;
    bool recording() const;
    bool hasNow() const;
    QString nowTitle() const;
    QString nowTimes() const;
    double nowProgress() const;
    QString nowDescription() const;
    bool hasNext() const;
    QString nextLine() const;
    bool buffering() const { return m_buffering; }
    QString errorMessage() const;
    bool infoVisible() const { return m_infoVisible; }
    // The live session of the last tune that applied, or none.
    const std::optional<QString> &sessionPath() const { return m_sessionPath; }
    bool zapPending() const { return m_zapTimer.isActive(); }

    // After the page's first frame: pauses the music and the listen
    // player, and tunes.
    Q_INVOKABLE void start();
    // One zap step (+1 or -1), wrapping at both ends; tunes once the steps
    // stop for zapDelay.
    Q_INVOKABLE void zapBy(int step);
    Q_INVOKABLE void showInfo();
    // A key-down or key repeat; true when the player handled it.
    Q_INVOKABLE bool key(int key, bool autoRepeat);
    // The end of a vertical drag with its velocity (negative: upward).
    Q_INVOKABLE void swipe(double velocity);
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void openActions();

    QCoro::Task<void> tune();
    QCoro::Task<void> toggle();
    QCoro::Task<void> actions();

Q_SIGNALS:
    void currentChanged();
    void bufferingChanged();
    void infoVisibleChanged();

private:
    struct Watch
    {
        QString sessionPath;
        QString url;
        std::optional<QString> audioFilter;
    };
    // The path of the live session a watch answer names; throws
    // MalformedAnswer when it names none that can stand in a path.
    static QString readSessionPath(const Api::Answer &answer);
    // The rest of a watch answer; throws MalformedAnswer.
    static Watch readWatch(const Api::Answer &answer, QString sessionPath);
    static QCoro::Task<Api::Answer> requestWatch(std::shared_ptr<Api> api, QString channelId, JsonBody body);
    // The body of a watch request.
    JsonBody watchBody() const;
    // Whether a tune's answer still applies: the page stands, no newer tune
    // began and the channel is still the one it asked for.
    bool applies(quint64 tune, const QString &channelId) const;
    // Starts or stops the channel's recording; every failure reaches the
    // caller.
    static QCoro::Task<void> switchRecording(std::shared_ptr<Api> api, std::shared_ptr<LiveChannel> channel);
    // Learns the channel's recording from the server; on any failure it
    // stays as it was.
    static QCoro::Task<void> refreshRecording(std::shared_ptr<Api> api, std::shared_ptr<LiveChannel> channel);
    static QCoro::Task<std::optional<QString>> recordingOf(std::shared_ptr<Api> api, QString channelId);

    Session *session();
    void setBuffering(bool buffering);
    void setInfoVisible(bool visible);
    void engineError();
    void enginePosition();
    void engineCompleted();

    Session *m_session = nullptr;
    QList<ChannelEntry> m_channels;
    int m_index = 0;
    int m_startIndex = 0; // as the page gave it, whichever property came first
    std::unique_ptr<PlaybackSession> m_playback;
    std::optional<QString> m_sessionPath;
    bool m_buffering = true;
    bool m_infoVisible = true;
    quint64 m_tune = 0;          // the number of the newest tune
    bool m_streamOpen = false;    // the newest tune opens or opened its stream
    bool m_streamPlaying = false; // and it moved
    bool m_engineFailed = false;  // the engine reported an error before it moved
    QTimer m_infoTimer;
    QTimer m_zapTimer;
    QList<QMetaObject::Connection> m_subscriptions;
};
