/*
 * Loads the server's facts once and polls its live statistics, then builds the dashboard's tiles
 * from both. The free functions fetch and check the answers and return plain structs; the members
 * store them and emit changed(). The two parts are independent: the timer starts with the object,
 * so a live answer may arrive before the facts do, and tiles() stays empty until the facts are
 * there. Viewer rows take their own way into m_viewers, which updates them in place.
 */
#include "admin/dashboard/admin_dashboard_state.h"

#include "admin/web_admin.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Read once by the constructor, so a new value reaches only the pages made after it.
std::chrono::milliseconds AdminDashboardState::liveInterval{10000};

namespace {

const QString dashboardLivePart = u"live"_s;
const QString noRun = u"\u2014"_s;

// An absent answer and one of another JSON type both throw, so callers go on with a real object.
QJsonObject dashboardObject(const Api::Answer &answer, const QString &what)
{
    if (!answer || !answer->isObject())
        throw MalformedAnswer(u"%1 is not an object"_s.arg(what));
    return answer->toObject();
}

AdminDashboardState::Info readInfo(const QJsonObject &object)
{
    const JsonReader r(object, u"server info"_s);
    AdminDashboardState::Info info;
    info.version = r.anyText(u"version"_s).value_or(QString());
    info.channel = r.anyText(u"channel"_s).value_or(QString());
    info.startedAt = ShortDate::date(object.value(u"startedAtUtc"_s));
    if (const auto check = r.objectAt(u"lastUpdateCheck"_s)) {
        const JsonReader c(*check, u"update check"_s);
        if (c.boolean(u"updateAvailable"_s, false)) {
            const auto latest = c.objectAt(u"latest"_s);
            // `available` is set as soon as the server reports an update, with empty text when the
            // release or its version is missing. tiles() tests whether it is set, not its text.
            info.available = latest ? JsonReader(*latest, u"release"_s).anyText(u"version"_s).value_or(QString())
                                    : QString();
        }
    }
    return info;
}

std::optional<AdminDashboardState::BackupRun> readBackup(const QJsonObject &object)
{
    const JsonReader r(object, u"backup runs"_s);
    // One run was asked for: only the first is read, however many come.
    const QJsonArray runs = r.list(u"runs"_s).value_or(QJsonArray());
    // An empty or absent list means no run, which is not an error.
    if (runs.isEmpty())
        return std::nullopt;
    if (!runs.first().isObject())
        r.fail(u"runs"_s, u"an element is not an object"_s);
    const QJsonObject first = runs.first().toObject();
    return AdminDashboardState::BackupRun{ShortDate::date(first.value(u"startedAtUtc"_s)),
                                          JsonReader(first, u"backup run"_s).anyText(u"status"_s).value_or(QString())};
}

QVariantMap readViewer(const QJsonObject &object)
{
    const JsonReader r(object, u"viewer"_s);
    AdminDashboardState::Viewer viewer;
    viewer.paused = r.anyText(u"state"_s) == u"paused"_s;
    viewer.title = r.anyText(u"title"_s).value_or(QString());
    QStringList parts;
    for (const QString &key : {u"username"_s, u"device"_s, u"method"_s}) {
        // Empty parts are left out so that no separator stands alone: a username and a method
        // without a device give two parts and one dot.
        if (const QString part = r.anyText(key).value_or(QString()); !part.isEmpty())
            parts.append(part);
    }
    viewer.line = parts.join(u" \u00B7 "_s);
    const double duration = r.number(u"duration"_s, 0);
    // A duration of zero, below zero or NaN fails this test and leaves the fraction at -1, which
    // means no bar.
    if (duration > 0) {
        // Without a position the bar stands empty.
        const double position = r.number(u"position"_s, 0);
        // Position 30 of 120 gives 0.25 and 150 of 120 is held at 1. NaN is caught first because
        // std::clamp would not turn it into a number in range.
        viewer.fraction = std::isnan(position) ? 0.0 : std::clamp(position / duration, 0.0, 1.0);
    }
    return {{u"paused"_s, viewer.paused},
            {u"title"_s, viewer.title},
            {u"line"_s, viewer.line},
            {u"fraction"_s, viewer.fraction}};
}

QCoro::Task<AdminDashboardState::Overview> fetchOverview(std::shared_ptr<Api> api)
{
    AdminDashboardState::Overview overview;
    // The requests run one after the other, and a throw here or at the users ends the load before
    // the next one is sent.
    overview.info = readInfo(dashboardObject(co_await api->get(u"/api/admin/info"_s), u"the server info"_s));
    const Api::Answer users = co_await api->get(u"/api/admin/users"_s);
    if (!users || !users->isArray())
        throw MalformedAnswer(u"the users are not a list"_s);
    overview.users = users->toArray().size();
    // A backup that cannot be read leaves no run; what is not the server's
    // failure goes on.
    const Attempt<Api::Answer> backup = co_await attempt(api->get(u"/api/admin/backup/runs?take=1"_s));
    if (backup.failure && !isRefusal(backup.failure))
        std::rethrow_exception(backup.failure);
    if (backup.value) {
        // Two levels of "none" meet here: the outer one for an answer that could not be read, the
        // inner one for a list without runs. Both leave overview.backup unset.
        if (const auto read = unlessMalformed([&] { return readBackup(dashboardObject(*backup.value, u"the backup runs"_s)); }))
            overview.backup = *read;
    }
    co_return overview;
}

QCoro::Task<AdminDashboardState::Live> fetchLive(std::shared_ptr<Api> api)
{
    const QJsonObject object = dashboardObject(co_await api->get(u"/api/admin/stats/live"_s), u"the live statistics"_s);
    const JsonReader r(object, u"live statistics"_s);
    AdminDashboardState::Live live;
    // A number is a count: one out of range is none, like an absent one.
    const bool streamsCounted = object.value(u"streams"_s).isDouble();
    const std::optional<qint64> streams = streamsCounted ? r.count(u"streams"_s) : std::nullopt;
    live.streams = streamsCounted ? QString::number(streams.value_or(0)) : r.anyText(u"streams"_s).value_or(u"0"_s);
    live.transcodes = r.count(u"transcodes"_s).value_or(0);
    live.viewers = r.records<QVariant>(u"viewers"_s, [](const QJsonObject &o) { return QVariant(readViewer(o)); });
    co_return live;
}

QVariantMap dashboardTile(const char *id, const QString &name, const QString &value, const QString &sub = QString())
{
    return {{u"id"_s, QString::fromLatin1(id)}, {u"name"_s, name}, {u"value"_s, value}, {u"sub"_s, sub}};
}

} // namespace

AdminDashboardState::AdminDashboardState(QObject *parent) : PageState(parent)
{
    setBusy(true);
    // The live reads run from the page's opening, the first load or not.
    m_timer.setInterval(liveInterval);
    // Each tick launches a read, and readLive() itself decides whether to skip it.
    connect(&m_timer, &QTimer::timeout, this, [this] { launch(readLive()); });
    m_timer.start();
    // tiles() looks its texts up on each call, so announcing a change is enough to show them in
    // the new language.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &AdminDashboardState::changed);
}

void AdminDashboardState::load()
{
    launch(loading());
}

QCoro::Task<void> AdminDashboardState::loading()
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api)
        co_return;
    bool stored = false;
    // The base class must be named, since this class's own loading() hides the template.
    co_await PageState::loading<Overview>(
        fetchOverview(api),
        [this, &stored](Overview overview) {
            m_overview = std::move(overview);
            stored = true;
            Q_EMIT changed();
        },
        ErrorRule::Replaced);
    // Only the success callback sets `stored`, so a load that delivered nothing is not followed by
    // a live read.
    if (stored)
        co_await readLive();
}

QCoro::Task<void> AdminDashboardState::readLive()
{
    const std::shared_ptr<Api> api = adminApi(session());
    // The flag is tested and set without an await between, so a tick and the read at the end of
    // the load cannot both get through.
    if (!api || m_liveRunning || closed())
        co_return;
    m_liveRunning = true;
    const Guard page = standing();
    // A failed read keeps the last answer.
    co_await loadingPart<Live>(dashboardLivePart, fetchLive(api), [this](Live live) {
        // The rows change in place: a viewer row keeps its delegate (and
        // the focus on it) from one answer to the next.
        m_viewers.setRows(std::move(live.viewers));
        // The viewers were handed on above, so their rows are to be read from m_viewers and not
        // from m_live.
        m_live = std::move(live);
        Q_EMIT changed();
    });
    // After the await the page may be gone, and the flag is a member, so the guard comes first. It
    // is cleared after a failed read too, or polling would stop for good.
    if (page)
        m_liveRunning = false;
}

QVariantList AdminDashboardState::tiles() const
{
    if (!m_overview)
        return {};
    const L &l = L::of();
    const Info &info = m_overview->info;
    QVariantList list;
    // The second line names the available version when there is one and the release channel
    // otherwise.
    list.append(dashboardTile("version", l.text(u"adminServerVersion"_s), info.version,
                     info.available ? l.text(u"adminVersionAvailable"_s).arg(*info.available) : info.channel));
    // Without a readable start the tile is left out, so the number of tiles varies and a tile is
    // better found by its id than by its place.
    if (info.startedAt)
        list.append(dashboardTile("since", l.text(u"adminRunningSince"_s), shortDate(*info.startedAt)));
    // Before the first live answer the tile shows 0 streams and no transcodes.
    const qint64 transcodes = m_live ? m_live->transcodes : 0;
    const QString transcodeLine = transcodes == 0 ? l.text(u"adminNoTranscodes"_s)
        : transcodes == 1                         ? l.text(u"adminOneTranscode"_s)
                                                  : l.text(u"adminTranscodes"_s).arg(transcodes);
    list.append(dashboardTile("streams", l.text(u"adminStreams"_s), m_live ? m_live->streams : u"0"_s, transcodeLine));
    list.append(dashboardTile("users", l.text(u"adminUsers"_s), QString::number(m_overview->users)));
    const std::optional<BackupRun> &backup = m_overview->backup;
    // A run with a start shows its date and status, a run without one shows the dash and its
    // status, and no run shows the dash and the text for no backups.
    list.append(dashboardTile("backup", l.text(u"adminLastBackup"_s),
                     backup && backup->startedAt ? shortDate(*backup->startedAt) : noRun,
                     backup ? backup->status : l.text(u"adminNoBackups"_s)));
    return list;
}

QVariantList AdminDashboardState::viewers() const
{
    QVariantList list;
    for (const QVariant &row : m_viewers.rows())
        list.append(row);
    return list;
}

void AdminDashboardState::openWebAdmin()
{
    // The leading colons pick the free function; without them the name would find this member.
    launch(::openWebAdmin(this));
}
