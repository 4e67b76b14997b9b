#include "settings/notifications_screen.h"

#include "core/nav/qml_singleton.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

UnreadNotifications &UnreadNotifications::instance()
{
    static UnreadNotifications counter;
    return counter;
}

UnreadNotifications *UnreadNotifications::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

void UnreadNotifications::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    Q_EMIT countChanged();
}

QCoro::Task<void> NotificationsScreen::refreshUnread(std::shared_ptr<Api> api)
{
    if (!api)
        co_return;
    // A count that cannot be had leaves the badge as it is.
    int count = 0;
    try {
        const Api::Answer answer = co_await api->get(QStringLiteral("/api/notifications?take=0"));
        const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("notifications"));
        count = JsonReader::clampToInt(r.integer(QStringLiteral("unread"), 0));
    } catch (...) {
        co_return;
    }
    unread().setCount(count);
}
