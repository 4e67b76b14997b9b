/*
 * Turns the server's cast JSON into plain structs and back, and words cast errors and times for
 * display. The id of a CastDevice goes with a CastRequest into the start body, and the answer,
 * read against the same request, becomes a CastStart. Device and cast ids pass through one text
 * conversion, so the server may send them as text or as numbers.
 */
#include "playback/cast/cast_records.h"

#include "kit/error_text.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A JSON value in text form: a text as it is, a whole number without
// decimals, anything else as compact JSON.
QString textForm(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // QString::number(double) keeps six significant digits, so an id of 1234567 would come out
        // as 1.23457e+06. A double holds whole numbers below 1e15 exactly, so these go through
        // qint64 and give 1234567.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isNull() || value.isUndefined())
        return QString();
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

CastDevice CastDevice::fromJson(const QJsonObject &object)
{
    CastDevice device;
    device.id = textForm(object.value(u"id"_s));
    device.name = textForm(object.value(u"name"_s));
    QStringList parts;
    for (const QString &key : {u"manufacturer"_s, u"model"_s}) {
        const QJsonValue value = object.value(key);
        // A part that is missing, empty or not text is left out, so the separator stands only
        // between two real parts: a model alone gives just the model.
        if (value.isString() && !value.toString().isEmpty())
            parts << value.toString();
    }
    device.line = parts.join(u" \u00B7 "_s);
    return device;
}

JsonBody CastRequest::body(const QString &deviceId) const
{
    JsonBody body = JsonBody::object();
    body["itemId"] = itemId.toStdString();
    body["fileId"] = fileId.toStdString();
    // An unset option is sent as an explicit null, not left out. The test is for presence, so
    // audio index 0 is sent as 0.
    body["audioIndex"] = audioIndex ? JsonBody(*audioIndex) : JsonBody(nullptr);
    body["subtitleKey"] = subtitleKey ? JsonBody(subtitleKey->toStdString()) : JsonBody(nullptr);
    body["startSeconds"] = startSeconds;
    body["target"] = "dlna";
    body["deviceId"] = deviceId.toStdString();
    return body;
}

CastStart CastStart::fromAnswer(const Api::Answer &answer, const CastRequest &request)
{
    if (!answer || !answer->isObject())
        throw MalformedAnswer(u"cast start: not an object"_s);
    const QJsonObject object = answer->toObject();
    const QJsonValue id = object.value(u"castId"_s);
    if (!id.isString() && !id.isDouble())
        throw MalformedAnswer(u"cast start: no castId"_s);
    CastStart start;
    start.castId = textForm(id);
    // Throws MalformedAnswer for an id that cannot stand in a path.
    Api::segment(start.castId);
    const QJsonValue title = object.value(u"title"_s);
    // An empty text title is kept; only a missing or non-text one falls back.
    start.title = title.isString() ? title.toString() : request.title;
    const QJsonValue method = object.value(u"method"_s);
    start.method = method.isString() ? method.toString() : u"DirectPlay"_s;
    const QJsonValue duration = object.value(u"durationSeconds"_s);
    // Left unset for anything but a finite number, which the remote takes as an unknown duration.
    if (duration.isDouble() && std::isfinite(duration.toDouble()))
        start.durationSeconds = duration.toDouble();
    return start;
}

QString castError(const L &l, const QString &code)
{
    if (code == "device_not_found"_L1)
        return l.text(u"castDeviceNotFound"_s);
    if (code == "device_cannot_play"_L1)
        return l.text(u"castDeviceCannotPlay"_s);
    return errorText(l, code);
}

// Rounding comes before the split so that it carries into minutes and hours: 3599.6 becomes 3600
// and shows as 1:00:00. Negative, NaN and infinite input show as 0:00.
QString castTime(double seconds)
{
    const qint64 total = std::isfinite(seconds) ? qint64(std::round(std::max(0.0, seconds))) : 0;
    const qint64 h = total / 3600;
    const qint64 m = (total % 3600) / 60;
    const qint64 s = total % 60;
    if (h == 0)
        return u"%1:%2"_s.arg(m).arg(s, 2, 10, QChar(u'0'));
    return u"%1:%2:%3"_s.arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}
