/*
 * Paints the bit-rate history as a line over a translucent area. The setters emit and ask for a
 * repaint only when the value differs; paint() converts the stored samples to numbers and leaves
 * their placement to NerdStats::graphPoints().
 */
#include "playback/stats/sparkline.h"

#include "playback/stats/nerd_stats.h"

#include <QPainter>
#include <QPainterPath>

Sparkline::Sparkline(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void Sparkline::setSamples(const QVariantList &samples)
{
    if (m_samples == samples)
        return;
    m_samples = samples;
    Q_EMIT samplesChanged();
    update();
}

void Sparkline::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void Sparkline::paint(QPainter *painter)
{
    QList<double> values;
    values.reserve(m_samples.size());
    for (const QVariant &sample : std::as_const(m_samples))
        values << sample.toDouble();
    const QList<QPointF> points = NerdStats::graphPoints(values, width(), height());
    if (points.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath line(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        line.lineTo(points.at(i));
    // The area is a copy, so the line stays open and its stroke does not run down the sides. With
    // points from x 10 to x 100 and a height of 40, the added corners are (100, 40) and (10, 40).
    QPainterPath area = line;
    area.lineTo(points.last().x(), height());
    area.lineTo(points.first().x(), height());
    area.closeSubpath();
    QColor fill = m_color;
    fill.setAlphaF(0.18f);
    painter->fillPath(area, fill);
    QPen pen(m_color, 2);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter->strokePath(line, pen);
}
