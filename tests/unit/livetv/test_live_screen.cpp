// The Live TV page's state against the fake server: which answers apply
// (the newest pick's; groups only from loads without a group), when it
// loads, its error, and the rows it shows.
#include "test_program.h"
#include "answer_watch.h"
#include "core/session/clock.h"
#include "livetv/channel_rows.h"
#include "livetv/live_screen_state.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Builds the body of a channel list answer, with each id doubling as the channel's name. Without
// groups the key is left out altogether rather than sent as an empty array: answer({"c1"}) holds
// only "channels".
QJsonObject answer(const QStringList &channelIds, const QStringList &groups = {})
{
    QJsonArray channels;
    for (const QString &id : channelIds)
        channels.append(QJsonObject{{"channel", QJsonObject{{"id", id}, {"name", id}}}});
    QJsonArray groupList;
    for (const QString &group : groups)
        groupList.append(QJsonObject{{"name", group}});
    QJsonObject object{{"channels", channels}};
    if (!groups.isEmpty())
        object.insert("groups", groupList);
    return object;
}

// The ids in list order, so one comparison checks number, order and identity of the channels. It
// reads through each entry's channel pointer, which therefore must not be null.
QStringList ids(const LiveScreenState &page)
{
    QStringList result;
    for (const ChannelEntry &entry : page.channels())
        result.append(entry.channel->id);
    return result;
}

} // namespace

// Each test makes its own LiveScreenState on the stack, between init and cleanup, so the page is
// gone before its session is.
class TestLiveScreen : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The tests hand the page neither a session nor a server, so this one has to stand before
        // a page is made.
        m_session = std::make_unique<fixtures::SignedInSession>(
            fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    }
    void cleanup() { m_session.reset(); }

    void newestPickWins();
    void groupsFromUngroupedAnswers();
    void tabsAndErrors();
    void rows();

private:
    fixtures::FakeServer &server() { return m_session->server(); }
    // Before the session: it watches its answers.
    fixtures::AnswerWatch m_answers;
    // Declared after m_answers, so it is destroyed before it. Null outside init and cleanup, and
    // server() reads through it.
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestLiveScreen::newestPickWins()
{
    // The first pick's answer comes last, when the test lets it go.
    server().route(u"GET"_s, u"/api/live/channels"_s, [](const RecordedRequest &request) {
        // The channel's id is made from the requested group, so B-1 on the page proves that the
        // answer for B was applied.
        const QString group = request.query.queryItemValue(u"group"_s);
        Reply reply = Reply::json(answer({group + u"-1"_s}));
        // Only A waits; B is answered at once, which turns the order of the answers round.
        if (group == u"A")
            reply.hold();
        return reply;
    });
    LiveScreenState page;
    page.pickGroup(u"A"_s);
    page.pickGroup(u"B"_s);
    QTRY_COMPARE(ids(page), QStringList{u"B-1"_s});
    // B's answer can show before the server has counted A's request. Releasing before A is held
    // would leave its answer waiting.
    QTRY_COMPARE(server().count(u"GET"_s, u"/api/live/channels"_s), 2);
    server().releaseHeld();
    // Gives A's late answer time to arrive. Compared right after the release, the page would show
    // B-1 whether or not it drops old answers.
    QVERIFY(m_answers.waitIdle());
    // Still two: the dropped answer did not start another load.
    QCOMPARE(server().count(u"GET"_s, u"/api/live/channels"_s), 2);
    QCOMPARE(ids(page), QStringList{u"B-1"_s});
    QCOMPARE(page.group().value_or(QString()), u"B"_s);
    QVERIFY(page.loaded());
}

void TestLiveScreen::groupsFromUngroupedAnswers()
{
    LiveScreenState page;
    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(answer({u"c1"_s})));
    fixtures::wait(page.load());
    // An answer without the groups key is a good one and leaves the list empty.
    QVERIFY(page.groups().isEmpty());
    QVERIFY(page.loaded());

    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(answer({u"c1"_s, u"c2"_s}, {u"News"_s, u"Sport"_s})));
    fixtures::wait(page.load());
    QCOMPARE(page.groups(), (QStringList{u"News"_s, u"Sport"_s}));

    // An answer for a group changes only the channels.
    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(answer({u"c2"_s}, {u"Other"_s})));
    page.pickGroup(u"Sport"_s);
    // The page held c1 and c2 until now, so c2 alone can only come from the new answer. That
    // answer carries Other as well, which the next line shows was not taken over.
    QTRY_COMPARE(ids(page), QStringList{u"c2"_s});
    QCOMPARE(page.groups(), (QStringList{u"News"_s, u"Sport"_s}));
    QCOMPARE(server().last().rawQuery, u"group=Sport"_s);

    // All channels again: no group parameter, and the groups follow.
    page.pickGroup(QVariant());
    // Waits on the groups, because the channels are c2 before and after this answer and could not
    // tell that it came.
    QTRY_COMPARE(page.groups(), QStringList{u"Other"_s});
    QVERIFY(server().last().rawQuery.isEmpty());
}

void TestLiveScreen::tabsAndErrors()
{
    LiveScreenState page;
    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(answer({u"c1"_s})));
    fixtures::wait(page.load());
    // Counted after the first load, so the checks below see only what the tabs add.
    const int before = server().count(u"GET"_s, u"/api/live/channels"_s);

    // Guide and Recordings do not load; Now does.
    page.chooseTab(1);
    page.chooseTab(2);
    QCOMPARE(page.tab(), 2);
    QCOMPARE(server().count(u"GET"_s, u"/api/live/channels"_s), before);

    // A failure keeps the channels and shows its code; the next load clears it.
    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(QJsonObject{{"error", "network"}}, 500));
    page.chooseTab(0);
    QTRY_COMPARE(page.error(), u"network"_s);
    // Exactly one more, which also rules out a late request from the two tabs before.
    QCOMPARE(server().count(u"GET"_s, u"/api/live/channels"_s), before + 1);
    QCOMPARE(ids(page), QStringList{u"c1"_s});

    // A malformed answer is an error too, not an endless wait.
    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(QJsonObject{{"channels", QJsonArray{1}}}));
    // The channel is the number 1 where an object belongs. The load must still finish, or this
    // wait would not end well.
    fixtures::wait(page.load());
    QCOMPARE(page.error(), u"invalid_response"_s);

    // An empty list is a good answer: it clears the error and replaces the channels, unlike the
    // failures above.
    server().route(u"GET"_s, u"/api/live/channels"_s, Reply::json(answer({})));
    fixtures::wait(page.load());
    QVERIFY(page.error().isEmpty());
    QVERIFY(page.channels().isEmpty());
    QVERIFY(page.loaded());
}

void TestLiveScreen::rows()
{
    ManualClock clock;
    // A fixed 20:30 makes the progress figures below exact.
    clock.setNow(QDateTime(QDate(2026, 7, 10), QTime(20, 30)));
    Clock::install(&clock);
    const auto programme = [](QTime start, QTime end, QString title) {
        Programme p;
        p.title = std::move(title);
        p.start = QDateTime(QDate(2026, 7, 10), start);
        p.end = QDateTime(QDate(2026, 7, 10), end);
        return p;
    };
    QList<ChannelEntry> entries;
    auto first = std::make_shared<LiveChannel>();
    first->id = u"1"_s;
    first->number = u"7"_s;
    entries.append({first, programme(QTime(20, 0), QTime(21, 0), u"News"_s), programme(QTime(21, 0), QTime(22, 0), u"Film"_s)});
    // Its programme ended at 19:00 and its channel has no number; the next entry's programme
    // starts only at 21:05.
    entries.append({std::make_shared<LiveChannel>(), programme(QTime(18, 0), QTime(19, 0), u"Over"_s), std::nullopt});
    entries.append({std::make_shared<LiveChannel>(), programme(QTime(21, 5), QTime(22, 0), u"Later"_s), std::nullopt});
    ChannelRows rows;
    rows.setEntries(entries);
    const auto value = [&rows](int row, int role) { return rows.data(rows.index(row), role); };
    QCOMPARE(value(0, ChannelRows::NumberRole).toString(), u"7"_s);
    QCOMPARE(value(1, ChannelRows::NumberRole).toString(), QString());
    QCOMPARE(value(0, ChannelRows::NowLineRole).toString(), u"20:00  News"_s);
    QCOMPARE(value(0, ChannelRows::NextLineRole).toString(), u"21:00  Film"_s);
    // 30 of 60 minutes. Row 1 would come to 150 of 60 and row 2 to less than nothing, so both are
    // held to the range 0 to 1.
    QCOMPARE(value(0, ChannelRows::NowProgressRole).toDouble(), 0.5);
    QCOMPARE(value(1, ChannelRows::NowProgressRole).toDouble(), 1.0);
    QCOMPARE(value(2, ChannelRows::NowProgressRole).toDouble(), 0.0);
    QVERIFY(!value(1, ChannelRows::HasNextRole).toBool());

    // The player marks the shared channel; a refresh shows it.
    QVERIFY(!value(0, ChannelRows::RecordingRole).toBool());
    QSignalSpy changed(&rows, &ChannelRows::dataChanged);
    // The rows hold the same LiveChannel through the shared pointer, so this changes their data
    // without any signal; refresh is what announces it, once for the whole list.
    entries[0].channel->recording = u"r1"_s;
    rows.refresh();
    QCOMPARE(changed.size(), 1);
    QVERIFY(value(0, ChannelRows::RecordingRole).toBool());
    // The clock is a local of this test, so it is taken out before it goes out of scope.
    Clock::install(nullptr);
}

ORVELO_TEST_MAIN(TestLiveScreen)
#include "test_live_screen.moc"
