#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

class FocusNavigator;
class QQuickItem;
class QQuickWindow;

// Keeps the focus of one window on an element. It remembers where the
// focused element of each layer (the page, an open dialog) stands; when
// that element is destroyed, hidden, disabled or leaves the window, or a
// closing dialog hands the focus back to nothing, it moves the focus at
// once to the nearest element left in its place:
//
// - the cell at the same index of the list, grid or repeater it stood in
//   (the one before when the list got shorter), on the element of that
//   cell nearest to where the old one stood in its cell;
// - else the nearest element inside its nearest remaining ancestor (its
//   row, its section, its page), never past the page, never into a bar at
//   the window's edge (`focusEdge`) it was not in, and to a back button
//   only when the page has nothing else;
// - after a dialog closed: the element the layer below remembers, while it
//   can take the focus.
//
// A focus that someone placed on another item on purpose stays there, but
// not on a page hidden under the one its stack shows: that page takes it.
// Whatever placed the focus, a focused toolkit control shows it (its
// visual focus, which the toolkit gives only to a focus from the keys).
class FocusKeeper : public QObject
{
    Q_OBJECT

public:
    FocusKeeper(FocusNavigator *navigator, QQuickWindow *window);

    // The last focused element outside the window's edge bars, while it
    // still exists.
    QQuickItem *lastOutsideEdges() const { return m_outsideEdges; }

    // Whether the focused element that `item`'s layer last had is gone (or
    // out of the window, let go by its list) and
    // stood in the same page as `item` (the part of the page around both):
    // the keeper gives the focus to what stands in its place, and an
    // element made meanwhile (a list rebuilt) takes no first focus.
    bool restoring(const QQuickItem *item) const;

    // The item with a `focusEdge` around `item` (or itself), else null.
    static QQuickItem *edgeOf(const QQuickItem *item);
    // Whether `item` is a page's back button.
    static bool isBackButton(const QQuickItem *item);
    // The page its stack now shows when that is not the page `item` stands
    // on (a page was pushed over it, or it is being popped), else null.
    static QQuickItem *coveringPage(const QQuickItem *item);
    // The page its stack shows when `item` stands on a page hidden under
    // it, else null.
    static QQuickItem *shownOverHidden(const QQuickItem *item);
    // Gives the focus to `page` itself unless it holds it already, so that
    // the page places its first focus as when it was opened directly.
    static void focusPage(QQuickItem *page);

private Q_SLOTS:
    void viewSettled();

private:
    struct Place
    {
        QPointer<QQuickItem> layer;
        QPointer<QQuickItem> element;
        QRectF rect;
        // From the element's parent up to the layer.
        QList<QPointer<QQuickItem>> ancestors;
        QPointer<QQuickItem> edge;
        // The list view or repeater around the element, its cell and index,
        // and the element's box within the cell.
        QPointer<QQuickItem> list;
        int index = -1;
        QRectF inCell;
    };

    void focusChanged();
    void track(QQuickItem *element);
    void scheduleCheck();
    void check();
    void restore();
    // A page shown with nothing of it focused (its main action never
    // came, or it has none) focuses its first element, its back button
    // only when it has nothing else.
    void focusFirstOfShownPage();
    bool rescue(const Place &place);
    void focusShownPage();
    bool rescueInList(const Place &place);
    static bool inListAround(const Place &place, const QQuickItem *item);
    Place *placeOf(const QQuickItem *layer);
    QQuickItem *layerAround(const QQuickItem *item) const;

    FocusNavigator *m_navigator;
    QQuickWindow *m_window;
    QList<Place> m_places;
    QPointer<QQuickItem> m_tracked;
    QPointer<QQuickItem> m_outsideEdges;
    QList<QMetaObject::Connection> m_connections;
    bool m_checkPending = false;
    bool m_waitingForView = false;
};
