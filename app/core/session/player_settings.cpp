#include "core/session/player_settings.h"

#include "core/session/prefs.h"

PlayerSettings::PlayerSettings(Prefs *prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {}

bool PlayerSettings::autoUpdate() const
{
    return m_prefs->boolean(QStringLiteral("updates.auto")).value_or(true);
}

QSet<QString> PlayerSettings::badCodecs() const
{
    const QStringList list = m_prefs->stringList(QStringLiteral("video.badCodecs")).value_or(QStringList());
    return QSet<QString>(list.cbegin(), list.cend());
}

QSet<QString> PlayerSettings::softwareCodecs() const
{
    const QStringList list = m_prefs->stringList(QStringLiteral("video.softwareCodecs")).value_or(QStringList());
    return QSet<QString>(list.cbegin(), list.cend());
}

void PlayerSettings::rememberSoftwareCodec(const QString &codec)
{
    QSet<QString> codecs = softwareCodecs();
    codecs.insert(codec);
    QStringList list(codecs.cbegin(), codecs.cend());
    list.sort();
    m_prefs->setStringList(QStringLiteral("video.softwareCodecs"), list);
    Q_EMIT changed();
}

bool PlayerSettings::playerFullscreen() const
{
    return m_prefs->boolean(QStringLiteral("player.fullscreen")).value_or(true);
}

void PlayerSettings::setPlayerFullscreen(bool on)
{
    m_prefs->setBoolean(QStringLiteral("player.fullscreen"), on);
}
