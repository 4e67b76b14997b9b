/*
 * Classifies an end of file by whether playback moved past its opening position and how near the
 * declared length it stopped.
 */
#include "core/session/stream_end.h"

#include <algorithm>
#include <cmath>

bool StreamEnd::usable(double length)
{
    return std::isfinite(length) && length >= 1.0;
}

bool StreamEnd::atRealEnd(double position, double length)
{
    // The margins meet at 250 seconds: a length of 100 counts from 95, one of 1000 from 980.
    return !usable(length) || position >= length - std::max(5.0, length / 50);
}

void StreamEnd::opened(double position)
{
    m_openedAt = position;
    m_advanced = false;
}

void StreamEnd::moved(double position)
{
    if (position > m_openedAt)
        m_advanced = true;
}

StreamEnd::Ending StreamEnd::ending(double position, double length) const
{
    if (!m_advanced)
        return Ending::Unplayed;
    return atRealEnd(position, length) ? Ending::Real : Ending::BrokenOff;
}
