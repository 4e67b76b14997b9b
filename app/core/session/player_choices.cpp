/*
 * Translates the audio and subtitle enumerations to and from the names kept in the preference
 * store. Each enumeration has a single table that serves both directions, so writing and reading
 * cannot drift apart. The functions that read a name answer with an optional, which leaves the
 * choice of a default to the caller.
 */
#include "core/session/player_choices.h"

#include "core/session/enum_names.h"

namespace Player {

namespace {

// These names end up in saved preferences: after a rename, a value saved under the old name is
// unknown, and PlayerSettings falls back to its default.
const EnumName<AudioOutput> outputs[] = {
    {AudioOutput::Hdmi, "hdmi"}, {AudioOutput::Spdif, "spdif"}, {AudioOutput::Device, "device"}};
const EnumName<AudioMode> modes[] = {{AudioMode::Auto, "auto"},
                                     {AudioMode::Stereo, "stereo"},
                                     {AudioMode::Surround, "surround"},
                                     {AudioMode::Passthrough, "passthrough"}};
// storedPassthrough() skips a name that matches no row here. The device's report spells some
// formats differently ("dtshd" for "dtsHd") and goes through detectedBitstream() instead.
const EnumName<Bitstream> bitstreams[] = {{Bitstream::Ac3, "ac3"},
                                          {Bitstream::Eac3, "eac3"},
                                          {Bitstream::Dts, "dts"},
                                          {Bitstream::DtsHd, "dtsHd"},
                                          {Bitstream::TrueHd, "trueHd"}};
const EnumName<SubtitlePosition> positions[] = {{SubtitlePosition::Bottom, "bottom"},
                                                {SubtitlePosition::Top, "top"}};
const EnumName<SubtitleSize> sizes[] = {{SubtitleSize::Small, "small"},
                                        {SubtitleSize::Medium, "medium"},
                                        {SubtitleSize::Large, "large"},
                                        {SubtitleSize::ExtraLarge, "extraLarge"}};

} // namespace

QString audioOutputName(AudioOutput value) { return nameIn(outputs, value); }
std::optional<AudioOutput> audioOutputFromName(QStringView name) { return valueIn(outputs, name); }
QString audioModeName(AudioMode value) { return nameIn(modes, value); }
std::optional<AudioMode> audioModeFromName(QStringView name) { return valueIn(modes, name); }
QString bitstreamName(Bitstream value) { return nameIn(bitstreams, value); }
std::optional<Bitstream> bitstreamFromName(QStringView name) { return valueIn(bitstreams, name); }
QString subtitlePositionName(SubtitlePosition value) { return nameIn(positions, value); }
std::optional<SubtitlePosition> subtitlePositionFromName(QStringView name) { return valueIn(positions, name); }
QString subtitleSizeName(SubtitleSize value) { return nameIn(sizes, value); }
std::optional<SubtitleSize> subtitleSizeFromName(QStringView name) { return valueIn(sizes, name); }

} // namespace Player
