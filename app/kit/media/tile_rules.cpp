/*
 * Decides a tile's shape, sizes, image, overlays and text lines from the card, the tile width, the
 * watched state and the texts, and stores nothing. look() settles the shape first, because the
 * sizes, the mosaic choice, the image kind and the image path depend on it, and then fills a
 * TileLook from the smaller rules.
 */
#include "kit/media/tile_rules.h"

#include "l10n/l.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool TileRules::isWide(const MediaCard &card, std::optional<bool> wide)
{
    return wide.value_or(card.isWide());
}

double TileRules::imageWidth(double tileWidth, bool wide)
{
    // A tile width of 160 gives 280 when wide and 160 otherwise.
    return wide ? 1.75 * tileWidth : tileWidth;
}

double TileRules::imageHeight(double tileWidth, bool wide)
{
    // At a tile width of 160 a wide image is 280 x 9 / 16 = 157.5 high and a poster 240.
    return wide ? imageWidth(tileWidth, true) * 9.0 / 16.0 : tileWidth * 1.5;
}

double TileRules::width(double tileWidth, bool wide)
{
    return imageWidth(tileWidth, wide) + ringRoom;
}

bool TileRules::rowWide(const QList<MediaCard> &cards)
{
    return std::any_of(cards.begin(), cards.end(), [](const MediaCard &card) { return card.isWide(); });
}

double TileRules::rowTileAreaHeight(double tileWidth, bool wide)
{
    return imageHeight(tileWidth, wide) + rowExtra;
}

bool TileRules::usesMosaic(const MediaCard &card, bool wide)
{
    return !wide && !card.poster && !card.covers.isEmpty();
}

QString TileRules::imageKind(const MediaCard &card, bool wide)
{
    if (card.type == "Extra"_L1)
        return u"backdrop"_s;
    return wide ? u"still"_s : u"thumb"_s;
}

std::optional<QString> TileRules::imagePath(const MediaCard &card, bool wide)
{
    if (!wide)
        return card.poster;
    return card.still ? card.still : card.backdrop;
}

QString TileRules::coverAt(const QStringList &covers, int cell)
{
    if (covers.isEmpty())
        return {};
    const qsizetype n = covers.size();
    // The remainder of a negative cell is negative in C++, so n is added before the second modulo:
    // with 3 covers cell 3 wraps to 0 and cell -1 to 2.
    return covers.at(((cell % n) + n) % n);
}

bool TileRules::showsProgress(const TileWatchState &state)
{
    return state.progress > 0 && !state.watched;
}

double TileRules::barValue(double progress)
{
    return std::clamp(progress, 0.0, 1.0);
}

std::optional<QString> TileRules::upNextText(const MediaCard &card, bool watched, const L &l)
{
    if (!card.upNext || watched)
        return std::nullopt;
    return *card.upNext == "newSeason"_L1 ? l.text(u"newSeason"_s) : l.text(u"newEpisode"_s);
}

QString TileRules::titleLine(const MediaCard &card)
{
    if (card.isEpisode() && card.showTitle)
        return *card.showTitle;
    return card.title;
}

QString TileRules::secondLine(const MediaCard &card)
{
    if (card.isEpisode()) {
        QStringList parts;
        if (const auto code = card.episodeCode())
            parts << *code;
        // An empty title is not added, as it would leave the separator dangling after the code.
        if (!card.title.isEmpty())
            parts << card.title;
        return parts.join(u" \u00B7 "_s);
    }
    if (card.subtitle && !card.subtitle->isEmpty())
        return *card.subtitle;
    if (card.year)
        return QString::number(*card.year);
    return {};
}

TileLook TileRules::look(const MediaCard &card, std::optional<bool> wide, double tileWidth,
                         const TileWatchState &state, bool canMark, const L &l)
{
    TileLook look;
    look.wide = isWide(card, wide);
    look.imageWidth = imageWidth(tileWidth, look.wide);
    look.imageHeight = imageHeight(tileWidth, look.wide);
    look.width = width(tileWidth, look.wide);
    look.mosaic = usesMosaic(card, look.wide);
    // Covers stay empty outside the mosaic, so a change in unused covers does not make two looks
    // differ.
    if (look.mosaic)
        look.covers = card.covers;
    look.imageKind = imageKind(card, look.wide);
    look.imagePath = imagePath(card, look.wide);
    look.showProgress = showsProgress(state);
    // A hidden bar counts as 0, so progress on a watched card does not alter the look; a shown 1.2
    // becomes 1.
    look.progress = look.showProgress ? barValue(state.progress) : 0;
    look.upNext = upNextText(card, state.watched, l);
    look.watched = state.watched;
    look.title = titleLine(card);
    look.subtitle = secondLine(card);
    look.hasMenu = canMark;
    return look;
}
