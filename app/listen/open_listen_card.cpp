/*
 * Routes a spoken-audio card to its book or podcast page by comparing the lower-cased type,
 * passing the card along as hero.
 */
#include "listen/open_listen_card.h"

#include "listen/listen_routines.h"

std::optional<QCoro::Task<QVariant>> openListenCard(const QObject *context, const MediaCard &card)
{
    const QString type = card.type.toLower();
    QVariantMap hero;
    hero.insert(QStringLiteral("hero"), QVariant::fromValue(card));
    if (type == QLatin1String("audiobook"))
        return openBook(context, card.id, card.title, hero);
    if (type == QLatin1String("podcast"))
        return openPodcast(context, card.id, card.title, hero);
    // An episode opens its podcast under the show's id and title, not its own.
    if (type == QLatin1String("podcastepisode") && card.showId && !card.showId->isEmpty())
        return openPodcast(context, *card.showId, card.showTitle.value_or(QString()), hero);
    return std::nullopt;
}
