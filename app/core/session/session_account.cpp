// The session's sign-in and account operations.
#include "core/net/connection_manager.h"
#include "core/records/json_reader.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/prefs.h"
#include "core/session/secure_store.h"
#include "core/session/session.h"
#include "core/session/stored_token.h"
#include "core/net/json_body.h"

#include <QUuid>

namespace {
const QString savedAddressesKey = QString::fromLatin1(Session::addressesKey);
const QString installIdKey = QStringLiteral("device.installId");
} // namespace

// Callers keep the returned pointer for their whole operation: it holds the Api alive across a
// co_await, and comparing it with m_api afterwards tells whether the user chose another server in
// between.
std::shared_ptr<Api> Session::requireApi() const
{
    if (!m_api)
        throw ApiException(0, QStringLiteral("network"));
    return m_api;
}

QString Session::installId()
{
    // The stored id is looked up first and a new one is written before it is returned, so a second
    // call answers the same id instead of making another device.
    if (const auto stored = m_prefs->string(installIdKey))
        return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_prefs->setString(installIdKey, id);
    return id;
}

// Both ways of signing in send this same record. The first call may write to the preferences,
// through installId().
JsonBody Session::deviceInfo()
{
    JsonBody device = JsonBody::object();
    device["name"] = m_device.name.toStdString();
    device["platform"] = m_device.platform.toStdString();
    device["appVersion"] = m_device.version.toStdString();
    device["installId"] = installId().toStdString();
    return device;
}

// Nothing of the session changes until a probe has answered, so a failed attempt leaves the
// present server, Api and stage as they were.
QCoro::Task<std::optional<QString>> Session::connect(QString typed)
{
    // The session can be destroyed while a co_await is suspended. The QPointer then reads null,
    // which is why it is tested after a wait before any member is touched; the other coroutines
    // here follow the same pattern.
    QPointer<Session> self(this);
    const QString address = Api::normalizeAddress(typed);
    if (address.isEmpty())
        co_return QStringLiteral("invalid_address");
    QString chosen = address;
    std::optional<ServerInfo> info = co_await Api::probe(address);
    if (!self)
        co_return std::nullopt;
    // A home server that speaks only plain HTTP is tried once more without
    // TLS, but only when the user typed no scheme: an address typed with
    // "https://" is never retried in the clear, since the password follows it.
    const bool typedScheme = typed.contains(QLatin1String("://"));
    if (!info && !typedScheme && address.startsWith(QLatin1String("https://"))
        && Api::isHomeAddress(address)) {
        chosen = QStringLiteral("http://") + address.mid(8);
        info = co_await Api::probe(chosen);
        if (!self)
            co_return std::nullopt;
    }
    if (!info)
        co_return QStringLiteral("server_not_found");

    m_server = info;
    // What was known of the earlier server goes before the new id is learned; in the other order
    // the new id could be dropped with it.
    m_connection->forget();
    if (info->id)
        m_connection->learn(info->id);
    // The new Api starts without a token; signedIn() gives it one. Operations still waiting on the
    // earlier Api find that it differs from m_api and drop their answers.
    attach(Api::create(chosen, std::nullopt));
    // Saves the address that answered, which may be the plain HTTP form, and replaces the whole
    // list with it.
    m_prefs->setStringList(savedAddressesKey, {chosen});
    m_error.reset();
    go(Stage::Login);
    co_return std::nullopt;
}

// Failures of the request are not caught here: they reach the caller, and the stage stays as it
// is.
QCoro::Task<void> Session::loginWithPassword(QString username, QString password)
{
    QPointer<Session> self(this);
    const auto api = requireApi();
    JsonBody body = JsonBody::object();
    body["username"] = username.toStdString();
    body["password"] = password.toStdString();
    body["device"] = deviceInfo();
    const Api::Answer answer = co_await api->post(QStringLiteral("/api/auth/device/login"), body);
    if (!self || m_api != api)
        co_return; // the user chose another server meanwhile
    co_await signedIn(answer);
}

// Leaves the session unchanged. The caller keeps the secret and hands it to pollQuickConnect() or
// cancelQuickConnect().
QCoro::Task<QuickConnectCode> Session::startQuickConnect()
{
    const auto api = requireApi();
    JsonBody body = JsonBody::object();
    body["device"] = deviceInfo();
    const Api::Answer answer = co_await api->post(QStringLiteral("/api/auth/quick-connect/start"), body);
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("quick connect"));
    QuickConnectCode code;
    code.code = r.requiredText(QStringLiteral("code"), JsonReader::Length::Whole);
    code.secret = r.requiredText(QStringLiteral("secret"), JsonReader::Length::Whole);
    // An expiry that cannot be read fails the whole call; fail() has to throw, since *expires is
    // read right after it.
    const auto expires = JsonReader::parseDateTime(r.requiredText(QStringLiteral("expiresAtUtc")));
    if (!expires)
        r.fail(QStringLiteral("expiresAtUtc"), QStringLiteral("not a time"));
    code.expires = *expires;
    co_return code;
}

// Asks once per call; repeating it is up to the caller.
QCoro::Task<QString> Session::pollQuickConnect(QString secret)
{
    QPointer<Session> self(this);
    const auto api = requireApi();
    JsonBody body = JsonBody::object();
    body["secret"] = secret.toStdString();
    const Api::Answer answer = co_await api->post(QStringLiteral("/api/auth/quick-connect/poll"), body);
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("quick connect"));
    // An answer without a status counts as "pending", so the caller simply goes on waiting.
    const QString status = r.text(QStringLiteral("status"), QStringLiteral("pending"));
    // The approving answer carries the token itself, so it goes straight to signedIn(), but only
    // if the session still talks to the server that gave it.
    if (status == QLatin1String("approved") && self && m_api == api)
        co_await signedIn(answer);
    co_return status;
}

QCoro::Task<void> Session::cancelQuickConnect(QString secret)
{
    // Reads m_api rather than calling requireApi(): without a server there is no code to cancel,
    // and that is no failure.
    const auto api = m_api;
    if (!api)
        co_return;
    JsonBody body = JsonBody::object();
    body["secret"] = secret.toStdString();
    // Giving the code back is a courtesy to the server: whatever fails,
    // nothing depends on it.
    try {
        co_await api->post(QStringLiteral("/api/auth/quick-connect/cancel"), body);
    } catch (...) {
    }
}

// The common end of both ways of signing in. The order matters: the token is checked, stored, and
// only then given to the Api, so a failed write leaves the Api without it and the stage unchanged.
QCoro::Task<void> Session::signedIn(Api::Answer answer)
{
    QPointer<Session> self(this);
    const auto api = requireApi();
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("sign-in"));
    const QString token = r.requiredText(QStringLiteral("token"), JsonReader::Length::Whole);
    // The token goes into a header line: anything but printable ASCII
    // without blanks could break out of it.
    if (!Api::isUsableToken(token))
        r.fail(QStringLiteral("token"), QStringLiteral("not a printable token"));
    // Built before the wait below, so the record names the server that issued the token even if
    // m_server changes while it is being written.
    const StoredToken stored = StoredToken::issued(token, m_server, api->baseUrl());
    co_await m_secure->write(QString::fromLatin1(tokenKey), stored.toText());
    // A server change while the token was being stored: the token belongs
    // to the server the user left and must not stay for the next one.
    if (!self)
        co_return;
    if (m_api != api) {
        co_await m_secure->remove(QString::fromLatin1(tokenKey));
        co_return;
    }
    api->setToken(token);
    const bool current = co_await loadAccount();
    if (!self || !current || !m_me)
        co_return;
    // With no profile or just one there is nothing to pick, so the session is ready at once; two
    // or more lead to the choice.
    go(m_me->profiles.size() <= 1 ? Stage::Ready : Stage::Profiles);
}

QCoro::Task<void> Session::switchProfile(ProfileSummary profile, std::optional<QString> pin)
{
    QPointer<Session> self(this);
    const auto api = requireApi();
    JsonBody body = JsonBody::object();
    // Without a PIN the field is sent as JSON null, not left out.
    body["pin"] = pin ? JsonBody(pin->toStdString()) : JsonBody(nullptr);
    const QString path = QStringLiteral("/api/profiles/") + Api::segment(profile.id) + QStringLiteral("/switch");
    // With no account loaded this counts as another profile too. The players stay stopped if the
    // request below fails.
    if (!m_me || m_me->profile.id != profile.id) {
        co_await stopPlayers();
        if (!self)
            co_return;
    }
    const Api::Answer answer = co_await api->post(path, body);
    // Parsed into a local first: an answer that cannot be read throws here and leaves the present
    // account in place.
    Me me = Me::fromJson(answer.value_or(QJsonValue()));
    if (!self || m_api != api)
        co_return;
    m_me = std::move(me);
    go(Stage::Ready);
}

void Session::chooseProfile()
{
    go(Stage::Profiles);
}

QCoro::Task<void> Session::stopPlayers()
{
    QPointer<Session> self(this);
    // A player that was never made has nothing to stop.
    if (m_music) {
        // Each player has its own try block, so a failure in the music player does not keep the
        // listen player from being closed.
        try {
            co_await m_music->stop();
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    if (m_listen) {
        try {
            co_await m_listen->close();
        } catch (...) {
        }
    }
}

// Keeps m_api and m_server, so the login stage can sign in again to the same server.
QCoro::Task<void> Session::signOut()
{
    QPointer<Session> self(this);
    // A player that fails to stop never keeps the user signed in.
    co_await stopPlayers();
    if (!self)
        co_return;
    // The server is told first, while the Api still has its token. A refusal or a lost connection
    // is ignored, and the sign-out on this device goes on.
    if (const auto api = m_api) {
        try {
            co_await api->post(QStringLiteral("/api/auth/device/logout"));
        } catch (const ApiException &) {
        } catch (const TransferFailed &) {
        }
        if (!self)
            co_return;
    }
    co_await forgetToken();
    if (!self)
        co_return;
    m_me.reset();
    go(Stage::Login);
}

QCoro::Task<void> Session::changeServer()
{
    QPointer<Session> self(this);
    // Signing out comes first because the logout request needs m_api, which is dropped below.
    co_await signOut();
    if (!self)
        co_return;
    m_prefs->remove(savedAddressesKey);
    m_connection->forget();
    m_connection->stopWatching();
    m_connection->setApi(nullptr);
    // From here until the next connect(), requireApi() fails with "network".
    m_api.reset();
    m_server.reset();
    m_config.reset();
    go(Stage::Connect);
}

// Replaces the whole account, profiles included, once the answer has been parsed; a failure keeps
// the old one.
QCoro::Task<void> Session::refreshMe()
{
    QPointer<Session> self(this);
    const auto api = requireApi();
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/auth/me"));
    Me me = Me::fromJson(answer.value_or(QJsonValue()));
    if (!self || m_api != api)
        co_return;
    m_me = std::move(me);
    Q_EMIT changed();
}

void Session::takeProfiles(const QList<ProfileSummary> &profiles)
{
    if (!m_me)
        return;
    // Matched by id, as the name and the other fields may be just what was edited.
    const auto current = std::find_if(profiles.cbegin(), profiles.cend(),
                                      [this](const ProfileSummary &p) { return p.id == m_me->profile.id; });
    if (current == profiles.cend())
        return;
    m_me->profile = *current;
    m_me->profiles = profiles;
    Q_EMIT changed();
}
