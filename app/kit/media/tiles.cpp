/*
 * Gives QML the tile rules and turns loosely typed QML values into cards. The size and cover
 * methods pass straight to TileRules, while rowWide first runs its list through cardsOf, which
 * reads single elements with cardOf. TileInfo uses the same cardOf, so a lone card and a row are
 * read alike.
 */
#include "kit/media/tiles.h"

#include "core/nav/qml_singleton.h"

#include "core/net/api_exception.h"
#include "kit/media/tile_rules.h"

#include <QJSValue>
#include <QJsonObject>

Tiles &Tiles::instance()
{
    static Tiles tiles;
    return tiles;
}

Tiles *Tiles::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

std::optional<MediaCard> Tiles::cardOf(const QVariant &value)
{
    QVariant v = value;
    // A JavaScript value arrives wrapped; unwrapping it first lets the type checks below see the
    // map or card inside.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (v.metaType() == QMetaType::fromType<MediaCard>())
        return v.value<MediaCard>();
    if (v.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    try {
        // An object the card reader rejects as malformed counts as no card, and the exception
        // stops here.
        return MediaCard::fromJson(QJsonObject::fromVariantMap(v.toMap()));
    } catch (const MalformedAnswer &) {
        return std::nullopt;
    }
}

QList<MediaCard> Tiles::cardsOf(const QVariant &items)
{
    QVariant list = items;
    if (list.metaType() == QMetaType::fromType<QJSValue>())
        list = list.value<QJSValue>().toVariant();
    if (list.metaType() == QMetaType::fromType<QList<MediaCard>>())
        return list.value<QList<MediaCard>>();
    QList<MediaCard> cards;
    if (!list.canConvert<QVariantList>())
        return cards;
    const QVariantList elements = list.toList();
    for (const QVariant &element : elements) {
        // Rejected elements are skipped, so the result can be shorter than the input and its
        // indexes need not match.
        if (const auto card = cardOf(element))
            cards.append(*card);
    }
    return cards;
}

bool Tiles::rowWide(const QVariant &items) const
{
    return TileRules::rowWide(cardsOf(items));
}

double Tiles::imageWidth(double tileWidth, bool wide) const
{
    return TileRules::imageWidth(tileWidth, wide);
}

double Tiles::imageHeight(double tileWidth, bool wide) const
{
    return TileRules::imageHeight(tileWidth, wide);
}

double Tiles::tileWidthOf(double tileWidth, bool wide) const
{
    return TileRules::width(tileWidth, wide);
}

double Tiles::rowTileAreaHeight(double tileWidth, bool wide) const
{
    return TileRules::rowTileAreaHeight(tileWidth, wide);
}

QString Tiles::coverAt(const QStringList &covers, int cell) const
{
    return TileRules::coverAt(covers, cell);
}
