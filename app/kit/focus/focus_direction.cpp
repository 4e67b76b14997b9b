#include "kit/focus/focus_direction.h"

#include <QQuickItem>
#include <cmath>

namespace FocusDirection {

bool isCandidate(const QRectF &src, const QRectF &dest, Direction d)
{
    switch (d) {
    case FocusNavigator::Left:
        return (src.right() > dest.right() || src.left() >= dest.right()) && src.left() > dest.left();
    case FocusNavigator::Right:
        return (src.left() < dest.left() || src.right() <= dest.left()) && src.right() < dest.right();
    case FocusNavigator::Up:
        return (src.bottom() > dest.bottom() || src.top() >= dest.bottom()) && src.top() > dest.top();
    case FocusNavigator::Down:
        return (src.top() < dest.top() || src.bottom() <= dest.top()) && src.bottom() < dest.bottom();
    }
    return false;
}

// The arrow that points toward a bar at the window's edge.
std::optional<Direction> edgeDirection(const QQuickItem *edge)
{
    if (!edge)
        return std::nullopt;
    const QString side = edge->property("focusEdge").toString();
    if (side == QLatin1String("bottom"))
        return FocusNavigator::Down;
    if (side == QLatin1String("top"))
        return FocusNavigator::Up;
    if (side == QLatin1String("left"))
        return FocusNavigator::Left;
    if (side == QLatin1String("right"))
        return FocusNavigator::Right;
    return std::nullopt;
}

Direction opposite(Direction d)
{
    switch (d) {
    case FocusNavigator::Up: return FocusNavigator::Down;
    case FocusNavigator::Down: return FocusNavigator::Up;
    case FocusNavigator::Left: return FocusNavigator::Right;
    case FocusNavigator::Right: return FocusNavigator::Left;
    }
    return d;
}

bool horizontal(Direction d)
{
    return d == FocusNavigator::Left || d == FocusNavigator::Right;
}

bool inBeam(Direction d, const QRectF &src, const QRectF &r)
{
    if (horizontal(d))
        return r.bottom() > src.top() && r.top() < src.bottom();
    return r.right() > src.left() && r.left() < src.right();
}

static bool whollyBeyond(Direction d, const QRectF &src, const QRectF &dest)
{
    switch (d) {
    case FocusNavigator::Left: return src.left() >= dest.right();
    case FocusNavigator::Right: return src.right() <= dest.left();
    case FocusNavigator::Up: return src.top() >= dest.bottom();
    case FocusNavigator::Down: return src.bottom() <= dest.top();
    }
    return false;
}

// From the source's leading edge to the destination's near edge, or with
// `far` to its far edge: positive ahead of the source.
static qreal leadDistance(Direction d, const QRectF &src, const QRectF &dest, bool far)
{
    switch (d) {
    case FocusNavigator::Left: return src.left() - (far ? dest.left() : dest.right());
    case FocusNavigator::Right: return (far ? dest.right() : dest.left()) - src.right();
    case FocusNavigator::Up: return src.top() - (far ? dest.top() : dest.bottom());
    case FocusNavigator::Down: return (far ? dest.bottom() : dest.top()) - src.bottom();
    }
    return 0;
}

static qreal majorDistance(Direction d, const QRectF &src, const QRectF &dest)
{
    return qMax<qreal>(0, leadDistance(d, src, dest, false));
}

static qreal majorDistanceToFarEdge(Direction d, const QRectF &src, const QRectF &dest)
{
    return qMax<qreal>(1, leadDistance(d, src, dest, true));
}

// How far `at` lies outside the span [from, to]: 0 within it.
static qreal outside(qreal at, qreal from, qreal to)
{
    return at < from ? from - at : at > to ? at - to : 0;
}

// Up and Down: whether the arrow reaches `dest`, the two sharing some of
// their width (the corner of a tile that a button ends over too).
static bool reaches(const QRectF &src, const QRectF &dest)
{
    return qMin(src.right(), dest.right()) - qMax(src.left(), dest.left()) > 0;
}

// Up and Down: whether `dest` stands straight above or below `src`, one
// spanning the other's whole width (a tile under a tile, a result under a
// wide field), not merely under a part of it (a tile under most of a
// button that ends over the gap before it).
static bool linesUpWell(const QRectF &src, const QRectF &dest)
{
    constexpr qreal slack = 1;
    return (dest.left() <= src.left() + slack && dest.right() >= src.right() - slack) ||
           (src.left() <= dest.left() + slack && src.right() >= dest.right() - slack);
}

// Up and Down: how much of the source's width `dest` spans.
static qreal sharedWidth(const QRectF &src, const QRectF &dest)
{
    return qMax<qreal>(0, qMin(src.right(), dest.right()) - qMax(src.left(), dest.left()));
}

// Up and Down: `inner` stands inside `outer` (a button inside a card's
// area) and spans as much of the source as the card does. From a card's
// button the arrow goes on to the button straight below it in the next
// card, from a card to the next card.
static bool innerLinesUpAsWell(Direction d, const QRectF &src, const QRectF &inner, const QRectF &outer)
{
    return !horizontal(d) && outer.contains(inner) && sharedWidth(src, inner) >= sharedWidth(src, outer) - 1;
}

static qreal weightedDistance(Direction d, const QRectF &src, const QRectF &dest)
{
    const qreal major = majorDistance(d, src, dest);
    // Across the direction: from the destination's middle to the source's
    // extent, so that below a wide field every result whose middle it
    // spans is as near, and the first in reading order wins. Up and Down
    // count every element the arrow reaches as straight that way: of a row
    // below, the first that stands under a part of the source wins (the
    // row's first tile under a button that ends over it by a few pixels,
    // the first of two chips under a button centred between them), not
    // the one whose middle is nearer, unless one lines up well with it.
    qreal minor = 0;
    if (horizontal(d))
        minor = outside(dest.center().y(), src.top(), src.bottom());
    else if (!reaches(src, dest))
        minor = outside(dest.center().x(), src.left(), src.right());
    return 13 * major * major + minor * minor;
}

static bool beamBeats(Direction d, const QRectF &src, const QRectF &a, const QRectF &b)
{
    if (inBeam(d, src, b) || !inBeam(d, src, a))
        return false;
    if (!whollyBeyond(d, src, b) || horizontal(d))
        return true;
    return majorDistance(d, src, a) < majorDistanceToFarEdge(d, src, b);
}

bool isBetter(Direction d, const QRectF &src, const QRectF &candidate, const QRectF &best)
{
    if (!isCandidate(src, candidate, d))
        return false;
    if (beamBeats(d, src, candidate, best))
        return true;
    if (beamBeats(d, src, best, candidate))
        return false;
    if (innerLinesUpAsWell(d, src, candidate, best))
        return true;
    if (innerLinesUpAsWell(d, src, best, candidate))
        return false;
    const qreal candidateDistance = weightedDistance(d, src, candidate);
    const qreal bestDistance = weightedDistance(d, src, best);
    if (candidateDistance != bestDistance)
        return candidateDistance < bestDistance;
    // Equally near: the one straight above or below, else the first in
    // reading order.
    return !horizontal(d) && linesUpWell(src, candidate) && !linesUpWell(src, best);
}

} // namespace FocusDirection
