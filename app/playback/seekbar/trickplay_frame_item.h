#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "playback/seekbar/trickplay_sheets.h"

// One trickplay thumbnail: the tile of `seconds` cut from its sheet and
// drawn `width` wide (its height follows the tile's proportions). While the
// next sheet loads, the last tile drawn stays; a sheet that fails, or no
// sheets at all, draws nothing.
class TrickplayFrameItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TrickplayFrame)
    Q_PROPERTY(TrickplaySheets *sheets READ sheets WRITE setSheets NOTIFY sheetsChanged)
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
    // Corner radius of the drawn tile.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Whether a tile is drawn now.
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)

public:
    explicit TrickplayFrameItem(QQuickItem *parent = nullptr);

    TrickplaySheets *sheets() const { return m_sheets; }
    void setSheets(TrickplaySheets *sheets);
    double seconds() const { return m_seconds; }
    void setSeconds(double seconds);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool drawn() const { return !m_image.isNull(); }
    // The part of the drawn sheet that shows, in the sheet's pixels.
    QRectF sourceRect() const { return m_source; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sheetsChanged();
    void secondsChanged();
    void drawnChanged();
    void radiusChanged();

private:
    // Picks the tile of `seconds`, keeping the last one while its sheet
    // loads.
    void refresh();
    void updateHeight();

    QPointer<TrickplaySheets> m_sheets;
    double m_seconds = 0;
    double m_radius = 0;
    QImage m_image;
    QRectF m_source;
};
