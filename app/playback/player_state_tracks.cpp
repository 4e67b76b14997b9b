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
    return runSettingsPanel(Self(this));
}

QCoro::Task<void> PlayerScreenState::trackSheet()
{
    return runTrackSheet(Self(this));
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

QCoro::Task<void> PlayerScreenState::runSettingsPanel(Self self)
{
    if (!alive(self) || !self->m_info || !self->m_file || !self->stream())
        co_return;
    SettingsPanelInputs inputs;
    inputs.info = *self->m_info;
    inputs.file = *self->m_file;
    inputs.method = self->stream()->method;
    inputs.settings = self->m_settings;
    inputs.speed = self->m_speed;
    inputs.speedShown = !self->inParty();
    inputs.statsShown = self->m_statsShown;
    inputs.autoQuality = self->m_autoQuality;
    inputs.maxHeight = self->m_maxHeight;
    if (self->m_autoQuality && self->m_quality.cap() && self->stream()->method == "Transcode"_L1)
        inputs.autoHeight = self->stream()->height;
    const Self page = self;
    inputs.onSpeed = [page](double speed) {
        if (page)
            page->setSpeed(speed);
    };
    auto *model = new SettingsPanelState(std::move(inputs));
    const QVariant answer = co_await self->sidePanel(model);
    if (!alive(self))
        co_return;
    const std::optional<SettingsAction> action = SettingsAction::from(answer);
    if (action) {
        switch (action->kind) {
        case SettingsAction::Kind::BadPicture:
            self->badPicture();
            break;
        case SettingsAction::Kind::UseQuality: {
            if (action->automatic && !self->m_autoQuality) {
                // Automatic again: a fresh cap, and the one remembered for
                // later pages is forgotten.
                self->m_quality = AutoQuality(std::nullopt);
                AutoQuality::remember(std::nullopt);
            }
            self->m_autoQuality = action->automatic;
            self->m_maxHeight = action->automatic ? std::nullopt : action->maxHeight;
            Q_EMIT self->changed();
            const double position = self->currentPosition();
            co_await self->start(position);
            break;
        }
        case SettingsAction::Kind::ToggleNerds:
            self->toggleNerds();
            break;
        case SettingsAction::Kind::UseVersion: {
            const QList<PlayableFile> &files = self->m_info->files;
            const auto chosen = std::find_if(files.begin(), files.end(),
                                             [&](const PlayableFile &file) { return file.id == action->fileId; });
            if (chosen == files.end())
                break;
            self->m_file = *chosen;
            self->m_audioIndex = chosen->defaultAudio;
            self->m_subtitleKey = chosen->defaultSubtitle;
            Q_EMIT self->changed();
            const double position = self->currentPosition();
            co_await self->start(position);
            break;
        }
        case SettingsAction::Kind::ShowTracks:
            co_await runTrackSheet(self);
            co_return;
        }
    }
    if (alive(self))
        self->bumpControls();
}

// --- the track sheet ------------------------------------------------------

QCoro::Task<void> PlayerScreenState::runTrackSheet(Self self)
{
    if (!alive(self) || !self->m_file)
        co_return;
    const PlaybackInfo info = self->m_info.value_or(PlaybackInfo());
    auto *model = new TrackSheetState(info, *self->m_file, self->m_audioIndex, self->m_subtitleKey,
                                      L::of().localeName());
    const QVariant answer = co_await self->sidePanel(model);
    const std::optional<TrackChoice> choice = TrackChoice::from(answer);
    if (!alive(self))
        co_return;
    if (!choice) {
        self->bumpControls();
        co_return;
    }
    if (choice->kind == TrackChoice::Kind::Settings) {
        co_await runSettingsPanel(self);
        co_return;
    }
    if (choice->kind == TrackChoice::Kind::Search) {
        co_await runSubtitleSearch(self);
        co_return;
    }
    // An absent key and the empty key both mean Off.
    const bool sameSubtitle = choice->subtitle == self->m_subtitleKey.value_or(QString());
    if (sameSubtitle && choice->audio == self->m_audioIndex) {
        self->bumpControls();
        co_return;
    }
    // Another audio track of a file played as it is: libmpv switches it.
    if (self->stream() && self->stream()->direct() && choice->audio && sameSubtitle) {
        bool switched = false;
        try {
            const int index = *choice->audio;
            switched = co_await self->pickAudioTrack(index);
        } catch (const EngineDisposed &) {
            co_return;
        }
        if (!alive(self))
            co_return;
        if (switched) {
            self->m_audioIndex = choice->audio;
            Q_EMIT self->changed();
            self->bumpControls();
            co_return;
        }
        // libmpv lists no such track: the server is asked for it.
    }
    self->m_audioIndex = choice->audio;
    self->m_subtitleKey = choice->subtitle;
    Q_EMIT self->changed();
    const double position = self->currentPosition();
    co_await self->start(position);
}

// --- the subtitle search --------------------------------------------------

QCoro::Task<void> PlayerScreenState::runSubtitleSearch(Self self)
{
    if (!alive(self) || !self->m_file)
        co_return;
    const QString language = L::of().localeName();
    const QStringList preferred = self->m_info ? self->m_info->subtitleLanguages : QStringList();
    auto *model = new SubtitleSearchState(self->m_playback->requests(), self->m_file->id, preferred, language);
    model->search();
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"subSearchTitle"_s));
    const QString kind = QString::fromLatin1(SubtitleSearchState::kind);
    const QVariant answer = co_await DialogService::instance()->open(kind, args, model);
    if (!alive(self))
        co_return;
    const std::optional<SubtitleInfo> subtitle = SubtitleSearchState::subtitleFrom(answer);
    if (!subtitle || !self->m_file) {
        self->bumpControls();
        co_return;
    }
    self->addSubtitle(*subtitle);
    self->m_subtitleKey = subtitle->key;
    Q_EMIT self->changed();
    const double position = self->currentPosition();
    co_await self->start(position);
}

void PlayerScreenState::addSubtitle(const SubtitleInfo &subtitle)
{
    auto replace = [&subtitle](PlayableFile &file) {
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
