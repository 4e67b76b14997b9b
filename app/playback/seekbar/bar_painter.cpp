/*
 * Holds the values a seek bar is drawn from and paints them in layers. Each setter drops an equal
 * value, else stores it, emits changed and goes through repaint; a new width or height of the item
 * takes that path too. paint keeps nothing of its own and derives all geometry from the item's
 * size and the stored values.
 */
#include "playback/seekbar/bar_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

BarPainter::BarPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &BarPainter::repaint);
    connect(this, &QQuickItem::heightChanged, this, &BarPainter::repaint);
}

void BarPainter::repaint()
{
    // Counts requests, not paint calls: update() merges requests made before the next frame.
    ++m_repaints;
    update();
}

void BarPainter::setProgress(double progress)
{
    // Clamped before the comparison, so 1.2 on a full bar counts as no change.
    progress = std::clamp(progress, 0.0, 1.0);
    if (m_progress == progress)
        return;
    m_progress = progress;
    Q_EMIT changed();
    repaint();
}

void BarPainter::setMarks(const QList<double> &marks)
{
    if (m_marks == marks)
        return;
    m_marks = marks;
    Q_EMIT changed();
    repaint();
}

void BarPainter::setThickness(double thickness)
{
    if (m_thickness == thickness)
        return;
    m_thickness = thickness;
    Q_EMIT changed();
    repaint();
}

void BarPainter::setKnob(double knob)
{
    if (m_knob == knob)
        return;
    m_knob = knob;
    Q_EMIT changed();
    repaint();
}

void BarPainter::setColour(const QColor &colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    Q_EMIT changed();
    repaint();
}

void BarPainter::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    Q_EMIT changed();
    repaint();
}

void BarPainter::paint(QPainter *painter)
{
    const double w = width();
    const double c = height() / 2;
    const double r = m_thickness / 2;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    // The track, then the played part over it.
    painter->setBrush(QColor::fromRgba(0x38FFFFFF));
    painter->drawRoundedRect(QRectF(0, c - r, w, 2 * r), r, r);
    painter->setBrush(m_colour);
    painter->drawRoundedRect(QRectF(0, c - r, m_progress * w, 2 * r), r, r);
    // The chapter marks over the played part.
    painter->setBrush(QColor::fromRgba(0xB3000000));
    // Each mark is 3 wide and centred: 0.25 on a bar 400 wide covers 98.5 to 101.5.
    for (const double mark : std::as_const(m_marks))
        painter->drawRect(QRectF(mark * w - 1.5, c - r, 3, 2 * r));
    const QPointF centre(m_progress * w, c);
    if (m_focused) {
        QColor halo = m_colour;
        halo.setAlphaF(0.3f);
        painter->setBrush(halo);
        // drawEllipse takes radii, so a knob of 12 gets a halo of radius 11.4 around its own 6.
        painter->drawEllipse(centre, 0.95 * m_knob, 0.95 * m_knob);
    }
    painter->setBrush(m_colour);
    painter->drawEllipse(centre, m_knob / 2, m_knob / 2);
}
