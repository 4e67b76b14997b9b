// Where the navigator places a tool tip: beside its element, over none of
// the layer's other elements and clear of the element's ring; where every
// spot beside it covers some other element, over the one that hides the
// least of them (the edge of a neighbouring card rather than a button).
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

// The cell of a list or grid view that `item` stands in (a delegate), or
// null.
const QQuickItem *cellOf(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        const QQuickItem *parent = p->parentItem();
        const QQuickItem *view = parent ? parent->parentItem() : nullptr;
        if (view && view->inherits("QQuickItemView") &&
            view->property("contentItem").value<QQuickItem *>() == parent)
            return p;
    }
    return nullptr;
}

// Whether `other` is the row the element `own` ends or begins: level
// with it over its whole height and much wider (a track's row beside its
// menu button).
bool rowOf(const QRectF &other, const QRectF &own)
{
    return other.top() <= own.top() + 1 && other.bottom() >= own.bottom() - 1 && other.width() >= 2 * own.width();
}

qreal area(const QRectF &r)
{
    return r.isValid() ? r.width() * r.height() : 0;
}

// What shows of an element: its box cut by every clipping item around it
// (a list's cell scrolled under the page's header shows nothing there).
QRectF shownBox(const QQuickItem *item)
{
    QRectF shown = sceneBox(item);
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip())
            shown = shown.intersected(sceneBox(p));
    }
    return shown;
}

// The painted box of a text, inside its item's box by its alignment.
QRectF textBox(const QQuickItem *text)
{
    const QRectF box = sceneBox(text);
    const qreal width = qMin(box.width(), text->property("contentWidth").toReal());
    const qreal height = qMin(box.height(), text->property("contentHeight").toReal());
    const int horizontal = text->property("horizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    const qreal x = horizontal & Qt::AlignRight ? box.width() - width
                    : horizontal & Qt::AlignHCenter ? (box.width() - width) / 2
                                                    : 0;
    const qreal y = vertical & Qt::AlignBottom ? box.height() - height
                    : vertical & Qt::AlignVCenter ? (box.height() - height) / 2
                                                  : 0;
    return QRectF(box.left() + x, box.top() + y, width, height);
}

// What shows of the layer's texts and pictures outside its controls (a
// device's icon and name below a back button, a page's title), each by
// what shows of its painted box; none inside `own` (the element's own
// icon) or inside a control (the control counts as a whole).
void collectContent(const QQuickItem *item, const QQuickItem *own, QList<QRectF> &into)
{
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (child == own || !child->isVisible() || child->opacity() <= 0 || child->inherits("QQuickOverlay") ||
            FocusNavigator::isFocusable(child))
            continue;
        QRectF box;
        if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty())
            box = textBox(child);
        else if (child->inherits("QQuickImageBase") && child->property("status").toInt() == 1) // Image.Ready
            box = sceneBox(child);
        if (!box.isEmpty()) {
            for (const QQuickItem *p = child->parentItem(); p; p = p->parentItem()) {
                if (p->clip())
                    box = box.intersected(sceneBox(p));
            }
            if (area(box) > 0)
                into.append(box);
        }
        collectContent(child, own, into);
    }
}

} // namespace

QPointF FocusNavigator::tipPosition(QQuickItem *item, qreal width, qreal height, qreal margin) const
{
    if (!item || !item->window())
        return {};
    QQuickWindow *window = item->window();
    // Clear of the ring by as much again: a tip between two rows of
    // buttons then fits in a gap of the ring's width each side.
    constexpr qreal gap = ringRoom;
    // The element as it shows (grown while focused) with its ring around.
    const QRectF own = sceneBox(item);
    const QRectF ring = own.adjusted(-ringRoom, -ringRoom, ringRoom, ringRoom);
    const QRectF bounds = QRectF(QPointF(), window->size()).adjusted(margin, margin, -margin, -margin);
    // What shows of every other element, and whether it is part of the
    // element's own row: it holds the element, stands in the same cell of
    // a list, or is the row the element ends (a menu button's track row).
    const QQuickItem *cell = cellOf(item);
    // Each with its weight: the element's own row or card only a little;
    // a control beside it in its row (level with its middle) twice, as
    // the one a sideways arrow goes to next; any other once.
    QList<QPair<QRectF, qreal>> others;
    for (QQuickItem *other : elementsIn(window, layer(window))) {
        if (other == item || holds(item, other))
            continue;
        const QRectF shown = shownBox(other);
        if (area(shown) <= 0)
            continue;
        const QRectF whole = sceneBox(other);
        const bool holding = holds(other, item) || (cell && holds(cell, other)) || rowOf(whole, own);
        const bool beside = whole.top() < own.center().y() && whole.bottom() > own.center().y();
        others.append({shown, holding ? 0.001 : beside ? 2 : 1});
    }
    QList<QRectF> content;
    collectContent(layer(window), item, content);
    // Right beside the ring, never further out (a tip away from its own
    // control reads as another's): above, below, right, left; then above
    // and below aligned with either side of the element.
    const qreal middleX = own.center().x() - width / 2;
    const qreal middleY = own.center().y() - height / 2;
    const qreal above = ring.top() - gap - height;
    const qreal below = ring.bottom() + gap;
    const QPointF spots[] = {{middleX, above},
                             {middleX, below},
                             {ring.right() + gap, middleY},
                             {ring.left() - gap - width, middleY},
                             {own.left(), above},
                             {own.right() - width, above},
                             {own.left(), below},
                             {own.right() - width, below}};
    QRectF best(QPointF(middleX, above), QSizeF(width, height));
    qreal leastCovered = std::numeric_limits<qreal>::max();
    for (const QPointF &spot : spots) {
        QRectF tip(spot, QSizeF(width, height));
        // Kept inside the window, as the tool tip itself keeps itself.
        tip.moveLeft(qBound(bounds.left(), tip.left(), qMax(bounds.left(), bounds.right() - width)));
        tip.moveTop(qBound(bounds.top(), tip.top(), qMax(bounds.top(), bounds.bottom() - height)));
        // Pushed back over the element by the window's edge: no place.
        if (tip.intersects(ring))
            continue;
        // Each other element counts by the share of it the tip hides (a
        // strip along a card's edge hides little of it, the same strip
        // over a button much), squared: most of one button hidden weighs
        // more than the edges of two; then by its weight (a tip over the
        // edges of the lines around it rather than over its own line's
        // buttons). Texts and pictures outside the controls count far
        // less than any control, by the share the tip hides of each: of
        // spots clear of controls, the one over the least of them.
        qreal covered = 0;
        for (const auto &[other, weight] : std::as_const(others)) {
            const qreal share = area(tip.intersected(other)) / area(other);
            covered += share * share * weight;
        }
        for (const QRectF &shown : std::as_const(content))
            covered += area(tip.intersected(shown)) / area(shown) * 0.0001;
        if (covered < leastCovered) {
            leastCovered = covered;
            best = tip;
        }
        if (covered <= 0)
            break;
    }
    return item->mapFromScene(best.topLeft());
}
