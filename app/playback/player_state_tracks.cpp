// The player's side panels: the settings panel (version, quality, speed,
// audio delay, statistics and the bad-picture rescue), the track sheet
// (audio and subtitles) and the online subtitle search behind it.
#include "playback/player_screen_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/session/player_settings.h"
#include "l10n/l.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/settings_panel_state.h"
#include "playback/subtitle_search.h"
#include "playback/track_sheet_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void PlayerScreenState::openSettings()
{
    launch(settingsPanel());
}

void PlayerScreenState::pickTracks()
{
    launch(trackSheet());
}

QCoro::Task<void> PlayerScreenState::settingsPanel()
{
    // The guard is taken at the call and handed to the coroutine, which checks it again after its
    // waits, because the page may end while a panel is open.
    return runSettingsPanel(standing());
}

QCoro::Task<void> PlayerScreenState::trackSheet()
{
    return runTrackSheet(standing());
}

bool PlayerScreenState::inParty() const
{
    return !m_partyClient.isNull();
}

QCoro::Task<QVariant> PlayerScreenState::sidePanel(QObject *model)
{
    // The controls stay while a panel is open.
    m_hideTimer.stop();
    return DialogService::instance()->open(QString::fromLatin1(SettingsPanelState::kind), QVariantMap(), model);
}

// --- the settings panel ---------------------------------------------------

QCoro::Task<void> PlayerScreenState::runSettingsPanel(Guard page)
{
    // The inputs below dereference the information, the file and the stream, so the panel opens
    // only when all three are there.
    if (!page || !m_info || !m_file || !stream())
        co_return;
    SettingsPanelInputs inputs;
    inputs.info = *m_info;
    inputs.file = *m_file;
    inputs.method = stream()->method;
    inputs.settings = m_settings;
    inputs.speed = m_speed;
    inputs.speedShown = !inParty();
    inputs.statsShown = m_statsShown;
    inputs.autoQuality = m_autoQuality;
    inputs.maxHeight = m_maxHeight;
    // The panel gets the stream's height for automatic quality only when a cap is set and the
    // server transcodes; in other cases autoHeight stays at its default.
    if (m_autoQuality && m_quality.cap() && stream()->method == "Transcode"_L1)
        inputs.autoHeight = stream()->height;
    // The speed is applied while the panel is still open, not through its answer. The guard is
    // captured too, so a call after the page's end does nothing.
    inputs.onSpeed = [page, this](double speed) {
        if (page)
            setSpeed(speed);
    };
    auto *model = new SettingsPanelState(std::move(inputs));
    const QVariant answer = co_await sidePanel(model);
    if (!page)
        co_return;
    // An answer that holds no action changes nothing and goes straight to the controls at the end.
    const std::optional<SettingsAction> action = SettingsAction::from(answer);
    if (action) {
        switch (action->kind) {
        case SettingsAction::Kind::BadPicture:
            badPicture();
            break;
        case SettingsAction::Kind::UseQuality: {
            // Only the change from a fixed quality to automatic resets the cap. Choosing automatic
            // while it is already on keeps the present one.
            if (action->automatic && !m_autoQuality) {
                // Automatic again: a fresh cap, and the one remembered for
                // later pages is forgotten.
                m_quality = AutoQuality(std::nullopt);
                AutoQuality::remember(std::nullopt);
            }
            m_autoQuality = action->automatic;
            // The height and the automatic flag are set before start, because runStart reads both
            // when it builds the stream request.
            m_maxHeight = action->automatic ? std::nullopt : action->maxHeight;
            Q_EMIT changed();
            const double position = currentPosition();
            co_await start(position);
            break;
        }
        case SettingsAction::Kind::ToggleNerds:
            toggleNerds();
            break;
        case SettingsAction::Kind::UseVersion: {
            const QList<PlayableFile> &files = m_info->files;
            const auto chosen = std::find_if(files.begin(), files.end(),
                                             [&](const PlayableFile &file) { return file.id == action->fileId; });
            // An id that is not among the files leaves the running stream as it is.
            if (chosen == files.end())
                break;
            m_file = *chosen;
            // The track choices belonged to the previous version, so the new file's own defaults
            // replace them before the stream starts again at the current position.
            m_audioIndex = chosen->defaultAudio;
            m_subtitleKey = chosen->defaultSubtitle;
            Q_EMIT changed();
            const double position = currentPosition();
            co_await start(position);
            break;
        }
        case SettingsAction::Kind::ShowTracks:
            // The track sheet brings the controls back on its own paths, so this returns without
            // reaching the call at the end.
            co_await runTrackSheet(page);
            co_return;
        }
    }
    // Some branches above wait for a new stream, so the page is checked once more.
    if (page)
        bumpControls();
}

// --- the track sheet ------------------------------------------------------

QCoro::Task<void> PlayerScreenState::runTrackSheet(Guard page)
{
    if (!page || !m_file)
        co_return;
    const PlaybackInfo info = m_info.value_or(PlaybackInfo());
    auto *model = new TrackSheetState(info, *m_file, m_audioIndex, m_subtitleKey,
                                      L::of().localeName());
    const QVariant answer = co_await sidePanel(model);
    const std::optional<TrackChoice> choice = TrackChoice::from(answer);
    if (!page)
        co_return;
    if (!choice) {
        bumpControls();
        co_return;
    }
    // The two panels lead to each other by awaiting the other's coroutine; the outer one returns
    // as soon as the inner one is done, and does nothing more to the page.
    if (choice->kind == TrackChoice::Kind::Settings) {
        co_await runSettingsPanel(page);
        co_return;
    }
    if (choice->kind == TrackChoice::Kind::Search) {
        co_await runSubtitleSearch(page);
        co_return;
    }
    // An absent key and the empty key both mean Off.
    const bool sameSubtitle = choice->subtitle == m_subtitleKey.value_or(QString());
    // The same tracks chosen again must not restart the stream.
    if (sameSubtitle && choice->audio == m_audioIndex) {
        bumpControls();
        co_return;
    }
    // Another audio track of a file played as it is: libmpv switches it.
    if (stream() && stream()->direct() && choice->audio && sameSubtitle) {
        bool switched = false;
        try {
            const int index = *choice->audio;
            switched = co_await pickAudioTrack(index);
        } catch (const EngineDisposed &) {
            // The engine went away during the switch, so there is nothing left to update or to
            // start.
            co_return;
        }
        if (!page)
            co_return;
        if (switched) {
            // The index is stored only after the switch succeeded, and no new stream is
            // negotiated. With a changed subtitle this path is not taken at all.
            m_audioIndex = choice->audio;
            Q_EMIT changed();
            bumpControls();
            co_return;
        }
        // libmpv lists no such track: the server is asked for it.
    }
    // Both choices are stored before start, since runStart copies them into the request it
    // negotiates.
    m_audioIndex = choice->audio;
    m_subtitleKey = choice->subtitle;
    Q_EMIT changed();
    const double position = currentPosition();
    co_await start(position);
}

// --- the subtitle search --------------------------------------------------

QCoro::Task<void> PlayerScreenState::runSubtitleSearch(Guard page)
{
    if (!page || !m_file)
        co_return;
    const QString language = L::of().localeName();
    const QStringList preferred = m_info ? m_info->subtitleLanguages : QStringList();
    auto *model = new SubtitleSearchState(m_playback->requests(), m_file->id, preferred, language);
    // The search is begun before the dialog opens, so it need not wait for the user.
    model->search();
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"subSearchTitle"_s));
    const QString kind = QString::fromLatin1(SubtitleSearchState::kind);
    const QVariant answer = co_await DialogService::instance()->open(kind, args, model);
    if (!page)
        co_return;
    const std::optional<SubtitleInfo> subtitle = SubtitleSearchState::subtitleFrom(answer);
    // The file is checked again as well, because it may have changed while the dialog was open and
    // addSubtitle dereferences it.
    if (!subtitle || !m_file) {
        bumpControls();
        co_return;
    }
    // The subtitle joins the file's list before its key is selected, so whoever reacts to the
    // change finds an entry for that key.
    addSubtitle(*subtitle);
    m_subtitleKey = subtitle->key;
    Q_EMIT changed();
    const double position = currentPosition();
    co_await start(position);
}

// The current file is a copy of an entry in the information, so both are updated. With only the
// copy changed, picking another version and then this one again would lose the subtitle. The
// caller makes sure that a file is set.
void PlayerScreenState::addSubtitle(const SubtitleInfo &subtitle)
{
    auto replace = [&subtitle](PlayableFile &file) {
        // An entry with the same key is removed first, so adding a subtitle twice leaves one
        // entry, at the end of the list.
        file.subtitles.removeIf([&](const SubtitleInfo &entry) { return entry.key == subtitle.key; });
        file.subtitles.append(subtitle);
    };
    if (m_info) {
        for (PlayableFile &file : m_info->files) {
            if (file.id == m_file->id)
                replace(file);
        }
    }
    replace(*m_file);
}
