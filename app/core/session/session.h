#pragma once

#include "core/net/api.h"
#include "core/records/client_config.h"
#include "core/style/device_profile.h"
#include "core/records/me.h"
#include "core/style/palettes.h"
#include "core/records/server_info.h"
#include "core/session/stage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Completion;
class ConnectionManager;
class ListenPlayer;
class MusicPlayer;
class PlayerSettings;
class Prefs;
class QJSEngine;
class QQmlEngine;
class ScreenTime;
class SecureStore;

// A quick-connect code as the server hands it out: shown to the user, and
// the secret that polls and cancels it (never shown).
struct QuickConnectCode
{
    QString code;
    QDateTime expires;
    QString secret;
};

// The last time an administrator stopped this device's playback.
struct AdminStop
{
    QDateTime at;
    std::optional<QString> message;
};

// A library's view on this device: its mode and tile size step (1 to 5).
struct LibraryView
{
    QString mode = QStringLiteral("grid");
    int sizeStep = 3;
};

// The application-wide state: the stage, the server client, the account,
// the client configuration and the long-lived services. Exactly one exists
// while the program runs.
class Session : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(QString error READ errorCode NOTIFY changed)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // Preferences (session_prefs.cpp).
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    Q_PROPERTY(OrveloPalette palette READ palette NOTIFY changed)
    Q_PROPERTY(QString themeId READ themeId NOTIFY changed)
    Q_PROPERTY(QString channel READ channel NOTIFY changed)

public:
    Session(DeviceProfile device, Prefs *prefs, SecureStore *secure, QObject *parent = nullptr);
    ~Session() override;

    // The instance QML sees.
    static Session *create(QQmlEngine *, QJSEngine *);
    static void setInstance(Session *session);
    static Session *instance();

    // Decides the first stage.
    QCoro::Task<void> start();

    Stage stage() const { return m_stage; }
    std::shared_ptr<Api> api() const { return m_api; }
    const std::optional<ServerInfo> &server() const { return m_server; }
    const std::optional<Me> &me() const { return m_me; }
    const std::optional<ClientConfig> &config() const { return m_config; }
    const std::optional<QString> &error() const { return m_error; }
    QString errorCode() const { return m_error.value_or(QString()); }
    QString serverName() const;
    bool signedIn() const { return m_me.has_value(); }
    const std::optional<AdminStop> &adminStop() const { return m_adminStop; }
    const DeviceProfile &deviceProfile() const { return m_device; }
    Prefs *prefs() const { return m_prefs; }
    SecureStore *secure() const { return m_secure; }
    ConnectionManager *connection() const { return m_connection; }
    // The saved server addresses.
    QStringList addresses() const;

    // Made on first use.
    PlayerSettings *player();
    MusicPlayer *music();
    ListenPlayer *listen();
    ScreenTime *screenTime();
    MusicPlayer *musicIfMade() const { return m_music; }
    ListenPlayer *listenIfMade() const { return m_listen; }
    // Puts in the listen player the session uses from now on, and owns it
    // (a player derived from ListenPlayer; tests put in one that plays).
    void setListen(ListenPlayer *listen);

    void attach(std::shared_ptr<Api> api);
    // Loads the account and the configuration and restarts the hourly
    // reload. Answers false when the server was changed meanwhile: nothing
    // of the old server's answers is then kept.
    QCoro::Task<bool> loadAccount();
    void go(Stage stage);
    QCoro::Task<void> forgetToken();
    // Reloads the client configuration; also run every hour.
    QCoro::Task<void> refreshConfig();
    bool configReloadRunning() const { return m_configTimer.isActive(); }

    // How often the configuration is reloaded; tests shorten it.
    std::chrono::milliseconds configInterval = std::chrono::hours(1);

    // The secure-store key of the device token, kept as a StoredToken record.
    static constexpr auto tokenKey = "device.token";
    static constexpr auto addressesKey = "server.addresses";

    // Sign-in and account operations. Inside Session, QObject's own connect
    // is hidden by connect(): this class's sources write QObject::connect.
    // Answers none on success, else "invalid_address" or "server_not_found".
    QCoro::Task<std::optional<QString>> connect(QString typed);
    QCoro::Task<void> loginWithPassword(QString username, QString password);
    QCoro::Task<QuickConnectCode> startQuickConnect();
    // The status: "pending", "approved" (already signed in), "expired", ...
    QCoro::Task<QString> pollQuickConnect(QString secret);
    QCoro::Task<void> cancelQuickConnect(QString secret);
    // Another profile's music queue and listen item are not this one's: the
    // players stop (and report under the profile that listened) before the
    // switch is asked for. Picking the current profile again keeps them.
    QCoro::Task<void> switchProfile(ProfileSummary profile, std::optional<QString> pin);
    void chooseProfile();
    QCoro::Task<void> signOut();
    QCoro::Task<void> changeServer();
    QCoro::Task<void> refreshMe();
    // The account's profiles as their management just loaded them: the
    // list and the current profile (its name, avatar and marks) take them
    // at once. Nothing changes when the current profile is not among them.
    void takeProfiles(const QList<ProfileSummary> &profiles);
    // The device record sent at sign-in.
    JsonBody deviceInfo();
    // This installation's id, made once.
    QString installId();

    // Preferences (session_prefs.cpp). A choice is stored on this device
    // while signed out and on the account while signed in; the device's
    // choice wins when both exist.
    const Palettes &palettes() const { return m_palettes; }
    void setPalettes(Palettes palettes);
    // The active language code: the device's choice, the account's, the
    // server's default, the system's ("nl" or "en").
    QString locale() const;
    QString systemLanguage() const;
    // The platform's locale; tests replace it.
    std::function<QLocale()> systemLocale = [] { return QLocale::system(); };
    // The active palette and its id.
    OrveloPalette palette() const;
    QString themeId() const;
    // The active update channel.
    QString channel() const;
    Q_INVOKABLE void setChannel(const QString &channel);
    // Signed in, these update the account and fail with its ApiException;
    // the device's earlier choice then stays.
    QCoro::Task<void> setLanguage(QString code);
    QCoro::Task<void> setTheme(QString id);
    QCoro::Task<void> setPreferences(JsonBody preferences);
    LibraryView libraryView(const QString &libraryId) const;
    void setLibraryView(const QString &libraryId, const QString &mode, int sizeStep);
    // The last home page of this server and profile.
    std::optional<QJsonObject> cachedHome() const;
    void setCachedHome(const QJsonObject &home);

Q_SIGNALS:
    void changed();
    void adminStopChanged();

private:
    void installHooks();
    QCoro::Task<void> signedIn(Api::Answer answer);
    // Stops the music and closes the listen player, each one that was made;
    // a player that fails to stop never holds up what follows.
    QCoro::Task<void> stopPlayers();
    // The session's Api; fails with "network" while there is none.
    std::shared_ptr<Api> requireApi() const;
    void onBaseUrlChanged();
    void onMusicChanged();
    void onApplicationStateChanged(Qt::ApplicationState state);

    // "home.cache.<base address>.<profile id>".
    QString homeKey() const;
    // Writes preferences to the account. Writes go one at a time, in the
    // order they were made (setPreferences, setTheme and setLanguage share
    // the queue), so each answer replaces the account in that order: two
    // writes in flight at once could land out of order and keep a value
    // the user already left.
    QCoro::Task<void> putPreferences(JsonBody body);

    DeviceProfile m_device;
    Prefs *m_prefs;
    SecureStore *m_secure;
    ConnectionManager *m_connection = nullptr;
    PlayerSettings *m_player = nullptr;
    MusicPlayer *m_music = nullptr;
    ListenPlayer *m_listen = nullptr;
    ScreenTime *m_screenTime = nullptr;
    bool m_musicWasPlaying = false;
    bool m_lifecycle = false;
    Stage m_stage = Stage::Starting;
    std::shared_ptr<Api> m_api;
    std::optional<ServerInfo> m_server;
    std::optional<Me> m_me;
    std::optional<ClientConfig> m_config;
    std::optional<QString> m_error;
    std::optional<AdminStop> m_adminStop;
    QTimer m_configTimer;
    Palettes m_palettes;
    // Completes when the newest preference write has ended; the next write
    // waits for it.
    std::shared_ptr<Completion> m_preferencesDone;
};
