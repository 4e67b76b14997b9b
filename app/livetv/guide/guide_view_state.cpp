/*
 * Loads the guide of one channel group, puts the answer into a row model and opens the details
 * dialog or the live player from it. A request goes from guidePath() through fetchGuide() and
 * readGuide() into m_rows, whose grid is set once in the constructor, so a later load asks for the
 * same window. Between loads a timer only moves the time the rows are drawn for. The row numbers
 * that watch() and details() take are places in m_rows, and zapList() keeps the same order for the
 * player.
 */
#include "livetv/guide/guide_view_state.h"

#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/session/clock.h"
#include "core/session/session.h"
#include "livetv/live_player_screen.h"
#include "livetv/guide/programme_details.h"

using namespace Qt::StringLiterals;

// Read only in the constructor: a new value reaches guides made after it, not one whose timer
// already runs.
std::chrono::milliseconds GuideViewState::tickInterval = std::chrono::minutes(1);

namespace {

// The parameters are taken by value because the frame outlives the call: the grid is still needed
// after the wait, and the shared pointer holds the Api until then.
QCoro::Task<QList<GuideRow>> fetchGuide(std::shared_ptr<Api> api, QString path, GuideGrid grid)
{
    const Api::Answer answer = co_await api->get(path);
    // An answer without a value is read as JSON null, so it meets the same checks in readGuide()
    // as other answers.
    co_return GuideViewState::readGuide(answer.value_or(QJsonValue()), grid);
}

} // namespace

GuideViewState::GuideViewState(QObject *parent)
    : PageState(parent), m_rows(new GuideRows(GuideGrid(GuideGrid::windowStart(Clock::instance().now())), this))
{
    // Set before any rows exist, so that nowX() has a time to work with before the first answer.
    m_rows->setShownAt(Clock::instance().now());
    m_minuteTimer.setInterval(tickInterval);
    connect(&m_minuteTimer, &QTimer::timeout, this, &GuideViewState::tick);
    m_minuteTimer.start();
}

void GuideViewState::setGroup(std::optional<QString> group)
{
    if (group == m_group)
        return;
    m_group = std::move(group);
    Q_EMIT groupChanged();
    // A group set while the component is still being built only gets stored; the load that
    // componentComplete() queues then picks it up, which saves a request.
    if (m_complete)
        load();
}

void GuideViewState::setGroupValue(const QVariant &group)
{
    if (group.isNull() || !group.isValid())
        setGroup(std::nullopt);
    else
        setGroup(group.toString());
}

void GuideViewState::componentComplete()
{
    m_complete = true;
    // After the first frame.
    QTimer::singleShot(0, this, &GuideViewState::load);
}

QVariantList GuideViewState::ruler() const
{
    QVariantList labels;
    for (const GuideGrid::Tick &tick : m_rows->grid().ruler())
        labels.append(QVariantMap{{u"x"_s, tick.x}, {u"text"_s, tick.text}});
    return labels;
}

double GuideViewState::nowX() const
{
    // Uses the time the blocks were drawn for, not the clock, so the line and the airing marks
    // agree between two ticks.
    return m_rows->grid().nowLine(m_rows->shownAt()).value_or(-1.0);
}

QString GuideViewState::guidePath(const QDateTime &from, const std::optional<QString> &group)
{
    // The hours match the eight-hour window of the grid. The start goes out in UTC: a window from
    // 19:30 at two hours ahead of UTC asks from 17:30:00.000Z.
    QString path = u"/api/live/guide?hours=8&from="_s
        + Api::queryValue(from.toUTC().toString(Qt::ISODateWithMs));
    if (group)
        path += u"&group="_s + Api::queryValue(*group);
    return path;
}

QList<GuideRow> GuideViewState::readGuide(const QJsonValue &answer, const GuideGrid &grid)
{
    const JsonReader guide(answer, u"guide"_s);
    return guide.records<GuideRow>(u"channels"_s, [&grid](const QJsonObject &object) -> std::optional<GuideRow> {
        auto channel = LiveChannel::fromEntry(object);
        if (!channel)
            return std::nullopt;
        GuideRow row;
        row.channel = std::move(*channel);
        // Only what the grid keeps: a server may send days of broadcasts.
        bool nextKept = false;
        const JsonReader entry(object, u"guide channel"_s);
        row.programmes = entry.records<Programme>(
            u"programmes"_s, [&grid, &nextKept](const QJsonObject &p) -> std::optional<Programme> {
                // The span is read from the raw object first, so the full programme is built only
                // for broadcasts that are kept. nextKept belongs to one channel: if its broadcasts
                // start at 05:00 and 06:00 and the window ends at 04:00, the first is kept and the
                // second dropped.
                const auto [start, end] = Programme::spanOf(p);
                if (!GuideRows::keptProgramme(grid, start, end, nextKept))
                    return std::nullopt;
                return Programme::fromJson(p);
            });
        return row;
    });
}

void GuideViewState::load()
{
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        return;
    // A failure's message stays while the next load runs, until one
    // succeeds: the grid under it may be of another group.
    launch(loading<QList<GuideRow>>(fetchGuide(api, guidePath(from(), m_group), m_rows->grid()),
                                    [this](QList<GuideRow> rows) {
                                        setError(QString());
                                        // The time goes in before the rows, so that new blocks are
                                        // drawn at once with the airing and ended of now; the time
                                        // of the last tick may be a whole interval old.
                                        m_rows->setShownAt(Clock::instance().now());
                                        m_rows->setRows(std::move(rows));
                                        Q_EMIT shownAtChanged();
                                        if (!m_loaded) {
                                            m_loaded = true;
                                            Q_EMIT loadedChanged();
                                        }
                                    },
                                    ErrorRule::Kept));
}

void GuideViewState::tick()
{
    m_rows->setShownAt(Clock::instance().now());
    Q_EMIT shownAtChanged();
}

// Every row gives one entry, also a row without programmes, so a guide row number is the same
// place in this list.
QList<ChannelEntry> GuideViewState::zapList(const QDateTime &at) const
{
    QList<ChannelEntry> entries;
    for (const GuideRow &row : m_rows->rows()) {
        ChannelEntry entry;
        entry.channel = std::make_shared<LiveChannel>(row.channel);
        // Clears the mark on the copy made above; the guide's own row keeps it.
        entry.channel->recording.reset();
        for (const Programme &programme : row.programmes) {
            // The first match in the server's order wins where broadcasts overlap. At 21:00 sharp,
            // one from 20:00 to 21:00 is over, one starting at 21:00 is now, and next must start
            // later than 21:00.
            if (!entry.now && GuideRows::airing(programme, at))
                entry.now = programme;
            if (!entry.next && programme.start > at)
                entry.next = programme;
        }
        entries.append(std::move(entry));
    }
    return entries;
}

void GuideViewState::watch(int row)
{
    if (row < 0 || row >= m_rows->count())
        return;
    launch(LivePlayerScreen::open(this, zapList(Clock::instance().now()), row));
}

void GuideViewState::details(int row, int index)
{
    if (row < 0 || row >= m_rows->count() || index < 0 || index >= m_rows->rows().at(row).programmes.size())
        return;
    launch(showDetails(row, index));
}

QCoro::Task<void> GuideViewState::showDetails(int row, int index)
{
    // Taken before the wait: afterwards it is the only way to tell whether this page, and with it
    // each member, still exists.
    const Guard page = standing();
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        co_return;
    // This reference points into the model's list, which a load can replace, so it is used only
    // before the wait. The dialog gets its own copies of the channel and programme.
    const GuideRow &guideRow = m_rows->rows().at(row);
    auto *model = new ProgrammeDetails(api, guideRow.channel,
                                       guideRow.programmes.at(index), Clock::instance().now());
    model->setTarget(m_rows, row, index);
    // A load that began since (the one at the close) may have been answered
    // before the server took a late action: load once more.
    model->setAfterAction([page, opened = current()] {
        if (auto *guide = static_cast<GuideViewState *>(page.page()); guide && !opened)
            guide->load();
    });
    // The dialog writes its own title, with the programme's marks beside it.
    const QString kind = QString::fromLatin1(DialogService::programmeKind);
    const QVariantMap noArguments;
    const QVariant answer = co_await DialogService::instance()->open(kind, noArguments, model);
    if (!page)
        co_return;
    // watch() checks the row against the current rows again, as they can change while the dialog
    // is open.
    if (answer.toBool())
        watch(row);
    // Runs for both answers of the dialog, so the rows also take up what the server now says about
    // recordings.
    load();
}
