// The player's side panels: the settings panel (version, quality, speed,
// audio delay, statistics and the bad-picture rescue), the track sheet
// (audio and subtitles), the online subtitle search behind it, and the
// statistics panel over the picture.
#include "playback/player_panels.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/session/player_settings.h"
#include "l10n/l.h"
#include "playback/engine/engine_disposed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/party/player_party.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "playback/panels/settings_panel_state.h"
#include "playback/stats/nerd_stats_state.h"
#include "playback/panels/subtitle_search.h"
#include "playback/panels/track_sheet_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Runs the player's side panels and keeps the statistics panel in step with the stream. A side
// panel is a coroutine: it builds a model from the page's fields, waits for the dialog's answer,
// checks the page guard, and then writes the choice into the page. A choice that needs another
// stream ends in the page's start() at the current position. The settings panel and the track
// sheet can each lead to the other, and the sheet also to the subtitle search. The statistics
// panel has no dialog: syncNerdStats() makes, replaces or removes it whenever the page signals a
// change.
PlayerPanels::PlayerPanels(PlayerScreenState &page) : QObject(&page), m_page(page)
{
    connect(&page, &PlayerScreenState::changed, this, &PlayerPanels::changed);
}

bool PlayerPanels::tracksEnabled() const
{
    return m_page.m_file.has_value();
}

void PlayerPanels::toggleNerds()
{
    toggleNerdStats();
    Q_EMIT m_page.overlayChanged();
}

// The changed signal reaches syncNerdStats(), which removes the panel. Unlike
// setNerdStatsShown(false), this leaves the focus where it is.
void PlayerPanels::hideStatsForPicture()
{
    if (!m_statsShown)
        return;
    m_statsShown = false;
    Q_EMIT m_page.changed();
}

void PlayerPanels::openSettings()
{
    launch(settingsPanel());
}

void PlayerPanels::pickTracks()
{
    launch(trackSheet());
}

QCoro::Task<void> PlayerPanels::settingsPanel()
{
    return runSettingsPanel(m_page.standing());
}

QCoro::Task<void> PlayerPanels::trackSheet()
{
    return runTrackSheet(m_page.standing());
}

// Both the settings panel and the track sheet open under this one kind; only the model differs.
// The hide timer stopped here runs again once a caller reaches bumpControls().
QCoro::Task<QVariant> PlayerPanels::sidePanel(QObject *model)
{
    // The controls stay while a panel is open.
    m_page.m_hideTimer.stop();
    return DialogService::instance()->open(QString::fromLatin1(SettingsPanelState::kind), QVariantMap(), model);
}

// --- the settings panel ---------------------------------------------------

QCoro::Task<void> PlayerPanels::runSettingsPanel(Guard page)
{
    // The panel needs all three values, and the reads below dereference them without further
    // checks.
    if (!page || !m_page.m_info || !m_page.m_file || !m_page.stream())
        co_return;
    SettingsPanelInputs inputs;
    inputs.info = *m_page.m_info;
    inputs.file = *m_page.m_file;
    inputs.method = m_page.stream()->method;
    inputs.settings = m_page.m_settings;
    inputs.speed = m_page.m_transport->speed();
    // In a watch party the speed is not offered.
    inputs.speedShown = !m_page.m_watchParty->inParty();
    inputs.statsShown = m_statsShown;
    inputs.autoQuality = m_page.m_autoQuality;
    inputs.maxHeight = m_page.m_maxHeight;
    // The automatic height is filled in only when a cap is in force and the server transcodes;
    // otherwise it keeps its default.
    if (m_page.m_autoQuality && m_page.m_quality.cap() && m_page.stream()->method == "Transcode"_L1)
        inputs.autoHeight = m_page.stream()->height;
    // Speed goes straight to the transport through this callback instead of coming back as the
    // panel's answer. The guard is tested first because the callback may outlive the page.
    inputs.onSpeed = [page, this](double speed) {
        if (page)
            m_page.m_transport->setSpeed(speed);
    };
    auto *model = new SettingsPanelState(std::move(inputs));
    const QVariant answer = co_await sidePanel(model);
    // The page can close while the panel is open, so the guard is tested before any of its fields
    // is touched again.
    if (!page)
        co_return;
    const std::optional<SettingsAction> action = SettingsAction::from(answer);
    if (action) {
        switch (action->kind) {
        case SettingsAction::Kind::BadPicture:
            m_page.badPicture();
            break;
        case SettingsAction::Kind::UseQuality: {
            if (action->automatic && !m_page.m_autoQuality) {
                // Automatic again: a fresh cap, and the one remembered for
                // later pages is forgotten.
                m_page.m_quality = AutoQuality(std::nullopt);
                AutoQuality::remember(std::nullopt);
            }
            m_page.m_autoQuality = action->automatic;
            // Automatic quality and a fixed height exclude each other: choosing automatic clears
            // the height.
            m_page.m_maxHeight = action->automatic ? std::nullopt : action->maxHeight;
            Q_EMIT m_page.changed();
            const double position = m_page.currentPosition();
            co_await m_page.start(position);
            break;
        }
        case SettingsAction::Kind::ToggleNerds:
            toggleNerds();
            break;
        case SettingsAction::Kind::UseVersion: {
            // The version is looked up by id in the page's present information; an id that is not
            // there leaves the current version playing.
            const QList<PlayableFile> &files = m_page.m_info->files;
            const auto chosen = std::find_if(files.begin(), files.end(),
                                             [&](const PlayableFile &file) { return file.id == action->fileId; });
            if (chosen == files.end())
                break;
            m_page.m_file = *chosen;
            // Audio index and subtitle key belong to one file, so a new version begins with its
            // own defaults instead of the old file's choices.
            m_page.m_audioIndex = chosen->defaultAudio;
            m_page.m_subtitleKey = chosen->defaultSubtitle;
            Q_EMIT m_page.changed();
            const double position = m_page.currentPosition();
            co_await m_page.start(position);
            break;
        }
        case SettingsAction::Kind::ShowTracks:
            // Returns afterwards instead of falling through to bumpControls(), because the track
            // sheet looks after the controls itself.
            co_await runTrackSheet(page);
            co_return;
        }
    }
    if (page)
        m_page.bumpControls();
}

// --- the track sheet ------------------------------------------------------

QCoro::Task<void> PlayerPanels::runTrackSheet(Guard page)
{
    // Only a file is needed here, unlike the settings panel: without playback information the
    // sheet gets an empty record.
    if (!page || !m_page.m_file)
        co_return;
    const PlaybackInfo info = m_page.m_info.value_or(PlaybackInfo());
    auto *model = new TrackSheetState(info, *m_page.m_file, m_page.m_audioIndex, m_page.m_subtitleKey,
                                      L::of().localeName());
    const QVariant answer = co_await sidePanel(model);
    const std::optional<TrackChoice> choice = TrackChoice::from(answer);
    if (!page)
        co_return;
    // Closed without a choice: the stream is left alone and the hide timer starts again.
    if (!choice) {
        m_page.bumpControls();
        co_return;
    }
    if (choice->kind == TrackChoice::Kind::Settings) {
        co_await runSettingsPanel(page);
        co_return;
    }
    if (choice->kind == TrackChoice::Kind::Search) {
        co_await runSubtitleSearch(page);
        co_return;
    }
    // An absent key and the empty key both mean Off.
    const bool sameSubtitle = choice->subtitle == m_page.m_subtitleKey.value_or(QString());
    // Nothing changed, so the stream is not restarted. With no stored key and an empty choice, for
    // example, the subtitle counts as the same.
    if (sameSubtitle && choice->audio == m_page.m_audioIndex) {
        m_page.bumpControls();
        co_return;
    }
    // Another audio track of a file played as it is: libmpv switches it.
    if (m_page.stream() && m_page.stream()->direct() && choice->audio && sameSubtitle) {
        bool switched = false;
        try {
            const int index = *choice->audio;
            switched = co_await m_page.pickAudioTrack(index);
        } catch (const EngineDisposed &) {
            // The engine went away during the switch, so the page's fields are left as they were.
            co_return;
        }
        if (!page)
            co_return;
        if (switched) {
            // The index is stored only after the engine has switched, and start() is skipped, so
            // playback runs on without a new stream.
            m_page.m_audioIndex = choice->audio;
            Q_EMIT m_page.changed();
            m_page.bumpControls();
            co_return;
        }
        // libmpv lists no such track: the server is asked for it.
    }
    // Both choices are stored before start(), at the position the viewer had reached.
    m_page.m_audioIndex = choice->audio;
    m_page.m_subtitleKey = choice->subtitle;
    Q_EMIT m_page.changed();
    const double position = m_page.currentPosition();
    co_await m_page.start(position);
}

// --- the subtitle search --------------------------------------------------

QCoro::Task<void> PlayerPanels::runSubtitleSearch(Guard page)
{
    if (!page || !m_page.m_file)
        co_return;
    const QString language = L::of().localeName();
    const QStringList preferred = m_page.m_info ? m_page.m_info->subtitleLanguages : QStringList();
    auto *model = new SubtitleSearchState(m_page.m_playback->requests(), m_page.m_file->id, preferred, language);
    // The search is set going before the dialog opens, so the viewer need not ask for the first
    // one.
    model->search();
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"subSearchTitle"_s));
    const QString kind = QString::fromLatin1(SubtitleSearchState::kind);
    const QVariant answer = co_await DialogService::instance()->open(kind, args, model);
    if (!page)
        co_return;
    const std::optional<SubtitleInfo> subtitle = SubtitleSearchState::subtitleFrom(answer);
    // The file is tested again after the wait, because addSubtitle() dereferences it.
    if (!subtitle || !m_page.m_file) {
        m_page.bumpControls();
        co_return;
    }
    // The entry joins the file's list before its key is selected and announced, so listeners find
    // the key in the list.
    addSubtitle(*subtitle);
    m_page.m_subtitleKey = subtitle->key;
    Q_EMIT m_page.changed();
    const double position = m_page.currentPosition();
    co_await m_page.start(position);
}

// Removing before appending keeps one entry per key: with keys a and b, adding a again gives b, a.
// The page must have a file.
void PlayerPanels::addSubtitle(const SubtitleInfo &subtitle)
{
    auto replace = [&subtitle](PlayableFile &file) {
        file.subtitles.removeIf([&](const SubtitleInfo &entry) { return entry.key == subtitle.key; });
        file.subtitles.append(subtitle);
    };
    if (m_page.m_info) {
        for (PlayableFile &file : m_page.m_info->files) {
            if (file.id == m_page.m_file->id)
                replace(file);
        }
    }
    replace(*m_page.m_file);
}

// --- the statistics panel -----------------------------------------------------

void PlayerPanels::setNerdStatsShown(bool shown)
{
    if (m_page.closed())
        return;
    if (!m_nerdStatsWatched) {
        // A new stream, a chosen file, the bad-picture remedy or the page's
        // end all come with a repaint.
        m_nerdStatsWatched = true;
        connect(&m_page, &PlayerScreenState::changed, this, &PlayerPanels::syncNerdStats);
    }
    if (m_statsShown != shown) {
        m_statsShown = shown;
        // Once connected above, this signal already runs syncNerdStats(). The direct call below
        // then returns early, and does the work itself when the flag was unchanged.
        Q_EMIT m_page.changed();
    }
    syncNerdStats();
    if (!shown)
        Q_EMIT m_page.focusRequested(u"player"_s);
}

bool PlayerPanels::nerdStatsKey(int key, int modifiers)
{
    if (key != Qt::Key_I || !(modifiers & Qt::ShiftModifier))
        return false;
    toggleNerdStats();
    return true;
}

// Compares the wanted panel with the present one and acts only on a difference, which makes it
// cheap to call on every repaint.
void PlayerPanels::syncNerdStats()
{
    const bool wanted = m_statsShown && m_page.stream() && m_page.m_file && !m_page.closed();
    // The session id identifies the stream, or its URL when it has none.
    const QString key = wanted ? m_page.stream()->sessionId.value_or(m_page.stream()->url) : QString();
    // Same stream, same panel: a repaint for buffering or a pause does not restart the statistics.
    if (m_nerdStats && wanted && key == m_nerdStatsKey)
        return;
    if (!m_nerdStats && !wanted)
        return;
    if (m_nerdStats) {
        m_nerdStats->stop();
        // Deletion is deferred because the panel's own onClose callback can lead here, and the
        // panel must survive until that call returns.
        m_nerdStats->deleteLater();
        m_nerdStats = nullptr;
    }
    m_nerdStatsKey = key;
    if (wanted) {
        NerdStatsState::Inputs inputs;
        inputs.engine = m_page.engine();
        inputs.api = m_page.m_api;
        inputs.stream = *m_page.stream();
        inputs.file = *m_page.m_file;
        const std::optional<QString> format = m_page.m_file->videoFormat();
        // True when the settings list this file's video format among the bad ones; an unknown
        // format or missing settings give false.
        inputs.badCodec = format && m_page.m_settings && m_page.m_settings->badCodecs().contains(*format);
        // The panel is a child of this part, and the part of the page: it
        // never calls back into a page that is gone.
        inputs.position = [this] { return m_page.currentPosition(); };
        inputs.onClose = [this] { setNerdStatsShown(false); };
        // The bad-picture remedy is offered only while the stream is not already transcoded.
        if (m_page.stream()->method != "Transcode"_L1)
            inputs.onBadPicture = [this] { m_page.badPicture(); };
        m_nerdStats = new NerdStatsState(std::move(inputs), this);
        m_nerdStats->start();
    }
    // Reached only when a panel was made, replaced or removed.
    Q_EMIT nerdStatsChanged();
}
