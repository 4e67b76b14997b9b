#pragma once

#include <functional>

class QWindow;

namespace orvelo {

class MessageChannels;

// The video output plug-in's window side: "Utils.EnterNativeFullscreen" and
// "Utils.ExitNativeFullscreen" switch the top-level window.
void registerVideoOutputPlugin(MessageChannels &channels, std::function<QWindow *()> window);

} // namespace orvelo
