/*
 * Translates between typed player settings and the entries in Prefs, filling in a default where an
 * entry is absent or unusable. Enumerations travel as names, sets of video formats as sorted
 * lists, and the passthrough formats are worked out from the stored list, the device's report or a
 * fixed list. The decoding mode is also copied to Video::decodingInForce, which has to stay in
 * step with the store. Setters write before they emit changed(), because a listener that reads the
 * property back gets its value from the store.
 */
#include "core/session/player_settings.h"

#include "core/nav/qml_singleton.h"
#include "core/session/prefs.h"
#include "core/session/session.h"
#include "core/style/device_codecs.h"

#include <algorithm>
#include <climits>

namespace {

const QString decodingKey = QStringLiteral("video.decoding");
const QString badKey = QStringLiteral("video.badCodecs");
// Set once recheckBadCodecs() has gone through the bad formats. clearBadCodecs() leaves it set, so
// formats remembered later are not compared with the tables.
const QString hwCheckedKey = QStringLiteral("video.badCodecs.hwChecked2");
const QString softwareKey = QStringLiteral("video.softwareCodecs");
const QString modeKey = QStringLiteral("audio.mode");
const QString outputKey = QStringLiteral("audio.output");
const QString passthroughKey = QStringLiteral("audio.passthrough");
const QString delayKey = QStringLiteral("audio.delayMs");
const QString nightKey = QStringLiteral("audio.night");
const QString sizeKey = QStringLiteral("subs.size");
const QString colorKey = QStringLiteral("subs.color");
const QString positionKey = QStringLiteral("subs.position");
const QString backgroundKey = QStringLiteral("subs.background");
const QString fullscreenKey = QStringLiteral("player.fullscreen");
const QString autoUpdateKey = QStringLiteral("updates.auto");

const QString h264 = QStringLiteral("h264");
constexpr int maxDelayMs = 500;

// An enumeration read by name; a missing or unknown name is the default.
template<typename Enum>
Enum storedEnum(const Prefs *prefs, const QString &key, std::optional<Enum> (*fromName)(QStringView),
                Enum fallback)
{
    const auto name = prefs->string(key);
    return name ? fromName(*name).value_or(fallback) : fallback;
}

// Maps the spellings of the device's report, which differ from the stored names. "eac3" and
// "eac3-joc" both become Eac3, so the caller has to filter duplicates.
std::optional<Bitstream> detectedBitstream(const QString &name)
{
    if (name == QLatin1String("ac3"))
        return Bitstream::Ac3;
    if (name == QLatin1String("eac3") || name == QLatin1String("eac3-joc"))
        return Bitstream::Eac3;
    if (name == QLatin1String("dts"))
        return Bitstream::Dts;
    if (name == QLatin1String("dtshd"))
        return Bitstream::DtsHd;
    if (name == QLatin1String("truehd"))
        return Bitstream::TrueHd;
    return std::nullopt;
}

// The depth after the last "@" of a format; 8 without one or when it is no
// whole number.
int depthOf(const QString &format)
{
    if (!format.contains(u'@'))
        return 8;
    bool ok = false;
    // Section -1 is the text after the last "@": "hevc@10" gives 10, while "hevc@" gives an empty
    // text, the conversion fails and the result is 8.
    const int depth = format.section(u'@', -1).toInt(&ok);
    return ok ? depth : 8;
}

} // namespace

PlayerSettings *PlayerSettings::create(QQmlEngine *, QJSEngine *)
{
    // The engine makes the QML singleton at start-up, before any page.
    Q_ASSERT(Session::instance());
    // player() makes the settings on first use, so QML and C++ work on the same object.
    return cppOwnedSingleton(Session::instance()->player());
}

PlayerSettings::PlayerSettings(Prefs *prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    Video::decodingInForce = videoDecoding();
    recheckBadCodecs();
}

VideoDecoding PlayerSettings::videoDecoding() const
{
    return storedEnum(m_prefs, decodingKey, &videoDecodingFromName, VideoDecoding::Direct);
}

void PlayerSettings::setVideoDecoding(VideoDecoding decoding)
{
    // Set before changed() goes out, so a listener that reacts by making a video output already
    // finds the new mode.
    Video::decodingInForce = decoding;
    m_prefs->setString(decodingKey, videoDecodingName(decoding));
    Q_EMIT changed();
}

QSet<QString> PlayerSettings::storedSet(const QString &key) const
{
    // An absent key, a value of another kind and an unreadable list all count as the empty set.
    const QStringList stored = m_prefs->stringList(key).value_or(QStringList());
    return QSet<QString>(stored.begin(), stored.end());
}

void PlayerSettings::writeSorted(const QString &key, const QSet<QString> &values)
{
    QStringList sorted(values.begin(), values.end());
    // A QSet has no dependable order; sorting makes equal sets give equal stored text and gives
    // failedFormats() a stable order.
    std::sort(sorted.begin(), sorted.end());
    m_prefs->setStringList(key, sorted);
}

QSet<QString> PlayerSettings::badCodecs() const
{
    QSet<QString> bad = storedSet(badKey);
    bad.remove(h264); // plain H.264 is never a bad format; its deeper forms can be
    return bad;
}

QSet<QString> PlayerSettings::softwareCodecs() const
{
    return storedSet(softwareKey);
}

// Reads the stored lists directly, since going through a QSet would lose their order. Plain "h264"
// is skipped in the bad list but reported from the software list: bad ["h264", "hevc@10"] with
// software ["h264"] gives ["hevc@10", "h264"].
QStringList PlayerSettings::failedFormats() const
{
    QStringList formats;
    for (const QString &key : {badKey, softwareKey}) {
        for (const QString &format : m_prefs->stringList(key).value_or(QStringList())) {
            if (!formats.contains(format) && !(key == badKey && format == h264))
                formats.append(format);
        }
    }
    return formats;
}

void PlayerSettings::rememberBadCodec(const QString &format)
{
    // Starting from badCodecs() rather than the raw list means a plain "h264" left in the store is
    // dropped by this write, unless it is the format being added.
    QSet<QString> bad = badCodecs();
    bad.insert(format);
    writeSorted(badKey, bad);
    Q_EMIT changed();
}

void PlayerSettings::rememberSoftwareCodec()
{
    QSet<QString> software = softwareCodecs();
    software.insert(h264);
    writeSorted(softwareKey, software);
    Q_EMIT changed();
}

void PlayerSettings::clearBadCodecs()
{
    m_prefs->remove(softwareKey);
    m_prefs->remove(badKey);
    Q_EMIT changed();
}

void PlayerSettings::recheckBadCodecs()
{
    const auto &table8 = DeviceCodecs::table8();
    const auto &table10 = DeviceCodecs::table10();
    // Returns before the flag is set, so the check stays open for a later start on which a table
    // is present.
    if (!table8 && !table10)
        return;
    if (m_prefs->boolean(hwCheckedKey).value_or(false))
        return;
    QSet<QString> kept;
    for (const QString &format : badCodecs()) {
        const auto &table = depthOf(format) > 8 ? table10 : table8;
        // A format is forgotten when the table for its depth lists the codec: "hevc@10" looks up
        // "hevc" in table10, "vc1" has depth 8 and looks in table8. Without that table there is no
        // evidence either way, and the format is kept.
        if (!table || !table->contains(format.section(u'@', 0, 0)))
            kept.insert(format);
    }
    // No changed() follows, because the constructor is the caller and nobody can be connected yet.
    writeSorted(badKey, kept);
    m_prefs->setBoolean(hwCheckedKey, true);
}

AudioMode PlayerSettings::audioMode() const
{
    return storedEnum(m_prefs, modeKey, &Player::audioModeFromName, AudioMode::Auto);
}

void PlayerSettings::setAudioMode(AudioMode mode)
{
    m_prefs->setString(modeKey, Player::audioModeName(mode));
    Q_EMIT changed();
}

AudioOutput PlayerSettings::audioOutput() const
{
    return storedEnum(m_prefs, outputKey, &Player::audioOutputFromName, AudioOutput::Hdmi);
}

void PlayerSettings::setAudioOutput(AudioOutput output)
{
    m_prefs->setString(outputKey, Player::audioOutputName(output));
    Q_EMIT changed();
}

// None means that no choice was ever stored, an empty list that nothing is to be passed through;
// passthrough() depends on the difference. A list holding nothing but unknown names also comes
// back empty, not as none.
std::optional<QList<Bitstream>> PlayerSettings::storedPassthrough() const
{
    const auto stored = m_prefs->stringList(passthroughKey);
    if (!stored)
        return std::nullopt;
    QList<Bitstream> formats;
    for (const QString &name : *stored) {
        // A name that matches no format is dropped, not turned into another.
        const auto format = Player::bitstreamFromName(name);
        if (format && !formats.contains(*format))
            formats.append(*format);
    }
    return formats;
}

std::optional<QList<Bitstream>> PlayerSettings::detectedPassthrough() const
{
    const auto &reported = DeviceCodecs::passthrough();
    if (!reported)
        return std::nullopt;
    QList<Bitstream> formats;
    for (const QString &name : *reported) {
        const auto format = detectedBitstream(name);
        if (format && !formats.contains(*format))
            formats.append(*format);
    }
    return formats;
}

QList<Bitstream> PlayerSettings::passthrough() const
{
    QList<Bitstream> formats;
    if (const auto stored = storedPassthrough()) {
        formats = *stored;
    } else if (const auto detected = detectedPassthrough(); detected && !detected->isEmpty()) {
        // An empty report is treated like no report and leads to the fixed list, unlike an empty
        // stored choice.
        formats = *detected;
    } else {
        formats = {Bitstream::Ac3, Bitstream::Eac3, Bitstream::Dts};
    }
    // The S/PDIF limit shapes the answer and not the store, so a stored E-AC-3 shows up again once
    // the output is back on HDMI.
    if (audioOutput() == AudioOutput::Spdif) {
        formats.removeIf([](Bitstream format) { return format != Bitstream::Ac3 && format != Bitstream::Dts; });
    }
    return formats;
}

void PlayerSettings::setPassthrough(Bitstream format, bool on)
{
    // Takes the stored list without the S/PDIF limit, so a change made there keeps the formats
    // passthrough() hides. With nothing stored, the list in effect becomes the starting point:
    // switching DTS off over HDMI, with no device report, stores ["ac3", "eac3"].
    QList<Bitstream> formats = storedPassthrough().value_or(passthrough());
    if (on && !formats.contains(format))
        formats.append(format);
    if (!on)
        formats.removeAll(format);
    QStringList names;
    for (Bitstream f : formats)
        names.append(Player::bitstreamName(f));
    m_prefs->setStringList(passthroughKey, names);
    Q_EMIT changed();
}

int PlayerSettings::audioDelayMs() const
{
    // Clamping before the cast keeps a large stored number from wrapping: 3000000000 reads as
    // 2147483647. The 500 ms limit is applied on writing.
    return int(std::clamp<qint64>(m_prefs->integer(delayKey).value_or(0), INT_MIN, INT_MAX));
}

void PlayerSettings::setAudioDelayMs(int milliseconds)
{
    m_prefs->setInteger(delayKey, std::clamp(milliseconds, -maxDelayMs, maxDelayMs));
    Q_EMIT changed();
}

bool PlayerSettings::nightMode() const
{
    return m_prefs->boolean(nightKey).value_or(false);
}

void PlayerSettings::setNightMode(bool on)
{
    m_prefs->setBoolean(nightKey, on);
    Q_EMIT changed();
}

SubtitleSize PlayerSettings::subtitleSize() const
{
    return storedEnum(m_prefs, sizeKey, &Player::subtitleSizeFromName, SubtitleSize::Medium);
}

void PlayerSettings::setSubtitleSize(SubtitleSize size)
{
    m_prefs->setString(sizeKey, Player::subtitleSizeName(size));
    Q_EMIT changed();
}

double PlayerSettings::subtitleScale() const
{
    switch (subtitleSize()) {
    case SubtitleSize::Small:
        return 0.8;
    case SubtitleSize::Medium:
        return 1.0;
    case SubtitleSize::Large:
        return 1.25;
    case SubtitleSize::ExtraLarge:
        return 1.55;
    }
    // Each enumerator returns above; this gives the function a value on the path past the switch.
    return 1.0;
}

QColor PlayerSettings::subtitleColor() const
{
    // 32-bit ARGB, alpha in the top byte.
    return QColor::fromRgba(QRgb(quint32(m_prefs->integer(colorKey).value_or(0xFFFFFFFFLL))));
}

void PlayerSettings::setSubtitleColor(const QColor &color)
{
    // Widening from an unsigned 32-bit number keeps the stored value positive: opaque white is
    // written as 4294967295, not -1, and matches the default the getter uses.
    m_prefs->setInteger(colorKey, qint64(quint32(color.rgba())));
    Q_EMIT changed();
}

SubtitlePosition PlayerSettings::subtitlePosition() const
{
    return storedEnum(m_prefs, positionKey, &Player::subtitlePositionFromName, SubtitlePosition::Bottom);
}

void PlayerSettings::setSubtitlePosition(SubtitlePosition position)
{
    m_prefs->setString(positionKey, Player::subtitlePositionName(position));
    Q_EMIT changed();
}

bool PlayerSettings::subtitleBackground() const
{
    return m_prefs->boolean(backgroundKey).value_or(false);
}

void PlayerSettings::setSubtitleBackground(bool on)
{
    m_prefs->setBoolean(backgroundKey, on);
    Q_EMIT changed();
}

bool PlayerSettings::playerFullscreen() const
{
    // Full screen is the default: an absent or unreadable entry counts as on.
    return m_prefs->boolean(fullscreenKey).value_or(true);
}

void PlayerSettings::setPlayerFullscreen(bool on)
{
    m_prefs->setBoolean(fullscreenKey, on);
}

bool PlayerSettings::autoUpdate() const
{
    return m_prefs->boolean(autoUpdateKey).value_or(true);
}

void PlayerSettings::setAutoUpdate(bool on)
{
    m_prefs->setBoolean(autoUpdateKey, on);
    Q_EMIT changed();
}
