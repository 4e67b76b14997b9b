#pragma once

#include "core/records/library.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class Api;

// A server linked to the user's server, browsed through it under
// "/api/federation/<id>".
struct LinkedServer
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool online MEMBER online CONSTANT)

public:
    QString id = QStringLiteral("null");
    QString name;
    bool online = true;
    QList<Library> libraries;

    static LinkedServer fromJson(const QJsonObject &object);
    // The linked servers that the server of `api` offers; none when the
    // server refuses or fails the request. A malformed answer still fails.
    static QCoro::Task<QList<LinkedServer>> load(std::shared_ptr<Api> api);
    // The libraries that are not hidden and are not music, in order.
    QList<Library> browsable() const;
};
