/*
 * Keeps the pages opened above a first page, and the dialogs that close before them, and tells a
 * view of each change by signals. Pushing and replacing go through make(), which builds the page,
 * and add() or swap(), which put it on the stack with a Completion that the waiting coroutine
 * holds too. A page that leaves is taken off the stack first, then the view is told, then the page
 * is retired and its Completion ended with the result. Retired pages wait in m_retired while the
 * view is busy. BackGuard objects enter themselves in a shared list, which maybePop() asks before
 * it pops.
 */
#include "core/nav/navigator.h"
#include "core/memory/heap_tuning.h"
#include "core/nav/animation_settle.h"

#include "core/nav/page_scope.h"
#include "core/nav/page_registry.h"
#include "core/nav/qml_singleton.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <stdexcept>

// --- BackGuard ------------------------------------------------------------

static QList<BackGuard *> &guards()
{
    static QList<BackGuard *> list;
    return list;
}

BackGuard::BackGuard(QObject *owner) : QObject(owner)
{
    guards().append(this);
}

BackGuard::~BackGuard()
{
    guards().removeOne(this);
}

BackGuard *BackGuard::qmlAttachedProperties(QObject *object)
{
    // Only direct children count, so a guard belonging to an object nested inside this one is not
    // taken for its own.
    if (auto *existing = object->findChild<BackGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new BackGuard(object);
}

void BackGuard::setCanPop(bool canPop)
{
    if (m_canPop == canPop)
        return;
    m_canPop = canPop;
    Q_EMIT canPopChanged();
}

const QList<BackGuard *> &BackGuard::all()
{
    return guards();
}

// --- Navigator ------------------------------------------------------------

Navigator::Page::Page(QUrl url, QVariantMap properties)
    : url(std::move(url)), properties(std::move(properties))
{
}

Navigator::Page Navigator::Page::named(const QString &name, QVariantMap properties)
{
    return Page(PageRegistry::instance()->url(name), std::move(properties));
}

Navigator::Page::Page(QQmlComponent *component, QVariantMap properties)
    : component(component), properties(std::move(properties))
{
}

static QPointer<Navigator> s_navigator;

Navigator::Navigator(QObject *parent) : QObject(parent) {}

Navigator::~Navigator()
{
    // Nobody waits forever for a page of a navigator that is gone.
    for (const Entry &entry : std::as_const(m_entries)) {
        entry.closing->complete(QVariant());
        if (entry.item)
            entry.item->deleteLater();
    }
    for (const auto &item : std::as_const(m_retired)) {
        if (item)
            item->deleteLater();
    }
}

Navigator *Navigator::instance()
{
    // The application object owns the navigator and deletes it; the QPointer then reads null
    // instead of dangling.
    if (!s_navigator)
        s_navigator = new Navigator(QCoreApplication::instance());
    return s_navigator;
}

Navigator *Navigator::create(QQmlEngine *engine, QJSEngine *)
{
    Navigator *navigator = cppOwnedSingleton(instance());
    // The first engine to ask is kept; a later one takes its place here only if that engine has
    // been destroyed.
    if (!navigator->m_engine)
        navigator->m_engine = engine;
    return navigator;
}

void Navigator::setEngine(QQmlEngine *engine)
{
    m_engine = engine;
}

void Navigator::attach(QQuickItem *view, QQuickItem *firstPage)
{
    if (m_view) {
        // The old view goes back to its first page before it is let go.
        if (!m_entries.isEmpty())
            Q_EMIT poppedTo(m_firstPage);
        // Without this, the end of the old view would later run the handler below and drop the
        // pages of the new one.
        disconnect(m_view, nullptr, this, nullptr);
    }
    // Runs while m_view is still the old view, since the pages being closed are the ones it
    // showed.
    dropAll();
    m_view = view;
    m_firstPage = firstPage;
    if (view) {
        if (!m_engine)
            m_engine = qmlEngine(view);
        // The view holds on to a popped page until its transition ends.
        if (view->metaObject()->indexOfSignal("busyChanged()") >= 0)
            connect(view, SIGNAL(busyChanged()), this, SLOT(releaseRetired()));
        // Covers a view that is destroyed without another attach(): the waits of its pages are
        // ended and the depth falls to 0.
        connect(view, &QObject::destroyed, this, [this] {
            dropAll();
            m_firstPage = nullptr;
            Q_EMIT depthChanged();
            Q_EMIT viewChanged();
        });
    }
    Q_EMIT depthChanged();
    Q_EMIT viewChanged();
}

int Navigator::depth() const
{
    return int(m_entries.size()) + (m_firstPage ? 1 : 0);
}

QQuickItem *Navigator::top() const
{
    return m_entries.isEmpty() ? m_firstPage.data() : m_entries.last().item.data();
}

QList<QQuickItem *> Navigator::pages() const
{
    QList<QQuickItem *> result;
    if (m_firstPage)
        result.append(m_firstPage);
    for (const Entry &entry : m_entries)
        result.append(entry.item);
    return result;
}

QCoro::Task<QVariant> Navigator::push(Page page, const QObject *from)
{
    // Made before the first suspension: the page stands when push returns.
    const Entry entry = add(page, from, Scope::Keep);
    // The coroutine shares the Completion with the stack, so it outlives the entry that pop()
    // takes off. If add() throws, the exception is kept in the task and comes out where the task
    // is awaited.
    auto closed = Completion::wait(entry.closing);
    co_return co_await closed;
}

QCoro::Task<QVariant> Navigator::pushUnscoped(Page page)
{
    const Entry entry = add(page, nullptr, Scope::None);
    auto closed = Completion::wait(entry.closing);
    co_return co_await closed;
}

QCoro::Task<QVariant> Navigator::replace(Page page, const QObject *from, QVariant result, bool animated)
{
    const Entry entry = swap(page, from, result, animated);
    auto closed = Completion::wait(entry.closing);
    co_return co_await closed;
}

Navigator::Page Navigator::pageFrom(const QVariant &page, const QVariantMap &properties,
                                    const QObject *from) const
{
    if (auto *component = qvariant_cast<QQmlComponent *>(page))
        return Page(component, properties);
    // A string is first looked up as a registry name; one the registry does not hold is read as an
    // address.
    if (page.userType() == QMetaType::QString && PageRegistry::instance()->contains(page.toString()))
        return Page::named(page.toString(), properties);
    QUrl url = page.userType() == QMetaType::QUrl ? page.toUrl() : QUrl(page.toString());
    // A relative address is meant from the file that asks: "Details.qml" asked for by an object of
    // qrc:/pages/Home.qml becomes qrc:/pages/Details.qml. Without such an object it stays
    // relative.
    if (url.isRelative() && from) {
        if (const QQmlContext *context = qmlContext(from))
            url = context->resolvedUrl(url);
    }
    return Page(url, properties);
}

// A page that cannot be made is a fault of the program: QML gets no page
// and the reason is printed, as QML prints its own errors.
template<typename Make>
static QQuickItem *orNull(Make make)
{
    try {
        return make();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return nullptr;
    }
}

QQuickItem *Navigator::pushPage(const QVariant &page, const QVariantMap &properties, QObject *from)
{
    return orNull([&] { return add(pageFrom(page, properties, from), from, Scope::Keep).item.data(); });
}

QQuickItem *Navigator::pushUnscopedPage(const QVariant &page, const QVariantMap &properties, QObject *from)
{
    // Here from serves only to resolve the address; add() gets null, so neither scope nor engine
    // is taken from it.
    return orNull([&] { return add(pageFrom(page, properties, from), nullptr, Scope::None).item.data(); });
}

QQuickItem *Navigator::replacePage(const QVariant &page, const QVariantMap &properties, QObject *from,
                                   const QVariant &result, bool animated)
{
    return orNull([&] { return swap(pageFrom(page, properties, from), from, result, animated).item.data(); });
}

const PageScope *Navigator::scopeFor(const QObject *from, Scope rule) const
{
    if (rule == Scope::None)
        return nullptr;
    // Called before the stack changes, so in a replace without from, top() is still the page about
    // to be replaced.
    return ApiScope::maybeOf(from ? from : top());
}

// The nearest engine wins: that of the asking object, then the view's, then the stored one. The
// result may be null, which make() turns into an exception.
QQmlEngine *Navigator::engineFor(const QObject *from) const
{
    if (QQmlEngine *engine = from ? qmlEngine(from) : nullptr)
        return engine;
    if (QQmlEngine *engine = m_view ? qmlEngine(m_view) : nullptr)
        return engine;
    return m_engine;
}

QQuickItem *Navigator::make(const Page &page, const PageScope *scope, const QObject *from)
{
    // Holds a component made here from an address and deletes it on return or throw; the page it
    // made lives on without it.
    std::unique_ptr<QQmlComponent> owned;
    QQmlComponent *component = page.component;
    // A component declared in QML is created in the context it was declared in, so its bindings
    // still see the ids there. One without a context falls back to the root context of the engine.
    QQmlContext *context = component ? component->creationContext() : nullptr;
    if (!context) {
        QQmlEngine *engine = engineFor(from);
        if (!engine)
            throw std::runtime_error("Navigator: no QML engine to make a page");
        context = engine->rootContext();
        if (!component) {
            owned = std::make_unique<QQmlComponent>(engine, page.url, QQmlComponent::PreferSynchronous);
            component = owned.get();
        }
    }
    // A component that is still loading is refused too, because the page has to exist when this
    // call returns.
    if (component->isError() || !component->isReady())
        throw std::runtime_error(("Navigator: " + component->errorString()).toStdString());

    QObject *object = component->beginCreate(context);
    if (!object)
        throw std::runtime_error(("Navigator: " + component->errorString()).toStdString());
    auto *item = qobject_cast<QQuickItem *>(object);
    // Creation that was begun has to be completed even for an object of the wrong type, before it
    // is deleted.
    if (!item) {
        component->completeCreate();
        delete object;
        throw std::runtime_error("Navigator: a page must be an Item");
    }
    // The page has no parent here and QML receives a pointer to it, so without this the JavaScript
    // garbage collector could delete it while it is on the stack.
    QJSEngine::setObjectOwnership(item, QJSEngine::CppOwnership);
    // The scope and the properties stand before the page's bindings and
    // its Component.onCompleted run.
    if (scope)
        ApiScope::set(item, scope->copy(item));
    if (!page.properties.isEmpty())
        component->setInitialProperties(item, page.properties);
    component->completeCreate();
    // For pages that vanish on their own; retire() and dropAll() cut this connection before they
    // delete a page.
    connect(item, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    return item;
}

Navigator::Entry Navigator::add(const Page &page, const QObject *from, Scope rule)
{
    QQuickItem *item = make(page, scopeFor(from, rule), from);
    Entry entry{item, Completion::make()};
    // On the stack before the signals go out, so a handler that asks for top() or depth() sees the
    // new page. If make() throws, nothing has changed yet.
    m_entries.append(entry);
    Q_EMIT pushed(item);
    Q_EMIT depthChanged();
    return entry;
}

Navigator::Entry Navigator::swap(const Page &page, const QObject *from, const QVariant &result, bool animated)
{
    if (m_entries.isEmpty())
        return add(page, from, Scope::Keep);
    // Made before the old page is taken off, so a failure leaves the stack as it was.
    QQuickItem *item = make(page, scopeFor(from, Scope::Keep), from);
    const Entry old = m_entries.takeLast();
    Entry entry{item, Completion::make()};
    m_entries.append(entry);
    // One page out and one in keeps the depth, so depthChanged is not sent.
    Q_EMIT replaced(item, animated);
    retire(old.item);
    old.closing->complete(result);
    return entry;
}

bool Navigator::pop(const QVariant &result)
{
    if (m_entries.isEmpty())
        return false;
    // With A and B on the stack, pop(5) takes B off, tells the view to go to A, retires B and ends
    // B's push with 5. The wait ends last, so code that goes on from it finds the stack and the
    // view already settled.
    const Entry old = m_entries.takeLast();
    Q_EMIT poppedTo(top());
    Q_EMIT depthChanged();
    retire(old.item);
    old.closing->complete(result);
    return true;
}

void Navigator::popToFirst()
{
    if (m_entries.isEmpty())
        return;
    // The stack is emptied in one step and the view is told once, however many pages go. The waits
    // then end from the top down: C, B, A for pages pushed as A, B, C.
    const QList<Entry> old = std::exchange(m_entries, {});
    Q_EMIT poppedTo(top());
    Q_EMIT depthChanged();
    for (auto it = old.crbegin(); it != old.crend(); ++it) {
        retire(it->item);
        it->closing->complete(QVariant());
    }
}

QQuickItem *Navigator::pageOf(const QObject *context) const
{
    const QList<QQuickItem *> stack = pages();
    // The walk starts at context itself, so a page on the stack is its own answer.
    for (const QObject *object = context; object; object = above(object)) {
        if (auto *item = qobject_cast<QQuickItem *>(const_cast<QObject *>(object)); item && stack.contains(item))
            return item;
    }
    return nullptr;
}

bool Navigator::maybePop()
{
    QQuickItem *page = top();
    if (page) {
        // The newest guard inside the top page that keeps the request.
        const QList<BackGuard *> &all = BackGuard::all();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            BackGuard *guard = *it;
            if (guard->canPop())
                continue;
            // Guards in pages further down are passed over; only the page in front may keep the
            // request.
            if (pageOf(guard->owner()) == page) {
                // The handler may create or delete guards and so change the list being walked;
                // returning at once means the iterator is not used again.
                Q_EMIT guard->backRequested();
                return false;
            }
        }
    }
    return pop();
}

bool Navigator::goBack()
{
    while (!m_dialogs.isEmpty()) {
        // Taken off before it is closed, so a dialog that calls removeDialog() as it closes finds
        // its entry already gone. An entry whose dialog was destroyed is dropped without using up
        // the key press: with A below a destroyed B, A is closed.
        const Dialog dialog = m_dialogs.takeLast();
        if (!dialog.object)
            continue;
        dialog.close();
        return true;
    }
    return maybePop();
}

void Navigator::addDialog(QObject *dialog)
{
    QPointer<QObject> guarded(dialog);
    addDialog(dialog, [guarded] {
        if (guarded)
            QMetaObject::invokeMethod(guarded, "close");
    });
}

void Navigator::addDialog(QObject *dialog, std::function<void()> close)
{
    if (!dialog)
        return;
    // A dialog added again moves to the end and becomes the topmost, with no second entry.
    removeDialog(dialog);
    m_dialogs.append(Dialog{dialog, std::move(close)});
}

void Navigator::removeDialog(QObject *dialog)
{
    m_dialogs.removeIf([dialog](const Dialog &entry) { return !entry.object || entry.object == dialog; });
}

int Navigator::dialogCount() const
{
    return int(std::count_if(m_dialogs.cbegin(), m_dialogs.cend(),
                             [](const Dialog &entry) { return !entry.object.isNull(); }));
}

void Navigator::retire(QQuickItem *item)
{
    if (!item)
        return;
    // The deletion to come is expected and must not be taken for a page that vanished from the
    // stack.
    disconnect(item, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    m_retired.append(item);
    releaseRetired();
}

void Navigator::releaseRetired()
{
    // A view without a busy property gives an invalid value, which reads as false, so its pages
    // are released at once.
    if (m_view && m_view->property("busy").toBool())
        return; // again when the view's transition ends
    for (const auto &item : std::exchange(m_retired, {})) {
        if (!item)
            continue;
        // Once the page is gone, after what it started as it left; and what
        // it held goes back to the system.
        connect(
            item, &QObject::destroyed, this,
            [this] {
                settleAnimations(m_engine);
                returnFreedMemoryLater();
            },
            Qt::QueuedConnection);
        // A page may pop itself from one of its own handlers; a deferred delete lets that handler
        // return first.
        item->deleteLater();
    }
}

// Closes everything without waiting for a transition and without poppedTo, for a view that is
// being left or is gone. Both lists are emptied before any wait ends.
void Navigator::dropAll()
{
    const QList<Entry> old = std::exchange(m_entries, {});
    for (auto it = old.crbegin(); it != old.crend(); ++it) {
        if (it->item) {
            disconnect(it->item, &QObject::destroyed, this, &Navigator::onPageDestroyed);
            it->item->deleteLater();
        }
        it->closing->complete(QVariant());
    }
    for (const auto &item : std::exchange(m_retired, {})) {
        if (item)
            item->deleteLater();
    }
    if (!old.isEmpty())
        Q_EMIT depthChanged();
}

void Navigator::onPageDestroyed(QObject *item)
{
    // A page that went without a pop (its view or the program closing).
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // QObject clears its QPointers before it sends destroyed, so it is the null test that
        // finds the entry of the page.
        if (m_entries[i].item == item || m_entries[i].item.isNull()) {
            const Entry old = m_entries.takeAt(i);
            old.closing->complete(QVariant());
            Q_EMIT depthChanged();
            // Taking the entry shifts the later ones, and a handler may have changed the stack, so
            // the loop must not go on; another lost page sends its own signal.
            return;
        }
    }
}
