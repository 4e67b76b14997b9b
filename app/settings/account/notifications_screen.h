#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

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

// The notifications page's shared parts: the count and its refresh.
namespace NotificationsScreen {

inline UnreadNotifications &unread()
{
    return UnreadNotifications::instance();
}

// Asks the server for the unread count; a failure keeps the last count.
QCoro::Task<void> refreshUnread(std::shared_ptr<Api> api);

} // namespace NotificationsScreen

// One notification.
struct NotificationEntry
{
    QString kind;
    // For "new_episodes": how many (1 when the data leaves it out).
    qint64 count = 1;
    QString title;
    std::optional<QString> poster;
    std::optional<QDateTime> created;
    // Only an explicit false marks it unread.
    bool unread = false;
    // The series it opens; none: it opens nothing.
    std::optional<QString> itemId;

    static NotificationEntry fromJson(const QJsonObject &object);
    // "3 new episodes  ·  5 Mar 2025 · 09:07", by what is present.
    QString subtitle() const;
};

// One followed series.
struct FollowedSeries
{
    QString id;
    QString title;
    std::optional<QString> year;
    std::optional<QString> poster;

    static FollowedSeries fromJson(const QJsonObject &object);
};

// The notifications page: the latest 60 notifications and the followed
// series, loaded once; opening it marks the notifications read (only when
// some are unread) and the bell's count drops to 0 once the server took it.
// Unfollow and "Clear all" change the lists once the server agreed; a
// refusal shows in the message bar and changes nothing.
//
// The page's one list (`rows`) holds a row per notification, then, when
// some series are followed, the "Following" heading and a row per series;
// a change touches only the rows it changes, so the lines under the focus
// stay.
class NotificationsScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // Whether the notifications came (none before and after a failed load).
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Whether some notifications are shown ("Clear all" is offered then).
    Q_PROPERTY(bool hasNotices READ hasNotices NOTIFY changed)
    // The rows: {kind: "notice", index, title, subtitle, poster, isNew,
    // openable}, {kind: "heading"}, {kind: "follow", index, id, title,
    // subtitle, poster}.
    Q_PROPERTY(KeyedRows *rows READ rows CONSTANT)
    // "No notifications." when loaded and none came; empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    static constexpr int take = 60;

    explicit NotificationsScreenState(QObject *parent = nullptr);

    bool loaded() const { return m_notices.has_value(); }
    bool hasNotices() const { return m_notices && !m_notices->isEmpty(); }
    KeyedRows *rows() const { return m_rows; }
    // The rows of one kind, in order.
    QList<QVariantMap> lines() const { return rowsOf(QStringLiteral("notice")); }
    QList<QVariantMap> follows() const { return rowsOf(QStringLiteral("follow")); }
    QString emptyText() const;
    const QList<FollowedSeries> &followed() const { return m_follows; }

    Q_INVOKABLE void load();
    // Opens the series of a notification or of a followed series.
    Q_INVOKABLE void openLine(int index, QObject *from);
    Q_INVOKABLE void openFollow(int index, QObject *from);
    Q_INVOKABLE void unfollow(int index);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();

private:
    struct Answer
    {
        QList<NotificationEntry> notices;
        qint64 unread = 0;
        QList<FollowedSeries> follows;
    };
    static QCoro::Task<Answer> fetch(std::shared_ptr<Api> api);
    void apply(Answer answer);
    // Builds the rows from the lists and tells the view.
    void update();
    QList<QVariantMap> rowsOf(const QString &kind) const;

    std::optional<QList<NotificationEntry>> m_notices;
    QList<FollowedSeries> m_follows;
    KeyedRows *m_rows;
};
