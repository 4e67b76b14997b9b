#pragma once

#include <QString>
#include <optional>

class L;

// The text of a failed recording's error code in `l`'s language: the
// recorder's own codes ("missed", "channel_gone", "disk_full", "no_data",
// "live_busy") have their own words, every other code reads as errorText
// words it, and no code gives the empty text.
QString recordingError(const L &l, const std::optional<QString> &code);
