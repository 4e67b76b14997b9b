/*
 * Answers which server an object talks to by walking up from it until an attached scope turns up,
 * with the session's Api as the fallback. A scope hangs on its object through an attachment that
 * is a direct child, so each step searches only direct children before moving up. A page about to
 * stand elsewhere is given a copy of the nearest scope.
 */
#include "core/nav/page_scope.h"

#include "core/net/api.h"
#include "core/session/session.h"

#include <QQuickItem>
#include <stdexcept>

PageScope::PageScope(std::shared_ptr<Api> api, std::optional<LinkedServer> linked, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_linked(std::move(linked))
{
}

PageScope *PageScope::copy(QObject *parent) const
{
    return new PageScope(m_api, m_linked, parent);
}

ApiScope::ApiScope(QObject *owner) : QObject(owner) {}

ApiScope *ApiScope::qmlAttachedProperties(QObject *object)
{
    // One attachment per object, whether C++ or QML made it first.
    if (auto *existing = object->findChild<ApiScope *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    // Being a child of `object` is what lets the search above and of() find the attachment again.
    return new ApiScope(object);
}

void ApiScope::setScope(PageScope *scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    Q_EMIT scopeChanged();
}

PageScope *ApiScope::of(const QObject *object)
{
    if (!object)
        return nullptr;
    // Looks without creating, so a walk leaves no empty attachments behind.
    const auto *attached = object->findChild<ApiScope *>(QString(), Qt::FindDirectChildrenOnly);
    return attached ? attached->scope() : nullptr;
}

void ApiScope::set(QObject *object, PageScope *scope)
{
    qmlAttachedProperties(object)->setScope(scope);
}

const QObject *above(const QObject *object)
{
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        if (QQuickItem *parent = item->parentItem())
            return parent;
    }
    return object->parent();
}

PageScope *ApiScope::maybeOf(const QObject *context)
{
    for (const QObject *object = context; object; object = above(object)) {
        // An attachment whose scope is null does not stop the walk.
        if (PageScope *scope = of(object))
            return scope;
    }
    return nullptr;
}

std::shared_ptr<Api> apiOf(const QObject *context)
{
    std::shared_ptr<Api> api = maybeApiOf(context);
    if (!api)
        throw std::logic_error("apiOf: no scope and no server");
    return api;
}

std::shared_ptr<Api> maybeApiOf(const QObject *context)
{
    // A scope that holds no Api falls through to the session's.
    if (const PageScope *scope = ApiScope::maybeOf(context); scope && scope->api())
        return scope->api();
    const Session *session = sessionOf(context);
    return session ? session->api() : nullptr;
}

Session *sessionOf(const QObject *context)
{
    Q_UNUSED(context);
    // The kit's one way to the session: scopes carry none, the program has one.
    return Session::instance();
}

std::optional<LinkedServer> linkedOf(const QObject *context)
{
    if (const PageScope *scope = ApiScope::maybeOf(context))
        return scope->linked();
    return std::nullopt;
}

QObject *keepScope(const QObject *context, QObject *page)
{
    // The page owns its copy because an attachment points to its scope only weakly, and the
    // context's scope may be destroyed first.
    if (const PageScope *scope = ApiScope::maybeOf(context))
        ApiScope::set(page, scope->copy(page));
    return page;
}
