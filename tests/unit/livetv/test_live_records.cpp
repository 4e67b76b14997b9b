// The live TV records and clients: channels, programmes and the channel
// list as read from the server, recordings, rules and the recordings list,
// the elapsed shares, byte counts, and the requests the clients send to the
// fake server. Runs in the time zone Europe/Amsterdam.
#include "test_program.h"
#include "core/net/api.h"
#include "fake_server.h"
#include "livetv/live_records.h"
#include "livetv/recordings/recordings.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <ctime>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse, or whose top level is no object, comes back as an empty object and not
// as an error. A typo in the JSON of a row that expects failure can therefore go unnoticed,
// because an empty object has no id and is refused as well.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Gives the expected side of the comparisons with zoneless times; the result depends on the time
// zone set in initMain().
QDateTime local(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate); // no zone: local time
}

// Only MalformedAnswer counts as a refusal. Any other exception leaves this function and fails the
// test, and a read that succeeds gives false, so a check with this helper pins the exact kind of
// failure.
bool malformed(const std::function<void()> &read)
{
    try {
        read();
    } catch (const MalformedAnswer &) {
        return true;
    }
    return false;
}

} // namespace

// Two kinds of test share this class. The record tests feed JSON to the fromJson functions or fill
// fields directly and never touch the network. The client tests go through m_api to m_server, set
// up routes first, and then look at the requests the server has noted. Most tests take their rows
// from the _data slot of the same name, which Qt Test runs first.
class TestLiveRecords : public QObject
{
    Q_OBJECT

public:
    // Expected clock times such as 20:00 for 18:00Z hold only in this zone, whatever the machine
    // is set to.
    static void initMain() { fixtures::useTimeZone("Europe/Amsterdam"); }

private slots:
    void channel_data();
    void channel();
    void initial_data();
    void initial();
    void programmeTimes();
    void programmeProgress_data();
    void programmeProgress();
    void channelList();
    void loadChannelsPath_data();
    void loadChannelsPath();
    void recording_data();
    void recording();
    void recordingProgress_data();
    void recordingProgress();
    void rulesAndList();
    void formatBytes_data();
    void formatBytes();
    void requests_data();
    void requests();
    void answers();

private:
    fixtures::FakeServer m_server;
    // Declared after m_server and so destroyed before it; the client does not outlive the server
    // it talks to.
    std::shared_ptr<Api> m_api;

private slots:
    // Runs once before all tests. The server has to listen before its base URL is handed to the
    // client, and a failure here keeps the other tests from running.
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_api = Api::create(m_server.baseUrl().toString(), u"tok"_s);
    }
    // Qt Test calls this before each test function and again for each data row, so routes and
    // request counts never carry over from one row to the next. The check for exactly one request
    // in requests() relies on that.
    void init()
    {
        m_server.clearRoutes();
        m_server.clearRequests();
    }
};

void TestLiveRecords::channel_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("bad");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    // An invalid QVariant stands for a number that is absent, which an empty string could not
    // express.
    QTest::addColumn<QVariant>("number");

    // Id and number arrive as JSON numbers and are kept as text: 42 becomes "42" and 7 becomes
    // "7".
    QTest::newRow("numbers as text") << QByteArray(R"({"id":42,"name":"One","number":7})") << false << u"42"_s
                                     << u"One"_s << QVariant(u"7"_s);
    QTest::newRow("no name, no number") << QByteArray(R"({"id":"c1","group":"News"})") << false << u"c1"_s
                                        << QString() << QVariant();
    // For the optional fields an explicit null means the same as a missing key; for the id,
    // further down, null is an error.
    QTest::newRow("null number") << QByteArray(R"({"id":"c1","number":null,"group":null})") << false << u"c1"_s
                                 << QString() << QVariant();
    // From here on the rows are refused, and their last three columns are mere fillers, since
    // channel() returns before it fetches them.
    QTest::newRow("group not text") << QByteArray(R"({"id":"c1","group":5})") << true << QString() << QString()
                                    << QVariant();
    QTest::newRow("no id") << QByteArray(R"({"name":"One"})") << true << QString() << QString() << QVariant();
    QTest::newRow("null id") << QByteArray(R"({"id":null})") << true << QString() << QString() << QVariant();
    QTest::newRow("name not text") << QByteArray(R"({"id":"c1","name":3})") << true << QString() << QString()
                                   << QVariant();
    QTest::newRow("logo not text") << QByteArray(R"({"id":"c1","logo":true})") << true << QString() << QString()
                                   << QVariant();
}

void TestLiveRecords::channel()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, bad);
    if (bad) {
        QVERIFY(malformed([&] { LiveChannel::fromJson(parse(json)); }));
        return;
    }
    const LiveChannel channel = LiveChannel::fromJson(parse(json));
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QVariant, number);
    QCOMPARE(channel.id, id);
    QCOMPARE(channel.name, name);
    // Compared before the value is read: QCOMPARE leaves the function on a mismatch, so the
    // dereference below happens only when there is a value.
    QCOMPARE(channel.number.has_value(), number.isValid());
    if (number.isValid())
        QCOMPARE(*channel.number, number.toString());
    // The channel object itself brings no recording here; in a channel list the id stands beside
    // the channel, as channelList() shows.
    QVERIFY(!channel.recording);
}

void TestLiveRecords::initial_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    // A channel without a name still gets a visible sign.
    QTest::newRow("empty") << QString() << u"?"_s;
    QTest::newRow("plain") << u"News"_s << u"N"_s;
    QTest::newRow("accented") << u"Één"_s << u"É"_s;
    // The letter and its combining accent are two code units but one character to the reader, so
    // both have to be returned.
    QTest::newRow("combined") << u"e\u0301cole"_s << u"e\u0301"_s;
    // The emoji is a surrogate pair in UTF-16; taking just the first QChar would cut it in half.
    QTest::newRow("emoji") << u"\U0001F3C6 Cup"_s << u"\U0001F3C6"_s;
}

void TestLiveRecords::initial()
{
    QFETCH(QString, name);
    QFETCH(QString, initial);
    LiveChannel channel;
    channel.name = name;
    QCOMPARE(channel.initial(), initial);
}

void TestLiveRecords::programmeTimes()
{
    // Summer time in Amsterdam: UTC+2.
    const Programme p = Programme::fromJson(parse(R"({"title":"News","start":"2026-07-10T18:00:00Z",
        "end":"2026-07-10T18:30:00.000+00:00","recordingId":9,"series":true})"));
    QCOMPARE(p.start.toLocalTime().time(), QTime(20, 0));
    // This end time is written with milliseconds and a numeric offset, unlike the start, so both
    // spellings of UTC are covered.
    QCOMPARE(p.end.toLocalTime().time(), QTime(20, 30));
    // The start is also kept exactly as the server wrote it, with no conversion to another zone or
    // format.
    QCOMPARE(*p.rawStart, u"2026-07-10T18:00:00Z"_s);
    QCOMPARE(*p.recordingId, u"9"_s);
    QVERIFY(p.series);
    QVERIFY(!p.recording);

    // Without a zone the time is local, not UTC.
    const Programme zoneless
        = Programme::fromJson(parse(R"({"start":"2026-07-10T18:00:00","end":"2026-07-10T19:00:00"})"));
    QCOMPARE(zoneless.start, local(u"2026-07-10T18:00:00"_s));
    // 18:00 in Amsterdam summer time is 16:00 UTC; reading the text as UTC would leave it at
    // 18:00.
    QCOMPARE(zoneless.start.toUTC().time(), QTime(16, 0));
    QCOMPARE(*zoneless.rawStart, u"2026-07-10T18:00:00"_s);
    QVERIFY(zoneless.title.isEmpty());
    QVERIFY(!zoneless.series);

    // Refused in turn: a missing start, a start that is no date, a start that is a number, and a
    // series flag given as text.
    QVERIFY(malformed([] { Programme::fromJson(parse(R"({"end":"2026-07-10T19:00:00Z"})")); }));
    QVERIFY(malformed([] { Programme::fromJson(parse(R"({"start":"tonight","end":"2026-07-10T19:00:00Z"})")); }));
    QVERIFY(malformed([] { Programme::fromJson(parse(R"({"start":1,"end":"2026-07-10T19:00:00Z"})")); }));
    QVERIFY(malformed([] {
        Programme::fromJson(parse(R"({"start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z","series":"yes"})"));
    }));
}

void TestLiveRecords::programmeProgress_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("at");
    QTest::addColumn<double>("share");

    const QString s = u"2026-07-10T20:00:00"_s;
    const QString e = u"2026-07-10T21:00:00"_s;
    QTest::newRow("half way") << s << e << u"2026-07-10T20:30:00"_s << 0.5;
    QTest::newRow("before") << s << e << u"2026-07-10T19:00:00"_s << 0.0;
    QTest::newRow("after") << s << e << u"2026-07-10T22:00:00"_s << 1.0;
    // Time counts in whole seconds: 0.9 s into the hour is still 0, where a calculation in
    // milliseconds would give 0.00025.
    QTest::newRow("whole seconds") << s << e << u"2026-07-10T20:00:00.900"_s << 0.0;
    // Start and end are equal in these three rows, so there is no length to divide by. The share
    // jumps from 0 to 1 at the start itself.
    QTest::newRow("zero length before") << s << s << u"2026-07-10T19:59:59"_s << 0.0;
    QTest::newRow("zero length at start") << s << s << s << 1.0;
    QTest::newRow("zero length after") << s << s << u"2026-07-10T20:00:01"_s << 1.0;
}

void TestLiveRecords::programmeProgress()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, at);
    QFETCH(double, share);
    Programme p;
    p.start = local(start);
    p.end = local(end);
    // The moment is parsed with milliseconds because one row carries a fraction of a second.
    QCOMPARE(p.progress(QDateTime::fromString(at, Qt::ISODateWithMs)), share);
}

void TestLiveRecords::channelList()
{
    // The first entry is complete. The second has null for recording and now, and no next at all;
    // both forms must end up as empty values.
    const ChannelList list = channelListFromJson(QJsonValue(parse(R"({
        "groups":[{"name":"News"},{"name":"Sport & News"}],
        "channels":[
          {"channel":{"id":1,"name":"Één"},"recording":17,
           "now":{"title":"A","start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z"},
           "next":{"title":"B","start":"2026-07-10T19:00:00Z","end":"2026-07-10T20:00:00Z"}},
          {"channel":{"id":"2"},"recording":null,"now":null}
        ]})")));
    QCOMPARE(list.groups, (QStringList{u"News"_s, u"Sport & News"_s}));
    // The size is checked first because the lines below index into the list.
    QCOMPARE(list.channels.size(), 2);
    QCOMPARE(list.channels[0].channel->id, u"1"_s);
    // The recording id stands beside the channel in the JSON but is stored in the channel, and the
    // number 17 turns into text.
    QCOMPARE(*list.channels[0].channel->recording, u"17"_s);
    QCOMPARE(list.channels[0].now->title, u"A"_s);
    QCOMPARE(list.channels[0].next->title, u"B"_s);
    QVERIFY(!list.channels[1].channel->recording);
    QVERIFY(!list.channels[1].now);
    QVERIFY(!list.channels[1].next);

    // Copies of an entry share the channel.
    ChannelEntry copy = list.channels[1];
    // The list is const, yet the write reaches it, because the entry holds a pointer to its
    // channel. Code that marks a recording through one copy changes what the holders of the other
    // copies see.
    copy.channel->recording = u"r1"_s;
    QCOMPARE(*list.channels[1].channel->recording, u"r1"_s);

    // Both keys may be missing; that gives an empty list and no error.
    const ChannelList empty = channelListFromJson(QJsonValue(QJsonObject()));
    QVERIFY(empty.groups.isEmpty());
    QVERIFY(empty.channels.isEmpty());

    // A channel without an id is left out with its programmes (even
    // unreadable ones); the rest of the list stays.
    const ChannelList kept = channelListFromJson(QJsonValue(parse(R"({"channels":[
          {"channel":{"name":"no id"},"now":{"title":"no times"}},
          {"channel":{"id":"c2","name":"Two"}},
          {"channel":{"id":null}},
          {"now":null}
        ]})")));
    // Three of the four entries are dropped: one channel lacks an id, one has a null id, and one
    // entry has no channel at all.
    QCOMPARE(kept.channels.size(), 1);
    QCOMPARE(kept.channels[0].channel->id, u"c2"_s);

    // Leaving an entry out is reserved for channels without an id. Other faults refuse the whole
    // list: a name that is a number, a channel that is no object, or unreadable programme times
    // under a channel that does have an id.
    for (const QByteArray &bad : {
             QByteArray(R"({"groups":[{"title":"News"}]})"),
             QByteArray(R"({"groups":["News"]})"),
             QByteArray(R"({"channels":[{"channel":{"id":1,"name":2}}]})"),
             QByteArray(R"({"channels":[{"channel":7}]})"),
             QByteArray(R"({"channels":[{"channel":{"id":1},"now":{"title":"no times"}}]})"),
             QByteArray(R"({"channels":{}})"),
         }) {
        // The JSON is the failure message, as the loop would otherwise not tell which input got
        // through.
        QVERIFY2(malformed([&] { channelListFromJson(QJsonValue(parse(bad))); }), bad.constData());
    }
    // The top level has to be an object; an array and an absent value are both refused.
    QVERIFY(malformed([] { channelListFromJson(QJsonValue(QJsonArray())); }));
    QVERIFY(malformed([] { channelListFromJson(std::nullopt); }));
}

void TestLiveRecords::loadChannelsPath_data()
{
    QTest::addColumn<QVariant>("group");
    QTest::addColumn<QString>("query");
    QTest::newRow("all") << QVariant() << QString();
    // The space becomes a plus and the ampersand %26. Sent bare, the ampersand would end the group
    // parameter after "Sport ".
    QTest::newRow("group") << QVariant(u"Sport & News"_s) << u"group=Sport+%26+News"_s;
}

void TestLiveRecords::loadChannelsPath()
{
    QFETCH(QVariant, group);
    QFETCH(QString, query);
    // The answer holds one channel with just an id, the least that is not dropped from the list,
    // so the size check below proves that the body was read.
    m_server.route(u"GET"_s, u"/api/live/channels"_s,
                   Reply::json(QJsonObject{{"channels", QJsonArray{QJsonObject{{"channel", QJsonObject{{"id", "c"}}}}}}}));
    // No group is passed as nullopt, which must leave the query empty and not send an empty group.
    const auto g = group.isValid() ? std::optional<QString>(group.toString()) : std::nullopt;
    const ChannelList list = fixtures::wait(loadChannels(m_api, g));
    QCOMPARE(list.channels.size(), 1);
    QCOMPARE(m_server.last().path, u"/api/live/channels"_s);
    // The raw query is compared because a decoded one would hide how the ampersand was sent.
    QCOMPARE(m_server.last().rawQuery, query);
}

void TestLiveRecords::recording_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("bad");

    // The recording window is read leniently: recordFrom is a number here and recordUntil is null,
    // and both simply stay empty. The broadcast's own start and end are strict, as the next two
    // rows show.
    QTest::newRow("defaults") << QByteArray(R"({"id":5,"start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z",
        "recordFrom":17,"recordUntil":null,"size":1536.9})") << false;
    QTest::newRow("start a number") << QByteArray(R"({"id":5,"start":1,"end":"2026-07-10T19:00:00Z"})") << true;
    QTest::newRow("start not ISO") << QByteArray(R"({"id":5,"start":"soon","end":"2026-07-10T19:00:00Z"})") << true;
    QTest::newRow("no id") << QByteArray(R"({"start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z"})") << true;
    QTest::newRow("logo not text")
        << QByteArray(R"({"id":5,"start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z","logo":1})") << true;
    QTest::newRow("keep not a flag")
        << QByteArray(R"({"id":5,"start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z","keep":1})") << true;
    QTest::newRow("size not a number")
        << QByteArray(R"({"id":5,"start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z","size":"1"})") << true;
}

void TestLiveRecords::recording()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, bad);
    if (bad) {
        QVERIFY(malformed([&] { Recording::fromJson(parse(json)); }));
        return;
    }
    const Recording r = Recording::fromJson(parse(json));
    QCOMPARE(r.id, u"5"_s);
    // The JSON names no state, so this is the default.
    QCOMPARE(r.state, u"scheduled"_s);
    // The fraction is cut off, not rounded: 1536.9 gives 1536.
    QCOMPARE(r.size, 1536);
    QVERIFY(!r.recordFrom);
    QVERIFY(!r.recordUntil);
    QCOMPARE(r.start.toLocalTime().time(), QTime(20, 0));
    QVERIFY(!r.keep && !r.canManage && !r.conflict);
    QVERIFY(r.by.isEmpty());
}

void TestLiveRecords::recordingProgress_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("at");
    QTest::addColumn<double>("share");
    const QString from = u"2026-07-10T19:58:00"_s;
    const QString until = u"2026-07-10T21:05:00"_s;
    // The window lasts 67 minutes, or 4020 s, and 20:31:30 is 2010 s into it. Measured against the
    // broadcast's own hour the share would be 0.525, so this row also shows which times are used.
    QTest::newRow("half way") << from << until << u"2026-07-10T20:31:30"_s << 0.5;
    QTest::newRow("before") << from << until << u"2026-07-10T19:00:00"_s << 0.0;
    QTest::newRow("after") << from << until << u"2026-07-10T22:00:00"_s << 1.0;
    // Half a second is zero whole seconds. Such a window stays at 0 even after it has ended,
    // unlike a programme without length, which goes to 1.
    const QString shortUntil = u"2026-07-10T19:58:00.500"_s;
    QTest::newRow("short window, before") << from << shortUntil << u"2026-07-10T19:00:00"_s << 0.0;
    QTest::newRow("short window, inside") << from << shortUntil << u"2026-07-10T19:58:00.250"_s << 0.0;
    QTest::newRow("short window, after") << from << shortUntil << u"2026-07-10T22:00:00"_s << 0.0;
}

void TestLiveRecords::recordingProgress()
{
    QFETCH(QString, from);
    QFETCH(QString, until);
    QFETCH(QString, at);
    QFETCH(double, share);
    Recording r;
    // The window wins over the broadcast's own times.
    r.start = local(u"2026-07-10T20:00:00"_s);
    r.end = local(u"2026-07-10T21:00:00"_s);
    r.recordFrom = QDateTime::fromString(from, Qt::ISODateWithMs);
    r.recordUntil = QDateTime::fromString(until, Qt::ISODateWithMs);
    QCOMPARE(r.progress(QDateTime::fromString(at, Qt::ISODateWithMs)), share);
}

void TestLiveRecords::rulesAndList()
{
    const RecordingRule rule = RecordingRule::fromJson(parse(R"({"id":3,"title":"Show","enabled":true,"keepLatest":2.7})"));
    QCOMPARE(rule.id, u"3"_s);
    // Left out of the JSON, newOnly is on by default, while the absent channel name stays empty.
    QVERIFY(rule.newOnly);
    QVERIFY(!rule.channelName);
    // 2.7 is cut to 2.
    QCOMPARE(rule.keepLatest, 2);
    QVERIFY(malformed([] { RecordingRule::fromJson(parse(R"({"id":3,"enabled":"yes"})")); }));
    QVERIFY(malformed([] { RecordingRule::fromJson(parse(R"({"title":"no id"})")); }));

    // Without a storage object the numbers fall back to 0, but limit and free stay empty, so an
    // unknown limit differs from a limit of 0.
    const RecordingList bare = RecordingList::fromJson(parse(R"({"canRecord":true})"));
    QVERIFY(bare.canRecord);
    QCOMPARE(bare.used, 0);
    QCOMPARE(bare.keepDays, 0);
    QVERIFY(!bare.limit && !bare.free && !bare.libraryId);
    QVERIFY(bare.upcoming.isEmpty() && bare.rules.isEmpty());

    // The byte counts are 6 GiB and 5 TiB, both too large for 32 bits, and one is written with a
    // decimal point. The null under problems has to be accepted like a missing list.
    const RecordingList full = RecordingList::fromJson(parse(R"({"libraryId":12,
        "upcoming":[{"id":"a","state":"recording","start":"2026-07-10T18:00:00Z","end":"2026-07-10T19:00:00Z"}],
        "problems":null,"rules":[{"id":"r"}],
        "storage":{"used":6442450944.0,"keepDays":30,"limit":5497558138880,"free":null}})"));
    QCOMPARE(*full.libraryId, u"12"_s);
    QCOMPARE(full.upcoming.size(), 1);
    QCOMPARE(full.upcoming[0].state, u"recording"_s);
    QCOMPARE(full.rules.size(), 1);
    QCOMPARE(full.used, qint64(6442450944));
    QCOMPARE(*full.limit, qint64(5497558138880));
    QVERIFY(!full.free);
    // Null or missing is fine, a wrong type is not: a number in place of a recording and an array
    // in place of the storage object are both refused.
    QVERIFY(malformed([] { RecordingList::fromJson(parse(R"({"upcoming":[1]})")); }));
    QVERIFY(malformed([] { RecordingList::fromJson(parse(R"({"storage":[]})")); }));
}

void TestLiveRecords::formatBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << u"0 KB"_s;
    // 1600 / 1024 is 1.56, which rounds to 2; kilobytes and megabytes are shown without decimals.
    QTest::newRow("1600") << qint64(1600) << u"2 KB"_s;
    QTest::newRow("1 MiB") << qint64(1048576) << u"1 MB"_s;
    // The unit is chosen by the byte count before rounding. One byte below 1 GiB is still
    // megabytes, and 1023.999 then rounds to 1024.
    QTest::newRow("just under 1 GiB") << qint64(1073741823) << u"1024 MB"_s;
    QTest::newRow("1 GiB") << qint64(1073741824) << u"1.0 GB"_s;
    QTest::newRow("1.5 GiB") << qint64(1610612736) << u"1.5 GB"_s;
    // Gigabytes are the largest unit, so 5 TiB reads as 5120. The shift needs the qint64, as 5 <<
    // 40 does not fit in an int.
    QTest::newRow("5 TiB") << (qint64(5) << 40) << u"5120.0 GB"_s;
}

void TestLiveRecords::formatBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function.
    QCOMPARE(::formatBytes(bytes), text);
}

void TestLiveRecords::requests_data()
{
    // The number selects the case in the switch of requests(); a new row needs a matching case
    // there.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    // Bodies are compared byte for byte, so the order of the keys counts. The series row has title
    // before channelId, an order that a QJsonObject would not keep, because it sorts its keys.
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("programme") << 0 << u"POST"_s << u"/api/live/recordings"_s
                               << QByteArray(R"({"channelId":"7","start":"2026-07-10T18:00:00Z"})");
    // The call passes no minutes, and the field is still sent, as null.
    QTest::newRow("now") << 1 << u"POST"_s << u"/api/live/recordings/now"_s
                         << QByteArray(R"({"channelId":"7","minutes":null})");
    // The id is a/b, and its slash must be escaped to stay within one path segment. A stop sends
    // an empty object, whereas the DELETE requests have no body.
    QTest::newRow("stop") << 2 << u"POST"_s << u"/api/live/recordings/a%2Fb/stop"_s << QByteArray("{}");
    QTest::newRow("remove") << 3 << u"DELETE"_s << u"/api/live/recordings/a%2Fb"_s << QByteArray();
    QTest::newRow("keep") << 4 << u"PATCH"_s << u"/api/live/recordings/a%2Fb"_s << QByteArray(R"({"keep":true})");
    // The caller gives only title and channel; newOnly and keepLatest are sent with these
    // defaults.
    QTest::newRow("series") << 5 << u"POST"_s << u"/api/live/recordings/rules"_s
                            << QByteArray(R"({"title":"Show","channelId":"7","newOnly":true,"keepLatest":0})");
    // In a rule update a value of nullopt leaves its key out, so the server is told only what
    // changes. With neither value the request still goes out, with an empty object.
    QTest::newRow("rule, keepLatest only") << 6 << u"PATCH"_s << u"/api/live/recordings/rules/a%2Fb"_s
                                           << QByteArray(R"({"keepLatest":3})");
    QTest::newRow("rule, both") << 7 << u"PATCH"_s << u"/api/live/recordings/rules/a%2Fb"_s
                                << QByteArray(R"({"newOnly":false,"keepLatest":3})");
    QTest::newRow("rule, neither") << 8 << u"PATCH"_s << u"/api/live/recordings/rules/a%2Fb"_s << QByteArray("{}");
    QTest::newRow("remove rule") << 9 << u"DELETE"_s << u"/api/live/recordings/rules/a%2Fb"_s << QByteArray();
    QTest::newRow("list") << 10 << u"GET"_s << u"/api/live/recordings"_s << QByteArray();
}

void TestLiveRecords::requests()
{
    QFETCH(int, operation);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // One answer serves all operations. It has the id and both times that a recording requires,
    // and the recordings list accepts it because its own fields may be missing.
    const QJsonObject answer{{"id", "r1"}, {"start", "2026-07-10T18:00:00Z"}, {"end", "2026-07-10T19:00:00Z"}};
    // The wildcard route takes the longer paths, and the plain path gets a route of its own.
    m_server.route(u"*"_s, u"/api/live/recordings/**"_s, Reply::json(answer));
    m_server.route(u"*"_s, u"/api/live/recordings"_s, Reply::json(answer));
    Recordings client(m_api);
    const QString id = u"a/b"_s;
    switch (operation) {
    case 0:
        QCOMPARE(fixtures::wait(client.programme(u"7"_s, u"2026-07-10T18:00:00Z"_s)).id, u"r1"_s);
        break;
    case 1:
        QCOMPARE(fixtures::wait(client.now(u"7"_s)).id, u"r1"_s);
        break;
    case 2: fixtures::wait(client.stop(id)); break;
    case 3: fixtures::wait(client.remove(id)); break;
    case 4: fixtures::wait(client.keep(id, true)); break;
    case 5: fixtures::wait(client.series(u"Show"_s, u"7"_s)); break;
    case 6: fixtures::wait(client.updateRule(id, std::nullopt, 3)); break;
    case 7: fixtures::wait(client.updateRule(id, false, 3)); break;
    case 8: fixtures::wait(client.updateRule(id, std::nullopt, std::nullopt)); break;
    case 9: fixtures::wait(client.removeRule(id)); break;
    case 10: fixtures::wait(client.list()); break;
    }
    // Each operation has to send exactly one request. This also catches a row whose number has no
    // case, as nothing would be sent then.
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.last().method, method);
    QCOMPARE(m_server.last().path, path);
    QCOMPARE(m_server.last().body, body);
}

void TestLiveRecords::answers()
{
    Recordings client(m_api);
    // An id that cannot stand in a path sends nothing.
    for (const QString &id : {u""_s, u".."_s, u"null"_s}) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(client.stop(id)));
    }
    // The ids are refused before anything goes out, not by an answer from the server.
    QCOMPARE(m_server.requests().size(), 0);

    // Server errors pass unchanged; a malformed answer is no ApiException.
    m_server.route(u"POST"_s, u"/api/live/recordings/now"_s,
                   Reply::json(QJsonObject{{"error", "already_planned"}}, 409));
    // Written as try and catch because the error code inside the exception has to be checked,
    // beyond the type.
    try {
        fixtures::wait(client.now(u"7"_s));
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), u"already_planned"_s);
    }
    // The same method and path as the 409 above, so the test relies on the later route taking its
    // place. An array is valid JSON but no recording.
    m_server.route(u"POST"_s, u"/api/live/recordings/now"_s, Reply::json(QJsonArray()));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(client.now(u"7"_s)));
    // Here the body is not JSON at all, and that must surface as the same exception type as JSON
    // of the wrong shape.
    m_server.route(u"GET"_s, u"/api/live/recordings"_s, Reply::text("oops"));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(client.list()));
}

ORVELO_TEST_RUN(TestLiveRecords, QCoreApplication app(argc, argv);)

#include "test_live_records.moc"
