#pragma once

#include "core/nav/navigator.h"
#include "core/records/library.h"
#include "core/records/media_card.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

class QObject;

// Opens a card that the user picked, by its type in lower case: "album" the
// photo album page, "collection" the collection page, "audiobook",
// "podcast" and "podcastepisode" the spoken-audio pages (openListenCard),
// every other type, and a spoken-audio card that those decline, the item
// page with the card as its hero. Pages are pushed in the nearest scope of
// `context`, so an item picked on a linked server's row talks to that
// server. Inside a linked server's scope spoken-audio cards open the item
// page as well: the spoken-audio pages talk to the session's server only.
//
// Completes when the pushed page is closed, with that page's result.
QCoro::Task<QVariant> openItem(const QObject *context, MediaCard card);

// The page of one item by its name in the page registry, with the item's
// id and title (and further properties, such as its card as "hero").
Navigator::Page itemPage(const QString &name, const QString &id, const QString &title,
                         QVariantMap properties = {});

// The photo album page of an album, in the nearest scope of `context`.
QCoro::Task<QVariant> openPhotoAlbum(const QObject *context, QString id, QString title);
// The collection page of a collection, in the nearest scope of `context`.
QCoro::Task<QVariant> openCollection(const QObject *context, QString id, QString title);
// The page of a video library (its titles, filters and views) as a page
// of its own, in the nearest scope of `context`. It asks for no library
// PIN: for a library that the user reaches without one.
QCoro::Task<QVariant> openLibrary(const QObject *context, Library library);
