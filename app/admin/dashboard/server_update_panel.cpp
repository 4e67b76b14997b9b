/*
 * Follows a server update from the check through the install and the restart to its outcome.
 * Progress answers go through store(), which keeps them and lets follow() start or stop the tick
 * timer according to active(). Each tick reads the progress, and a failed read during the phase
 * "Installing" is taken as the server's restart, after which ticks ask for the health version
 * first. The view's values are computed from the stored JSON on each call, so a change of state
 * must be followed by changed().
 */
#include "admin/dashboard/server_update_panel.h"

#include "admin/dashboard/update_steps.h"
#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "core/session/clock.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

// Read when follow() makes a timer, so a timer already running keeps its old interval.
std::chrono::milliseconds ServerUpdatePanelState::tickInterval{1000};

namespace {

const QString progressPath = u"/api/admin/updates/progress"_s;

QCoro::Task<QJsonObject> fetchProgress(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(progressPath);
    co_return readUpdateProgress(answer.value_or(QJsonValue()));
}

// The check answer, checked against its shape: "updateAvailable" and
// "isDowngrade" booleans, "latest" an object, "error" text.
QCoro::Task<QJsonObject> fetchCheck(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->post(u"/api/admin/updates/check"_s);
    const JsonReader reader(answer.value_or(QJsonValue()), u"update check"_s);
    reader.boolean(u"updateAvailable"_s);
    reader.boolean(u"isDowngrade"_s);
    reader.text(u"error"_s);
    if (const std::optional<QJsonObject> latest = reader.objectAt(u"latest"_s))
        JsonReader(*latest, u"update check release"_s).anyText(u"version"_s);
    // The object is kept as sent; checkState(), canInstall() and the others read their fields from
    // it again later.
    co_return reader.object();
}

// The running server's version without its build ("2.4.0+311" is 2.4.0).
QCoro::Task<QString> fetchHealthVersion(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(u"/healthz"_s);
    const JsonReader reader(answer.value_or(QJsonValue()), u"health"_s);
    // A version without a plus sign comes back whole. tick() compares the result with the update's
    // toVersion, so the build part must be gone.
    co_return reader.text(u"version"_s, QString()).section(u'+', 0, 0);
}

// Failures that a following waits out: the server refused or did not
// answer, or said something unreadable. Anything else is a fault.
bool isServerFailure(std::exception_ptr failure)
{
    return isRefusal(failure) || isMalformed(failure) || failureCode(failure) == u"network"_s;
}

QString textOf(const QJsonObject &object, const QString &key)
{
    return JsonReader(object).text(key, QString());
}

} // namespace

ServerUpdatePanelState::ServerUpdatePanelState(QObject *parent) : PageState(parent) {}

QString ServerUpdatePanelState::phase() const
{
    return m_progress ? textOf(*m_progress, u"phase"_s) : QString();
}

bool ServerUpdatePanelState::active() const
{
    // The restart goes before the phase, because the stored progress is still the one read before
    // the server went away.
    if (m_restarting)
        return true;
    // Without this test a missing phase would read as empty text, which is neither "Idle" nor
    // "Failed", and would count as a running update.
    if (!m_progress || !m_progress->contains(u"phase"_s))
        return false;
    const QString current = phase();
    return current != u"Idle"_s && current != u"Failed"_s;
}

QVariantMap ServerUpdatePanelState::steps() const
{
    if (!m_progress)
        return {};
    const UpdateSteps shown = UpdateSteps::of(*m_progress, m_restarting);
    return {{u"rows"_s, shown.rows()},
            {u"fromVersion"_s, shown.fromVersion},
            {u"toVersion"_s, shown.toVersion},
            {u"error"_s, shown.error},
            {u"showsDownload"_s, shown.showsDownload},
            {u"indeterminate"_s, shown.indeterminate},
            {u"fraction"_s, shown.fraction},
            {u"figures"_s, shown.figures}};
}

QVariantMap ServerUpdatePanelState::outcome() const
{
    if (!m_progress || !m_progress->value(u"last"_s).isObject())
        return {};
    const QJsonObject last = m_progress->value(u"last"_s).toObject();
    const JsonReader reader(last);
    QStringList log;
    // An element without a text form becomes an empty line, so it still counts for hasLog.
    for (const QJsonValue &line : reader.list(u"logTail"_s).value_or(QJsonArray()))
        log.append(JsonReader::textForm(line).value_or(QString()));
    const std::optional<QDateTime> finished = JsonReader::parseDateTime(reader.text(u"finishedAtUtc"_s, QString()));
    return {{u"succeeded"_s, reader.boolean(u"succeeded"_s, false)},
            {u"fromVersion"_s, reader.text(u"fromVersion"_s, QString())},
            {u"toVersion"_s, reader.text(u"toVersion"_s, QString())},
            {u"finished"_s, finished ? QVariant(*finished) : QVariant()},
            {u"log"_s, log.join(u'\n')},
            {u"hasLog"_s, !log.isEmpty()}};
}

QString ServerUpdatePanelState::checkState() const
{
    if (!m_check)
        return QString();
    const JsonReader reader(*m_check);
    // The order decides when several fields are set: an answer with both an available update and
    // an error reads "available".
    if (reader.boolean(u"updateAvailable"_s, false))
        return u"available"_s;
    if (reader.boolean(u"isDowngrade"_s, false))
        return u"current"_s;
    if (reader.text(u"error"_s))
        return u"error"_s;
    return u"latest"_s;
}

QString ServerUpdatePanelState::checkError() const
{
    return m_check ? textOf(*m_check, u"error"_s) : QString();
}

QString ServerUpdatePanelState::latestVersion() const
{
    if (!m_check)
        return QString();
    const QJsonObject latest = m_check->value(u"latest"_s).toObject();
    return JsonReader(latest).anyText(u"version"_s).value_or(QString());
}

bool ServerUpdatePanelState::canInstall() const
{
    // An absent "latest" turns into an empty object and fails here, so installing() has a version
    // entry to work with.
    if (!m_check || !m_check->value(u"latest"_s).toObject().contains(u"version"_s))
        return false;
    const JsonReader reader(*m_check);
    return reader.boolean(u"updateAvailable"_s, false) || reader.boolean(u"isDowngrade"_s, false);
}

qint64 ServerUpdatePanelState::elapsedMs() const
{
    return m_since ? Clock::instance().monotonicMs() - *m_since : 0;
}

void ServerUpdatePanelState::store(QJsonObject progress)
{
    m_progress = std::move(progress);
    // Follows the assignment because active() reads m_progress, and precedes the signal so that
    // listeners find the timer state already right.
    follow();
    Q_EMIT changed();
}

void ServerUpdatePanelState::follow()
{
    if (active()) {
        // A start already set is kept, so the elapsed time runs on across phases and repeated
        // calls.
        if (!m_since)
            m_since = Clock::instance().monotonicMs();
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(tickInterval);
            connect(m_timer, &QTimer::timeout, this, &ServerUpdatePanelState::onTimer);
            m_timer->start();
        }
    } else if (m_timer) {
        delete m_timer;
        // The null pointer is what following() reports, and it lets the next active state make a
        // new timer.
        m_timer = nullptr;
    }
}

void ServerUpdatePanelState::onTimer()
{
    if (!m_ticking)
        launch(tick());
}

void ServerUpdatePanelState::load()
{
    launch(loading());
}

QCoro::Task<void> ServerUpdatePanelState::loading()
{
    const Handler unavailable = [this](std::exception_ptr failure) {
        // A 404 hides the panel in passing; the return value then classes the failure like any
        // other.
        if (failureStatus(failure) == 404) {
            m_hidden = true;
            Q_EMIT changed();
        }
        return isServerFailure(failure);
    };
    // Success ends in store(), so a panel opened during an update begins to follow it at once.
    co_await acting<QJsonObject>(fetchProgress(api()), [this](QJsonObject progress) { store(std::move(progress)); },
                                 FailureTo::MessageBar, unavailable);
}

QCoro::Task<void> ServerUpdatePanelState::tick()
{
    m_ticking = true;
    // Clears the flag when the tick ends, while the panel stands.
    struct Ending
    {
        Guard page;
        // The destructor runs on each way out, early returns and exceptions included. It asks the
        // guard for the page, because the panel may have gone during an await.
        ~Ending()
        {
            if (auto *panel = qobject_cast<ServerUpdatePanelState *>(page.page()))
                panel->m_ticking = false;
        }
    } ending{standing()};

    // Testing m_slow as well makes this signal once and not on each later tick.
    if (elapsedMs() > slowAfterMs && !m_slow) {
        m_slow = true;
        Q_EMIT changed();
    }
    if (m_restarting) {
        const Attempt<QString> health = co_await attempt(fetchHealthVersion(api()));
        if (!ending.page)
            co_return;
        // While the server is down this is the usual way out: tickFailed() leaves the restart
        // state alone and the next tick asks again.
        if (health.failure) {
            tickFailed(health.failure);
            co_return;
        }
        const QString toVersion = m_progress ? textOf(*m_progress, u"toVersion"_s) : QString();
        // With toVersion 2.5.0, a health answer of 2.4.0 at 30,000 ms elapsed keeps waiting. At
        // 120,000 ms the wait ends whatever version answers, and the progress read below tells the
        // outcome.
        if (*health.value != toVersion && elapsedMs() < restartLimitMs)
            co_return;
        // Cleared before the progress is stored, so that active() goes by the phase again. The
        // check and its changelog date from before the restart and are dropped with it.
        m_restarting = false;
        m_since.reset();
        m_check.reset();
        m_changelog.reset();
        Q_EMIT changed();
    }
    // Also read in the tick that ends a restart, so the outcome does not wait for another
    // interval.
    const Attempt<QJsonObject> progress = co_await attempt(fetchProgress(api()));
    if (!ending.page)
        co_return;
    if (progress.failure)
        tickFailed(progress.failure);
    else
        store(*progress.value);
}

void ServerUpdatePanelState::tickFailed(std::exception_ptr failure)
{
    // A failure that is not the server's is passed on and not hidden by the polling.
    if (!isServerFailure(failure))
        std::rethrow_exception(failure);
    // An unreadable answer still proves that the server is up, so it does not count as a restart.
    // A refusal or a missing answer does, but only in the phase "Installing".
    if (isMalformed(failure) || m_restarting || phase() != u"Installing"_s)
        return;
    m_restarting = true;
    follow();
    Q_EMIT changed();
}

void ServerUpdatePanelState::checkForUpdates()
{
    if (!busy())
        launch(checking());
}

QCoro::Task<void> ServerUpdatePanelState::checking()
{
    setBusy(true);
    setError(QString());
    const Guard page = standing();
    const Attempt<QJsonObject> check = co_await attempt(fetchCheck(api()));
    if (!page)
        co_return;
    // Returns before m_check is assigned, so the result of an earlier check stays.
    if (check.failure) {
        fail(page, check.failure);
        co_return;
    }
    // The changelog only adds the release's card to the confirmation.
    const Attempt<std::optional<QList<ChangelogEntry>>> changelog = co_await attempt(loadChangelog(api()));
    if (!page)
        co_return;
    // Both are stored only after both requests, so the check never shows with the changelog of an
    // earlier one. A failed changelog request leaves none and does not fail the check.
    m_check = *check.value;
    m_changelog = changelog.value ? *changelog.value : std::nullopt;
    setBusy(false);
    Q_EMIT changed();
}

void ServerUpdatePanelState::install()
{
    launch(installing());
}

QCoro::Task<void> ServerUpdatePanelState::installing()
{
    if (!canInstall())
        co_return;
    // The version and the downgrade flag are taken before the dialog opens, since m_check may
    // change while it waits for an answer.
    const QString version = latestVersion();
    const bool downgrade = JsonReader(*m_check).boolean(u"isDowngrade"_s, false);
    QVariantMap more{{u"acceptFirst"_s, true}};
    // The first entry of the same version supplies the card; without a match the dialog is a plain
    // confirmation.
    for (const ChangelogEntry &entry : m_changelog.value_or(QList<ChangelogEntry>())) {
        if (entry.version != version)
            continue;
        const QString running = session() ? session()->deviceProfile().version : QString();
        more.insert(u"content"_s, u"qrc:/Orvelo/UpdateConfirmation.qml"_s);
        more.insert(u"contentProperties"_s, QVariantMap{{u"entry"_s, entry.toVariant(running)}});
        break;
    }
    const L &texts = L::of();
    const Guard page = standing();
    const bool confirmed = co_await DialogService::instance()->confirm(
        texts.text(u"serverUpdateConfirmTitle"_s).arg(version), texts.text(u"serverUpdateConfirmText"_s),
        texts.text(u"updateInstall"_s), more);
    if (!page || !confirmed)
        co_return;
    // Made before the await: GCC 12 fails on braced lists of string
    // literals inside a co_await expression.
    JsonBody body = JsonBody::object();
    // The request names no version and only says whether a downgrade is allowed, as the check
    // reported it.
    body["allowDowngrade"] = downgrade;
    const Attempt<Api::Answer> applied = co_await attempt(api()->post(u"/api/admin/updates/apply"_s, body));
    if (!page)
        co_return;
    if (applied.failure) {
        setError(failureCode(applied.failure));
        co_return;
    }
    // Set anew for this update, because follow() keeps a start it finds; the slow mark and the
    // restart limit then count from here.
    m_since = Clock::instance().monotonicMs();
    // Reads the progress at once; ticks start only if that answer shows an active phase.
    co_await loading();
}

void ServerUpdatePanelState::dismiss()
{
    launch(dismissing());
}

QCoro::Task<void> ServerUpdatePanelState::dismissing()
{
    const Handler ignored = [](std::exception_ptr failure) { return isServerFailure(failure); };
    const Guard page = standing();
    co_await acting<Api::Answer>(api()->post(u"/api/admin/updates/progress/dismiss"_s), {}, FailureTo::MessageBar,
                                 ignored);
    // The progress is read again whether or not the dismissal succeeded, so the outcome goes away
    // only when the server no longer sends it.
    if (page)
        co_await loading();
}
