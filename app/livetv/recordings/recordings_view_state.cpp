/*
 * Keeps the cards of the recordings page in step with the server and runs the user's actions. Each
 * load, whether from the start, the poll timer or an action, replaces m_data, and build() words it
 * into the four row models and the storage map. Actions travel as functions on a Recordings
 * client: operate() calls them, runAction() settles their outcome and loads again, and
 * confirmThen() puts a question before them where one is needed.
 */
#include "livetv/recordings/recordings_view_state.h"

#include "core/nav/dialog_service.h"
#include "core/net/attempt.h"
#include "core/session/clock.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"
#include "livetv/live_look.h"
#include "livetv/recordings/recording_error.h"
#include "playback/player_screen.h"

#include <QLocale>
#include <algorithm>

namespace {

QString subTitleOf(const Recording &r)
{
    return r.subTitle.value_or(QString());
}

// What every line shows: the title, the subtitle and the channel with the
// times.
QVariantMap lineOf(const L &l, const Recording &r)
{
    // The "id" is what the row models match by and what the page's actions are given back;
    // confirmThen() also reads the "title" for its question.
    return {
        {QStringLiteral("id"), r.id},
        {QStringLiteral("title"), r.title},
        {QStringLiteral("subTitle"), subTitleOf(r)},
        {QStringLiteral("meta"), r.channelName + QStringLiteral(" · ") + RecordingsViewState::when(l, r)},
        {QStringLiteral("canManage"), r.canManage},
    };
}

QList<QVariantMap> upcomingRows(const L &l, const QList<Recording> &list, const QDateTime &now)
{
    QList<QVariantMap> rows;
    for (const Recording &r : list) {
        QVariantMap row = lineOf(l, r);
        // Decides both the progress and the words of the remove button. Recordings::remove()
        // serves both cases, so only the text differs.
        const bool running = r.state == QLatin1String("recording");
        row.insert(QStringLiteral("state"), r.state);
        row.insert(QStringLiteral("series"), r.ruleId.has_value());
        row.insert(QStringLiteral("by"), l.text(QStringLiteral("recBy")).arg(r.by));
        row.insert(QStringLiteral("running"), running);
        row.insert(QStringLiteral("progress"), running ? r.progress(now) : 0.0);
        row.insert(QStringLiteral("conflict"), r.conflict);
        // An optional without a value never equals a text, so a recording without an error is not
        // waiting.
        row.insert(QStringLiteral("waiting"), r.error == QStringLiteral("live_busy"));
        row.insert(QStringLiteral("removeText"),
                   l.text(running ? QStringLiteral("recStopDiscard") : QStringLiteral("recCancelRecording")));
        rows.append(row);
    }
    return rows;
}

QList<QVariantMap> recordedRows(const L &l, const QList<Recording> &list)
{
    QList<QVariantMap> rows;
    for (const Recording &r : list) {
        QVariantMap row = lineOf(l, r);
        row.insert(QStringLiteral("size"), formatBytes(r.size));
        // The empty text stands for no library item, and play() ignores it.
        row.insert(QStringLiteral("itemId"), r.itemId.value_or(QString()));
        row.insert(QStringLiteral("keep"), r.keep);
        rows.append(row);
    }
    return rows;
}

QList<QVariantMap> problemRows(const L &l, const QList<Recording> &list)
{
    QList<QVariantMap> rows;
    for (const Recording &r : list) {
        QVariantMap row = lineOf(l, r);
        row.insert(QStringLiteral("problem"), recordingError(l, r.error));
        rows.append(row);
    }
    return rows;
}

QList<QVariantMap> ruleRows(const L &l, const QList<RecordingRule> &list)
{
    QList<QVariantMap> rows;
    for (const RecordingRule &u : list) {
        const QString channel = u.channelName ? *u.channelName : l.text(QStringLiteral("recAnyChannel"));
        const QList<int> &choices = RecordingsViewState::keepChoiceValues();
        // Turns the number into its position: 5 is found at index 3, while 4 is not among the
        // choices and falls back to index 0. setKeepLatest() goes the other way.
        const auto choice = std::find(choices.cbegin(), choices.cend(), u.keepLatest);
        // The arg() with several texts fills all places in one pass, so a "%2" inside a channel
        // name stays as it is.
        rows.append({
            {QStringLiteral("id"), u.id},
            {QStringLiteral("title"), u.title},
            {QStringLiteral("line"), l.text(QStringLiteral("recRuleLine"))
                                         .arg(channel, QString::number(u.planned), QString::number(u.recorded))},
            {QStringLiteral("canManage"), u.canManage},
            {QStringLiteral("newOnly"), u.newOnly},
            // A number that is not a choice shows as "all".
            {QStringLiteral("keepIndex"), choice == choices.cend() ? 0 : int(choice - choices.cbegin())},
        });
    }
    return rows;
}

QVariantMap storageOf(const L &l, const RecordingList &list)
{
    QVariantMap storage{{QStringLiteral("used"), formatBytes(list.used)}};
    // A limit below 1 counts as no limit, which also keeps a zero out of the division below.
    const bool bar = list.limit && *list.limit >= 1;
    // 46 GB used of 50 give 0.92, which is full; 45 of 50 give 0.9, which is not yet. Use beyond
    // the limit clamps to 1.
    const double share = bar ? std::clamp(double(list.used) / double(*list.limit), 0.0, 1.0) : 0.0;
    storage.insert(QStringLiteral("bar"), bar);
    storage.insert(QStringLiteral("share"), share);
    storage.insert(QStringLiteral("full"), share > 0.9);
    storage.insert(QStringLiteral("limit"),
                   bar ? l.text(QStringLiteral("recLimit")).arg(formatBytes(*list.limit)) : QString());
    storage.insert(QStringLiteral("free"),
                   list.free ? l.text(QStringLiteral("recFree")).arg(formatBytes(*list.free)) : QString());
    const QString many = l.text(QStringLiteral("recKeptMany"));
    storage.insert(QStringLiteral("kept"),
                   list.keepDays > 0 ? l.countText(list.keepDays, many.arg(0), l.text(QStringLiteral("recKeptOne")), many)
                                     : QString());
    storage.insert(QStringLiteral("libraryId"), list.libraryId.value_or(QString()));
    return storage;
}

} // namespace

const QList<int> &RecordingsViewState::keepChoiceValues()
{
    // The labels of keepChoices(), the rows' "keepIndex" and setKeepLatest() all count positions
    // in this list, so they change together with it. 0 must stay first, because an unknown number
    // falls back to index 0 and has to read as "all".
    static const QList<int> values{0, 1, 3, 5, 10, 20};
    return values;
}

RecordingsViewState::RecordingsViewState(QObject *parent)
    : PageState(parent),
      m_upcoming(new RecordingRows(this)),
      m_recorded(new RecordingRows(this)),
      m_problems(new RecordingRows(this)),
      m_rules(new RecordingRows(this))
{
    // Only sets the interval; polling begins in start().
    m_poll.setInterval(defaultPollInterval);
    connect(&m_poll, &QTimer::timeout, this, &RecordingsViewState::reload);
    // The rows carry texts: a change of language words them anew.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, [this] {
        // Before the first answer there is nothing to word, and build() dereferences m_data.
        if (m_data)
            build(Clock::instance().now());
    });
}

QStringList RecordingsViewState::keepChoices() const
{
    QStringList labels;
    for (const int value : keepChoiceValues())
        labels.append(value == 0 ? L::of().text(QStringLiteral("recKeepAll")) : QString::number(value));
    return labels;
}

void RecordingsViewState::setPollInterval(int ms)
{
    // An unchanged value leaves early, so a running timer is not restarted and no signal goes out.
    if (ms == m_poll.interval())
        return;
    m_poll.setInterval(ms);
    Q_EMIT pollIntervalChanged();
}

Recordings &RecordingsViewState::rec()
{
    // The reference holds only as long as m_rec does; code that waits keeps the shared pointer
    // from client() instead.
    return *client();
}

std::shared_ptr<Recordings> RecordingsViewState::client()
{
    // Made on first use and then kept. When api() throws, m_rec stays empty and the next call
    // tries again.
    if (!m_rec)
        m_rec = std::make_shared<Recordings>(api()); // throws without a server

    return m_rec;
}

QString RecordingsViewState::when(const L &l, const Recording &recording)
{
    // Only "nl" gets the Dutch names with the day first; every other language reads as English,
    // such as "Mar 5". The day is that of the start, so a recording that runs past midnight names
    // just its first day.
    const bool dutch = l.localeName() == QLatin1String("nl");
    const QLocale locale(dutch ? QLocale::Dutch : QLocale::English);
    const QString day = locale.toString(recording.start.toLocalTime().date(), dutch ? QStringLiteral("d MMM") : QStringLiteral("MMM d"));
    return day + QStringLiteral(" · ") + LiveLook::clock(recording.start) + QStringLiteral(" – ")
           + LiveLook::clock(recording.end);
}

void RecordingsViewState::start()
{
    // The first load runs at once, since the timer first fires after a whole interval.
    launch(load());
    m_poll.start();
}

void RecordingsViewState::reload()
{
    launch(load());
}

QCoro::Task<void> RecordingsViewState::load()
{
    // The newest load stands: a late poll answer never brings back a
    // recording that was deleted meanwhile. Its success leaves the error
    // line to the actions.
    return loading<RecordingList>(listing(), [this](RecordingList list) { show(std::move(list)); },
                                  ErrorRule::Kept);
}

// Both take the client before their first wait (without a server they
// fail with it) and keep it while they wait: the page may close.
QCoro::Task<RecordingList> RecordingsViewState::listing()
{
    const std::shared_ptr<Recordings> client = this->client();
    co_return co_await client->list();
}

QCoro::Task<void> RecordingsViewState::operate(Action make)
{
    const std::shared_ptr<Recordings> client = this->client();
    // The client's methods are coroutines that reach the Api through their object, so it has to
    // outlive this wait.
    co_await make(*client);
}

// Waits for the action, settles the busy state and loads again whether it worked or not. That load
// keeps the error line, so the message of a failed action is still there after it.
QCoro::Task<void> RecordingsViewState::runAction(QCoro::Task<void> operation)
{
    const Guard page = standing();
    // A failure becomes the page's error.
    const bool done = co_await acting(std::move(operation), {}, FailureTo::Error);
    // The page may have closed during the wait; nothing of it may be touched then, and no load is
    // needed.
    if (!page)
        co_return;
    // A reload that began while the action ran does not make its outcome
    // stale.
    if (done)
        succeed(current());
    else
        setBusy(false);
    // The cards show the server's state after every action.
    co_await load();
}

// Takes the action as a function and not as a task: a QCoro task starts running when it is made,
// so the request must not be made before the user's yes.
QCoro::Task<void> RecordingsViewState::confirmThen(QVariantMap row, QString askKey, QString actionKey, Action make)
{
    // row() gives an empty map for an id that is no longer listed, for example after a poll
    // removed it; no question is asked then.
    if (row.isEmpty())
        co_return;
    const Guard page = standing();
    const L &l = L::of();
    // Arguments stand in locals: temporaries inside a co_await expression
    // are not safe with this compiler.
    const QString title;
    const QString question = l.text(askKey).arg(row.value(QStringLiteral("title")).toString());
    const QString action = l.text(actionKey);
    const bool yes = co_await DialogService::instance()->confirm(title, question, action);
    // A page that closed while the question was open drops the action, even after a yes.
    if (!yes || !page)
        co_return;
    co_await runAction(operate(std::move(make)));
}

void RecordingsViewState::startAction(Action make)
{
    launch(runAction(operate(std::move(make))));
}

void RecordingsViewState::stop(const QString &id)
{
    // The function is no coroutine itself: it copies the id into the request's own parameter, so
    // the task does not depend on the capture.
    startAction([id](Recordings &rec) { return rec.stop(id); });
}

void RecordingsViewState::remove(const QString &id)
{
    // Sends the same request as deleteRecording(), but without a question.
    startAction([id](Recordings &rec) { return rec.remove(id); });
}

void RecordingsViewState::setKeep(const QString &id, bool keep)
{
    startAction([id, keep](Recordings &rec) { return rec.keep(id, keep); });
}

void RecordingsViewState::deleteRecording(const QString &id)
{
    // Looks only in the recorded card, so an id from another card finds no row and nothing
    // happens.
    launch(confirmThen(m_recorded->row(id), QStringLiteral("recDeleteAsk"), QStringLiteral("recDelete"),
                       [id](Recordings &rec) { return rec.remove(id); }));
}

void RecordingsViewState::stopSeries(const QString &id)
{
    launch(confirmThen(m_rules->row(id), QStringLiteral("recStopSeriesAsk"), QStringLiteral("recStopSeries"),
                       [id](Recordings &rec) { return rec.removeRule(id); }));
}

void RecordingsViewState::setNewOnly(const QString &id, bool newOnly)
{
    // The none keeps keepLatest out of the request; setKeepLatest() does the same for newOnly.
    startAction([id, newOnly](Recordings &rec) { return rec.updateRule(id, newOnly, std::nullopt); });
}

void RecordingsViewState::setKeepLatest(const QString &id, int choice)
{
    // `choice` is a position and not a number of recordings: 3 sends 5. Positions outside the list
    // are ignored, as at() needs a valid one.
    if (choice < 0 || choice >= keepChoiceValues().size())
        return;
    const int keepLatest = keepChoiceValues().at(choice);
    startAction([id, keepLatest](Recordings &rec) { return rec.updateRule(id, std::nullopt, keepLatest); });
}

void RecordingsViewState::play(const QString &itemId, QObject *from)
{
    if (itemId.isEmpty())
        return;
    // The page itself stands in when no object is given to open from.
    launch(PlayerScreen::open(from ? from : this, itemId));
}

void RecordingsViewState::openLibrary(QObject *from)
{
    if (!m_data || !m_data->libraryId)
        return;
    // The list gives only the library's id, so the other fields are filled in here; the count of 0
    // does not come from the server.
    Library library;
    library.id = *m_data->libraryId;
    library.name = L::of().text(QStringLiteral("recLibraryName"));
    library.kind = QStringLiteral("Shows");
    library.count = 0;
    library.hidden = false;
    // The leading :: reaches the free function; without it the name would find this method.
    launch(::openLibrary(from ? from : this, library));
}

void RecordingsViewState::show(RecordingList list)
{
    m_data = std::move(list);
    build(Clock::instance().now());
}

// Needs m_data, which show() has just set and the language handler checks. The progress of a
// running recording is worked out here alone, so it moves on with each build and not in between.
void RecordingsViewState::build(const QDateTime &now)
{
    const L &l = L::of();
    m_upcoming->setRows(upcomingRows(l, m_data->upcoming, now));
    m_recorded->setRows(recordedRows(l, m_data->recorded));
    m_problems->setRows(problemRows(l, m_data->problems));
    m_rules->setRows(ruleRows(l, m_data->rules));
    m_storage = storageOf(l, *m_data);
    // Comes last, so whoever reads the storage on this signal finds it matching the rows.
    Q_EMIT dataChanged();
}
