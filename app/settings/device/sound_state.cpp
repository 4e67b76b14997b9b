/*
 * Reads the sound settings from the player settings and writes each change straight back, holding
 * no value of its own. Choices travel to and from QML as names, which the setters turn into enum
 * values before writing. Without player settings the getters return empty, false or 0 and the
 * setters do nothing.
 */
#include "settings/device/sound_state.h"

#include "core/session/player_settings.h"
#include "l10n/l.h"

#include <algorithm>
#include <cmath>

SoundState::SoundState(QObject *parent) : DevicePageState(parent) {}

QString SoundState::output() const
{
    return player() ? Player::audioOutputName(player()->audioOutput()) : QString();
}

QVariantList SoundState::outputs() const
{
    // These values must equal the names output returns, or the view could not find the current
    // option among them.
    return {option(QStringLiteral("hdmi"), text("setOutputHdmi")), option(QStringLiteral("spdif"), text("setOutputSpdif")),
            option(QStringLiteral("device"), text("setOutputDevice"))};
}

QString SoundState::mode() const
{
    return player() ? Player::audioModeName(player()->audioMode()) : QString();
}

QVariantList SoundState::modes() const
{
    return {option(QStringLiteral("auto"), text("setFormatAuto"), text("devFormatAutoHint")),
            option(QStringLiteral("stereo"), text("setFormatStereo"), text("devFormatStereoHint")),
            option(QStringLiteral("surround"), text("setFormatSurround"), text("devFormatSurroundHint")),
            option(QStringLiteral("passthrough"), text("setFormatPassthrough"), text("devFormatPassthroughHint"))};
}

bool SoundState::passthrough() const
{
    // False without player settings, which makes nightModeEnabled true; setNightMode therefore
    // tests player() as well.
    return player() && player()->audioMode() == AudioMode::Passthrough;
}

bool SoundState::spdif() const
{
    return player() && player()->audioOutput() == AudioOutput::Spdif;
}

QVariantList SoundState::formats() const
{
    if (!player())
        return {};
    // The table fixes the order of the rows and keeps text names, not texts, so each call uses the
    // language active at that moment.
    static const struct
    {
        Bitstream format;
        const char *label;
    } all[] = {{Bitstream::Ac3, "devBitstreamAc3"},
               {Bitstream::Eac3, "devBitstreamEac3"},
               {Bitstream::Dts, "devBitstreamDts"},
               {Bitstream::DtsHd, "devBitstreamDtsHd"},
               {Bitstream::TrueHd, "devBitstreamTrueHd"}};
    const QList<Bitstream> on = player()->passthrough();
    const bool overSpdif = spdif();
    QVariantList list;
    for (const auto &entry : all) {
        // Over S/PDIF a stored DtsHd gets enabled false and on false. Only the shown state is
        // masked; the stored list is not touched here.
        const bool enabled = !overSpdif || entry.format == Bitstream::Ac3 || entry.format == Bitstream::Dts;
        list.append(QVariantMap{{QStringLiteral("format"), Player::bitstreamName(entry.format)},
                                {QStringLiteral("label"), text(entry.label)},
                                {QStringLiteral("on"), enabled && on.contains(entry.format)},
                                {QStringLiteral("enabled"), enabled}});
    }
    return list;
}

int SoundState::delay() const
{
    return player() ? player()->audioDelayMs() : 0;
}

QString SoundState::delayText() const
{
    return delayLabel(delay());
}

QString SoundState::delayLabel(int milliseconds)
{
    // A negative number brings its own minus sign, so only the plus has to be added.
    return (milliseconds > 0 ? QStringLiteral("+") : QString()) + QString::number(milliseconds) + QStringLiteral(" ms");
}

bool SoundState::nightMode() const
{
    return player() && player()->nightMode();
}

void SoundState::setOutput(const QString &name)
{
    // The parsed value is tested first, so it is read only when the name was known.
    if (const auto value = Player::audioOutputFromName(name); value && player())
        player()->setAudioOutput(*value);
}

void SoundState::setMode(const QString &name)
{
    if (const auto value = Player::audioModeFromName(name); value && player())
        player()->setAudioMode(*value);
}

void SoundState::setFormat(const QString &name, bool on)
{
    if (const auto value = Player::bitstreamFromName(name); value && player())
        player()->setPassthrough(*value, on);
}

void SoundState::lower()
{
    // Tests the same condition that the view reads for its button, as raise does with canRaise.
    if (player() && canLower())
        player()->setAudioDelayMs(delay() - delayStep);
}

void SoundState::raise()
{
    if (player() && canRaise())
        player()->setAudioDelayMs(delay() + delayStep);
}

void SoundState::reset()
{
    if (player())
        player()->setAudioDelayMs(0);
}

void SoundState::slide(double milliseconds)
{
    // NaN and infinities are dropped first, since clamping keeps NaN and rounding it gives no
    // usable number. Clamping comes before the conversion so the result fits an int: 612.4 becomes
    // 500, and -37.6 becomes -38.
    if (player() && std::isfinite(milliseconds))
        player()->setAudioDelayMs(int(std::lround(std::clamp(milliseconds, -double(maxDelay), double(maxDelay)))));
}

void SoundState::setNightMode(bool on)
{
    // Checked here too, because QML can call this whatever the switch shows; during pass-through
    // the stored choice stays as it was.
    if (player() && nightModeEnabled())
        player()->setNightMode(on);
}
