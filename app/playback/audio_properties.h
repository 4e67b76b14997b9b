#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class PlayerSettings;

// The libmpv audio properties for the player settings and a stream's audio
// filter, in the order they are set.
QList<QPair<QString, QString>> mpvAudioProperties(const PlayerSettings &settings,
                                                  const std::optional<QString> &audioFilter);
