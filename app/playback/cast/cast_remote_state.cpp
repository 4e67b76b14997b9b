/*
 * Drives one running cast from the remote's page. After initialise() a timer asks for the status;
 * a good answer updates the state, position and duration, clears the error and may lead to a
 * progress report. Play, pause and seek go through control(), while stop() is the single way to
 * end the cast, reached from the user, from a status or from dispose(). Two flags steer this:
 * m_stopped is set as soon as the ending begins and m_closed once the page is done, and a status
 * that arrives after either is dropped.
 */
#include "playback/cast/cast_remote_state.h"

#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/session/clock.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/cast/cast_records.h"
#include "playback/engine/playback_api.h"
#include "core/net/json_body.h"

#include <QJsonObject>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Shared by all remotes. This one is read when initialise() starts the timer, so a change must
// come before that; reportEvery is read at each report.
std::chrono::milliseconds CastRemoteState::pollInterval{2000};
std::chrono::seconds CastRemoteState::reportEvery{10};

// The last report starts at the epoch, so the first unforced report is not held back by the
// interval.
CastRemoteState::CastRemoteState(QObject *parent)
    : PageState(parent), m_lastReport(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    connect(&m_poll, &QTimer::timeout, this, &CastRemoteState::pollStatus);
}

CastRemoteState::~CastRemoteState()
{
    // Covers a remote destroyed without a navigator signal; after an earlier dispose() this does
    // nothing.
    dispose();
}

// --- inputs -------------------------------------------------------------

void CastRemoteState::setCastId(const QString &id)
{
    if (m_castId == id)
        return;
    m_castId = id;
    Q_EMIT inputsChanged();
}

void CastRemoteState::setItemId(const QString &id)
{
    if (m_itemId == id)
        return;
    m_itemId = id;
    Q_EMIT inputsChanged();
}

void CastRemoteState::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT inputsChanged();
}

void CastRemoteState::setDeviceName(const QString &name)
{
    if (m_deviceName == name)
        return;
    m_deviceName = name;
    Q_EMIT inputsChanged();
}

void CastRemoteState::setMethod(const QString &method)
{
    if (m_method == method)
        return;
    m_method = method;
    Q_EMIT inputsChanged();
}

void CastRemoteState::setStartSeconds(double seconds)
{
    if (m_startSeconds == seconds)
        return;
    m_startSeconds = seconds;
    // Until initialise() the input doubles as the shown position. After it the position belongs to
    // the status and to seeks, and a late input must not move it.
    if (!m_initialised)
        m_pos = seconds;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void CastRemoteState::setDurationSeconds(std::optional<double> seconds)
{
    if (m_durationSeconds == seconds)
        return;
    m_durationSeconds = seconds;
    // A duration of 0 stands for unknown: durationText() is then empty, report() sends nothing and
    // seek() has no upper bound.
    if (!m_initialised)
        m_duration = seconds.value_or(0);
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

QVariant CastRemoteState::durationValue() const
{
    // An invalid QVariant reaches QML as undefined.
    return m_durationSeconds ? QVariant(*m_durationSeconds) : QVariant();
}

void CastRemoteState::setDurationValue(const QVariant &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    setDurationSeconds(value.isValid() && !value.isNull() && ok && std::isfinite(seconds) ? std::optional(seconds)
                                                                                         : std::nullopt);
}

// --- shown values -------------------------------------------------------

QString CastRemoteState::positionText() const
{
    return castTime(shownPosition());
}

QString CastRemoteState::durationText() const
{
    return m_duration > 0 ? castTime(m_duration) : QString();
}

QString CastRemoteState::statusText() const
{
    // Errors are tested before the state, so a first poll that fails shows its error although the
    // state is still "loading".
    if (error() == "cast_ended"_L1)
        return L::of().text(u"castEnded"_s);
    if (error() == "device_unreachable"_L1)
        return L::of().text(u"castUnreachable"_s);
    if (m_state == "loading"_L1)
        return L::of().text(u"castStarting"_s);
    return QString();
}

QString CastRemoteState::deviceLine() const
{
    return L::of().text(u"castPlayingOn"_s).arg(m_deviceName);
}

// The rest is "/status" or "/control"; stop() passes an empty one to address the cast itself.
std::optional<QString> CastRemoteState::castPath(const QString &rest) const
{
    return unlessMalformed([&] { return u"/api/cast/"_s + Api::segment(m_castId) + rest; });
}

// --- life of the page -----------------------------------------------------

void CastRemoteState::initialise()
{
    // Runs once, and not at all after dispose(), so a closed remote cannot start polling again.
    if (m_initialised || m_closed)
        return;
    m_initialised = true;
    m_api = api();
    m_pb = std::make_shared<PlaybackApi>(m_api, session()->deviceProfile());
    m_pos = m_startSeconds;
    m_duration = m_durationSeconds.value_or(0);
    watchPage();
    // The first status comes one interval after the page opened.
    m_poll.start(pollInterval);
    // The navigator may not know the page yet during the first call, so the lookup is tried once
    // more from the event loop.
    QTimer::singleShot(0, this, &CastRemoteState::watchPage);
}

void CastRemoteState::watchPage()
{
    Navigator *navigator = Navigator::instance();
    // A page already found ends the call here, which keeps the second call from connecting the
    // signals twice.
    if (m_page || !navigator || m_closed)
        return;
    m_page = navigator->pageOf(this);
    if (!m_page)
        return;
    // m_page turns null when the item is destroyed. A page that is still listed but not on top
    // keeps its cast.
    auto check = [this, navigator] {
        if (!m_page || !navigator->pages().contains(m_page.data()))
            dispose();
    };
    connect(navigator, &Navigator::depthChanged, this, check);
    // A replacement can leave the depth unchanged, so depthChanged alone would miss it.
    connect(navigator, &Navigator::replaced, this, check);
}

void CastRemoteState::closePage()
{
    Navigator *navigator = Navigator::instance();
    // pop() takes the top page, so it is used only while that is this one. The signals connected
    // in watchPage() then lead to dispose().
    if (m_page && navigator && navigator->top() == m_page) {
        navigator->pop();
        return;
    }
    Q_EMIT closeRequested();
    dispose();
}

void CastRemoteState::dispose()
{
    if (m_closed)
        return;
    m_poll.stop();
    // Skipped when the ending has already begun, so a page closed by stop(true) does not end its
    // cast again. The false keeps stop() from closing a page that is already going.
    if (m_initialised && !m_stopped)
        launch(stop(false));
    m_closed = true;
}

// --- status and reports ---------------------------------------------------

void CastRemoteState::pollStatus()
{
    if (m_closed || m_stopped || m_statusPending || !m_pb)
        return;
    const std::optional<QString> path = castPath(u"/status"_s);
    if (!path)
        return;
    // Set before the request and cleared first thing in both outcomes; an outcome that left it set
    // would end the polling for good.
    m_statusPending = true;
    act(m_api->get(*path), [this](Api::Answer answer) {
        // An answer that is no object is read as an empty status: the state becomes "unknown"
        // while position and duration keep their values.
        statusArrived(answer && answer->isObject() ? answer->toObject() : QJsonObject());
    }, FailureTo::Error, [this](std::exception_ptr failure) {
        statusFailed(failure);
        return true;
    });
}

void CastRemoteState::statusFailed(std::exception_ptr failure)
{
    m_statusPending = false;
    if (m_closed || m_stopped)
        return;
    // The timer runs on after either error, so a later good status clears it.
    setError(failureStatus(failure) == 404 ? u"cast_ended"_s : u"device_unreachable"_s);
    Q_EMIT changed();
}

void CastRemoteState::statusArrived(const QJsonObject &status)
{
    m_statusPending = false;
    if (m_closed || m_stopped)
        return;
    const QJsonValue state = status.value(u"state"_s);
    m_state = state.isString() ? state.toString() : u"unknown"_s;
    const QJsonValue position = status.value(u"position"_s);
    // A missing or unusable number keeps the last known value instead of jumping to 0.
    if (position.isDouble() && std::isfinite(position.toDouble()))
        m_pos = position.toDouble();
    const QJsonValue duration = status.value(u"duration"_s);
    if (duration.isDouble() && std::isfinite(duration.toDouble()))
        m_duration = duration.toDouble();
    setError(QString());
    Q_EMIT changed();
    // The TV stopped near the end: the cast is over. Its one report is the
    // final "stopped".
    if (m_state == "stopped"_L1 && m_duration > 0 && m_pos >= m_duration - 30) {
        // With a duration of 3600 this is reached from position 3570 on. A stop before that leaves
        // the remote open and polling.
        launch(stop(true));
        return;
    }
    report();
}

void CastRemoteState::report(bool force, std::optional<QString> state)
{
    if (m_duration <= 0 || !m_pb)
        return;
    const QDateTime now = Clock::instance().now();
    // secsTo() counts whole seconds: with the interval at 10, a report 9.9 seconds after the last
    // counts as 9 and is skipped.
    if (!force && m_lastReport.secsTo(now) < reportEvery.count())
        return;
    // Noted before the sending, so a report that fails is not tried again any sooner.
    m_lastReport = now;
    // Without a state from the caller, whatever is not "playing" goes out as "paused", "loading"
    // and "unknown" included.
    const QString sent = state ? *state : (playing() ? u"playing"_s : u"paused"_s);
    launch(runReport(m_pb, m_pb->progress(m_itemId, sent, m_method, m_pos, m_duration)));
}

// Static and given its own shared pointer, so the PlaybackApi outlives a remote that is destroyed
// while its last report is under way.
QCoro::Task<void> CastRemoteState::runReport(std::shared_ptr<PlaybackApi> pb, QCoro::Task<void> work)
{
    Q_UNUSED(pb); // held until the report is sent
    co_await std::move(work);
}

// --- commands -------------------------------------------------------------

QCoro::Task<void> CastRemoteState::control(QString action, std::optional<double> position)
{
    const std::optional<QString> path = castPath(u"/control"_s);
    if (!path || !m_pb)
        co_return;
    JsonBody body = JsonBody::object();
    body["action"] = action.toStdString();
    if (position)
        body["position"] = *position;
    // A refusal says what the TV could not do.
    const Handler refused = [](std::exception_ptr failure) {
        MessageBar::instance().show(castError(L::of(), failureCode(failure)));
        return true;
    };
    // The answer goes into a local first: GCC 12 resumes a freed frame when
    // the await stands in the condition.
    const bool sent = co_await acting(m_api->post(*path, body), {}, FailureTo::MessageBar, refused);
    // The shown state changes only once the server has accepted the command. A seek falls through
    // both cases below and leaves it as it is.
    if (!sent || m_closed)
        co_return;
    if (action == "pause"_L1)
        m_state = u"paused"_s;
    else if (action == "play"_L1)
        m_state = u"playing"_s;
    Q_EMIT changed();
}

QCoro::Task<void> CastRemoteState::seek(double target)
{
    double position = target;
    if (m_duration > 0)
        position = std::clamp(target, 0.0, m_duration);
    else if (position < 0)
        position = 0;
    // Shown before the server answers, so the slider does not spring back; the next status writes
    // the position it brings. With a duration of 100, a target of 120 becomes 100 and one of -18
    // becomes 0.
    m_pos = position;
    Q_EMIT changed();
    const QString action = u"seek"_s;
    co_await control(action, position);
}

QCoro::Task<void> CastRemoteState::stop(bool closing)
{
    if (m_stopped)
        co_return;
    // Set before anything is awaited, so a second call returns above and a status still on its way
    // is ignored.
    m_stopped = true;
    m_poll.stop();
    report(true, u"stopped"_s);
    // Taken before the await, to tell afterwards whether the page still stands.
    const Guard page = standing();
    const std::optional<QString> path = castPath(QString());
    if (path && m_api) {
        // The cast is over for this device either way.
        const Handler over = [](std::exception_ptr) { return true; };
        co_await acting(m_api->del(*path), {}, FailureTo::MessageBar, over);
    }
    // The order matters: the parameter and the guard live in the coroutine's frame and are tested
    // before the member m_closed is read.
    if (closing && page && !m_closed)
        closePage();
}

void CastRemoteState::togglePlay()
{
    if (m_closed || m_stopped)
        return;
    // While the state is "loading" or "unknown" the button sends "play".
    launch(control(playing() ? u"pause"_s : u"play"_s));
}

void CastRemoteState::rewind()
{
    if (m_closed || m_stopped)
        return;
    launch(seek(m_pos - 30));
}

void CastRemoteState::forward()
{
    if (m_closed || m_stopped)
        return;
    launch(seek(m_pos + 30));
}

void CastRemoteState::drag(double value)
{
    if (m_dragValue == value)
        return;
    // Only the shown position follows the drag. Statuses go on updating m_pos underneath, and
    // nothing is sent before release().
    m_dragValue = value;
    Q_EMIT changed();
}

void CastRemoteState::release(double value)
{
    // Dropped even when no seek follows, else the slider would stay at the dragged value. In the
    // other case seek() emits changed().
    m_dragValue.reset();
    if (m_closed || m_stopped) {
        Q_EMIT changed();
        return;
    }
    launch(seek(value));
}

void CastRemoteState::stopCasting()
{
    if (m_closed)
        return;
    // m_stopped needs no test here, as stop() makes it itself.
    launch(stop(true));
}
