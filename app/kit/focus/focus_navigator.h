#pragma once

#include "kit/focus/focus_node.h"
#include "kit/focus/key_intake.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class FocusKeeper;
class QJSEngine;
class QKeyEvent;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The window's focus model for keyboards and remote controls (Qt Quick has
// no spatial navigation of its own). Installed once on a window, it adds the
// window's default key bindings below every element's own key handling:
//
// - Arrow keys move the focus geometrically: to the nearest focusable
//   element in that direction within the current layer (the open dialog or
//   sheet that holds the focus or a focusable element, else the page), and
//   nowhere when none lies that way. Sideways takes an element level with
//   the focused one, so a row never jumps into the row above or below at
//   its end (but see areas beside, below).
// - Tab and Shift+Tab move to the next and previous element in reading
//   order, group by group (`FocusGroup`), wrapping around within the layer.
//   They are taken before the focused element sees them.
// - The OK keys (`RemoteKeys`) and Space activate the focused element on
//   key-down. Activation clicks a toolkit button or combo box the way its
//   own Space key does, and calls `activate()` on any other element that
//   defines it (`Pickable` does).
// - A held OK key or Space activates nothing more: its repeats reach no
//   element (a held Space still types in a text field), and neither do a
//   key-down or the release of a key that went down while another element
//   had the focus (a menu or dialog that opened while it was held). A
//   repeat is a repeat whether or not the platform marked it (KeyIntake).
// - The arrow keys are taken away from list and grid views around the
//   focused element, whose own key navigation would steal them.
// - A key that reaches the window while nothing inside the installed root
//   has the focus (the focused element went away) goes to that root, so
//   its keys (the back keys above all) work whether or not anything has
//   the focus.
// - Bars at the window's edge (an item with `focusEdge`: "bottom" for the
//   mini player and the bottom bar, "left" for the side menu) are entered
//   only with the arrow toward them, and only when the page has nothing
//   that way (after scrolling on; sideways: nothing level with the focused
//   element); leaving a bar toward the page returns to the page's last
//   focused element when it lies that way. No arrow leads from a bar into
//   a bar at another edge, but for Left and Right at the end of a bar
//   across the bottom, which lead into the side menu that way.
// - Left and Right from the last element of a row with nothing level that
//   way go on to the nearest element of an area beside the focused
//   element's own (a column such as the queue beside a player, a side
//   panel), never to another row of the same page area, list or grid.
// - Up and Down into an area beside the focused element's own (a list
//   beside a pane) only to an element that lines up with it.
// - A scroll view that moves along the arrow keeps the focus while it holds
//   an element that way, built or not yet.
// - An item that names a `focusEntry` (an element inside it) is entered
//   from outside at that element: the side menu at its selected row.
// - When the focused element is destroyed, hidden or disabled, the focus
//   moves at once to the nearest element left in its place (FocusKeeper).
//
// An element counts as focusable when it takes the focus from Tab
// (`activeFocusOnTab`), is visible, enabled, not fully transparent and has a
// size. One instance serves every window (a QML singleton).
//
// A stand-in holds the focus only until a page places its initial focus:
// the shell puts the focus on its selected menu row when it arrives, so the
// keys work at once, and the page that shows takes it from there when its
// content comes (mayPlaceFocus). The stand-in is a focus node, so a row
// that is made again (the menu grows as the libraries come) stays it; it
// ends with the user's first key or pointer press.
class FocusNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(FocusNode *standIn READ standIn WRITE setStandIn NOTIFY standInChanged)

public:
    enum Direction { Up, Down, Left, Right };
    Q_ENUM(Direction)

    static constexpr int revealDuration = 200;

    static FocusNavigator &instance();
    static FocusNavigator *create(QQmlEngine *, QJSEngine *);

    // Installs the key bindings on the window that `root` stands in, now
    // and whenever it moves to another window.
    Q_INVOKABLE void install(QQuickItem *root);
    void install(QQuickWindow *window);

    // Moves the focus from `from` one step in `direction`; false when no
    // element lies that way. When `from` is not a focused element of the
    // current layer, the layer's first element takes the focus.
    Q_INVOKABLE bool move(QQuickItem *from, FocusNavigator::Direction direction);
    // The same from the focused element of `context`'s window.
    Q_INVOKABLE bool moveFocus(QQuickItem *context, FocusNavigator::Direction direction);
    // Tab and Shift+Tab order.
    Q_INVOKABLE bool next(QQuickItem *context);
    Q_INVOKABLE bool previous(QQuickItem *context);

    // Moves the focus by about one visible page up or down in the vertical
    // scroll view around the focused element of `context`'s window, one
    // step per frame; nothing when the focus is not in a vertical scroll
    // view. Emits pageFocusFinished with the number of steps made.
    Q_INVOKABLE void pageFocus(QQuickItem *context, FocusNavigator::Direction direction);

    // Scrolls every scroll view around `item` so that its middle comes to
    // the middle of each view, as far as the views can scroll, over
    // `durationMs`.
    Q_INVOKABLE void reveal(QQuickItem *item, int durationMs = revealDuration);
    // Moves the vertical scroll view `view` at once to `contentY`, ending
    // a reveal of it that is still under way.
    Q_INVOKABLE void scrollViewTo(QQuickItem *view, qreal contentY);

    // Ends a running scroll of the vertical scroll view `view` where it
    // was going: a move made while the last one still scrolls starts from
    // there, and the view never falls behind quick keys.
    Q_INVOKABLE void finishScroll(QQuickItem *view);

    // Where a tool tip of `size` shown for `item` stands, relative to
    // `item`: right beside its ring, above it, else below, right or left of
    // it (then above or below, aligned with either side), the first place
    // that covers no other element of the layer and stays in the window (at
    // `margin` from its edges), else the one that covers the least, the
    // free part of a row or card around the element before a neighbour.
    Q_INVOKABLE QPointF tipPosition(QQuickItem *item, qreal width, qreal height, qreal margin = 0) const;
    // How far a focus ring may reach outside its element.
    static constexpr qreal ringRoom = 4;

    // Where the windows' keys come in.
    KeyIntake &intake() { return m_intake; }

    // Activates `item` as an OK key does; false when it cannot be activated.
    Q_INVOKABLE bool activate(QQuickItem *item);

    // The current layer of `context`'s window: an open dialog's or sheet's
    // item, else the window's content item.
    Q_INVOKABLE QQuickItem *layerOf(QQuickItem *context) const;

    FocusNode *standIn() const { return m_standIn; }
    // Makes `node` the stand-in (its element holds the focus, now or once
    // its request lands); null ends the stand-in. The stand-in that ends
    // drops a request still pending.
    void setStandIn(FocusNode *node);
    // Whether `page` may place its initial focus now: nothing in the window
    // has the focus (or only a scope around the page), the focus is already
    // inside `page`, or only the stand-in holds it (also while `page` is in
    // no window yet).
    Q_INVOKABLE bool mayPlaceFocus(QQuickItem *page) const;

    // Whether `item`, made just now, may take the first focus it asks for
    // (`autofocus`): not while the element that had the focus in its page
    // went away and the keeper gives the focus to what stands in its place
    // (a list rebuilt as the page loaded again, also under a dialog).
    Q_INVOKABLE bool mayAutofocus(QQuickItem *item) const;
    // Whether the window's focus stands on another element of `item`'s
    // page (the part of the page around both, up to the page itself).
    bool pageHoldsFocus(const QQuickItem *item) const;

    // Gives `item` the focus back when a dialog closes, while it still
    // shows: not when the focus now stands in another open dialog (the
    // next step of a flow that opened as this one answered).
    Q_INVOKABLE void giveFocusBack(QQuickItem *item);

    // C++ forms. moveIn, finding nothing that way, moves the scroll view
    // around the focused element on and looks again (`retry`).
    bool moveIn(QQuickWindow *window, QQuickItem *from, Direction direction, bool retry = true);
    bool step(QQuickWindow *window, bool forward);
    void pageFocus(QQuickWindow *window, Direction direction);
    QQuickItem *layer(QQuickWindow *window) const;
    static bool isFocusable(const QQuickItem *item);
    // Whether `item` shows: no ancestor is fully transparent, and no
    // clipping ancestor cuts it away (a scroll view only across the axes
    // it scrolls on).
    static bool isShown(const QQuickItem *item);
    // The focusable elements inside `within`, in reading order.
    QList<QQuickItem *> elementsIn(QQuickWindow *window, QQuickItem *within) const;

Q_SIGNALS:
    void pageFocusFinished(int moves);
    void standInChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FocusKeeper;
    FocusNavigator() = default;
    // Which elements an arrow may reach: those of the source's own part
    // level with it (sideways; Up and Down any), any of its own part, or
    // those of the bar the arrow points to.
    enum class Reach { Level, Any, Bars };
    QQuickItem *findAlong(QQuickWindow *window, QQuickItem *source, Direction direction, Reach reach,
                          const QQuickItem *within) const;
    static QQuickItem *entryFor(const QQuickItem *root, const QQuickItem *source, QQuickItem *target);
    bool beforeDelivery(QQuickWindow *window, QKeyEvent *event);
    bool unhandled(QQuickWindow *window, QKeyEvent *event);
    bool toRoot(QQuickWindow *window, QKeyEvent *event);
    bool heldKey(QQuickWindow *window, QKeyEvent *event);
    void focus(QQuickItem *item);
    void ensureVisible(QQuickItem *item);

    QSet<QQuickWindow *> m_windows;
    QSet<QQuickItem *> m_roots;
    QHash<QQuickWindow *, FocusKeeper *> m_keepers;
    QPointer<QQuickItem> m_lastRevealed;
    QPointer<FocusNode> m_standIn;
    // The activation keys that are down: the window and the element that
    // had the focus when each went down.
    struct HeldKey
    {
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> pressedOn;
    };
    QHash<int, HeldKey> m_held;
    KeyIntake m_intake;
};
