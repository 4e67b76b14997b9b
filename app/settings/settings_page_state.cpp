/*
 * Lets QML pages start the shared account coroutines, each launched with the page itself as its
 * argument. Values from QML are turned into JSON first, and no result is returned to QML.
 */
#include "settings/settings_page_state.h"

#include "settings/account_actions.h"
#include "settings/save_preference.h"
#include "core/session/session.h"
#include "core/net/json_body.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A value from QML as JSON (QJsonDocument takes no top-level scalar: it
// travels inside an object).
JsonBody jsonOf(const QVariant &value)
{
    // An unset value and a null one both become JSON null.
    if (!value.isValid() || value.isNull())
        return nullptr;
    const QJsonObject wrapped{{QStringLiteral("v"), QJsonValue::fromVariant(value)}};
    return JsonBody::parse(QJsonDocument(wrapped).toJson(QJsonDocument::Compact).toStdString())["v"];
}

} // namespace

SettingsPageState::SettingsPageState(QObject *parent) : PageState(parent) {}

void SettingsPageState::savePreference(const QString &key, const QVariant &value)
{
    // The leading :: is needed: without it the name would find this method instead of the free
    // function.
    launch(::savePreference(this, key, jsonOf(value)));
}

void SettingsPageState::approveCode()
{
    launch(::approveCode(this));
}

void SettingsPageState::changePassword()
{
    launch(::changePassword(this));
}

QVariantMap SettingsPageState::currentProfile(const Session *session)
{
    // Session and account are both tested, since either can be missing.
    if (!session || !session->me())
        return {};
    const ProfileSummary &profile = session->me()->profile;
    return {{QStringLiteral("id"), profile.id}, {QStringLiteral("name"), profile.name},
            {QStringLiteral("avatar"), profile.avatar}};
}
