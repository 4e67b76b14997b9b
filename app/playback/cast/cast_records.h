#pragma once

#include "core/net/api.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class L;

// One renderer the server found (an entry of GET /api/cast/devices). Every
// text is shown as plain text.
struct CastDevice
{
    QString id;   // the "id" in text form, sent back as "deviceId"
    QString name; // empty when absent
    // "manufacturer · model": those of the two that are text.
    QString line;

    static CastDevice fromJson(const QJsonObject &object);
};

// What the player hands to the server to cast.
struct CastRequest
{
    QString itemId;
    QString fileId;
    std::optional<int> audioIndex;
    std::optional<QString> subtitleKey;
    double startSeconds = 0;
    QString title; // the player's title, for an answer without one

    // The body of POST /api/cast/start, keys in the server's order.
    JsonBody body(const QString &deviceId) const;
};

// The cast that the server started, as the remote shows it.
struct CastStart
{
    QString castId;
    QString title;
    QString method;
    std::optional<double> durationSeconds;

    // From the start answer: its "castId" must stand as one path segment
    // (a text or a number), else the answer is malformed; "title" and
    // "method" fall back on the request's title and "DirectPlay".
    static CastStart fromAnswer(const Api::Answer &answer, const CastRequest &request);
};

// The message of a cast error code.
QString castError(const L &l, const QString &code);
// "m:ss" below an hour, else "h:mm:ss", of the seconds rounded.
QString castTime(double seconds);
