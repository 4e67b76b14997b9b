/*
 * Shows one tile out of a larger sheet image. New seconds, new sheets and a sheet's arrival or
 * failure all lead to refresh, which asks the sheets for the image and works out the tile's
 * rectangle in it; paint then only scales that rectangle to the item.
 */
#include "playback/seekbar/trickplay_frame_item.h"

#include "playback/seekbar/trickplay_sheets.h"

#include <QPainter>
#include <QPainterPath>

TrickplayFrameItem::TrickplayFrameItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, &TrickplayFrameItem::updateHeight);
}

void TrickplayFrameItem::setSheets(TrickplaySheets *sheets)
{
    if (m_sheets == sheets)
        return;
    // The old sheets may live on, and their signals must no longer refresh this item.
    if (m_sheets)
        m_sheets->disconnect(this);
    m_sheets = sheets;
    if (m_sheets) {
        connect(m_sheets, &TrickplaySheets::sheetReady, this, &TrickplayFrameItem::refresh);
        connect(m_sheets, &TrickplaySheets::sheetFailed, this, &TrickplayFrameItem::refresh);
    }
    Q_EMIT sheetsChanged();
    updateHeight();
    refresh();
}

void TrickplayFrameItem::setSeconds(double seconds)
{
    if (m_seconds == seconds)
        return;
    m_seconds = seconds;
    Q_EMIT secondsChanged();
    refresh();
}

void TrickplayFrameItem::setRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void TrickplayFrameItem::updateHeight()
{
    if (!m_sheets || m_sheets->geometry().width <= 0)
        return;
    const Trickplay &g = m_sheets->geometry();
    // A 320 by 180 tile in an item 240 wide gives a height of 135.
    setImplicitHeight(width() * g.height / g.width);
}

void TrickplayFrameItem::refresh()
{
    // Read before m_image changes, so that drawnChanged is emitted only when the answer flips.
    const bool wasDrawn = drawn();
    if (!m_sheets || !m_sheets->geometry().usable()) {
        m_image = QImage();
    } else {
        const Trickplay &g = m_sheets->geometry();
        const TrickplayFrame frame = g.frame(m_seconds);
        // This call may start a fetch; its sheetReady or sheetFailed runs refresh again.
        const QImage sheet = m_sheets->sheet(frame.sheet);
        if (!sheet.isNull()) {
            // The sheet is drawn at its nominal size: a sheet of other
            // pixels is stretched to it.
            const double sx = double(sheet.width()) / (double(g.width) * g.columns);
            const double sy = double(sheet.height()) / (double(g.height) * g.rows);
            m_image = sheet;
            // With 10 columns of 320 the nominal width is 3200; a sheet 1600 wide gives sx 0.5, so
            // a tile at x 640 is read from 320, 160 wide.
            m_source = QRectF(frame.x * sx, frame.y * sy, g.width * sx, g.height * sy);
        } else if (m_sheets->failed(frame.sheet)) {
            m_image = QImage();
        }
        // Else the sheet loads: the last tile stays.
    }
    update();
    if (wasDrawn != drawn())
        Q_EMIT drawnChanged();
}

void TrickplayFrameItem::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_radius > 0) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
        painter->setClipPath(corners);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), m_image, m_source);
}
