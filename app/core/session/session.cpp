/*
 * Takes the client from its saved addresses to the stage it opens on, and owns the connection, the
 * players and the screen-time poller. start() picks an address, checks the stored token, attaches
 * an Api and loads the account and configuration; go() then switches the stage. Members can change
 * or the session can be deleted during a co_await, so the code tests `self` afterwards and, where
 * an answer belongs to one server, that m_api is still the Api it asked. Process-wide Api hooks
 * bring refusals and network trouble back here.
 */
#include "core/session/session.h"

#include "core/session/clock.h"
#include "core/net/connection_manager.h"
#include "core/nav/launch.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/player_settings.h"
#include "core/session/prefs.h"
#include "core/nav/qml_singleton.h"
#include "core/session/screen_time.h"
#include "core/session/secure_store.h"
#include "core/session/stored_token.h"
#include "core/nav/watched.h"

#include <QGuiApplication>
#include <utility>

using namespace std::chrono_literals;

namespace {
Session *sessionInstance = nullptr;
const QString addressesKey = QString::fromLatin1(Session::addressesKey);
} // namespace

Session::Session(DeviceProfile device, Prefs *prefs, SecureStore *secure, QObject *parent)
    : QObject(parent), m_device(std::move(device)), m_prefs(prefs), m_secure(secure)
{
    installHooks();
    m_connection = new ConnectionManager(m_prefs, this);
    QObject::connect(m_connection, &ConnectionManager::urlChanged, this, &Session::onBaseUrlChanged);
    m_configTimer.setSingleShot(false);
    QObject::connect(&m_configTimer, &QTimer::timeout, this, [this] { launch(refreshConfig()); });
}

Session::~Session()
{
    // A session registered later through setInstance() stays registered when this one goes.
    if (sessionInstance == this)
        sessionInstance = nullptr;
    // The hooks are process-wide; leave none that points here.
    Api::onScreenTime = nullptr;
    Api::onStoppedByAdmin = nullptr;
    Api::onNetworkError = nullptr;
    Api::onNetworkHint = nullptr;
}

Session *Session::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(sessionInstance);
    return cppOwnedSingleton(sessionInstance);
}

void Session::setInstance(Session *session)
{
    sessionInstance = session;
}

Session *Session::instance()
{
    return sessionInstance;
}

void Session::installHooks()
{
    // The hooks can be called after the session is gone; the QPointer then reads null and they do
    // nothing or answer false.
    QPointer<Session> self(this);
    Api::onScreenTime = [self] {
        if (self && self->m_screenTime)
            self->m_screenTime->refused();
    };
    Api::onStoppedByAdmin = [self](std::optional<QString> message) {
        if (!self)
            return;
        self->m_adminStop = AdminStop{Clock::instance().now(), std::move(message)};
        Q_EMIT self->adminStopChanged();
    };
    Api::onNetworkError = [self]() -> QCoro::Task<bool> {
        // The hook is no coroutine itself, so a plain false needs a small one of its own. That one
        // captures nothing and so does not depend on the hook's closure staying alive.
        if (!self)
            return [] () -> QCoro::Task<bool> { co_return false; }();
        return self->m_connection->recheck(ConnectionReason::Failed, self->addresses(), 5s);
    };
    Api::onNetworkHint = [self](bool home, bool proxy) {
        if (!self)
            return;
        // The addresses are handed over as a function, which reads them when it is called; the
        // session may be gone by then, hence the second test.
        self->m_connection->hint(home, proxy, [self] { return self ? self->addresses() : QStringList(); });
    };
}

QString Session::serverName() const
{
    // The configuration's name wins over the one learned when the address was picked; with
    // neither, the name is empty.
    if (m_config)
        return m_config->serverName;
    return m_server ? m_server->name : QString();
}

QStringList Session::addresses() const
{
    return m_prefs->stringList(addressesKey).value_or(QStringList());
}

PlayerSettings *Session::player()
{
    // The first call has an effect beyond making the object: the PlayerSettings constructor puts
    // the stored decoding mode in force.
    if (!m_player)
        m_player = new PlayerSettings(m_prefs, this);
    return m_player;
}

MusicPlayer *Session::music()
{
    if (!m_music) {
        // The player gets functions rather than an Api and a name, so it is not tied to the Api
        // that was current when it was made.
        m_music = new MusicPlayer([this] { return requireApi(); }, [this] { return m_device.name; }, this);
        QObject::connect(m_music, &MusicPlayer::changed, this, &Session::onMusicChanged);
    }
    return m_music;
}

ListenPlayer *Session::listen()
{
    if (!m_listen) {
        // Spoken audio pauses music when it starts.
        const auto pauseMusic = [this] {
            // Tests m_music rather than calling music(), so starting spoken audio does not create
            // a music player.
            if (m_music && m_music->playing())
                launch(m_music->toggle());
        };
        m_listen = new ListenPlayer([this] { return requireApi(); }, [this] { return m_device.name; }, pauseMusic,
                                    this);
    }
    return m_listen;
}

// Takes ownership of `listen` and deletes the player it replaces, so pointers taken from listen()
// earlier become invalid. The current player must be ignored, or the exchange would delete the
// very object it had just set.
void Session::setListen(ListenPlayer *listen)
{
    if (!listen || listen == m_listen)
        return;
    listen->setParent(this);
    delete std::exchange(m_listen, listen);
}

ScreenTime *Session::screenTime()
{
    // The getter reads m_api at each fetch; while that is null, refresh() does nothing.
    if (!m_screenTime)
        m_screenTime = new ScreenTime([this] { return m_api; }, this);
    return m_screenTime;
}

QCoro::Task<void> Session::start()
{
    QPointer<Session> self(this);
    // Without a saved server the token is of no use: the keyring is left
    // alone (reading it may start its daemon or ask the user to unlock it)
    // and a stored token stays where it is.
    const QStringList saved = addresses();
    if (saved.isEmpty()) {
        go(Stage::Connect);
        co_return;
    }
    const std::optional<QString> text = co_await m_secure->read(QString::fromLatin1(tokenKey));
    if (!self)
        co_return;
    // `text` and `stored` are kept apart: an entry may exist and still not be readable as a token.
    const std::optional<StoredToken> stored = text ? StoredToken::fromText(*text) : std::nullopt;
    const auto picked = co_await m_connection->pick(saved);
    if (!self)
        co_return;
    if (!picked) {
        m_error = QStringLiteral("network");
        // No address answered, so the token could not be tried. It stays in the store, and the
        // user lands on the login page if there is one, else on the connect page.
        go(stored ? Stage::Login : Stage::Connect);
        co_return;
    }
    // A token goes only to the server that issued it; one of an earlier
    // form, or of another server, is dropped and the user signs in again.
    std::optional<QString> token;
    if (stored && stored->belongsTo(picked->info, picked->url, saved))
        token = stored->token;
    m_server = picked->info;
    // Must come before loadAccount(), which works on m_api.
    attach(Api::create(picked->url, token));
    if (!token) {
        // Tests `text`, not `stored`, so an entry that could not be read is removed as well.
        if (text) {
            co_await m_secure->remove(QString::fromLatin1(tokenKey));
            if (!self)
                co_return;
        }
        go(Stage::Login);
        co_return;
    }

    // The failure is noted and dealt with after the handlers, because C++ allows no co_await
    // inside a catch block.
    std::optional<ApiException> failure;
    bool current = true;
    try {
        current = co_await loadAccount();
    } catch (const ApiException &e) {
        failure = e;
    } catch (const MalformedAnswer &) {
        // The account or configuration answer could not be read: sign in
        // again rather than stay on the start-up screen.
        failure = ApiException(0, QStringLiteral("invalid_response"));
    } catch (const TransferFailed &) {
        failure = ApiException(0, QStringLiteral("network"));
    }
    // When `current` is false, another Api took over during the loading, and the stage is no
    // longer this call's to set.
    if (!self || !current)
        co_return;
    if (!failure) {
        // With one profile or none there is nothing to choose: a single profile leads to Ready,
        // three lead to Profiles.
        go(m_me && m_me->profiles.size() <= 1 ? Stage::Ready : Stage::Profiles);
        co_return;
    }
    // A 401 means the server rejects the token, so it is deleted. Any other failure leaves it in
    // the store for a later start and records the error.
    if (failure->status() == 401)
        co_await forgetToken();
    else
        m_error = failure->error();
    if (self)
        go(Stage::Login);
}

void Session::attach(std::shared_ptr<Api> api)
{
    m_api = std::move(api);
    m_connection->setApi(m_api);
    m_connection->setLastChosen(Clock::instance().now(), ConnectionReason::Start);
    QPointer<Session> self(this);
    m_connection->watch([self] { return self ? self->addresses() : QStringList(); });
    // attach() can run more than once; the flag keeps the signal connected once, so a resume
    // starts one recheck and not several.
    if (!m_lifecycle) {
        m_lifecycle = true;
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::applicationStateChanged, this,
                    &Session::onApplicationStateChanged);
    }
}

void Session::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        launch(m_connection->recheck(ConnectionReason::Resumed, addresses(), 5s));
}

QCoro::Task<bool> Session::loadAccount()
{
    QPointer<Session> self(this);
    // The copy keeps the Api alive during the waits and shows afterwards whether m_api has been
    // replaced.
    const auto api = m_api;
    if (!api)
        throw ApiException(0, QStringLiteral("network"));
    const auto answer = co_await api->get(QStringLiteral("/api/auth/me"));
    Me me = Me::fromJson(answer.value_or(QJsonValue()));
    if (!self || m_api != api)
        co_return false;
    m_me = std::move(me);
    co_await refreshConfig();
    if (!self || m_api != api)
        co_return false;
    // Reached even when the configuration could not be fetched, since refreshConfig() swallows its
    // failures; the timer then tries again.
    m_configTimer.start(configInterval);
    co_return true;
}

QCoro::Task<void> Session::refreshConfig()
{
    QPointer<Session> self(this);
    const auto api = m_api;
    if (!api)
        co_return;
    // A reload that fails in any way (refused, broken off, unreadable)
    // keeps the configuration the client has.
    ClientConfig config;
    try {
        const Api::Answer answer = co_await api->get(QStringLiteral("/api/clients/config"));
        config = ClientConfig::fromJson(answer.value_or(QJsonValue()));
    } catch (...) {
        co_return;
    }
    // An answer of a server the user has left meanwhile is dropped.
    if (!self || m_api != api)
        co_return;
    m_config = config;

    if (config.publicUrl) {
        const QString normalized = Api::normalizeAddress(*config.publicUrl);
        QStringList saved = addresses();
        // The address is normalized before the comparison, so another spelling of a saved one is
        // not added twice. A new one goes to the end and leaves the saved order alone.
        if (!normalized.isEmpty() && !saved.contains(normalized)) {
            saved.append(normalized);
            m_prefs->setStringList(addressesKey, saved);
        }
    }
    m_connection->learn(config.serverId, config.internalUrls, config.internalNetworks, config.directAtHome);
    // Comes after learn(), so the recheck can draw on what this configuration has just brought.
    if (m_connection->route() == ConnectionRoute::HomeProxy)
        launch(m_connection->recheck(ConnectionReason::Hint, addresses(), 0ms));
    Q_EMIT changed();
}

void Session::go(Stage stage)
{
    m_stage = stage;
    Watched::instance().clear();
    ScreenTime *poller = screenTime();
    // Screen time is polled for a profile that is not the main one, and at the Ready stage alone.
    // In any other case stop() also drops the status, so a block does not linger on the login or
    // profile pages.
    if (stage == Stage::Ready && m_me && !m_me->profile.isMain)
        poller->start();
    else
        poller->stop();
    Q_EMIT changed();
}

QCoro::Task<void> Session::forgetToken()
{
    QPointer<Session> self(this);
    co_await m_secure->remove(QString::fromLatin1(tokenKey));
    if (!self)
        co_return;
    // The Api itself stays attached without a token, so the server is still reachable for signing
    // in.
    if (m_api)
        m_api->setToken(std::nullopt);
    m_configTimer.stop();
}

void Session::onBaseUrlChanged()
{
    // What is playing was opened through the earlier address and is opened again through the new
    // one. Spoken audio that has yielded to music is left alone.
    if (m_music && m_music->active())
        launch(m_music->reopen());
    if (m_listen && m_listen->hasItem() && !m_listen->yielded())
        launch(m_listen->reopen());
    Q_EMIT changed();
}

void Session::onMusicChanged()
{
    const bool playing = m_music->playing();
    // changed() can arrive without a switch between playing and paused, so the start is found by
    // comparing with the last state: false then true counts, true then true does not.
    const bool started = playing && !m_musicWasPlaying;
    // Updated before the launch, so a changed() raised while spoken audio yields is not taken for
    // a second start.
    m_musicWasPlaying = playing;
    if (started && m_listen && m_listen->hasItem() && !m_listen->yielded())
        launch(m_listen->yieldToMusic());
}
