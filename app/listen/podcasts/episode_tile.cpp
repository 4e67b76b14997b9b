/*
 * Combines one Episode record with the listen player's state into what a row displays, and runs
 * the row's menu against the server. setEpisode() and the player's signals lead to follow(), which
 * copies the player's state into members; the text and progress getters compute from those members
 * on each read. The menu is two coroutines: pick() maps the sheet's answer to a Choice, menu()
 * sends the request. A request leaves m_episode as it is, so the page hands in a fresh record
 * after changedOnServer().
 */
#include "listen/podcasts/episode_tile.h"

#include "core/nav/dialog_service.h"
#include "core/session/listen_api.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "listen/listen_routines.h"
#include "listen/podcast_rules.h"

#include <algorithm>

EpisodeTileState::EpisodeTileState(QObject *parent) : PageState(parent), m_admin(isAdmin(session()))
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &EpisodeTileState::shownChanged);
    if (ListenPlayer *listen = player()) {
        connect(listen, &ListenPlayer::changed, this, &EpisodeTileState::follow);
        // Only the row of the player's episode follows its position.
        connect(listen, &ListenPlayer::positionChanged, this, [this] {
            if (m_current)
                follow();
        });
    }
}

ListenPlayer *EpisodeTileState::player() const
{
    Session *session = this->session();
    return session ? session->listen() : nullptr;
}

// follow() returns without a signal when the row neither was nor is the player's, so shownChanged
// is emitted here as well.
void EpisodeTileState::setEpisode(const Episode &episode)
{
    m_episode = episode;
    Q_EMIT episodeChanged();
    follow();
    Q_EMIT shownChanged();
}

void EpisodeTileState::setEpisodeValue(const QVariant &value)
{
    setEpisode(value.value<Episode>());
}

// Both signals are needed: description notifies through episodeChanged, subtitle through
// shownChanged.
void EpisodeTileState::setShowPodcast(bool show)
{
    if (m_showPodcast == show)
        return;
    m_showPodcast = show;
    Q_EMIT episodeChanged();
    Q_EMIT shownChanged();
}

void EpisodeTileState::follow()
{
    ListenPlayer *listen = player();
    const bool current = listen && listen->item() && listen->item()->id == m_episode.id;
    // The other rows show nothing of the player: a position report passes
    // them by.
    if (!current && !m_current)
        return;
    // A row that has just lost the player still gets here: the copies fall back to false or 0, and
    // a last shownChanged brings back the stored position.
    m_current = current;
    m_playing = current && listen->playing();
    m_ended = current && listen->ended();
    m_position = current ? listen->position() : 0;
    Q_EMIT shownChanged();
}

QString EpisodeTileState::subtitle() const
{
    const L &l = L::of();
    QStringList parts;
    if (m_showPodcast && m_episode.podcast)
        parts.append(*m_episode.podcast);
    if (m_episode.publishedUtc)
        parts.append(mediumDate(*m_episode.publishedUtc, l.localeName()));
    // A finished episode that is loaded again shows its time left until the player reports its
    // end. With duration 3600 and position 900 that is 2700; at position 0 the full 3600 is shown.
    const double at = position();
    if ((m_episode.finished && !m_current) || m_ended)
        parts.append(l.text(QStringLiteral("episodePlayed")));
    else if (at > 0 && m_episode.duration > 0)
        parts.append(l.text(QStringLiteral("episodeLeft")).arg(hoursMinutes(l, m_episode.duration - at)));
    else if (m_episode.duration > 0)
        parts.append(hoursMinutes(l, m_episode.duration));
    return parts.join(QStringLiteral(" · "));
}

QString EpisodeTileState::description() const
{
    return m_showPodcast ? QString() : m_episode.description.value_or(QString());
}

bool EpisodeTileState::progressShown() const
{
    return position() > 0 && m_episode.duration > 0 && (!m_episode.finished || m_current) && !m_ended;
}

double EpisodeTileState::progress() const
{
    if (m_episode.duration <= 0)
        return 0;
    // A position past the stated duration, say 3700 of 3600, gives 1.0.
    return std::clamp(position() / m_episode.duration, 0.0, 1.0);
}

QList<EpisodeTileState::Choice> EpisodeTileState::choices() const
{
    QList<Choice> choices{Choice::MarkPlayed};
    if (!m_episode.downloaded && !m_episode.downloading)
        choices.append(Choice::Keep);
    if (m_episode.downloaded && m_admin)
        choices.append(Choice::Remove);
    if (m_showPodcast && m_episode.podcastId)
        choices.append(Choice::GoToPodcast);
    return choices;
}

void EpisodeTileState::activate()
{
    act(playEpisode(this, m_episode));
}

void EpisodeTileState::openMenu()
{
    launch(pick());
}

QCoro::Task<void> EpisodeTileState::pick()
{
    const Guard row = standing();
    const L &l = L::of();
    // The sheet answers with an index into this copy, since a new record may change what choices()
    // returns while the sheet is open. The texts must keep the same order, one per choice.
    const QList<Choice> offered = choices();
    QStringList texts;
    for (const Choice choice : offered) {
        switch (choice) {
        case Choice::MarkPlayed:
            texts.append(l.text(m_episode.finished ? QStringLiteral("episodeMarkUnplayed")
                                                   : QStringLiteral("episodeMarkPlayed")));
            break;
        case Choice::Keep:
            texts.append(l.text(QStringLiteral("episodeKeep")));
            break;
        case Choice::Remove:
            texts.append(l.text(QStringLiteral("episodeRemove")));
            break;
        case Choice::GoToPodcast:
            texts.append(l.text(QStringLiteral("episodeGoToPodcast")));
            break;
        }
    }
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(m_episode.title, texts);
    if (!row || !chosen || *chosen < 0 || *chosen >= offered.size())
        co_return;
    co_await menu(offered.at(*chosen));
}

QCoro::Task<void> EpisodeTileState::menu(Choice choice)
{
    const Guard row = standing();
    // Copied before the first co_await, so the id stays the same whatever setEpisode() does
    // meanwhile.
    const QString id = m_episode.id;
    bool done = false;
    switch (choice) {
    case Choice::MarkPlayed: {
        // The player lets go of the episode before the flag is sent. close() suspends, so the row
        // is checked again before its members are read.
        if (m_current) {
            co_await player()->close();
            if (!row)
                co_return;
        }
        done = co_await acting(ListenApi(api()).setFinished(id, !m_episode.finished));
        break;
    }
    case Choice::Keep:
        done = co_await acting(ListenApi(api()).download(id));
        if (done)
            toast(L::of().text(QStringLiteral("episodeDownloading")));
        break;
    case Choice::Remove:
        done = co_await acting(ListenApi(api()).removeDownload(id));
        break;
    case Choice::GoToPodcast:
        // Opening the podcast changes nothing on the server, so this branch leaves without
        // changedOnServer.
        if (m_episode.podcastId)
            launch(openPodcast(this, *m_episode.podcastId));
        co_return;
    }
    if (done)
        Q_EMIT changedOnServer();
}
