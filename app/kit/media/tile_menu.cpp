/*
 * Holds one application-wide opener function and passes a tile and its card to it when one is
 * installed.
 */
#include "kit/media/tile_menu.h"

namespace {
TileMenu::Opener &opener()
{
    static TileMenu::Opener s_opener;
    return s_opener;
}
} // namespace

void TileMenu::setOpener(Opener opener)
{
    ::opener() = std::move(opener);
}

bool TileMenu::open(QObject *tile, const MediaCard &card)
{
    if (!opener())
        return false;
    opener()(tile, card);
    return true;
}
