#include "settings/notifications_screen.h"

#include "core/nav/qml_singleton.h"

#include "core/net/api.h"
#include "core/net/attempt.h"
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

namespace {

QCoro::Task<int> fetchUnread(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/notifications?take=0"));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("notifications"));
    co_return JsonReader::clampToInt(r.integer(QStringLiteral("unread"), 0));
}

} // namespace

QCoro::Task<void> NotificationsScreen::refreshUnread(std::shared_ptr<Api> api)
{
    if (!api)
        co_return;
    // A count that cannot be had leaves the badge as it is.
    const Attempt<int> count = co_await attempt(fetchUnread(api));
    if (count.value)
        unread().setCount(*count.value);
}
