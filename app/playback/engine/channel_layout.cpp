/*
 * Names a channel count by its layout; a count without a case, such as 3, gives "3ch".
 */
#include "playback/engine/channel_layout.h"

using namespace Qt::StringLiterals;

QString channelLayout(int channels)
{
    switch (channels) {
    case 1:
        return u"1.0"_s;
    case 2:
        return u"2.0"_s;
    case 6:
        return u"5.1"_s;
    case 8:
        return u"7.1"_s;
    default:
        return QString::number(channels) + u"ch"_s;
    }
}
