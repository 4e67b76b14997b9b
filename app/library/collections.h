#pragma once

#include "core/records/media_card.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

class Api;

// A library's collections as cards of type "Collection": id (any JSON
// value, as text), title from "name", poster, backdrop and the member
// covers. Throws MalformedAnswer when the object does not read so.
MediaCard collectionCard(const QJsonObject &object);

// GET /api/libraries/<id>/collections: every collection of the library,
// in the server's order. Failures reach the caller.
QCoro::Task<QList<MediaCard>> loadCollections(std::shared_ptr<Api> api, QString libraryId);
