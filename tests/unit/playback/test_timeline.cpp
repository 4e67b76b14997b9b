// A file's timeline: decoding, the load's "none" answers and where a
// thumbnail lies on its sheet.
#include "test_program.h"
#include "core/net/api.h"
#include "playback/timeline.h"
#include "fake_server.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Reply;
using namespace Qt::StringLiterals;

// Checks two things: that a time in seconds maps to the right thumbnail position, and that
// Timeline::load turns a server's answer into chapters and an optional thumbnail geometry, or into
// nothing at all. The JSON helpers build the input for both. The server and the Api are set up
// once in initTestCase and shared, while the load tests set their own route before asking. The
// metatype lets the frame table carry TrickplayFrame values in its columns.
Q_DECLARE_METATYPE(TrickplayFrame)

namespace {

// 250 thumbnails at 100 to a sheet fill sheets 0 and 1 and leave 50 on sheet 2, so the last one,
// 249, is tile 49 there: column 9, row 4. The tables take this object as the valid base and change
// one field at a time.
QJsonObject geometry()
{
    return QJsonObject{{u"interval"_s, 10}, {u"width"_s, 320}, {u"height"_s, 180}, {u"columns"_s, 10},
                       {u"rows"_s, 10}, {u"count"_s, 250}, {u"sheets"_s, 3}};
}

// A title left out is written as an explicit JSON null, so such a chapter also shows that null is
// accepted there.
QJsonObject chapter(double start, double end, const QJsonValue &title = QJsonValue::Null)
{
    return QJsonObject{{u"start"_s, start}, {u"end"_s, end}, {u"title"_s, title}};
}

} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void frame_data();
    void frame();
    void load_data();
    void load();
    void loadsThroughTheFilesOwnPath();

private:
    // Declared before the Api, so it is destroyed after the test's hold on the Api is released.
    FakeServer m_server;
    std::shared_ptr<Api> m_api;
};

void TestTimeline::initTestCase()
{
    // The address is read once the server listens.
    QVERIFY(m_server.listen());
    m_api = Api::create(m_server.baseUrl().toString(), u"tok"_s);
}

void TestTimeline::frame_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<TrickplayFrame>("expected");
    QTest::newRow("start") << 0.0 << TrickplayFrame{0, 0, 0};
    // 125 / 10 gives thumbnail 12: column 12 % 10 = 2 and row 12 / 10 = 1, so x is 2 * 320 = 640
    // and y is 1 * 180 = 180.
    QTest::newRow("thumbnail 12") << 125.0 << TrickplayFrame{0, 640, 180};
    QTest::newRow("first of sheet 1") << 1005.0 << TrickplayFrame{1, 0, 0};
    QTest::newRow("past the last") << 99999.0 << TrickplayFrame{2, 2880, 720};
    QTest::newRow("before the start") << -5.0 << TrickplayFrame{0, 0, 0};
    // 1e300 does not fit in an integer, so the time has to be limited before it is converted;
    // converting first would be undefined behaviour.
    QTest::newRow("far past the end") << 1e300 << TrickplayFrame{2, 2880, 720};
}

void TestTimeline::frame()
{
    QFETCH(double, seconds);
    QFETCH(TrickplayFrame, expected);
    const Trickplay trickplay = Trickplay::fromJson(geometry());
    QVERIFY(trickplay.usable());
    QCOMPARE(trickplay.frame(seconds), expected);
}

void TestTimeline::load_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("chapters");    // -1: no timeline
    QTest::addColumn<bool>("trickplay");

    const QJsonArray two{chapter(0, 60, u"Opening"_s), chapter(60, 120)};
    QTest::newRow("nothing in it") << Reply::json(QJsonObject{{u"chapters"_s, QJsonArray{}}, {u"trickplay"_s, QJsonValue::Null}}) << -1 << false;
    QTest::newRow("empty object") << Reply::json(QJsonObject{}) << -1 << false;
    QTest::newRow("chapters only") << Reply::json(QJsonObject{{u"chapters"_s, two}}) << 2 << false;
    QTest::newRow("both") << Reply::json(QJsonObject{{u"chapters"_s, two}, {u"trickplay"_s, geometry()}}) << 2 << true;
    QTest::newRow("chapter without end") << Reply::json(QJsonObject{{u"chapters"_s, QJsonArray{QJsonObject{{u"start"_s, 0}}}}}) << -1 << false;
    QTest::newRow("start as text") << Reply::json(QJsonObject{{u"chapters"_s, QJsonArray{QJsonObject{{u"start"_s, u"0"_s}, {u"end"_s, 1}}}}}) << -1 << false;
    QTest::newRow("title not text") << Reply::json(QJsonObject{{u"chapters"_s, QJsonArray{chapter(0, 1, 5)}}}) << -1 << false;
    QTest::newRow("chapters not a list") << Reply::json(QJsonObject{{u"chapters"_s, QJsonObject{}}}) << -1 << false;

    QJsonObject noCount = geometry();
    noCount.remove(u"count"_s);
    // A missing field makes the answer malformed and costs the two valid chapters as well. A field
    // that is present but 0 is treated more mildly below.
    QTest::newRow("trickplay without count") << Reply::json(QJsonObject{{u"chapters"_s, two}, {u"trickplay"_s, noCount}}) << -1 << false;
    QJsonObject sheetsText = geometry();
    sheetsText[u"sheets"_s] = u"3"_s;
    QTest::newRow("sheets as text") << Reply::json(QJsonObject{{u"trickplay"_s, sheetsText}}) << -1 << false;
    QJsonObject fractions = geometry();
    fractions[u"width"_s] = 320.9;
    // 320.9 is cut to 320, which load() checks; rounding would give 321. A usable geometry without
    // chapters is enough for a timeline.
    QTest::newRow("fractional width") << Reply::json(QJsonObject{{u"trickplay"_s, fractions}}) << 0 << true;

    // A geometry that has no frames is dropped; the chapters stay.
    for (const char *key : {"interval", "columns", "rows", "count", "width"}) {
        QJsonObject zero = geometry();
        zero[QLatin1String(key)] = 0;
        QTest::addRow("%s 0 with chapters", key) << Reply::json(QJsonObject{{u"chapters"_s, two}, {u"trickplay"_s, zero}}) << 2 << false;
    }
    QJsonObject negative = geometry();
    negative[u"columns"_s] = -3;
    // The geometry is dropped as with the zeros, and with no chapters either the result is no
    // timeline, not an empty one.
    QTest::newRow("columns negative alone") << Reply::json(QJsonObject{{u"trickplay"_s, negative}}) << -1 << false;

    QTest::newRow("refused") << Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404) << -1 << false;
    QTest::newRow("not an object") << Reply::json(QJsonArray{}) << -1 << false;
    QTest::newRow("not json") << Reply::text("<html>") << -1 << false;
}

void TestTimeline::load()
{
    QFETCH(Reply, reply);
    QFETCH(int, chapters);
    QFETCH(bool, trickplay);
    // The path is the same for each row, so this reply has to take the place of the previous
    // row's.
    m_server.route("GET", "/api/files/f1/timeline", reply);
    const std::optional<Timeline> timeline = fixtures::wait(Timeline::load(m_api, u"f1"_s));
    QCOMPARE(timeline.has_value(), chapters >= 0);
    if (!timeline)
        return;
    QCOMPARE(timeline->chapters.size(), chapters);
    QCOMPARE(timeline->trickplay.has_value(), trickplay);
    if (chapters == 2) {
        QCOMPARE(timeline->chapters[0].title, std::optional<QString>(u"Opening"_s));
        QCOMPARE(timeline->chapters[1].start, 60.0);
        QVERIFY(!timeline->chapters[1].title);
    }
    if (trickplay && chapters == 0)
        QCOMPARE(timeline->trickplay->width, 320);
}

void TestTimeline::loadsThroughTheFilesOwnPath()
{
    m_server.clearRequests();
    m_server.route("GET", "/api/files/*/timeline", Reply::json(QJsonObject{{u"chapters"_s, QJsonArray{chapter(0, 1)}}}));
    QVERIFY(fixtures::wait(Timeline::load(m_api, u"a/b"_s)));
    // The slash in the id is sent as %2F, which keeps a/b in one path segment.
    QCOMPARE(m_server.last().path, u"/api/files/a%2Fb/timeline"_s);
    QCOMPARE(m_server.last().header("authorization"), QByteArray("Bearer tok"));
    // An id that cannot stand in a path asks nothing.
    m_server.clearRequests();
    // Percent-encoding leaves dots as they are, and ".." in a path means one step up, so this id
    // has to be refused before a request is made.
    QVERIFY(!fixtures::wait(Timeline::load(m_api, u".."_s)));
    QCOMPARE(m_server.requests().size(), 0);
}

ORVELO_TEST_MAIN(TestTimeline)
#include "test_timeline.moc"
