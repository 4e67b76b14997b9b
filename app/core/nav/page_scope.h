#pragma once

#include "core/records/linked_server.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;
class Session;

// What a page, or a part of a page, talks to: an Api (a linked server's,
// or explicitly the session's) and the linked server it belongs to, if
// any. Immutable; each holder keeps its own copy as a child object.
class PageScope : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Scopes are made in C++")
    Q_PROPERTY(bool isLinked READ isLinked CONSTANT)
    Q_PROPERTY(LinkedServer linked READ qmlLinked CONSTANT)

public:
    PageScope(std::shared_ptr<Api> api, std::optional<LinkedServer> linked, QObject *parent = nullptr);

    std::shared_ptr<Api> api() const { return m_api; }
    const std::optional<LinkedServer> &linked() const { return m_linked; }
    bool isLinked() const { return m_linked.has_value(); }
    // A new scope with the same Api and linked server, owned by `parent`.
    PageScope *copy(QObject *parent) const;

private:
    LinkedServer qmlLinked() const { return m_linked.value_or(LinkedServer()); }

    std::shared_ptr<Api> m_api;
    std::optional<LinkedServer> m_linked;
};

// The scope that an object and everything below it stands in.
//
// Qt Quick has no inherited values, so a scope is attached to the object
// that holds it and found by walking up from the asking object: through
// parentItem() for items (so a row of a page finds the page's scope, and a
// sub-scope on a row wins over it), through parent() otherwise (so a
// page's C++ state object finds the scope of the item it is declared in).
// The Navigator attaches a copy of the pusher's nearest scope to every page
// it pushes; a page without one is unscoped and talks to the session's
// server. QML sets a sub-scope with the attached property:
//
//     Item { ApiScope.scope: homeState.linkedScope(index); MediaRow { ... } }
//
// Lookups register no dependency: a view reads its scope when it needs it.
// Content that Qt Quick moves elsewhere (a Popup's items go to the window's
// overlay) must be handed its scope explicitly.
class ApiScope : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ApiScope is an attached property")
    QML_ATTACHED(ApiScope)
    Q_PROPERTY(PageScope *scope READ scope WRITE setScope NOTIFY scopeChanged)

public:
    static ApiScope *qmlAttachedProperties(QObject *object);

    PageScope *scope() const { return m_scope; }
    void setScope(PageScope *scope);

    // The scope held by exactly this object, or none.
    static PageScope *of(const QObject *object);
    // Puts a scope on an object (nullptr removes it).
    static void set(QObject *object, PageScope *scope);
    // The nearest scope at or above `context`, or none.
    static PageScope *maybeOf(const QObject *context);

Q_SIGNALS:
    void scopeChanged();

private:
    explicit ApiScope(QObject *owner);

    QPointer<PageScope> m_scope;
};

// The next object up from `object`: the visual parent of an item that has
// one, else the object's owner. Scopes and pages are found along it.
const QObject *above(const QObject *object);

// The Api of the nearest scope, else the session's. Throws
// std::logic_error when neither exists (pages that ask stand only in the
// stages that have a server).
std::shared_ptr<Api> apiOf(const QObject *context);
// The same, or null when neither exists.
std::shared_ptr<Api> maybeApiOf(const QObject *context);
// The session `context` stands in (its user, device profile, preferences
// and players), or null before start-up made one. Every scope stands in
// the same session: a scope names only a server.
Session *sessionOf(const QObject *context);
// The linked server of the nearest scope, or none (the main server).
std::optional<LinkedServer> linkedOf(const QObject *context);
// Puts a copy of the nearest scope of `context` on `page` (owned by the
// page) and returns the page; without a scope the page stays unscoped.
QObject *keepScope(const QObject *context, QObject *page);
