// The player page's statistics panel and cast action on the real engine
// (null outputs) with a generated clip from the fake server: one panel per
// stream, the panel's readings of libmpv, Shift+I, and a cancelled cast
// that leaves the player paused on its page.
#include "test_program.h"
#include "core/session/player_settings.h"
#include "media.h"
#include "player_test_bed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_engine.h"
#include "playback/player_panels.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "playback/stats/nerd_stats_state.h"
#include "scripted_dialogs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

class TestPlayerCastStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newStreamNewPanel();
    void cancelledCastStaysPaused();

private:
    std::unique_ptr<fixtures::PlayerTestBed> m_bed;
    QString m_clip;
    int m_session = 0;
};

void TestPlayerCastStats::initTestCase()
{
    m_clip = Media::clip();
    QVERIFY(!m_clip.isEmpty());
    fixtures::useNullEngines();
    PlayerScreenState::timings.progress = std::chrono::hours(1);
    NerdStatsState::interval = std::chrono::milliseconds(50);
}

void TestPlayerCastStats::init()
{
    m_bed = std::make_unique<fixtures::PlayerTestBed>(m_clip);
    const QJsonObject file{{u"id"_s, u"f1"_s}, {u"duration"_s, 600}, {u"height"_s, 180}, {u"width"_s, 320},
                           {u"videoCodec"_s, u"h264"_s}};
    m_bed->setInfo(QJsonObject{{u"title"_s, u"Film"_s}, {u"files"_s, QJsonArray{file}}});
    m_bed->server().route("GET", "/api/playback/stats", Reply::json(QJsonObject{}));
    m_bed->start() = [this](const RecordedRequest &) {
        ++m_session;
        return Reply::json(fixtures::PlayerTestBed::directAnswer(u"s%1"_s.arg(m_session)));
    };
}

void TestPlayerCastStats::cleanup()
{
    PlayerScreenState::prepared().clear();
    m_bed.reset();
    fixtures::settle();
}

void TestPlayerCastStats::newStreamNewPanel()
{
    auto state = fixtures::PlayerTestBed::open();
    // Shown before a stream exists: the panel comes with the stream.
    QVERIFY(state->panels()->nerdStatsKey(Qt::Key_I, Qt::ShiftModifier));
    QVERIFY(!state->panels()->nerdStatsKey(Qt::Key_I, Qt::NoModifier));
    QVERIFY(state->panels()->nerdStatsShown());
    QTRY_VERIFY_WITH_TIMEOUT(state->panels()->nerdStats(), 20000);
    QPointer<NerdStatsState> first = state->panels()->nerdStats();
    // Real readings of libmpv arrive.
    QTRY_VERIFY_WITH_TIMEOUT(first->last() && first->last()->width() > 0, 20000);
    QTRY_VERIFY(m_bed->server().count("GET", "/api/playback/stats") >= 2);

    // A new stream (a restart at another place) gets a fresh panel.
    state->retry();
    QTRY_VERIFY_WITH_TIMEOUT(state->panels()->nerdStats() && state->panels()->nerdStats() != first.data(), 20000);
    QTRY_VERIFY(!first);
    const auto askedFor = [this](const QString &query) {
        for (const RecordedRequest &r : m_bed->server().requests()) {
            if (r.path == "/api/playback/stats"_L1 && r.rawQuery == query)
                return true;
        }
        return false;
    };
    QVERIFY(askedFor(u"session=s1"_s));
    QTRY_VERIFY(askedFor(u"session=s2"_s));

    // Closing it from the panel switches the flag off.
    state->panels()->nerdStats()->close();
    QVERIFY(!state->panels()->nerdStatsShown());
    QCOMPARE(state->panels()->nerdStats(), nullptr);
}

void TestPlayerCastStats::cancelledCastStaysPaused()
{
    auto state = fixtures::PlayerTestBed::open();
    QTRY_VERIFY_WITH_TIMEOUT(state->transport()->playing(), 20000);
    QVERIFY(state->castOffered());
    QVERIFY(state->castEnabled());
    m_bed->server().route("GET", "/api/cast/devices", Reply::json(QJsonObject{{u"dlna"_s, QJsonArray{}}}));
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(QVariant());
    state->cast();
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QTRY_VERIFY(!state->transport()->playing());
    QTest::qWait(100);
    QCOMPARE(m_bed->server().count("POST", "/api/cast/start"), 0);
    QVERIFY(state->shown());
    QVERIFY(!state->transport()->playing());
}

ORVELO_TEST_MAIN(TestPlayerCastStats)
#include "test_player_cast_stats.moc"
