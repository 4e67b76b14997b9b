#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

// Whether a focused Pickable's ring shows against what the window draws
// under it: the colour along the ring's inner edge, read from a grab of the
// window, lies well apart from the ring's own colour. The element's
// declared `fill` plays no part: an element that paints an accent fill
// without declaring it gets the accent ring on the accent, and fails here.
namespace ring_check {

// Below this distance (in 8-bit RGB units, summed over the channels) two
// colours read as one at a ring's 3 pixels.
constexpr int apart = 96;

inline int distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The element's own ring (a Pickable's), or null.
inline QQuickItem *ringOf(const QQuickItem *element)
{
    for (QQuickItem *child : element->childItems()) {
        if (child->objectName() == QLatin1String("focusRing"))
            return child;
    }
    return nullptr;
}

// What is wrong with the focused element's ring as drawn, or an empty
// string: more than half the points just inside the ring (along its
// straight sides, clear of the rounded corners) show a colour close to the
// ring's. `shot` is a grab of the element's window.
inline QString onWhatIsDrawn(const QQuickItem *element, const QImage &shot)
{
    const QQuickItem *ring = ringOf(element);
    if (!ring || !ring->isVisible() || shot.isNull())
        return {};
    // A transparent ring colour: the element draws its ring elsewhere.
    const QColor colour = element->property("ringColor").value<QColor>();
    if (colour.alphaF() < 0.5)
        return {};
    const auto *border = ring->property("border").value<QObject *>();
    const qreal inset = (border ? border->property("width").toReal() : 3) + 2.5;
    const qreal radius = ring->property("radius").toReal();
    const qreal w = ring->width();
    const qreal h = ring->height();
    const qreal dpr = shot.devicePixelRatio();
    int shown = 0;
    int close = 0;
    QColor sample;
    const auto look = [&](qreal x, qreal y) {
        const QPoint at = (ring->mapToScene(QPointF(x, y)) * dpr).toPoint();
        if (!shot.rect().contains(at))
            return;
        const QColor drawn = shot.pixelColor(at);
        ++shown;
        if (distance(drawn, colour) < apart) {
            ++close;
            sample = drawn;
        }
    };
    // Along each side from one rounded corner to the other (for a round
    // element, its middle alone), about every 8 pixels.
    const auto side = [&](qreal length, const auto &at) {
        const qreal from = qMin(qMax(radius, inset), length / 2);
        const int steps = qMax(0, int((length - 2 * from) / 8));
        for (int i = 0; i <= steps; ++i)
            at(steps ? from + (length - 2 * from) * i / steps : length / 2);
    };
    side(w, [&](qreal x) { look(x, inset); look(x, h - inset); });
    side(h, [&](qreal y) { look(inset, y); look(w - inset, y); });
    if (shown == 0 || close * 2 <= shown)
        return {};
    return QStringLiteral("a ring (%1) that does not stand out from what it is drawn on (%2 at %3 of %4 points "
                          "along its inner edge)")
        .arg(colour.name(), sample.name())
        .arg(close)
        .arg(shown);
}

// The same for a focused element in its window, grabbed now. Each element
// is looked at once for each pair of ring colour and declared fill (the
// arrow that brought the focus changes neither), so that a walk grabs the
// window once per element.
inline QString onWhatIsDrawn(const QQuickItem *element)
{
    const QQuickItem *ring = ringOf(element);
    if (!ring || !ring->isVisible() || !element->window())
        return {};
    struct Looked
    {
        QPointer<const QObject> element;
        QRgb ring;
        QRgb fill;
    };
    static QHash<const QObject *, Looked> looked;
    const QRgb ringColour = element->property("ringColor").value<QColor>().rgba();
    const QRgb fill = element->property("fill").value<QColor>().rgba();
    const Looked before = looked.value(element);
    if (before.element == element && before.ring == ringColour && before.fill == fill)
        return {};
    looked.insert(element, {element, ringColour, fill});
    return onWhatIsDrawn(element, element->window()->grabWindow());
}

} // namespace ring_check
