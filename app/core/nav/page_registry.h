#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Pages by name. State objects and views open a page by its name ("home",
// "notifications"); the one table that names each page's QML file is
// filled at start-up (registerAppPages), so a renamed file breaks one line
// and a test, not a screen.
class PageRegistry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Pages)
    QML_SINGLETON

public:
    explicit PageRegistry(QObject *parent);

    static PageRegistry *instance();
    static PageRegistry *create(QQmlEngine *, QJSEngine *);

    void add(const QString &name, const QUrl &url);
    bool contains(const QString &name) const { return m_pages.contains(name); }
    // The page's address; an empty one for an unknown name (which warns).
    Q_INVOKABLE QUrl url(const QString &name) const;
    QStringList names() const;

private:
    QHash<QString, QUrl> m_pages;
};
