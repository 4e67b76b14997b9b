#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

class QObject;

// Push the album or artist page of the session's server (the registry's
// "album" and "artist"); each completes when its page is popped.
QCoro::Task<QVariant> openAlbum(const QObject *context, QString albumId);
QCoro::Task<QVariant> openArtist(const QObject *context, QString artistId);
