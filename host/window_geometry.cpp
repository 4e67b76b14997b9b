/*
 * Scales a window's origin and size to a monitor's DPI; at 120 DPI the factor is 1.25, so 1440
 * becomes 1800.
 */
#include "window_geometry.h"

namespace orvelo::host {

WindowGeometry scaledWindowGeometry(const WindowGeometry &logical, unsigned dpi)
{
    const double scale = dpi / 96.0;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

} // namespace orvelo::host
