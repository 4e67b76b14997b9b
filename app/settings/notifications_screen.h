#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Api;
class QJSEngine;
class QQmlEngine;

// The app-wide count of unread notifications, which the shell's bell and
// its menu row show.
class UnreadNotifications : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static UnreadNotifications &instance();
    static UnreadNotifications *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    void setCount(int count);

Q_SIGNALS:
    void countChanged();

private:
    // Private, so QML takes the one instance from create() instead of
    // making its own.
    UnreadNotifications() = default;

    int m_count = 0;
};

// The notifications page's shared parts. The page itself is not in this
// build yet.
namespace NotificationsScreen {

inline UnreadNotifications &unread()
{
    return UnreadNotifications::instance();
}

// Asks the server for the unread count; a failure keeps the last count.
QCoro::Task<void> refreshUnread(std::shared_ptr<Api> api);

} // namespace NotificationsScreen
