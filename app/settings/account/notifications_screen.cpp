/*
 * Keeps the app-wide unread count and runs the notifications page. The count lives in one object
 * shared by C++ and QML; refreshUnread() updates it from the server, and the page sets it to 0
 * after the server has accepted the read mark. The page loads notifications and followed series
 * together, keeps them as two lists and has update() build one keyed list of rows from them.
 * Whatever changes either list must call update() afterwards, as the rows are copies.
 */
#include "settings/account/notifications_screen.h"

#include "core/nav/qml_singleton.h"

#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"

UnreadNotifications &UnreadNotifications::instance()
{
    // Built on first use and kept until the program ends, so the reference stays valid for callers
    // that hold on to it.
    static UnreadNotifications counter;
    return counter;
}

UnreadNotifications *UnreadNotifications::create(QQmlEngine *, QJSEngine *)
{
    // A QML engine takes ownership of what create() returns unless told otherwise, and it must not
    // delete a static object.
    return cppOwnedSingleton(&instance());
}

void UnreadNotifications::setCount(int count)
{
    // An unchanged count sends no signal, so bindings are not run again for nothing.
    if (m_count == count)
        return;
    m_count = count;
    Q_EMIT countChanged();
}

namespace {

QCoro::Task<int> fetchUnread(std::shared_ptr<Api> api)
{
    // Only the number is wanted, so no entries are asked for.
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/notifications?take=0"));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("notifications"));
    // The number is read as 64 bits while the badge holds an int, so a larger one is clamped
    // instead of wrapping round.
    co_return JsonReader::clampToInt(r.integer(QStringLiteral("unread"), 0));
}

} // namespace

QCoro::Task<void> NotificationsScreen::refreshUnread(std::shared_ptr<Api> api)
{
    // Without an api there is no server to ask, and the count stays.
    if (!api)
        co_return;
    // A count that cannot be had leaves the badge as it is.
    const Attempt<int> count = co_await attempt(fetchUnread(api));
    // attempt() hands a failure back as a result without a value instead of throwing, so the
    // caller need not catch anything.
    if (count.value)
        unread().setCount(*count.value);
}

// --- the page -----------------------------------------------------------------

namespace {

const QString noticeSeparator = QStringLiteral("  \u00B7  ");

QVariant textOrNone(const std::optional<QString> &text)
{
    // A missing text becomes an invalid QVariant, which QML sees as undefined and can tell from an
    // empty string.
    return text ? QVariant(*text) : QVariant();
}

QCoro::Task<void> unfollowSeries(std::shared_ptr<Api> api, QString id)
{
    // The id becomes part of the path, so it goes through Api::segment() first.
    co_await api->del(QStringLiteral("/api/items/") + Api::segment(id) + QStringLiteral("/follow"));
}

QCoro::Task<void> clearNotices(std::shared_ptr<Api> api)
{
    co_await api->del(QStringLiteral("/api/notifications"));
}

} // namespace

NotificationEntry NotificationEntry::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("notification"));
    NotificationEntry notice;
    notice.kind = r.text(QStringLiteral("kind"), QString());
    // The count sits in a nested object. Without that object the member's default of 1 stands, the
    // same value as for an object without a count.
    if (const auto data = r.objectAt(QStringLiteral("data")))
        notice.count = JsonReader(*data, QStringLiteral("notification data")).integer(QStringLiteral("count"), 1);
    notice.title = r.anyText(QStringLiteral("title")).value_or(QString());
    notice.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    notice.created = ShortDate::date(object.value(QStringLiteral("createdAtUtc")));
    // QJsonValue compares the type as well as the value, so a missing key, null or 0 is not equal
    // to false and the notification counts as read.
    notice.unread = object.value(QStringLiteral("read")) == QJsonValue(false);
    notice.itemId = r.anyText(QStringLiteral("itemId"), JsonReader::Length::Whole);
    return notice;
}

QString NotificationEntry::subtitle() const
{
    const L &l = L::of();
    // Collected first and joined at the end, so the separator appears only between two present
    // parts. A kind other than "new_episodes" shows just its date, or nothing when it has none.
    QStringList parts;
    if (kind == QLatin1String("new_episodes")) {
        parts.append(count == 1 ? l.text(QStringLiteral("notifyNewEpisodesOne"))
                                : l.text(QStringLiteral("notifyNewEpisodesOther")).arg(count));
    }
    if (created)
        parts.append(shortDate(*created));
    return parts.join(noticeSeparator);
}

FollowedSeries FollowedSeries::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("followed series"));
    // Id and title fall back to empty texts, while year and poster stay unset when absent.
    return FollowedSeries{r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(QString()),
                          r.anyText(QStringLiteral("title")).value_or(QString()), r.anyText(QStringLiteral("year")),
                          r.text(QStringLiteral("poster"), JsonReader::Length::Whole)};
}

NotificationsScreenState::NotificationsScreenState(QObject *parent)
    : PageState(parent), m_rows(new KeyedRows(this, QStringLiteral("key")))
{
    // The subtitles and the heading are texts of the active language.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &NotificationsScreenState::update);
}

void NotificationsScreenState::update()
{
    QList<QVariantMap> rows;
    // Before a load has succeeded there is no list, which gives the same rows as an empty one.
    const QList<NotificationEntry> notices = m_notices.value_or(QList<NotificationEntry>());
    // The extra place is for the heading.
    rows.reserve(notices.size() + m_follows.size() + 1);
    for (int i = 0; i < notices.size(); ++i) {
        const NotificationEntry &notice = notices.at(i);
        // Notifications have no id of their own; only "Clear all" changes
        // them, so their place serves.
        rows.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("n:") + QString::number(i)},
                                {QStringLiteral("kind"), QStringLiteral("notice")},
                                {QStringLiteral("index"), i},
                                {QStringLiteral("title"), notice.title},
                                {QStringLiteral("subtitle"), notice.subtitle()},
                                {QStringLiteral("poster"), textOrNone(notice.poster)},
                                {QStringLiteral("isNew"), notice.unread},
                                {QStringLiteral("openable"), notice.itemId.has_value()}});
    }
    if (!m_follows.isEmpty()) {
        rows.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("heading")},
                                {QStringLiteral("kind"), QStringLiteral("heading")}});
    }
    for (int i = 0; i < m_follows.size(); ++i) {
        const FollowedSeries &series = m_follows.at(i);
        // The key is the series id and not its place, so a row keeps its identity when others go.
        // With A and B followed, unfollowing A leaves "f:B" in the list and only changes its index
        // from 1 to 0.
        rows.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("f:") + series.id},
                                {QStringLiteral("kind"), QStringLiteral("follow")},
                                {QStringLiteral("index"), i},
                                {QStringLiteral("id"), series.id},
                                {QStringLiteral("title"), series.title},
                                {QStringLiteral("subtitle"), series.year.value_or(QString())},
                                {QStringLiteral("poster"), textOrNone(series.poster)}});
    }
    // The rows are set before the signal, so whoever reacts to changed() reads the new ones.
    m_rows->setRows(rows);
    Q_EMIT changed();
}

QList<QVariantMap> NotificationsScreenState::rowsOf(const QString &kind) const
{
    QList<QVariantMap> rows;
    // Filters the finished rows and not the source lists, so the result is what the view was
    // given.
    for (const QVariant &value : m_rows->rows()) {
        const QVariantMap row = value.toMap();
        if (row.value(QStringLiteral("kind")) == kind)
            rows.append(row);
    }
    return rows;
}

QString NotificationsScreenState::emptyText() const
{
    // An unset list means nothing was loaded and gives no text; a list that is set but empty does,
    // also after clear().
    return m_notices && m_notices->isEmpty() ? L::of().text(QStringLiteral("notifyNone")) : QString();
}

QCoro::Task<NotificationsScreenState::Answer> NotificationsScreenState::fetch(std::shared_ptr<Api> api)
{
    const Api::Answer notices = co_await api->get(QStringLiteral("/api/notifications?take=%1").arg(take));
    // Asked after the first request has finished. An exception from either one ends the whole
    // fetch, so the page never gets one list without the other.
    const Api::Answer follows = co_await api->get(QStringLiteral("/api/follows"));
    if (!notices || !notices->isObject())
        throw MalformedAnswer(QStringLiteral("the notifications are not an object"));
    // No answer or a null is accepted here, unlike for the notifications; an object, a text or a
    // number is not.
    if (follows && !follows->isArray() && !follows->isNull())
        throw MalformedAnswer(QStringLiteral("the followed series are not a list"));
    const JsonReader r(*notices, QStringLiteral("notifications"));
    Answer answer;
    answer.notices = r.records<NotificationEntry>(QStringLiteral("items"), &NotificationEntry::fromJson);
    // No more than were asked for, whatever the server sends.
    if (answer.notices.size() > take)
        answer.notices.resize(take);
    answer.unread = r.integer(QStringLiteral("unread"), 0);
    // This answer is a bare array, while records() reads a list by its key, so the array is
    // wrapped in an object first.
    const JsonReader list(QJsonObject{{QStringLiteral("follows"), follows.value_or(QJsonValue())}},
                          QStringLiteral("followed series"));
    answer.follows = list.records<FollowedSeries>(QStringLiteral("follows"), &FollowedSeries::fromJson);
    co_return answer;
}

void NotificationsScreenState::load()
{
    PageState::load<Answer>(fetch(api()), [this](Answer answer) { apply(std::move(answer)); });
}

void NotificationsScreenState::apply(Answer answer)
{
    // Only the two lists are moved out of the answer; its unread number is still read below.
    m_notices = std::move(answer.notices);
    m_follows = std::move(answer.follows);
    update();
    // The lines keep the unread marks they came with for this visit.
    if (answer.unread > 0) {
        // The badge drops in the callback, after the server's answer, and the callback uses
        // nothing of the page. With nothing unread, no request is sent and the badge is left
        // alone.
        act(api()->post(QStringLiteral("/api/notifications/read")),
            [](Api::Answer) { NotificationsScreen::unread().setCount(0); }, FailureTo::Error);
    }
}

void NotificationsScreenState::openLine(int index, QObject *from)
{
    // The check for an id also covers the dereference of itemId below.
    if (!m_notices || index < 0 || index >= m_notices->size() || !m_notices->at(index).itemId)
        return;
    const NotificationEntry &notice = m_notices->at(index);
    launch(openItem(from ? from : this, MediaCard::make(*notice.itemId, QStringLiteral("Show"), notice.title)));
}

void NotificationsScreenState::openFollow(int index, QObject *from)
{
    if (index < 0 || index >= m_follows.size())
        return;
    const FollowedSeries &series = m_follows.at(index);
    // The page itself stands in when the caller names no object to open from.
    launch(openItem(from ? from : this, MediaCard::make(series.id, QStringLiteral("Show"), series.title)));
}

void NotificationsScreenState::unfollow(int index)
{
    if (index < 0 || index >= m_follows.size())
        return;
    // Copied before the request, because the list may have changed by the time the answer comes
    // and the index could then point at another series. Removing by id does nothing if the series
    // is already gone.
    const QString id = m_follows.at(index).id;
    act(unfollowSeries(api(), id), [this, id] {
        m_follows.removeIf([&id](const FollowedSeries &series) { return series.id == id; });
        update();
    });
}

void NotificationsScreenState::clear()
{
    act(clearNotices(api()), [this] {
        // An empty list and not an unset one, so the page still counts as loaded and shows its
        // text for no notifications.
        m_notices = QList<NotificationEntry>();
        update();
    });
}
