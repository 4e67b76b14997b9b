/*
 * Opens album and artist pages through the navigator: both functions hand a page name, a property
 * key and the id to one coroutine, which passes the id as that property and returns the push's
 * result.
 */
#include "listen/music/open_music.h"

#include "core/nav/navigator.h"

namespace {

QCoro::Task<QVariant> openMusicPage(QString page, QString key, QString id)
{
    QVariantMap properties;
    properties.insert(key, id);
    co_return co_await Navigator::instance()->pushUnscoped(Navigator::Page::named(page, properties));
}

} // namespace

QCoro::Task<QVariant> openAlbum(const QObject *, QString albumId)
{
    return openMusicPage(QStringLiteral("album"), QStringLiteral("albumId"), std::move(albumId));
}

QCoro::Task<QVariant> openArtist(const QObject *, QString artistId)
{
    return openMusicPage(QStringLiteral("artist"), QStringLiteral("artistId"), std::move(artistId));
}
