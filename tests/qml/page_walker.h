#pragma once

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/records/me.h"
#include "core/records/media_card.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "kit/focus/focus_keeper.h"
#include "kit/focus/focus_navigator.h"
#include "kit/focus/remote_keys.h"
#include "ring_check.h"
#include "task_wait.h"
#include "keyboard_keys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QColor>
#include <QHash>
#include <QAbstractItemModel>

// Walks a page with the arrow keys alone, the way a remote control user
// does: from the page's initial focus, every arrow from every element
// reached. Reports, one line each, an element of the page that no arrow
// reaches, an arrow from the page that lands in a bar at the window's edge
// (the mini player, the side menu) while the page has an element that way,
// Up or Down from the page into the side menu, and a page that opens with
// nothing of it focused.
class PageWalker : public QObject
{
    Q_OBJECT

public:
    // The elements a walk visits at most (a long grid is walked as far).
    static constexpr int maxVisits = 150;

    PageWalker()
    {
        // Every HTTP client the session makes is known, so that settle()
        // can tell when no answer is on its way.
        Api::clientFactory = [make = Api::clientFactory, this] {
            QNetworkAccessManager *client = make();
            m_clients.append(client);
            return client;
        };
    }

    // Waits until the page is quiet: no request of the session in flight
    // and the page's elements (which, and where) the same over three looks
    // in a row, or `timeoutMs` passed. Whether it became quiet.
    Q_INVOKABLE bool settle(QQuickItem *page, int timeoutMs = 20000)
    {
        if (!page || !page->window())
            return false;
        const QDeadlineTimer deadline(timeoutMs);
        QList<QPair<QQuickItem *, QRectF>> last;
        int same = 0;
        while (!deadline.hasExpired()) {
            QTest::qWait(40);
            if (!page->window())
                return false;
            QList<QPair<QQuickItem *, QRectF>> now;
            for (QQuickItem *element : pageElements(page->window(), page))
                now.append({element, sceneRect(element)});
            same = (requestsInFlight() == 0 && now == last) ? same + 1 : 0;
            last = now;
            if (same >= 3)
                return true;
        }
        return false;
    }

    Q_INVOKABLE QStringList walk(QQuickItem *page, const QString &label)
    {
        QStringList failures;
        if (!page || !page->window())
            return {label + QStringLiteral(": the page is not shown")};
        QQuickWindow *window = page->window();
        // What the page shows as it opens (it is quiet by now) must all be
        // reached; what a list makes as the walk scrolls it is walked too.
        QMap<QString, QString> shown;
        const QList<QQuickItem *> all = pageElements(window, page);
        for (QQuickItem *element : all)
            shown.insert(place(page, element), name(element));
        if (all.isEmpty())
            return {label + QStringLiteral(": shows no element to focus")};
        QQuickItem *start = elementAround(window->activeFocusItem());
        if (!start || !inPage(page, start)) {
            failures << label + QStringLiteral(": opens with %1 focused")
                                    .arg(start ? name(start) + QStringLiteral(" (outside the page)")
                                               : QStringLiteral("nothing"));
            start = all.first();
        }
        checkFocused(page, label, start, failures);
        checkOpensAtTop(page, label, start, failures);
        QSet<QString> seen;
        if (!walkFrom(page, label, start, seen, failures))
            return failures;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            if (!seen.contains(it.key()))
                failures << label + QStringLiteral(": %1 cannot be reached with the arrows").arg(it.value());
        }
        failures.removeDuplicates();
        return failures;
    }

    // Every arrow from every element of the bars at the window's edge
    // that show beside the page (the side menu, the mini player): none
    // lands in a bar at another edge (but for Left or Right from a bar
    // across the bottom into the side menu that way). The focus returns
    // to where it was.
    Q_INVOKABLE QStringList walkBars(QQuickItem *page, const QString &label)
    {
        QStringList failures;
        if (!page || !page->window())
            return failures;
        QQuickWindow *window = page->window();
        QPointer<QQuickItem> before = window->activeFocusItem();
        for (QQuickItem *element : FocusNavigator::instance().elementsIn(window, window->contentItem())) {
            const QQuickItem *edge = FocusKeeper::edgeOf(element);
            if (!edge || inPage(page, element))
                continue;
            for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
                if (!FocusNavigator::isFocusable(element))
                    break;
                FocusNavigator::instance().reveal(element, 0);
                element->forceActiveFocus(Qt::TabFocusReason);
                const QString fromName = name(element);
                click(window, key);
                QQuickItem *to = elementAround(window->activeFocusItem());
                const QQuickItem *toEdge = to ? FocusKeeper::edgeOf(to) : nullptr;
                // Sideways off the end of a bar across the bottom (or top)
                // leads into the side menu that way, and only there.
                const QString fromSide = edge->property("focusEdge").toString();
                const bool intoSideMenu = toEdge && (fromSide == QLatin1String("bottom") || fromSide == QLatin1String("top")) &&
                                          toEdge->property("focusEdge").toString() ==
                                              (key == Qt::Key_Left ? QLatin1String("left") : QLatin1String("right"));
                if (toEdge && toEdge->property("focusEdge") != edge->property("focusEdge") && !intoSideMenu)
                    failures << label + QStringLiteral(": %1 from %2 in %3 lands in %4")
                                            .arg(keyName(key), fromName, name(edge), name(to));
            }
        }
        if (before)
            before->forceActiveFocus(Qt::TabFocusReason);
        failures.removeDuplicates();
        return failures;
    }

    // The window sizes to walk at, "<width>x<height>": those of
    // ORVELO_WALK_SIZE, else all of `sizes`.
    Q_INVOKABLE QStringList sizesToWalk(const QStringList &sizes) const
    {
        const QString only = qEnvironmentVariable("ORVELO_WALK_SIZE");
        return only.isEmpty() ? sizes : QStringList{only};
    }

    // Whether row `row` of a walk is this run's: ORVELO_TEST_PART
    // "<i>/<n>" runs every n-th row from the i-th (rows of every kind of
    // page in each part); without it every row is.
    Q_INVOKABLE bool inPart(int row) const
    {
        const QStringList part = qEnvironmentVariable("ORVELO_TEST_PART").split(u'/');
        const int i = part.value(0).toInt();
        const int n = part.size() == 2 ? part.value(1).toInt() : 0;
        return n < 1 || i < 1 || i > n || row % n == i - 1;
    }

    // Whether an element of `page` (not of a bar in it) has the focus.
    Q_INVOKABLE bool pageHasFocus(QQuickItem *page) const
    {
        if (!page || !page->window())
            return false;
        QQuickItem *element = elementAround(page->window()->activeFocusItem());
        return element && inPage(page, element);
    }

    // A readable name of the element that has the focus.
    Q_INVOKABLE QString focusedName(QQuickItem *context) const
    {
        if (!context || !context->window())
            return {};
        QQuickItem *element = elementAround(context->window()->activeFocusItem());
        return element ? name(element) : QStringLiteral("nothing");
    }

    // The element that has the focus in the window of `context`, or null.
    Q_INVOKABLE QQuickItem *focusedElement(QQuickItem *context) const
    {
        return context && context->window() ? elementAround(context->window()->activeFocusItem()) : nullptr;
    }

    // The first element in reading order inside `within` whose object name
    // begins with `name`, or null.
    Q_INVOKABLE QQuickItem *firstNamed(QQuickItem *within, const QString &name) const
    {
        if (!within || !within->window())
            return nullptr;
        for (QQuickItem *element : FocusNavigator::instance().elementsIn(within->window(), within)) {
            if (element->objectName().startsWith(name))
                return element;
        }
        return nullptr;
    }

    // Asks the page's state object to load its data again (its `reload()`,
    // `refresh()` or `load()`): the page's lists are answered anew. False
    // when the page has no such state.
    Q_INVOKABLE bool reloadPage(QQuickItem *page) const
    {
        if (!page)
            return false;
        const QList<QObject *> objects = page->findChildren<QObject *>();
        for (const char *method : {"reload()", "refresh()", "load()"}) {
            for (QObject *object : objects) {
                if (qobject_cast<QQuickItem *>(object))
                    continue;
                const QMetaObject *meta = object->metaObject();
                if (!QByteArray(meta->className()).endsWith("State") && !QByteArray(meta->className()).contains("Screen"))
                    continue;
                if (meta->indexOfMethod(method) >= 0) {
                    QByteArray name(method);
                    name.chop(2);
                    return QMetaObject::invokeMethod(object, name.constData());
                }
            }
        }
        return false;
    }

    // Stops the session's music and closes its listen player, so that
    // the mini player shows no bar again.
    Q_INVOKABLE void stopPlayers() const
    {
        if (MusicPlayer *music = Session::instance()->musicIfMade())
            fixtures::wait(music->stop());
        if (ListenPlayer *listen = Session::instance()->listenIfMade())
            fixtures::wait(listen->close());
    }

    // A profile of the account, as the pages take it.
    Q_INVOKABLE QVariant profile(const QString &id, const QString &name) const
    {
        ProfileSummary profile;
        profile.id = id;
        profile.name = name;
        return QVariant::fromValue(profile);
    }

    // A card of the library, as a tile hands it to the page it opens.
    Q_INVOKABLE QVariant card(const QString &id, const QString &title, const QString &type) const
    {
        MediaCard card;
        card.id = id;
        card.title = title;
        card.type = type;
        return QVariant::fromValue(card);
    }

    // What is wrong with the focused element's ring as the window draws it
    // now (see ring_check::onWhatIsDrawn), or an empty string.
    Q_INVOKABLE QString ringAsDrawn(QQuickItem *element) const
    {
        if (!element || !element->window())
            return QStringLiteral("the element is not shown");
        return ring_check::onWhatIsDrawn(element, element->window()->grabWindow());
    }

    // The repeats of a held OK key on every element of `within` (a page or
    // an open dialog's card), with no key-down before them (that one went
    // to an element before), marked as repeats or not, as X11 sends them
    // (keyboard_keys.h): each acts on nothing. The focus stays on the
    // element, no page or dialog opens or closes, no request goes out and
    // nothing checked changes. The focus returns to where it was.
    Q_INVOKABLE QStringList repeatsActOnNothing(QQuickItem *within, const QString &label)
    {
        QStringList failures;
        if (!within || !within->window())
            return failures;
        QQuickWindow *window = within->window();
        QPointer<QQuickItem> before = window->activeFocusItem();
        Navigator *navigator = Navigator::instance();
        const QList<QQuickItem *> elements = pageElements(window, within);
        for (const QPointer<QQuickItem> element : elements) {
            if (!element || !FocusNavigator::isFocusable(element))
                continue;
            element->forceActiveFocus(Qt::TabFocusReason);
            QQuickItem *focused = window->activeFocusItem();
            const int depth = navigator->depth();
            const int dialogs = navigator->dialogCount();
            const QSet<QNetworkReply *> replies = allReplies();
            const QVariant checked = element->property("checked");
            for (const int key : RemoteKeys::okKeyList()) {
                for (const auto shape : {keyboard_keys::Shape::Marked, keyboard_keys::Shape::Unmarked,
                                         keyboard_keys::Shape::Overtaken}) {
                    for (int i = 0; i < 3; ++i)
                        keyboard_keys::repeat(window, key, shape);
                }
            }
            QStringList acted;
            if (!element || window->activeFocusItem() != focused)
                acted << QStringLiteral("moved the focus to ") + focusedName(within);
            if (navigator->depth() != depth)
                acted << QStringLiteral("changed the page stack");
            if (navigator->dialogCount() != dialogs)
                acted << QStringLiteral("opened or closed a dialog");
            if (!(allReplies() - replies).isEmpty())
                acted << QStringLiteral("sent a request");
            if (element && element->property("checked") != checked)
                acted << QStringLiteral("changed its check");
            if (!acted.isEmpty()) {
                failures << label + QStringLiteral(": a held OK key's repeats on %1 %2")
                                        .arg(element ? name(element) : QStringLiteral("an element"),
                                             acted.join(QStringLiteral(", ")));
                break; // what it opened stands over the rest
            }
        }
        if (before && before->window() == window)
            before->forceActiveFocus(Qt::TabFocusReason);
        return failures;
    }

private:
    QSet<QNetworkReply *> allReplies()
    {
        QSet<QNetworkReply *> replies;
        m_clients.removeAll(nullptr);
        for (const QPointer<QNetworkAccessManager> &client : std::as_const(m_clients)) {
            for (QNetworkReply *reply : client->findChildren<QNetworkReply *>())
                replies.insert(reply);
        }
        return replies;
    }

    // Every arrow from `start`, and from every element the arrows reach;
    // `seen` ends as the places reached. False when the walk stopped at
    // maxVisits (a long grid), so what is left is not unreached.
    bool walkFrom(QQuickItem *page, const QString &label, QQuickItem *start, QSet<QString> &seen,
                  QStringList &failures)
    {
        QQuickWindow *window = page->window();
        FocusNavigator &navigator = FocusNavigator::instance();
        static const bool trace = qEnvironmentVariableIsSet("ORVELO_WALK_TRACE");
        static const struct
        {
            int key;
            FocusNavigator::Direction direction;
            const char *name;
        } arrows[] = {{Qt::Key_Up, FocusNavigator::Up, "Up"},
                      {Qt::Key_Down, FocusNavigator::Down, "Down"},
                      {Qt::Key_Left, FocusNavigator::Left, "Left"},
                      {Qt::Key_Right, FocusNavigator::Right, "Right"}};
        QList<Visit> queue{visitOf(page, start)};
        seen.insert(queue.first().place);
        for (qsizetype at = 0; at < queue.size(); ++at) {
            if (at >= maxVisits)
                return false;
            const Visit visit = queue[at];
            for (const auto &arrow : arrows) {
                QQuickItem *from = find(page, visit);
                if (!from)
                    break;
                // Shown first: the focus never stays on an element out of
                // sight (it would move to the nearest one in sight).
                navigator.reveal(from, 0);
                from->forceActiveFocus(Qt::TabFocusReason);
                const QRectF src = sceneRect(from);
                const QString fromName = name(from);
                const QPointer<QQuickItem> fromGuard(from);
                // The category shown before the arrow (the focus passing a
                // category's row shows it).
                const QString shownBefore = shownCategory(page);
                click(window, arrow.key);
                QQuickItem *to = elementAround(window->activeFocusItem());
                // ORVELO_WALK_TRACE=1 prints every step.
                if (trace)
                    qInfo().noquote() << fromName << arrow.name << "->"
                                      << (to ? name(to) + QLatin1Char(' ') + place(page, to) : QStringLiteral("nothing"));
                if (!to)
                    continue;
                checkFocused(page, label, to, failures);
                checkEntered(label, QLatin1String(arrow.name), fromGuard, fromName, shownBefore, to, failures);
                if (!inPage(page, to)) {
                    const QQuickItem *edge = FocusKeeper::edgeOf(to);
                    if (!edge)
                        continue;
                    const QString side = edge->property("focusEdge").toString();
                    const bool vertical = arrow.direction == FocusNavigator::Up ||
                                          arrow.direction == FocusNavigator::Down;
                    if (vertical && (side == QLatin1String("left") || side == QLatin1String("right"))) {
                        failures << label + QStringLiteral(": %1 from %2 lands in %3")
                                                .arg(QLatin1String(arrow.name), fromName, name(edge));
                    } else if (QQuickItem *there = pageElementThatWay(window, page, fromGuard, src, arrow.direction)) {
                        failures << label + QStringLiteral(": %1 from %2 lands in %3 though %4 lies that way")
                                                .arg(QLatin1String(arrow.name), fromName, name(edge), name(there));
                    }
                    continue;
                }
                if (const Visit visit = visitOf(page, to); !seen.contains(visit.place)) {
                    seen.insert(visit.place);
                    queue.append(visit);
                }
            }
        }
        return true;
    }

    // The focused element shows (in the window, not cut away) and shows
    // its ring (a toolkit control its visual focus, a Pickable its ring),
    // and a tool tip it shows on focus covers no other control of its
    // layer nor its ring.
    static void checkFocused(QQuickItem *page, const QString &label, QQuickItem *element, QStringList &failures)
    {
        QQuickWindow *window = page->window();
        // Where the scrolls toward it end.
        for (QQuickItem *view = element->parentItem(); view; view = view->parentItem()) {
            if (view->inherits("QQuickFlickable"))
                FocusNavigator::instance().finishScroll(view);
        }
        // The items around the page stand for the window (a test may size
        // the application's root item beyond the test's window).
        QRectF bounds;
        for (const QQuickItem *p = page; p && p != window->contentItem(); p = p->parentItem())
            bounds = bounds.united(sceneRect(p));
        const QRectF box = sceneRect(element);
        if (!FocusNavigator::isShown(element) || !box.intersects(bounds))
            failures << label + QStringLiteral(": %1 takes the focus but does not show").arg(name(element));
        const bool ringless =
            (element->metaObject()->indexOfProperty("visualFocus") >= 0 && !element->property("visualFocus").toBool()) ||
            ringHidden(element);
        if (ringless)
            failures << label + QStringLiteral(": %1 has the focus but shows no ring").arg(name(element));
        checkRingStandsOut(label, element, failures);
        for (QObject *tip : element->findChildren<QObject *>(QStringLiteral("focusTip"))) {
            if (tip->property("parent").value<QQuickItem *>() == element && tip->property("shown").toBool() &&
                !tip->property("text").toString().isEmpty())
                checkTip(label, element, tip, failures);
        }
    }

    // The focused element's ring stands out from its own fill: a
    // Pickable's ring colour lies well apart from the colour its content
    // shows along the ring (`fill`), or that fill is mostly transparent, and
    // from what the window draws along the ring's inner edge (an element
    // may paint a fill it does not declare). A transparent ring is one the
    // element draws elsewhere (round, around a picture).
    static void checkRingStandsOut(const QString &label, QQuickItem *element, QStringList &failures)
    {
        const QMetaObject *meta = element->metaObject();
        if (meta->indexOfProperty("ringColor") < 0 || meta->indexOfProperty("fill") < 0)
            return;
        const QColor ring = element->property("ringColor").value<QColor>();
        const QColor fill = element->property("fill").value<QColor>();
        if (ring.alpha() == 0)
            return;
        if (fill.alphaF() >= 0.5 && ring_check::distance(ring, fill) < ring_check::apart)
            failures << label + QStringLiteral(": %1 has a ring (%2) that does not stand out from its fill (%3)")
                                    .arg(name(element), ring.name(), fill.name());
        if (const QString drawn = ring_check::onWhatIsDrawn(element); !drawn.isEmpty())
            failures << label + QStringLiteral(": %1 has %2").arg(name(element), drawn);
    }

    // The tool tip the element shows on focus, where it is drawn (opened
    // at once: the walk does not wait out its delay): next to the element,
    // clear of its ring, inside the window and over no other control of the
    // element's layer (a modal panel's tip may stand over the dimmed page
    // behind it) but for a strip along the edge of a control many times
    // its size (the card next to the element's own, where the cards stand
    // too close for a tip between them).
    static void checkTip(const QString &label, QQuickItem *element, QObject *tip, QStringList &failures)
    {
        QQuickWindow *window = element->window();
        const auto *content = tip->property("contentItem").value<QQuickItem *>();
        QQuickItem *drawn = content ? content->parentItem() : nullptr;
        if (!drawn || !drawn->inherits("QQuickPopupItem")) {
            failures << label + QStringLiteral(": the tool tip of %1 has no item to draw").arg(name(element));
            return;
        }
        const QRectF box = sceneRect(element);
        // A test may size the application beyond its window: a tip keeps
        // inside the window, so one of an element outside it cannot stand
        // beside it.
        if (!QRectF(QPointF(), window->size()).contains(box))
            return;
        // Once for each tip: where it stands does not change with the
        // arrow that brought the focus.
        static QHash<const QObject *, QPointer<QObject>> checked;
        if (checked.value(tip) == tip)
            return;
        checked.insert(tip, tip);
        const QVariant delay = tip->property("delay");
        if (!drawn->isVisible()) {
            tip->setProperty("visible", false);
            tip->setProperty("delay", 0);
            tip->setProperty("visible", true);
        }
        // Placed as it opens (its fade-in goes on).
        if (!QTest::qWaitFor([&] { return drawn->isVisible(); }, 20000)) {
            failures << label + QStringLiteral(": the tool tip of %1 does not open").arg(name(element));
            return;
        }
        const QRectF shown = sceneRect(drawn);
        const qreal ring = FocusNavigator::ringRoom;
        const QString where = QStringLiteral("%1x%2 at %3,%4")
                                  .arg(qRound(shown.width()))
                                  .arg(qRound(shown.height()))
                                  .arg(qRound(shown.x()))
                                  .arg(qRound(shown.y()));
        if (shown.intersects(box.adjusted(-ring, -ring, ring, ring)))
            failures << label + QStringLiteral(": the tool tip of %1 (%2) covers its ring").arg(name(element), where);
        // Next to it: at most a small gap away on one side, and level with
        // it or across from it on the other axis.
        constexpr qreal near = 24;
        const qreal gapX = qMax<qreal>(0, qMax(shown.left() - box.right(), box.left() - shown.right()));
        const qreal gapY = qMax<qreal>(0, qMax(shown.top() - box.bottom(), box.top() - shown.bottom()));
        if (gapX > near || gapY > near)
            failures << label + QStringLiteral(": the tool tip of %1 (%2) stands %3 px away from it")
                                    .arg(name(element), where)
                                    .arg(qRound(qMax(gapX, gapY)));
        if (!QRectF(QPointF(), window->size()).contains(shown))
            failures << label + QStringLiteral(": the tool tip of %1 (%2) leaves the window").arg(name(element), where);
        FocusNavigator &navigator = FocusNavigator::instance();
        for (QQuickItem *other : navigator.elementsIn(window, navigator.layer(window))) {
            if (other == element || element->isAncestorOf(other) || other->isAncestorOf(element))
                continue;
            // The element's own row (level with it over its whole height,
            // much wider: the track row a menu button ends) may be under
            // its tip.
            const QRectF whole = sceneRect(other);
            if (whole.top() <= box.top() + 1 && whole.bottom() >= box.bottom() - 1 && whole.width() >= 2 * box.width())
                continue;
            // Only what shows of it: a list's cell scrolled under the page's
            // header is cut away by the list.
            QRectF seen = whole;
            for (const QQuickItem *p = other->parentItem(); p; p = p->parentItem()) {
                if (p->clip())
                    seen = seen.intersected(sceneRect(p));
            }
            const QRectF part = shown.intersected(seen);
            const qreal partArea = part.width() * part.height();
            const bool edgeOfLarge = seen.width() * seen.height() >= 8 * shown.width() * shown.height() &&
                                     partArea <= seen.width() * seen.height() / 20 &&
                                     (part.top() <= seen.top() || part.bottom() >= seen.bottom() ||
                                      part.left() <= seen.left() || part.right() >= seen.right());
            if (part.width() > 1 && part.height() > 1 && !edgeOfLarge)
                failures << label + QStringLiteral(": the tool tip of %1 (%2) covers %3")
                                        .arg(name(element), where, name(other));
        }
        tip->setProperty("visible", false);
        tip->setProperty("delay", delay);
    }

    // Whether the element has a ring of its own (a Pickable's) that does
    // not show.
    static bool ringHidden(const QQuickItem *element)
    {
        for (const QQuickItem *child : element->childItems()) {
            if (child->objectName() == QLatin1String("focusRing"))
                return !child->isVisible();
        }
        return false;
    }

    // An arrow into the side menu lands on the row of the shown
    // destination, and one into the settings' category list on the row of
    // the shown category: each told by its name from the shell's and the
    // settings' own state, not from the area's entry the navigator uses.
    static void checkEntered(const QString &label, const QString &arrow, const QQuickItem *from,
                             const QString &fromName, const QString &shownId, QQuickItem *to, QStringList &failures)
    {
        const QQuickItem *edge = FocusKeeper::edgeOf(to);
        if (edge && edge->property("focusEdge").toString() == QLatin1String("left") && !edge->isAncestorOf(from)) {
            const auto *shell = qobject_cast<QAbstractItemModel *>(edge->property("shellState").value<QObject *>());
            const int current = shell ? shell->property("currentIndex").toInt() : -1;
            if (shell && current >= 0 && current < shell->rowCount()) {
                const int role = shell->roleNames().key("label", -1);
                const QString row = QStringLiteral("menuItem-") + shell->index(current, 0).data(role).toString();
                if (to->objectName() != row)
                    failures << label + QStringLiteral(": %1 from %2 lands on %3, not on the row of the shown "
                                                       "destination (%4)")
                                            .arg(arrow, fromName, name(to), row);
            }
            return;
        }
        for (const QQuickItem *list = to->parentItem(); list; list = list->parentItem()) {
            if (list->objectName() != QLatin1String("settingsList"))
                continue;
            if (list->isAncestorOf(from))
                return;
            const QString row = QStringLiteral("settingsRow-") + shownId;
            if (!shownId.isEmpty() && to->objectName() != row)
                failures << label + QStringLiteral(": %1 from %2 lands on %3, not on the row of the shown "
                                                   "category (%4)")
                                        .arg(arrow, fromName, name(to), row);
            return;
        }
    }

    // A page opens at its top: every scroll view around its first focused
    // element stands at its start while that element shows whole there.
    static void checkOpensAtTop(QQuickItem *page, const QString &label, QQuickItem *element, QStringList &failures)
    {
        for (QQuickItem *view = element->parentItem(); view && view != page->parentItem(); view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            const qreal start = view->property("originY").toReal() - view->property("topMargin").toReal();
            const qreal at = view->property("contentY").toReal();
            const auto *content = view->property("contentItem").value<QQuickItem *>();
            if (!content)
                continue;
            const qreal bottom = element->mapRectToItem(content, QRectF(0, 0, element->width(), element->height())).bottom();
            if (bottom - start <= view->height() && at > start + 0.5)
                failures << label + QStringLiteral(": opens scrolled %1 past its top (%2 focused)")
                                        .arg(qRound(at - start)).arg(name(element));
        }
    }

    static QString keyName(int key)
    {
        switch (key) {
        case Qt::Key_Up: return QStringLiteral("Up");
        case Qt::Key_Down: return QStringLiteral("Down");
        case Qt::Key_Left: return QStringLiteral("Left");
        default: return QStringLiteral("Right");
        }
    }

    // An element reached, to be walked from later: where it stands, and
    // where the lists around it were scrolled to then.
    struct Visit
    {
        QPointer<QQuickItem> element;
        QString place;
        QList<QPair<QPointer<QQuickItem>, QPointF>> scrolled;
    };

    static Visit visitOf(const QQuickItem *page, QQuickItem *element)
    {
        Visit visit{element, place(page, element), {}};
        for (QQuickItem *p = element->parentItem(); p && p != page; p = p->parentItem()) {
            if (scrollerContent(p))
                visit.scrolled.prepend({p, QPointF(p->property("contentX").toReal(), p->property("contentY").toReal())});
        }
        return visit;
    }

    // The element of a visit: the same one when it still stands there, else
    // (a list's cell was used for another row meanwhile, or scrolled away)
    // the one in its place once its lists are scrolled back.
    static QQuickItem *find(QQuickItem *page, const Visit &visit)
    {
        const auto there = [&](QQuickItem *element) {
            return element && FocusNavigator::isFocusable(element) && place(page, element) == visit.place;
        };
        if (there(visit.element))
            return visit.element;
        for (const auto &[scroller, position] : visit.scrolled) {
            if (!scroller)
                return nullptr;
            scroller->setProperty("contentX", position.x());
            scroller->setProperty("contentY", position.y());
            if (scroller->metaObject()->indexOfMethod("forceLayout()") >= 0)
                QMetaObject::invokeMethod(scroller, "forceLayout");
        }
        for (QQuickItem *element : pageElements(page->window(), page)) {
            if (there(element))
                return element;
        }
        return nullptr;
    }

    // Where an element stands in the page's content, whatever its lists
    // scrolled to: its kind and box in the content of each list or
    // scrolling area around it, without scale (a focused cell may grow). A
    // list's cell made anew in the same place (scrolled away and back, or
    // answered anew) is the same element.
    static QString place(const QQuickItem *page, const QQuickItem *element)
    {
        QString at;
        const QQuickItem *inner = element;
        QPointF offset;
        for (const QQuickItem *p = element; p; p = p->parentItem()) {
            if (p == page || (p != element && scrollerContent(p))) {
                at += QStringLiteral("%1@%2,%3,%4x%5/")
                          .arg(QString::fromLatin1(inner->metaObject()->className()))
                          .arg(qRound(offset.x()))
                          .arg(qRound(offset.y()))
                          .arg(qRound(inner->width()))
                          .arg(qRound(inner->height()));
                if (p == page)
                    break;
                inner = p;
                offset = {};
            }
            // A scrolling area's content moves with the scroll: left out.
            const QQuickItem *parent = p->parentItem();
            if (!parent || scrollerContent(parent) != p)
                offset += p->position();
        }
        return at;
    }

    // The content of a list or scrolling area, or null for other items.
    static const QQuickItem *scrollerContent(const QQuickItem *item)
    {
        if (item->metaObject()->indexOfProperty("contentY") < 0)
            return nullptr;
        return item->property("contentItem").value<QQuickItem *>();
    }

    int requestsInFlight()
    {
        int count = 0;
        for (const QNetworkReply *reply : allReplies())
            count += reply->isFinished() ? 0 : 1;
        return count;
    }

    QList<QPointer<QNetworkAccessManager>> m_clients;

    static void click(QQuickWindow *window, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
    }

    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    static QQuickItem *elementAround(QQuickItem *item)
    {
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            if (FocusNavigator::isFocusable(p))
                return p;
        }
        return nullptr;
    }

    // Inside the page and in none of its bars.
    static bool inPage(const QQuickItem *page, const QQuickItem *item)
    {
        for (const QQuickItem *p = item; p; p = p->parentItem()) {
            if (p == page)
                return true;
            if (!p->property("focusEdge").toString().isEmpty())
                return false;
        }
        return false;
    }

    static QList<QQuickItem *> pageElements(QQuickWindow *window, QQuickItem *page)
    {
        QList<QQuickItem *> elements;
        for (QQuickItem *element : FocusNavigator::instance().elementsIn(window, page)) {
            if (inPage(page, element))
                elements.append(element);
        }
        return elements;
    }

    // An element of the page that lies beyond `src` in `direction` and level
    // with it.
    static QQuickItem *pageElementThatWay(QQuickWindow *window, QQuickItem *page, const QQuickItem *source,
                                          const QRectF &src, FocusNavigator::Direction direction)
    {
        for (QQuickItem *element : pageElements(window, page)) {
            const QRectF r = sceneRect(element);
            bool beyond = false;
            bool level = false;
            switch (direction) {
            case FocusNavigator::Left:
                beyond = r.right() <= src.left();
                level = r.bottom() > src.top() && r.top() < src.bottom();
                break;
            case FocusNavigator::Right:
                beyond = r.left() >= src.right();
                level = r.bottom() > src.top() && r.top() < src.bottom();
                break;
            case FocusNavigator::Up:
                beyond = r.bottom() <= src.top();
                level = true;
                break;
            case FocusNavigator::Down:
                beyond = r.top() >= src.bottom();
                level = true;
                break;
            }
            // Up and Down: not an element of a list beside the source's own
            // (the settings' categories beside the pane), unless it stands
            // above or below the source.
            if (beyond && (direction == FocusNavigator::Up || direction == FocusNavigator::Down) &&
                !(r.right() > src.left() && r.left() < src.right())) {
                const QRectF mine = scrollerBox(source);
                const QRectF theirs = scrollerBox(element);
                if (!mine.isEmpty() && !theirs.isEmpty() &&
                    (theirs.right() <= mine.left() || theirs.left() >= mine.right()))
                    continue;
            }
            if (beyond && level)
                return element;
        }
        return nullptr;
    }

    // The category the settings' two-pane layout in `page` shows, or
    // nothing.
    static QString shownCategory(const QQuickItem *page)
    {
        for (const QQuickItem *item : page->findChildren<QQuickItem *>(QStringLiteral("settingsTwoPane"))) {
            if (const auto *state = item->property("screenState").value<QObject *>())
                return state->property("shownId").toString();
        }
        return {};
    }

    // The box of the innermost scrolling area around `item`, or an empty
    // box when it stands in none (or is gone).
    static QRectF scrollerBox(const QQuickItem *item)
    {
        for (const QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable"))
                return sceneRect(p);
        }
        return {};
    }

    static QString name(const QQuickItem *item)
    {
        QString text;
        for (const char *property : {"text", "title", "iconName"}) {
            text = item->property(property).toString();
            if (!text.isEmpty())
                break;
        }
        const QString kind = QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
        const QRectF r = sceneRect(item);
        return QStringLiteral("%1%2 at %3,%4")
            .arg(item->objectName().isEmpty() ? kind : item->objectName(),
                 text.isEmpty() ? QString() : QStringLiteral(" \"") + text.left(30) + QLatin1Char('"'),
                 QString::number(int(r.x())), QString::number(int(r.y())));
    }
};
