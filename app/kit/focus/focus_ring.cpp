#include "kit/focus/focus_ring.h"

#include <cmath>

namespace {

// Below this distance (in 8-bit RGB units) two colours read as one at a
// ring's 3 pixels: amber on amber, or amber on a slightly darker amber.
constexpr double apart = 96;

double distance(const QColor &a, const QColor &b)
{
    const double r = a.red() - b.red();
    const double g = a.green() - b.green();
    const double bl = a.blue() - b.blue();
    return std::sqrt(r * r + g * g + bl * bl);
}

} // namespace

QColor FocusRing::against(const QColor &fill, const QColor &ring, const QColor &alternative)
{
    return standsOut(ring, fill) ? ring : alternative;
}

bool FocusRing::standsOut(const QColor &ring, const QColor &fill)
{
    if (ring.alphaF() < 0.5)
        return false;
    return fill.alphaF() < 0.5 || distance(ring, fill) >= apart;
}
