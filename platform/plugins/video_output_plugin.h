#pragma once

#include <functional>

class QWindow;

namespace orvelo {

class MessageChannels;

// The video output plug-in's window side, on the channel
// "orvelo/video_output":
// - "Utils.EnterNativeFullscreen" and "Utils.ExitNativeFullscreen" switch
//   the top-level window;
// - "KeepAwake" with {"holder": text, "awake": bool} keeps the display
//   awake while any holder asks for it, through the desktop's screen saver
//   (org.freedesktop.ScreenSaver Inhibit/UnInhibit on the session bus, never
//   waited for). Without a screen-saver service nothing happens; the call
//   still succeeds, so playback goes on.
void registerVideoOutputPlugin(MessageChannels &channels, std::function<QWindow *()> window);

} // namespace orvelo
