#pragma once

#include "kit/focus/focus_navigator.h"

#include <QRectF>
#include <optional>

class QQuickItem;

// Which element an arrow goes to, by geometry alone. A candidate must lie
// beyond the focused element in the direction; one that overlaps the
// focused element's beam (its extent across the direction) beats one that
// does not unless that one lies wholly before it; otherwise the distance
// along the direction weighs 13 times more than the offset across it (from
// the candidate's middle to the focused element's extent; Up and Down
// count every candidate that shares some width with the focused element as
// straight that way). Of candidates equally near, one straight above or
// below (middles close) wins, else the first in reading order.
namespace FocusDirection {

using Direction = FocusNavigator::Direction;

// Whether `dest` lies beyond `src` in the direction.
bool isCandidate(const QRectF &src, const QRectF &dest, Direction d);
// Whether `candidate` is a better target from `src` than `best`.
bool isBetter(Direction d, const QRectF &src, const QRectF &candidate, const QRectF &best);
// Whether `r` overlaps the extent of `src` across the direction.
bool inBeam(Direction d, const QRectF &src, const QRectF &r);
// The arrow that points toward a bar at the window's edge (its focusEdge).
std::optional<Direction> edgeDirection(const QQuickItem *edge);
Direction opposite(Direction d);
bool horizontal(Direction d);

} // namespace FocusDirection
