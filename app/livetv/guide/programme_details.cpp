/*
 * Keeps a copy of one programme, decides which recording actions fit it and carries them out. An
 * action passes through start(), which admits it, run(), which keeps the busy and error state, and
 * perform(), which sends the request and writes the marks. The dialog or the guide's rows may be
 * gone when the server answers, so perform() works from copies made before its wait and checks
 * both before it writes.
 */
#include "livetv/guide/programme_details.h"

#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "livetv/guide/guide_grid.h"
#include "livetv/live_look.h"
#include "livetv/guide/guide_rows.h"

using namespace Qt::StringLiterals;

// Airing and ended are worked out from m_programme, as the parameter has been moved from by then.
// This needs m_programme to stay declared before both flags in the class.
ProgrammeDetails::ProgrammeDetails(std::shared_ptr<Api> api, LiveChannel channel, Programme programme,
                                   QDateTime now, QObject *parent)
    : QObject(parent), m_recordings(std::move(api)), m_channel(std::move(channel)),
      m_programme(std::move(programme)), m_airing(GuideRows::airing(m_programme, now)),
      m_ended(GuideRows::ended(m_programme, now))
{
}

void ProgrammeDetails::setTarget(GuideRows *rows, int row, int index)
{
    m_rows = rows;
    m_row = row;
    m_index = index;
    // Remembers which list of rows the two places belong to; perform() compares it before it marks
    // anything.
    m_rowsVersion = rows ? rows->version() : 0;
}

QString ProgrammeDetails::heading() const
{
    return m_channel.name + u" · "_s + LiveLook::clock(m_programme.start) + u" – "_s
        + LiveLook::clock(m_programme.end);
}

QVariant ProgrammeDetails::recordingValue() const
{
    return m_programme.recording ? QVariant(*m_programme.recording) : QVariant();
}

bool ProgrammeDetails::canCancel() const
{
    // The id is required as well as the mark, because the cancel request in perform() reads it
    // without a further check.
    return m_programme.recording.has_value() && m_programme.recordingId.has_value();
}

bool ProgrammeDetails::cancelStops() const
{
    return m_programme.recording == u"recording"_s;
}

bool ProgrammeDetails::canRecord() const
{
    // An airing programme can still be recorded; only an ended one cannot. The raw start must be
    // there because perform() sends it to name the broadcast.
    return !canCancel() && !m_ended && m_programme.rawStart.has_value();
}

bool ProgrammeDetails::canRecordSeries() const
{
    return !m_ended && !m_programme.series;
}

bool ProgrammeDetails::start(const char *kind, bool shown)
{
    // A request during a running action is dropped, not queued. The caller's condition is tested
    // here too, so an action that does not fit never reaches perform(), which relies on it.
    if (!m_busy.isEmpty() || !shown)
        return false;
    launch(run(QString::fromLatin1(kind)));
    return true;
}

void ProgrammeDetails::recordProgramme()
{
    start(record, canRecord());
}

void ProgrammeDetails::recordSeries()
{
    start(seriesAction, canRecordSeries());
}

void ProgrammeDetails::cancelRecording()
{
    start(cancelAction, canCancel());
}

QCoro::Task<void> ProgrammeDetails::run(QString kind)
{
    const PageState::Guard dialog = m_stands.standing();
    m_busy = kind;
    m_error.clear();
    Q_EMIT busyChanged();
    const Attempt<bool> done = co_await attempt(perform(kind));
    // Once the dialog has gone, no member may be touched, so the guard is asked before the error
    // and busy state are written.
    if (!dialog)
        co_return;
    // Any failure ends the action: a server's refusal with its own
    // message, anything else with the message of its code.
    if (done.failure)
        m_error = errorText(L::of(), failureCode(done.failure));
    m_busy.clear();
    Q_EMIT busyChanged();
}

// The request of an action and, once it succeeded, its marks: in the
// dialog while it stands, in the guide's row while the guide holds the
// rows the dialog was opened on.
QCoro::Task<bool> ProgrammeDetails::perform(QString kind)
{
    const PageState::Guard dialog = m_stands.standing();
    // What the frame needs when the dialog has gone while it waits.
    Recordings recordings = m_recordings;
    // Becomes null by itself when the guide's model is destroyed during the wait.
    const QPointer<GuideRows> rows = m_rows;
    const int row = m_row;
    const int index = m_index;
    const quint64 version = m_rowsVersion;
    const std::function<void()> afterAction = m_afterAction;
    const QString title = m_programme.title;
    // Row 3, index 5 may be another programme after new rows were set, so the marks are written
    // only while the version is unchanged.
    const auto guideShows = [&rows, version] { return rows && rows->version() == version; };
    if (kind == QLatin1String(record)) {
        const Recording made = co_await recordings.programme(m_channel.id, *m_programme.rawStart);
        // Any state other than a running recording is marked as scheduled.
        const QString mark = made.state == u"recording"_s ? u"recording"_s : u"scheduled"_s;
        if (guideShows())
            rows->markProgramme(row, index, mark, made.id);
        if (dialog) {
            m_programme.recording = mark;
            m_programme.recordingId = made.id;
        }
    } else if (kind == QLatin1String(seriesAction)) {
        co_await recordings.series(title, m_channel.id);
        if (guideShows())
            rows->markSeries(row, title);
        if (dialog)
            m_programme.series = true;
    } else {
        co_await recordings.remove(*m_programme.recordingId);
        if (guideShows())
            rows->markProgramme(row, index, std::nullopt, std::nullopt);
        if (dialog) {
            m_programme.recording.reset();
            m_programme.recordingId.reset();
        }
    }
    // Called before the dialog is checked, so the guide also hears of an action that finished
    // after the close.
    if (afterAction)
        afterAction();
    if (!dialog)
        co_return false;
    Q_EMIT marksChanged();
    co_return true;
}
