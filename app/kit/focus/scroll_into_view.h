#pragma once

class QQuickItem;

// Scrolling the views around a focused element so that it shows. A scroll
// view is any Flickable (lists, grids, flickables); each scrolls along the
// axes it can move on.

bool isScrollView(const QQuickItem *item);
// Whether a scroll view moves along the vertical (else horizontal) axis.
bool scrollsAlong(const QQuickItem *view, bool vertical);
// Scrolls every scroll view around `item`, innermost first: with `centre`
// so that the item's middle comes to the view's middle, else just far
// enough to show it; in both cases as far as the view can scroll. A view
// scrolls over `durationMs` (at once for 0); a newer scroll of the same
// view and axis replaces a running one.
void bringIntoView(QQuickItem *item, int durationMs, bool centre);
// Every vertical scroll view around `item` that stands at its start stays
// there while what stands before its content grows (a list's header
// filling in as the page's content comes), until it is moved elsewhere;
// the focused element inside still shows. A reveal that brings a view to
// its start does the same. A view that the focus never scrolled (a page
// the focus first comes to) is first brought to its start when the item
// shows whole there, as a reveal brings it.
void holdAtStart(QQuickItem *item);
// Moves a scroll view at once to `position` along one axis (contentY for
// the vertical, contentX for the horizontal), ending the running scroll of
// that view and axis first, which would otherwise carry it back.
void scrollViewTo(QQuickItem *view, bool vertical, double position);

// Ends the running scroll of `view` along one axis where it was going.
void finishScroll(QQuickItem *view, bool vertical);

// A scroll view moved on at once, and where it stood before.
struct OnwardScroll
{
    QQuickItem *view = nullptr;
    bool vertical = true;
    double from = 0;
};
// Moves the scroll view `view` around `item`, when it can still scroll
// that way, by the item's extent along the axis (`forward`: down or right;
// less when the item would leave the view), at once, from where it stands
// (a running scroll of it is not finished first), so that what lies beyond
// the item is built and shows: a view that trails quick keys makes one
// row per key. Gives the view moved, or none when it is at its end.
OnwardScroll scrollViewOnward(QQuickItem *view, QQuickItem *item, bool vertical, bool forward);
// Scrolls `view` that way as far as `item` still shows whole (what stands
// beyond the last element, such as the page's title above its first one,
// comes into view): false when it cannot scroll that way.
bool scrollTowardEnd(QQuickItem *view, QQuickItem *item, bool vertical, bool forward, int durationMs);
// Puts a view moved by scrollViewOnward back where it stood.
void undoScroll(const OnwardScroll &scroll);
