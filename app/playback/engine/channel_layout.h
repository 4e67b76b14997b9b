#pragma once

#include <QString>

// The channel layout of a channel count: "1.0", "2.0", "5.1", "7.1", any
// other count the number and "ch".
QString channelLayout(int channels);
