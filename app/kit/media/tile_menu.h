#pragma once

#include "core/records/media_card.h"

#include <functional>

class QObject;

// Who opens a media tile's item menu. The kit draws the tile and knows its
// menu gesture, not the menu: the application installs the opener at
// start-up, and a tile hands it the card and itself as the menu's context.
class TileMenu
{
public:
    using Opener = std::function<void(QObject *tile, const MediaCard &card)>;

    static void setOpener(Opener opener);
    // Opens the menu of `card` for `tile`; false when no opener is
    // installed.
    static bool open(QObject *tile, const MediaCard &card);
};
