/*
 * Asks the server for one item and turns the card nested in its JSON answer into the item to play
 * next.
 */
#include "playback/playback_api.h"

#include "core/net/api.h"
#include "core/net/api_exception.h"

#include <QJsonObject>

PlaybackApi::PlaybackApi(std::shared_ptr<Api> api, DeviceProfile device)
    : m_api(std::move(api)), m_device(std::move(device))
{
}

QCoro::Task<std::optional<MediaCard>> PlaybackApi::next(QString id)
{
    Api::Answer answer;
    try {
        answer = co_await m_api->get(QStringLiteral("/api/items/") + Api::segment(id));
    } catch (const ApiException &) {
        co_return std::nullopt;
    }
    // Checked outside the try, so an empty or non-object answer throws to the caller instead of
    // passing for no next item.
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("item"));
    const QJsonValue next = answer->toObject().value(QLatin1String("next"));
    // A missing key and an explicit null both mean nothing follows; a string or number throws
    // below.
    if (next.isUndefined() || next.isNull())
        co_return std::nullopt;
    if (!next.isObject())
        throw MalformedAnswer(QStringLiteral("next"));
    co_return MediaCard::fromJson(next.toObject());
}
