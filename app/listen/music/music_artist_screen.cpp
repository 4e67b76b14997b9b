/*
 * Backs the page of one artist. The detail is fetched once, kept whole and handed to QML as
 * variants, while a short cut of the popular tracks goes to a row model that follows the session's
 * player. The artist id must be set before load(), which reads it at that moment. Until the detail
 * arrives the getters give empty values and both play actions return without doing anything.
 */
#include "listen/music/music_artist_screen.h"

#include "core/records/media_card.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "listen/music/music_api.h"

MusicArtistScreenState::MusicArtistScreenState(QObject *parent) : PageState(parent), m_popular(this)
{
    if (Session *session = this->session())
        m_popular.follow(session->music());
}

void MusicArtistScreenState::setArtistId(const QString &id)
{
    if (m_artistId == id)
        return;
    m_artistId = id;
    Q_EMIT artistIdChanged();
}

QVariant MusicArtistScreenState::artist() const
{
    return m_detail ? QVariant::fromValue(m_detail->artist) : QVariant();
}

QVariant MusicArtistScreenState::backdrop() const
{
    return m_detail ? optionalToVariant(m_detail->artist.backdrop) : QVariant();
}

QVariantList MusicArtistScreenState::albums() const
{
    return m_detail ? toVariantList(m_detail->albums) : QVariantList();
}

void MusicArtistScreenState::load()
{
    if (m_started)
        return;
    // Set before the request goes out, so a second call sends nothing even while the first is
    // under way.
    m_started = true;
    PageState::load<ArtistDetail>(MusicApi(api()).artist(m_artistId), [this](ArtistDetail detail) {
        // The rows take their tracks before the detail is moved from. They are the head of the
        // full list, so a row's index is also its index in m_detail->popular, which playPopular()
        // relies on. With fewer than ten tracks mid() gives them all.
        m_popular.setTracks(detail.popular.mid(0, popularShown), TrackRows::Numbers::Place);
        m_detail = std::move(detail);
        Q_EMIT detailChanged();
    });
}

void MusicArtistScreenState::playPopular(int index)
{
    Session *session = this->session();
    // The bound is the whole popular list, not the ten rows shown, because the whole list is what
    // gets played.
    if (!session || !m_detail || index < 0 || index >= m_detail->popular.size())
        return;
    act(session->music()->playAll(m_detail->popular, index));
}

void MusicArtistScreenState::shuffle()
{
    Session *session = this->session();
    if (!session || !m_detail)
        return;
    if (!m_detail->libraryId) {
        if (!m_detail->popular.isEmpty())
            act(session->music()->playAll(shuffledTracks(m_detail->popular), 0));
        return;
    }
    launch(shuffleFromServer(*m_detail->libraryId, m_detail->artist.id));
}

QCoro::Task<void> MusicArtistScreenState::shuffleFromServer(QString libraryId, QString artistId)
{
    // The server's refusal changes nothing and says nothing; an answer of
    // the wrong shape still shows in the message bar.
    QList<Track> tracks;
    const bool answered = co_await acting<QList<Track>>(
        MusicApi(api()).shuffle(std::move(libraryId), std::move(artistId)),
        [&tracks](QList<Track> found) { tracks = std::move(found); }, FailureTo::MessageBar, &isRefusal);
    // An empty answer leaves the player with what it has.
    if (answered && !tracks.isEmpty())
        act(session()->music()->playAll(std::move(tracks), 0));
}
