#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <optional>

// The device's audio and subtitle choices, each stored by its value's
// lower-camel name through one to/from-name pair per enumeration.
namespace Player {
Q_NAMESPACE

enum class AudioOutput { Hdmi, Spdif, Device };
Q_ENUM_NS(AudioOutput)

enum class AudioMode { Auto, Stereo, Surround, Passthrough };
Q_ENUM_NS(AudioMode)

// Audio formats sent to the receiver undecoded.
enum class Bitstream { Ac3, Eac3, Dts, DtsHd, TrueHd };
Q_ENUM_NS(Bitstream)

enum class SubtitlePosition { Bottom, Top };
Q_ENUM_NS(SubtitlePosition)

enum class SubtitleSize { Small, Medium, Large, ExtraLarge };
Q_ENUM_NS(SubtitleSize)

QString audioOutputName(AudioOutput value);
std::optional<AudioOutput> audioOutputFromName(QStringView name);
QString audioModeName(AudioMode value);
std::optional<AudioMode> audioModeFromName(QStringView name);
QString bitstreamName(Bitstream value);
std::optional<Bitstream> bitstreamFromName(QStringView name);
QString subtitlePositionName(SubtitlePosition value);
std::optional<SubtitlePosition> subtitlePositionFromName(QStringView name);
QString subtitleSizeName(SubtitleSize value);
std::optional<SubtitleSize> subtitleSizeFromName(QStringView name);

} // namespace Player

using Player::AudioMode;
using Player::AudioOutput;
using Player::Bitstream;
using Player::SubtitlePosition;
using Player::SubtitleSize;
