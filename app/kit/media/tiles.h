#pragma once

#include "core/records/media_card.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The row and cover-grid rules of TileRules for QML (the singleton
// Kit.Tiles):
//
//   readonly property bool wide: Kit.Tiles.rowWide(items)
//   height: Kit.Tiles.rowTileAreaHeight(tileWidth, wide)
class Tiles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Tiles &instance();
    static Tiles *create(QQmlEngine *, QJSEngine *);

    // A card from QML: a mediaCard value, or an object read as the
    // server's card object (MediaCard::fromJson); none for anything else.
    static std::optional<MediaCard> cardOf(const QVariant &value);
    // The cards of a QML list (an array or list of cards as above);
    // elements that are no cards are left out.
    static QList<MediaCard> cardsOf(const QVariant &items);

    // Whether any card of the list is wide.
    Q_INVOKABLE bool rowWide(const QVariant &items) const;
    Q_INVOKABLE double imageWidth(double tileWidth, bool wide) const;
    Q_INVOKABLE double imageHeight(double tileWidth, bool wide) const;
    Q_INVOKABLE double tileWidthOf(double tileWidth, bool wide) const;
    // The image height plus 92.
    Q_INVOKABLE double rowTileAreaHeight(double tileWidth, bool wide) const;
    // The cover of a grid cell (0...3).
    Q_INVOKABLE QString coverAt(const QStringList &covers, int cell) const;

private:
    Tiles() = default;
};
