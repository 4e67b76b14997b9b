/*
 * Joins the notifications of the session, its player settings, its connection manager and the
 * language into one changed signal, and builds the maps the pages give to QML. player and
 * connection look up the session on each call and return null without one, so callers test the
 * pointer before use.
 */
#include "settings/device/device_page_state.h"

#include "core/net/connection_manager.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

DevicePageState::DevicePageState(QObject *parent) : SettingsPageState(parent)
{
    if (Session *s = session()) {
        connect(s, &Session::changed, this, &DevicePageState::changed);
        connect(s->player(), &PlayerSettings::changed, this, &DevicePageState::changed);
        connect(s->connection(), &ConnectionManager::changed, this, &DevicePageState::changed);
    }
    // Connected outside the test above, so a page without a session still follows the language.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &DevicePageState::changed);
}

PlayerSettings *DevicePageState::player() const
{
    Session *s = session();
    return s ? s->player() : nullptr;
}

ConnectionManager *DevicePageState::connection() const
{
    Session *s = session();
    return s ? s->connection() : nullptr;
}

QVariantMap DevicePageState::option(const QVariant &value, const QString &label, const QString &hint)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("hint"), hint}};
}

QString DevicePageState::text(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

// Only the name is looked up as a text; the value is used as given, so callers translate it first.
QVariantMap DevicePageState::fact(const char *name, const QString &value)
{
    return {{QStringLiteral("name"), text(name)}, {QStringLiteral("value"), value}};
}
