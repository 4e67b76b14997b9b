#include "plugins.h"

#include "engine/message_channels.h"

namespace orvelo {

void registerNativePlugins(MessageChannels &channels)
{
    Q_UNUSED(channels);
}

} // namespace orvelo
