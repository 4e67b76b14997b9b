#pragma once

#include "core/nav/completion.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class PageScope;
class QJSEngine;
class QQmlComponent;
class QQmlEngine;

// Lets a page, or a view inside it, keep the back keys from popping the
// page: while canPop is false, a back request on that page emits
// backRequested instead (a show page returns to its overview, the shell
// returns to Home).
//
//     BackGuard.canPop: state.season === ""
//     BackGuard.onBackRequested: state.closeSeason()
class BackGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BackGuard is an attached property")
    QML_ATTACHED(BackGuard)
    Q_PROPERTY(bool canPop READ canPop WRITE setCanPop NOTIFY canPopChanged)

public:
    ~BackGuard() override;
    static BackGuard *qmlAttachedProperties(QObject *object);

    bool canPop() const { return m_canPop; }
    void setCanPop(bool canPop);
    QObject *owner() const { return parent(); }

    // Every guard in the order they were made.
    static const QList<BackGuard *> &all();

Q_SIGNALS:
    void canPopChanged();
    void backRequested();

private:
    explicit BackGuard(QObject *owner);

    bool m_canPop = true;
};

// The application's page stack. A QML StackView only shows it: the
// navigator makes each page, gives it its scope, tells the view through
// pushed/replaced/poppedTo and deletes the page once the view is done
// with it.
//
// A page pushed from a view gets a copy of that view's nearest scope
// (ApiScope::maybeOf), so every page opened from a linked server's page
// talks to that server; without a view to go by the top page's scope is
// copied. pushUnscoped gives a page no scope.
//
// push() completes when the page is popped or replaced, with the result
// given to pop() or replace().
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    // The view that shows the stack; another view stays out of it.
    Q_PROPERTY(QQuickItem *view READ view NOTIFY viewChanged)

public:
    // A page to make: a QML file or a component, with initial properties.
    // QML may also name a page of the registry ("notifications").
    struct Page
    {
        Page(QUrl url, QVariantMap properties = {});
        Page(QQmlComponent *component, QVariantMap properties = {});
        // A page of the registry (PageRegistry) by its name.
        static Page named(const QString &name, QVariantMap properties = {});

        QUrl url;
        QPointer<QQmlComponent> component;
        QVariantMap properties;
    };

    // No default argument: QML (6.4) would make its own instance of a
    // default-constructible singleton instead of asking create().
    explicit Navigator(QObject *parent);
    ~Navigator() override;

    static Navigator *instance();
    static Navigator *create(QQmlEngine *engine, QJSEngine *);

    // The engine that makes pages given by address when neither the view
    // nor the pushing object has one.
    void setEngine(QQmlEngine *engine);

    // The StackView that shows the stack, with its first page. Pages of an
    // earlier view are closed.
    Q_INVOKABLE void attach(QQuickItem *view, QQuickItem *firstPage);
    QQuickItem *view() const { return m_view; }
    QQuickItem *firstPage() const { return m_firstPage; }

    // Pages on the stack, the first page included when there is one.
    int depth() const;
    QQuickItem *top() const;
    QList<QQuickItem *> pages() const;
    // The page on the stack that `context` stands in, or none.
    QQuickItem *pageOf(const QObject *context) const;

    // Pushes a page in the nearest scope of `from` (or of the top page when
    // `from` is null). Completes when the page is popped or replaced.
    // Throws std::runtime_error when the page cannot be made.
    QCoro::Task<QVariant> push(Page page, const QObject *from);
    QCoro::Task<QVariant> pushUnscoped(Page page);
    // Replaces the top page by a new one (in the nearest scope of `from`,
    // else the replaced page's); the replaced page's push completes with
    // `result`. With only the first page this pushes.
    QCoro::Task<QVariant> replace(Page page, const QObject *from, QVariant result = {},
                                  bool animated = true);

    // For QML: the same without waiting; each gives the new page.
    Q_INVOKABLE QQuickItem *pushPage(const QVariant &page, const QVariantMap &properties = {},
                                     QObject *from = nullptr);
    Q_INVOKABLE QQuickItem *pushUnscopedPage(const QVariant &page, const QVariantMap &properties = {},
                                             QObject *from = nullptr);
    Q_INVOKABLE QQuickItem *replacePage(const QVariant &page, const QVariantMap &properties = {},
                                        QObject *from = nullptr, const QVariant &result = {},
                                        bool animated = true);

    // Pops the top page unconditionally; false with only the first page.
    Q_INVOKABLE bool pop(const QVariant &result = {});
    // Pops every page above the first.
    Q_INVOKABLE void popToFirst();
    // Pops the top page unless it keeps the back request (BackGuard); the
    // first page is never popped but may keep the request too. True when
    // a page was popped.
    Q_INVOKABLE bool maybePop();
    // The back keys: closes the topmost dialog or sheet when one is open,
    // else maybePop(). True when something closed.
    Q_INVOKABLE bool goBack();

    // Dialogs and sheets that the back keys close first, topmost last.
    // A QML Popup registers itself; close() is called on it.
    Q_INVOKABLE void addDialog(QObject *dialog);
    void addDialog(QObject *dialog, std::function<void()> close);
    Q_INVOKABLE void removeDialog(QObject *dialog);
    int dialogCount() const;

Q_SIGNALS:
    // For the view.
    void pushed(QQuickItem *page);
    void replaced(QQuickItem *page, bool animated);
    void poppedTo(QQuickItem *page);
    void depthChanged();
    void viewChanged();

private Q_SLOTS:
    void releaseRetired();

private:
    struct Entry
    {
        QPointer<QQuickItem> item;
        std::shared_ptr<Completion> closing;
    };
    enum class Scope { Keep, None };

    Page pageFrom(const QVariant &page, const QVariantMap &properties, const QObject *from) const;
    QQmlEngine *engineFor(const QObject *from) const;
    QQuickItem *make(const Page &page, const PageScope *scope, const QObject *from);
    const PageScope *scopeFor(const QObject *from, Scope rule) const;
    Entry add(const Page &page, const QObject *from, Scope rule);
    Entry swap(const Page &page, const QObject *from, const QVariant &result, bool animated);
    void retire(QQuickItem *item);
    void dropAll();
    void onPageDestroyed(QObject *item);

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_firstPage;
    QList<Entry> m_entries;
    QList<QPointer<QQuickItem>> m_retired;
    struct Dialog
    {
        QPointer<QObject> object;
        std::function<void()> close;
    };
    QList<Dialog> m_dialogs;
};
