#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class Api;
class PlaybackApi;
class QQuickItem;

// The remote for a cast that the server runs on a TV: it polls the cast's
// status every 2 seconds, reports progress at most every 10 seconds (right
// after a status), sends play, pause and seek, and ends the cast when the
// user stops it, when the TV stopped near the end, or when the page closes
// by any means. The client never talks to the TV itself.
//
// One status request runs at a time: a poll that falls due while the last
// one still waits is skipped, so an older status never replaces a newer
// one. Once the cast is being stopped no status is applied, and it is
// stopped once: one final report and one DELETE.
class CastRemoteState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The page's inputs, fixed for its life.
    Q_PROPERTY(QString castId READ castId WRITE setCastId NOTIFY inputsChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY inputsChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY inputsChanged)
    Q_PROPERTY(double startSeconds READ startSeconds WRITE setStartSeconds NOTIFY inputsChanged)
    // A number, or undefined when the server gave no duration.
    Q_PROPERTY(QVariant durationSeconds READ durationValue WRITE setDurationValue NOTIFY inputsChanged)
    // What the page shows.
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY changed)
    // The dragged value while the slider is dragged, else the position.
    Q_PROPERTY(double shownPosition READ shownPosition NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString deviceLine READ deviceLine NOTIFY inputsChanged)

public:
    // The status poll and the least time between two reports; tests
    // shorten them (the reports go by the Clock).
    static std::chrono::milliseconds pollInterval;
    static std::chrono::seconds reportEvery;

    explicit CastRemoteState(QObject *parent = nullptr);
    ~CastRemoteState() override;

    QString castId() const { return m_castId; }
    void setCastId(const QString &id);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString &name);
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    double startSeconds() const { return m_startSeconds; }
    void setStartSeconds(double seconds);
    std::optional<double> durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(std::optional<double> seconds);

    QString state() const { return m_state; }
    bool playing() const { return m_state == QLatin1String("playing"); }
    double duration() const { return m_duration; }
    double position() const { return m_pos; }
    double shownPosition() const { return m_dragValue.value_or(m_pos); }
    QString positionText() const;
    QString durationText() const;
    // "Starting on the TV…", the error's text, or empty.
    QString statusText() const;
    QString deviceLine() const;
    // error(): "cast_ended", "device_unreachable", or empty.
    bool stopped() const { return m_stopped; }
    bool shown() const { return !m_closed; }

    // Starts the page's work: the status poll. Called once the page stands.
    Q_INVOKABLE void initialise();
    // The play/pause button: "pause" while playing, else "play".
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void rewind();
    Q_INVOKABLE void forward();
    // The slider: while dragged, then released (which seeks).
    Q_INVOKABLE void drag(double value);
    Q_INVOKABLE void release(double value);
    // "Stop casting": ends the cast and closes the page.
    Q_INVOKABLE void stopCasting();

    // One status request now (the poll's work); skipped while one waits.
    void pollStatus();
    bool statusPending() const { return m_statusPending; }
    // Sends a progress report unless one went out less than reportEvery
    // ago (forced: always); nothing without a duration.
    void report(bool force = false, std::optional<QString> state = std::nullopt);
    QCoro::Task<void> control(QString action, std::optional<double> position = std::nullopt);
    QCoro::Task<void> seek(double target);
    // Ends the cast on the server: once.
    QCoro::Task<void> stop(bool closing = true);
    // The page left the navigator: the poll stops and the cast ends
    // unless it was ended already.
    void dispose();

Q_SIGNALS:
    void inputsChanged();
    void changed();
    // The page asked to close itself (without a navigator page: tests).
    void closeRequested();

private:
    // A status arrived, or could not be had.
    void statusArrived(const QJsonObject &status);
    void statusFailed(std::exception_ptr failure);
    static QCoro::Task<void> runReport(std::shared_ptr<PlaybackApi> pb, QCoro::Task<void> work);
    void watchPage();
    void closePage();
    // "/api/cast/<castId>" and what follows; none for an id that cannot
    // stand in a path.
    std::optional<QString> castPath(const QString &rest) const;

    QString m_castId;
    QString m_itemId;
    QString m_title;
    QString m_deviceName;
    QString m_method = QStringLiteral("DirectPlay");
    double m_startSeconds = 0;
    std::optional<double> m_durationSeconds;

    // The page's server (its scope's Api) and its playback requests.
    std::shared_ptr<Api> m_api;
    std::shared_ptr<PlaybackApi> m_pb;
    double m_pos = 0;
    double m_duration = 0;
    QString m_state = QStringLiteral("loading");
    std::optional<double> m_dragValue;
    QDateTime m_lastReport;
    bool m_stopped = false;
    QTimer m_poll;
    bool m_statusPending = false;
    bool m_initialised = false;
    bool m_closed = false;
    QPointer<QQuickItem> m_page;

    QVariant durationValue() const;
    void setDurationValue(const QVariant &value);
};
