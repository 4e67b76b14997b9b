/*
 * Turns a card or a library into a named page, pushes it on the navigator and hands back what the
 * push yields. openItem() chooses by the card's type: albums and collections have pages of their
 * own, spoken audio may go to the listen side, and the rest gets the item page.
 */
#include "library/open_item.h"

#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "listen/open_listen_card.h"

namespace {

bool isSpokenAudio(const QString &type)
{
    return type == QLatin1String("audiobook") || type == QLatin1String("podcast")
           || type == QLatin1String("podcastepisode");
}

} // namespace

Navigator::Page itemPage(const QString &name, const QString &id, const QString &title, QVariantMap properties)
{
    // The three arguments win over entries of the same name in the map passed in; other entries,
    // such as the hero card, go through unchanged.
    properties.insert(QStringLiteral("pageName"), name);
    properties.insert(QStringLiteral("itemId"), id);
    properties.insert(QStringLiteral("title"), title);
    return Navigator::Page::named(name, properties);
}

QCoro::Task<QVariant> openPhotoAlbum(const QObject *context, QString id, QString title)
{
    co_return co_await Navigator::instance()->push(itemPage(QStringLiteral("photoAlbum"), id, title), context);
}

QCoro::Task<QVariant> openCollection(const QObject *context, QString id, QString title)
{
    co_return co_await Navigator::instance()->push(itemPage(QStringLiteral("collection"), id, title), context);
}

QCoro::Task<QVariant> openItem(const QObject *context, MediaCard card)
{
    // Lower case first, so that "Album" and "album" open the same page.
    const QString type = card.type.toLower();
    if (type == QLatin1String("album"))
        co_return co_await openPhotoAlbum(context, card.id, card.title);
    if (type == QLatin1String("collection"))
        co_return co_await openCollection(context, card.id, card.title);
    // Spoken audio tries openListenCard() only when the context has no linked scope. An empty
    // result is no error: the card then falls through to the item page below, as it does in a
    // linked scope.
    if (isSpokenAudio(type) && !linkedOf(context)) {
        if (auto opened = openListenCard(context, card))
            co_return co_await std::move(*opened);
    }
    // The item page, with the card standing on it while the details load.
    // The navigator puts a copy of the caller's scope on it (keepScope), so
    // the pages pushed from it stay on the same server.
    QVariantMap hero;
    hero.insert(QStringLiteral("hero"), QVariant::fromValue(card));
    co_return co_await Navigator::instance()->push(itemPage(QStringLiteral("item"), card.id, card.title, hero),
                                                   context);
}

QCoro::Task<QVariant> openLibrary(const QObject *context, Library library)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("library"), QVariant::fromValue(library));
    co_return co_await Navigator::instance()->push(Navigator::Page::named(QStringLiteral("library"), properties),
                                                   context);
}
