// The session's preferences: language, palette, update channel, library
// views and the stored home page.
#include "core/nav/completion.h"
#include "core/session/prefs.h"
#include "core/session/session.h"
#include "core/net/json_body.h"

#include <QJsonDocument>

namespace {
const QString languageKey = QStringLiteral("ui.language");
const QString themeKey = QStringLiteral("ui.theme");
const QString channelKey = QStringLiteral("updates.channel");
const QString libraryViewPrefix = QStringLiteral("library.view.");
const QString homePrefix = QStringLiteral("home.cache.");
const QString preferencesPath = QStringLiteral("/api/auth/me/preferences");
} // namespace

void Session::setPalettes(Palettes palettes)
{
    m_palettes = std::move(palettes);
    Q_EMIT changed();
}

// The first source that has a value wins: with "en" stored on the device and "nl" on the account,
// this answers "en".
QString Session::locale() const
{
    if (const auto chosen = m_prefs->string(languageKey))
        return *chosen;
    if (m_me)
        return m_me->uiLanguage;
    if (m_server)
        return m_server->defaultLanguage;
    return systemLanguage();
}

QString Session::systemLanguage() const
{
    // languageToCode gives the current code of a language whose code was
    // withdrawn ("iw" reads as Hebrew, "he").
    const QString code = QLocale::languageToCode(systemLocale().language());
    // Everything but Dutch reads as English: a system set to German ("de") gives "en".
    return code == QLatin1String("nl") ? QStringLiteral("nl") : QStringLiteral("en");
}

OrveloPalette Session::palette() const
{
    std::optional<QString> id = m_prefs->string(themeKey);
    if (!id && m_me)
        id = m_me->theme;
    if (!id && m_server)
        id = m_server->defaultTheme;
    // The id may still be empty here, or name a palette that is not in the list; byId() settles
    // which palette is used then.
    return m_palettes.byId(id);
}

QString Session::themeId() const
{
    // Goes through palette(), so this is the id of the palette in use, which can differ from the
    // stored one.
    return palette().id;
}

QString Session::channel() const
{
    // A locked channel beats the device's choice. That choice stays stored and counts again once
    // the lock is gone.
    if (m_config && m_config->lockChannel)
        return m_config->defaultChannel;
    if (const auto chosen = m_prefs->string(channelKey))
        return *chosen;
    if (m_config)
        return m_config->defaultChannel;
    return QStringLiteral("Production");
}

void Session::setChannel(const QString &channel)
{
    m_prefs->setString(channelKey, channel);
    Q_EMIT changed();
}

namespace {
// Ends a place in the preference queue however its write ends.
struct QueueTurn
{
    std::shared_ptr<Completion> done;
    // A destructor runs on a normal end, an early co_return and an exception alike, so a failed
    // write cannot leave the next one waiting forever.
    ~QueueTurn() { done->complete(QVariant()); }
};
} // namespace

QCoro::Task<void> Session::putPreferences(JsonBody body)
{
    QPointer<Session> self(this);
    const QueueTurn turn{Completion::make()};
    // Takes the place at the end of the queue before the first co_await. For writes A, B and C
    // made in a row, B waits for A's completion and C for B's.
    const std::shared_ptr<Completion> before = std::exchange(m_preferencesDone, turn.done);
    if (before)
        co_await Completion::wait(before);
    if (!self)
        co_return;
    // Fetched after the wait, so the write goes to the server in use when its turn comes, or fails
    // with "network" if there is none by then.
    const auto api = requireApi();
    const Api::Answer answer = co_await api->put(preferencesPath, body);
    Me me = Me::fromJson(answer.value_or(QJsonValue()));
    // Does not emit changed(); the callers do that once their own state is settled too.
    if (self)
        m_me = std::move(me);
}

QCoro::Task<void> Session::setLanguage(QString code)
{
    QPointer<Session> self(this);
    // The account can take the choice only with both a server and a loaded account; otherwise it
    // stays on the device.
    if (!m_api || !m_me) {
        m_prefs->setString(languageKey, code);
        Q_EMIT changed();
        co_return;
    }
    // The account's language shows from now on: the device's own choice
    // goes, unless the account cannot be updated.
    const std::optional<QString> previous = m_prefs->string(languageKey);
    m_prefs->remove(languageKey);
    JsonBody body = JsonBody::object();
    body["uiLanguage"] = code.toStdString();
    try {
        co_await putPreferences(std::move(body));
    } catch (...) {
        // Without an earlier device choice there is nothing to put back, and locale() goes on
        // reading the account.
        if (self && previous) {
            m_prefs->setString(languageKey, *previous);
            Q_EMIT changed();
        }
        throw;
    }
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> Session::setTheme(QString id)
{
    QPointer<Session> self(this);
    // Read before the removal below, as it is the only copy left to restore when the write fails.
    const std::optional<QString> previous = m_prefs->string(themeKey);
    m_prefs->remove(themeKey);
    if (!m_api || !m_me) {
        m_prefs->setString(themeKey, id);
        Q_EMIT changed();
        co_return;
    }
    JsonBody body = JsonBody::object();
    body["theme"] = id.toStdString();
    try {
        co_await putPreferences(std::move(body));
    } catch (...) {
        if (self && previous) {
            m_prefs->setString(themeKey, *previous);
            Q_EMIT changed();
        }
        throw;
    }
    if (self)
        Q_EMIT changed();
}

// Sends the body as given and leaves the device's own language and theme alone, so where those are
// stored they still win over the account's.
QCoro::Task<void> Session::setPreferences(JsonBody preferences)
{
    QPointer<Session> self(this);
    co_await putPreferences(std::move(preferences));
    if (self)
        Q_EMIT changed();
}

LibraryView Session::libraryView(const QString &libraryId) const
{
    LibraryView view;
    const auto stored = m_prefs->string(libraryViewPrefix + libraryId);
    if (!stored)
        return view;
    // Stored as "mode:step". "list:9" gives step 5 and "list:0" step 1 through the clamp below,
    // while "list" and "list:x" keep the default 3.
    const QStringList parts = stored->split(QLatin1Char(':'));
    view.mode = parts.first();
    if (parts.size() > 1) {
        bool ok = false;
        const int step = parts.at(1).toInt(&ok);
        if (ok)
            view.sizeStep = step;
    }
    view.sizeStep = std::clamp(view.sizeStep, 1, 5);
    return view;
}

void Session::setLibraryView(const QString &libraryId, const QString &mode, int sizeStep)
{
    // The mode must not contain a colon, or libraryView() would cut it there. The step is written
    // as given and brought into 1 to 5 on reading.
    m_prefs->setString(libraryViewPrefix + libraryId, mode + QLatin1Char(':') + QString::number(sizeStep));
}

QString Session::homeKey() const
{
    const QString base = m_api ? m_api->baseUrl() : QStringLiteral("null");
    const QString profile = m_me ? m_me->profile.id : QStringLiteral("null");
    return homePrefix + base + QLatin1Char('.') + profile;
}

std::optional<QJsonObject> Session::cachedHome() const
{
    const auto stored = m_prefs->string(homeKey());
    if (!stored)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    // Damaged text, or JSON that is not an object, counts as no stored page.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void Session::setCachedHome(const QJsonObject &home)
{
    // The key is made from the server and profile of this moment, so call this while those the
    // page was loaded for are still current.
    m_prefs->setString(homeKey(), QString::fromUtf8(QJsonDocument(home).toJson(QJsonDocument::Compact)));
}
