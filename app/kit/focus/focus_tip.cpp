// Where the navigator places a tool tip: beside its element, over none of
// the layer's other elements and clear of the element's ring.
#include "kit/focus/focus_navigator.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <limits>

namespace {

QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool holds(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

qreal area(const QRectF &r)
{
    return r.isValid() ? r.width() * r.height() : 0;
}

// Whether a tip over `part` of the element `box` hides it: more than a
// quarter of it.
bool hides(qreal part, const QRectF &box)
{
    return part > 0.25 * area(box);
}

} // namespace

QPointF FocusNavigator::tipPosition(QQuickItem *item, qreal width, qreal height, qreal margin) const
{
    if (!item || !item->window())
        return {};
    QQuickWindow *window = item->window();
    constexpr qreal gap = 8;
    // The element as it shows (grown while focused) with its ring around.
    const QRectF own = sceneBox(item);
    const QRectF ring = own.adjusted(-ringRoom, -ringRoom, ringRoom, ringRoom);
    const QRectF bounds = QRectF(QPointF(), window->size()).adjusted(margin, margin, -margin, -margin);
    // Where to look: beside the ring, then beside each row, card or list
    // cell the element stands in (a full row leaves no room beside the
    // element, but may beside the row).
    QList<QRectF> around{ring};
    for (const QQuickItem *p = item->parentItem(); p && p != window->contentItem(); p = p->parentItem()) {
        const QQuickItem *parent = p->parentItem();
        const bool cell = parent && parent->parentItem() && parent->parentItem()->inherits("QQuickItemView") &&
                          parent->parentItem()->property("contentItem").value<QQuickItem *>() == parent;
        if (cell || isFocusable(p))
            around.append(sceneBox(p));
    }
    QList<QPair<QRectF, bool>> others; // the box, and whether it holds the element
    for (QQuickItem *other : elementsIn(window, layer(window))) {
        if (other == item || holds(item, other))
            continue;
        others.append({sceneBox(other), holds(other, item)});
    }
    QRectF best(QPointF(own.center().x() - width / 2, ring.top() - gap - height), QSizeF(width, height));
    qreal leastCovered = std::numeric_limits<qreal>::max();
    QList<QPointF> spots;
    for (const QRectF &box : std::as_const(around)) {
        // Above, below, right, left; then above and below aligned with
        // either side of the element, and a row further out (over a
        // page's title rather than the controls right above).
        for (int out = 0; out < 3; ++out) {
            const qreal above = box.top() - gap - height - out * (height + gap);
            const qreal below = box.bottom() + gap + out * (height + gap);
            for (const qreal x : {own.center().x() - width / 2, own.left(), own.right() - width}) {
                spots.append({x, above});
                spots.append({x, below});
                if (out == 0 && x == own.center().x() - width / 2) {
                    spots.append({box.right() + gap, own.center().y() - height / 2});
                    spots.append({box.left() - gap - width, own.center().y() - height / 2});
                }
            }
        }
    }
    {
        for (const QPointF &spot : std::as_const(spots)) {
            QRectF tip(spot, QSizeF(width, height));
            // Kept inside the window, as the tool tip itself keeps itself.
            tip.moveLeft(qBound(bounds.left(), tip.left(), qMax(bounds.left(), bounds.right() - width)));
            tip.moveTop(qBound(bounds.top(), tip.top(), qMax(bounds.top(), bounds.bottom() - height)));
            // Pushed back over the element by the window's edge: no place.
            if (tip.intersects(ring))
                continue;
            // Another element covered counts in full; the free part of a
            // row or card the element stands in, or an edge of a large
            // card beside it that stays recognisable, only a little, so
            // that a tip goes there before it hides a neighbour.
            qreal covered = 0;
            for (const auto &[other, holding] : std::as_const(others)) {
                const qreal part = area(tip.intersected(other));
                covered += part * (holding || !hides(part, other) ? 0.001 : 1);
            }
            if (covered < leastCovered) {
                leastCovered = covered;
                best = tip;
            }
            if (covered <= 0)
                return item->mapFromScene(best.topLeft());
        }
    }
    return item->mapFromScene(best.topLeft());
}
