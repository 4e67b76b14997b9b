#pragma once

#include "core/records/media_card.h"
#include "kit/media/tile_rules.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What one media tile shows (TileRules), for the tile's view. It follows
// the watched-state overlay (Watched::changes) and the language, so every
// tile updates at once when a card is marked anywhere.
//
//   TileInfo { id: info; card: tile.card; wide: tile.wide; tileWidth: 160 }
//   width: info.width
//   Rectangle { visible: info.showProgress; width: info.progress * track.width }
class TileInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs.
    // A mediaCard, or an object read as the server's card object; anything
    // else reads as an empty card.
    Q_PROPERTY(QVariant card READ qmlCard WRITE setQmlCard NOTIFY cardChanged)
    // The shape for the tile: true or false; undefined or null for the
    // card's own.
    Q_PROPERTY(QVariant wide READ wide WRITE setWide NOTIFY wideChanged)
    Q_PROPERTY(double tileWidth READ tileWidth WRITE setTileWidth NOTIFY tileWidthChanged)
    // What the tile shows.
    Q_PROPERTY(bool isWide READ isWide NOTIFY lookChanged)
    Q_PROPERTY(double imageWidth READ imageWidth NOTIFY lookChanged)
    Q_PROPERTY(double imageHeight READ imageHeight NOTIFY lookChanged)
    Q_PROPERTY(double width READ width NOTIFY lookChanged)
    Q_PROPERTY(bool mosaic READ mosaic NOTIFY lookChanged)
    Q_PROPERTY(QStringList covers READ covers NOTIFY lookChanged)
    Q_PROPERTY(QString imageKind READ imageKind NOTIFY lookChanged)
    // The image path; undefined when there is none.
    Q_PROPERTY(QVariant imagePath READ imagePath NOTIFY lookChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY lookChanged)
    Q_PROPERTY(double progress READ progress NOTIFY lookChanged)
    Q_PROPERTY(bool showUpNext READ showUpNext NOTIFY lookChanged)
    Q_PROPERTY(QString upNext READ upNext NOTIFY lookChanged)
    Q_PROPERTY(bool watched READ watched NOTIFY lookChanged)
    Q_PROPERTY(QString title READ title NOTIFY lookChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY lookChanged)
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY lookChanged)

public:
    explicit TileInfo(QObject *parent = nullptr);

    const MediaCard &card() const { return m_card; }
    void setCard(const MediaCard &card);
    QVariant qmlCard() const { return QVariant::fromValue(m_card); }
    void setQmlCard(const QVariant &card);
    QVariant wide() const;
    void setWide(const QVariant &wide);
    double tileWidth() const { return m_tileWidth; }
    void setTileWidth(double tileWidth);

    const TileLook &look() const { return m_look; }
    bool isWide() const { return m_look.wide; }
    double imageWidth() const { return m_look.imageWidth; }
    double imageHeight() const { return m_look.imageHeight; }
    double width() const { return m_look.width; }
    bool mosaic() const { return m_look.mosaic; }
    QStringList covers() const { return m_look.covers; }
    QString imageKind() const { return m_look.imageKind; }
    QVariant imagePath() const { return optionalToVariant(m_look.imagePath); }
    bool showProgress() const { return m_look.showProgress; }
    double progress() const { return m_look.progress; }
    bool showUpNext() const { return m_look.upNext.has_value(); }
    QString upNext() const { return m_look.upNext.value_or(QString()); }
    bool watched() const { return m_look.watched; }
    QString title() const { return m_look.title; }
    QString subtitle() const { return m_look.subtitle; }
    bool hasMenu() const { return m_look.hasMenu; }

    // The tile's menu gesture: opens the card's item menu (TileMenu) with
    // `tile` as its context when the card has one.
    Q_INVOKABLE void openMenu(QObject *tile) const;

Q_SIGNALS:
    void cardChanged();
    void wideChanged();
    void tileWidthChanged();
    void lookChanged();

private:
    void update();

    MediaCard m_card;
    std::optional<bool> m_wide;
    double m_tileWidth = 160;
    TileLook m_look;
};
