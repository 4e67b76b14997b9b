/*
 * Builds the ordered list of places the shell can show, keeps the position of the shown one, and
 * signals views when either changes. The constructor builds a first list without server data;
 * start() then requests libraries, module switches and linked servers, and each answer stores its
 * part and calls rebuild(). That compares old and new rows by key, so unchanged rows survive, and
 * clamps the position. Selection from the side menu, the bar and the back key meets in
 * setCurrentIndex(). Both paths compare pageKey() with the stored key to decide whether the page
 * must be made afresh.
 */
#include "shell/shell.h"

#include "core/net/api.h"
#include "core/net/connection_manager.h"
#include "core/records/json_reader.h"
#include "core/nav/launch.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "core/session/updater.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "settings/account_page.h"
#include "settings/account/notifications_screen.h"
#include "shell/profiles/profiles_screen.h"
#include "settings/categories/settings_back.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>

using Kind = ShellDestination::Kind;

QString libraryIcon(const QString &kind)
{
    // Built once, on the first call. The lookup is by exact spelling and case, so a kind written
    // differently gets the fallback icon.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("Movies"), QStringLiteral("movie")},
        {QStringLiteral("Shows"), QStringLiteral("tv")},
        {QStringLiteral("Music"), QStringLiteral("music_note")},
        {QStringLiteral("MusicVideos"), QStringLiteral("queue_music")},
        {QStringLiteral("Photos"), QStringLiteral("photo_library")},
        {QStringLiteral("OtherVideos"), QStringLiteral("videocam")},
        {QStringLiteral("Audiobooks"), QStringLiteral("headphones")},
        {QStringLiteral("Podcasts"), QStringLiteral("podcasts")},
    };
    return icons.value(kind, QStringLiteral("video_library"));
}

namespace {

QString text(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

// The page (by name) that shows an open library of a kind.
QString libraryPage(const QString &kind)
{
    // The whole kind is compared, so "MusicVideos" does not match "Music" and takes the common
    // library page.
    if (kind == QLatin1String("Music"))
        return QStringLiteral("musicLibrary");
    if (kind == QLatin1String("Audiobooks"))
        return QStringLiteral("audiobookLibrary");
    if (kind == QLatin1String("Podcasts"))
        return QStringLiteral("podcastLibrary");
    return QStringLiteral("library");
}

QVariant lockState(const Library &library)
{
    // Keeps three states apart for QML: true, false, and null when the library carries no lock
    // value at all.
    return library.locked ? QVariant(*library.locked) : QVariant::fromValue(nullptr);
}

} // namespace

ShellState::ShellState(QObject *parent) : QAbstractListModel(parent)
{
    m_bellTimer.setSingleShot(false);
    QObject::connect(&m_bellTimer, &QTimer::timeout, this, &ShellState::refreshUnread);
    // A new language renames the destinations; each stays the one it was.
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, [this] { rebuild(true); });
    if (Session *session = m_page.session())
        QObject::connect(session, &Session::changed, this, &ShellState::profileChanged);
    // Must come before any use of the index: build() adds Home whatever is loaded, so position 0
    // exists from here on. Storing the key as well lets the first rebuild() tell whether the shown
    // page really changed.
    m_destinations = build();
    m_pageKey = pageKey();
}

ShellState::~ShellState() = default;

// --- the destination list ----------------------------------------------------

QList<ShellDestination> ShellState::build() const
{
    QList<ShellDestination> list;
    // The order is a contract with barPositions(): Home, Search and Watchlist at 0, 1 and 2, Live
    // TV at 3 when present, the libraries directly after it, and Settings last. Moving or
    // inserting an entry here means changing the positions there.
    list.append({Kind::Home, QStringLiteral("home"), text("navHome"), QStringLiteral("home"), {}, {}});
    list.append({Kind::Search, QStringLiteral("search"), text("navSearch"), QStringLiteral("search"), {}, {}});
    list.append({Kind::Watchlist, QStringLiteral("bookmark"), text("navWatchlist"), QStringLiteral("watchlist"), {}, {}});
    if (m_modules.liveTv)
        list.append({Kind::LiveTv, QStringLiteral("live_tv"), text("navLiveTv"), QStringLiteral("live"), {}, {}});
    for (const Library &library : m_libraries) {
        // The key comes from the id, not the name, so a renamed library keeps its row in
        // rebuild(). The prefixes keep a library and a linked server with the same id apart.
        list.append({Kind::Library, libraryIcon(library.kind), library.name, QStringLiteral("lock-") + library.id,
                     library, {}});
    }
    for (const LinkedServer &server : m_linked) {
        list.append({Kind::Linked, QStringLiteral("hub"), server.name, QStringLiteral("linked-") + server.id, {},
                     server});
    }
    if (m_modules.requests)
        list.append({Kind::Requests, QStringLiteral("add_circle_outline"), text("navRequests"),
                     QStringLiteral("requests"), {}, {}});
    list.append({Kind::Settings, QStringLiteral("settings"), text("navSettings"), QStringLiteral("settings"), {}, {}});
    return list;
}

void ShellState::rebuild(bool relabel)
{
    // Taken before the list changes, as are the index and bar values below; the signals at the end
    // depend on comparing old with new.
    const QString shown = m_destinations.value(m_index).key;
    const QList<ShellDestination> next = build();
    const int previousIndex = m_index;
    const int previousBar = barIndex();
    const QList<int> previousPositions = barPositions();

    // Rows that stand before and after the change keep their delegates
    // (and so the focus): only the middle is removed and inserted.
    const int oldCount = int(m_destinations.size());
    const int newCount = int(next.size());
    int prefix = 0;
    // Counts equal keys from the front. Example: home, search, bookmark's watchlist and settings
    // become the same four with two libraries before settings. The prefix is 3, the suffix 1,
    // nothing is removed, and rows 3 to 4 are inserted.
    while (prefix < oldCount && prefix < newCount && m_destinations.at(prefix).key == next.at(prefix).key)
        ++prefix;
    int suffix = 0;
    // Limited to the rows the prefix left over, so no row counts twice. With an unchanged list of
    // four the prefix is 4 and the suffix stays 0.
    while (suffix < oldCount - prefix && suffix < newCount - prefix
           && m_destinations.at(oldCount - 1 - suffix).key == next.at(newCount - 1 - suffix).key)
        ++suffix;
    if (prefix + suffix < oldCount) {
        // The model's row ranges include their last row, hence the -1; the remove() below takes a
        // length instead. The list may only change between the begin and end calls, or attached
        // views lose track of their rows.
        beginRemoveRows(QModelIndex(), prefix, oldCount - suffix - 1);
        m_destinations.remove(prefix, oldCount - suffix - prefix);
        endRemoveRows();
    }
    if (prefix + suffix < newCount) {
        beginInsertRows(QModelIndex(), prefix, newCount - suffix - 1);
        for (int i = prefix; i < newCount - suffix; ++i)
            m_destinations.insert(i, next.at(i));
        endInsertRows();
    }
    // Rows kept by key may still carry a new label or record, so the whole list is taken over and
    // every row is reported as changed. The row count is already right at this point.
    m_destinations = next;
    if (!m_destinations.isEmpty())
        Q_EMIT dataChanged(createIndex(0, 0), createIndex(count() - 1, 0));

    // A shorter list can leave the index past its end. build() always adds Home, Search, Watchlist
    // and Settings, so the upper bound is at least 3 and never falls below the lower one, which
    // std::clamp requires.
    m_index = std::clamp(m_index, 0, count() - 1);
    if (m_index != previousIndex)
        Q_EMIT currentIndexChanged();
    Q_EMIT destinationsChanged();
    // The positions are compared too: when libraries arrive, Settings moves to a later row even if
    // the selected bar entry keeps its number.
    if (barIndex() != previousBar || barPositions() != previousPositions)
        Q_EMIT barIndexChanged();
    const QString key = pageKey();
    if (key != m_pageKey) {
        // Stored even when the signal below is held back, so a later rebuild that changes nothing
        // does not take the rename for a new page.
        m_pageKey = key;
        // Only renamed (a new language): the page shown stays, and the
        // focus in it.
        if (!relabel || m_destinations.value(m_index).key != shown)
            Q_EMIT pageChanged();
    }
}

int ShellState::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, and a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant ShellState::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const ShellDestination &d = m_destinations.at(index.row());
    switch (role) {
    case IconRole:
        return d.icon;
    case Qt::DisplayRole:
    case LabelRole:
        return d.label;
    case KeyRole:
        return d.key;
    case SelectedRole:
        return index.row() == m_index;
    case DividerRole:
        return d.kind == Kind::Settings;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShellState::roleNames() const
{
    return {{IconRole, "icon"}, {LabelRole, "label"}, {KeyRole, "key"}, {SelectedRole, "selected"},
            {DividerRole, "divider"}};
}

// --- the shown destination ---------------------------------------------------

void ShellState::setCurrentIndex(int index)
{
    const int previous = m_index;
    // Clamped before the comparison, so an index beyond the end while Settings is shown counts as
    // no change and emits nothing.
    m_index = std::clamp(index, 0, count() - 1);
    if (m_index == previous)
        return;
    emitSelection(previous);
}

void ShellState::emitSelection(int previous)
{
    // Only the row that lost the selection and the one that gained it are refreshed, and only in
    // their selected role.
    const QList<int> rows{previous, m_index};
    for (int row : rows) {
        if (row >= 0 && row < count())
            Q_EMIT dataChanged(createIndex(row, 0), createIndex(row, 0), {SelectedRole});
    }
    Q_EMIT currentIndexChanged();
    Q_EMIT barIndexChanged();
    const QString key = pageKey();
    if (key != m_pageKey) {
        m_pageKey = key;
        Q_EMIT pageChanged();
    }
}

void ShellState::choose(int position)
{
    setCurrentIndex(position);
}

QList<int> ShellState::barPositions() const
{
    // Live TV, further libraries, linked servers and requests are left out of the bar. With Live
    // TV, two libraries, no linked servers and no requests there are 7 destinations, and the
    // result is 0, 1, 2, 4, 6: the first library sits at 4 and Settings at 6.
    QList<int> positions{0, 1, 2};
    if (!m_libraries.isEmpty())
        positions.append(m_modules.liveTv ? 4 : 3);
    positions.append(count() - 1);
    return positions;
}

QVariantList ShellState::barEntries() const
{
    QVariantList entries;
    for (int position : barPositions()) {
        const ShellDestination d = m_destinations.value(position);
        entries.append(QVariantMap{{QStringLiteral("position"), position},
                                   {QStringLiteral("icon"), d.icon},
                                   {QStringLiteral("label"), d.label}});
    }
    return entries;
}

int ShellState::barIndex() const
{
    // A destination without a bar entry shows Home's entry as selected. In a list with entries 0,
    // 1, 2, 4, 6, the second library at 5 is not found and gives 0.
    const int entry = int(barPositions().indexOf(m_index));
    return entry < 0 ? 0 : entry;
}

void ShellState::chooseBarEntry(int entry)
{
    // An entry outside the bar is ignored here; passed on, it would be clamped by
    // setCurrentIndex() and select something.
    const QList<int> positions = barPositions();
    if (entry < 0 || entry >= positions.size())
        return;
    setCurrentIndex(positions.at(entry));
}

QString ShellState::pageKey() const
{
    // Both arguments go into one arg() call, which replaces them in a single pass, so a label that
    // itself contains "%1" stays as it is.
    return QStringLiteral("page-%1-%2").arg(QString::number(m_index), m_destinations.value(m_index).label);
}

QString ShellState::pageName() const
{
    switch (m_destinations.value(m_index).kind) {
    case Kind::Home:
        return QStringLiteral("home");
    case Kind::Search:
        return QStringLiteral("search");
    case Kind::Watchlist:
        return QStringLiteral("watchlist");
    case Kind::LiveTv:
        return QStringLiteral("live");
    case Kind::Library:
        // All libraries share this page; the page for the library's kind travels as "pageName" in
        // pageProperties(), next to the lock state.
        return QStringLiteral("libraryGate");
    case Kind::Linked:
        return QStringLiteral("linkedServer");
    case Kind::Requests:
        return QStringLiteral("requests");
    case Kind::Settings:
        return QStringLiteral("settings");
    }
    return {};
}

QVariantMap ShellState::pageProperties() const
{
    const ShellDestination d = m_destinations.value(m_index);
    switch (d.kind) {
    case Kind::Search:
        return {{QStringLiteral("requests"), m_modules.requests}};
    case Kind::Library: {
        // Dereferenced without a check: build() fills `library` for each Library destination and
        // `linked` for each Linked one. New code that creates these kinds must do the same.
        const Library &library = *d.library;
        return {{QStringLiteral("library"), QVariant::fromValue(library)},
                {QStringLiteral("locked"), lockState(library)},
                {QStringLiteral("pageName"), libraryPage(library.kind)}};
    }
    case Kind::Linked:
        return {{QStringLiteral("linked"), QVariant::fromValue(*d.linked)},
                {QStringLiteral("standalone"), false}};
    default:
        return {};
    }
}

QVariantMap ShellState::profile() const
{
    const Session *session = m_page.session();
    if (!session || !session->me())
        return {};
    return ProfilesScreenState::toVariant(session->me()->profile, true);
}

bool ShellState::hasProfile() const
{
    const Session *session = m_page.session();
    return session && session->me();
}

bool ShellState::back()
{
    // Tested before the hook, so on Home the settings handler is not asked and the caller learns
    // that the key was not used.
    if (m_index == 0)
        return false;
    if (const auto &hook = settingsBackHandler(); hook && hook())
        return true;
    setCurrentIndex(0);
    return true;
}

// --- start and the periodic work ---------------------------------------------

void ShellState::start(QQuickItem *view)
{
    // A second call would connect the signals again and repeat each notice, so only the first one
    // does the work.
    if (m_started)
        return;
    m_started = true;
    Session *session = m_page.session();
    if (!session)
        return;
    // A load that fails leaves the destinations as they are.
    if (const auto api = session->api()) {
        // The three loads do not wait for one another and may finish in any order. Each stores
        // only its own part and rebuilds from all parts held so far, so the final list does not
        // depend on the order.
        m_page.loadBeside<QList<Library>>(fetchLibraries(api), [this](QList<Library> libraries) {
            m_libraries = std::move(libraries);
            rebuild();
        });
        m_page.loadBeside<Modules>(fetchModules(api), [this](Modules modules) {
            m_modules = modules;
            rebuild();
        });
        m_page.loadBeside<QList<LinkedServer>>(LinkedServer::load(api), [this](QList<LinkedServer> linked) {
            m_linked = std::move(linked);
            rebuild();
        });
    }
    // Called directly because the timer's first tick comes only after a full bellInterval.
    refreshUnread();
    m_bellTimer.start(bellInterval);
    QObject::connect(session->connection(), &ConnectionManager::urlChanged, this, &ShellState::onUrlChanged);
    // A music or spoken-audio player that stops on a failure says why.
    QObject::connect(session->music(), &MusicPlayer::failed, this, &ShellState::onAudioFailed);
    QObject::connect(session->listen(), &ListenPlayer::failed, this, &ShellState::onAudioFailed);
    // Returns from start() when automatic updates are off, so work that must happen regardless
    // belongs above this line.
    if (!session->player()->autoUpdate())
        return;
    QQuickWindow *window = view ? view->window() : nullptr;
    if (window) {
        // frameSwapped can be emitted on the render thread; the queued connection brings the call
        // to this object's thread. Single-shot drops the connection after the first frame, or the
        // check would run for each one. Combining the two flags gives an integer, hence the cast.
        QObject::connect(window, &QQuickWindow::frameSwapped, this, &ShellState::runUpdateCheck,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    } else {
        // Runs from the event loop, after start() has returned.
        QTimer::singleShot(0, this, &ShellState::runUpdateCheck);
    }
}

void ShellState::refreshUnread()
{
    const Session *session = m_page.session();
    const auto api = session ? session->api() : nullptr;
    if (!api)
        return;
    launch(NotificationsScreen::refreshUnread(api));
}

void ShellState::onUrlChanged()
{
    MessageBar &bar = MessageBar::instance();
    const Session *session = m_page.session();
    if (!bar.hosted() || !session)
        return;
    if (session->connection()->isHomeAddress())
        bar.show(text("routeHome"), QStringLiteral("home"));
    else
        bar.show(text("routeOutside"), QStringLiteral("public"));
}

void ShellState::onAudioFailed(AudioEngine::Failure failure)
{
    // Stays in force for Failure::Stopped, and for any value the switch does not name.
    const char *key = "audioStopped";
    switch (failure) {
    case AudioEngine::Failure::Unreachable:
        // A server that does not answer reads as it does anywhere else.
        MessageBar::instance().show(errorText(L::of(), QStringLiteral("network")), QStringLiteral("volume_off"));
        return;
    case AudioEngine::Failure::NoOutput:
        key = "audioNoOutput";
        break;
    case AudioEngine::Failure::BrokenOff:
        key = "audioBrokenOff";
        break;
    case AudioEngine::Failure::Stopped:
        break;
    }
    MessageBar::instance().show(text(key), QStringLiteral("volume_off"));
}

void ShellState::runUpdateCheck()
{
    // A failed check offers nothing.
    auto updater = std::make_shared<Updater>(m_page.session());
    // The callback's copy of `updater` keeps the object alive until the check has answered; the
    // local pointer is gone as soon as this function returns.
    m_page.loadBeside<UpdateCheck>(updater->check(), [this, updater](UpdateCheck check) {
        if (check.updateAvailable && check.installable())
            Q_EMIT updateOffered(check.toVariant());
    });
}

void ShellState::openNotifications(QObject *from)
{
    launch(notifications(QPointer<QObject>(from)));
}

QCoro::Task<void> ShellState::notifications(QPointer<QObject> from)
{
    // Taken before the wait, because the shell may be gone when the notifications page closes; the
    // guard is tested before any member is touched again.
    const PageState::Guard guard = m_page.current();
    const Navigator::Page page = Navigator::Page::named(QStringLiteral("notifications"));
    // The item that asked may already be destroyed, in which case its pointer reads null and the
    // shell itself serves as context.
    const QObject *context = from ? from.data() : static_cast<QObject *>(this);
    co_await openAccountPage(context, page);
    if (guard)
        refreshUnread();
}

// --- the loads ------------------------------------------------------------------

QCoro::Task<QList<Library>> ShellState::fetchLibraries(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/libraries"));
    // Throwing makes the load fail, so the destinations stay as they are. An empty array is a
    // valid answer and leaves no libraries in the list.
    if (!answer || !answer->isArray())
        throw MalformedAnswer(QStringLiteral("the libraries are not a list"));
    QList<Library> libraries;
    for (const QJsonValue &element : answer->toArray()) {
        // One malformed element rejects the whole answer; a partial list is never shown.
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("a library is not an object"));
        Library library = Library::fromJson(element.toObject());
        if (!library.hidden)
            libraries.append(std::move(library));
    }
    co_return libraries;
}

QCoro::Task<Modules> ShellState::fetchModules(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/modules"));
    // Unlike the libraries, a missing answer is not refused here: it goes to Modules::fromJson as
    // a JSON null.
    co_return Modules::fromJson(answer.value_or(QJsonValue()));
}
