#pragma once

#include "engine/engine_context.h"

#include <QCoroTask>

// The engine that runs the application, as its entry point was handed it;
// none in tests, which link the application directly.
orvelo::EngineContext *engineContext();
void setEngineContext(orvelo::EngineContext *context);

// Calls a method of a native plug-in over its named channel. Without an
// engine, or when no plug-in answers, the reply carries an error.
QCoro::Task<orvelo::ChannelReply> callChannel(QString channel, QString method, QVariant arguments);

// Channel names of the native plug-ins.
namespace channels {
inline constexpr auto secureStorage = "orvelo/secure_storage";
inline constexpr auto videoOutput = "orvelo/video_output";
inline constexpr auto urlOpener = "orvelo/url_opener";
} // namespace channels
