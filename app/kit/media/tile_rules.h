#pragma once

#include "core/records/media_card.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class L;

// The watched state a tile shows for a card: Watched's view of it.
struct TileWatchState
{
    bool watched = false;
    double progress = 0;
};

// Everything a media tile shows, decided from its card.
struct TileLook
{
    bool wide = false;
    double imageWidth = 0;
    double imageHeight = 0;
    double width = 0; // the image plus the room of the focus ring
    // The image: a 2 x 2 cover grid of `covers`, or one server image.
    bool mosaic = false;
    QStringList covers;
    QString imageKind;
    std::optional<QString> imagePath;
    // Overlays.
    bool showProgress = false;
    double progress = 0; // 0 to 1
    std::optional<QString> upNext; // the badge's text
    bool watched = false;          // the check mark
    // The two lines below the image.
    QString title;
    QString subtitle;
    // Whether the tile offers the item menu.
    bool hasMenu = false;

    bool operator==(const TileLook &) const = default;
};

// The geometry and overlay rules of media tiles and rows.
class TileRules
{
public:
    // Room around a tile's image for the focus ring.
    static constexpr double ringRoom = 6;
    // The space a row gives its tiles beyond the image height.
    static constexpr double rowExtra = 92;

    // A tile's shape: `wide` when given, else the card's own.
    static bool isWide(const MediaCard &card, std::optional<bool> wide);
    // Image width: 1.75 x the tile width when wide, else the tile width.
    static double imageWidth(double tileWidth, bool wide);
    // Image height: 9/16 of the image width when wide, else 1.5 x the tile
    // width.
    static double imageHeight(double tileWidth, bool wide);
    // The tile's whole width: the image and the ring's room.
    static double width(double tileWidth, bool wide);

    // A row is wide when any of its cards is; all its tiles take that shape.
    static bool rowWide(const QList<MediaCard> &cards);
    // The height of a row's tile area: the image height plus 92.
    static double rowTileAreaHeight(double tileWidth, bool wide);

    // A poster tile of a card without poster but with covers shows the
    // cover grid.
    static bool usesMosaic(const MediaCard &card, bool wide);
    // "backdrop" for an extra, else "still" when wide, else "thumb".
    static QString imageKind(const MediaCard &card, bool wide);
    // The still (else the backdrop) when wide, else the poster.
    static std::optional<QString> imagePath(const MediaCard &card, bool wide);
    // The cover of grid cell k (0 top left, 1 top right, 2 bottom left,
    // 3 bottom right): cover k modulo their number.
    static QString coverAt(const QStringList &covers, int cell);

    // The progress bar shows for progress above 0 on a card not watched;
    // its value is the progress clamped to 0...1.
    static bool showsProgress(const TileWatchState &state);
    static double barValue(double progress);
    // The up-next badge's text for a card that has upNext and is not
    // watched: "New season" for "newSeason", else "New episode".
    static std::optional<QString> upNextText(const MediaCard &card, bool watched, const L &l);

    // The title line: the show title of an episode that has one, else the
    // card's title.
    static QString titleLine(const MediaCard &card);
    // The second line: for an episode its code and title joined by " · "
    // (without the code when there is none); otherwise the subtitle, else
    // the year, else empty.
    static QString secondLine(const MediaCard &card);

    // All of it.
    static TileLook look(const MediaCard &card, std::optional<bool> wide, double tileWidth,
                         const TileWatchState &state, bool canMark, const L &l);
};
