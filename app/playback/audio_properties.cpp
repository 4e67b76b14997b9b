/*
 * Builds the ordered audio option list for the player, in which only the filter entry depends on
 * the input.
 */
#include "playback/audio_properties.h"

#include "core/session/player_settings.h"

QList<QPair<QString, QString>> mpvAudioProperties(const PlayerSettings &settings,
                                                  const std::optional<QString> &audioFilter)
{
    Q_UNUSED(settings);
    // A filter "volume=2" becomes "lavfi=[volume=2]"; without one, "af" is still listed, with an
    // empty value.
    return {{QStringLiteral("audio-delay"), QStringLiteral("0.000")},
            {QStringLiteral("audio-spdif"), QString()},
            {QStringLiteral("audio-exclusive"), QStringLiteral("no")},
            {QStringLiteral("audio-channels"), QStringLiteral("auto-safe")},
            {QStringLiteral("af"), audioFilter ? QStringLiteral("lavfi=[") + *audioFilter + u']' : QString()}};
}
