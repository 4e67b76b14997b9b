// The player's watch over each stream: the picture and dropped-frame
// checks, the remedies for a failing picture (burnt-in subtitles, software
// decoding, another video format), the engine's errors, the problem reports
// to the server, and the adaptive quality cap.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/connection_manager.h"
#include "core/net/json_body.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/playback_api.h"
#include "playback/player_panels.h"
#include "playback/problem_report.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Judges each stream after it opens and reacts when it plays badly. streamOpening() clears the
// error state, streamOpened() arms the one-shot checks, and engine errors, failed checks and the
// user's complaint meet in videoFallback(), which applies one remedy and reports it. Stalls and a
// repeating timer feed m_quality, whose steps restart the stream through autoDecided(). The checks
// take a page guard and test it again after each wait, since the page can close in between.
constexpr double earlySeconds = 1; // an error before this is the stream's opening
constexpr std::chrono::seconds recheckGap{5};

} // namespace

// The two check timers fire once and are armed anew by streamOpened(); the quality timer repeats
// from here on. A tick tells m_quality whether the stream is really running, so paused or
// buffering time is not counted as playing.
void PlayerScreenState::setUpChecks()
{
    m_pictureTimer.setSingleShot(true);
    m_framesTimer.setSingleShot(true);
    connect(&m_pictureTimer, &QTimer::timeout, this, [this] { launch(quietly(checkPicture())); });
    connect(&m_framesTimer, &QTimer::timeout, this, [this] { launch(quietly(checkFrames())); });
    connect(&m_qualityTimer, &QTimer::timeout, this, [this] {
        launch(autoDecided(m_quality.tick(m_playing && !m_buffering)));
    });
    m_qualityTimer.start(timings.qualityTick);
}

// Forgets the previous stream's errors, so that a text already reported for it can be reported
// again for the new one.
void PlayerScreenState::streamOpening()
{
    m_errorReports.reset();
    m_pictureErrorDuringStart.reset();
    m_lastStartError.reset();
}

void PlayerScreenState::streamOpened(const StreamStart &answer)
{
    m_quality.started(answer.bitrate);
    // Checks still pending from the previous stream must not judge this one. A transcoded stream
    // gets neither check, so its timers stay stopped.
    m_pictureTimer.stop();
    m_framesTimer.stop();
    if (answer.method != "Transcode"_L1) {
        m_pictureTimer.start(timings.pictureCheck);
        m_framesTimer.start(timings.framesCheck);
    }
    // A picture error while the stream was being opened gets its remedy now
    // that the stream stands.
    if (const auto text = std::exchange(m_pictureErrorDuringStart, std::nullopt); text && m_position < earlySeconds)
        videoFallback(ProblemKind::Error);
}

void PlayerScreenState::streamFailed()
{
    m_pictureErrorDuringStart.reset();
    // Shows the last engine error that arrived during the start, or the general code when the
    // engine gave none.
    showError(m_lastStartError.value_or(u"playback_failed"_s));
}

std::optional<int> PlayerScreenState::requestedCap() const
{
    // The adaptive cap counts only in automatic mode and when the playback information allows a
    // reduction; otherwise no cap comes from here.
    if (m_autoQuality && m_info && m_info->qualityReduction)
        return m_quality.cap();
    return std::nullopt;
}

std::optional<QString> PlayerScreenState::qualityLabel() const
{
    if (!m_autoQuality)
        return m_maxHeight ? std::optional<QString>(QString::number(*m_maxHeight) + u"p"_s) : std::nullopt;
    // Automatic mode names a quality only for a transcoded stream under a cap; a stream sent in
    // another way has no label.
    if (!stream() || stream()->method != "Transcode"_L1 || !m_quality.cap())
        return std::nullopt;
    if (stream()->height)
        return u"Auto · "_s + QString::number(*stream()->height) + u"p"_s;
    // Without a height from the stream, the label is derived from the cap.
    return u"Auto · "_s + AutoQuality::label(*m_quality.cap());
}

void PlayerScreenState::qualityBuffering(bool buffering)
{
    // The end of a stall is passed on at any time and may bring a quality step. Its beginning
    // counts only outside a start, because waiting for data while a stream opens says nothing
    // about the connection's speed.
    if (!buffering)
        launch(autoDecided(m_quality.stallEnded()));
    else if (!m_starting)
        m_quality.stallBegan();
}

// --- the engine's errors ------------------------------------------------

void PlayerScreenState::onEngineError(const QString &text, const QString &module)
{
    if (closed())
        return;
    const EngineErrorKind kind = engineErrorKind(module, text);
    // A later error during the same start replaces this one; streamFailed() shows the last.
    if (m_starting)
        m_lastStartError = text;
    // Later in the stream: perhaps the connection moved.
    if (m_position >= earlySeconds && !m_starting && m_session) {
        launch(m_session->connection()->recheck(ConnectionReason::Failed, m_session->addresses(),
                                                recheckGap));
    }
    if (m_errorReports.admit(text)) {
        ProblemFacts facts;
        facts.detail = text;
        problem(ProblemKind::Error, ProblemAction::None, facts);
    }
    // Only a failing picture has a remedy; a stream that cannot load at all
    // is told by its start.
    if (kind != EngineErrorKind::Picture || m_position >= earlySeconds)
        return;
    // Held back during a start: streamOpened() turns it into a remedy, while streamFailed() drops
    // it.
    if (m_starting)
        m_pictureErrorDuringStart = text;
    else
        videoFallback(ProblemKind::Error);
}

// --- checks -------------------------------------------------------------

QCoro::Task<void> PlayerScreenState::checkPicture()
{
    return runCheckPicture(standing());
}

QCoro::Task<void> PlayerScreenState::runCheckPicture(Guard page)
{
    // A stream being replaced or already showing an error is not judged.
    if (!page || m_starting || !error().isEmpty())
        co_return;
    const bool missing = co_await m_playback->pictureMissing();
    if (!page)
        co_return;
    if (missing)
        videoFallback(ProblemKind::NoPicture);
}

QCoro::Task<void> PlayerScreenState::checkFrames()
{
    return runCheckFrames(standing());
}

QCoro::Task<void> PlayerScreenState::runCheckFrames(Guard page)
{
    // Unlike the picture check, this one also needs playback to be running when the timer fires; a
    // paused stream is skipped.
    if (!page || m_starting || !error().isEmpty() || !m_playing)
        co_return;
    const FrameCounts counts = co_await m_playback->frameCounts();
    if (!page)
        co_return;
    if (!counts.tooManyDropped())
        co_return;
    // The counts go into the report, and the frame rate also goes into the choice of the remedy.
    ProblemFacts facts;
    facts.decoder = counts.decoder;
    facts.dropped = counts.dropped;
    facts.frames = counts.frames;
    facts.fps = counts.fps;
    videoFallback(ProblemKind::DroppedFrames, facts);
}

void PlayerScreenState::badPicture()
{
    launch(runBadPicture(standing()));
}

QCoro::Task<void> PlayerScreenState::runBadPicture(Guard page)
{
    if (!page)
        co_return;
    ProblemFacts facts;
    try {
        // Caught here because badPicture() launches this work without quietly(), which the timers
        // use for their checks.
        facts.decoder = co_await m_playback->decoder();
    } catch (const EngineDisposed &) {
        co_return;
    }
    if (!page)
        co_return;
    // The panel is told only when a remedy was applied; with none left, nothing changes on the
    // page.
    if (videoFallback(ProblemKind::BadPicture, facts))
        m_panels->hideStatsForPicture();
}

// --- remedies -----------------------------------------------------------

bool PlayerScreenState::videoFallback(ProblemKind kind, ProblemFacts facts)
{
    if (closed())
        return false;
    // The choice works on a snapshot of what plays and what was tried before, so a remedy already
    // in use is visible to it.
    VideoFallback::State state;
    state.format = m_file ? m_file->videoFormat() : std::nullopt;
    state.method = stream() ? std::optional<QString>(stream()->method) : std::nullopt;
    state.pictureSubtitles = stream() && stream()->subtitleStreamIndex;
    state.burnSubtitles = m_burnSubtitles;
    state.softwareDecoding = softwareDecoding();
    state.noVideo = m_noVideo;
    state.starting = m_starting;
    state.height = m_file ? m_file->height : 0;
    const VideoFallback::Choice choice = VideoFallback::choose(state, kind, facts.fps);
    switch (choice.remedy) {
    case VideoFallback::Remedy::None:
        return false;
    case VideoFallback::Remedy::BurnSubtitles:
        m_burnSubtitles = true;
        // Reported before the restart, so the report describes the stream that failed and not its
        // replacement.
        problem(kind, choice.action(), facts);
        launch(start(currentPosition()));
        return true;
    case VideoFallback::Remedy::SoftwareDecoding:
        if (m_settings)
            m_settings->rememberSoftwareCodec();
        problem(kind, choice.action(), facts);
        // The engine switches its decoder on the running stream; this remedy negotiates no new
        // one.
        launch(quietly(m_playback->useSoftwareDecoding()));
        return true;
    case VideoFallback::Remedy::LeaveOut:
        // The set lasts as long as this page and enters each later choice. Only when the choice
        // asks for it is the format also remembered in the settings.
        m_noVideo.insert(*state.format);
        if (choice.rememberBad && m_settings)
            m_settings->rememberBadCodec(*state.format);
        problem(kind, choice.action(), facts);
        launch(start(currentPosition()));
        return true;
    }
    return false;
}

void PlayerScreenState::problem(ProblemKind kind, ProblemAction action, ProblemFacts facts)
{
    if (!m_playback->requests())
        return;
    ProblemReport report;
    report.itemId = m_itemId;
    // The stream's own file comes first, because the chosen file can already be another one while
    // the old stream still plays.
    if (stream())
        report.fileId = stream()->fileId;
    else if (m_file)
        report.fileId = m_file->id;
    report.title = m_info ? m_info->title : QString();
    report.kind = kind;
    if (stream())
        report.method = stream()->method;
    if (m_file) {
        report.videoCodec = m_file->videoFormat();
        report.width = m_file->width;
        report.height = m_file->height;
    }
    report.decoder = facts.decoder;
    report.droppedFrames = facts.dropped;
    report.totalFrames = facts.frames;
    report.action = action;
    report.detail = facts.detail;
    m_playback->send(m_playback->requests()->reportProblem(report.toJson()));
}

// --- quality steps ------------------------------------------------------

QCoro::Task<void> PlayerScreenState::autoDecided(std::optional<AutoStep> step)
{
    // Most ticks need no step; a finished task lets callers launch or await the result without
    // testing for that.
    if (!step)
        return []() -> QCoro::Task<void> { co_return; }();
    return runAutoDecided(standing(), *step);
}

QCoro::Task<void> PlayerScreenState::runAutoDecided(Guard page, AutoStep step)
{
    // A step that can no longer apply is dropped here, before it is remembered or announced.
    if (!page || !m_autoQuality || !stream() || m_starting || !m_info
        || !m_info->qualityReduction)
        co_return;
    // A new page's m_quality begins from the remembered value, so the step carries over to the
    // next title.
    AutoQuality::remember(step.kbps);
    MessageBar::instance().show(L::of().text(step.up ? u"qualityUp"_s : u"qualityDown"_s), QString(),
                                timings.qualityMessage);
    // Read before the restart, which can change the playing state. For a stream paused at 300 s,
    // the new one opens at 300 s and is then paused again, provided the page still stands.
    const bool wasPlaying = engine()->playing();
    co_await start(currentPosition());
    if (!wasPlaying && page)
        co_await quietly(engine()->pause());
}
