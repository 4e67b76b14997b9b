#include "core/session/player_settings.h"

#include "core/session/prefs.h"

PlayerSettings::PlayerSettings(Prefs *prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {}

bool PlayerSettings::autoUpdate() const
{
    return m_prefs->boolean(QStringLiteral("updates.auto")).value_or(true);
}
