/*
 * Turns the state of the app-wide music player into values the views can bind to and passes the
 * user's actions on to it. The constructor fetches both players from the session and relays their
 * notifications, after which the getters read the player afresh. Track details come from
 * currentTrack(), and operations that can fail are handed to act(). The listen player serves only
 * to decide which bar shows.
 */
#include "listen/nowplaying/music_controls.h"

#include "core/nav/dialog_service.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "kit/clock_text.h"
#include "l10n/l.h"

#include <algorithm>

MusicControls::MusicControls(QObject *parent) : PageState(parent)
{
    Session *session = this->session();
    // Without a session both pointers stay null for the life of this object, since they are set
    // only here; getters then give empty or zero values and operations do nothing.
    if (!session)
        return;
    m_music = session->music();
    m_listen = session->listen();
    connect(m_music, &MusicPlayer::changed, this, &MusicControls::changed);
    // Progress and the slider value notify with positionChanged but also depend on the duration,
    // so a change of track must raise that signal too, even when the position has not moved.
    connect(m_music, &MusicPlayer::changed, this, &MusicControls::positionChanged);
    connect(m_music, &MusicPlayer::positionChanged, this, &MusicControls::positionChanged);
    connect(m_music, &MusicPlayer::changed, this, &MusicControls::barChanged);
    connect(m_listen, &ListenPlayer::changed, this, &MusicControls::barChanged);
}

std::optional<Track> MusicControls::currentTrack() const
{
    return m_music ? m_music->current() : std::nullopt;
}

QString MusicControls::bar() const
{
    if (m_listen && m_listen->hasItem() && !m_listen->yielded())
        return QStringLiteral("listen");
    return hasTrack() ? QStringLiteral("music") : QString();
}

QVariant MusicControls::track() const
{
    const auto track = currentTrack();
    return track ? QVariant::fromValue(*track) : QVariant();
}

QString MusicControls::currentId() const
{
    const auto track = currentTrack();
    return track ? track->id : QString();
}

QString MusicControls::title() const
{
    const auto track = currentTrack();
    return track ? track->title : QString();
}

QString MusicControls::artist() const
{
    const auto track = currentTrack();
    return track ? track->artist.value_or(QString()) : QString();
}

QString MusicControls::byline() const
{
    const auto track = currentTrack();
    return track ? track->byline() : QString();
}

QVariant MusicControls::poster() const
{
    const auto track = currentTrack();
    return track && track->poster ? QVariant(*track->poster) : QVariant();
}

bool MusicControls::playing() const
{
    return m_music && m_music->playing();
}

bool MusicControls::buffering() const
{
    return m_music && m_music->active() && m_music->buffering();
}

double MusicControls::position() const
{
    return m_music ? m_music->position() : 0;
}

double MusicControls::duration() const
{
    const auto track = currentTrack();
    return track ? track->duration : 0;
}

double MusicControls::progress() const
{
    const double length = duration();
    // 30 of 120 seconds gives 0.25 and 125 of 120 gives 1; without a length the division is
    // skipped.
    return length > 0 ? std::clamp(position() / length, 0.0, 1.0) : 0;
}

double MusicControls::sliderTo() const
{
    const double length = duration();
    // The 1 keeps the slider's range from collapsing to nothing when no duration is known, and
    // gives sliderValue() an upper bound above its lower one.
    return length > 0 ? length : 1;
}

double MusicControls::sliderValue() const
{
    return std::clamp(position(), 0.0, sliderTo());
}

QString MusicControls::positionText() const
{
    return clockText(position());
}

QString MusicControls::durationText() const
{
    return clockText(duration());
}

int MusicControls::repeat() const
{
    return m_music ? int(m_music->repeat()) : 0;
}

QAbstractItemModel *MusicControls::queue() const
{
    return m_music ? m_music->queueModel() : nullptr;
}

void MusicControls::previous()
{
    if (m_music)
        act(m_music->previous());
}

void MusicControls::toggle()
{
    if (m_music)
        act(m_music->toggle());
}

void MusicControls::next()
{
    if (m_music)
        act(m_music->next());
}

void MusicControls::seek(double seconds)
{
    if (m_music)
        act(m_music->seek(seconds));
}

void MusicControls::jump(int position)
{
    if (m_music)
        act(m_music->jump(position));
}

void MusicControls::shuffle()
{
    if (m_music)
        m_music->shuffleQueue();
}

void MusicControls::cycleRepeat()
{
    if (m_music)
        m_music->cycleRepeat();
}

QList<Track> MusicControls::tracksOf(const QVariantList &values)
{
    QList<Track> tracks;
    for (const QVariant &value : values) {
        // Only values holding exactly a Track are taken; others are left out without conversion,
        // and the rest keep their order.
        if (value.metaType() == QMetaType::fromType<Track>())
            tracks.append(value.value<Track>());
    }
    return tracks;
}

void MusicControls::playAll(const QVariantList &tracks, int start)
{
    // tracksOf() returns a QList<Track>, which picks the overload below; passing the QVariantList
    // on would call this method again.
    playAll(tracksOf(tracks), start);
}

void MusicControls::playAll(QList<Track> tracks, int start)
{
    if (m_music && !tracks.isEmpty())
        act(m_music->playAll(std::move(tracks), start));
}

void MusicControls::trackMenu(const QVariant &track)
{
    if (track.metaType() == QMetaType::fromType<Track>())
        launch(runTrackMenu(track.value<Track>()));
}

QCoro::Task<void> MusicControls::runTrackMenu(Track track)
{
    const Guard stands = standing();
    const L &l = L::of();
    QStringList choices;
    choices << l.text(QStringLiteral("musicPlayNext")) << l.text(QStringLiteral("musicAddToQueue"));
    QStringList icons;
    icons << QStringLiteral("playlist_play") << QStringLiteral("queue_music");
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(track.title, choices, icons);
    // The page or the player may be gone by the time the sheet answers. The guard is tested first
    // because m_music is a member and may be read only while this object exists.
    if (!stands || !chosen || !m_music)
        co_return;
    // The answer is an index into choices, so 0 is "Play next"; reordering that list means
    // reordering icons and this test with it.
    act(*chosen == 0 ? m_music->addNext(std::move(track)) : m_music->addToQueue(std::move(track)));
}
