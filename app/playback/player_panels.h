#pragma once

#include "core/nav/page_state.h"
#include "playback/engine/playback_records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class NerdStatsState;
class PlayerScreenState;

// The player page's side panels and tracks: the settings panel (version,
// quality, speed, audio delay, statistics and the bad-picture rescue), the
// track sheet (audio and subtitles), the online subtitle search behind it,
// and the statistics panel over the picture. Each side panel opens through
// the DialogService and completes when the user chose or closed it; a
// choice that needs another stream starts it through the page. The page
// state owns it (state.panels in QML).
class PlayerPanels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of the player page")
    Q_MOC_INCLUDE("playback/stats/nerd_stats_state.h")
    // The statistics panel of the current stream while it is shown, else
    // null; a new stream gets a new panel.
    Q_PROPERTY(NerdStatsState *nerdStats READ nerdStats NOTIFY nerdStatsChanged)
    Q_PROPERTY(bool statsShown READ statsShown NOTIFY changed)
    // The track sheet's button: enabled once a file is chosen.
    Q_PROPERTY(bool tracksEnabled READ tracksEnabled NOTIFY changed)

public:
    // A child of `page`.
    explicit PlayerPanels(PlayerScreenState &page);

    NerdStatsState *nerdStats() const { return m_nerdStats; }
    bool statsShown() const { return m_statsShown; }
    bool nerdStatsShown() const { return m_statsShown; }
    bool tracksEnabled() const;

    // The "Settings" button and key: the settings panel (needs the
    // playback information, a file and a stream).
    Q_INVOKABLE void openSettings();
    // The "Subtitles & audio" button and key: the track sheet (needs a
    // file).
    Q_INVOKABLE void pickTracks();
    // The same, for whoever waits for the choice to be carried out.
    QCoro::Task<void> settingsPanel();
    QCoro::Task<void> trackSheet();

    // Shows or hides the statistics panel; hiding gives the focus back to
    // the page.
    Q_INVOKABLE void setNerdStatsShown(bool shown);
    Q_INVOKABLE void toggleNerdStats() { setNerdStatsShown(!m_statsShown); }
    // The settings panel's and the key's switch of the statistics.
    Q_INVOKABLE void toggleNerds();
    // Shift+I switches the panel: true when the key was that.
    Q_INVOKABLE bool nerdStatsKey(int key, int modifiers);
    // The bad-picture remedy hides the statistics, so the new picture is
    // judged without them.
    void hideStatsForPicture();

Q_SIGNALS:
    // Any of the part's values may have changed (also on every repaint of
    // the page).
    void changed();
    void nerdStatsChanged();

private:
    using Guard = PageState::Guard;
    QCoro::Task<void> runSettingsPanel(Guard page);
    QCoro::Task<void> runTrackSheet(Guard page);
    QCoro::Task<void> runSubtitleSearch(Guard page);
    // Shows a panel's model as a side panel (the controls stay while it is
    // open); its answer, or none when it was closed.
    QCoro::Task<QVariant> sidePanel(QObject *model);
    // A downloaded subtitle joins the chosen file's list (and the same file
    // in the playback information, so it stays after a version switch),
    // replacing an entry with its key.
    void addSubtitle(const SubtitleInfo &subtitle);
    void syncNerdStats();

    PlayerScreenState &m_page;
    bool m_statsShown = false;
    NerdStatsState *m_nerdStats = nullptr; // a child of this part
    QString m_nerdStatsKey;
    bool m_nerdStatsWatched = false;
};
