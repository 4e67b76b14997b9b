#pragma once

#include "core/nav/page_state.h"
#include "core/records/listen_records.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ListenPlayer;

// One episode's row, wherever it stands: what the row shows of the episode
// against the listen player (only the row of the player's episode follows
// its position), playing it, and its menu: played or unplayed, keep on the
// server, remove from the server, go to the podcast. A change on the
// server is announced with changedOnServer(), which the page answers with
// a reload; refusals go to the message bar.
class EpisodeTileState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant episode READ qmlEpisode WRITE setEpisodeValue NOTIFY episodeChanged)
    // The row stands outside its podcast's page: it names the podcast and
    // offers to go there, and leaves the description out.
    Q_PROPERTY(bool showPodcast READ showPodcast WRITE setShowPodcast NOTIFY episodeChanged)
    Q_PROPERTY(bool current READ current NOTIFY shownChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY shownChanged)
    // The podcast (with showPodcast), the date and the state, joined with
    // " · ".
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY shownChanged)
    Q_PROPERTY(QString description READ description NOTIFY episodeChanged)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY shownChanged)
    Q_PROPERTY(double progress READ progress NOTIFY shownChanged)

public:
    // The menu's entries, by their numbers.
    enum class Choice { MarkPlayed = 0, Keep = 1, Remove = 2, GoToPodcast = 3 };

    explicit EpisodeTileState(QObject *parent = nullptr);

    const Episode &episode() const { return m_episode; }
    void setEpisode(const Episode &episode);
    bool showPodcast() const { return m_showPodcast; }
    void setShowPodcast(bool show);
    bool current() const { return m_current; }
    bool playing() const { return m_playing; }
    // The player's position while current, else the stored one.
    double position() const { return m_current ? m_position : m_episode.position; }
    QString subtitle() const;
    QString description() const;
    bool progressShown() const;
    double progress() const;

    // The entries the menu offers now, in order.
    QList<Choice> choices() const;
    // Plays the episode, or pauses and resumes it while it is loaded.
    Q_INVOKABLE void activate();
    // Opens the menu (a sheet) and runs the chosen entry.
    Q_INVOKABLE void openMenu();
    // Runs a menu entry.
    QCoro::Task<void> menu(Choice choice);

Q_SIGNALS:
    void episodeChanged();
    void shownChanged();
    // The server took a change of this episode.
    void changedOnServer();

private:
    QVariant qmlEpisode() const { return QVariant::fromValue(m_episode); }
    void setEpisodeValue(const QVariant &value);
    ListenPlayer *player() const;
    void follow();
    QCoro::Task<void> pick();

    Episode m_episode;
    bool m_showPodcast = false;
    // Whether the user could manage podcasts when the row was made.
    bool m_admin = false;
    bool m_current = false;
    bool m_playing = false;
    // The player's episode played to its end.
    bool m_ended = false;
    double m_position = 0;
};
