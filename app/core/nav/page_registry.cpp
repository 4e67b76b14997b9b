/*
 * Keeps one process-wide table of page names and addresses, used by C++ and handed to QML as a
 * singleton that C++ owns.
 */
#include "core/nav/page_registry.h"

#include "core/nav/qml_singleton.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
PageRegistry *s_registry = nullptr;
} // namespace

PageRegistry::PageRegistry(QObject *parent) : QObject(parent) {}

PageRegistry *PageRegistry::instance()
{
    if (!s_registry)
        s_registry = new PageRegistry(QCoreApplication::instance());
    return s_registry;
}

PageRegistry *PageRegistry::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(instance());
}

void PageRegistry::add(const QString &name, const QUrl &url)
{
    // Adding a name again replaces its address, so the last call wins.
    m_pages.insert(name, url);
}

QUrl PageRegistry::url(const QString &name) const
{
    const auto it = m_pages.constFind(name);
    if (it == m_pages.cend()) {
        qWarning("No page is named \"%s\"", qPrintable(name));
        return {};
    }
    return *it;
}

QStringList PageRegistry::names() const
{
    QStringList names = m_pages.keys();
    // QHash has no fixed key order; sorting makes the list repeatable.
    names.sort();
    return names;
}
