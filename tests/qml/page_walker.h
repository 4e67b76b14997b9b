#pragma once

#include "core/records/me.h"
#include "kit/focus/focus_keeper.h"
#include "kit/focus/focus_navigator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>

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

    Q_INVOKABLE QStringList walk(QQuickItem *page, const QString &label)
    {
        QStringList failures;
        if (!page || !page->window())
            return {label + QStringLiteral(": the page is not shown")};
        QQuickWindow *window = page->window();
        FocusNavigator &navigator = FocusNavigator::instance();
        const QList<QQuickItem *> all = pageElements(window, page);
        if (all.isEmpty())
            return {label + QStringLiteral(": shows no element to focus")};
        QQuickItem *start = elementAround(window->activeFocusItem());
        if (!start || !inPage(page, start)) {
            failures << label + QStringLiteral(": opens with %1 focused")
                                    .arg(start ? name(start) + QStringLiteral(" (outside the page)")
                                               : QStringLiteral("nothing"));
            start = all.first();
        }
        QList<QQuickItem *> queue{start};
        QSet<QQuickItem *> seen{start};
        static const struct
        {
            int key;
            FocusNavigator::Direction direction;
            const char *name;
        } arrows[] = {{Qt::Key_Up, FocusNavigator::Up, "Up"},
                      {Qt::Key_Down, FocusNavigator::Down, "Down"},
                      {Qt::Key_Left, FocusNavigator::Left, "Left"},
                      {Qt::Key_Right, FocusNavigator::Right, "Right"}};
        for (qsizetype at = 0; at < queue.size() && at < maxVisits; ++at) {
            const QPointer<QQuickItem> from = queue[at];
            for (const auto &arrow : arrows) {
                if (!from || !FocusNavigator::isFocusable(from))
                    break;
                from->forceActiveFocus(Qt::TabFocusReason);
                const QRectF src = sceneRect(from);
                const QString fromName = name(from);
                click(window, arrow.key);
                QQuickItem *to = elementAround(window->activeFocusItem());
                if (!to)
                    continue;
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
                    } else if (QQuickItem *there = pageElementThatWay(window, page, src, arrow.direction)) {
                        failures << label + QStringLiteral(": %1 from %2 lands in %3 though %4 lies that way")
                                                .arg(QLatin1String(arrow.name), fromName, name(edge), name(there));
                    }
                    continue;
                }
                if (!seen.contains(to)) {
                    seen.insert(to);
                    queue.append(to);
                }
            }
        }
        if (queue.size() <= maxVisits) {
            for (QQuickItem *element : pageElements(window, page)) {
                if (!seen.contains(element))
                    failures << label + QStringLiteral(": %1 cannot be reached with the arrows").arg(name(element));
            }
        }
        return failures;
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

    // A profile of the account, as the pages take it.
    Q_INVOKABLE QVariant profile(const QString &id, const QString &name) const
    {
        ProfileSummary profile;
        profile.id = id;
        profile.name = name;
        return QVariant::fromValue(profile);
    }

private:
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
    static QQuickItem *pageElementThatWay(QQuickWindow *window, QQuickItem *page, const QRectF &src,
                                          FocusNavigator::Direction direction)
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
            if (beyond && level)
                return element;
        }
        return nullptr;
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
