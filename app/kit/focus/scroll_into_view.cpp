#include "kit/focus/scroll_into_view.h"

#include <QEasingCurve>
#include <QObject>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace {

struct AxisNames
{
    const char *content;
    const char *origin;
    const char *size;
    const char *marginBefore;
    const char *marginAfter;
};

constexpr AxisNames xAxis{"contentX", "originX", "contentWidth", "leftMargin", "rightMargin"};
constexpr AxisNames yAxis{"contentY", "originY", "contentHeight", "topMargin", "bottomMargin"};

QEasingCurve revealCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QString scrollName(const char *property)
{
    return QStringLiteral("focusScroll_") + QLatin1String(property);
}

// The view's running scroll along `property`, or null.
QPropertyAnimation *runningScroll(QQuickItem *view, const char *property)
{
    return view->findChild<QPropertyAnimation *>(scrollName(property), Qt::FindDirectChildrenOnly);
}

// Where the view can scroll along the axis: [minimum, maximum].
std::pair<qreal, qreal> scrollRange(const QQuickItem *view, const AxisNames &axis, qreal viewport)
{
    const qreal origin = view->property(axis.origin).toReal();
    const qreal minimum = origin - view->property(axis.marginBefore).toReal();
    const qreal maximum = qMax(minimum, origin + view->property(axis.size).toReal() +
                                            view->property(axis.marginAfter).toReal() - viewport);
    return {minimum, maximum};
}

// How far a view must scroll along an axis to show the span [start, end]
// of its viewport's coordinates whole (its start when it is longer).
qreal shownDelta(qreal start, qreal end, qreal viewport)
{
    if (start < 0)
        return start;
    if (end > viewport)
        return qMin(end - viewport, start);
    return 0;
}

// Stops the view's running scroll along `property` where it stands.
void stopScroll(QQuickItem *view, const char *property)
{
    if (auto *running = runningScroll(view, property)) {
        running->setObjectName(QString());
        running->stop();
    }
}

// A view that the focus has not scrolled yet stands where the page's
// layout left it: a list whose header filled in after it was made shows
// its first rows, not its top.
constexpr char scrolledMark[] = "focusScrolled";

bool unscrolled(const QQuickItem *view)
{
    return !view->property(scrolledMark).toBool();
}

void scrollTo(QQuickItem *view, const char *property, qreal target, int durationMs)
{
    view->setProperty(scrolledMark, true);
    // One running scroll per view and axis: the newest wins.
    const QString name = scrollName(property);
    stopScroll(view, property);
    if (durationMs <= 0) {
        view->setProperty(property, target);
        return;
    }
    auto *animation = new QPropertyAnimation(view, property, view);
    animation->setObjectName(name);
    animation->setDuration(durationMs);
    animation->setEasingCurve(revealCurve());
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Keeps a vertical view that the focus left at its start there while
// what stands before its first row grows (a list's header filling in as
// the page's content comes): the page keeps showing its top. It lets go
// once the focus scrolls the view elsewhere or the user moves it.
class StartKeeper : public QObject
{
    Q_OBJECT

public:
    explicit StartKeeper(QQuickItem *view) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("focusStartKeeper"));
        connect(view, SIGNAL(originYChanged()), this, SLOT(originMoved()));
        connect(view, SIGNAL(movementStarted()), this, SLOT(release()));
    }

    static StartKeeper *of(QQuickItem *view, bool make)
    {
        auto *keeper = view->findChild<StartKeeper *>(QStringLiteral("focusStartKeeper"), Qt::FindDirectChildrenOnly);
        if (!keeper && make)
            keeper = new StartKeeper(view);
        return keeper;
    }

    void keepAt() { m_keeping = true; }

public Q_SLOTS:
    void release() { m_keeping = false; }

private Q_SLOTS:
    void originMoved()
    {
        if (!m_keeping)
            return;
        const qreal start = scrollRange(m_view, yAxis, m_view->height()).first;
        scrollTo(m_view, yAxis.content, start, 0);
        // The focused element inside still shows whole.
        QQuickItem *focused = m_view->window() ? m_view->window()->activeFocusItem() : nullptr;
        if (focused && m_view->isAncestorOf(focused))
            bringIntoView(focused, 0, false);
    }

private:
    QQuickItem *m_view;
    bool m_keeping = false;
};

// The top of the row or section around `item` inside `view` whose heading
// shows with it (an item that says `focusHeading`), in the view's
// coordinates; the item's own top when none.
qreal headingTop(const QQuickItem *item, QQuickItem *view, qreal itemTop)
{
    for (const QQuickItem *p = item->parentItem(); p && p != view; p = p->parentItem()) {
        if (p->property("focusHeading").toBool())
            return qMin(itemTop, p->mapRectToItem(view, QRectF(0, 0, p->width(), p->height())).top());
    }
    return itemTop;
}

} // namespace

bool isScrollView(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable");
}

bool scrollsAlong(const QQuickItem *view, bool vertical)
{
    if (view->inherits("QQuickListView"))
        return view->property("orientation").toInt() == (vertical ? Qt::Vertical : Qt::Horizontal);
    if (view->inherits("QQuickGridView")) // flow: 0 left to right (scrolls down), 1 top to bottom
        return view->property("flow").toInt() == (vertical ? 0 : 1);
    switch (view->property("flickableDirection").toInt()) {
    case 1: return !vertical;       // HorizontalFlick
    case 2: return vertical;        // VerticalFlick
    case 3: return true;            // HorizontalAndVerticalFlick
    default:                        // automatic: where the content differs from the view
        return vertical ? view->property("contentHeight").toReal() != view->height()
                        : view->property("contentWidth").toReal() != view->width();
    }
}

void bringIntoView(QQuickItem *item, int durationMs, bool centre)
{
    QPointF sceneShift; // how far the item moves on screen through the inner views' scrolls still to come
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!isScrollView(view))
            continue;
        const QPointF localShift = view->mapFromScene(sceneShift) - view->mapFromScene(QPointF(0, 0));
        const QRectF box = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()))
                               .translated(localShift);
        QPointF applied;
        for (const bool vertical : {false, true}) {
            if (!scrollsAlong(view, vertical))
                continue;
            const AxisNames &axis = vertical ? yAxis : xAxis;
            const qreal viewport = vertical ? view->height() : view->width();
            // A view not laid out yet has nothing to measure against: a
            // scroll worked out now would leave it stuck part-way.
            if (viewport <= 0)
                continue;
            const qreal current = view->property(axis.content).toReal();
            const auto [minimum, maximum] = scrollRange(view, axis, viewport);
            qreal start = vertical ? box.top() : box.left();
            const qreal end = vertical ? box.bottom() : box.right();
            // Down the page the heading of the item's row or section comes
            // with it, when both fit.
            if (vertical) {
                const qreal head = headingTop(item, view, start - localShift.y()) + localShift.y();
                if (end - head <= viewport)
                    start = head;
            }
            const qreal delta = centre ? (start + end) / 2 - viewport / 2 : shownDelta(start, end, viewport);
            qreal target = std::clamp(current + delta, minimum, maximum);
            if (vertical && centre)
                target = std::clamp(qMin(qMax(target, current + end - viewport), current + start), minimum, maximum);
            // A view at its start (a page that opened showing its title)
            // stays there while the item shows whole there.
            if (vertical && centre && std::abs(current - minimum) < 0.5 && end <= viewport)
                target = minimum;
            // A page the focus first comes to opens at its top when the item
            // shows whole there.
            if (vertical && unscrolled(view) && current + end - minimum <= viewport)
                target = minimum;
            if (vertical) {
                if (std::abs(target - minimum) < 0.5)
                    StartKeeper::of(view, true)->keepAt();
                else if (StartKeeper *keeper = StartKeeper::of(view, false))
                    keeper->release();
            }
            // Keys quicker than the scroll: a scroll still under way trails
            // the focus. The view comes at once just far enough to show
            // the item whole (a row at a time: a view that makes its cells
            // as they show makes no more per key), and scrolls on from
            // there.
            qreal from = current;
            if (durationMs > 0 && runningScroll(view, axis.content)) {
                const qreal shown = std::clamp(current + shownDelta(start, end, viewport), minimum, maximum);
                if (std::abs(shown - current) >= 0.5) {
                    scrollTo(view, axis.content, shown, 0);
                    from = shown;
                }
            }
            if (std::abs(target - from) < 0.5) {
                // There already: a scroll still under way toward an element
                // focused before would carry the view away from this one.
                // One caught in its last fraction of a pixel ends on the
                // target itself, not short of it (a row just off its start).
                if (runningScroll(view, axis.content))
                    scrollTo(view, axis.content, target, 0);
                continue;
            }
            scrollTo(view, axis.content, target, durationMs);
            (vertical ? applied.ry() : applied.rx()) = target - from;
        }
        sceneShift += view->mapToScene(-applied) - view->mapToScene(QPointF(0, 0));
    }
}

void holdAtStart(QQuickItem *item)
{
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!isScrollView(view) || !scrollsAlong(view, true) || view->height() <= 0)
            continue;
        const qreal start = scrollRange(view, yAxis, view->height()).first;
        const qreal current = view->property(yAxis.content).toReal();
        if (unscrolled(view) && std::abs(current - start) >= 0.5) {
            const qreal bottom = current + item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height())).bottom();
            if (bottom - start > view->height())
                continue;
            scrollTo(view, yAxis.content, start, 0);
        }
        if (std::abs(view->property(yAxis.content).toReal() - start) < 0.5 && !runningScroll(view, yAxis.content))
            StartKeeper::of(view, true)->keepAt();
    }
}

void scrollViewTo(QQuickItem *view, bool vertical, double position)
{
    scrollTo(view, vertical ? yAxis.content : xAxis.content, position, 0);
}

void finishScroll(QQuickItem *view, bool vertical)
{
    const char *property = vertical ? yAxis.content : xAxis.content;
    if (const QPropertyAnimation *running = runningScroll(view, property)) {
        const QVariant end = running->endValue();
        stopScroll(view, property);
        view->setProperty(property, end);
    }
}

OnwardScroll scrollViewOnward(QQuickItem *view, QQuickItem *item, bool vertical, bool forward)
{
    const AxisNames &axis = vertical ? yAxis : xAxis;
    const qreal viewport = vertical ? view->height() : view->width();
    if (viewport <= 0)
        return {};
    // By the item's extent, but never so far that the item leaves the
    // view (a view that builds cells as they show would destroy it).
    const QRectF box = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    // An item that a scroll still under way has not brought in yet is
    // first brought in.
    const qreal start = vertical ? box.top() : box.left();
    const qreal end = vertical ? box.bottom() : box.right();
    const qreal extent = end - start;
    const qreal outside = forward ? qMax<qreal>(0, end - viewport) : qMax<qreal>(0, -start);
    const qreal room = forward ? end - 1 : viewport - start - 1;
    const qreal step = qMin(extent + outside, room);
    if (step <= 0)
        return {};
    const qreal current = view->property(axis.content).toReal();
    const auto [minimum, maximum] = scrollRange(view, axis, viewport);
    const qreal target = std::clamp(current + (forward ? step : -step), minimum, maximum);
    if (std::abs(target - current) < 0.5)
        return {};
    // A running scroll is left to run: finishing it would jump the view
    // on, making every row it passes over at once. The element found
    // beyond replaces it with its own (bringIntoView, which first shows
    // that element whole), and an undone step lets it go on.
    view->setProperty(axis.content, target);
    view->setProperty(scrolledMark, true);
    return {view, vertical, current};
}

bool scrollTowardEnd(QQuickItem *view, QQuickItem *item, bool vertical, bool forward, int durationMs)
{
    const AxisNames &axis = vertical ? yAxis : xAxis;
    const qreal viewport = vertical ? view->height() : view->width();
    if (viewport <= 0)
        return false;
    const QRectF box = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    const qreal start = vertical ? box.top() : box.left();
    const qreal end = vertical ? box.bottom() : box.right();
    const qreal current = view->property(axis.content).toReal();
    const auto [minimum, maximum] = scrollRange(view, axis, viewport);
    // As far as the item still shows whole.
    const qreal target = forward ? std::clamp(current + start, minimum, maximum)
                                 : std::clamp(current + end - viewport, minimum, maximum);
    if (forward ? target <= current + 0.5 : target >= current - 0.5)
        return false;
    scrollTo(view, axis.content, target, durationMs);
    if (vertical && std::abs(target - minimum) < 0.5)
        StartKeeper::of(view, true)->keepAt();
    return true;
}

void undoScroll(const OnwardScroll &scroll)
{
    if (scroll.view)
        scroll.view->setProperty(scroll.vertical ? yAxis.content : xAxis.content, scroll.from);
}

#include "scroll_into_view.moc"
