#pragma once

#include "livetv/live_records.h"

#include <QCoroTask>
#include <QList>

class QObject;

// The entry to the live player.
class LivePlayerScreen
{
public:
    // Plays the channel at `index` of `channels` (the zap list, not empty,
    // in the opener's order) as one full page in the dark video theme,
    // always over the session's own server. The entries' channels are the
    // opener's: the player marks the one it records on them. Completes when
    // the page is closed.
    static QCoro::Task<void> open(const QObject *context, QList<ChannelEntry> channels, int index);
};
