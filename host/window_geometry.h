#pragma once

namespace orvelo::host {

// A window's place and size in pixels.
struct WindowGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window for a monitor of `dpi`: origin and size are given in units of
// 96 DPI and each is multiplied by dpi / 96 in double precision, then
// truncated toward zero (12.5 becomes 12).
WindowGeometry scaledWindowGeometry(const WindowGeometry &logical, unsigned dpi);

} // namespace orvelo::host
