#include "kit/focus/focus_keeper.h"

#include "core/nav/navigator.h"
#include "kit/focus/focus_navigator.h"
#include "kit/focus/scroll_into_view.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace keeper {

bool isListView(const QQuickItem *item)
{
    return item && item->inherits("QQuickItemView");
}

bool isRepeater(const QQuickItem *item)
{
    return item && item->inherits("QQuickRepeater");
}

// A page of the navigator's stack stands directly in a StackView.
bool isPage(const QQuickItem *item)
{
    return item && item->parentItem() && item->parentItem()->inherits("QQuickStackView");
}

// The focusable element around `item` (or itself) that shows in a window
// (a cell that a list let go keeps the focus for a while, out of it).
QQuickItem *elementAround(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->window() && FocusNavigator::isFocusable(p))
            return p;
    }
    return nullptr;
}

qreal centreDistance(const QRectF &a, const QRectF &b)
{
    const QPointF d = a.center() - b.center();
    return d.x() * d.x() + d.y() * d.y();
}

QQuickItem *listCell(QQuickItem *list, int index)
{
    QQuickItem *cell = nullptr;
    const char *method = isListView(list) ? "itemAtIndex" : "itemAt";
    QMetaObject::invokeMethod(list, method, Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, index));
    return cell;
}

// The index of `cell` in `list`, or -1.
int cellIndex(QQuickItem *list, QQuickItem *cell)
{
    if (isListView(list)) {
        const QRectF box(cell->position(), cell->size());
        int index = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index),
                                  Q_ARG(qreal, box.center().x()), Q_ARG(qreal, box.center().y()));
        return index;
    }
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        if (listCell(list, i) == cell)
            return i;
    }
    return -1;
}

// An item that takes no keys itself and is no element: a plain item or
// focus scope without key handlers of its own, such as a frame's body or
// a list's current cell, that the focus came to on its way down (a list
// gives its current cell the focus as it makes it) and stopped at.
bool takesNoKeys(const QQuickItem *item)
{
    if (FocusNavigator::isFocusable(item))
        return false;
    const QMetaObject *type = item->metaObject();
    while (type && QByteArray(type->className()).contains("_QML"))
        type = type->superClass();
    if (!type || (type != &QQuickItem::staticMetaObject && qstrcmp(type->className(), "QQuickFocusScope") != 0))
        return false;
    const QObjectList children = item->children();
    return std::none_of(children.cbegin(), children.cend(),
                        [](const QObject *child) { return child->inherits("QQuickKeysAttached"); });
}

} // namespace keeper

using namespace keeper;

FocusKeeper::FocusKeeper(FocusNavigator *navigator, QQuickWindow *window)
    : QObject(window), m_navigator(navigator), m_window(window)
{
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusChanged);
    focusChanged();
}

QQuickItem *FocusKeeper::edgeOf(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (!p->property("focusEdge").toString().isEmpty())
            return const_cast<QQuickItem *>(p);
    }
    return nullptr;
}

bool FocusKeeper::isBackButton(const QQuickItem *item)
{
    return item->property("backButton").toBool() ||
           item->property("iconName").toString() == QLatin1String("arrow_back");
}

QQuickItem *FocusKeeper::coveringPage(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (!isPage(p))
            continue;
        auto *current = p->parentItem()->property("currentItem").value<QQuickItem *>();
        return current && current != p ? current : nullptr;
    }
    return nullptr;
}

QQuickItem *FocusKeeper::shownOverHidden(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (isPage(p))
            return p->isVisible() ? nullptr : coveringPage(p);
    }
    return nullptr;
}

void FocusKeeper::focusPage(QQuickItem *page)
{
    const QQuickItem *focused = page->window() ? page->window()->activeFocusItem() : nullptr;
    if (focused && (focused == page || page->isAncestorOf(focused)))
        return;
    page->forceActiveFocus(Qt::OtherFocusReason);
}

QQuickItem *FocusKeeper::layerAround(const QQuickItem *item) const
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickPopupItem"))
            return const_cast<QQuickItem *>(p);
    }
    return m_window->contentItem();
}

bool FocusKeeper::restoring(const QQuickItem *item) const
{
    const QQuickItem *layer = layerAround(item);
    for (const Place &place : m_places) {
        // Destroyed, or let go by its list (out of the window until it is).
        if (place.layer != layer || (place.element && place.element->window() == m_window))
            continue;
        // Up to its page (one of the stack, or one a loader shows), not
        // to the window's root view, which every page stands in.
        for (const QQuickItem *p = item->parentItem(); p && p != layer; p = p->parentItem()) {
            if (m_navigator->m_roots.contains(const_cast<QQuickItem *>(p)))
                break;
            for (const QPointer<QQuickItem> &ancestor : place.ancestors) {
                if (ancestor.data() == p)
                    return true;
            }
            if (isPage(p) || (p->parentItem() && p->parentItem()->inherits("QQuickLoader")))
                break;
        }
    }
    return false;
}

FocusKeeper::Place *FocusKeeper::placeOf(const QQuickItem *layer)
{
    m_places.removeIf([](const Place &place) { return place.layer.isNull(); });
    for (Place &place : m_places) {
        if (place.layer == layer)
            return &place;
    }
    return nullptr;
}

void FocusKeeper::focusChanged()
{
    // A toolkit control draws its focus only for a focus that came from
    // the keys (its visual focus), and one that a press of its neighbour
    // or a page handed on would show none: whatever placed the focus, the
    // focused control shows it.
    QQuickItem *focused = m_window->activeFocusItem();
    if (focused && focused->metaObject()->indexOfProperty("visualFocus") >= 0 &&
        !focused->property("visualFocus").toBool())
        focused->setProperty("focusReason", int(Qt::TabFocusReason));
    QQuickItem *element = elementAround(focused);
    if (element)
        track(element);
    else
        scheduleCheck();
}

void FocusKeeper::track(QQuickItem *element)
{
    if (element == m_tracked)
        return;
    // A page that shows its top as the focus comes keeps showing it while
    // its content fills in before the focused element.
    holdAtStart(element);
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_tracked = element;
    const auto lost = [this] { scheduleCheck(); };
    m_connections = {
        connect(element, &QObject::destroyed, this, lost),
        connect(element, &QQuickItem::visibleChanged, this, lost),
        connect(element, &QQuickItem::enabledChanged, this, lost),
        connect(element, &QQuickItem::opacityChanged, this, lost),
        connect(element, &QQuickItem::windowChanged, this, lost),
    };

    Place place;
    place.layer = layerAround(element);
    place.element = element;
    place.rect = element->mapRectToScene(QRectF(0, 0, element->width(), element->height()));
    place.edge = edgeOf(element);
    for (QQuickItem *p = element->parentItem(); p && p != place.layer; p = p->parentItem())
        place.ancestors.append(p);
    // The nearest list around it, with the element's cell.
    for (QQuickItem *cell = element; cell && cell != place.layer && !place.list; cell = cell->parentItem()) {
        QQuickItem *parent = cell->parentItem();
        if (!parent)
            break;
        QQuickItem *list = nullptr;
        if (isListView(parent->parentItem()) && parent == parent->parentItem()->property("contentItem").value<QQuickItem *>())
            list = parent->parentItem();
        else {
            const QList<QQuickItem *> siblings = parent->childItems();
            for (QQuickItem *sibling : siblings) {
                if (isRepeater(sibling) && cellIndex(sibling, cell) >= 0) {
                    list = sibling;
                    break;
                }
            }
        }
        if (!list)
            continue;
        const int index = cellIndex(list, cell);
        if (index < 0)
            break; // a header or footer
        place.list = list;
        place.index = index;
        place.inCell = element->mapRectToItem(cell, QRectF(0, 0, element->width(), element->height()));
    }
    if (!place.edge)
        m_outsideEdges = element;
    if (Place *old = placeOf(place.layer))
        *old = place;
    else
        m_places.append(place);
}

void FocusKeeper::scheduleCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    // After the change that took the element away is done: a list that
    // is rebuilt has its new cells then.
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        check();
    });
}

void FocusKeeper::check()
{
    restore();
    focusFirstOfShownPage();
}

void FocusKeeper::focusFirstOfShownPage()
{
    QQuickItem *focused = m_window->activeFocusItem();
    if (elementAround(focused) || m_navigator->layer(m_window) != m_window->contentItem())
        return;
    const Navigator *navigator = Navigator::instance();
    QQuickItem *view = navigator ? navigator->view() : nullptr;
    // The shell's own page has its stand-in (the selected menu row) for
    // that; a page pushed over it has none.
    auto *page = view && view->window() == m_window && navigator->depth() > 1
                     ? view->property("currentItem").value<QQuickItem *>() : nullptr;
    if (!page)
        return;
    // Only a focus on the page itself, around it, nowhere, or on an item
    // of the page that takes no keys (a frame's body, a list's current
    // cell that took it from the control the page focused while it was
    // still coming in): one that an item inside the page holds on purpose
    // (it takes the keys itself) stays there.
    if (focused && focused != m_window->contentItem() && focused != page && !focused->isAncestorOf(page) &&
        !takesNoKeys(focused))
        return;
    // The first element in reading order, the back button only when
    // there is nothing else.
    const auto firstIn = [this](QQuickItem *within) -> QQuickItem * {
        QQuickItem *back = nullptr;
        for (QQuickItem *element : m_navigator->elementsIn(m_window, within)) {
            if (edgeOf(element))
                continue;
            if (!isBackButton(element))
                return element;
            back = back ? back : element;
        }
        return back;
    };
    // Where the focus stopped inside the page (a list's cell) it goes on
    // to an element there, as it was meant to; else to the page's first.
    QQuickItem *first = focused && page->isAncestorOf(focused) ? firstIn(focused) : nullptr;
    if (!first)
        first = firstIn(page);
    if (first) {
        m_navigator->focus(first);
        return;
    }
    // The page is still coming in (its elements show as its transition
    // ends): look again then.
    if (view->property("busy").toBool() && !m_waitingForView) {
        m_waitingForView = true;
        connect(view, SIGNAL(busyChanged()), this, SLOT(viewSettled()), Qt::SingleShotConnection);
    }
}

void FocusKeeper::viewSettled()
{
    m_waitingForView = false;
    scheduleCheck();
}

void FocusKeeper::restore()
{
    QQuickItem *focused = m_window->activeFocusItem();
    // A page hidden under the one its stack shows may still place a focus
    // of its own (a row it rebuilt as an answer came): Qt gives it, hidden
    // as it is, and the keys would go nowhere the user sees. The shown page
    // keeps the focus.
    if (QQuickItem *shown = shownOverHidden(focused)) {
        focusPage(shown);
        return;
    }
    if (QQuickItem *element = elementAround(focused)) {
        track(element);
        return;
    }
    QQuickItem *layer = m_navigator->layer(m_window);
    Place *found = placeOf(layer);
    if (!found)
        return;
    const Place place = *found;
    // A focus placed on purpose on an item of its own (one that takes the
    // keys itself) stays there. Lost is a focus that stays on the element
    // itself (hidden), that Qt gave to a focus scope around it (destroyed,
    // disabled), that a list view around it gave to its current cell, or
    // that went to the layer or nowhere.
    const bool lost = !focused || focused == m_window->contentItem() || focused->inherits("QQuickPopupItem") ||
                      focused == place.element ||
                      (place.ancestors.contains(focused) && (focused->flags() & QQuickItem::ItemIsFocusScope)) ||
                      inListAround(place, focused);
    if (!lost)
        return;
    // A page pushed over the element's page meanwhile (from a dialog that
    // closed since) is where the focus belongs now.
    if (QQuickItem *page = coveringPage(place.element ? place.element.data() : place.ancestors.value(0).data())) {
        focusPage(page);
        return;
    }
    if (place.element && place.element->window() == m_window && FocusNavigator::isFocusable(place.element)) {
        m_navigator->focus(place.element);
        return;
    }
    // Nothing is left of the element's page (it was replaced): the page
    // the stack shows now places its own focus.
    if (!rescue(place) && place.layer == m_window->contentItem())
        focusShownPage();
}

void FocusKeeper::focusShownPage()
{
    const Navigator *navigator = Navigator::instance();
    QQuickItem *view = navigator ? navigator->view() : nullptr;
    if (!view || view->window() != m_window)
        return;
    if (auto *page = view->property("currentItem").value<QQuickItem *>())
        focusPage(page);
}

bool FocusKeeper::inListAround(const Place &place, const QQuickItem *item)
{
    for (const QPointer<QQuickItem> &ancestor : place.ancestors) {
        if (!isListView(ancestor))
            continue;
        for (const QQuickItem *p = item; p; p = p->parentItem()) {
            if (p == ancestor)
                return true;
        }
    }
    return false;
}

bool FocusKeeper::rescueInList(const Place &place)
{
    QQuickItem *list = place.list;
    if (!list || !list->isVisible() || place.index < 0)
        return false;
    if (isListView(list))
        QMetaObject::invokeMethod(list, "forceLayout");
    const int count = list->property("count").toInt();
    if (count <= 0)
        return false;
    // The same index, else the nearest one the list has made (a cell that
    // scrolled out of a list view is let go: the view stays where it was
    // scrolled to).
    const int start = qMin(place.index, count - 1);
    for (int step = 0; step < count; ++step) {
        for (int index : {start - step, start + step}) {
            if (index < 0 || index >= count || (step == 0 && index != start))
                continue;
            QQuickItem *cell = listCell(list, index);
            if (!cell || !cell->isVisible())
                continue;
            QQuickItem *best = nullptr;
            qreal bestDistance = std::numeric_limits<qreal>::max();
            for (QQuickItem *element : m_navigator->elementsIn(m_window, cell)) {
                const QRectF r = element->mapRectToItem(cell, QRectF(0, 0, element->width(), element->height()));
                const qreal d = centreDistance(r, place.inCell);
                if (d < bestDistance) {
                    best = element;
                    bestDistance = d;
                }
            }
            if (FocusNavigator::isFocusable(cell) &&
                (!best || centreDistance(QRectF(QPointF(), cell->size()), place.inCell) <= bestDistance))
                best = cell;
            if (best) {
                m_navigator->focus(best);
                return true;
            }
        }
    }
    return false;
}

bool FocusKeeper::rescue(const Place &place)
{
    if (rescueInList(place))
        return true;
    // The nearest remaining ancestor that holds an element, up to the page.
    QQuickItem *backButton = nullptr;
    for (const QPointer<QQuickItem> &ancestor : place.ancestors) {
        if (!ancestor || ancestor->window() != m_window)
            continue;
        // Not past the window's root view: what stands there belongs to
        // no part of the element's page.
        if (m_navigator->m_roots.contains(ancestor.data()))
            break;
        if (ancestor->isVisible()) {
            QQuickItem *best = nullptr;
            qreal bestDistance = std::numeric_limits<qreal>::max();
            for (QQuickItem *element : m_navigator->elementsIn(m_window, ancestor)) {
                const QQuickItem *edge = edgeOf(element);
                if (edge && edge != place.edge)
                    continue;
                if (isBackButton(element)) {
                    backButton = backButton ? backButton : element;
                    continue;
                }
                const QRectF r = element->mapRectToScene(QRectF(0, 0, element->width(), element->height()));
                const qreal d = centreDistance(r, place.rect);
                if (d < bestDistance) {
                    best = element;
                    bestDistance = d;
                }
            }
            if (best) {
                m_navigator->focus(best);
                return true;
            }
        }
        if (isPage(ancestor))
            break;
    }
    // A page with nothing but its back button.
    if (backButton) {
        m_navigator->focus(backButton);
        return true;
    }
    return false;
}
