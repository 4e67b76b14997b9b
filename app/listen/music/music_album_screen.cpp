/*
 * Loads one album and offers its facts, tracks and further albums to the page. The answer goes to
 * the track rows and to m_detail before detailChanged is raised, which in turn raises
 * factsChanged. The playing methods all hand a list and a start index to playFrom(), which passes
 * them to the session's music player.
 */
#include "listen/music/music_album_screen.h"

#include "core/records/media_card.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "kit/clock_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "listen/music/music_api.h"
#include "listen/music/open_music.h"

MusicAlbumScreenState::MusicAlbumScreenState(QObject *parent) : PageState(parent), m_tracks(this)
{
    if (Session *session = this->session())
        m_tracks.follow(session->music());
    // facts and moreTitle depend on both the detail and the language, so they have one signal that
    // either change raises.
    connect(this, &MusicAlbumScreenState::detailChanged, this, &MusicAlbumScreenState::factsChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &MusicAlbumScreenState::factsChanged);
}

void MusicAlbumScreenState::setAlbumId(const QString &id)
{
    if (m_albumId == id)
        return;
    m_albumId = id;
    Q_EMIT albumIdChanged();
}

QVariant MusicAlbumScreenState::album() const
{
    return m_detail ? QVariant::fromValue(m_detail->album) : QVariant();
}

QString MusicAlbumScreenState::artistName() const
{
    return hasArtist() ? m_detail->artist->name : QString();
}

QString MusicAlbumScreenState::songCount(qint64 count)
{
    const L &l = L::of();
    const QString other = l.text(QStringLiteral("musicSongsOther"));
    // The text for none is the plural with 0 already filled in; the plural itself is passed with
    // its place for the number still open.
    return l.countText(count, other.arg(0), l.text(QStringLiteral("musicSongsOne")), other);
}

QString MusicAlbumScreenState::facts() const
{
    if (!m_detail)
        return QString();
    QStringList parts;
    if (m_detail->album.year)
        parts.append(QString::number(*m_detail->album.year));
    parts.append(songCount(m_detail->tracks.size()));
    parts.append(clockText(m_detail->duration));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QVariantList MusicAlbumScreenState::more() const
{
    return hasArtist() ? toVariantList(m_detail->more) : QVariantList();
}

QString MusicAlbumScreenState::moreTitle() const
{
    return hasArtist() ? L::of().text(QStringLiteral("musicMoreFrom")).arg(artistName()) : QString();
}

void MusicAlbumScreenState::load()
{
    // The album id has to be set before the first call, since every later call ends here, whatever
    // the id is by then.
    if (m_started)
        return;
    m_started = true;
    PageState::load<AlbumDetail>(MusicApi(api()).album(m_albumId), [this](AlbumDetail detail) {
        // The rows take the tracks before the detail is moved away, and they are filled by the
        // time detailChanged reaches the page.
        m_tracks.setTracks(detail.tracks, TrackRows::Numbers::TrackNumber);
        m_detail = std::move(detail);
        Q_EMIT detailChanged();
    });
}

void MusicAlbumScreenState::playFrom(QList<Track> tracks, int start)
{
    Session *session = this->session();
    // Nothing happens without a session or with an album that has no tracks.
    if (session && !tracks.isEmpty())
        act(session->music()->playAll(std::move(tracks), start));
}

void MusicAlbumScreenState::play()
{
    if (m_detail)
        playFrom(m_detail->tracks, 0);
}

void MusicAlbumScreenState::shuffle()
{
    // The order is already mixed, so playing starts at the first of the copy.
    if (m_detail)
        playFrom(shuffledTracks(m_detail->tracks), 0);
}

void MusicAlbumScreenState::playTrack(int index)
{
    // The whole album is handed over, not just the tapped track: index 2 starts at the third
    // track, with the first two still in the list.
    if (m_detail && index >= 0 && index < m_detail->tracks.size())
        playFrom(m_detail->tracks, index);
}

void MusicAlbumScreenState::openArtist()
{
    // The leading colons pick the free function; without them the name would find this method,
    // which takes no arguments.
    if (hasArtist())
        launch(::openArtist(this, m_detail->artist->id));
}
