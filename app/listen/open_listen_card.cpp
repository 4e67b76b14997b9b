#include "listen/open_listen_card.h"

#include "core/nav/navigator.h"
#include "library/open_item.h"

std::optional<QCoro::Task<QVariant>> openListenCard(const QObject *context, const MediaCard &card)
{
    Q_UNUSED(context);
    const QString type = card.type.toLower();
    QString page;
    QString id = card.id;
    QString title = card.title;
    if (type == QLatin1String("audiobook")) {
        page = QStringLiteral("audiobook");
    } else if (type == QLatin1String("podcast")) {
        page = QStringLiteral("podcast");
    } else if (type == QLatin1String("podcastepisode") && card.showId && !card.showId->isEmpty()) {
        page = QStringLiteral("podcast");
        id = *card.showId;
        title = card.showTitle.value_or(QString());
    } else {
        return std::nullopt;
    }
    QVariantMap hero;
    hero.insert(QStringLiteral("hero"), QVariant::fromValue(card));
    return Navigator::instance()->pushUnscoped(itemPage(page, id, title, hero));
}
