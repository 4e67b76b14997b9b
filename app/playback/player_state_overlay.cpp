// The player page's controls overlay, subtitle text and error pane: the
// values they show and the switches they call.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/session/clock.h"
#include "core/session/player_settings.h"
#include "kit/clock_text.h"
#include "core/style/app_window.h"
#include "l10n/l.h"
#include "playback/player_transport.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A double tap on the picture moves this far.
constexpr double tapStep = 10;

QString overlayText(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

// Pads to at least two digits: 7 gives "07", while 12 and 123 stay as they are.
QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

// --- derived values -------------------------------------------------------

QString PlayerScreenState::clockText(double seconds)
{
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::clockText(seconds);
}

// With a duration of 3600 s, 600 s shown and speed 1.5, 3000 s are left, which play in 2000 s: the
// end is 33 min 20 s after now.
QDateTime PlayerScreenState::endsAt(double duration, double shown, double speed, const QDateTime &now)
{
    // A position past the end counts as nothing left, so the end is never before now.
    const double remaining = std::max(0.0, duration - shown);
    // A speed of zero or less counts as normal speed, which also keeps the division below valid.
    const double rate = speed > 0 ? speed : 1;
    return now.addMSecs(std::llround(remaining / rate * 1000));
}

QString PlayerScreenState::eyebrowOf(const std::optional<PlaybackInfo> &info)
{
    if (!info)
        return QString();
    const QString type = info->type.value_or(QString());
    if (type == "Episode"_L1) {
        QStringList parts;
        if (info->showTitle && !info->showTitle->isEmpty())
            parts << *info->showTitle;
        // Season and episode appear only together: 1 and 2 give "S01 · E02", and with one of them
        // missing the show's title stands alone.
        if (info->season && info->episode)
            parts << u"S"_s + twoDigits(*info->season) + u" \u00B7 E"_s + twoDigits(*info->episode);
        return parts.join(u" \u00B7 "_s);
    }
    if (type == "Extra"_L1)
        return info->showTitle.value_or(QString());
    if (type == "MusicVideo"_L1)
        return info->artist.value_or(QString());
    // Other types, and a missing type, fall back to the year.
    return info->year ? QString::number(*info->year) : QString();
}

QString PlayerScreenState::subtitleTextOf(const QStringList &lines)
{
    // Applied after the lines are joined, so a tag that opens on one line and closes on the next
    // goes too, along with the line break inside it.
    static const QRegularExpression tag(u"<[^>]+>"_s);
    return lines.join(u'\n').remove(tag);
}

double PlayerScreenState::subtitleFontSize(double windowHeight, double scale)
{
    // The size follows the window's height: at scale 1, a height of 1080 gives 46 and 540 gives
    // 23.
    return windowHeight / 1080 * 46 * scale;
}

bool PlayerScreenState::subtitlesAtTop() const
{
    return m_settings && m_settings->subtitlePosition() == Player::SubtitlePosition::Top;
}

QString PlayerScreenState::eyebrow() const
{
    return eyebrowOf(m_info);
}

QString PlayerScreenState::positionText() const
{
    return clockText(shownPosition());
}

QString PlayerScreenState::durationText() const
{
    return durationTextOf(duration(), shownPosition(), m_transport->speed());
}

QString PlayerScreenState::durationTextOf(double duration, double shown, double speed)
{
    if (duration <= 0)
        return QString();
    // Both languages write the time of day in 24 hours, as hours:minutes.
    const QDateTime end = endsAt(duration, shown, speed, Clock::instance().now());
    // Only the time of day is shown: an hour left at 23:30 reads 00:30, without a date.
    return clockText(duration) + overlayText("playerEndsAt") + end.time().toString(u"HH:mm"_s);
}

QString PlayerScreenState::fullscreenTooltip() const
{
    // The text names what a press will do, not the present state.
    return AppWindow::instance().fullscreen() ? overlayText("playerExitFullscreen") : overlayText("playerFullscreen");
}

// --- switches ----------------------------------------------------------------

void PlayerScreenState::toggleFullscreen()
{
    // Read once, so that the stored setting and the window get the same value.
    const bool on = !AppWindow::instance().fullscreen();
    if (m_settings)
        m_settings->setPlayerFullscreen(on);
    launch(AppWindow::instance().setFullscreen(on));
}

void PlayerScreenState::tapVideo()
{
    if (m_controlsShown)
        hideControls();
    else
        bumpControls();
}

// A mouse double click toggles full screen on either half; other input seeks, back on the left
// half and forward on the right.
void PlayerScreenState::doubleTapVideo(bool mouse, bool rightHalf)
{
    if (mouse) {
        toggleFullscreen();
        return;
    }
    m_transport->seekBy(rightHalf ? tapStep : -tapStep);
}
