#include "kit/focus/focus_navigator.h"

#include "core/nav/qml_singleton.h"

#include "kit/focus/focus_direction.h"
#include "kit/focus/focus_group.h"
#include "kit/focus/focus_keeper.h"
#include "kit/focus/focus_node.h"
#include "kit/focus/remote_keys.h"
#include "kit/focus/scroll_into_view.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Direction = FocusNavigator::Direction;

// How long paging waits for a frame that does not come (a hidden window).
constexpr int frameFallbackMs = 100;

// The element's box in scene coordinates without its own transform: a
// focused element grows, but where it stands does not change.
QRectF sceneRect(const QQuickItem *item)
{
    const QRectF local(item->position(), item->size());
    if (const QQuickItem *parent = item->parentItem())
        return parent->mapRectToScene(local);
    return local;
}

bool contains(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// The box of the innermost scroll view or focus group around `item`
// inside `root` (an area of the page: a pane, a list, a row); empty when
// the item stands in none.
QRectF areaBox(const QQuickItem *item, const QQuickItem *root)
{
    for (const QQuickItem *p = item->parentItem(); p && p != root; p = p->parentItem()) {
        if (qobject_cast<const FocusGroup *>(p) || isScrollView(p))
            return p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    }
    return {};
}

struct Element
{
    QQuickItem *item;
    QRectF rect;
    // The bar at the window's edge it stands in, if any.
    const QQuickItem *edge = nullptr;
};

// A node of the traversal tree: an element, or a group of them.
struct Unit
{
    QQuickItem *element = nullptr;
    QList<Unit> members;
    QRectF rect;
    const QQuickItem *edge = nullptr;
};

void collect(QQuickItem *item, const QQuickItem *skip, Unit &into, const QQuickItem *edge)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child == skip || !child->isVisible() || !child->isEnabled() || child->opacity() <= 0)
            continue;
        const QQuickItem *childEdge = edge;
        if (!child->property("focusEdge").toString().isEmpty())
            childEdge = child;
        if (qobject_cast<FocusGroup *>(child)) {
            Unit group;
            collect(child, skip, group, childEdge);
            if (group.members.isEmpty())
                continue;
            for (const Unit &member : std::as_const(group.members))
                group.rect = group.rect.isNull() ? member.rect : group.rect.united(member.rect);
            into.members.append(std::move(group));
            continue;
        }
        if (FocusNavigator::isFocusable(child))
            into.members.append(Unit{child, {}, sceneRect(child), childEdge});
        collect(child, skip, into, childEdge);
    }
}

// Reading order: the topmost unit and every unit level with it, the
// leftmost of those first; then again with the rest.
void sortReading(QList<Unit> &units)
{
    QList<Unit> sorted;
    sorted.reserve(units.size());
    while (!units.isEmpty()) {
        qsizetype top = 0;
        for (qsizetype i = 1; i < units.size(); ++i) {
            if (units[i].rect.top() < units[top].rect.top())
                top = i;
        }
        const QRectF band = units[top].rect;
        qsizetype pick = top;
        for (qsizetype i = 0; i < units.size(); ++i) {
            const QRectF r = units[i].rect;
            const bool level = r.top() < band.bottom() && r.bottom() > band.top();
            if (level && r.left() < units[pick].rect.left())
                pick = i;
        }
        sorted.append(units.takeAt(pick));
    }
    units = std::move(sorted);
}

void flatten(QList<Unit> units, QList<Element> &out)
{
    sortReading(units);
    for (const Unit &unit : std::as_const(units)) {
        if (unit.element)
            out.append(Element{unit.element, unit.rect, unit.edge});
        else
            flatten(unit.members, out);
    }
}

QQuickItem *overlayOf(QQuickWindow *window)
{
    const QList<QQuickItem *> children = window->contentItem()->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

// The focusable elements of a layer in reading order.
QList<Element> elementsOf(QQuickWindow *window, QQuickItem *layer)
{
    Unit root;
    collect(layer, layer == window->contentItem() ? overlayOf(window) : nullptr, root,
            FocusKeeper::edgeOf(layer));
    QList<Element> elements;
    flatten(root.members, elements);
    return elements;
}

// Whether `element` is a better target from `src` than `best` (none yet).
bool beats(Direction direction, const QRectF &src, const Element &element, const Element *best)
{
    return best ? FocusDirection::isBetter(direction, src, element.rect, best->rect)
                : FocusDirection::isCandidate(src, element.rect, direction);
}

// Left and Right from the last element of a row, with nothing level that
// way: the nearest element of an area (a scroll view or group) that stands
// beside the source's own, wholly beyond it that way and level with it (a
// column such as the queue beside a player's controls, a side panel); not
// one inside the source's area or around it, nor one in a row further
// down. A bar has no area beside it: its ends lead into the bars only.
QQuickItem *besideAlong(const QList<Element> &elements, const QQuickItem *root, const QQuickItem *source,
                        Direction direction)
{
    if (!FocusDirection::horizontal(direction) || FocusKeeper::edgeOf(source))
        return nullptr;
    const QRectF src = sceneRect(source);
    const QRectF sourceArea = areaBox(source, root);
    const QRectF span = sourceArea.isEmpty() ? src : sourceArea;
    const Element *best = nullptr;
    for (const Element &element : elements) {
        if (element.item == source || element.edge)
            continue;
        const QRectF area = areaBox(element.item, root);
        if (area.isEmpty() || !FocusDirection::inBeam(direction, span, area))
            continue;
        const bool beyond = direction == FocusNavigator::Left ? area.right() <= span.left() + 0.5
                                                              : area.left() >= span.right() - 0.5;
        if (!beyond)
            continue;
        if (beats(direction, src, element, best))
            best = &element;
    }
    return best ? best->item : nullptr;
}

// One paging run: a step, then the next frame, then the next step.
class PageRun : public QObject
{
public:
    PageRun(FocusNavigator *navigator, QQuickWindow *window, Direction direction, int steps)
        : QObject(window), m_navigator(navigator), m_window(window), m_direction(direction), m_left(steps)
    {
        m_fallback.setSingleShot(true);
        m_fallback.setInterval(frameFallbackMs);
        connect(&m_fallback, &QTimer::timeout, this, [this] { frameDone(m_serial); });
    }

    void step()
    {
        QQuickItem *focused = m_window->activeFocusItem();
        if (!focused || focused == m_window->contentItem() ||
            !m_navigator->moveIn(m_window, focused, m_direction))
            return finish();
        ++m_moves;
        if (--m_left <= 0)
            return finish();
        m_frame = connect(
            m_window, &QQuickWindow::frameSwapped, this, [this, serial = m_serial] { frameDone(serial); },
            Qt::QueuedConnection);
        m_fallback.start();
        m_window->update();
    }

private:
    // The frame or the fallback, whichever comes first, goes on; the other
    // comes to nothing (a frame's queued call still arrives after its
    // connection is gone, when a slow frame lost to the fallback).
    void frameDone(int serial)
    {
        if (serial != m_serial)
            return;
        ++m_serial;
        disconnect(m_frame);
        m_fallback.stop();
        step();
    }

    void finish()
    {
        Q_EMIT m_navigator->pageFocusFinished(m_moves);
        deleteLater();
    }

    FocusNavigator *m_navigator;
    QQuickWindow *m_window;
    Direction m_direction;
    int m_left;
    int m_moves = 0;
    int m_serial = 0; // of the step whose frame is awaited
    QTimer m_fallback;
    QMetaObject::Connection m_frame;
};

} // namespace

FocusNavigator &FocusNavigator::instance()
{
    static FocusNavigator navigator;
    return navigator;
}

FocusNavigator *FocusNavigator::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

void FocusNavigator::install(QQuickItem *root)
{
    if (!root)
        return;
    if (!m_roots.contains(root)) {
        m_roots.insert(root);
        connect(root, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) { install(window); });
        connect(root, &QObject::destroyed, this, [this, root] { m_roots.remove(root); });
    }
    install(root->window());
}

void FocusNavigator::install(QQuickWindow *window)
{
    if (!window || m_windows.contains(window))
        return;
    m_windows.insert(window);
    window->installEventFilter(this);
    window->contentItem()->installEventFilter(this);
    m_keepers.insert(window, new FocusKeeper(this, window));
    connect(window, &QObject::destroyed, this, [this, window] {
        m_windows.remove(window);
        m_keepers.remove(window);
    });
}

bool FocusNavigator::isFocusable(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->opacity() > 0 &&
           item->width() > 0 && item->height() > 0 && isShown(item);
}

bool FocusNavigator::isShown(const QQuickItem *item)
{
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->opacity() <= 0)
            return false;
        if (!p->clip())
            continue;
        // A clipping item shows nothing of what stands wholly outside it;
        // a scroll view's content beyond it along an axis it scrolls on
        // shows once scrolled there.
        const QRectF shown = p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        const bool view = isScrollView(p);
        if (!(view && scrollsAlong(p, false)) && (box.right() <= shown.left() || box.left() >= shown.right()))
            return false;
        if (!(view && scrollsAlong(p, true)) && (box.bottom() <= shown.top() || box.top() >= shown.bottom()))
            return false;
    }
    return true;
}

QQuickItem *FocusNavigator::layer(QQuickWindow *window) const
{
    if (!window)
        return nullptr;
    QQuickItem *content = window->contentItem();
    QQuickItem *overlay = overlayOf(window);
    if (!overlay)
        return content;
    // The dialog that holds the focus, also while it still fades in; else
    // the topmost one that shows and has an element to focus (a tooltip is
    // no layer).
    QList<QQuickItem *> popups;
    const QQuickItem *focused = window->activeFocusItem();
    const QList<QQuickItem *> children = overlay->childItems();
    for (QQuickItem *child : children) {
        if (!child->inherits("QQuickPopupItem") || !child->isVisible())
            continue;
        if (focused && contains(child, focused))
            return child;
        if (child->opacity() > 0)
            popups.append(child);
    }
    std::stable_sort(popups.begin(), popups.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
        if (!elementsOf(window, *it).isEmpty())
            return *it;
    }
    return content;
}

QList<QQuickItem *> FocusNavigator::elementsIn(QQuickWindow *window, QQuickItem *within) const
{
    QList<QQuickItem *> items;
    if (!window || !within)
        return items;
    for (const Element &element : elementsOf(window, within))
        items.append(element.item);
    return items;
}

QQuickItem *FocusNavigator::layerOf(QQuickItem *context) const
{
    return context ? layer(context->window()) : nullptr;
}

bool FocusNavigator::move(QQuickItem *from, Direction direction)
{
    return from && moveIn(from->window(), from, direction);
}

bool FocusNavigator::moveFocus(QQuickItem *context, Direction direction)
{
    if (!context || !context->window())
        return false;
    return moveIn(context->window(), context->window()->activeFocusItem(), direction);
}

bool FocusNavigator::moveIn(QQuickWindow *window, QQuickItem *from, Direction direction, bool retry)
{
    if (!window)
        return false;
    QQuickItem *root = layer(window);

    // The focused element: the focus item or the element around it.
    QQuickItem *source = nullptr;
    if (from && contains(root, from)) {
        for (QQuickItem *p = from; p && p != root; p = p->parentItem()) {
            if (isFocusable(p)) {
                source = p;
                break;
            }
        }
    }
    if (!source) {
        // The first element of the page, else of a bar.
        const QList<Element> elements = elementsOf(window, root);
        if (elements.isEmpty())
            return false;
        const auto page = std::find_if(elements.cbegin(), elements.cend(),
                                       [](const Element &element) { return !element.edge; });
        focus(page != elements.cend() ? page->item : elements.first().item);
        return true;
    }

    // Leaving a bar toward the page returns to where the user was.
    const QQuickItem *edge = FocusKeeper::edgeOf(source);
    if (edge && FocusDirection::edgeDirection(edge) == FocusDirection::opposite(direction)) {
        const FocusKeeper *keeper = m_keepers.value(window);
        QQuickItem *last = keeper ? keeper->lastOutsideEdges() : nullptr;
        if (last && contains(root, last) && isFocusable(last) &&
            FocusDirection::isCandidate(sceneRect(source), sceneRect(last), direction)) {
            focus(last);
            return true;
        }
    }

    const auto go = [&](QQuickItem *target) {
        focus(entryFor(root, source, target));
        return true;
    };
    // A scroll view that moves along the arrow keeps the focus while it
    // holds something that way, also what it builds or shows only once
    // moved on (the view is moved on at once and the search runs again;
    // when that finds nothing either, the view goes back): the innermost
    // such view first.
    const bool vertical = !FocusDirection::horizontal(direction);
    const QPointer<QQuickItem> stillThere(source);
    for (QQuickItem *view = source->parentItem(); view && view != root; view = view->parentItem()) {
        if (!isScrollView(view) || !scrollsAlong(view, vertical))
            continue;
        if (QQuickItem *target = findAlong(window, source, direction, Reach::Any, view))
            return go(target);
        if (!retry)
            continue;
        const OnwardScroll onward = scrollViewOnward(view, source, vertical, direction == Down || direction == Right);
        if (!onward.view)
            continue;
        if (!stillThere)
            return false;
        if (QQuickItem *target = findAlong(window, source, direction, Reach::Any, view))
            return go(target);
        undoScroll(onward);
    }
    // Sideways, an element level with this one, else the nearest one of
    // an area beside this one's (the queue beside a player's controls),
    // else the bar that way (the side menu); never one of the same area
    // that lies only diagonally that way (in the row above or below). Up
    // and Down take any element of the page that way before a bar.
    if (QQuickItem *target = findAlong(window, source, direction, Reach::Level, nullptr))
        return go(target);
    if (!vertical) {
        if (QQuickItem *target = besideAlong(elementsOf(window, root), root, source, direction))
            return go(target);
        if (QQuickItem *target = findAlong(window, source, direction, Reach::Bars, nullptr))
            return go(target);
        return false;
    }
    if (QQuickItem *target = findAlong(window, source, direction, Reach::Bars, nullptr))
        return go(target);
    // Nothing that way: the view still shows what lies beyond (the page's
    // title above its first element), the focus staying.
    for (QQuickItem *view = source->parentItem(); view && view != root; view = view->parentItem()) {
        if (isScrollView(view) && scrollsAlong(view, true) &&
            scrollTowardEnd(view, source, true, direction == Down, revealDuration))
            break;
    }
    return false;
}

QQuickItem *FocusNavigator::findAlong(QQuickWindow *window, QQuickItem *source, Direction direction, Reach reach,
                                      const QQuickItem *within) const
{
    QQuickItem *root = layer(window);
    const QList<Element> elements = elementsOf(window, root);
    const QRectF src = sceneRect(source);
    const FocusGroup *group = nullptr;
    for (QQuickItem *p = source->parentItem(); p && p != root && !group; p = p->parentItem())
        group = qobject_cast<FocusGroup *>(p);
    const QQuickItem *sourceEdge = FocusKeeper::edgeOf(source);
    // Along a bar (Up and Down in the side menu, Left and Right in the mini
    // player) the focus stays in it: it ends where the bar ends.
    const std::optional<Direction> barSide = FocusDirection::edgeDirection(sourceEdge);
    const bool alongBar = barSide && FocusDirection::horizontal(*barSide) != FocusDirection::horizontal(direction);
    const bool sideways = FocusDirection::horizontal(direction);
    const bool edges = reach == Reach::Bars;
    // From a bar only a bar at the same edge further that way (the bottom
    // bar below the mini player), or sideways from a bar across the bottom
    // the side menu it ends at: never one at another edge.
    if (edges && barSide && *barSide != direction && !(sideways && !FocusDirection::horizontal(*barSide)))
        return nullptr;
    // Up and Down from an area (a scroll view, a group) into another area
    // beside it (the settings' category list beside its pane) only to an
    // element level with the source: the source's area ends there.
    const QRectF sourceArea = areaBox(source, root);

    const Element *best = nullptr;
    for (const Element &element : elements) {
        if (element.item == source || (alongBar && !edges && element.edge != sourceEdge))
            continue;
        if (within && !contains(within, element.item))
            continue;
        // First the source's own part (the page, or the bar it is in), then
        // the other bars: only the bar the arrow points to.
        const bool ownPart = element.edge == sourceEdge || (sourceEdge && !element.edge);
        if (ownPart == edges)
            continue;
        if (edges && FocusDirection::edgeDirection(element.edge) != direction)
            continue;
        const bool level = FocusDirection::inBeam(direction, src, element.rect);
        if (reach == Reach::Level && sideways && !level)
            continue;
        if (!sideways && !level && !edges && !sourceArea.isEmpty()) {
            const QRectF area = areaBox(element.item, root);
            if (!area.isEmpty() && (area.right() <= sourceArea.left() || area.left() >= sourceArea.right()))
                continue;
        }
        // Sideways out of a group only to an element level with this one;
        // a bar the page has nothing before is entered wherever it stands.
        if (group && !edges && sideways && !contains(group, element.item) && !level)
            continue;
        if (beats(direction, src, element, best))
            best = &element;
    }
    return best ? best->item : nullptr;
}

QQuickItem *FocusNavigator::entryFor(const QQuickItem *root, const QQuickItem *source, QQuickItem *target)
{
    // The outermost area around the target that the focus enters from
    // outside and that names its entry (`focusEntry`: the side menu's
    // selected row, the shown settings category's row).
    QQuickItem *entry = target;
    for (QQuickItem *p = target; p && p != root; p = p->parentItem()) {
        if (contains(p, source))
            break;
        auto *named = p->property("focusEntry").value<QQuickItem *>();
        if (named && contains(p, named) && isFocusable(named))
            entry = named;
    }
    return entry;
}

bool FocusNavigator::next(QQuickItem *context)
{
    return context && step(context->window(), true);
}

bool FocusNavigator::previous(QQuickItem *context)
{
    return context && step(context->window(), false);
}

bool FocusNavigator::step(QQuickWindow *window, bool forward)
{
    if (!window)
        return false;
    QQuickItem *root = layer(window);
    const QList<Element> elements = elementsOf(window, root);
    if (elements.isEmpty())
        return false;
    qsizetype at = -1;
    for (QQuickItem *p = window->activeFocusItem(); p && p != root && at < 0; p = p->parentItem()) {
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (elements[i].item == p) {
                at = i;
                break;
            }
        }
    }
    const qsizetype count = elements.size();
    qsizetype target;
    if (at < 0)
        target = forward ? 0 : count - 1;
    else
        target = (at + (forward ? 1 : count - 1)) % count;
    focus(elements[target].item);
    return true;
}

void FocusNavigator::focus(QQuickItem *item)
{
    m_lastRevealed = nullptr;
    item->forceActiveFocus(Qt::TabFocusReason);
    // An element that does not bring itself into view is scrolled just
    // far enough to show it.
    if (m_lastRevealed != item)
        ensureVisible(item);
}

void FocusNavigator::pageFocus(QQuickItem *context, Direction direction)
{
    pageFocus(context ? context->window() : nullptr, direction);
}

void FocusNavigator::pageFocus(QQuickWindow *window, Direction direction)
{
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || focused == window->contentItem() || FocusDirection::horizontal(direction)) {
        Q_EMIT pageFocusFinished(0);
        return;
    }
    QQuickItem *view = focused->parentItem();
    while (view && !isScrollView(view))
        view = view->parentItem();
    if (!view || !scrollsAlong(view, true)) {
        Q_EMIT pageFocusFinished(0);
        return;
    }
    const qreal stepHeight = qMax<qreal>(48, sceneRect(focused).height() * 1.08);
    const qreal viewport = view->mapRectToScene(QRectF(0, 0, view->width(), view->height())).height();
    const int rows = int(std::floor(viewport / stepHeight));
    auto *run = new PageRun(this, window, direction, qMax(3, rows));
    run->step();
}

void FocusNavigator::reveal(QQuickItem *item, int durationMs)
{
    if (!item || !item->window())
        return;
    m_lastRevealed = item;
    bringIntoView(item, durationMs, true);
}

void FocusNavigator::scrollViewTo(QQuickItem *view, qreal contentY)
{
    if (view)
        ::scrollViewTo(view, true, contentY);
}

void FocusNavigator::finishScroll(QQuickItem *view)
{
    if (view)
        ::finishScroll(view, true);
}

void FocusNavigator::ensureVisible(QQuickItem *item)
{
    if (item && item->window())
        bringIntoView(item, revealDuration, false);
}
