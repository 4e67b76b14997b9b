#pragma once

#include "core/records/item_detail.h"
#include "core/records/media_card.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class L;

// What the show's overview derives from its detail: the header's sums,
// sizes, facts, rating chips and actions, the seasons row's tiles and the
// season tabs. Views read the results as plain maps; nothing here sends a
// request.

// "1 season" or "<n> seasons" by the plural rules: the texts named
// `one` and `other` (which holds %1), also for 0.
QString countWords(const L &l, qint64 count, const QString &one, const QString &other);

// The size class of the show's page by the window's width.
enum class SizeClass { Narrow, Medium, Wide };
SizeClass sizeClassOf(double windowWidth);

struct ShowSums
{
    int seasons = 0;       // children of type "Season"
    int totalEpisodes = 0; // over every season count
    int toWatch = 0;       // episodes - watched per count, never below 0
    bool allWatched = false;
};
ShowSums showSums(const ItemDetail &detail);

// The seasons of a show's detail: its children of type exactly "Season".
QList<MediaCard> seasonsOf(const ItemDetail &detail);

// Minutes left of the next episode: runtime x (1 - progress), rounded
// half away from zero and held to 1..999; none without a runtime or
// without progress.
std::optional<int> minutesLeft(const MediaCard &episode);

// "S<season> · E<episode>", a missing number as 0.
QString episodeCodeText(const MediaCard &episode);

// A season's display name: its title, else "Season <n>", else "".
QString seasonLabel(const L &l, const MediaCard &season);

struct RatingChip
{
    QString label;
    QString value;
    QColor dot;
};
QList<RatingChip> ratingChips(const Ratings &ratings);

// Everything the show header shows, for its view (keys as ShowHeader.qml
// reads them).
struct ShowHeaderInput
{
    ItemDetail detail;
    double windowWidth = 0;
    bool linked = false;
    bool canManage = false;
    bool hasTrailer = false;
};
QVariantMap showHeaderLook(const L &l, const ShowHeaderInput &input);

// The seasons row under the show header: tile width, heading and one entry
// per season tile.
QVariantMap seasonsRowLook(const L &l, const ItemDetail &detail, double windowWidth);

// The season tabs: "Overview" (id "") and one tab per season, with the
// selected flag and the check mark (the overlay's override, else the
// card's flag).
QVariantList seasonTabsLook(const L &l, const QList<MediaCard> &seasons, const QString &selected);
