#pragma once

#include "core/records/media_card.h"
#include "core/style/device_profile.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class Api;

// The playback requests of one server.
class PlaybackApi
{
public:
    PlaybackApi(std::shared_ptr<Api> api, DeviceProfile device);

    // The item to play for `id` (the next episode of a show or a season):
    // the "next" card of the item's answer, or none when it has none or the
    // server refuses. A malformed answer throws MalformedAnswer.
    QCoro::Task<std::optional<MediaCard>> next(QString id);

private:
    std::shared_ptr<Api> m_api;
    DeviceProfile m_device;
};
