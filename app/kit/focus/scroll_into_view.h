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
// Moves the innermost scroll view around `item` that can still scroll
// that way by the item's extent along the axis (`forward`: down or right;
// less when the item would leave the view), at once, from where it stands
// (a running scroll of it is not finished first), so that what lies beyond
// the item is built and shows: a view that trails quick keys makes one
// row per key. Gives the view moved, or none when every view is at its
// end.
OnwardScroll scrollOnward(QQuickItem *item, bool vertical, bool forward);
// Puts a view moved by scrollOnward back where it stood.
void undoScroll(const OnwardScroll &scroll);
